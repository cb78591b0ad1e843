// TSERVMOD's server status window: the server's name and identification, its load (ports, users,
// queue, sessions, processor and memory) current and highest, its resource errors, discarded nodes,
// loader and dump addresses and session limit; name, identification and limit are set by prompt.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "faultbox.h"
#include "captbar.h"
#include "frame.h"
#include "handylib.h"
#include "prompt.h"
#include "widgets.h"

namespace tservmod {

namespace {

constexpr int16_t REQ_STATUS = 1, REQ_DISCARDED = 3, REQ_ADDRESSES = 4;
constexpr WORD MSG_RESOURCE_VALUE = 2035;
constexpr WORD ATTR_LOADER_TYPE = 16, ATTR_LOADER = 17, ATTR_DUMPER_TYPE = 18, ATTR_DUMPER = 19, ATTR_LIMIT = 20;

constexpr Attr STATUS_ATTRS[] = {{1, "sysLocalName", false},     {2, "sysIdent", false},          {3, "basicActivePorts", false},
                                 {4, "basicActivePortsHigh", false}, {5, "basicActiveUsers", false}, {6, "basicActiveUsersHigh", false},
                                 {7, "queueNumber", false},      {8, "queueHigh", false},         {9, "basicSessions", false},
                                 {10, "basicSessionsHigh", false}, {13, "sysResourceLacks", false}, {15, "sysLoaderName", false},
                                 {20, "basicSessionsLimit", false}, {21, "sysInitializeDelay", false}};
constexpr Attr DISCARDED_ATTRS[] = {{14, "latNodesRejected", false}};
constexpr Attr ADDRESS_ATTRS[] = {{ATTR_LOADER_TYPE, "sysLoaderAddressType", false}, {ATTR_LOADER, "sysLoaderAddress", false},
                                  {ATTR_DUMPER_TYPE, "sysDumperAddressType", false}, {ATTR_DUMPER, "sysDumperAddress", false}};

// Where each status value is shown; texts for 1, 2 and 15, the limit signed, others unsigned.
struct Shown {
  WORD attr;
  int field;
};
constexpr Shown STATUS_FIELDS[] = {{1, GOVAKIB_SS_NAME},          {2, GOVAKIB_SS_IDENT},         {3, GOVAKIB_SS_PORTS},
                                   {4, GOVAKIB_SS_PORTS + 1},     {5, GOVAKIB_SS_USERS},         {6, GOVAKIB_SS_USERS + 1},
                                   {7, GOVAKIB_SS_QUEUE},         {8, GOVAKIB_SS_QUEUE + 1},     {9, GOVAKIB_SS_SESSIONS},
                                   {10, GOVAKIB_SS_SESSIONS + 1}, {13, GOVAKIB_SS_LACKS},        {14, GOVAKIB_SS_DISCARDED},
                                   {15, GOVAKIB_SS_HOST},         {ATTR_LIMIT, GOVAKIB_SS_LIMIT}};

bool is_text(WORD attr) { return attr == 1 || attr == 2 || attr == 15; }

// The settable values: their prompt, limit and object.
struct Setting {
  int button, field;
  const char* caption;
  const char* prompt;
  int16_t limit;
  const char* object;
  bool number;
};
constexpr Setting SETTINGS[] = {
    {GOVAKIB_SS_NAME_SET, GOVAKIB_SS_NAME, "Server Name", "Name:", 16, "sysLocalName", false},
    {GOVAKIB_SS_IDENT_SET, GOVAKIB_SS_IDENT, "Server Identification", "Identification:", 50, "sysIdent", false},
    {GOVAKIB_SS_LIMIT_SET, GOVAKIB_SS_LIMIT, "Server Maximum Sessions", "Sessions:", 3, "basicSessionsLimit", true},
};

bool children(HWND h) {
  struct Label {
    int id;
    const char* text;
    int x, y, cx;
  };
  // Labels take the id before their field.
  const Label labels[] = {{GOVAKIB_SS_NAME - 1, "Name:", 5, 50, 85},
                          {GOVAKIB_SS_IDENT - 1, "Identification:", 5, 68, 85},
                          {GOVAKIB_SS_PORTS - 1, "Active Ports:", 5, 106, 120},
                          {GOVAKIB_SS_USERS - 1, "Active Users:", 5, 122, 120},
                          {GOVAKIB_SS_QUEUE - 1, "Queue Entries:", 5, 138, 120},
                          {GOVAKIB_SS_SESSIONS - 1, "Connected Sessions:", 5, 154, 120},
                          {GOVAKIB_SS_CPU - 1, "% CPU Used:", 5, 170, 120},
                          {GOVAKIB_SS_MEMORY - 1, "% Memory Used:", 5, 186, 120},
                          {GOVAKIB_SS_LACKS - 1, "Resource Errors:", 248, 106, 116},
                          {GOVAKIB_SS_DISCARDED - 1, "Discarded Nodes:", 248, 122, 116},
                          {GOVAKIB_SS_HOST - 1, "Primary Host:", 248, 138, 116},
                          {GOVAKIB_SS_LIMIT - 1, "Maximum Sessions:", 248, 154, 116},
                          {GOVAKIB_SS_LOAD - 1, "Load Address:", 5, 204, 90},
                          {GOVAKIB_SS_DUMP - 1, "Dump Address:", 221, 204, 95}};
  for (const Label& l : labels)
    if (!make_label(h, l.id, l.text, l.x, l.y, l.cx, 16)) return false;
  struct Field {
    int id, x, y, cx;
  };
  const Field fields[] = {{GOVAKIB_SS_NAME, 92, 50, 150},      {GOVAKIB_SS_IDENT, 92, 68, 320},     {GOVAKIB_SS_PORTS, 126, 106, 58},
                          {GOVAKIB_SS_PORTS + 1, 186, 106, 58}, {GOVAKIB_SS_USERS, 126, 122, 58},    {GOVAKIB_SS_USERS + 1, 186, 122, 58},
                          {GOVAKIB_SS_QUEUE, 126, 138, 58},     {GOVAKIB_SS_QUEUE + 1, 186, 138, 58}, {GOVAKIB_SS_SESSIONS, 126, 154, 58},
                          {GOVAKIB_SS_SESSIONS + 1, 186, 154, 58}, {GOVAKIB_SS_CPU, 126, 170, 58},   {GOVAKIB_SS_CPU + 1, 186, 170, 58},
                          {GOVAKIB_SS_MEMORY, 126, 186, 58},    {GOVAKIB_SS_MEMORY + 1, 186, 186, 58}, {GOVAKIB_SS_LACKS, 366, 106, 50},
                          {GOVAKIB_SS_DISCARDED, 366, 122, 50}, {GOVAKIB_SS_HOST, 366, 138, 76},     {GOVAKIB_SS_LIMIT, 366, 154, 50},
                          {GOVAKIB_SS_LOAD, 97, 204, 120},      {GOVAKIB_SS_DUMP, 318, 204, 124}};
  for (const Field& f : fields)
    if (!make_label(h, f.id, "", f.x, f.y, f.cx, 16, WS_BORDER | (f.id == GOVAKIB_SS_NAME || f.id == GOVAKIB_SS_IDENT ||
                                                                   f.id == GOVAKIB_SS_HOST || f.id == GOVAKIB_SS_LOAD ||
                                                                   f.id == GOVAKIB_SS_DUMP ? 0 : SS_RIGHT)))
      return false;
  if (!make_label(h, GOVAKIB_SS_CURRENT, "CURRENT", 126, 88, 58, 16, SS_RIGHT) ||
      !make_label(h, GOVAKIB_SS_HIGH, "    HIGH", 186, 88, 58, 16, SS_RIGHT))
    return false;
  HELVTEXT_COLOR_SET(GetDlgItem(h, GOVAKIB_SS_CURRENT), RGB(255, 0, 0));
  HELVTEXT_COLOR_SET(GetDlgItem(h, GOVAKIB_SS_HIGH), RGB(255, 0, 0));
  const int icons[][3] = {{GOVAKIB_SS_NAME_SET, 246, 50}, {GOVAKIB_SS_IDENT_SET, 416, 68}, {GOVAKIB_SS_LIMIT_SET, 420, 154}};
  for (const auto& i : icons)
    if (!ICONBTN_CREATE(g_instance, h, "poptext", static_cast<int16_t>(i[0]), static_cast<int16_t>(i[1]), static_cast<int16_t>(i[2]),
                        22, 16))
      return false;
  return make_button(h, GOVAKIB_SS_HELP, "Help", 300, 176, 55, 20) && make_button(h, GOVAKIB_SS_CANCEL, "Cancel", 366, 176, 55, 20);
}

void start_all(HWND h) {
  start_request(h, GOVAKIB_CW_QUERY, usual_request(REQ_STATUS, "GOVAKIB_SERVER_STATUS", STATUS_ATTRS, std::size(STATUS_ATTRS)), 0);
  start_request(h, GOVAKIB_CW_QUERY, usual_request(REQ_DISCARDED, "GOVAKIB_DISCARDED_NODES", DISCARDED_ATTRS, 1), 0);
  start_request(h, GOVAKIB_CW_QUERY, usual_request(REQ_ADDRESSES, "GOVAKIB_ADDRESS_TYPES", ADDRESS_ATTRS, 4), 0);
  for (int k = 1; k <= 2; ++k) {
    const Attr attrs[] = {{static_cast<WORD>(k * 400 + 11), "resCurrent", true}, {static_cast<WORD>(k * 400 + 12), "resWorst", true}};
    Request r = usual_request(static_cast<int16_t>(k * 400 + 2), "GOVAKIB_SERVER_RESOURCE", attrs, 2);
    r.value = MSG_RESOURCE_VALUE;
    start_request(h, GOVAKIB_CW_QUERY, r, k);
  }
}

// An address as text by its type: dotted IPv4 for 4, an Ethernet address for 6, else none.
std::string address_text(LONG type, const std::string& octets) {
  const auto* b = reinterpret_cast<const BYTE*>(octets.data());
  if (type == 4 && octets.size() >= 4) return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
                                               std::to_string(b[3]);
  if (type == 6 && octets.size() >= 6) {
    char text[HANDYLIB_ETHER_TEXT] = {};
    return ETHERTOA(b, text);
  }
  return {};
}

void show_addresses(HWND h) {
  Block& b = block_of(h);
  const struct {
    WORD type_attr, addr_attr;
    int field;
  } rows[] = {{ATTR_LOADER_TYPE, ATTR_LOADER, GOVAKIB_SS_LOAD}, {ATTR_DUMPER_TYPE, ATTR_DUMPER, GOVAKIB_SS_DUMP}};
  for (const auto& r : rows) {
    const LONG type = b.number[r.type_attr];
    std::string text = address_text(type, b.text[r.addr_attr]);
    if (text.empty()) text = type == 1 ? "(Unknown)" : type == 2 ? "(Non Std Address)" : type == 3 ? "(None)" : "";
    set_field(h, r.field, text);
  }
}

void value(HWND h, WORD attr, const void* v) {
  Block& b = block_of(h);
  if (attr == ATTR_LOADER || attr == ATTR_DUMPER) {
    // The raw octets of the address (16-bit length first).
    WORD length;
    std::memcpy(&length, v, 2);
    b.text[attr] = std::string(static_cast<const char*>(v) + 2, length);
    return;
  }
  if (attr == ATTR_LOADER_TYPE || attr == ATTR_DUMPER_TYPE || attr == 21) {
    b.number[attr] = number_of(v);
    return;
  }
  for (const Shown& s : STATUS_FIELDS) {
    if (s.attr != attr) continue;
    if (is_text(attr)) set_field(h, s.field, text_of(v));
    else if (attr == ATTR_LIMIT) set_field(h, s.field, std::to_string(number_of(v)));
    else set_field(h, s.field, std::to_string(static_cast<DWORD>(number_of(v))));
  }
}

void resource_value(HWND h, WORD attr, const void* v) {
  const int k = attr / 400, field = k == 1 ? GOVAKIB_SS_CPU : GOVAKIB_SS_MEMORY;
  set_field(h, field + (attr % 400 == 12 ? 1 : 0), std::to_string(static_cast<DWORD>(number_of(v))));
}

void error(HWND h, WPARAM request, LPARAM status) {
  if (request == REQ_DISCARDED && status == SNMP_NOSUCHNAME) {
    set_field(h, GOVAKIB_SS_DISCARDED, "N/A");
    return;
  }
  WOOPSBOX(g_instance, GOVAKIB_ERR_NORESPONSE, h);
}

void prompt(HWND h, const Setting& s) {
  char text[PROMPT_TEXT_BYTES] = {};
  GetDlgItemText(h, s.field, text, sizeof text);
  PROMPT_BOX_LIMIT(h, s.limit);
  if (PROMPT_BOX(h, s.caption, s.prompt, text) != 1 || !IsWindow(h)) return;
  text[s.limit] = 0;
  if (s.number) set_number(h, GOVAKIB_CW_QUERY, s.object, std::strtol(text, nullptr, 10), 0);
  else set_text(h, GOVAKIB_CW_QUERY, s.object, text, 0);
}

void command(HWND h, WPARAM id) {
  for (const Setting& s : SETTINGS)
    if (static_cast<int>(id) == s.button) return prompt(h, s);
  if (id == GOVAKIB_SS_HELP) HELP(h, GOVAKIB_CHARS_HELP_TOPIC, GOVAKIB_HELP_NAME);
  else if (id == GOVAKIB_SS_CANCEL) DestroyWindow(h);
}

}  // namespace

}  // namespace tservmod

using namespace tservmod;

extern "C" {

WIN_EXPORT HWND GOVAKIBSERVERSTATUSCREATE(HWND parent, int16_t x, int16_t y, WORD ovid) {
  // The strip is centred across the window.
  HWND h = create_window(GOVAKIB_SERVER_CLASS, "GOVAKIB Server Status", parent, x, y, 450, 240, ovid, GOVAKIB_SS_TITLE,
                         (448 - CAPTBAR_WIDTH) / 2, 0, 0, children);
  if (!h) return 0;
  start_all(h);
  return h;
}

WIN_EXPORT LRESULT GOVAKIBSERVERSTATUSWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const void* v = reinterpret_cast<const void*>(lp);
  frame_message(h, msg, wp, GOVAKIB_SS_NAME - 1, GOVAKIB_SS_TITLE);
  switch (msg) {
    case GOVAKIB_MSG_VALUE: value(h, static_cast<WORD>(wp), v); return 0;
    case MSG_RESOURCE_VALUE: resource_value(h, static_cast<WORD>(wp), v); return 0;
    case GOVAKIB_MSG_DONE:
      if (wp == REQ_ADDRESSES) show_addresses(h);
      return 0;
    case GOVAKIB_MSG_ERROR: error(h, wp, lp); return 0;
    case GOVAKIB_MSG_SET_FAIL: WOOPSBOX(g_instance, GOVAKIB_ERR_SET, h); return 0;
    case GOVAKIB_MSG_TICK: case GOVAKIB_MSG_SET_OK: return 0;
    case WM_COMMAND: command(h, wp); return 0;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"

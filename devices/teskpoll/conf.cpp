// The configuration window: one poll-table entry made or changed. For a change the entry and the
// agent's clock are read on the client's request object; OK checks the destination (with the
// polling application for a new entry) and writes the entry with one-shot sets.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "captbar.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "queryfns.h"
#include "shared.h"
#include "teskpoll.h"
#include "widgets.h"

namespace {

using namespace teskpoll;

constexpr int W_STRIP = 0;
constexpr int W_CONF_STATE = 12;  // the window's record, kept as a pointer

constexpr int16_t REQ_ENTRY = 2, REQ_CLOCK = 4;
constexpr int COMMUNITY_OCTETS = 16;

const char* const CAPTION = "TESK Configuration";

// Module-wide, as the windows share them: the status and alarm action to send.
DWORD g_status = 3;
DWORD g_action = 2;

struct State {
  HWND client = 0;
  bool has_entry = false;
  BYTE entry[INSTANCE_N] = {};
  BYTE agent[4] = {};
  AgentClock clock;
  DWORD contact = 0, alarm = 0;
};

State* state_of(HWND h) { return reinterpret_cast<State*>(GetWindowPtr(h, W_CONF_STATE)); }

void box(const char* text) { FAULTSRV(text, CAPTION); }

const Attr ENTRY_ATTRS[] = {{1, "snmpPollDestination"}, {2, "snmpPollOwner"},     {3, "snmpPollType"},
                            {4, "snmpPollLastContact"}, {5, "snmpPollLastAlarm"}, {6, "snmpPollStatus"},
                            {10, "snmpPollProtocol"},   {12, "snmpPollTrapAddress"}, {11, "snmpPollAction"},
                            {13, "snmpPollCommunity"},  {7, "snmpPollInterval"},  {8, "snmpPollRetry"},
                            {9, "snmpPollAlarmWait"}};
const Request ENTRY{REQ_ENTRY, "TESKGET", COMPONENT_MONITOR, ENTRY_ATTRS, std::size(ENTRY_ATTRS), INSTANCE_N, false,
                    TESK_MSG_ENTRY_DONE, TESK_MSG_ENTRY_VALUE, TESK_MSG_ENTRY_TICK, TESK_MSG_ENTRY_ERROR};
const Request CLOCK{REQ_CLOCK, "TESKCONFDATETIME", COMPONENT_AGENT, CLOCK_ATTRS, std::size(CLOCK_ATTRS), 0, false,
                    TESK_MSG_CONFCLOCK_DONE, TESK_MSG_CONFCLOCK_VALUE, TESK_MSG_CONFCLOCK_TICK, TESK_MSG_CONFCLOCK_ERROR};

// ---- Controls ------------------------------------------------------------------------------------

struct Field {
  const char* label;
  enum Kind { Edit, Toggle, Text } kind;
  int id;
  const char* initial;
  int x, y;  // of the label; the field follows it
};

// Two columns of labels and fields.
constexpr int LEFT = 5, RIGHT = 275, TOP = 44, ROW = 22;
constexpr int LABEL_W = 135, LABEL_RIGHT_W = 132, FIELD_W = 80, FIELD_RIGHT_W = 88;
const Field FIELDS[] = {
    {"Dest Addr:", Field::Edit, TESK_CONF_DEST, "0.0.0.0", LEFT, TOP},
    {"Status:", Field::Toggle, TESK_CONF_STATUS, "Active", LEFT, TOP + ROW},
    {"Polling Interval:", Field::Edit, TESK_CONF_INTERVAL, "", LEFT, TOP + 2 * ROW},
    {"Retries:", Field::Edit, TESK_CONF_RETRIES, "", LEFT, TOP + 3 * ROW},
    {"Community Name:", Field::Edit, TESK_CONF_COMMUNITY, "public", LEFT, TOP + 4 * ROW},
    {"SNMP requests issued:", Field::Text, TESK_CONF_REQUESTS, "", LEFT, TOP + 5 * ROW},
    {"Last Contact:", Field::Text, TESK_CONF_CONTACT, "00/00/00 00:00:00", LEFT, TOP + 6 * ROW},
    {"Last Alarm:", Field::Text, TESK_CONF_ALARM, "00/00/00 00:00:00", LEFT, TOP + 7 * ROW},
    {"Alarm Wait Time:", Field::Edit, TESK_CONF_ALARMWAIT, "", RIGHT, TOP},
    {"Alarm Action:", Field::Toggle, TESK_CONF_ACTION, "Send Trap", RIGHT, TOP + ROW},
    {"Trap Community Name:", Field::Edit, TESK_CONF_TRAPCOMMUNITY, "public", RIGHT, TOP + 2 * ROW},
    {"Trap Destination:", Field::Edit, TESK_CONF_TRAPDEST, "", RIGHT, TOP + 3 * ROW},
    {"Protocol:", Field::Toggle, TESK_CONF_PROTOCOL, "", RIGHT, TOP + 4 * ROW},
    {"Action:", Field::Text, TESK_CONF_ACTIONTEXT, "", RIGHT, TOP + 5 * ROW},
};

bool make_children(HWND h) {
  struct Button {
    int id;
    const char* text;
    int x, y;
  };
  for (const Button& b : {Button{TESK_CONF_CANCEL, "Cancel", 440, 233}, Button{TESK_CONF_HELP, "Help", 440, 208},
                          Button{TESK_CONF_OK, "OK", 380, 233}, Button{TESK_CONF_BROWSE, "Browse", 40, 233}})
    if (!CreateWindow("button", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, b.x, b.y, 55, 20, h,
                      static_cast<HMENU>(b.id), g_tesk_instance, nullptr))
      return false;
  for (const Field& f : FIELDS) {
    const bool left = f.x == LEFT;
    const int fx = f.x + (left ? LABEL_W : LABEL_RIGHT_W), fw = left ? FIELD_W : FIELD_RIGHT_W;
    if (!CreateWindow(HT_GET(), f.label, WS_CHILD | WS_VISIBLE, f.x, f.y + 2, fx - f.x - 2, 16, h, 0, g_tesk_instance, nullptr))
      return false;
    HWND w = 0;
    switch (f.kind) {
      case Field::Edit:
        w = CreateWindow("edit", f.initial, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, fx, f.y, fw, 20, h,
                         static_cast<HMENU>(f.id), g_tesk_instance, nullptr);
        if (w) SendMessage(w, WM_SETFONT, static_cast<WPARAM>(HELVTEXT_GET_FONT()), 0);
        break;
      case Field::Toggle:
        w = SHADOW_CREATE(g_tesk_instance, h, f.initial, static_cast<int16_t>(f.id), static_cast<int16_t>(fx), static_cast<int16_t>(f.y),
                          static_cast<int16_t>(fw), 20);
        if (w) ShowWindow(w, SW_SHOWNA);
        break;
      case Field::Text:
        w = CreateWindow(HT_GET(), f.initial, WS_CHILD | WS_VISIBLE, fx, f.y + 2, 130, 16, h, static_cast<HMENU>(f.id), g_tesk_instance,
                         nullptr);
        break;
    }
    if (!w) return false;
  }
  return CreateWindow(HT_GET(), "Seconds", WS_CHILD | WS_VISIBLE, LEFT + LABEL_W + FIELD_W + 4, TOP + 2 * ROW + 2, 60, 16, h, 0,
                      g_tesk_instance, nullptr) != 0;
}

// ---- Replies -------------------------------------------------------------------------------------

void set_address(HWND h, int id, const void* v) {
  BYTE a[4];
  if (!octets_of(v, a)) return;
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
  SetDlgItemText(h, id, text);
}

void set_text(HWND h, int id, const void* v) {
  WORD len;
  std::memcpy(&len, v, sizeof len);
  std::string text(static_cast<const char*>(v) + 2, len);
  SetDlgItemText(h, id, text.c_str());
}

void set_number(HWND h, int id, DWORD n) {
  char text[16];
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(n));
  SetDlgItemText(h, id, text);
}

void show_times(HWND h, const State& s) {
  char text[24];
  stamp_text(s.clock, s.contact, text);
  SetDlgItemText(h, TESK_CONF_CONTACT, text);
  stamp_text(s.clock, s.alarm, text);
  SetDlgItemText(h, TESK_CONF_ALARM, text);
}

void entry_value(HWND h, State& s, WORD attr, const void* v) {
  const DWORD n = number_of(v);
  switch (attr) {
    case 1: set_address(h, TESK_CONF_DEST, v); break;
    case 3:
      if (n == 3 || n == 4) {
        g_status = n;
        SetDlgItemText(h, TESK_CONF_STATUS, n == 3 ? "Activate" : "Suspend");
      }
      break;
    case 4: s.contact = n / 100; show_times(h, s); break;
    case 5: s.alarm = n / 100; show_times(h, s); break;
    case 7: set_number(h, TESK_CONF_INTERVAL, n); break;
    case 8: set_number(h, TESK_CONF_RETRIES, n); break;
    case 9: set_number(h, TESK_CONF_ALARMWAIT, n); break;
    case 10: SetDlgItemText(h, TESK_CONF_PROTOCOL, n == 1 ? "Ping" : n == 2 ? "SNMP" : ""); break;
    case 11:
      g_action = n;
      SetDlgItemText(h, TESK_CONF_ACTION, n == 1 ? "No Trap" : "Send Trap");
      break;
    case 12: set_address(h, TESK_CONF_TRAPDEST, v); break;
    case 13: set_text(h, TESK_CONF_COMMUNITY, v); break;
    default: break;
  }
}

// ---- OK ------------------------------------------------------------------------------------------

std::string field_text(HWND h, int id, int chars) {
  std::string text(static_cast<size_t>(chars) + 1, '\0');
  GetDlgItemText(h, id, text.data(), chars + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The text's address as octets in order, or false.
bool address_of(const std::string& text, BYTE (&out)[4]) {
  DWORD host = 0;
  if (!ATOIP(text.c_str(), &host)) return false;
  for (int i = 0; i < 4; ++i) out[i] = static_cast<BYTE>(host >> (24 - 8 * i));
  return true;
}

// The checks and the sets; false after the box that ends the step.
bool write_entry(HWND h, State& s) {
  BYTE destination[4];
  if (!address_of(field_text(h, TESK_CONF_DEST, 15), destination)) {
    box("The Destination IP Address is invalid!");
    return false;
  }
  if (std::memcmp(destination, s.agent, 4) == 0) {
    box("Destination Address should not be Device IP Address!");
    return false;
  }
  char station_text[16];
  BYTE station[4];
  if (!read_station(station_text) || !station_octets(station_text, station)) {
    box("Cannot find OVWIN.INI!");
    return false;
  }
  if (!g_modify) {
    const int16_t r = TESKPINGADDPOLLEDDEVICE(as_dword(s.agent), as_dword(destination));
    if (r == TESK_NOT_HELD) {
      box("The Destination IP Address is not in the map!");
      return false;
    }
    if (r != TESK_OK) {
      box("Error configuring TESK polling responsibilities!");
      return false;
    }
    // The entry reaches the application again when the client reads the table back.
    TESKPINGDELETEPOLLEDDEVICE(as_dword(destination));
  }
  DWORD numbers[3] = {};
  const int number_fields[] = {TESK_CONF_INTERVAL, TESK_CONF_RETRIES, TESK_CONF_ALARMWAIT};
  for (int i = 0; i < 3; ++i) {
    int16_t ok = 0;
    numbers[i] = GETDLGITEMULONG(h, static_cast<int16_t>(number_fields[i]), &ok);
    if (!ok) {
      box("Can't update the database!");
      return false;
    }
  }
  BYTE trap[4] = {};
  address_of(field_text(h, TESK_CONF_TRAPDEST, 15), trap);
  // The communities: their text, at most the first 16 octets.
  std::string community = field_text(h, TESK_CONF_COMMUNITY, COMMUNITY_CHARS).substr(0, COMMUNITY_OCTETS);
  std::string trap_community = field_text(h, TESK_CONF_TRAPCOMMUNITY, COMMUNITY_CHARS).substr(0, COMMUNITY_OCTETS);

  QUERYFNS_HANDLE q = query_of(s.client);
  char monitor[COMMUNITY_CHARS + 1] = {};
  if (!q || VCNGETCMTYNAME(h, COMPONENT_MONITOR, monitor) != VCN_OK) {
    box("Can't update the database!");
    return false;
  }
  SETCOMMUNITYNAME(q, monitor);
  LONG instance[INSTANCE_N];
  for (int i = 0; i < 4; ++i) {
    instance[i] = destination[i];
    instance[4 + i] = station[i];
  }
  struct Write {
    const char* object;
    WORD len;
    DWORD number;
    void* octets;  // null: the number
  };
  const Write writes[] = {{"snmpPollType", 0, g_status, nullptr},
                          {"snmpPollInterval", 0, numbers[0], nullptr},
                          {"snmpPollRetry", 0, numbers[1], nullptr},
                          {"snmpPollAlarmWait", 0, numbers[2], nullptr},
                          {"snmpPollAction", 0, g_action, nullptr},
                          {"snmpPollProtocol", 0, 1, nullptr},
                          {"snmpPollCommunity", static_cast<WORD>(community.size()), 0, community.data()},
                          {"snmpPollTrapCommunity", static_cast<WORD>(trap_community.size()), 0, trap_community.data()},
                          {"snmpPollTrapAddress", 0, as_dword(trap), nullptr}};
  bool first = true;
  for (const Write& w : writes) {
    void* value = w.octets ? w.octets : reinterpret_cast<void*>(static_cast<uintptr_t>(w.number));
    if (!SET(q, h, const_cast<char*>(w.object), w.len, value, INSTANCE_N, instance,
             static_cast<WORD>(first ? TESK_MSG_CONF_FIRST_SET : TESK_MSG_CONF_SET), TESK_MSG_SET_FAILED, nullptr)) {
      box("Can't update the database!");
      return false;
    }
    first = false;
  }
  return true;
}

void command(HWND h, WORD id) {
  State* s = state_of(h);
  if (!s) return;
  switch (id) {
    case TESK_CONF_STATUS:
      g_status = g_status == 3 ? 4 : 3;
      SetDlgItemText(h, TESK_CONF_STATUS, g_status == 3 ? "Activate" : "Suspend");
      break;
    case TESK_CONF_OK:
      if (write_entry(h, *s)) {
        SendMessage(s->client, TESK_MSG_CONF_CHANGED, 0, 0);
        DestroyWindow(h);
      } else {
        SendMessage(s->client, TESK_MSG_CONF_CLOSED, 0, 0);
      }
      break;
    case TESK_CONF_CANCEL:
      SendMessage(s->client, TESK_MSG_CONF_CLOSED, 0, 0);
      DestroyWindow(h);
      break;
    case TESK_CONF_HELP: HELP(h, 105, "tesk"); break;
    default: break;  // Browse and the alarm action change nothing
  }
}

void destroy(HWND h) {
  const int16_t r = VCNDELETEREFERENCE(h);
  if (r != VCN_OK) show_error_text(r, CAPTION);
  HELP_END(h, "tesk");
  if (State* s = state_of(h)) {
    if (IsWindow(s->client)) SetWindowWord(s->client, W_BUSY, 0);
    delete s;
  }
  SetWindowPtr(h, W_CONF_STATE, 0);
  g_modify = false;
}

}  // namespace

extern "C" {

LRESULT TESKCONFCLIENTWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const void* v = reinterpret_cast<const void*>(lp);
  State* s = state_of(h);
  switch (msg) {
    case WM_COMMAND: command(h, static_cast<WORD>(wp)); return 0;
    case WM_CLOSE:
      if (s) SendMessage(s->client, TESK_MSG_CONF_CLOSED, 0, 0);
      DestroyWindow(h);
      return 0;
    case WM_DESTROY: destroy(h); return 0;
    case TESK_MSG_ENTRY_VALUE:
      if (s && v) entry_value(h, *s, static_cast<WORD>(wp), v);
      return 0;
    case TESK_MSG_CONFCLOCK_VALUE:
      if (s && v) {
        clock_value(s->clock, static_cast<WORD>(wp), v);
        show_times(h, *s);
      }
      return 0;
    case TESK_MSG_ENTRY_DONE:
    case TESK_MSG_CONFCLOCK_DONE:
    case TESK_MSG_WALK_DONE: EnableWindow(GetDlgItem(h, TESK_CONF_OK), TRUE); return 0;
    case TESK_MSG_ENTRY_ERROR:
    case TESK_MSG_CONFCLOCK_ERROR: box("WM_TESKERROR"); return 0;
    case TESK_MSG_SET_FAILED: box("WM_SETERROR"); return 0;
    case TESK_MSG_WALK_ERROR: box("WM_GETNEXT_ERROR"); return 0;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

HWND TESKCONFCREATEWINDOW(HWND client, const BYTE* entry, WORD ovid) {
  HWND h = CreateWindow(TESK_CONF_CLASS, CAPTION, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 500, 280, client, 0, g_tesk_instance,
                        nullptr);
  if (!h) return 0;
  auto* s = new State;
  s->client = client;
  SetWindowPtr(h, W_CONF_STATE, reinterpret_cast<LRESULT>(s));
  const int16_t r = VCNNEWWNDREFERENCE(h, client);
  if (r != VCN_OK) {
    show_error_text(r, CAPTION);
    DestroyWindow(h);
    return 0;
  }
  HWND strip = TITLECREATE(g_tesk_instance, h, 0, ovid, 140, 0, 0, nullptr, 0, nullptr, 0);
  SetWindowWord(h, W_STRIP, strip);
  if (strip) ShowWindow(strip, SW_SHOWNA);
  BYTE block[10] = {};
  if (strip) TITLEETHERIPGET(strip, block);
  std::memcpy(s->agent, block + 6, 4);
  if (!make_children(h)) {
    WOOPSBOX(g_tesk_instance, TESK_TEXT_NO_WINDOW, h);
    DestroyWindow(h);
    return 0;
  }
  g_status = 3;
  g_action = 2;
  if (entry) {
    s->has_entry = true;
    std::memcpy(s->entry, entry, INSTANCE_N);
    EnableWindow(GetDlgItem(h, TESK_CONF_OK), FALSE);
    QUERYFNS_HANDLE q = query_of(client);
    start_request(h, q, CLOCK);
    if (q) DELETEREQUEST(q, REQ_ENTRY);
    LONG instance[INSTANCE_N];
    for (int i = 0; i < INSTANCE_N; ++i) instance[i] = entry[i];
    start_request(h, q, ENTRY, instance);
  }
  ShowWindow(h, SW_SHOW);
  SetWindowWord(client, W_BUSY, 1);
  return h;
}

}  // extern "C"

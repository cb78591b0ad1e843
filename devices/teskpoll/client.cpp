// The client window: one LAN-monitor agent's poll table, walked one row per request start, listing
// the rows this station owns and telling the polling application of each; entries are deleted or
// suspended with one-shot sets, after which the table is read again.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "captbar.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "open_windows.h"
#include "queryfns.h"
#include "shared.h"
#include "teskpoll.h"
#include "widgets.h"

namespace {

using namespace teskpoll;

constexpr int BLOCK_ROWS = 64;
constexpr DWORD ROWS_BYTES = BLOCK_ROWS * INSTANCE_N * sizeof(DWORD);

constexpr int16_t REQ_WALK = 1, REQ_CLOCK = 3;
constexpr UINT MSG_NEXT_STEP = WM_USER + 300;  // posted: the walk's next step once its reply is over

const char* const CAPTION = "TESK Client";
const char* const CLASS_CAPTION = "TESKClient";

enum : DWORD { STATUS_INACTIVE = 1, STATUS_ACTIVE, STATUS_LOST, STATUS_ALARM, STATUS_FAILURE };

// The agent's clock and the row being read.
struct State {
  BYTE agent[4] = {};
  char station[16] = "0.0.0.0";
  HFONT font = 0;
  bool first_row = true;
  bool walk_over = false;
  bool modify_was_enabled = false;  // when the configuration window opened
  BYTE set_target[4] = {};  // the destination of the entry a set was sent for
  AgentClock clock;
  BYTE destination[4] = {}, owner[4] = {};
  DWORD type = 0, status = 0, protocol = 0, contact = 0, alarm = 0;
  char text[96] = {};  // the row's list text, made when its protocol arrives
};

controls_common::OpenWindows& windows() {
  static controls_common::OpenWindows open;
  return open;
}

State* state_of(HWND h) { return reinterpret_cast<State*>(GetWindowPtr(h, W_STATE)); }

const char* type_text(DWORD v) {
  static const char* const texts[] = {"Other", "Invalid", "Activate", "Suspend"};
  return v >= 1 && v <= 4 ? texts[v - 1] : "";
}
const char* status_text(DWORD v) {
  static const char* const texts[] = {"Inactive", "Active", "Lost Contact", "Alarm Condition", "General Failure"};
  return v >= 1 && v <= 5 ? texts[v - 1] : "";
}
const char* protocol_text(DWORD v) { return v == 1 ? "Ping" : v == 2 ? "SNMP" : ""; }

void make_row_text(State& s) {
  char contact[24], alarm[24];
  stamp_text(s.clock, s.contact, contact);
  stamp_text(s.clock, s.alarm, alarm);
  std::snprintf(s.text, sizeof s.text, "%u.%u.%u.%u\t%s\t%s\t%s\t%s\t%s", s.destination[0], s.destination[1], s.destination[2],
                s.destination[3], type_text(s.type), contact, alarm, status_text(s.status), protocol_text(s.protocol));
}

// ---- Requests ------------------------------------------------------------------------------------

const Attr WALK_ATTRS[] = {{1, "snmpPollDestination"}, {2, "snmpPollOwner"},       {3, "snmpPollType"},
                           {4, "snmpPollLastContact"}, {5, "snmpPollLastAlarm"},   {6, "snmpPollStatus"},
                           {10, "snmpPollProtocol"},   {12, "snmpPollTrapAddress"}, {13, "snmpPollCommunity"},
                           {14, "snmpPollTrapCommunity"}};
const Request WALK{REQ_WALK,   "TESKSTART",         COMPONENT_MONITOR,   WALK_ATTRS,         std::size(WALK_ATTRS),
                   INSTANCE_N, true,                TESK_MSG_WALK_DONE,  TESK_MSG_WALK_VALUE, TESK_MSG_WALK_TICK,
                   TESK_MSG_WALK_ERROR};
const Request CLOCK{REQ_CLOCK,          "TESKDATETIME",      COMPONENT_AGENT,      CLOCK_ATTRS,         std::size(CLOCK_ATTRS), 0,
                    false,              TESK_MSG_CLOCK_DONE, TESK_MSG_CLOCK_VALUE, TESK_MSG_CLOCK_TICK, TESK_MSG_CLOCK_ERROR};

// Sets the component's community on the request object; false when the reference has none.
bool take_community(HWND h, WORD component, char (&community)[COMMUNITY_CHARS + 1]) {
  if (VCNGETCMTYNAME(h, component, community) != VCN_OK) return false;
  SETCOMMUNITYNAME(query_of(h), community);
  return true;
}


// The agent's clock, then the poll table from its start.
void refresh(HWND h) {
  if (State* s = state_of(h)) s->walk_over = false;
  start_request(h, query_of(h), CLOCK);
  start_request(h, query_of(h), WALK);
}

void empty_list(HWND h) {
  SendDlgItemMessage(h, TESK_ID_LIST, LB_RESETCONTENT, 0, 0);
  EnableWindow(GetDlgItem(h, TESK_ID_LIST), TRUE);
}

void clear_rows(HWND h) {
  if (HGLOBAL b = static_cast<HGLOBAL>(GetWindowWord(h, W_ROWS))) {
    if (void* p = GlobalLock(b)) {
      std::memset(p, 0, ROWS_BYTES);
      GlobalUnlock(b);
    }
  }
}

bool read_row_instance(HWND h, int row, LONG (&instance)[INSTANCE_N]) {
  if (row < 0 || row >= BLOCK_ROWS) return false;
  HGLOBAL b = static_cast<HGLOBAL>(GetWindowWord(h, W_ROWS));
  auto* p = b ? static_cast<LONG*>(GlobalLock(b)) : nullptr;
  if (!p) return false;
  std::memcpy(instance, p + row * INSTANCE_N, sizeof instance);
  GlobalUnlock(b);
  return true;
}

void store_row_instance(HWND h, int row, const LONG (&instance)[INSTANCE_N]) {
  if (row < 0 || row >= BLOCK_ROWS) return;
  HGLOBAL b = static_cast<HGLOBAL>(GetWindowWord(h, W_ROWS));
  auto* p = b ? static_cast<LONG*>(GlobalLock(b)) : nullptr;
  if (!p) return;
  std::memcpy(p + row * INSTANCE_N, instance, sizeof instance);
  GlobalUnlock(b);
}

// ---- Replies -------------------------------------------------------------------------------------

void walk_value(State& s, WORD attr, const void* v) {
  switch (attr) {
    case 1: octets_of(v, s.destination); break;
    case 2: octets_of(v, s.owner); break;
    case 3: s.type = number_of(v); break;
    case 4: s.contact = number_of(v) / 100; break;
    case 5: s.alarm = number_of(v) / 100; break;
    case 6: s.status = number_of(v); break;
    case 10:
      s.protocol = number_of(v);
      make_row_text(s);
      break;
    default: break;
  }
}

void box(const char* text) { FAULTSRV(text, CAPTION); }

// Tells the polling application of a row this station owns, by the row's status.
void report_row(const State& s) {
  const DWORD agent = as_dword(s.agent), target = as_dword(s.destination);
  switch (s.status) {
    case STATUS_ACTIVE:
    case STATUS_LOST:
    case STATUS_ALARM:
      if (TESKPINGADDPOLLEDDEVICE(agent, target) != TESK_OK) box("Unable to add Entry to Database");
      else if (s.status == STATUS_ALARM) TESKPINGTARGETALARM(target);
      else TESKPINGTARGETOK(target);
      break;
    case STATUS_INACTIVE:
    case STATUS_FAILURE:
      if (TESKPINGADDPOLLEDDEVICE(agent, target) != TESK_OK) box("Faulty entry detected.");
      else if (TESKPINGDELETEPOLLEDDEVICE(target) != TESK_OK) box("TESK database is in an unstable condition.");
      break;
    default: break;
  }
}

void enable_entry_buttons(HWND h, BOOL on) {
  for (int id : {TESK_ID_ADD, TESK_ID_DELETE, TESK_ID_SUSPEND, TESK_ID_MODIFY}) EnableWindow(GetDlgItem(h, id), on);
}

// No entry buttons but "Add".
void only_add(HWND h) {
  enable_entry_buttons(h, FALSE);
  EnableWindow(GetDlgItem(h, TESK_ID_ADD), TRUE);
}

void walk_step_done(HWND h) {
  State* s = state_of(h);
  if (!s) return;
  HWND list = GetDlgItem(h, TESK_ID_LIST);
  if (SendMessage(list, LB_GETCOUNT, 0, 0) >= TESK_MAX_ROWS) {
    s->walk_over = true;
    s->first_row = true;
    box("Additional entries not allowed at this time.");
    return;
  }
  EnableWindow(GetDlgItem(h, TESK_ID_ADD), TRUE);
  if (s->first_row) {
    s->first_row = false;
    TESKPINGDELETETESKAGENT(as_dword(s->agent));
    if (!read_station(s->station)) box("Cannot find OVWIN.INI!");
  }
  BYTE station[4];
  if (station_octets(s->station, station) && std::memcmp(station, s->owner, 4) == 0) {
    report_row(*s);
    LONG instance[INSTANCE_N] = {};
    WORD n = 0;
    GETATTRIBUTEINSTANCE(query_of(h), REQ_WALK, 1, &n, instance, INSTANCE_N);
    const LRESULT row = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s->text));
    if (row >= 0) {
      SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      SetWindowWord(h, W_SELECTED, static_cast<WORD>(row));
      store_row_instance(h, static_cast<int>(row), instance);
      enable_entry_buttons(h, TRUE);
    }
  }
  // A row of another station is skipped; the walk goes on either way.
  char community[COMMUNITY_CHARS + 1] = {};
  const int16_t r = VCNGETCMTYNAME(h, COMPONENT_MONITOR, community);
  if (r != VCN_OK) {
    show_error_text(r, CAPTION);
    return;
  }
  SETCOMMUNITYNAME(query_of(h), community);
  PostMessage(h, MSG_NEXT_STEP, 0, 0);
}

void walk_error(HWND h) {
  if (State* s = state_of(h)) {
    s->walk_over = true;
    s->first_row = true;
  }
}

void community_complete(HWND h) {
  EnableWindow(GetDlgItem(h, TESK_ID_ADD), TRUE);
  refresh(h);
}

// ---- Commands ------------------------------------------------------------------------------------

void set_type(HWND h, DWORD type, UINT ok) {
  State* s = state_of(h);
  const LRESULT row = SendDlgItemMessage(h, TESK_ID_LIST, LB_GETCURSEL, 0, 0);
  LONG instance[INSTANCE_N] = {};
  if (!s || row < 0 || !read_row_instance(h, static_cast<int>(row), instance)) return;
  for (int i = 0; i < 4; ++i) s->set_target[i] = static_cast<BYTE>(instance[i]);
  char community[COMMUNITY_CHARS + 1] = {};
  if (!take_community(h, COMPONENT_MONITOR, community)) return;
  SET(query_of(h), h, const_cast<char*>("snmpPollType"), 0, reinterpret_cast<void*>(static_cast<uintptr_t>(type)), INSTANCE_N,
      instance, static_cast<WORD>(ok), TESK_MSG_SET_FAILED, nullptr);
}

// The configuration window for the entry (or a new one when `entry` is null); the client's buttons
// wait for it.
void open_configuration(HWND h, const BYTE* entry) {
  State* s = state_of(h);
  if (!s) return;
  s->modify_was_enabled = IsWindowEnabled(GetDlgItem(h, TESK_ID_MODIFY));
  for (int id : {TESK_ID_CANCEL, TESK_ID_HELP}) EnableWindow(GetDlgItem(h, id), FALSE);
  enable_entry_buttons(h, FALSE);
  HWND strip = static_cast<HWND>(GetWindowWord(h, W_TITLE));
  if (!TESKCONFCREATEWINDOW(h, entry, TITLEOVIDGET(strip)))
    for (int id : {TESK_ID_CANCEL, TESK_ID_HELP}) EnableWindow(GetDlgItem(h, id), TRUE);
}

void add(HWND h) {
  if (SendDlgItemMessage(h, TESK_ID_LIST, LB_GETCOUNT, 0, 0) > TESK_MAX_ROWS - 1) {
    char text[64];
    std::snprintf(text, sizeof text, "Only %d entries supported by this device!\n", TESK_MAX_ROWS);
    FAULTSRV(text, CLASS_CAPTION);
    return;
  }
  g_modify = false;
  open_configuration(h, nullptr);
}

void modify(HWND h) {
  State* s = state_of(h);
  const LRESULT row = SendDlgItemMessage(h, TESK_ID_LIST, LB_GETCURSEL, 0, 0);
  if (!s || row < 0) return;
  char text[128] = {};
  SendDlgItemMessage(h, TESK_ID_LIST, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
  if (char* tab = std::strchr(text, '\t')) *tab = 0;
  DWORD host = 0;
  BYTE station[4];
  if (!station_octets(s->station, station)) {
    box("Cannot find OVWIN.INI!");
    return;
  }
  if (!ATOIP(text, &host)) return;
  BYTE entry[INSTANCE_N];
  for (int i = 0; i < 4; ++i) {
    entry[i] = static_cast<BYTE>(host >> (24 - 8 * i));
    entry[4 + i] = station[i];
  }
  g_modify = true;
  open_configuration(h, entry);
}

// The configuration window has closed: with changes the table is read again.
void configured(HWND h, bool changed) {
  State* s = state_of(h);
  for (int id : {TESK_ID_CANCEL, TESK_ID_HELP}) EnableWindow(GetDlgItem(h, id), TRUE);
  if (changed) {
    clear_rows(h);
    SendDlgItemMessage(h, TESK_ID_LIST, LB_RESETCONTENT, 0, 0);
    refresh(h);
  } else if (s && !s->modify_was_enabled) {
    only_add(h);
  } else {
    enable_entry_buttons(h, TRUE);
  }
}

void command(HWND h, WORD id, LPARAM lp) {
  if (id == TESK_ID_LIST && HIWORD(lp) == LBN_SELCHANGE) {
    const LRESULT row = SendDlgItemMessage(h, TESK_ID_LIST, LB_GETCURSEL, 0, 0);
    if (row >= 0) SetWindowWord(h, W_SELECTED, static_cast<WORD>(row));
    return;
  }
  if (GetWindowWord(h, W_BUSY) || HIWORD(lp)) return;
  switch (id) {
    case TESK_ID_CANCEL: PostMessage(h, WM_CLOSE, 0, 0); break;
    case TESK_ID_DELETE: set_type(h, 2, TESK_MSG_DELETED); break;
    case TESK_ID_SUSPEND: set_type(h, 4, TESK_MSG_SUSPENDED); break;
    case TESK_ID_HELP: HELP(h, -1, "tesk"); break;
    case TESK_ID_ADD: add(h); break;
    case TESK_ID_MODIFY: modify(h); break;
    default: break;
  }
}

void set_done(HWND h) {
  State* s = state_of(h);
  if (!s) return;
  only_add(h);
  if (TESKPINGDELETEPOLLEDDEVICE(as_dword(s->set_target)) != TESK_OK) box("Warning, database may be unstable.");
  clear_rows(h);
  SendDlgItemMessage(h, TESK_ID_LIST, LB_RESETCONTENT, 0, 0);
  refresh(h);
}

// ---- Creation and end ----------------------------------------------------------------------------

bool make_children(HWND h, State& s) {
  struct Button {
    int id;
    const char* text;
    int x, cx;
  };
  for (const Button& b : {Button{TESK_ID_ADD, "Add", 3, 55}, Button{TESK_ID_DELETE, "Delete", 65, 75},
                          Button{TESK_ID_SUSPEND, "Suspend", 145, 75}, Button{TESK_ID_MODIFY, "Modify", 225, 75},
                          Button{TESK_ID_HELP, "Help", 380, 55}, Button{TESK_ID_CANCEL, "Cancel", 440, 55}}) {
    if (!CreateWindow("button", b.text, WS_CHILD | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, b.x, 233, b.cx, 20, h,
                      static_cast<HMENU>(b.id), g_tesk_instance, nullptr))
      return false;
  }
  HWND list = CreateWindow("listbox", "",
                           WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_USETABSTOPS, 5, 60, 488,
                           170, h, static_cast<HMENU>(TESK_ID_LIST), g_tesk_instance, nullptr);
  if (!list) return false;
  s.font = CreateFont(10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      VARIABLE_PITCH | FF_SWISS, "Helv");
  if (s.font) SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), 0);
  struct Heading {
    const char* text;
    int x;
  };
  // The columns are as wide as their longest texts ("12/31/26 13:09:01", "Alarm Condition").
  const Heading headings[] = {{"Destination IP", 15}, {"Type", 109},  {"Last Contact", 160},
                              {"Last Alarm", 250},    {"Status", 340}, {"Protocol", 425}};
  // Each column starts under its heading, a tab stop in dialog units (four to a base width) at the
  // heading's place in the list; a status too wide for its column pushes the protocol to the last stop.
  const int base = LOWORD(GetDialogBaseUnits()) > 0 ? LOWORD(GetDialogBaseUnits()) : 8;
  int tabs[std::size(headings)] = {};
  for (size_t i = 1; i < std::size(headings); ++i) tabs[i - 1] = (headings[i].x - 5 - 2) * 4 / base;
  tabs[std::size(headings) - 1] = (488 - 40) * 4 / base;
  SendMessage(list, LB_SETTABSTOPS, std::size(tabs), reinterpret_cast<LPARAM>(tabs));
  for (size_t i = 0; i < std::size(headings); ++i) {
    const int right = i + 1 < std::size(headings) ? headings[i + 1].x : 495;
    if (!CreateWindow(HT_GET(), headings[i].text, WS_CHILD, headings[i].x, 42, right - headings[i].x, 16, h,
                      static_cast<HMENU>(TESK_ID_HEADING_FIRST + static_cast<int>(i)), g_tesk_instance, nullptr))
      return false;
  }
  return true;
}

void destroy(HWND h) {
  windows().remove(h);
  const int16_t r = VCNDELETEREFERENCE(h);
  if (r != VCN_OK) show_error_text(r, CLASS_CAPTION);
  HELP_END(h, "tesk");
  if (QUERYFNS_HANDLE q = query_of(h)) DELETEQUERYOBJ(q);
  SetWindowPtr(h, W_QUERY, 0);
  if (HGLOBAL b = static_cast<HGLOBAL>(GetWindowWord(h, W_ROWS))) GlobalFree(b);
  SetWindowWord(h, W_ROWS, 0);
  if (State* s = state_of(h)) {
    if (s->font) DeleteObject(s->font);
    delete s;
  }
  SetWindowPtr(h, W_STATE, 0);
}

// A failed creation: the window goes with what it holds.
HWND failed(HWND h) {
  DestroyWindow(h);
  return 0;
}

}  // namespace

namespace teskpoll {
void destroy_client_windows() {
  windows().destroy_all();
}
}  // namespace teskpoll

extern "C" {

LRESULT TESKCLIENTWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const void* v = reinterpret_cast<const void*>(lp);
  switch (msg) {
    case WM_SHOWWINDOW:
      empty_list(h);
      if (wp)
        for (int id = TESK_ID_CANCEL; id <= TESK_ID_MODIFY; ++id)
          if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
      return DefWindowProc(h, msg, wp, lp);
    case WM_COMMAND: command(h, static_cast<WORD>(wp), lp); return 0;
    case WM_DESTROY: destroy(h); return 0;
    case TESK_MSG_CMTY_COMPLETE: community_complete(h); return 0;
    case TESK_MSG_CMTY_ERROR:
      show_error_text(static_cast<int16_t>(wp), CLASS_CAPTION);
      DestroyWindow(h);
      return 0;
    case TESK_MSG_WALK_VALUE:
      if (State* s = state_of(h); s && v) walk_value(*s, static_cast<WORD>(wp), v);
      return 0;
    case TESK_MSG_CLOCK_VALUE:
      if (State* s = state_of(h); s && v) clock_value(s->clock, static_cast<WORD>(wp), v);
      return 0;
    case TESK_MSG_WALK_DONE: walk_step_done(h); return 0;
    case TESK_MSG_WALK_ERROR: walk_error(h); return 0;
    case MSG_NEXT_STEP:
      if (State* s = state_of(h); s && !s->walk_over) STARTREQUEST(query_of(h), REQ_WALK, nullptr, 1);
      return 0;
    case TESK_MSG_SUSPENDED:
    case TESK_MSG_DELETED: set_done(h); return 0;
    case TESK_MSG_SET_FAILED: WOOPSBOX(g_tesk_instance, TESK_TEXT_SET_FAILED, h); return 0;
    case TESK_MSG_CONF_CHANGED: configured(h, true); return 0;
    case TESK_MSG_CONF_CLOSED: configured(h, false); return 0;
    case TESK_MSG_WALK_TICK:
    case TESK_MSG_CLOCK_DONE:
    case TESK_MSG_CLOCK_TICK:
    case TESK_MSG_CLOCK_ERROR: return 0;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

HWND TESKCREATEWINDOW(HINSTANCE, HWND parent, WORD ovid) {
  HWND h = CreateWindow(TESK_CLIENT_CLASS, CAPTION, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 500, 280, parent, 0, g_tesk_instance,
                        nullptr);
  if (!h) return 0;
  auto* s = new State;
  SetWindowPtr(h, W_STATE, reinterpret_cast<LRESULT>(s));
  SetWindowPtr(h, W_QUERY, 0);
  windows().add(h);
  HWND strip = TITLECREATE(g_tesk_instance, h, TESK_ID_TITLE, ovid, 140, 0, 0, nullptr, 0, nullptr, 0);
  if (!strip) return failed(h);
  SetWindowWord(h, W_TITLE, static_cast<WORD>(strip));
  BYTE block[10] = {};
  TITLEETHERIPGET(strip, block);
  ST_SNMPIF_ADDRS addrs{};
  std::memcpy(addrs.mac, block, 6);
  std::memcpy(addrs.ip, block + 6, 4);
  std::memcpy(s->agent, block + 6, 4);
  char community[COMMUNITY_CHARS + 1] = {};
  GET_CMTY_NAME(TITLEOVIDGET(strip), community);
  const int16_t r = VCNNEWREFERENCE(h, as_dword(s->agent), community, TESK_MSG_CMTY_COMPLETE, TESK_MSG_CMTY_ERROR);
  if (r != VCN_OK) {
    show_error_text(r, CLASS_CAPTION);
    return failed(h);
  }
  QUERYFNS_HANDLE q = NEWQUERYOBJSTRUCT(g_tesk_instance, community, &addrs);
  if (!q) {
    FAULTSRV("Can't Create Comm Class", CLASS_CAPTION);
    return failed(h);
  }
  SetWindowPtr(h, W_QUERY, reinterpret_cast<LRESULT>(q));
  HGLOBAL rows = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ROWS_BYTES);
  if (!rows) {
    WOOPSBOX(g_tesk_instance, TESK_TEXT_NO_MEMORY, h);
    return failed(h);
  }
  SetWindowWord(h, W_ROWS, rows);
  if (!make_children(h, *s)) {
    WOOPSBOX(g_tesk_instance, TESK_TEXT_NO_WINDOW, h);
    return failed(h);
  }
  // Cancel and Help are usable from the start (only the configuration window's close enabled them).
  EnableWindow(GetDlgItem(h, TESK_ID_CANCEL), TRUE);
  EnableWindow(GetDlgItem(h, TESK_ID_HELP), TRUE);
  SetWindowWord(h, W_SELECTED, 0);
  SetWindowWord(h, W_BUSY, 0);
  if (!read_station(s->station)) {
    WOOPSBOX(g_tesk_instance, TESK_TEXT_NO_WINDOW, h);
    return failed(h);
  }
  SendMessage(h, WM_SHOWWINDOW, 0, 0);
  return h;
}

}  // extern "C"

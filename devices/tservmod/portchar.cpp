// TSERVMOD's port characteristics window (one port's name, access, line settings, default service,
// user, session limit, terminal type, switch characters and break action, written back with one
// SET per changed field) and its port enabled characteristics window (the port's 32 on/off
// features as a multiple-selection list).
#include <cstdlib>
#include <string>

#include "captbar.h"
#include "frame.h"
#include "handylib.h"
#include "widgets.h"

namespace tservmod {

namespace {

// Reads one port's settings from the device, shows them in two windows and writes back what the
// user altered. In the first, start_both runs two requests whose replies reach value or
// service_value by message number; apply then compares the fields with the block and sends the
// differences. The second asks for 31 features one at a time, gathers the answers into a 32-bit
// mask and fills its list after the last; apply_features compares the selection with that mask.
// Attribute ids, list positions and mask bits are derived from table order, so tables and strings
// have to change together.
constexpr int16_t REQ_CHARS = 1, REQ_SERVICE = 2;
// Message numbers of their own let the window procedures tell these replies from
// GOVAKIB_MSG_VALUE.
constexpr WORD MSG_SERVICE_VALUE = 2033, MSG_FEATURE_VALUE = 2034;
constexpr WORD ATTR_SPEED = 6, ATTR_SESSIONS = 13;

// An id comes back with its value and picks the FIELDS entry with the same attr. The gap from 7 to
// 11 belongs to SERVICE_ATTRS, and 6, the speed, is handled by value itself because it has no
// FIELDS entry.
constexpr Attr CHAR_ATTRS[] = {{1, "basicPortDefaultUserName", true},       {2, "charPortAdminOrigin", true},
                               {3, "basicSerialPortModemControl", true},    {4, "rs232AsyncPortBits", true},
                               {5, "rs232AsyncPortParity", true},           {6, "rs232PortInSpeed", true},
                               {12, "charPortName", true},                  {13, "charPortSessionMaximum", true},
                               {14, "basicSerialPortTerminalType", true},   {15, "basicSerialPortForwardSwitch", true},
                               {16, "basicSerialPortBackwardSwitch", true}, {17, "basicSerialPortLocalSwitch", true},
                               {18, "basicSerialPortBreak", true}};
constexpr Attr SERVICE_ATTRS[] = {{7, "basicPortDefaultDestAction", true},      {8, "basicPortDefaultDestProtocol", true},
                                  {9, "basicPortDefaultDestName", true},        {10, "basicPortDefaultDestLATNodeName", true},
                                  {11, "basicPortDefaultDestLATPortName", true}};

// A list's position is the device's value less the offset, 1 unless given: 8 data bits less 7 is
// position 1. The three switches have to keep attributes 15 to 17, because apply indexes
// SWITCH_CAPTIONS with attr - 15.
constexpr Field FIELDS[] = {
    {12, GOVAKIB_CH_NAME, FieldKind::Text, "charPortName"},
    {2, GOVAKIB_CH_ACCESS, FieldKind::List, "charPortAdminOrigin"},
    {3, GOVAKIB_CH_MODEM, FieldKind::List, "basicSerialPortModemControl"},
    {4, GOVAKIB_CH_SIZE, FieldKind::List, "rs232AsyncPortBits", 7},
    {5, GOVAKIB_CH_PARITY, FieldKind::List, "rs232AsyncPortParity"},
    {1, GOVAKIB_CH_USER, FieldKind::Text, "basicPortDefaultUserName"},
    {ATTR_SESSIONS, GOVAKIB_CH_SESSIONS, FieldKind::Number, "charPortSessionMaximum"},
    {14, GOVAKIB_CH_TYPE, FieldKind::List, "basicSerialPortTerminalType"},
    {15, GOVAKIB_CH_FORWARD, FieldKind::Switch, "basicSerialPortForwardSwitch"},
    {16, GOVAKIB_CH_BACKWARD, FieldKind::Switch, "basicSerialPortBackwardSwitch"},
    {17, GOVAKIB_CH_LOCAL, FieldKind::Switch, "basicSerialPortLocalSwitch"},
    {18, GOVAKIB_CH_BREAK, FieldKind::List, "basicSerialPortBreak"},
};
constexpr const char* SPEED_OBJECT = "rs232PortInSpeed";
// A list position is used directly as an index here, so the order must match the list's 14
// strings: six from ROWS, then eight from SPEED_MORE.
constexpr int SPEEDS[] = {75, 110, 134, 150, 300, 600, 1200, 1800, 2000, 2400, 4800, 9600, 19200, 38400};
// The index of 9600 in SPEEDS, counted from 0; it moves if a rate is inserted before it.
constexpr int SPEED_9600 = 11;

// The speeds' list takes a second run of strings after the row's.
constexpr SettingsRow ROWS[] = {
    {GOVAKIB_CH_NAME, "Port Name:  ", 2, 50, 0, 0},          {GOVAKIB_CH_ACCESS, "Access:  ", 2, 74, 986, 4},
    {GOVAKIB_CH_MODEM, "Modem Control:  ", 2, 98, 991, 2},   {GOVAKIB_CH_SIZE, "Char Size:  ", 2, 122, 993, 2},
    {GOVAKIB_CH_PARITY, "Parity:  ", 2, 146, 995, 4},        {GOVAKIB_CH_SPEED, "Speed:  ", 2, 170, 999, 6},
    {GOVAKIB_CH_USER, "User Name:  ", 196, 50, 0, 0},        {GOVAKIB_CH_SESSIONS, "Session Limit:  ", 196, 74, 0, 0},
    {GOVAKIB_CH_TYPE, "Type:  ", 196, 98, 1078, 3},          {GOVAKIB_CH_FORWARD, "Forward Switch:  ", 196, 122, 0, 0},
    {GOVAKIB_CH_BACKWARD, "Backward Switch:  ", 196, 146, 0, 0}, {GOVAKIB_CH_LOCAL, "Local Switch:  ", 196, 170, 0, 0},
    {GOVAKIB_CH_BREAK, "<Break> Action:  ", 196, 194, 1081, 3},
};
constexpr WORD SPEED_MORE = 1070;  // the speeds after the first six
const char* const SWITCH_CAPTIONS[] = {"Forward Switch", "Backward Switch", "Local Switch"};

// Two columns of labels and controls.
int label_cx(int x) { return x < 100 ? 104 : 108; }
// In the left column a control starts at 2 + 104 + 2 = 108 and is 86 wide; in the right one it
// starts at 196 + 108 + 2 = 306 and is 92 wide.
int control_cx(int x) { return x < 100 ? 86 : 92; }

bool children(HWND h) {
  for (const SettingsRow& r : ROWS) {
    if (!make_label(h, r.control - 1, r.label, r.x, r.y + 2, label_cx(r.x), 16)) return false;
    const int x = r.x + label_cx(r.x) + 2, cx = control_cx(r.x);
    // For a combobox the height of 120 includes the dropped-down list, while an edit's 20 is its
    // own height.
    const bool ok = r.entries ? make_control(h, r.control, "combobox", CBS_DROPDOWNLIST | WS_VSCROLL, x, r.y, cx, 120)
                              : make_control(h, r.control, "edit", WS_BORDER | ES_AUTOHSCROLL, x, r.y, cx, 20);
    if (!ok) return false;
  }
  // EM_LIMITTEXT limits what the user types, not text the program sets, so a longer name from the
  // device still shows in full.
  SendDlgItemMessage(h, GOVAKIB_CH_NAME, EM_LIMITTEXT, 16, 0);
  SendDlgItemMessage(h, GOVAKIB_CH_USER, EM_LIMITTEXT, 16, 0);
  return make_label(h, GOVAKIB_CH_SERVICE - 1, "Service:  ", 2, 222, 104, 16) &&
         make_label(h, GOVAKIB_CH_SERVICE, "", 108, 222, 289, 16, WS_BORDER) &&
         make_label(h, GOVAKIB_CH_PORTLABEL, "Port:  ", 300, 12, 60, 16) && make_label(h, GOVAKIB_CH_PORT, "", 360, 12, 30, 16, 0) &&
         SHADOW_CREATE(g_instance, h, "Enabled Characteristics", GOVAKIB_CH_ENABLED, 8, 279, 196, 20) &&
         make_button(h, GOVAKIB_CH_PREV, "Prev Port", 211, 266, 65, 20) && make_button(h, GOVAKIB_CH_NEXT, "Next Port", 211, 289, 65, 20) &&
         make_button(h, GOVAKIB_CH_OK, "Ok", 281, 266, 55, 20) && make_button(h, GOVAKIB_CH_HELP, "Help", 341, 266, 55, 20) &&
         make_button(h, GOVAKIB_CH_CANCEL, "Cancel", 341, 289, 55, 20);
}

// The row's strings have to go in first: fill_list appends, so they take positions 0 to 5 and the
// second run takes 6 to 13.
bool fill_lists(HWND h) { return fill_row_lists(h, ROWS, std::size(ROWS)) && fill_list(h, GOVAKIB_CH_SPEED, SPEED_MORE, 8); }

void start_both(HWND h) {
  const LONG port = GetWindowWord(h, GOVAKIB_CW_PORT);
  Request service = usual_request(REQ_SERVICE, "GOVAKIB_SERVICE", SERVICE_ATTRS, std::size(SERVICE_ATTRS));
  // Under the usual number these values would reach value, where show_field finds no entry for 7
  // to 11 and drops them.
  service.value = MSG_SERVICE_VALUE;
  start_request(h, GOVAKIB_CW_QUERY, service, port);
  start_request(h, GOVAKIB_CW_QUERY, usual_request(REQ_CHARS, "GOVAKIB_CHARS", CHAR_ATTRS, std::size(CHAR_ATTRS)), port);
}

void value(HWND h, WORD attr, const void* v) {
  if (attr == ATTR_SPEED) {
    // A rate the list lacks shows as 9600.
    int pos = SPEED_9600;
    for (int i = 0; i < static_cast<int>(std::size(SPEEDS)); ++i)
      if (SPEEDS[i] == number_of(v)) pos = i;
    // The position is kept, not the rate. A rate outside the table is therefore stored as position
    // 11, and apply sends no speed unless the user picks another entry.
    block_of(h).number[GOVAKIB_CH_SPEED] = pos;
    SendDlgItemMessage(h, GOVAKIB_CH_SPEED, CB_SETCURSEL, static_cast<WPARAM>(pos), 0);
    SetWindowWord(h, GOVAKIB_CW_CHANGED, 0);
    return;
  }
  show_field(h, FIELDS, std::size(FIELDS), attr, v);
}

// The default service: the five values, then its text when the request is done.
void service_value(HWND h, WORD attr, const void* v) {
  Block& b = block_of(h);
  // Negative keys keep these values apart from the entries stored under control ids: attribute 8
  // is at number[-8], attribute 9 at text[-9].
  if (attr <= 8) b.number[-static_cast<int>(attr)] = number_of(v);
  else b.text[-static_cast<int>(attr)] = text_of(v);
}

void show_service(HWND h) {
  Block& b = block_of(h);
  const LONG protocol = b.number[-8];
  // Values not yet received read as 0 or empty. Action 1 with protocol 2 begins the text with
  // "Dedicated Telnet "; an action other than 1 gives "Preferred ", and an unknown protocol adds
  // no word.
  std::string text = b.number[-7] == 1 ? "Dedicated " : "Preferred ";
  text += protocol == 1 ? "LAT " : protocol == 2 ? "Telnet " : protocol == 3 ? "Any " : "";
  text += b.text[-9] + " " + b.text[-10] + " " + b.text[-11];
  // The label is written only when its text differs, so a repeated request with the same answers
  // does not redraw it.
  if (field_text(h, GOVAKIB_CH_SERVICE) != text) set_field(h, GOVAKIB_CH_SERVICE, text);
}

// Fields are handled one by one, so a refused entry does not hold back the others. The block is
// not updated here; it changes when the device's values arrive.
void apply(HWND h) {
  if (!changes_confirmed(h)) return;
  const int port = GetWindowWord(h, GOVAKIB_CW_PORT);
  for (const Field& f : FIELDS) {
    if (!field_changed(h, f)) continue;
    if (f.control == GOVAKIB_CH_SESSIONS) {
      const std::string text = field_text(h, f.control);
      const long n = std::strtol(text.c_str(), nullptr, 10);
      // strtol gives 0 for text without a number, so zero is accepted only as exactly "0": "abc"
      // also gives n = 0 but is refused, as is 17.
      if (text != "0" && (n < 1 || n > 16)) {
        MessageBox(h, "Session Limit Must Be In the Range 0-16", "Session Limit", MB_OK);
        refocus(h, f.control);
        continue;
      }
      set_number(h, GOVAKIB_CW_QUERY, f.object, text == "0" ? 0 : n, port);
    } else if (f.kind == FieldKind::Switch) {
      int code = 0;
      // field_changed has already found a difference, so false here means that the text was
      // refused and the user told.
      if (switch_field(h, f.control, block_of(h).text[f.control], SWITCH_CAPTIONS[f.attr - 15], &code))
        set_number(h, GOVAKIB_CW_QUERY, f.object, code, port);
    } else if (f.kind == FieldKind::Text) {
      set_text(h, GOVAKIB_CW_QUERY, f.object, field_text(h, f.control), port);
    } else {
      // The reverse of show_field: position 1 of the character size sends 1 + 7 = 8. field_changed
      // has already ruled out position -1.
      set_number(h, GOVAKIB_CW_QUERY, f.object, list_position(h, f.control) + f.list_offset, port);
    }
  }
  const int speed = list_position(h, GOVAKIB_CH_SPEED);
  Block& b = block_of(h);
  // The speed is sent as a rate looked up by position, so 12 sends 19200. The test for a negative
  // position also guards the index into SPEEDS.
  if (speed >= 0 && (!b.number.count(GOVAKIB_CH_SPEED) || b.number[GOVAKIB_CH_SPEED] != speed))
    set_number(h, GOVAKIB_CW_QUERY, SPEED_OBJECT, SPEEDS[speed], port);
}

void step(HWND h, int delta) {
  // apply takes the port for its SETs from the window, so it has to run before move_to_port
  // changes it; otherwise the edits would go to the neighbouring port.
  apply(h);
  move_to_port(h, delta, {REQ_SERVICE, REQ_CHARS}, {GOVAKIB_CH_PORT, GOVAKIB_CH_PREV, GOVAKIB_CH_NEXT}, start_both);
}

void restore(HWND h) {
  restore_fields(h, FIELDS, std::size(FIELDS));
  Block& b = block_of(h);
  // CB_SETCURSEL sends no selection notice, so the changed flag that restore_fields has cleared
  // stays clear.
  if (b.number.count(GOVAKIB_CH_SPEED))
    SendDlgItemMessage(h, GOVAKIB_CH_SPEED, CB_SETCURSEL, static_cast<WPARAM>(b.number[GOVAKIB_CH_SPEED]), 0);
}

void command(HWND h, WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp);
  switch (id) {
    case GOVAKIB_CH_OK: apply(h); return;
    case GOVAKIB_CH_PREV: step(h, -1); return;
    case GOVAKIB_CH_NEXT: step(h, 1); return;
    case GOVAKIB_CH_HELP: HELP(h, GOVAKIB_CHARS_HELP_TOPIC, GOVAKIB_HELP_NAME); return;
    case GOVAKIB_CH_CANCEL: DestroyWindow(h); return;
    case GOVAKIB_CH_ENABLED:
      // The new window comes back hidden, so it can be centred before it is seen; 0 means that
      // none was made.
      if (HWND e = GOVAKIBENABLEDCHARBOXCREATE(h, TITLEOVIDGET(GetDlgItem(h, GOVAKIB_CH_TITLE)), GetWindowWord(h, GOVAKIB_CW_PORT))) {
        CENTERWINDOW(h, e);
        ShowWindow(e, SW_SHOW);
      }
      return;
    default: break;
  }
  // The notice code is in the high word of lp, as 16-bit WM_COMMAND packs it.
  const WORD code = HIWORD(lp);
  // The lists and the edits from the session limit on mark the window changed on any notice, the
  // name edits when they get the focus.
  const bool names = id == GOVAKIB_CH_NAME || id == GOVAKIB_CH_USER;
  // The flag only makes changes_confirmed ask. What is sent still depends on the comparison with
  // the block, so focus alone can bring up the question but no SET.
  if ((id >= GOVAKIB_CH_ACCESS && id <= GOVAKIB_CH_BREAK && !names && code) || (names && code == EN_SETFOCUS))
    SetWindowWord(h, GOVAKIB_CW_CHANGED, 1);
}

// ---- Enabled characteristics ----

constexpr const char* FEATURE_OBJECTS[31] = {
    "rs232AsyncPortAutobaud",   "basicPortAutoConnect",      "basicPortAutoLogin",        "latPortAutoPrompt",
    "basicPortBroadcast",       "basicPortConnectResume",    "dialPortDialback",          "basicPortDialup",
    "basicSerialPortDSRLogout", "basicSerialPortDSRObserve", "basicPortInactivityLogout", "tcpPortConnectByAddress",
    "basicSerialPortInterrupts", "kerbPortStatus",           "basicSerialPortLimitedView", "basicSerialPortLineEditor",
    "basicPortLossNotification", "basicPortMessageCodes",    "basicPortMultisessions",    "basicSerialPortNoLoss",
    "basicSerialPortPassword",  "basicSerialPortPause",      "menuPortMenuStatus",        "queuePortQueuing",
    "latPortRemoteModification", "netLoginPortScriptEcho",   "basicSerialPortLimitedCommands", "basicSerialPortSignalCheck",
    "slipState",                "basicPortVerification",     "xremotePortXremote"};
// 31 objects fill 32 list lines because the menu object, entry 22, has two of them: bit 18 for its
// value 2 and bit 23 for its value 3.
constexpr int MENU_ENTRY = 22, MENU_BIT = 18, PRIVILEGED_BIT = 23, FEATURES = 31, BITS = 32;
// Block numbers of the enabled characteristics window.
constexpr int DEVICE_MASK = -1, ANSWERS = -2;

// The feature entry a list bit stands for.
int entry_of_bit(int bit) {
  // Bits 0 to 17 equal their entries. From 19 on a bit is one ahead of its entry: bit 20 is entry
  // 19 and bit 24 is entry 23.
  if (bit < MENU_BIT) return bit;
  if (bit == MENU_BIT || bit == PRIVILEGED_BIT) return MENU_ENTRY;
  return bit - 1;
}
// The list bit a feature entry's "on" value sets.
int bit_of(int entry, LONG v) {
  // -1 means that no bit is to be set. For the menu object that is a value other than 2 or 3; for
  // the rest, a value other than 2.
  if (entry == MENU_ENTRY) return v == 2 ? MENU_BIT : v == 3 ? PRIVILEGED_BIT : -1;
  if (v != 2) return -1;
  if (entry < MENU_BIT) return entry;
  return entry + 1;
}

void ask_features(HWND h) {
  Block& b = block_of(h);
  // Both are reset before the first request goes out, because replies only add bits and count
  // upwards; an old count would never meet FEATURES again.
  b.number[DEVICE_MASK] = 0;
  b.number[ANSWERS] = 0;
  const LONG port = GetWindowWord(h, GOVAKIB_CW_PORT);
  for (int e = 0; e < FEATURES; ++e) {
    const Attr attr{static_cast<WORD>(e + 1), FEATURE_OBJECTS[e], true};
    // With one attribute in each request, an error concerns exactly one feature, which
    // feature_error relies on when it counts an absence as an answer.
    Request r{static_cast<int16_t>(e + 1), nullptr, INTERVAL_ONCE, GOVAKIB_MSG_DONE, MSG_FEATURE_VALUE, GOVAKIB_MSG_TICK,
              GOVAKIB_MSG_ERROR, nullptr, 0, false};
    // `attr` lives for this pass only, which is enough because start_request reads the table
    // before it returns and keeps no pointer to it.
    r.attrs = &attr;
    r.n = 1;
    start_request(h, GOVAKIB_CW_QUERY, r, port);
  }
}

// Every feature has answered (its value or its absence): the list shows the device's mask.
void answered(HWND h) {
  Block& b = block_of(h);
  // Nothing is shown before the 31st answer, so the list does not present a half-filled mask as
  // the port's state.
  if (++b.number[ANSWERS] != FEATURES) return;
  HWND list = GetDlgItem(h, GOVAKIB_EC_LIST);
  // LB_SETSEL can scroll the list to the line it selects, so the first visible line is noted and
  // put back after the loop.
  const LRESULT top = SendMessage(list, LB_GETTOPINDEX, 0, 0);
  for (int bit = 0; bit < BITS; ++bit)
    SendMessage(list, LB_SETSEL, (static_cast<DWORD>(b.number[DEVICE_MASK]) >> bit) & 1, bit);
  SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  ShowWindow(list, SW_SHOW);
}

void feature_value(HWND h, WORD attr, const void* v) {
  if (attr < 1 || attr > FEATURES) return;
  const int bit = bit_of(attr - 1, number_of(v));
  // The shift is unsigned because the last entry, 30, sets bit 31, the sign bit of a 32-bit LONG.
  if (bit >= 0) block_of(h).number[DEVICE_MASK] |= static_cast<LONG>(1u << bit);
  answered(h);
}

void feature_error(HWND h, LPARAM status) {
  // An object the device lacks counts as answered and its line stays unselected. Another error is
  // not counted, so that round does not reach 31 and the list is not refilled.
  if (status == SNMP_NOSUCHNAME) answered(h);
  else WOOPSBOX(g_instance, GOVAKIB_ERR_NORESPONSE, h);
}

void apply_features(HWND h) {
  HWND list = GetDlgItem(h, GOVAKIB_EC_LIST);
  DWORD selected = 0;
  for (int bit = 0; bit < BITS; ++bit)
    if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(bit), 0) > 0) selected |= 1u << bit;
  const auto device = static_cast<DWORD>(block_of(h).number[DEVICE_MASK]);
  const int port = GetWindowWord(h, GOVAKIB_CW_PORT);
  for (int bit = 0; bit < BITS; ++bit) {
    const bool on = (selected >> bit) & 1;
    // Only lines that differ from the device's mask are sent; with nothing changed, Ok writes
    // nothing.
    if (on == static_cast<bool>((device >> bit) & 1)) continue;
    LONG v = on ? 2 : 1;
    // Bits 18 and 23 write the same object, and 23 comes later in the loop. Moving the selection
    // from 23 to 18 sends 2 for bit 18; the off case of 23 is then skipped, since its 1 would
    // follow and undo that. Turning 23 on sends 3 last.
    if (bit == PRIVILEGED_BIT) {
      if (on) v = 3;
      else if ((selected >> MENU_BIT) & 1) continue;
    }
    set_number(h, GOVAKIB_CW_QUERY, FEATURE_OBJECTS[entry_of_bit(bit)], v, port);
  }
}

bool enabled_children(HWND h) {
  if (!make_control(h, GOVAKIB_EC_LIST, "listbox", WS_BORDER | WS_VSCROLL | LBS_MULTIPLESEL | LBS_NOTIFY, 8, 50, 162, 157)) return false;
  for (int i = 0; i < BITS; ++i) {
    char text[64] = {};
    // Strings 1030 to 1061 have to stand in bit order, because a line's position is its bit
    // number. For the same reason the list is made without a sorting style.
    if (LoadString(g_instance, static_cast<UINT>(1030 + i), text, sizeof text) <= 0) return false;
    SendDlgItemMessage(h, GOVAKIB_EC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  return make_button(h, GOVAKIB_EC_OK, "Ok", 181, 103, 58, 20) && make_button(h, GOVAKIB_EC_REFRESH, "Refresh", 181, 127, 58, 20) &&
         make_button(h, GOVAKIB_EC_HELP, "Help", 181, 151, 58, 20) && make_button(h, GOVAKIB_EC_CANCEL, "Cancel", 181, 175, 58, 20) &&
         make_label(h, GOVAKIB_EC_PORTLABEL, "Port:  ", 181, 60, 40, 16) && make_label(h, GOVAKIB_EC_PORT, "", 221, 60, 20, 16, 0);
}

}  // namespace

}  // namespace tservmod

using namespace tservmod;

extern "C" {

// The window comes back hidden with its requests already started, and the caller shows it. A port
// outside the range gives 0 before a window is made.
WIN_EXPORT HWND GOVAKIBPORTCHARCREATE(HWND parent, int16_t x, int16_t y, WORD ovid, WORD port) {
  return create_port_settings(GOVAKIB_CHAR_CLASS, "GOVAKIB Port Characteristics", parent, x, y, 405, 335, ovid, GOVAKIB_CH_TITLE, port, children, fill_lists,
                              {GOVAKIB_CH_PORT, GOVAKIB_CH_PREV, GOVAKIB_CH_NEXT}, start_both);
}

WIN_EXPORT LRESULT GOVAKIBPORTCHARWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  frame_message(h, msg, wp, GOVAKIB_CH_NAME - 1, GOVAKIB_CH_TITLE);
  const void* v = reinterpret_cast<const void*>(lp);
  switch (msg) {
    case GOVAKIB_MSG_VALUE: value(h, static_cast<WORD>(wp), v); return 0;
    case MSG_SERVICE_VALUE: service_value(h, static_cast<WORD>(wp), v); return 0;
    case GOVAKIB_MSG_DONE:
      // Only the service text waits for the end of its request, as it is joined from five values;
      // the other fields are filled as each value arrives.
      if (wp == REQ_SERVICE) show_service(h);
      return 0;
    case GOVAKIB_MSG_ERROR: WOOPSBOX(g_instance, GOVAKIB_ERR_NORESPONSE, h); return 0;
    case GOVAKIB_MSG_SET_FAIL:
      // The fields go back to the stored values before the box opens, so they are already right
      // while it waits for the user.
      restore(h);
      WOOPSBOX(g_instance, GOVAKIB_ERR_SET, h);
      return 0;
    case GOVAKIB_MSG_TICK: case GOVAKIB_MSG_SET_OK: return 0;
    case WM_COMMAND: command(h, wp, lp); return 0;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

WIN_EXPORT HWND GOVAKIBENABLEDCHARBOXCREATE(HWND parent, WORD ovid, WORD port) {
  // Tested here because create_window stores the port without checking it.
  if (port < 1 || port > GOVAKIB_PORTS) return 0;
  HWND h = create_window(GOVAKIB_ENABLED_CLASS, "Port Enabled Characteristics", parent, 14, 19, 250, 227, ovid, GOVAKIB_EC_TITLE, 5,
                         5, port, enabled_children);
  if (!h) return 0;
  SetDlgItemText(h, GOVAKIB_EC_PORT, std::to_string(port).c_str());
  // Has to follow create_window, which makes the request object; without it start_request would
  // return without asking.
  ask_features(h);
  return h;
}

WIN_EXPORT LRESULT GOVAKIBENABLEDCHARWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // The list stays hidden until the features are in.
  frame_message(h, msg, wp, GOVAKIB_EC_REFRESH, GOVAKIB_EC_PORT);
  switch (msg) {
    case MSG_FEATURE_VALUE: feature_value(h, static_cast<WORD>(wp), reinterpret_cast<const void*>(lp)); return 0;
    case GOVAKIB_MSG_ERROR: feature_error(h, lp); return 0;
    case GOVAKIB_MSG_SET_FAIL: WOOPSBOX(g_instance, GOVAKIB_ERR_SET, h); return 0;
    case GOVAKIB_MSG_DONE: case GOVAKIB_MSG_TICK: case GOVAKIB_MSG_SET_OK: return 0;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        // The window stays open after Ok. Asking again refills the mask from the device, so the
        // next Ok compares with what the device then reports.
        case GOVAKIB_EC_OK: apply_features(h); ask_features(h); return 0;
        case GOVAKIB_EC_REFRESH: ask_features(h); return 0;
        case GOVAKIB_EC_CANCEL: DestroyWindow(h); return 0;
        default: return 0;
      }
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"

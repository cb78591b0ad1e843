// TSERVMOD's port telnet characteristics window: one port's telnet ports, its four special
// characters, its TN3270 device and modes, shown as the board reports them and written back with
// one SET per changed field; "Prev Port" and "Next Port" step through the ports.
#include <cstdlib>
#include <string>

#include "frame.h"
#include "handylib.h"

namespace tservmod {

namespace {

// Shows one port's telnet and TN3270 settings in a window and writes changes back. Creating the
// window makes the controls from ROWS, fills the lists and starts two requests; answers come back
// as messages to the window procedure, which places values through FIELDS. Ok, "Prev Port" and
// "Next Port" all go through apply(), which sends SETs for the changed fields. The attr numbers 1
// to 11 tie the request tables, FIELDS and SWITCH_CAPTIONS together, and the port is kept in a
// window word.
constexpr int16_t REQ_TELNET = 1, REQ_TN3270 = 2;

constexpr Attr TELNET_ATTRS[] = {{1, "telnetPortOutgoingTcpPort", true},           {2, "telnetPortIncomingTcpPort", true},
                                 {3, "telnetSerialPortInterruptCharacter", true},  {4, "telnetSerialPortQueryCharacter", true},
                                 {5, "telnetSerialPortAbortOutputCharacter", true}, {6, "telnetSerialPortAttentionCharacter", true},
                                 {9, "telnetPortBinaryMode", true},                {10, "telnetSerialPortEchoMode", true},
                                 {11, "telnetSerialPortTransmitMode", true}};
// Asked in a request of their own, so a port without TN3270 objects fails only this one: error()
// disables the two controls while the telnet values still come in.
constexpr Attr TN3270_ATTRS[] = {{7, "tn3270PortDeviceName", true}, {8, "tn3270PortEorNegotiation", true}};

// apply() walks this table from top to bottom, so its order is the order of the SETs. The
// CharSwitch rows must keep attr 3 to 6, because attr - 3 indexes SWITCH_CAPTIONS: attr 6 takes
// entry 3, "Attention Char".
constexpr Field FIELDS[] = {
    {1, GOVAKIB_TC_DEFAULT, FieldKind::Number, "telnetPortOutgoingTcpPort"},
    {2, GOVAKIB_TC_REMOTE, FieldKind::Number, "telnetPortIncomingTcpPort"},
    {3, GOVAKIB_TC_INTERRUPT, FieldKind::CharSwitch, "telnetSerialPortInterruptCharacter"},
    {4, GOVAKIB_TC_QUERY, FieldKind::CharSwitch, "telnetSerialPortQueryCharacter"},
    {5, GOVAKIB_TC_ABORT, FieldKind::CharSwitch, "telnetSerialPortAbortOutputCharacter"},
    {6, GOVAKIB_TC_ATTENTION, FieldKind::CharSwitch, "telnetSerialPortAttentionCharacter"},
    {7, GOVAKIB_TC_DEVICE, FieldKind::Text, "tn3270PortDeviceName"},
    {8, GOVAKIB_TC_EOR, FieldKind::List, "tn3270PortEorNegotiation"},
    {9, GOVAKIB_TC_BINARY, FieldKind::List, "telnetPortBinaryMode"},
    {10, GOVAKIB_TC_ECHO, FieldKind::List, "telnetSerialPortEchoMode"},
    {11, GOVAKIB_TC_TRANSMIT, FieldKind::List, "telnetSerialPortTransmitMode"},
};
const char* const SWITCH_CAPTIONS[] = {"Interrupt Char", "Query Char", "Abort Output Char", "Attention Char"};

// The labels (each the id before its control) and the lists' strings.
constexpr SettingsRow ROWS[] = {
    {GOVAKIB_TC_DEFAULT, "Default Port:  ", 2, 50, 0, 0},     {GOVAKIB_TC_REMOTE, "Remote Port:  ", 2, 72, 0, 0},
    {GOVAKIB_TC_INTERRUPT, "Interrupt Character:  ", 2, 94, 0, 0}, {GOVAKIB_TC_QUERY, "Query Character:  ", 2, 116, 0, 0},
    {GOVAKIB_TC_ABORT, "Abort Output Char:  ", 2, 138, 0, 0},  {GOVAKIB_TC_ATTENTION, "Attention Char:  ", 2, 160, 0, 0},
    {GOVAKIB_TC_DEVICE, "Tn3270 Device:  ", 196, 50, 0, 0},    {GOVAKIB_TC_EOR, "Tn3270EOR:  ", 196, 72, 2048, 2},
    {GOVAKIB_TC_BINARY, "Binary Session Mode:  ", 196, 94, 2050, 3}, {GOVAKIB_TC_ECHO, "Echo Mode:  ", 196, 116, 2053, 2},
    {GOVAKIB_TC_TRANSMIT, "Transmit:  ", 196, 138, 2055, 3},
};
// Two columns: labels then controls, the left column's controls narrower (ports and characters).
constexpr int ROW_CY = 20;
// A row's x tells its column. At x 2 the label is 126 wide and its control starts at 128; at x 196
// the label is 134 wide, so the control runs from 330 to 416, inside the 420 the window is created
// with.
int label_cx(int x) { return x < 100 ? 126 : 134; }
int control_cx(int x) { return x < 100 ? 66 : 86; }

// Stops with false at the first control that cannot be made. A label takes the id just below its
// control; error() and the even-id test in command() both depend on that.
bool children(HWND h) {
  for (const SettingsRow& r : ROWS) {
    if (!make_label(h, r.control - 1, r.label, r.x, r.y + 2, label_cx(r.x), 16)) return false;
    const int x = r.x + label_cx(r.x), CONTROL_CX = control_cx(r.x);
    // Rows with list entries become comboboxes, whose height of 80 includes the dropped list. The
    // default port is only shown, so it gets a bordered label instead of an edit.
    const bool ok = r.entries ? make_control(h, r.control, "combobox", CBS_DROPDOWNLIST | WS_VSCROLL, x, r.y, CONTROL_CX, 80)
                    : r.control == GOVAKIB_TC_DEFAULT ? make_label(h, r.control, "", x, r.y + 2, CONTROL_CX, 16, WS_BORDER)
                                                      : make_control(h, r.control, "edit", WS_BORDER | ES_AUTOHSCROLL, x, r.y,
                                                                     CONTROL_CX, ROW_CY);
    if (!ok) return false;
  }
  return make_label(h, GOVAKIB_TC_PORTLABEL, "Port:  ", 300, 12, 60, 16) && make_label(h, GOVAKIB_TC_PORT, "", 360, 12, 30, 16, 0) &&
         make_button(h, GOVAKIB_TC_PREV, "Prev Port", 226, 186, 65, 20) && make_button(h, GOVAKIB_TC_NEXT, "Next Port", 226, 209, 65, 20) &&
         make_button(h, GOVAKIB_TC_OK, "Ok", 296, 186, 55, 20) && make_button(h, GOVAKIB_TC_HELP, "Help", 356, 186, 55, 20) &&
         make_button(h, GOVAKIB_TC_CANCEL, "Cancel", 356, 209, 55, 20);
}

bool fill_lists(HWND h) { return fill_row_lists(h, ROWS, std::size(ROWS)); }

void start_both(HWND h) {
  // The port comes from the window word, so the word must already hold the wanted port when the
  // requests start.
  const LONG port = GetWindowWord(h, GOVAKIB_CW_PORT);
  start_request(h, GOVAKIB_CW_QUERY, usual_request(REQ_TELNET, "GOVAKIB_TELNET_CHARS", TELNET_ATTRS, std::size(TELNET_ATTRS)), port);
  start_request(h, GOVAKIB_CW_QUERY, usual_request(REQ_TN3270, "GOVAKIB_TELNET_TN3270", TN3270_ATTRS, std::size(TN3270_ATTRS)), port);
}

// One SET per field that differs from what the board last reported.
void apply(HWND h) {
  if (!changes_confirmed(h)) return;
  const int port = GetWindowWord(h, GOVAKIB_CW_PORT);
  for (const Field& f : FIELDS) {
    // The default port is display only. The TN3270 controls are disabled once error() has found
    // the port without those objects, so no SET goes out for them.
    if (f.control == GOVAKIB_TC_DEFAULT || !IsWindowEnabled(GetDlgItem(h, f.control)) || !field_changed(h, f)) continue;
    if (f.control == GOVAKIB_TC_REMOTE) {
      const std::string text = field_text(h, f.control);
      // strtol gives 0 for an empty or non-numeric text, so such input fails the range check just
      // as a typed 0 does.
      const long value = text == "0" ? 0 : std::strtol(text.c_str(), nullptr, 10);
      if (value < 1 || value > 32767) {
        MessageBox(h, "Default Port Must Be In the Range 1 - 32767", "Default Port", MB_OK);
        refocus(h, f.control);
        // Only this field is dropped; the loop goes on to send the other changed ones.
        continue;
      }
      set_number(h, GOVAKIB_CW_QUERY, f.object, value, port);
    } else if (f.kind == FieldKind::CharSwitch) {
      int code = 0;
      // When switch_field gives false, nothing is sent for the field. Code 0 means no character
      // and goes out as an empty string; another code, such as 3 for ^C, goes out as a string of
      // that one byte.
      if (switch_field(h, f.control, block_of(h).text[f.control], SWITCH_CAPTIONS[f.attr - 3], &code))
        set_text(h, GOVAKIB_CW_QUERY, f.object, code ? std::string(1, static_cast<char>(code)) : std::string(), port);
    } else if (f.kind == FieldKind::Text) {
      set_text(h, GOVAKIB_CW_QUERY, f.object, field_text(h, f.control), port);
    } else {
      // List positions count from 0 and the board's values from 1: the second echo entry, position
      // 1, is sent as 2.
      set_number(h, GOVAKIB_CW_QUERY, f.object, list_position(h, f.control) + 1, port);
    }
  }
}

void step(HWND h, int delta) {
  // Must come before the move: apply() reads the port from the window word, so the changes go to
  // the port they were typed for.
  apply(h);
  move_to_port(h, delta, {REQ_TELNET, REQ_TN3270}, {GOVAKIB_TC_PORT, GOVAKIB_TC_PREV, GOVAKIB_TC_NEXT}, start_both);
}

void error(HWND h, WPARAM request, LPARAM status) {
  // No such name on this request means that the port lacks TN3270, which is no failure, so there
  // is no box. The loop starts at the device's label and ends at the EOR list. The same status on
  // the telnet request does give the box.
  if (request == REQ_TN3270 && status == SNMP_NOSUCHNAME) {
    for (int id = GOVAKIB_TC_DEVICE - 1; id <= GOVAKIB_TC_EOR; ++id) EnableWindow(GetDlgItem(h, id), FALSE);
    return;
  }
  WOOPSBOX(g_instance, GOVAKIB_ERR_NORESPONSE, h);
}

void command(HWND h, WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp);
  const WORD code = HIWORD(lp);
  switch (id) {
    case GOVAKIB_TC_OK: apply(h); return;
    case GOVAKIB_TC_PREV: step(h, -1); return;
    case GOVAKIB_TC_NEXT: step(h, 1); return;
    case GOVAKIB_TC_HELP: HELP(h, GOVAKIB_CHARS_HELP_TOPIC, GOVAKIB_HELP_NAME); return;
    case GOVAKIB_TC_CANCEL: DestroyWindow(h); return;
    default: break;
  }
  // Any notice of a list or of the settable edits marks the window changed.
  const bool list = id == GOVAKIB_TC_EOR || id == GOVAKIB_TC_BINARY || id == GOVAKIB_TC_ECHO || id == GOVAKIB_TC_TRANSMIT;
  const bool edit = id >= GOVAKIB_TC_REMOTE && id <= GOVAKIB_TC_ATTENTION && id % 2 == 0;
  // Even a focus notice sets the flag, so it says only that something may have changed; apply()
  // still compares each field before sending it.
  if ((list || edit || id == GOVAKIB_TC_DEVICE) && code) SetWindowWord(h, GOVAKIB_CW_CHANGED, 1);
}

}  // namespace

}  // namespace tservmod

using namespace tservmod;

extern "C" {

WIN_EXPORT HWND GOVAKIBPORTTELCHARCREATE(HWND parent, int16_t x, int16_t y, WORD ovid, WORD port) {
  return create_port_settings(GOVAKIB_TELNET_CLASS, "GOVAKIB Port Telnet Characteristics", parent, x, y, 420, 262, ovid, GOVAKIB_TC_TITLE, port, children, fill_lists,
                              {GOVAKIB_TC_PORT, GOVAKIB_TC_PREV, GOVAKIB_TC_NEXT}, start_both);
}

WIN_EXPORT LRESULT GOVAKIBPORTTELCHARWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  frame_message(h, msg, wp, GOVAKIB_TC_DEFAULT - 1, GOVAKIB_TC_TITLE);
  switch (msg) {
    case GOVAKIB_MSG_VALUE: show_field(h, FIELDS, std::size(FIELDS), static_cast<WORD>(wp), reinterpret_cast<const void*>(lp)); return 0;
    case GOVAKIB_MSG_ERROR: error(h, wp, lp); return 0;
    case GOVAKIB_MSG_SET_FAIL:
      // The board kept its value: the field shows it again.
      restore_fields(h, FIELDS, std::size(FIELDS));
      WOOPSBOX(g_instance, GOVAKIB_ERR_SET, h);
      return 0;
    case GOVAKIB_MSG_DONE: case GOVAKIB_MSG_TICK: case GOVAKIB_MSG_SET_OK: return 0;
    case WM_COMMAND: command(h, wp, lp); return 0;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"

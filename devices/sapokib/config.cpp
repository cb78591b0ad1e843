// SAPOKIB's bridge configuration window: both ports' source-routing settings (bridge number,
// addresses, LAN segments, hop-count limits, spanning-tree state or enable) and the spanning-tree
// explorer mode, read through one request object; "Set" sends the changed ones and then the cold boot
// that makes the bridge take them, after the user confirms the reset.
#include <cstdio>
#include <cstring>
#include <vector>

#include "faultbox.h"
#include "handylib.h"
#include "internal.h"
#include "title.h"
#include "widgets.h"

namespace sapokib {

namespace {

const char* const CAPTION = "Bridge Configuration";
constexpr int WIDTH = 355, HEIGHT = 330;

// These ids come back in wParam of the done and error messages, which is how on_done and on_error
// tell the requests apart. clean_up stops requests by the same ids, so a new one has to be added
// to its list.
enum : int16_t { REQ_MAIN = 8, REQ_MODE = 9, REQ_ADDRESSES = 10 };
constexpr Messages MSGS{SAPOKIB_MSG_DONE, SAPOKIB_MSG_VALUE, SAPOKIB_MSG_TICK, SAPOKIB_MSG_ERROR};
// Posted to take the address walk one row on once the request object has finished with the reply
// that ended the step.
constexpr UINT MSG_NEXT_ADDRESS = WM_USER + 1120;
// Two bits that share the window word SAPOKIB_CW_CLEANED, so each is set by OR-ing it in; a plain
// store would lose the other.
constexpr WORD CLEANED = 1, ADDRESSES_WALKED = 2;

// Null once clean_up has run, because it zeroes the slot; code reached by a posted message has to
// test for that.
QUERYFNS_HANDLE query_of(HWND h) { return query_at(h, SAPOKIB_CW_QUERY); }

// The positions fit the boxes that paint draws: columns start at x 8, 110 and 230, so fields at
// 125 and 240 fall inside the port columns. Moving a row or column here means changing paint as
// well. The MAC, segment, hop and other field ids also serve as the attribute ids that show_value
// receives.
bool add_children(HWND h) {
  const char* const ZERO_IP = "000.000.000.000";
  const char* const ZERO_MAC = "00-00-00-00-00-00";
  return make_children(h, {
      {303, nullptr, "Bridge Number", 0, 66, 40, 80, 14},
      {SAPOKIB_C_BRIDGENUM, nullptr, "", WS_BORDER | TEXT_RIGHT, 140, 40, 100, 14},
      {305, nullptr, "STATION PORT(1)", TEXT_CENTRED, 135, 79, 92, 20},
      {306, nullptr, "HXL PORT(2)", TEXT_CENTRED, 258, 79, 72, 20},
      {307, nullptr, "IP Address", 0, 10, 110, 95, 14},
      {SAPOKIB_C_IP1, nullptr, ZERO_IP, 0, 125, 110, 95, 14},
      {SAPOKIB_C_IP2, nullptr, ZERO_IP, 0, 240, 110, 95, 14},
      {310, nullptr, "Subnet Mask", 0, 10, 130, 95, 14},
      {SAPOKIB_C_MASK1, nullptr, "", 0, 125, 130, 95, 14},
      {SAPOKIB_C_MASK2, nullptr, "", 0, 240, 130, 95, 14},
      {313, nullptr, "MAC Address", 0, 10, 150, 95, 14},
      {SAPOKIB_C_MAC1, nullptr, ZERO_MAC, 0, 125, 150, 95, 14},
      {SAPOKIB_C_MAC2, nullptr, ZERO_MAC, 0, 240, 150, 95, 14},
      {316, nullptr, "Lan Segment", 0, 10, 170, 95, 14},
      {SAPOKIB_C_SEGMENT1, "edit", "", WS_BORDER | ES_RIGHT, 125, 168, 95, 21},
      {SAPOKIB_C_SEGMENT2, "edit", "", WS_BORDER | ES_RIGHT, 240, 168, 95, 21},
      {319, nullptr, "Hop Count Limit", 0, 10, 191, 95, 14},
      {SAPOKIB_C_HOPS1, "edit", "", WS_BORDER | ES_RIGHT, 125, 189, 95, 21},
      {SAPOKIB_C_HOPS2, "edit", "", WS_BORDER | ES_RIGHT, 240, 189, 95, 21},
      {322, nullptr, "Spanning Tree Expl.", 0, 10, 212, 95, 14},
      {SAPOKIB_C_STP1, "combobox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 125, 210, 95, 80},
      {SAPOKIB_C_STP2, "combobox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 240, 210, 95, 80},
      {325, nullptr, "Spanning Tree Mode", 0, 10, 240, 100, 14},
      {SAPOKIB_C_AUTO, "button", "Auto", BS_RADIOBUTTON, 120, 240, 55, 14},
      {SAPOKIB_C_MANUAL, "button", "Manual", BS_RADIOBUTTON, 175, 240, 75, 14},
      {SAPOKIB_C_HELP, "button", "Help", BS_PUSHBUTTON, 290, 243, 55, 20},
      {SAPOKIB_C_CANCEL, "button", "Cancel", BS_PUSHBUTTON, 290, 273, 55, 20},
      {SAPOKIB_C_SET, "button", "Set", BS_PUSHBUTTON, 230, 273, 55, 20},
  });
}

// Frames the header cells (y 70 to 104), the address rows (104 to 166) and the port settings (166
// to 236); the mode buttons at y 240 lie below the frames.
void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (HICON icon = LoadIcon(win_module_instance, "TokenRingIcon")) {
    DrawIcon(dc, 113, 75, icon);
    DrawIcon(dc, 236, 75, icon);
  }
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  // The null brush leaves the rectangles unfilled, so the icons drawn before them stay visible.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 110, 70, 110 + 120, 70 + 34);
  Rectangle(dc, 230, 70, 230 + 110, 70 + 34);
  const struct {
    int x, cx;
  } columns[] = {{8, 102}, {110, 120}, {230, 110}};
  for (const auto& c : columns) {
    Rectangle(dc, c.x, 104, c.x + c.cx, 104 + 62);
    Rectangle(dc, c.x, 166, c.x + c.cx, 166 + 70);
  }
  // The old objects go back first, because a pen must not be deleted while it is selected into a
  // device context.
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  EndPaint(h, &ps);
}

// Setting an edit control's text also clears its modify flag, so a value shown from here does not
// count as a user edit in Changes::modified.
void show_hex(HWND h, WORD id, WORD value) {
  char text[8] = {};
  XTOA_FAR(value, text);
  SetDlgItemText(h, id, text);
}

void show_number(HWND h, WORD id, DWORD value) {
  char text[16] = {};
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
  SetDlgItemText(h, id, text);
}

// A mode of 0, meaning neither known mode was read, clears both buttons.
void show_mode(HWND h, WORD mode) {
  CheckDlgButton(h, SAPOKIB_C_AUTO, mode == SAPOKIB_MODE_AUTO);
  CheckDlgButton(h, SAPOKIB_C_MANUAL, mode == SAPOKIB_MODE_MANUAL);
}

// The fields as the values read left them.
void restore(HWND h) {
  show_hex(h, SAPOKIB_C_SEGMENT1, word_of(h, SAPOKIB_CW_SEGMENT1));
  show_hex(h, SAPOKIB_C_SEGMENT2, word_of(h, SAPOKIB_CW_SEGMENT2));
  show_number(h, SAPOKIB_C_HOPS1, word_of(h, SAPOKIB_CW_HOPS1));
  show_number(h, SAPOKIB_C_HOPS2, word_of(h, SAPOKIB_CW_HOPS2));
  // List entries count from 0 and the values from 1, so value 3 selects entry 2. A stored 0, for a
  // value not read yet, becomes -1, which clears the selection.
  SendDlgItemMessage(h, SAPOKIB_C_STP1, CB_SETCURSEL, static_cast<WPARAM>(word_of(h, SAPOKIB_CW_STP1) - 1), 0);
  SendDlgItemMessage(h, SAPOKIB_C_STP2, CB_SETCURSEL, static_cast<WPARAM>(word_of(h, SAPOKIB_CW_STP2) - 1), 0);
  const WORD mode = word_of(h, SAPOKIB_CW_MODE);
  show_mode(h, mode);
  // Drops a mode choice that was not sent, so the next "Set" does not send it.
  SetWindowWord(h, SAPOKIB_CW_CHOSEN, mode);
  SetWindowWord(h, SAPOKIB_CW_MODE_CHANGED, 0);
}


// This request comes first because its answer decides which spanning-tree object the port request
// asks for. The value arrives in show_value, which hands it to mode_value, and that opens the main
// request.
void open_mode(HWND h) {
  const LONG zero[4] = {0, 0, 0, 0};
  open_request(query_of(h), h, REQ_MODE, "sapocfg_mode", -1, true, MSGS, {{SAPOKIB_C_MODE, "dot1dSrPortSTESpanMode"}}, 4, zero);
}

// The walk of the agent's address table: each row's address and its mask, so that a mask is shown
// beside the address it belongs to.
void open_addresses(HWND h) {
  const LONG zero[4] = {0, 0, 0, 0};
  // show_value picks the mask's column from a toggle that the address flips, so it relies on
  // handling each address before its own mask.
  open_request(query_of(h), h, REQ_ADDRESSES, "IPAddrReq", -1, true, MSGS,
               {{SAPOKIB_C_IP1, "ipAdEntAddr"}, {SAPOKIB_C_MASK1, "ipAdEntNetMask"}}, 4, zero);
}

// The port settings, once the explorer mode is known: in mode 1 each port's spanning-tree state, in
// mode 3 its enable. Not kept in the request cache: one cache entry would serve both modes' requests.
void open_main(HWND h, WORD mode) {
  // The last member tells the ports apart: 0 fills the port 1 column and 1 the port 2 column.
  std::vector<PortAttr> attrs = {{SAPOKIB_C_BRIDGENUM, "dot1dSrPortBridgeNum", 0}, {SAPOKIB_C_MAC1, "ifPhysAddress", 0},
                                 {SAPOKIB_C_MAC2, "ifPhysAddress", 1},             {SAPOKIB_C_SEGMENT1, "dot1dSrPortLocalSegment", 0},
                                 {SAPOKIB_C_HOPS1, "dot1dSrPortHopCount", 0},      {SAPOKIB_C_SEGMENT2, "dot1dSrPortLocalSegment", 1},
                                 {SAPOKIB_C_HOPS2, "dot1dSrPortHopCount", 1}};
  // With mode 0 no spanning-tree object is asked for, and mode_value has filled no lists, so both
  // combo boxes stay empty.
  if (mode == SAPOKIB_MODE_AUTO || mode == SAPOKIB_MODE_MANUAL) {
    const char* stp = mode == SAPOKIB_MODE_AUTO ? "dot1dStpPortState" : "dot1dStpPortEnable";
    attrs.push_back({SAPOKIB_C_STP1, stp, 0});
    attrs.push_back({SAPOKIB_C_STP2, stp, 1});
  }
  open_port_request(query_of(h), h, REQ_MAIN, -1, true, MSGS, attrs);
}

// Both combo boxes emptied and filled with the mode's list; false when a string is missing.
bool fill_lists(HWND h, WORD mode) {
  // The strings have consecutive ids from first, in value order: entry k stands for value k + 1.
  // The five states therefore cover values 1 to 5, and the two enable settings values 1 and 2.
  const WORD first = mode == SAPOKIB_MODE_AUTO ? SAPOKIB_TXT_STATE_FIRST : SAPOKIB_TXT_ENABLE_FIRST;
  const int count = mode == SAPOKIB_MODE_AUTO ? 5 : 2;
  for (WORD id : {SAPOKIB_C_STP1, SAPOKIB_C_STP2}) {
    SendDlgItemMessage(h, id, CB_RESETCONTENT, 0, 0);
    for (int k = 0; k < count; ++k) {
      char text[41] = {};
      if (LoadString(win_module_instance, static_cast<UINT>(first + k), text, sizeof text) <= 0) return false;
      SendDlgItemMessage(h, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
  }
  return true;
}

// Continues the opening sequence once the mode is read. The lists are filled before open_main,
// since the port values that come back select entries in them. An unknown mode is stored as 0, and
// the other port settings are still requested.
void mode_value(HWND h, DWORD value) {
  const WORD mode = value == SAPOKIB_MODE_AUTO || value == SAPOKIB_MODE_MANUAL ? static_cast<WORD>(value) : 0;
  SetWindowWord(h, SAPOKIB_CW_MODE, mode);
  SetWindowWord(h, SAPOKIB_CW_CHOSEN, mode);
  show_mode(h, mode);
  if (mode && !fill_lists(h, mode)) {
    MessageBox(h, "Could Not Create Combo Boxes", "Error", MB_OK);
    // The handle is no longer valid after this, so the return must keep open_main from running.
    DestroyWindow(h);
    return;
  }
  open_main(h, mode);
}

// An address value: its four bytes, first octet first.
void show_ip(HWND h, WORD id, const void* v) {
  // Zeroed so that octets missing from a short value show as 0.
  BYTE b[4] = {};
  const std::string bytes = octets_of(v, 4);
  std::memcpy(b, bytes.data(), bytes.size());
  char text[20] = {};
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  SetDlgItemText(h, id, text);
}

// Takes each value the requests deliver; attr is the control id given when the request was opened.
// Segments, hops and spanning-tree values are also kept in window words, which restore shows again
// and "Set" compares against. A null value leaves the field as it was.
void show_value(HWND h, WORD attr, const void* v) {
  if (!v) return;
  switch (attr) {
    case SAPOKIB_C_MODE: mode_value(h, number_of(v)); return;
    case SAPOKIB_C_IP1: {
      // The addresses walked go to port 1's field and port 2's by turns.
      const WORD toggle = word_of(h, SAPOKIB_CW_TOGGLE);
      // The toggle starts at 0: the first address goes to IP1 and sets it to 1, the second goes to
      // IP2 and sets it back to 0. A third would overwrite IP1.
      show_ip(h, toggle ? SAPOKIB_C_IP2 : SAPOKIB_C_IP1, v);
      SetWindowWord(h, SAPOKIB_CW_TOGGLE, toggle ? 0 : 1);
      return;
    }
    // The toggle has already been flipped by this row's address, so the test is the reverse of the
    // one above: after the first address it is 1 and the mask goes to MASK1, after the second it
    // is 0 and the mask goes to MASK2.
    case SAPOKIB_C_MASK1: show_ip(h, word_of(h, SAPOKIB_CW_TOGGLE) ? SAPOKIB_C_MASK1 : SAPOKIB_C_MASK2, v); return;
    case SAPOKIB_C_BRIDGENUM: show_number(h, attr, number_of(v)); return;
    case SAPOKIB_C_MAC1: case SAPOKIB_C_MAC2: {
      // As in show_ip, bytes missing from a short value stay 0.
      BYTE mac[6] = {};
      const std::string bytes = octets_of(v, 6);
      std::memcpy(mac, bytes.data(), bytes.size());
      char text[HANDYLIB_ETHER_TEXT] = {};
      ETHERTOA(mac, text);
      SetDlgItemText(h, attr, text);
      return;
    }
    case SAPOKIB_C_SEGMENT1: case SAPOKIB_C_SEGMENT2: {
      const WORD segment = static_cast<WORD>(number_of(v));
      // Kept as a number so that restore can undo the user's typing without asking the device
      // again.
      SetWindowWord(h, attr == SAPOKIB_C_SEGMENT1 ? SAPOKIB_CW_SEGMENT1 : SAPOKIB_CW_SEGMENT2, segment);
      show_hex(h, attr, segment);
      return;
    }
    case SAPOKIB_C_HOPS1: case SAPOKIB_C_HOPS2: {
      const WORD hops = static_cast<WORD>(number_of(v));
      SetWindowWord(h, attr == SAPOKIB_C_HOPS1 ? SAPOKIB_CW_HOPS1 : SAPOKIB_CW_HOPS2, hops);
      show_number(h, attr, hops);
      return;
    }
    case SAPOKIB_C_STP1: case SAPOKIB_C_STP2: {
      const WORD value = static_cast<WORD>(number_of(v));
      SetWindowWord(h, attr == SAPOKIB_C_STP1 ? SAPOKIB_CW_STP1 : SAPOKIB_CW_STP2, value);
      // Closes the list if the user has it open when the state arrives.
      if (word_of(h, SAPOKIB_CW_MODE) == SAPOKIB_MODE_AUTO) SendDlgItemMessage(h, attr, CB_SHOWDROPDOWN, FALSE, 0);
      SendDlgItemMessage(h, attr, CB_SETCURSEL, static_cast<WPARAM>(value - 1), 0);
      return;
    }
    default: return;
  }
}

// What one press of "Set" sends, and whether every field checked was valid.
class Changes {
 public:
  // Meant for a single press: it starts with both flags true, and they only ever turn false.
  explicit Changes(HWND h) : m_h(h), m_q(query_of(h)) {}

  // A LAN segment field: hexadecimal, 1 to 0FFF.
  void segment(WORD field, LONG port, const char* refusal, const char* caption) {
    // A field the user has not touched is neither checked nor sent, whatever it holds.
    if (!modified(field)) return;
    // Room for four digits and the terminator, enough for "0FFF"; GetDlgItemText cuts longer text
    // to fit.
    char text[5] = {};
    GetDlgItemText(m_h, field, text, sizeof text);
    // The conversion runs before the text is checked, and its result counts only if ISXNUM accepts
    // the text. "0A5" gives 165 and is sent; "0" is refused.
    const WORD value = ATOX_FAR(text);
    if (ISXNUM(text) && value >= 1 && value <= 0xFFF) send("dot1dSrPortLocalSegment", value, port);
    else refuse(field, refusal, caption);
  }
  // A hop-count field: decimal, 1 to 7.
  void hops(WORD field, LONG port) {
    if (!modified(field)) return;
    BOOL ok = FALSE;
    // The last argument asks for an unsigned number, so text such as "-3" fails to convert and
    // leaves ok false.
    const UINT value = GetDlgItemInt(m_h, field, &ok, FALSE);
    if (ok && value >= 1 && value <= 7) send("dot1dSrPortHopCount", value, port);
    else
      refuse(field,
             "Hop Count Limit value must be a decimal number between the values 0 and 7,inclusive.  Please re-enter number in "
             "correct range...",
             "Change Hop Count Limit?");
  }
  // A port enable chosen in a combo box (entry k is value k + 1), sent when it differs from the one read.
  void enable(WORD combo, WORD read, LONG port) {
    const LRESULT k = SendDlgItemMessage(m_h, combo, CB_GETCURSEL, 0, 0);
    // A negative k means nothing is selected. With 1 read, choosing entry 1 sends 2, while leaving
    // entry 0 selected sends nothing.
    if (k < 0 || static_cast<WORD>(k + 1) == read) return;
    send("dot1dStpPortEnable", static_cast<DWORD>(k + 1), port);
  }
  // The window offers one mode for the whole bridge, but the object exists per port, so both ports
  // get the same value.
  void explorer_mode(WORD mode) {
    send("dot1dSrPortSTESpanMode", mode, 1);
    send("dot1dSrPortSTESpanMode", mode, 2);
  }
  void cold_boot() {
    // The object has no port index, hence the count of 0 and the null pointer. If an earlier SET
    // could not be sent, the bridge is not reset.
    if (m_sent_all) m_sent_all = set_integer(m_q, m_h, "dlInitiateColdBoot", 1, 0, nullptr);
  }
  // Speaks only for the fields checked; a SET that could not be sent shows in sent_all instead.
  bool valid() const { return m_valid; }
  // False once a SET could not be sent: the steps after it are left out.
  bool sent_all() const { return m_sent_all; }

 private:
  // The modify flag tells typing by the user from text set by the program.
  bool modified(WORD field) const { return SendDlgItemMessage(m_h, field, EM_GETMODIFY, 0, 0) != 0; }
  void send(const char* object, DWORD value, LONG port) {
    // The first failure sticks: m_sent_all stays false and each later call does nothing, so
    // set_pressed can run its steps without testing after each one.
    if (m_sent_all) m_sent_all = set_integer(m_q, m_h, object, value, 1, &port);
  }
  // Does not stop the press: the remaining fields are still checked, each refusal shows its own
  // message, and the focus ends on the last field refused.
  void refuse(WORD field, const char* text, const char* caption) {
    m_valid = false;
    MessageBox(m_h, text, caption, MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(m_h, field));
  }

  HWND m_h;
  // Borrowed from the window; clean_up deletes it.
  QUERYFNS_HANDLE m_q;
  bool m_valid = true, m_sent_all = true;
};

// Asks before anything is sent, with Cancel as the default button. Declining discards the edits
// and any unsent mode choice.
void set_pressed(HWND h) {
  char warning[256] = {};
  LoadString(win_module_instance, SAPOKIB_TXT_RESET_WARNING, warning, sizeof warning);
  if (MessageBox(h, warning, "Reset with new parameters?", MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDOK) {
    restore(h);
    return;
  }
  Changes c(h);
  c.segment(SAPOKIB_C_SEGMENT1, 1,
            "Lan Segment value must be a hexidecimal number between the values 0 and 0FFFh,inclusive. Please re-enter number in "
            "correct range...",
            "Change Station Lan Segment?");
  c.segment(SAPOKIB_C_SEGMENT2, 2,
            "Lan Segment value must be a hexidecimal number between the values 0 and 0x0FFF,inclusive.  Please re-enter number in "
            "correct range...",
            "Change HXL Lan Segment?");
  c.hops(SAPOKIB_C_HOPS1, 1);
  c.hops(SAPOKIB_C_HOPS2, 2);
  // Tests the mode that was read, not the one just chosen, because that is the mode the lists were
  // filled for. In automatic mode they show port states, which are not settings to send.
  if (word_of(h, SAPOKIB_CW_MODE) == SAPOKIB_MODE_MANUAL) {
    c.enable(SAPOKIB_C_STP1, word_of(h, SAPOKIB_CW_STP1), 1);
    c.enable(SAPOKIB_C_STP2, word_of(h, SAPOKIB_CW_STP2), 2);
  }
  // The flag records a click on a mode button, so the mode is sent even if the user ended on the
  // one that was read.
  if (word_of(h, SAPOKIB_CW_MODE_CHANGED)) {
    c.explorer_mode(word_of(h, SAPOKIB_CW_CHOSEN));
    // Cleared so that a second press does not send the same choice again.
    SetWindowWord(h, SAPOKIB_CW_MODE_CHANGED, 0);
  }
  // Comes after all the settings, since the reset is what makes the bridge take them. A refused
  // field leaves the reset out and brings back the values read.
  if (c.valid()) {
    c.cold_boot();
  } else {
    MessageBox(h, "One or more value changes did not complete successfully. Please reenter numbers.", "SAPOKIB Configuration Changes",
               MB_OK | MB_ICONEXCLAMATION);
    restore(h);
  }
  // A SET that could not be sent is reported: the changes after it, and the reset, were not made.
  if (!c.sent_all()) WOOPSBOX(win_module_instance, SAPOKIB_ERR_SET, h);
}

void command(HWND h, WORD id) {
  switch (id) {
    case SAPOKIB_C_AUTO: case SAPOKIB_C_MANUAL: {
      // BS_RADIOBUTTON controls do not check themselves, so it is done here. The choice is only
      // noted; nothing is sent until "Set".
      CheckRadioButton(h, SAPOKIB_C_AUTO, SAPOKIB_C_MANUAL, id);
      SetWindowWord(h, SAPOKIB_CW_CHOSEN, id == SAPOKIB_C_AUTO ? SAPOKIB_MODE_AUTO : SAPOKIB_MODE_MANUAL);
      SetWindowWord(h, SAPOKIB_CW_MODE_CHANGED, 1);
      return;
    }
    case SAPOKIB_C_HELP: HELP(h, SAPOKIB_CONFIG_HELP_TOPIC, SAPOKIB_HELP_NAME); return;
    // WM_CLOSE goes on to DefWindowProc, which destroys the window, and WM_DESTROY then runs
    // clean_up.
    case SAPOKIB_C_CANCEL: SendMessage(h, WM_CLOSE, 0, 0); return;
    case SAPOKIB_C_SET: set_pressed(h); return;
    default: return;
  }
}

// Reached from both WM_QUERYENDSESSION and WM_DESTROY; the CLEANED bit makes the second call do
// nothing, so the query object is deleted once.
void clean_up(HWND h) {
  if (word_of(h, SAPOKIB_CW_CLEANED) & CLEANED) return;
  SetWindowWord(h, SAPOKIB_CW_CLEANED, word_of(h, SAPOKIB_CW_CLEANED) | CLEANED);
  if (QUERYFNS_HANDLE q = query_of(h)) {
    // The requests are stopped while the object they belong to still exists.
    for (int16_t id : {REQ_MAIN, REQ_MODE, REQ_ADDRESSES}) STOPREQUEST(q, id);
    DELETEQUERYOBJ(q);
  }
  SetWindowPtr(h, SAPOKIB_CW_QUERY, 0);
  HELP_END(h, SAPOKIB_HELP_NAME);
}

// Drives the address walk: each finished step posts for the next one until on_error sets
// ADDRESSES_WALKED. The other two requests need nothing here.
void on_done(HWND h, int16_t id) {
  if (id == REQ_ADDRESSES && !(word_of(h, SAPOKIB_CW_CLEANED) & ADDRESSES_WALKED)) PostMessage(h, MSG_NEXT_ADDRESS, 0, 0);
}

// The cast compares the low 32 bits alone, so 0xFFFFFFFF counts as -1 even where LPARAM is 64 bits
// wide.
void on_error(HWND h, int16_t id, LPARAM lp) {
  // The walk's step that left the address table ends it; device errors are not shown.
  if (id == REQ_ADDRESSES && static_cast<int32_t>(lp) == -1)
    SetWindowWord(h, SAPOKIB_CW_CLEANED, word_of(h, SAPOKIB_CW_CLEANED) | ADDRESSES_WALKED);
}

}  // namespace

}  // namespace sapokib

using namespace sapokib;

extern "C" {

LRESULT SAPOKIB_BRIDGECONFIGWINDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // Runs inside CreateWindow, before the query object is stored, so the words start at zero:
      // no query, no bits set, toggle at the port 1 column. The step is 2 because each store
      // covers one 16-bit word.
      for (int at = 0; at < SAPOKIB_CONFIG_EXTRA; at += 2) SetWindowWord(h, at, 0);
      return 0;
    case SAPOKIB_MSG_DONE: on_done(h, static_cast<int16_t>(wp)); return 0;
    case SAPOKIB_MSG_ERROR: on_error(h, static_cast<int16_t>(wp), lp); return 0;
    case SAPOKIB_MSG_SET_OK: case SAPOKIB_MSG_TICK: return 0;
    case SAPOKIB_MSG_VALUE: show_value(h, static_cast<WORD>(wp), reinterpret_cast<const void*>(lp)); return 0;
    // Reports a SET that went out but failed; set_pressed reports one that could not be sent.
    case SAPOKIB_MSG_SET_FAIL: WOOPSBOX(win_module_instance, SAPOKIB_ERR_SET, h); return 0;
    case MSG_NEXT_ADDRESS:
      // Tested again because the message was posted: the walk may have ended, or clean_up may have
      // deleted the query, before it arrived.
      if (QUERYFNS_HANDLE q = query_of(h); q && !(word_of(h, SAPOKIB_CW_CLEANED) & ADDRESSES_WALKED))
        STARTREQUEST(q, REQ_ADDRESSES, nullptr, 1);
      return 0;
    case WM_PAINT: paint(h); return 0;
    case WM_SHOWWINDOW:
      // Shows every existing control with an id from the title to "Set" when the window is being
      // shown. A new control needs an id in that range to be included.
      if (wp)
        for (int id = SAPOKIB_C_TITLE; id <= SAPOKIB_C_SET; ++id)
          if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
      return DefWindowProc(h, msg, wp, lp);
    case WM_COMMAND:
      // The high word of lParam is taken as the notification code. Ids below SAPOKIB_C_AUTO get
      // through only with code 0, so notices such as a text change in an edit field are dropped.
      if (HIWORD(lp) == 0 || static_cast<WORD>(wp) >= SAPOKIB_C_AUTO) command(h, static_cast<WORD>(wp));
      return 0;
    case WM_QUERYENDSESSION: clean_up(h); return DefWindowProc(h, msg, wp, lp);
    case WM_DESTROY: clean_up(h); return DefWindowProc(h, msg, wp, lp);
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

// Returns the window hidden, as it has no WS_VISIBLE style, or 0 on failure. The values appear
// later, as messages reach the window procedure.
HWND SAPOKIB_BRIDGECONFIGCREATE(HWND parent, WORD ovid, int16_t x, int16_t y) {
  HWND h = CreateWindow(SAPOKIB_CONFIG_CLASS, CAPTION, WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, WIDTH, HEIGHT, parent, 0,
                        win_module_instance, nullptr);
  if (!h) return 0;
  Device d = device_of(ovid);
  // Has to succeed before the requests are opened, because they take the query object from
  // SAPOKIB_CW_QUERY.
  if (!make_title_and_query(h, ovid, SAPOKIB_C_TITLE, d.ip4(), d.community, SAPOKIB_CW_QUERY, CAPTION)) {
    DestroyWindow(h);
    return 0;
  }
  SetWindowWord(h, SAPOKIB_CW_OVID, ovid);
  if (!add_children(h)) {
    WOOPSBOX(win_module_instance, SAPOKIB_ERR_CHILD, h);
    // WM_DESTROY runs clean_up, which also deletes the query object made above.
    DestroyWindow(h);
    return 0;
  }
  // The controls exist by now, so arriving values have fields to go to. The port settings are not
  // requested here; mode_value does that once the mode is known.
  open_mode(h);
  open_addresses(h);
  return h;
}

}  // extern "C"

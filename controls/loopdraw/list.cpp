// The "Ring List" window: the stations upstream and downstream of the one at the current rotation, in
// two list boxes, with arrow bars to step round the ring.
#include <algorithm>
#include <cmath>

#include "../../util/faultbox/faultbox.h"
#include "../../util/handylib/handylib.h"
#include "control.h"

namespace {

using loopdraw::Control;
using loopdraw::Ring;

// The loops that show the children run from id 1 to 10, so a new child needs an id inside that
// range. The arrow bars have id 0 and are created visible instead.
enum : WORD {
  ID_UP_CLASS = 3,
  ID_UP_STATE = 4,
  ID_UP_TITLE = 5,
  ID_UP_LIST = 6,
  ID_DN_CLASS = 7,
  ID_DN_STATE = 8,
  ID_DN_TITLE = 9,
  ID_DN_LIST = 10,
};

HWND child(HWND list, LPCSTR cls, LPCSTR text, WORD id, int x, int y, int cx, int cy, DWORD style) {
  return CreateWindow(cls, text, WS_CHILD | style, x, y, cx, cy, list, static_cast<HMENU>(id), loopdraw::instance(), nullptr);
}

// The tabs part class letter, state prefix and address, and run to the stops that fill_list sets.
std::string line_of(const Ring& r, int i) {
  return std::string(r.st[i].mask & RING_CLASS_C ? "C" : "S") + "\t" + r.prefix(i, true) + "\t" + r.address_text(i);
}

// Turns the ring by whole stations and refills both lists. The bar's thumb is not moved, so the
// bars do not show the rotation.
void step(HWND list, Control& c, HWND bar, WPARAM code, int track) {
  Ring& r = c.ring;
  if (r.count <= 1) return;
  bool forward;
  int steps = 1;
  switch (code) {
    case SB_LINEUP: forward = true; break;
    case SB_PAGEUP: forward = true, steps = std::min(r.count / 2, 6); break;
    case SB_LINEDOWN: forward = false; break;
    case SB_PAGEDOWN: forward = false, steps = std::min(r.count / 2, 6); break;
    case SB_THUMBTRACK: forward = track != 3, steps = std::min(r.count / 2, 6); break;
    default: return;
  }
  const bool second = bar == c.arrow_bars[1];
  // Up on the first bar and down on the second move the same way, and a ring direction of -1 turns
  // both round. With 8 stations, direction 1 and rotation 0, a line up on the first bar moves by
  // -1, and adding the count before the second remainder makes that 7.
  const int move = (forward == second ? 1 : -1) * r.direction;
  for (int i = 0; i < steps; ++i) r.rotation = ((r.rotation + move) % r.count + r.count) % r.count;
  loopdraw::fill_list(list, c);
}

void paint(HWND list, Control& c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  HICON left = LoadIcon(loopdraw::instance(), "leftarrow"), right = LoadIcon(loopdraw::instance(), "rightarrow");
  const bool reversed = c.ring.direction == -1;
  if (HICON top = reversed ? right : left) DrawIcon(dc, reversed ? 191 : 189, 34, top);
  if (HICON bottom = reversed ? left : right) DrawIcon(dc, reversed ? 189 : 191, 87, bottom);
  EndPaint(list, &ps);
}

}  // namespace

namespace loopdraw {

namespace {
constexpr int kStateColumn = 33, kAddressColumn = 66;  // pixels from a list's left edge
}  // namespace

// Needs c.bar_w and c.font set beforehand. On false some children may already exist; they go when
// the caller destroys the list window. With direction -1 the two titles swap sides while the list
// boxes stay put, and fill_list swaps their contents to match.
bool create_list_children(HWND list, Control& c) {
  const bool reversed = c.ring.direction == -1;
  const DWORD box_style = WS_BORDER | LBS_NOTIFY | LBS_USETABSTOPS;
  HWND made[] = {
      child(list, "helvtext", "Class", ID_DN_CLASS, 4, 10, kStateColumn, 16, 0),
      child(list, "helvtext", "State", ID_DN_STATE, 37, 10, 33, 16, 0),
      child(list, "helvtext", "DownStream Stations", ID_DN_TITLE, reversed ? 306 : 70, 10, 120, 16, 0),
      child(list, "listbox", "", ID_DN_LIST, 4, 34, 172, 90, box_style),
      child(list, "helvtext", "Class", ID_UP_CLASS, 240, 10, kStateColumn, 16, 0),
      child(list, "helvtext", "State", ID_UP_STATE, 273, 10, 33, 16, 0),
      child(list, "helvtext", "UpStream Stations", ID_UP_TITLE, reversed ? 70 : 306, 10, 120, 16, 0),
      child(list, "listbox", "", ID_UP_LIST, 240, 34, 172, 90, box_style),
  };
  for (HWND h : made)
    if (!h) return false;
  c.arrow_bars[0] = CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 176, 33, c.bar_w, 80, list, 0, instance(), nullptr);
  c.arrow_bars[1] = CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 240 - c.bar_w, 33, c.bar_w, 80, list, 0,
                                 instance(), nullptr);
  if (!c.arrow_bars[0] || !c.arrow_bars[1]) return false;
  for (HWND bar : c.arrow_bars) {
    SetScrollRange(bar, SB_CTL, 0, 6, FALSE);
    SetScrollPos(bar, SB_CTL, 3, FALSE);
  }
  for (WORD id : {ID_DN_LIST, ID_UP_LIST}) SendMessage(GetDlgItem(list, id), WM_SETFONT, c.font, FALSE);
  for (WORD id = 1; id <= 10; ++id)
    if (HWND h = GetDlgItem(list, id)) ShowWindow(h, SW_SHOWNA);
  return true;
}

void fill_list(HWND list, Control& c) {
  const Ring& r = c.ring;
  const bool reversed = r.direction == -1;
  HWND up = GetDlgItem(list, reversed ? ID_DN_LIST : ID_UP_LIST);
  HWND down = GetDlgItem(list, reversed ? ID_UP_LIST : ID_DN_LIST);
  for (HWND box : {up, down}) {
    SendMessage(box, WM_SETREDRAW, FALSE, 0);
    SendMessage(box, LB_RESETCONTENT, 0, 0);
  }
  // An isolated or empty ring leaves both lists cleared.
  if (!(r.flags & RING_ISOLATED) && r.count > 0) {
    // The state and address columns start under their headings, 33 and 66 pixels into the list (tab
    // stops are dialog units of the system font), so that a whole address fits.
    const int unit = std::max(1, static_cast<int>(LOWORD(GetDialogBaseUnits())));
    // Adding half the unit rounds to the nearest stop. With a unit of 8 the stops are (132 + 4) /
    // 8 = 17 and (264 + 4) / 8 = 33, which is 34 and 66 pixels.
    int stops[2] = {(kStateColumn * 4 + unit / 2) / unit, (kAddressColumn * 4 + unit / 2) / unit};
    for (HWND box : {up, down}) SendMessage(box, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
    // The up list begins with the current station itself, so it takes the odd one. Five stations
    // split into 3 and 2 and each appears once; with 20, each list stops at 6 and the far side of
    // the ring is not shown.
    const int n_up = std::min(r.count / 2 + r.count % 2, 6), n_down = std::min(r.count / 2, 6);
    bool full = false;
    for (int k = 0; k < n_up && !full; ++k) {
      const std::string line = line_of(r, (r.rotation + k) % r.count);
      // LB_ERR and LB_ERRSPACE are negative. The first failure stops both loops, so the message
      // box comes up once.
      full = SendMessage(up, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str())) < 0;
    }
    for (int k = 1; k <= n_down && !full; ++k) {
      const std::string line = line_of(r, ((r.rotation - k) % r.count + r.count) % r.count);
      full = SendMessage(down, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str())) < 0;
    }
    if (full) WOOPSBOX(instance(), 2, list);
  }
  for (HWND box : {up, down}) {
    SendMessage(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, nullptr, TRUE);
    UpdateWindow(box);
  }
}

bool register_list_class() { return register_class(LOOPDRAW_CLASS_LIST, RLIST_WINPROC, CS_HREDRAW | CS_VREDRAW, 38); }

LRESULT shared_message(HWND hwnd, Control& c, UINT msg, WPARAM wp, LPARAM lp, bool& handled);

}  // namespace loopdraw

// end_of_control goes first because it frees the Control. Until RMAP_WINCREATE has stored the
// pointer, messages sent during creation find no Control and take the default path.
extern "C" LRESULT RLIST_WINPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT ended = 0;
  if (loopdraw::end_of_control(hwnd, msg, wp, lp, ended)) return ended;
  Control* c = loopdraw::control_of(hwnd);
  if (!c) return DefWindowProc(hwnd, msg, wp, lp);
  // These are the messages shared_message has cases for; a new shared one must be added here as
  // well to reach the list.
  if (msg == LOOPDRAW_MSG_ADDSTATION || msg == LOOPDRAW_MSG_INSERTSTATION || msg == LOOPDRAW_MSG_ENDWALK ||
      msg == LOOPDRAW_MSG_BEGINWALK || msg == LOOPDRAW_MSG_ADDRFORMAT || msg == LOOPDRAW_MSG_SETFLAGS ||
      msg == LOOPDRAW_MSG_SETISOLATED) {
    bool handled = false;
    return loopdraw::shared_message(hwnd, *c, msg, wp, lp, handled);
  }
  switch (msg) {
    case WM_SHOWWINDOW:
      if (wp)
        for (WORD id = 1; id <= 10; ++id)
          if (HWND h = GetDlgItem(hwnd, id)) ShowWindow(h, SW_SHOWNA);
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_VSCROLL:
      // The high word of lParam is the bar's window handle, by which step tells the two bars
      // apart.
      step(hwnd, *c, static_cast<HWND>(HIWORD(lp)), wp, static_cast<int16_t>(LOWORD(lp)));
      return 0;
    case WM_PAINT:
      paint(hwnd, *c);
      return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

// The backplane connection editor: the edited board between its two neighbours as a picture of the
// bus, radio buttons for its left and right connections and for bypass or insert, and the chosen
// states handed back to the caller.
#include <cstdio>
#include <cstring>

#include "../../util/handylib/handylib.h"
#include "internal.h"

namespace {

// The working copy and the caller's instance: one editor at a time in the whole system.
int16_t g_work[KORD_HXLCONN_WORDS];
HINSTANCE g_caller = 0;

constexpr const char* HELP_FILE = "vosk";

// A 3 in w[4] rules the left side out, and so does a zero w[3]; either one greys both left
// buttons.
bool left_usable(const int16_t* w) { return w[4] != 3 && w[3] != 0; }
// The right neighbour (slot - 1) exists only above slot 2; the same rule at opening and after Insert.
bool right_usable(const int16_t* w) { return w[5] != 3 && w[0] > 2; }

void enable_sides(HWND dlg, bool left, bool right) {
  EnableWindow(GetDlgItem(dlg, HXL_ID_CONNECT_LEFT), left);
  EnableWindow(GetDlgItem(dlg, HXL_ID_DISCONNECT_LEFT), left);
  EnableWindow(GetDlgItem(dlg, HXL_ID_CONNECT_RIGHT), right);
  EnableWindow(GetDlgItem(dlg, HXL_ID_DISCONNECT_RIGHT), right);
}

// The words are 16-bit, so even -32769 with its terminator takes 7 of the 8 bytes.
void set_number(HWND dlg, int id, int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%1d", n);
  SetDlgItemText(dlg, id, text);
}

void init(HWND dlg) {
  int16_t* w = g_work;
  // Walks the ids as one consecutive range; an id without a control is skipped.
  for (int id = HXL_ID_RIGHT_SLOT; id <= HXL_ID_OK; ++id)
    if (HWND item = GetDlgItem(dlg, id)) ShowWindow(item, SW_SHOWNA);
  CheckRadioButton(dlg, HXL_ID_CONNECT_LEFT, HXL_ID_DISCONNECT_LEFT, w[4] == 2 ? HXL_ID_CONNECT_LEFT : HXL_ID_DISCONNECT_LEFT);
  CheckRadioButton(dlg, HXL_ID_CONNECT_RIGHT, HXL_ID_DISCONNECT_RIGHT, w[5] == 2 ? HXL_ID_CONNECT_RIGHT : HXL_ID_DISCONNECT_RIGHT);
  CheckRadioButton(dlg, HXL_ID_BYPASS, HXL_ID_INSERT, w[6] == 2 ? HXL_ID_BYPASS : HXL_ID_INSERT);
  if (w[6] == 2) enable_sides(dlg, false, false);
  else enable_sides(dlg, left_usable(w), right_usable(w));
  set_number(dlg, HXL_ID_MIDDLE_SLOT, w[0]);
  // Slot numbers fall from left to right: a board in slot 5 shows 6 on its left and 4 on its
  // right. A neighbour whose icon state is 0 gets no number, just as paint gives it no icon.
  if (w[12] > 0) set_number(dlg, HXL_ID_RIGHT_SLOT, w[0] - 1);
  if (w[10] > 0) set_number(dlg, HXL_ID_LEFT_SLOT, w[0] + 1);
}

// Values other than the two "from" states pass unchanged, so an icon already at 2 stays 2.
void swap_state(int16_t& s, int16_t from_a, int16_t to_a, int16_t from_b, int16_t to_b) {
  if (s == from_a) s = to_a;
  else if (s == from_b) s = to_b;
}

// The working copy after a choice; false when the choice already holds.
bool apply(int16_t* w, int id) {
  // The choices are words 4 and 5 (2 connected, 1 not) and 6 (2 bypass, 1 insert). The words from
  // 10 up follow from them and steer paint: icon states in 10 to 12, line and arc flags from 15.
  switch (id) {
    case HXL_ID_CONNECT_LEFT:
      if (w[4] == 2) return false;
      w[4] = 2;
      w[19] = 1;
      // With w[3] at 2 the left box gets the straight line w[15], not the arc w[17]. If w[13] is
      // zero there is no line to meet, so the arc just set in the middle box is taken back.
      if (w[3] == 2) {
        if (w[13]) w[15] = 1;
        else w[19] = 0;
      } else {
        w[17] = 1;
        swap_state(w[10], 1, 4, 3, 2);
      }
      // The middle icon gains its left side: 1 becomes 3 when the right is open, and 4 becomes 2
      // when the right is already connected.
      swap_state(w[11], 1, 3, 4, 2);
      return true;
    case HXL_ID_DISCONNECT_LEFT:
      if (w[4] == 1) return false;
      w[4] = 1;
      w[19] = w[17] = w[15] = 0;
      w[11] = w[5] == 2 ? 4 : 1;
      w[10] = w[1] == 2 && w[3] == 1 ? 3 : 1;
      return true;
    case HXL_ID_CONNECT_RIGHT:
      if (w[5] == 2) return false;
      w[5] = 2;
      w[20] = 1;
      if (w[9] == 2) {
        if (w[14]) w[21] = 1;
        else w[20] = 0;
      } else {
        w[22] = 1;
        swap_state(w[12], 1, 3, 4, 2);
      }
      swap_state(w[11], 1, 4, 3, 2);
      return true;
    case HXL_ID_DISCONNECT_RIGHT:
      if (w[5] == 1) return false;
      w[5] = 1;
      w[20] = w[22] = w[21] = 0;
      w[11] = w[4] == 2 ? 3 : 1;
      if (w[9] != 2 && w[8] == 2) w[12] = 4;
      return true;
    // Words 4 and 5 are left alone here, because Insert rebuilds the middle icon and the arcs from
    // them.
    case HXL_ID_BYPASS:
      if (w[6] == 2) return false;
      w[6] = 2;
      w[11] = 1;
      w[19] = w[20] = 0;
      if (w[13] && w[14]) w[18] = 1;
      else w[17] = w[22] = 0;
      // Has to come after the w[18] choice, which looks only at w[13] and w[14]. With both set but
      // w[5] at 1, w[18] is first set and then cleared here, as a line through needs both sides
      // connected.
      if (!(w[4] == 2 && w[5] == 2)) w[15] = w[18] = w[21] = w[17] = w[22] = 0;
      return true;
    case HXL_ID_INSERT:
      if (w[6] == 1) return false;
      w[6] = 1;
      w[18] = 0;
      if (w[4] == 2) {
        // Both sides connected give icon 2, left alone 3, right alone 4; with neither, w[11] keeps
        // its value.
        w[11] = w[5] == 2 ? 2 : 3;
        if (w[13]) {
          w[19] = 1;
          if (w[3] == 2) w[15] = 1;
          else {
            w[17] = 1;
            if (w[1] == 2) w[16] = 1;
          }
        }
        if (w[14] && w[5] == 2) {
          w[20] = 1;
          if (w[9] == 2) w[21] = 1;
          else {
            w[22] = 1;
            if (w[8] == 2) w[23] = 1;
          }
        }
      } else if (w[5] == 2) {
        w[11] = 4;
        if (w[14]) {
          w[20] = 1;
          if (w[9] == 2) w[21] = 1;
          else {
            w[22] = 1;
            if (w[8] == 2) w[23] = 1;
          }
        }
      }
      if (w[4] != 2) w[15] = w[19] = 0;
      if (w[5] != 2) w[21] = w[20] = 0;
      return true;
    default: return false;
  }
}

// Rectangle leaves out the right and bottom edge, so boxes that share x 97 or 157 meet without
// overlapping. The brush must be out of the DC before it is deleted.
void fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
  HBRUSH brush = CreateSolidBrush(c);
  HGDIOBJ old = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, l, t, r, b);
  SelectObject(dc, old_pen);
  SelectObject(dc, old);
  DeleteObject(brush);
}

void line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveTo(dc, x0, y0);
  LineTo(dc, x1, y1);
}

void paint(HWND dlg) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dlg, &ps);
  const int16_t* w = g_work;
  const COLORREF grey = RGB(192, 192, 192);
  fill(dc, 37, 10, 97, 94, grey);
  fill(dc, 157, 10, 217, 94, grey);
  fill(dc, 97, 10, 157, 94, GetSysColor(COLOR_WINDOW));
  HPEN bus = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HGDIOBJ old_pen = SelectObject(dc, bus);
  line(dc, 37, 45, 217, 45);
  // Takes the bus pen out of the DC so that it can be deleted, and serves for the thin lines and
  // arcs below. old_pen still holds the DC's first pen for the end.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(bus);
  const struct {
    int state, x;
    bool always;
  } icons[] = {{w[10], 52, false}, {w[11], 112, true}, {w[12], 172, false}};
  for (const auto& i : icons) {
    if (!i.always && i.state == 0) continue;
    const char* name = kord::hxl_icon_name(i.state <= 4 ? i.state : 0);
    if (HICON icon = *name ? LoadIcon(g_caller, name) : 0) DrawIcon(dc, i.x, 70, icon);
  }
  if (w[15]) line(dc, 37, 58, 97, 58);
  if (w[18]) line(dc, 97, 58, 157, 58);
  if (w[21]) line(dc, 157, 58, 217, 58);
  const struct {
    int flag;
    int l, t, r, b, x0, y0, x1, y1;
  } arcs[] = {{w[16], 12, 58, 58, 98, 58, 78, 37, 58},    {w[17], 72, 58, 118, 98, 97, 58, 72, 78},
              {w[19], 72, 58, 118, 98, 118, 78, 97, 58},  {w[20], 132, 58, 178, 98, 157, 58, 132, 78},
              {w[22], 132, 58, 178, 98, 178, 78, 157, 58}, {w[23], 192, 58, 242, 98, 217, 58, 192, 78}};
  for (const auto& a : arcs)
    if (a.flag) Arc(dc, a.l, a.t, a.r, a.b, a.x0, a.y0, a.x1, a.y1);
  SelectObject(dc, old_pen);
  EndPaint(dlg, &ps);
}

}  // namespace

extern "C" {

BOOL HXLCONNECTIONSDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      init(dlg);
      return TRUE;
    case WM_PAINT:
      paint(dlg);
      return TRUE;
    case WM_COMMAND:
      switch (wp) {
        case HXL_ID_OK:
        case IDOK: EndDialog(dlg, 1); return TRUE;
        case HXL_ID_CANCEL:
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        case HXL_ID_HELP: HELP(dlg, HXL_HELP_TOPIC, HELP_FILE); return TRUE;
        case HXL_ID_CONNECT_LEFT:
        case HXL_ID_DISCONNECT_LEFT:
        case HXL_ID_CONNECT_RIGHT:
        case HXL_ID_DISCONNECT_RIGHT:
        case HXL_ID_BYPASS:
        case HXL_ID_INSERT: {
          if (!apply(g_work, wp)) return TRUE;
          // Relies on the ids being in ascending order, left pair, right pair, then bypass and
          // insert, with each pair consecutive: disconnect right gives first as connect right, and
          // first + 1 is the button itself.
          const int first = wp <= HXL_ID_DISCONNECT_LEFT ? HXL_ID_CONNECT_LEFT
                            : wp <= HXL_ID_DISCONNECT_RIGHT ? HXL_ID_CONNECT_RIGHT : HXL_ID_BYPASS;
          CheckRadioButton(dlg, first, first + 1, wp);
          if (wp == HXL_ID_BYPASS) enable_sides(dlg, false, false);
          if (wp == HXL_ID_INSERT) enable_sides(dlg, left_usable(g_work), right_usable(g_work));
          RECT picture{0, 0, 245, 100};
          InvalidateRect(dlg, &picture, TRUE);
          return TRUE;
        }
        default: return FALSE;
      }
    case WM_DESTROY:
      HELP_END(dlg, HELP_FILE);
      return TRUE;
    default: return FALSE;
  }
}

int16_t EDITHXLCONNECTIONS(HINSTANCE caller, HWND owner, int16_t* record) {
  if (!record) return 0;
  g_caller = caller;
  // Reads KORD_HXLCONN_WORDS words from the record, which must be that long. It has to precede
  // DialogBox, since WM_INITDIALOG already fills the controls from g_work.
  std::memcpy(g_work, record, sizeof g_work);
  const int result = DialogBox(caller, "EDITHXL", owner, HXLCONNECTIONSDLGPROC);
  if (result < 0) return 0;
  // Cancel leaves the caller's record as it was.
  if (result != 1) return 0;
  bool changed = false;
  // Only the three choices go back, not the picture words. Connecting and then disconnecting a
  // side ends at the old value, so OK then still returns 0.
  for (int i = 4; i <= 6; ++i) {
    changed |= record[i] != g_work[i];
    record[i] = g_work[i];
  }
  return changed ? 1 : 0;
}

}  // extern "C"

// The "button" class: push and default push buttons, check boxes (2- and 3-state, automatic or not),
// radio buttons, group boxes and owner-drawn buttons, with the BM_ messages and BN_ notifications,
// mouse and space-bar clicking, and the Windows 3.1 look.
#include <algorithm>

#include "internal.h"

namespace win::user {
namespace {

// One record exists per button window, made in WM_NCCREATE and erased in WM_NCDESTROY. Code that
// holds a pointer to it across a call that can run other windows' handlers should look it up
// again.
struct ButtonState {
  UINT check = 0;        // 0, 1, or 2 (indeterminate)
  bool pushed = false;   // drawn pressed
  bool focus = false;
  // Mouse and space-bar presses are kept apart so that a release ends just the kind of press that
  // began here; pushed is the visual result of either.
  bool tracking = false; // the mouse button went down on it
  bool space = false;    // the space bar is held
  // Set by WM_SETFONT and not owned: nothing here deletes it. 0 means that no font was set.
  HFONT font = 0;
};

StateMap<ButtonState>& states() {
  static StateMap<ButtonState> s;
  return s;
}

// Masks out everything above the kind number, BS_LEFTTEXT included: a style of 0x23 gives 3,
// BS_AUTOCHECKBOX.
UINT kind_of(HWND hwnd) { return static_cast<UINT>(GetWindowLong(hwnd, GWL_STYLE) & 0x0F); }

bool is_check_kind(UINT k) {
  return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}
bool is_radio_kind(UINT k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// A group box lies over the controls it frames; the mouse goes through it to the one underneath.
HWND control_under(HWND box, POINT screen) {
  // Starts after the box in Z order, so only siblings beneath it are considered and the first
  // match is the topmost of them. The point is in screen coordinates, like the window rectangles.
  for (HWND h = GetWindow(box, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsWindowVisible(h)) continue;
    RECT r;
    GetWindowRect(h, &r);
    if (!PtInRect(&r, screen)) continue;
    // Further group boxes and static texts are passed over, so with nothing but those or hidden
    // windows under the point the result is 0.
    if (class_is(h, "button") && (GetWindowLong(h, GWL_STYLE) & 0x0F) == BS_GROUPBOX) continue;
    if (class_is(h, "static")) continue;
    return h;
  }
  return 0;
}

// An automatic radio button checks itself and unchecks the others of its group.
void check_auto_radio(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (parent && is_dialog(parent)) {
    HWND first = hwnd;
    // The group walk is circular and ends on coming back to hwnd, or at once when there is no next
    // item.
    for (HWND h = GetNextDlgGroupItem(parent, hwnd, FALSE); h && h != hwnd; h = GetNextDlgGroupItem(parent, h, FALSE))
      if (class_is(h, "button") && kind_of(h) == BS_AUTORADIOBUTTON) SendMessage(h, BM_SETCHECK, 0, 0);
    (void)first;
  } else if (parent) {
    // Outside dialogs the group is every automatic radio sibling.
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
      if (h != hwnd && class_is(h, "button") && kind_of(h) == BS_AUTORADIOBUTTON) SendMessage(h, BM_SETCHECK, 0, 0);
  }
  // Checked last, after the others are cleared, so the group is never shown with two marks by this
  // sequence.
  SendMessage(hwnd, BM_SETCHECK, 1, 0);
}

// Changes the check state before telling the parent, so a parent that asks with BM_GETCHECK during
// BN_CLICKED gets the new value. The kinds that are not automatic just notify and leave the state
// to the parent.
void clicked(HWND hwnd) {
  const UINT k = kind_of(hwnd);
  ButtonState* s = states().get(hwnd);
  if (!s) return;
  if (k == BS_AUTOCHECKBOX) SendMessage(hwnd, BM_SETCHECK, s->check ? 0 : 1, 0);
  // Cycles 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0.
  if (k == BS_AUTO3STATE) SendMessage(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
  if (k == BS_AUTORADIOBUTTON) check_auto_radio(hwnd);
  // The parent may destroy the button while handling this, so it stays the last step and s is not
  // used after it.
  notify_parent(hwnd, BN_CLICKED);
}

// An unchanged state returns early; otherwise each mouse move during a press would notify and
// repaint again.
void set_pushed(HWND hwnd, ButtonState& s, bool pushed) {
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  if (kind_of(hwnd) == BS_OWNERDRAW || kind_of(hwnd) == BS_USERBUTTON)
    notify_parent(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
  redraw(hwnd);
}

// The text rectangle of a check box or radio button, beside its 13-pixel box.
constexpr int kBox = 13;

void paint_push(HWND hwnd, HDC dc, const RECT& rc, ButtonState& s, bool def, bool enabled) {
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  // The parent's background shows in the four cut corners.
  HBRUSH bg = control_colors(hwnd, dc, CTLCOLOR_BTN);
  FillRect(dc, &rc, bg);
  // Border width around the face. A default button of 80 by 24 has its face from (2, 2) to (78,
  // 22), leaving room for the second frame below.
  const int b = def ? 2 : 1;
  // The black outline, without its corner pixels.
  hline(dc, rc.left + 1, rc.right - 1, rc.top, black);
  hline(dc, rc.left + 1, rc.right - 1, rc.bottom - 1, black);
  vline(dc, rc.left, rc.top + 1, rc.bottom - 1, black);
  vline(dc, rc.right - 1, rc.top + 1, rc.bottom - 1, black);
  if (def) frame(dc, RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, black);
  RECT face{rc.left + b, rc.top + b, rc.right - b, rc.bottom - b};
  button_face(dc, face, s.pushed);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  RECT text = face;
  // The label moves one pixel right and down with the pressed face; the focus rectangle is
  // computed from the same shifted rectangle and follows it.
  if (s.pushed) OffsetRect(&text, 1, 1);
  const std::string label = window_text(hwnd);
  draw_label(dc, label, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (s.focus && !label.empty()) {
    RECT calc{0, 0, 0, 0};
    // DT_CALCRECT measures into calc without drawing anything.
    DrawText(dc, label.c_str(), static_cast<int>(label.size()), &calc, DT_CALCRECT | DT_SINGLELINE);
    const int w = calc.right - calc.left, h = calc.bottom - calc.top;
    // Centres the rectangle on the label with two pixels to spare on either side: for a face from
    // 2 to 78 and a label 30 wide, left is 25 - 2 = 23 and right is 23 + 34 = 57.
    RECT f{(text.left + text.right - w) / 2 - 2, (text.top + text.bottom - h) / 2 - 1, 0, 0};
    f.right = f.left + w + 4;
    f.bottom = f.top + h + 2;
    // DrawFocusRect inverts pixels, so a second call would erase it; the background fill at the
    // top of the function gives it a fresh surface on each paint.
    DrawFocusRect(dc, &f);
  }
}

void paint_check(HWND hwnd, HDC dc, const RECT& rc, ButtonState& s, bool radio, bool enabled) {
  HBRUSH bg = control_colors(hwnd, dc, CTLCOLOR_BTN);
  FillRect(dc, &rc, bg);
  const bool left_text = (GetWindowLong(hwnd, GWL_STYLE) & BS_LEFTTEXT) != 0;
  // Centres the box vertically: in a height of 20 it starts (20 - 13) / 2 = 3 pixels down.
  const int y = rc.top + (rc.bottom - rc.top - kBox) / 2;
  const int x = left_text ? rc.right - kBox : rc.left;
  RECT box{x, y, x + kBox, y + kBox};
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  const COLORREF face = s.pushed ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
  if (radio) {
    HPEN pen = CreatePen(PS_SOLID, 1, black);
    HGDIOBJ op = SelectObject(dc, pen);
    HGDIOBJ ob = SelectObject(dc, solid_brush(face));
    Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
    if (s.check) {
      SelectObject(dc, solid_brush(black));
      // The dot spans 3 to 9 inside a circle spanning 0 to 12, so both share the centre 6.
      Ellipse(dc, box.left + 3, box.top + 3, box.right - 4, box.bottom - 4);
    }
    // The original brush and pen go back first, because a pen must not be deleted while it is
    // selected into a DC.
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(pen);
  } else {
    fill(dc, box, face);
    frame(dc, box, black);
    // Tested before the plain check, which the value 2 would satisfy as well.
    if (s.check == 2) {
      fill(dc, RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, GetSysColor(COLOR_BTNSHADOW));
    } else if (s.check) {
      // The X of a checked box, corner to corner inside the frame.
      for (int i = 0; i < kBox - 2; ++i) {
        // i runs from 0 to 10 over the 11 pixels inside the frame; the two strokes meet at i = 5,
        // where both land on left + 6.
        SetPixel(dc, box.left + 1 + i, box.top + 1 + i, black);
        SetPixel(dc, box.right - 2 - i, box.top + 1 + i, black);
      }
    }
  }
  RECT text = rc;
  if (left_text)
    text.right = box.left - 4;
  else
    text.left = box.right + 4;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  const std::string label = window_text(hwnd);
  draw_label(dc, label, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (s.focus && !label.empty()) {
    RECT calc{0, 0, 0, 0};
    DrawText(dc, label.c_str(), static_cast<int>(label.size()), &calc, DT_CALCRECT | DT_SINGLELINE);
    const int h = calc.bottom - calc.top;
    RECT f{text.left - 1, (text.top + text.bottom - h) / 2 - 1, 0, 0};
    // Ends one pixel past the label but is cut at the edge of the text area when the label is too
    // long.
    f.right = std::min<int>(text.left + calc.right - calc.left + 1, text.right);
    f.bottom = f.top + h + 2;
    DrawFocusRect(dc, &f);
  }
}

void paint_group(HWND hwnd, HDC dc, const RECT& rc, bool enabled) {
  HBRUSH bg = control_colors(hwnd, dc, CTLCOLOR_BTN);
  HFONT font = states().get(hwnd) ? states().get(hwnd)->font : 0;
  const FontMetrics fm = font_metrics(font);
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  RECT box = rc;
  // Lowers the top line to the middle of the label: with a font height of 16 the frame starts 8
  // pixels down.
  box.top += fm.height / 2;
  frame(dc, box, black);
  const std::string label = window_text(hwnd);
  if (label.empty()) return;
  RECT calc{0, 0, 0, 0};
  DrawText(dc, label.c_str(), static_cast<int>(label.size()), &calc, DT_CALCRECT | DT_SINGLELINE);
  RECT text{rc.left + 8, rc.top, rc.left + 8 + (calc.right - calc.left) + 2, rc.top + fm.height};
  // Clears the part of the frame behind the label, so it has to come after the frame. For a label
  // 40 wide the gap runs from 8 to 50 and the text starts at 9.
  FillRect(dc, &text, bg);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  text.left += 1;
  draw_label(dc, label, text, DT_LEFT | DT_TOP | DT_SINGLELINE);
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  ButtonState* s = states().get(hwnd);
  if (dc && s) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HFONT old = select_font(dc, s->font);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const UINT k = kind_of(hwnd);
    if (k == BS_OWNERDRAW) {
      DRAWITEMSTRUCT di{};
      di.CtlType = ODT_BUTTON;
      di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = static_cast<UINT>((s->pushed ? ODS_SELECTED : 0) | (s->focus ? ODS_FOCUS : 0) |
                                       (enabled ? 0 : ODS_DISABLED));
      di.hwndItem = hwnd;
      di.hDC = dc;
      di.rcItem = rc;
      // The send is synchronous, so the local struct and the DC stay valid while the parent draws.
      SendMessage(GetParent(hwnd), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    } else if (k == BS_GROUPBOX) {
      paint_group(hwnd, dc, rc, enabled);
    } else if (is_check_kind(k) || is_radio_kind(k)) {
      paint_check(hwnd, dc, rc, *s, is_radio_kind(k), enabled);
    } else {
      paint_push(hwnd, dc, rc, *s, k == BS_DEFPUSHBUTTON, enabled);
    }
    SelectObject(dc, old);
  }
  // Runs even without state or a DC, because EndPaint closes the BeginPaint above on every path.
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Null before WM_NCCREATE and after WM_NCDESTROY, hence the checks in the cases below. The kind
  // is read anew for each message, so a changed style takes effect with the next one.
  ButtonState* s = states().get(hwnd);
  const UINT k = kind_of(hwnd);
  if (k == BS_GROUPBOX && msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
    // The halves of lParam are signed: 0xFFFB must become -5, not 65531, for points left of or
    // above the window.
    POINT pt{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
    ClientToScreen(hwnd, &pt);
    if (HWND under = control_under(hwnd, pt)) {
      // The point went to screen coordinates for the search and now becomes relative to the
      // control that receives the message.
      ScreenToClient(under, &pt);
      return SendMessage(under, msg, wp, MAKELPARAM(pt.x, pt.y));
    }
    return 0;
  }
  switch (msg) {
    case WM_NCCREATE:
      states().make(hwnd);
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_NCDESTROY:
      states().erase(hwnd);
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_NCHITTEST:
      if (k == BS_GROUPBOX) {
        POINT pt{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
        // Hit-test points are already in screen coordinates. The box claims the point when a
        // control lies beneath, so that it gets the mouse message and can forward it; otherwise it
        // lets the point through.
        return control_under(hwnd, pt) ? HTCLIENT : HTTRANSPARENT;
      }
      break;
    case WM_GETDLGCODE:
      if (k == BS_GROUPBOX) return DLGC_STATIC;
      if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (k == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (is_radio_kind(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_SETFONT:
      if (s) s->font = static_cast<HFONT>(wp);
      if (LOWORD(lp)) redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return s ? s->font : 0;
    case WM_SETTEXT: {
      // The default handler stores the new text before the repaint that reads it is requested.
      LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
      redraw(hwnd);
      return r;
    }
    case WM_ENABLE:
      redraw(hwnd);
      return 0;
    case BM_GETCHECK:
      return s && (is_check_kind(k) || is_radio_kind(k)) ? s->check : 0;
    case BM_SETCHECK: {
      if (!s || !(is_check_kind(k) || is_radio_kind(k))) return 0;
      UINT v = wp;
      // Any other nonzero value counts as checked, and so does 2 on a kind with two states: 7
      // becomes 1 everywhere.
      if (v > 2 || (v == 2 && k != BS_3STATE && k != BS_AUTO3STATE)) v = 1;
      if (s->check != v) {
        s->check = v;
        redraw(hwnd);
      }
      return 0;
    }
    case BM_GETSTATE:
      return s ? static_cast<LRESULT>(s->check | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0)) : 0;
    case BM_SETSTATE:
      if (s) set_pushed(hwnd, *s, wp != 0);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
      // Replaces the low 16 bits and keeps the window styles above them: 0x50010001 with a new
      // style of 0 becomes 0x50010000.
      style = (style & ~0xFFFFul) | (wp & 0xFFFF);
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
      if (LOWORD(lp)) redraw(hwnd);
      return 0;
    }
    case WM_SETFOCUS:
      if (s) {
        s->focus = true;
        redraw(hwnd);
      }
      return 0;
    case WM_KILLFOCUS:
      if (s) {
        s->focus = false;
        // Losing the focus during a press cancels it: the button is raised without a click, and
        // the later release finds both flags cleared.
        if (s->tracking || s->space) {
          s->tracking = s->space = false;
          if (GetCapture() == hwnd) ReleaseCapture();
          set_pushed(hwnd, *s, false);
        }
        redraw(hwnd);
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      // These kinds report a double click on its own; for the others the second press acts as a
      // normal one, so two fast clicks on a check box toggle it twice.
      if (is_radio_kind(k) || k == BS_OWNERDRAW || k == BS_USERBUTTON) {
        notify_parent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (!s || k == BS_GROUPBOX) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Moving the focus runs other handlers that may destroy this button, so its state is looked
      // up again.
      if (!(s = states().get(hwnd))) return 0;
      s->tracking = true;
      // Capture brings moves and the release here even when the pointer has left the button.
      SetCapture(hwnd);
      set_pushed(hwnd, *s, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s && s->tracking) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        POINT pt{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
        // Dragging out raises the button and dragging back in presses it again.
        set_pushed(hwnd, *s, PtInRect(&rc, pt) != FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s && s->tracking) {
        s->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        // Read before the button is raised, since raising it clears pushed; a release outside the
        // button therefore gives no click.
        const bool was = s->pushed;
        set_pushed(hwnd, *s, false);
        if (was) clicked(hwnd);
      }
      return 0;
    case WM_KEYDOWN:
      // Ignored while the mouse holds the button. Repeated key-down messages from a held key
      // change nothing, because set_pushed returns early.
      if (s && wp == VK_SPACE && !s->tracking) {
        s->space = true;
        set_pushed(hwnd, *s, true);
        return 0;
      }
      break;
    case WM_KEYUP:
      // Requires the key to have gone down on this button, so a space pressed elsewhere before the
      // focus arrived does not click it.
      if (s && wp == VK_SPACE && s->space) {
        s->space = false;
        set_pushed(hwnd, *s, false);
        clicked(hwnd);
        return 0;
      }
      break;
    case WM_CHAR:
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void register_button_class() {
  WNDCLASS wc{};
  // Without CS_DBLCLKS the class would receive no WM_LBUTTONDBLCLK, and BN_DOUBLECLICKED could not
  // be sent.
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = button_proc;
  wc.cbWndExtra = 6;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "button";
  register_system_class(&wc);
}

// Drops the state of all buttons at once; a window that still exists afterwards is handled as one
// without state.
void reset_buttons() { states().clear(); }

}  // namespace win::user

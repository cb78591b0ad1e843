// Scroll bars: the "scrollbar" control class and the window scroll bars of WS_HSCROLL/WS_VSCROLL
// windows (drawn inside the display layer's frame), their ranges and positions, and the mouse
// tracking that sends WM_HSCROLL/WM_VSCROLL with the SB_ codes.
#include <algorithm>
#include <map>

#include <win16/display.h>

#include "internal.h"

namespace win::user {
namespace {

// Keyed by window and SB_HORZ or SB_VERT. Map nodes do not move, so a reference to one bar's state
// survives the insertion of others.
std::map<std::pair<HWND, int>, ScrollState>& window_bars() {
  static std::map<std::pair<HWND, int>, ScrollState> m;
  return m;
}

StateMap<ScrollState>& controls() {
  static StateMap<ScrollState> s;
  return s;
}

// The first four values equal the SB_LINEUP to SB_PAGEDOWN codes, because tracking sends the part
// itself as the scroll code. Renumbering them would change the messages.
enum Part { kNone = -1, kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumb = 5 };

// Read thumb only when has_thumb is set; geometry leaves it unfilled otherwise.
struct BarGeometry {
  RECT up, down, track, thumb;
  bool has_thumb = false;
};

// Lays out a bar in the coordinates of rc, so painting and hit testing agree. A vertical bar 16
// wide and 116 high has arrows of 16, a track of 84 and a thumb of 16, leaving 68 pixels of
// travel; position 50 in 0..100 puts the thumb 50 * 68 / 100 = 34 pixels into the track.
BarGeometry geometry(const RECT& rc, bool vertical, const ScrollState& s, int shown_pos) {
  BarGeometry g;
  const int len = vertical ? rc.bottom - rc.top : rc.right - rc.left;
  const int thick = vertical ? rc.right - rc.left : rc.bottom - rc.top;
  int arrow = thick;
  // A bar too short for two square arrows is split between them: length 20 and thickness 16 give
  // two arrows of 10 and an empty track, hence no thumb.
  if (2 * arrow > len) arrow = len / 2;
  const int thumb = thick;
  const int track_len = len - 2 * arrow;
  if (vertical) {
    g.up = RECT{rc.left, rc.top, rc.right, rc.top + arrow};
    g.down = RECT{rc.left, rc.bottom - arrow, rc.right, rc.bottom};
    g.track = RECT{rc.left, g.up.bottom, rc.right, g.down.top};
  } else {
    g.up = RECT{rc.left, rc.top, rc.left + arrow, rc.bottom};
    g.down = RECT{rc.right - arrow, rc.top, rc.right, rc.bottom};
    g.track = RECT{g.up.right, rc.top, g.down.left, rc.bottom};
  }
  // Requiring max > min also protects the division by the range below.
  g.has_thumb = s.max > s.min && track_len >= thumb && !(s.disabled_arrows == ESB_DISABLE_BOTH);
  if (g.has_thumb) {
    const int room = track_len - thumb;
    const int pos = std::clamp(shown_pos, s.min, s.max);
    const int off = static_cast<int>(static_cast<int64_t>(pos - s.min) * room / (s.max - s.min));
    if (vertical)
      g.thumb = RECT{rc.left, g.track.top + off, rc.right, g.track.top + off + thumb};
    else
      g.thumb = RECT{g.track.left + off, rc.top, g.track.left + off + thumb, rc.bottom};
  }
  return g;
}

// The thumb is tested before the track because it lies inside it. A track without a thumb has no
// page parts, so a click there hits nothing.
int part_at(const BarGeometry& g, bool vertical, POINT p) {
  if (PtInRect(&g.up, p)) return kLineUp;
  if (PtInRect(&g.down, p)) return kLineDown;
  if (g.has_thumb && PtInRect(&g.thumb, p)) return kThumb;
  if (PtInRect(&g.track, p)) {
    if (!g.has_thumb) return kNone;
    const bool before = vertical ? p.y < g.thumb.top : p.x < g.thumb.left;
    return before ? kPageUp : kPageDown;
  }
  return kNone;
}

// The position travels in 16 bits beside the control's handle, which is 0 for a window's own bar.
void send_scroll(HWND notify, HWND ctl, bool vertical, int code, int pos) {
  SendMessage(notify, vertical ? WM_VSCROLL : WM_HSCROLL, static_cast<WPARAM>(code),
              MAKELPARAM(static_cast<WORD>(pos), ctl));
}

// Style bit of a window bar.
DWORD bar_style(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

void set_bar_shown(HWND hwnd, int bar, bool show) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  DWORD want = style;
  if (bar == SB_BOTH || bar == SB_VERT) want = show ? (want | WS_VSCROLL) : (want & ~static_cast<DWORD>(WS_VSCROLL));
  if (bar == SB_BOTH || bar == SB_HORZ) want = show ? (want | WS_HSCROLL) : (want & ~static_cast<DWORD>(WS_HSCROLL));
  // Stopping when the style already matches avoids a needless frame change and redraw.
  if (want == style) return;
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(want));
  SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  display::redraw_frame(hwnd);
}

void redraw_bar(HWND hwnd, int bar) {
  if (bar == SB_CTL)
    InvalidateRect(hwnd, nullptr, FALSE);
  else
    display::redraw_frame(hwnd);
}

// Asking for a window bar creates its state on first use, while a control has state only between
// WM_NCCREATE and WM_NCDESTROY. SB_BOTH names no single state and yields null.
ScrollState* state_of(HWND hwnd, int bar) {
  if (bar == SB_CTL) return controls().get(hwnd);
  if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
  if (!IsWindow(hwnd)) return nullptr;
  return &window_scroll(hwnd, bar);
}

// BeginPaint and EndPaint run even without state; otherwise the update region would stay and
// WM_PAINT would keep coming.
void paint_control(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (ScrollState* s = controls().get(hwnd); dc && s) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool vertical = (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0;
    control_colors(hwnd, dc, CTLCOLOR_SCROLLBAR);
    paint_scroll_bar(dc, rc, vertical, *s, IsWindowEnabled(hwnd) != FALSE);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK scrollbar_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_NCCREATE has made the state, so the cases that use it test it first.
  ScrollState* s = controls().get(hwnd);
  const bool vertical = (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0;
  switch (msg) {
    case WM_NCCREATE: {
      ScrollState& st = controls().make(hwnd);
      // The empty range means no thumb and no mouse tracking until a range is set.
      st.min = 0;
      st.max = 0;
      return DefWindowProc(hwnd, msg, wp, lp);
    }
    case WM_NCDESTROY:
      controls().erase(hwnd);
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move the focus, and they would not reach
      // WM_KEYDOWN.
      return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint_control(hwnd);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!s) return 0;
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
      RECT rc;
      GetClientRect(hwnd, &rc);
      POINT origin{0, 0};
      ClientToScreen(hwnd, &origin);
      OffsetRect(&rc, origin.x, origin.y);
      // Tracking works in screen coordinates because later mouse messages go to another window.
      // The int16_t casts keep negative coordinates: 0xFFFF is -1, not 65535.
      POINT pt{static_cast<int16_t>(LOWORD(lp)) + origin.x, static_cast<int16_t>(HIWORD(lp)) + origin.y};
      track_scroll_bar(hwnd, hwnd, GetParent(hwnd), SB_CTL, vertical, rc, pt);
      return 0;
    }
    case WM_KEYDOWN: {
      int code = -1;
      switch (wp) {
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: break;
      }
      // A key does not move the thumb itself: the parent gets the code and must call SetScrollPos.
      // SB_ENDSCROLL follows, as it does after a mouse scroll.
      if (code >= 0 && s) {
        send_scroll(GetParent(hwnd), hwnd, vertical, code, s->pos);
        send_scroll(GetParent(hwnd), hwnd, vertical, SB_ENDSCROLL, 0);
      }
      return 0;
    }
    case SBM_SETPOS:
      return SetScrollPos(hwnd, SB_CTL, static_cast<int16_t>(wp), lp ? TRUE : FALSE);
    case SBM_GETPOS:
      return s ? s->pos : 0;
    case SBM_SETRANGE:
      SetScrollRange(hwnd, SB_CTL, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)), wp ? TRUE : FALSE);
      return 0;
    case SBM_GETRANGE:
      return s ? MAKELRESULT(s->min, s->max) : 0;
    case SBM_ENABLE_ARROWS:
      if (s) {
        s->disabled_arrows = wp & 3;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return TRUE;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

ScrollState& window_scroll(HWND hwnd, int bar) { return window_bars()[{hwnd, bar == SB_VERT ? SB_VERT : SB_HORZ}]; }

// Window handles can be reused, so state left behind would pass to a later window with the same
// handle.
void forget_window_scroll(HWND hwnd) {
  window_bars().erase({hwnd, SB_HORZ});
  window_bars().erase({hwnd, SB_VERT});
}

void paint_scroll_bar(HDC dc, const RECT& rc, bool vertical, const ScrollState& s, bool enabled) {
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  // A track_pos of zero or more overrides pos, which lets the thumb follow a drag before the
  // notified window has changed pos.
  const int shown = s.track_pos >= 0 ? s.track_pos : s.pos;
  const BarGeometry g = geometry(rc, vertical, s, shown);
  const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  fill(dc, g.track, GetSysColor(COLOR_SCROLLBAR));
  frame(dc, rc, black);
  const bool up_on = enabled && !(s.disabled_arrows & ESB_DISABLE_LTUP) && s.max > s.min;
  const bool down_on = enabled && !(s.disabled_arrows & ESB_DISABLE_RTDN) && s.max > s.min;
  arrow_box(dc, g.up, vertical ? 0 : 2, s.pressed_part == kLineUp, up_on);
  arrow_box(dc, g.down, vertical ? 1 : 3, s.pressed_part == kLineDown, down_on);
  if (s.pressed_part == kPageUp || s.pressed_part == kPageDown) {
    // Narrows the dark area to the stretch between the pressed side's arrow and the thumb; page up
    // on a vertical bar ends at the thumb's top.
    RECT part = g.track;
    if (g.has_thumb) {
      if (vertical) (s.pressed_part == kPageUp ? part.bottom : part.top) = (s.pressed_part == kPageUp ? g.thumb.top : g.thumb.bottom);
      else (s.pressed_part == kPageUp ? part.right : part.left) = (s.pressed_part == kPageUp ? g.thumb.left : g.thumb.right);
    }
    // One pixel is taken off across the bar's thickness so the fill does not cover the frame lines
    // along its sides.
    InflateRect(&part, vertical ? -1 : 0, vertical ? 0 : -1);
    fill(dc, part, black);
  }
  if (g.has_thumb && enabled) {
    frame(dc, g.thumb, black);
    RECT in{g.thumb.left + 1, g.thumb.top + 1, g.thumb.right - 1, g.thumb.bottom - 1};
    button_face(dc, in, false);
  }
}

// Tracking is not a modal loop: a hidden window of the layer takes the mouse capture and the repeat
// timer, so the owner's procedure never sees the tracking's mouse messages and a test's injected
// button-up arrives as it would from a person.
namespace {

// There is one tracking at a time. For a control, owner and ctl are the same window and notify is
// its parent; for a window bar, ctl is 0 and owner and notify are that window. A zero ctl also
// selects a frame redraw instead of invalidating.
struct Tracking {
  bool active = false;
  HWND owner = 0;   // the control, or the window whose bar it is
  HWND ctl = 0;
  HWND notify = 0;
  int bar = SB_CTL;
  bool vertical = false;
  RECT screen_rc{};
  int part = kNone;
  int grab = 0;
  int last_track = 0;
  bool inside = true;
};

Tracking& tracking() {
  static Tracking t;
  return t;
}

constexpr UINT kRepeatTimer = 1;

HWND& tracker_window() {
  static HWND h = 0;
  return h;
}

// Callers look the state up on each event instead of keeping the pointer, since a notified window
// may destroy the owner between events. Null tells them to end the tracking.
ScrollState* tracked_state() {
  const Tracking& t = tracking();
  if (!t.active || !IsWindow(t.owner)) return nullptr;
  return t.bar == SB_CTL ? controls().get(t.owner) : &window_scroll(t.owner, t.bar);
}

void redraw_tracked() {
  const Tracking& t = tracking();
  if (!IsWindow(t.owner)) return;
  if (t.ctl) InvalidateRect(t.ctl, nullptr, FALSE);
  else display::redraw_frame(t.owner);
}

void end_tracking() {
  Tracking& t = tracking();
  if (!t.active) return;
  ScrollState* s = tracked_state();
  // Cleared before the capture is released and messages are sent, so a nested call returns at once
  // and the end is reported once.
  t.active = false;
  HWND helper = tracker_window();
  if (IsWindow(helper)) KillTimer(helper, kRepeatTimer);
  if (GetCapture() == helper) ReleaseCapture();
  const bool moved_thumb = s && t.part == kThumb && t.last_track != s->pos;
  if (s) {
    s->pressed_part = kNone;
    s->track_pos = -1;
  }
  // The messages below may start a new tracking that overwrites the shared record, so they work
  // from a copy. IsWindow is repeated after each send because the receiver may destroy windows.
  const Tracking done = t;
  if (moved_thumb && IsWindow(done.notify)) send_scroll(done.notify, done.ctl, done.vertical, SB_THUMBPOSITION, done.last_track);
  if (IsWindow(done.notify)) send_scroll(done.notify, done.ctl, done.vertical, SB_ENDSCROLL, 0);
  if (IsWindow(done.owner)) {
    if (done.ctl) InvalidateRect(done.ctl, nullptr, FALSE);
    else display::redraw_frame(done.owner);
  }
}

// For the thumb this reverses geometry's formula: 34 pixels into 68 of travel over 0..100 gives 34
// * 100 / 68 = 50. The offset is clamped first, so dragging past an end gives min or max. For
// other parts it only notes whether the pointer is still on the pressed part.
void track_move(POINT p) {
  Tracking& t = tracking();
  ScrollState* s = tracked_state();
  if (!s) return end_tracking();
  BarGeometry g = geometry(t.screen_rc, t.vertical, *s, s->pos);
  if (t.part == kThumb) {
    const int bar_len = t.vertical ? g.track.bottom - g.track.top : g.track.right - g.track.left;
    const int thumb_len = t.vertical ? g.thumb.bottom - g.thumb.top : g.thumb.right - g.thumb.left;
    const int room = bar_len - thumb_len;
    const int off = (t.vertical ? p.y - g.track.top : p.x - g.track.left) - t.grab;
    const int pos = room > 0 ? s->min + static_cast<int>(static_cast<int64_t>(std::clamp(off, 0, room)) * (s->max - s->min) / room)
                             : s->min;
    // Movements that map to the same position send nothing.
    if (pos != t.last_track) {
      t.last_track = pos;
      // Stored before the send, so a repaint made by the receiver already shows the dragged
      // position. The state is not touched after the send, as it may be gone.
      s->track_pos = pos;
      send_scroll(t.notify, t.ctl, t.vertical, SB_THUMBTRACK, pos);
      redraw_tracked();
    }
    return;
  }
  const bool now = part_at(g, t.vertical, p) == t.part;
  if (now != t.inside) {
    t.inside = now;
    // Leaving the part draws it released and pauses the repeat; coming back resumes both while the
    // button is held.
    s->pressed_part = now ? t.part : kNone;
    redraw_tracked();
  }
}

void track_repeat() {
  Tracking& t = tracking();
  ScrollState* s = tracked_state();
  if (!s) return end_tracking();
  // Replaces the first delay with a faster 50 ms. It is set before the message because the
  // receiver may end the tracking, and the KillTimer there must come last.
  SetTimer(tracker_window(), kRepeatTimer, 50, nullptr);
  if (!t.inside) return;
  BarGeometry g = geometry(t.screen_rc, t.vertical, *s, s->pos);
  POINT cur;
  GetCursorPos(&cur);
  // Paging also checks the cursor against the thumb's present place, since the thumb may have
  // arrived under a resting pointer without any mouse move. That stops the paging there; arrows do
  // not move, so they need no second test.
  if (t.part <= kLineDown || part_at(g, t.vertical, cur) == t.part) send_scroll(t.notify, t.ctl, t.vertical, t.part, s->pos);
}

LRESULT CALLBACK tracker_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      if (!tracking().active) return 0;
      POINT p{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
      // Captured mouse messages are relative to the helper window, while screen_rc is in screen
      // coordinates.
      ClientToScreen(hwnd, &p);
      if (msg == WM_MOUSEMOVE) track_move(p);
      else end_tracking();
      return 0;
    }
    case WM_TIMER:
      if (wp == kRepeatTimer && tracking().active) track_repeat();
      return 0;
    // Cancelling takes the same path as releasing the button, so a changed thumb position is still
    // reported.
    case WM_CANCELMODE:
    case WM_KEYDOWN:
      end_tracking();
      return 0;
    case WM_NCDESTROY:
      // Forgetting the handle lets the next press create a new helper.
      if (tracker_window() == hwnd) tracker_window() = 0;
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void track_scroll_bar(HWND owner, HWND ctl, HWND notify, int bar, bool vertical, RECT screen_rc, POINT pt) {
  // Any earlier tracking is ended first, before the state is fetched, because its final messages
  // may change or destroy the bar about to be tracked.
  end_tracking();
  ScrollState* s = bar == SB_CTL ? controls().get(owner) : &window_scroll(owner, bar);
  if (!s || s->max <= s->min) return;
  const BarGeometry g = geometry(screen_rc, vertical, *s, s->pos);
  const int part = part_at(g, vertical, pt);
  if (part == kNone) return;
  if (!IsWindow(tracker_window())) {
    tracker_window() = CreateWindow("#ScrollTracker", "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
    if (!tracker_window()) return;
  }
  Tracking& t = tracking();
  t = Tracking{};
  t.active = true;
  t.owner = owner;
  t.ctl = ctl;
  t.notify = notify;
  t.bar = bar;
  t.vertical = vertical;
  t.screen_rc = screen_rc;
  t.part = part;
  // The distance from the thumb's edge to the pointer keeps the thumb from jumping when grabbed:
  // pressing at 55 on a thumb that starts at 50 gives 5. track_move uses it for the thumb alone.
  t.grab = vertical ? pt.y - g.thumb.top : pt.x - g.thumb.left;
  t.last_track = s->pos;
  s->pressed_part = part;
  if (part != kThumb) {
    send_scroll(notify, ctl, vertical, part, s->pos);
    // The first scroll is immediate and the next waits 400 ms, so a short click scrolls once.
    SetTimer(tracker_window(), kRepeatTimer, 400, nullptr);
  }
  SetCapture(tracker_window());
  redraw_tracked();
}

void register_scrollbar_class() {
  WNDCLASS wc{};
  // With CS_DBLCLKS a quick second press arrives as WM_LBUTTONDBLCLK, which scrollbar_proc handles
  // as another press; fast clicking therefore keeps scrolling.
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = scrollbar_proc;
  wc.cbWndExtra = 6;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "scrollbar";
  register_system_class(&wc);
  WNDCLASS tc{};
  tc.lpfnWndProc = tracker_proc;
  tc.lpszClassName = "#ScrollTracker";
  register_system_class(&tc);
  // The display layer draws the frame but has the bars inside it painted from the state kept here,
  // with the same painter as the controls.
  display::set_scroll_bar_painter([](HWND hwnd, HDC dc, int bar, const RECT& rc) {
    ScrollState& s = window_scroll(hwnd, bar);
    paint_scroll_bar(dc, rc, bar == SB_VERT, s, IsWindowEnabled(hwnd) != FALSE);
  });
}

// A button-down on a window scroll bar (from DefWindowProc's WM_NCLBUTTONDOWN).
void track_window_bar(HWND hwnd, int bar, POINT screen) {
  const display::NcLayout l = display::nc_layout(hwnd);
  RECT rc = bar == SB_VERT ? l.vscroll : l.hscroll;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  // The layout's rectangles are relative to the window's corner and are shifted to the screen
  // coordinates that tracking expects.
  OffsetRect(&rc, wr.left, wr.top);
  track_scroll_bar(hwnd, 0, hwnd, bar == SB_VERT ? SB_VERT : SB_HORZ, bar == SB_VERT, rc, screen);
}

// Drops everything without sending messages or destroying the helper window; only its handle is
// forgotten.
void reset_scrollbars() {
  tracking() = Tracking{};
  tracker_window() = 0;
  window_bars().clear();
  controls().clear();
}

}  // namespace win::user

using namespace win::user;

extern "C" {

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL repaint) {
  ScrollState* s = state_of(hwnd, bar);
  if (!s) return 0;
  const int old = s->pos;
  // The bounds are sorted because a range may be given with min above max, which std::clamp does
  // not allow. In 0..100 a request for 150 stores 100.
  s->pos = std::clamp(pos, std::min(s->min, s->max), std::max(s->min, s->max));
  if (repaint && s->pos != old) redraw_bar(hwnd, bar);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  ScrollState* s = state_of(hwnd, bar);
  return s ? s->pos : 0;
}

// A position outside the new range is pulled to its nearest end without notifying anyone: 80
// becomes 50 when the range shrinks to 0..50.
void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  ScrollState* s = state_of(hwnd, bar);
  if (!s) return;
  s->min = min;
  s->max = max;
  s->pos = std::clamp(s->pos, std::min(min, max), std::max(min, max));
  if (bar != SB_CTL) {
    // An empty range takes a window's scroll bar away; a range brings it back.
    set_bar_shown(hwnd, bar, min != max);
    // Changing the frame sends messages to the window, and its procedure may have destroyed it.
    if (!IsWindow(hwnd)) return;
  }
  if (redraw) redraw_bar(hwnd, bar);
}

void GetScrollRange(HWND hwnd, int bar, LPINT min, LPINT max) {
  ScrollState* s = state_of(hwnd, bar);
  if (min) *min = s ? s->min : 0;
  if (max) *max = s ? s->max : 0;
  // A hidden window bar reports 0..0, although its stored range is kept.
  if (s && bar != SB_CTL && !(GetWindowLong(hwnd, GWL_STYLE) & bar_style(bar))) {
    if (min) *min = 0;
    if (max) *max = 0;
  }
}

void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (bar == SB_CTL) {
    ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE);
    return;
  }
  if (!IsWindow(hwnd)) return;
  // Only the style changes here, so a bar that is hidden and shown again still has its range and
  // position.
  set_bar_shown(hwnd, bar, show != FALSE);
}

BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
  // The single | makes both calls run; || would skip the vertical bar once the horizontal one had
  // changed.
  if (bar == SB_BOTH) return EnableScrollBar(hwnd, SB_HORZ, arrows) | EnableScrollBar(hwnd, SB_VERT, arrows);
  ScrollState* s = state_of(hwnd, bar);
  if (!s) return FALSE;
  const UINT want = arrows & ESB_DISABLE_BOTH;
  // TRUE means that the arrows' state really changed, so a repeated call returns FALSE and redraws
  // nothing.
  if (s->disabled_arrows == want) return FALSE;
  s->disabled_arrows = want;
  redraw_bar(hwnd, bar);
  return TRUE;
}

}  // extern "C"

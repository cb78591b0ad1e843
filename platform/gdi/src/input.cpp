// Input: injected (or viewer) mouse and keyboard events routed as Windows' system queue does it:
// hit-testing with WM_NCHITTEST, capture, WM_MOUSEACTIVATE and activation, WM_SETCURSOR, double clicks
// for CS_DBLCLKS classes, keys to the focus window, TranslateMessage's WM_CHAR; moving and sizing by the
// frame and the caption boxes; the keyboard state, the cursor and the caret; screenshots.
#include <algorithm>
#include <cstring>

#include <win16/input.h>

#include "gdi_internal.h"

namespace win::gdi {

namespace {

// The one caret of the session. hide is a count, not a flag: the caret may be on screen only at 0,
// and it starts at 1, so a new caret needs one ShowCaret. drawn says whether its pixels are
// inverted right now, and paint_hidden marks the stretch between caret_hide_for_paint and
// caret_show_after_paint.
struct Caret {
  HWND hwnd = 0;
  int w = 1, h = 1;
  POINT pos{0, 0};
  int hide = 1;
  bool drawn = false;
  bool paint_hidden = false;
};

// A move, size or caption box press in progress. start and rect keep the pointer and the window
// rectangle as they were at the press, so track_event works out each new rectangle from them and
// rounding or clamping in one step cannot build up in the next.
struct Tracking {
  bool active = false;
  HWND hwnd = 0;
  int hit = 0;
  POINT start{0, 0};
  RECT rect{};  // parent-client (or screen) coordinates
};

// The last button press, kept so that mouse_event can tell whether the next one makes a double
// click. It counts only while valid is true.
struct LastDown {
  HWND hwnd = 0;
  UINT button = 0;
  DWORD time = 0;
  POINT pt{0, 0};
  bool valid = false;
};

struct InputState {
  // One byte per virtual key: bit 0x80 is set while the key or mouse button is down, and bit 1
  // flips at each fresh press, which is what Caps Lock reads.
  BYTE keys[256]{};
  POINT mouse{0, 0};
  HCURSOR cursor = 0;
  int cursor_count = 0;
  std::optional<RECT> clip;
  Caret caret;
  Tracking track;
  LastDown last;
  UINT dbl_time = 500;
  bool swapped = false;
  std::string exit_shot;
};
InputState& in() {
  static InputState s;
  return s;
}

// Inverts the caret's rectangle in client coordinates. Inverting the same pixels twice restores
// them, so one routine both draws and erases, provided the position, the size and the pixels below
// did not change in between.
void caret_invert() {
  Caret& c = in().caret;
  if (!find_window(c.hwnd)) return;
  HDC hdc = GetDC(c.hwnd);
  RECT r{c.pos.x, c.pos.y, c.pos.x + c.w, c.pos.y + c.h};
  InvertRect(hdc, &r);
  ReleaseDC(c.hwnd, hdc);
}

void caret_draw(bool on) {
  Caret& c = in().caret;
  // Without this test a second request for the same state would invert again and turn a drawn
  // caret into an erased one.
  if (c.drawn == on) return;
  caret_invert();
  c.drawn = on;
}

// Puts an input message in the queue of the task that owns the window, stamped with the time and
// the screen point. Input for a missing window, a finished task or a blocked window is dropped
// without notice.
void post_input(Window* w, UINT msg, WPARAM wp, LPARAM lp, POINT pt) {
  if (!w || !w->task || w->task->state == TaskState::Done) return;
  if (input_blocked(w->handle)) return;  // a system-modal window is up elsewhere
  auto& q = w->task->posted;
  MSG m{w->handle, msg, wp, lp, clock_now(), pt};
  // Mouse moves coalesce as in Windows' queue.
  if ((msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE) && !q.empty() && q.back().message == msg &&
      q.back().hwnd == w->handle) {
    // Only the newest entry is compared, so a move that follows a click is queued behind it and
    // the order of moves and clicks is kept.
    q.back() = m;
  } else {
    q.push_back(m);
  }
}

// Builds the wParam of client mouse messages from the key table. mouse_event updates the table
// first, so a left press carries MK_LBUTTON and its release does not.
WPARAM mk_flags() {
  const BYTE* k = in().keys;
  WPARAM f = 0;
  if (k[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (k[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

// Climbs the parent links to the top-level window. The answer is 0 when the handle, or a parent on
// the way up, no longer exists.
HWND top_of(HWND h) {
  Window* w = find_window(h);
  while (w && w->parent) w = find_window(w->parent);
  return w ? w->handle : 0;
}

// The enabled, visible window under a screen point (a disabled child passes the mouse to its parent).
// The deepest visible window at a screen point, skipping those that answered HTTRANSPARENT there.
HWND window_at(POINT pt, const std::vector<HWND>& transparent = {}) {
  auto skip = [&](HWND h) { return std::find(transparent.begin(), transparent.end(), h) != transparent.end(); };
  auto& k = kernel();
  // The first window that contains the point wins, so this list has to run from front to back. A
  // disabled top-level window is still returned here; mouse_event turns the event away later, with
  // a beep for a press.
  for (HWND h : k.top_level) {
    Window* w = find_window(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (!PtInRect(&w->rect, pt)) continue;
    HWND found = h;
    for (;;) {
      Window* fw = find_window(found);
      // The descent stops at a minimized window, whose children are not searched, and below at a
      // point outside the client area, because the frame belongs to the window itself.
      if (!fw || (fw->style & WS_MINIMIZE)) break;
      RECT cr = client_screen_rect(fw);
      if (!PtInRect(&cr, pt)) break;
      HWND next = 0;
      for (HWND c : fw->children) {
        Window* cw = find_window(c);
        // Passing over a disabled child leaves found at its parent unless a sibling further down
        // the list also holds the point.
        if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED) || skip(c)) continue;
        RECT r = window_screen_rect(cw);
        if (PtInRect(&r, pt)) {
          next = c;
          break;
        }
      }
      if (!next) break;
      found = next;
    }
    return found;
  }
  return 0;
}

// Relies on the down, up and double-click messages of a button having consecutive numbers:
// WM_LBUTTONDOWN is 0x201, so kind 1 gives 0x202 (up) and kind 2 gives 0x203 (double click).
UINT button_msg(MouseButton b, int kind /*0 down 1 up 2 dbl*/) {
  UINT base = b == MouseButton::Left ? WM_LBUTTONDOWN : b == MouseButton::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  return UINT(base + kind);
}

int vk_of(MouseButton b) { return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON; }

bool track_event(UINT kind, POINT pt);

// Takes one mouse event from raw point to queued message: clip, key table, tracking, target
// window, activation, cursor, double click, post. The questions go out with SendMessage at once,
// while the mouse message itself waits in the queue until the task fetches it.
void mouse_event(int kind /*0 down, 1 up, -1 move*/, MouseButton b, POINT pt) {
  InputState& s = in();
  if (s.clip) {
    // The right and bottom edges lie outside the clip rectangle, hence the - 1: with a clip from 0
    // to 100, an x of 150 becomes 99.
    pt.x = std::clamp(int(pt.x), int(s.clip->left), int(s.clip->right) - 1);
    pt.y = std::clamp(int(pt.y), int(s.clip->top), int(s.clip->bottom) - 1);
  }
  s.mouse = pt;
  // The button state changes before any message is sent, so track_event, mk_flags and handlers
  // that call GetKeyState already see it.
  if (kind == 0) s.keys[vk_of(b)] |= 0x80;
  if (kind == 1) s.keys[vk_of(b)] &= ~0x80;
  // While a frame or caption box is being tracked, the event is used up here and the window gets
  // no mouse message for it.
  if (s.track.active && track_event(UINT(kind), pt)) return;
  auto& k = kernel();
  HWND hwnd = 0;
  int hit = HTCLIENT;
  // With capture set, the window gets the event wherever the pointer is, no WM_NCHITTEST is sent,
  // and hit stays HTCLIENT.
  if (k.capture && find_window(k.capture)) {
    hwnd = k.capture;
  } else {
    hwnd = window_at(pt);
    if (!hwnd) return;
    // A window answering HTTRANSPARENT lets the point through to the window beneath it: a sibling
    // lower in the z-order, else its parent.
    std::vector<HWND> transparent;
    // Each round adds one window to the skip list and asks the next one beneath. The limit of 16
    // bounds the number of WM_NCHITTEST calls made for one event.
    for (int guard = 0; guard < 16; ++guard) {
      // The cast to int16_t keeps the sign of the 16-bit answer; HTTRANSPARENT is -1 and would not
      // compare equal as 65535.
      hit = int(int16_t(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y))));
      if (hit != HTTRANSPARENT) break;
      transparent.push_back(hwnd);
      HWND under = window_at(pt, transparent);
      if (!under || under == hwnd) break;
      hwnd = under;
    }
    // Any of the handlers called so far may have destroyed the window, so the handle is looked up
    // again after the sends instead of keeping a Window pointer across them.
    if (!find_window(hwnd)) return;
    Window* tw = find_window(top_of(hwnd));
    if (tw && (tw->style & WS_DISABLED)) {
      if (kind == 0) MessageBeep(0);
      return;
    }
  }
  const UINT move_msg = WM_MOUSEMOVE;
  UINT msg = kind < 0 ? move_msg : button_msg(b, kind);
  bool eat = false;
  if (kind == 0 && !k.capture) {
    HWND top = top_of(hwnd);
    if (top && top != k.active) {
      // The window under the pointer is asked, but it is its top-level window that gets activated.
      // An answer of 0 counts as MA_ACTIVATE.
      LRESULT ma = SendMessage(hwnd, WM_MOUSEACTIVATE, top, MAKELPARAM(hit, msg));
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) {
        if (find_window(top)) SetActiveWindow(top);
      }
      // An eaten press still sets the cursor below but is never posted, and it does not count as
      // the first half of a double click.
      eat = ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT;
    }
  }
  if (!find_window(hwnd)) return;
  if (!k.capture) SendMessage(hwnd, WM_SETCURSOR, hwnd, MAKELPARAM(hit, msg));
  Window* w = find_window(hwnd);
  if (!w || eat) return;
  const bool client = k.capture == hwnd || hit == HTCLIENT;
  if (kind == 0) {
    LastDown& l = s.last;
    const DWORD now = clock_now();
    // In the client area double clicks need CS_DBLCLKS; on the frame and caption they are reported
    // for any class.
    const bool dbl_ok = client ? (w->cls->style & CS_DBLCLKS) != 0 : true;
    // The subtraction is unsigned, so the interval stays right when the millisecond clock wraps
    // round to 0.
    if (l.valid && l.hwnd == hwnd && l.button == UINT(b) && now - l.time <= s.dbl_time &&
        std::abs(pt.x - l.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
        std::abs(pt.y - l.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 && dbl_ok) {
      msg = button_msg(b, 2);
      // Forgetting the press after a double click makes a third quick press a plain button-down,
      // not a second double click.
      l.valid = false;
    } else {
      l = LastDown{hwnd, UINT(b), now, pt, true};
    }
  }
  if (client) {
    POINT c = pt;
    ScreenToClient(hwnd, &c);
    // lParam holds client coordinates here, while the message's own point stays in screen
    // coordinates.
    post_input(w, msg, mk_flags(), MAKELPARAM(c.x, c.y), pt);
  } else {
    // The non-client messages follow the same order as the client ones, so a shift is enough:
    // WM_LBUTTONDOWN (0x201) - 0x200 + 0xA0 gives 0xA1, WM_NCLBUTTONDOWN. wParam carries the hit
    // code and lParam the screen point.
    post_input(w, msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, WPARAM(hit), MAKELPARAM(pt.x, pt.y), pt);
  }
}

// Handles one mouse event during tracking and returns true when it used the event up. kind comes
// in unsigned, so a move (-1) has to be cast back to int before it is compared.
bool track_event(UINT kind, POINT pt) {
  InputState& s = in();
  Tracking& t = s.track;
  Window* w = find_window(t.hwnd);
  // The tracked window is gone: tracking ends, and returning false lets mouse_event route this
  // event in the ordinary way.
  if (!w) {
    t.active = false;
    return false;
  }
  const int dx = pt.x - t.start.x, dy = pt.y - t.start.y;
  if (t.hit == HTMINBUTTON || t.hit == HTMAXBUTTON) {
    // For a caption box only the release matters; moves in between are swallowed.
    if (int(kind) == 1) {
      t.active = false;
      // Tracking and capture end before the command is sent, because WM_SYSCOMMAND may run the
      // program's code and that must not find the old tracking still active.
      ReleaseCapture();
      int now = int(int16_t(SendMessage(t.hwnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y))));
      // The box acts only if the button comes up over the same box, so sliding off before the
      // release cancels the click.
      if (now == t.hit) {
        UINT cmd = t.hit == HTMINBUTTON ? SC_MINIMIZE : (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
        SendMessage(t.hwnd, WM_SYSCOMMAND, cmd, MAKELPARAM(pt.x, pt.y));
      }
    }
    return true;
  }
  RECT r = t.rect;
  switch (t.hit) {
    case HTCAPTION: OffsetRect(&r, dx, dy); break;
    case HTLEFT: r.left += dx; break;
    case HTRIGHT: r.right += dx; break;
    case HTTOP: r.top += dy; break;
    case HTBOTTOM: r.bottom += dy; break;
    case HTTOPLEFT: r.left += dx, r.top += dy; break;
    case HTTOPRIGHT: r.right += dx, r.top += dy; break;
    case HTBOTTOMLEFT: r.left += dx, r.bottom += dy; break;
    case HTBOTTOMRIGHT: r.right += dx, r.bottom += dy; break;
    default: break;
  }
  const int minw = GetSystemMetrics(SM_CXMINTRACK), minh = GetSystemMetrics(SM_CYMINTRACK);
  // Enforces the minimum width on the edge that moved, so the opposite edge stays put. With a
  // minimum of 100, a window from 100 to 300 whose left edge is dragged to 250 is only 50 wide, so
  // left goes back to 200 and right stays at 300.
  if (rw(r) < minw) {
    if (r.left != t.rect.left) r.left = r.right - minw;
    else r.right = r.left + minw;
  }
  if (rh(r) < minh) {
    if (r.top != t.rect.top) r.top = r.bottom - minh;
    else r.bottom = r.top + minh;
  }
  // Events that leave the rectangle as it is do not cause a move and its repaint.
  if (!EqualRect(&r, &w->rect)) MoveWindow(t.hwnd, r.left, r.top, rw(r), rh(r), TRUE);
  // The release is handled after the move, so the window ends at the point where the button came
  // up.
  if (int(kind) == 1) {
    t.active = false;
    ReleaseCapture();
  }
  return true;
}

// Turns a virtual key into a character of the US layout under the given key state, and returns 0
// for a key that makes none. VkKeyScan does the reverse, so the two tables have to change
// together.
char to_char(int vk, const BYTE* keys) {
  const bool shift = (keys[VK_SHIFT] & 0x80) != 0;
  const bool ctrl = (keys[VK_CONTROL] & 0x80) != 0;
  const bool caps = (keys[VK_CAPITAL] & 1) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives the control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3. Shift and
    // Caps Lock make no difference.
    if (ctrl) return char(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other out: with both on, the letter is lower case.
    bool upper = shift != caps;
    return char(upper ? vk : vk - 'A' + 'a');
  }
  // Apart from the letters, Enter is the only key that gives a character with Ctrl held.
  if (ctrl) return vk == VK_RETURN ? '\n' : 0;
  if (vk >= '0' && vk <= '9') {
    static const char sh[] = ")!@#$%^&*(";
    return shift ? sh[vk - '0'] : char(vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return char('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_BACK: return '\b';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case 0xBA: return shift ? ':' : ';';
    case 0xBB: return shift ? '+' : '=';
    case 0xBC: return shift ? '<' : ',';
    case 0xBD: return shift ? '_' : '-';
    case 0xBE: return shift ? '>' : '.';
    case 0xBF: return shift ? '?' : '/';
    case 0xC0: return shift ? '~' : '`';
    case 0xDB: return shift ? '{' : '[';
    case 0xDC: return shift ? '|' : '\\';
    case 0xDD: return shift ? '}' : ']';
    case 0xDE: return shift ? '"' : '\'';
    default: return 0;
  }
}

// Looks a key up in the table first, then among the letters and digits; 0 means the key has no
// scan code here.
UINT scan_of(int vk) {
  // Scan codes of the US keyboard for the keys the stand-in knows (enough for lParam bits).
  static const std::pair<int, UINT> t[] = {{VK_ESCAPE, 1}, {VK_BACK, 14}, {VK_TAB, 15}, {VK_RETURN, 28},
                                           {VK_CONTROL, 29}, {VK_SHIFT, 42}, {VK_MENU, 56}, {VK_SPACE, 57},
                                           {VK_F1, 59}, {VK_F10, 68}, {VK_HOME, 71}, {VK_UP, 72}, {VK_PRIOR, 73},
                                           {VK_LEFT, 75}, {VK_RIGHT, 77}, {VK_END, 79}, {VK_DOWN, 80},
                                           {VK_NEXT, 81}, {VK_INSERT, 82}, {VK_DELETE, 83}};
  for (auto& [v, s] : t)
    if (v == vk) return s;
  if (vk >= 'A' && vk <= 'Z') {
    static const UINT letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    return letters[vk - 'A'];
  }
  // The digit row starts at scan code 2, so '1' gives 2 and '9' gives 10; '0' sits after the 9 and
  // gives 11.
  if (vk >= '1' && vk <= '9') return UINT(2 + vk - '1');
  if (vk == '0') return 11;
  return 0;
}

// Updates the key table, then posts a key message to the focus window. No character is made here;
// translate_message does that when the task fetches the message.
void key_event(int vk, bool down) {
  InputState& s = in();
  vk &= 0xFF;
  const bool was_down = (s.keys[vk] & 0x80) != 0;
  if (down) {
    s.keys[vk] |= 0x80;
    // Only a fresh press flips the toggle bit. Repeated downs of a held key would otherwise switch
    // Caps Lock on and off.
    if (!was_down) s.keys[vk] ^= 1;
  } else {
    s.keys[vk] &= ~0x80;
  }
  auto& k = kernel();
  // When Alt itself comes up its bit is already cleared, so the release is counted as an Alt key
  // here and goes out as WM_SYSKEYUP.
  const bool alt = (s.keys[VK_MENU] & 0x80) != 0 || (vk == VK_MENU && !down);
  HWND target = k.focus;
  // Ctrl held together with Alt makes it an ordinary key message again.
  bool sys = alt && !(s.keys[VK_CONTROL] & 0x80);
  if (vk == VK_F10) sys = true;
  // With no focus window the active window gets the key, always as a system key message.
  if (!target || !find_window(target)) {
    target = k.active;
    sys = true;
  }
  Window* w = find_window(target);
  if (!w) return;
  UINT msg = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  // Bits 0 to 15 hold the repeat count, always 1, and the scan code starts at bit 16. A plain
  // release of 'A' (scan code 30) gives 0xC01E0001, with both top bits set by the line for
  // releases below.
  DWORD lp = 1u | (scan_of(vk) << 16);
  if (alt && sys) lp |= 1u << 29;
  if (was_down) lp |= 1u << 30;
  if (!down) lp |= 3u << 30;
  post_input(w, msg, WPARAM(vk), LPARAM(lp), s.mouse);
}

}  // namespace

// Has to run before the window, or a parent of the caret's window, is painted. Painting over an
// inverted caret and inverting it again later would leave a mark instead of erasing it.
void caret_hide_for_paint(HWND hwnd) {
  Caret& c = in().caret;
  if (c.hwnd && c.drawn && (c.hwnd == hwnd || IsChild(hwnd, c.hwnd))) {
    caret_draw(false);
    c.paint_hidden = true;
  }
}

void caret_show_after_paint(HWND hwnd) {
  Caret& c = in().caret;
  if (c.paint_hidden && (c.hwnd == hwnd || IsChild(hwnd, c.hwnd))) {
    c.paint_hidden = false;
    // The program may have called HideCaret while painting, so the count is checked again before
    // the caret returns.
    if (c.hide == 0) caret_draw(true);
  }
}

void caret_window_destroyed(HWND hwnd) {
  Caret& c = in().caret;
  if (c.hwnd == hwnd) c = Caret{};  // the window's pixels go with it
  if (in().track.hwnd == hwnd) in().track = Tracking{};
}

// Adds the character message for a key press. It reads the key table as it stands now, not as it
// was when the key was posted, so Shift must still be down when the message is translated.
BOOL translate_message(const MSG* m) {
  if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
  char ch = to_char(m->wParam, in().keys);
  if (!ch) return FALSE;
  Window* w = find_window(m->hwnd);
  if (!w || !w->task) return FALSE;
  MSG c = *m;
  c.message = m->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  c.wParam = static_cast<unsigned char>(ch);
  // The character goes to the front of the queue, so it is fetched before input that was already
  // waiting behind the key press.
  w->task->posted.push_front(c);
  return TRUE;
}

// Begins a move, size or caption box press from a WM_NCLBUTTONDOWN. The message is handled later
// than the mouse event that caused it, so the button's present state is checked first.
void start_tracking(HWND hwnd, int hit, POINT pt) {
  Window* w = find_window(hwnd);
  if (!w) return;
  InputState& s = in();
  if (!(s.keys[VK_LBUTTON] & 0x80)) {
    // The button came up before the press was handled: a caption box still counts as clicked.
    if (hit == HTMINBUTTON || hit == HTMAXBUTTON) {
      int now = int(int16_t(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(s.mouse.x, s.mouse.y))));
      if (now == hit) {
        UINT cmd = hit == HTMINBUTTON ? SC_MINIMIZE : (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
        SendMessage(hwnd, WM_SYSCOMMAND, cmd, MAKELPARAM(s.mouse.x, s.mouse.y));
      }
    }
    return;
  }
  s.track = Tracking{true, hwnd, hit, pt, w->rect};
  // Paired with the ReleaseCapture in track_event when the button comes up.
  SetCapture(hwnd);
}

// The default handling of input messages. It returns true with *result set when it dealt with the
// message, and false, leaving *result alone, for the rest.
bool input_def_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  Window* w = find_window(hwnd);
  if (!w) return false;
  switch (msg) {
    case WM_NCLBUTTONDOWN: {
      const int hit = int(int16_t(wp));
      POINT pt{int16_t(LOWORD(lp)), int16_t(HIWORD(lp))};
      const bool zoomed = (w->style & WS_MAXIMIZE) != 0;
      // A maximized window can be neither moved nor sized. The sizing test below relies on the
      // codes from HTLEFT to HTBOTTOMRIGHT being consecutive.
      if (hit == HTCAPTION && !zoomed) start_tracking(hwnd, hit, pt);
      else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (w->style & WS_THICKFRAME) && !zoomed)
        start_tracking(hwnd, hit, pt);
      else if (hit == HTMINBUTTON || hit == HTMAXBUTTON)
        start_tracking(hwnd, hit, pt);
      *result = 0;
      return true;
    }
    case WM_NCLBUTTONDBLCLK: {
      const int hit = int(int16_t(wp));
      if (hit == HTSYSMENU) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lp);
      } else if (hit == HTCAPTION) {
        if (w->style & WS_MINIMIZE) SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lp);
        else if (w->style & WS_MAXIMIZEBOX)
          SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lp);
      }
      *result = 0;
      return true;
    }
    case WM_MOUSEACTIVATE:
      if (w->parent) {
        // Parents are asked first, up the chain when they use this default too, and a non-zero
        // answer from one of them overrides the child's MA_ACTIVATE.
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wp, lp);
        if (r) {
          *result = r;
          return true;
        }
      }
      *result = MA_ACTIVATE;
      return true;
    case WM_SETCURSOR: {
      // A parent that answers TRUE has settled the cursor. In the client area this default answers
      // FALSE even after setting one, so the child then sets its own cursor over the parent's.
      if (w->parent && SendMessage(w->parent, WM_SETCURSOR, wp, lp)) {
        *result = TRUE;
        return true;
      }
      const int hit = int(int16_t(LOWORD(lp)));
      LPCSTR id = IDC_ARROW;
      switch (hit) {
        case HTCLIENT:
          if (w->cls->cursor) {
            SetCursor(w->cls->cursor);
            *result = FALSE;
            return true;
          }
          break;
        case HTLEFT:
        case HTRIGHT: id = IDC_SIZEWE; break;
        case HTTOP:
        case HTBOTTOM: id = IDC_SIZENS; break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: id = IDC_SIZENWSE; break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: id = IDC_SIZENESW; break;
        case HTERROR:
          if (HIWORD(lp) == WM_LBUTTONDOWN) MessageBeep(0);
          break;
        default: break;
      }
      SetCursor(LoadCursor(0, id));
      *result = hit == HTCLIENT ? FALSE : TRUE;
      return true;
    }
    case WM_ACTIVATE:
      // An activated window takes the focus unless it is minimized, which the high word of lParam
      // tells, or is a child window.
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(lp) && !(w->style & WS_CHILD)) SetFocus(hwnd);
      *result = 0;
      return true;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam says Alt was held, so Alt+F4 closes the top-level window even when a
      // child has the focus.
      if (wp == VK_F4 && (lp & (1 << 29))) {
        HWND top = top_of(hwnd);
        SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      *result = 0;
      return true;
    case WM_SYSCHAR:
    case WM_SYSKEYUP:
      *result = 0;
      return true;
    default:
      return false;
  }
}

// Puts all input state back to its defaults but keeps the exit screenshot path. The reset also
// runs at the start of a session, and a path requested before that would otherwise be lost.
void input_reset() {
  InputState& s = in();
  std::string shot = s.exit_shot;
  s = InputState{};
  s.exit_shot = shot;
}

}  // namespace win::gdi

// ---- The injection interface ----

namespace win {

using namespace win::gdi;

void mouse_move(int x, int y) { mouse_event(-1, MouseButton::Left, POINT{x, y}); }
void mouse_down(MouseButton b, int x, int y) { mouse_event(0, b, POINT{x, y}); }
void mouse_up(MouseButton b, int x, int y) { mouse_event(1, b, POINT{x, y}); }

void click(int x, int y, MouseButton b) {
  mouse_move(x, y);
  mouse_down(b, x, y);
  // The press has to be handled before the release is injected: that is when the window takes
  // capture or starts tracking.
  pump_messages();
  mouse_up(b, x, y);
  pump_messages();
  // Forgetting the press keeps two click calls at the same spot from being joined into a double
  // click.
  in().last.valid = false;
}

void double_click(int x, int y, MouseButton b) {
  // An earlier press must not pair with the first one here, or the second would arrive as a plain
  // button-down.
  in().last.valid = false;
  mouse_move(x, y);
  mouse_down(b, x, y);
  pump_messages();
  mouse_up(b, x, y);
  pump_messages();
  mouse_down(b, x, y);
  pump_messages();
  mouse_up(b, x, y);
  pump_messages();
  in().last.valid = false;
}

void click_client(HWND hwnd, int x, int y, MouseButton b) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  click(p.x, p.y, b);
}

void double_click_client(HWND hwnd, int x, int y, MouseButton b) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  double_click(p.x, p.y, b);
}

void mouse_move_client(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  mouse_move(p.x, p.y);
}

// Presses at the start, moves in equal steps and releases at the end, pumping after each so that
// tracking follows the pointer.
void drag(int x0, int y0, int x1, int y1, int steps) {
  steps = std::max(steps, 1);
  mouse_move(x0, y0);
  mouse_down(MouseButton::Left, x0, y0);
  pump_messages();
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing keeps the last step exact: from 0 to 10 in 4 steps gives 2, 5, 7
    // and 10.
    mouse_move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    pump_messages();
  }
  mouse_up(MouseButton::Left, x1, y1);
  pump_messages();
  in().last.valid = false;
}

POINT mouse_position() { return in().mouse; }

void key_down(int vk) { key_event(vk, true); }
void key_up(int vk) { key_event(vk, false); }
void key_press(int vk) {
  key_down(vk);
  pump_messages();
  key_up(vk);
  pump_messages();
}

// Types each character as real key presses, with Shift or Ctrl around it where VkKeyScan asks for
// them. Characters with no key on the layout are skipped.
void type_text(const std::string& text) {
  for (char ch : text) {
    UINT scan = VkKeyScan(static_cast<unsigned char>(ch));
    if (scan == 0xFFFF) continue;
    int vk = scan & 0xFF;
    bool shift = (scan >> 8) & 1;
    bool ctrl = (scan >> 8) & 2;
    if (shift) key_down(VK_SHIFT);
    if (ctrl) key_down(VK_CONTROL);
    key_down(vk);
    // The pump must come before Shift and Ctrl are let go, because the character is worked out
    // from the live key table; released first, 'A' would come out as 'a'.
    pump_messages();
    key_up(vk);
    if (ctrl) key_up(VK_CONTROL);
    if (shift) key_up(VK_SHIFT);
    pump_messages();
  }
}

// Alternates between running the other tasks and emptying the current task's own queue until a
// round does neither. The limits on rounds and messages stop programs that keep posting to
// themselves from holding it for ever.
void pump_messages() {
  for (int round = 0; round < 1000; ++round) {
    int switches = run_until_idle();
    int handled = 0;
    if (current_task()) {
      MSG m;
      while (handled < 10000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        ++handled;
        if (m.message == WM_QUIT) {
          // PeekMessage has taken WM_QUIT off, so it is posted again for the program's own loop.
          // Setting handled to 0 keeps this same quit from counting as work and starting round
          // after round.
          PostQuitMessage(int(m.wParam));
          handled = 0;
          break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
    }
    if (switches == 0 && handled == 0) break;
  }
}

bool screenshot_png(const std::string& path, HWND hwnd) {
  auto s = screen();
  cairo_surface_flush(s->surface);
  if (!hwnd) return cairo_surface_write_to_png(s->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  Window* w = find_window(hwnd);
  if (!w) return false;
  // Only the part of the window that lies on the screen is saved; a window wholly outside it gives
  // false and no file.
  RECT r = rect_intersect(window_screen_rect(w), RECT{0, 0, s->width, s->height});
  if (rect_empty(r)) return false;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, rw(r), rh(r));
  cairo_t* cr = cairo_create(out);
  // The negative offset brings the window's visible top left corner to 0, 0 of the new image.
  cairo_set_source_surface(cr, s->surface, -r.left, -r.top);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  return ok;
}

DWORD screen_pixel(int x, int y) {
  long v = display::screen_rgb(x, y);
  return v < 0 ? CLR_INVALID : to_cr(uint32_t(v));
}

void screen_refresh() {
  InvalidateRect(0, nullptr, TRUE);
  pump_messages();
}

void screenshot_at_exit(const std::string& path) { in().exit_shot = path; }

// Lets waiting paints finish and then saves the whole screen. The path is cleared even when
// writing fails, so it is tried once only.
bool screenshot_at_exit_write() {
  if (in().exit_shot.empty() || !session_active()) return false;
  pump_messages();
  bool ok = screenshot_png(in().exit_shot);
  in().exit_shot.clear();
  return ok;
}

}  // namespace win

using namespace win;
using namespace win::gdi;

extern "C" {

HCURSOR SetCursor(HCURSOR h) {
  HCURSOR old = in().cursor;
  in().cursor = h;
  return old;
}
HCURSOR GetCursor(void) { return in().cursor; }
void GetCursorPos(POINT* pt) {
  if (pt) *pt = in().mouse;
}
// Goes through mouse_event like a real move, so the clip rectangle applies and the window beneath
// may get WM_SETCURSOR and WM_MOUSEMOVE.
void SetCursorPos(int x, int y) { mouse_event(-1, MouseButton::Left, POINT{x, y}); }
int ShowCursor(BOOL show) { return show ? ++in().cursor_count : --in().cursor_count; }
void ClipCursor(const RECT* r) {
  if (r) in().clip = *r;
  else in().clip.reset();
}
void GetClipCursor(RECT* r) {
  if (!r) return;
  *r = in().clip ? *in().clip : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void CreateCaret(HWND hwnd, HBITMAP hbm, int w, int h) {
  if (!find_window(hwnd)) return;
  // There is one caret, so the old one is erased and forgotten before the new one takes its place,
  // whichever window it was in.
  DestroyCaret();
  Caret& c = in().caret;
  c.hwnd = hwnd;
  c.w = w > 0 ? w : GetSystemMetrics(SM_CXBORDER);
  c.h = h > 0 ? h : GetSystemMetrics(SM_CYBORDER);
  // Handles 0 and 1 are not looked up as bitmaps. A real bitmap gives the caret its size only; the
  // caret is still drawn by inverting a rectangle.
  if (auto b = (hbm > 1) ? bitmap_of(hbm) : nullptr) {
    c.w = b->width;
    c.h = b->height;
  }
  c.hide = 1;
  c.drawn = false;
}
void DestroyCaret(void) {
  Caret& c = in().caret;
  // Must come before the reset, which throws away the position and size needed to erase the caret.
  if (c.drawn) caret_draw(false);
  c = Caret{};
}
void HideCaret(HWND hwnd) {
  Caret& c = in().caret;
  if (!c.hwnd || (hwnd && hwnd != c.hwnd)) return;
  if (c.hide == 0) caret_draw(false);
  // Hides add up: after two HideCaret calls it takes two ShowCaret calls to bring the caret back.
  ++c.hide;
}
void ShowCaret(HWND hwnd) {
  Caret& c = in().caret;
  // Stopping at 0 keeps extra ShowCaret calls from building up credit against a later HideCaret. A
  // window handle of 0 means whichever window owns the caret.
  if (!c.hwnd || (hwnd && hwnd != c.hwnd) || c.hide == 0) return;
  if (--c.hide == 0 && !c.paint_hidden) caret_draw(true);
}
void SetCaretPos(int x, int y) {
  Caret& c = in().caret;
  if (!c.hwnd) return;
  bool was = c.drawn;
  // The caret is erased at the old place before pos changes; inverting at the new place first
  // would leave the old one behind.
  if (was) caret_draw(false);
  c.pos = POINT{x, y};
  if (was) caret_draw(true);
}
void GetCaretPos(POINT* pt) {
  if (pt) *pt = in().caret.pos;
}
void SetCaretBlinkTime(UINT) {}
UINT GetCaretBlinkTime(void) { return 530; }

int GetKeyState(int vk) {
  BYTE v = in().keys[vk & 0xFF];
  // A key that is down gives a negative number, as callers test for: down and toggled is 0x8001,
  // or -32767.
  return int(int16_t((v & 0x80 ? 0x8000 : 0) | (v & 1)));
}
int GetAsyncKeyState(int vk) { return int(int16_t(in().keys[vk & 0xFF] & 0x80 ? 0x8000 : 0)); }
void GetKeyboardState(BYTE* k) {
  if (k) std::memcpy(k, in().keys, 256);
}
void SetKeyboardState(BYTE* k) {
  if (k) std::memcpy(in().keys, k, 256);
}
UINT MapVirtualKey(UINT code, UINT type) {
  if (type == 0) return scan_of(int(code));
  if (type == 2) {
    BYTE none[256]{};
    return UINT(static_cast<unsigned char>(to_char(int(code), none)));
  }
  // Other types search for a scan code from the lowest virtual key upwards, and the first match
  // wins.
  for (int vk = 1; vk < 256; ++vk)
    if (scan_of(vk) == code) return UINT(vk);
  return 0;
}
int ToAscii(UINT vk, UINT, BYTE* state, DWORD* out, UINT) {
  char c = to_char(int(vk), state ? state : in().keys);
  if (!c) return 0;
  if (out) *out = static_cast<unsigned char>(c);
  return 1;
}
// Returns the virtual key in the low byte with 0x100 for Shift and 0x200 for Ctrl, or 0xFFFF when
// no key gives the character.
UINT VkKeyScan(UINT ch) {
  ch &= 0xFF;
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
  if (ch >= 'A' && ch <= 'Z') return 0x100 | ch;
  if (ch >= '0' && ch <= '9') return ch;
  // Control codes become Ctrl with a letter: 3 gives 0x243, Ctrl+C. Tab, Enter, line feed and
  // Backspace are left out because they have keys of their own below.
  if (ch >= 1 && ch <= 26 && ch != '\t' && ch != '\r' && ch != '\n' && ch != '\b') return 0x200 | (ch - 1 + 'A');
  switch (ch) {
    case ' ': return VK_SPACE;
    case '\r':
    case '\n': return VK_RETURN;
    case '\t': return VK_TAB;
    case '\b': return VK_BACK;
    case 0x1B: return VK_ESCAPE;
    default: break;
  }
  // The three tables run in step, so an entry added to one needs its partner in the others: '?' is
  // at index 5, which gives 0x100 | 0xBF.
  static const char* plain = ";=,-./`[\\]'";
  static const char* shifted = ":+<_>?~{|}\"";
  static const UINT codes[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
  for (int i = 0; plain[i]; ++i) {
    if (UINT(static_cast<unsigned char>(plain[i])) == ch) return codes[i];
    if (UINT(static_cast<unsigned char>(shifted[i])) == ch) return 0x100 | codes[i];
  }
  static const char* digits_sh = ")!@#$%^&*(";
  for (int i = 0; i < 10; ++i)
    if (UINT(static_cast<unsigned char>(digits_sh[i])) == ch) return 0x100 | UINT('0' + i);
  return 0xFFFF;
}
DWORD OemKeyScan(UINT ch) {
  UINT v = VkKeyScan(ch);
  if (v == 0xFFFF) return 0xFFFFFFFF;
  // The shift bits move up to the high word: '!' is Shift with '1', so the answer is 0x10002.
  return scan_of(int(v & 0xFF)) | (DWORD((v >> 8) & 3) << 16);
}

BOOL SwapMouseButton(BOOL swap) {
  BOOL old = in().swapped;
  in().swapped = swap != 0;
  return old;
}
UINT GetDoubleClickTime(void) { return in().dbl_time; }
// A time of 0 restores the default of 500 ms.
void SetDoubleClickTime(UINT ms) { in().dbl_time = ms ? ms : 500; }

}  // extern "C"

// Pieces every control of the user layer shares: parent notifications, system-colour brushes, the
// control fonts and their metrics, the Windows 3.1 button face and arrow boxes, and the modal loop
// that dialogs, menus and scroll-bar tracking run.
#include <map>

#include "internal.h"

namespace win::user {

// Packs WM_COMMAND the 16-bit way: the control id in wParam, the control handle in the low word of
// lParam and the notification code in the high word. A nonzero `to` receives the message in place
// of the parent; with neither, nothing is sent.
void notify_parent(HWND control, int code, HWND to) {
  HWND parent = to ? to : GetParent(control);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)),
              MAKELPARAM(control, static_cast<WORD>(code)));
}

std::string window_text(HWND hwnd) {
  const int n = GetWindowTextLength(hwnd);
  if (n <= 0) return {};
  // One extra byte leaves room for the terminator; the resize below cuts the string back to the
  // characters really copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  const int got = GetWindowText(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(got < 0 ? 0 : got));
  return s;
}

bool class_is(HWND hwnd, const char* name) {
  char buf[64] = {};
  if (!GetClassName(hwnd, buf, sizeof buf)) return false;
  return lstrcmpi(buf, name) == 0;
}

namespace {
std::map<COLORREF, HBRUSH>& brushes() {
  static std::map<COLORREF, HBRUSH> b;
  return b;
}
}  // namespace

// The cache owns the brush and hands the same handle to every caller that asks for this colour, so
// callers must not delete it.
HBRUSH solid_brush(COLORREF color) {
  auto& b = brushes();
  auto it = b.find(color);
  if (it != b.end()) return it->second;
  HBRUSH h = CreateSolidBrush(color);
  b[color] = h;
  return h;
}

// The colour is read on each call, so after a system colour change the next call gets a brush of
// the new colour.
HBRUSH sys_brush(int color_index) { return solid_brush(GetSysColor(color_index)); }

// Handles given out earlier by solid_brush are dead after this; ask for them again instead of
// keeping them.
void reset_brushes() {
  for (auto& [c, h] : brushes()) DeleteObject(h);
  brushes().clear();
}

// The default colours go into the DC before the parent is asked, so that its WM_CTLCOLOR handler
// can override them. Without a parent, or when it returns 0, the window-colour brush is used.
HBRUSH control_colors(HWND control, HDC hdc, int kind) {
  SetTextColor(hdc, GetSysColor(kind == CTLCOLOR_BTN ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
  SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
  HWND parent = GetParent(control);
  HBRUSH b = 0;
  if (parent) b = static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, hdc, MAKELPARAM(control, kind)));
  return b ? b : sys_brush(COLOR_WINDOW);
}

// Returns the font that was selected before; the caller must select it back before it releases the
// DC. A zero font means the system font.
HFONT select_font(HDC hdc, HFONT font) {
  return static_cast<HFONT>(SelectObject(hdc, font ? font : GetStockObject(SYSTEM_FONT)));
}

// When there is no DC or the metrics cannot be read, the caller gets the FontMetrics defaults.
FontMetrics font_metrics(HFONT font) {
  FontMetrics m;
  HDC dc = GetDC(0);
  if (!dc) return m;
  HFONT old = select_font(dc, font);
  TEXTMETRIC tm{};
  if (GetTextMetrics(dc, &tm)) {
    m.height = tm.tmHeight;
    m.ave_width = tm.tmAveCharWidth;
    m.ascent = tm.tmAscent;
    m.external = tm.tmExternalLeading;
  }
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  return m;
}

int text_width(HFONT font, const std::string& text) {
  if (text.empty()) return 0;
  HDC dc = GetDC(0);
  if (!dc) return 0;
  HFONT old = select_font(dc, font);
  // The extent packs the width in the low word and the height in the high word.
  const int w = LOWORD(GetTextExtent(dc, text.data(), static_cast<int>(text.size())));
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  return w;
}

void fill(HDC hdc, const RECT& rc, COLORREF color) { FillRect(hdc, &rc, solid_brush(color)); }

void frame(HDC hdc, const RECT& rc, COLORREF color) { FrameRect(hdc, &rc, solid_brush(color)); }

// x1 is exclusive: x0 = 0 and x1 = 5 paint pixels 0 to 4 of row y.
void hline(HDC hdc, int x0, int x1, int y, COLORREF color) {
  RECT r{x0, y, x1, y + 1};
  fill(hdc, r, color);
}

void vline(HDC hdc, int x, int y0, int y1, COLORREF color) {
  RECT r{x, y0, x + 1, y1};
  fill(hdc, r, color);
}

void button_face(HDC hdc, const RECT& rc, bool pressed) {
  fill(hdc, rc, GetSysColor(COLOR_BTNFACE));
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  if (pressed) {
    hline(hdc, rc.left, rc.right, rc.top, shadow);
    vline(hdc, rc.left, rc.top, rc.bottom, shadow);
    return;
  }
  // Windows 3.1: a one-pixel highlight at the top and left, a two-pixel shadow at the bottom and right.
  hline(hdc, rc.left, rc.right - 1, rc.top, light);
  vline(hdc, rc.left, rc.top, rc.bottom - 1, light);
  hline(hdc, rc.left + 1, rc.right, rc.bottom - 1, shadow);
  // The inner shadow row starts one pixel further right than the outer one, which cuts the corner
  // where shadow meets highlight on a slant.
  hline(hdc, rc.left + 2, rc.right, rc.bottom - 2, shadow);
  vline(hdc, rc.right - 1, rc.top + 1, rc.bottom, shadow);
  vline(hdc, rc.right - 2, rc.top + 2, rc.bottom, shadow);
}

// The arrow points up for dir 0, down for 1, left for 2 and right for any other value. A disabled
// arrow is drawn in the shadow colour.
void arrow_box(HDC hdc, const RECT& rc, int dir, bool pressed, bool enabled) {
  frame(hdc, rc, GetSysColor(COLOR_WINDOWFRAME));
  RECT in{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
  button_face(hdc, in, pressed);
  const int w = in.right - in.left;
  const int h = in.bottom - in.top;
  // Pressing moves the arrow two pixels right and down. In a 16 by 16 box the inside is 14 wide,
  // so the centre is at in.left + 6 when up and in.left + 8 when pressed; size is 14 / 4 = 3,
  // giving rows of 1, 3 and 5 pixels.
  int cx = in.left + w / 2 - (pressed ? 0 : 1) + (pressed ? 1 : 0);
  int cy = in.top + h / 2 - (pressed ? 0 : 1) + (pressed ? 1 : 0);
  const int size = std::max(2, std::min(w, h) / 4);
  const COLORREF c = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_BTNSHADOW);
  // A filled triangle of `size` rows.
  for (int i = 0; i < size; ++i) {
    switch (dir) {
      case 0: hline(hdc, cx - i, cx + i + 1, cy - size / 2 + i, c); break;
      case 1: hline(hdc, cx - i, cx + i + 1, cy + size / 2 - i, c); break;
      case 2: vline(hdc, cx - size / 2 + i, cy - i, cy + i + 1, c); break;
      default: vline(hdc, cx + size / 2 - i, cy - i, cy + i + 1, c); break;
    }
  }
}

void draw_label(HDC hdc, const std::string& text, RECT rc, UINT format) {
  DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &rc, format);
}

// `done` is tested only between messages and GetMessage blocks, so code that makes it true outside
// this loop's own dispatching must also post a message to wake the loop.
bool modal_loop(HWND dialog, const std::function<bool()>& done) {
  MSG msg;
  while (!done()) {
    if (!GetMessage(&msg, 0, 0, 0)) {
      // WM_QUIT is posted again so that the loop outside this one ends as well.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    // IsDialogMessage dispatches what it accepts, so the message must not be dispatched a second
    // time below.
    if (dialog && IsWindow(dialog) && IsDialogMessage(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return true;
}

}  // namespace win::user

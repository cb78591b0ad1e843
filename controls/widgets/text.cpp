// The coloured text ("helvtext") and the shadow box ("shadow"): text in the shared Helv font on a
// background of the control's own colour; the shadow box is a framed push box with a drop shadow.
#include "internal.h"

namespace {

// Window words.
constexpr int HT_TEXT_COLOUR = 0;
constexpr int HT_BACK_COLOUR = 4;
constexpr int SH_PRESSED = 0;
constexpr int SH_BACK_COLOUR = 2;  // its high word, then its low word

COLORREF shadow_back(HWND hwnd) {
  return MAKELONG(GetWindowWord(hwnd, SH_BACK_COLOUR + 2), GetWindowWord(hwnd, SH_BACK_COLOUR));
}
void set_shadow_back(HWND hwnd, COLORREF c) {
  SetWindowWord(hwnd, SH_BACK_COLOUR, HIWORD(c));
  SetWindowWord(hwnd, SH_BACK_COLOUR + 2, LOWORD(c));
}

LRESULT erase_with(HDC dc, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  if (!brush) return 0;
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, 0, 0, 16384, 16384, PATCOPY);
  SelectObject(dc, old);
  DeleteObject(brush);
  return 1;
}

void paint_helvtext(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  const WORD align = LOWORD(style);
  UINT flags = align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : DT_LEFT;
  flags |= DT_VCENTER | DT_NOCLIP;
  RECT r;
  GetClientRect(hwnd, &r);
  if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) {
    r.left += 1;
    r.right -= 1;
  }
  HGDIOBJ old_font = 0;
  if (HFONT font = HELVTEXT_GET_FONT()) old_font = SelectObject(dc, font);
  SetTextColor(dc, widgets::get_colour(hwnd, HT_TEXT_COLOUR));
  SetBkMode(dc, TRANSPARENT);
  const std::string text = widgets::window_text(hwnd, HELVTEXT_DRAWN_CHARS);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
  if (old_font) SelectObject(dc, old_font);
  EndPaint(hwnd, &ps);
}

void paint_shadow(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  const std::string text = widgets::window_text(hwnd, SHADOW_DRAWN_CHARS);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
  if (GetWindowWord(hwnd, SH_PRESSED)) InvertRect(dc, &r);
  EndPaint(hwnd, &ps);
}

void ncpaint_shadow(HWND hwnd) {
  HDC dc = GetWindowDC(hwnd);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  PatBlt(dc, 2, h - 2, w, 2, PATCOPY);
  PatBlt(dc, w - 2, 2, 2, h, PATCOPY);
  SelectObject(dc, old);
  RECT frame{0, 0, w - 2, h - 2};
  FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(hwnd, dc);
}

}  // namespace

namespace widgets {

bool register_text_classes() {
  const HBRUSH window = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  return register_widget_class({WIDGETS_CLASS_HELVTEXT, HELLTEXTWINDPROC, 8, window, true}) &&
         register_widget_class({WIDGETS_CLASS_SHADOW, SHADOWBOXWINDPROC, 6, window, true});
}

}  // namespace widgets

extern "C" {

LPCSTR HT_GET() { return WIDGETS_CLASS_HELVTEXT; }
LPCSTR SH_GET() { return WIDGETS_CLASS_SHADOW; }

LRESULT HELLTEXTWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      widgets::set_colour(hwnd, HT_TEXT_COLOUR, RGB(0, 0, 0));
      widgets::set_colour(hwnd, HT_BACK_COLOUR, GetSysColor(COLOR_WINDOW));
      HELVTEXTCREATEFONT();
      return 0;
    case WM_DESTROY:
      HELVTEXT_DESTROY_FONT();
      return 0;
    case WM_SETTEXT:
      InvalidateRect(hwnd, nullptr, TRUE);
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_ERASEBKGND:
      return erase_with(reinterpret_cast<HDC>(wp), widgets::get_colour(hwnd, HT_BACK_COLOUR));
    case WM_PAINT:
      paint_helvtext(hwnd);
      return 0;
    case WM_COMMAND:
      switch (wp) {
        case HELVTEXT_CMD_BKGRD_SET:
          widgets::set_colour(hwnd, HT_BACK_COLOUR, static_cast<COLORREF>(lp));
          InvalidateRect(hwnd, nullptr, TRUE);
          return 1;
        case HELVTEXT_CMD_BKGRD_GET:
          return widgets::get_colour(hwnd, HT_BACK_COLOUR);
        case HELVTEXT_CMD_COLOR_SET:
          if (widgets::get_colour(hwnd, HT_TEXT_COLOUR) == static_cast<COLORREF>(lp)) return 0;
          widgets::set_colour(hwnd, HT_TEXT_COLOUR, static_cast<COLORREF>(lp));
          InvalidateRect(hwnd, nullptr, TRUE);
          return 1;
        case HELVTEXT_CMD_COLOR_GET:
          return widgets::get_colour(hwnd, HT_TEXT_COLOUR);
        default:
          return 0;
      }
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

LRESULT SHADOWBOXWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      SetWindowWord(hwnd, SH_PRESSED, 0);
      set_shadow_back(hwnd, GetSysColor(COLOR_WINDOW));
      return 0;
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      r->left += 1;
      r->top += 1;
      r->right -= 3;
      r->bottom -= 3;
      return 0;
    }
    case WM_NCPAINT:
      ncpaint_shadow(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return erase_with(reinterpret_cast<HDC>(wp), shadow_back(hwnd));
    case WM_PAINT:
      paint_shadow(hwnd);
      return 0;
    case WM_SETTEXT:
      InvalidateRect(hwnd, nullptr, TRUE);
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_LBUTTONDOWN:
      widgets::press_down(hwnd, SH_PRESSED, true);
      return 0;
    case WM_LBUTTONUP:
      widgets::press_up(hwnd, SH_PRESSED, true);
      return 0;
    case WM_COMMAND:
      if (wp == HELVTEXT_CMD_BKGRD_SET) {
        set_shadow_back(hwnd, static_cast<COLORREF>(lp));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 1;
      }
      if (wp == HELVTEXT_CMD_BKGRD_GET) return shadow_back(hwnd);
      return DefWindowProc(hwnd, msg, wp, lp);
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

LRESULT HELVTEXT_COLOR_SET(HWND hwnd, COLORREF c) { return SendMessage(hwnd, WM_COMMAND, HELVTEXT_CMD_COLOR_SET, c); }
COLORREF HELVTEXT_COLOR_GET(HWND hwnd) {
  return static_cast<COLORREF>(SendMessage(hwnd, WM_COMMAND, HELVTEXT_CMD_COLOR_GET, 0));
}
LRESULT HELVTEXT_BKGRD_COLORSET(HWND hwnd, COLORREF c) {
  SendMessage(hwnd, WM_COMMAND, HELVTEXT_CMD_BKGRD_SET, c);
  return 1;
}
COLORREF HELVTEXT_BKGRD_COLORGET(HWND hwnd, LONG unused) {
  return static_cast<COLORREF>(SendMessage(hwnd, WM_COMMAND, HELVTEXT_CMD_BKGRD_GET, unused));
}
LRESULT SHADOW_BKGRD_COLORSET(HWND hwnd, COLORREF c) { return HELVTEXT_BKGRD_COLORSET(hwnd, c); }
COLORREF SHADOW_BKGRD_COLORGET(HWND hwnd, LONG unused) { return HELVTEXT_BKGRD_COLORGET(hwnd, unused); }

HWND SHADOW_CREATE(HINSTANCE inst, HWND parent, LPCSTR text, int16_t id, int16_t x, int16_t y, int16_t cx,
                   int16_t cy) {
  return CreateWindow(WIDGETS_CLASS_SHADOW, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, cx, cy, parent,
                      static_cast<HMENU>(id), inst, nullptr);
}

}  // extern "C"

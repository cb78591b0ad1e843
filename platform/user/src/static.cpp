// The "static" class: left, centred and right text (word-wrapped unless SS_LEFTNOWORDWRAP or
// SS_SIMPLE, '&' prefixes unless SS_NOPREFIX), icons, and black, grey and white rectangles and frames.
#include "internal.h"

namespace win::user {
namespace {

struct StaticState {
  HFONT font = 0;
  HICON icon = 0;
};

StateMap<StaticState>& states() {
  static StateMap<StaticState> s;
  return s;
}

UINT kind_of(HWND hwnd) { return static_cast<UINT>(GetWindowLong(hwnd, GWL_STYLE) & 0x0F); }

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  StaticState* s = states().get(hwnd);
  if (dc && s) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    const UINT k = kind_of(hwnd);
    switch (k) {
      case SS_ICON:
        if (s->icon) DrawIcon(dc, 0, 0, s->icon);
        break;
      case SS_BLACKRECT: fill(dc, rc, GetSysColor(COLOR_WINDOWFRAME)); break;
      case SS_GRAYRECT: fill(dc, rc, GetSysColor(COLOR_BACKGROUND)); break;
      case SS_WHITERECT: fill(dc, rc, GetSysColor(COLOR_WINDOW)); break;
      case SS_BLACKFRAME: frame(dc, rc, GetSysColor(COLOR_WINDOWFRAME)); break;
      case SS_GRAYFRAME: frame(dc, rc, GetSysColor(COLOR_BACKGROUND)); break;
      case SS_WHITEFRAME: frame(dc, rc, GetSysColor(COLOR_WINDOW)); break;
      case SS_USERITEM: break;
      default: {
        HBRUSH bg = control_colors(hwnd, dc, CTLCOLOR_STATIC);
        if (k != SS_SIMPLE) FillRect(dc, &rc, bg);
        HFONT old = select_font(dc, s->font);
        UINT format = DT_EXPANDTABS;
        if (k == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
        else if (k == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
        else if (k == SS_LEFT) format |= DT_LEFT | DT_WORDBREAK;
        else format |= DT_LEFT | DT_SINGLELINE;
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
        if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        SetBkMode(dc, TRANSPARENT);
        draw_label(dc, window_text(hwnd), rc, format);
        SelectObject(dc, old);
        break;
      }
    }
  }
  EndPaint(hwnd, &ps);
}

HICON icon_from_text(HWND hwnd, LPCSTR text) {
  if (!text) return 0;
  HINSTANCE inst = static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
  HICON icon = LoadIcon(inst, text);
  return icon ? icon : LoadIcon(0, text);
}

LRESULT CALLBACK static_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  StaticState* s = states().get(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      StaticState& st = states().make(hwnd);
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      if (cs && (static_cast<DWORD>(cs->style) & 0x0F) == SS_ICON) {
        st.icon = icon_from_text(hwnd, cs->lpszName);
        if (st.icon) SetWindowPos(hwnd, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                  SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The icon's name is not the window's text.
        return TRUE;
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    }
    case WM_NCDESTROY:
      states().erase(hwnd);
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_ERASEBKGND:
      if (kind_of(hwnd) == SS_ICON) break;
      return 1;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_SETFONT:
      if (s) s->font = static_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return s ? s->font : 0;
    case WM_SETTEXT: {
      if (kind_of(hwnd) == SS_ICON) {
        if (s) s->icon = icon_from_text(hwnd, reinterpret_cast<LPCSTR>(lp));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case STM_SETICON: {
      if (!s) return 0;
      HICON old = s->icon;
      s->icon = static_cast<HICON>(wp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case STM_GETICON:
      return s ? s->icon : 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void register_static_class() {
  WNDCLASS wc{};
  wc.style = CS_PARENTDC;
  wc.lpfnWndProc = static_proc;
  wc.cbWndExtra = 4;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "static";
  register_system_class(&wc);
}

void reset_statics() { states().clear(); }

}  // namespace win::user

// WIDGETS' start-up: the instance handle, the registration of the eight global classes (a failure
// refuses the load), the shared "Helv" font with its use count, and the helpers the controls share.
#include <cstring>

#include "../../util/common/libstart.h"
#include "internal.h"

namespace {

// The shared text font of the helvtext controls; one copy for every program that loads WIDGETS.
HFONT g_font = 0;
WORD g_font_uses = 0;

}  // namespace

namespace widgets {

HFONT create_helv() {
  return CreateFont(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Helv");
}

std::string window_text(HWND hwnd, int chars) {
  std::string text(static_cast<size_t>(chars) + 1, '\0');
  GetWindowText(hwnd, text.data(), chars + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

void invert_client(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  InvertRect(dc, &r);
  ReleaseDC(hwnd, dc);
}

void press_down(HWND hwnd, int pressed, bool invert) {
  SetCapture(hwnd);
  if (invert) invert_client(hwnd);
  SetWindowWord(hwnd, pressed, 1);
}

void press_up(HWND hwnd, int pressed, bool invert) {
  if (GetCapture() != hwnd) return;
  ReleaseCapture();
  SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetWindowWord(hwnd, GWW_ID)), MAKELPARAM(hwnd, 0));
  if (!IsWindow(hwnd)) return;
  UpdateWindow(hwnd);
  if (invert) invert_client(hwnd);
  SetWindowWord(hwnd, pressed, 0);
}

bool register_widget_class(const ClassSpec& spec) {
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW | (spec.class_dc ? CS_CLASSDC : 0);
  wc.lpfnWndProc = spec.proc;
  wc.cbClsExtra = spec.cls_extra;
  wc.cbWndExtra = spec.wnd_extra;
  wc.hInstance = win_module_instance;
  wc.hIcon = spec.icon;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = spec.background;
  wc.lpszClassName = spec.name;
  return RegisterClass(&wc) != 0;
}

COLORREF get_colour(HWND hwnd, int offset) {
  return MAKELONG(GetWindowWord(hwnd, offset), GetWindowWord(hwnd, offset + 2));
}

void set_colour(HWND hwnd, int offset, COLORREF colour) {
  SetWindowWord(hwnd, offset, LOWORD(colour));
  SetWindowWord(hwnd, offset + 2, HIWORD(colour));
}

}  // namespace widgets

int LibMain(HINSTANCE, WORD, WORD heap_size, LPSTR) {
  g_font = 0;
  g_font_uses = 0;
  widgets::reset_devtitle_registry();
  // In this order: "helvtext", "shadow", "iconbtn", "iconbtnsolid", "devtitle", "bargraph",
  // "MorvaneGraph", "piegraph".
  if (!widgets::register_text_classes() || !widgets::register_iconbtn_classes() ||
      !widgets::register_devtitle_class() || !widgets::register_bargraph_class() ||
      !widgets::register_linegraph_class() || !widgets::register_piegraph_class())
    return 0;
  if (heap_size != 0) UnlockData(0);
  return 1;
}

int WEP(int) { return 1; }

extern "C" {

HFONT HELVTEXT_CREATE_FONT() { return widgets::create_helv(); }

HFONT HELVTEXTCREATEFONT() {
  if (g_font_uses == 0) g_font = widgets::create_helv();
  if (g_font) ++g_font_uses;
  return g_font;
}

HFONT HELVTEXT_GET_FONT() { return g_font; }

WORD HELVTEXT_DESTROY_FONT() {
  if (g_font_uses == 0) return 0;
  if (--g_font_uses == 0) {
    DeleteObject(g_font);
    g_font = 0;
  }
  return g_font_uses;
}

HWND CREATEWHPUSHBUTTON(HWND parent, LPCSTR caption, int16_t x, int16_t y, int16_t cx, int16_t cy, int16_t id,
                        DWORD style) {
  return CreateWindow("button", caption, style | WS_CHILD | WS_TABSTOP, x, y, cx, cy, parent,
                      static_cast<HMENU>(id), static_cast<HINSTANCE>(GetWindowWord(parent, GWW_HINSTANCE)), nullptr);
}

HWND CREATEPUSHBUTTON(HWND parent, LPCSTR caption, int16_t x, int16_t y, int16_t id, DWORD style) {
  return CREATEWHPUSHBUTTON(parent, caption, x, y, 55, 20, id, style);
}

}  // extern "C"

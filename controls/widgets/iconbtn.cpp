// Icon buttons ("iconbtn" over the parent's pixels, "iconbtnsolid" on the window colour): an icon
// named by the window text, from the creating module or from WIDGETS, with an optional overlay
// character, inverted while pressed; the release of the button tells the parent wherever it happens.
#include <cstdio>

#include "internal.h"

namespace {

// The overlay font, made by the first button and counted by the buttons made while it exists.
HFONT g_overlay_font = 0;
WORD g_overlay_uses = 0;

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  const std::string name = widgets::window_text(hwnd, ICONBTN_NAME_CHARS);
  const auto inst = static_cast<HINSTANCE>(GetWindowWord(hwnd, ICONBTN_WW_INSTANCE));
  HICON icon = inst ? LoadIcon(inst, name.c_str()) : 0;
  if (!icon) icon = LoadIcon(win_module_instance, name.c_str());
  if (icon) DrawIcon(dc, 0, 0, icon);
  RECT r;
  GetClientRect(hwnd, &r);
  if (const WORD code = GetWindowWord(hwnd, ICONBTN_WW_OVERLAY)) {
    const std::string text = widgets::overlay_text(code);
    HGDIOBJ old = g_overlay_font ? SelectObject(dc, g_overlay_font) : 0;
    SetBkMode(dc, TRANSPARENT);
    RECT t = r;
    t.top += 1;
    // Black, in a one-pixel white outline: the arrows under it are black too.
    SetTextColor(dc, RGB(255, 255, 255));
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        if (!dx && !dy) continue;
        RECT o = t;
        OffsetRect(&o, dx, dy);
        DrawText(dc, text.c_str(), -1, &o, DT_CENTER | DT_VCENTER);
      }
    SetTextColor(dc, RGB(0, 0, 0));
    DrawText(dc, text.c_str(), -1, &t, DT_CENTER | DT_VCENTER);
    if (old) SelectObject(dc, old);
  }
  // Inverted while pressed only when the button inverts: a button that does not would stay inverted
  // after the release, which inverts nothing back.
  if (GetWindowWord(hwnd, ICONBTN_WW_PRESSED) && GetWindowWord(hwnd, ICONBTN_WW_INVERT)) InvertRect(dc, &r);
  EndPaint(hwnd, &ps);
}

HWND create(LPCSTR cls, HINSTANCE inst, HWND parent, LPCSTR icon, int16_t id, int16_t x, int16_t y, int16_t cx,
            int16_t cy) {
  return CreateWindow(cls, icon, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, cx, cy, parent,
                      static_cast<HMENU>(id), inst, nullptr);
}

}  // namespace

namespace widgets {

std::string overlay_text(WORD code) {
  if (code == ICONBTN_OVERLAY_STAR) return "*";
  if (code == ICONBTN_OVERLAY_QUESTION) return "?";
  char text[8];
  if (HIBYTE(code)) std::snprintf(text, sizeof text, "%c", HIBYTE(code));
  else std::snprintf(text, sizeof text, "%d", code);
  return text;
}

bool register_iconbtn_classes() {
  g_overlay_font = 0;
  g_overlay_uses = 0;
  return register_widget_class({WIDGETS_CLASS_ICONBTN, ICONBUTTONWINDPROC, 8, 0, true}) &&
         register_widget_class({WIDGETS_CLASS_ICONBTNSOLID, ICONBUTTONWINDPROC, 8, static_cast<HBRUSH>(COLOR_WINDOW + 1), true});
}

}  // namespace widgets

extern "C" {

LRESULT ICONBUTTONWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      SetWindowWord(hwnd, ICONBTN_WW_PRESSED, 0);
      SetWindowWord(hwnd, ICONBTN_WW_OVERLAY, 0);
      SetWindowWord(hwnd, ICONBTN_WW_INSTANCE, reinterpret_cast<const CREATESTRUCT*>(lp)->hInstance);
      if (!g_overlay_font) g_overlay_font = widgets::create_helv();
      if (g_overlay_font) ++g_overlay_uses;
      return 0;
    case WM_DESTROY:
      if (g_overlay_uses && --g_overlay_uses == 0) {
        DeleteObject(g_overlay_font);
        g_overlay_font = 0;
      }
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_SETTEXT: {
      // The new icon name first, so that the repaint shows the new icon at once.
      const LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateWindow(hwnd);
      return r;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      const bool invert = GetWindowWord(hwnd, ICONBTN_WW_INVERT) != 0;
      if (msg == WM_LBUTTONDOWN) widgets::press_down(hwnd, ICONBTN_WW_PRESSED, invert);
      else widgets::press_up(hwnd, ICONBTN_WW_PRESSED, invert);
      return 0;
    }
    case ICONBTN_MSG_ISPRESSED:
      return GetCapture() == hwnd && GetWindowWord(hwnd, ICONBTN_WW_PRESSED) ? 1 : 0;
    case ICONBTN_MSG_OVERLAY:
      SetWindowWord(hwnd, ICONBTN_WW_OVERLAY, wp);
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateWindow(hwnd);
      return 0;
    case ICONBTN_MSG_INVERT:
      SetWindowWord(hwnd, ICONBTN_WW_INVERT, wp);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

HWND ICONBTN_CREATE(HINSTANCE inst, HWND parent, LPCSTR icon, int16_t id, int16_t x, int16_t y, int16_t cx,
                    int16_t cy) {
  HWND h = create(WIDGETS_CLASS_ICONBTN, inst, parent, icon, id, x, y, cx, cy);
  if (h) SetWindowWord(h, ICONBTN_WW_INVERT, 1);
  return h;
}

HWND ICONBTN_DUMBCREATE(HINSTANCE inst, HWND parent, LPCSTR icon, int16_t id, int16_t x, int16_t y, int16_t cx,
                        int16_t cy) {
  HWND h = create(WIDGETS_CLASS_ICONBTN, inst, parent, icon, id, x, y, cx, cy);
  if (h) SetWindowWord(h, ICONBTN_WW_INVERT, 0);
  return h;
}

HWND ICONBTNSOLID_CREATE(HINSTANCE inst, HWND parent, LPCSTR icon, int16_t id, int16_t x, int16_t y, int16_t cx,
                         int16_t cy) {
  return create(WIDGETS_CLASS_ICONBTNSOLID, inst, parent, icon, id, x, y, cx, cy);
}

}  // extern "C"

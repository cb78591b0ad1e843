// Generic windows: the same window code runs as a popup or, when the caller names a frame, as an MDI
// child of that frame's client, after asking the frame whether it may be made. Built with the
// display layers.
#include "handylib.h"

namespace {

constexpr DWORD kGenPopup = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;                  // 0x90C80000
constexpr DWORD kGenMdi = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;   // 0x50CA0000

// True when the frame refuses the MDI child.
bool frame_refuses(HWND frame, HWND client, LPCSTR caption) {
  return SendMessage(frame, HANDYLIB_MSG_ASKCREATE, client, reinterpret_cast<LPARAM>(caption)) != 0;
}

}  // namespace

extern "C" {

HWND CREATEGENWINDOW(LPCSTR cls, LPCSTR caption, DWORD style, int16_t x, int16_t y, int16_t width, int16_t height,
                     HWND parent, HMENU menu, HINSTANCE instance, void* param, HWND frame) {
  if (!frame)
    return CreateWindow(cls, caption, style | kGenPopup, x, y, width, height, parent, menu, instance, param);
  if (frame_refuses(frame, parent, caption)) return 0;
  MDICREATESTRUCT mc{cls, caption, instance, x, y, width, height, static_cast<LONG>(style | kGenMdi),
                     reinterpret_cast<LPARAM>(param)};
  return static_cast<HWND>(LOWORD(SendMessage(parent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc))));
}

LRESULT DEFGENWINDOWPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, int16_t mdi) {
  return mdi ? DefMDIChildProc(hwnd, msg, wp, lp) : DefWindowProc(hwnd, msg, wp, lp);
}

HWND CREATEGENCHILDREN(HWND parent, HINSTANCE instance, int16_t x, int16_t y, WORD form_id, DWORD style, LPCSTR cls,
                       LPCSTR library, LPCSTR caption, HWND frame, DWORD) {
  if (!frame) return CREATECHILDREN(parent, instance, x, y, form_id, style, cls, library);
  if (frame_refuses(frame, parent, caption)) return 0;
  const HINSTANCE client_instance = static_cast<HINSTANCE>(GetWindowWord(parent, GWW_HINSTANCE));
  return CREATEMDICHILDREN(parent, client_instance, x, y, form_id, style, cls, library);
}

}  // extern "C"

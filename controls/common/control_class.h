// Shared by the control libraries: registration of a control's global class (redrawn on size
// changes, arrow cursor, window-colour background).
#pragma once

#include <windows.h>

namespace controls_common {

inline ATOM register_control_class(LPCSTR name, WNDPROC proc, int wnd_extra, HINSTANCE owner, int class_extra = 0) {
  WNDCLASS wc{};
  wc.cbClsExtra = class_extra;
  wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = wnd_extra;
  wc.hInstance = owner;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = name;
  return RegisterClass(&wc);
}

}  // namespace controls_common

// Start-up check shared by the utility libraries: a library without a local heap refuses to load
// after a system-modal box that names it.
#pragma once

#include <cstdio>

#include <windows.h>

namespace util_common {

// True when the library may load; otherwise shows "LibMain Error in <NAME>.DLL" captioned "DLL Error".
inline bool library_may_start(WORD heap_size, const char* module_name) {
  if (heap_size != 0) {
    UnlockData(0);
    return true;
  }
  char text[64];
  std::snprintf(text, sizeof text, "LibMain Error in %s.DLL", module_name);
  MessageBox(0, text, "DLL Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
  return false;
}

}  // namespace util_common

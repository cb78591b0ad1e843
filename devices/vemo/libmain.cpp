// VEMO's start: the instance handle and the classes of the status and board status windows.
#include <windows.h>

#include "../../controls/common/control_class.h"
#include "internal.h"

namespace vemo {
HINSTANCE g_instance = 0;
}

int LibMain(HINSTANCE instance, WORD, WORD heap_size, LPSTR) {
  vemo::g_instance = instance;
  if (heap_size == 0) {
    MessageBox(0, "LibMain Error in VEMO.DLL", "DLL Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  if (!controls_common::register_control_class(VEMO_STATUS_CLASS, VEMOSTATUSWNDPROC, 16, instance) ||
      !controls_common::register_control_class(VEMO_BOARD_CLASS, VEMOBOARDSTATUSWNDPROC, 10, instance))
    return 0;
  UnlockData(0);
  return 1;
}

int WEP(int) { return 1; }

// OSKA24's start: the instance handle and the status window's class.
#include <windows.h>

#include "../../controls/common/control_class.h"
#include "oska24.h"

int LibMain(HINSTANCE instance, WORD, WORD heap_size, LPSTR) {
  if (heap_size == 0) return 0;
  // The circuit-redundancy window's class is registered with that window, which is not built yet.
  if (!controls_common::register_control_class(OSKA24_STATUS_CLASS, OSKA24STATUSWINDPROC, OSKA24_STATUS_EXTRA, instance)) return 0;
  UnlockData(0);
  return 1;
}

int WEP(int) { return 1; }

// TOWRVIEW's start: the stack status window's class, registered for every module to create by name.
#include "control_class.h"
#include "stack.h"

int LibMain(HINSTANCE instance, WORD, WORD heap_size, LPSTR) {
  towrview::g_instance = instance;
  if (heap_size == 0) {
    MessageBox(0, "LibMain Error in MARU.DLL -- No Heap-o-trouble.", "DLL Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  if (!controls_common::register_control_class(MARU_STATUS_CLASS, MARUSTATUSWINDPROC, MARU_STATUS_EXTRA, instance,
                                               MARU_CLASS_EXTRA))
    return 0;
  UnlockData(0);
  return 1;
}

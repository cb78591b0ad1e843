// QWIL's start: the statistics window's class.
#include "control_class.h"
#include "stats.h"

int LibMain(HINSTANCE instance, WORD, WORD heap_size, LPSTR) {
  qwil::g_instance = instance;
  if (heap_size == 0) {
    MessageBox(0, "Internal Error -- no local heap.", "Qwil DLL Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  if (!controls_common::register_control_class(QWIL_CLASS, QWILSTATISTICSWNDPROC, QWIL_EXTRA, instance)) return 0;
  UnlockData(0);
  return 1;
}

// Windows still open when the library is freed go while their procedure exists.
int WEP(int) {
  qwil::destroy_windows();
  return 1;
}

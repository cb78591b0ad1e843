// LUNEKIB's start: the status window's class, registered for every module to create by name.
#include "control_class.h"
#include "status.h"

namespace lunekib {
void destroy_windows();
}

int LibMain(HINSTANCE instance, WORD, WORD heap_size, LPSTR) {
  lunekib::g_instance = instance;
  if (heap_size == 0) {
    MessageBox(0, "Internal Error -- no local heap.", "LUNEKIB DLL Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  if (!controls_common::register_control_class(LUNEKIB_STATUS_CLASS, LUNEKIBSTATUSPROC, LUNEKIB_STATUS_EXTRA, instance))
    return 0;
  UnlockData(0);
  return 1;
}

// Status windows still open when the library is freed go while their procedure exists.
int WEP(int) {
  lunekib::destroy_windows();
  return 1;
}

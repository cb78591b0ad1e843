// RTRMOD's start: the configuration window's class; no local heap, no module.
#include "control_class.h"
#include "rtrmod.h"

namespace rtrmod {
extern HINSTANCE g_instance;
void destroy_windows();
}  // namespace rtrmod

int LibMain(HINSTANCE instance, WORD, WORD heap_size, LPSTR) {
  rtrmod::g_instance = instance;
  if (!controls_common::register_control_class(RTRMOD_CLASS, RTRMODSTATUSWNDPROC, RTRMOD_EXTRA, instance)) return 0;
  if (heap_size == 0) return 0;
  UnlockData(0);
  return 1;
}

int WEP(int) {
  rtrmod::destroy_windows();
  return 1;
}

// RUNA's start: the instance handle and the classes of the status and configuration windows.
#include "../../controls/common/control_class.h"
#include "status.h"

int LibMain(HINSTANCE instance, WORD, WORD heap_size, LPSTR) {
  runa::g_instance = instance;
  if (!controls_common::register_control_class(RUNA_STATUS_CLASS, RUNAWNDPROC, RUNA_STATUS_EXTRA, instance)) return 0;
  if (!controls_common::register_control_class(RUNA_CONFIG_CLASS, RUNACONFIGWNDPROC, 0, instance)) return 0;
  if (heap_size == 0) {
    MessageBox(0, "Internal Error -- no local heap.", "Generic DLL Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  UnlockData(0);
  return 1;
}

int WEP(int) { return 1; }

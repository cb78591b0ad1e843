// SPANVIEW's start: the two window classes of the bridge windows.
#include <windows.h>

#include "../../controls/common/control_class.h"
#include "spanview.h"

int LibMain(HINSTANCE, WORD, WORD heap_size, LPSTR) {
  if (heap_size == 0) {
    MessageBox(0, "LibMain Error in SPANVIEW.DLL -- No Heap-o-trouble.", "DLL Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  UnlockData(0);
  return controls_common::register_control_class(SPANVIEW_SPTREE_CLASS, SPANVIEWSPTREEPROC, 24, win_module_instance) &&
                 controls_common::register_control_class(SPANVIEW_FILTDB_CLASS, SPANVIEWFILTERDBWINDPROC, 14, win_module_instance)
             ? 1
             : 0;
}

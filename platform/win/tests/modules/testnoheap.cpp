// Test library without a local heap: its start-up refuses the load, as the suite's libraries do.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD heap, LPSTR) {
  if (heap == 0) {
    MessageBox(0, "LibMain Error in TESTNOHEAP.DLL", "DLL Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  return 1;
}

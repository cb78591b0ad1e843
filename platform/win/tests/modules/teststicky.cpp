// Test library linked so that the loader never unmaps it: freeing and loading it again must work.
#include <windows.h>

extern "C" {
WIN_EXPORT int STICKY_STARTS = 0;
}

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  ++STICKY_STARTS;
  return 1;
}

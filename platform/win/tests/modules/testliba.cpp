// Test library: counts its start-ups and exits, exports a name TESTLIBB exports too, and an ordinal.
#include <windows.h>
#include <win16/module.h>

extern "C" {
WIN_EXPORT int LIBA_STARTS = 0;
WIN_EXPORT int LIBA_EXITS = 0;
WIN_EXPORT WORD LIBA_HEAP = 0;

WIN_EXPORT int SHARED_NAME(void) { return 1; }
WIN_EXPORT int LIBA_ADD(int a, int b) { return a + b; }
WIN_EXPORT HINSTANCE LIBA_INSTANCE(void) { return win_module_instance; }
}

WIN_ORDINALS({7, "LIBA_ADD"}, {8, "SHARED_NAME"});

int LibMain(HINSTANCE, WORD, WORD heap, LPSTR) {
  ++LIBA_STARTS;
  LIBA_HEAP = heap;
  return 1;
}

int WEP(int) {
  ++LIBA_EXITS;
  OutputDebugString("TESTLIBA WEP\n");
  return 1;
}

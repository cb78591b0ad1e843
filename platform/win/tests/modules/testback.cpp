// Test library imported by TESTREFUSE; its start-up routine loads TESTREFUSE back and keeps it.
#include <windows.h>
#include <win16/module.h>

extern "C" {
WIN_EXPORT HINSTANCE BACK_LOADED = 0;
WIN_EXPORT int BACK_VALUE(void) { return 3; }
}

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  BACK_LOADED = LoadLibrary("TESTREFUSE.DLL");
  return 1;
}

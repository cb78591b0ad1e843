// Test library whose start-up routine loads and frees its own file, and notes its usage count then.
#include <windows.h>
#include <win16/module.h>

extern "C" {
WIN_EXPORT int SELF_USAGE_IN_LIBMAIN = -1;
WIN_EXPORT int SELF_VALUE(void) { return 17; }
}

int LibMain(HINSTANCE self, WORD, WORD, LPSTR) {
  SELF_USAGE_IN_LIBMAIN = GetModuleUsage(self);
  HINSTANCE again = LoadLibrary("TESTSELF.DLL");
  if (again != self) return 0;
  FreeLibrary(again);
  return 1;
}

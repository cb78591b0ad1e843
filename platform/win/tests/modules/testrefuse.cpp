// Test library that imports TESTBACK and refuses to start.
#include <windows.h>
#include <win16/module.h>

extern "C" int BACK_VALUE(void);
extern "C" WIN_EXPORT int REFUSE_VALUE(void) { return BACK_VALUE(); }

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 0; }

// Test library that imports TESTGONE.
#include <windows.h>

extern "C" int GONE_VALUE(void);
extern "C" WIN_EXPORT int NEEDS_VALUE(void) { return GONE_VALUE() + 1; }

// Test library that a test hides, so that its importer cannot load.
#include <windows.h>

extern "C" WIN_EXPORT int GONE_VALUE(void) { return 5; }

// Test library that imports TESTLIBA and exports a name of its own that TESTLIBA also exports.
#include <windows.h>

extern "C" int LIBA_ADD(int a, int b);

extern "C" {
WIN_EXPORT int SHARED_NAME(void) { return 2; }
WIN_EXPORT int LIBB_CALLS_A(void) { return LIBA_ADD(40, 2); }
}

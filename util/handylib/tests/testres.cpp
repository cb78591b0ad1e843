// Test resource library of the utility tests: string tables only.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

// Test resource library of the utility tests: string tables and a window form.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

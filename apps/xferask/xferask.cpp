// XFERASK: the resource library of XFERAPP's request templates; no code beyond the start.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

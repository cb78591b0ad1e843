// AGTTEXT: a library with no resources and no code beyond its start.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

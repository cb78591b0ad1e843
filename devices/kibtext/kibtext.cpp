// KIBTEXT: the model names of the chassis boards by board type code; a string table and no code.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

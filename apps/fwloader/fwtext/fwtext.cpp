// FWTEXT: the texts of the download window's boxes; a string table and no code.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

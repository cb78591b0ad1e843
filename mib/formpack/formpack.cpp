// FORMPACK: a resource library of the MIB group windows' forms and value texts; no code of its own.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

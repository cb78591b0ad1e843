// Resource library of the window-form tests: forms, dialog templates and menus, no code.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

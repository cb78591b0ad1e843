// The tests' chassis module: only its resources (board-control icons and menus, the backplane
// pictures and the "EDITHXL" dialog) are used.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

// Stand-in name library: only string resources; nothing runs at load.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

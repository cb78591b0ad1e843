// STDASKII and STDASK: resource libraries of the standard MIB request templates (built from one
// source, each with its own templates); no code beyond the start.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

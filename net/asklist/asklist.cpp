// ASKLIST: a resource-only library of request templates; SNMPIF loads it by name for template module 0.
#include <windows.h>

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

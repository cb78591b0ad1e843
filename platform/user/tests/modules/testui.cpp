// The user layer's fixture library: all it carries is in testui.rc. Its export hands back its instance.
#include <windows.h>

extern "C" WIN_EXPORT HINSTANCE TESTUI_INSTANCE(void) { return win_module_instance; }

// Resource fixture library: all it carries is in resmod.rc. Its export hands back its instance.
#include <windows.h>

extern "C" WIN_EXPORT HINSTANCE RESMOD_INSTANCE(void) { return win_module_instance; }

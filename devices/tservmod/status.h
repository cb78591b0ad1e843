// Inside TSERVMOD: the module instance and the open status windows.
#pragma once

#include <windows.h>

#include "tservmod.h"

namespace tservmod {

extern HINSTANCE g_instance;

// Status windows still open when the library goes are destroyed while their procedure exists.
void destroy_windows();

}  // namespace tservmod

// How a module of the suite introduces itself to the stand-in kernel. Every module is built with a
// small stub (module_stub.cpp) that hands this descriptor over when the shared object is loaded.
#pragma once

#include <cstddef>

#include "kernel.h"

extern "C" {

// An entry of a module's ordinal table: exports reached by number as well as by name.
struct WinOrdinal {
  WORD ordinal;
  const char* name;
};

enum WinModuleKind : int { WIN_MODULE_LIBRARY = 1, WIN_MODULE_PROGRAM = 2 };

struct WinModuleDescriptor {
  const char* name;           // "SNMPIF"
  int kind;                   // WinModuleKind
  WORD heap_size;             // local heap handed to LibMain; 0 = none
  const char* imports;        // modules it links against, comma-separated
  LIBMAINPROC lib_main;       // may be null
  WEPPROC wep;                // may be null
  WINMAINPROC win_main;       // programs
  const WinOrdinal* ordinals; // terminated by {0, nullptr}; may be null
  const unsigned char* resources;
  size_t resources_size;
  HINSTANCE* instance_slot;   // the module's win_module_instance
  const void* self_address;   // an address inside the module, to find its shared object
};

// Called from the shared object's constructor. The kernel runs LibMain later, after the load.
void win_register_module(const WinModuleDescriptor* descriptor);
// Called from the shared object's destructor.
void win_unregister_module(const WinModuleDescriptor* descriptor);

}  // extern "C"

// A module with exports reached by ordinal defines its table once:
//   WIN_ORDINALS({1, "d_open"}, {2, "d_close"});
#define WIN_ORDINALS(...) \
  extern "C" __attribute__((visibility("hidden"))) const WinOrdinal win_module_ordinals[] = {__VA_ARGS__, {0, nullptr}}

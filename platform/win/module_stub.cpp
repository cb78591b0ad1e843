// Linked into every module: hands the module's descriptor (name, entry points, resources, ordinal
// table) to the stand-in kernel when the shared object is loaded.
#include <win16/module.h>

#define WIN_HIDDEN __attribute__((visibility("hidden")))
#define WIN_WEAK __attribute__((weak, visibility("hidden")))

extern "C" {
WIN_HIDDEN HINSTANCE win_module_instance = 0;

WIN_WEAK int LibMain(HINSTANCE, WORD, WORD, LPSTR);
WIN_WEAK int WEP(int);
WIN_WEAK int WinMain(HINSTANCE, HINSTANCE, LPSTR, int);
WIN_WEAK extern const WinOrdinal win_module_ordinals[];
WIN_WEAK extern const unsigned char win_module_resources[];
WIN_WEAK extern const size_t win_module_resources_size;
}

namespace {

WinModuleDescriptor descriptor() {
  WinModuleDescriptor d{};
  d.name = WIN_MODULE_NAME;
  d.kind = WIN_MODULE_KIND;
  d.heap_size = WIN_MODULE_HEAPSIZE;
  d.imports = WIN_MODULE_DEPS;
  d.lib_main = LibMain;
  d.wep = WEP;
  d.win_main = WinMain;
  d.ordinals = win_module_ordinals;
  d.resources = win_module_resources;
  d.resources_size = &win_module_resources_size ? win_module_resources_size : 0;
  d.instance_slot = &win_module_instance;
  d.self_address = reinterpret_cast<const void*>(&win_module_instance);
  return d;
}

const WinModuleDescriptor* g_registered = nullptr;

__attribute__((constructor)) void register_module() {
  static const WinModuleDescriptor d = descriptor();
  g_registered = &d;
  win_register_module(&d);
}
__attribute__((destructor)) void unregister_module() {
  if (g_registered) win_unregister_module(g_registered);
}

}  // namespace

// Stand-ins of the two title modules for MAPHOST's registration test, built as WIDGETS and as CAPTBAR
// (FAKETITLES_CAPTBAR) into a directory only that test puts on the module path: each keeps the
// answering windows registered with it, as the real registries do.
#include <windows.h>

#include <vector>

namespace {
std::vector<HWND> g_registered;
}

extern "C" {
#ifdef FAKETITLES_CAPTBAR
WIN_EXPORT HWND TITLEREGISTER(HWND window) {
  g_registered.assign(1, window);
  return window;
}
#else
WIN_EXPORT void DEVTITLE_REGISTER(HWND window) {
  if (g_registered.size() < 5) g_registered.push_back(window);
}
#endif
WIN_EXPORT const std::vector<HWND>* FAKETITLES_REGISTERED() { return &g_registered; }
}

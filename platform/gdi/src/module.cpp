// The display layer joins every session: its start hook installs the kernel's display hooks and a
// fresh screen, and starts the live viewer when asked (SUITE_VIEWER=1 with an X display); its end hook
// writes a pending --screenshot, stops the viewer and forgets every GDI object.
#include <cstdlib>

#include <win16/input.h>
#include <win16/session.h>

#include "gdi_internal.h"

namespace win::gdi {
namespace {

void reset_all() {
  screen_reset();
  objects_reset();
  printer_reset();
  input_reset();
  extra_def_procs().clear();
  menu_bar_painter() = nullptr;
  scroll_bar_painter() = nullptr;
}

void on_start() {
  reset_all();
  install_paint_hooks();
  screen();
  const char* v = std::getenv("SUITE_VIEWER");
  if (v && std::string(v) == "1") viewer_start();
}

void on_end() {
  screenshot_at_exit_write();
  viewer_stop();
  // The kernel tears the windows down after this: without the hooks, nothing is drawn any more.
  kernel().hooks = DisplayHooks{};
  reset_all();
}

struct Registrar {
  Registrar() { session_add_hooks(on_start, on_end); }
} registrar;

}  // namespace
}  // namespace win::gdi

// LOOPDRAW's start-up: the instance handle and the three global classes.
#include "../../util/common/libstart.h"
#include "../../util/faultbox/faultbox.h"
#include "control.h"

namespace {
HINSTANCE g_instance = 0;
}  // namespace

namespace loopdraw {
HINSTANCE instance() { return g_instance; }
}  // namespace loopdraw

int LibMain(HINSTANCE inst, WORD, WORD heap_size, LPSTR) {
  if (!util_common::library_may_start(heap_size, "LOOPDRAW")) return 0;
  g_instance = inst;
  const bool map = loopdraw::register_map_class();
  const bool list = loopdraw::register_list_class();
  const bool info = loopdraw::register_info_class();
  if (!map && !list && !info) OOPSBOX(inst, 641, 640);
  return 1;
}

int WEP(int) { return 1; }

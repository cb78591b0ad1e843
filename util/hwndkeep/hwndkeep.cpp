// HWNDKEEP: the first save of each handle wins; readers check with IsWindow that it still lives.
#include "hwndkeep.h"

#include "../common/libstart.h"

namespace {

HWND g_statlog_main = 0;
HWND g_token_ring = 0;
HWND g_statlog = 0;

void keep_first(HWND& slot, HWND hwnd) {
  if (!slot) slot = hwnd;
}

HWND report(HWND slot, HWND* out) {
  if (out) *out = slot;
  return slot;
}

}  // namespace

extern "C" {

void SAVESTATLOGMAINHWND(HWND hwnd) { keep_first(g_statlog_main, hwnd); }
HWND GETSTATLOGMAINHWND(HWND* out) { return report(g_statlog_main, out); }
void SAVETOKENRINGHWND(HWND hwnd) { keep_first(g_token_ring, hwnd); }
HWND GETTOKENRINGHWND(HWND* out) { return report(g_token_ring, out); }
void SAVESTATLOGHWND(HWND hwnd) { keep_first(g_statlog, hwnd); }
HWND GETSTATLOGHWND(HWND* out) { return report(g_statlog, out); }

}  // extern "C"

int LibMain(HINSTANCE, WORD, WORD heap_size, LPSTR) { return util_common::library_may_start(heap_size, "HWNDKEEP"); }

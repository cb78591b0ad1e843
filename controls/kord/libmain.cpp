// KORD's start-up: the instance handle and the registration of "kordboard".
#include "internal.h"


namespace kord {
HINSTANCE g_instance = 0;
}  // namespace kord

int LibMain(HINSTANCE inst, WORD, WORD heap_size, LPSTR) {
  if (heap_size == 0) {
    MessageBox(0, "LibMain Error in KORD.DLL", "DLL Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  // Undoes the lock that the library's entry code leaves on the data segment when it sets up the
  // local heap.
  UnlockData(0);
  kord::reset_flash();
  if (KORDBOARD_INIT(inst) != 0) {
    MessageBox(0, "LibMain Error in KORD.DLL", "Registering Window Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  kord::g_instance = inst;
  return 1;
}

int WEP(int) { return 1; }

// Zero means success here, the reverse of register_board_class, and LibMain tests for it that way.
extern "C" int16_t KORDBOARD_INIT(HINSTANCE inst) { return kord::register_board_class(inst) ? 0 : 1; }

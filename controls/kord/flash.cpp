// The flash table shared by every "kordboard" of every task: one 64-entry block of {window, count}
// and one 250 ms system timer, both made with the first flashing port and dropped with the last.
#include "internal.h"

namespace {

struct FlashEntry {
  HWND hwnd;
  WORD count;
};

HGLOBAL g_table = 0;
UINT g_timer = 0;

FlashEntry* lock() { return g_table ? static_cast<FlashEntry*>(GlobalLock(g_table)) : nullptr; }
void unlock() { GlobalUnlock(g_table); }

// Frees the table and kills the timer when no entry is left.
void drop_if_empty(FlashEntry* t) {
  for (int i = 0; i < KORD_FLASH_ENTRIES; ++i)
    if (t[i].hwnd) {
      unlock();
      return;
    }
  unlock();
  if (g_timer) KillTimer(0, g_timer);
  g_timer = 0;
  GlobalFree(g_table);
  g_table = 0;
}

void leave(HWND hwnd, bool whole) {
  FlashEntry* t = lock();
  if (!t) return;
  for (int i = 0; i < KORD_FLASH_ENTRIES; ++i)
    if (t[i].hwnd == hwnd) {
      if (whole || --t[i].count == 0) t[i] = FlashEntry{0, 0};
      break;
    }
  drop_if_empty(t);
}

}  // namespace

namespace kord {

void flash_join(HWND hwnd) {
  if (!g_table) g_table = GlobalAlloc(GHND, sizeof(FlashEntry) * KORD_FLASH_ENTRIES);
  FlashEntry* t = lock();
  if (!t) return;
  int free_slot = -1;
  bool found = false;
  for (int i = 0; i < KORD_FLASH_ENTRIES && !found; ++i) {
    if (t[i].hwnd == hwnd) {
      ++t[i].count;
      found = true;
    } else if (!t[i].hwnd && free_slot < 0) free_slot = i;
  }
  if (!found && free_slot >= 0) t[free_slot] = FlashEntry{hwnd, 1};
  unlock();
  if (!g_timer) g_timer = SetTimer(0, 0, KORD_FLASH_MS, FLASHTIMERPROC);
}

void flash_leave(HWND hwnd) { leave(hwnd, false); }
void flash_forget(HWND hwnd) { leave(hwnd, true); }
bool flash_timer_running() { return g_timer != 0; }

void reset_flash() {
  g_table = 0;
  g_timer = 0;
}

}  // namespace kord

extern "C" void FLASHTIMERPROC(HWND, UINT, UINT, DWORD) {
  for (int i = 0; i < KORD_FLASH_ENTRIES; ++i) {
    FlashEntry* t = lock();
    if (!t) return;
    HWND hwnd = t[i].hwnd;
    unlock();
    if (hwnd) SendMessage(hwnd, WM_TIMER, 0, 0);
  }
}

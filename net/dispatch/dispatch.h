// DISPATCH, the frame dispatcher on the receive road: PD_DELIVER_PACKET takes the frames FRAMEBUF
// queued and hands each to every registered handler whose selector matches it.
#pragma once

#include <windows.h>

constexpr int DISPATCH_ENTRIES = 20;
// Selectors: the maker's management frames, every frame; any other value is the word at offset 12
// as stored (ethertype 0x0800 is registered as 0x0008).
constexpr int16_t PD_SELECT_MANAGEMENT = 0;
constexpr int16_t PD_SELECT_ALL = -1;
constexpr WORD PD_MANAGEMENT_MIN_LENGTH = 84;
constexpr WORD PD_SIGNATURE_OFFSET = 78;

enum : int16_t { PD_REGISTERED = 0, PD_TABLE_FULL = 1 };

// A handler gets the frame only for the call; it is released afterwards. Its result is ignored.
using PD_HANDLER = int (*)(WORD length, BYTE* frame);

extern "C" {
WIN_EXPORT int16_t _DISPATCH_STARTUP_NOTIFY(void);
WIN_EXPORT int16_t _DISPATCH_SHUTDOWN_NOTIFY(void);
WIN_EXPORT int16_t _PD_REGISTER(int16_t selector, PD_HANDLER handler);
WIN_EXPORT int16_t _PD_UNREGISTER(int16_t selector, PD_HANDLER handler);
WIN_EXPORT int PD_DELIVER_PACKET(void);
}

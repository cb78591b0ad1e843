// OSKA's statistics window: the packet and collision counts of the whole repeater, one board or one
// port, read on every tick of the poll timer.
#pragma once

#include <cstdint>

#include <windows.h>

inline constexpr char OSKA_STATS_CLASS[] = "oskastatwindows";

// The statistics window's words (10 extra bytes).
enum : int {
  OSKA_SW_POLL = 0,         // the level's template while a request is out, above it when idle
  OSKA_SW_OUTSTANDING = 2,  // requests sent and not yet answered
  OSKA_SW_BOARD = 4,
  OSKA_SW_PORT = 6,         // the port index (0-based)
  OSKA_SW_ERROR = 8,        // an error box was shown since the last good reply
  OSKA_STATS_EXTRA = 10,
};

// Children of the statistics window.
enum : int {
  OSKA_SC_TITLE = 201,
  OSKA_SC_HELP = 202,
  OSKA_SC_CANCEL = 203,
  OSKA_SC_PACKETS_LABEL = 207,
  OSKA_SC_COLLISIONS_LABEL = 208,
  OSKA_SC_PACKETS = 209,
  OSKA_SC_COLLISIONS = 210,
  OSKA_SC_NAME = 211,
  OSKA_SC_RENAME = 212,
  OSKA_SC_PORT = 213,
};

enum : WORD {
  OSKA_T_STATS_DEVICE = 1630,
  OSKA_T_STATS_BOARD = 1631,
  OSKA_T_STATS_PORT = 1632,
  OSKA_T_STATSBOARDNAME = 1609,
  OSKA_TXT_STATS_CAPTION = 1100,
};

extern "C" {
WIN_EXPORT HWND OSKASTATS_DEVICE(HINSTANCE inst, HWND owner, int16_t x, int16_t y, const DWORD* ip, LPCSTR community);
WIN_EXPORT HWND OSKASTATS_BOARD(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int16_t board, const DWORD* ip,
                                LPCSTR community);
WIN_EXPORT HWND OSKASTATS_PORT(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int16_t board, int16_t port_index,
                               const DWORD* ip, LPCSTR community);
WIN_EXPORT LRESULT OSKASTATSWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp);
}

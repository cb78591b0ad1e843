// RUNA's status window, shared by its sources.
#pragma once

#include <windows.h>

#include "queryfns.h"
#include "runa.h"

namespace runa {

extern HINSTANCE g_instance;

// The pictures' cells: tall enough for a state label's three letters one under the other; twelve
// station cells end before the ring pictures.
inline constexpr int CELL_CX = 12, CELL_CY = 38;
// Where the pictures sit: the station pictures' left edge, picture 2 (ports 13-24) above picture 3
// (ports 1-12), each with its numbering under it; the ring pictures beside them.
inline constexpr int PICTURE_X = 56, PICTURE2_Y = 80, PICTURE3_Y = 136, RING_X = 220, NUMBERING_CY = 15;
inline constexpr int RING_LABEL_X = 205, RING_LABEL_CX = 54;

inline WORD word_of(HWND h, int offset) { return static_cast<WORD>(GetWindowWord(h, offset)); }
inline QUERYFNS_HANDLE query_of(HWND h) { return reinterpret_cast<QUERYFNS_HANDLE>(GetWindowPtr(h, RUNA_WW_QUERY)); }

// The MAC address the station table holds for (board 1, port); false when no row names that port.
bool station_on_port(HWND h, int port, BYTE mac[6]);

// The menu commands (the status window's WM_COMMAND with lParam 0).
void on_menu_command(HWND h, WORD id);

// The poll (poll.cpp): the reply dispatcher every message passes first, the port SETs, the state
// display modes and the clean-up of a window's walk state.
void on_reply(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void set_port_admin(HWND h, int port, DWORD value);
void enable_station_ports(HWND h);
void set_display_mode(HWND h, WORD mode, const char* label);
// A statistic display mode (203, 205-215); false for another command.
bool set_statistic_mode(HWND h, WORD command);
void forget_walk(HWND h);

}  // namespace runa

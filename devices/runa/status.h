// RUNA's status window, shared by its sources.
#pragma once

#include <windows.h>

#include "queryfns.h"
#include "runa.h"

namespace runa {

extern HINSTANCE g_instance;

// The pictures' cells: twelve station cells end before the ring pictures at x = 220.
inline constexpr int CELL_CX = 11, CELL_CY = 26;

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

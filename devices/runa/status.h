// RUNA's status window, shared by its sources.
#pragma once

#include <windows.h>

#include "queryfns.h"
#include "runa.h"

namespace runa {

extern HINSTANCE g_instance;

inline WORD word_of(HWND h, int offset) { return static_cast<WORD>(GetWindowWord(h, offset)); }
inline QUERYFNS_HANDLE query_of(HWND h) { return reinterpret_cast<QUERYFNS_HANDLE>(GetWindowPtr(h, RUNA_WW_QUERY)); }

// The MAC address the station table holds for (board 1, port); false when no row names that port.
bool station_on_port(HWND h, int port, BYTE mac[6]);

// The menu commands (the status window's WM_COMMAND with lParam 0).
void on_menu_command(HWND h, WORD id);

}  // namespace runa

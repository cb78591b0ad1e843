// TSERVMOD: the terminal-server board module. The platform calls GOVAKIB_STATUS_CREATE when the user
// opens such a board on the map; the status window shows the board's 16 serial ports coloured by
// their operational state and opens the module's other windows from two pop-up menus.
#pragma once

#include <cstdint>

#include <windows.h>

#include "create_entries.h"

extern "C" {
WIN_EXPORT CREATE_BY_OVID GOVAKIB_STATUS_CREATE;
WIN_EXPORT LRESULT GOVAKIBWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

inline constexpr char GOVAKIB_STATUS_CLASS[] = "GOVASTATUS";
inline constexpr char GOVAKIB_HELP_NAME[] = "quorvel";
inline constexpr LONG GOVAKIB_STATUS_HELP_TOPIC = 2663;
inline constexpr int GOVAKIB_PORTS = 16;

// The status window's words. The request object is a pointer and takes eight bytes.
enum : int {
  GOVAKIB_WW_LIBRARY = 0,  // SLOTVIEW's library handle
  GOVAKIB_WW_PORT = 2,     // the port last clicked, 1 to 16
  GOVAKIB_WW_MENU = 4,     // the module menu
  GOVAKIB_WW_PORTMENU = 6, // the port menu
  GOVAKIB_WW_QUERY = 8,    // the request object, 0 while none
  GOVAKIB_WW_BOXED = 16,   // 1 once the menu check's failure was shown
  GOVAKIB_STATUS_EXTRA = 18,
};

// Children of the status window.
enum : int {
  GOVAKIB_C_PORTS = 0,
  GOVAKIB_C_FIRST_LABEL = 1,
  GOVAKIB_C_LAST_LABEL = 2,
  GOVAKIB_C_MODULE = 3,
  GOVAKIB_C_HELP = 4,
  GOVAKIB_C_CANCEL = 5,
  GOVAKIB_C_TITLE = 6,
};

// Menu commands.
enum : WORD {
  GOVAKIB_CMD_SERVER_STATUS = 710,
  GOVAKIB_CMD_SYSTEM_GROUP = 713,
  GOVAKIB_CMD_PORT_CHAR = 714,
  GOVAKIB_CMD_PORT_COUNTERS = 716,
  GOVAKIB_CMD_PORT_SUMMARY = 717,
  GOVAKIB_CMD_PORT_TELNET = 719,
};

// Reply messages of the request objects.
enum : WORD {
  GOVAKIB_MSG_DONE = 2024,
  GOVAKIB_MSG_TICK = 2025,
  GOVAKIB_MSG_ERROR = 2026,
  GOVAKIB_MSG_VALUE = 2027,
  GOVAKIB_MSG_SET_OK = 2028,
  GOVAKIB_MSG_SET_FAIL = 2029,
  GOVAKIB_MSG_PORT_DONE = 2030,
  GOVAKIB_MSG_PORT_VALUE = 2031,
  GOVAKIB_MSG_PORT_ERROR = 2032,
};

// Texts of the module's string table.
enum : WORD {
  GOVAKIB_ERR_CREATE = 2000,
  GOVAKIB_ERR_CHILD = 2001,
  GOVAKIB_ERR_NORESPONSE = 2002,
  GOVAKIB_ERR_TIMER = 2003,
  GOVAKIB_ERR_SEND = 2004,
  GOVAKIB_ERR_SET = 2005,
  GOVAKIB_ERR_RECEIVE = 2006,
  GOVAKIB_ERR_ALLOC = 2007,
};

// Requests of the status window besides the menu check's probes (ids 1 to 7): one port-status
// request per port.
inline constexpr int16_t govakib_port_request(int port) { return static_cast<int16_t>(port * 2000 + 2); }
inline constexpr WORD govakib_port_attribute(int port) { return static_cast<WORD>(port * 2000 + 12); }

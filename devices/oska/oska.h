// OSKA: the Ethernet repeater board module. The platform calls OSKASTATUS_CREATE when the user opens
// such a device on its map; the status window polls the repeater through SNMPIF with the module's own
// request templates and shows its boards and ports.
#pragma once

#include <cstdint>

#include <windows.h>

#include "create_entries.h"

extern "C" {
WIN_EXPORT CREATE_BY_IPADDR OSKASTATUS_CREATE;
WIN_EXPORT LRESULT OSKAWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT BOOL OSKAWAITINGDLGPROC(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
}

inline constexpr char OSKA_STATUS_CLASS[] = "oskastat";
inline constexpr char OSKA_HELP_NAME[] = "quorvel";

// A dialog tells the status window that it waits for a reply (wParam: the dialog).
inline constexpr UINT OSKA_MSG_WAITING = WM_USER + 240;  // 1264

// The status window's words (20 extra bytes).
enum : int {
  OSKA_WW_POLL = 0,          // template being polled, OSKA_POLL_IDLE when idle
  OSKA_WW_OUTSTANDING = 2,   // requests sent and not yet answered
  OSKA_WB_MASK = 4,          // board mask (byte) and current board index (byte, 0-based)
  OSKA_WB_BOARD = 5,
  OSKA_WB_PORT = 6,          // current port (byte, 1-based), then a spare byte
  OSKA_WB_SELBOARD = 8,      // selected board (byte, 1-based) and selected port (byte; 255: the board cell)
  OSKA_WB_SELPORT = 9,
  OSKA_WW_BOARDS = 10,       // the board table's global block
  OSKA_WW_WAITING = 12,      // the waiting dialog
  OSKA_WW_MODE = 14,         // OSKA_MODE_STATUS or OSKA_MODE_COLLISIONS
  OSKA_WW_ERROR = 16,        // an error box was shown since the last good reply
  OSKA_WW_LIBRARY = 18,      // SLOTVIEW, loaded by name
  OSKA_STATUS_EXTRA = 20,
};

inline constexpr BYTE OSKA_SELPORT_BOARD = 255;
enum : WORD { OSKA_MODE_STATUS = 5, OSKA_MODE_COLLISIONS = 6 };

// Templates (resources of type 10 in this module).
enum : WORD {
  OSKA_T_DEVICE = 1600,
  OSKA_T_BOARD = 1601,
  OSKA_T_NEXTBOARD = 1602,
  OSKA_T_PORTS = 1603,
  OSKA_POLL_IDLE = 1609,
  OSKA_T_PORTADMIN = 1606,
  OSKA_T_RESETCOUNTERS = 1607,
  OSKA_T_RESTART = 1608,
  OSKA_T_STATUSBOARDNAME = 1690,
};

// The board table: eight records of 286 bytes, record k for board k + 1.
inline constexpr int OSKA_BOARD_NAME = 26;
inline constexpr int OSKA_COUNTED_PORTS = 26;
inline constexpr int OSKA_BOARD_RECORD = OSKA_BOARD_NAME + OSKA_COUNTED_PORTS * (4 + 4 + 2);  // 286
inline constexpr int OSKA_BOARD_TABLE = 8 * OSKA_BOARD_RECORD;                                // 2288
inline constexpr int OSKA_SLOTS = 3;

// Children of the status window.
enum : int {
  OSKA_C_TITLE = 3,
  OSKA_C_WHOLE = 4,
  OSKA_C_STATUS = 5,
  OSKA_C_COLLISIONS = 6,
  OSKA_C_HELP = 7,
  OSKA_C_CANCEL = 8,
  OSKA_C_BOARD1_NUMBER = 12,
  OSKA_C_BOARD1_PORT = 13,
  OSKA_C_BOARD2_PORT = 14,
  OSKA_C_BOARD3_PORT = 15,
};

// Menu commands.
enum : WORD {
  OSKA_CMD_BOARD_STATS = 201,
  OSKA_CMD_BOARD_TIMER = 202,
  OSKA_CMD_BOARD_SUMMARY = 203,
  OSKA_CMD_BOARD_ALARMS = 204,
  OSKA_CMD_BOARD_NAME = 205,
  OSKA_CMD_BOARD_GRAPH = 208,
  OSKA_CMD_PORT_STATS = 209,
  OSKA_CMD_PORT_TIMER = 210,
  OSKA_CMD_PORT_ENABLE = 211,
  OSKA_CMD_PORT_DISABLE = 212,
  OSKA_CMD_PORT_GRAPH = 213,
  OSKA_CMD_PORT_ALARMS = 214,
  OSKA_CMD_DEVICE_TIMER = 216,
  OSKA_CMD_DEVICE_SUMMARY = 217,
  OSKA_CMD_DEVICE_STATS = 218,
  OSKA_CMD_DEVICE_ALARMS = 219,
  OSKA_CMD_REDUNDANCY = 220,
  OSKA_CMD_SYSTEM_GROUP = 222,
  OSKA_CMD_RESET_COUNTERS = 225,
  OSKA_CMD_RESTART = 226,
  OSKA_CMD_DEVICE_GRAPH = 227,
};

// Texts of the module's string table.
enum : WORD {
  OSKA_TXT_CAPTION = 1000,
  OSKA_ERR_CREATE = 1001,
  OSKA_ERR_CHILD = 1002,
  OSKA_ERR_NORESPONSE = 1003,
  OSKA_ERR_TIMER = 1004,
  OSKA_ERR_SEND = 1005,
  OSKA_ERR_SET = 1006,
  OSKA_ERR_RECEIVE = 1007,
  OSKA_ERR_MEMORY = 1021,
  OSKA_ERR_LOWMEMORY = 1022,
};

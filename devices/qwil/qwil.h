// QWIL: the small-hub module. The platform calls QWILSTATISTICSCREATE with the hub's object id when the
// user opens it on its map; the statistics window polls the hub through SNMPIF with the module's own
// request templates and shows its identity, counters and hub ports.
#pragma once

#include <cstdint>

#include <windows.h>

#include "create_entries.h"

extern "C" {
WIN_EXPORT CREATE_BY_OVID_NOINST QWILSTATISTICSCREATE;
WIN_EXPORT LRESULT QWILSTATISTICSWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

inline constexpr char QWIL_CLASS[] = "QwilStat";
inline constexpr char QWIL_HELP_NAME[] = "quorvel";
inline constexpr WORD QWIL_FORM = 1609;

// The window's words (16 extra bytes).
enum : int {
  QWIL_WW_POLL = 0,         // template being polled: QWIL_T_BOARDS first, QWIL_POLL_IDLE between cycles
  QWIL_WW_OUTSTANDING = 2,  // requests sent and not yet answered
  QWIL_WW_LIBRARY = 4,      // SLOTVIEW, loaded by name
  QWIL_WB_BOARDS = 6,       // number of boards the hub reports (byte)
  QWIL_WB_ERROR = 7,        // set after a poll's error box, cleared by the next good reply
  QWIL_WB_BOARD = 8,        // board and first port of the next port request
  QWIL_WB_PORT = 9,
  QWIL_WB_SELBOARD = 10,    // board and port of the last port click
  QWIL_WB_SELPORT = 11,
  QWIL_WB_IFCOUNT = 12,     // the hub's interface count (byte), then a spare byte
  QWIL_WW_IFSTATE = 14,     // the interface's operational state
  QWIL_EXTRA = 16,
};

// Templates (resources of type 10 in this module).
enum : WORD {
  QWIL_T_DEVICE = 2200,
  QWIL_T_IFNUMBER = 2201,
  QWIL_T_IFOPER = 2202,
  QWIL_T_IDENTITY = 2203,
  QWIL_T_TRANSMIT = 2204,
  QWIL_T_RECEIVE = 2205,
  QWIL_T_PORTS = 2206,
  QWIL_POLL_IDLE = 2207,
  QWIL_T_IFADMIN = 2209,
  QWIL_T_PORTADMIN = 2210,
  QWIL_T_BOARDS = 2211,
};

inline constexpr int QWIL_MAX_BOARDS = 2;
inline constexpr int QWIL_BOARD_PORTS = 4;

// Children of the window (the form's ids).
enum : int {
  QWIL_C_TITLE = 200,
  QWIL_C_USER = 202,
  QWIL_C_LOCATION = 204,
  QWIL_C_APPLICATION = 206,
  QWIL_C_DRIVER = 208,
  QWIL_C_MEMORY = 210,
  QWIL_C_COMMENT = 212,
  QWIL_C_BOARDPORT = 214,
  QWIL_C_ETHER = 216,
  QWIL_C_TX_HEADER = 217,
  QWIL_C_RX_HEADER = 240,
  QWIL_C_ENABLE = 261,
  QWIL_C_DISABLE = 262,
  QWIL_C_HELP = 263,
  QWIL_C_CANCEL = 264,
  QWIL_C_PORTS_HEADER = 265,
  QWIL_C_SNMP_GROUP = 270,
  QWIL_C_BOARD1 = 300,  // the pictures of boards 1 and 2
  QWIL_C_BOARD2 = 301,
};

// Commands of the port menu.
enum : WORD { QWIL_CMD_PORT_DISABLE = 1, QWIL_CMD_PORT_ENABLE = 2 };

// Texts of the module's string table.
enum : WORD {
  QWIL_TXT_CAPTION = 1000,
  QWIL_ERR_CREATE = 1001,
  QWIL_ERR_CHILD = 1002,
  QWIL_ERR_NORESPONSE = 1003,
  QWIL_ERR_TIMER = 1004,
  QWIL_ERR_SEND = 1005,
  QWIL_ERR_SET = 1006,
  QWIL_ERR_RECEIVE = 1007,
};

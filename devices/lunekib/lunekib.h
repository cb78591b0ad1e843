// LUNEKIB: the Ethernet/FDDI bridge board module. The platform calls LUNEKIBSTATUSCREATE with a map
// object's id when the user opens such a board; the status window polls the bridge through SNMPIF
// with the module's own request templates and takes the device's addresses and community from its
// device title.
#pragma once

#include <cstdint>

#include <windows.h>

extern "C" {
WIN_EXPORT HWND LUNEKIBSTATUSCREATE(HWND parent, HINSTANCE inst, int16_t x, int16_t y, WORD ovid);
WIN_EXPORT LRESULT LUNEKIBSTATUSPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

inline constexpr char LUNEKIB_STATUS_CLASS[] = "LUNEKIB Status";
inline constexpr char LUNEKIB_HELP_NAME[] = "quorvel";
inline constexpr int LUNEKIB_STATUS_WIDTH = 300, LUNEKIB_STATUS_HEIGHT = 228;

// The status window's words (6 extra bytes).
enum : int {
  LUNEKIB_WW_POLL = 0,         // the next template to send; LUNEKIB_T_IDLE when idle
  LUNEKIB_WW_OUTSTANDING = 2,  // requests sent and not yet answered
  LUNEKIB_WW_REFUSED = 4,      // a refused poll's box was shown since the last good reply
  LUNEKIB_STATUS_EXTRA = 6,
};

// Request templates (resources of type 10 in this module).
enum : WORD {
  LUNEKIB_T_TITLE = 2101,
  LUNEKIB_T_STATUS = 2102,
  LUNEKIB_T_IDLE = 2103,
  LUNEKIB_T_BRIDGE = 2106,
  LUNEKIB_T_RESET = 2107,
  LUNEKIB_T_LOCATION = 2108,
  LUNEKIB_T_NAME = 2109,
  LUNEKIB_T_TIME = 2114,
  LUNEKIB_T_DATE = 2115,
};

// Children of the status window.
enum : int {
  LUNEKIB_C_TITLE = 201,
  LUNEKIB_C_HELP = 202,
  LUNEKIB_C_CANCEL = 203,
  LUNEKIB_C_STATUS = 204,
  LUNEKIB_C_UPTIME_LABEL = 205,
  LUNEKIB_C_UPTIME = 206,
  LUNEKIB_C_LOCATION = 207,
  LUNEKIB_C_EDIT_LOCATION = 208,
  LUNEKIB_C_DEVICE = 209,
  LUNEKIB_C_DATE = 210,
  LUNEKIB_C_TIME = 211,
  LUNEKIB_C_EDIT_DATE = 212,
  LUNEKIB_C_EDIT_TIME = 213,
  LUNEKIB_C_ENET = 214,
  LUNEKIB_C_FDDI = 215,
  LUNEKIB_C_MODE = 216,
  LUNEKIB_C_RING_CONFIG = 217,
  LUNEKIB_C_RING_MGMT = 218,
  LUNEKIB_C_PORTS_LABEL = 219,
  LUNEKIB_C_DEVICE_LABEL = 220,
};

// Menu commands.
enum : WORD {
  LUNEKIB_CMD_SUMMARY = 401,
  LUNEKIB_CMD_RESET = 406,
  LUNEKIB_CMD_DISABLE = 407,
  LUNEKIB_CMD_ENABLE = 408,
  LUNEKIB_CMD_PORT1_STATS = 410,
  LUNEKIB_CMD_PORT2_STATS = 411,
  LUNEKIB_CMD_GRAPH = 412,
  LUNEKIB_CMD_PORT1_GRAPH = 413,
  LUNEKIB_CMD_PORT2_GRAPH = 414,
  LUNEKIB_CMD_SYSTEM_GROUP = 415,
  LUNEKIB_CMD_RING_MAP = 416,
  LUNEKIB_CMD_RING_LIST = 417,
};

// Texts of the module's string table.
enum : WORD {
  LUNEKIB_TXT_CAPTION = 1300,
  LUNEKIB_ERR_CHILD = 1301,
  LUNEKIB_ERR_TIMER = 1302,
  LUNEKIB_ERR_SEND = 1303,
  LUNEKIB_ERR_CREATE = 1304,
  LUNEKIB_ERR_NORESPONSE = 1305,
  LUNEKIB_ERR_SET = 1306,
  LUNEKIB_ERR_RECEIVE = 1307,
  LUNEKIB_TXT_SUMMARY = 1308,
  LUNEKIB_TXT_GRAPH = 1321,
  LUNEKIB_ERR_INIT = 1322,
};

// Help topics.
inline constexpr LONG LUNEKIB_HELP_BOARD = 3031, LUNEKIB_HELP_OTHER = 201;

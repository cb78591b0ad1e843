// TOWRVIEW: the stackable hub module. The platform calls MARUSTATUSCREATE when the user opens a stack
// of up to five repeater hubs on its map; the stack status window reads the hubs through QUERYFNS
// request objects, with communities from a CMTYREFS reference, and draws one SLOTVIEW row of port
// cells per twelve ports.
#pragma once

#include <cstdint>

#include <windows.h>

#include "create_entries.h"

extern "C" {
WIN_EXPORT CREATE_BY_IPADDR_FLAG MARUSTATUSCREATE;
WIN_EXPORT LRESULT MARUSTATUSWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

inline constexpr char MARU_STATUS_CLASS[] = "MARU_StatusWindowClass";
inline constexpr char MARU_STATUS_TITLE[] = "TOWRView Status";
inline constexpr char MARU_HELP_NAME[] = "marui";
inline constexpr int MARU_HUBS = 5;

// Class words, shared by every status window.
enum : int { MARU_CW_COUNT = 0, MARU_CW_LAST = 2, MARU_CW_STARTING = 4, MARU_CLASS_EXTRA = 6 };

// Bytes and words of one status window.
enum : int {
  MARU_WB_SELPORT = 0,
  MARU_WB_SELHUB = 1,
  MARU_WB_SUBMODE = 2,
  MARU_WB_CHANGED = 3,
  MARU_WB_MODE = 4,
  MARU_WB_PREVMODE = 5,
  MARU_WB_WALKHUB = 6,
  MARU_WB_WALKED = 7,
  MARU_WB_NUMHUBS = 8,
  MARU_WB_RESTORE = 9,
  MARU_WW_FLAG = 10,
  MARU_WW_HUBS = 12,
  MARU_WW_LIBRARY = 14,
  MARU_WW_SVMODE = 16,
  MARU_WW_LAYOUT = 18,
  MARU_WW_BOARDMAP = 20,
  MARU_WW_MODELABEL = 22,
  MARU_WW_STACKLABEL = 24,
  MARU_WW_ABNORMAL = 26,
  MARU_WL_QUERY = 28,  // the request object, a pointer
  MARU_STATUS_EXTRA = 36,
};

// Display modes (menu commands of the "Admin/Link" label).
enum : BYTE {
  MARU_MODE_ERRORS = 128,
  MARU_MODE_COLLISIONS = 129,
  MARU_MODE_ALIGNMENT = 130,
  MARU_MODE_CRC = 131,
  MARU_MODE_RUNTS = 132,
  MARU_MODE_GIANTS = 133,
  MARU_MODE_OOW = 134,
  MARU_MODE_64 = 136,
  MARU_MODE_1024 = 140,
  MARU_MODE_LOAD = 141,
  MARU_MODE_ADMINLINK = 142,
  MARU_MODE_ADMIN = 143,
  MARU_MODE_LINK = 144,
};

// Children.
enum : int {
  MARU_C_TITLE = 1,
  MARU_C_STACK = 2,
  MARU_C_MODELABEL = 3,
  MARU_C_HELP = 4,
  MARU_C_CANCEL = 5,
  MARU_C_LOWER = 5,     // + hub: ports 1 to 12
  MARU_C_UPPER = 10,    // + hub: ports 13 to 24
  MARU_C_E1 = 15,       // + hub
  MARU_C_E2 = 20,       // + hub
  MARU_C_LABEL12 = 25,  // + hub: "12", "1", "24", "13", "E1", "E2"
  MARU_C_LABEL1 = 30,
  MARU_C_LABEL24 = 35,
  MARU_C_LABEL13 = 40,
  MARU_C_LABELE1 = 45,
  MARU_C_LABELE2 = 50,
  MARU_C_HUBNUMBER = 55,  // + hub
  MARU_C_LAST = 59,
};

// Menu commands.
enum : WORD {
  MARU_CMD_PORT_STATS = 101,
  MARU_CMD_PORT_GRAPH = 103,
  MARU_CMD_PORT_NAME = 104,
  MARU_CMD_PORT_TYPE = 105,
  MARU_CMD_PORT_ENABLE = 106,
  MARU_CMD_PORT_DISABLE = 107,
  MARU_CMD_HUB_STATS = 108,
  MARU_CMD_HUB_ENABLE = 109,
  MARU_CMD_HUB_GRAPH = 110,
  MARU_CMD_HUB_NAME = 111,
  MARU_CMD_HUB_TYPE = 112,
  MARU_CMD_SYSTEM_GROUP = 114,
  MARU_CMD_STACK_GRAPH = 115,
  MARU_CMD_STACK_STATS = 116,
};

// Reply messages of the request objects.
enum : WORD {
  MARU_MSG_PORTINFO_DONE = 3708,
  MARU_MSG_PORTINFO_VALUE = 3722,
  MARU_MSG_PORTINFO_TICK = 3723,
  MARU_MSG_PORTINFO_ERROR = 3724,
  MARU_MSG_PORTTEXT_DONE = 3704,
  MARU_MSG_PORTTEXT_TICK = 3705,
  MARU_MSG_PORTTEXT_ERROR = 3706,
  MARU_MSG_PORTTEXT_VALUE = 3707,
  MARU_MSG_SET_OK = 3715,
  MARU_MSG_SET_FAILED = 3716,
  MARU_MSG_COUNT_DONE = 3725,
  MARU_MSG_COUNT_VALUE = 3726,
  MARU_MSG_COUNT_TICK = 3727,
  MARU_MSG_COUNT_ERROR = 3728,
  MARU_MSG_STATE_DONE = 3731,
  MARU_MSG_STATE_VALUE = 3732,
  MARU_MSG_STATE_ERROR = 3733,
  MARU_MSG_HUBTEXT_DONE = 3735,
  MARU_MSG_HUBTEXT_TICK = 3736,
  MARU_MSG_HUBTEXT_ERROR = 3737,
  MARU_MSG_HUBTEXT_VALUE = 3738,
  MARU_MSG_MAP_DONE = 3741,
  MARU_MSG_MAP_VALUE = 3742,
  MARU_MSG_MAP_TICK = 3743,
  MARU_MSG_MAP_ERROR = 3744,
  MARU_MSG_REFERENCE = 1624,
};

// Texts of the string table.
enum : WORD {
  MARU_ERR_CREATE = 1001,
  MARU_ERR_CHILD = 1002,
  MARU_ERR_TIMER = 1004,
  MARU_ERR_SET = 1006,
  MARU_ERR_RECEIVE = 1007,
  MARU_ERR_MEMORY = 1021,
  MARU_ERR_LOWMEMORY = 1022,
};

// RUNA: the token-ring repeater module. The platform calls RUNASTATUSCREATE when the user opens such a
// device on its map; the status window shows the station and ring ports in SLOTVIEW pictures, and its
// menus open the token-ring windows of TKNWIN and the System Group window of MIB2WIN.
#pragma once

#include <cstdint>

#include <windows.h>

extern "C" {
WIN_EXPORT HWND RUNASTATUSCREATE(HINSTANCE inst, HWND parent, int16_t x, int16_t y, WORD model, const DWORD* ip,
                                 LPCSTR community);
WIN_EXPORT LRESULT RUNAWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT HWND RUNACONFIGCREATE(HINSTANCE inst, HWND ref, int16_t user_ref, int16_t x, int16_t y, const DWORD* ip);
WIN_EXPORT LRESULT RUNACONFIGWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

inline constexpr char RUNA_STATUS_CLASS[] = "RUNa";
inline constexpr char RUNA_CONFIG_CLASS[] = "RUNAConfig";
inline constexpr char RUNA_HELP_NAME[] = "runa";
inline constexpr LONG RUNA_HELP_TOPIC = 114;

// The status window's words (46 extra bytes). The request object is a pointer and takes eight bytes.
enum : int {
  RUNA_WW_PORTSTATEMENU = 0,
  RUNA_WW_DEVICEMENU = 2,
  RUNA_WW_STATSMENU = 4,
  RUNA_WW_PORTMENU = 6,
  RUNA_WW_NUXOMENU = 8,
  RUNA_WW_PORT = 10,         // the current port, 1-26
  RUNA_WW_LIBRARY = 12,      // SLOTVIEW's handle
  RUNA_WW_MODEL = 14,
  RUNA_WW_QUERY = 16,        // the request object (0 before it exists)
  RUNA_WW_ENBDISMENU = 24,
  RUNA_WW_PICTURE3 = 26,     // station ports 1-12
  RUNA_WW_PICTURE2 = 28,     // station ports 13-24 (24-port models)
  RUNA_WW_RING15 = 30,
  RUNA_WW_RING16 = 32,
  RUNA_WW_TITLE = 34,
  RUNA_WW_STATIONS = 36,     // the station table
  RUNA_WW_PORTCOUNT = 38,    // station ports the device reports
  RUNA_WW_ADDRESSES = 40,    // the port address table
  RUNA_WW_STAT = 42,         // current statistic command (0: none)
  RUNA_WW_PREVSTAT = 44,     // previous statistic command
  RUNA_STATUS_EXTRA = 46,
};

// Children of the status window.
enum : WORD {
  RUNA_C_TITLE = 1,
  RUNA_C_PICTURE2 = 2,
  RUNA_C_PICTURE3 = 3,
  RUNA_C_LABEL2 = 4,
  RUNA_C_LABEL3 = 5,
  RUNA_C_ADMIN = 6,
  RUNA_C_DEVICE = 7,
  RUNA_C_STATISTICS = 8,
  RUNA_C_SPEEDLABEL = 9,
  RUNA_C_SPEED = 10,
  RUNA_C_RINGLABEL = 11,
  RUNA_C_RING = 12,
  RUNA_C_UPTIMELABEL = 13,
  RUNA_C_UPTIME = 14,
  RUNA_C_RING15 = 15,
  RUNA_C_RING16 = 16,
  RUNA_C_RINGOUT = 17,
  RUNA_C_RINGIN = 18,
  RUNA_C_HELP = 19,
  RUNA_C_CANCEL = 20,
};

// Menu commands.
enum : WORD {
  RUNA_CMD_CONFIG = 100,
  RUNA_CMD_STATION_LIST = 102,
  RUNA_CMD_STATION_MAP = 103,
  RUNA_CMD_SYSTEM_GROUP = 106,
  RUNA_CMD_RESTART = 108,
  RUNA_CMD_NETWORK_INFO = 109,
  RUNA_CMD_FRAME_SIZE = 110,
  RUNA_CMD_PROTOCOL = 111,
  RUNA_CMD_ADMIN_LINK = 201,
  RUNA_CMD_ADMIN = 202,
  RUNA_CMD_LOAD = 203,
  RUNA_CMD_TOTAL_SOFT = 205,
  RUNA_CMD_LINE_ERRORS = 206,  // also "Performance Graph..."
  RUNA_CMD_FREQUENCY = 215,
  RUNA_CMD_PORT_STATS = 220,
  RUNA_CMD_DEVICE_STATS = 221,
  RUNA_CMD_ALARMS = 222,
  RUNA_CMD_PORT_TIMER = 223,
  RUNA_CMD_DEVICE_TIMER = 224,
  RUNA_CMD_RING_STATUS = 250,
  RUNA_CMD_ENABLE_PORT = 251,
  RUNA_CMD_DISABLE_PORT = 252,
  RUNA_CMD_ENABLE_STATIONS = 253,
};

// The module's string table.
enum : WORD { RUNA_ERR_CREATE = 2000, RUNA_ERR_RECEIVE = 2002, RUNA_ERR_SET = 2003 };

// Reply messages.
enum : WORD { RUNA_MSG_REFERENCE = 1624 };

// The window-owned tables.
inline constexpr int RUNA_STATION_ROWS = 256, RUNA_STATION_ROW = 14;
inline constexpr int RUNA_ADDRESS_ENTRIES = 24, RUNA_ADDRESS_ENTRY = 7;

// Model codes.
inline bool runa_is_24_port_model(WORD model) { return model == 1584 || model == 1586 || model == 1592 || model == 1594; }
inline bool runa_is_12_port_model(WORD model) { return model == 1585 || model == 1587 || model == 1593 || model == 1595; }

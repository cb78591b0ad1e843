// VEMO: the token-ring chassis module. The platform calls VEMOSTATUSCREATE when the user opens such a
// chassis on its map; the status window "VOSK Status" shows one KORD board control per occupied slot
// with its ports in their states and its backplane connections, the device's date and time, and menus
// that open the token-ring windows of TKNWIN, the System Group window and VEMO's board status window.
#pragma once

#include <cstdint>

#include <windows.h>

extern "C" {
WIN_EXPORT HWND VEMOSTATUSCREATE(HINSTANCE inst, HWND parent, int16_t x, int16_t y, const DWORD* ip, LPCSTR community);
WIN_EXPORT LRESULT VEMOSTATUSWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT LRESULT VEMOBOARDSTATUSWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

inline constexpr char VEMO_STATUS_CLASS[] = "vemostat";
inline constexpr char VEMO_BOARD_CLASS[] = "VEmoBoardStatus";
inline constexpr char VEMO_CAPTION[] = "VOSK Status";
inline constexpr char VEMO_HELP_NAME[] = "quorvel";  // the suite's help file
inline constexpr int VEMO_SLOTS = 8;
inline constexpr int16_t VEMO_HOST_KIND = 1;

// Children of the status window; the board controls' ids are slot - 1 (0-7).
enum : WORD {
  VEMO_C_NETWORK = 9,
  VEMO_C_DATE = 10,
  VEMO_C_POPDATE = 11,
  VEMO_C_TIME = 12,
  VEMO_C_POPTIME = 13,
  VEMO_C_STATUS = 14,
  VEMO_C_LOAD = 15,
  VEMO_C_ERRORS = 16,
  VEMO_C_STATION_LIST = 17,
  VEMO_C_HELP = 18,
  VEMO_C_CANCEL = 19,
  VEMO_C_STATION_MAP = 21,
  VEMO_C_TITLE = 30,
};

// Children of the board status window.
enum : WORD {
  VEMO_B_NUMBER = 201,
  VEMO_B_SPEED = 203,
  VEMO_B_MODEL = 204,
  VEMO_B_NAME = 205,
  VEMO_B_STATIONS = 207,
  VEMO_B_STATIONS_ON = 209,
  VEMO_B_RINGS = 211,
  VEMO_B_RINGS_ON = 213,
  VEMO_B_MODE = 214,
  VEMO_B_SPEED_FAULT = 215,
  VEMO_B_HELP = 216,
  VEMO_B_CANCEL = 217,
  VEMO_B_RENAME = 219,
  VEMO_B_TITLE = 220,
};

// Menu commands: the "Network" menu, the KORD board and port menus.
enum : WORD {
  VEMO_CMD_HXL = 100,
  VEMO_CMD_BOARD_STATUS = 201,
  VEMO_CMD_STATIONS_ON = 206,
  VEMO_CMD_STATIONS_OFF = 207,
  VEMO_CMD_PORT_STATS = 209,
  VEMO_CMD_PORT_TIMER = 210,
  VEMO_CMD_PORT_ENABLE = 211,
  VEMO_CMD_PORT_DISABLE = 212,
  VEMO_CMD_PORT_GRAPH = 213,
  VEMO_CMD_TIMER_STATS = 220,
  VEMO_CMD_STATISTICS = 222,
  VEMO_CMD_PERFORMANCE = 226,
  VEMO_CMD_NETWORK_INFO = 227,
  VEMO_CMD_RESTART = 229,
  VEMO_CMD_SYSTEM_GROUP = 230,
  VEMO_CMD_FRAME_SIZE = 231,
  VEMO_CMD_PROTOCOL = 232,
  VEMO_CMD_TYPE_ONLY = 240,
  VEMO_CMD_TYPE_SPEED = 242,
  VEMO_CMD_AUTOMODE = 246,
  VEMO_CMD_RINGS_ON = 276,
  VEMO_CMD_RINGS_OFF = 277,
  VEMO_CMD_RING_STATUS = 278,
};

// The module's string table.
enum : WORD {
  VEMO_ERR_CHILD = 101,
  VEMO_ERR_CREATE = 104,
  VEMO_ERR_SET = 106,
  VEMO_ERR_RECEIVE = 107,
  VEMO_STR_UNKNOWN = 208,
};

// Board types: token-ring boards and the management boards among them.
inline bool vemo_is_management(unsigned type) { return type == 184 || type == 187 || type == 190; }
inline bool vemo_is_token_ring(unsigned type) {
  return (type >= 48 && type <= 63) || (type >= 304 && type <= 319) || (type >= 560 && type <= 575) || vemo_is_management(type);
}
// The x of a slot's board control: slot 1 at the right.
inline int vemo_slot_x(int slot) { return 201 - 27 * (slot - 1); }

// KORD status codes of a station port (administrative and link state) and of a ring port
// (administrative state, phantom current, fault status; `second`: the board's second ring port).
inline int16_t vemo_station_code(unsigned admin, unsigned link) {
  if (admin == 1) return link == 1 ? 7 : 8;
  if (admin == 2) return link == 2 ? 5 : 6;
  return 0;
}
inline int16_t vemo_ring_code(unsigned admin, unsigned phantom, unsigned fault, bool second) {
  int16_t code = 0;
  if (admin == 1) code = 9;
  else if (admin == 2) code = (phantom == 3 || fault == 2) ? 11 : fault == 3 ? 13 : 0;
  return code && second ? static_cast<int16_t>(code + 1) : code;
}

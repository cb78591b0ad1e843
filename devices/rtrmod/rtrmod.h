// RTRMOD: the router/bridge module. The platform calls RTRMODSTATUSCREATE when the user opens such a
// device on the map; the configuration window shows the device's bridging options for seven
// protocols, its source-routing bridge number and the type and ring number of its four networks,
// and writes the changed options back with SETs on OK.
#pragma once

#include <cstdint>

#include <windows.h>

extern "C" {
WIN_EXPORT HWND RTRMODSTATUSCREATE(HINSTANCE inst, HWND parent, WORD ovid);
WIN_EXPORT LRESULT RTRMODSTATUSWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

inline constexpr char RTRMOD_CLASS[] = "RtrModStat";
inline constexpr char RTRMOD_HELP_NAME[] = "quorvel";
inline constexpr int RTRMOD_TEMPLATE = 100;

// Window words. The request object is a pointer and takes eight bytes.
enum : int {
  RTRMOD_WW_QUERY = 0,
  RTRMOD_WW_REQUEST = 8,  // the request id, 1
  RTRMOD_WW_OVID = 10,
  RTRMOD_WW_FONT = 12,
  RTRMOD_WW_FOCUS = 14,   // the child that had the focus when the window was deactivated
  RTRMOD_EXTRA = 16,
};

// Dialog items.
enum : int {
  RTRMOD_C_OK = 1,
  RTRMOD_C_CANCEL = 2,
  RTRMOD_C_TITLE = 101,
  RTRMOD_C_RING_LABEL = 116,  // + network, 0 to 3
  RTRMOD_C_NETWORK_LABEL = 135,
  RTRMOD_C_SYSTEM_GROUP = 201,
  RTRMOD_C_HELP = 202,
  RTRMOD_C_GENERIC8023 = 401,
  RTRMOD_C_GENERIC8023_SR = 402,
  RTRMOD_C_GENERICETH = 403,
  RTRMOD_C_GENERICETH_SR = 404,
  RTRMOD_C_OS2EE = 405,
  RTRMOD_C_OS2EE_SR = 406,
  RTRMOD_C_VINES = 407,
  RTRMOD_C_VINES_SR = 408,
  RTRMOD_C_NBP = 409,
  RTRMOD_C_XNS = 410,
  RTRMOD_C_TCPIP_FRAMING = 411,
  RTRMOD_C_TCPIP = 412,
  RTRMOD_C_TCPIP_SR = 413,
  RTRMOD_C_NETWARE = 414,
  RTRMOD_C_NETWARE_FRAMING = 415,
  RTRMOD_C_NETWARE_SR = 416,
  RTRMOD_C_CONFIG = 417,
  RTRMOD_C_BRIDGE = 418,
  RTRMOD_C_TYPE = 431,  // + network
  RTRMOD_C_RING = 441,  // + network
};

// Reply messages of the request object and the SETs.
enum : WORD {
  RTRMOD_MSG_DONE = 2024,
  RTRMOD_MSG_TICK = 2025,
  RTRMOD_MSG_ERROR = 2026,
  RTRMOD_MSG_VALUE = 2027,
  RTRMOD_MSG_SET_OK = 2028,
  RTRMOD_MSG_SET_FAIL = 2224,  // + the update row's position
  RTRMOD_MSG_SET_NOTICE = 1226,
};

// Texts of the string table.
enum : WORD {
  RTRMOD_TEXT_SET_ERROR = 0,  // + the SNMP error status, 1 to 5
  RTRMOD_ERR_COMM = 1003,
  RTRMOD_ERR_NORESPONSE = 2001,
  RTRMOD_ERR_ENDOFMIB = 2002,
  RTRMOD_ERR_NET = 2003,
};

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
// The windows the status window's menus open; each returns the window hidden, or 0.
WIN_EXPORT HWND GOVAKIBPORTCOUNTERSCREATE(HWND parent, int16_t x, int16_t y, WORD ovid, WORD port);
WIN_EXPORT HWND GOVAKIBPORTSUMMARYSTATUSCREATE(HWND parent, int16_t x, int16_t y, WORD ovid);
WIN_EXPORT HWND GOVAKIBSERVERSTATUSCREATE(HWND parent, int16_t x, int16_t y, WORD ovid);
WIN_EXPORT HWND GOVAKIBPORTTELCHARCREATE(HWND parent, int16_t x, int16_t y, WORD ovid, WORD port);
WIN_EXPORT HWND GOVAKIBPORTCHARCREATE(HWND parent, int16_t x, int16_t y, WORD ovid, WORD port);
WIN_EXPORT HWND GOVAKIBENABLEDCHARBOXCREATE(HWND parent, WORD ovid, WORD port);
WIN_EXPORT LRESULT GOVAKIBPORTCOUNTERSWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT LRESULT GOVAKIBPORTSUMMARYSTATUSWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT LRESULT GOVAKIBSERVERSTATUSWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT LRESULT GOVAKIBPORTTELCHARWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT LRESULT GOVAKIBPORTCHARWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT LRESULT GOVAKIBENABLEDCHARWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

inline constexpr char GOVAKIB_STATUS_CLASS[] = "GOVASTATUS";
inline constexpr char GOVAKIB_COUNTERS_CLASS[] = "xyPortCounters";
inline constexpr char GOVAKIB_SUMMARY_CLASS[] = "GOVAPortSummaryStatus";
inline constexpr char GOVAKIB_SERVER_CLASS[] = "GOVAKIBServerStatusGroup";
inline constexpr char GOVAKIB_TELNET_CLASS[] = "GOVAKIBTelCharGroup";
inline constexpr char GOVAKIB_CHAR_CLASS[] = "GOVAKIBPCharGroup";
inline constexpr char GOVAKIB_ENABLED_CLASS[] = "GOVAKIBEnabCharGroup";
inline constexpr char GOVAKIB_HELP_NAME[] = "quorvel";
inline constexpr LONG GOVAKIB_COUNTERS_HELP_TOPIC = 2686;
inline constexpr LONG GOVAKIB_CHARS_HELP_TOPIC = 2602;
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

// The words of the windows the menus open (the same layout in each). The request object and the
// block of values last received are pointers and take eight bytes each.
enum : int {
  GOVAKIB_CW_PORT = 0,     // the port shown, 1 to 16
  GOVAKIB_CW_CHANGED = 2,  // 1 once the user changed a field
  GOVAKIB_CW_QUERY = 4,    // the request object
  GOVAKIB_CW_BLOCK = 12,   // the values last received, as shown
  GOVAKIB_CHILD_EXTRA = 20,
};

// Port counters window: labels 200 to 207, values 210 to 217.
enum : int {
  GOVAKIB_PC_LABEL = 200,
  GOVAKIB_PC_VALUE = 210,
  GOVAKIB_PC_HELP = 218,
  GOVAKIB_PC_CANCEL = 219,
  GOVAKIB_PC_PREV = 220,
  GOVAKIB_PC_NEXT = 221,
  GOVAKIB_PC_TITLE = 222,
  GOVAKIB_PC_PORTLABEL = 223,
  GOVAKIB_PC_PORT = 224,
};

// Port summary window: the header 200 to 202, then per row the number, access and status cells
// (203 + 3 x row, rows 0 to 7).
enum : int {
  GOVAKIB_PS_HEADER = 200,
  GOVAKIB_PS_ROW = 203,
  GOVAKIB_PS_HELP = 228,
  GOVAKIB_PS_CANCEL = 229,
  GOVAKIB_PS_PREV = 230,
  GOVAKIB_PS_NEXT = 231,
  GOVAKIB_PS_TITLE = 232,
};
inline constexpr int govakib_summary_cell(int row, int column) { return GOVAKIB_PS_ROW + 3 * row + column; }

// Server status window.
enum : int {
  GOVAKIB_SS_NAME = 202,
  GOVAKIB_SS_NAME_SET = 203,
  GOVAKIB_SS_IDENT = 205,
  GOVAKIB_SS_IDENT_SET = 206,
  GOVAKIB_SS_CURRENT = 207,
  GOVAKIB_SS_HIGH = 208,
  GOVAKIB_SS_PORTS = 210,
  GOVAKIB_SS_USERS = 213,
  GOVAKIB_SS_QUEUE = 216,
  GOVAKIB_SS_SESSIONS = 219,
  GOVAKIB_SS_CPU = 222,
  GOVAKIB_SS_MEMORY = 225,
  GOVAKIB_SS_LACKS = 228,
  GOVAKIB_SS_DISCARDED = 230,
  GOVAKIB_SS_HOST = 232,
  GOVAKIB_SS_LOAD = 234,
  GOVAKIB_SS_DUMP = 236,
  GOVAKIB_SS_LIMIT = 238,
  GOVAKIB_SS_LIMIT_SET = 239,
  GOVAKIB_SS_HELP = 240,
  GOVAKIB_SS_CANCEL = 241,
  GOVAKIB_SS_TITLE = 242,
};

// Port telnet characteristics window: each control's label has the id before it.
enum : int {
  GOVAKIB_TC_DEFAULT = 202,
  GOVAKIB_TC_REMOTE = 204,
  GOVAKIB_TC_INTERRUPT = 206,
  GOVAKIB_TC_QUERY = 208,
  GOVAKIB_TC_ABORT = 210,
  GOVAKIB_TC_ATTENTION = 212,
  GOVAKIB_TC_DEVICE = 214,
  GOVAKIB_TC_EOR = 216,
  GOVAKIB_TC_BINARY = 218,
  GOVAKIB_TC_ECHO = 220,
  GOVAKIB_TC_TRANSMIT = 222,
  GOVAKIB_TC_PORTLABEL = 223,
  GOVAKIB_TC_PORT = 224,
  GOVAKIB_TC_PREV = 225,
  GOVAKIB_TC_NEXT = 226,
  GOVAKIB_TC_OK = 227,
  GOVAKIB_TC_HELP = 228,
  GOVAKIB_TC_CANCEL = 229,
  GOVAKIB_TC_TITLE = 230,
};

// Port characteristics window: each control's label has the id before it.
enum : int {
  GOVAKIB_CH_NAME = 202,
  GOVAKIB_CH_ACCESS = 204,
  GOVAKIB_CH_MODEM = 206,
  GOVAKIB_CH_SIZE = 208,
  GOVAKIB_CH_PARITY = 210,
  GOVAKIB_CH_SPEED = 212,
  GOVAKIB_CH_SERVICE = 214,
  GOVAKIB_CH_USER = 217,
  GOVAKIB_CH_SESSIONS = 219,
  GOVAKIB_CH_TYPE = 221,
  GOVAKIB_CH_FORWARD = 223,
  GOVAKIB_CH_BACKWARD = 225,
  GOVAKIB_CH_LOCAL = 227,
  GOVAKIB_CH_BREAK = 229,
  GOVAKIB_CH_PORTLABEL = 230,
  GOVAKIB_CH_PORT = 231,
  GOVAKIB_CH_ENABLED = 232,
  GOVAKIB_CH_PREV = 233,
  GOVAKIB_CH_NEXT = 234,
  GOVAKIB_CH_OK = 235,
  GOVAKIB_CH_HELP = 236,
  GOVAKIB_CH_CANCEL = 237,
  GOVAKIB_CH_TITLE = 238,
};

// Port enabled characteristics window.
enum : int {
  GOVAKIB_EC_LIST = 200,
  GOVAKIB_EC_REFRESH = 201,
  GOVAKIB_EC_OK = 202,
  GOVAKIB_EC_HELP = 203,
  GOVAKIB_EC_CANCEL = 204,
  GOVAKIB_EC_TITLE = 205,
  GOVAKIB_EC_PORTLABEL = 206,
  GOVAKIB_EC_PORT = 207,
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
  GOVAKIB_TEXT_ACCESS = 985,    // + the access value, 1 to 4
  GOVAKIB_TEXT_SESSION = 2009,  // + the session status, 1 to 38
};

// Requests of the status window besides the menu check's probes (ids 1 to 7): one port-status
// request per port.
inline constexpr int16_t govakib_port_request(int port) { return static_cast<int16_t>(port * 2000 + 2); }
inline constexpr WORD govakib_port_attribute(int port) { return static_cast<WORD>(port * 2000 + 12); }

// TESKPOLL: the client of the distributed LAN-monitor agent. Its client window lists the poll-table
// entries an agent holds for this station. Its exported polling-application interface lets one
// outside polling program register a window and be told, by synchronous messages, which targets each
// monitor agent polls and whether a target answers.
#pragma once

#include <cstddef>

#include <windows.h>

#include "create_entries.h"

// ---- Messages to the registered polling application -------------------------------------------------
// wParam a poll-table operation, lParam a far pointer to a TESKPOLLADDR valid only during the call.
constexpr UINT TESK_MSG_POLLTABLE = WM_USER + 64;
// wParam TESK_TARGET_ANSWERS or TESK_TARGET_ALARM, lParam the target's address with its bytes reversed
// (first octet in the high byte); no answer is expected.
constexpr UINT TESK_MSG_TARGETSTATE = WM_USER + 63;

enum : WPARAM {
  TESK_POLLTABLE_ADD = 1,           // add a polled target of an agent
  TESK_POLLTABLE_DELETE = 2,        // delete a polled target
  TESK_POLLTABLE_DELETE_AGENT = 5,  // delete an agent with all its targets
};

enum : WPARAM {
  TESK_TARGET_ANSWERS = 1,
  TESK_TARGET_ALARM = 0xFFFF,  // -1 as a 16-bit word
};

// The application's answers to TESK_MSG_POLLTABLE: an add is taken with 1 and refused with -1 when
// the application does not hold the target; a delete is done when the answer is non-zero.
constexpr LONG TESK_ADD_ACCEPTED = 1;
constexpr LONG TESK_ADD_NOT_HELD = -1;

// One agent and one target; a half that does not apply is all zero. Addresses hold the four octets
// in memory order (first octet in the first byte); the texts are "%u.%u.%u.%u" with their zero.
struct TESKPOLLADDR {
  BYTE agent_ip[4];
  char agent_text[16];
  BYTE target_ip[4];
  char target_text[16];
};
static_assert(sizeof(TESKPOLLADDR) == 40);
static_assert(offsetof(TESKPOLLADDR, target_ip) == 20 && offsetof(TESKPOLLADDR, target_text) == 24);

// ---- Results --------------------------------------------------------------------------------------
enum : int16_t {
  TESK_OK = 0,
  TESK_FAILURE = 1,         // no memory for the record, or the application answered failure
  TESK_ALREADY_ONE = 2,     // registration: another window is registered
  TESK_NO_APPLICATION = 3,  // nobody registered
  TESK_BAD_WINDOW = 4,      // registration: not a window; unregistration: another window is registered;
                            // poll-table calls: the registered window no longer exists
  TESK_NOT_HELD = 5,        // an add the application refused: the target is not in its map
};

// ---- The client window ----------------------------------------------------------------------------
inline constexpr const char* TESK_CLIENT_CLASS = "TESKClient";
inline constexpr int TESK_CLIENT_EXTRA = 16;  // 12 bytes of state words and the window's own record at 12

// Children.
enum : int {
  TESK_ID_CANCEL = 0,
  TESK_ID_ADD = 1,
  TESK_ID_DELETE = 2,
  TESK_ID_HELP = 3,
  TESK_ID_LIST = 4,
  TESK_ID_TITLE = 5,
  TESK_ID_SUSPEND = 6,
  TESK_ID_HEADING_FIRST = 7,  // the six column headings, 7 to 12
  TESK_ID_MODIFY = 13,
};

inline constexpr int TESK_MAX_ROWS = 24;  // rows the agent's poll table holds for one station

// Replies the window takes: community reference, the poll-table walk, the agent's clock, the sets,
// and its configuration window.
enum : UINT {
  TESK_MSG_CMTY_COMPLETE = 1624,
  TESK_MSG_CMTY_ERROR = 1625,
  TESK_MSG_SUSPENDED = 3520,
  TESK_MSG_DELETED = 3521,
  TESK_MSG_SET_FAILED = 3522,
  TESK_MSG_WALK_DONE = 3523,
  TESK_MSG_WALK_TICK = 3524,
  TESK_MSG_WALK_ERROR = 3525,
  TESK_MSG_WALK_VALUE = 3526,
  TESK_MSG_CONF_CHANGED = 3527,
  TESK_MSG_CONF_CLOSED = 3528,
  TESK_MSG_CLOCK_DONE = 3531,
  TESK_MSG_CLOCK_TICK = 3532,
  TESK_MSG_CLOCK_ERROR = 3533,
  TESK_MSG_CLOCK_VALUE = 3534,
};

// ---- The configuration window ---------------------------------------------------------------------
inline constexpr const char* TESK_CONF_CLASS = "TESKConf";

enum : int {
  TESK_CONF_CANCEL = 1,
  TESK_CONF_OK = 2,
  TESK_CONF_HELP = 3,
  TESK_CONF_BROWSE = 4,
  TESK_CONF_DEST = 8,
  TESK_CONF_STATUS = 9,  // toggle: "Activate" or "Suspend"
  TESK_CONF_INTERVAL = 15,
  TESK_CONF_RETRIES = 16,
  TESK_CONF_COMMUNITY = 17,
  TESK_CONF_REQUESTS = 19,
  TESK_CONF_CONTACT = 21,
  TESK_CONF_ALARM = 23,
  TESK_CONF_ALARMWAIT = 25,
  TESK_CONF_ACTION = 27,  // "No Trap" or "Send Trap"
  TESK_CONF_TRAPCOMMUNITY = 29,
  TESK_CONF_TRAPDEST = 31,
  TESK_CONF_PROTOCOL = 33,
  TESK_CONF_ACTIONTEXT = 35,
};

// The entry and the agent's clock it reads, and the answers of its sets.
enum : UINT {
  TESK_MSG_ENTRY_DONE = 3514,
  TESK_MSG_ENTRY_TICK = 3515,
  TESK_MSG_ENTRY_ERROR = 3516,
  TESK_MSG_ENTRY_VALUE = 3517,
  TESK_MSG_CONF_SET = 3518,
  TESK_MSG_CONF_FIRST_SET = 3519,
  TESK_MSG_CONFCLOCK_DONE = 3535,
  TESK_MSG_CONFCLOCK_TICK = 3536,
  TESK_MSG_CONFCLOCK_ERROR = 3537,
  TESK_MSG_CONFCLOCK_VALUE = 3538,
};

// Error texts of the module's string table.
enum : WORD {
  TESK_TEXT_NO_WINDOW = 1002,
  TESK_TEXT_SET_FAILED = 1006,
  TESK_TEXT_NO_MEMORY = 1022,
};

extern "C" {

// The client window for the map object `ovid`, hidden (the caller shows it), or 0 after a box.
WIN_EXPORT CREATE_BY_OVID_NOPOS TESKCREATEWINDOW;
WIN_EXPORT LRESULT TESKCLIENTWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// The configuration window of the client `client` for the entry's eight instance octets (destination,
// then station), or for a new entry when `entry` is NULL; shown, or 0 after a box.
WIN_EXPORT HWND TESKCONFCREATEWINDOW(HWND client, const BYTE* entry, WORD ovid);
WIN_EXPORT LRESULT TESKCONFCLIENTWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp);

WIN_EXPORT int16_t TESKREGISTERPOLLINGAPPLICATION(HWND hwnd);
WIN_EXPORT int16_t TESKUNREGISTERPOLLINGAPPLICATION(HWND hwnd);
WIN_EXPORT HWND TESKGETPOLLINGAPPLICATIONHANDLE();

// Agents and targets are DWORDs holding the four octets in memory order (first octet in the lowest byte).
WIN_EXPORT int16_t TESKPINGADDPOLLEDDEVICE(DWORD agent, DWORD target);
WIN_EXPORT int16_t TESKPINGDELETEPOLLEDDEVICE(DWORD target);
WIN_EXPORT int16_t TESKPINGDELETETESKAGENT(DWORD agent);
WIN_EXPORT int16_t TESKPINGTARGETOK(DWORD target);
WIN_EXPORT int16_t TESKPINGTARGETALARM(DWORD target);

}  // extern "C"

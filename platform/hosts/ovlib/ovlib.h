// OVLIB, the management platform's library (stand-in): its map database of objects (16-bit object
// ids, symbol types, 381-byte records; see maprecord.h), the platform's error texts and its event log.
// The upload/download program imports it by ordinal; MAPHOST uses the same calls.
#pragma once

#include <windows.h>

#include "maprecord.h"

// Status codes of the calls; OV_ERRORTEXT gives the text of each.
enum : int16_t {
  OV_OK = 0,
  OV_ERR_OPEN = 201,      // the map cannot be opened or made
  OV_ERR_DAMAGED = 202,   // warning of OV_DBOPEN: the map was damaged, set aside, and a new one is open
  OV_ERR_HANDLE = 203,    // not an open map handle
  OV_ERR_NOOBJECT = 204,  // no object of that id and symbol type
  OV_ERR_SYMBOL = 205,    // the id belongs to an object of another symbol type
  OV_ERR_END = 206,       // the walk is at its end
  OV_ERR_KEY = 207,       // not a key that OV_BUILDKEY made
  OV_ERR_RECORD = 208,    // a record whose fields do not hold (community not ended, unknown state)
  OV_ERR_FULL = 209,      // no object id left
  OV_ERR_WRITE = 210,     // the map could not be written
  OV_ERR_LOG = 211,       // the event log could not be written
  OV_ERR_INIT = 212,      // an application's start-up with the platform failed
  OV_ERR_CREATEWINDOW = 301,
  OV_ERR_NOTWINDOW = 302,
  OV_ERR_NOSELECTION = 303,  // OV_MSG_GETSELECTION: no object of the map is selected
  OV_ERR_NOTREGISTERED = 304,  // a message from a window that has not registered as an application
};

// The messages between the platform and the applications it starts. Every application message to the
// platform window carries the application's window in wParam.
// Platform to application:
inline constexpr UINT OV_MSG_MENUCOMMAND = 1124;  // wParam: the command id of the menu item picked
inline constexpr UINT OV_MSG_DESCRIBE = 1125;     // -> a shared 256-byte global block of text (the platform frees it)
inline constexpr UINT OV_MSG_REBUILD = 1127;      // the map changed
inline constexpr UINT OV_MSG_QUERY = 1136;        // -> 1 when the application runs
inline constexpr UINT OV_MSG_SHUTDOWN = 1137;     // the platform ends; it destroys the window next
// Application to platform (results 0 or a status code):
inline constexpr UINT OV_MSG_REGISTERAPP = 1224;    // lParam: low word the instance, high word the cookie
inline constexpr UINT OV_MSG_INITCOMPLETE = 1226;   // lParam: 0, or the status code of a failed start-up
inline constexpr UINT OV_MSG_UNREGISTERAPP = 1227;
inline constexpr UINT OV_MSG_GETSELECTION = 1240;   // lParam: far OV_SELECTION, filled
inline constexpr UINT OV_MSG_REGSYMBOLTYPE = 1275;  // lParam: high word the symbol type
inline constexpr UINT OV_MSG_ADDMENUITEM = 1276;    // lParam: low word the symbol type, high word a menu block

// The selection OV_MSG_GETSELECTION answers (16-bit little-endian words).
inline constexpr size_t OV_SELECTION_SIZE = 4;
inline constexpr size_t OV_SEL_OFF_OBJECT = 0;
inline constexpr size_t OV_SEL_OFF_SYMBOL = 2;

// The menu block of OV_MSG_ADDMENUITEM (a shared global block, 16-bit little-endian words).
inline constexpr size_t OV_MENU_BLOCK_SIZE = 136;
inline constexpr size_t OV_MENU_OFF_POSITION = 0;  // where the item goes; -4: among the applications' items
inline constexpr size_t OV_MENU_OFF_COMMAND = 2;   // the command id sent back with OV_MSG_MENUCOMMAND
inline constexpr size_t OV_MENU_OFF_TEXT = 4;      // the item's text, NUL-ended
inline constexpr size_t OV_MENU_TEXT_FIELD = 128;
inline constexpr size_t OV_MENU_OFF_KIND = 132;    // 3: an item for the objects of the symbol type
inline constexpr size_t OV_MENU_OFF_FLAGS = 134;   // OV_MENU_FLAG_GRAYED: listed, but cannot be chosen
inline constexpr WORD OV_MENU_FLAG_GRAYED = 1;
inline constexpr int16_t OV_MENU_POSITION_APPS = -4;
inline constexpr WORD OV_MENU_KIND_OBJECT = 3;

// The command line the platform starts an application with: "%s %d %d %d %d" (the program's path, a
// number the application does not read, an instance number, the platform window, the cookie that
// comes back in OV_MSG_REGISTERAPP).
inline constexpr size_t OV_DESCRIBE_SIZE = 256;

// The key block of OV_BUILDKEY: symbol type, object id and a check word, 16 bits each, little-endian.
inline constexpr size_t OV_KEY_SIZE = 6;
// OV_DBOPEN modes.
inline constexpr WORD OV_MODE_READWRITE = 0;
inline constexpr WORD OV_MODE_READONLY = 1;
// Walks start from this object id.
inline constexpr WORD OV_WALK_START = 0xFFFF;
// Event severities of OV_LOGEVENT.
inline constexpr int16_t OV_SEVERITY_INFO = 1, OV_SEVERITY_WARNING = 2, OV_SEVERITY_ERROR = 3;
// OV_WINDOWSTATE results.
inline constexpr int16_t OV_WINDOW_NONE = -1, OV_WINDOW_HIDDEN = 0, OV_WINDOW_NORMAL = 1, OV_WINDOW_ICONIC = 2,
                         OV_WINDOW_ZOOMED = 3;

extern "C" {
// 1: the platform's default handling of a window message for the applications it drives.
WIN_EXPORT LRESULT OV_DEFWINDOWPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// 2: the text of a status code into buffer (size bytes, always ended); returns its length.
WIN_EXPORT int16_t OV_ERRORTEXT(int16_t code, LPSTR buffer, int16_t size);
// 3: one line in the event log (DefaultDataPath\OVEVENTS.LOG).
WIN_EXPORT int16_t OV_LOGEVENT(LPCSTR source, LPCSTR context, int16_t severity, LPCSTR text);
// 6: opens a map (a DOS path; NULL or "" is the session's map DefaultDataPath\OVMAP.DB); *db the handle.
WIN_EXPORT int16_t OV_DBOPEN(LPCSTR map, WORD mode, WORD FAR* db);
// 7
WIN_EXPORT int16_t OV_DBCLOSE(WORD db);
// 8: the record (381 bytes) of the object of the key.
WIN_EXPORT int16_t OV_DBREAD(WORD db, const void FAR* key, BYTE FAR* record);
// 9: creates the object of the key, or replaces its record (the symbol type must stay).
WIN_EXPORT int16_t OV_DBWRITE(WORD db, const void FAR* key, const BYTE FAR* record);
// 10: the object after *object_id (OV_WALK_START: the first), its id and symbol type; OV_ERR_END after the last.
WIN_EXPORT int16_t OV_DBNEXT(WORD db, WORD FAR* object_id, WORD FAR* symbol_type);
// 11
WIN_EXPORT int16_t OV_DBDELETE(WORD db, const void FAR* key);
// 19: fills the key (OV_KEY_SIZE bytes) of (symbol type, object id).
WIN_EXPORT int16_t OV_BUILDKEY(WORD symbol_type, WORD object_id, void FAR* key);
// 31: how a window shows (OV_WINDOW_*).
WIN_EXPORT int16_t OV_WINDOWSTATE(HWND hwnd);
// By name only: the smallest object id not in use.
WIN_EXPORT int16_t OV_DBNEWID(WORD db, WORD FAR* object_id);
}

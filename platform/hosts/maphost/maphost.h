// MAPHOST (stand-in for the management platform's map program): the names other programs and the
// tests meet: its window classes, the device-title questions its answering window takes, and the
// alert record it hands a host alert gateway.
#pragma once

#include <windows.h>

inline constexpr const char* MAPHOST_CLASS = "MapHost";
inline constexpr const char* MAPHOST_ICONS_CLASS = "MapHostIcons";
inline constexpr const char* MAPHOST_TITLES_CLASS = "MapHostTitles";
// The platform window that the applications MAPHOST starts send their messages to (ovlib.h).
inline constexpr const char* MAPHOST_PLATFORM_CLASS = "MapHostPlatform";

// The device-title questions (wParam: the platform object id).
inline constexpr UINT MAPHOST_ASK_ADDRESS = 1177;      // lParam: 10-byte record, MAC then IPv4 (first octet high)
inline constexpr UINT MAPHOST_ASK_COMMUNITY = 1178;    // lParam: buffer of at least 33 bytes
inline constexpr UINT MAPHOST_TELL_IP = 1179;          // lParam: far 32-bit address, first octet high
inline constexpr UINT MAPHOST_TELL_IPCHANGED = 1195;   // lParam: 0
inline constexpr size_t MAPHOST_TITLE_ADDRS_SIZE = 10;
inline constexpr size_t MAPHOST_COMMUNITY_MAX = 32;

// The alert record handed to the host alert gateway for every trap (all numbers little-endian).
inline constexpr size_t ALERT_RECORD_SIZE = 198;
inline constexpr size_t ALERT_OFF_VERSION = 0;     // 16 bits: 1
inline constexpr size_t ALERT_OFF_SEVERITY = 2;    // 16 bits: 1 information, 2 warning, 3 error
inline constexpr size_t ALERT_OFF_OBJECT = 4;      // 16 bits: the map object, 0 when the agent is not on the map
inline constexpr size_t ALERT_OFF_SYMBOL = 6;      // 16 bits: its symbol type
inline constexpr size_t ALERT_OFF_AGENT = 8;       // 4 bytes: the agent's IPv4 address, first octet first
inline constexpr size_t ALERT_OFF_MAC = 12;        // 6 bytes: the sender's station address
inline constexpr size_t ALERT_OFF_GENERIC = 18;    // 16 bits
inline constexpr size_t ALERT_OFF_SPECIFIC = 20;   // 16 bits
inline constexpr size_t ALERT_OFF_TIMESTAMP = 22;  // 32 bits: the agent's time stamp
inline constexpr size_t ALERT_OFF_WHEN = 26;       // 20 bytes: "MM/DD/YYYY HH:MM:SS", NUL-ended
inline constexpr size_t ALERT_OFF_NAME = 46;       // 32 bytes: the object's name, zero-padded
inline constexpr size_t ALERT_OFF_TEXT = 78;       // 120 bytes: the enterprise OID in dotted form, NUL-ended
inline constexpr WORD ALERT_VERSION = 1;
// Operation codes of the gateway entry: (code, far record, word) -> 16-bit result.
inline constexpr WORD ALERT_CODE_SETUP = 1, ALERT_CODE_SEND = 2, ALERT_CODE_CLOSE = 4;

// The state of a ping in flight comes back as this message to the main window (wParam the code,
// lParam the ping reply record).
inline constexpr UINT MAPHOST_MSG_PING = WM_USER + 400;
// The platform window's own notes: an application completed its start-up (wParam its index), the map
// changed.
inline constexpr UINT MAPHOST_MSG_APP_READY = WM_USER + 401;
inline constexpr UINT MAPHOST_MSG_MAP_CHANGED = WM_USER + 402;

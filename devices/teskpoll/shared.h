// What the client and configuration windows share: the client's window words, the agent's clock
// and the time columns, the station address, and the way a request is started.
#pragma once

#include <windows.h>

#include "queryfns.h"

extern HINSTANCE g_tesk_instance;

namespace teskpoll {

// The client window's words.
inline constexpr int W_TITLE = 0;
inline constexpr int W_QUERY = 2;   // the request object, kept as a pointer
inline constexpr int W_ROWS = 6;    // movable block: each row's poll-table instance, eight 32-bit sub-identifiers
inline constexpr int W_SELECTED = 8;
inline constexpr int W_BUSY = 10;   // set while a configuration window is open
inline constexpr int W_STATE = 12;  // the window's record, kept as a pointer

inline constexpr int INSTANCE_N = 8;  // destination octets, then owner octets
inline constexpr WORD COMPONENT_MONITOR = 7, COMPONENT_AGENT = 2;
inline constexpr int COMMUNITY_CHARS = 32;

// Set while a configuration window changes an existing entry.
extern bool g_modify;

inline QUERYFNS_HANDLE query_of(HWND h) { return reinterpret_cast<QUERYFNS_HANDLE>(GetWindowPtr(h, W_QUERY)); }
DWORD as_dword(const BYTE (&octets)[4]);
DWORD number_of(const void* v);
bool octets_of(const void* v, BYTE (&out)[4]);
void show_error_text(int16_t code, const char* caption);

// The agent's deviceDate, deviceTime and uptime (seconds), attributes 15 to 17 of a clock request.
struct AgentClock {
  char date[8] = {}, time[8] = {};
  DWORD uptime = 0;
};
void clock_value(AgentClock& c, WORD attr, const void* v);
// A time column: "None" for a stamp of 0, else the agent's time of the stamp (seconds of uptime).
void stamp_text(const AgentClock& c, DWORD stamp, char (&out)[24]);

// The platform INI's ip_address into `station` ("0.0.0.0" when the INI or the key is missing).
bool read_station(char (&station)[16]);
// The station address as octets in order; false for an unreadable one or 0.0.0.0.
bool station_octets(const char* station, BYTE (&out)[4]);

struct Attr {
  WORD id;
  const char* object;
};
struct Request {
  int16_t id;
  const char* cache;
  WORD component;  // the CMTYREFS component whose community the request uses
  const Attr* attrs;
  size_t n;
  WORD instance_n;
  bool get_next;
  UINT done, value, tick, error;
};
inline constexpr Attr CLOCK_ATTRS[] = {{15, "common.commonRev1.deviceTime"}, {16, "common.commonRev1.deviceDate"},
                                       {17, "mib-2.system.sysUpTime"}};
// Starts the request `r` on `q` for the window `h` (which gets its replies and whose reference gives
// the community): restarted when it exists, else made (attributes added unless it came from the
// cache). `instance` (or zeros) is its instance. False when the reference has no community.
bool start_request(HWND h, QUERYFNS_HANDLE q, const Request& r, const LONG* instance = nullptr);

}  // namespace teskpoll

// What the client and configuration windows share (shared.h).
#include "shared.h"

#include <cstdio>
#include <cstring>

#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"

// Decodes the values of the agent's replies, turns the agent's clock and stamps into text, reads
// the station address and starts requests for both windows. Replies come as untyped pointers: a
// number as four raw bytes, a text or an address as a 16-bit length followed by its bytes.
// clock_value fills an AgentClock one attribute at a time, and stamp_text needs all three parts of
// it. start_request first tries to restart a request and builds it only when that fails.
HINSTANCE g_tesk_instance = 0;

namespace teskpoll {

bool g_modify = false;

DWORD as_dword(const BYTE (&octets)[4]) {
  DWORD v;
  std::memcpy(&v, octets, sizeof v);
  return v;
}

DWORD number_of(const void* v) {
  DWORD n;
  std::memcpy(&n, v, sizeof n);
  return n;
}

// A value shorter than four bytes is refused and leaves out untouched; of a longer one the first
// four bytes count.
bool octets_of(const void* v, BYTE (&out)[4]) {
  WORD len;
  std::memcpy(&len, v, sizeof len);
  if (len < 4) return false;
  std::memcpy(out, static_cast<const BYTE*>(v) + 2, 4);
  return true;
}

void show_error_text(int16_t code, const char* caption) {
  char text[256] = {};
  VCNTRANSLATEERROR(code, text, 255);
  FAULTSRV(text, caption);
}

namespace {

void copy_text(char (&field)[8], const void* v) {
  WORD len;
  std::memcpy(&len, v, sizeof len);
  const size_t n = len < sizeof field - 1 ? len : sizeof field - 1;
  std::memcpy(field, static_cast<const BYTE*>(v) + 2, n);
  field[n] = 0;
}

// The agent's clock in seconds since 1970, 0 when its date and time do not make one.
DWORD agent_seconds(const AgentClock& c) {
  DATETIME dt{};
  DEVICEDATETIME2STRUCT(c.date, c.time, &dt);
  // The check gets a copy with the year cut to two digits, 2026 as 26, while the conversion below
  // gets the full year.
  DATETIME two_digit = dt;
  two_digit.year %= 100;
  if (!VALIDATEDATETIMESTRUCT(&two_digit)) return 0;
  return DATETIMETOSECS(nullptr, dt);
}

}  // namespace

void clock_value(AgentClock& c, WORD attr, const void* v) {
  switch (attr) {
    case 15: copy_text(c.time, v); break;
    case 16: copy_text(c.date, v); break;
    // sysUpTime counts hundredths of a second, so 500000 becomes 5000.
    case 17: c.uptime = number_of(v) / 100; break;
    default: break;
  }
}

void stamp_text(const AgentClock& c, DWORD stamp, char (&out)[24]) {
  if (stamp == 0) {
    std::strcpy(out, "None");
    return;
  }
  DATETIME dt{};
  // Clock less uptime is the moment the agent started: with an uptime of 5000 and a stamp of 1000
  // the text shows the time 4000 seconds before the clock.
  SECSTODATETIME(agent_seconds(c) - c.uptime + stamp, &dt);
  char date[10] = {}, time[10] = {};  // "mm/dd/yy", "hh:mm:ss"
  DATETIME2_ASCIIDATE(&dt, date);
  DATETIME2_ASCIITIME(&dt, time);
  std::snprintf(out, sizeof out, "%s %s", date, time);
}

bool read_station(char (&station)[16]) {
  char ini[256] = {};
  GetProfileString("Openview", "ovinistring", "", ini, sizeof ini);
  char text[16] = {};
  if (ini[0]) GetPrivateProfileString("Openview", "ip_address", "", text, sizeof text, ini);
  std::strcpy(station, text[0] ? text : "0.0.0.0");
  return text[0] != 0;
}

bool station_octets(const char* station, BYTE (&out)[4]) {
  DWORD host = 0;
  if (!ATOIP(station, &host) || host == 0) return false;
  for (int i = 0; i < 4; ++i) out[i] = static_cast<BYTE>(host >> (24 - 8 * i));
  return true;
}

bool start_request(HWND h, QUERYFNS_HANDLE q, const Request& r, const LONG* instance) {
  char community[COMMUNITY_CHARS + 1] = {};
  if (!q || VCNGETCMTYNAME(h, r.component, community) != VCN_OK) return false;
  SETCOMMUNITYNAME(q, community);
  LONG inst[INSTANCE_N] = {};
  if (instance) std::memcpy(inst, instance, sizeof(LONG) * r.instance_n);
  const int16_t get_next = r.get_next ? 1 : 0;
  if (r.instance_n) SETREQUESTINSTANCE(q, r.id, r.instance_n, inst, 0);
  if (!STARTREQUEST(q, r.id, nullptr, get_next)) {
    int16_t loaded = 0;
    if (!NEWREQUEST(q, h, r.id, &loaded, const_cast<char*>(r.cache), 0, static_cast<WORD>(r.done), static_cast<WORD>(r.value),
                    static_cast<WORD>(r.tick), static_cast<WORD>(r.error)))
      return false;
    if (!loaded) {
      for (size_t i = 0; i < r.n; ++i)
        ADDATTRIBUTE(q, r.id, r.attrs[i].id, const_cast<char*>(r.attrs[i].object), 0, 0, r.instance_n,
                     r.instance_n ? inst : nullptr, 0, 0);
    } else if (r.instance_n) {
      // The attributes came from the cache, so the instance is set on the request as a whole
      // instead of with each attribute.
      SETREQUESTINSTANCE(q, r.id, r.instance_n, inst, 0);
    }
    STARTREQUEST(q, r.id, loaded ? nullptr : const_cast<char*>(r.cache), get_next);
  }
  SETREQCOMMUNITYNAME(q, r.id, community);
  return true;
}

}  // namespace teskpoll

// SNMPIF's start-up and settings: the host starts it after IPPATHS and NETCORE, and it hands NETCORE
// the callbacks through which replies, traps and ping results come back up the reply road.
#include <cstdio>
#include <cstring>

#include "hextext.h"
#include "state.h"

namespace snmpif {

// Reads settings from the platform INI, narrows long-form records to the short form, and answers
// the host's start, stop and address calls. One LowerStack and one State live as function statics,
// built on first use, and the exports reach them through lower() and state(). Start empties the
// tables, finds the local IP and the adapter's MAC, and only then gives NETCORE its callbacks.
// Shutdown withdraws the station callback before it clears the slots and polls.
LowerStack& lower() {
  static LowerStack l;
  return l;
}

State& state() {
  static State s;
  return s;
}

namespace {

// Tells whether WIN.INI names a file at all; on false both readers below fall back on the caller's
// default.
bool platform_ini(char* path, int size) {
  GetProfileString("OpenView", "ovinistring", "", path, size);
  return path[0] != 0;
}

}  // namespace

// The entry is cut to a signed 16-bit number: 65535 in the file reads as -1 and 40000 as -25536,
// which the floors in background_trys and background_interval then raise.
int platform_int(const char* key, int def) {
  char path[260];
  if (!platform_ini(path, sizeof path)) return def;
  return static_cast<int16_t>(GetPrivateProfileInt("OpenView", key, def, path));
}

void platform_string(const char* key, const char* def, char* out, int size) {
  char path[260];
  if (!platform_ini(path, sizeof path)) {
    std::snprintf(out, size, "%s", def);
    return;
  }
  GetPrivateProfileString("OpenView", key, def, out, size, path);
}

// A request is sent at least once: an entry of 0 or less becomes 1.
WORD background_trys() {
  int n = platform_int("BackgroundTrys", 3);
  return static_cast<WORD>(n < 1 ? 1 : n);
}

WORD background_interval() {
  int n = platform_int("BackgroundInterval", 60);
  return static_cast<WORD>(n < 2 ? 2 : n);
}

DWORD ip_host_form(const BYTE* ip) {
  return static_cast<DWORD>(ip[0]) << 24 | static_cast<DWORD>(ip[1]) << 16 | static_cast<DWORD>(ip[2]) << 8 | ip[3];
}

// mac is written only on success; on false the caller's buffer stays as it was.
bool gate_address(const BYTE* ip_wire, BYTE* mac) {
  if (!lower().get_gate_address) return false;
  BYTE found[6] = {};
  // IPPATHS answers 1 when it knows a next hop, 0 when it does not.
  if (lower().get_gate_address(ip_host_form(ip_wire), found) != 1) return false;
  static const BYTE zero[6] = {};
  // An answer of 1 with an all-zero MAC still counts as no next hop.
  if (std::memcmp(found, zero, 6) == 0) return false;
  std::memcpy(mac, found, 6);
  return true;
}

// Each sub-identifier keeps only its low byte: 52 stays 52, 300 becomes 44.
void to_short(const VARBIND_RECORD& in, VARBIND_RECORD16& out) {
  std::memset(&out, 0, sizeof out);
  out.oid_length = in.oid_length > SNMP_MAX_SUBIDS ? SNMP_MAX_SUBIDS : in.oid_length;
  for (int i = 0; i < out.oid_length; ++i) out.oid[i] = static_cast<BYTE>(in.oid[i]);
  out.type = in.type;
  out.value_length = in.value_length;
  if (in.type == SNMPIF_TYPE_OID) {
    // For an OID, value_length counts sub-identifiers, not bytes. Each takes 4 bytes in the long
    // form, low byte first, so byte 4 * i is the one kept.
    for (int i = 0; i < in.value_length && i < SNMP_MAX_VALUE / 4; ++i) out.value[i] = in.value[4 * i];
  } else {
    std::memcpy(out.value, in.value, in.value_length < SNMP_MAX_VALUE ? in.value_length : SNMP_MAX_VALUE);
  }
  out.reserved = in.reserved;
}

void to_short(const TRAP_RECORD& in, TRAP_RECORD16& out) {
  std::memset(&out, 0, sizeof out);
  std::memcpy(out.community, in.community, sizeof out.community);
  out.enterprise_length = in.enterprise_length;
  for (int i = 0; i < SNMP_MAX_SUBIDS && i < in.enterprise_length; ++i)
    out.enterprise[i] = static_cast<BYTE>(in.enterprise[i]);
  std::memcpy(out.agent, in.agent, 4);
  std::memcpy(out.mac, in.mac, 6);
  out.generic_trap = in.generic_trap;
  out.specific_trap = in.specific_trap;
  out.time_stamp = in.time_stamp;
  std::memcpy(out.date, in.date, sizeof out.date);
  std::memcpy(out.time, in.time, sizeof out.time);
}

// The ping callback NETCORE calls (traps.cpp).
int echo_callback(WORD status, const BYTE* node, DWORD context);
void reset_template_cache();

}  // namespace snmpif

using namespace snmpif;

extern "C" {

WIN_EXPORT int16_t SNMPIF_STARTUP_NOTIFY(HWND host) {
  State& s = state();
  s.host_window = host;
  // What an earlier start left behind is dropped before NETCORE can call back.
  for (auto& slot : s.slots) release_slot(slot);
  s.polls.assign(1, PollEntry{});
  for (auto& t : s.trap_windows) t = TrapWindow{};
  const char* failure = nullptr;
  LowerStack& l = lower();
  DWORD ip = l.ip_local_address ? l.ip_local_address() : 0;
  if (ip == 0) {
    failure = "Error initializing the SNMPIF DLL -- Bad IP address in WIN.INI.";
  } else {
    char base[16];
    platform_string("ether_base", "300", base, sizeof base);
    // Parsed as hexadecimal: the default "300" gives 0x300, which is 768.
    const WORD adapter = netbytes::parse_hex_word(base);
    NETCORE_INIT_RECORD init{};
    init.response = _SNMPIF_PACKET_HANDLER;
    init.trap = _SNMPIF_TRAP_HANDLER;
    init.echo = echo_callback;
    init.ip[0] = static_cast<BYTE>(ip >> 24);
    init.ip[1] = static_cast<BYTE>(ip >> 16);
    init.ip[2] = static_cast<BYTE>(ip >> 8);
    init.ip[3] = static_cast<BYTE>(ip);
    static const BYTE zero[6] = {};
    // The order matters: the MAC must be in init before netcore_init takes the record. A missing
    // entry point, a nonzero status and a zero MAC all count as failure.
    if (!l.get_adapter_address || l.get_adapter_address(adapter, init.mac) != 0 ||
        std::memcmp(init.mac, zero, 6) == 0 || !l.netcore_init || l.netcore_init(&init) != 0)
      failure = "Error in the SNMPIF DLL initializing the NETCORE layer.";
  }
  if (failure) {
    MessageBox(host, failure, "Terminal Application Error", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    return 0;
  }
  s.started = true;
  if (l.netcore_station_notify) l.netcore_station_notify(station_learnt);
  return 1;
}

WIN_EXPORT int16_t SNMPIF_SHUTDOWN_NOTIFY(void) {
  State& s = state();
  // Withdrawn first, so that a station learnt from here on cannot send from slots being released.
  if (lower().netcore_station_notify) lower().netcore_station_notify(nullptr);
  for (auto& slot : s.slots) release_slot(slot);
  s.polls.clear();
  s.started = false;
  // ASKLIST is loaded again by the next start's first request for it.
  reset_template_cache();
  // The cache is keyed by module handle, so it is emptied before the handle is given up.
  if (s.asklist) FreeLibrary(s.asklist);
  s.asklist = 0;
  return 1;
}

WIN_EXPORT int16_t SNMPIF_SET_SERVER_WINDOW(HWND window) {
  state().server_window = window;
  return 1;
}

WIN_EXPORT WORD SNMPIF_INIT_ROUTING_ENTRY(DWORD ip) {
  LowerStack& l = lower();
  if (!l.ippaths_init_entry || l.ippaths_init_entry(ip) != 0) return SNMPIF_ERR_ROUTING_ENTRY;
  return 0;
}

// Only NETCORE's answer decides the status: results of the routing calls are dropped, and a
// failure here does not undo the rebuilt route table.
WIN_EXPORT WORD SNMPIF_SET_LOCAL_IP(DWORD ip) {
  LowerStack& l = lower();
  if (l.rt_set_local_ip) l.rt_set_local_ip();
  if (l.destroy_route_table) l.destroy_route_table();
  if (l.create_route_table) l.create_route_table();
  if (!l.netcore_set_local_ip || l.netcore_set_local_ip(ip) != 0) return SNMPIF_ERR_LOCAL_IP;
  return 0;
}

}  // extern "C"

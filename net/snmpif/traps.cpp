// Traps and ping at the end of the reply road: traps go to the registered trap windows (or the one
// window for unclaimed traps), and ICMP echo results to the window the pinging caller named.
#include <cstdio>
#include <cstring>
#include <ctime>

#include <win16/session.h>

#include "state.h"

namespace snmpif {

namespace {

WORD register_trap(HWND window, WORD form) {
  auto& table = state().trap_windows;
  TrapWindow* free_entry = nullptr;
  for (auto& e : table) {
    if (e.window == window && window) return 0;
    if (!e.window && !free_entry) free_entry = &e;
  }
  if (!free_entry) return SNMPIF_ERR_TRAP_TABLE;
  *free_entry = {form, window};
  return 0;
}

WORD unregister_trap(HWND window) {
  for (auto& e : state().trap_windows)
    if (e.window == window) e = TrapWindow{};
  return 0;
}

WORD register_unused(HWND window, WORD form) {
  TrapWindow& u = state().unused_trap_window;
  if (u.window && u.window != window && IsWindow(u.window)) return SNMPIF_ERR_TRAP_TABLE;
  u = {form, window};
  return 0;
}

WORD unregister_unused(HWND window) {
  TrapWindow& u = state().unused_trap_window;
  if (u.window != window) return SNMPIF_ERR_NOT_UNUSED_TRAP_WIN;
  u = TrapWindow{};
  return 0;
}

// The ping context NETCORE carries: a block of SNMPIF's heap, named by its handle.
struct PingContext {
  HLOCAL self;
  HWND window;
  UINT message;
  DWORD user_data;
};

WORD ping(const ST_SNMPIF_ADDRS* addrs, BYTE ttl, WORD timeout, HWND window, UINT message, DWORD user_data) {
  if (!addrs) return SNMPIF_ERR_NULL_ADDRESS;
  HLOCAL h = LocalAlloc(LHND, sizeof(PingContext));
  if (!h) return SNMPIF_ERR_NO_MEMORY;
  auto* ctx = static_cast<PingContext*>(LocalLock(h));
  if (!ctx) {
    LocalFree(h);
    return SNMPIF_ERR_LOCK;
  }
  *ctx = {h, window, message, user_data};
  LocalUnlock(h);
  BYTE address[10];
  std::memcpy(address, addrs->mac, 6);
  std::memcpy(address + 6, addrs->ip, 4);
  int16_t r = lower().netcore_icmp_echo_req ? lower().netcore_icmp_echo_req(address, ttl, timeout, h) : -1;
  if (r != 0) {
    LocalFree(h);
    return static_cast<WORD>(r);
  }
  return 0;
}

}  // namespace

int echo_callback(WORD status, const BYTE* node, DWORD context) {
  HLOCAL h = static_cast<HLOCAL>(context);
  auto* ctx = h ? static_cast<PingContext*>(LocalLock(h)) : nullptr;
  if (!ctx) return SNMPIF_ERR_PING_DELIVERY;
  PingContext c = *ctx;
  LocalUnlock(h);
  LocalFree(h);
  static const struct {
    WORD status;
    WORD code;
  } codes[] = {{1939, 0}, {1940, 1}, {1941, 3}, {1942, 2}, {1943, 6}, {1944, 4}, {1945, 5}, {1946, 7}};
  int code = -1;
  for (auto& m : codes)
    if (m.status == status) code = m.code;
  if (code < 0 || !IsWindow(c.window)) return SNMPIF_ERR_PING_DELIVERY;
  BYTE address[10] = {};
  if (node) std::memcpy(address, node, 10);
  static const BYTE zero[6] = {};
  if (std::memcmp(address, zero, 6) == 0) gate_address(address + 6, address);
  PINGREPLY_RECORD reply{address, c.user_data};
  LRESULT r = SendMessage(c.window, c.message, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(&reply));
  return r == 0 ? SNMPIF_ERR_PING_DELIVERY : 0;
}

}  // namespace snmpif

using namespace snmpif;

extern "C" {

WIN_EXPORT int _SNMPIF_TRAP_HANDLER(WORD kind, WORD count, NETCORE_TRAP_RECORD* trap, VARBIND_RECORD* varbinds) {
  try {
    if (kind != 1 || !trap) return -1;
    TRAP_RECORD rec{};
    std::memcpy(rec.community, trap->community, sizeof rec.community);
    rec.community[SNMP_COMMUNITY_SIZE - 1] = 0;
    rec.enterprise_length = trap->enterprise_length > SNMP_MAX_SUBIDS ? SNMP_MAX_SUBIDS : trap->enterprise_length;
    std::memcpy(rec.enterprise, trap->enterprise, sizeof rec.enterprise);
    std::memcpy(rec.agent, trap->agent, 4);
    std::memcpy(rec.mac, trap->mac, 6);
    rec.generic_trap = trap->generic_trap;
    rec.specific_trap = trap->specific_trap;
    rec.time_stamp = trap->time_stamp;
    std::time_t now = static_cast<std::time_t>(win::clock_wall_ms() / 1000);
    std::tm t{};
    gmtime_r(&now, &t);
    std::strftime(rec.date, sizeof rec.date, "%m/%d/%Y", &t);
    std::strftime(rec.time, sizeof rec.time, "%H:%M:%S", &t);

    TRAP_RECORD16 rec16;
    to_short(rec, rec16);
    std::vector<VARBIND_RECORD16> vb16(count);
    for (int i = 0; i < count; ++i) to_short(varbinds[i], vb16[i]);
    std::vector<VARBIND_RECORD> vb32(varbinds, varbinds + count);
    auto message_for = [&](WORD form) {
      return form == SNMPIF_FORM_LONG ? TRAPMSG_RECORD{count, &rec, vb32.data()}
                                      : TRAPMSG_RECORD{count, &rec16, vb16.data()};
    };
    bool handled = false;
    for (const auto& e : state().trap_windows) {
      if (!e.window || !IsWindow(e.window)) continue;
      TRAPMSG_RECORD m = message_for(e.form);
      if (SendMessage(e.window, SNMPIF_MSG_TRAP, 0, reinterpret_cast<LPARAM>(&m)) == 0) handled = true;
    }
    const TrapWindow& u = state().unused_trap_window;
    if (!handled && u.window && IsWindow(u.window)) {
      TRAPMSG_RECORD m = message_for(u.form);
      SendMessage(u.window, SNMPIF_MSG_UNUSEDTRAP, 0, reinterpret_cast<LPARAM>(&m));
    }
    return 0;
  } catch (...) {
    return -1;
  }
}

WIN_EXPORT WORD SNMPIF_REGISTER_TRAP_WIN(HWND w) { return register_trap(w, SNMPIF_FORM_SHORT); }
WIN_EXPORT WORD SNMPIF_REGISTER_TRAP_WIN_32(HWND w) { return register_trap(w, SNMPIF_FORM_LONG); }
WIN_EXPORT WORD SNMPIF_UNREGISTER_TRAP_WIN(HWND w) { return unregister_trap(w); }
WIN_EXPORT WORD SNMPIF_UNREGISTER_TRAP_WIN_32(HWND w) { return unregister_trap(w); }
WIN_EXPORT WORD SNMPIF_REGISTER_UNUSED_TRAP_WIN(HWND w) { return register_unused(w, SNMPIF_FORM_SHORT); }
WIN_EXPORT WORD SNMPIF_REGISTER_UNUSED_TRAP_WIN_32(HWND w) { return register_unused(w, SNMPIF_FORM_LONG); }
WIN_EXPORT WORD SNMPIF_UNREGISTER_UNUSED_TRAP_WIN(HWND w) { return unregister_unused(w); }
WIN_EXPORT WORD SNMPIF_UNREGISTER_UNUSED_TRAP_WIN_32(HWND w) { return unregister_unused(w); }

WIN_EXPORT WORD SNMPIF_PING(const ST_SNMPIF_ADDRS* addrs, WORD, WORD timeout_ms, HWND window, UINT message,
                            DWORD user_data) {
  return ping(addrs, 255, timeout_ms, window, message, user_data);
}

WIN_EXPORT WORD SNMPIF_TTL_PING(const ST_SNMPIF_ADDRS* addrs, BYTE ttl, WORD, WORD timeout_ms, HWND window,
                                UINT message, DWORD user_data) {
  if (ttl == 255) return SNMPIF_ERR_TTL_255;
  return ping(addrs, ttl, timeout_ms, window, message, user_data);
}

}  // extern "C"

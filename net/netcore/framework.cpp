// NETCORE's layer framework (see layer.h): the switch, the binding table, the timer list, the counting
// allocator and the operations every layer shares.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framebuf/framebuf.h"
#include "hextext.h"
#include "layer.h"
#include "snmp_engine.h"

namespace netcore {

namespace {

Layer* g_slots[SWITCH_SLOTS - 1] = {};
void* g_result = nullptr;

struct Binding {
  KeySpace space{};
  WORD key = 0;
  WORD state = 0;  // 2 in use, 0 free
  void* first = nullptr;
  Layer* second = nullptr;
};
Binding g_bindings[BINDINGS];
constexpr WORD IN_USE = 2;

struct Timer {
  WORD id = 0;  // 0: free
  DWORD start = 0;
  DWORD timeout = 0;
  void* context = nullptr;
  TimerCallback callback = nullptr;
};
Timer g_timers[TIMERS];

size_t g_bytes = 0;
struct AllocationHeader {
  HLOCAL handle;
  DWORD size;
};
constexpr size_t HEADER = (sizeof(AllocationHeader) + 15) / 16 * 16;

WORD g_adapter_id = 0;
bool g_adapter_id_read = false;
bool g_token_ring = false;
BYTE g_default_ttl = 30;
BYTE g_station[6] = {};
bool g_station_known = false;
DWORD g_drops[DROP_KINDS] = {};

Binding* find_binding(KeySpace space, WORD key) {
  for (auto& b : g_bindings)
    if (b.state == IN_USE && b.space == space && b.key == key) return &b;
  return nullptr;
}

}  // namespace

Endpoint::Endpoint() : ttl(g_default_ttl) {}

void Endpoint::copy_from(const Endpoint& other) {
  *this = other;
  ttl = g_default_ttl;
}

WORD switch_register(int slot, Layer* layer) {
  if (slot < 0 || slot > 11) return SWITCH_SLOT_RANGE;
  if (!layer) return SWITCH_NULL_LAYER;
  if (g_slots[slot]) return SWITCH_SLOT_TAKEN;
  g_slots[slot] = layer;
  return 0;
}

WORD switch_free(int slot) {
  if (slot < 0 || slot > 11) return SWITCH_SLOT_RANGE;
  if (!g_slots[slot]) return SWITCH_SLOT_EMPTY;
  g_slots[slot] = nullptr;
  return 0;
}

Layer* layer_at(int slot) { return slot >= 0 && slot < SWITCH_SLOTS - 1 ? g_slots[slot] : nullptr; }
void* delivery_result() { return g_result; }
void set_delivery_result(void* record) { g_result = record; }

WORD bind(KeySpace space, WORD key, void* first, Layer* second) {
  if (find_binding(space, key)) return BIND_TAKEN;
  for (auto& b : g_bindings) {
    if (b.state == IN_USE) continue;
    b = Binding{space, key, IN_USE, first, second};
    return 0;
  }
  return BIND_FULL;
}

WORD unbind(KeySpace space, WORD key) {
  Binding* b = find_binding(space, key);
  if (!b) return BIND_NOT_BOUND;
  *b = Binding{};
  return 0;
}

Layer* bound_layer(KeySpace space, WORD key) {
  const Binding* b = find_binding(space, key);
  return b ? b->second : nullptr;
}

void* bound_user(KeySpace space, WORD key) {
  const Binding* b = find_binding(space, key);
  return b ? b->first : nullptr;
}

void bindings_clear() {
  for (auto& b : g_bindings) b = Binding{};
}

int timer_add(WORD id, DWORD timeout_ms, TimerCallback callback, void* context) {
  if (id == 0) return 0;
  for (const auto& t : g_timers)
    if (t.id == id) return 0;
  for (auto& t : g_timers) {
    if (t.id != 0) continue;
    t = Timer{id, GetTickCount(), timeout_ms, context, callback};
    return 1;
  }
  return 0;
}

int timer_remove(WORD id) {
  for (auto& t : g_timers) {
    if (id == 0 || t.id != id) continue;
    t = Timer{};
    return 1;
  }
  return 0;
}

void* timer_context(WORD id) {
  for (const auto& t : g_timers)
    if (id != 0 && t.id == id) return t.context;
  return nullptr;
}

void timers_run_expired() {
  for (auto& t : g_timers) {
    if (t.id == 0) continue;
    const DWORD elapsed = GetTickCount() - t.start;  // unsigned: a wrap of the tick count is harmless
    if (elapsed < t.timeout) continue;
    const Timer due = t;
    t = Timer{};  // removed first: the callback may add its id again
    if (due.callback) due.callback(due.id, due.context);
  }
}

void timers_clear() {
  for (auto& t : g_timers) t = Timer{};
}

void* allocate(size_t bytes) {
  if (bytes + HEADER > 0xFFF0) return nullptr;
  const HLOCAL h = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, static_cast<UINT>(bytes + HEADER));
  if (!h) return nullptr;
  BYTE* p = static_cast<BYTE*>(LocalLock(h));
  if (!p) {
    LocalFree(h);
    return nullptr;
  }
  *reinterpret_cast<AllocationHeader*>(p) = AllocationHeader{h, static_cast<DWORD>(bytes)};
  g_bytes += bytes;
  return p + HEADER;
}

void release(void* p) {
  if (!p) return;
  BYTE* base = static_cast<BYTE*>(p) - HEADER;
  const AllocationHeader h = *reinterpret_cast<AllocationHeader*>(base);
  g_bytes -= h.size;
  LocalUnlock(h.handle);
  LocalFree(h.handle);
}

size_t bytes_in_use() { return g_bytes; }

WORD adapter_id() {
  if (!g_adapter_id_read) {
    char ini[260] = {}, text[16] = {};
    GetProfileString("OpenView", "ovinistring", "", ini, sizeof ini);
    GetPrivateProfileString("OpenView", "ether_base", "300", text, sizeof text, ini);
    g_adapter_id = netbytes::parse_hex_word(text);  // as NICDRV reads it
    g_adapter_id_read = true;
  }
  return g_adapter_id;
}

bool token_ring_adapter() { return g_token_ring; }
void set_token_ring_adapter(bool on) { g_token_ring = on; }
BYTE default_ttl() { return g_default_ttl; }
void set_default_ttl(BYTE ttl) { g_default_ttl = ttl; }
const BYTE* station_mac() { return g_station; }
bool station_known() { return g_station_known; }
void set_station_mac(const BYTE* mac) {
  g_station_known = mac != nullptr;
  if (mac)
    std::memcpy(g_station, mac, 6);
  else
    std::memset(g_station, 0, 6);
}
const BYTE* local_ip() { return snmp::local_ip(); }
DWORD local_ip_host() {
  const BYTE* ip = local_ip();
  return DWORD(ip[0]) << 24 | DWORD(ip[1]) << 16 | DWORD(ip[2]) << 8 | ip[3];
}

WORD send_frame(BYTE* frame, WORD length) { return _SENDPACKET(adapter_id(), frame, length); }

namespace {

// Counts not yet in QRX.INI, one entry per counter (the keys are the layers' literals).
struct PendingCount {
  const char* section = nullptr;
  const char* key = nullptr;
  DWORD count = 0;
};
constexpr int COUNTERS = 8;
PendingCount g_counts[COUNTERS];
DWORD g_last_flush = 0;

void write_count(const char* section, const char* key, DWORD add) {
  const DWORD n = qrx_number(section, key, 0);
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(n + add));
  WritePrivateProfileString(section, key, text, "QRX.INI");
}

}  // namespace

void qrx_count(const char* section, const char* key) {
  PendingCount* free_entry = nullptr;
  for (auto& c : g_counts) {
    if (c.section && std::strcmp(c.section, section) == 0 && std::strcmp(c.key, key) == 0) {
      ++c.count;
      return;
    }
    if (!c.section && !free_entry) free_entry = &c;
  }
  if (free_entry) {
    *free_entry = PendingCount{section, key, 1};
    return;
  }
  write_count(section, key, 1);  // more counters than entries: this one goes straight to the file
}

void counters_flush() {
  bool wrote = false;
  for (auto& c : g_counts) {
    if (c.section && c.count > 0) {
      write_count(c.section, c.key, c.count);
      wrote = true;
    }
    c = PendingCount{};
  }
  if (wrote) WritePrivateProfileString(nullptr, nullptr, nullptr, "QRX.INI");
  g_last_flush = GetTickCount();
}

void counters_flush_when_due() {
  if (GetTickCount() - g_last_flush >= COUNTER_FLUSH_MS) counters_flush();
}

DWORD qrx_number(const char* section, const char* key, DWORD def) {
  char deftext[16], text[80] = {};
  std::snprintf(deftext, sizeof deftext, "%u", static_cast<unsigned>(def));
  GetPrivateProfileString(section, key, deftext, text, sizeof text, "QRX.INI");
  DWORD v = 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) v = v * 10 + static_cast<DWORD>(*p - '0');
  return v;
}

void count_drop(Drop why) { ++g_drops[why]; }
DWORD drops(Drop why) { return why < DROP_KINDS ? g_drops[why] : 0; }
void drops_clear() {
  for (auto& d : g_drops) d = 0;
}

}  // namespace netcore

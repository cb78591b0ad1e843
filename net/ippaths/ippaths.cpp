// IPPATHS: the routing, BootP and RARP tables in shareable global blocks, built from route.tbl, and the
// look-ups NETCORE makes on both roads (next hop and source route on the way out, learnt addresses and
// RARP answers on the way in), with the address-class and subnet tests.
#include "ippaths.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "handylib.h"
#include "routeline.h"
#include "tables.h"

namespace {

using ippaths::Stored;
using ippaths::Table;

constexpr const char* CAPTION_ROUTING = "IP Routing Table";
constexpr const char* CAPTION_BOOTP = "IP Bootp Table";
constexpr const char* CAPTION_RARP = "RARP Table";
constexpr const char* CAPTION_UPDATE = "Fatal Error in route_table_update";
constexpr WORD SLOTS_STEP = 5;

void box(const char* text, const char* caption) { MessageBox(0, text, caption, MB_OK | MB_ICONEXCLAMATION); }

Table g_routes, g_bootp, g_rarp;
DWORD g_mask = 0;
DWORD g_local_ip = 0;
bool g_local_read = false;
bool g_in_rarp_section = false;
std::deque<DWORD> g_learnt;  // addresses ARP added, oldest first
HINSTANCE g_instance = 0;

// A locked view of a table's entries; unlocks when it goes.
class Locked {
 public:
  explicit Locked(const Table& t) : m_block(t.block), m_entries(t.block ? static_cast<ROUTE_ENTRY*>(GlobalLock(t.block)) : nullptr) {}
  ~Locked() {
    if (m_entries) GlobalUnlock(m_block);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  ROUTE_ENTRY* entries() const { return m_entries; }
  explicit operator bool() const { return m_entries != nullptr; }

 private:
  HGLOBAL m_block;
  ROUTE_ENTRY* m_entries;
};

bool allocate(Table& t, WORD slots) {
  t.block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, DWORD(slots) * sizeof(ROUTE_ENTRY));
  t.count = 0;
  t.slots = t.block ? slots : 0;
  return t.block != 0;
}

bool resize(Table& t, WORD slots) {
  HGLOBAL h = GlobalReAlloc(t.block, DWORD(slots) * sizeof(ROUTE_ENTRY), GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!h) return false;
  t.block = h;
  t.slots = slots;
  return true;
}

void drop(Table& t) {
  if (t.block) GlobalFree(t.block);
  t = Table{};
}

std::string ip_text(DWORD ip) {
  char text[20] = {};
  IPTOA(ip, text);
  return text;
}

std::string station_text(const BYTE* station) {
  char text[HANDYLIB_ETHER_TEXT] = {};
  ETHERTOA(station, text);
  return text;
}

// ---- Routing table look-up: the last entry first, then a binary search ------------------------

// Index of the entry with this address, or the insertion point with *found false.
WORD find(const ROUTE_ENTRY* e, WORD count, DWORD key, bool* found) {
  *found = false;
  if (count == 0 || key > e[count - 1].address) return count;
  if (key == e[count - 1].address) {
    *found = true;
    return static_cast<WORD>(count - 1);
  }
  WORD lo = 0, hi = count;
  while (lo < hi) {
    const WORD mid = static_cast<WORD>((lo + hi) / 2);
    if (e[mid].address < key)
      lo = static_cast<WORD>(mid + 1);
    else
      hi = mid;
  }
  *found = lo < count && e[lo].address == key;
  return lo;
}

void insert_at(ROUTE_ENTRY* e, WORD count, WORD at, const ROUTE_ENTRY& entry) {
  std::memmove(e + at + 1, e + at, (count - at) * sizeof(ROUTE_ENTRY));
  e[at] = entry;
}

void remove_at(ROUTE_ENTRY* e, WORD count, WORD at) { std::memmove(e + at, e + at + 1, (count - at - 1) * sizeof(ROUTE_ENTRY)); }

// ---- route.tbl ------------------------------------------------------------------------------------

std::optional<uint32_t> text_to_ip(const std::string& text) {
  DWORD ip = 0;
  if (!ATOIP(text.c_str(), &ip)) return std::nullopt;
  return ip;
}

std::optional<std::array<uint8_t, 6>> text_to_station(const std::string& text) {
  std::array<uint8_t, 6> s{};
  if (!ATOETHER(text.c_str(), s.data())) return std::nullopt;
  return s;
}

const ippaths::AddressText ADDRESS_TEXT{text_to_ip, text_to_station};

ROUTE_ENTRY make_entry(DWORD ip, const BYTE* station, const BYTE* route, const std::string& key) {
  ROUTE_ENTRY e{};
  e.address = ip;
  if (station) std::memcpy(e.station, station, 6);
  if (route) std::memcpy(e.source_route, route, IPPATHS_ROUTE_BYTES);
  std::memcpy(e.key_name, key.data(), std::min(key.size(), size_t(IPPATHS_KEY_BYTES)));
  return e;
}

bool same_key(const char* a, const char* b) { return std::strncmp(a, b, IPPATHS_KEY_BYTES) == 0; }

Stored add_client(Table& t, const char* caption, const ROUTE_ENTRY& entry) {
  if (!t.exists() && !allocate(t, SLOTS_STEP)) return Stored::Dropped;
  const DWORD ip = entry.address;
  if (!(ip >> 24) || !((ip >> 16) & 0xFF) || !((ip >> 8) & 0xFF) || !(ip & 0xFF)) {
    const std::string text = "Invalid Record IP[" + ip_text(ip) + "], Ether[" + station_text(entry.station) + "] Ignored";
    box(text.c_str(), caption);
    return Stored::Refused;
  }
  {
    Locked l(t);
    if (!l) return Stored::Dropped;
    for (WORD i = 0; i < t.count; ++i) {
      const ROUTE_ENTRY& e = l.entries()[i];
      if (e.address == ip && std::memcmp(e.station, entry.station, 6) == 0 && same_key(e.key_name, entry.key_name))
        return Stored::Dropped;
    }
  }
  if (t.count >= t.slots && !resize(t, static_cast<WORD>(t.slots + SLOTS_STEP))) return Stored::Dropped;
  Locked l(t);
  if (!l) return Stored::Dropped;
  for (WORD i = 0; i < t.slots; ++i) {
    if (l.entries()[i].address != 0) continue;
    l.entries()[i] = entry;
    ++t.count;
    return Stored::Yes;
  }
  return Stored::Dropped;
}

// A record of route.tbl into a routing table (e: its locked entries), under its subnet address.
Stored add_route_from_file(Table& t, ROUTE_ENTRY* e, const ippaths::RouteLine& r) {
  const DWORD key = IP_SUBNET_ADDRESS(r.ip);
  bool found = false;
  const WORD at = find(e, t.count, key, &found);
  if (found) {
    if (std::memcmp(e[at].station, r.station.data(), 6) != 0 && !IS_SUBLOCAL_IP(r.ip)) {
      const std::string text = "Duplicate Record IP[" + ip_text(r.ip) + "], Ether[" + station_text(r.station.data()) + "] Ignored";
      box(text.c_str(), CAPTION_ROUTING);
      return Stored::Refused;
    }
    return Stored::Dropped;
  }
  insert_at(e, t.count, at, make_entry(key, r.station.data(), nullptr, ""));
  ++t.count;
  return Stored::Yes;
}

// The routing table's block: the largest of 2000, 1900, ..., 100 entries the global heap grants.
bool allocate_largest(Table& t) {
  for (WORD n = 2000; n >= 100; n = static_cast<WORD>(n - 100))
    if (allocate(t, n)) return true;
  return false;
}

int16_t build_tables() {
  if (g_routes.exists() && g_bootp.exists() && g_rarp.exists()) return 0;
  if (!g_bootp.exists() && !allocate(g_bootp, SLOTS_STEP)) return 1;
  if (!g_rarp.exists() && !allocate(g_rarp, SLOTS_STEP)) return 1;
  char dir[HANDYLIB_PATH] = {};
  if (!DEFAULT_PATH(dir)) {
    box("Warning - 'DefaultDataPath' is undefined in WIN.INI", CAPTION_ROUTING);
    return 1;
  }
  char path[HANDYLIB_PATH] = {};
  if (!MAKE_FILENAME(path, dir, "route", "tbl")) {
    box("Bad file path.", CAPTION_ROUTING);
    return 1;
  }
  DOSFILE* file = _dos_fopen(path, "rt");
  if (!file) {
    const std::string text = std::string("Can't open file:\n") + path;
    box(text.c_str(), CAPTION_ROUTING);
    return 1;
  }
  if (!g_routes.exists() && !allocate_largest(g_routes)) {
    _dos_fclose(file);
    box("Out of memory (Local Heap)", CAPTION_ROUTING);
    return 1;
  }
  const WORD limit = std::min<WORD>(g_routes.slots, IPPATHS_MAX_ENTRIES);
  bool any_client = false;
  {
    Locked routes(g_routes);
    char buffer[ippaths::ROUTE_LINE_MAX + 2];
    std::string line;
    while (routes && g_routes.count < limit && _dos_fgets(buffer, sizeof buffer, file)) {
      line += buffer;
      const bool complete = !line.empty() && line.back() == '\n';
      if (complete) line.pop_back();
      // A line over the limit is read as lines of the limit's length, no character lost; a line
      // without its end is not read.
      std::vector<std::string> pieces;
      while (line.size() > ippaths::ROUTE_LINE_MAX) {
        pieces.push_back(line.substr(0, ippaths::ROUTE_LINE_MAX));
        line.erase(0, ippaths::ROUTE_LINE_MAX);
      }
      if (complete) {
        pieces.push_back(line);
        line.clear();
      }
      for (const std::string& piece : pieces) {
        if (g_routes.count >= limit) break;
        const ippaths::RouteLine r = ippaths::read_route_line(piece, ADDRESS_TEXT);
        switch (r.kind) {
          case ippaths::RouteLine::Kind::Mask: g_mask = r.ip; break;
          case ippaths::RouteLine::Kind::BadMask: box("Invalid subnet mask", "routing table"); break;
          case ippaths::RouteLine::Kind::RarpSection:
            if (g_in_rarp_section)
              box("Duplicate RARP section", CAPTION_RARP);
            else
              g_in_rarp_section = true;
            break;
          case ippaths::RouteLine::Kind::Record: {
            const ROUTE_ENTRY entry = make_entry(r.ip, r.station.data(), nullptr, r.key);
            if (!r.key.empty()) {
              add_client(g_rarp, CAPTION_RARP, entry);
              add_client(g_bootp, CAPTION_BOOTP, entry);
              any_client = true;
            } else if (g_in_rarp_section) {
              add_client(g_rarp, CAPTION_RARP, entry);
              any_client = true;
            } else {
              add_route_from_file(g_routes, routes.entries(), r);
            }
            break;
          }
          case ippaths::RouteLine::Kind::Other: break;
        }
      }
    }
  }
  _dos_fclose(file);
  g_in_rarp_section = false;
  if (g_routes.count == 0 && !any_client) {
    drop(g_routes);
    drop(g_bootp);
    drop(g_rarp);
  } else if (g_routes.count == 0) {
    drop(g_routes);
    g_mask = 0;
  } else {
    resize(g_routes, g_routes.count);
  }
  return 0;
}

// Makes room for one more learnt entry: the oldest learnt one goes when the bound is reached.
bool room_for_learnt(ROUTE_ENTRY* e) {
  while (!g_learnt.empty() && (g_learnt.size() >= IPPATHS_MAX_LEARNT || g_routes.count >= IPPATHS_MAX_ENTRIES)) {
    const DWORD oldest = g_learnt.front();
    g_learnt.pop_front();
    bool found = false;
    const WORD at = find(e, g_routes.count, oldest, &found);
    if (!found) continue;
    remove_at(e, g_routes.count, at);
    --g_routes.count;
  }
  return g_routes.count < IPPATHS_MAX_ENTRIES;
}

int16_t lookup_client(const Table& t, const BYTE* station, BYTE* ip4, const char* text, const char* caption) {
  if (!t.exists() || !station || !ip4) return 0;
  Locked l(t);
  if (!l) {
    box(text, caption);
    return 0;
  }
  for (WORD i = 0; i < t.count; ++i) {
    if (std::memcmp(l.entries()[i].station, station, 6) != 0) continue;
    const DWORD ip = l.entries()[i].address;
    ip4[0] = static_cast<BYTE>(ip >> 24);
    ip4[1] = static_cast<BYTE>(ip >> 16);
    ip4[2] = static_cast<BYTE>(ip >> 8);
    ip4[3] = static_cast<BYTE>(ip);
    return 1;
  }
  return 0;
}

}  // namespace

namespace ippaths {

HINSTANCE library_instance() { return g_instance; }

CheckResult check_text(const std::vector<std::string>& lines, CheckedText* out, int* bad_line) {
  *out = CheckedText{};
  *bad_line = -1;
  if (!allocate_largest(out->routes) || !allocate(out->bootp, SLOTS_STEP) || !allocate(out->rarp, SLOTS_STEP)) {
    discard(*out);
    return CheckResult::NoMemory;
  }
  bool mask_set = false, rarp_section = false;
  // While the records are stored, the text's mask stands for the live one.
  const DWORD live_mask = g_mask;
  g_mask = 0;
  CheckResult result = CheckResult::Ok;
  const WORD limit = std::min<WORD>(out->routes.slots, IPPATHS_MAX_ENTRIES);
  size_t i = 0;
  for (; i < lines.size(); ++i) {
    const std::string line = lines[i].substr(0, ROUTE_LINE_MAX - 1);
    size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
    const char c = first < line.size() ? line[first] : 0;
    if (line == "RARP") {
      rarp_section = true;
      continue;
    }
    if (c == 0 || c == ';' || c == '\r' || c == '\n') continue;
    const bool mask_line = c == '#' && !mask_set;
    if (!mask_line && !std::isxdigit(static_cast<unsigned char>(c))) {
      result = CheckResult::Invalid;
      break;
    }
    const RouteLine r = read_route_line(line, ADDRESS_TEXT);
    if (mask_line) {
      if (r.kind != RouteLine::Kind::Mask) {
        result = CheckResult::Invalid;
        break;
      }
      mask_set = true;
      g_mask = out->mask = r.ip;
      continue;
    }
    if (r.kind != RouteLine::Kind::Record) {
      result = CheckResult::Invalid;
      break;
    }
    std::string key = r.key;
    char boot_file[256];
    if (!key.empty() && !CHECKFORVALIDFILENAME(key.c_str(), boot_file)) key.clear();
    const ROUTE_ENTRY entry = make_entry(r.ip, r.station.data(), nullptr, key);
    Stored stored = Stored::Yes;
    if (!key.empty()) {
      stored = add_client(out->rarp, CAPTION_RARP, entry);
      if (stored != Stored::Refused) stored = add_client(out->bootp, CAPTION_BOOTP, entry);
    } else if (rarp_section) {
      stored = add_client(out->rarp, CAPTION_RARP, entry);
    } else if (out->routes.count < limit) {
      Locked routes(out->routes);
      if (routes) stored = add_route_from_file(out->routes, routes.entries(), r);
    }
    if (stored == Stored::Refused) {
      result = CheckResult::Refused;
      break;
    }
  }
  g_mask = live_mask;
  if (result != CheckResult::Ok) {
    *bad_line = static_cast<int>(i);
    discard(*out);
  }
  return result;
}

void install(CheckedText& text) {
  drop(g_routes);
  drop(g_bootp);
  drop(g_rarp);
  g_learnt.clear();
  g_routes = text.routes;
  g_bootp = text.bootp;
  g_rarp = text.rarp;
  g_mask = text.mask;
  text = CheckedText{};
  if (g_routes.count == 0)
    drop(g_routes);
  else
    resize(g_routes, g_routes.count);
  if (!g_routes.exists()) {
    g_mask = 0;
    build_tables();
  }
}

void discard(CheckedText& text) {
  drop(text.routes);
  drop(text.bootp);
  drop(text.rarp);
  text = CheckedText{};
}

}  // namespace ippaths

extern "C" {

int16_t IPPATHS_STARTUP_NOTIFY(HWND owner) {
#ifdef IPPATHS_EDITOR
  ROUTE_TABLE_INIT(g_instance);
#endif
  if (CREATE_ROUTE_TABLE() != 0) {
    MessageBox(owner, "Error in the IPPATHS DLL creating the routing table.", "Terminal Application Error",
               MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    return 0;
  }
  return 1;
}

int16_t IPPATHS_SHUTDOWN_NOTIFY(void) {
  DESTROY_ROUTE_TABLE();
  return 1;
}

int16_t CREATE_ROUTE_TABLE(void) { return build_tables(); }

int16_t DESTROY_ROUTE_TABLE(void) {
  drop(g_routes);
  drop(g_bootp);
  drop(g_rarp);
  g_mask = 0;
  g_learnt.clear();
  return 0;
}

int16_t GET_GATE_ADDRESS(DWORD ip, BYTE* station6) {
  if (!g_routes.exists() || !station6) return 0;
  Locked l(g_routes);
  if (!l) {
    box("Global Lock on route_table", "Fatal Error find record");
    return 0;
  }
  const DWORD key = IS_SUBLOCAL_IP(ip) ? ip : IP_SUBNET_ADDRESS(ip);
  bool found = false;
  WORD at = find(l.entries(), g_routes.count, key, &found);
  if (!found) at = find(l.entries(), g_routes.count, ip, &found);
  if (!found) return 0;
  std::memcpy(station6, l.entries()[at].station, 6);
  return 1;
}

int16_t _GET_SOURCE_ROUTE(DWORD ip, BYTE* route33) {
  if (!g_routes.exists() || !route33) return 0;
  Locked l(g_routes);
  if (!l) return 0;
  bool found = false;
  const WORD at = find(l.entries(), g_routes.count, ip, &found);
  if (!found) return 0;
  std::memcpy(route33, l.entries()[at].source_route, IPPATHS_ROUTE_BYTES);
  return 1;
}

int16_t _ROUTE_TABLE_UPDATE(DWORD ip, const BYTE* station6, const BYTE* route33) {
  if (g_routes.exists()) {
    Locked l(g_routes);
    if (!l) {
      box("GlobalLock on route_table", CAPTION_UPDATE);
      return 0;
    }
    bool found = false;
    const WORD at = find(l.entries(), g_routes.count, ip, &found);
    if (found) {
      ROUTE_ENTRY& e = l.entries()[at];
      if (station6) std::memcpy(e.station, station6, 6);
      if (route33)
        std::memcpy(e.source_route, route33, IPPATHS_ROUTE_BYTES);
      else
        std::memset(e.source_route, 0, IPPATHS_ROUTE_BYTES);
      return 1;
    }
    if (!room_for_learnt(l.entries())) return 0;
  } else if (!allocate(g_routes, 0)) {
    box("Allocating the route_table", CAPTION_UPDATE);
    return 0;
  }
  if (!resize(g_routes, static_cast<WORD>(g_routes.count + 1))) {
    box("Re-Allocating the route_table", CAPTION_UPDATE);
    return 0;
  }
  Locked l(g_routes);
  if (!l) {
    box("GlobalLock on route_table", CAPTION_UPDATE);
    return 0;
  }
  bool found = false;
  const WORD at = find(l.entries(), g_routes.count, ip, &found);
  insert_at(l.entries(), g_routes.count, at, make_entry(ip, station6, route33, ""));
  ++g_routes.count;
  g_learnt.push_back(ip);
  return 1;
}

int16_t IPPATHS_INIT_ENTRY(DWORD ip) {
  if (!g_routes.exists()) return 1;
  Locked l(g_routes);
  if (!l) {
    box("GlobalLock on route_table", CAPTION_UPDATE);
    return 1;
  }
  bool found = false;
  const WORD at = find(l.entries(), g_routes.count, ip, &found);
  if (!found) return 1;
  std::memset(l.entries()[at].station, 0, 6);
  std::memset(l.entries()[at].source_route, 0, IPPATHS_ROUTE_BYTES);
  return 0;
}

int16_t GET_IP_ADDRESS(const BYTE* station6, BYTE* ip4_wire) {
  return lookup_client(g_bootp, station6, ip4_wire, "GlobalLock on bootp_table", "Fatal Error in get_ip_address");
}

int16_t _GET_RARP_IP_ADDRESS(const BYTE* station6, BYTE* ip4_wire) {
  return lookup_client(g_rarp, station6, ip4_wire, "GlobalLock on rarp_table", "Fatal Error in get_rarp_ip_address");
}

int16_t GET_KEYNAME(const BYTE* station6, char* key10) {
  if (!g_bootp.exists() || !station6 || !key10) return 0;
  Locked l(g_bootp);
  if (!l) return 0;
  for (WORD i = 0; i < g_bootp.count; ++i) {
    if (std::memcmp(l.entries()[i].station, station6, 6) != 0) continue;
    std::memcpy(key10, l.entries()[i].key_name, IPPATHS_KEY_BYTES);
    return 1;
  }
  return 0;
}

LPSTR CHECKFORVALIDFILENAME(LPCSTR key_name, LPSTR buffer256) {
  if (!key_name || !buffer256) return nullptr;
  char key[IPPATHS_KEY_BYTES + 1] = {};
  std::strncpy(key, key_name, IPPATHS_KEY_BYTES);
  GetPrivateProfileString("bootp", key, "", buffer256, 255, "QRX.INI");
  return buffer256[0] ? buffer256 : nullptr;
}

int16_t RT_SET_LOCAL_IP(void) {
  char ini[257] = {};
  GetProfileString("Openview", "ovinistring", "", ini, sizeof ini);
  char text[81] = {};
  const int n = GetPrivateProfileString("Openview", "ip_address", "", text, sizeof text, ini);
  DWORD ip = 0;
  if (n < 4 || !ATOIP(text, &ip)) return 1;
  g_local_ip = ip;
  g_local_read = true;
  return 0;
}

DWORD IP_LOCAL_ADDRESS(void) {
  if (!g_local_read && RT_SET_LOCAL_IP() != 0) return 0;
  return g_local_ip;
}

DWORD IP_NET_ADDRESS(DWORD ip) {
  const DWORD first = ip >> 24;
  if (first >= 192) return ip & 0xFFFFFF00u;
  if (first >= 128) return ip & 0xFFFF0000u;
  return ip & 0xFF000000u;
}

int16_t IS_NETLOCAL_IP(DWORD ip) { return IP_NET_ADDRESS(ip) == IP_NET_ADDRESS(IP_LOCAL_ADDRESS()); }

DWORD IP_SUBNET_ADDRESS(DWORD ip) {
  if (g_mask != 0 && IS_NETLOCAL_IP(ip)) return ip & g_mask;
  return IP_NET_ADDRESS(ip);
}

int16_t IS_SUBLOCAL_IP(DWORD ip) { return IP_SUBNET_ADDRESS(ip) == IP_SUBNET_ADDRESS(IP_LOCAL_ADDRESS()); }

int16_t IS_LOCAL_IP(DWORD ip) { return IS_SUBLOCAL_IP(ip); }

WORD IPPATHS_ROUTE_COUNT(void) { return g_routes.count; }

DWORD IPPATHS_SUBNET_MASK(void) { return g_mask; }

}  // extern "C"

int LibMain(HINSTANCE instance, WORD, WORD heap, LPSTR) {
  if (heap == 0) {
    MessageBox(0, "Internal Error -- no local heap.", "Routing Table", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  g_instance = instance;
  UnlockData(0);
  return 1;
}

int WEP(int) {
#ifdef IPPATHS_EDITOR
  ippaths::close_editors();
#endif
  DESTROY_ROUTE_TABLE();
  return 1;
}

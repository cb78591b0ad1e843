// The resource container that tools/rc writes into every module and the kernel stand-in reads.
// This header is the one definition of its layout; both sides use these helpers.
//
// All numbers little-endian.
//
//   Container header (12 bytes)
//     0  char  magic[4]      "W16R"
//     4  WORD  version       1
//     6  WORD  count         number of entries
//     8  DWORD total         size of the whole container in bytes
//   Entries, `count` times, each starting on a 4-byte boundary of the container:
//     0  DWORD size          size of the resource's bytes
//     4  WORD  flags         Windows 3.x memory flags (RES_MOVEABLE, RES_PURE, RES_PRELOAD, RES_DISCARDABLE)
//     6  WORD  type_id       type ordinal, or 0 when the type is a name
//     8  WORD  name_id       name ordinal, or 0 when the resource has a name
//    10  BYTE  type_len      length of the type name (0 with an ordinal type)
//    11  BYTE  name_len      length of the name (0 with an ordinal name)
//    12  char  type_name[type_len], char name[name_len]  (no NULs; as written in the script)
//        zero padding to a 4-byte boundary
//        BYTE  data[size]
//        zero padding to a 4-byte boundary
//
// Entries keep the order of the script; two resources with the same type and name are both kept
// and a look-up finds the first. Names and type names compare without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace resformat {

constexpr char kMagic[4] = {'W', '1', '6', 'R'};
constexpr uint16_t kVersion = 1;
constexpr size_t kHeaderSize = 12;
constexpr size_t kEntryHeaderSize = 12;

// Windows 3.x resource memory flags (NE resource table).
constexpr uint16_t RES_MOVEABLE = 0x0010;
constexpr uint16_t RES_PURE = 0x0020;
constexpr uint16_t RES_PRELOAD = 0x0040;
constexpr uint16_t RES_DISCARDABLE = 0x1000;
constexpr uint16_t RES_DEFAULT_FLAGS = RES_MOVEABLE | RES_PURE | RES_DISCARDABLE;

// Windows resource type ordinals (RT_CURSOR ... RT_NAMETABLE; named apart from the RT_ macros).
enum : uint16_t {
  kRtCursor = 1,
  kRtBitmap = 2,
  kRtIcon = 3,
  kRtMenu = 4,
  kRtDialog = 5,
  kRtString = 6,
  kRtFontdir = 7,
  kRtFont = 8,
  kRtAccelerator = 9,
  kRtRcdata = 10,
  kRtGroupCursor = 12,
  kRtGroupIcon = 14,
  kRtNametable = 15,
};

// A type or a resource name: an ordinal (id != 0) or a name.
struct ResId {
  uint16_t id = 0;
  std::string name;

  static ResId ordinal(uint16_t v) { return ResId{v, {}}; }
  static ResId named(std::string n) { return ResId{0, std::move(n)}; }
  bool is_ordinal() const { return id != 0; }
};

inline char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

inline bool names_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

// "#123" names id 123, as in Windows. Returns nullopt for any other text.
inline std::optional<uint16_t> parse_hash_ordinal(std::string_view s) {
  if (s.size() < 2 || s[0] != '#') return std::nullopt;
  uint32_t v = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + uint32_t(s[i] - '0');
    if (v > 0xFFFF) return std::nullopt;
  }
  return uint16_t(v);
}

// Does a stored id (ordinal or name) match a query (ordinal, or name that may be "#123")?
inline bool id_matches(uint16_t stored_id, std::string_view stored_name, uint16_t query_id,
                       std::string_view query_name) {
  if (query_id == 0) {
    if (auto h = parse_hash_ordinal(query_name)) query_id = *h;
  }
  if (query_id != 0) return stored_id == query_id;
  return stored_id == 0 && names_equal(stored_name, query_name);
}

// ---- Reading -----------------------------------------------------------------------------------

inline uint16_t get16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t get32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// One entry as seen inside a container (views into the container's bytes).
struct EntryView {
  uint16_t flags = 0;
  uint16_t type_id = 0;
  std::string_view type_name;
  uint16_t name_id = 0;
  std::string_view name;
  const unsigned char* data = nullptr;
  uint32_t size = 0;
};

inline size_t align4(size_t n) { return (n + 3) & ~size_t(3); }

// Parses a container. An empty blob (size 0) is a module without resources: true, no entries.
// Returns false (and a reason) for a malformed container.
inline bool parse(const unsigned char* blob, size_t size, std::vector<EntryView>& out,
                  std::string* error = nullptr) {
  out.clear();
  auto fail = [&](const char* why) {
    if (error) *error = why;
    out.clear();
    return false;
  };
  if (size == 0) return true;
  if (!blob || size < kHeaderSize) return fail("container too short");
  if (std::string_view(reinterpret_cast<const char*>(blob), 4) != std::string_view(kMagic, 4))
    return fail("bad container magic");
  if (get16(blob + 4) != kVersion) return fail("unknown container version");
  uint16_t count = get16(blob + 6);
  uint32_t total = get32(blob + 8);
  if (total > size) return fail("container size beyond its blob");
  size_t pos = kHeaderSize;
  out.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    if (pos + kEntryHeaderSize > total) return fail("entry header beyond the container");
    const unsigned char* e = blob + pos;
    EntryView v;
    v.size = get32(e);
    v.flags = get16(e + 4);
    v.type_id = get16(e + 6);
    v.name_id = get16(e + 8);
    size_t tl = e[10], nl = e[11];
    if ((v.type_id == 0) == (tl == 0)) return fail("entry type is neither an ordinal nor a name");
    if ((v.name_id == 0) == (nl == 0)) return fail("entry name is neither an ordinal nor a name");
    size_t names_end = pos + kEntryHeaderSize + tl + nl;
    if (names_end > total) return fail("entry names beyond the container");
    v.type_name = std::string_view(reinterpret_cast<const char*>(e + kEntryHeaderSize), tl);
    v.name = std::string_view(reinterpret_cast<const char*>(e + kEntryHeaderSize + tl), nl);
    size_t data_pos = align4(names_end);
    if (data_pos > total || v.size > total - data_pos) return fail("entry data beyond the container");
    v.data = blob + data_pos;
    out.push_back(v);
    pos = align4(data_pos + v.size);
  }
  return true;
}

// Index of the first entry of a type with a name; nullopt when there is none. A query name is
// an ordinal (id != 0), or a name that may be "#123".
inline std::optional<size_t> find(const std::vector<EntryView>& entries, uint16_t type_id,
                                  std::string_view type_name, uint16_t name_id, std::string_view name) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const EntryView& e = entries[i];
    if (id_matches(e.type_id, e.type_name, type_id, type_name) && id_matches(e.name_id, e.name, name_id, name))
      return i;
  }
  return std::nullopt;
}

// ---- Writing -----------------------------------------------------------------------------------

struct Entry {
  ResId type;
  ResId name;
  uint16_t flags = RES_DEFAULT_FLAGS;
  std::vector<unsigned char> data;
};

inline void put16(std::vector<unsigned char>& v, uint16_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
inline void put32(std::vector<unsigned char>& v, uint32_t x) {
  put16(v, uint16_t(x));
  put16(v, uint16_t(x >> 16));
}
inline void pad4(std::vector<unsigned char>& v) {
  while (v.size() % 4) v.push_back(0);
}

// Writes a container. Names longer than 255 characters and more than 65535 entries are refused.
inline bool write(const std::vector<Entry>& entries, std::vector<unsigned char>& out,
                  std::string* error = nullptr) {
  out.clear();
  if (entries.size() > 0xFFFF) {
    if (error) *error = "too many resources";
    return false;
  }
  out.insert(out.end(), kMagic, kMagic + 4);
  put16(out, kVersion);
  put16(out, uint16_t(entries.size()));
  put32(out, 0);  // total, patched below
  for (const Entry& e : entries) {
    if (e.type.name.size() > 255 || e.name.name.size() > 255) {
      if (error) *error = "resource name longer than 255 characters";
      return false;
    }
    if ((e.type.id == 0 && e.type.name.empty()) || (e.name.id == 0 && e.name.name.empty())) {
      if (error) *error = "resource type or name is empty";
      return false;
    }
    put32(out, uint32_t(e.data.size()));
    put16(out, e.flags);
    put16(out, e.type.id);
    put16(out, e.name.id);
    out.push_back(e.type.id ? 0 : uint8_t(e.type.name.size()));
    out.push_back(e.name.id ? 0 : uint8_t(e.name.name.size()));
    if (!e.type.id) out.insert(out.end(), e.type.name.begin(), e.type.name.end());
    if (!e.name.id) out.insert(out.end(), e.name.name.begin(), e.name.name.end());
    pad4(out);
    out.insert(out.end(), e.data.begin(), e.data.end());
    pad4(out);
  }
  uint32_t total = uint32_t(out.size());
  out[8] = uint8_t(total);
  out[9] = uint8_t(total >> 8);
  out[10] = uint8_t(total >> 16);
  out[11] = uint8_t(total >> 24);
  return true;
}

}  // namespace resformat

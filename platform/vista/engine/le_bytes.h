// Little-endian byte helpers and a bounded reader for the database layer: every byte layout that
// leaves memory (dictionaries, records, keys) goes through these, never through a cast struct.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace vista {

inline uint16_t get_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get_le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline void put_le16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reads forward through a byte span; every read fails (returns nullopt) instead of passing the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes, size_t pos = 0) : m_bytes(bytes), m_pos(pos) {}

  std::optional<uint8_t> u8() {
    if (!has(1)) return std::nullopt;
    return m_bytes[m_pos++];
  }
  std::optional<uint16_t> u16() {
    if (!has(2)) return std::nullopt;
    uint16_t v = get_le16(m_bytes.data() + m_pos);
    m_pos += 2;
    return v;
  }
  std::optional<uint32_t> u32() {
    if (!has(4)) return std::nullopt;
    uint32_t v = get_le32(m_bytes.data() + m_pos);
    m_pos += 4;
    return v;
  }
  std::optional<std::span<const uint8_t>> bytes(size_t n) {
    if (!has(n)) return std::nullopt;
    auto s = m_bytes.subspan(m_pos, n);
    m_pos += n;
    return s;
  }
  bool has(size_t n) const { return m_pos <= m_bytes.size() && m_bytes.size() - m_pos >= n; }
  size_t pos() const { return m_pos; }
  size_t size() const { return m_bytes.size(); }

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_pos;
};

}  // namespace vista

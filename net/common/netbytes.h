// Byte order at the edges of the communications stack: big- and little-endian reads and writes, and a
// bounded reader that fails instead of running past the end of a frame. Every frame, header and file
// record the stack parses goes through these; no structure is ever cast onto received bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace netbytes {

inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline void put_be16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
inline void put_le16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put_le32(uint8_t* p, uint32_t v) {
  put_le16(p, static_cast<uint16_t>(v));
  put_le16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Reads forward through a span; any read past the end sets failed() and yields zeros, so a parser can
// read a whole header and test once.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  bool failed() const { return m_failed; }
  size_t remaining() const { return m_bytes.size() - m_at; }
  size_t position() const { return m_at; }
  bool need(size_t n) {
    if (m_failed || remaining() < n) m_failed = true;
    return !m_failed;
  }
  uint8_t u8() { return need(1) ? m_bytes[m_at++] : 0; }
  uint16_t be16() {
    if (!need(2)) return 0;
    m_at += 2;
    return netbytes::be16(&m_bytes[m_at - 2]);
  }
  uint32_t be32() {
    if (!need(4)) return 0;
    m_at += 4;
    return netbytes::be32(&m_bytes[m_at - 4]);
  }
  uint16_t le16() {
    if (!need(2)) return 0;
    m_at += 2;
    return netbytes::le16(&m_bytes[m_at - 2]);
  }
  uint32_t le32() {
    if (!need(4)) return 0;
    m_at += 4;
    return netbytes::le32(&m_bytes[m_at - 4]);
  }
  // Copies n bytes out (zeros when they are not there).
  void copy(uint8_t* out, size_t n) {
    if (!need(n)) {
      std::memset(out, 0, n);
      return;
    }
    std::memcpy(out, &m_bytes[m_at], n);
    m_at += n;
  }
  std::span<const uint8_t> take(size_t n) {
    if (!need(n)) return {};
    m_at += n;
    return m_bytes.subspan(m_at - n, n);
  }
  void skip(size_t n) { (void)take(n); }

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_at = 0;
  bool m_failed = false;
};

// The Internet checksum (ones' complement of the ones' complement sum of 16-bit big-endian words).
inline uint16_t internet_checksum(std::span<const uint8_t> bytes, uint32_t sum = 0) {
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) sum += netbytes::be16(&bytes[i]);
  if (i < bytes.size()) sum += static_cast<uint32_t>(bytes[i]) << 8;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

}  // namespace netbytes

// A bounded little-endian reader for the templates the user layer parses (dialogs): every read is
// checked against the end, and a failed read leaves the reader failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace win::user {

class LeReader {
 public:
  LeReader(const unsigned char* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

  bool ok() const { return m_ok; }
  size_t pos() const { return m_pos; }
  size_t left() const { return m_ok ? m_size - m_pos : 0; }

  uint8_t u8() {
    if (!need(1)) return 0;
    return m_data[m_pos++];
  }
  uint16_t u16() {
    if (!need(2)) return 0;
    uint16_t v = uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return v;
  }
  uint32_t u32() {
    uint32_t lo = u16();
    uint32_t hi = u16();
    return lo | (hi << 16);
  }
  // A NUL-terminated string; fails when the NUL is missing.
  std::string cstr() {
    if (!m_ok) return {};
    size_t end = m_pos;
    while (end < m_size && m_data[end] != 0) ++end;
    if (end >= m_size) {
      m_ok = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(m_data + m_pos), end - m_pos);
    m_pos = end + 1;
    return s;
  }
  uint8_t peek() const { return m_ok && m_pos < m_size ? m_data[m_pos] : 0; }
  bool skip(size_t n) {
    if (!need(n)) return false;
    m_pos += n;
    return true;
  }

 private:
  bool need(size_t n) {
    if (!m_ok || m_size - m_pos < n) {
      m_ok = false;
      return false;
    }
    return true;
  }

  const unsigned char* m_data;
  size_t m_size;
  size_t m_pos = 0;
  bool m_ok = true;
};

}  // namespace win::user

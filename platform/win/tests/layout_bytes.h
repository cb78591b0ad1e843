// Byte builders for expected resource layouts in tests: bytes, little-endian words and double words,
// NUL-terminated and raw strings, joined with +.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace layout_bytes {

using Bytes = std::vector<unsigned char>;

inline Bytes b(std::initializer_list<int> v) {
  Bytes out;
  for (int x : v) out.push_back(uint8_t(x));
  return out;
}
inline Bytes w(std::initializer_list<int> v) {
  Bytes out;
  for (int x : v) {
    out.push_back(uint8_t(x));
    out.push_back(uint8_t(x >> 8));
  }
  return out;
}
inline Bytes dw(uint32_t x) { return b({int(x & 0xFF), int((x >> 8) & 0xFF), int((x >> 16) & 0xFF), int(x >> 24)}); }
inline Bytes sz(const std::string& s) {
  Bytes out(s.begin(), s.end());
  out.push_back(0);
  return out;
}
inline Bytes raw(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline Bytes operator+(Bytes a, const Bytes& c) {
  a.insert(a.end(), c.begin(), c.end());
  return a;
}

}  // namespace layout_bytes

// Test helper: byte strings written as hex text ("02 01 7F").
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Takes two hex digits per byte and skips other characters, even between the digits of a pair. A
// single digit left at the end is dropped: "02 1" gives just 02.
inline std::vector<uint8_t> hex(const std::string& text) {
  std::vector<uint8_t> out;
  int nibbles = 0;
  uint8_t cur = 0;
  for (char c : text) {
    int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (v < 0) continue;
    cur = static_cast<uint8_t>(cur << 4 | v);
    if (++nibbles == 2) {
      out.push_back(cur);
      nibbles = 0;
      cur = 0;
    }
  }
  return out;
}

inline std::string to_hex(const uint8_t* p, size_t n) {
  std::string s;
  // Room for a space, two digits and the terminator.
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, i ? " %02X" : "%02X", p[i]);
    s += b;
  }
  return s;
}
template <class C>
std::string to_hex(const C& c) {
  return to_hex(c.data(), c.size());
}

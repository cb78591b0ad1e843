// The adapter settings' hexadecimal text (the platform INI's ether_base), read as every layer of the
// stack reads it: digits 0-9, A-F, a-f up to the first other character, kept to 16 bits.
#pragma once

#include <cstdint>

namespace netbytes {

inline uint16_t parse_hex_word(const char* text) {
  uint32_t value = 0;
  for (const char* p = text; p && *p; ++p) {
    const char c = *p;
    const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) break;
    value = ((value << 4) | static_cast<uint32_t>(d)) & 0xFFFF;
  }
  return static_cast<uint16_t>(value);
}

}  // namespace netbytes

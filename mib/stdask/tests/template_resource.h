// Test support for request-template resources: a template's 16-bit words as a module carries them,
// and the byte offsets of its values in a long-form result.
#pragma once

#include <cstdint>
#include <vector>

#include <windows.h>

namespace stdask_test {

inline const LPCSTR TEMPLATE_TYPE = MAKEINTRESOURCE(10);

// The template's 16-bit words, sign-extended; empty when the module lacks it.
inline std::vector<long> resource_words(HINSTANCE lib, WORD id) {
  HRSRC found = FindResource(lib, MAKEINTRESOURCE(id), TEMPLATE_TYPE);
  if (!found) return {};
  HGLOBAL h = LoadResource(lib, found);
  const auto* data = static_cast<const uint8_t*>(LockResource(h));
  std::vector<long> words;
  for (DWORD i = 0; i + 1 < SizeofResource(lib, found); i += 2)
    words.push_back(static_cast<int16_t>(data[i] | data[i + 1] << 8));
  UnlockResource(h);
  FreeResource(h);
  return words;
}

// Byte offsets of the values in a long-form result, from a template's words, then the end.
inline std::vector<long> result_offsets(const std::vector<long>& w) {
  std::vector<long> offsets;
  size_t at = 1 + static_cast<size_t>(w[0]);
  const long count = w[at++];
  long offset = 0;
  for (long v = 0; v < count; ++v) {
    const long n = w[at];
    at += 1 + static_cast<size_t>(n < 0 ? -n : n);
    const long type = w[at], size = w[at + 1];
    at += 2;
    if (n < 0) at += 1 + static_cast<size_t>(w[at]);
    offsets.push_back(offset);
    offset += type == 2 ? 4 * size : type == 10 ? 4 * size + 4 : type == 11 ? 254 : size;
  }
  offsets.push_back(offset);  // the end
  return offsets;
}

}  // namespace stdask_test

// A small dictionary of the tests' own: ITEM records with every kind of key, NOTE records, and the
// set ITEMNOTES that joins them.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary.h"
#include "le_bytes.h"

namespace vista::test {

constexpr int ITEM = 10000, NOTE = 10001;
constexpr int32_t CODE = 0, NAME = 1, MAC = 2, COUNT = 3, REMARK = 4, NOTE_TEXT = 1000;
constexpr int ITEMNOTES = 20000;
constexpr size_t ITEM_SIZE = 48;  // CODE 4, NAME 16, MAC 6, COUNT 2, REMARK 20
constexpr size_t REMARK_AT = 28;

inline DictionaryPlan inventory_plan(uint16_t note_length = 20) {
  DictionaryPlan d;
  d.files = {{"inv.d01", 'd'}, {"inv.d02", 'd'}, {"inv.k01", 'k'}};
  d.records = {
      {"ITEM",
       0,
       {{"CODE", 'l', 4, {0, 0, 0}, 'u', 2},
        {"NAME", 'c', 16, {16, 0, 0}, 'd', 2},
        {"MAC", 'c', 6, {6, 1, 0}, 'u', 2},
        {"COUNT", 'i', 2, {0, 0, 0}, 'd', 2},
        {"REMARK", 'c', 20, {20, 0, 0}}}},
      {"NOTE", 1, {{"TEXT", 'c', note_length, {note_length, 0, 0}}}},
  };
  d.sets = {{"ITEMNOTES", 0, {1}}};
  return d;
}

inline std::vector<uint8_t> item(int32_t code, const std::string& name, std::array<uint8_t, 6> mac = {},
                                 int16_t count = 0) {
  std::vector<uint8_t> r(ITEM_SIZE, 0);
  put_le32(&r[0], static_cast<uint32_t>(code));
  std::memcpy(&r[4], name.data(), std::min<size_t>(name.size(), 16));
  std::memcpy(&r[20], mac.data(), 6);
  put_le16(&r[26], static_cast<uint16_t>(count));
  return r;
}

inline std::array<uint8_t, 6> mac_of(uint8_t last, uint8_t first = 0) { return {first, 0, 0, 0, 0, last}; }

// The MAC the crash writer gives item number code: unique for any 32-bit code.
inline std::array<uint8_t, 6> mac_for_code(int32_t code) {
  std::array<uint8_t, 6> m{};
  put_le32(m.data() + 2, static_cast<uint32_t>(code));
  return m;
}

}  // namespace vista::test

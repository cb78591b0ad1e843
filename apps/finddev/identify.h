// The discovery program's reading of an answer: the object id as dotted text, the enterprise it
// names, whether the device is one of the maker's, the module-type number of a chassis slot and the
// device-type names of FINDDEV.INI [DEVICES].
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "netbytes.h"

namespace finddev {

inline constexpr int MAKER_ENTERPRISE = 52;
inline constexpr int DEVICE_NAME = 64;  // a device-type name: 63 characters and a terminator

// An object id in the long form, `count` 32-bit sub-identifiers (least significant byte first), as
// dotted decimal text.
inline std::string oid_text(const uint8_t* subids, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (i ? "." : "") + std::to_string(netbytes::le32(subids + 4 * i));
  return out;
}

// `text` is `prefix` or lies below it (the next character ends the sub-identifier).
inline bool under(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return text.compare(0, n, prefix) == 0 && (text.size() == n || text[n] == '.');
}

// The enterprise number of an object id under 1.3.6.1.4.1, else -1.
inline long enterprise_of(const std::string& oid) {
  static constexpr char ENTERPRISES[] = "1.3.6.1.4.1.";
  if (oid.compare(0, sizeof ENTERPRISES - 1, ENTERPRISES) != 0) return -1;
  const char* digits = oid.c_str() + sizeof ENTERPRISES - 1;
  char* end = nullptr;
  const long n = std::strtol(digits, &end, 10);
  if (end == digits || (*end && *end != '.')) return -1;
  return n;
}

// The maker's devices answer an object id under its enterprise, or under the older 1.3.6.1.52.1.
inline bool is_maker_device(const std::string& oid) { return under(oid, "1.3.6.1.4.1.52") || under(oid, "1.3.6.1.52.1"); }

// The module type a chassis slot answers: an object id in the long form (a 32-bit count, then 32-bit
// sub-identifiers; the count is item 0). Item 9 of 2 gives item 10, else items 10, 11 and 12 make one
// number of three bytes. Items the count does not cover read as 0. `field` holds at least 13 items.
inline uint32_t module_type_number(const uint8_t* field) {
  const uint32_t count = netbytes::le32(field);
  auto item = [&](uint32_t i) { return i <= count ? netbytes::le32(field + 4 * i) : 0u; };
  if (item(9) == 2) return item(10);
  return item(10) << 16 | item(11) << 8 | item(12);
}

// One [DEVICES] value: "name,number[,more]". True when its number is `number`; the name (cut to
// DEVICE_NAME - 1 characters) goes to `name`.
inline bool device_entry_names(const char* value, uint32_t number, char (&name)[DEVICE_NAME]) {
  const char* comma = std::strchr(value, ',');
  if (!comma) return false;
  char* end = nullptr;
  const unsigned long n = std::strtoul(comma + 1, &end, 10);
  if (end == comma + 1 || (*end && *end != ',') || n != number) return false;
  const size_t length = std::min<size_t>(static_cast<size_t>(comma - value), DEVICE_NAME - 1);
  std::memcpy(name, value, length);
  name[length] = 0;
  return true;
}

}  // namespace finddev

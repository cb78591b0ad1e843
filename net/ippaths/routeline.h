// The line reader of route.tbl: each line read is one of four kinds (an address record, a subnet mask,
// the start of the RARP section, anything else). Address text goes through the converters the caller
// gives, so that the reader stays a pure function of its input.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ippaths {

struct AddressText {
  // Dotted decimal into host form; nullopt when it does not convert.
  std::optional<uint32_t> (*ip)(const std::string& text);
  std::optional<std::array<uint8_t, 6>> (*station)(const std::string& text);
};

struct RouteLine {
  enum class Kind { Record, Mask, BadMask, RarpSection, Other };
  Kind kind = Kind::Other;
  uint32_t ip = 0;                   // Record: the address; Mask: the mask
  std::array<uint8_t, 6> station{};  // Record
  std::string key;                   // Record: the BootP key name (at most 10 characters), or empty
};

constexpr size_t ROUTE_LINE_MAX = 1024;
constexpr size_t KEY_NAME_MAX = 10;

RouteLine read_route_line(std::string_view line, const AddressText& text);

}  // namespace ippaths

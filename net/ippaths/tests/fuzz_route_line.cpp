// libFuzzer target: route.tbl lines of any bytes through the line reader, with strict converters.
#include <cstdint>
#include <string>

#include "routeline.h"

namespace {
std::optional<uint32_t> ip(const std::string& t) {
  uint32_t v = 0, part = 0;
  int parts = 0, digits = 0;
  for (char c : t + ".") {
    if (c >= '0' && c <= '9' && digits < 3) {
      part = part * 10 + static_cast<uint32_t>(c - '0');
      ++digits;
    } else if (c == '.' && digits > 0 && part < 256 && parts < 4) {
      v = v << 8 | part;
      part = 0;
      digits = 0;
      ++parts;
    } else {
      return std::nullopt;
    }
  }
  return parts == 4 ? std::optional<uint32_t>(v) : std::nullopt;
}
std::optional<std::array<uint8_t, 6>> station(const std::string& t) {
  if (t.size() != 17) return std::nullopt;
  return std::array<uint8_t, 6>{};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The explicit size keeps NUL bytes in the line.
  const std::string line(reinterpret_cast<const char*>(data), size);
  const auto r = ippaths::read_route_line(line, ippaths::AddressText{ip, station});
  // The trap turns a key over the limit into a crash that the fuzzer reports; other failures must
  // crash by themselves.
  if (r.key.size() > ippaths::KEY_NAME_MAX) __builtin_trap();
  return 0;
}

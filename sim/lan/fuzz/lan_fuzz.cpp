// Fuzzes the reading of LAN descriptions: any text is devices or an error, never a crash.
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/lan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  (void)sim::parse_lan(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  return 0;
}

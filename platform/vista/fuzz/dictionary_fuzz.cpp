// Fuzz target: the .DBD dictionary reader must accept or refuse any bytes without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vista::ParseResult r = vista::parse_dictionary(std::span<const uint8_t>(data, size));
  // A refusal always says why.
  if (!r.dictionary && r.error.empty()) __builtin_trap();
  return 0;
}

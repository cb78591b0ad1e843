// Fuzzes the check of a request read back from the request cache: the input is split into the REQ,
// PATCH and XREF buffers by its first two 16-bit words.
#include <cstddef>
#include <algorithm>
#include <cstdint>

#include "xref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const size_t a = std::min<size_t>(size - 4, data[0] | data[1] << 8);
  const size_t b = std::min<size_t>(size - 4 - a, data[2] | data[3] << 8);
  std::span<const BYTE> rest(data + 4, size - 4);
  (void)queryobj::decode_request(rest.subspan(0, a), rest.subspan(a, b), rest.subspan(a + b));
  return 0;
}

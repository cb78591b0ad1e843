// libFuzzer target: the MIB seed-table parser on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "seed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto table = mibbuild::parse_seed(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& o : table.objects)
    if (o.oid.empty() || o.oid.size() > mibbuild::MAX_OID_IDS || o.name.size() > mibbuild::MAX_NAME) __builtin_trap();
  return 0;
}

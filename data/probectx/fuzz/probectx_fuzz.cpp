// libFuzzer target: a probe context over arbitrary dotted texts and result records. The first byte
// splits the input into an attribute's dotted text and the reply; the reply fills the record of two
// type-11 fields that SNMPIF would hand over; every value GETDATA answers is read to its length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "probectx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t text_length = std::min<size_t>(data[0], size - 1);
  const std::string dotted(reinterpret_cast<const char*>(data + 1), text_length);
  const int16_t n = SIZEOFATTRIBUTE(dotted.c_str());
  std::free(ATTRIBUTEID(dotted.c_str(), n));
  std::free(ATTRIBUTEID(dotted.c_str(), n > 0 ? n - 1 : 0));

  COMMCONTEXT ctx;
  ctx.SETTOP(dotted.c_str());
  ctx.ADDATTRIBUTE(dotted.c_str(), PROBECTX_ANY_TYPE, data[0] * 3, nullptr);
  ctx.ADDATTRIBUTE("1.3.6.1.2.1.1.2", PROBECTX_ANY_TYPE, 48, nullptr);
  const int16_t two[] = {static_cast<int16_t>(data[0]), 7};
  WSTRNODE instance(2, two);
  ctx.REGISTERCATTRNAME("a", dotted.c_str(), &instance);
  ctx.REGISTERCATTRNAME("b", "1.3.6.1.2.1.1.2", nullptr);
  ctx.GETATTRINTARRAY();
  ctx.GETPATCHARRAY();

  std::vector<uint8_t> reply(2 * PROBECTX_FIELD + 2, 0);
  const size_t rest = size - 1 - text_length;
  std::copy(data + 1 + text_length, data + 1 + text_length + std::min(rest, reply.size()), reply.begin());
  ctx.SETRECEIVEDATA(reply.data());
  ctx.SETRECEIVEDATA(reply.data());
  unsigned sum = 0;
  for (const char* name : {"a", "b"}) {
    DATA_TYPE d{};
    if (!ctx.GETDATA(name, &d)) continue;
    for (int16_t i = 0; i < d.length; ++i) sum += d.value[i];
  }
  return static_cast<int>(sum & 0);
}

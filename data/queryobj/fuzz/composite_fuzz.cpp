// libFuzzer target: composite programs of arbitrary 16-bit tokens, with and without an end token.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "composite.h"

namespace {
struct Values : CompositOperands {
  std::optional<DWORD> attribute(WORD id) const override {
    if (id % 3 == 0) return std::nullopt;
    return id * 2654435761u;
  }
  DWORD milliseconds() const override { return 1000; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<LONG> program;
  for (size_t i = 0; i + 1 < size; i += 2) program.push_back(static_cast<int16_t>(data[i] | data[i + 1] << 8));
  CompositEvaluator evaluator(0);
  double result;
  evaluator.run(program.data(), program.size(), Values{}, &result);
  return 0;
}

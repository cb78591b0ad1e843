// Fuzz target: any text as a collected listing or audit file, line by line, into records; each
// record must keep every text field terminated within its width.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collect_format.h"

namespace {

template <size_t N, size_t S>
void check_terminated(const std::array<uint8_t, S>& record, const std::array<size_t, N>& widths, size_t skip) {
  for (size_t i = 0; i < N; ++i) {
    if (i == skip) continue;
    const size_t end = endpoint::field_offset(widths, i) + widths[i];
    if (record[end - 1] != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  uint16_t sequence = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    endscan::LineRecord l;
    if (endscan::make_line_record(line.substr(0, endscan::LINE_READ_MAX), ++sequence, l))
      check_terminated(l, endpoint::LINE_WIDTHS, endpoint::LINE_SEQUENCE);
    endscan::AuditRecord a;
    if (endscan::make_audit_record(line, line.substr(0, 50), a)) check_terminated(a, endpoint::AUDIT_WIDTHS, 99);
  }
  return 0;
}

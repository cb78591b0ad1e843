// libFuzzer target: configuration files of any bytes through the reader, as the download reads them
// (header check, chunks, the check of a whole chunk before sending, every line in the form of the
// kind the first byte picks, and the SET each key line makes), with HANDYLIB's address converters.
#include <cstdint>
#include <string_view>

#include "cfgfile.h"
#include "handylib.h"

namespace {
const xferapp::AddressText kText{ETHERTOA, IPTOA, ATOETHER, ATOIP};
const BYTE kKinds[] = {5, 32, 176, 177, 187, 190};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const BYTE kind = kKinds[data[0] % std::size(kKinds)];
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto start = xferapp::check_header(file, kind);
  size_t offset = 0;
  size_t pos = start.value_or(0);
  while (offset < file.size()) {
    const auto length = xferapp::chunk_length(file.substr(offset));
    if (!length) break;
    if (*length == 0 || *length > xferapp::CFG_CHUNK_MAX) __builtin_trap();
    const std::string_view chunk = file.substr(offset, *length);
    const auto damaged = xferapp::first_damaged(chunk, pos, xferapp::has_station_lines(kind), kText);
    bool saw_damaged = false;
    while (true) {
      const size_t before = pos;
      const auto r = xferapp::read_line(chunk, pos, xferapp::has_station_lines(kind), kText);
      if (r.kind == xferapp::ReadLine::Kind::End) break;
      if (pos <= before || pos > chunk.size()) __builtin_trap();
      if (r.text.data() < chunk.data() || r.text.data() + r.text.size() > chunk.data() + chunk.size()) __builtin_trap();
      if (r.key.oid.size() > xferapp::CFG_OID_MAX || r.station.name.size() > xferapp::CFG_STATION_NAME_READ)
        __builtin_trap();
      if (r.kind == xferapp::ReadLine::Kind::Key && r.key.oid.empty()) __builtin_trap();
      if (r.kind == xferapp::ReadLine::Kind::Damaged && !saw_damaged) {
        saw_damaged = true;
        if (!damaged || damaged->data() != r.text.data()) __builtin_trap();
      }
      if (r.kind == xferapp::ReadLine::Kind::Key) {
        const auto set = xferapp::set_request(r.key);
        if (set.request_template.size() != r.key.oid.size() + 5 || set.value.empty()) __builtin_trap();
        if (r.key.type == SNMPIF_TYPE_OCTETSTRING &&
            (set.value.size() != size_t{set.value[0]} + 1 || set.value.size() > xferapp::CFG_VALUE_MAX + 1))
          __builtin_trap();
      }
    }
    if (!saw_damaged && damaged) __builtin_trap();
    offset += *length;
    pos = 0;
  }
  return 0;
}

// Fuzz target of the value texts (what agents send) and of the OID text parsers: any value record
// of any type and length claim gives a text within the room it was given, never read past the
// record's 250 value octets.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../oidtools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The record as the request interface hands it over: type, length, then 250 octets of value.
  std::vector<BYTE> record(4 + 250, 0);
  std::memcpy(record.data(), data, size < record.size() ? size : record.size());
  const auto* value = reinterpret_cast<const SNMP_VALUE_RECORD*>(record.data());
  const int16_t room = size > 0 ? static_cast<int16_t>(1 + data[0] * 8) : 1;
  std::vector<char> out(static_cast<size_t>(room) + 1, '\x7f');
  for (BOOL bits : {FALSE, TRUE}) {
    MIBDCITORESULTSTRING(out.data(), value, bits, room);
    if (out[static_cast<size_t>(room)] != '\x7f' || std::strlen(out.data()) >= static_cast<size_t>(room)) __builtin_trap();
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  int16_t elements[OIDTOOLS_MAX_SUBIDS];
  OID_PARSE(elements, text.c_str());
  DWORD subids[OIDTOOLS_RECORD_SUBIDS];
  MIBSTRINGTOOID(text.c_str(), subids);
  return 0;
}

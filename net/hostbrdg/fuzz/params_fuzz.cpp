// Fuzz target: NetViewNetParams texts through the LAN builds' reader and the datagram builder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "datagram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size > 119 ? 119 : size);
  if (const auto host = hostbrdg::parse_host_address(text.c_str())) {
    const DWORD source_ip = hostbrdg::parse_dotted(text.c_str());
    auto datagram = hostbrdg::build_datagram(*host, {}, source_ip, hostbrdg::Form::TokenRing);
    const BYTE record[198] = {};
    hostbrdg::put_alert(datagram, record);
  }
  return 0;
}

// libFuzzer target: every received datagram's road through the BER and SNMP message decoders, as a
// response on port 161 and as a trap on port 162.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "message.h"

// The codec is linked outside any module: its heap is that of code outside modules.
extern "C" {
__attribute__((visibility("hidden"))) HINSTANCE win_module_instance = 0;
}

using namespace netcore::snmp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Message message;
  BerReader in({data, size});
  BerReader pdu_bytes;
  if (!message.decode(in, pdu_bytes)) return 0;
  BerReader as_trap = pdu_bytes;
  auto pdu = std::make_unique<Pdu>();
  if (pdu->decode(pdu_bytes)) {
    for (int i = 0; i < pdu->varbinds().count(); ++i) {
      VarBindEntry entry;
      pdu->varbinds().export_to(i, entry);
    }
    // What decodes must encode again within the element limits.
    pdu->encode();
  }
  auto trap = std::make_unique<TrapPdu>();
  if (trap->decode(as_trap)) trap->encode();
  return 0;
}

// libFuzzer target: any bytes as a TFTP packet and as a BootP request, the way the servers read them.
// The first byte picks the reading; the strings found must end inside the datagram, and a reply must
// keep its boot file field ended.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fileproto.h"

using namespace netcore::fileproto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool as_bootp = data[0] & 1;
  std::vector<uint8_t> datagram(data + 1, data + size);  // exactly the datagram, so overreads are seen
  if (!as_bootp) {
    const TftpPacket t = read_tftp(datagram.data(), datagram.size());
    if (t.valid && (t.opcode == TFTP_RRQ || t.opcode == TFTP_WRQ)) {
      const auto* begin = reinterpret_cast<const char*>(datagram.data());
      const auto* end = begin + datagram.size();
      if (t.name.data() < begin || t.mode.data() + t.mode.size() >= end) __builtin_trap();
      if (t.mode.data()[t.mode.size()] != 0 || t.name.data()[t.name.size()] != 0) __builtin_trap();
      t.mail();
    }
    return 0;
  }
  if (!is_bootp_request(datagram.data(), datagram.size())) return 0;
  // The boot file is whatever follows the message, as long as IMGFEED could hand over (255).
  const size_t extra = datagram.size() - BOOTP_MESSAGE;
  std::string_view file(reinterpret_cast<const char*>(datagram.data()) + BOOTP_MESSAGE, extra < 255 ? extra : 255);
  const uint8_t server[4] = {10, 1, 0, 1};
  make_bootp_reply(datagram.data(), file, server);
  if (datagram[0] != 2 || datagram[BOOTP_FILE + BOOTP_FILE_FIELD - 1] != 0) __builtin_trap();
  bootp_relayed(datagram.data());
  return 0;
}

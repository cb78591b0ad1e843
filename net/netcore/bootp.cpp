// The BootP server (see fileserve.h): a request of a known station is turned into its reply in place
// (its address and boot file from IMGFEED, the server's address) and sent to the relay that forwarded
// it, or broadcast to the client port; the address is then learnt as ARP would learn it.
#include <algorithm>

#include "fileserve.h"
#include "ippaths/ippaths.h"
#include "netbytes.h"

namespace netcore {

namespace {

constexpr BYTE OP_REQUEST = 1, OP_REPLY = 2;
constexpr int HLEN = 2, CIADDR = 12, YIADDR = 16, SIADDR = 20, GIADDR = 24, CHADDR = 28, SNAME = 44, FILE = 108;
constexpr int FILE_FIELD = 128;
constexpr int BOOT_FILE_BUFFER = 256;

using GetBootpInfo = WORD (*)(BYTE* ip4, const BYTE* station6, LPSTR file);

bool zero_ip(const BYTE* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0; }

}  // namespace

WORD Bootp::receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  BYTE* m = chain.front(BOOTP_MESSAGE);
  if (length < BOOTP_MESSAGE || !m || m[0] != OP_REQUEST || m[HLEN] != 6) return NO_CODE;
  auto info = reinterpret_cast<GetBootpInfo>(m_files.entry("get_bootp_info"));
  Layer* udp = layer_at(LAYER_UDP);
  if (!info || !udp || local_ip_host() == 0) return NO_CODE;

  std::memcpy(m + YIADDR, m + CIADDR, 4);
  char file[BOOT_FILE_BUFFER] = {};
  if (info(m + YIADDR, m + CHADDR, file) != 0) return NO_CODE;
  file[BOOT_FILE_BUFFER - 1] = 0;
  // The boot file field holds 127 characters and its end.
  std::memset(m + FILE, 0, FILE_FIELD);
  std::memcpy(m + FILE, file, std::min<size_t>(std::strlen(file), FILE_FIELD - 1));

  const bool relayed = !zero_ip(m + GIADDR);
  Endpoint to, from;
  to.copy_from(*source);  // keeps the station address the request came from
  if (relayed) {
    std::memcpy(to.ip, m + GIADDR, 4);
    to.port = PORT_BOOTP_SERVER;
  } else {
    std::memset(to.ip, 0xFF, 4);
    to.port = PORT_BOOTP_CLIENT;
  }
  from.copy_from(*destination);
  std::memcpy(from.ip, local_ip(), 4);
  from.port = PORT_BOOTP_SERVER;

  m[0] = OP_REPLY;
  m[SNAME] = 0;
  std::memcpy(m + SIADDR, local_ip(), 4);
  Chain reply(m, BOOTP_MESSAGE);
  if (udp->send(reply, BOOTP_MESSAGE, &from, &to) != 0) return NO_CODE;

  BYTE route[IPPATHS_ROUTE_BYTES] = {};
  const bool routed = token_ring_adapter() && source->routing_length() > 0;
  if (routed) std::memcpy(route, source->routing, IPPATHS_ROUTE_BYTES);
  _ROUTE_TABLE_UPDATE(netbytes::be32(m + YIADDR), source->mac, routed ? route : nullptr);
  qrx_count("BootP_Statistics", relayed ? "Gateway_Replies" : "Direct_Replies", true);
  return 0;
}

}  // namespace netcore

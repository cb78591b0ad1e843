// The BootP server (see fileserve.h): a request of a known station is turned into its reply in place
// (its address and boot file from IMGFEED, the server's address) and sent to the relay that forwarded
// it, or broadcast to the client port; the address is then learnt as ARP would learn it.
#include "fileserve.h"
#include "ippaths/ippaths.h"
#include "netbytes.h"

namespace netcore {

namespace {

namespace fp = fileproto;
constexpr int BOOT_FILE_BUFFER = 256;
using GetBootpInfo = WORD (*)(BYTE* ip4, const BYTE* station6, LPSTR file);

}  // namespace

Bootp::~Bootp() {
  if (bound_layer(KeySpace::UdpPort, PORT_BOOTP_SERVER) == this) unbind(KeySpace::UdpPort, PORT_BOOTP_SERVER);
}

WORD Bootp::receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  BYTE* m = chain.front(fp::BOOTP_MESSAGE);
  if (!fp::is_bootp_request(m, length)) return NO_CODE;
  auto info = reinterpret_cast<GetBootpInfo>(m_files.entry("get_bootp_info"));
  Layer* udp = layer_at(LAYER_UDP);
  if (!info || !udp || local_ip_host() == 0) return NO_CODE;

  std::memcpy(m + fp::BOOTP_YIADDR, m + fp::BOOTP_CIADDR, 4);
  char file[BOOT_FILE_BUFFER] = {};
  if (info(m + fp::BOOTP_YIADDR, m + fp::BOOTP_CHADDR, file) != 0) return NO_CODE;
  file[BOOT_FILE_BUFFER - 1] = 0;

  const bool relayed = fp::bootp_relayed(m);
  Endpoint to, from;
  to.copy_from(*source);  // keeps the station address the request came from
  if (relayed) {
    std::memcpy(to.ip, m + fp::BOOTP_GIADDR, 4);
    to.port = PORT_BOOTP_SERVER;
  } else {
    std::memset(to.ip, 0xFF, 4);
    to.port = PORT_BOOTP_CLIENT;
  }
  from.copy_from(*destination);
  std::memcpy(from.ip, local_ip(), 4);
  from.port = PORT_BOOTP_SERVER;

  fp::make_bootp_reply(m, file, local_ip());
  Chain reply(m, fp::BOOTP_MESSAGE);
  if (udp->send(reply, fp::BOOTP_MESSAGE, &from, &to) != 0) return NO_CODE;

  BYTE route[IPPATHS_ROUTE_BYTES] = {};
  const bool routed = token_ring_adapter() && source->routing_length() > 0;
  if (routed) std::memcpy(route, source->routing, IPPATHS_ROUTE_BYTES);
  _ROUTE_TABLE_UPDATE(netbytes::be32(m + fp::BOOTP_YIADDR), source->mac, routed ? route : nullptr);
  qrx_count("BootP_Statistics", relayed ? "Gateway_Replies" : "Direct_Replies");
  return 0;
}

}  // namespace netcore

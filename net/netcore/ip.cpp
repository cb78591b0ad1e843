// IPv4 (layer 2, ethertype 0x0800): puts the 20-byte header in front of ICMP and UDP on the send road
// and checks, strips and hands datagrams up by protocol on the receive road. No options, no
// fragmentation, no reassembly: fragments are dropped.
#include "layers.h"
#include "netbytes.h"

namespace netcore {

namespace {
constexpr WORD HEADER = 20;
constexpr BYTE VERSION_IHL = 0x45;
constexpr WORD IDENTIFICATION = 0x0101;
constexpr WORD DONT_FRAGMENT = 0x4000;
constexpr WORD MORE_FRAGMENTS = 0x2000;
constexpr WORD OFFSET_MASK = 0x1FFF;
}  // namespace

WORD Ip::send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  if (chain.empty()) return IP_NULL_CHAIN;
  if (length > largest()) return IP_TOO_LONG;
  if (!destination || !source || destination->ip_host() == 0) return IP_NO_DESTINATION;
  HeaderPiece<HEADER> header(chain);
  if (!header.ok()) return IP_NO_MEMORY;
  BYTE* h = header.bytes;
  h[0] = VERSION_IHL;
  h[1] = 0;
  netbytes::put_be16(h + 2, static_cast<WORD>(length + HEADER));
  netbytes::put_be16(h + 4, IDENTIFICATION);
  netbytes::put_be16(h + 6, DONT_FRAGMENT);
  h[8] = destination->ttl;
  h[9] = static_cast<BYTE>(destination->ip_protocol);
  std::memcpy(h + 12, local_ip(), 4);
  std::memcpy(h + 16, destination->ip, 4);
  netbytes::put_be16(h + 10, netbytes::internet_checksum({h, HEADER}));
  source->link_type = destination->link_type = ETHERTYPE_IP;
  Layer* link = link_for_network(false);
  if (!link) return IP_NO_LINK;
  return link->send(chain, static_cast<WORD>(length + HEADER), source, destination);
}

WORD Ip::receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  const BYTE* h = chain.front(HEADER);
  if (!h || length < HEADER) {
    count_drop(DROP_IP_SHORT);
    return IP_SHORT;
  }
  if (h[0] != VERSION_IHL) {
    count_drop(DROP_IP_VERSION);
    return IP_VERSION;
  }
  const WORD total = netbytes::be16(h + 2);
  if (total < HEADER || total > length) {
    count_drop(DROP_IP_SHORT);
    return IP_SHORT;
  }
  // Only whole datagrams: a first fragment and every later one alike.
  const WORD fragment = netbytes::be16(h + 6);
  if ((fragment & MORE_FRAGMENTS) || (fragment & OFFSET_MASK)) {
    count_drop(DROP_IP_FRAGMENT);
    return NO_CODE;
  }
  if (netbytes::be32(h + 16) == 0) {
    count_drop(DROP_IP_ZERO_DESTINATION);
    return IP_NO_DESTINATION;
  }
  if (local_ip_host() == 0) {
    count_drop(DROP_IP_NO_LOCAL);
    return NO_CODE;
  }
  const BYTE protocol = h[9];
  std::memcpy(source->ip, h + 12, 4);
  std::memcpy(destination->ip, h + 16, 4);
  source->ip_protocol = destination->ip_protocol = protocol;
  chain.strip(HEADER);
  chain.trim(static_cast<size_t>(total - HEADER));
  Layer* upper = bound_layer(KeySpace::IpProtocol, protocol);
  if (!upper) {
    count_drop(DROP_IP_NO_PROTOCOL);
    if (!(destination->mac[0] & 0x01)) qrx_count("ICMP_Unreachable", "Protocol");
    return IP_NO_PROTOCOL;
  }
  return upper->receive(chain, static_cast<WORD>(total - HEADER), source, destination);
}

}  // namespace netcore

// RARP (layer 6, ethertype 0x8035): answers reverse requests from IPPATHS' RARP table and can ask for
// the station's own address, taking it when none is set.
#include "ippaths/ippaths.h"
#include "layers.h"
#include "netbytes.h"
#include "snmp_engine.h"

extern "C" WORD _NETCORE_SET_LOCAL_IP(DWORD ip);

namespace netcore {

namespace {
constexpr WORD PACKET = 28;
constexpr WORD OP_REQUEST = 3, OP_REPLY = 4;
}  // namespace

WORD Rarp::send(Chain&, WORD, Endpoint* source, Endpoint* destination) {
  if (!source || !destination) return NO_CODE;
  BYTE p[PACKET] = {};
  netbytes::put_be16(p, token_ring_adapter() ? 6 : 1);
  netbytes::put_be16(p + 2, ETHERTYPE_IP);
  p[4] = 6;
  p[5] = 4;
  netbytes::put_be16(p + 6, OP_REQUEST);
  std::memcpy(p + 8, station_mac(), 6);
  std::memcpy(p + 18, station_mac(), 6);
  Chain chain(p, PACKET);
  std::memset(destination->mac, 0xFF, 6);
  destination->has_routing = false;
  destination->link_type = source->link_type = ETHERTYPE_RARP;
  Layer* link = link_for_network(false);
  if (!link) return ARP_NO_LINK;
  return link->send(chain, PACKET, source, destination);
}

WORD Rarp::receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  BYTE* p = chain.front(PACKET);
  if (!p || length < PACKET) {
    count_drop(DROP_RARP_BAD);
    return RARP_BAD;
  }
  const WORD hardware = netbytes::be16(p);
  if ((hardware != 1 && hardware != 6) || p[4] != 6) {
    count_drop(DROP_RARP_BAD);
    return RARP_BAD;
  }
  const WORD op = netbytes::be16(p + 6);
  if (op == OP_REQUEST) {
    BYTE ip[4];
    if (!_GET_RARP_IP_ADDRESS(p + 18, ip)) return RARP_UNKNOWN;
    BYTE requester[6];
    std::memcpy(requester, p + 8, 6);
    netbytes::put_be16(p + 6, OP_REPLY);
    std::memcpy(p + 24, ip, 4);
    std::memcpy(p + 8, station_mac(), 6);
    std::memcpy(p + 14, local_ip(), 4);
    chain.trim(PACKET);
    Endpoint to, from;
    to.copy_from(*source);
    std::memcpy(to.mac, requester, 6);
    to.link_type = from.link_type = ETHERTYPE_RARP;
    Layer* link = link_for_network(source->snap == 1);
    if (link) link->send(chain, PACKET, &from, &to);
    return NO_CODE;
  }
  if (op == OP_REPLY) {
    if (std::memcmp(p + 18, station_mac(), 6) != 0 || p[5] != 4) return RARP_BAD;
    if (local_ip_host() == 0) _NETCORE_SET_LOCAL_IP(netbytes::be32(p + 24));
    return NO_CODE;
  }
  return NO_CODE;
}

}  // namespace netcore

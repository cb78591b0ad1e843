// ARP (layer 5, ethertype 0x0806): asks for the station address of an IP on the send road, answers
// requests for the local IP, and writes what replies teach into IPPATHS' routing table, which is the
// stack's ARP cache.
#include "ippaths/ippaths.h"
#include "layers.h"
#include "netbytes.h"

namespace netcore {

namespace {
constexpr WORD PACKET = 28;
constexpr WORD OP_REQUEST = 1, OP_REPLY = 2;

WORD hardware_type() { return token_ring_adapter() ? 6 : 1; }

void write_packet(BYTE* p, WORD op, const BYTE* sender_mac, const BYTE* sender_ip, const BYTE* target_mac,
                  const BYTE* target_ip) {
  netbytes::put_be16(p, hardware_type());
  netbytes::put_be16(p + 2, ETHERTYPE_IP);
  p[4] = 6;
  p[5] = 4;
  netbytes::put_be16(p + 6, op);
  std::memcpy(p + 8, sender_mac, 6);
  std::memcpy(p + 14, sender_ip, 4);
  std::memcpy(p + 18, target_mac, 6);
  std::memcpy(p + 24, target_ip, 4);
}

bool all_zero(const BYTE* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}
}  // namespace

WORD Arp::request(DWORD ip_host) {
  Endpoint source, destination;
  destination.set_ip_host(ip_host);
  Chain none;
  return send(none, 0, &source, &destination);
}

WORD Arp::send(Chain&, WORD, Endpoint* source, Endpoint* destination) {
  if (!destination || !source) return NO_CODE;
  BYTE packet[PACKET];
  static const BYTE ZERO[6] = {};
  write_packet(packet, OP_REQUEST, station_mac(), local_ip(), ZERO, destination->ip);
  Chain chain(packet, PACKET);
  std::memset(destination->mac, 0xFF, 6);
  destination->link_type = source->link_type = ETHERTYPE_ARP;
  if (token_ring_adapter()) {
    destination->has_routing = true;
    std::memset(destination->routing, 0, ROUTING_BYTES);
    destination->routing[0] = 0x82;  // all-routes broadcast, no route designators
  }
  Layer* link = link_for_network(false);
  if (!link) return ARP_NO_LINK;
  return link->send(chain, PACKET, source, destination);
}

WORD Arp::receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  BYTE* p = chain.front(PACKET);
  if (!p || length < PACKET) {
    count_drop(DROP_ARP_SHORT);
    return ARP_BAD;
  }
  const WORD hardware = netbytes::be16(p);
  if ((hardware != 1 && hardware != 6) || netbytes::be16(p + 2) != ETHERTYPE_IP || p[4] != 6 || p[5] != 4) {
    count_drop(DROP_ARP_BAD);
    return ARP_BAD;
  }
  const WORD op = netbytes::be16(p + 6);
  if (op == OP_REQUEST) {
    if (std::memcmp(p + 24, local_ip(), 4) != 0 || all_zero(local_ip(), 4)) {
      count_drop(DROP_ARP_NOT_FOR_US);
      return ARP_BAD;
    }
    BYTE requester_mac[6], requester_ip[4];
    std::memcpy(requester_mac, p + 8, 6);
    std::memcpy(requester_ip, p + 14, 4);
    write_packet(p, OP_REPLY, station_mac(), local_ip(), requester_mac, requester_ip);
    chain.trim(PACKET);
    Endpoint to, from;
    to.copy_from(*source);
    std::memcpy(to.mac, requester_mac, 6);
    to.link_type = from.link_type = ETHERTYPE_ARP;
    Layer* link = link_for_network(source->snap == 1);
    if (!link) return ARP_NO_LINK;
    return link->send(chain, PACKET, &from, &to);
  }
  if (op == OP_REPLY) {
    const BYTE* mac = p + 8;
    const DWORD ip = netbytes::be32(p + 14);
    if (ip == 0 || all_zero(mac, 6)) {
      count_drop(DROP_ARP_BAD);
      return ARP_BAD;
    }
    if (!token_ring_adapter()) {
      _ROUTE_TABLE_UPDATE(ip, mac, nullptr);
      snmp::station_learnt(ip);
      return 0;
    }
    BYTE known[IPPATHS_ROUTE_BYTES] = {};
    if (_GET_SOURCE_ROUTE(ip, known) && (known[0] & 0x1F) > 2) return 0;
    BYTE route[IPPATHS_ROUTE_BYTES] = {};
    if (source->routing_length() > 0) std::memcpy(route, source->routing, IPPATHS_ROUTE_BYTES);
    _ROUTE_TABLE_UPDATE(ip, mac, route);
    snmp::station_learnt(ip);
    return 0;
  }
  return NO_CODE;
}

}  // namespace netcore

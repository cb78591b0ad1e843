// The protocol layers of NETCORE, each in its own file: the link layers (Ethernet, token ring, LLC,
// SNAP), ARP and RARP, IP with ICMP and the echo service, and UDP. Built in start-up order by
// netcore.cpp; each finds the others through the switch and the binding table.
#pragma once

#include "layer.h"
#include "snmp_engine.h"

namespace netcore {

// Codes of the layers.
enum : WORD {
  ETHERNET_NO_UPPER = 32811,
  TOKEN_RING_NO_UPPER = 4164,
  TOKEN_RING_NO_MEMORY = 4165,
  LLC_NO_TOKEN_RING = 33284,
  LLC_NO_SAP = 33285,
  LLC_UNSUPPORTED = 33286,
  LLC_XID_SHORT = 33287,
  SNAP_NULL_CHAIN = 370,
  SNAP_TOO_LONG = 371,
  SNAP_NO_DESTINATION = 372,
  SNAP_NO_MEMORY = 373,
  SNAP_NO_LLC = 374,
  SNAP_NO_TYPE = 376,
  ARP_BAD = 2087,
  ARP_NO_LINK = 2088,
  RARP_BAD = 2308,
  RARP_UNKNOWN = 2310,
  IP_NULL_CHAIN = 1939,
  IP_TOO_LONG = 1940,
  IP_NO_DESTINATION = 1941,
  IP_NO_MEMORY = 1942,
  IP_NO_LINK = 1943,
  IP_SHORT = 1944,
  IP_VERSION = 1945,
  IP_NO_PROTOCOL = 2,
  UDP_NULL_CHAIN = 1898,
  UDP_TOO_LONG = 1899,
  UDP_NO_ENDPOINT = 1900,
  UDP_NO_MEMORY = 1901,
  UDP_NO_IP = 1902,
  UDP_BAD_LENGTH = 1903,
  UDP_NO_PORT = 1904,
};

constexpr WORD ETHERTYPE_IP = 0x0800;
constexpr WORD ETHERTYPE_ARP = 0x0806;
constexpr WORD ETHERTYPE_RARP = 0x8035;
constexpr WORD SAP_SNAP = 0xAA;
constexpr WORD PROTOCOL_ICMP = 1;
constexpr WORD PROTOCOL_UDP = 17;
constexpr WORD LINK_MIN_FRAME = 64;

class Ethernet final : public Layer {
 public:
  Ethernet() : Layer(LAYER_ETHERNET, 1500, 0) {}
  WORD send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
  WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;

 private:
  BYTE m_frame[1514 + 4] = {};
};

class TokenRing final : public Layer {
 public:
  TokenRing();
  WORD send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
  WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;

 private:
  BYTE m_frame[1544] = {};
  WORD m_default_broadcast = 0;
};

class Llc final : public Layer {
 public:
  Llc() : Layer(LAYER_LLC, 1497, 0) {}
  WORD send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
  WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
};

class Snap final : public Layer {
 public:
  Snap() : Layer(LAYER_SNAP, 1487, SAP_SNAP) {}
  WORD send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
  WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
};

class Arp final : public Layer {
 public:
  Arp() : Layer(LAYER_ARP, 0, ETHERTYPE_ARP) {}
  // Broadcasts a request for the destination endpoint's IP.
  WORD send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
  WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
  WORD request(DWORD ip_host);
};

class Rarp final : public Layer {
 public:
  Rarp() : Layer(LAYER_RARP, 0, ETHERTYPE_RARP) {}
  WORD send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
  WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
};

class Ip final : public Layer {
 public:
  Ip() : Layer(LAYER_IP, 1480, ETHERTYPE_IP) {}
  WORD send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
  WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
};

class Icmp final : public Layer {
 public:
  Icmp() : Layer(LAYER_ICMP, 0, PROTOCOL_ICMP) {}
  ~Icmp() override;
  WORD send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
  WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
};

class Udp final : public Layer, public snmp::UdpService {
 public:
  Udp() : Layer(LAYER_UDP, 4088, PROTOCOL_UDP) {}
  ~Udp() override;
  WORD send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
  WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override;
  // The SNMP manager's side.
  WORD send(const snmp::Chain& chain, WORD length, const snmp::UdpEndpoint& source,
            const snmp::UdpEndpoint& destination) override;
  void bind(WORD port) override;
};

// The link layer frames go out through: SNAP on token ring, Ethernet otherwise (or SNAP when asked).
Layer* link_for_network(bool via_snap);
// The link layer frames come in through.
Layer* link_for_receive();

// The echo service of ICMP (_NETCORE_ICMP_ECHO_REQ).
LONG echo_request(BYTE* address10, BYTE ttl, WORD timeout_ms, DWORD context);
void echoes_clear();

}  // namespace netcore

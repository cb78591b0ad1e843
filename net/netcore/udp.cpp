// UDP (layer 3, IP protocol 17): puts the 8-byte header in front of the SNMP manager's datagrams on
// the send road, and hands received datagrams to whatever is bound under their destination port on the
// receive road (the SNMP manager for 161 and 162).
#include "layers.h"
#include "netbytes.h"
#include "netcore.h"

namespace netcore {

namespace {

constexpr WORD HEADER = 8;

// What the binding table holds for a port the SNMP manager bound.
class SnmpPort final : public Layer {
 public:
  explicit SnmpPort(WORD port) : Layer(0, 0, port) {}
  // Translates both endpoints into the SNMP manager's own type. key() is the port this object was
  // made for. An empty datagram is passed on even when front() gives null; null with a length
  // above 0 is refused.
  WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) override {
    snmp::UdpEndpoint from, to;
    from.port = source->port;
    std::memcpy(from.ip, source->ip, 4);
    std::memcpy(from.mac, source->mac, 6);
    to.port = destination->port;
    std::memcpy(to.ip, destination->ip, 4);
    std::memcpy(to.mac, destination->mac, 6);
    const BYTE* payload = chain.front(length);
    if (!payload && length > 0) return NO_CODE;
    return snmp::receive_datagram(key(), {payload, length}, from, to,
                                  static_cast<NETCORE_RESULT_RECORD*>(delivery_result()));
  }
};

// Ports of the SNMP manager. The array's address also serves as the owner mark for callback ports,
// see _NETCORE_UDP_BIND.
SnmpPort* g_ports[4] = {};

// A port bound through _NETCORE_UDP_BIND.
class CallbackPort final : public Layer {
 public:
  CallbackPort(WORD port, NETCORE_UDP_RECEIVER receiver) : Layer(0, 0, port), m_receiver(receiver) {}
  WORD receive(Chain& chain, WORD length, Endpoint* source, Endpoint*) override {
    const BYTE* payload = chain.front(length);
    if (!payload && length > 0) return NO_CODE;
    // Station address, then IP address: the layout _NETCORE_UDP_SEND expects in to_mac_ip, so a
    // receiver can answer with the same ten bytes.
    BYTE from[10];
    std::memcpy(from, source->mac, 6);
    std::memcpy(from + 6, source->ip, 4);
    m_receiver(key(), from, source->port, payload, length);
    return 0;
  }

 private:
  NETCORE_UDP_RECEIVER m_receiver;
};
CallbackPort* g_callback_ports[BINDINGS] = {};

}  // namespace

// Detaches the SNMP manager first, then takes down both port tables. Each port is unbound before
// it is destroyed, so the binding table does not keep a pointer to a freed layer.
Udp::~Udp() {
  snmp::attach_udp(nullptr);
  for (auto*& p : g_ports) {
    if (!p) continue;
    unbind(KeySpace::UdpPort, p->key());
    destroy(p);
    p = nullptr;
  }
  for (auto*& p : g_callback_ports) {
    if (!p) continue;
    unbind(KeySpace::UdpPort, p->key());
    destroy(p);
    p = nullptr;
  }
}

// The arguments are checked before the header piece goes on the chain, so a refusal there leaves
// the chain as it came. On the way down both endpoints are changed: they carry the protocol number
// to the IP layer.
WORD Udp::send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  if (chain.empty()) return UDP_NULL_CHAIN;
  if (length > largest()) return UDP_TOO_LONG;
  if (!source || !destination) return UDP_NO_ENDPOINT;
  Layer* ip = layer_at(LAYER_IP);
  if (!ip) return UDP_NO_IP;
  HeaderPiece<HEADER> h(chain);
  if (!h.ok()) return UDP_NO_MEMORY;
  netbytes::put_be16(h.bytes, source->port);
  netbytes::put_be16(h.bytes + 2, destination->port);
  // The length field counts the header too: 100 bytes of payload give 108.
  netbytes::put_be16(h.bytes + 4, static_cast<WORD>(length + HEADER));
  // In UDP over IPv4 a checksum of 0 says that the sender computed none.
  netbytes::put_be16(h.bytes + 6, 0);
  source->ip_protocol = destination->ip_protocol = PROTOCOL_UDP;
  return ip->send(chain, static_cast<WORD>(length + HEADER), source, destination);
}

WORD Udp::receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  const BYTE* h = chain.front(HEADER);
  if (length < HEADER || !h) {
    count_drop(DROP_UDP_HEADER);
    qrx_count("UDP_Statistics", "Received_Bad_Header");
    return UDP_NULL_CHAIN;
  }
  // The match must be exact; a datagram with bytes left over after the UDP length is dropped as
  // well as a short one.
  if (netbytes::be16(h + 4) != length) {
    count_drop(DROP_UDP_LENGTH);
    return UDP_BAD_LENGTH;
  }
  source->port = netbytes::be16(h);
  destination->port = netbytes::be16(h + 2);
  chain.strip(HEADER);
  Layer* user = bound_layer(KeySpace::UdpPort, destination->port);
  if (!user) {
    count_drop(DROP_UDP_NO_PORT);
    return UDP_NO_PORT;
  }
  const WORD code = user->receive(chain, static_cast<WORD>(length - HEADER), source, destination);
  // For this code alone the header is put back, so the caller gets the chain with the UDP header
  // at its front again.
  if (code == UDP_NO_IP) chain.unstrip(HEADER);
  return code;
}

// Entry for the SNMP manager: turns its chain and endpoints into the stack's types and goes
// through the other send, so the same checks and codes apply.
WORD Udp::send(const snmp::Chain& chain, WORD length, const snmp::UdpEndpoint& source,
               const snmp::UdpEndpoint& destination) {
  Chain pieces;
  for (int i = 0; i < chain.pieces(); ++i)
    // The send road only reads the pieces.
    if (!pieces.append(const_cast<BYTE*>(chain[i].base), chain[i].length)) return UDP_NO_MEMORY;
  Endpoint from, to;
  from.port = source.port;
  std::memcpy(from.ip, source.ip, 4);
  std::memcpy(from.mac, source.mac, 6);
  to.port = destination.port;
  std::memcpy(to.ip, destination.ip, 4);
  std::memcpy(to.mac, destination.mac, 6);
  return send(pieces, length, &from, &to);
}

// Takes the first free slot of g_ports. If the binding table refuses the port, the object is
// destroyed and the slot is free again. These ports are bound with a null user, which is why
// _NETCORE_UDP_UNBIND will not remove them.
void Udp::bind(WORD port) {
  for (auto*& p : g_ports) {
    if (p) continue;
    p = make<SnmpPort>(port);
    if (p && netcore::bind(KeySpace::UdpPort, port, nullptr, p) != 0) {
      destroy(p);
      p = nullptr;
    }
    return;
  }
}

}  // namespace netcore

extern "C" {

using namespace netcore;

WORD _NETCORE_UDP_BIND(WORD port, NETCORE_UDP_RECEIVER receiver) {
  if (!receiver || !layer_at(LAYER_UDP)) return BIND_FULL;
  if (bound_layer(KeySpace::UdpPort, port)) return BIND_TAKEN;
  // The slot is looked for before anything is allocated, so a full table needs no undoing.
  CallbackPort** slot = nullptr;
  for (auto*& p : g_callback_ports)
    if (!p && !slot) slot = &p;
  if (!slot) return BIND_FULL;
  auto* p = make<CallbackPort>(port, receiver);
  if (!p) return BIND_FULL;
  // The first pointer marks the ports this interface owns.
  const WORD code = bind(KeySpace::UdpPort, port, &g_ports, p);
  if (code != 0) {
    destroy(p);
    return code;
  }
  *slot = p;
  return 0;
}

WORD _NETCORE_UDP_UNBIND(WORD port) {
  // The mark proves that the layer was made by _NETCORE_UDP_BIND; the cast to CallbackPort below
  // depends on it.
  if (bound_user(KeySpace::UdpPort, port) != &g_ports) return BIND_NOT_BOUND;
  Layer* p = bound_layer(KeySpace::UdpPort, port);
  unbind(KeySpace::UdpPort, port);
  for (auto*& slot : g_callback_ports)
    if (slot == p) slot = nullptr;
  destroy(static_cast<CallbackPort*>(p));
  return 0;
}

// Takes ten bytes of destination, station address then IP address, and fills in this station's own
// addresses as the source. from_port need not be bound.
WORD _NETCORE_UDP_SEND(const BYTE* to_mac_ip, WORD to_port, WORD from_port, const BYTE* data, WORD length) {
  Layer* udp = layer_at(LAYER_UDP);
  if (!udp) return UDP_NO_IP;
  if (!to_mac_ip) return UDP_NO_ENDPOINT;
  Chain chain;
  if (!chain.append(const_cast<BYTE*>(data), length)) return UDP_NO_MEMORY;
  Endpoint from, to;
  std::memcpy(to.mac, to_mac_ip, 6);
  std::memcpy(to.ip, to_mac_ip + 6, 4);
  to.port = to_port;
  from.port = from_port;
  std::memcpy(from.mac, station_mac(), 6);
  std::memcpy(from.ip, local_ip(), 4);
  return udp->send(chain, length, &from, &to);
}

}  // extern "C"

// IEEE 802.5 framing with source routing (layer 9): on token-ring adapters the bottom of NETCORE on
// both roads. Routing information comes from the destination endpoint (answers go back the way the
// request came), IPPATHS' source routes, or the broadcast setting; received routes are turned round.
#include "ippaths/ippaths.h"
#include "layers.h"

namespace netcore {

namespace {
// Two six-byte addresses, destination first. The routing field, when there is one, starts at this
// offset, otherwise the LLC bytes do.
constexpr WORD ADDRESSES = 12;
constexpr WORD MAX_FRAME = 1544;
constexpr BYTE RI_SPECIFIC = 0x00;
constexpr BYTE RI_ALL_ROUTES = 0x80;
constexpr BYTE RI_SINGLE_ROUTE = 0xC0;
constexpr BYTE RI_TYPE_MASK = 0xE0;
constexpr BYTE RI_LENGTH_MASK = 0x1F;
constexpr BYTE RI_DIRECTION = 0x80;

// Builds a routing field of the control word alone. The low five bits hold the field's length in
// bytes, so RI_SINGLE_ROUTE gives 0xC0 | 2 = 0xC2.
void broadcast_route(Endpoint& e, BYTE type) {
  e.has_routing = true;
  std::memset(e.routing, 0, ROUTING_BYTES);
  e.routing[0] = static_cast<BYTE>(type | 2);
}
}  // namespace

TokenRing::TokenRing() : Layer(LAYER_TOKEN_RING, 1532, 0) {
  m_default_broadcast = static_cast<WORD>(qrx_number("TokenRing", "DefaultSourceRouteBroadcast", 0));
}

WORD TokenRing::send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  if (length > 1500 || !destination || !station_known()) return NO_CODE;
  if (source) std::memcpy(source->mac, station_mac(), 6);
  Endpoint route;  // the routing information this frame carries
  static const BYTE BROADCAST[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  BYTE stored[IPPATHS_ROUTE_BYTES] = {};
  // The first case that fits decides. A route on the destination wins even for the broadcast
  // address, and a stored route counts only above two bytes, since two are the control word
  // without a hop. With a default setting other than 1 or 2 the frame carries no routing field.
  if (destination->routing_length() > 0) {
    route.has_routing = true;
    std::memcpy(route.routing, destination->routing, ROUTING_BYTES);
  } else if (std::memcmp(destination->mac, BROADCAST, 6) == 0) {
    broadcast_route(route, RI_SINGLE_ROUTE);
  } else if (_GET_SOURCE_ROUTE(destination->ip_host(), stored) && (stored[0] & RI_LENGTH_MASK) > 2) {
    route.has_routing = true;
    std::memcpy(route.routing, stored, IPPATHS_ROUTE_BYTES);
  } else if (m_default_broadcast == 1) {
    broadcast_route(route, RI_SINGLE_ROUTE);
  } else if (m_default_broadcast == 2) {
    broadcast_route(route, RI_ALL_ROUTES);
  }
  const int ri = route.routing_length();
  std::memcpy(m_frame, destination->mac, 6);
  std::memcpy(m_frame + 6, station_mac(), 6);
  if (ri > 0) {
    // Set in the frame's copy of the address only. Without this bit a receiver would take the
    // routing field for LLC bytes.
    m_frame[6] |= RI_INDICATOR;
    std::memcpy(m_frame + ADDRESSES, route.routing, static_cast<size_t>(ri));
  }
  const size_t at = ADDRESSES + static_cast<size_t>(ri);
  const size_t copied = chain.gather(m_frame + at, length);
  WORD total = static_cast<WORD>(at + copied);
  // m_frame is reused, so the padding is zeroed to keep bytes of an earlier frame off the ring.
  if (total < LINK_MIN_FRAME) {
    std::memset(m_frame + total, 0, LINK_MIN_FRAME - total);
    total = LINK_MIN_FRAME;
  }
  return send_frame(m_frame, total);
}

WORD TokenRing::receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  if (length > MAX_FRAME) return NO_CODE;
  const BYTE* h = chain.front(ADDRESSES + 1);
  if (!h || length < ADDRESSES + 1) {
    count_drop(DROP_TOKEN_RING_SHORT);
    return NO_CODE;
  }
  std::memcpy(destination->mac, h, 6);
  std::memcpy(source->mac, h + 6, 6);
  chain.strip(ADDRESSES);
  WORD rest = static_cast<WORD>(length - ADDRESSES);
  if (source->mac[0] & RI_INDICATOR) {
    // The bit marks the frame and is no part of the station's address, so the layers above get the
    // address without it.
    source->mac[0] &= static_cast<BYTE>(~RI_INDICATOR);
    const BYTE* ri = chain.front(1);
    int n = ri ? (ri[0] & RI_LENGTH_MASK) : 0;
    if (n < 2) n = 0;
    if (n > 0 && (n > rest || !chain.front(static_cast<WORD>(n)))) {
      count_drop(DROP_TOKEN_RING_ROUTING);
      return NO_CODE;
    }
    // A two-byte field names no route to answer on; it is stripped below but not stored.
    if (n > 2) {
      source->has_routing = true;
      std::memset(source->routing, 0, ROUTING_BYTES);
      std::memcpy(source->routing, ri, static_cast<size_t>(n));
      if (token_ring_adapter()) {
        // Turned round for the answer: the direction bit flips and the broadcast bit goes, so 0xC6
        // 0x30 becomes 0x46 0xB0.
        source->routing[1] ^= RI_DIRECTION;
        if (source->routing[0] & 0x80) source->routing[0] &= static_cast<BYTE>(~0x80);
      }
    }
    if (n > 0) chain.strip(static_cast<WORD>(n));
    rest = static_cast<WORD>(rest - n);
  }
  const BYTE* llc = chain.front(1);
  if (!llc || rest < 1) {
    count_drop(DROP_TOKEN_RING_SHORT);
    return NO_CODE;
  }
  // Read but not stripped: the LLC layer still finds this byte at the front.
  destination->link_type = source->link_type = llc[0];
  Layer* upper = layer_at(LAYER_LLC);
  if (!upper) return TOKEN_RING_NO_UPPER;
  return upper->receive(chain, rest, source, destination);
}

}  // namespace netcore

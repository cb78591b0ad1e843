// Ethernet II and IEEE 802.3 framing (layer 1), the bottom of NETCORE on both roads: frames go out
// through FRAMEBUF's _SENDPACKET; received frames go up by ethertype, or to LLC for 802.3 lengths.
#include "layers.h"
#include "netbytes.h"

namespace netcore {

constexpr WORD HEADER = 14;
constexpr WORD MAX_FRAME = 1514;

Layer* link_for_network(bool via_snap) {
  return layer_at(token_ring_adapter() || via_snap ? LAYER_SNAP : LAYER_ETHERNET);
}

Layer* link_for_receive() { return layer_at(token_ring_adapter() ? LAYER_TOKEN_RING : LAYER_ETHERNET); }

WORD Ethernet::send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  if (length > largest() || !destination || !station_known()) return NO_CODE;
  std::memcpy(m_frame, destination->mac, 6);
  std::memcpy(m_frame + 6, station_mac(), 6);
  WORD type = destination->link_type;
  // An 802.3 length is the payload's, whatever the SAP (the padding is not counted).
  if (type <= 1500) type = length;
  netbytes::put_be16(m_frame + 12, type);
  const size_t copied = chain.gather(m_frame + HEADER, length);
  WORD total = static_cast<WORD>(HEADER + copied);
  if (total < LINK_MIN_FRAME) {
    std::memset(m_frame + total, 0, LINK_MIN_FRAME - total);
    total = LINK_MIN_FRAME;
  }
  return send_frame(m_frame, total);
}

WORD Ethernet::receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  if (length > MAX_FRAME) return NO_CODE;
  const BYTE* h = chain.front(HEADER);
  if (!h || length < HEADER) {
    count_drop(DROP_ETHERNET_SHORT);
    return NO_CODE;
  }
  std::memcpy(destination->mac, h, 6);
  std::memcpy(source->mac, h + 6, 6);
  const WORD type = netbytes::be16(h + 12);
  destination->link_type = source->link_type = type;
  chain.strip(HEADER);
  Layer* upper = type <= 1500 ? layer_at(LAYER_LLC) : bound_layer(KeySpace::Ethertype, type);
  if (!upper) {
    count_drop(DROP_ETHERNET_NO_UPPER);
    return ETHERNET_NO_UPPER;
  }
  WORD payload = static_cast<WORD>(length - HEADER);
  // An 802.3 frame's data ends where its length says: the rest is the padding to 64 bytes.
  if (type <= 1500 && type < payload) payload = type;
  return upper->receive(chain, payload, source, destination);
}

}  // namespace netcore

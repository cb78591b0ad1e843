// SNAP (layer 7, bound under LLC SAP 0xAA): ethertypes over LLC on both roads; on token ring the way
// IP, ARP and RARP travel, on Ethernet the way back for frames that came through SNAP.
#include "layers.h"
#include "netbytes.h"

namespace netcore {

namespace {
constexpr WORD HEADER = 5;
}

WORD Snap::send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  if (chain.empty()) return SNAP_NULL_CHAIN;
  if (length > largest()) return SNAP_TOO_LONG;
  if (!destination || !source) return SNAP_NO_DESTINATION;
  Layer* llc = layer_at(LAYER_LLC);
  const WORD type = destination->link_type;
  if (!llc || type <= 1500) return SNAP_NO_LLC;
  HeaderPiece<HEADER> h(chain);
  if (!h.ok()) return SNAP_NO_MEMORY;
  if (!token_ring_adapter()) std::memcpy(h.bytes, station_mac(), 3);
  netbytes::put_be16(h.bytes + 3, type);
  source->snap = destination->snap = 0;
  source->link_type = destination->link_type = SAP_SNAP;
  return llc->send(chain, static_cast<WORD>(length + HEADER), source, destination);
}

WORD Snap::receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  const BYTE* h = chain.front(HEADER);
  if (!h || length < HEADER) {
    count_drop(DROP_SNAP_SHORT);
    return NO_CODE;
  }
  const WORD type = netbytes::be16(h + 3);
  chain.strip(HEADER);
  source->port = destination->port = type;
  source->snap = destination->snap = 1;
  Layer* upper = type > 1500 ? bound_layer(KeySpace::Ethertype, type) : nullptr;
  if (!upper) {
    count_drop(DROP_SNAP_NO_TYPE);
    return SNAP_NO_TYPE;
  }
  return upper->receive(chain, static_cast<WORD>(length - HEADER), source, destination);
}

}  // namespace netcore

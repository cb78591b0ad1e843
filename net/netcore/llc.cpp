// IEEE 802.2 LLC (layer 8): UI frames between the link layer and SNAP on both roads, and the XID and
// TEST answers of the null SAP. Frames leave through the link layer of the adapter: 802.5 on token
// ring, 802.3 on Ethernet.
#include "layers.h"
#include "netbytes.h"

namespace netcore {

namespace {
constexpr WORD HEADER = 3;
constexpr BYTE UI = 0x03;
Layer* llc_link() { return layer_at(token_ring_adapter() ? LAYER_TOKEN_RING : LAYER_ETHERNET); }
}  // namespace

WORD Llc::send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  if (length > largest() || !source || !destination) return NO_CODE;
  Layer* link = llc_link();
  if (!link) return LLC_NO_TOKEN_RING;
  HeaderPiece<HEADER> h(chain);
  if (!h.ok()) return NO_CODE;
  h.bytes[0] = static_cast<BYTE>(destination->link_type);
  h.bytes[1] = static_cast<BYTE>(source->link_type);
  h.bytes[2] = UI;
  return link->send(chain, static_cast<WORD>(length + HEADER), source, destination);
}

WORD Llc::receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  if (length > largest()) return NO_CODE;
  BYTE* h = chain.front(HEADER);
  if (!h || length < HEADER) {
    count_drop(DROP_LLC_SHORT);
    return NO_CODE;
  }
  const BYTE dsap = h[0], ssap = h[1], control = h[2];
  destination->link_type = dsap;
  source->link_type = ssap;
  chain.strip(HEADER);
  const WORD rest = static_cast<WORD>(length - HEADER);
  if (control == UI) {
    Layer* upper = bound_layer(KeySpace::Sap, dsap);
    if (!upper) {
      count_drop(DROP_LLC_NO_SAP);
      return LLC_NO_SAP;
    }
    return upper->receive(chain, rest, source, destination);
  }
  const bool xid = control == 0xAF || control == 0xBF;
  const bool test = control == 0xE3 || control == 0xF3;
  if ((!xid && !test) || dsap != 0) {
    count_drop(DROP_LLC_CONTROL);
    return LLC_UNSUPPORTED;
  }
  WORD answer = length;
  if (xid) {
    BYTE* info = chain.front(3);
    if (!info || rest < 3 || info[0] != 0x81 || info[1] != 0x01) return LLC_XID_SHORT;
    info[2] = 0x00;
    answer = HEADER + 3;
    chain.trim(3);
  }
  chain.unstrip(HEADER);
  h[0] = ssap;
  h[1] = static_cast<BYTE>(dsap | 0x01);
  // Back to the sender, over the route it came by.
  Endpoint to, from;
  to.copy_from(*source);
  to.link_type = h[0];
  from.link_type = h[1];
  Layer* link = llc_link();
  if (!link) return LLC_NO_TOKEN_RING;
  return link->send(chain, answer, &from, &to);
}

}  // namespace netcore

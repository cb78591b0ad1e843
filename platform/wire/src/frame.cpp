// Stand-in wire: frame layouts (see frame.h). Lengths are checked before every read.
#include "wire/frame.h"

#include <cstdio>

namespace wire {

// Turns station addresses, Ethernet and token ring headers, and ARP packets from text or bytes
// into structs and back. The parsers return nullopt on input they reject, while the builders
// return a new Frame and check no upper size limit. The payload and routing spans of a parsed view
// point into the caller's frame, so that buffer must outlive the view. A link payload comes from
// snap_header() or arp_payload() and is then wrapped by a frame builder.
std::optional<Mac> parse_mac(const std::string& text) {
  Mac mac{};
  unsigned v[6];
  char sep[5];
  if (std::sscanf(text.c_str(), "%x%c%x%c%x%c%x%c%x%c%x", &v[0], &sep[0], &v[1], &sep[1], &v[2], &sep[2], &v[3], &sep[3],
                  &v[4], &sep[4], &v[5]) != 11)
    return std::nullopt;
  for (int i = 0; i < 6; ++i) {
    // Each separator is checked on its own, so ':' and '-' may be mixed; a group such as 1FF fails
    // the range check.
    if (v[i] > 0xFF || (i < 5 && sep[i] != ':' && sep[i] != '-')) return std::nullopt;
    mac[i] = static_cast<uint8_t>(v[i]);
  }
  return mac;
}

std::string format_mac(const Mac& mac) {
  // Six pairs of digits and five colons make 17 characters, plus the terminating zero.
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

std::optional<Ipv4> parse_ipv4(const std::string& text) {
  unsigned v[4];
  char tail;
  if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4) return std::nullopt;
  Ipv4 ip{};
  for (int i = 0; i < 4; ++i) {
    if (v[i] > 255) return std::nullopt;
    ip[i] = static_cast<uint8_t>(v[i]);
  }
  return ip;
}

std::optional<EthernetView> parse_ethernet(std::span<const uint8_t> frame) {
  if (frame.size() < ETHERNET_HEADER) return std::nullopt;
  EthernetView v;
  std::copy(frame.begin(), frame.begin() + 6, v.dst.begin());
  std::copy(frame.begin() + 6, frame.begin() + 12, v.src.begin());
  v.type = be16(frame, 12);
  // Padding stays in the payload, since nothing here tells it from data.
  v.payload = frame.subspan(ETHERNET_HEADER);
  return v;
}

Frame ethernet_frame(const Mac& dst, const Mac& src, uint16_t type, std::span<const uint8_t> payload) {
  Frame f(dst.begin(), dst.end());
  f.insert(f.end(), src.begin(), src.end());
  put_be16(f, type);
  f.insert(f.end(), payload.begin(), payload.end());
  // A 28-byte ARP payload gives 42 bytes, so 18 zeros are added.
  if (f.size() < ETHERNET_MIN_FRAME) f.resize(ETHERNET_MIN_FRAME, 0);
  return f;
}

std::optional<TokenRingView> parse_token_ring(std::span<const uint8_t> frame) {
  if (frame.size() < TR_HEADER) return std::nullopt;
  TokenRingView v;
  v.ac = frame[0];
  v.fc = frame[1];
  std::copy(frame.begin() + 2, frame.begin() + 8, v.dst.begin());
  std::copy(frame.begin() + 8, frame.begin() + 14, v.src.begin());
  size_t at = TR_HEADER;
  if (v.src[0] & TR_RII) {
    // Cleared so that the address compares equal with or without routing information.
    v.src[0] &= static_cast<uint8_t>(~TR_RII);
    if (frame.size() < at + 2) return std::nullopt;
    const size_t length = frame[at] & 0x1F;
    // The length counts the control bytes themselves: with 6, the payload starts at 14 + 6 = 20.
    if (length < 2 || (length & 1) || frame.size() < at + length) return std::nullopt;
    v.routing = frame.subspan(at, length);
    at += length;
  }
  v.payload = frame.subspan(at);
  return v;
}

Frame token_ring_frame(const Mac& dst, const Mac& src, std::span<const uint8_t> routing, std::span<const uint8_t> payload,
                       uint8_t ac, uint8_t fc) {
  Frame f{ac, fc};
  f.insert(f.end(), dst.begin(), dst.end());
  f.insert(f.end(), src.begin(), src.end());
  if (!routing.empty()) {
    // Byte 8 is the first source byte, after AC, FC and the six destination bytes.
    f[8] |= TR_RII;
    f.insert(f.end(), routing.begin(), routing.end());
  }
  f.insert(f.end(), payload.begin(), payload.end());
  return f;
}

Frame snap_header(uint16_t type) {
  Frame f{0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00};
  put_be16(f, type);
  return f;
}

std::optional<Arp> parse_arp(std::span<const uint8_t> p) {
  // The size test must come first, as it covers the fixed offsets below: 8 header bytes plus two
  // 10-byte address pairs. Longer input passes, so Ethernet padding does no harm.
  if (p.size() < 28 || be16(p, 2) != ETHERTYPE_IP || p[4] != 6 || p[5] != 4) return std::nullopt;
  Arp a;
  a.hardware = be16(p, 0);
  a.op = be16(p, 6);
  std::copy(p.begin() + 8, p.begin() + 14, a.sender_mac.begin());
  std::copy(p.begin() + 14, p.begin() + 18, a.sender_ip.begin());
  std::copy(p.begin() + 18, p.begin() + 24, a.target_mac.begin());
  std::copy(p.begin() + 24, p.begin() + 28, a.target_ip.begin());
  return a;
}

Frame arp_payload(const Arp& a) {
  Frame f;
  put_be16(f, a.hardware);
  put_be16(f, ETHERTYPE_IP);
  f.push_back(6);
  f.push_back(4);
  put_be16(f, a.op);
  f.insert(f.end(), a.sender_mac.begin(), a.sender_mac.end());
  f.insert(f.end(), a.sender_ip.begin(), a.sender_ip.end());
  f.insert(f.end(), a.target_mac.begin(), a.target_mac.end());
  f.insert(f.end(), a.target_ip.begin(), a.target_ip.end());
  return f;
}

}  // namespace wire

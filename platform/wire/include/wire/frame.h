// Stand-in wire: the frame layouts the wire and its test stations need: station addresses, Ethernet II
// and IEEE 802.5 headers (access control, frame control, routing information), LLC/SNAP and ARP.
// Frames on the wire carry no frame check sequence. Every read is bounded by the frame's length.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wire {

using Frame = std::vector<uint8_t>;
using Mac = std::array<uint8_t, 6>;
using Ipv4 = std::array<uint8_t, 4>;

inline constexpr Mac BROADCAST = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr size_t ETHERNET_HEADER = 14;
inline constexpr size_t ETHERNET_MIN_FRAME = 60;  // without FCS: shorter frames are padded by the sender
inline constexpr size_t ETHERNET_MAX_FRAME = 1514;
inline constexpr uint16_t ETHERTYPE_IP = 0x0800;
inline constexpr uint16_t ETHERTYPE_ARP = 0x0806;
inline constexpr uint16_t ETHERTYPE_RARP = 0x8035;

// Token ring: AC, FC, destination, source, then routing information when the source address's
// first bit (0x80 of byte 0, the routing information indicator) is set; its length is in the low five
// bits of the first routing control byte (2..30, even).
inline constexpr uint8_t TR_AC = 0x10;
inline constexpr uint8_t TR_FC_LLC = 0x40;
inline constexpr uint8_t TR_RII = 0x80;
inline constexpr size_t TR_HEADER = 14;
inline constexpr Mac TR_BROADCAST = {0xC0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};

inline uint16_t be16(std::span<const uint8_t> b, size_t at) {
  return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] << 8 | b[at + 1]) : 0;
}
inline void put_be16(Frame& f, uint16_t v) {
  f.push_back(static_cast<uint8_t>(v >> 8));
  f.push_back(static_cast<uint8_t>(v));
}

std::optional<Mac> parse_mac(const std::string& text);  // "02:00:00:00:00:01" or with '-'
std::string format_mac(const Mac& mac);
std::optional<Ipv4> parse_ipv4(const std::string& text);

struct EthernetView {
  Mac dst, src;
  uint16_t type;  // or 802.3 length
  std::span<const uint8_t> payload;
};
std::optional<EthernetView> parse_ethernet(std::span<const uint8_t> frame);
Frame ethernet_frame(const Mac& dst, const Mac& src, uint16_t type, std::span<const uint8_t> payload);

struct TokenRingView {
  uint8_t ac, fc;
  Mac dst, src;                        // src with the routing indicator bit cleared
  std::span<const uint8_t> routing;    // the whole routing information field, empty when none
  std::span<const uint8_t> payload;    // from the LLC header on
};
std::optional<TokenRingView> parse_token_ring(std::span<const uint8_t> frame);
// routing: the routing information field to carry (empty for none); sets the indicator bit.
Frame token_ring_frame(const Mac& dst, const Mac& src, std::span<const uint8_t> routing, std::span<const uint8_t> payload,
                       uint8_t ac = TR_AC, uint8_t fc = TR_FC_LLC);
// LLC/SNAP header (AA AA 03 00 00 00 type) as token ring carries IP and ARP.
inline constexpr size_t SNAP_HEADER = 8;
Frame snap_header(uint16_t type);

struct Arp {
  uint16_t hardware = 1;     // 1 Ethernet, 6 IEEE 802
  uint16_t op = 1;           // 1 request, 2 reply
  Mac sender_mac{};
  Ipv4 sender_ip{};
  Mac target_mac{};
  Ipv4 target_ip{};
};
std::optional<Arp> parse_arp(std::span<const uint8_t> payload);
Frame arp_payload(const Arp& arp);

}  // namespace wire

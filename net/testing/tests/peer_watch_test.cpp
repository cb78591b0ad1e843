// PeerWatch's pairing of what the stack sends through a TAP device with what answers it: a pair
// that should match and does not leaves a peer test waiting out the silence bound on every request;
// one that matches wrongly lets the clock run while a request is still on its way.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "netbytes.h"
#include "peer_watch.h"
#include "wire/frame.h"

namespace {

// Locally administered unicast addresses (first byte 0x02), one for each end of the link.
const wire::Mac kStack = {0x02, 0x00, 0x4C, 0x00, 0x00, 0x01}, kLinux = {0x02, 0, 0, 0, 0, 0x09};
// kOther is a host that was never asked: frames from it differ from a right answer only in the
// sender's address.
const wire::Ipv4 kStackIp = {10, 79, 0, 2}, kLinuxIp = {10, 79, 0, 1}, kOther = {10, 79, 0, 7};

wire::Frame arp(uint16_t op, const wire::Ipv4& sender, const wire::Ipv4& target, bool from_stack) {
  wire::Arp a;
  a.op = op;
  a.sender_mac = from_stack ? kStack : kLinux;
  a.sender_ip = sender;
  a.target_ip = target;
  return wire::ethernet_frame(from_stack ? kLinux : kStack, from_stack ? kStack : kLinux, wire::ETHERTYPE_ARP,
                              wire::arp_payload(a));
}

// Builds a header without options and leaves its checksum zero, since PeerWatch's ip_header looks
// only at version, lengths and fragment offset.
wire::Frame ip(const wire::Ipv4& src, const wire::Ipv4& dst, uint8_t protocol, const wire::Frame& payload,
               uint16_t fragment = 0) {
  wire::Frame d(20, 0);
  // Version 4 and a header of 5 words, which ip_header turns into 5 * 4 = 20 bytes.
  d[0] = 0x45;
  netbytes::put_be16(&d[2], static_cast<uint16_t>(20 + payload.size()));
  // The raw flags and offset field: 0x0010 means 16 units of 8, so data from byte 128 on, where no
  // UDP header can be read.
  netbytes::put_be16(&d[6], fragment);
  d[8] = 64;
  d[9] = protocol;
  std::copy(src.begin(), src.end(), d.begin() + 12);
  std::copy(dst.begin(), dst.end(), d.begin() + 16);
  d.insert(d.end(), payload.begin(), payload.end());
  return d;
}
wire::Frame udp(uint16_t from, uint16_t to) {
  wire::Frame u(8 + 4, 0);
  netbytes::put_be16(&u[0], from);
  netbytes::put_be16(&u[2], to);
  netbytes::put_be16(&u[4], 12);
  return u;
}
// Eight bytes is the least ip_header accepts after the IP header.
wire::Frame echo(uint8_t type, uint16_t id, uint16_t seq) {
  wire::Frame m(8, 0);
  m[0] = type;
  netbytes::put_be16(&m[4], id);
  netbytes::put_be16(&m[6], seq);
  return m;
}
wire::Frame on_wire(const wire::Frame& datagram, bool from_stack) {
  return wire::ethernet_frame(from_stack ? kLinux : kStack, from_stack ? kStack : kLinux, wire::ETHERTYPE_IP, datagram);
}
// The stack's datagram to Linux's agent, and an unreachable message quoting it.
wire::Frame request_datagram(uint16_t from = 1030) { return ip(kStackIp, kLinuxIp, 17, udp(from, 161)); }
// Quotes 28 bytes, the 20-byte IP header and the 8-byte UDP header, which just meets ip_header's
// minimum; `quoted` must be at least that long.
wire::Frame unreachable(const wire::Frame& quoted) {
  wire::Frame m(8, 0);
  m[0] = 3;
  m[1] = 3;
  m.insert(m.end(), quoted.begin(), quoted.begin() + 28);
  return ip(kLinuxIp, kStackIp, 1, m);
}

TEST(PeerWatch, RequestsPairWithTheirAnswersOnly) {
  const struct {
    const char* what;
    wire::Frame sent, received;
    bool answers;
  } cases[] = {
      {"ARP reply of the host asked", arp(1, kStackIp, kLinuxIp, true), arp(2, kLinuxIp, kStackIp, false), true},
      {"ARP reply of another host", arp(1, kStackIp, kLinuxIp, true), arp(2, kOther, kStackIp, false), false},
      {"ARP request of the host asked", arp(1, kStackIp, kLinuxIp, true), arp(1, kLinuxIp, kStackIp, false), false},
      {"UDP back to the sending port", on_wire(request_datagram(), true),
       on_wire(ip(kLinuxIp, kStackIp, 17, udp(161, 1030)), false), true},
      {"UDP to another port", on_wire(request_datagram(), true),
       on_wire(ip(kLinuxIp, kStackIp, 17, udp(161, 1031)), false), false},
      {"UDP from another host", on_wire(request_datagram(), true),
       on_wire(ip(kOther, kStackIp, 17, udp(161, 1030)), false), false},
      {"port unreachable quoting the datagram", on_wire(request_datagram(), true),
       on_wire(unreachable(request_datagram()), false), true},
      {"port unreachable quoting another datagram", on_wire(request_datagram(), true),
       on_wire(unreachable(request_datagram(1040)), false), false},
      {"echo reply of the same id and sequence", on_wire(ip(kStackIp, kLinuxIp, 1, echo(8, 7, 1)), true),
       on_wire(ip(kLinuxIp, kStackIp, 1, echo(0, 7, 1)), false), true},
      {"echo reply of another sequence", on_wire(ip(kStackIp, kLinuxIp, 1, echo(8, 7, 1)), true),
       on_wire(ip(kLinuxIp, kStackIp, 1, echo(0, 7, 2)), false), false},
  };
  for (const auto& c : cases) {
    const auto asked = net_test::PeerWatch::request_of(c.sent);
    const auto answered = net_test::PeerWatch::answer_of(c.received);
    // Must hold before `*asked` is read below; a failure ends the whole test, not just this case.
    ASSERT_TRUE(asked) << c.what;
    // An answer without a key counts as no match, as for the ARP request received.
    EXPECT_EQ(answered && *answered == *asked, c.answers) << c.what;
  }
}

// `length` counts from the Ethernet header: 30 leaves 16 bytes of the IP header, 38 leaves all 20
// and 4 of UDP, short of the 28 ip_header needs.
wire::Frame cut(wire::Frame f, size_t length) {
  f.resize(length);
  return f;
}

// A key given here would stay pending with no answer to come, and settle() would wait out SILENCE
// unless some frame arrived.
TEST(PeerWatch, WhatAsksNothingIsNotInFlight) {
  const struct {
    const char* what;
    wire::Frame sent;
  } cases[] = {
      {"the stack's ARP reply", arp(2, kStackIp, kLinuxIp, true)},
      {"the stack's echo reply", on_wire(ip(kStackIp, kLinuxIp, 1, echo(0, 7, 1)), true)},
      {"a later fragment", on_wire(ip(kStackIp, kLinuxIp, 17, udp(1030, 161), 0x0010), true)},
      {"a frame cut inside its IP header", cut(on_wire(request_datagram(), true), 30)},
      {"a frame cut inside its UDP header", cut(on_wire(request_datagram(), true), 38)},
  };
  for (const auto& c : cases) EXPECT_FALSE(net_test::PeerWatch::request_of(c.sent)) << c.what;
}

}  // namespace

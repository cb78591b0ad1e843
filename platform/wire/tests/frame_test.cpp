// Tests of the stand-in wire: text forms of addresses and the bounded frame parsers.
#include <gtest/gtest.h>

#include "wire/frame.h"

namespace {

TEST(Addresses, MacAndIpTextForms) {
  EXPECT_EQ(wire::parse_mac("02:60:8c:12:34:56"), (wire::Mac{0x02, 0x60, 0x8C, 0x12, 0x34, 0x56}));
  EXPECT_EQ(wire::parse_mac("02-60-8C-12-34-56"), (wire::Mac{0x02, 0x60, 0x8C, 0x12, 0x34, 0x56}));
  EXPECT_FALSE(wire::parse_mac("02:60:8c:12:34"));
  EXPECT_FALSE(wire::parse_mac("02:60:8c:12:34:456"));
  EXPECT_EQ(wire::format_mac({0x02, 0x60, 0x8C, 0x12, 0x34, 0x56}), "02:60:8c:12:34:56");
  EXPECT_EQ(wire::parse_ipv4("10.77.0.1"), (wire::Ipv4{10, 77, 0, 1}));
  EXPECT_FALSE(wire::parse_ipv4("10.77.0.256"));
  EXPECT_FALSE(wire::parse_ipv4("10.77.0"));
}

TEST(Parsers, StopAtTheFramesEnd) {
  EXPECT_FALSE(wire::parse_ethernet(wire::Frame(13)));
  EXPECT_FALSE(wire::parse_arp(wire::Frame(27)));
  wire::Frame tr(14);
  tr[8] = wire::TR_RII;  // routing indicated, but no routing field
  EXPECT_FALSE(wire::parse_token_ring(tr));
}

TEST(Arp, RoundTrip) {
  wire::Arp a;
  a.op = 2;
  a.sender_mac = {2, 0, 0, 0, 0, 1};
  a.sender_ip = {10, 0, 0, 1};
  a.target_mac = {2, 0, 0, 0, 0, 2};
  a.target_ip = {10, 0, 0, 2};
  auto back = wire::parse_arp(wire::arp_payload(a));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->op, 2);
  EXPECT_EQ(back->sender_ip, a.sender_ip);
  EXPECT_EQ(back->target_mac, a.target_mac);
}

}  // namespace

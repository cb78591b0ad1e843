// Tests of the scripted station: ARP answered on Ethernet and on token ring (back along the route),
// scripted rules, and expecting frames.
#include <gtest/gtest.h>

#include "sim/station.h"

namespace {

const wire::Mac A = {0x02, 0, 0, 0, 0, 0x0A}, B = {0x02, 0, 0, 0, 0, 0x0B};
const wire::Ipv4 IP_A = {10, 0, 0, 1}, IP_B = {10, 0, 0, 2};

TEST(ScriptedStation, AnswersArpForItsAddressOnEthernet) {
  wire::Segment segment("eth");
  sim::ScriptedStation asker(segment, "asker", A, IP_A), device(segment, "device", B, IP_B);
  asker.send_arp_request(IP_B);
  asker.send_arp_request({10, 0, 0, 9});  // nobody's
  segment.deliver();
  auto reply = asker.expect([&](std::span<const uint8_t> f) {
    auto arp = asker.arp_in(f);
    return arp && arp->op == 2;
  });
  ASSERT_TRUE(reply);
  EXPECT_EQ(asker.arp_in(*reply)->sender_mac, B);
  EXPECT_EQ(device.arp_answers(), 1u);
  EXPECT_EQ(device.received().size(), 2u);
}

TEST(ScriptedStation, AnswersArpOnTokenRingAlongTheRouteTurnedRound) {
  wire::Segment ring("tr", wire::Medium::TokenRing);
  sim::ScriptedStation device(ring, "device", B, IP_B);
  auto& asker = ring.attach("asker");
  std::vector<wire::Frame> got;
  asker.set_receiver([&](std::span<const uint8_t> f) { got.emplace_back(f.begin(), f.end()); });
  wire::Arp a;
  a.hardware = 6;
  a.sender_mac = A;
  a.sender_ip = IP_A;
  a.target_ip = IP_B;
  wire::Frame llc = wire::snap_header(wire::ETHERTYPE_ARP);
  const wire::Frame body = wire::arp_payload(a);
  llc.insert(llc.end(), body.begin(), body.end());
  const uint8_t routing[] = {0x86, 0x30, 0x00, 0x11, 0x00, 0x20};  // all-routes broadcast, 6 bytes
  asker.send(wire::token_ring_frame(wire::TR_BROADCAST, A, routing, llc));
  ring.deliver();
  ASSERT_EQ(got.size(), 1u);
  auto view = wire::parse_token_ring(got[0]);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->dst, A);
  ASSERT_EQ(view->routing.size(), 6u);
  EXPECT_EQ(view->routing[0], 0x06);
  EXPECT_EQ(view->routing[1], 0xB0);
  EXPECT_EQ(device.arp_in(got[0])->op, 2);
}

TEST(ScriptedStation, RulesAnswerBeforeArpAndSeeEveryFrame) {
  wire::Segment segment("eth");
  sim::ScriptedStation client(segment, "client", A, IP_A), device(segment, "device", B, IP_B);
  device.add_rule([](std::span<const uint8_t> f, sim::ScriptedStation& self) {
    if (f.size() < 15 || f[14] != 'Q') return false;
    const uint8_t answer[] = {'A'};
    self.send(self.frame_to(wire::Mac{f[6], f[7], f[8], f[9], f[10], f[11]}, 0x88B5, answer));
    return true;
  });
  const uint8_t question[] = {'Q'};
  client.send(client.frame_to(B, 0x88B5, question));
  segment.deliver();
  EXPECT_EQ(client.count([](std::span<const uint8_t> f) { return f.size() > 14 && f[14] == 'A'; }), 1u);
}

}  // namespace

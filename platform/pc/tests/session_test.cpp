// Tests of the stand-in PC: machine.ini [nic] read into settings, and the session's PC put together
// from them: the card on a named segment beside a simulated station that answers ARP, and the packet
// driver on a token-ring segment; the wire asks for a poll whenever it has frames.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "el2_replay.h"
#include "pc/pc_session.h"
#include "sim/station.h"

namespace {

// A key missing from the map comes back as nullopt, not as an empty string, so the reader can tell
// an absent key from a blank one.
pc::NicSettingsRead read(const std::map<std::string, std::string>& ini) {
  return pc::read_nic_settings([&](const std::string& key) -> std::optional<std::string> {
    auto it = ini.find(key);
    if (it == ini.end()) return std::nullopt;
    return it->second;
  });
}

TEST(NicSettings, ReadsTheFreshRootsMachineIniAndReportsBadKeys) {
  const auto fresh = read({{"kind", "3c503"}, {"mac", "02:00:4C:00:00:01"}, {"base", "0x300"}, {"irq", "3"},
                           {"int", "0x60"}, {"wire", "segment:lan0"}});
  EXPECT_TRUE(fresh.problems.empty());
  EXPECT_EQ(fresh.settings.kind, pc::NicSettings::Kind::Card3c503);
  EXPECT_EQ(fresh.settings.base, 0x300);
  EXPECT_EQ(fresh.settings.wire, pc::NicSettings::Wire::Segment);
  EXPECT_EQ(fresh.settings.wire_name, "lan0");

  // Kind is accepted in capitals, and base and int are read as hex without a prefix: "2e0" gives
  // 0x2E0 and "7a" gives 0x7A.
  const auto other = read({{"kind", "PKTDRV"}, {"base", "2e0"}, {"int", "7a"}, {"class", "3"}, {"wire", "tap:tap7"}});
  EXPECT_TRUE(other.problems.empty());
  EXPECT_EQ(other.settings.kind, pc::NicSettings::Kind::PacketDriver);
  EXPECT_EQ(other.settings.base, 0x2E0);
  EXPECT_EQ(other.settings.software_interrupt, 0x7A);
  EXPECT_EQ(other.settings.if_class, 3);
  EXPECT_EQ(other.settings.wire, pc::NicSettings::Wire::Tap);

  const auto bad = read({{"kind", "ne2000"}, {"base", "0x320"}, {"irq", "9"}, {"int", "0x5F"}, {"wire", "usb"},
                         {"mac", "02:00"}});
  // Each of the six keys is wrong in its own way and is reported separately; 0x5F lies one below
  // the first packet-driver interrupt, 0x60.
  EXPECT_EQ(bad.problems.size(), 6u);
  EXPECT_EQ(bad.settings.base, 0x300) << "defaults stay";
}

TEST(SessionPc, CardOnANamedSegmentReachesASimulatedStation) {
  uint32_t now = 0;
  int polls_requested = 0;
  pc::NicSettings settings;
  // The name is what joins the two sides: the PC and the station below both look up "session-test"
  // and so share one segment.
  settings.wire_name = "session-test";
  auto spc = pc::SessionPc::create(settings, pc::MachineClock{[&] { return now; }, [] { return int64_t{0}; }},
                                   [&] { ++polls_requested; }, nullptr);
  ASSERT_TRUE(spc);
  auto device = std::make_unique<sim::ScriptedStation>(wire::named_segment("session-test"), "device",
                                                      wire::Mac{0x02, 0, 0, 0, 0, 0x77}, wire::Ipv4{10, 1, 0, 7});
  // Base and interrupt must match the card's settings, which this test leaves at their defaults.
  el2_replay::Replay replay(spc->machine(), 0x300, 3);
  std::vector<wire::Frame> received;
  replay.collect_into(received);
  ASSERT_TRUE(replay.reset_and_start());
  replay.hook_irq();
  wire::Arp request;
  request.sender_mac = settings.mac;
  request.sender_ip = {10, 1, 0, 1};
  request.target_ip = {10, 1, 0, 7};
  wire::Frame frame = wire::ethernet_frame(wire::BROADCAST, settings.mac, wire::ETHERTYPE_ARP, wire::arp_payload(request));
  // An Ethernet header and an ARP packet for IPv4 need 14 + 28 = 42 bytes; resize() pads with
  // zeros, past the 60-byte minimum.
  frame.resize(64);
  ASSERT_EQ(replay.load(frame), 0);
  replay.start_transmission();
  EXPECT_GT(polls_requested, 0) << "the wire asked for a poll";
  // One poll covers the round trip: the request reaches the station, and its answer comes back
  // through the card's interrupt into received.
  spc->poll();
  ASSERT_EQ(received.size(), 1u);
  auto arp = device->arp_in(received[0]);
  ASSERT_TRUE(arp);
  // ARP operation 2 is a reply.
  EXPECT_EQ(arp->op, 2);
  EXPECT_EQ(arp->sender_mac, device->mac());
  // Unhook while the machine still exists, then drop the station and the PC before the named
  // segments they are attached to are cleared.
  replay.unhook_irq();
  device.reset();
  spc.reset();
  wire::clear_named_segments();
}

TEST(SessionPc, TokenRingPacketDriverNeedsATokenRingSegment) {
  pc::NicSettings settings;
  settings.kind = pc::NicSettings::Kind::PacketDriver;
  // Class 3 is token ring, and it decides the medium of the segment that create() makes.
  settings.if_class = 3;
  settings.wire_name = "ring-test";
  std::string error;
  auto spc = pc::SessionPc::create(settings, pc::MachineClock::fixed(), [] {}, &error);
  ASSERT_TRUE(spc) << error;
  EXPECT_EQ(spc->segment()->medium(), wire::Medium::TokenRing);
  EXPECT_EQ(spc->machine().real_memory().vector(0x60), (pc::RealAddress{0xC800, 0}));
  settings.kind = pc::NicSettings::Kind::Card3c503;
  // The first PC is still alive, so the name leads to the existing ring and not to a new Ethernet
  // segment.
  auto second = pc::SessionPc::create(settings, pc::MachineClock::fixed(), [] {}, &error);
  EXPECT_FALSE(second) << "the card is Ethernet; the segment is a ring";
  EXPECT_NE(error.find("medium"), std::string::npos);
  spc.reset();
  wire::clear_named_segments();
}

}  // namespace

// Tests of the simulated maker's device: requests answered in their own form with the window, log word
// and command echoed, the chosen answer data, frames for others ignored, and unsolicited frames.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/morvadev.h"

namespace {

const wire::Mac PC = {0x02, 0, 0x4C, 0, 0, 1}, DEVICE = {0x02, 0, 0x1D, 0, 0, 7};

// A request as the suite builds it: direct or routed, type, command, window, log word and data.
wire::Frame request(const wire::Mac& to, uint16_t type, uint8_t command, uint16_t window, uint16_t log,
                    std::vector<uint8_t> data, bool routed = false) {
  const bool long_kind = type == 2 || type == 3;
  const size_t data_at = long_kind ? 46 : 39;
  const size_t body = data_at + data.size();
  wire::Frame f(90 + body + 64, 0);
  std::memcpy(&f[0], to.data(), 6);
  std::memcpy(&f[6], PC.data(), 6);
  if (routed) {
    f[12] = 0x08;
    f[14] = 0x45;
    const uint8_t src[4] = {10, 1, 0, 1};
    std::memcpy(&f[26], src, 4);
  } else {
    f[12] = static_cast<uint8_t>((f.size() - 14) >> 8);
    f[13] = static_cast<uint8_t>(f.size() - 14);
  }
  std::memcpy(&f[78], "Morva", 6);
  f[84] = static_cast<uint8_t>(type);
  f[85] = static_cast<uint8_t>(type >> 8);
  f[88] = static_cast<uint8_t>(body);
  f[89] = static_cast<uint8_t>(body >> 8);
  f[90] = command;
  f[90 + 12] = static_cast<uint8_t>(body);
  f[90 + 13] = static_cast<uint8_t>(body >> 8);
  f[90 + 35] = static_cast<uint8_t>(log);
  f[90 + 36] = static_cast<uint8_t>(log >> 8);
  f[90 + 37] = static_cast<uint8_t>(window);
  f[90 + 38] = static_cast<uint8_t>(window >> 8);
  if (long_kind) f[90 + 41] = 0xA1;
  std::copy(data.begin(), data.end(), f.begin() + static_cast<long>(90 + data_at));
  return f;
}

struct Pc {
  explicit Pc(wire::Segment& s) : station(s.attach("pc")) {
    station.set_receiver([this](std::span<const uint8_t> f) { got.emplace_back(f.begin(), f.end()); });
  }
  wire::Station& station;
  std::vector<wire::Frame> got;
};

TEST(MorvaDevice, AnswersEachKindInItsOwnFormWithTheWindowAndLogEchoed) {
  struct Case {
    uint16_t type;
    bool routed;
  };
  for (const Case c : {Case{0x0100, false}, Case{0x0002, false}, Case{0xFF01, true}, Case{0x0003, true}}) {
    wire::Segment segment("eth");
    sim::MorvaDevice device(segment, "device", DEVICE, wire::Ipv4{10, 9, 0, 7});
    Pc pc(segment);
    device.set_answer(20, {0xDE, 0xAD});
    pc.station.send(request(DEVICE, c.type, 20, 0x1234, 0x0042, {1, 2, 3}, c.routed));
    segment.deliver();
    ASSERT_EQ(pc.got.size(), 1u) << c.type;
    const auto answer = sim::MorvaDevice::read_request(pc.got[0]);
    ASSERT_TRUE(answer) << c.type;
    EXPECT_EQ(answer->type, c.type);
    EXPECT_EQ(answer->routed, c.routed);
    EXPECT_EQ(answer->reply_window, 0x1234);
    EXPECT_EQ(answer->log, 0x0042);
    EXPECT_EQ(answer->command, 20);
    EXPECT_EQ(answer->data, (std::vector<uint8_t>{0xDE, 0xAD}));
    EXPECT_EQ(std::memcmp(pc.got[0].data(), PC.data(), 6), 0) << "back to the requester";
    EXPECT_EQ(pc.got[0][90 + 6] & 2, 2) << "the reply flag a type-0x0100 reply needs";
    if (c.type == 0x0002) {
      EXPECT_EQ(answer->header[0], 0xA1) << "kinds 1 and 3 keep their header bytes";
    }
    ASSERT_EQ(device.seen().size(), 1u);
    EXPECT_EQ(device.seen()[0].data, (std::vector<uint8_t>{1, 2, 3}));
  }
}

TEST(MorvaDevice, IgnoresFramesForOthersAndFramesThatAreNotManagementFrames) {
  wire::Segment segment("eth");
  sim::MorvaDevice device(segment, "device", DEVICE);
  Pc pc(segment);
  pc.station.send(request({2, 0, 0, 0, 0, 9}, 0x0100, 20, 1, 0, {}));
  wire::Frame not_ours = request(DEVICE, 0x0100, 20, 1, 0, {});
  not_ours[78] = 'X';
  pc.station.send(not_ours);
  wire::Frame short_body = request(DEVICE, 0x0100, 20, 1, 0, {});
  short_body.resize(120);
  pc.station.send(short_body);
  device.set_silent(true);
  pc.station.send(request(DEVICE, 0x0100, 20, 1, 0, {}));
  segment.deliver();
  EXPECT_TRUE(pc.got.empty());
  EXPECT_EQ(device.seen().size(), 1u) << "only the last one was read, and not answered";
}

TEST(MorvaDevice, SendsUnsolicitedFramesWithTheirTextAt129) {
  wire::Segment segment("eth");
  sim::MorvaDevice device(segment, "device", DEVICE);
  Pc pc(segment);
  device.send_unsolicited(PC, 0xFF01, "link down");
  segment.deliver();
  ASSERT_EQ(pc.got.size(), 1u);
  const auto& f = pc.got[0];
  EXPECT_EQ(f[84] | f[85] << 8, 0xFF01);
  EXPECT_EQ(f[90], 1) << "command 1 marks an unsolicited frame";
  EXPECT_STREQ(reinterpret_cast<const char*>(&f[129]), "link down");
}

}  // namespace

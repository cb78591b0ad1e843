// Tests of the stand-in wire: the in-process segment: delivery to every other station, answers within
// one deliver(), capture and injection, loss, duplication and delay, and the token-ring medium.
#include <gtest/gtest.h>

#include "wire/segment.h"

namespace {

struct Recorder {
  std::vector<wire::Frame> frames;
  wire::Station::Receiver receiver() {
    return [this](std::span<const uint8_t> f) { frames.emplace_back(f.begin(), f.end()); };
  }
};

wire::Frame frame(uint8_t tag, size_t size = 64) {
  wire::Frame f(size, tag);
  return f;
}

class SegmentTest : public ::testing::Test {
 protected:
  uint32_t now = 0;
  wire::Segment segment{"s", wire::Medium::Ethernet, [this] { return now; }};
  wire::Station& a = segment.attach("a");
  wire::Station& b = segment.attach("b");
  wire::Station& c = segment.attach("c");
  Recorder ra, rb, rc;
  void SetUp() override {
    a.set_receiver(ra.receiver());
    b.set_receiver(rb.receiver());
    c.set_receiver(rc.receiver());
  }
};

TEST_F(SegmentTest, FrameReachesEveryOtherStationOnlyWhenDelivered) {
  a.send(frame(1));
  EXPECT_TRUE(rb.frames.empty()) << "never inside send()";
  EXPECT_EQ(segment.deliver(), 2u);
  EXPECT_TRUE(ra.frames.empty());
  EXPECT_EQ(rb.frames.size(), 1u);
  EXPECT_EQ(rc.frames.size(), 1u);
}

TEST_F(SegmentTest, AnswersSentDuringDeliveryArriveInTheSameCall) {
  b.set_receiver([this](std::span<const uint8_t> f) {
    if (f[0] == 1) b.send(frame(2));
  });
  a.send(frame(1));
  segment.deliver();
  ASSERT_EQ(ra.frames.size(), 1u);
  EXPECT_EQ(ra.frames[0][0], 2);
}

TEST_F(SegmentTest, ShortEthernetFramesArePaddedAndRuntsWithoutHeaderDropped) {
  a.send(frame(1, 42));
  a.send(frame(1, 13));
  segment.deliver();
  ASSERT_EQ(rb.frames.size(), 1u);
  EXPECT_EQ(rb.frames[0].size(), 60u);
  EXPECT_EQ(segment.stats().malformed, 1u);
}

TEST_F(SegmentTest, CaptureAndInjection) {
  segment.set_capture(true);
  segment.inject(frame(7));
  a.send(frame(8));
  segment.deliver();
  ASSERT_EQ(segment.captured().size(), 2u);
  EXPECT_EQ(segment.captured()[0].from, "inject");
  EXPECT_EQ(segment.captured()[1].from, "a");
  EXPECT_EQ(ra.frames.size(), 1u) << "an injected frame reaches every station";
  EXPECT_EQ(rb.frames.size(), 2u);
}

TEST_F(SegmentTest, LossDuplicationAndDelayOnDemand) {
  segment.lose_next(1);
  a.send(frame(1));
  segment.duplicate_next(1);
  a.send(frame(2));
  segment.deliver();
  ASSERT_EQ(rb.frames.size(), 2u);
  EXPECT_EQ(rb.frames[0][0], 2);
  EXPECT_EQ(rb.frames[1][0], 2);
  segment.set_delay_ms(30);
  a.send(frame(3));
  now += 29;
  segment.deliver();
  EXPECT_EQ(rb.frames.size(), 2u);
  now += 1;
  segment.deliver();
  EXPECT_EQ(rb.frames.size(), 3u);
  EXPECT_EQ(segment.stats().lost, 1u);
  EXPECT_EQ(segment.stats().duplicated, 1u);
}

TEST_F(SegmentTest, RandomLossIsRepeatableForASeed) {
  auto run = [&] {
    segment.set_loss(0.5, 42);
    rb.frames.clear();
    for (int i = 0; i < 100; ++i) a.send(frame(static_cast<uint8_t>(i)));
    segment.deliver();
    std::vector<uint8_t> got;
    for (auto& f : rb.frames) got.push_back(f[0]);
    return got;
  };
  const auto first = run();
  EXPECT_GT(first.size(), 20u);
  EXPECT_LT(first.size(), 80u);
  EXPECT_EQ(run(), first);
}

TEST(TokenRingSegment, CarriesFramesWithRoutingAndRefusesBadRoutingFields) {
  wire::Segment ring("tr", wire::Medium::TokenRing);
  auto& a = ring.attach("a");
  auto& b = ring.attach("b");
  Recorder rb;
  b.set_receiver(rb.receiver());
  const wire::Mac dst{0x10, 0, 0x5A, 1, 2, 3}, src{0x10, 0, 0x5A, 4, 5, 6};
  const uint8_t routing[] = {0x06, 0x30, 0x00, 0x11, 0x00, 0x20};
  const uint8_t payload[] = {0xAA, 0xAA, 0x03, 0, 0, 0, 0x08, 0x06};
  a.send(wire::token_ring_frame(dst, src, routing, payload));
  wire::Frame bad = wire::token_ring_frame(dst, src, routing, payload);
  bad[14] = 0x1F;  // odd and longer than the frame
  a.send(bad);
  ring.deliver();
  ASSERT_EQ(rb.frames.size(), 1u);
  auto view = wire::parse_token_ring(rb.frames[0]);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->ac, wire::TR_AC);
  EXPECT_EQ(view->fc, wire::TR_FC_LLC);
  EXPECT_EQ(view->src, src);
  EXPECT_EQ(view->routing.size(), 6u);
  EXPECT_EQ(view->payload.size(), sizeof payload);
  EXPECT_EQ(ring.stats().malformed, 1u);
}

TEST(NamedSegments, OneSegmentPerNameInTheProcess) {
  wire::Segment& x = wire::named_segment("lab");
  EXPECT_EQ(&wire::named_segment("lab"), &x);
  EXPECT_NE(&wire::named_segment("other"), &x);
  wire::clear_named_segments();
}

}  // namespace

// The masks ring stations get from their place in the walk, address, flag bits and mark value, and the
// bit reversal of the MAC form.
#include <gtest/gtest.h>

#include "ring_station.h"

namespace lunekib {
namespace {

TEST(RingStation, TheMaskFollowsPlaceAddressFlagsAndMark) {
  struct Case {
    bool first, unknown;
    int32_t flags, mark;
    DWORD mask;
  };
  const Case cases[] = {
      {true, false, 0, 0, 0x8000 | 0x2200 | 0x08},           // the bridge alone: black, its own marks
      {true, false, 1, 5, 0x8000 | 0x2200 | 0x10 | 0x800},   // mark ignored for the first
      {false, false, 0, 0, 0x400 | 0x20},                    // an ordinary station, outlined
      {false, false, 0, 1, 0x2200 | 0x20},
      {false, false, 0, 2, 0x20},                            // another mark value: no mark bits
      {false, false, 1, 1, 0x2200 | 0x10 | 0x800},           // bit 0 alone
      {false, false, 5, 0, 0x400 | 0x10 | 0x1800},           // bits 0 and 2
      {false, false, 8, 0, 0x400 | 0x10 | 0x1000},           // bit 3 without bit 0
      {false, false, 2, 0, 0x400 | 0x20},                    // bit 1 means nothing
      {false, true, 13, 1, 0x2200 | 0x40},                   // unknown address: no flag bits
      {true, true, 0, 0, 0x8000 | 0x2200 | 0x40},
  };
  for (const Case& c : cases)
    EXPECT_EQ(station_mask(c.first, c.unknown, c.flags, c.mark), c.mask)
        << c.first << " " << c.unknown << " " << c.flags << " " << c.mark;
}

TEST(RingStation, BitsAreReversedWithinEachByte) {
  const std::pair<BYTE, BYTE> cases[] = {{0x00, 0x00}, {0x01, 0x80}, {0x02, 0x40}, {0x4C, 0x32}, {0xE0, 0x07}, {0xFF, 0xFF}, {0xA5, 0xA5}};
  for (auto [in, out] : cases) EXPECT_EQ(reversed_bits(in), out) << int(in);
}

}  // namespace
}  // namespace lunekib

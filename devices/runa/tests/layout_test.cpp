// RUNA's port numbering on the 12-port, 24-port and unlisted model codes.
#include <gtest/gtest.h>

#include "layout.h"

namespace {

using runa::place_of_port;

// Checks how ports map to pictures and cells, and back, for three kinds of model code. 1585 is in
// the header's 12-port list, 1592 in its 24-port list and 4000 in neither.
constexpr WORD TWELVE = 1585, TWENTY_FOUR = 1592, UNLISTED = 4000;

// Picture 0 with cell 0 is the answer for a port without a place: 0 and 27 lie outside the range,
// and ports 15 and 24 do not exist on a 12-port model. Port 25 still finds the first ring picture
// there, as port 13 does.
TEST(RunaLayout, PortsLieInTheirPicturesAndCells) {
  const struct {
    WORD model;
    int port;
    WORD picture;
    int cell;
  } cases[] = {
      {TWENTY_FOUR, 1, RUNA_C_PICTURE3, 1},  {TWENTY_FOUR, 12, RUNA_C_PICTURE3, 12}, {TWENTY_FOUR, 13, RUNA_C_PICTURE2, 1},
      {TWENTY_FOUR, 24, RUNA_C_PICTURE2, 12}, {TWENTY_FOUR, 25, RUNA_C_RING15, 1},   {TWENTY_FOUR, 26, RUNA_C_RING16, 1},
      {TWELVE, 7, RUNA_C_PICTURE3, 7},        {TWELVE, 13, RUNA_C_RING15, 1},        {TWELVE, 14, RUNA_C_RING16, 1},
      {TWELVE, 15, 0, 0},                     {TWELVE, 24, 0, 0},                    {TWELVE, 25, RUNA_C_RING15, 1},
      {UNLISTED, 13, RUNA_C_PICTURE2, 1},     {UNLISTED, 20, RUNA_C_PICTURE2, 8},    {TWENTY_FOUR, 0, 0, 0},
      {TWENTY_FOUR, 27, 0, 0},
  };
  for (const auto& c : cases) {
    const runa::PortPlace p = place_of_port(c.model, c.port);
    EXPECT_EQ(p.picture, c.picture) << c.model << " port " << c.port;
    EXPECT_EQ(p.cell, c.cell) << c.model << " port " << c.port;
  }
}

TEST(RunaLayout, ModelCodesChooseTheSecondPictureAndTheRingPorts) {
  // Runs through the codes the header lists, so a code moved between the lists fails here.
  for (WORD m : {1584, 1586, 1592, 1594}) {
    EXPECT_TRUE(runa_is_24_port_model(m));
    EXPECT_TRUE(runa::has_second_picture(m));
    EXPECT_EQ(runa::ring_port_of(m, RUNA_C_RING15), 25);
  }
  for (WORD m : {1585, 1587, 1593, 1595}) {
    EXPECT_TRUE(runa_is_12_port_model(m));
    EXPECT_FALSE(runa::has_second_picture(m));
    EXPECT_EQ(runa::ring_port_of(m, RUNA_C_RING15), 13);
    EXPECT_EQ(runa::ring_port_of(m, RUNA_C_RING16), 14);
  }
  // An unlisted code is neither, shows the second picture and numbers its ring ports 25 and 26.
  EXPECT_FALSE(runa_is_24_port_model(UNLISTED));
  EXPECT_FALSE(runa_is_12_port_model(UNLISTED));
  EXPECT_TRUE(runa::has_second_picture(UNLISTED));
  EXPECT_EQ(runa::ring_port_of(UNLISTED, RUNA_C_RING16), 26);
  // The way back from a click: picture 2 starts after port 12, so its cell 3 is 12 + 3 = 15.
  EXPECT_EQ(runa::station_port_of(RUNA_C_PICTURE2, 3), 15);
  EXPECT_EQ(runa::station_port_of(RUNA_C_PICTURE3, 3), 3);
}

}  // namespace

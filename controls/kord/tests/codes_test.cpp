// The tables of the board control: percentage codes and their texts, cell texts by display mode, and
// the board and port menu names by host kind, board type, board number and status.
#include <gtest/gtest.h>

#include "internal.h"

namespace {

TEST(KordCodes, ValuesInHundredthsOfAPercentBecomeOneByteCodesAndTheirTexts) {
  struct Case {
    // The code depends on the range. Below 100 it is 200 plus half the value, so 57 gives 228.
    // From 100 it is 100 plus a tenth, so 150 gives 115. From 1000 it is the value over 100, so
    // 9999 gives 99. Values past 10000, such as 65535, stop at 100.
    WORD value;
    int code;
    // The texts show what the one-byte code loses: halving drops odd hundredths, so 57 reads back
    // as .56% and 1 as .00%, and the upper ranges cut digits off without rounding, so 9999 reads
    // as 99%.
    const char* text;
  } cases[] = {{0, 0, "  0%"},      {1, 200, ".00%"},     {99, 249, ".98%"},    {100, 110, "1.0%"},
               {999, 199, "9.9%"},  {1000, 10, " 10%"},   {9999, 99, " 99%"},   {10000, 100, "100%"},
               {65535, 100, "100%"}, {57, 228, ".56%"},   {150, 115, "1.5%"},   {2500, 25, " 25%"}};
  for (const Case& c : cases) {
    EXPECT_EQ(kord::percent_code(c.value), c.code) << c.value;
    // percent_text gets the code and not the value, so this line checks that both functions split
    // the byte into the same ranges.
    EXPECT_EQ(kord::percent_text(kord::percent_code(c.value)), c.text) << c.value;
  }
  // The highest code in the table is 249, for 99. Both 250 and 255 lie past it and give dashes in
  // place of a percentage.
  EXPECT_EQ(kord::percent_text(250), "---");
  EXPECT_EQ(kord::percent_text(255), "---");
}

TEST(KordCodes, CellTextFollowsTheDisplayMode) {
  KORD_PORTREC p{};
  p.status = 1;
  // The four percentage fields hold different values, so a mode that read the wrong field would
  // show a wrong text.
  p.usage = kord::percent_code(150);
  p.collisions = kord::percent_code(2500);
  p.errors = kord::percent_code(57);
  p.percent = kord::percent_code(10000);
  p.port_type = 2;
  p.ler = 7;
  struct Case {
    // Modes 1, 2, 3 and 5 format percentage codes, while 0, 4 and 6 show the status, the port type
    // and the ler number padded to two places. Modes 7 and 9 give an empty text.
    int mode;
    const char* text;
  } cases[] = {{0, "ON"}, {1, "1.5%"}, {2, " 25%"}, {3, ".56%"}, {4, "TRK"}, {5, "100%"}, {6, " 7"}, {7, ""}, {9, ""}};
  for (const Case& c : cases) EXPECT_EQ(kord::cell_text(c.mode, p, 4), c.text) << c.mode;
  // Status 0 goes before the mode: ler is still 7, yet mode 6 now gives the question mark of the
  // status.
  p.status = 0;
  EXPECT_EQ(kord::cell_text(6, p, 4), "?");
  EXPECT_EQ(kord::cell_text(0, p, 4), "?");
  p.status = 20;  // a port in status 20 shows "UPS" in every mode
  EXPECT_EQ(kord::cell_text(3, p, 4), "UPS");
  EXPECT_EQ(kord::cell_text(0, p, 0), "");  // a board without ports draws no text
}

TEST(KordCodes, StatusTableColoursAndIcons) {
  struct Case {
    int code;
    // In these rows a status has either a text or an icon and the other pointer is null. Code 47
    // has an empty text, which EXPECT_STREQ keeps apart from null.
    const char* text;
    const char* icon;
    COLORREF colour;
  } cases[] = {{0, "?", nullptr, RGB(0, 0, 255)},          {2, "OFF", nullptr, RGB(255, 0, 0)},
               {9, nullptr, "RingInWIcon", RGB(255, 0, 0)}, {16, nullptr, "BridgePortIcon", RGB(255, 0, 255)},
               {20, "UPS", nullptr, RGB(0, 255, 0)},        {33, nullptr, "RingInIcon", RGB(255, 255, 0)},
               {39, nullptr, "BridgePortIcon", RGB(0, 0, 255)}, {43, "CON", nullptr, RGB(255, 255, 0)},
               {47, "", nullptr, RGB(255, 255, 0)}};
  for (const Case& c : cases) {
    const kord::StatusShow& s = kord::status_show(c.code);
    EXPECT_STREQ(s.text, c.text) << c.code;
    EXPECT_STREQ(s.icon, c.icon) << c.code;
    EXPECT_EQ(s.colour, c.colour) << c.code;
  }
  // 47 is the last known code, so 48 and -1 probe just outside both ends of the range.
  EXPECT_TRUE(kord::status_known(47));
  EXPECT_FALSE(kord::status_known(48));
  EXPECT_FALSE(kord::status_known(-1));
}

TEST(KordCodes, BoardMenuByHostKindTypeAndBoard) {
  struct Case {
    // With 8 ports of which 2 are ring ports, type 50 gets the ring menu; with 2 and 2 no other
    // port is left and it gets the ring-only menu. A non-zero menu_variant goes before the type:
    // the first row repeated with 1 gives TypeAndSpeedMenu.
    int kind, variant, menu_variant, type, board, ports, ring;
    const char* name;
  } cases[] = {
      {1, 0, 0, 50, 3, 8, 2, "TRRingBoardMenu"},   {1, 0, 0, 50, 3, 2, 2, "TRRingOnlyBoardMenu"},
      {1, 0, 0, 50, 3, 8, 0, "TRBoardMenu"},        {1, 0, 0, 50, 1, 8, 0, "KORDBoardMenu"},
      {1, 1, 0, 20, 2, 8, 0, "NEWKRUM2BoardMenu"},  {1, 0, 0, 5, 2, 8, 0, "KORD3rdPartyBoardMenu"},
      {1, 0, 0, 5, 1, 8, 0, "KORDBoardMenu"},       {1, 0, 0, 189, 2, 8, 0, "KORD3rdPartyBoardMenu"},
      {2, 0, 0, 50, 2, 8, 2, "KRUMS3rdPartyBoardMenu"}, {2, 0, 0, 62, 2, 8, 2, "KRUMSBoardMenu"},
      {3, 0, 0, 1, 2, 8, 0, "OSKABoardMenu"},       {4, 0, 0, 182, 1, 8, 0, "KORD3rdPartyBoardMenu"},
      {4, 0, 0, 20, 1, 8, 0, "KRUM3BoardMenu"},     {5, 0, 0, 182, 1, 8, 0, "ZEPO_3rdPartyBoardMenu"},
      {5, 0, 0, 34, 1, 8, 0, "ZEPO_YRDA_BoardMenu"}, {5, 0, 0, 50, 1, 8, 2, "ZEPO_NoMgmtMenu"},
      {5, 0, 0, 185, 1, 8, 0, "bridge_status"},     {5, 0, 0, 100, 1, 8, 0, "ZEPO_BoardMenu"},
      {6, 0, 0, 50, 2, 8, 0, "TRBoardMenu"},        {6, 0, 0, 20, 2, 8, 0, "YrdaBoardMenu"},
      {9, 0, 0, 20, 2, 8, 0, "KORDBoardMenu"},      {1, 0, 1, 50, 3, 8, 2, "TypeAndSpeedMenu"},
      {5, 0, 2, 34, 1, 8, 0, "TypeOnlyMenu"},       {1, 0, 0, 310, 3, 8, 1, "TRRingBoardMenu"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(kord::board_menu_name(c.kind, c.variant, c.menu_variant, c.type, c.board, c.ports, c.ring).name, c.name)
        << c.kind << "/" << c.type << "/" << c.board;
  // The result carries a flag beside the name. For host kind 5, type 42 sets it and type 41 does
  // not.
  EXPECT_TRUE(kord::board_menu_name(5, 0, 0, 42, 1, 8, 0).really_no_management);
  EXPECT_FALSE(kord::board_menu_name(5, 0, 0, 41, 1, 8, 0).really_no_management);
}

TEST(KordCodes, PortMenuByStatusTypeAndPort) {
  struct Case {
    // Ports count from 0 and the ring ports come last: with 8 ports and 2 ring ports, port 6 gets
    // the ring menu and port 5 the plain one. Status 7 in place of 5 moves port 5 on to
    // TRPortNonInsMenu.
    int kind, type, board, port, ports, ring, status;
    // For host kind 1 on board 1, port 0 keeps KORDPortMenuPA even in status 30, while port 2 in
    // that status gets YrdaPortMenu.
    const char* name;
  } cases[] = {
      {1, 20, 2, 3, 8, 0, 16, "KORDBridgePortMenu"}, {1, 50, 2, 6, 8, 2, 5, "TRRingPortMenu"},
      {1, 50, 2, 5, 8, 2, 5, "TRPortMenu"},          {1, 50, 2, 5, 8, 2, 7, "TRPortNonInsMenu"},
      {2, 20, 2, 0, 8, 0, 1, "KRUMSPortMenu"},       {3, 20, 2, 0, 8, 0, 1, "OSKAPortMenu"},
      {4, 5, 2, 0, 8, 0, 1, "KRUM33rdPartyPortMenu"}, {4, 20, 2, 0, 8, 0, 1, "KRUM3PortMenu"},
      {4, 20, 1, 1, 8, 0, 1, "KRUM3PortMenuPA"},     {5, 182, 2, 0, 8, 0, 1, "ZEPO_3rdPartyPortMenu"},
      {5, 185, 1, 0, 8, 0, 1, "ZEPO_BoardPortMenu"}, {5, 34, 2, 0, 8, 0, 1, "ZEPO_YRDA_PortMenu"},
      {5, 20, 1, 0, 8, 0, 1, "KRUM3PortMenuPA"},     {1, 5, 2, 0, 8, 0, 1, "KORD3rdPartyPortMenu"},
      {1, 20, 2, 0, 8, 0, 1, "KORDPortMenu"},        {6, 20, 2, 0, 8, 0, 40, "YrdaPortMenu"},
      {2, 20, 2, 0, 8, 0, 30, "YrdaPortMenu"},       {6, 20, 2, 0, 8, 0, 38, "YrdaEnableMenu"},
      {1, 20, 1, 0, 8, 0, 30, "KORDPortMenuPA"},     {1, 20, 1, 2, 8, 0, 30, "YrdaPortMenu"},
      {1, 5, 1, 0, 8, 0, 1, "KORD3rdPartyPortMenu"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(kord::port_menu_name(c.kind, c.type, c.board, c.port, c.ports, c.ring, c.status), c.name)
        << c.kind << "/" << c.type << "/" << c.status << "/" << c.port;
}

}  // namespace

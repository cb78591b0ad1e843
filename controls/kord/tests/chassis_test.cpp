// A chassis of eight boards as a token-ring module shows it: every status colour, icons, numbers in
// each display mode, scroll cells, backplane buttons and arcs, an inverted (flashing) cell and a pressed
// one, compared with the golden image on the hand-driven clock.
#include <win16/session.h>

#include "kord_fixture.h"

namespace {

using kord_test::KordTest;

TEST_F(KordTest, ChassisOfEightBoards) {
  HWND frame = chassis(300, 300);
  HWND b[8];
  for (int i = 0; i < 8; ++i) {
    b[i] = K(KORDBOARD_CREATE)(m_host, frame, 200 + i, 8 + 35 * i, 8, i + 1, 1, 0);
    ASSERT_TRUE(b[i]);
  }
  auto ports = [&](HWND h, int n, int first, int last) {
    K(KORDBOARD_NUMPORTS_SET)(h, n);
    K(KORDBOARD_TOP_PORT_SET)(h, first);
    K(KORDBOARD_BOTTOM_PORT_SET)(h, last);
  };
  // Board 1: status texts in every colour.
  ports(b[0], 12, 0, 11);
  const int texts[] = {1, 2, 0, 3, 5, 7, 18, 19, 20, 21, 26, 27};
  for (int p = 0; p < 12; ++p) K(KORDBOARD_STATUS_SET)(b[0], p, texts[p]);
  // Board 2: icons of the host.
  ports(b[1], 10, 0, 9);
  const int icons[] = {9, 10, 11, 12, 13, 14, 15, 16, 17, 38};
  for (int p = 0; p < 10; ++p) K(KORDBOARD_STATUS_SET)(b[1], p, icons[p]);
  // Board 3: usage percentages.
  ports(b[2], 8, 0, 7);
  const WORD usage[] = {0, 1, 57, 150, 999, 2500, 9999, 12000};
  for (int p = 0; p < 8; ++p) {
    K(KORDBOARD_STATUS_SET)(b[2], p, 1);
    K(KORDBOARD_USAGE_SET)(b[2], p, usage[p]);
  }
  K(KORDBOARD_MODE_SET)(b[2], 1);
  // Board 4: 20 ports scrolled to 5..14, with the scroll cells.
  ports(b[3], 20, 5, 14);
  for (int p = 0; p < 20; ++p) K(KORDBOARD_STATUS_SET)(b[3], p, p % 3 == 0 ? 2 : 1);
  // Board 5: port types and a flashing port.
  ports(b[4], 6, 0, 5);
  for (int p = 0; p < 6; ++p) {
    K(KORDBOARD_STATUS_SET)(b[4], p, 22);
    K(KORDBOARD_PORTTYPE_SET)(b[4], p, p % 3);
  }
  K(KORDBOARD_MODE_SET)(b[4], 4);
  K(KORDBOARD_FLASH)(b[4], 2, 1);
  // Board 6: link errors, with "?" for status 0.
  ports(b[5], 6, 0, 5);
  for (int p = 0; p < 6; ++p) {
    K(KORDBOARD_STATUS_SET)(b[5], p, p == 0 ? 0 : 40);
    K(KORDBOARD_LER_SET)(b[5], p, 3 * p + 1);
  }
  K(KORDBOARD_MODE_SET)(b[5], 6);
  // Board 7: the FDDI statuses and their ring icons.
  ports(b[6], 8, 0, 7);
  const int fddi[] = {30, 31, 34, 35, 41, 42, 43, 44};
  for (int p = 0; p < 8; ++p) K(KORDBOARD_STATUS_SET)(b[6], p, fddi[p]);
  // Board 8: no ports.
  ports(b[7], 0, 0, 0);
  // Backplane states, arcs and the bypass line.
  const int hxl[] = {2, 3, 4, 1, 5, 6, 7, 8};
  for (int i = 0; i < 8; ++i) K(KORDBOARD_HXL_STATE_SET)(b[i], hxl[i]);
  K(KORDBOARD_HXL_RIGHTARC_SET)(b[0], 1);
  K(KORDBOARD_HXL_LEFTARC_SET)(b[1], 1);
  K(KORDBOARD_HXL_BYPASSLINE_SET)(b[3], 1);
  const char* types[] = {"TR16", "BRG", "ETH", "TR4", "FDX", "LER", "FDDI", "MGT"};
  for (int i = 0; i < 8; ++i) K(KORDBOARD_TYPE_SET)(b[i], types[i]);
  // The module shows its boards once they are filled: the type fields come up with them.
  for (HWND h : b) {
    ShowWindow(h, SW_HIDE);
    ShowWindow(h, SW_SHOWNA);
  }
  win::pump_messages();
  expect_golden(frame, "kord-chassis");
  // A quarter second on, the flashing cell shows its colour again.
  win::pump_messages();
  win::clock_advance(250);
  win::pump_messages();
  EXPECT_EQ(cell_colour(b[4], 2), RGB(0, 0, 255));
  // A press inverts the cell under the pointer until the button is released.
  const POINT p = cell_centre(4);
  POINT s = p;
  ClientToScreen(b[0], &s);
  win::mouse_down(win::MouseButton::Left, s.x, s.y);
  win::pump_messages();
  EXPECT_EQ(cell_colour(b[0], 4), RGB(0, 0, 0));
  win::mouse_move(s.x, s.y + 40);  // off the cell: the press shows no more
  win::pump_messages();
  EXPECT_EQ(cell_colour(b[0], 4), RGB(0, 255, 0));
  win::mouse_up(win::MouseButton::Left, s.x, s.y + 40);
  win::pump_messages();
  EXPECT_TRUE(kord_test::notices().empty());
}

}  // namespace

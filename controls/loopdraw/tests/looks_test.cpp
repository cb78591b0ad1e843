// What the ring looks like: rings of 3, 13 and 40 stations in both directions, rotated, zoomed, with
// info boxes and their leader lines, and the ring list; compared with golden images.
#include "loopdraw_fixture.h"

namespace {

using loopdraw_test::LoopdrawTest;

TEST_F(LoopdrawTest, RingsOfThreeThirteenAndForty) {
  struct Case {
    const char* name;
    int stations, direction;
    int turn;  // scroll-bar lines up
  } cases[] = {{"loopdraw-map-3", 3, -1, 0}, {"loopdraw-map-13", 13, 1, 0}, {"loopdraw-map-40", 40, -1, 0},
               {"loopdraw-map-40-rotated", 40, -1, 7}};
  for (const Case& c : cases) {
    HWND h = map(LOOPDRAW_KIND_MAP, c.direction);
    walk(h, c.stations);
    for (int i = 0; i < c.turn; ++i) SendMessage(h, WM_VSCROLL, SB_LINEUP, 0);
    win::pump_messages();
    expect_golden(owner(), c.name);
    DestroyWindow(h);
  }
}

TEST_F(LoopdrawTest, NamedMapWithBoxesAndLines) {
  HWND h = map(LOOPDRAW_KIND_NAMED_MAP, -1);
  SendMessage(h, LOOPDRAW_MSG_BEGINWALK, 0, 0);
  for (int i = 0; i < 13; ++i) {
    LOOPDRAW_STATION t = loopdraw_test::station(i, i == 0 || i == 4 ? DWORD{RING_AUTO_OPEN | RING_STATE_W} : DWORD{0});
    SendMessage(h, LOOPDRAW_MSG_ADDSTATION, 0, reinterpret_cast<LPARAM>(&t));
  }
  SendMessage(h, LOOPDRAW_MSG_ENDWALK, 0, 0);
  win::pump_messages();
  expect_golden(owner(), "loopdraw-map-boxes");
}

TEST_F(LoopdrawTest, ZoomedToTheCurrentStations) {
  HWND h = map(LOOPDRAW_KIND_MAP, -1);
  walk(h, 40);
  SendMessage(h, LOOPDRAW_MSG_OPENCURRENT, 3, 0);
  win::pump_messages();
  expect_golden(owner(), "loopdraw-map-zoomed");
}

}  // namespace

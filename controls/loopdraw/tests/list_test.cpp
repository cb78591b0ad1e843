// The ring list: the up and down lists split round the station at the rotation, stepping with the
// arrow bars, isolation, the address form and both directions.
#include "loopdraw_fixture.h"

namespace {

using loopdraw_test::LoopdrawTest;

class RingListTest : public LoopdrawTest {
 protected:
  HWND list(int direction) {
    RMAP_PLACE place{4, 4, 420, static_cast<int16_t>(L(RLIST_GETDEPTH)())};
    HWND h = L(RMAP_WINCREATE)(owner(440, 170), &place, LOOPDRAW_KIND_LIST, 500, direction);
    win::pump_messages();
    return h;
  }
  // The lines of the list under a heading ("UpStream Stations" or "DownStream Stations").
  static std::vector<std::string> lines(HWND h, bool up) {
    const int dir_title = up ? 5 : 9;
    // The list box sits under its heading: the heading's x decides which of ids 6 and 10 it is.
    RECT t;
    GetWindowRect(GetDlgItem(h, dir_title), &t);
    RECT b6;
    GetWindowRect(GetDlgItem(h, 6), &b6);
    HWND box = std::abs(t.left - b6.left) < 120 ? GetDlgItem(h, 6) : GetDlgItem(h, 10);
    std::vector<std::string> v;
    const int n = static_cast<int>(SendMessage(box, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = {};
      SendMessage(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      v.push_back(text);
    }
    return v;
  }
  static int last_byte(const std::string& line) { return std::stoi(line.substr(line.size() - 2), nullptr, 16); }
};

TEST_F(RingListTest, UpAndDownListsSplitRoundTheRotation) {
  struct Case {
    int stations;
    std::vector<int> up, down;
  } cases[] = {{1, {1}, {}}, {2, {1}, {2}}, {13, {1, 2, 3, 4, 5, 6}, {13, 12, 11, 10, 9, 8}}, {5, {1, 2, 3}, {5, 4}}};
  for (const Case& c : cases) {
    HWND h = list(1);
    walk(h, c.stations);
    std::vector<int> up, down;
    for (const std::string& l : lines(h, true)) up.push_back(last_byte(l));
    for (const std::string& l : lines(h, false)) down.push_back(last_byte(l));
    EXPECT_EQ(up, c.up) << c.stations;
    EXPECT_EQ(down, c.down) << c.stations;
    DestroyWindow(h);
  }
}

TEST_F(RingListTest, LinesShowClassStateAndAddress) {
  HWND h = list(1);
  SendMessage(h, LOOPDRAW_MSG_BEGINWALK, 0, 0);
  LOOPDRAW_STATION a = loopdraw_test::station(0, RING_CLASS_C | RING_STATE_W | RING_STATE_T);
  LOOPDRAW_STATION b = loopdraw_test::station(1);
  SendMessage(h, LOOPDRAW_MSG_ADDSTATION, 0, reinterpret_cast<LPARAM>(&a));
  SendMessage(h, LOOPDRAW_MSG_ADDSTATION, 0, reinterpret_cast<LPARAM>(&b));
  SendMessage(h, LOOPDRAW_MSG_ENDWALK, 0, 0);
  ASSERT_EQ(lines(h, true).size(), 1u);
  EXPECT_EQ(lines(h, true)[0], "C\tWT\t08-00-5A-00-00-01");
  EXPECT_EQ(lines(h, false)[0], "S\t \t08-00-5A-00-00-02");
  SendMessage(h, LOOPDRAW_MSG_ADDRFORMAT, 1, 0);
  EXPECT_EQ(lines(h, true)[0], "C\tWT\t10-00-5A-00-00-80");
  SendMessage(h, LOOPDRAW_MSG_SETISOLATED, 1, 0);
  EXPECT_TRUE(lines(h, true).empty());
  EXPECT_TRUE(lines(h, false).empty());
  SendMessage(h, LOOPDRAW_MSG_SETISOLATED, 0, 0);
  EXPECT_EQ(lines(h, false).size(), 1u);
}

TEST_F(RingListTest, ArrowBarsStepRoundTheRing) {
  struct Case {
    int bar;
    WPARAM code;
    int first_up;  // the station first in the up list afterwards
  } cases[] = {{0, SB_LINEDOWN, 2}, {0, SB_LINEUP, 13}, {1, SB_LINEUP, 2}, {1, SB_PAGEUP, 7}, {0, SB_THUMBPOSITION, 1}};
  for (const Case& c : cases) {
    HWND h = list(1);
    walk(h, 13);
    // The two arrow bars are the list's scroll-bar children, the first at x 176.
    HWND bars[2] = {0, 0};
    for (HWND w = GetWindow(h, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      char cls[16] = {};
      GetClassName(w, cls, sizeof cls);
      if (std::string(cls) != "scrollbar") continue;
      RECT r;
      GetWindowRect(w, &r);
      POINT p{r.left, r.top};
      ScreenToClient(h, &p);
      bars[p.x == 176 ? 0 : 1] = w;
    }
    ASSERT_TRUE(bars[0] && bars[1]);
    SendMessage(h, WM_VSCROLL, c.code, MAKELPARAM(0, bars[c.bar]));
    EXPECT_EQ(last_byte(lines(h, true)[0]), c.first_up) << c.bar << " " << c.code;
    DestroyWindow(h);
  }
}

TEST_F(RingListTest, LooksLikeTwoListsAroundTheArrows) {
  for (int direction : {1, -1}) {
    HWND h = list(direction);
    walk(h, 13);
    expect_golden(owner(), direction == 1 ? "loopdraw-list" : "loopdraw-list-reversed");
    DestroyWindow(h);
  }
}

}  // namespace

// The statistics window against recorded hubs served by snmpsim: the identity, the counters, the
// hub ports of each board, the interface and port SETs (read back from the agent, one refused), the
// System Group window, and a hub that does not answer. Needs root and snmpsim.
#include "qwil_bench.h"

namespace qwil_test {
namespace {

constexpr COLORREF RED = RGB(255, 0, 0), YELLOW = RGB(255, 255, 0), GREEN = RGB(0, 255, 0), BLUE = RGB(0, 0, 255);

// Two boards with every look of a port: off whatever the link, link only, on, and an unknown link.
Hub two_boards() {
  Hub h;
  h.boards = 2;
  h.ports[0] = {{{2, 2}, {1, 2}, {2, 1}, {2, 7}}};
  h.ports[1] = {{{1, 1}, {2, 2}, {2, 2}, {2, 0}}};
  return h;
}

TEST_F(QwilSim, TheWindowShowsTheHubsIdentityCountersAndPortsOfBothBoards) {
  Hub h = two_boards();
  h.user = "Alma Vantree of the east wing";  // longer than the 20 characters shown
  ASSERT_TRUE(serve(h));
  HWND w = open_window();
  ASSERT_NE(w, 0) << (box_texts().empty() ? "" : box_texts().back());
  ASSERT_TRUE(cycle_done(w)) << GetWindowWord(w, QWIL_WW_POLL);
  char caption[32] = {};
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, "Qwil Statistics");
  EXPECT_EQ(GetParent(w), owner);

  const struct {
    int id;
    std::string text;
  } fields[] = {
      {QWIL_C_USER, "Alma Vantree of the "}, {QWIL_C_LOCATION, "Room 4 rack 2"}, {QWIL_C_APPLICATION, "Floor hub"},
      {QWIL_C_DRIVER, "QW3.12"},  // cut before the second character that is not a letter or digit
      {QWIL_C_MEMORY, "512"},  {QWIL_C_COMMENT, "spare uplink on port"}, {QWIL_C_BOARDPORT, "Board  1, Port  3"},
      {QWIL_C_ETHER, "02-00-4C-00-A0-FF"},
      // Transmit: .13 Packets, .14 Bytes, .16 Broadcasts, .15 Multicasts, .20 to .23, .18 and .19.
      {219, "1001"}, {221, "64000"}, {223, "13"}, {225, "12"}, {227, "20"}, {229, "21"}, {231, "22"}, {233, "23"},
      {237, "18"}, {239, "19"},
      // Receive: .24, .25, .27 Broadcasts, .26 Multicasts, .28, .31 Alignment, .32 Bad CRC, .29 Giants,
      // .30 Runts, .33 Length Error.
      {242, "2024"}, {244, "96000"}, {246, "27"}, {248, "26"}, {250, "28"}, {252, "31"}, {254, "32"}, {256, "29"},
      {258, "30"}, {260, "33"},
  };
  for (const auto& f : fields) EXPECT_EQ(field(w, f.id), f.text) << f.id;

  EXPECT_EQ(labels(w, QWIL_C_BOARD1), (std::vector<std::string>{"ON", "OFF", "LNK", "?"}));
  EXPECT_EQ(labels(w, QWIL_C_BOARD2), (std::vector<std::string>{"OFF", "ON", "ON", "?"}));
  const COLORREF board1[] = {GREEN, RED, YELLOW, BLUE}, board2[] = {RED, GREEN, GREEN, BLUE};
  for (WORD p = 1; p <= 4; ++p) {
    EXPECT_EQ(colour(w, QWIL_C_BOARD1, p), board1[p - 1]) << p;
    EXPECT_EQ(colour(w, QWIL_C_BOARD2, p), board2[p - 1]) << p;
  }
  const auto colour_of = s->proc<decltype(&HELVTEXT_COLOR_GET)>("WIDGETS", "HELVTEXT_COLOR_GET");
  for (int id : {QWIL_C_TX_HEADER, QWIL_C_RX_HEADER, QWIL_C_PORTS_HEADER}) EXPECT_EQ(colour_of(GetDlgItem(w, id)), BLUE) << id;
  EXPECT_EQ(colour_of(GetDlgItem(w, 218)), RGB(0, 0, 0)) << "a label keeps its colour";
  // The interface is up: only "Disable" can be pressed.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, QWIL_C_ENABLE)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, QWIL_C_DISABLE)));
  EXPECT_EQ(GetWindowWord(w, QWIL_WB_IFCOUNT) & 0xFF, 1);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(w, 219)));
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
  shot(w, "qwil-statistics");
}

TEST_F(QwilSim, PicturesFollowTheReportedBoardsAndAtMostTwoArePolled) {
  const struct {
    int reported;
    bool first, second;
  } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {5, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reported);
    Hub h = two_boards();
    h.boards = c.reported;
    ASSERT_TRUE(serve(h));
    HWND w = open_window();
    ASSERT_NE(w, 0);
    ASSERT_TRUE(cycle_done(w));
    EXPECT_EQ(GetDlgItem(w, QWIL_C_BOARD1) != 0, c.first);
    EXPECT_EQ(GetDlgItem(w, QWIL_C_BOARD2) != 0, c.second);
    if (c.first) {
      EXPECT_EQ(labels(w, QWIL_C_BOARD1), (std::vector<std::string>{"ON", "OFF", "LNK", "?"}));
    }
    // The poll went through the last board it asks for and ended there.
    EXPECT_EQ(GetWindowWord(w, QWIL_WB_BOARD) & 0xFF, c.reported >= 2 ? 2 : 1);
    EXPECT_EQ(GetWindowWord(w, QWIL_WB_BOARD) >> 8, 3) << "ports 3 and 4 were the last asked";
    // The next cycle runs as well.
    ASSERT_TRUE(cycle_done(w));
    EXPECT_TRUE(box_texts().empty()) << box_texts().front();
    DestroyWindow(w);
    sim.stop();
  }
}

// A reply's ports go to the picture of the board its board row names, whichever board was asked: board
// 2's row naming board 1 paints board 2's ports on board 1's picture; one naming a board without a
// picture paints nothing, and the poll goes on.
TEST_F(QwilSim, PortsGoToThePictureOfTheBoardTheRowNames) {
  const std::vector<std::string> unpainted{"", "", "", ""};
  const struct {
    int second_row;
    std::vector<std::string> board1, board2;
  } cases[] = {{1, {"OFF", "ON", "ON", "?"}, unpainted}, {7, {"ON", "OFF", "LNK", "?"}, unpainted}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second_row);
    Hub h = two_boards();
    h.board_rows[1].index = c.second_row;
    ASSERT_TRUE(serve(h));
    HWND w = open_window();
    ASSERT_NE(w, 0);
    ASSERT_TRUE(cycle_done(w));
    EXPECT_EQ(labels(w, QWIL_C_BOARD1), c.board1);
    EXPECT_EQ(labels(w, QWIL_C_BOARD2), c.board2);
    EXPECT_EQ(GetWindowWord(w, QWIL_WB_BOARD) & 0xFF, 2) << "board 2 was asked";
    EXPECT_TRUE(box_texts().empty()) << box_texts().front();
    DestroyWindow(w);
    sim.stop();
  }
}

TEST_F(QwilSim, EnableAndDisableSetTheInterfaceAndSwapTheButtons) {
  Hub h = two_boards();
  h.if_number = 3;
  h.if_oper = 2;
  h.if_admin = 2;
  ASSERT_TRUE(serve(h));
  HWND w = open_window();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(cycle_done(w));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, QWIL_C_ENABLE)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, QWIL_C_DISABLE)));
  const std::string admin = "1.3.6.1.2.1.2.2.1.7.3";
  SendMessage(w, WM_COMMAND, QWIL_C_ENABLE, 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, QWIL_C_ENABLE)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, QWIL_C_DISABLE)));
  ASSERT_TRUE(run_until([&] { return sim_get(admin) == "1"; }, 20000)) << sim_get(admin);
  SendMessage(w, WM_COMMAND, QWIL_C_DISABLE, 0);
  ASSERT_TRUE(run_until([&] { return sim_get(admin) == "2"; }, 20000)) << sim_get(admin);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, QWIL_C_ENABLE)));
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(QwilSim, ThePortMenuSetsAPortsAdministrativeStateAndARefusalShowsItsBox) {
  Hub h = two_boards();
  h.ports[1][3].writable = false;
  ASSERT_TRUE(serve(h));
  HWND w = open_window();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(cycle_done(w));
  const std::string admin = HUB + "38.2.2.2";
  click_port(w, QWIL_C_BOARD2, 2, QWIL_CMD_PORT_DISABLE);
  EXPECT_EQ(GetWindowWord(w, QWIL_WB_SELBOARD), 2 | 2 << 8) << "board 2, port 2";
  ASSERT_TRUE(run_until([&] { return sim_get(admin) == "1"; }, 20000)) << sim_get(admin);
  ASSERT_TRUE(run_until([&] { return labels(w, QWIL_C_BOARD2)[1] == "OFF"; }, 30000));
  EXPECT_EQ(colour(w, QWIL_C_BOARD2, 2), RED);
  click_port(w, QWIL_C_BOARD1, 2, QWIL_CMD_PORT_ENABLE);
  ASSERT_TRUE(run_until([&] { return sim_get(HUB + "38.2.1.2") == "2"; }, 20000));
  ASSERT_TRUE(run_until([&] { return labels(w, QWIL_C_BOARD1)[1] == "ON"; }, 30000));
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();

  // A port whose state the agent keeps: "Set Failed.", and the polling goes on.
  click_port(w, QWIL_C_BOARD2, 4, QWIL_CMD_PORT_DISABLE);
  ASSERT_TRUE(run_until([&] { return !box_texts().empty(); }, 20000));
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Set Failed."});
  EXPECT_TRUE(cycle_done(w));
  EXPECT_EQ(labels(w, QWIL_C_BOARD2)[3], "?");
}

TEST_F(QwilSim, SnmpGroupOpensTheSystemGroupWindowOfTheHub) {
  ASSERT_TRUE(serve(two_boards()));
  HWND w = open_window();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(cycle_done(w));
  SendMessage(w, WM_COMMAND, QWIL_C_SNMP_GROUP, 0);
  HWND sys = FindWindow("snmpgrpstatus", nullptr);
  ASSERT_NE(sys, 0) << (box_texts().empty() ? "" : box_texts().back());
  EXPECT_TRUE(IsWindowVisible(sys));
  ASSERT_TRUE(run_until([&] { return field(sys, 12) == "bench hub"; }, 30000)) << field(sys, 12);
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(QwilSim, ASilentHubIsAskedOnEveryTickWithOneBoxPerRunOfFailures) {
  HWND w = open_window();
  ASSERT_NE(w, 0);
  EXPECT_EQ(GetWindowWord(w, QWIL_WW_POLL), QWIL_T_BOARDS);
  // Until `n` more requests have been counted off; while the hub is silent each is a failure.
  auto counted_off = [&](int n) {
    WORD last = static_cast<WORD>(GetWindowWord(w, QWIL_WW_OUTSTANDING));
    int seen = 0;
    return run_until(
        [&] {
          const auto now = static_cast<WORD>(GetWindowWord(w, QWIL_WW_OUTSTANDING));
          if (now < last) seen += last - now;
          last = now;
          return seen >= n;
        },
        300000);
  };
  const std::vector<std::string> one{"Device not responding."};
  ASSERT_TRUE(run_until([&] { return !box_texts().empty(); }, 90000));
  ASSERT_TRUE(counted_off(3));
  EXPECT_EQ(box_texts(), one) << "one box for the run of failures";
  EXPECT_EQ(GetWindowWord(w, QWIL_WW_POLL), QWIL_T_BOARDS);
  EXPECT_EQ(GetDlgItem(w, QWIL_C_BOARD1), 0);
  // Requests still on their way when the hub comes are counted off as they are answered, so the cycles
  // go on; the good replies re-arm the box.
  ASSERT_TRUE(serve(two_boards()));
  ASSERT_TRUE(cycle_done(w, 90000));
  EXPECT_NE(GetDlgItem(w, QWIL_C_BOARD2), 0);
  EXPECT_EQ(field(w, QWIL_C_LOCATION), "Room 4 rack 2");
  ASSERT_TRUE(cycle_done(w, 90000));
  EXPECT_EQ(box_texts(), one);
  // Silent again: one more box for the new run, however many failures it lasts.
  sim.stop();
  ASSERT_TRUE(run_until([&] { return box_texts().size() >= 2; }, 300000));
  ASSERT_TRUE(counted_off(3));
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"Device not responding.", "Device not responding."}));
}

TEST_F(QwilSim, CancelClosesTheWindowWithItsPicturesAndAnotherOpensAfresh) {
  ASSERT_TRUE(serve(two_boards()));
  HWND w = open_window();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(cycle_done(w));
  HWND pic = GetDlgItem(w, QWIL_C_BOARD1);
  ASSERT_NE(pic, 0);
  SendMessage(w, WM_COMMAND, QWIL_C_CANCEL, 0);
  run_until([] { return false; }, 50);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(IsWindow(pic));
  // SLOTVIEW was freed with the window; a new window loads it again and polls from the start.
  HWND again = open_window();
  ASSERT_NE(again, 0);
  EXPECT_EQ(GetWindowWord(again, QWIL_WW_POLL), QWIL_T_BOARDS);
  ASSERT_TRUE(cycle_done(again));
  EXPECT_EQ(labels(again, QWIL_C_BOARD2), (std::vector<std::string>{"OFF", "ON", "ON", "?"}));
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

}  // namespace
}  // namespace qwil_test

// The station list window against a recorded concentrator in snmpsim: the ring's nodes walked into the
// list (last node first), their class and topology texts, the node count, the address order switch in
// both directions, Refresh (also while a step is answered), an empty ring, a device that stops
// answering and the session's end.
#include <filesystem>
#include <string>
#include <vector>

#include <win16/input.h>

#include "yrda_bench.h"

namespace {

using namespace yrda_test;

Concentrator ring_chassis() {
  Concentrator c;
  c.slots = {{2, 77, "FDDI-BRIDGE", 512}, {3, 34, "FDDI-CONC", 260}};
  c.ring = {{1, 1, "0000f8123456", "0000a20bd401", 1, 5},
            {2, 7, "0000a20bd401", "02608c0a0b0c", 2, 12},
            {3, 12, "02608c0a0b0c", "0000f8123456", 1, 0}};
  return c;
}

class YrdaStations : public YrdaBench {
 protected:
  // The station list window opened by the status window's button.
  HWND stations(HWND status) {
    const size_t boxes = count_boxes("YRDA Status|Can't create window.");
    SendMessage(status, WM_COMMAND, YRDA_C_STATIONS, static_cast<LPARAM>(GetDlgItem(status, YRDA_C_STATIONS)));
    if (count_boxes("YRDA Status|Can't create window.") != boxes) return 0;
    HWND s = FindWindow(YRDA_STATIONS_CLASS, nullptr);
    if (s) windows.insert(windows.begin(), s);  // owned by the status window's parent, none here
    return s;
  }
  static std::vector<std::string> lines(HWND s) {
    HWND list = GetDlgItem(s, YRDA_S_LIST);
    std::vector<std::string> out;
    const LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char t[256] = {};
      SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(t));
      out.push_back(t);
    }
    return out;
  }
  bool walked(HWND s) {
    const bool done = run_until([&] { return GetWindowWord(s, YRDA_SW_WALKED) == 1; }, 60000);
    if (!done) {
      for (const auto& b : net_test::boxes()) ADD_FAILURE() << "box " << b;
      for (const auto& l : lines(s)) ADD_FAILURE() << "line " << l;
    }
    return done;
  }
  static bool enabled(HWND s, WORD id) { return IsWindowEnabled(GetDlgItem(s, id)) != 0; }
};

const std::vector<std::string> CANONICAL = {"12\t02-60-8C-0A-0B-0C\tStation\tThru\t00-00-F8-12-34-56",
                                            "7\t00-00-A2-0B-D4-01\tConcentrator\tThru'Twist_BB\t02-60-8C-0A-0B-0C",
                                            "1\t00-00-F8-12-34-56\tStation\tWrapped'Twist_AA\t00-00-A2-0B-D4-01"};
const std::vector<std::string> MAC_ORDER = {"12\t40-06-31-50-D0-30\tStation\tThru\t00-00-1F-48-2C-6A",
                                            "7\t00-00-45-D0-2B-80\tConcentrator\tThru'Twist_BB\t40-06-31-50-D0-30",
                                            "1\t00-00-1F-48-2C-6A\tStation\tWrapped'Twist_AA\t00-00-45-D0-2B-80"};

TEST_F(YrdaStations, TheRingIsListedLastNodeFirstWithItsCount) {
  HWND w = opened(ring_chassis(), 1, 6);
  ASSERT_NE(w, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, YRDA_C_STATIONS)));
  HWND s = stations(w);
  ASSERT_NE(s, HWND(0)) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
  ShowWindow(s, SW_SHOW);
  char caption[64] = {};
  GetWindowText(s, caption, sizeof caption);
  EXPECT_STREQ(caption, "YRDA Station List");
  ASSERT_TRUE(walked(s));
  EXPECT_EQ(lines(s), CANONICAL);
  EXPECT_EQ(text(s, YRDA_S_COUNT), "3");
  EXPECT_EQ(text(s, YRDA_S_MODE), "Canonical");
  EXPECT_EQ(text(s, YRDA_S_SWITCH), "MAC");
  EXPECT_TRUE(run_until([&] { return text(s, YRDA_S_BOARDNAME) == "FDDI-BRIDGE" && text(s, YRDA_S_VERSION) == "512"; }, 60000))
      << text(s, YRDA_S_BOARDNAME) << " " << text(s, YRDA_S_VERSION);
  EXPECT_TRUE(enabled(s, YRDA_S_SWITCH));
  EXPECT_TRUE(enabled(s, YRDA_S_REFRESH));
  EXPECT_FALSE(enabled(s, YRDA_S_PRINT));
  EXPECT_TRUE(net_test::boxes().empty()) << net_test::boxes().front();

  screenshot(s, "yrda-stations.png");

  // Cancel closes the window.
  SendMessage(s, WM_COMMAND, YRDA_S_CANCEL, 0);
  EXPECT_FALSE(IsWindow(s));
}

TEST_F(YrdaStations, TheAddressOrderSwitchesBothWaysAndRefreshWalksInTheCurrentOrder) {
  HWND w = opened(ring_chassis(), 1, 6);
  ASSERT_NE(w, 0);
  HWND s = stations(w);
  ASSERT_NE(s, HWND(0));
  ASSERT_TRUE(walked(s));

  SendMessage(s, WM_COMMAND, YRDA_S_SWITCH, 0);
  EXPECT_EQ(lines(s), MAC_ORDER);
  EXPECT_EQ(text(s, YRDA_S_MODE), "Mac");
  EXPECT_EQ(text(s, YRDA_S_SWITCH), "Canonical");
  EXPECT_TRUE(enabled(s, YRDA_S_SWITCH));
  EXPECT_TRUE(enabled(s, YRDA_S_REFRESH));

  // Refresh in MAC order: the list is emptied, the buttons wait for the walk, and the addresses arrive
  // reversed.
  SendMessage(s, WM_COMMAND, YRDA_S_REFRESH, 0);
  EXPECT_TRUE(lines(s).empty());
  EXPECT_FALSE(enabled(s, YRDA_S_SWITCH));
  EXPECT_FALSE(enabled(s, YRDA_S_REFRESH));
  ASSERT_TRUE(walked(s));
  EXPECT_EQ(lines(s), MAC_ORDER);
  EXPECT_EQ(text(s, YRDA_S_COUNT), "3");

  SendMessage(s, WM_COMMAND, YRDA_S_SWITCH, 0);
  EXPECT_EQ(lines(s), CANONICAL);
  EXPECT_EQ(text(s, YRDA_S_MODE), "Canonical");
  EXPECT_EQ(text(s, YRDA_S_SWITCH), "MAC");
}

TEST_F(YrdaStations, RefreshDuringTheWalkStartsAgainFromTheFirstNode) {
  HWND w = opened(ring_chassis(), 1, 6);
  ASSERT_NE(w, 0);
  HWND s = stations(w);
  ASSERT_NE(s, HWND(0));
  ASSERT_TRUE(run_until([&] { return !lines(s).empty(); }, 60000));
  SendMessage(s, WM_COMMAND, YRDA_S_REFRESH, 0);
  ASSERT_TRUE(walked(s));
  EXPECT_EQ(lines(s), CANONICAL);
  EXPECT_EQ(text(s, YRDA_S_COUNT), "3");

  // The session's end cleans up, the destruction after it does nothing more.
  SendMessage(s, WM_COMMAND, YRDA_S_REFRESH, 0);
  SendMessage(s, WM_QUERYENDSESSION, 0, 0);
  EXPECT_EQ(GetWindowPtr(s, YRDA_SW_QUERY), 0);
  EXPECT_EQ(GetWindowWord(s, YRDA_SW_ROW), 0);
  DestroyWindow(s);
  run_for(3000);  // no reply reaches what was freed
  EXPECT_FALSE(IsWindow(s));
  EXPECT_TRUE(IsWindow(w));
}

TEST_F(YrdaStations, AnEmptyRingAndADeviceThatStopsAnswering) {
  Concentrator c = ring_chassis();
  c.ring.clear();
  HWND w = opened(c, 1, 6);
  ASSERT_NE(w, 0);
  HWND s = stations(w);
  ASSERT_NE(s, HWND(0));
  ASSERT_TRUE(walked(s));
  EXPECT_TRUE(lines(s).empty());
  EXPECT_EQ(text(s, YRDA_S_COUNT), "0");
  EXPECT_TRUE(enabled(s, YRDA_S_REFRESH));

  // Silent: the board request gives its box; the ring walk leaves the list and the buttons as they are.
  agent.stop();
  SendMessage(s, WM_COMMAND, YRDA_S_CANCEL, 0);
  s = stations(w);
  ASSERT_NE(s, HWND(0));
  ASSERT_TRUE(run_until([&] { return count_boxes("YRDA Station List|Reception Failure.") >= 1; }, 180000));
  EXPECT_EQ(GetWindowWord(s, YRDA_SW_WALKED), 0);
  EXPECT_TRUE(lines(s).empty());
  EXPECT_FALSE(enabled(s, YRDA_S_SWITCH));
  EXPECT_FALSE(enabled(s, YRDA_S_REFRESH));
}

}  // namespace

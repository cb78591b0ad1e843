// The bridge windows against a recorded concentrator in snmpsim: the configuration window's port types,
// addresses and spanning-tree states (also when its requests come from the cache), the performance
// window's numbers and pies for both ports, its counters moving, one box for a run of failures, the
// session's end.
#include <filesystem>
#include <string>

#include <win16/input.h>

#include "bridgeperf.h"
#include "widgets.h"
#include "yrda_bench.h"

namespace {

using namespace yrda_test;

// The helpers open both windows through the status window's Bridge box; a 0 handle means the
// creation box appeared or no window of that class was found. Pie values and colours are asked
// from the widget controls by exported name, with decltype taking each signature from the header,
// so the tests compare what a control holds and not its pixels.
class YrdaBridge : public YrdaBench {
 protected:
  HWND configuration(HWND status) { return from_menu(status, YRDA_C_BRIDGE, YRDA_CMD_BRIDGE_CONFIG, YRDA_BRIDGE_CONFIG_CLASS); }
  HWND performance(HWND status) { return from_menu(status, YRDA_C_BRIDGE, YRDA_CMD_BRIDGE_PERFORMANCE, YRDA_BRIDGE_PERF_CLASS); }
  LONG slice(HWND w, WORD pie, int16_t k) { return proc<decltype(&PIEGRAPH_VALUE_GET)>("WIDGETS", "PIEGRAPH_VALUE_GET")(GetDlgItem(w, pie), k); }
  COLORREF background(HWND w, WORD id) {
    return proc<decltype(&HELVTEXT_BKGRD_COLORGET)>("WIDGETS", "HELVTEXT_BKGRD_COLORGET")(GetDlgItem(w, id), 0);
  }
  COLORREF ink(HWND w, WORD id) { return proc<decltype(&HELVTEXT_COLOR_GET)>("WIDGETS", "HELVTEXT_COLOR_GET")(GetDlgItem(w, id)); }
};

TEST_F(YrdaBridge, ConfigurationShowsBothPortsAndReadsThemAgainWhenReopened) {
  // Two slots are filled but one board control is expected: slot 3 holds the concentrator board
  // with six cells, while the bridge board in slot 2 gets no control.
  HWND w = opened(bridge_and_concentrator(), 1, 6);
  ASSERT_NE(w, 0);
  for (int opening = 1; opening <= 2; ++opening) {  // the second opening loads its requests from the cache
    HWND b = configuration(w);
    ASSERT_NE(b, HWND(0)) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    ShowWindow(b, SW_SHOW);
    char caption[64] = {};
    GetWindowText(b, caption, sizeof caption);
    EXPECT_STREQ(caption, "Bridge Configuration");
    ASSERT_TRUE(run_until([&] { return text(b, 208) == "00-00-A2-0B-D4-01" && text(b, 210) == "BLOCKING" && text(b, 202) == "FDDI-BRIDGE"; },
                          60000))
        << opening << ": " << text(b, 208) << " " << text(b, 210) << " " << text(b, 202);
    run_for(6000);  // more cycles: the get-next request keeps reading the same rows
    const struct {
      WORD field;
      const char* shown;
    } fields[] = {{202, "FDDI-BRIDGE"}, {204, "512"},  {205, "Bridge Mode:   Translation"},
                  {206, "ETHERNET"},    {207, "FORWARDING"}, {208, "00-00-A2-0B-D4-01"},
                  {209, "FDDI"},        {210, "BLOCKING"},   {211, "00-00-A2-0B-D4-02"}};
    for (const auto& f : fields) EXPECT_EQ(text(b, f.field), f.shown) << opening << ": " << f.field;
    EXPECT_EQ(background(b, 207), RGB(0, 255, 0));
    EXPECT_EQ(background(b, 210), RGB(0, 0, 255));
    EXPECT_TRUE(net_test::boxes().empty()) << net_test::boxes().front();
    if (opening == 1) whole_screenshot(b, "yrda-bridge-configuration.png");
    // Command 213 closes the window, and SendMessage returns after it was handled, so the check
    // can follow at once. The window must be gone before the next pass, since from_menu() finds
    // the new one by class name.
    SendMessage(b, WM_COMMAND, 213, 0);
    EXPECT_FALSE(IsWindow(b));
  }
}

TEST_F(YrdaBridge, ConfigurationNamesEverySpanningTreeStateAndInterfaceType) {
  // Index 0 is bridge port 1, shown in fields 206 and 207; index 1 is port 2, in 209 and 210.
  // Together the rows cover states 0 to 5. In the last one state 0 gives BROKEN on black, and
  // types 9 and 1 both give Unknown.
  const struct {
    unsigned state[2], type[2];
    const char* text[2];
    COLORREF colour[2];
    const char* type_text[2];
  } cases[] = {
      {{1, 3}, {6, 15}, {"DISABLED", "LISTENING"}, {RGB(255, 0, 0), RGB(255, 0, 255)}, {"ETHERNET", "FDDI"}},
      {{4, 5}, {15, 6}, {"LEARNING", "FORWARDING"}, {RGB(255, 0, 255), RGB(0, 255, 0)}, {"FDDI", "ETHERNET"}},
      {{0, 2}, {9, 1}, {"BROKEN", "BLOCKING"}, {RGB(0, 0, 0), RGB(0, 0, 255)}, {"Unknown", "Unknown"}},
  };
  for (const auto& c : cases) {
    Concentrator chassis = bridge_and_concentrator();
    for (int k = 0; k < 2; ++k) {
      chassis.bridge_ports[k].stp_state = c.state[k];
      chassis.bridge_ports[k].if_type = c.type[k];
    }
    // opened() starts the agent itself, so the one serving the previous case's recording is
    // stopped first.
    agent.stop();
    HWND w = opened(chassis, 1, 6);
    ASSERT_NE(w, 0);
    HWND b = configuration(w);
    ASSERT_NE(b, HWND(0));
    // Waiting for any text, not the expected one, lets a wrong name fail below with its value
    // rather than as a timeout.
    ASSERT_TRUE(run_until([&] { return !text(b, 207).empty() && !text(b, 210).empty() && !text(b, 209).empty(); }, 60000));
    const WORD states[] = {207, 210}, types[] = {206, 209};
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(text(b, states[k]), c.text[k]) << c.state[k];
      EXPECT_EQ(background(b, states[k]), c.colour[k]) << c.state[k];
      // The text stays readable on the dark backgrounds.
      const bool dark = c.colour[k] == RGB(0, 0, 0) || c.colour[k] == RGB(0, 0, 255);
      EXPECT_EQ(ink(b, states[k]), dark ? RGB(255, 255, 255) : RGB(0, 0, 0)) << c.state[k];
      EXPECT_EQ(text(b, types[k]), c.type_text[k]) << c.type[k];
    }
    // Both windows go before the next case, so that the search by class cannot return this case's
    // window with its old states.
    DestroyWindow(b);
    DestroyWindow(w);
  }
}

TEST_F(YrdaBridge, PerformanceShowsEachPortsFramesAndPies) {
  HWND w = opened(bridge_and_concentrator(), 1, 6);
  ASSERT_NE(w, 0);
  HWND p = performance(w);
  ASSERT_NE(p, HWND(0)) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
  ShowWindow(p, SW_SHOW);
  char caption[64] = {};
  GetWindowText(p, caption, sizeof caption);
  EXPECT_STREQ(caption, "Bridge Performance");
  // Port 1 (1000 in, 250 discarded) in the Ethernet group, port 2 (4000, 1000) in the FDDI group.
  ASSERT_TRUE(run_until([&] { return text(p, 220) == "1000" && text(p, 217) == "4000"; }, 60000))
      << text(p, 220) << " " << text(p, 217);
  // Forwarded is received less discarded: 4000 - 1000 = 3000 in field 215 and 1000 - 250 = 750 in
  // 218. The pies must hold the same pairs, forwarded as slice 0 and filtered as slice 1.
  const struct {
    WORD field;
    const char* shown;
  } fields[] = {{215, "3000"}, {216, "1000"}, {217, "4000"}, {218, "750"}, {219, "250"}, {220, "1000"}};
  for (const auto& f : fields) EXPECT_EQ(text(p, f.field), f.shown) << f.field;
  EXPECT_EQ(slice(p, bridgeperf::TOP_PIE, 0), 3000);
  EXPECT_EQ(slice(p, bridgeperf::TOP_PIE, 1), 1000);
  EXPECT_EQ(slice(p, bridgeperf::BOTTOM_PIE, 0), 750);
  EXPECT_EQ(slice(p, bridgeperf::BOTTOM_PIE, 1), 250);
  ASSERT_TRUE(run_until([&] { return text(p, bridgeperf::BOARDNAME) == "FDDI-BRIDGE" && text(p, bridgeperf::VERSION) == "512"; }, 60000))
      << text(p, bridgeperf::BOARDNAME) << " " << text(p, bridgeperf::VERSION);
  // The spelled-out pair in the first entry fixes the list's element type, which bare braces alone
  // could not.
  for (const auto& [id, label] : {std::pair{221, "FDDI Frames"}, {222, "Ethernet Frames"}, {209, "Forwarded"}, {213, "Filtered"},
                                  {214, "Received"}})
    EXPECT_EQ(text(p, id), label) << id;
  EXPECT_EQ(background(p, 212), RGB(0, 255, 0));
  EXPECT_EQ(background(p, 210), RGB(255, 0, 0));
  EXPECT_TRUE(net_test::boxes().empty()) << net_test::boxes().front();
  whole_screenshot(p, "yrda-bridge-performance.png");

  SendMessage(p, WM_COMMAND, bridgeperf::CANCEL, 0);
  EXPECT_FALSE(IsWindow(p));
  EXPECT_TRUE(IsWindow(w));
}

TEST_F(YrdaBridge, PerformanceFollowsCountersThatMove) {
  Concentrator c = bridge_and_concentrator();
  // Port 1 alone gets rates, so the unchanged 4000 of port 2 at the end shows that the ports'
  // counters are not mixed.
  c.bridge_ports[0].frame_rate = 400;
  c.bridge_ports[0].discard_rate = 100;
  HWND w = opened(c, 1, 6);
  ASSERT_NE(w, 0);
  HWND p = performance(w);
  ASSERT_NE(p, HWND(0));
  ASSERT_TRUE(run_until([&] { return !text(p, 220).empty(); }, 60000));
  // std::stoul throws on empty text, hence the wait above. The first number depends on when the
  // poll ran, so the test asks for growth, not a fixed value.
  const unsigned long first = std::stoul(text(p, 220));
  ASSERT_TRUE(run_until([&] { return std::stoul(text(p, 220)) > first; }, 120000)) << first;
  // Every refresh shows forwarded as received less filtered, and the pie the same two numbers.
  const unsigned long received = std::stoul(text(p, 220)), filtered = std::stoul(text(p, 219));
  // No wait separates these reads, so they should show one refresh. Received 1400 with filtered
  // 350, for instance, needs 1050 here and in slice 0.
  EXPECT_EQ(std::stoul(text(p, 218)), received - filtered);
  EXPECT_EQ(static_cast<unsigned long>(slice(p, bridgeperf::BOTTOM_PIE, 0)), received - filtered);
  EXPECT_EQ(static_cast<unsigned long>(slice(p, bridgeperf::BOTTOM_PIE, 1)), filtered);
  EXPECT_EQ(text(p, 217), "4000") << "port 2 does not move";
}

TEST_F(YrdaBridge, PerformanceGivesOneBoxForARunOfFailuresAndCleansUpOnce) {
  HWND w = opened(bridge_and_concentrator(), 1, 6);
  ASSERT_NE(w, 0);
  HWND p = performance(w);
  ASSERT_NE(p, HWND(0));
  ASSERT_TRUE(run_until([&] { return text(p, 220) == "1000"; }, 60000));
  const std::string failure = "Bridge Performance|Reception Failure.";
  // The box count runs over the whole test, so it must equal the run number: 1 after the first
  // outage, 2 after the second.
  for (size_t run = 1; run <= 2; ++run) {
    agent.stop();
    ASSERT_TRUE(run_until([&] { return count_boxes(failure) == run; }, 180000)) << run;
    run_for(30000);  // many more polls fail meanwhile
    EXPECT_EQ(count_boxes(failure), run) << "one box for run " << run;
    EXPECT_EQ(text(p, 220), "1000") << "the fields keep their values";
    ASSERT_TRUE(agent.start(bridge_and_concentrator()));
    // Stopping the agent again before this flag clears would join two outages into one, and the
    // second box would not come.
    ASSERT_TRUE(run_until([&] { return GetWindowWord(p, YRDA_BP_FAILED) == 0; }, 120000)) << "a good reply re-arms the box";
  }
  // The session's end cleans up, the destruction after it does nothing more.
  SendMessage(p, WM_QUERYENDSESSION, 0, 0);
  // The window still exists here, so its words can be read; after DestroyWindow the handle no
  // longer gives access to them.
  EXPECT_EQ(GetWindowPtr(p, YRDA_WW_QUERY), 0);
  EXPECT_EQ(GetWindowWord(p, YRDA_BP_COUNTERS), 0);
  DestroyWindow(p);
  run_for(3000);  // no reply reaches what was freed
  EXPECT_FALSE(IsWindow(p));
  EXPECT_TRUE(IsWindow(w));
}

}  // namespace

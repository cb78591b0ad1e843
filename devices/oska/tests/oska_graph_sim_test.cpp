// The performance graph against a recorded repeater served by snmpsim: opened from the status
// window's device and port menus, its layout by level, the rates it plots as the agent's counters
// grow, a trace switched off, a rename, and an agent that stops answering. Needs root and snmpsim.
#include <algorithm>

#include "graph.h"
#include "graph_math.h"
#include "graph_points.h"
#include "oska_bench.h"
#include "widgets.h"

namespace oska_test {
namespace {

class OskaGraphSim : public OskaSim {
 protected:
  void TearDown() override {
    while (HWND g = FindWindow(OSKA_GRAPH_CLASS, nullptr)) DestroyWindow(g);
    OskaSim::TearDown();
  }

  // The heights the graph holds for a series, oldest first.
  static std::vector<LONG> values(HWND g, int16_t series) {
    return graph_test::graph_points(GetDlgItem(g, OSKA_GC_GRAPH), series);
  }
  // Waits for a series to hold at least `n` values.
  bool points(HWND g, int16_t series, size_t n) {
    return run_until([&] { return values(g, series).size() >= n; }, 60000);
  }
  // Waits for `n` more replies.
  bool replies(HWND g, int n) {
    return graph_test::more_replies(g, OSKA_GW_RECORD, n, [this](auto done, DWORD ms) { return run_until(done, ms); });
  }
};

TEST_F(OskaGraphSim, EachLevelOpensFromItsMenuWithItsLayoutAndPolls) {
  HWND w = status_after_cycle(two_boards());
  ASSERT_NE(w, 0);
  const struct {
    const char* what;
    int board_index, port;
    UINT command;
    int height, dy;
    std::string name, port_label;
  } cases[] = {
      {"board", 1, 0, OSKA_CMD_BOARD_GRAPH, 243, 0, "AUI", ""},
      {"device", -1, 0, OSKA_CMD_DEVICE_GRAPH, 227, -16, "", ""},
      {"port", 0, 3, OSKA_CMD_PORT_GRAPH, 256, 13, "Main ports", "Port 3"},
  };
  for (const auto& c : cases) {
    HWND g = open_from(w, OSKA_GRAPH_CLASS, c.board_index, c.port, c.command);
    ASSERT_NE(g, 0) << c.what << (box_texts().empty() ? "" : ": " + box_texts().back());
    char caption[40] = {};
    GetWindowText(g, caption, sizeof caption);
    EXPECT_STREQ(caption, "OSKA Performance Graph");
    EXPECT_TRUE(IsWindowVisible(g)) << c.what;
    EXPECT_EQ(GetWindow(g, GW_OWNER), owner) << c.what;
    RECT wr{};
    GetWindowRect(g, &wr);
    EXPECT_EQ(wr.right - wr.left, 230) << c.what;
    EXPECT_EQ(wr.bottom - wr.top, c.height) << c.what;
    EXPECT_EQ(child_rect(g, OSKA_GC_PACKETS).top - 197, c.dy) << c.what;
    EXPECT_EQ(child_rect(g, OSKA_GC_GRAPH).top - 89, c.dy) << c.what;
    EXPECT_EQ(text(g, OSKA_GC_PACKETS), "Packets");
    EXPECT_EQ(text(g, OSKA_GC_COLLISIONS), "Collisions");
    EXPECT_EQ(GetDlgItem(g, OSKA_GC_NAME) != 0, !c.name.empty()) << c.what;
    EXPECT_EQ(text(g, OSKA_GC_PORT), c.port_label) << c.what;
    // The first reply only takes the counters; the points come from the next ones.
    ASSERT_TRUE(points(g, GRAPH_SERIES_RED, 1)) << c.what;
    EXPECT_FALSE(values(g, GRAPH_SERIES_BLUE).empty()) << c.what;
    if (!c.name.empty()) {
      EXPECT_EQ(text(g, OSKA_GC_NAME), c.name) << c.what;
    }
    EXPECT_EQ(GetWindowWord(g, OSKA_GW_BOARD), c.board_index + 1) << c.what;
    EXPECT_EQ(GetWindowWord(g, OSKA_GW_PORT), c.port) << c.what;
    if (c.port) shot(g, "oska-graph-port");
    SendMessage(g, WM_COMMAND, OSKA_GC_CANCEL, 0);
    EXPECT_FALSE(IsWindow(g)) << c.what;
  }
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(OskaGraphSim, GrowingCountersRiseOnTheScaleAndATraceSetToNothingStops) {
  Repeater r = two_boards();
  r.packet_rate = 1000;
  HWND w = status_after_cycle(r);
  ASSERT_NE(w, 0);
  HWND g = open_from(w, OSKA_GRAPH_CLASS, -1, 0, OSKA_CMD_DEVICE_GRAPH);
  ASSERT_NE(g, 0);
  // A counter that grows stands between 10 and 10000 a second (the agent's own clock sets the rate);
  // unchanged collisions stand at 0.
  ASSERT_TRUE(points(g, GRAPH_SERIES_BLUE, 3));
  for (LONG v : values(g, GRAPH_SERIES_BLUE)) {
    EXPECT_GT(v, oska::point_value(10, 1.0));
    EXPECT_LT(v, oska::point_value(10000, 1.0));
  }
  for (LONG v : values(g, GRAPH_SERIES_RED)) EXPECT_EQ(v, 0);
  ASSERT_TRUE(points(g, GRAPH_SERIES_BLUE, 8));
  run_until([] { return false; }, 300);
  shot(g, "oska-graph-device");

  // Packets set to Nothing: the box says so, both series start again, only collisions plot.
  win::menu_push_choice(OSKA_TRACE_NO_PACKETS);
  win::click_client(GetDlgItem(g, OSKA_GC_PACKETS), 20, 8);
  run_until([] { return false; }, 50);
  EXPECT_EQ(text(g, OSKA_GC_PACKETS), "Nothing");
  EXPECT_TRUE(values(g, GRAPH_SERIES_BLUE).empty());
  EXPECT_TRUE(values(g, GRAPH_SERIES_RED).size() <= 1) << "cleared (a reply may have come since)";
  ASSERT_TRUE(points(g, GRAPH_SERIES_RED, 3));
  EXPECT_TRUE(values(g, GRAPH_SERIES_BLUE).empty());

  // Both set to Nothing: nothing is plotted, yet the window keeps polling.
  SendMessage(g, WM_COMMAND, OSKA_TRACE_NO_COLLISIONS, 0);
  EXPECT_EQ(text(g, OSKA_GC_COLLISIONS), "Nothing");
  EXPECT_LE(GetWindowWord(g, OSKA_GW_OUTSTANDING), 1) << "never two requests at a time";
  ASSERT_TRUE(replies(g, 4));
  EXPECT_TRUE(values(g, GRAPH_SERIES_BLUE).empty());
  EXPECT_TRUE(values(g, GRAPH_SERIES_RED).empty());

  // Packets back on: the first reply after the change plots nothing, the next ones do.
  SendMessage(g, WM_COMMAND, OSKA_TRACE_PACKETS, 0);
  EXPECT_EQ(text(g, OSKA_GC_PACKETS), "Packets");
  ASSERT_TRUE(points(g, GRAPH_SERIES_BLUE, 1));
  EXPECT_TRUE(values(g, GRAPH_SERIES_RED).empty());
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(OskaGraphSim, TheGraphPollsOnceASecondWhateverTheBackgroundInterval) {
  // The status window polls once an hour (its first cycle at once), the graph still every second.
  WritePrivateProfileString("OpenView", "BackgroundInterval", "3600", "C:\\OV\\OVWIN.INI");
  HWND w = status_after_cycle(two_boards());
  ASSERT_NE(w, 0);
  HWND g = open_from(w, OSKA_GRAPH_CLASS, -1, 0, OSKA_CMD_DEVICE_GRAPH);
  ASSERT_NE(g, 0);
  ASSERT_TRUE(replies(g, 4));
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

}  // namespace
}  // namespace oska_test

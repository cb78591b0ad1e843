// The statistics window against a recorded repeater served by snmpsim: each level opened from its
// menu with its layout and the counts it shows. Needs root and snmpsim.
#include "oska_bench.h"
#include "stats.h"

namespace oska_test {
namespace {

class OskaStatsSim : public OskaSim {
 protected:
  // A failed ASSERT leaves the test body early with its window still open, so the loop destroys
  // windows of this class until none is found, before the base teardown runs.
  void TearDown() override {
    while (HWND g = FindWindow(OSKA_STATS_CLASS, nullptr)) DestroyWindow(g);
    OskaSim::TearDown();
  }
  // Both fields must match in the same pass; a match of one alone keeps the wait going.
  bool shows(HWND s, const std::string& packets, const std::string& collisions) {
    return run_until([&] { return text(s, OSKA_SC_PACKETS) == packets && text(s, OSKA_SC_COLLISIONS) == collisions; }, 30000);
  }
};

TEST_F(OskaStatsSim, EachLevelShowsItsCountsUnsigned) {
  // A device count above 2^31 is shown unsigned.
  Repeater r = two_boards();
  // As a signed 32-bit number this would read -294967296.
  r.device_packets = 4000000000u;
  HWND w = status_after_cycle(r);
  ASSERT_NE(w, 0);
  // A board_index of -1 stands for the device menu, port 0 for no port, and an empty name for a
  // level without a name control.
  const struct {
    const char* what;
    int board_index, port;
    UINT command;
    const char* caption;
    int height, packets_top;
    std::string name, port_label, packets, collisions;
  } cases[] = {
      {"device", -1, 0, OSKA_CMD_DEVICE_STATS, "OSKA Statistics", 140, 58, "", "", "4000000000", "50"},
      {"board", 0, 0, OSKA_CMD_BOARD_STATS, "OSKA Board Statistics", 164, 80, "Main ports", "", "700", "10"},
      {"port", 0, 3, OSKA_CMD_PORT_STATS, "OSKA Port Statistics", 182, 96, "Main ports", "Port 3", "300", "6"},
  };
  for (const auto& c : cases) {
    HWND s = open_from(w, OSKA_STATS_CLASS, c.board_index, c.port, c.command);
    ASSERT_NE(s, 0) << c.what;
    char caption[40] = {};
    GetWindowText(s, caption, sizeof caption);
    EXPECT_STREQ(caption, c.caption);
    EXPECT_TRUE(IsWindowVisible(s)) << c.what;
    EXPECT_EQ(GetWindow(s, GW_OWNER), owner) << c.what;
    RECT wr{}, pr{};
    GetWindowRect(s, &wr);
    EXPECT_EQ(wr.right - wr.left, 236) << c.what;
    EXPECT_EQ(wr.bottom - wr.top, c.height) << c.what;
    GetWindowRect(GetDlgItem(s, OSKA_SC_PACKETS), &pr);
    // The RECT is mapped as two corner points from screen to client coordinates, so packets_top
    // doesn't count the caption bar.
    MapWindowPoints(0, s, reinterpret_cast<POINT*>(&pr), 2);
    EXPECT_EQ(pr.top, c.packets_top) << c.what;
    EXPECT_EQ(text(s, OSKA_SC_PACKETS_LABEL), "Packets");
    EXPECT_EQ(text(s, OSKA_SC_COLLISIONS_LABEL), "Collisions");
    // The first reply shows the cumulative counts.
    EXPECT_TRUE(shows(s, c.packets, c.collisions)) << c.what << ": " << text(s, OSKA_SC_PACKETS) << " "
                                                   << text(s, OSKA_SC_COLLISIONS);
    EXPECT_EQ(GetDlgItem(s, OSKA_SC_NAME) != 0, !c.name.empty()) << c.what;
    if (!c.name.empty()) {
      EXPECT_EQ(text(s, OSKA_SC_NAME), c.name) << c.what;
    }
    EXPECT_EQ(text(s, OSKA_SC_PORT), c.port_label) << c.what;
    if (c.port) shot(s, "oska-stats-port");
    if (c.board_index < 0) shot(s, "oska-stats-device");
    // SendMessage returns only once the window has handled the command, so the window must already
    // be gone at the next check.
    SendMessage(s, WM_COMMAND, OSKA_SC_CANCEL, 0);
    EXPECT_FALSE(IsWindow(s)) << c.what;
  }
  // The streamed front() is evaluated only on failure, when the list has an entry.
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

}  // namespace
}  // namespace oska_test

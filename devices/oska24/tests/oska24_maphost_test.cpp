// The platform's map program opens the repeater status window: MAPHOST.INI as shipped registers OSKA24
// for the 24-port repeater's symbol type, and opening such an object calls OSKA24_22_STATUS_CREATE
// with its model word, address and community; the window reads snmpsim's recorded repeater over TAP.
// Needs root and snmpsim.
#include "maphost_peer.h"
#include "oska24.h"
#include "repeater24_recording.h"
#include "slotview.h"

namespace maphost_test {
namespace {

class MapHostOska24 : public MapHostPeerBench {
 protected:
  MapHostOska24()
      : MapHostPeerBench(shipped_maphost_ini(), {{1, 8996, "node", {10, 79, 0, 1}, {0, 0, 0, 0, 0, 0}, "public"},
                                         {2, 8987, "repeater", {10, 79, 0, 1}, {0, 0, 0xA2, 0x0B, 0x77, 2}, oska24_test::COMMUNITY},
                                         {3, 8988, "repeater24", {10, 79, 0, 1}, {0, 0, 0xA2, 0x0B, 0x77, 2}, oska24_test::COMMUNITY}}) {}
  std::string skip_why() const override { return peer_agent::snmpsim_skip_reason(); }
  bool start_peer() override {
    if (!sim.adopt(device)) return false;
    oska24_test::Repeater r;
    r.ports = {{2, 2, 1}, {1, 2, 1}, {2, 1, 1}, {2, 2, 2}};
    r.ports.resize(24);
    return sim.serve_recording(oska24_test::COMMUNITY, oska24_test::recording(r), "." + oska24_test::MORVA + "1.2.1.1.2.0");
  }

  peer_agent::ProgramAgent sim;
};

TEST_F(MapHostOska24, EachRepeaterSymbolOpensItsModelsStatusWindowReadingTheObjectsAgent) {
  // The 12-port repeater's symbol opens the one-row model, the 24-port repeater's the two-row one.
  const struct {
    int row;
    const char* caption;
    bool second_row;
  } cases[] = {{1, "OSKA-22 Status", false}, {2, "OSKA-24 Status", true}};
  for (const auto& c : cases) {
    ASSERT_EQ(FindWindow(OSKA24_STATUS_CLASS, nullptr), 0);
    double_click_row(c.row);
    HWND w = FindWindow(OSKA24_STATUS_CLASS, nullptr);
    ASSERT_NE(w, 0) << c.caption << (boxes().empty() ? "" : boxes().back());
    EXPECT_EQ(GetWindow(w, GW_OWNER), main_window());
    char caption[32] = {};
    GetWindowText(w, caption, sizeof caption);
    EXPECT_STREQ(caption, c.caption) << "the symbol type's model word";
    EXPECT_EQ(GetDlgItem(w, OSKA24_C_ROW2) != 0, c.second_row) << c.caption;
    // The object's community reaches the agent (snmpsim answers only its recording's community).
    const std::vector<LRESULT> expected = {2, 3, 9, 4};
    std::vector<LRESULT> shown;
    ASSERT_TRUE(run_real([&] {
      HWND row = GetDlgItem(w, OSKA24_C_ROW1);
      shown.clear();
      for (LPARAM p = 1; row && p <= 4; ++p) shown.push_back(SendMessage(row, WM_COMMAND, SLOTVIEW_CMD_GETPORTSTATE, p));
      return shown == expected;
    }, 6000)) << c.caption << (boxes().empty() ? " no box" : " " + boxes().back());
    EXPECT_TRUE(boxes().empty()) << boxes().back();
    DestroyWindow(w);
  }
}

}  // namespace
}  // namespace maphost_test

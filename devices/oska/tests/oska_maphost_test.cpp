// The platform's map program opens the repeater's status window: MAPHOST.INI as a fresh root gets it
// registers OSKA for the Ethernet repeater board, and opening such an object calls OSKASTATUS_CREATE
// with the object's address and community; the window polls snmpsim's recorded repeater over TAP.
// Needs root and snmpsim.
#include "maphost_peer.h"
#include "oska.h"
#include "repeater_recording.h"
#include "slotview.h"

namespace maphost_test {
namespace {

class MapHostOska : public MapHostPeerBench {
 protected:
  MapHostOska()
      : MapHostPeerBench(shipped_ini(), {{1, 8996, "node", {10, 79, 0, 1}, {0, 0, 0, 0, 0, 0}, "public"},
                                         {2, 8986, "repeater", {10, 79, 0, 1}, {2, 0, 0x4C, 0, 0, 1}, oska_test::COMMUNITY}}) {}
  std::string skip_why() const override { return peer_agent::snmpsim_skip_reason(); }
  bool start_peer() override {
    if (!sim.adopt(device)) return false;
    oska_test::Repeater r;
    oska_test::Board& b = r.boards[0];
    b.present = true;
    b.number = 1;
    b.name = "Only board";
    b.ports = {{2, 2, 1}, {1, 2, 1}, {2, 1, 1}, {2, 2, 2}};
    return sim.serve_recording(oska_test::COMMUNITY, oska_test::recording(r), "." + oska_test::MORVA + "1.1.1.2.0");
  }

  peer_agent::ProgramAgent sim;
};

TEST_F(MapHostOska, OpeningARepeaterBoardShowsItsStatusWindowPollingTheObjectsAgent) {
  ASSERT_EQ(FindWindow(OSKA_STATUS_CLASS, nullptr), 0);
  double_click_row(1);
  HWND w = FindWindow(OSKA_STATUS_CLASS, nullptr);
  ASSERT_NE(w, 0) << (boxes().empty() ? "" : boxes().back());
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetWindow(w, GW_OWNER), main_window());
  // The object's community reaches the agent (snmpsim answers only its recording's community).
  const std::vector<LRESULT> expected = {SLOTVIEW_STATE_ON, SLOTVIEW_STATE_OFF, SLOTVIEW_STATE_NLK, SLOTVIEW_STATE_SEG};
  std::vector<LRESULT> shown;
  ASSERT_TRUE(run_real([&] {
    HWND pic = GetDlgItem(w, 0);
    shown.clear();
    for (LPARAM p = 1; pic && p <= 4; ++p) shown.push_back(SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_GETPORTSTATE, p));
    return shown == expected;
  }, 6000)) << (boxes().empty() ? "no box" : boxes().back());
  EXPECT_TRUE(boxes().empty()) << boxes().back();
}

}  // namespace
}  // namespace maphost_test

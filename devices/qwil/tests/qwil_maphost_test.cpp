// The platform's map program opens the hub's statistics window: MAPHOST.INI as shipped registers QWIL
// for the hub statistics symbol, and opening such an object calls QWILSTATISTICSCREATE with the
// object's id; the window's title takes the object's address and community from the map and the
// window polls snmpsim's recorded hub over TAP. Needs root and snmpsim.
#include "hub_recording.h"
#include "maphost_peer.h"
#include "qwil.h"
#include "slotview.h"

namespace maphost_test {
namespace {

class MapHostQwil : public MapHostPeerBench {
 protected:
  MapHostQwil()
      : MapHostPeerBench(shipped_maphost_ini(), {{1, 8996, "node", {10, 79, 0, 1}, {0, 0, 0, 0, 0, 0}, "public"},
                                                 {2, 8990, "hub", {10, 79, 0, 1}, {2, 0, 0x4C, 0, 0xA0, 1}, qwil_test::COMMUNITY}}) {}
  std::string skip_why() const override { return peer_agent::snmpsim_skip_reason(); }
  bool start_peer() override {
    if (!sim.adopt(device)) return false;
    qwil_test::Hub h;
    h.ports[0] = {{{2, 2}, {1, 2}, {2, 1}, {2, 2}}};
    return sim.serve_recording(qwil_test::COMMUNITY, qwil_test::recording(h), "." + qwil_test::HUB + "36.0");
  }

  peer_agent::ProgramAgent sim;
};

TEST_F(MapHostQwil, OpeningAHubShowsItsStatisticsWindowPollingTheObjectsAgent) {
  ASSERT_EQ(FindWindow(QWIL_CLASS, nullptr), 0);
  double_click_row(1);
  HWND w = FindWindow(QWIL_CLASS, nullptr);
  ASSERT_NE(w, 0) << (boxes().empty() ? "" : boxes().back());
  EXPECT_TRUE(IsWindowVisible(w));
  // The object's community reaches the agent (snmpsim answers only its recording's community).
  const std::vector<std::string> expected = {"ON", "OFF", "LNK", "ON"};
  std::vector<std::string> shown;
  ASSERT_TRUE(run_real([&] {
    HWND pic = GetDlgItem(w, QWIL_C_BOARD1);
    shown.clear();
    for (WORD p = 1; pic && p <= 4; ++p) {
      char t[8] = {};
      SLOTVIEW_PORTARG arg{};
      arg.port = p;
      arg.text = t;
      SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_GETPORTLABEL, reinterpret_cast<LPARAM>(&arg));
      shown.push_back(t);
    }
    return shown == expected;
  }, 6000)) << (boxes().empty() ? "no box" : boxes().back());
  char location[40] = {};
  GetDlgItemText(w, QWIL_C_LOCATION, location, sizeof location);
  EXPECT_STREQ(location, "Room 4 rack 2");
  EXPECT_TRUE(boxes().empty()) << boxes().back();
}

}  // namespace
}  // namespace maphost_test

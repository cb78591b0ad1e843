// The platform's map program opens the stack status window: MAPHOST.INI as a fresh root gets it
// registers TOWRVIEW for the stackable hub, and opening such an object calls MARUSTATUSCREATE with the
// object's address and community; the window walks snmpsim's recorded stack over TAP. Needs root and
// snmpsim.
#include "hubrules.h"
#include "maphost_peer.h"
#include "slotview.h"
#include "stack_recording.h"

namespace maphost_test {
namespace {

class MapHostTowr : public MapHostPeerBench {
 protected:
  MapHostTowr()
      : MapHostPeerBench(shipped_maphost_ini(), {{1, 8996, "node", {10, 79, 0, 1}, {0, 0, 0, 0, 0, 0}, "public"},
                                         {2, 8989, "stack", {10, 79, 0, 1}, {0, 0, 0xA2, 0x0B, 0x77, 1}, towrview_test::COMMUNITY}}) {}
  std::string skip_why() const override { return peer_agent::snmpsim_skip_reason(); }
  bool start_peer() override {
    if (!sim.adopt(device)) return false;
    towrview_test::Hub hub;
    hub.name = "only";
    hub.ports = {{2, 2, 1}, {1, 2, 1}, {2, 1, 1}, {2, 2, 2}};
    hub.ports.resize(13);
    const towrview_test::Stack st{-1, {hub}};
    return sim.serve_recording(towrview_test::COMMUNITY, towrview_test::recording(st), "." + towrview_test::MORVA + "1.2.1.1.4.0");
  }

  peer_agent::ProgramAgent sim;
};

TEST_F(MapHostTowr, OpeningAStackableHubShowsItsStatusWindowWalkingTheObjectsAgent) {
  ASSERT_EQ(FindWindow(MARU_STATUS_CLASS, nullptr), 0);
  double_click_row(1);
  HWND w = FindWindow(MARU_STATUS_CLASS, nullptr);
  ASSERT_NE(w, 0) << (boxes().empty() ? "" : boxes().back());
  EXPECT_EQ(GetWindow(w, GW_OWNER), main_window());
  // The object's community reaches the agent (snmpsim answers only its recording's community).
  const std::vector<LRESULT> expected = {2, 3, 9, 4};
  std::vector<LRESULT> shown;
  ASSERT_TRUE(run_real([&] {
    HWND row = GetDlgItem(w, MARU_C_LOWER + 1);
    shown.clear();
    for (LPARAM p = 1; row && p <= 4; ++p) shown.push_back(SendMessage(row, WM_COMMAND, SLOTVIEW_CMD_GETPORTSTATE, p));
    return shown == expected;
  }, 6000)) << (boxes().empty() ? "no box" : boxes().back());
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_TRUE(boxes().empty()) << boxes().back();
}

}  // namespace
}  // namespace maphost_test

// The platform's map program opens the bridge board's status window: MAPHOST.INI as a fresh root gets
// it registers LUNEKIB for the Ethernet/FDDI bridge, and opening such an object calls
// LUNEKIBSTATUSCREATE with the object's id; the window's device title asks MAPHOST for the object's
// address and community, and the window polls snmpsim's recorded board over TAP. Needs root and snmpsim.
#include "bridge_recording.h"
#include "lunekib.h"
#include "maphost_peer.h"
#include "widgets.h"

namespace maphost_test {
namespace {

class MapHostLunekib : public MapHostPeerBench {
 protected:
  MapHostLunekib()
      : MapHostPeerBench(shipped_maphost_ini(), {{1, 8996, "node", {10, 79, 0, 1}, {0, 0, 0, 0, 0, 0}, "public"},
                                         {2, 9111, "bridge", {10, 79, 0, 1}, {0, 0, 0, 0, 0, 0}, lunekib_test::COMMUNITY}}) {}
  std::string skip_why() const override { return peer_agent::snmpsim_skip_reason(); }
  bool start_peer() override {
    if (!sim.adopt(device)) return false;
    return sim.serve_recording(lunekib_test::COMMUNITY, lunekib_test::recording(lunekib_test::Bridge{}), "." + lunekib_test::MORVA + "1.6.4.1.21.0");
  }

  peer_agent::ProgramAgent sim;
};

TEST_F(MapHostLunekib, OpeningABridgeBoardShowsItsStatusWindowPollingTheObjectsAgent) {
  ASSERT_EQ(FindWindow(LUNEKIB_STATUS_CLASS, nullptr), 0);
  double_click_row(1);
  HWND w = FindWindow(LUNEKIB_STATUS_CLASS, nullptr);
  ASSERT_NE(w, 0) << (boxes().empty() ? "" : boxes().back());
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetWindow(w, GW_OWNER), main_window());
  // The object's community reaches the agent (snmpsim answers only its recording's community).
  auto text = [&](HWND in, int id) {
    char t[64] = {};
    GetDlgItemText(in, id, t, sizeof t);
    return std::string(t);
  };
  ASSERT_TRUE(run_real([&] {
    return text(GetDlgItem(w, LUNEKIB_C_TITLE), DEVTITLE_ID_NAME) == "lab bridge" && text(w, LUNEKIB_C_RING_MGMT) == "Ring-Op";
  }, 6000)) << (boxes().empty() ? "no box" : boxes().back());
  EXPECT_EQ(text(GetDlgItem(w, LUNEKIB_C_TITLE), DEVTITLE_ID_IP), "10.79.0.1");
  EXPECT_TRUE(boxes().empty()) << boxes().back();
}

}  // namespace
}  // namespace maphost_test

// The platform's map program opens the repeater's status window: the shipped MAPHOST.INI registers
// RUNA for the token-ring repeater symbol with its model word, and opening such an object calls
// RUNASTATUSCREATE with the object's address and community; the title strip reads the device's name
// from snmpsim's recording over TAP. Needs root and snmpsim.
#include "maphost_peer.h"
#include "repeater_recording.h"
#include "runa.h"

namespace maphost_test {
namespace {

constexpr const char* COMMUNITY = "tring";

class MapHostRuna : public MapHostPeerBench {
 protected:
  MapHostRuna()
      : MapHostPeerBench(shipped_maphost_ini(), {{1, 9109, "repeater", {10, 79, 0, 1}, {0, 0, 0, 0, 0, 0}, COMMUNITY}}) {}
  std::string skip_why() const override { return peer_agent::snmpsim_skip_reason(); }
  bool start_peer() override {
    if (!sim.adopt(device)) return false;
    runa_test::Repeater r;
    r.name = "ring-on-map";
    return sim.serve_recording(COMMUNITY, runa_test::recording(r, COMMUNITY), ".1.3.6.1.2.1.1.5.0");
  }

  peer_agent::ProgramAgent sim;
};

TEST_F(MapHostRuna, OpeningARepeaterShowsItsStatusWindowReadingTheObjectsAgent) {
  ASSERT_EQ(FindWindow(RUNA_STATUS_CLASS, nullptr), 0);
  double_click_row(1);
  HWND w = FindWindow(RUNA_STATUS_CLASS, nullptr);
  ASSERT_NE(w, 0) << (boxes().empty() ? "" : boxes().back());
  EXPECT_EQ(GetWindow(w, GW_OWNER), main_window());
  EXPECT_TRUE(IsWindowVisible(w));
  // The registered model word is a 24-port model's: the second station picture is there.
  EXPECT_EQ(GetWindowWord(w, RUNA_WW_MODEL), 1584);
  EXPECT_NE(GetDlgItem(w, RUNA_C_PICTURE2), 0);
  using DevName = WORD (*)(HWND, LPSTR, int16_t);
  auto dev_name = reinterpret_cast<DevName>(GetProcAddress(GetModuleHandle("TITLE"), "TITLEGETDEVNAME"));
  ASSERT_NE(dev_name, nullptr);
  std::string name;
  ASSERT_TRUE(run_real([&] {
    char t[64] = {};
    dev_name(GetDlgItem(w, RUNA_C_TITLE), t, sizeof t);
    name = t;
    return name == "ring-on-map";
  }, 6000)) << name << " " << (boxes().empty() ? "no box" : boxes().back());
  EXPECT_TRUE(boxes().empty()) << boxes().back();
}

}  // namespace
}  // namespace maphost_test

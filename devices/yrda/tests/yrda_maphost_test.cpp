// The platform's map program opens the concentrator's status window: the shipped MAPHOST.INI registers
// YRDA for the FDDI concentrator, and opening such an object calls YRDASTATUSCREATE with the object's
// address and community; the window then walks snmpsim's recorded chassis over TAP and shows its
// boards. Needs root and snmpsim.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "concentrator_recording.h"
#include "kord.h"
#include "maphost_peer.h"
#include "yrda.h"

namespace maphost_test {
namespace {

constexpr const char* COMMUNITY = "fddi";

class MapHostYrda : public MapHostPeerBench {
 protected:
  MapHostYrda()
      : MapHostPeerBench(shipped_maphost_ini(), {{1, 8996, "node", {10, 79, 0, 1}, {0, 0, 0, 0, 0, 0}, "public"},
                                         {2, 9110, "concentrator", {10, 79, 0, 1}, {0, 0, 0xA2, 0x0B, 0xD4, 1}, COMMUNITY}}) {}
  std::string skip_why() const override { return peer_agent::snmpsim_skip_reason(); }
  bool start_peer() override {
    if (!sim.adopt(device)) return false;
    yrda_test::Concentrator c;
    c.slots = {{2, 34, "FDDI-CONC", 1}, {3, 43, "EXP-4", 2}};
    const std::string file = sim.dir() + "/data/" + COMMUNITY + ".snmprec";
    net_test::write_host_file(file, yrda_test::recording(c, COMMUNITY));
    ::chmod(file.c_str(), 0644);
    return sim.start_snmpsim(COMMUNITY);
  }

  peer_agent::ProgramAgent sim;
};

TEST_F(MapHostYrda, OpeningAConcentratorShowsItsStatusWindowWalkingTheObjectsChassis) {
  ASSERT_EQ(FindWindow(YRDA_STATUS_CLASS, nullptr), 0);
  double_click_row(1);
  HWND w = FindWindow(YRDA_STATUS_CLASS, nullptr);
  ASSERT_NE(w, 0) << (boxes().empty() ? "" : boxes().back());
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetWindow(w, GW_OWNER), main_window());
  // The object's community reaches the agent (snmpsim answers only its recording's community): both
  // boards are placed.
  ASSERT_TRUE(run_real([&] { return GetDlgItem(w, 1) && GetDlgItem(w, 2) && GetWindowWord(w, YRDA_WW_WALKED) == 1; }, 6000))
      << (boxes().empty() ? "no box" : boxes().back());
  EXPECT_TRUE(boxes().empty()) << boxes().back();
}

}  // namespace
}  // namespace maphost_test

// The platform's map program opens the repeater's status window: the shipped MAPHOST.INI registers
// RUNA for the token-ring repeater symbol with its model word, and opening such an object calls
// RUNASTATUSCREATE with the object's address and community; the title strip reads the device's name
// from snmpsim's recording over TAP. Needs root and snmpsim.
#include "maphost_peer.h"
#include "repeater_recording.h"
#include "runa.h"
#include "slotview.h"

namespace maphost_test {
namespace {

constexpr const char* COMMUNITY = "tring";

// The uptime values that reach the window (2663 with the uptime's attribute, one a poll of a moving
// uptime), counted by a procedure put in front of the window's.
struct UptimeValues {
  static inline WNDPROC next = nullptr;
  static inline int polls = 0;
  static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == 2663 && wp == 20) ++polls;
    return CallWindowProc(next, h, msg, wp, lp);
  }
  static void watch(HWND w) {
    polls = 0;
    next = reinterpret_cast<WNDPROC>(SetWindowPtr(w, GWL_WNDPROC, reinterpret_cast<LRESULT>(&proc)));
  }
};

class MapHostRuna : public MapHostPeerBench {
 protected:
  MapHostRuna()
      : MapHostPeerBench(shipped_maphost_ini(), {{1, 9109, "repeater", {10, 79, 0, 1}, {0, 0, 0, 0, 0, 0}, COMMUNITY}}) {}
  std::string skip_why() const override { return peer_agent::snmpsim_skip_reason(); }
  bool start_peer() override {
    if (!sim.adopt(device)) return false;
    runa_test::Repeater r = runa_test::in_service();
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
  // Several polls of every port and ring port the device has, without a box.
  UptimeValues::watch(w);
  auto state = [&](WORD picture, int cell) {
    return SendMessage(GetDlgItem(w, picture), WM_COMMAND, SLOTVIEW_CMD_GETPORTSTATE, cell);
  };
  EXPECT_TRUE(run_real([&] { return UptimeValues::polls >= 3 && state(RUNA_C_RING16, 1) != 0 && state(RUNA_C_PICTURE2, 12) != 0; },
                       60000))
      << UptimeValues::polls << " " << state(RUNA_C_RING16, 1) << " " << state(RUNA_C_PICTURE2, 12) << " "
      << GetWindowWord(w, RUNA_WW_PORTCOUNT) << (boxes().empty() ? "" : boxes().back());
  EXPECT_EQ(state(RUNA_C_RING16, 1), 25);
  EXPECT_EQ(state(RUNA_C_PICTURE3, 1), 17);
  EXPECT_TRUE(boxes().empty()) << boxes().back();
}

}  // namespace
}  // namespace maphost_test

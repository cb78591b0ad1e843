// The router configuration window opened from the platform's map: MAPHOST.INI as shipped registers
// RTRMOD for the router symbol; the window reads snmpsim's recorded router over TAP with the
// object's community, shows every option as the agent serves it and writes the changed ones on OK
// (read back with snmpget). Needs root and snmpsim.
#include <filesystem>

#include <win16/input.h>

#include "maphost_peer.h"
#include "rtrmod.h"
#include "sim/records/mib2.h"

namespace maphost_test {
namespace {

namespace mib2 = sim::records::mib2;

// The map object carries this community and the recording is served under it, so a window that
// fell back to "public" would not read this recording.
constexpr const char* COMMUNITY = "bridges";
constexpr WORD SYMBOL_ROUTER = 9115;
// Prefix of the option objects: a scalar adds its number and ".0", a ring number adds "11." and
// the network counted from 1.
const std::string ILAN = "1.3.6.1.4.1.52.99.10.";

// One map object, opened by a double click and answered by a simulated agent. The tests work the
// dialog's items and then read the agent's own values, so a SET counts once it has arrived there,
// not when it was sent.
class MapHostRouter : public MapHostPeerBench {
 protected:
  // `refused` is kept until start_peer() builds the agent.
  explicit MapHostRouter(bool refused = false)
      : MapHostPeerBench(shipped_maphost_ini(), {{1, SYMBOL_ROUTER, "edge7", {10, 79, 0, 1}, {2, 0, 0x4C, 0, 0xB1, 1}, COMMUNITY}}),
        m_refused(refused) {}
  std::string skip_why() const override { return peer_agent::snmpsim_skip_reason(); }
  bool start_peer() override {
    mib2::Agent a;
    a.name = "edge7";
    // The types 6, 9, 1 and 6 take the networks through each case of the display table, with
    // Ethernet twice.
    a.interfaces = {{1, "Ethernet 0", {}, 6}, {2, "Token Ring 1", {}, 9}, {3, "Empty slot", {}, 1}, {4, "Ethernet 3", {}, 6}};
    a.bridging = mib2::Bridging{};
    a.bridging->refused = m_refused;
    return sim.adopt(device) && sim.serve_recording(COMMUNITY, mib2::recording(a), ".1.3.6.1.2.1.1.5.0");
  }
  // Gives 0 when no window was opened, which the tests check before anything else.
  HWND open() {
    double_click_row(1);
    return FindWindow(RTRMOD_CLASS, nullptr);
  }
  static std::string text(HWND w, int id) {
    char t[128] = {};
    GetDlgItemText(w, id, t, sizeof t);
    return t;
  }
  static bool checked(HWND w, int id) { return IsDlgButtonChecked(w, id) != 0; }
  // Empty when no entry is selected.
  static std::string framing(HWND w, int id) {
    char t[32] = {};
    const LRESULT sel = SendDlgItemMessage(w, id, CB_GETCURSEL, 0, 0);
    if (sel >= 0) SendDlgItemMessage(w, id, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(t));
    return t;
  }
  // Waits for both ends of the display table: the configuration text is its first row, the fourth
  // ring number its last. That ring text is set although the network is Ethernet and the field
  // hidden.
  bool filled(HWND w) {
    return run_real([&] { return !text(w, RTRMOD_C_RING + 3).empty() && !text(w, RTRMOD_C_CONFIG).empty(); }, 6000);
  }
  std::string served(const std::string& oid) const { return sim.value(COMMUNITY, oid); }
  std::string last_box() { return boxes().empty() ? "no box" : boxes().back(); }

  peer_agent::ProgramAgent sim;

 private:
  bool m_refused;
};

TEST_F(MapHostRouter, OpeningTheRouterShowsItsBridgingOptionsAndNetworks) {
  HWND w = open();
  ASSERT_NE(w, 0) << last_box();
  EXPECT_TRUE(IsWindowVisible(w));
  char caption[40] = {};
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, "RtrMod ILAN Configuration");
  ASSERT_TRUE(filled(w)) << last_box();
  // The same defaults start_peer() gives the agent, so its ring numbers are the ones expected
  // below.
  const mib2::Bridging b;
  EXPECT_EQ(text(w, RTRMOD_C_CONFIG), served(ILAN + "9.0"));
  EXPECT_EQ(text(w, RTRMOD_C_BRIDGE), "1A");
  // Each protocol's boxes as the agent's value says: 3 on with source routing, 2 on, 1 off.
  struct Check {
    int id;
    bool on;
  };
  for (const Check& c : {Check{RTRMOD_C_GENERIC8023, true}, Check{RTRMOD_C_GENERIC8023_SR, true}, Check{RTRMOD_C_GENERICETH, true},
                         Check{RTRMOD_C_GENERICETH_SR, false}, Check{RTRMOD_C_OS2EE, false}, Check{RTRMOD_C_OS2EE_SR, false},
                         Check{RTRMOD_C_XNS, true}, Check{RTRMOD_C_NBP, false}, Check{RTRMOD_C_VINES, true},
                         Check{RTRMOD_C_VINES_SR, false}, Check{RTRMOD_C_TCPIP, true}, Check{RTRMOD_C_TCPIP_SR, true},
                         Check{RTRMOD_C_NETWARE, true}, Check{RTRMOD_C_NETWARE_SR, false}})
    EXPECT_EQ(checked(w, c.id), c.on) << c.id;
  // One value holds framing and source routing together: TCP/IP is 5 here, Ethernet with source
  // routing, and NetWare 2, 802.3 without.
  EXPECT_EQ(framing(w, RTRMOD_C_TCPIP_FRAMING), "Ethernet");
  EXPECT_EQ(framing(w, RTRMOD_C_NETWARE_FRAMING), "802.3");
  // The networks: Ethernet without a ring number, Token Ring with one, an empty slot hidden.
  struct Network {
    const char* type;
    bool shown, ring;
  };
  const Network networks[] = {{"Ethernet", true, false}, {"Token Ring", true, true}, {"Not Installed", false, false},
                              {"Ethernet", true, false}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(text(w, RTRMOD_C_TYPE + k), networks[k].type) << k;
    EXPECT_EQ(IsWindowVisible(GetDlgItem(w, RTRMOD_C_TYPE + k)) != 0, networks[k].shown) << k;
    EXPECT_EQ(IsWindowVisible(GetDlgItem(w, RTRMOD_C_NETWORK_LABEL + k)) != 0, networks[k].shown) << k;
    EXPECT_EQ(IsWindowVisible(GetDlgItem(w, RTRMOD_C_RING + k)) != 0, networks[k].ring) << k;
    EXPECT_EQ(IsWindowVisible(GetDlgItem(w, RTRMOD_C_RING_LABEL + k)) != 0, networks[k].ring) << k;
    // Hidden fields are compared too: the ring number is filled in whatever the network's type,
    // which decides just the visibility.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", b.rings[k]);
    EXPECT_EQ(text(w, RTRMOD_C_RING + k), hex) << k;
  }
  EXPECT_TRUE(boxes().empty()) << last_box();
  win::screen_refresh();
  std::filesystem::create_directories(RTRMOD_SCREENSHOT_DIR);
  EXPECT_TRUE(win::screenshot_png(std::string(RTRMOD_SCREENSHOT_DIR) + "/rtrmod-configuration.png", w));
  SendMessage(w, WM_COMMAND, RTRMOD_C_CANCEL, 0);
  EXPECT_TRUE(run_real([&] { return !IsWindow(w); }, 100));
}

TEST_F(MapHostRouter, OkWritesTheOptionsAsTheBoxesAndFieldsSay) {
  HWND w = open();
  ASSERT_NE(w, 0) << last_box();
  ASSERT_TRUE(filled(w)) << last_box();
  // Source routing goes off while the protocol stays on, which turns 3 into 2.
  CheckDlgButton(w, RTRMOD_C_GENERIC8023_SR, 0);
  CheckDlgButton(w, RTRMOD_C_XNS, 0);
  CheckDlgButton(w, RTRMOD_C_OS2EE, 1);
  CheckDlgButton(w, RTRMOD_C_OS2EE_SR, 1);
  SendDlgItemMessage(w, RTRMOD_C_TCPIP_FRAMING, CB_SETCURSEL, 0, 0);  // 802.3, with source routing
  // With the protocol off its framing plays no part, and 1 is written.
  CheckDlgButton(w, RTRMOD_C_NETWARE, 0);
  // Ring numbers are typed in hexadecimal, in either case: 5a is 90, and the bridge number 2F
  // below is 47.
  SetDlgItemText(w, RTRMOD_C_RING + 1, "5a");
  SetDlgItemText(w, RTRMOD_C_BRIDGE, "2F");
  SendMessage(w, WM_COMMAND, RTRMOD_C_OK, 0);
  // The first seven follow from the changes above. The last four were left alone: 4.0, 1.0 and 8.0
  // are written again with the value they had, and 11.1 is not written, since an Ethernet network
  // hides its ring field.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"3.0", "2"}, {"2.0", "1"}, {"6.0", "3"}, {"7.0", "4"}, {"5.0", "1"}, {"11.2", "90"}, {"10.0", "47"},
      {"4.0", "2"}, {"1.0", "1"}, {"8.0", "2"}, {"11.1", "16"}};
  // The ring rows end the update table and the other three ring fields are hidden, so this is the
  // last SET the dialog sends and the one to wait for.
  ASSERT_TRUE(run_real([&] { return served(ILAN + "11.2") == "90" && IsWindowEnabled(GetDlgItem(w, RTRMOD_C_OK)); }, 8000))
      << served(ILAN + "11.2") << " " << last_box();
  for (const auto& [oid, v] : expected) EXPECT_EQ(served(ILAN + oid), v) << oid;
  // The hidden ring number of the empty slot is not written.
  EXPECT_EQ(served(ILAN + "11.3"), "48");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, RTRMOD_C_CANCEL)));
  EXPECT_TRUE(boxes().empty()) << last_box();
  DestroyWindow(w);
}

TEST_F(MapHostRouter, SystemGroupOpensAnOwnerlessWindowHelpAsksTheHelpFile) {
  HWND w = open();
  ASSERT_NE(w, 0) << last_box();
  SendMessage(w, WM_COMMAND, RTRMOD_C_SYSTEM_GROUP, 0);
  HWND group = FindWindow("snmpgrpstatus", nullptr);
  ASSERT_NE(group, 0) << last_box();
  EXPECT_EQ(GetWindow(group, GW_OWNER), 0);
  WritePrivateProfileString("OpenView", "HelpDir", "C:\\OV\\HELP", "C:\\OV\\OVWIN.INI");
  // Cleared here so that the first help record below belongs to the Help button.
  win::interaction_records_clear();
  SendMessage(w, WM_COMMAND, RTRMOD_C_HELP, 0);
  ASSERT_FALSE(win::help_records().empty());
  EXPECT_NE(win::help_records().front().file.find("quorvel"), std::string::npos);
  SendMessage(w, WM_COMMAND, RTRMOD_C_CANCEL, 0);
  EXPECT_TRUE(run_real([&] { return !IsWindow(w); }, 100));
  // Without an owner the group window outlasts the router window, so the test has to destroy it
  // itself.
  EXPECT_TRUE(IsWindow(group));
  DestroyWindow(group);
}

class MapHostRouterRefusing : public MapHostRouter {
 protected:
  // Same map and networks, but start_peer() marks the agent's bridging objects as refused.
  MapHostRouterRefusing() : MapHostRouter(true) {}
};

TEST_F(MapHostRouterRefusing, ARefusedSetIsNamedByItsErrorAndTheButtonsComeBack) {
  HWND w = open();
  ASSERT_NE(w, 0) << last_box();
  ASSERT_TRUE(filled(w)) << last_box();
  CheckDlgButton(w, RTRMOD_C_XNS, 0);
  SendMessage(w, WM_COMMAND, RTRMOD_C_OK, 0);
  // Both are awaited because set_failed() shows the box before it turns the buttons back on.
  ASSERT_TRUE(run_real([&] { return !boxes().empty() && IsWindowEnabled(GetDlgItem(w, RTRMOD_C_OK)); }, 20000)) << last_box();
  // rfind() from position 0 tests for a prefix. The first box is enough, as one OK sends many SETs
  // and more refusals may follow.
  EXPECT_EQ(boxes().front().rfind("Set Error:  ", 0), 0u) << boxes().front();
  // The agent still holds 2, on, although the box was cleared and 1 was sent.
  EXPECT_EQ(served(ILAN + "2.0"), "2");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, RTRMOD_C_CANCEL)));
  DestroyWindow(w);
}

}  // namespace
}  // namespace maphost_test

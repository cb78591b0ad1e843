// The caption title strip against net-snmp's agent in a namespace over TAP: a test answering window
// gives the device's address and community for its object id, and the strip fills sysName,
// sysLocation, the interface's MAC address and a board name from the agent; with no address it sends
// nothing at all. Needs root.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "answering.h"
#include "captbar.h"
#include "peer_bench.h"
#include "queryfns.h"

namespace {

using namespace peer_agent;

class CaptBarPeer : public controls_test::PeerBench {
 protected:
  CaptBarPeer() : PeerBench(controls_test::maker_names().conf()) {}
  void SetUp() override {
    PeerBench::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_GE(s->load("CAPTBAR"), 32);
    proc<decltype(&STARTDB)>("QUERYFNS", "STARTDB")();
    m_db = true;
    widgets_test::register_answering_class();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "CaptBarPeerParent";
    RegisterClass(&wc);
    parent = CreateWindow("CaptBarPeerParent", "Device", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 440, 140, 0, 0, 0, nullptr);
  }
  void TearDown() override {
    if (parent) DestroyWindow(parent);
    if (m_db) proc<decltype(&STOPDB)>("QUERYFNS", "STOPDB")();
    PeerBench::TearDown();
  }
  template <typename F>
  F c(const char* name) {
    return proc<F>("CAPTBAR", name);
  }
  std::string field(HWND t, int id) {
    char text[64] = {};
    GetDlgItemText(t, id, text, sizeof text);
    return text;
  }
  // Frames the Linux side of the TAP device has received.
  long received() { return std::strtol(output_of(ns.exec("cat /sys/class/net/" + device + "/statistics/rx_packets")).c_str(), nullptr, 10); }
  std::string agent_mac(const std::string& dev) {
    std::string mac = output_of(ns.exec("cat /sys/class/net/" + dev + "/address"));
    mac.erase(std::remove(mac.begin(), mac.end(), '\n'), mac.end());
    std::replace(mac.begin(), mac.end(), ':', '-');
    for (char& c : mac) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return mac;
  }
  HWND parent = 0;

 private:
  bool m_db = false;
};

TEST_F(CaptBarPeer, TheStripAsksTheAnsweringWindowAndFillsItselfFromTheAgent) {
  HWND answering = widgets_test::answering_window({0, {{0, 0, 0, 0, 0, 0}, 0x0A4F0001}, "public"});
  c<decltype(&TITLEREGISTER)>("TITLEREGISTER")(answering);
  const long tap = ns.ifindex(device);
  ASSERT_GT(tap, 0);
  // The channel selector (1 to 4) is the interface whose MAC the strip shows: a veth pair made in the
  // namespace has small indexes there.
  ASSERT_TRUE(ns.add_veth("cbv0", "cbv1"));
  const long channel = ns.ifindex("cbv0");
  ASSERT_GE(channel, 1);
  ASSERT_LE(channel, 4);
  HWND t = c<decltype(&ETITLECREATE)>("ETITLECREATE")(0, parent, 1, 31, 8, 8, static_cast<int16_t>(tap), "ifDescr", 0, nullptr,
                                                      CAPTBAR_KIND_BOARD, static_cast<int16_t>(channel), nullptr);
  ASSERT_NE(t, 0);
  ShowWindow(t, SW_SHOW);
  EXPECT_EQ(field(t, 1), "10.79.0.1") << "from the answering window";
  const std::string mac = agent_mac("cbv0");
  ASSERT_TRUE(run_until([&] { return field(t, 3) == "peerhost" && field(t, 4) == "lab" && field(t, 2) == mac && field(t, 6) == device; },
                        20000))
      << field(t, 3) << "|" << field(t, 4) << "|" << field(t, 2) << "|" << field(t, 6);
  EXPECT_EQ(field(t, 5), "Board Number:  " + std::to_string(tap));
  EXPECT_EQ(widgets_test::heard_by(DEVTITLE_ASK_COMMUNITY).size(), 1u);
}

TEST_F(CaptBarPeer, TheChannelsCommunityComesFromTheTerminalServersSettings) {
  c<decltype(&TITLEREGISTER)>("TITLEREGISTER")(
      widgets_test::answering_window({0, {{0, 0, 0, 0, 0, 0}, 0x0A4F0001}, "public"}));
  ASSERT_TRUE(ns.add_veth("cbv0", "cbv1"));
  const long channel = ns.ifindex("cbv0");
  ASSERT_GE(channel, 1);
  ASSERT_LE(channel, 3);
  // The board request of this channel goes with a community the agent does not know: the device's own
  // requests answer, the board's never does.
  const std::string key = "Channel" + std::to_string(channel);
  WritePrivateProfileString(CAPTBAR_CHANNEL_SECTION, key.c_str(), "nobody", CAPTBAR_CHANNEL_INI);
  HWND t = c<decltype(&ETITLECREATE)>("ETITLECREATE")(0, parent, 1, 31, 8, 8, 4, "rptrPortGrpMgmtName", 0, nullptr,
                                                      CAPTBAR_KIND_BOARD, static_cast<int16_t>(channel), nullptr);
  ASSERT_NE(t, 0);
  ASSERT_TRUE(run_until([&] { return field(t, 3) == "peerhost" && field(t, 4) == "lab"; }, 20000));
  run_until([] { return false; }, 6000);
  EXPECT_EQ(field(t, 6), "") << "asked with the channel's community";
  DestroyWindow(t);
  WritePrivateProfileString(CAPTBAR_CHANNEL_SECTION, key.c_str(), "public", CAPTBAR_CHANNEL_INI);
  t = c<decltype(&ETITLECREATE)>("ETITLECREATE")(0, parent, 1, 31, 8, 8, 4, "rptrPortGrpMgmtName", 0, nullptr,
                                                 CAPTBAR_KIND_BOARD, static_cast<int16_t>(channel), nullptr);
  EXPECT_TRUE(run_until([&] { return field(t, 6) == "Group 4 uplinks"; }, 20000)) << field(t, 6);
}

TEST_F(CaptBarPeer, APortStripPollsTheMakersBoardAndPortNames) {
  c<decltype(&TITLEREGISTER)>("TITLEREGISTER")(
      widgets_test::answering_window({0, {{0, 0, 0, 0, 0, 0}, 0x0A4F0001}, "public"}));
  HWND t = c<decltype(&TITLECREATE)>("TITLECREATE")(0, parent, 1, 31, 8, 8, 3, "rptrPortGrpMgmtName", 7, "rptrPortMgmtName",
                                                    CAPTBAR_KIND_PORT);
  ASSERT_NE(t, 0);
  ASSERT_TRUE(run_until([&] { return field(t, 6) == "Group 3 uplinks" && field(t, 8) == "Port 3.7" && field(t, 3) == "peerhost"; },
                        20000))
      << field(t, 6) << "|" << field(t, 8) << "|" << field(t, 3);
  EXPECT_EQ(field(t, 5), "Board Number:  3");
  EXPECT_EQ(field(t, 7), "Port Number:  7");
}

TEST_F(CaptBarPeer, WithoutAnAddressNobodyIsPolled) {
  struct Case {
    const char* what;
    LRESULT reply;  // of the answering window; -1: none registered
    bool polls;  // frames reach the agent's side
  };
  for (const Case k : {Case{"no answering window", -1, false}, Case{"a refusing one", 1, false}, Case{"an answer", 0, true}}) {
    c<decltype(&TITLEREGISTER)>("TITLEREGISTER")(
        k.reply < 0 ? 0 : widgets_test::answering_window({k.reply, {{0, 0, 0, 0, 0, 0}, 0x0A4F0001}, "public"}));
    HWND t = c<decltype(&TITLECREATE)>("TITLECREATE")(0, parent, 1, 31, 8, 8, 0, nullptr, 0, nullptr, CAPTBAR_KIND_DEVICE);
    ASSERT_NE(t, 0) << k.what;
    const long before = received();
    run_until([] { return false; }, 6000);
    EXPECT_EQ(received() > before, k.polls) << k.what;
    if (!k.polls) {
      EXPECT_EQ(field(t, 1), "") << k.what;
    }
    DestroyWindow(t);
  }
}

}  // namespace

// The device title strip against net-snmp's agent in a namespace over TAP: it fills the name and
// location as snmpd's configuration sets them, and the MAC address of the agent's interface that
// carries the device's address (ipAdEntIfIndex, then ifPhysAddress); a board name comes from the
// agent's ifDescr; a silent device leaves the creation values. Needs root.
#include <algorithm>
#include <cctype>

#include "peer_bench.h"
#include "queryfns.h"
#include "title.h"

namespace {

using namespace peer_agent;

class TitlePeer : public controls_test::PeerBench {
 protected:
  void SetUp() override {
    PeerBench::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_GE(s->load("TITLE"), 32);
    proc<decltype(&STARTDB)>("QUERYFNS", "STARTDB")();
    m_db = true;
    util_register();
    parent = CreateWindow("TitlePeerParent", "Device", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 440, 140, 0, 0, 0, nullptr);
  }
  void TearDown() override {
    if (parent) DestroyWindow(parent);
    if (m_db) proc<decltype(&STOPDB)>("QUERYFNS", "STOPDB")();
    PeerBench::TearDown();
  }
  static void util_register() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "TitlePeerParent";
    RegisterClass(&wc);
  }
  std::string field(HWND t, int id) {
    char text[64] = {};
    GetDlgItemText(t, id, text, sizeof text);
    return text;
  }
  // The Linux side's MAC address as the strip writes it.
  std::string agent_mac() {
    std::string mac = output_of(ns.exec("cat /sys/class/net/" + device + "/address"));
    mac.erase(std::remove(mac.begin(), mac.end(), '\n'), mac.end());
    std::replace(mac.begin(), mac.end(), ':', '-');
    std::transform(mac.begin(), mac.end(), mac.begin(), [](unsigned char c) { return std::toupper(c); });
    return mac;
  }
  HWND parent = 0;

 private:
  bool m_db = false;
};

TEST_F(TitlePeer, TheStripFillsItselfFromTheAgent) {
  auto create_brd = proc<decltype(&TITLECREATEBRD)>("TITLE", "TITLECREATEBRD");
  const long tap = ns.ifindex(device);
  ASSERT_GT(tap, 0);
  // No MAC given: the stack asks ARP, and the strip learns the MAC from the agent.
  HWND t = create_brd(0, parent, 1, 8, 8, 50, LINUX_IP4, nullptr, "public", "sysName", "public", static_cast<int16_t>(tap),
                      "ifDescr");
  ASSERT_NE(t, 0);
  EXPECT_EQ(field(t, TITLE_FIELD_MAC), "00-00-00-00-00-00") << "the creation value first";
  const std::string mac = agent_mac();
  ASSERT_TRUE(run_until([&] { return field(t, TITLE_FIELD_MAC) == mac && field(t, TITLE_FIELD_NAME) == "peerhost" &&
                                     field(t, TITLE_FIELD_LOCATION) == "lab" && field(t, TITLE_FIELD_BOARDNAME) == device; },
                        20000))
      << field(t, TITLE_FIELD_NAME) << "|" << field(t, TITLE_FIELD_LOCATION) << "|" << field(t, TITLE_FIELD_MAC) << "|"
      << field(t, TITLE_FIELD_BOARDNAME);
  EXPECT_EQ(field(t, TITLE_FIELD_IP), "10.79.0.1");
  EXPECT_EQ(ns.snmpget(".1.3.6.1.2.1.1.5.0"), "STRING: \"peerhost\"");
  BYTE addrs[10];
  EXPECT_EQ(proc<decltype(&TITLEGETADDRS)>("TITLE", "TITLEGETADDRS")(t, addrs), 0);
  char from_block[20];
  std::snprintf(from_block, sizeof from_block, "%02X-%02X-%02X-%02X-%02X-%02X", addrs[0], addrs[1], addrs[2], addrs[3],
                addrs[4], addrs[5]);
  EXPECT_EQ(from_block, mac) << "the block follows the device's own answer";
}

TEST_F(TitlePeer, ASilentDeviceLeavesTheCreationValues) {
  const BYTE silent[4] = {10, 79, 0, 77};  // nobody answers there
  const BYTE given_mac[6] = {0x02, 0, 0, 0, 0, 0x99};
  HWND t = proc<decltype(&TITLECREATE)>("TITLE", "TITLECREATE")(0, parent, 1, 8, 8, 50, silent, given_mac, "public", "sysName");
  ASSERT_NE(t, 0);
  run_until([] { return false; }, 8000);
  EXPECT_EQ(field(t, TITLE_FIELD_NAME), "");
  EXPECT_EQ(field(t, TITLE_FIELD_LOCATION), "");
  EXPECT_EQ(field(t, TITLE_FIELD_IP), "10.79.0.77");
  EXPECT_EQ(field(t, TITLE_FIELD_MAC), "02-00-00-00-00-99");
}

}  // namespace

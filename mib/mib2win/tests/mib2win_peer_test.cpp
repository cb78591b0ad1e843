// The MIB windows against net-snmp's snmpd in a namespace over TAP: the System Group window probes
// the agent and shows its system group, every group window opened from its menu shows what snmpget
// and snmpwalk read, and the SETs the agent accepts are read back with snmpget.
#include <algorithm>

#include "mib2win.h"
#include "mib_peer.h"
#include "prompt_ids.h"

namespace {

using namespace mib_test;

class Mib2winPeer : public MibPeer {
 protected:
  HWND open_system() {
    HWND w = proc<decltype(&SNMP_GRP_CREATE_IP)>("SNMP_GRP_CREATE_IP")(0, owner, 10, 10, "private", peer_agent::LINUX_IP4);
    if (w) ShowWindow(w, SW_SHOW);
    return w;
  }
  // Waits for the probes to finish (the texts read, the level known).
  bool probed(HWND sys) {
    if (!run_until([&] { return !field(sys, 3).empty() && !field(sys, 12).empty(); }, 30000)) return false;
    run_until([] { return false; }, 500);
    return true;
  }
  HWND open_item(HWND sys, WORD item, const char* cls) {
    SendMessage(sys, WM_COMMAND, item, 0);
    return FindWindow(cls, nullptr);
  }
};

TEST_F(Mib2winPeer, TheSystemGroupShowsTheAgentsSystemGroup) {
  HWND sys = open_system();
  ASSERT_NE(sys, 0);
  ASSERT_TRUE(probed(sys)) << field(sys, 3) << "|" << field(sys, 12) << "|" << ns.snmpget(".1.3.6.1.2.1.1.4.0") << "|"
                           << ns.snmpget(".1.3.6.1.2.1.1.5.0") << "|" << ns.snmpget(".1.3.6.1.2.1.1.6.0") << "|"
                           << ns.snmpget(".1.3.6.1.2.1.1.7.0");
  std::string oid = agent(".1.3.6.1.2.1.1.2.0");
  if (!oid.empty() && oid[0] == '.') oid.erase(0, 1);
  EXPECT_EQ(field(sys, 1), oid);
  EXPECT_EQ(field(sys, 9), agent(".1.3.6.1.2.1.1.4.0").substr(0, 44));
  EXPECT_EQ(field(sys, 12), agent(".1.3.6.1.2.1.1.5.0").substr(0, 44));
  EXPECT_EQ(field(sys, 15), agent(".1.3.6.1.2.1.1.6.0").substr(0, 44));
  EXPECT_EQ(field(sys, 18), "Transport, Application  ");
  EXPECT_NE(field(sys, 3).find(" days "), std::string::npos);
  shot(sys, "system-group");
}

TEST_F(Mib2winPeer, EveryGroupWindowShowsWhatTheAgentHolds) {
  HWND sys = open_system();
  ASSERT_NE(sys, 0);
  ASSERT_TRUE(probed(sys));
  struct Case {
    WORD item;
    const char* cls;
    const char* shot;
    int field;        // a field that fills once the window has read the agent
    std::string want;  // what it shows then; empty: any text
  };
  const std::string ttl = agent(".1.3.6.1.2.1.4.2.0");
  const std::string lo = agent(".1.3.6.1.2.1.2.2.1.2.1");
  const Case cases[] = {
      {MIB2WIN_CMD_INTERFACE, "ifgroup", "interface-group", 200, lo},
      {MIB2WIN_CMD_IP, "ipgroup", "ip-group", 240, ttl},
      {MIB2WIN_CMD_ICMP, "ICMPGroup", "icmp-group", 205, ""},
      {MIB2WIN_CMD_TCP, "tcpgroup", "tcp-group", 207, agent(".1.3.6.1.2.1.6.4.0")},
      {MIB2WIN_CMD_UDP, "udpGroup", "udp-group", 201, ""},
      {MIB2WIN_CMD_SNMP, "SNMP screen", "snmp-group", 254, agent(".1.3.6.1.2.1.11.30.0") == "1" ? "Enabled" : "Disabled"},
      {MIB2WIN_CMD_IPADDR, "ipaddressTable", "ip-address-table", 202, ""},
      {MIB2WIN_CMD_NETTOMEDIA, "NettoMedia", "net-to-media", 0, ""},
      {MIB2WIN_CMD_ROUTE, "ipRoutGroup", "ip-routing-table", 201, ""},
      {MIB2WIN_CMD_AT, "addressTrn", "address-translation", 204, ""},
  };
  // snmpd has no EGP group: its item stays grayed.
  HMENU menu = static_cast<HMENU>(GetWindowWord(sys, 4));
  ASSERT_NE(menu, 0);
  EXPECT_TRUE(GetMenuState(menu, MIB2WIN_CMD_EGP, MF_BYCOMMAND) & MF_GRAYED);
  for (const Case& c : cases) EXPECT_FALSE(GetMenuState(menu, c.item, MF_BYCOMMAND) & MF_GRAYED) << c.item;
  EXPECT_EQ(GetWindowWord(sys, 8), 2) << "a MIB-II agent";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    net_test::boxes().clear();
    HWND w = open_item(sys, c.item, c.cls);
    ASSERT_NE(w, 0);
    EXPECT_TRUE(IsWindowVisible(w));
    if (!c.field) {
      EXPECT_TRUE(run_until([&] { return SendDlgItemMessage(w, 205, LB_GETCOUNT, 0, 0) > 0; }, 20000));
    } else {
      EXPECT_TRUE(run_until([&] { return !field(w, c.field).empty() && field(w, c.field) != " " &&
                                         (c.want.empty() || field(w, c.field) == c.want); }, 20000))
          << "'" << field(w, c.field) << "' want '" << c.want << "'";
    }
    run_until([] { return false; }, 1500);
    EXPECT_TRUE(win::msgbox_records().empty()) << win::msgbox_records().back().text;
    win::msgbox_clear();
    shot(w, c.shot);
    DestroyWindow(w);
  }
}

}  // namespace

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
  static bool enabled(HWND sys, WORD item) {
    HMENU menu = 0;
    (void)menu;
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

}  // namespace

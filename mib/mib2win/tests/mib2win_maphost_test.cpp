// The platform's map program opens the System Group window of a map object with its "MIB-II..."
// command, whatever the object's own module: the window polls the object's address with the object's
// community (net-snmp's snmpd in a namespace, over TAP). Needs root.
#include <cstring>

#include "maphost_peer.h"

namespace maphost_test {
namespace {

const char* const kIni = R"([Symbols]
8996=SNMP node
51=Hub
[8996]
Module=MIB2WIN
Entry=SNMP_GRP_CREATE_IP
Form=SNMP_GRP_CREATE_IP
[51]
Module=TESTDEV
Entry=DEV_BY_IPADDR
Form=CREATE_BY_IPADDR
[MIB2]
Module=MIB2WIN
Entry=SNMP_GRP_CREATE_IP
[Status]
PingSeconds=0
)";

class MapHostMib2 : public MapHostPeerBench {
 protected:
  // A hub on the agent's address, known by snmpd's read-write community only; an agent that serves
  // sysServices (a MIB-II agent for the window).
  MapHostMib2()
      : MapHostPeerBench(kIni, {{1, 8996, "node", {10, 79, 0, 1}, {0, 0, 0, 0, 0, 0}, "public"},
                                {2, 51, "hub", {10, 79, 0, 1}, {2, 0, 0x4C, 0, 0, 2}, "private"}},
                         "sysServices 72\n") {}
  static std::string text(HWND w, int id) {
    char t[128] = {};
    GetDlgItemText(w, id, t, sizeof t);
    return t;
  }
  // snmpget's value, an OID without its leading dot.
  std::string agent(const std::string& oid) const {
    std::string v = ns.snmpget_value(oid);
    if (!v.empty() && v.front() == '.') v.erase(0, 1);
    return v;
  }
};

TEST_F(MapHostMib2, TheMibIICommandOpensTheSystemGroupWindowOfTheSelectedObject) {
  ASSERT_EQ(FindWindow("snmpgrpstatus", nullptr), 0);
  const POINT p = row_point(1);
  win::click_client(list(), p.x, p.y);
  step();
  ASSERT_EQ(SendMessage(list(), LB_GETCURSEL, 0, 0), 1) << "the hub's row";
  command(IDM_MIB2);
  HWND sys = FindWindow("snmpgrpstatus", nullptr);
  ASSERT_NE(sys, 0) << (boxes().empty() ? "" : boxes().back());
  EXPECT_TRUE(IsWindowVisible(sys));
  EXPECT_EQ(GetWindow(sys, GW_OWNER), main_window());
  char caption[40] = {};
  GetWindowText(sys, caption, sizeof caption);
  EXPECT_STREQ(caption, "System Group");
  // Its probes reach the agent with the hub's community: the system group read back equals snmpget's.
  ASSERT_TRUE(run_real([&] { return !text(sys, 12).empty() && text(sys, 12) != " "; }, 6000))
      << (boxes().empty() ? "no box" : boxes().back());
  EXPECT_EQ(text(sys, 12), agent(".1.3.6.1.2.1.1.5.0"));
  EXPECT_EQ(text(sys, 15), agent(".1.3.6.1.2.1.1.6.0"));
  EXPECT_EQ(text(sys, 1), agent(".1.3.6.1.2.1.1.2.0"));
  EXPECT_TRUE(boxes().empty()) << boxes().back();
  EXPECT_TRUE(calls().empty()) << "the hub's own module is not called";
}

}  // namespace
}  // namespace maphost_test

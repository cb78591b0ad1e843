// MAPHOST against net-snmp's snmpd in a network namespace, reached over a TAP device: a map of that
// agent, its status ping, a window opened from the map that polls sysDescr through QUERYFNS from
// MAPHOST's task (the request databases MAPHOST started), and a trap sent with snmptrap listed under
// its object. Needs root.
#include <cstring>

#include "maphost_peer.h"

namespace maphost_test {
namespace {

using namespace peer_agent;

const char* const kPeerIni = R"([Symbols]
50=Polled node
[50]
Module=TESTDEV
Entry=DEV_SYSDESCR
Form=CREATE_BY_IPADDR
[Status]
PingSeconds=2
)";

class MapHostPeer : public MapHostPeerBench {
 protected:
  MapHostPeer() : MapHostPeerBench(kPeerIni, {{1, 50, "peerhost", {10, 79, 0, 1}, {0, 0, 0, 0, 0, 0}, "public"}}) {}
};

TEST_F(MapHostPeer, OpensAWindowThatPollsTheAgentFromMapHostsTask) {
  ASSERT_TRUE(run_real([&] { return row_text(0).find("\tNormal") != std::string::npos; }))
      << "the status ping: " << row_text(0);
  double_click_row(0);
  ASSERT_FALSE(calls().empty());
  const TestDevCall call = calls().back();
  ASSERT_EQ(call.entry, "DEV_SYSDESCR");
  ASSERT_TRUE(call.window) << "the polling window was refused";
  EXPECT_EQ(call.task, GetWindowTask(main_window()));
  auto sysdescr = reinterpret_cast<TestDevSysDescrFn>(GetProcAddress(GetModuleHandle("TESTDEV"), "TESTDEV_SYSDESCR"));
  ASSERT_TRUE(run_real([&] { return *sysdescr() != 0; })) << "no sysDescr came back";
  std::string expect = ns.snmpget(".1.3.6.1.2.1.1.1.0");
  ASSERT_EQ(expect.rfind("STRING: ", 0), 0u) << expect;
  expect = expect.substr(8);
  if (expect.size() >= 2 && expect.front() == '"') expect = expect.substr(1, expect.size() - 2);
  EXPECT_EQ(std::string(sysdescr()), expect);
  char title[256] = {};
  GetWindowText(call.window, title, sizeof title);
  EXPECT_EQ(std::string(title), expect) << "the window shows what it polled";
}

TEST_F(MapHostPeer, ATrapFromTheAgentIsListedUnderItsObject) {
  ASSERT_TRUE(run(ns.exec(std::string("snmptrap -v1 -c public ") + SUITE_IP + " .1.3.6.1.4.1.8072 " + LINUX_IP +
                          " 3 0 ''")));
  const HWND events = GetDlgItem(main_window(), IDC_EVENTS);
  ASSERT_TRUE(run_real([&] { return SendMessage(events, LB_GETCOUNT, 0, 0) > 0; })) << "no trap was listed";
  char line[200] = {};
  SendMessage(events, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_NE(std::string(line).find("peerhost 10.79.0.1: link up"), std::string::npos) << line;
}

}  // namespace
}  // namespace maphost_test

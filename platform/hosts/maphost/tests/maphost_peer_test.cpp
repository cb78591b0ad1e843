// MAPHOST against net-snmp's snmpd in a network namespace, reached over a TAP device: a map of that
// agent, its status ping, a window opened from the map that polls sysDescr through QUERYFNS from
// MAPHOST's task (the request databases MAPHOST started), and a trap sent with snmptrap listed under
// its object. Needs root.
#include <chrono>
#include <cstring>
#include <thread>

#include "maphost_fixture.h"
#include "peer_agent.h"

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

class MapHostPeer : public MapHostTest {
 protected:
  void SetUp() override {
    if (const std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    const std::vector<FixtureObject> objects = {{1, 50, "peerhost", {10, 79, 0, 1}, {0, 0, 0, 0, 0, 0}, "public"}};
    start(true, kPeerIni, [&] {
      win::test::write_file(host("machine.ini"), "[nic]\nkind=3c503\nmac=02:00:4C:00:00:01\nbase=0x300\nirq=3\n"
                                                 "wire=tap:" + device + "\n");
      win::test::write_file(host("c/ov/ovwin.ini"), std::string("[OpenView]\nether_base=300\nether_level=3\n"
                                                                "ip_address=") + SUITE_IP +
                                                        "\nBackgroundInterval=2\nBackgroundTrys=3\n"
                                                        "DefaultDataPath=C:\\OV\\DATA\n");
    }, objects);
    ASSERT_TRUE(watch.attach()) << "the stack did not open " << device;
    ASSERT_TRUE(ns.adopt(device)) << "the stack did not open " << device;
    ASSERT_TRUE(ns.start_agent()) << "snmpd did not answer in the namespace";
  }
  // Frames from the TAP device need real time to come in: the clock stands still while a request is
  // on its way, then moves 10 ms a step.
  template <typename Done>
  bool run_real(Done done, int steps = 3000) {
    for (int i = 0; i < steps && !done(); ++i) {
      watch.settle();
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  AgentNamespace ns;
  std::string device = device_name();
  net_test::PeerWatch watch;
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

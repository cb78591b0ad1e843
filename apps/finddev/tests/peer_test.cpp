// FINDDEV against net-snmp's agent in a network namespace over TAP: one snmpd answers on several
// addresses of the range, the others are nobody's; the parent window hears of exactly the answering
// addresses, across a block boundary too, and of the end of the run. Needs root.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "appenrol/appenrol.h"
#include "finder_fixture.h"
#include "peer_agent.h"

namespace {

using finder_test::Finder;
using namespace peer_agent;

class FinderPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    s = std::make_unique<net_test::StackSession>(net_test::Build::Card3c503, nic);
    ASSERT_TRUE(s->started());
    WritePrivateProfileString("OpenView", "ip_address", SUITE_IP, "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundInterval", "3", "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundTrys", "2", "C:\\OV\\OVWIN.INI");
    ASSERT_GE(s->load("APPENROL"), 32);
    ASSERT_EQ(s->proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1);
    registered = true;
    ASSERT_TRUE(ns.adopt(device));
    std::string listen;
    for (const char* a : AGENTS) {
      ASSERT_TRUE(run(ns.exec(std::string("ip addr add ") + a + "/16 dev " + device)));
      listen += std::string(listen.empty() ? "" : ",") + "udp:" + a + ":161";
    }
    net_test::write_host_file(dir.path() + "/snmpd.conf", "rocommunity public default\nview descr included .1.3.6.1.2.1.1.1\n"
                             "rocommunity partial default -V descr\nsysName peerhost\n");
    agent.start(ns, "snmpd -f -C -c " + dir.path() + "/snmpd.conf -Lo " + listen);
    for (const char* a : AGENTS) {
      bool up = false;
      for (int i = 0; i < 200 && !up; ++i) {
        up = run(ns.exec(std::string("snmpget -v1 -c public -t 0.5 -r 0 ") + a + " .1.3.6.1.2.1.1.5.0"));
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      ASSERT_TRUE(up) << "snmpd does not answer on " << a;
    }
    f = std::make_unique<Finder>(*s, true);
    Finder::setting("LAN", "DeviceRetries", "2");
    win::msgbox_clear();
  }
  void TearDown() override {
    f.reset();
    agent.stop();
    if (registered) s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
    s.reset();
  }

  static constexpr const char* AGENTS[] = {"10.79.0.4", "10.79.0.7", "10.79.0.254", "10.79.1.1"};
  AgentNamespace ns;
  net_test::TempDir dir;
  NsProgram agent;
  std::string device = device_name();
  std::unique_ptr<net_test::StackSession> s;
  std::unique_ptr<Finder> f;
  bool registered = false;
};

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(FinderPeer, TheParentHearsOfEveryAnsweringAddressAndOfTheEnd) {
  struct Case {
    const char *first, *last, *community;
    std::vector<std::string> found;
  } cases[] = {
      {"10.79.0.3", "10.79.0.9", "public", {"10.79.0.4", "10.79.0.7"}},
      {"10.79.0.252", "10.79.1.2", "public", {"10.79.0.254", "10.79.1.1"}},
      // A community the agent refuses gets no SNMP answer, but the addresses answered ARP.
      {"10.79.0.3", "10.79.0.8", "nobody", {"10.79.0.4", "10.79.0.7"}},
      // A community that may not read sysObjectID gets an error answer: no device.
      {"10.79.0.3", "10.79.0.8", "partial", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " to " + c.last + " as " + c.community);
    finder_test::reports().clear();
    ASSERT_TRUE(f->run(f->parent_text() + " " + c.first + " " + c.last + " " + c.community, 300000));
    EXPECT_EQ(sorted(Finder::found()), c.found);
    const auto& r = finder_test::reports();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front().lp, 0) << "the start report comes first";
    EXPECT_EQ(r.back().msg, FINDDEV_MSG_DONE);
    EXPECT_TRUE(Finder::of(FINDDEV_MSG_ERROR).empty());
    EXPECT_TRUE(net_test::boxes().empty());
  }
}

}  // namespace

// MAPHOST against net-snmp's snmpd in a network namespace the test makes, reached over a TAP device:
// the session's card sits on the device, the map holds the test's objects, MAPHOST.INI its
// registrations. Needs root; skips with the reason otherwise.
#pragma once

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "maphost_fixture.h"
#include "peer_agent.h"

namespace maphost_test {

#ifdef MAPHOST_SHIPPED_INI
// The MAPHOST.INI a fresh root gets.
inline std::string shipped_ini() {
  std::ifstream in(MAPHOST_SHIPPED_INI);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
#endif

class MapHostPeerBench : public MapHostTest {
 protected:
  // `agent_conf`: lines added to snmpd's configuration.
  MapHostPeerBench(std::string ini, std::vector<FixtureObject> objects, const std::string& agent_conf = "")
      : ns(agent_conf), m_ini(std::move(ini)), m_objects(std::move(objects)) {}

  void SetUp() override {
    if (const std::string why = skip_why(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    start(true, m_ini, [&] {
      win::test::write_file(host("machine.ini"), "[nic]\nkind=3c503\nmac=02:00:4C:00:00:01\nbase=0x300\nirq=3\n"
                                                 "wire=tap:" + device + "\n");
      win::test::write_file(host("c/ov/ovwin.ini"), std::string("[OpenView]\nether_base=300\nether_level=3\n"
                                                                "ip_address=") + peer_agent::SUITE_IP +
                                                        "\nBackgroundInterval=2\nBackgroundTrys=3\n"
                                                        "DefaultDataPath=C:\\OV\\DATA\n");
    }, m_objects);
    ASSERT_TRUE(watch.attach()) << "the stack did not open " << device;
    ASSERT_TRUE(start_peer()) << "the agent did not answer in the namespace on " << device;
  }
  // Why the bench cannot run here (empty: it can), and how its agent comes up on the TAP device.
  virtual std::string skip_why() const { return peer_agent::skip_reason(); }
  virtual bool start_peer() { return ns.adopt(device) && ns.start_agent(); }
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

  peer_agent::AgentNamespace ns;
  std::string device = peer_agent::device_name();
  net_test::PeerWatch watch;

 private:
  std::string m_ini;
  std::vector<FixtureObject> m_objects;
};

}  // namespace maphost_test

// The controls against net-snmp's snmpd over the whole road: a network namespace with the agent, a
// TAP device moved into it, a session whose 3C503 card sits on that device, APPHOST started through
// APPENROL, and a loop that lets frames in, moves the hand-driven clock and handles this task's
// messages until a condition holds. Needs root; the tests skip with the reason otherwise.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "appenrol/appenrol.h"
#include "net_session.h"
#include "peer_agent.h"

namespace controls_test {

// A `pass` script of the test's own for snmpd, in a directory of its own (the script finds files beside
// itself through "$(dirname "$0")").
class PassScript {
 public:
  PassScript(std::string prefix, const std::string& body) : m_prefix(std::move(prefix)) {
    net_test::write_host_file(path(), "#!/bin/sh\n" + body);
  }
  std::string conf() const { return "pass " + m_prefix + " /bin/sh " + path() + "\n"; }
  std::string path() const { return m_dir.path() + "/pass.sh"; }

 private:
  std::string m_prefix;
  net_test::TempDir m_dir;
};

// The maker's board and port name objects served by snmpd: rptrPortGrpMgmtName.G is "Group G uplinks",
// rptrPortMgmtName.G.P is "Port G.P".
inline PassScript& maker_names() {
  static PassScript script(".1.3.6.1.4.1.52.1.2.2",
                           "case \"$1\" in\n"
                           "  -g) case \"$2\" in\n"
                           "    .1.3.6.1.4.1.52.1.2.2.3.1.2.*) echo \"$2\"; echo string; echo \"Group ${2##*.} uplinks\" ;;\n"
                           "    .1.3.6.1.4.1.52.1.2.2.4.1.2.*) echo \"$2\"; echo string; echo \"Port ${2#.1.3.6.1.4.1.52.1.2.2.4.1.2.}\" ;;\n"
                           "  esac ;;\n"
                           "esac\n");
  return script;
}

class PeerBench : public ::testing::Test {
 protected:
  // `extra_conf`: lines added to snmpd's configuration; without `fixed_system` the agent's sysName and
  // sysLocation are not configured, so SETs may change them.
  explicit PeerBench(const std::string& extra_conf = "", bool fixed_system = true) : ns(extra_conf, fixed_system) {}

  void SetUp() override {
    if (const std::string why = skip_why(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    s = std::make_unique<net_test::StackSession>(net_test::Build::Card3c503, nic);
    ASSERT_TRUE(s->started());
    ASSERT_TRUE(watch.attach());
    WritePrivateProfileString("OpenView", "ip_address", peer_agent::SUITE_IP, "C:\\OV\\OVWIN.INI");
    // Requests made with the platform's interval poll every two seconds.
    WritePrivateProfileString("OpenView", "BackgroundInterval", "2", "C:\\OV\\OVWIN.INI");
    ASSERT_GE(s->load("APPENROL"), 32);
    ASSERT_EQ(s->proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1)
        << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    m_registered = true;
    ASSERT_TRUE(start_peer()) << "the agent did not answer in the namespace";
  }
  void TearDown() override {
    if (m_registered) {
      s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
      run_until([] { return false; }, 50);
    }
    s.reset();
  }

  // Frames from the TAP device reach the card, the clock moves 10 ms, this task handles its messages.
  template <typename Done>
  bool run_until(Done done, DWORD ms) {
    for (DWORD t = 0; t < ms && !done(); t += 10) {
      watch.settle();  // the clock stands still while a request is on its way
      s->poll();
      win::clock_advance(10);
      MSG m;
      while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  template <typename F>
  F proc(const char* module, const char* name) {
    return s->proc<F>(module, name);
  }

  // Why the bench cannot run here (empty: it can), and how its agent comes up on the TAP device.
  virtual std::string skip_why() const { return peer_agent::skip_reason(); }
  virtual bool start_peer() { return ns.adopt(device) && ns.start_agent(); }

  peer_agent::AgentNamespace ns;
  std::string device = peer_agent::device_name();
  std::unique_ptr<net_test::StackSession> s;
  net_test::PeerWatch watch;

 private:
  bool m_registered = false;
};

}  // namespace controls_test

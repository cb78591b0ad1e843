// Windows on request objects against snmpsim serving a recording the test writes, in a network
// namespace the test makes, reached over TAP through APPHOST, the stack, SNMPIF and QUERYFNS: the agent
// (the recording under one community, read back with net-snmp's snmpget and snmpwalk) and the bench
// that starts the session, loads the windows' modules and runs messages until a condition holds.
// Needs root.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "appenrol/appenrol.h"
#include "net_session.h"
#include "peer_agent.h"
#include "peer_watch.h"
#include "queryfns.h"

namespace peer_agent {

// snmpsim in an agent namespace, serving one recording under one community.
class RecordedAgent : public ProgramAgent {
 public:
  explicit RecordedAgent(std::string community) : m_community(std::move(community)) {}
  bool serve(const std::string& recording) {
    const std::string file = dir() + "/data/" + m_community + ".snmprec";
    net_test::write_host_file(file, recording);
    ::chmod(file.c_str(), 0644);
    return start_snmpsim(m_community);
  }
  // The value as net-snmp's snmpget reads it from the agent ("INTEGER: 5", "Hex-STRING: 80 00 ").
  std::string get(const std::string& oid) const {
    std::string out = output_of(exec("snmpget -v1 -On -c " + m_community + " " + LINUX_IP + " " + dotted(oid)));
    const size_t eq = out.find(" = ");
    out = eq == std::string::npos ? out : out.substr(eq + 3);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  // The lines of an snmpwalk of the subtree, "OID = value".
  std::string walk(const std::string& oid) const {
    return output_of(exec("snmpwalk -v1 -On -c " + m_community + " " + LINUX_IP + " " + dotted(oid)));
  }
  const std::string& community() const { return m_community; }

 private:
  static std::string dotted(const std::string& oid) { return oid.empty() || oid[0] == '.' ? oid : "." + oid; }
  std::string m_community;
};

class RecordedBench : public ::testing::Test {
 protected:
  // `modules`: the windows' modules, loaded after APPENROL and QUERYFNS.
  explicit RecordedBench(std::vector<std::string> modules) : m_modules(std::move(modules)) {}
  virtual ProgramAgent& peer() = 0;

  void SetUp() override {
    if (const std::string why = snmpsim_skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(peer().made());
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    s = std::make_unique<net_test::StackSession>(net_test::Build::Card3c503, nic);
    ASSERT_TRUE(s->started());
    WritePrivateProfileString("OpenView", "ip_address", SUITE_IP, "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundInterval", "2", "C:\\OV\\OVWIN.INI");
    ASSERT_GE(s->load("APPENROL"), 32);
    ASSERT_EQ(s->proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1);
    m_registered = true;
    ASSERT_GE(s->load("QUERYFNS"), 32);
    s->proc<decltype(&STARTDB)>("QUERYFNS", "STARTDB")();
    m_db = true;
    for (const std::string& m : m_modules) ASSERT_GE(s->load(m.c_str()), 32) << m;
    ASSERT_TRUE(peer().adopt(device));
    ASSERT_TRUE(watch.attach());
  }
  void TearDown() override {
    // The windows go while their libraries are loaded.
    for (HWND w : windows)
      if (IsWindow(w)) DestroyWindow(w);
    before_stop();
    if (m_db) s->proc<decltype(&STOPDB)>("QUERYFNS", "STOPDB")();
    if (m_registered) {
      s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
      run_for(50);
    }
    s.reset();
  }
  // What goes after the windows and before the request database closes.
  virtual void before_stop() {}

  // Once nothing is in flight, frames reach the card, the clock moves 10 ms and this task's messages run.
  void step() {
    watch.settle();
    s->poll();
    win::clock_advance(10);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void run_for(DWORD ms) {
    for (DWORD t = 0; t < ms; t += 10) step();
  }
  template <typename Done>
  bool run_until(Done done, DWORD ms) {
    for (DWORD t = 0; t < ms && !done(); t += 10) step();
    return done();
  }
  template <typename F>
  F proc(const char* module, const char* name) {
    return s->proc<F>(module, name);
  }
  static std::string text(HWND w, int id) {
    char t[128] = {};
    GetDlgItemText(w, id, t, sizeof t);
    return t;
  }
  static size_t count_boxes(const std::string& line) {
    size_t n = 0;
    for (const std::string& b : net_test::boxes()) n += b == line;
    return n;
  }

  std::string device = device_name();
  std::unique_ptr<net_test::StackSession> s;
  net_test::PeerWatch watch;
  std::vector<HWND> windows;  // the windows opened, destroyed at the end

 private:
  std::vector<std::string> m_modules;
  bool m_registered = false;
  bool m_db = false;
};

}  // namespace peer_agent

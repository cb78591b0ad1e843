// The bridge windows against snmpsim serving a recorded bridge (writecache on the writable objects) in
// a network namespace the test makes, reached over TAP through APPHOST, the stack, SNMPIF, the request
// objects and a CMTYREFS reference of a caller window. Needs root.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appenrol/appenrol.h"
#include "bridge_recording.h"
#include "cmtyrefs.h"
#include "net_session.h"
#include "peer_agent.h"
#include "peer_watch.h"
#include "queryfns.h"

namespace spanview_test {

using namespace peer_agent;

inline constexpr const char* COMMUNITY = "bridge";

// snmpsim in an agent namespace, serving one recording under COMMUNITY.
class BridgeAgent {
 public:
  BridgeAgent() {
    ::chmod(m_dir.path().c_str(), 0755);
    std::filesystem::create_directories(m_dir.path() + "/data");
    std::filesystem::create_directories(m_dir.path() + "/cache");
    ::chmod((m_dir.path() + "/cache").c_str(), 0777);
  }
  ~BridgeAgent() { stop(); }
  BridgeAgent(const BridgeAgent&) = delete;
  BridgeAgent& operator=(const BridgeAgent&) = delete;

  bool made() const { return m_ns.made(); }
  bool adopt(const std::string& device) const { return m_ns.adopt(device); }

  bool start(const Bridge& b) {
    const std::string file = m_dir.path() + "/data/" + COMMUNITY + ".snmprec";
    net_test::write_host_file(file, recording(b, COMMUNITY));
    ::chmod(file.c_str(), 0644);
    const std::string line = "exec " +
                             m_ns.exec("snmpsimd --data-dir=" + m_dir.path() + "/data --cache-dir=" + m_dir.path() +
                                       "/cache --agent-udpv4-endpoint=" + LINUX_IP +
                                       ":161 --process-user=nobody --process-group=nogroup --logging-method=null") +
                             " >/dev/null 2>&1";
    m_agent = ::fork();
    if (m_agent == 0) {
      ::setpgid(0, 0);
      ::execl("/bin/sh", "sh", "-c", line.c_str(), nullptr);
      ::_exit(127);
    }
    ::setpgid(m_agent, m_agent);
    for (int i = 0; i < 400; ++i) {
      if (run(m_ns.exec(std::string("snmpget -v1 -c ") + COMMUNITY + " -t 0.2 -r 0 " + LINUX_IP + " .1.3.6.1.2.1.1.5.0")))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void stop() {
    if (m_agent <= 0) return;
    ::kill(-m_agent, SIGTERM);
    int status = 0;
    ::waitpid(m_agent, &status, 0);
    m_agent = 0;
  }
  // The value as net-snmp's snmpget reads it from the agent ("INTEGER: 5", "Hex-STRING: 80 00 ").
  std::string get(const std::string& oid) const {
    std::string out = output_of(m_ns.exec(std::string("snmpget -v1 -On -c ") + COMMUNITY + " " + LINUX_IP + " " + oid));
    const size_t eq = out.find(" = ");
    out = eq == std::string::npos ? out : out.substr(eq + 3);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  // The lines of an snmpwalk of the subtree, "OID = value".
  std::string walk(const std::string& oid) const {
    return output_of(m_ns.exec(std::string("snmpwalk -v1 -On -c ") + COMMUNITY + " " + LINUX_IP + " " + oid));
  }

 private:
  AgentNamespace m_ns;
  net_test::TempDir m_dir;
  pid_t m_agent = 0;
};

inline std::string skip_why() {
  if (std::string why = skip_reason(); !why.empty()) return why;
  if (!have("snmpsimd")) return "needs snmpsimd (scripts/setup.sh installs snmpsim)";
  return {};
}

inline LRESULT CALLBACK caller_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

class BridgeBench : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = skip_why(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(agent.made());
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
    ASSERT_GE(s->load("CMTYREFS"), 32);
    ASSERT_GE(s->load("SPANVIEW"), 32);
    ASSERT_TRUE(agent.adopt(device));
    ASSERT_TRUE(watch.attach());
    WNDCLASS wc{};
    wc.lpfnWndProc = caller_proc;
    wc.lpszClassName = "BridgeCaller";
    RegisterClass(&wc);
  }
  void TearDown() override {
    // The windows go while their library is loaded.
    for (HWND w : windows)
      if (IsWindow(w)) DestroyWindow(w);
    if (caller && IsWindow(caller)) {
      s->proc<decltype(&VCNDELETEREFERENCE)>("CMTYREFS", "VCNDELETEREFERENCE")(caller);
      DestroyWindow(caller);
    }
    if (m_db) s->proc<decltype(&STOPDB)>("QUERYFNS", "STOPDB")();
    if (m_registered) {
      s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
      run_for(50);
    }
    s.reset();
  }

  // Starts the agent, makes the caller window and its reference; true once the reference is complete.
  bool serve(const Bridge& b) {
    if (!agent.start(b)) return false;
    caller = CreateWindow("BridgeCaller", "Device", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, 0, nullptr);
    DWORD ip;
    std::memcpy(&ip, LINUX_IP4, 4);
    char community[16] = "bridge";
    if (s->proc<decltype(&VCNNEWREFERENCE)>("CMTYREFS", "VCNNEWREFERENCE")(caller, ip, community, 1624, 1624) != VCN_OK)
      return false;
    auto getname = s->proc<decltype(&VCNGETCMTYNAME)>("CMTYREFS", "VCNGETCMTYNAME");
    return run_until(
        [&] {
          char out[40] = {};
          return getname(caller, 1, out) == VCN_OK;
        },
        60000);
  }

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
  // Types into an edit as the user would, replacing its text.
  static void retype(HWND w, int id, const std::string& t) { SetDlgItemText(w, id, t.c_str()); }
  static size_t count_boxes(const std::string& line) {
    size_t n = 0;
    for (const std::string& b : net_test::boxes()) n += b == line;
    return n;
  }

  BridgeAgent agent;
  std::string device = device_name();
  std::unique_ptr<net_test::StackSession> s;
  net_test::PeerWatch watch;
  HWND caller = 0;
  std::vector<HWND> windows;  // the bridge windows opened, destroyed at the end

 private:
  bool m_registered = false;
  bool m_db = false;
};

}  // namespace spanview_test

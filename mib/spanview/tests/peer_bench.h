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
class BridgeAgent : public ProgramAgent {
 public:
  bool start(const Bridge& b) {
    const std::string file = dir() + "/data/" + COMMUNITY + ".snmprec";
    net_test::write_host_file(file, recording(b, COMMUNITY));
    ::chmod(file.c_str(), 0644);
    return start_snmpsim(COMMUNITY);
  }
  // The value as net-snmp's snmpget reads it from the agent ("INTEGER: 5", "Hex-STRING: 80 00 ").
  std::string get(const std::string& oid) const {
    std::string out = output_of(exec(std::string("snmpget -v1 -On -c ") + COMMUNITY + " " + LINUX_IP + " " + oid));
    const size_t eq = out.find(" = ");
    out = eq == std::string::npos ? out : out.substr(eq + 3);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  // The lines of an snmpwalk of the subtree, "OID = value".
  std::string walk(const std::string& oid) const {
    return output_of(exec(std::string("snmpwalk -v1 -On -c ") + COMMUNITY + " " + LINUX_IP + " " + oid));
  }
};

inline LRESULT CALLBACK caller_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

class BridgeBench : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = snmpsim_skip_reason(); !why.empty()) GTEST_SKIP() << why;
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

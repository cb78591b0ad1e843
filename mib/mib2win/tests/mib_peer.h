// The MIB windows against net-snmp's snmpd over the whole road, as the controls' peer bench runs it,
// with an agent whose sysName and sysLocation are not configured (so SETs may change them) and
// helpers that read what the windows show and what net-snmp's tools read. Needs root.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <win16/input.h>
#include <win16/user_script.h>

#include "appenrol/appenrol.h"
#include "net_session.h"
#include "peer_agent.h"

namespace mib_test {

class MibPeer : public ::testing::Test {
 protected:
  // snmpd serves sysServices only when configured; the three texts stay settable.
  MibPeer() : ns("sysServices 72\n", false) {}

  void SetUp() override {
    if (const std::string why = peer_agent::skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    s = std::make_unique<net_test::StackSession>(net_test::Build::Card3c503, nic);
    ASSERT_TRUE(s->started());
    ASSERT_TRUE(watch.attach());
    WritePrivateProfileString("OpenView", "ip_address", peer_agent::SUITE_IP, "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundInterval", "2", "C:\\OV\\OVWIN.INI");
    ASSERT_GE(s->load("APPENROL"), 32);
    ASSERT_EQ(s->proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1);
    m_registered = true;
    ASSERT_TRUE(ns.adopt(device));
    ASSERT_TRUE(ns.start_agent()) << "snmpd did not answer in the namespace";
    ASSERT_GE(s->load("MIB2WIN"), 32);
    // The title strips poll through request objects, which need the task's MIB database.
    ASSERT_GE(s->load("QUERYFNS"), 32);
    s->proc<void (*)()>("QUERYFNS", "STARTDB")();
    m_db = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "MibPeerOwner";
    RegisterClass(&wc);
    owner = CreateWindow("MibPeerOwner", "Map", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, 0, 0, 0, nullptr);
  }
  void TearDown() override {
    if (owner) DestroyWindow(owner);
    if (m_db) s->proc<void (*)()>("QUERYFNS", "STOPDB")();
    if (m_registered) {
      s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
      run_until([] { return false; }, 50);
    }
    s.reset();
  }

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
  F proc(const char* name) {
    return s->proc<F>("MIB2WIN", name);
  }
  static std::string field(HWND w, int id) {
    char text[300] = {};
    GetDlgItemText(w, id, text, sizeof text);
    return text;
  }
  // snmpget's value without its type ("STRING: \"x\"" gives x, "INTEGER: 5" gives 5).
  std::string agent(const std::string& oid) const {
    std::string v = ns.snmpget(oid);
    const size_t colon = v.find(": ");
    if (colon != std::string::npos) v = v.substr(colon + 2);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  }
  std::string walk(const std::string& oid) const {
    return peer_agent::output_of(ns.exec(std::string("snmpwalk -v1 -On -c public ") + peer_agent::LINUX_IP + " " + oid));
  }
  // The window as the screen shows it, written beside the build for a look.
  static void shot(HWND w, const std::string& name) {
    win::screen_refresh();
    std::filesystem::create_directories(MIB_SCREENSHOT_DIR);
    EXPECT_TRUE(win::screenshot_png(std::string(MIB_SCREENSHOT_DIR) + "/" + name + ".png", w));
  }

  peer_agent::AgentNamespace ns;
  std::string device = peer_agent::device_name();
  std::unique_ptr<net_test::StackSession> s;
  net_test::PeerWatch watch;
  HWND owner = 0;

 private:
  bool m_registered = false;
  bool m_db = false;
};

}  // namespace mib_test

// The MIB windows against net-snmp's snmpd over the whole road, on the controls' peer bench,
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
#include "peer_bench.h"

namespace mib_test {

class MibPeer : public controls_test::PeerBench {
 protected:
  // snmpd serves sysServices only when configured; the three texts stay settable. `extra_conf`: more
  // lines of the agent's configuration.
  explicit MibPeer(const std::string& extra_conf = "") : PeerBench("sysServices 72\n" + extra_conf, false) {}

  void SetUp() override {
    PeerBench::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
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
    PeerBench::TearDown();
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
  // The agent counts interfaces made in the namespace in ifNumber only once it has read its interface
  // table again: reads the table until ifNumber counts them all; the count, or 0.
  int interfaces_known() const {
    const std::string links =
        std::to_string(std::stoi("0" + peer_agent::output_of(ns.exec("ip -o link show") + " | wc -l")));
    std::string known;
    for (int i = 0; i < 600; ++i) {
      walk(".1.3.6.1.2.1.2.2.1.1");
      if ((known = agent(".1.3.6.1.2.1.2.1.0")) == links) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(known, links) << peer_agent::output_of(ns.exec("ip -o link show"));
    return known == links ? std::stoi(links) : 0;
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

  HWND owner = 0;

 private:
  bool m_db = false;
};

}  // namespace mib_test

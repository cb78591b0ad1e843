// The MIB windows against net-snmp's snmpd over the whole road, on the controls' peer bench,
// with an agent whose sysName and sysLocation are not configured (so SETs may change them) and
// helpers that read what the windows show and what net-snmp's tools read. Needs root.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <win16/input.h>
#include <win16/user_script.h>

#include "appenrol/appenrol.h"
#include "mib2win.h"
#include "net_session.h"
#include "peer_agent.h"
#include "peer_bench.h"

namespace mib_test {

// snmpd with a configuration of the test's own (kept apart from the directory where the agent writes
// its persistent state, so it can be stopped and started again), listening at `listen`.
class OwnAgent {
 public:
  bool start(const peer_agent::AgentNamespace& ns, const std::string& listen) {
    const std::string conf = m_dir.path() + "/snmpd.conf";
    net_test::write_host_file(conf, "rocommunity public default\nrwcommunity private default\nsysServices 72\n");
    m_agent.start(ns, "snmpd -f -C -c " + conf + " -Lo udp:" + listen);
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60); std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(50)))
      if (peer_agent::run(ns.exec("snmpget -v1 -c public -t 0.5 -r 0 " + listen + " .1.3.6.1.2.1.1.5.0")))
        // The interface table read anew for every request.
        return peer_agent::run(ns.exec("snmpset -v2c -c private " + listen +
                                       " .1.3.6.1.4.1.8072.1.5.3.1.2.1.3.6.1.2.1.2.2 i 0"));
    return false;
  }
  void stop() { m_agent.stop(); }

 private:
  net_test::TempDir m_dir;
  peer_agent::NsProgram m_agent;
};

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
    // The library's windows go while it is loaded (the TCP window is owned by the owner's parent).
    for (const char* cls : {"snmpgrpstatus", "ifgroup", "addressTrn", "ipgroup", "ipaddressTable", "ipRoutGroup",
                            "NettoMedia", "ICMPGroup", "tcpgroup", "udpGroup", "egpgroup", "SNMP screen"})
      while (HWND w = FindWindow(cls, nullptr)) DestroyWindow(w);
    if (owner) DestroyWindow(owner);
    if (m_db) s->proc<void (*)()>("QUERYFNS", "STOPDB")();
    PeerBench::TearDown();
  }

  template <typename F>
  F proc(const char* name) {
    return s->proc<F>("MIB2WIN", name);
  }
  // The System Group window of the agent, shown.
  HWND open_system() {
    HWND w = proc<decltype(&SNMP_GRP_CREATE_IP)>("SNMP_GRP_CREATE_IP")(0, owner, 10, 10, community.c_str(),
                                                                     peer_agent::LINUX_IP4);
    if (w) ShowWindow(w, SW_SHOW);
    return w;
  }
  // Waits for the probes to finish (the texts read, the level known).
  bool probed(HWND sys) {
    if (!run_until([&] { return !field(sys, 3).empty() && !field(sys, 12).empty(); }, 30000)) return false;
    run_until([] { return false; }, 500);
    return true;
  }
  HWND open_item(HWND sys, WORD item, const char* cls) {
    SendMessage(sys, WM_COMMAND, item, 0);
    return FindWindow(cls, nullptr);
  }
  // A window of the class other than `but`, or 0.
  static HWND other_window(const char* cls, HWND but) {
    struct Look {
      const char* cls;
      HWND but, found;
    } look{cls, but, 0};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
          auto* l = reinterpret_cast<Look*>(lp);
          char name[64] = {};
          GetClassName(w, name, sizeof name);
          if (w != l->but && std::string(name) == l->cls) {
            l->found = w;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&look));
    return look.found;
  }
  static std::string field(HWND w, int id) {
    char text[300] = {};
    GetDlgItemText(w, id, text, sizeof text);
    return text;
  }
  std::string agent(const std::string& oid) const { return ns.snmpget_value(oid); }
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
  // The window as the screen shows it, written beside the build for a look; every text in it whole
  // but the device title's name field (helvtext 3), which shows the start of a long sysDescr.
  static void shot(HWND w, const std::string& name) {
    std::string cuts;
    std::istringstream lines(win::text_cuts_in(w));
    for (std::string line; std::getline(lines, line);)
      if (line.find(" in helvtext 3:") == std::string::npos) cuts += line + "\n";
    EXPECT_EQ(cuts, "") << name;
    win::screen_refresh();
    std::filesystem::create_directories(MIB_SCREENSHOT_DIR);
    EXPECT_TRUE(win::screenshot_png(std::string(MIB_SCREENSHOT_DIR) + "/" + name + ".png", w));
  }

  HWND owner = 0;
  std::string community = "private";

 private:
  bool m_db = false;
};

// The bench with snmpsim as the agent, adopted into the bench's namespace; the test serves its
// recording. Skipped where snmpsim is missing.
class SnmpsimPeer : public MibPeer {
 protected:
  using MibPeer::MibPeer;
  std::string skip_why() const override { return peer_agent::snmpsim_skip_reason(); }
  bool start_peer() override { return sim.adopt(device); }
  // The texts of the message boxes shown, in their order.
  static std::vector<std::string> box_texts() {
    std::vector<std::string> out;
    for (const auto& r : win::msgbox_records()) out.push_back(r.text);
    return out;
  }

  peer_agent::ProgramAgent sim;
};

}  // namespace mib_test

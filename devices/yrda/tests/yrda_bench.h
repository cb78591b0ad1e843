// YRDA against snmpsim serving a recorded concentrator (writecache on the writable objects) in a
// network namespace the test makes, reached over TAP through APPHOST, the stack, SNMPIF, the request
// objects and CMTYREFS. Needs root.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appenrol/appenrol.h"
#include "cmtyrefs.h"
#include "concentrator_recording.h"
#include "kord.h"
#include "net_session.h"
#include "peer_agent.h"
#include "peer_watch.h"
#include "queryfns.h"
#include "yrda.h"

namespace yrda_test {

using namespace peer_agent;

inline constexpr const char* COMMUNITY = "fddi";

class ConcentratorAgent : public ProgramAgent {
 public:
  bool start(const Concentrator& c) {
    const std::string file = dir() + "/data/" + COMMUNITY + ".snmprec";
    net_test::write_host_file(file, recording(c, COMMUNITY));
    ::chmod(file.c_str(), 0644);
    return start_snmpsim(COMMUNITY);
  }
  // The value as net-snmp's snmpget reads it ("INTEGER: 2").
  std::string get(const std::string& oid) const {
    std::string out = output_of(exec(std::string("snmpget -v1 -On -c ") + COMMUNITY + " " + LINUX_IP + " ." + oid));
    const size_t eq = out.find(" = ");
    out = eq == std::string::npos ? out : out.substr(eq + 3);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
};

// One cell of a board control as the control keeps it.
struct Cell {
  WORD status;
  BYTE ler;
};

class YrdaBench : public ::testing::Test {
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
    ASSERT_GE(s->load("YRDA"), 32);
    ASSERT_TRUE(agent.adopt(device));
    ASSERT_TRUE(watch.attach());
  }
  void TearDown() override {
    for (HWND w : windows)
      if (IsWindow(w)) DestroyWindow(w);
    if (m_db) s->proc<decltype(&STOPDB)>("QUERYFNS", "STOPDB")();
    if (m_registered) {
      s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
      run_for(50);
    }
    s.reset();
  }

  // The status window of the agent's device, shown.
  HWND open() {
    DWORD ip;
    std::memcpy(&ip, LINUX_IP4, 4);
    HWND w = s->proc<decltype(&YRDASTATUSCREATE)>("YRDA", "YRDASTATUSCREATE")(0, 10, 10, &ip, COMMUNITY);
    if (w) {
      windows.push_back(w);
      ShowWindow(w, SW_SHOW);
    }
    return w;
  }
  // Serves the concentrator and opens its window once the walk is over and every port has its state.
  HWND opened(const Concentrator& c, int boards, int cells) {
    if (!agent.start(c)) return 0;
    HWND w = open();
    if (!w) return 0;
    const bool ready = run_until(
        [&] {
          if (GetWindowWord(w, YRDA_WW_WALKED) != 1 || board_count(w) != boards) return false;
          int known = 0;
          for (int slot = 1; slot <= YRDA_SLOTS; ++slot)
            if (HWND b = GetDlgItem(w, slot - 1))
              for (int k = 0; k < cells_of(b); ++k) known += cell(w, slot, k).ler != 0;
          return known == cells;
        },
        90000);
    return ready ? w : 0;
  }
  static int board_count(HWND w) {
    int n = 0;
    for (int slot = 1; slot <= YRDA_SLOTS; ++slot) n += GetDlgItem(w, slot - 1) != 0;
    return n;
  }
  static Cell cell(HWND w, int slot, int index) {
    HWND b = GetDlgItem(w, slot - 1);
    HGLOBAL g = b ? static_cast<HGLOBAL>(GetWindowWord(b, KORD_WW_RECORD)) : 0;
    auto* r = g ? static_cast<KORD_BOARDREC*>(GlobalLock(g)) : nullptr;
    if (!r) return {0xFFFF, 0};
    const Cell c{r->port[index].status, r->port[index].ler};
    GlobalUnlock(g);
    return c;
  }
  // The cell count a board control keeps.
  static int cells_of(HWND b) {
    HGLOBAL g = b ? static_cast<HGLOBAL>(GetWindowWord(b, KORD_WW_RECORD)) : 0;
    auto* r = g ? static_cast<KORD_BOARDREC*>(GlobalLock(g)) : nullptr;
    if (!r) return -1;
    const int n = r->ports;
    GlobalUnlock(g);
    return n;
  }
  static WORD board_mode(HWND w, int slot) {
    HGLOBAL g = static_cast<HGLOBAL>(GetWindowWord(GetDlgItem(w, slot - 1), KORD_WW_RECORD));
    auto* r = g ? static_cast<KORD_BOARDREC*>(GlobalLock(g)) : nullptr;
    if (!r) return 0xFFFF;
    const WORD m = r->mode;
    GlobalUnlock(g);
    return m;
  }
  // A board control's menu choice, as the control tells its parent.
  static void board_menu(HWND w, WORD command, int slot, int cell_index) {
    SendMessage(w, KORDBOARD_NOTIFY, command, MAKELPARAM(static_cast<WORD>(cell_index), static_cast<WORD>(slot)));
  }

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

  ConcentratorAgent agent;
  std::string device = device_name();
  std::unique_ptr<net_test::StackSession> s;
  net_test::PeerWatch watch;
  std::vector<HWND> windows;

 private:
  bool m_registered = false;
  bool m_db = false;
};

}  // namespace yrda_test

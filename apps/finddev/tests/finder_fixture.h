// FINDDEV started as a program of a session of the test, on the stack's hand-driven clock: the test
// plays the parent window that the command line names and records every message it gets.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>
#include <win16/session.h>

#include "finddev.h"
#include "net_session.h"
#include "peer_watch.h"

namespace finder_test {

struct Report {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  DWORD at;  // session clock
};

inline std::vector<Report>& reports() {
  static std::vector<Report> r;
  return r;
}

inline LRESULT parent_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= FINDDEV_MSG_DONE && msg <= FINDDEV_MSG_ERROR) {
    reports().push_back({msg, wp, lp, win::clock_now()});
    return 0;
  }
  return DefWindowProc(h, msg, wp, lp);
}

// The address of a FOUND report as text.
inline std::string address_text(LPARAM lp) {
  const DWORD v = static_cast<DWORD>(lp);
  return std::to_string(v & 0xFF) + "." + std::to_string(v >> 8 & 0xFF) + "." + std::to_string(v >> 16 & 0xFF) + "." +
         std::to_string(v >> 24 & 0xFF);
}

class Finder {
 public:
  // `peer`: over a TAP device the clock stands still while a request is on its way.
  explicit Finder(net_test::StackSession& s, bool peer = false) : m_s(s), m_peer(peer) {
    if (m_peer) m_watch.attach();
    reports().clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = parent_proc;
    wc.hInstance = 0;
    wc.lpszClassName = "FinderParent";
    RegisterClass(&wc);
    m_parent = CreateWindow("FinderParent", "parent", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    // The discover database's directory and the program's settings.
    std::filesystem::create_directories(s.host("c/fdv"));
    setting("Database", "DbPath", "C:\\FDV");
  }
  ~Finder() {
    if (m_parent) DestroyWindow(m_parent);
    UnregisterClass("FinderParent", 0);
  }

  static void setting(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, FINDDEV_INI);
  }
  HWND parent() const { return m_parent; }
  std::string parent_text() const { return std::to_string(m_parent); }

  // Starts FINDDEV with the command line and runs the session until it has ended.
  bool run(const std::string& cmdline, DWORD real_ms = 120000) {
    start(cmdline);
    return run_until([&] { return *m_exit >= 0; }, real_ms);
  }
  void start(const std::string& cmdline) {
    m_exit = std::make_shared<int>(-1);
    win::session_start_program("FINDDEV", cmdline, SW_SHOWNORMAL, nullptr, nullptr,
                               [exit = m_exit](int code) { *exit = code; });
  }
  bool ended() const { return *m_exit >= 0; }
  // The run's exit code as it will be known (-1 until it has ended), also after the fixture has gone.
  std::shared_ptr<int> exit_code() const { return m_exit; }
  HWND window() const { return FindWindow("PaneCore_Class", "FindDev"); }

  // Frames reach the card, the clock moves 10 ms, the other tasks and this one run.
  void step() {
    if (m_peer) m_watch.settle();
    m_s.poll();
    win::clock_advance(10);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
    if (m_peer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  template <typename Done>
  bool run_until(Done done, DWORD real_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(real_ms);
    while (!done() && std::chrono::steady_clock::now() < end) step();
    return done();
  }

  static std::vector<Report> of(UINT msg) {
    std::vector<Report> out;
    for (const Report& r : reports())
      if (r.msg == msg) out.push_back(r);
    return out;
  }
  // The addresses reported found, in order (the start report left out).
  static std::vector<std::string> found() {
    std::vector<std::string> out;
    for (const Report& r : of(FINDDEV_MSG_FOUND))
      if (r.lp) out.push_back(address_text(r.lp));
    return out;
  }

 private:
  net_test::StackSession& m_s;
  bool m_peer;
  net_test::PeerWatch m_watch;
  HWND m_parent = 0;
  std::shared_ptr<int> m_exit = std::make_shared<int>(-1);
};

}  // namespace finder_test

// OIDBROWS started as a program of a session of the test, on the stack's hand-driven clock, with
// the communications host already running (registered by the test's own task): its window, its
// controls and the steps that let the stack, the host and the program run.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>
#include <win16/user_script.h>

#include "appenrol/appenrol.h"
#include "net_session.h"
#include "peer_watch.h"
#include "oidbrows_ids.h"
#include "oidtools.h"

namespace browser_test {

// An export of OIDTOOLS, which the program loaded (the tests reach the library as a module does).
template <typename F>
F* tool(const char* name) {
  return reinterpret_cast<F*>(GetProcAddress(GetModuleHandle("OIDTOOLS"), name));
}
#define OIDTOOLS_CALL(name) (*browser_test::tool<decltype(name)>(#name))

class Browser {
 public:
  // Over a TAP device, the clock waits for the agent's answers (see step()).
  explicit Browser(net_test::StackSession& s) : m_s(s) { m_watch.attach(); }
  ~Browser() { close(); }

  // Starts OIDBROWS with a command line; true when its window is up.
  bool start(const std::string& cmdline) {
    m_exit = std::make_shared<int>(-1);
    // The program may end after this object (with the session): the code goes to a shared cell.
    HINSTANCE h = win::session_start_program("OIDBROWS", cmdline, SW_SHOWNORMAL, nullptr, nullptr,
                                             [exit = m_exit](int code) { *exit = code; });
    if (h < 32) return false;
    return run_until([&] { return (m_window = FindWindow("morvaneoidbrows", nullptr)) != 0; }, 20000);
  }
  // Closes every window of the program and waits for it to end.
  void close() {
    if (m_window) {
      EnumWindows([](HWND h, LPARAM) {
        char cls[32] = {};
        GetClassName(h, cls, sizeof cls);
        if (lstrcmpi(cls, "morvaneoidbrows") == 0) PostMessage(h, WM_COMMAND, IDC_CANCEL, 0);
        return TRUE;
      }, 0);
      run_until([&] { return *m_exit >= 0; }, 5000);
    }
    m_window = 0;
  }

  // Frames reach the card, the clock moves 10 ms, the other tasks and this one run.
  void step() {
    m_watch.settle();  // over TAP, the clock stands still while a request is on its way
    m_s.poll();
    win::clock_advance(10);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  template <typename Done>
  bool run_until(Done done, DWORD ms) {
    for (DWORD t = 0; t < ms && !done(); t += 10) step();
    return done();
  }

  HWND window() const { return m_window; }
  HWND item(int id) const { return GetDlgItem(m_window, id); }
  HWND bar() const { return item(IDC_AGENTBAR); }
  void command(WPARAM id, LPARAM lp = 0) { SendMessage(m_window, WM_COMMAND, id, lp); }
  std::string text(int id) const {
    char t[512] = {};
    GetWindowText(item(id), t, sizeof t);
    return t;
  }
  std::string bar_status() const {
    char t[32] = {};
    GetWindowText(GetDlgItem(bar(), MIBTITLE_STATUS), t, sizeof t);
    return t;
  }
  static std::vector<std::string> lines_of(HWND list) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      std::string s(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
      SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
      s.resize(s.size() - 1);
      out.push_back(s);
    }
    return out;
  }
  std::vector<std::string> responses() const { return lines_of(item(IDC_RESPONSES)); }
  std::vector<std::string> response_oids() const { return lines_of(item(IDC_RESPONSE_OIDS)); }
  int response_count() const { return static_cast<int>(SendMessage(item(IDC_RESPONSES), LB_GETCOUNT, 0, 0)); }
  // Response line i alone (reading them all at every step of a long walk costs more than the walk).
  std::string response(int i) const {
    HWND list = item(IDC_RESPONSES);
    std::string s(static_cast<size_t>(std::max<LRESULT>(0, SendMessage(list, LB_GETTEXTLEN, i, 0))) + 1, '\0');
    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
    s.resize(std::strlen(s.c_str()));
    return s;
  }
  bool query_ended() const {
    const int n = response_count();
    return n > 0 && response(n - 1).rfind("-------------  End Query:  ", 0) == 0;
  }
  // Opens the tree at a node and walks the agent under it; the lines of this query.
  std::vector<std::string> walk(const char* node, DWORD ms = 120000) {
    command(IDC_CLEAR);
    SendMessage(item(IDC_TREEGROUP), TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>(node));
    command(IDC_QUERY);
    run_until([&] { return query_ended(); }, ms);
    return responses();
  }
  // Types an address into the agent bar and presses Enter, as the user names an agent.
  void enter_address(const char* ip) {
    HWND edit = GetDlgItem(GetDlgItem(bar(), MIBTITLE_COMBO), 1001);
    SetWindowText(edit, ip);
    SendMessage(edit, WM_CHAR, VK_RETURN, 0);
  }
  // Chooses response line i as a click would.
  void choose(int i) {
    SendMessage(item(IDC_RESPONSES), LB_SETCURSEL, i, 0);
    command(IDC_RESPONSES, MAKELPARAM(item(IDC_RESPONSES), LBN_SELCHANGE));
  }
  int exit_code() const { return *m_exit; }

 private:
  net_test::StackSession& m_s;
  net_test::PeerWatch m_watch;
  HWND m_window = 0;
  std::shared_ptr<int> m_exit = std::make_shared<int>(-1);
};

}  // namespace browser_test

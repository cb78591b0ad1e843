// What the session tests of the simulated LAN share: a session on a hand-driven clock over a root,
// the clock stepped 10 ms at a time until a condition holds, and the lines of a list box.
#pragma once

#include <string>
#include <vector>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>

namespace lan_test {

inline bool start_session(const std::string& root) {
  win::SessionOptions o;
  o.root = root;
  o.clock = win::ClockMode::Manual;
  o.debug_output = "none";
  return win::session_start(o);
}

inline void step() {
  win::clock_advance(10);
  win::pump_messages();
}

// Steps the clock until `done` holds or `bound_ms` of session time have gone; the time it took.
template <typename F>
DWORD run_until(F done, DWORD bound_ms) {
  const DWORD from = GetTickCount();
  while (!done() && GetTickCount() - from < bound_ms) step();
  return GetTickCount() - from;
}

inline std::string item(HWND list, int i) {
  char buf[256] = {};
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
  return buf;
}

inline std::vector<std::string> items(HWND list) {
  std::vector<std::string> v;
  for (int i = 0, n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); i < n; ++i) v.push_back(item(list, i));
  return v;
}

}  // namespace lan_test

// What the session tests of the simulated LAN share: a session on a hand-driven clock over a root,
// the clock stepped 10 ms at a time until a condition holds, the lines of a list box, and the demo
// LAN with the map SIMLAN starts on it.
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

// The demo as a user starts it: a session on `root`, SIMLAN putting the demo LAN on the segment and
// starting MAPHOST. `start_demo` waits for the map's window (false when it does not come up);
// `end_demo` closes the map, waits for SIMLAN to end with it and ends the session.
struct DemoMap {
  bool started = false, ended = false;
  HWND map = 0, list = 0;
};

inline bool start_demo(const std::string& root, DemoMap& d, int list_id) {
  if (!start_session(root)) return false;
  d.started = true;
  if (win::session_start_program("SIMLAN", "C:\\SIM\\DEMO.LAN MAPHOST", SW_SHOWNORMAL, nullptr, nullptr,
                                 [&d](int) { d.ended = true; }) < 32)
    return false;
  run_until([&] { return (d.map = FindWindow("MapHost", nullptr)) != 0; }, 30000);
  d.list = d.map ? GetDlgItem(d.map, list_id) : 0;
  return d.map != 0;
}

inline void end_demo(DemoMap& d) {
  if (!d.started) return;
  if (d.map && IsWindow(d.map)) SendMessage(d.map, WM_CLOSE, 0, 0);
  run_until([&] { return d.ended; }, 5000);
  win::session_end();
}

}  // namespace lan_test

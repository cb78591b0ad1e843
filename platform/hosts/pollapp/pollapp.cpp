// POLLAPP (stand-in for the outside LAN-monitor polling application): started by MAPHOST as one of
// its applications, it registers its window with TESKPOLL's polling-application interface, holds the
// targets each LAN-monitor agent polls as long as they are objects of the map, and reports the
// targets' states: those the client tells it (TESK_MSG_TARGETSTATE) and those MAPHOST's status pings
// find, in the platform's event log.
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include <windows.h>

#include "maprecord.h"
#include "ovlib.h"
#include "pollapp.h"

namespace {

constexpr UINT STATE_TIMER = 1, STATE_TIMER_MS = 1000;
constexpr const char* LOG_SOURCE = "POLLAPP";

using RegisterFn = int16_t (*)(HWND);
using TargetStateFn = int16_t (*)(DWORD);

struct Program {
  HINSTANCE instance = 0;
  HWND platform = 0, window = 0;
  HINSTANCE teskpoll = 0;
  bool registered_with_teskpoll = false;
  std::map<DWORD, std::set<DWORD>> targets;  // agent -> its polled targets (octets in memory order)
  std::map<DWORD, ovmap::CommState> seen;    // target -> its state on the map when last looked at
};
Program g;

template <typename F>
F teskpoll_proc(const char* name) {
  return g.teskpoll ? reinterpret_cast<F>(GetProcAddress(g.teskpoll, name)) : nullptr;
}

int16_t to_platform(UINT msg, LPARAM lp) {
  if (!IsWindow(g.platform)) return OV_ERR_NOTWINDOW;
  return static_cast<int16_t>(SendMessage(g.platform, msg, reinterpret_cast<WPARAM>(g.window), lp));
}

std::string address_text(DWORD ip) {
  BYTE b[4];
  std::memcpy(b, &ip, 4);
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return text;
}

void log(const std::string& text, int16_t severity = OV_SEVERITY_INFO) {
  OV_LOGEVENT(LOG_SOURCE, "Targets", severity, text.c_str());
}

// Every object of the map with valid addresses, by address (octets in memory order), read from the
// map as it stands; false when the map does not open.
bool read_map(std::map<DWORD, ovmap::CommState>* states) {
  WORD db = 0;
  if (OV_DBOPEN(nullptr, OV_MODE_READONLY, &db) != OV_OK) return false;
  WORD id = OV_WALK_START, symbol = 0;
  while (OV_DBNEXT(db, &id, &symbol) == OV_OK) {
    BYTE key[OV_KEY_SIZE];
    ovmap::Record r{};
    if (OV_BUILDKEY(symbol, id, key) != OV_OK || OV_DBREAD(db, key, r.data()) != OV_OK) continue;
    const auto f = ovmap::read_record(r);
    DWORD ip;
    std::memcpy(&ip, f.ip.data(), 4);
    if (f.addresses_valid) states->emplace(ip, f.state);
  }
  OV_DBCLOSE(db);
  return true;
}

bool polled_anywhere(DWORD target) {
  for (const auto& [agent, set] : g.targets)
    if (set.count(target)) return true;
  return false;
}

LRESULT on_poll_table(WPARAM operation, const BYTE* record) {
  if (!record) return 0;
  DWORD agent, target;
  std::memcpy(&agent, record + POLLAPP_REC_AGENT, 4);
  std::memcpy(&target, record + POLLAPP_REC_TARGET, 4);
  switch (operation) {
    case POLLAPP_OP_ADD: {
      std::map<DWORD, ovmap::CommState> states;
      const auto it = read_map(&states) ? states.find(target) : states.end();
      if (it == states.end()) return POLLAPP_NOT_HELD;
      g.targets[agent].insert(target);
      g.seen.emplace(target, it->second);
      return POLLAPP_ACCEPTED;
    }
    case POLLAPP_OP_DELETE_TARGET:
      for (auto& [a, set] : g.targets) set.erase(target);
      g.seen.erase(target);
      return 1;
    case POLLAPP_OP_DELETE_AGENT: {
      const auto it = g.targets.find(agent);
      if (it == g.targets.end()) return 1;
      const std::set<DWORD> left = it->second;
      g.targets.erase(it);
      for (DWORD t : left)
        if (!polled_anywhere(t)) g.seen.erase(t);
      return 1;
    }
    default: return 0;
  }
}

// A target's state as TESK_MSG_TARGETSTATE gives it: wParam 1 answers, -1 in alarm; lParam the
// address with its first octet high.
void on_target_state(WPARAM state, LPARAM lp) {
  const DWORD high_first = static_cast<DWORD>(lp);
  const DWORD ip = ((high_first >> 24) & 0xFF) | ((high_first >> 8) & 0xFF00) | ((high_first << 8) & 0xFF0000) |
                   ((high_first << 24) & 0xFF000000u);
  const bool alarm = static_cast<WORD>(state) == POLLAPP_TARGET_ALARM;
  log(address_text(ip) + (alarm ? " is in alarm" : " answers"), alarm ? OV_SEVERITY_WARNING : OV_SEVERITY_INFO);
}

// MAPHOST's status pings keep each object's state in the map: a polled target whose state changed
// is reported as the agents' own reports are.
void check_targets() {
  std::map<DWORD, ovmap::CommState> states;
  if (g.seen.empty() || !read_map(&states)) return;
  for (auto& [target, last] : g.seen) {
    const auto it = states.find(target);
    if (it == states.end() || it->second == last) continue;
    last = it->second;
    if (last == ovmap::CommState::Normal) {
      if (auto ok = teskpoll_proc<TargetStateFn>("TESKPINGTARGETOK")) ok(target);
    } else if (last == ovmap::CommState::Unreachable) {
      if (auto alarm = teskpoll_proc<TargetStateFn>("TESKPINGTARGETALARM")) alarm(target);
    }
  }
}

HGLOBAL describe() {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, OV_DESCRIBE_SIZE);
  if (char* p = h ? static_cast<char*>(GlobalLock(h)) : nullptr) {
    std::snprintf(p, OV_DESCRIBE_SIZE - 1, "%s", POLLAPP_DESCRIPTION);
    GlobalUnlock(h);
  }
  return h;
}

void unregister_from_teskpoll() {
  if (g.registered_with_teskpoll)
    if (auto unreg = teskpoll_proc<RegisterFn>("TESKUNREGISTERPOLLINGAPPLICATION")) unreg(g.window);
  g.registered_with_teskpoll = false;
}

}  // namespace

extern "C" LRESULT POLLAPPWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case POLLAPP_MSG_POLLTABLE: return on_poll_table(wp, reinterpret_cast<const BYTE*>(lp));
    case POLLAPP_MSG_TARGETSTATE: on_target_state(wp, lp); return 0;
    case WM_TIMER: check_targets(); return 0;
    case OV_MSG_DESCRIBE: return describe();
    case OV_MSG_REBUILD: return 0;  // targets are looked up in the map as they come
    case OV_MSG_QUERY: return 1;
    case OV_MSG_SHUTDOWN:
      unregister_from_teskpoll();
      to_platform(OV_MSG_UNREGISTERAPP, 0);
      return 0;
    case WM_DESTROY:
      unregister_from_teskpoll();
      PostQuitMessage(0);
      return 0;
    default: return OV_DEFWINDOWPROC(hwnd, msg, wp, lp);
  }
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int) {
  if (previous) return 0;  // one polling application per session
  g = Program{};
  g.instance = instance;
  char path[144];
  int unread = 0, number = 0, platform = 0, cookie = 0;
  if (!command_line ||
      std::sscanf(command_line, "%143s %d %d %d %d", path, &unread, &number, &platform, &cookie) != 5 ||
      platform <= 0 || platform > 0xFFFF || !IsWindow(static_cast<HWND>(platform))) {
    MessageBox(0, "POLLAPP is started by the map program.", "POLLAPP", MB_OK | MB_ICONINFORMATION);
    return 1;
  }
  g.platform = static_cast<HWND>(platform);
  WNDCLASS wc{};
  wc.lpfnWndProc = POLLAPPWNDPROC;
  wc.hInstance = instance;
  wc.lpszClassName = POLLAPP_CLASS;
  RegisterClass(&wc);
  g.window = CreateWindow(POLLAPP_CLASS, "POLLAPP", 0, 0, 0, 0, 0, 0, 0, instance, nullptr);
  if (!g.window || to_platform(OV_MSG_REGISTERAPP, MAKELPARAM(instance, static_cast<WORD>(cookie))) != OV_OK) {
    to_platform(OV_MSG_INITCOMPLETE, OV_ERR_INIT);
    if (g.window) DestroyWindow(g.window);
    return 1;
  }
  const HINSTANCE teskpoll = LoadLibrary("TESKPOLL");
  g.teskpoll = teskpoll < 32 ? 0 : teskpoll;
  auto reg = teskpoll_proc<RegisterFn>("TESKREGISTERPOLLINGAPPLICATION");
  const int16_t code = reg ? reg(g.window) : -1;
  g.registered_with_teskpoll = code == 0;
  if (!reg)
    log("TESKPOLL is not built: no LAN-monitor agent's targets are held.", OV_SEVERITY_WARNING);
  else if (code != 0)
    log("Another polling application is registered with TESKPOLL (code " + std::to_string(code) + ").",
        OV_SEVERITY_WARNING);
  SetTimer(g.window, STATE_TIMER, STATE_TIMER_MS, nullptr);
  to_platform(OV_MSG_INITCOMPLETE, 0);
  MSG m;
  while (GetMessage(&m, 0, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  unregister_from_teskpoll();
  if (g.teskpoll) FreeLibrary(g.teskpoll);
  g = Program{};
  return static_cast<int>(m.wParam);
}

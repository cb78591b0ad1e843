// Stand-in for APPHOST, the outside communications host: reports its window to APPENROL, starts the
// stack's libraries in their order (each with its own box on failure), gives SNMPIF its server window
// and answers its two server messages, drives the receive road (PD_DELIVER_PACKET), SNMPIF's retries
// and NETCORE's time-outs from a timer, and shuts the stack down in reverse order on WM_DESTROY.
// `bin/win APPHOST` runs it on its own until it is ended.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>
#include <win16/session.h>

#include "snmpif/snmpif.h"

namespace {

constexpr UINT TIMER_ID = 1;
constexpr UINT TICK_MS = 10;
constexpr int DELIVERIES_PER_TICK = 20;  // PD_DELIVER_PACKET calls (of at most 10 frames) per tick
const char CLASS_NAME[] = "AppHostWindow";

using Notify = int16_t (*)(HWND);
using NotifyVoid = int16_t (*)(void);
using Periodic = int (*)(void);
using PeriodicWord = WORD (*)(void);
using Queued = WORD (*)(void);
using SendRequest = WORD (*)(HWND, HINSTANCE, WORD, WORD, WORD, WORD, const void*, DEST_RECORD*, WORD, const void*,
                             const DWORD*, WORD, DWORD);
using RequestInfo = WORD (*)(SNMPIF_INFO_RECORD*);

// One library of the stack, in start-up order.
struct Stage {
  const char* module;
  const char* startup;
  bool startup_takes_window;
  const char* shutdown;
  bool shutdown_takes_window;
  bool optional;  // skipped when the tree was built without it
  HINSTANCE instance = 0;
  bool started = false;
};

Stage g_stages[] = {
    {"NICDRV", "_NICDRV_STARTUP_NOTIFY", true, "_NICDRV_SHUTDOWN_NOTIFY", false, false},
    {"FRAMEBUF", "_PKTQ_STARTUP_NOTIFY", true, "_PKTQ_SHUTDOWN_NOTIFY", false, false},
    {"DISPATCH", "_DISPATCH_STARTUP_NOTIFY", false, "_DISPATCH_SHUTDOWN_NOTIFY", false, false},
    {"IPPATHS", "IPPATHS_STARTUP_NOTIFY", true, "IPPATHS_SHUTDOWN_NOTIFY", false, false},
    {"NETCORE", "_NETCORE_STARTUP_NOTIFY", true, "_NETCORE_SHUTDOWN_NOTIFY", false, false},
    {"SNMPIF", "SNMPIF_STARTUP_NOTIFY", true, "SNMPIF_SHUTDOWN_NOTIFY", false, true},
    {"MORVAP", "MORVAP_STARTUP_NOTIFY", true, "MORVAP_SHUTDOWN_NOTIFY", true, true},
};

struct Calls {
  Periodic deliver = nullptr;
  Queued queued = nullptr;
  PeriodicWord retry = nullptr;
  NotifyVoid time_outs = nullptr;
  SendRequest send_request = nullptr;
  RequestInfo request_info = nullptr;
};
Calls g_calls;
bool g_stack_up = false;

FARPROC proc(const char* module, const char* name) {
  HMODULE h = GetModuleHandle(module);
  return h ? GetProcAddress(h, name) : nullptr;
}

void debug(const std::string& text) { OutputDebugString(("APPHOST: " + text + "\r\n").c_str()); }

// Libraries that import NICDRV bind to the build loaded first, so the host loads it before any of them;
// the kernel picks the build machine.ini [nic] kind names.
void load_driver_build() {
  if (GetModuleHandle("NICDRV")) return;
  g_stages[0].instance = LoadLibrary("NICDRV");
}

void stop_stack(HWND hwnd) {
  for (int i = static_cast<int>(std::size(g_stages)) - 1; i >= 0; --i) {
    Stage& s = g_stages[i];
    if (s.started) {
      FARPROC f = proc(s.module, s.shutdown);
      if (f && s.shutdown_takes_window)
        reinterpret_cast<Notify>(f)(hwnd);
      else if (f)
        reinterpret_cast<NotifyVoid>(f)();
      s.started = false;
    }
  }
  g_stack_up = false;
}

bool start_stack(HWND hwnd) {
  for (Stage& s : g_stages) {
    if (!s.instance) {
      const HINSTANCE h = LoadLibrary(s.module);
      s.instance = h >= 32 ? h : 0;
    }
    FARPROC f = s.instance ? proc(s.module, s.startup) : nullptr;
    if (!f) {
      if (s.optional) continue;
      debug(std::string("cannot load ") + s.module);
      stop_stack(hwnd);
      return false;
    }
    const int16_t ok = s.startup_takes_window ? reinterpret_cast<Notify>(f)(hwnd) : reinterpret_cast<NotifyVoid>(f)();
    if (!ok) {
      debug(std::string(s.startup) + " failed");
      stop_stack(hwnd);
      return false;
    }
    s.started = true;
  }
  if (auto set_server = reinterpret_cast<Notify>(proc("SNMPIF", "SNMPIF_SET_SERVER_WINDOW"))) set_server(hwnd);
  g_calls.deliver = reinterpret_cast<Periodic>(proc("DISPATCH", "PD_DELIVER_PACKET"));
  g_calls.queued = reinterpret_cast<Queued>(proc("FRAMEBUF", "_RECEIVEPACKETSQUEUED"));
  g_calls.retry = reinterpret_cast<PeriodicWord>(proc("SNMPIF", "SNMPIF_RETRY_PKTS"));
  g_calls.time_outs = reinterpret_cast<NotifyVoid>(proc("NETCORE", "_NETCORE_CHECK_TIME_OUTS"));
  g_calls.send_request = reinterpret_cast<SendRequest>(proc("SNMPIF", "SEND_SNMP_REQUEST"));
  g_calls.request_info = reinterpret_cast<RequestInfo>(proc("SNMPIF", "SNMPIF_GET_REQUEST_INFO"));
  g_stack_up = true;
  return true;
}

void deliver_frames() {
  if (!g_stack_up) return;
  for (int i = 0; i < DELIVERIES_PER_TICK && g_calls.deliver; ++i) {
    g_calls.deliver();
    if (g_calls.queued && g_calls.queued() == 0) break;
  }
}

void periodic() {
  if (!g_stack_up) return;
  deliver_frames();
  if (g_calls.retry) g_calls.retry();
  if (g_calls.time_outs) g_calls.time_outs();
}

LRESULT host_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_TIMER:
      if (wp == TIMER_ID) periodic();
      return 0;
    case SNMPIF_MSG_SENDREQUEST: {
      const auto* r = reinterpret_cast<const SNMPIF_REQUEST_RECORD*>(lp);
      if (!r || !g_calls.send_request) return 20503;
      return g_calls.send_request(r->reply_window, r->template_module, r->request_id, r->kind, r->per_packet, r->form,
                                  r->request_template, r->dest, 0, r->set_value, r->instances, r->tries, 0);
    }
    case SNMPIF_MSG_REQUESTINFO: {
      auto* info = reinterpret_cast<SNMPIF_INFO_RECORD*>(lp);
      return info && g_calls.request_info ? g_calls.request_info(info) : 20503;
    }
    case WM_DESTROY:
      KillTimer(hwnd, TIMER_ID);
      stop_stack(hwnd);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
  if (previous) {  // one host per session
    std::fprintf(win::task_stderr(), "APPHOST: a communications host is already running in this session\n");
    return 1;
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = host_proc;
  wc.hInstance = instance;
  wc.lpszClassName = CLASS_NAME;
  if (!RegisterClass(&wc)) return 2;
  HWND hwnd = CreateWindow(CLASS_NAME, "Communications host", WS_OVERLAPPED, 0, 0, 200, 100, 0, 0, instance, nullptr);
  if (!hwnd) return 3;
  ShowWindow(hwnd, show);
  load_driver_build();
  const HINSTANCE enrol = LoadLibrary("APPENROL");
  if (enrol >= 32)
    if (auto report = reinterpret_cast<Notify>(GetProcAddress(enrol, "REG_APPHOST_WND_HANDLE"))) report(hwnd);
  if (!start_stack(hwnd)) {
    DestroyWindow(hwnd);
  } else {
    SetTimer(hwnd, TIMER_ID, TICK_MS, nullptr);
  }
  // Between messages the host waits in PeekMessage, which lets the other programs run and wakes when
  // the wire brings something; frames then go up the receive road at once instead of at the next tick.
  MSG msg;
  for (;;) {
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    deliver_frames();
  }
  if (enrol >= 32) {
    if (auto report = reinterpret_cast<Notify>(GetProcAddress(enrol, "REG_APPHOST_WND_HANDLE"))) report(0);
    FreeLibrary(enrol);
  }
  for (int i = static_cast<int>(std::size(g_stages)) - 1; i >= 0; --i)
    if (g_stages[i].instance) {
      FreeLibrary(g_stages[i].instance);
      g_stages[i].instance = 0;
    }
  return g_stack_up ? 0 : static_cast<int>(msg.wParam);
}

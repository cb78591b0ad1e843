// APPENROL: starts APPHOST for the first registered program and waits (bounded) until the host reports
// its window; posts WM_DESTROY to it when the last one unregisters. State is shared by all tasks.
#include "appenrol.h"

namespace {

WORD g_count = 0;
HINSTANCE g_host = 0;  // below 32: the start failed
HWND g_host_window = 0;

void start_failed_box() {
  MessageBox(0, "Error in the APPENROL DLL loading the APPHOST application.", "Terminal Application Error",
             MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
}

bool host_running() { return g_host_window != 0 && IsWindow(g_host_window); }

bool start_host() {
  g_host_window = 0;
  char empty[2] = {0, 0};
  UINT show[2] = {2, SW_HIDE};
  LOADPARMS params{0, empty, show, nullptr};
  g_host = LoadModule("APPHOST.EXE", &params);
  return g_host >= 32;
}

// Yields until the host has reported a live window; false when it ended first or took too long.
bool wait_for_host() {
  const DWORD start = GetTickCount();
  while (!host_running()) {
    if (g_host < 32 || GetModuleUsage(g_host) == 0) return false;
    if (GetTickCount() - start >= APPENROL_HOST_WAIT_MS) return false;
    Yield();
  }
  return true;
}

}  // namespace

extern "C" {

int16_t COMM_REGISTER_APPLICATION(void) {
  // A host already running (started by hand, or still ours) serves; one that ended on its own (its
  // window gone) is started anew, like the first one.
  const bool live = g_host_window != 0 && IsWindow(g_host_window);
  const bool start = (g_count == 0 && !live) || (g_host_window != 0 && !live);
  if (start && !start_host()) {
    start_failed_box();
    return 0;
  }
  ++g_count;
  if (!wait_for_host()) {
    --g_count;
    start_failed_box();
    return 0;
  }
  return 1;
}

int16_t COMM_UNREGISTER_APPLICATION(void) {
  if (g_count == 0) return 0;
  if (--g_count == 0 && g_host >= 32 && host_running()) {
    // Only a host this library started is ended; the next registration starts a new one and must
    // wait for that one's window.
    PostMessage(g_host_window, WM_DESTROY, 0, 0);
    g_host_window = 0;
  }
  return 1;
}

int16_t REG_APPHOST_WND_HANDLE(HWND hwnd) {
  g_host_window = hwnd;
  return 1;
}

}  // extern "C"

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  UnlockData(0);
  return 1;
}

int WEP(int) { return 1; }

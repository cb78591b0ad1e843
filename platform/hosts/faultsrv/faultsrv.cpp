// Stand-in for the error-box server FAULTSRV: registers its window with FAULTBOX, shows each error
// text under its caption in a message box (after the sender has been answered), one box at a time,
// holds the boxes while locked, and ends on WM_CLOSE. Records that arrive while a box is up wait in a
// bounded queue; what does not fit is counted and logged.
#include <cstring>
#include <deque>
#include <string>

#include <windows.h>

#include "faultbox.h"

namespace {

constexpr UINT kShowNext = WM_USER + 10;
constexpr const char* kClassName = "FaultSrv";
constexpr size_t kMaxPending = 256;

struct Pending {
  std::string text;
  std::string caption;
};

std::deque<Pending> g_pending;
bool g_locked = false;
bool g_show_posted = false;
bool g_showing = false;  // a box is up: its modal loop must not open the next one inside it
unsigned long g_dropped = 0;

void ask_to_show(HWND hwnd) {
  if (g_locked || g_showing || g_show_posted || g_pending.empty()) return;
  g_show_posted = PostMessage(hwnd, kShowNext, 0, 0) != FALSE;
}

LRESULT server_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case FAULTBOX_MSG_SHOW: {
      const auto* rec = reinterpret_cast<const FAULTBOX_RECORD*>(lp);
      if (!rec) return 0;
      // The record is FAULTBOX's one static record: copy it before the sender goes on.
      Pending p{std::string(rec->text, strnlen(rec->text, FAULTBOX_TEXT)),
                std::string(rec->caption, strnlen(rec->caption, FAULTBOX_TEXT))};
      std::string line = "FAULTSRV: " + p.caption + ": " + p.text + "\n";
      OutputDebugString(line.c_str());
      if (g_pending.size() >= kMaxPending) {
        ++g_dropped;
        line = "FAULTSRV: queue full, " + std::to_string(g_dropped) + " error box(es) not shown\n";
        OutputDebugString(line.c_str());
        return 1;
      }
      g_pending.push_back(std::move(p));
      ask_to_show(hwnd);
      return 1;
    }
    case FAULTBOX_MSG_LOCK:
      g_locked = wp != 0;
      ask_to_show(hwnd);
      return 1;
    case kShowNext: {
      g_show_posted = false;
      if (g_locked || g_pending.empty()) return 0;
      Pending p = std::move(g_pending.front());
      g_pending.pop_front();
      g_showing = true;
      MessageBox(hwnd, p.text.c_str(), p.caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
      g_showing = false;
      ask_to_show(hwnd);
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      FAULTSRV_UNREGISTER(hwnd);
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int) {
  if (!previous) {
    WNDCLASS wc{};
    wc.lpfnWndProc = server_proc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    if (!RegisterClass(&wc)) return 1;
  }
  HWND hwnd = CreateWindow(kClassName, "Error Server", WS_OVERLAPPED, 0, 0, 0, 0, 0, 0, instance, nullptr);
  if (!hwnd) return 1;
  // Another server already has the registration: leave it the work.
  if (!FAULTSRV_REGISTER(hwnd)) {
    DestroyWindow(hwnd);
    return 0;
  }
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

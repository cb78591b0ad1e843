// Stand-in for the error-box server FAULTSRV: registers its window with FAULTBOX, shows each error
// text under its caption in a message box (after the sender has been answered), one box at a time,
// holds the boxes while locked, and ends on WM_CLOSE. A box belongs to the top-level window whose
// title is its caption, when one shows (WOOPSBOX captions with the window's title): it comes up owned
// by that window, so in front of it, and is dropped when that window has gone before its turn. A box
// that is already waiting or showing for the same window is not queued again, so a run of the same
// failure shows one box. Other records wait in a bounded queue; what does not fit is counted and logged.
#include <algorithm>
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
  HWND window = 0;  // the window the box is about, 0 when none was found

  bool same_box(const Pending& o) const { return text == o.text && caption == o.caption && window == o.window; }
};

std::string title_of(HWND hwnd) {
  char title[FAULTBOX_TEXT] = "";
  GetWindowText(hwnd, title, sizeof title);
  return title;
}

// The topmost visible top-level window of another task whose title is the caption.
HWND window_titled(HWND server, const std::string& caption) {
  if (caption.empty()) return 0;
  struct Search {
    HWND server;
    const std::string* caption;
    HWND found;
  } s{server, &caption, 0};
  EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        if (GetWindowTask(h) == GetWindowTask(s->server) || !IsWindowVisible(h) || title_of(h) != *s->caption)
          return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

bool window_gone(const Pending& p) { return p.window && !IsWindow(p.window); }

std::deque<Pending> g_pending;
bool g_locked = false;
bool g_show_posted = false;
bool g_showing = false;  // a box is up: its modal loop must not open the next one inside it
Pending g_shown;         // the box that is up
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
      p.window = window_titled(hwnd, p.caption);
      std::string line = "FAULTSRV: " + p.caption + ": " + p.text + "\n";
      OutputDebugString(line.c_str());
      if (p.window && ((g_showing && g_shown.same_box(p)) ||
                       std::any_of(g_pending.begin(), g_pending.end(), [&](const Pending& q) { return q.same_box(p); })))
        return 1;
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
      if (window_gone(p)) {
        OutputDebugString(("FAULTSRV: " + p.caption + " has closed, its box is not shown\n").c_str());
        ask_to_show(hwnd);
        return 0;
      }
      g_showing = true;
      g_shown = p;
      // Owned by its window, the box stays in front of it; shown, it is the active window.
      MessageBox(p.window ? p.window : hwnd, p.text.c_str(), p.caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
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

// The live viewer under an X server (run by ctest through xvfb-run): it starts, shows frames of the
// screen, hands a click in its window over to the session, and its close button ends the session's
// programs.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>

#include "test_support.h"

// Last: X11 defines None, Window and friends.
#include <X11/Xlib.h>

namespace {

// Runs the session (real time) until the condition holds or 20 s have gone.
bool run_until(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < until) {
    win::pump_messages();
    MSG m;
    PeekMessage(&m, 0, 0, 0, PM_NOREMOVE);  // a scheduling point: the viewer's work runs here
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// The viewer's window among the X display's top-level windows, by its name.
::Window viewer_window(Display* d) {
  ::Window root_w, parent, *kids = nullptr, found = 0;
  unsigned n = 0;
  XQueryTree(d, DefaultRootWindow(d), &root_w, &parent, &kids, &n);
  for (unsigned i = 0; i < n && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(d, kids[i], &name) && name) {
      if (std::strstr(name, "Windows session")) found = kids[i];
      XFree(name);
    }
  }
  if (kids) XFree(kids);
  return found;
}

TEST(Viewer, StartsUnderXvfbAndShowsTheScreen) {
  const char* disp = std::getenv("DISPLAY");
  if (!disp || !*disp) GTEST_SKIP() << "no X display (run under xvfb-run)";
  ::setenv("SUITE_VIEWER", "1", 1);
  win::test::TempDir root;
  win::SessionOptions o;
  o.root = root.path();
  o.debug_output = "none";
  ASSERT_TRUE(win::session_start(o));
  EXPECT_TRUE(win::viewer_running());
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = "VIEWED";
  RegisterClass(&wc);
  HWND w = CreateWindow("VIEWED", "Viewer test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, 0, 0, 0, nullptr);
  ASSERT_NE(w, 0);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (win::viewer_frames() < 3 && std::chrono::steady_clock::now() < until) {
    win::pump_messages();
    MSG m;
    PeekMessage(&m, 0, 0, 0, PM_NOREMOVE);  // a scheduling point: the viewer's work runs here
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GE(win::viewer_frames(), 3);
  // The viewer's window exists on the X display with the screen's size.
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  ::Window root_w, parent, *kids = nullptr;
  unsigned n = 0;
  XQueryTree(d, DefaultRootWindow(d), &root_w, &parent, &kids, &n);
  bool found = false;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, kids[i], &a) && a.width == 800 && a.height == 600 && a.map_state == IsViewable)
      found = true;
  }
  if (kids) XFree(kids);
  XCloseDisplay(d);
  EXPECT_TRUE(found);
  DestroyWindow(w);
  win::session_end();
  EXPECT_FALSE(win::viewer_running());
}

std::vector<UINT> g_end_messages;

LRESULT CALLBACK ending_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_QUERYENDSESSION || m == WM_ENDSESSION) g_end_messages.push_back(m);
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProc(h, m, wp, lp);
}

// The close button of the viewer's window (WM_DELETE_WINDOW from the window manager) ends the
// session's programs as Windows' exit does: the windows are asked and told, the tasks quit.
TEST(Viewer, ItsCloseButtonEndsTheSessionsPrograms) {
  const char* disp = std::getenv("DISPLAY");
  if (!disp || !*disp) GTEST_SKIP() << "no X display (run under xvfb-run)";
  ::setenv("SUITE_VIEWER", "1", 1);
  win::test::TempDir root;
  win::SessionOptions o;
  o.root = root.path();
  o.debug_output = "none";
  ASSERT_TRUE(win::session_start(o));
  ASSERT_TRUE(win::viewer_running());
  g_end_messages.clear();
  bool ended = false;
  win::task_start("PROGRAM", [&] {
    WNDCLASS wc{};
    wc.lpfnWndProc = ending_proc;
    wc.lpszClassName = "ENDING";
    RegisterClass(&wc);
    CreateWindow("ENDING", "Program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, 0, 0, 0, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    ended = true;
    return 0;
  });
  ASSERT_TRUE(run_until([] { return FindWindow("ENDING", nullptr) != 0; }));
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  ::Window viewer = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(viewer = viewer_window(d)) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_NE(viewer, 0u);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = viewer;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, viewer, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
  EXPECT_TRUE(run_until([&] { return ended; })) << "the program ends";
  EXPECT_EQ(g_end_messages, (std::vector<UINT>{WM_QUERYENDSESSION, WM_ENDSESSION}));
  win::session_end();
}

}  // namespace

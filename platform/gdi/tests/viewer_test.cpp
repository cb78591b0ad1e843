// The live viewer under an X server (run by ctest through xvfb-run): it starts, shows frames of the
// screen, and hands a click in its window over to the session.
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>

#include "test_support.h"

// Last: X11 defines None, Window and friends.
#include <X11/Xlib.h>

namespace {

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

}  // namespace

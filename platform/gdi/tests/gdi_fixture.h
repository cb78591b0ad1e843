// A session per test (manual clock, temporary root) with helpers for drawing probes and windows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include <windows.h>
#include <win16/display.h>
#include <win16/input.h>
#include <win16/session.h>

#include "test_support.h"

namespace win::test {

class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_root.path().empty());
    SessionOptions o;
    o.root = m_root.path();
    o.clock = ClockMode::Manual;
    o.debug_output = "none";
    ASSERT_TRUE(session_start(o));
  }
  void TearDown() override { session_end(); }
  const std::string& root() const { return m_root.path(); }

  // A memory DC with a white colour bitmap of the given size.
  HDC canvas(int w, int h) {
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(0, screen);
    SelectObject(dc, bm);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    m_canvases.push_back({dc, bm});
    return dc;
  }

  // The bounding box of the pixels of colour c in a canvas area (empty when none).
  static RECT ink_box(HDC dc, RECT area, COLORREF c) {
    RECT b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (GetPixel(dc, x, y) == c) {
          b.left = std::min(b.left, x);
          b.top = std::min(b.top, y);
          b.right = std::max(b.right, x + 1);
          b.bottom = std::max(b.bottom, y + 1);
        }
    if (b.left == INT32_MAX) return RECT{0, 0, 0, 0};
    return b;
  }

 private:
  TempDir m_root;
  std::vector<std::pair<HDC, HBITMAP>> m_canvases;
};

// A window class whose procedure calls a per-test function first (messages are recorded).
struct Recorder {
  std::vector<MSG> msgs;
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> handler;
  int count(UINT m) const {
    int n = 0;
    for (auto& x : msgs) n += x.message == m;
    return n;
  }
  const MSG* last(UINT m) const {
    for (auto it = msgs.rbegin(); it != msgs.rend(); ++it)
      if (it->message == m) return &*it;
    return nullptr;
  }
};
inline Recorder& recorder() {
  static Recorder r;
  return r;
}
inline LRESULT CALLBACK recording_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  recorder().msgs.push_back(MSG{h, m, wp, lp, 0, POINT{0, 0}});
  LRESULT r = 0;
  if (recorder().handler && recorder().handler(h, m, wp, lp, &r)) return r;
  return DefWindowProc(h, m, wp, lp);
}
inline void register_class(const char* name, UINT style = 0, HBRUSH bg = HBRUSH(COLOR_WINDOW + 1),
                           WNDPROC proc = recording_proc) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = bg;
  wc.lpszClassName = name;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  ASSERT_NE(RegisterClass(&wc), 0);
}

}  // namespace win::test

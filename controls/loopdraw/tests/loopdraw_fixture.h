// A session with LOOPDRAW loaded, a ring window (the owner) that records the click notifications and
// answers them as the test asks, and walks of rings of n stations.
#pragma once

#include <cstring>

#include "loopdraw.h"
#include "widgets_fixture.h"

#define L(name) (util_test::export_of<decltype(name)>(m_loopdraw, #name))

namespace loopdraw_test {

inline std::vector<LOOPDRAW_CLICK>& clicks() {
  static std::vector<LOOPDRAW_CLICK> v;
  return v;
}
inline LRESULT& click_answer() {
  static LRESULT a = 0;
  return a;
}

inline LRESULT CALLBACK owner_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == LOOPDRAW_NOTIFY_CLICK && wp == LOOPDRAW_NOTIFY_KEY) {
    clicks().push_back(*reinterpret_cast<const LOOPDRAW_CLICK*>(lp));
    return click_answer();
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// Station i of a test ring: address 08-00-5A-00-00-(i + 1); colours in turn.
inline LOOPDRAW_STATION station(int i, DWORD extra = 0) {
  static const DWORD colours[] = {RING_GREEN, RING_BLUE, RING_RED, RING_YELLOW, RING_MAGENTA, RING_BLACK};
  LOOPDRAW_STATION s{};
  const BYTE a[6] = {0x08, 0x00, 0x5A, 0x00, 0x00, static_cast<BYTE>(i + 1)};
  std::memcpy(s.address, a, 6);
  s.mask = colours[i % 6] | (i % 4 == 3 ? RING_OUTLINED : RING_FILLED) | extra;
  std::snprintf(s.name, sizeof s.name, "hub %d", i + 1);
  return s;
}

class LoopdrawTest : public widgets_test::WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    clicks().clear();
    click_answer() = 0;
    m_loopdraw = load("LOOPDRAW");
    ASSERT_GE(m_loopdraw, 32);
    WNDCLASS wc{};
    wc.lpfnWndProc = owner_proc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "LoopdrawTestOwner";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void TearDown() override {
    if (m_owner && IsWindow(m_owner)) DestroyWindow(m_owner);
    WidgetsTest::TearDown();
  }

  HWND owner(int cx = 360, int cy = 280) {
    if (!m_owner) {
      m_owner = CreateWindow("LoopdrawTestOwner", "FDDI Ring", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20,
                             cx, cy, 0, 0, 0, nullptr);
      win::pump_messages();
    }
    return m_owner;
  }

  HWND map(int kind = LOOPDRAW_KIND_MAP, int direction = -1, int cx = 340, int cy = 240, int capacity = 500) {
    RECT oc;
    GetClientRect(owner(cx + 20, cy + 40), &oc);
    RMAP_PLACE place{4, 4, static_cast<int16_t>(cx), static_cast<int16_t>(cy)};
    HWND h = L(RMAP_WINCREATE)(owner(), &place, kind, capacity, direction);
    win::pump_messages();
    return h;
  }

  // One walk of n stations (extra mask bits for the stations in `marked`).
  static void walk(HWND h, int n, DWORD extra = 0, int marked = -1) {
    SendMessage(h, LOOPDRAW_MSG_BEGINWALK, 0, 0);
    for (int i = 0; i < n; ++i) {
      LOOPDRAW_STATION s = station(i, marked < 0 || i == marked ? extra : 0);
      SendMessage(h, LOOPDRAW_MSG_ADDSTATION, 0, reinterpret_cast<LPARAM>(&s));
    }
    SendMessage(h, LOOPDRAW_MSG_ENDWALK, 0, 0);
    win::pump_messages();
  }

  // The info boxes open on a map.
  static std::vector<HWND> boxes(HWND map) {
    std::vector<HWND> v;
    for (HWND c = GetWindow(map, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[32] = {};
      GetClassName(c, cls, sizeof cls);
      if (std::string(cls) == LOOPDRAW_CLASS_INFO) v.push_back(c);
    }
    return v;
  }

  // The centre of the first symbol of a colour found on the map's client (scanning rows), or {-1, -1}.
  static POINT find_colour(HWND map, COLORREF c) {
    win::screen_refresh();
    RECT r;
    GetClientRect(map, &r);
    for (int y = 0; y < r.bottom; ++y)
      for (int x = 0; x < r.right - 12; ++x)
        if (pixel(map, x, y) == c) return POINT{x + 3, y + 3};
    return POINT{-1, -1};
  }

  // The height of the first symbol of a colour on the map (zoom makes it grow).
  static int symbol_height(HWND map, COLORREF c) {
    const POINT p = find_colour(map, c);
    if (p.x < 0) return 0;
    int y = p.y - 3;
    while (pixel(map, p.x, y) == c) ++y;
    return y - (p.y - 3);
  }

  HINSTANCE m_loopdraw = 0;
  HWND m_owner = 0;
};

}  // namespace loopdraw_test

// A session with KORD and the tests' chassis module KORDHOST loaded, a parent window that records
// KORDBOARD_NOTIFY, and the screen probes and golden images of the WIDGETS tests.
#pragma once

#include "kord.h"
#include "widgets_fixture.h"

#define K(name) (util_test::export_of<decltype(name)>(m_kord, #name))

namespace kord_test {

struct Notice {
  WPARAM command;
  int16_t port;
  WORD board;
};

inline std::vector<Notice>& notices() {
  static std::vector<Notice> v;
  return v;
}

inline LRESULT CALLBACK chassis_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == KORDBOARD_NOTIFY) {
    notices().push_back({wp, static_cast<int16_t>(LOWORD(lp)), HIWORD(lp)});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

class KordTest : public widgets_test::WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    notices().clear();
    m_kord = load("KORD");
    m_host = load("KORDHOST");
    ASSERT_GE(m_kord, 32);
    ASSERT_GE(m_host, 32);
    WNDCLASS wc{};
    wc.lpfnWndProc = chassis_proc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "KordTestChassis";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void TearDown() override {
    if (m_chassis && IsWindow(m_chassis)) DestroyWindow(m_chassis);
    WidgetsTest::TearDown();
  }

  HWND chassis(int cx = 320, int cy = 300) {
    if (!m_chassis) {
      m_chassis = CreateWindow("KordTestChassis", "Chassis", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20,
                               cx, cy, 0, 0, 0, nullptr);
      win::pump_messages();
    }
    return m_chassis;
  }

  // A board of `ports` ports in the chassis, every port in `status`, visible range 0..min(ports, 10 or 12) - 1.
  HWND board(int number, int ports, int status = 1, int kind = 1, int x = 10) {
    HWND b = K(KORDBOARD_CREATE)(m_host, chassis(), 200 + number, x, 10, number, kind, 0);
    K(KORDBOARD_NUMPORTS_SET)(b, ports);
    K(KORDBOARD_TOP_PORT_SET)(b, 0);
    K(KORDBOARD_BOTTOM_PORT_SET)(b, ports > 12 ? 9 : ports - 1);
    for (int p = 0; p < ports; ++p) K(KORDBOARD_STATUS_SET)(b, p, status);
    win::pump_messages();
    return b;
  }

  // The client point at the middle of cell k.
  static POINT cell_centre(int k) { return POINT{13, 52 + 15 * k + 8}; }
  void click_cell(HWND b, int k) {
    const POINT p = cell_centre(k);
    win::click_client(b, p.x, p.y);
    win::pump_messages();
  }

  // A pixel inside cell k away from its text (the left edge of the cell, below its top frame).
  static COLORREF cell_colour(HWND b, int k) {
    win::screen_refresh();
    return pixel(b, 1, 52 + 15 * k + 2);
  }

  HINSTANCE m_kord = 0;
  HINSTANCE m_host = 0;
  HWND m_chassis = 0;
};

}  // namespace kord_test

// A HANDYLIB session with the display layers: the form library TESTFORM loaded, a "helvtext" class
// standing in for the control library's (it paints its text and notes whether it was made with a
// text at all), and a visible owner window that records the commands it gets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <win16/input.h>
#include <win16/user_script.h>

#include "handylib_fixture.h"

namespace handylib_test {

struct DisplayRecords {
  std::vector<WORD> commands;             // WM_COMMAND ids at the owner
  std::map<WORD, bool> made_without_text;  // "helvtext" children by id: lpszName was null
};

inline DisplayRecords& display_records() {
  static DisplayRecords r;
  return r;
}

inline LRESULT CALLBACK helvtext_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
      display_records().made_without_text[static_cast<WORD>(GetWindowWord(hwnd, GWW_ID))] = cs->lpszName == nullptr;
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      char text[128] = {};
      GetWindowText(hwnd, text, sizeof text);
      RECT r;
      GetClientRect(hwnd, &r);
      SetBkMode(dc, TRANSPARENT);
      SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
      DrawText(dc, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

inline LRESULT CALLBACK owner_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && lp == 0) display_records().commands.push_back(wp);
  return DefWindowProc(hwnd, msg, wp, lp);
}

class DisplayTest : public HandyLibTest {
 protected:
  void SetUp() override {
    HandyLibTest::SetUp();
    display_records() = DisplayRecords{};
    m_forms = load("TESTFORM");
    ASSERT_GE(m_forms, 32);
    // Global, as a control library's classes are: windows of any module's instance may use them.
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = helvtext_proc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "helvtext";
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.lpfnWndProc = owner_proc;
    wc.lpszClassName = "FormTestOwner";
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "FormWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
  }

  HWND owner() {
    if (!m_owner) {
      m_owner = CreateWindow("FormTestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 300, 200, 0, 0, 0,
                             nullptr);
      win::pump_messages();
    }
    return m_owner;
  }


 public:
  static std::string text_of(HWND hwnd) {
    char buf[256] = {};
    GetWindowText(hwnd, buf, sizeof buf);
    return buf;
  }
  static std::string class_of(HWND hwnd) {
    char buf[64] = {};
    GetClassName(hwnd, buf, sizeof buf);
    return buf;
  }
  static void click_center(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    win::click_client(hwnd, r.right / 2, r.bottom / 2);
  }
  // A window's rectangle in the client coordinates of its parent.
  static RECT rect_in_parent(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(GetParent(hwnd), &a);
    ScreenToClient(GetParent(hwnd), &b);
    return RECT{a.x, a.y, b.x, b.y};
  }
 protected:
  std::vector<win::MessageBoxRecord> boxes() const { return win::msgbox_records(); }

  HINSTANCE m_forms = 0;
  HWND m_owner = 0;
};

}  // namespace handylib_test

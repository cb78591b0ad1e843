// A fixture for the user layer's tests: a fresh session with a hand-driven clock, the fixture module
// on the module path, and a visible parent window that records the WM_COMMAND notifications it gets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>
#include <win16/ui.h>
#include <win16/user_script.h>

#include "test_support.h"

namespace win::test {

struct Notice {
  WORD id;
  HWND control;
  int code;
};

inline std::vector<Notice>& notices() {
  static std::vector<Notice> n;
  return n;
}

inline LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) {
    notices().push_back(Notice{wp, static_cast<HWND>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_root.path().empty());
    SessionOptions o;
    o.root = m_root.path();
    o.clock = ClockMode::Manual;
    o.module_path = USER_TESTMODS;
    o.debug_output = "none";
    ASSERT_TRUE(session_start(o));
    notices().clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = parent_proc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "UserTestParent";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void TearDown() override { session_end(); }

  HINSTANCE fixture_module() {
    HINSTANCE h = LoadLibrary("TESTUI.DLL");
    EXPECT_GE(h, 32);
    return h;
  }

  // A visible top-level window at (x, y) that records notifications.
  HWND parent(int x = 40, int y = 40, int cx = 400, int cy = 300) {
    HWND h = CreateWindow("UserTestParent", "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, cx, cy, 0, 0, 0, nullptr);
    pump_messages();
    return h;
  }

  // A child control of the parent.
  HWND control(HWND p, const char* cls, DWORD style, int id, int x = 10, int y = 10, int cx = 120, int cy = 80,
               const char* text = "") {
    HWND h = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, p, static_cast<HMENU>(id), 0, nullptr);
    pump_messages();
    return h;
  }

  // Client point (x, y) of hwnd, clicked.
  void click_at(HWND hwnd, int x, int y) { click_client(hwnd, x, y); }

  // The centre of a control, clicked.
  void click_center(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    click_client(hwnd, r.right / 2, r.bottom / 2);
  }

  std::vector<int> codes_from(WORD id) {
    std::vector<int> v;
    for (const Notice& n : notices())
      if (n.id == id) v.push_back(n.code);
    return v;
  }

  const std::string& root() const { return m_root.path(); }

 private:
  TempDir m_root;
};

inline std::string text_of(HWND h) {
  char buf[256] = {};
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

}  // namespace win::test

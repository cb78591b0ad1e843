// Test support of the display controls: a session with a visible parent window that records what
// the controls tell it, pixel probes of the screen, typing into dialogs, and exact golden images
// compared with what the screen shows (CONTROLS_GOLDEN_DIR; UPDATE_GOLDEN=1 rewrites them with the
// list of the font files they were drawn with, and the screen's image is written to
// CONTROLS_SCREENSHOT_DIR for a look). Other font files fail the comparison with one message.
#pragma once

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <win16/input.h>
#include <win16/user_script.h>

#include "util_session.h"

namespace controls_test {

struct Told {
  HWND to;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

inline std::vector<Told>& told() {
  static std::vector<Told> v;
  return v;
}

// What a parent window hears from its controls.
inline bool is_notice(UINT msg) {
  // WM_COMMAND, and the device title's 1175, 1176 and SNMPIF_MSG_SETFAILED 1226.
  return msg == WM_COMMAND || msg == 1175 || msg == 1176 || msg == 1226;
}

inline LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (is_notice(msg)) {
    told().push_back({hwnd, msg, wp, lp});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

class ControlTest : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    told().clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = parent_proc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "WidgetsTestParent";
    ASSERT_NE(RegisterClass(&wc), 0);
  }

  // The controls go before their library is unloaded.
  void TearDown() override {
    if (m_parent && IsWindow(m_parent)) DestroyWindow(m_parent);
    SessionTest::TearDown();
  }

  // A visible top-level window whose client area the controls sit in.
  HWND parent(int cx = 320, int cy = 200) {
    if (!m_parent) {
      m_parent = CreateWindow("WidgetsTestParent", "Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40,
                              cx, cy, 0, 0, 0, nullptr);
      win::pump_messages();
    }
    return m_parent;
  }

  static std::string text_of(HWND hwnd) {
    char buf[256] = {};
    GetWindowText(hwnd, buf, sizeof buf);
    return buf;
  }

  // The screen's colour at a point of a window's client area.
  static COLORREF pixel(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return win::screen_pixel(p.x, p.y);
  }
  // The same at a point of the whole window (window coordinates).
  static COLORREF window_pixel(HWND hwnd, int x, int y) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return win::screen_pixel(r.left + x, r.top + y);
  }
  // How many pixels of a client rectangle show the colour.
  static int count_colour(HWND hwnd, const RECT& r, COLORREF c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += pixel(hwnd, x, y) == c;
    return n;
  }
  // Columns of a client rectangle in which some pixel shows the colour: [first, last], or {-1, -1}.
  static std::pair<int, int> columns_with(HWND hwnd, const RECT& r, COLORREF c) {
    int first = -1, last = -1;
    for (int x = r.left; x < r.right; ++x)
      for (int y = r.top; y < r.bottom; ++y)
        if (pixel(hwnd, x, y) == c) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return {first, last};
  }
  static std::pair<int, int> rows_with(HWND hwnd, const RECT& r, COLORREF c) {
    int first = -1, last = -1;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (pixel(hwnd, x, y) == c) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return {first, last};
  }

  // Replaces an edit's text by typing, as the user would.
  static void retype(HWND dlg, int id, const std::string& text) {
    HWND edit = GetDlgItem(dlg, id);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    if (text.empty()) win::key_press(VK_DELETE);
    else win::type_text(text);
  }
  static void press(HWND dlg, int id) {
    RECT r;
    GetClientRect(GetDlgItem(dlg, id), &r);
    win::click_client(GetDlgItem(dlg, id), r.right / 2, r.bottom / 2);
    win::pump_messages();
  }

  // The window as the screen shows it against its golden image, pixel for pixel; the screen's image
  // is written beside the build for a look when they differ. Every text in the window shows whole.
  void expect_golden(HWND hwnd, const std::string& name) {
    EXPECT_EQ(win::text_cuts_in(hwnd), "") << name << ": texts cut";
    win::screen_refresh();
    const std::string golden = std::string(CONTROLS_GOLDEN_DIR) + "/" + name + ".png";
    const std::string shot = std::string(CONTROLS_SCREENSHOT_DIR) + "/" + name + ".png";
    std::filesystem::create_directories(CONTROLS_SCREENSHOT_DIR);
    ASSERT_TRUE(win::screenshot_png(shot, hwnd));
    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
      std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
      ASSERT_TRUE(win::golden_fonts_record(CONTROLS_GOLDEN_DIR));
    }
    ASSERT_EQ(win::golden_fonts_mismatch(CONTROLS_GOLDEN_DIR), "");
    cairo_surface_t* img = cairo_image_surface_create_from_png(golden.c_str());
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS) << golden << " is missing: run with UPDATE_GOLDEN=1";
    RECT wr;
    GetWindowRect(hwnd, &wr);
    const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    EXPECT_EQ(w, wr.right - wr.left) << name;
    EXPECT_EQ(h, wr.bottom - wr.top) << name;
    int differ = 0;
    std::string first;
    cairo_surface_flush(img);
    for (int y = 0; y < h && y < wr.bottom - wr.top; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(img) + y * cairo_image_surface_get_stride(img));
      for (int x = 0; x < w && x < wr.right - wr.left; ++x) {
        const uint32_t argb = row[x];
        const COLORREF want = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
        if (win::screen_pixel(wr.left + x, wr.top + y) != want && !differ++)
          first = std::to_string(x) + "," + std::to_string(y);
      }
    }
    cairo_surface_destroy(img);
    EXPECT_EQ(differ, 0) << name << ": pixels differ from the golden image, the first at " << first << " (see " << shot << ")";
  }

  HWND m_parent = 0;
};

}  // namespace controls_test

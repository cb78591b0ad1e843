// A session of a test for the endpoint programs: a fresh endpoint database made with VISTA's endpoint
// dictionary and named by endkeep.ini, records written and read back through the VISTA module on a
// task of the test's own, a program started and driven as a user drives it (menu clicks, typing,
// button clicks), ENDSCAN runs, and screenshots.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>
#include <win16/user_script.h>

#include <endpoint/endpoint_db.h>
#include <vista/vista.h>

#include "known_dictionaries.h"
#include "test_support.h"

namespace endpoint_test {

using namespace endpoint;

template <typename F>
F* export_of(HINSTANCE module, const char* name) {
  return reinterpret_cast<F*>(GetProcAddress(module, name));
}
#define ENDPOINT_VISTA(name) (*endpoint_test::export_of<decltype(name)>(m_vista, #name))

// A text field record of any type, filled field by field.
template <size_t N>
std::vector<uint8_t> record(const std::array<size_t, N>& widths, const std::vector<std::string>& fields) {
  std::vector<uint8_t> r(field_offset(widths, N), 0);
  for (size_t i = 0; i < fields.size() && i < N; ++i) set_field_text(r.data(), widths, i, fields[i]);
  return r;
}

class EndpointSession : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SessionOptions o;
    o.root = m_root.path();
    o.clock = win::ClockMode::Manual;
    o.module_path = SUITE_BIN_DIR;
    o.debug_output = "none";
    ASSERT_TRUE(win::session_start(o));
    const auto dbd = vista::build_dictionary(vista::endpoint_dictionary_plan("endpt"));
    win::test::write_file(host("c/qj/endpt.dbd"), std::string(dbd.begin(), dbd.end()));
    settings("C:\\QJ\\", "ENDPT");
    m_vista = LoadLibrary("VISTA");
    ASSERT_GE(m_vista, 32);
    win::msgbox_clear();
  }
  void TearDown() override {
    close_task();
    if (m_window && IsWindow(m_window)) PostMessage(m_window, WM_CLOSE, 0, 0);
    wait_ended();
    FreeLibrary(m_vista);
    win::session_end();
  }

  std::string host(const std::string& rel) const { return m_root.path() + "/" + rel; }
  void write(const std::string& rel, const std::string& text) { win::test::write_file(host(rel), text); }
  bool exists(const std::string& rel) const { return std::filesystem::exists(host(rel)); }
  void settings(const std::string& path, const std::string& name) {
    WritePrivateProfileString(SETTINGS_SECTION, SETTINGS_PATH_KEY, path.c_str(), "C:\\WINDOWS\\ENDKEEP.INI");
    WritePrivateProfileString(SETTINGS_SECTION, SETTINGS_NAME_KEY, name.c_str(), "C:\\WINDOWS\\ENDKEEP.INI");
  }

  // ---- The database, on the test's own task (closed before a collection run) ----
  void* task() {
    if (!m_task_open) {
      EXPECT_EQ(ENDPOINT_VISTA(OPENTASK)(m_task.data()), 0);
      EXPECT_EQ(ENDPOINT_VISTA(FIRSTOPEN)("C:\\QJ\\ENDPT", "s", m_task.data()), 0);
      m_task_open = true;
    }
    return m_task.data();
  }
  void close_task() {
    if (!m_task_open) return;
    ENDPOINT_VISTA(CLOSEALL)(m_task.data());
    ENDPOINT_VISTA(CLOSETASK)(m_task.data());
    m_task_open = false;
  }
  int add(int type, std::vector<uint8_t> bytes) {
    return ENDPOINT_VISTA(FILLNEW)(type, bytes.data(), task(), VISTA_CURRENT_DATABASE);
  }
  // Every record of a type in record order.
  std::vector<std::vector<uint8_t>> records(int type, size_t size) {
    std::vector<std::vector<uint8_t>> v;
    for (int st = ENDPOINT_VISTA(RECFRST)(type, task(), VISTA_CURRENT_DATABASE); st == 0;
         st = ENDPOINT_VISTA(RECNEXT)(task(), VISTA_CURRENT_DATABASE)) {
      std::vector<uint8_t> r(size, 0);
      EXPECT_EQ(ENDPOINT_VISTA(RECREAD)(r.data(), task(), VISTA_CURRENT_DATABASE), 0);
      v.push_back(r);
    }
    return v;
  }
  // One text field of every record of a type.
  template <size_t N>
  std::vector<std::string> walk(int type, const std::array<size_t, N>& widths, size_t field) {
    std::vector<std::string> v;
    for (const auto& r : records(type, field_offset(widths, N))) v.push_back(field_text(r.data(), widths, field));
    return v;
  }

  // ---- A program of the session ----
  // Starts the program and waits for its main window of the class; 0 when it ended without one.
  HWND start(const char* program, const char* window_class) {
    m_ended = std::make_shared<bool>(false);
    m_window = 0;
    HINSTANCE h = win::session_start_program(program, "", SW_SHOWNORMAL, nullptr, nullptr,
                                             [ended = m_ended](int) { *ended = true; });
    EXPECT_GE(h, 32);
    if (h < 32) return 0;
    for (int i = 0; i < 1000 && !*m_ended && !m_window; ++i) {
      win::pump_messages();
      m_window = FindWindow(window_class, nullptr);
    }
    return m_window;
  }
  bool ended() const { return m_ended && *m_ended; }
  bool wait_ended() {
    for (int i = 0; i < 1000 && m_ended && !*m_ended; ++i) win::pump_messages();
    return ended();
  }
  // Chooses a command as a user does: a click on the menu bar, then on the item of the pop-up that
  // opened. The program's task tracks the menu, so the clicks come from the test's own.
  void choose(HWND w, int bar, int item) {
    RECT r, at{};
    ASSERT_TRUE(win::menubar_item_screen_rect(w, bar, &r));
    bool shown = false;
    win::menu_push_script([item, &at, &shown](HWND popup, HMENU) {
      shown = win::menu_item_screen_rect(popup, item, &at);
    });
    win::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    win::pump_messages();
    ASSERT_TRUE(shown);
    win::click(at.left + 10, (at.top + at.bottom) / 2);
    win::pump_messages();
  }
  // Chooses a command that opens a modal dialog; the dialog, left open for the test to drive.
  HWND open_dialog(HWND w, int bar, int item) {
    HWND dlg = 0;
    win::dialog_push_script([&dlg](HWND d) { dlg = d; });
    choose(w, bar, item);
    return dlg;
  }
  // A click in the middle of a control.
  static void press(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    RECT r;
    GetClientRect(c, &r);
    win::click_client(c, r.right / 2, r.bottom / 2);
    win::pump_messages();
  }
  // A click into an edit box (or a combo box's edit), its text selected, then the keys typed.
  static void type(HWND dlg, int id, const std::string& text) {
    HWND edit = GetDlgItem(dlg, id);
    for (HWND child = GetWindow(edit, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char cls[16] = {};
      GetClassName(child, cls, sizeof cls);
      if (lstrcmpi(cls, "Edit") == 0) edit = child;
    }
    RECT r;
    GetClientRect(edit, &r);
    win::click_client(edit, 2, r.bottom / 2);
    win::pump_messages();
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    win::type_text(text);
    win::pump_messages();
  }
  static std::string caption(HWND w) {
    char t[128] = {};
    GetWindowText(w, t, sizeof t);
    return t;
  }
  static std::string text(HWND dlg, int id) {
    char t[512] = {};
    GetDlgItemText(dlg, id, t, sizeof t);
    return t;
  }
  static std::vector<std::string> lines(HWND list) {
    std::vector<std::string> out;
    const auto n = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      std::string s(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, '\0');
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
      s.resize(s.size() - 1);
      out.push_back(s);
    }
    return out;
  }
  // Clicks (or double-clicks) a list's line as a user does.
  static void click_line(HWND list, int i, bool twice = false) {
    SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    if (twice) win::double_click_client(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    else win::click_client(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    win::pump_messages();
  }
  // The message boxes since the last call, as "caption|text".
  static std::vector<std::string> boxes() {
    std::vector<std::string> out;
    for (const auto& b : win::msgbox_records()) out.push_back(b.caption + "|" + b.text);
    win::msgbox_clear();
    return out;
  }

  // Runs ENDSCAN to its end (the test's task closed first: the run opens the database exclusively);
  // its last message box.
  std::string run_endscan() {
    close_task();
    win::msgbox_clear();
    HINSTANCE h = win::session_start_program("ENDSCAN", "", SW_SHOWNORMAL, nullptr, nullptr);
    EXPECT_GE(h, 32);
    if (h < 32) return {};
    win::task_wait(win::instance_task(h));
    const auto records = win::msgbox_records();
    win::msgbox_clear();
    return records.empty() ? "" : records.back().text;
  }

  // A program started on settings that name no database it opens: no name, no such database, no such
  // directory, a path or a name one character longer than it reads (path_max, name_max), a database
  // another program holds exclusively. Each time it ends after the one box "caption|text" with the
  // icon. A name of name_max characters still opens.
  void expect_database_refused(const char* program, const char* window_class, size_t path_max, size_t name_max,
                               const std::string& box, UINT icon) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\QJ\\", ""},
        {"C:\\QJ\\", "NOSUCH"},
        {"C:\\NOSUCH\\", "ENDPT"},
        {"C:\\QJ\\" + std::string(path_max + 1 - 7, 'A') + "\\", "ENDPT"},
        {"C:\\QJ\\", std::string(name_max + 1, 'E')},
    };
    for (const auto& [path, name] : cases) {
      settings(path, name);
      EXPECT_EQ(start(program, window_class), 0) << path << name;
      EXPECT_TRUE(wait_ended());
      const auto shown = win::msgbox_records();
      ASSERT_EQ(shown.size(), 1u) << path << name;
      EXPECT_EQ(shown[0].flags & 0xF0, icon);
      EXPECT_EQ(boxes(), std::vector<std::string>{box}) << path << name;
    }
    // Held exclusively by another program (a collection run cleaning up), it does not open either.
    settings("C:\\QJ\\", "ENDPT");
    close_task();
    std::array<uint8_t, VISTA_TASK_BLOCK_SIZE> holder{};
    ASSERT_EQ(ENDPOINT_VISTA(OPENTASK)(holder.data()), 0);
    ASSERT_EQ(ENDPOINT_VISTA(FIRSTOPEN)("C:\\QJ\\ENDPT", "x", holder.data()), 0);
    EXPECT_EQ(start(program, window_class), 0);
    EXPECT_TRUE(wait_ended());
    EXPECT_EQ(boxes(), std::vector<std::string>{box});
    ENDPOINT_VISTA(CLOSEALL)(holder.data());
    ENDPOINT_VISTA(CLOSETASK)(holder.data());
    // The longest name, in directories of eight characters under C:\QJ (a path as long would pass the
    // limit of DOS itself).
    std::string name, rel = "c/qj/";
    size_t rest = name_max - 5;
    for (; rest >= 9; rest -= 9) name += "NNNNNNNN\\", rel += "nnnnnnnn/";
    if (rest > 1) name += std::string(rest - 1, 'N') + "\\", rel += std::string(rest - 1, 'n') + "/";
    name += "ENDPT";
    ASSERT_EQ(name.size(), name_max);
    write(rel + "endpt.dbd", win::test::read_file(host("c/qj/endpt.dbd")));
    settings("C:\\QJ\\", name);
    EXPECT_NE(start(program, window_class), 0);
    EXPECT_TRUE(boxes().empty());
  }

  void screenshot(HWND w, const std::string& dir, const std::string& name) {
    std::filesystem::create_directories(dir);
    win::screen_refresh();
    win::pump_messages();
    EXPECT_TRUE(win::screenshot_png(dir + "/" + name, w));
  }

  win::test::TempDir m_root;
  HINSTANCE m_vista = 0;
  std::array<uint8_t, VISTA_TASK_BLOCK_SIZE> m_task{};
  bool m_task_open = false;
  HWND m_window = 0;
  std::shared_ptr<bool> m_ended;
};

}  // namespace endpoint_test

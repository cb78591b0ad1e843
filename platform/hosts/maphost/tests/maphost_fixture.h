// MAPHOST's test bench: a session with a hand-driven clock on a fresh root whose MAPHOST.INI registers
// the test device module for symbol types 1 to 12, a fixture map written before MAPHOST starts, and
// helpers that drive the map window with injected input.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>
#include <win16/user_script.h>

#include "maphost.h"
#include "maphost_ids.h"
#include "mapstore.h"
#include "test_support.h"
#include "testdev.h"

namespace maphost_test {

inline const char* const kTestIni = R"([Symbols]
1=Form one
2=Form two
3=Form three
4=Form four
5=Form five
6=Form six
7=Form seven
8=Form eight
10=Refusing
11=Not installed
12=No entry
[1]
Module=TESTDEV
Entry=DEV_BY_IPADDR
Form=CREATE_BY_IPADDR
[2]
Module=TESTDEV
Entry=DEV_BY_IPADDR_MODEL
Form=CREATE_BY_IPADDR_MODEL
Word=1587
[3]
Module=TESTDEV
Entry=DEV_BY_IPADDR_FLAG
Form=CREATE_BY_IPADDR_FLAG
Word=2
[4]
Module=TESTDEV
Entry=DEV_BY_IPADDR_NOINST
Form=CREATE_BY_IPADDR_NOINST
[5]
Module=TESTDEV
Entry=DEV_BY_OVID_INSTLAST
Form=CREATE_BY_OVID_INSTLAST
[6]
Module=TESTDEV
Entry=DEV_BY_OVID_NOINST
Form=CREATE_BY_OVID_NOINST
[7]
Module=TESTDEV
Entry=DEV_BY_OVID
Form=CREATE_BY_OVID
[8]
Module=TESTDEV
Entry=DEV_BY_OVID_NOPOS
Form=create_by_ovid_nopos
[10]
Module=TESTDEV
Entry=DEV_REFUSE
Form=CREATE_BY_IPADDR
[11]
Module=NOSUCHMOD
Entry=ANY_CREATE
Form=CREATE_BY_IPADDR
[12]
Module=TESTDEV
Entry=NO_SUCH_ENTRY
Form=CREATE_BY_IPADDR
[MIB2]
Module=TESTDEV
Entry=DEV_MIB2
[RouteTable]
Module=TESTDEV
Entry=DEV_ROUTE_EDIT
[Download]
Module=TESTDEV
Entry=DEV_DOWNLOAD
[Alerts]
Module=TESTDEV
Entry=DEV_ALERT
[Status]
PingSeconds=0
)";

struct FixtureObject {
  WORD id, symbol;
  const char* name;
  std::array<uint8_t, 4> ip;
  std::array<uint8_t, 6> mac;
  const char* community;
};

// Object i + 1 has symbol type i + 1 for the eight forms; then the failures.
inline const std::vector<FixtureObject>& fixture_objects() {
  static const std::vector<FixtureObject> objects = {
      {1, 1, "one", {10, 1, 0, 11}, {2, 0, 0x4C, 0, 0, 11}, "c-one"},
      {2, 2, "two", {10, 1, 0, 12}, {2, 0, 0x4C, 0, 0, 12}, "c-two"},
      {3, 3, "three", {10, 1, 0, 13}, {2, 0, 0x4C, 0, 0, 13}, "c-three"},
      {4, 4, "four", {10, 1, 0, 14}, {2, 0, 0x4C, 0, 0, 14}, "c-four"},
      {5, 5, "five", {10, 1, 0, 15}, {2, 0, 0x4C, 0, 0, 15}, "c-five"},
      {6, 6, "six", {10, 1, 0, 16}, {2, 0, 0x4C, 0, 0, 16}, "c-six"},
      {7, 7, "seven", {192, 168, 200, 17}, {2, 0, 0x4C, 0, 0, 17}, "c-seven"},
      {8, 8, "eight", {10, 1, 0, 18}, {2, 0, 0x4C, 0, 0, 18}, "abcdefghijklmnopqrstuvwxyz012345"},
      {20, 10, "refuser", {10, 1, 0, 20}, {2, 0, 0x4C, 0, 0, 20}, "public"},
      {21, 11, "absent", {10, 1, 0, 21}, {2, 0, 0x4C, 0, 0, 21}, "public"},
      {22, 12, "no-entry", {10, 1, 0, 22}, {2, 0, 0x4C, 0, 0, 22}, "public"},
      {30, 99, "unregistered", {10, 1, 0, 30}, {2, 0, 0x4C, 0, 0, 30}, "public"},
  };
  return objects;
}

class MapHostTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(m_root.path().empty()); }
  void TearDown() override {
    if (m_started) {
      if (main_window()) SendMessage(main_window(), WM_CLOSE, 0, 0);
      for (int i = 0; i < 200 && !m_ended; ++i) step();
      win::session_end();
    }
  }

  std::string host(const std::string& rel) const { return m_root.path() + "/" + rel; }
  std::string map_path() const { return host("c/ov/data/ovmap.db"); }

  // Lays out the root, the registrations and the fixture map (unless told otherwise), then starts the
  // session and MAPHOST and lets it come up.
  // `prepare` runs on the laid-out root before the session starts (settings, another map).
  void start(bool fixture_map = true, const std::string& ini = kTestIni, const std::function<void()>& prepare = {},
             const std::vector<FixtureObject>& objects = fixture_objects()) {
    win::session_root_init(m_root.path());
    win::test::write_file(host("c/ov/maphost.ini"), ini);
    if (prepare) prepare();
    if (fixture_map) {
      auto store = ovmap::MapStore::open(map_path());
      ASSERT_TRUE(store);
      for (const auto& o : objects)
        ASSERT_TRUE(store->write(o.id, o.symbol, ovmap::device_record(o.name, o.community, o.ip, o.mac)));
    }
    win::SessionOptions opts;
    opts.root = m_root.path();
    opts.clock = win::ClockMode::Manual;
    opts.module_path = m_module_path_first + std::string(MAPHOST_TESTMODS) + ":" + SUITE_BIN_DIR;
    opts.debug_output = "none";
    ASSERT_TRUE(win::session_start(opts));
    m_started = true;
    // The test holds the device module too, so that its records outlive MAPHOST.
    ASSERT_GE(LoadLibrary("TESTDEV"), 32);
    const HINSTANCE h = win::session_start_program("MAPHOST", "", SW_SHOWNORMAL, nullptr, nullptr,
                                                   [this](int) { m_ended = true; });
    ASSERT_GE(h, 32) << win::load_error_text(h);
    ASSERT_TRUE(run_until([&] { return main_window() && IsWindowVisible(main_window()); }));
    for (int i = 0; i < 20; ++i) step();
  }

  // The clock moves 10 ms, every task runs and this one's queue is emptied.
  void step() {
    win::clock_advance(10);
    win::pump_messages();
  }
  template <typename Done>
  bool run_until(Done done, int steps = 3000) {
    for (int i = 0; i < steps && !done(); ++i) step();
    return done();
  }

  HWND main_window() const { return FindWindow(MAPHOST_CLASS, nullptr); }
  HWND list() const { return GetDlgItem(main_window(), IDC_MAPLIST); }
  HWND titles() const { return FindWindow(MAPHOST_TITLES_CLASS, nullptr); }
  int row_of(WORD id) const {
    int row = 0;
    std::vector<WORD> ids;
    for (const auto& o : fixture_objects()) ids.push_back(o.id);
    std::sort(ids.begin(), ids.end());
    for (WORD i : ids) {
      if (i == id) return row;
      ++row;
    }
    return -1;
  }
  std::string row_text(int row) const {
    char buf[256] = {};
    SendMessage(list(), LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buf));
    return buf;
  }
  // The centre of a row of the map list, in the list's client coordinates.
  POINT row_point(int row) const {
    RECT r{};
    SendMessage(list(), LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return POINT{static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2)};
  }
  void double_click_row(int row) {
    const POINT p = row_point(row);
    win::double_click_client(list(), p.x, p.y);
    for (int i = 0; i < 20; ++i) step();
  }
  void enter_on_row(int row) {
    const POINT p = row_point(row);
    win::click_client(list(), p.x, p.y);
    step();
    win::key_press(VK_RETURN);
    for (int i = 0; i < 20; ++i) step();
  }
  void command(WORD id) {
    PostMessage(main_window(), WM_COMMAND, id, 0);
    for (int i = 0; i < 20; ++i) step();
  }

  std::vector<TestDevCall>& calls() {
    HMODULE h = GetModuleHandle("TESTDEV");
    static std::vector<TestDevCall> none;
    if (!h) return none;
    return *reinterpret_cast<TestDevCallsFn>(GetProcAddress(h, "TESTDEV_CALLS"))();
  }
  std::vector<std::string> boxes() const {
    std::vector<std::string> out;
    for (const auto& r : win::msgbox_records()) out.push_back(r.text);
    return out;
  }

  win::test::TempDir m_root;
  std::string m_module_path_first;  // directories searched before the test modules ("DIR:")
  bool m_started = false;
  bool m_ended = false;
};

}  // namespace maphost_test

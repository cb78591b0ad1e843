// XFERAPP started and driven by the platform's map program MAPHOST on a root laid out with the
// shipped registrations: registration, its menu items on the map's Applications menu, the device
// list rebuilt when the map changes, and the end with the map.
#include <gtest/gtest.h>

#include <filesystem>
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
#include "xferapp.h"

namespace {

constexpr char DESCRIPTION_LOGGED[] = "MAPHOST [Applications] XFERAPP started: Quorvel/Windows 2.06.00 - Upload Download";
constexpr char DUPLICATE_BOX[] =
    "Building Device List|device: ring-east\ruses IP Address 10.1.2.3.\rThis address is already used\r in this map "
    "for device: hub-north.";
constexpr char NOT_YET_BOX[] = "CommWindProc|Communication with this device has not been established yet.";

class XferFromMap : public ::testing::Test {
 protected:
  void SetUp() override {
    win::session_root_init(m_root.path());
    auto store = ovmap::MapStore::open(m_root.path() + "/c/ov/data/ovmap.db");
    ASSERT_TRUE(store);
    // Ids in row order of the map list.
    ASSERT_TRUE(store->write(1, 8986, ovmap::device_record("hub-north", "public", {10, 1, 2, 3}, {2, 0, 0, 0, 0, 1})));
    ASSERT_TRUE(store->write(2, 9109, ovmap::device_record("ring-east", "public", {10, 1, 2, 3}, {2, 0, 0, 0, 0, 1})));
    ASSERT_TRUE(store->write(3, 8996, ovmap::device_record("node", "public", {10, 1, 2, 4}, {2, 0, 0, 0, 0, 4})));
    store.reset();
    // The shipped registrations, without status pings.
    std::string ini = win::test::read_file(std::string(SUITE_BIN_DIR) + "/rootdata/c/ov/maphost.ini");
    const size_t ping = ini.find("PingSeconds=30");
    ASSERT_NE(ping, std::string::npos);
    ini.replace(ping, 14, "PingSeconds=0");
    win::test::write_file(m_root.path() + "/c/ov/maphost.ini", ini);
    win::SessionOptions o;
    o.root = m_root.path();
    o.clock = win::ClockMode::Manual;
    o.module_path = SUITE_BIN_DIR;
    o.debug_output = "none";
    ASSERT_TRUE(win::session_start(o));
    m_started = true;
    win::msgbox_clear();
    ASSERT_GE(win::session_start_program("MAPHOST", "", SW_SHOWNORMAL, nullptr, nullptr, [this](int) { m_ended = true; }),
              32);
    ASSERT_TRUE(run_until([&] { return event_log().find(DESCRIPTION_LOGGED) != std::string::npos; })) << event_log();
  }
  void TearDown() override {
    if (m_started) {
      if (main_window()) SendMessage(main_window(), WM_CLOSE, 0, 0);
      run_until([&] { return m_ended; });
      win::session_end();
    }
  }

  void step() {
    win::clock_advance(10);
    win::pump_messages();
  }
  template <typename Done>
  bool run_until(Done done, int steps = 5000) {
    for (int i = 0; i < steps && !done(); ++i) step();
    return done();
  }
  void settle() {
    for (int i = 0; i < 50; ++i) step();
  }

  HWND main_window() const { return FindWindow(MAPHOST_CLASS, nullptr); }
  HWND comm() const { return FindWindow((std::string(XFERAPP_COMM_CLASS_PREFIX) + "1").c_str(), nullptr); }
  void select_row(int row) {
    const HWND list = GetDlgItem(main_window(), IDC_MAPLIST);
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessage(main_window(), WM_COMMAND, IDC_MAPLIST, MAKELPARAM(list, LBN_SELCHANGE));
  }
  std::string event_log() const {
    const std::string path = m_root.path() + "/c/ov/data/ovevents.log";
    return std::filesystem::exists(path) ? win::test::read_file(path) : std::string();
  }
  static std::vector<std::string> boxes() {
    std::vector<std::string> out;
    for (const auto& r : win::msgbox_records()) out.push_back(r.caption + "|" + r.text);
    return out;
  }

  win::test::TempDir m_root;
  bool m_started = false, m_ended = false;
};

TEST_F(XferFromMap, RegistersAndBuildsItsDeviceListFromTheMap) {
  ASSERT_NE(comm(), 0);
  ASSERT_TRUE(run_until([&] { return !boxes().empty(); }));
  settle();
  EXPECT_EQ(boxes(), std::vector<std::string>{DUPLICATE_BOX});
  // A change of the map builds the list anew: the same device is reported again.
  win::msgbox_clear();
  select_row(2);
  win::msgbox_push_answer(IDYES);
  PostMessage(main_window(), WM_COMMAND, IDM_DELETE, 0);
  ASSERT_TRUE(run_until([&] { return boxes().size() >= 2; }));
  settle();
  const std::vector<std::string> expected = {"MAPHOST|Delete node from the map?", DUPLICATE_BOX};
  EXPECT_EQ(boxes(), expected);
}

TEST_F(XferFromMap, MenuItemsReachTheProgramForTheirSymbolTypesOnly) {
  ASSERT_TRUE(run_until([&] { return !boxes().empty(); }));
  settle();
  struct Case {
    int row;
    UINT item;  // the program's items: UpLoad, Download for 8986, then 8985, then 9109
    bool reaches;
  } cases[] = {
      {0, IDM_APP_FIRST + 0, true},   // UpLoad of a repeater board on hub-north
      {0, IDM_APP_FIRST + 1, true},   // Download
      {0, IDM_APP_FIRST + 2, false},  // a chassis item on a repeater board
      {1, IDM_APP_FIRST + 4, true},   // UpLoad of a token-ring repeater on ring-east
      {2, IDM_APP_FIRST + 0, false},  // an SNMP node has no items of the program
      {2, IDM_APP_FIRST + 6, false},  // past the program's items
  };
  for (const Case& c : cases) {
    win::msgbox_clear();
    select_row(c.row);
    PostMessage(main_window(), WM_COMMAND, c.item, 0);
    if (c.reaches) {
      ASSERT_TRUE(run_until([&] { return !boxes().empty(); })) << c.row << " " << c.item;
    }
    settle();
    EXPECT_EQ(boxes(), c.reaches ? std::vector<std::string>{NOT_YET_BOX} : std::vector<std::string>{})
        << c.row << " " << c.item;
  }
  // On the menu bar the Applications menu lists the items of the selected object, enabled.
  win::msgbox_clear();
  select_row(0);
  std::vector<UINT> states;
  // The script runs inside MAPHOST's menu loop: the click is queued, not pumped.
  win::menu_push_script([&states](HWND popup, HMENU menu) {
    UpdateWindow(popup);
    win::screenshot_png(std::string(XFERAPP_SCREENSHOT_DIR) + "/xferapp-applications-menu.png");
    for (int i = 0; i < GetMenuItemCount(menu); ++i) states.push_back(GetMenuState(menu, i, MF_BYPOSITION));
    // A click below the menu closes it.
    RECT i{};
    ASSERT_TRUE(win::menu_item_screen_rect(popup, 0, &i));
    const int x = i.left + 10, y = i.bottom + 200;
    win::mouse_move(x, y);
    win::mouse_down(win::MouseButton::Left, x, y);
    win::mouse_up(win::MouseButton::Left, x, y);
  });
  RECT bar{};
  ASSERT_TRUE(win::menubar_item_screen_rect(main_window(), 3, &bar));
  win::click((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
  settle();
  ASSERT_EQ(states.size(), 2u) << "UpLoad and Download";
  for (UINT s : states) EXPECT_FALSE(s & MF_GRAYED) << s;
  EXPECT_TRUE(boxes().empty()) << boxes().front();
}

TEST_F(XferFromMap, EndsWithTheMap) {
  SendMessage(main_window(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(run_until([&] { return m_ended; }));
  ASSERT_TRUE(run_until([&] { return comm() == 0; }));
  EXPECT_NE(event_log().find("MAPHOST [Applications] XFERAPP ended."), std::string::npos) << event_log();
}

}  // namespace

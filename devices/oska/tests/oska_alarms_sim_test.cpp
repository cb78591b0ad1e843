// The alarm limits window against a recorded repeater served by snmpsim: each level opened from its
// menu with its layout and the limits it reads; OK's checks; the chain of SETs read back by a window
// opened afresh; a refused SET ending the chain with the window open; the rename button; a silent
// device. Needs root and snmpsim.
#include "alarms.h"
#include "oska_bench.h"
#include "prompt_ids.h"
#include "snmpif.h"

namespace oska_test {
namespace {

class OskaAlarmsSim : public OskaSim {
 protected:
  void TearDown() override {
    while (HWND g = FindWindow(OSKA_ALARM_CLASS, nullptr)) DestroyWindow(g);
    OskaSim::TearDown();
  }
  // Two boards with limits of their own on the device, board 1 and its port 3.
  static Repeater with_limits() {
    Repeater r = two_boards();
    r.alarms = true;
    r.limits = {5, 2, 20000, 1};
    r.boards[0].limits = {7, 1, 3000, 2};
    r.boards[0].ports[2].limits = {9, 2, 400, 2};
    return r;
  }
  static bool ticked(HWND a, int id) { return IsDlgButtonChecked(a, id) == BST_CHECKED; }
  // The window opened from the status window's menus, once it shows the limits.
  HWND open_alarms(HWND status, int board_index, int port, UINT command) {
    HWND a = open_from(status, OSKA_ALARM_CLASS, board_index, port, command);
    if (a) run_until([&] { return !text(a, OSKA_AC_PERIOD).empty() && GetWindowWord(a, OSKA_AW_OUTSTANDING) == 0; }, 30000);
    return a;
  }
  // Types the entries and the period as the editor leaves it.
  static void enter(HWND a, const char* collisions, const char* packets, const char* period) {
    SetDlgItemText(a, OSKA_AC_COLLISIONS, collisions);
    SetDlgItemText(a, OSKA_AC_PACKETS, packets);
    SetDlgItemText(a, OSKA_AC_PERIOD, period);
  }
};

TEST_F(OskaAlarmsSim, EachLevelReadsItsOwnLimits) {
  HWND w = status_after_cycle(with_limits());
  ASSERT_NE(w, 0);
  const struct {
    const char* what;
    int board_index, port;
    UINT command;
    const char* caption;
    int width, height, edit_top;
    std::string name, port_label, collisions, packets;
    bool collisions_on, packets_on;
  } cases[] = {
      {"device", -1, 0, OSKA_CMD_DEVICE_ALARMS, "Alarm Limits", 239, 230, 64, "", "", "500", "20000", true, false},
      {"board", 0, 0, OSKA_CMD_BOARD_ALARMS, "Board Alarm Limits", 234, 250, 84, "Main ports", "", "700", "3000", false, true},
      {"port", 0, 3, OSKA_CMD_PORT_ALARMS, "Port Alarm Limits", 234, 270, 104, "Main ports", "Port 3", "900", "400", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND a = open_alarms(w, c.board_index, c.port, c.command);
    ASSERT_NE(a, 0);
    char caption[40] = {};
    GetWindowText(a, caption, sizeof caption);
    EXPECT_STREQ(caption, c.caption);
    EXPECT_TRUE(IsWindowVisible(a));
    EXPECT_EQ(GetWindow(a, GW_OWNER), owner);
    RECT wr{}, er{};
    GetWindowRect(a, &wr);
    EXPECT_EQ(wr.right - wr.left, c.width);
    EXPECT_EQ(wr.bottom - wr.top, c.height);
    GetWindowRect(GetDlgItem(a, OSKA_AC_COLLISIONS), &er);
    MapWindowPoints(0, a, reinterpret_cast<POINT*>(&er), 2);
    EXPECT_EQ(er.top, c.edit_top);
    EXPECT_EQ(text(a, OSKA_AC_COLLISIONS), c.collisions);
    EXPECT_EQ(text(a, OSKA_AC_PACKETS), c.packets);
    EXPECT_EQ(ticked(a, OSKA_AC_COLLISIONS_ON), c.collisions_on);
    EXPECT_EQ(ticked(a, OSKA_AC_PACKETS_ON), c.packets_on);
    EXPECT_EQ(text(a, OSKA_AC_PERIOD), "00:01:00");
    EXPECT_EQ(GetDlgItem(a, OSKA_AC_NAME) != 0, !c.name.empty());
    if (!c.name.empty()) {
      EXPECT_TRUE(run_until([&] { return text(a, OSKA_AC_NAME) == c.name; }, 30000)) << text(a, OSKA_AC_NAME);
    }
    EXPECT_EQ(text(a, OSKA_AC_PORT), c.port_label);
    // Cancel writes nothing.
    SendMessage(a, WM_COMMAND, OSKA_AC_COLLISIONS_ON, 0);
    EXPECT_NE(ticked(a, OSKA_AC_COLLISIONS_ON), c.collisions_on) << "the box toggles";
    if (c.port) shot(a, "oska-alarm-limits");
    SendMessage(a, WM_COMMAND, OSKA_AC_CANCEL, 0);
    EXPECT_FALSE(IsWindow(a));
  }
  EXPECT_EQ(sim_get("1.2.1.9.1.2.1.0"), "2");
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(OskaAlarmsSim, OkChecksTheEntriesInOrderAndSendsNothingUntilTheyHold) {
  HWND w = status_after_cycle(with_limits());
  ASSERT_NE(w, 0);
  HWND a = open_alarms(w, -1, 0, OSKA_CMD_DEVICE_ALARMS);
  ASSERT_NE(a, 0);
  const struct {
    const char *collisions, *packets, *period, *box;
    int focus;  // the entry given the focus, 0: the period editor opens
  } cases[] = {
      {"500", "100", "00:00:09", "Time period is too small.", 0},
      {"500", "100", "00:04:16", "Time period is too large.", 0},
      {"abc", "100", "00:04:15", "% collisions: invalid format.", OSKA_AC_COLLISIONS},
      {"-500", "100", "00:00:10", "% collisions: invalid format.", OSKA_AC_COLLISIONS},
      {"99", "100", "00:00:10", "% collisions: out of range. Should be 100-1500", OSKA_AC_COLLISIONS},
      {"1501", "100", "00:00:10", "% collisions: out of range. Should be 100-1500", OSKA_AC_COLLISIONS},
      {"500", "", "00:00:10", "Packets: value out of range or invalid format.", OSKA_AC_PACKETS},
      {"500", "4294967296", "00:00:10", "Packets: value out of range or invalid format.", OSKA_AC_PACKETS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.collisions) + " " + c.packets + " " + c.period);
    win::msgbox_clear();
    bool editor = false;
    if (!c.focus)
      win::dialog_push_script([&](HWND dlg) {
        editor = true;
        SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
      });
    enter(a, c.collisions, c.packets, c.period);
    SendMessage(a, WM_COMMAND, OSKA_AC_OK, 0);
    run_until([] { return false; }, 100);
    EXPECT_EQ(box_texts(), std::vector<std::string>{c.box});
    if (c.focus) {
      EXPECT_EQ(GetFocus(), GetDlgItem(a, c.focus));
    }
    EXPECT_EQ(editor, !c.focus) << "the period editor";
    win::dialog_scripts_clear();
    EXPECT_EQ(GetWindowWord(a, OSKA_AW_STEP), 0);
    ASSERT_TRUE(IsWindow(a));
  }
  EXPECT_EQ(sim_get("1.2.1.9.1.2.2.0"), "5") << "nothing was written";
  EXPECT_EQ(sim_get("1.2.1.1.24.0"), "60");
}

TEST_F(OskaAlarmsSim, OkWritesTheLimitsAndAWindowOpenedAfreshReadsThemBack) {
  HWND w = status_after_cycle(with_limits());
  ASSERT_NE(w, 0);
  // Entries rounded to whole percent: 549 sends 5, 550 sends 6.
  const struct {
    const char* what;
    int board_index, port;
    UINT command;
    std::string at;  // the level's part of the limit objects
    const char* collisions;
    std::string sent, packets, period, period_seconds;
  } cases[] = {
      {"port", 0, 3, OSKA_CMD_PORT_ALARMS, "3.%s.1.3", "549", "5", "77", "00:02:05", "125"},
      {"board", 0, 0, OSKA_CMD_BOARD_ALARMS, "2.%s.1", "550", "6", "4000000000", "00:00:10", "10"},
      {"device", -1, 0, OSKA_CMD_DEVICE_ALARMS, "1.%s.0", "1500", "15", "0", "00:04:15", "255"},
  };
  auto object = [](const std::string& at, const char* item) {
    char oid[48];
    std::snprintf(oid, sizeof oid, ("1.2.1.9." + at).c_str(), item);
    return std::string(oid);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND a = open_alarms(w, c.board_index, c.port, c.command);
    ASSERT_NE(a, 0);
    // Both alarms on: the packet box ticked where it was not, the collision one kept or ticked.
    if (!ticked(a, OSKA_AC_COLLISIONS_ON)) SendMessage(a, WM_COMMAND, OSKA_AC_COLLISIONS_ON, 0);
    if (!ticked(a, OSKA_AC_PACKETS_ON)) SendMessage(a, WM_COMMAND, OSKA_AC_PACKETS_ON, 0);
    enter(a, c.collisions, c.packets.c_str(), c.period.c_str());
    SendMessage(a, WM_COMMAND, OSKA_AC_OK, 0);
    // A poll's reply meanwhile does not move the chain on: only the answer to its SET does.
    ASSERT_EQ(GetWindowWord(a, OSKA_AW_STEP), 1);
    const BYTE name_reply[80] = {};
    SendMessage(a, SNMPIF_MSG_RECEIVEPKT, c.board_index < 0 ? OSKA_T_ALARM_DEVICE_NAME : OSKA_T_ALARM_NAME,
                reinterpret_cast<LPARAM>(name_reply));
    EXPECT_EQ(GetWindowWord(a, OSKA_AW_STEP), 1);
    ASSERT_TRUE(run_until([&] { return !IsWindow(a); }, 60000)) << "the window closes after the last SET";
    EXPECT_EQ(sim_get(object(c.at, "2.2")), c.sent);
    EXPECT_EQ(sim_get(object(c.at, "1.2")), c.packets);
    EXPECT_EQ(sim_get(object(c.at, "2.1")), "2");
    EXPECT_EQ(sim_get(object(c.at, "1.1")), "2");
    EXPECT_EQ(sim_get("1.2.1.1.24.0"), c.period_seconds) << "one period for the device";
    HWND again = open_alarms(w, c.board_index, c.port, c.command);
    ASSERT_NE(again, 0);
    EXPECT_EQ(text(again, OSKA_AC_COLLISIONS), c.sent + "00");
    EXPECT_EQ(text(again, OSKA_AC_PACKETS), c.packets);
    EXPECT_EQ(text(again, OSKA_AC_PERIOD), c.period);
    EXPECT_TRUE(ticked(again, OSKA_AC_COLLISIONS_ON) && ticked(again, OSKA_AC_PACKETS_ON));
    DestroyWindow(again);
  }
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(OskaAlarmsSim, ARefusedSetEndsTheChainWithTheWindowOpenShowingWhatTheDeviceHolds) {
  // The period is refused: the two alarms were switched off before it, the thresholds are kept.
  Repeater r = with_limits();
  r.period_writable = false;
  HWND w = status_after_cycle(r);
  ASSERT_NE(w, 0);
  HWND a = open_alarms(w, 0, 3, OSKA_CMD_PORT_ALARMS);
  ASSERT_NE(a, 0);
  enter(a, "1200", "999", "00:00:30");
  SendMessage(a, WM_COMMAND, OSKA_AC_OK, 0);
  ASSERT_TRUE(run_until([&] { return !box_texts().empty(); }, 60000));
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Set Failed."});
  ASSERT_TRUE(IsWindow(a)) << "a refused SET does not close the window";
  EXPECT_EQ(GetWindowWord(a, OSKA_AW_STEP), 0);
  ASSERT_TRUE(run_until([&] { return !ticked(a, OSKA_AC_COLLISIONS_ON) && text(a, OSKA_AC_COLLISIONS) == "900"; }, 30000))
      << "read again: " << text(a, OSKA_AC_COLLISIONS);
  EXPECT_FALSE(ticked(a, OSKA_AC_PACKETS_ON));
  EXPECT_EQ(sim_get("1.2.1.9.3.2.1.1.3"), "1");
  EXPECT_EQ(sim_get("1.2.1.9.3.1.1.1.3"), "1");
  EXPECT_EQ(sim_get("1.2.1.9.3.2.2.1.3"), "9");
  EXPECT_EQ(sim_get("1.2.1.9.3.1.2.1.3"), "400");
}

TEST_F(OskaAlarmsSim, TheRenameButtonSetsTheBoardNameAndASilentDeviceGivesOneBox) {
  HWND w = status_after_cycle(with_limits());
  ASSERT_NE(w, 0);
  HWND a = open_alarms(w, 1, 0, OSKA_CMD_BOARD_ALARMS);
  ASSERT_NE(a, 0);
  DestroyWindow(w);
  ASSERT_TRUE(run_until([&] { return text(a, OSKA_AC_NAME) == "AUI"; }, 30000));
  win::dialog_push_script([&](HWND dlg) {
    SetDlgItemText(dlg, PROMPT_ID_EDIT, "AUI east");
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  SendMessage(a, WM_COMMAND, OSKA_AC_RENAME, 0);
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.3.1.2.2") == "AUI east"; }, 20000)) << sim_get("1.2.2.3.1.2.2");
  ASSERT_TRUE(run_until([&] { return text(a, OSKA_AC_NAME) == "AUI east"; }, 30000)) << text(a, OSKA_AC_NAME);
  EXPECT_TRUE(box_texts().empty());
  sim.stop();
  ASSERT_TRUE(run_until([&] { return GetWindowWord(a, OSKA_AW_ERROR) == 1; }, 60000));
  ASSERT_TRUE(run_until([&] { return GetWindowWord(a, OSKA_AW_OUTSTANDING) == 1; }, 60000)) << "it asks again";
  ASSERT_TRUE(run_until([&] { return GetWindowWord(a, OSKA_AW_OUTSTANDING) == 0; }, 60000));
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Device not responding."}) << "once until it answers";
}

}  // namespace
}  // namespace oska_test

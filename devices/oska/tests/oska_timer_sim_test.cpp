// The timer statistics window against a recorded repeater served by snmpsim: each level opened from
// its menu with its layout, the bars of growing counters, the arithmetic of the three bars on replies
// of the test's own at chosen times of the hand-driven clock (scaling to one interval, the average
// since the start, the peak, a device restart, "Clear"), and the interval edited from its button.
// Needs root and snmpsim.
#include "netbytes.h"
#include "oska_bench.h"
#include "snmpif.h"
#include "timerstats.h"
#include "widgets.h"

namespace oska_test {
namespace {

// HANDYLIB's entries the test calls: the end of a window's poll timer, today's date and the time.
using PollTimerDestroy = int16_t (*)(HWND);
using ClockText = void (*)(LPSTR);

class OskaTimerSim : public OskaSim {
 protected:
  void TearDown() override {
    while (HWND g = FindWindow(OSKA_TIMER_CLASS, nullptr)) DestroyWindow(g);
    WriteProfileString("OpenView", "BackgroundInterval", nullptr);
    OskaSim::TearDown();
  }
  static DWORD bar(HWND g, int id) { return static_cast<DWORD>(SendDlgItemMessage(g, id, BARGRAPH_MSG_VALUE_GET, 0, 0)); }
  static std::vector<DWORD> bars(HWND g) {
    std::vector<DWORD> out;
    for (int id = OSKA_TC_PACKETS_NOW; id <= OSKA_TC_COLLISIONS_PEAK; ++id) out.push_back(bar(g, id));
    return out;
  }
  static DWORD start_value(HWND g, int at) {
    const HGLOBAL block = GetWindowWord(g, OSKA_TW_START);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
    const DWORD v = p ? netbytes::le32(p + at) : 0;
    GlobalUnlock(block);
    return v;
  }
  // Waits until the window has taken a reply and has nothing outstanding.
  bool settled(HWND g) {
    return run_until([&] { return start_value(g, timer_start::TIME) != 0 && GetWindowWord(g, OSKA_TW_OUTSTANDING) == 0; },
                     30000);
  }
  // A reply of the device level's template with these counters (the collisions split over the two).
  static void device_reply(HWND g, uint32_t packets, uint32_t collisions) {
    BYTE values[48] = {};
    netbytes::put_le32(values + 36, packets);
    netbytes::put_le32(values + 40, collisions / 2);
    netbytes::put_le32(values + 44, collisions - collisions / 2);
    SendMessage(g, SNMPIF_MSG_RECEIVEPKT, OSKA_T_TIMER_DEVICE, reinterpret_cast<LPARAM>(values));
  }
  void stop_polling(HWND g) { s->proc<PollTimerDestroy>("HANDYLIB", "POLLTIMER_DESTROY")(g); }
};

TEST_F(OskaTimerSim, EachLevelOpensFromItsMenuAndGrowingCountersFillTheBars) {
  WriteProfileString("OpenView", "BackgroundInterval", "1");
  Repeater r = two_boards();
  r.packet_rate = 900;
  r.collision_rate = 40;
  r.boards[0].packet_rate = 600;
  r.boards[0].collision_rate = 30;
  r.boards[0].ports[2].packet_rate = 300;
  r.boards[0].ports[2].collision_rate = 20;
  HWND w = status_after_cycle(r);
  ASSERT_NE(w, 0);
  const struct {
    const char* what;
    int board_index, port;
    UINT command;
    int height, bars_top;
    std::string name, port_label;
  } cases[] = {
      {"device", -1, 0, OSKA_CMD_DEVICE_TIMER, 217, 58, "", ""},
      {"board", 0, 0, OSKA_CMD_BOARD_TIMER, 235, 76, "Main ports", ""},
      {"port", 0, 3, OSKA_CMD_PORT_TIMER, 253, 94, "Main ports", "Port 3"},
  };
  for (const auto& c : cases) {
    HWND g = open_from(w, OSKA_TIMER_CLASS, c.board_index, c.port, c.command);
    ASSERT_NE(g, 0) << c.what;
    char caption[40] = {};
    GetWindowText(g, caption, sizeof caption);
    EXPECT_STREQ(caption, "OSKA Timer Statistics");
    EXPECT_TRUE(IsWindowVisible(g)) << c.what;
    EXPECT_EQ(GetWindow(g, GW_OWNER), owner) << c.what;
    RECT wr{};
    GetWindowRect(g, &wr);
    EXPECT_EQ(wr.right - wr.left, 252) << c.what;
    EXPECT_EQ(wr.bottom - wr.top, c.height) << c.what;
    EXPECT_EQ(child_rect(g, OSKA_TC_PACKETS_NOW).top, c.bars_top) << c.what;
    EXPECT_EQ(text(g, OSKA_TC_INTERVAL), "00:00:01") << "WIN.INI's";
    // The first reply starts the statistics and shows nothing.
    ASSERT_TRUE(settled(g)) << c.what;
    EXPECT_EQ(bars(g), std::vector<DWORD>(6, 0)) << c.what;
    EXPECT_EQ(GetDlgItem(g, OSKA_TC_NAME) != 0, !c.name.empty()) << c.what;
    if (!c.name.empty()) {
      EXPECT_EQ(text(g, OSKA_TC_NAME), c.name) << c.what;
    }
    EXPECT_EQ(text(g, OSKA_TC_PORT), c.port_label) << c.what;
    // The counters grow: each bar fills, the average and the peak beside the last interval.
    ASSERT_TRUE(run_until([&] {
      const auto b = bars(g);
      return std::all_of(b.begin(), b.end(), [](DWORD v) { return v > 0; });
    }, 60000)) << c.what << ": " << testing::PrintToString(bars(g));
    EXPECT_GE(bar(g, OSKA_TC_PACKETS_PEAK), bar(g, OSKA_TC_PACKETS_NOW)) << c.what;
    EXPECT_GE(bar(g, OSKA_TC_COLLISIONS_PEAK), bar(g, OSKA_TC_COLLISIONS_NOW)) << c.what;
    if (c.board_index < 0) shot(g, "oska-timer-device");
    if (c.port) shot(g, "oska-timer-port");
    SendMessage(g, WM_COMMAND, OSKA_TC_CANCEL, 0);
    EXPECT_FALSE(IsWindow(g)) << c.what;
  }
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(OskaTimerSim, TheBarsScaleToOneIntervalAverageSinceTheStartKeepThePeakAndARestartStartsAgain) {
  WriteProfileString("OpenView", "BackgroundInterval", "10");
  HWND w = status_after_cycle(two_boards());
  ASSERT_NE(w, 0);
  HWND g = open_from(w, OSKA_TIMER_CLASS, -1, 0, OSKA_CMD_DEVICE_TIMER);
  ASSERT_NE(g, 0);
  // Nothing else polls while the test moves the clock.
  DestroyWindow(w);
  EXPECT_EQ(text(g, OSKA_TC_INTERVAL), "00:00:10");
  ASSERT_TRUE(settled(g));
  EXPECT_EQ(start_value(g, timer_start::PACKETS), 5000u);
  EXPECT_EQ(start_value(g, timer_start::COLLISIONS), 50u);
  // From here the test's own replies come at the times it sets.
  stop_polling(g);
  const struct {
    const char* what;
    DWORD after_ms;
    uint32_t packets, collisions;
    std::vector<DWORD> bars;  // last interval, average, peak of packets, then of collisions
  } steps[] = {
      // 3001 packets in 1.5 intervals: two thirds of it an interval, so far and at the peak.
      {"one and a half intervals", 15000, 8001, 651, {2000, 2000, 2000, 400, 400, 400}},
      // 1000 in one interval; 4001 in 2.5 intervals since the start; the peak stays.
      {"one interval", 10000, 9001, 651, {1000, 1600, 2000, 0, 240, 400}},
      // The counters went back: the statistics start again and the bars stand.
      {"a restart", 10000, 100, 10, {1000, 1600, 2000, 0, 240, 400}},
      {"after the restart", 5000, 600, 60, {1000, 1000, 2000, 100, 100, 400}},
  };
  for (const auto& st : steps) {
    // Each step comes `after_ms` after the reply before it (the first one's time was taken while the
    // clock went on).
    win::clock_advance(st.after_ms - (GetTickCount() - start_value(g, timer_start::PREVIOUS_TIME)));
    device_reply(g, st.packets, st.collisions);
    EXPECT_EQ(bars(g), st.bars) << st.what;
  }
  EXPECT_EQ(start_value(g, timer_start::PACKETS), 100u) << "the restart's start";
  EXPECT_EQ(start_value(g, timer_start::PREVIOUS_PACKETS), 600u);

  // "Clear" empties the bars, shows when it was pressed, and the next reply starts again.
  SetDlgItemText(g, OSKA_TC_DATE, "");
  SendMessage(g, WM_COMMAND, OSKA_TC_CLEAR, 0);
  EXPECT_EQ(bars(g), std::vector<DWORD>(6, 0));
  char date[16] = {}, time[16] = {};
  s->proc<ClockText>("HANDYLIB", "_DATE_ASCII")(date);
  s->proc<ClockText>("HANDYLIB", "_TIME_ASCII")(time);
  EXPECT_EQ(text(g, OSKA_TC_DATE), date);
  EXPECT_EQ(text(g, OSKA_TC_TIME), time);
  ASSERT_TRUE(settled(g)) << "Clear asks at once";
  EXPECT_EQ(start_value(g, timer_start::PACKETS), 5000u);
  EXPECT_EQ(bars(g), std::vector<DWORD>(6, 0));
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(OskaTimerSim, TheIntervalButtonSetsTheIntervalTheWindowPollsAt) {
  HWND w = status_after_cycle(two_boards());
  ASSERT_NE(w, 0);
  HWND g = open_from(w, OSKA_TIMER_CLASS, 0, 2, OSKA_CMD_PORT_TIMER);
  ASSERT_NE(g, 0);
  ASSERT_TRUE(settled(g));
  const struct {
    const char* fields[3];
    std::string shown;
    LONG seconds;
  } cases[] = {
      {{"00", "01", "00"}, "00:01:00", 60},
      // No interval at all would never poll: the shortest is a second.
      {{"00", "00", "00"}, "00:00:01", 1},
  };
  for (const auto& c : cases) {
    std::string prompt;
    win::dialog_push_script([&](HWND dlg) {
      prompt = text(dlg, EDITDT_PROMPT);
      for (int i = 0; i < 3; ++i) SetDlgItemText(dlg, EDITDT_FIRST + i, c.fields[i]);
      SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    SendMessage(g, WM_COMMAND, OSKA_TC_INTERVAL_EDIT, 0);
    EXPECT_EQ(prompt, "New Timer Interval:");
    EXPECT_EQ(text(g, OSKA_TC_INTERVAL), c.shown);
    EXPECT_EQ(GetWindowLong(g, OSKA_TW_INTERVAL), c.seconds);
    EXPECT_EQ(start_value(g, timer_start::TIME), 0u) << "cleared: the next reply starts again";
    ASSERT_TRUE(settled(g));
  }
  // Once a minute: after the edit's own request, the next comes a minute later.
  win::dialog_push_script([&](HWND dlg) {
    for (int i = 0; i < 3; ++i) SetDlgItemText(dlg, EDITDT_FIRST + i, cases[0].fields[i]);
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  SendMessage(g, WM_COMMAND, OSKA_TC_INTERVAL_EDIT, 0);
  ASSERT_TRUE(settled(g));
  const DWORD from = GetTickCount();
  ASSERT_TRUE(run_until([&] { return GetWindowWord(g, OSKA_TW_OUTSTANDING) != 0; }, 90000));
  const DWORD waited = GetTickCount() - from;
  EXPECT_GE(waited, 58000u);
  EXPECT_LE(waited, 61000u);
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

}  // namespace
}  // namespace oska_test

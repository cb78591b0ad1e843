// The port and summary statistics windows against a recorded bridge board served by snmpsim: the
// counters and pie slices a cycle shows, the "other" frames, the help topics and a silent device.
// Needs root and snmpsim.
#include <cstring>
#include <vector>

#include "lunekib_bench.h"
#include "snmpif.h"

namespace lunekib_test {
namespace {

// Fixture for the port and summary statistics windows. Each test opens a window through a status
// window's menu command, lets polling or a hand-made reply fill it, then reads its fields and pie
// slices back.
class LunekibStats : public LunekibSim {
 protected:
  void TearDown() override {
    // Both classes are emptied before the base teardown runs. FindWindow returns one window at a
    // time, so the loop repeats until none of the class is left.
    for (const char* c : {LUNEKIB_PORT_STATS_CLASS, LUNEKIB_SUMMARY_CLASS})
      while (HWND w = FindWindow(c, nullptr)) DestroyWindow(w);
    LunekibSim::TearDown();
  }
  // The statistics window `command` opens from a status window, or 0.
  HWND open_stats(UINT command, const char* cls) {
    HWND status = open_status();
    if (!status) return 0;
    // SendMessage returns only after the command is handled, so the new window can be looked up at
    // once. The lookup goes by class alone, so a test closes one statistics window before it opens
    // the next of that class.
    SendMessage(status, WM_COMMAND, command, 0);
    return FindWindow(cls, nullptr);
  }
  LONG slice(HWND pie, int i) const {
    return s->proc<decltype(&PIEGRAPH_VALUE_GET)>("WIDGETS", "PIEGRAPH_VALUE_GET")(pie, static_cast<int16_t>(i));
  }
  // The value fields (forwarded, filtered, errors, other, received) and the four slices.
  std::vector<std::string> values(HWND w, int first) const {
    std::vector<std::string> out;
    // The five fields have consecutive ids: 220 to 224 in the summary window, 3008 to 3012 in a
    // port window.
    for (int i = 0; i < 5; ++i) out.push_back(field(w, first + i));
    return out;
  }
  std::vector<LONG> slices(HWND pie) const {
    std::vector<LONG> out;
    for (int i = 0; i < 4; ++i) out.push_back(slice(pie, i));
    return out;
  }
  static std::vector<BYTE> counters(DWORD received, DWORD forwarded, DWORD filtered, DWORD errors) {
    std::vector<BYTE> r(20, 0);
    // Values stand in reply order, which differs from the order of the fields on screen. The
    // second one, a fixed 7, must stay out of the sum: were it subtracted too, the case 11, 3, 3,
    // 4 below would give 0 instead of 1.
    const DWORD v[] = {received, 7, forwarded, filtered, errors};
    std::memcpy(r.data(), v, sizeof v);
    return r;
  }
};

TEST_F(LunekibStats, TheSummaryShowsTheBridgesCountersAndTheirPie) {
  Bridge b;
  b.received = 20000;
  ASSERT_TRUE(serve(b));
  HWND w = open_stats(LUNEKIB_CMD_SUMMARY, LUNEKIB_SUMMARY_CLASS);
  ASSERT_NE(w, 0) << (box_texts().empty() ? "" : box_texts().back());
  char caption[40] = {};
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, "LUNEKIB Summary Statistics");
  EXPECT_TRUE(IsWindowVisible(w));
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 255);
  EXPECT_EQ(r.bottom - r.top, 170);
  // Field 224, the received count, stays empty until a counters reply has been shown, so it marks
  // the end of the first cycle.
  ASSERT_TRUE(run_until([&] { return !field(w, 224).empty(); }, 30000))
      << GetWindowWord(w, STATS_WW_SUM_POLL) << " " << GetWindowWord(w, STATS_WW_SUM_OUTSTANDING) << " " << IsWindow(w) << " "
      << (box_texts().empty() ? "" : box_texts().back());
  // Other is 20000 - 3000 - 2000 - 5000 = 10000. Received has no slice of its own, as the four
  // slices add up to it.
  EXPECT_EQ(values(w, 220), (std::vector<std::string>{"3000", "2000", "5000", "10000", "20000"}));
  EXPECT_EQ(slices(GetDlgItem(w, 200)), (std::vector<LONG>{3000, 2000, 5000, 10000}));
  EXPECT_EQ(field(GetDlgItem(w, 201), DEVTITLE_ID_NAME), "lab bridge");
  // Not every id in the range need have a control; those without one are skipped.
  for (int id = 200; id <= 224; ++id)
    if (HWND c = GetDlgItem(w, id)) {
      EXPECT_TRUE(IsWindowVisible(c)) << id;
    }
  struct Colour {
    int id;
    COLORREF colour;
  };
  for (const Colour& c : {Colour{210, RGB(0, 255, 0)}, {221, RGB(0, 0, 255)}, {212, RGB(255, 0, 0)}, {223, RGB(255, 0, 255)},
                          {214, 0}, {202, 0}})
    EXPECT_EQ(colour(w, c.id), c.colour) << c.id;
  // The message is evaluated only when the check fails, that is when the list holds a box, so
  // front() has an element to return.
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
  // The condition never holds, so this only lets messages run for the whole time before the
  // picture is taken.
  run_until([] { return false; }, 1000);
  shot(w, "lunekib-summary-statistics");

  // Other frames: what is left of the received once forwarded, filtered and errors are taken; none
  // when those add up to more (also past 32 bits).
  struct OtherCase {
    DWORD received, forwarded, filtered, errors;
    const char* other;
  };
  // With 10 received and 3 + 3 + 5 = 11 taken, an unsigned difference would wrap to 4294967295;
  // the window must show 0. In the last case the three add up to 0x200000000, which is 0 in 32
  // bits and would leave all of the received as other.
  for (const OtherCase& c : {OtherCase{0, 0, 0, 0, "0"}, {10, 3, 3, 4, "0"}, {10, 3, 3, 5, "0"}, {11, 3, 3, 4, "1"},
                             {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 2, "0"}}) {
    const auto reply = counters(c.received, c.forwarded, c.filtered, c.errors);
    // The reply is handled before SendMessage returns, so the buffer need only outlive the call
    // and the results can be read straight away.
    SendMessage(w, SNMPIF_MSG_RECEIVEPKT, LUNEKIB_T_SUM_COUNTERS, reinterpret_cast<LPARAM>(reply.data()));
    EXPECT_EQ(field(w, 223), c.other) << c.received;
    EXPECT_EQ(slice(GetDlgItem(w, 200), 3), std::stol(c.other)) << c.received;
  }
  SendMessage(w, WM_COMMAND, 204, 0);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(LunekibStats, EachPortWindowShowsItsPortsCounters) {
  ASSERT_TRUE(serve(Bridge{}));
  struct PortCase {
    UINT command;
    const char* label;
    std::vector<std::string> shown;
  };
  // The recording's port counters are 100 x column + port; the received are fewer than the rest.
  for (const PortCase& c : {PortCase{LUNEKIB_CMD_PORT1_STATS, "ENET Port", {"401", "301", "601", "0", "201"}},
                            {LUNEKIB_CMD_PORT2_STATS, "FDDI Port", {"402", "302", "602", "0", "202"}}}) {
    HWND w = open_stats(c.command, LUNEKIB_PORT_STATS_CLASS);
    ASSERT_NE(w, 0) << (box_texts().empty() ? "" : box_texts().back());
    char caption[40] = {};
    GetWindowText(w, caption, sizeof caption);
    EXPECT_STREQ(caption, "LUNEKIB Port Statistics");
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 260);
    EXPECT_EQ(r.bottom - r.top, 223);
    EXPECT_EQ(field(w, 3001), c.label);
    ASSERT_TRUE(run_until([&] { return !field(w, 3012).empty(); }, 30000)) << c.label;
    EXPECT_EQ(values(w, 3008), c.shown) << c.label;
    const std::vector<LONG> pie = slices(GetDlgItem(w, 3013));
    EXPECT_EQ(pie[0], std::stol(c.shown[0]));
    EXPECT_EQ(pie[3], 0) << "no other frames";
    EXPECT_EQ(field(GetDlgItem(w, 3014), DEVTITLE_ID_TYPE), "LUNEKIB-EF");
    if (c.command == LUNEKIB_CMD_PORT2_STATS) {
      run_until([] { return false; }, 1000);
      shot(w, "lunekib-port-statistics");
    }
    // Command 1 closes a port window, where the summary window takes 204.
    SendMessage(w, WM_COMMAND, 1, 0);
    EXPECT_FALSE(IsWindow(w));
    while (HWND st = FindWindow(LUNEKIB_STATUS_CLASS, nullptr)) DestroyWindow(st);
  }
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(LunekibStats, HelpTopicsFollowTheBoardsTypeAndPort) {
  ASSERT_TRUE(serve(Bridge{}));
  struct HelpCase {
    UINT command;
    const char* cls;
    int title, help;
    const char* type;
    DWORD topic;
  };
  // The type and the port both select the topic: port 2 gives 3005 for LUNEKIB-EF but 203 for a
  // type that is not LUNEKIB's.
  const HelpCase cases[] = {
      {LUNEKIB_CMD_SUMMARY, LUNEKIB_SUMMARY_CLASS, 201, 203, "LUNEKIB", 3033},
      {LUNEKIB_CMD_SUMMARY, LUNEKIB_SUMMARY_CLASS, 201, 203, "LUNEKIB-EF", 202},
      {LUNEKIB_CMD_PORT1_STATS, LUNEKIB_PORT_STATS_CLASS, 3014, 3000, "LUNEKIB-EF", 3003},
      {LUNEKIB_CMD_PORT2_STATS, LUNEKIB_PORT_STATS_CLASS, 3014, 3000, "LUNEKIB-EF", 3005},
      {LUNEKIB_CMD_PORT2_STATS, LUNEKIB_PORT_STATS_CLASS, 3014, 3000, "OTHER BRIDGE", 203},
  };
  for (const HelpCase& c : cases) {
    HWND w = open_stats(c.command, c.cls);
    ASSERT_NE(w, 0);
    HWND title = GetDlgItem(w, c.title);
    // The title must have the type read from the served board before the case's own type is passed
    // on.
    ASSERT_TRUE(run_until([&] { return field(title, DEVTITLE_ID_TYPE) == "LUNEKIB-EF"; }, 30000));
    EXPECT_EQ(help_topics(w, title, c.help, c.type), std::vector<DWORD>{c.topic}) << c.type;
    DestroyWindow(w);
    while (HWND st = FindWindow(LUNEKIB_STATUS_CLASS, nullptr)) DestroyWindow(st);
  }
}

TEST_F(LunekibStats, ASilentDeviceGivesItsBoxAndTheWindowStops) {
  // No serve() comes first, so nothing answers the requests. One box comes from the status window
  // and one from the summary window.
  HWND w = open_stats(LUNEKIB_CMD_SUMMARY, LUNEKIB_SUMMARY_CLASS);
  ASSERT_NE(w, 0);
  ASSERT_TRUE(run_until([&] { return box_texts().size() >= 2; }, 60000));
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"Device not responding.", "Device not responding."}));
  // The unanswered request is still counted after its box, unlike a refused send, which leaves the
  // count at 0 in the next test.
  EXPECT_EQ(GetWindowWord(w, STATS_WW_SUM_OUTSTANDING), 1);
  EXPECT_EQ(field(w, 224), "");
}

TEST_F(LunekibStats, EachWindowTriesAnObjectThePlatformDoesNotKnowAgainEachTickWithOneBox) {
  // Set before any window opens, so that even the first requests are refused.
  widgets_test::answers()[answering].reply = 1;
  struct WindowCase {
    UINT command;
    const char* cls;
    // Window word offsets of the poll state and the request count, which let one loop check three
    // kinds of window.
    int poll, outstanding;
    WORD idle;
  };
  const WindowCase cases[] = {
      {LUNEKIB_CMD_SUMMARY, LUNEKIB_SUMMARY_CLASS, STATS_WW_SUM_POLL, STATS_WW_SUM_OUTSTANDING, LUNEKIB_T_SUM_IDLE},
      {LUNEKIB_CMD_PORT1_STATS, LUNEKIB_PORT_STATS_CLASS, STATS_WW_PORT_POLL, STATS_WW_PORT_OUTSTANDING, LUNEKIB_T_PORT_IDLE},
      {LUNEKIB_CMD_RING_MAP, LUNEKIB_RING_CLASS, RING_WW_POLL, RING_WW_OUTSTANDING, LUNEKIB_T_RING_IDLE},
  };
  for (const WindowCase& c : cases) {
    // Each round counts its own boxes, so those of the round before must go.
    win::interaction_records_clear();
    HWND status = open_status(77);
    ASSERT_NE(status, 0);
    SendMessage(status, WM_COMMAND, c.command, 0);
    HWND w = FindWindow(c.cls, nullptr);
    ASSERT_NE(w, 0) << c.cls;
    // The status window's box and the new window's.
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Transmission failure.", "Transmission failure."})) << c.cls;
    // The first pass checks the state left by opening, the second the state after one tick. Idle
    // with nothing outstanding means that the refused request was not counted as sent. WM_TIMER is
    // sent directly, so the test need not wait for the real timer.
    for (int tick = 0; tick < 2; ++tick) {
      EXPECT_EQ(GetWindowWord(w, c.poll), c.idle) << c.cls;
      EXPECT_EQ(GetWindowWord(w, c.outstanding), 0) << c.cls;
      SendMessage(w, WM_TIMER, 0, 0);
    }
    // Still the two boxes from opening: neither tick may add another.
    EXPECT_EQ(box_texts().size(), 2u) << c.cls;
    DestroyWindow(w);
    DestroyWindow(status);
  }
}

}  // namespace
}  // namespace lunekib_test

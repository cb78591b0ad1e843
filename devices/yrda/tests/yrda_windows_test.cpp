// The concentrator's configuration, connection policy and performance windows against a recorded
// concentrator in snmpsim, each opened from the status window's concentrator menu: the settings'
// texts, the rejected connections, the counts in the three displays with their rates and bars, an
// agent without the maker's transmit and ring-op counters, and the session's end.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <win16/input.h>
#include <win16/user_script.h>

#include "perf.h"
#include "widgets.h"
#include "yrda_bench.h"

namespace {

using namespace yrda_test;

class YrdaWindows : public YrdaBench {
 protected:
  HWND window_of(HWND status, WORD command, const char* window_class) {
    return from_menu(status, YRDA_C_CONCENTRATOR, command, window_class);
  }
  // Waits until every field shows its text; the fields that differ are failures.
  bool shows(HWND w, const std::vector<std::pair<WORD, std::string>>& fields) {
    const auto all = [&] {
      for (const auto& f : fields)
        if (text(w, f.first) != f.second) return false;
      return true;
    };
    if (run_until(all, 60000)) return true;
    for (const auto& f : fields) EXPECT_EQ(text(w, f.first), f.second) << "field " << f.first;
    return false;
  }
  static std::string caption(HWND w) {
    char t[64] = {};
    GetWindowText(w, t, sizeof t);
    return t;
  }
};

TEST_F(YrdaWindows, TheConfigurationShowsTheStationManagementsSettings) {
  HWND w = opened(bridge_and_concentrator(), 1, 6);
  ASSERT_NE(w, 0);
  HWND cfg = window_of(w, YRDA_CMD_CONFIG, YRDA_CONFIG_CLASS);
  ASSERT_NE(cfg, HWND(0)) << testing::PrintToString(net_test::boxes());
  EXPECT_TRUE(IsWindowVisible(cfg));
  EXPECT_EQ(caption(cfg), "Concentrator Configuration");
  ASSERT_TRUE(shows(cfg, {{YRDA_F_BOARDNAME, "FDDI-BRIDGE"},
                          {YRDA_F_VERSION, "512"},
                          {YRDA_F_UPTIME, "0 days 00:20:34"},
                          {217, "Ring_Op"},
                          {218, "7.2"},
                          {219, "8 ms"},
                          {220, "7 ms"},
                          {221, "Yes"},
                          {222, "16"},
                          {223, "2"},
                          {224, "1"},
                          {225, "Primary"},
                          {226, "Thru"}}));
  EXPECT_TRUE(net_test::boxes().empty()) << net_test::boxes().front();
  whole_screenshot(cfg, "yrda-configuration.png");
  SendMessage(cfg, WM_COMMAND, YRDA_F_CANCEL, 0);
  EXPECT_FALSE(IsWindow(cfg));

  // Another agent: three days and an hour up, no T-Neg bids, a path without its word, no bypass.
  Concentrator other = bridge_and_concentrator();
  other.uptime = 8640000 * 3 + 360000;
  other.t_neg = 0;
  other.mac_path = 3;
  other.bypass = 2;
  other.cf_state = 3;
  agent.stop();
  ASSERT_TRUE(agent.start(other));
  cfg = window_of(w, YRDA_CMD_CONFIG, YRDA_CONFIG_CLASS);
  ASSERT_NE(cfg, HWND(0));
  ASSERT_TRUE(shows(cfg, {{YRDA_F_UPTIME, "3 days 01:00:00"}, {220, "0 Bids"}, {221, "No"}, {226, "Wrap_A"}, {225, ""}, {219, "8 ms"}}));
}

bool checked(HWND w, int bit) {
  return IsDlgButtonChecked(w, bit < 8 ? YRDA_P_BOX_LOW + bit : YRDA_P_BOX_HIGH + bit - 8) == 1;
}

TEST_F(YrdaWindows, TheConnectionPolicyChecksTheRejectedConnections) {
  Concentrator c = bridge_and_concentrator();
  c.connection_policy = 0x8421;  // A-A, B-B, S-S, M-M
  HWND w = opened(c, 1, 6);
  ASSERT_NE(w, 0);
  HWND p = window_of(w, YRDA_CMD_POLICY, YRDA_CONNECTION_CLASS);
  ASSERT_NE(p, HWND(0)) << testing::PrintToString(net_test::boxes());
  EXPECT_EQ(caption(p), "Concentrator Connection Policy");
  ASSERT_TRUE(run_until([&] { return checked(p, 15); }, 60000));
  for (int bit = 0; bit < 16; ++bit) {
    EXPECT_EQ(checked(p, bit), bit % 5 == 0) << bit;
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(p, bit < 8 ? YRDA_P_BOX_LOW + bit : YRDA_P_BOX_HIGH + bit - 8))) << bit;
  }
  EXPECT_EQ(text(p, 201), "Reject A-A");
  EXPECT_EQ(text(p, 208), "Reject B-M");
  EXPECT_EQ(text(p, 216), "Reject M-M");
  whole_screenshot(p, "yrda-connection-policy.png");

  // A click on a box changes nothing: the boxes show the agent's policy.
  SendMessage(p, WM_COMMAND, YRDA_P_BOX_LOW + 1, static_cast<LPARAM>(GetDlgItem(p, YRDA_P_BOX_LOW + 1)));
  win::click_client(GetDlgItem(p, YRDA_P_BOX_LOW + 1), 7, 7);
  run_for(100);
  EXPECT_FALSE(checked(p, 1));
  EXPECT_TRUE(checked(p, 0));
  // A policy with fewer bits set clears the boxes of the connections no longer rejected.
  const DWORD fewer = 0x0001;
  SendMessage(p, YRDA_MSG_VALUE, 1, reinterpret_cast<LPARAM>(&fewer));
  for (int bit = 0; bit < 16; ++bit) EXPECT_EQ(checked(p, bit), bit == 0) << bit;
  EXPECT_TRUE(net_test::boxes().empty()) << net_test::boxes().front();
}

// The count, rate and bar of each row (transmit, receive, errors, lost, ring ops).
struct Row {
  std::string count, rate;
  DWORD bar;
};
std::vector<Row> rows_of(HWND w) {
  std::vector<Row> out;
  for (int k = 0; k < yrda::PERF_ROWS; ++k) {
    char count[32] = {}, rate[32] = {};
    GetDlgItemText(w, YRDA_R_COUNT + k, count, sizeof count);
    GetDlgItemText(w, YRDA_R_RATE + k, rate, sizeof rate);
    out.push_back({count, rate, static_cast<DWORD>(SendDlgItemMessage(w, YRDA_R_BAR + k, BARGRAPH_MSG_VALUE_GET, 0, 0))});
  }
  return out;
}
std::vector<std::string> counts_of(HWND w) {
  std::vector<std::string> out;
  for (const Row& r : rows_of(w)) out.push_back(r.count);
  return out;
}

// The shortest cycle whose tick reached the performance window: its rates are changes over cycles at
// least this long (on a busy machine a late answer followed by one in time makes a cycle short).
struct PerfTicks {
  static inline DWORD shortest = 0;
  static inline WNDPROC next = nullptr;
  static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == YRDA_MSG_TICK && lp > 0 && (shortest == 0 || static_cast<DWORD>(lp) < shortest))
      shortest = static_cast<DWORD>(lp);
    return CallWindowProc(next, h, msg, wp, lp);
  }
  static void watch(HWND w) {
    shortest = 0;
    next = reinterpret_cast<WNDPROC>(SetWindowPtr(w, GWL_WNDPROC, reinterpret_cast<LRESULT>(&proc)));
  }
};

TEST_F(YrdaWindows, ThePerformanceCountsChangesRatesAndSharesInEachDisplay) {
  Concentrator c = bridge_and_concentrator();
  HWND w = opened(c, 1, 6);
  ASSERT_NE(w, 0);
  HWND perf = window_of(w, YRDA_CMD_PERFORMANCE, YRDA_PERF_CLASS);
  ASSERT_NE(perf, HWND(0)) << testing::PrintToString(net_test::boxes());
  EXPECT_EQ(caption(perf), "Concentrator Performance");
  EXPECT_EQ(IsDlgButtonChecked(perf, YRDA_R_ABSOLUTE), 1u);
  // Absolute: the agent's counters, the receive row the sum of its five.
  const std::vector<std::string> absolute = {"52000", "9877", "12", "3", "7"};
  ASSERT_TRUE(run_until([&] { return counts_of(perf) == absolute; }, 60000)) << testing::PrintToString(counts_of(perf));
  ASSERT_TRUE(shows(perf, {{YRDA_R_BOARDNAME, "FDDI-BRIDGE"}, {YRDA_R_VERSION, "512"}, {YRDA_R_UPTIME, "0 days 00:20:34"}}));
  // The bars share the shown counts: transmit 52000 of 61899.
  ASSERT_TRUE(run_until([&] { return rows_of(perf)[0].bar == 84; }, 60000)) << rows_of(perf)[0].bar;
  EXPECT_EQ(rows_of(perf)[1].bar, 16u);
  // Nothing has changed yet: every rate is 0.
  for (const Row& r : rows_of(perf)) EXPECT_EQ(r.rate, "0");

  // The counters move: transmit by 600, the receive frames by 300, errors by 6, ring ops by 10. The
  // agent served anew, its requests may read them in different cycles: each row's Delta shows the
  // change in the cycle that read it, its rate that change over the cycle's seconds (the background
  // interval, 2, or a few more; less after a late answer).
  PerfTicks::watch(perf);
  SendMessage(perf, WM_COMMAND, YRDA_R_DELTA, static_cast<LPARAM>(GetDlgItem(perf, YRDA_R_DELTA)));
  EXPECT_EQ(IsDlgButtonChecked(perf, YRDA_R_DELTA), 1u);
  c.transmit.value += 600;
  c.receive[0].value += 200;
  c.receive[1].value += 100;
  c.errors.value += 6;
  c.ring_ops.value += 10;
  agent.stop();
  ASSERT_TRUE(agent.start(c));
  const std::vector<std::string> change = {"600", "300", "6", "0", "10"};
  std::vector<bool> delta_seen(yrda::PERF_ROWS);
  std::vector<int> top_rate(yrda::PERF_ROWS);
  const auto watch = [&] {
    const std::vector<Row> rows = rows_of(perf);
    bool all = true;
    for (int k = 0; k < yrda::PERF_ROWS; ++k) {
      delta_seen[k] = delta_seen[k] || rows[k].count == change[k];
      if (!rows[k].rate.empty()) top_rate[k] = std::max(top_rate[k], std::stoi(rows[k].rate));
      all = all && delta_seen[k] && (change[k] == "0" || top_rate[k] > 0);
    }
    return all;
  };
  ASSERT_TRUE(run_until(watch, 120000)) << testing::PrintToString(counts_of(perf));
  const int changes[] = {600, 300, 6, 0, 10};
  ASSERT_GT(PerfTicks::shortest, 0u);
  for (int k = 0; k < yrda::PERF_ROWS; ++k)
    EXPECT_LE(top_rate[k], static_cast<int>(changes[k] * 1000 / PerfTicks::shortest) + 1) << k << ", shortest cycle "
                                                                                           << PerfTicks::shortest << " ms";
  // Cumulative: every change since the window opened.
  SendMessage(perf, WM_COMMAND, YRDA_R_CUMULATIVE, static_cast<LPARAM>(GetDlgItem(perf, YRDA_R_CUMULATIVE)));
  EXPECT_EQ(IsDlgButtonChecked(perf, YRDA_R_CUMULATIVE), 1u);
  const std::vector<std::string> moved = {"52600", "10177", "18", "3", "17"};
  ASSERT_TRUE(run_until([&] { return counts_of(perf) == change; }, 60000)) << testing::PrintToString(counts_of(perf));
  // The bars share the cumulative counts.
  ASSERT_TRUE(run_until([&] { return rows_of(perf)[0].bar == 66; }, 60000)) << rows_of(perf)[0].bar;
  EXPECT_EQ(rows_of(perf)[1].bar, 33u);
  EXPECT_EQ(rows_of(perf)[2].bar, 1u);

  // A cycle without change: every delta is 0, the errors' too, and so is every rate.
  SendMessage(perf, WM_COMMAND, YRDA_R_DELTA, static_cast<LPARAM>(GetDlgItem(perf, YRDA_R_DELTA)));
  ASSERT_TRUE(run_until([&] { return counts_of(perf) == std::vector<std::string>{"0", "0", "0", "0", "0"}; }, 60000))
      << testing::PrintToString(counts_of(perf));
  ASSERT_TRUE(run_until([&] { return rows_of(perf)[0].rate == "0"; }, 60000));
  for (const Row& r : rows_of(perf)) EXPECT_EQ(r.rate, "0");
  // Absolute again.
  SendMessage(perf, WM_COMMAND, YRDA_R_ABSOLUTE, static_cast<LPARAM>(GetDlgItem(perf, YRDA_R_ABSOLUTE)));
  EXPECT_EQ(counts_of(perf), moved);
  whole_screenshot(perf, "yrda-performance.png");
  EXPECT_LE(count_boxes("Concentrator Performance|Reception Failure."), 1u);
}

TEST_F(YrdaWindows, AnAgentWithoutTheMakersTransmitAndRingOpCountersShowsThemNotAvailable) {
  Concentrator c = bridge_and_concentrator();
  c.mac_tx_ring_ops = false;
  HWND w = opened(c, 1, 6);
  ASSERT_NE(w, 0);
  HWND perf = window_of(w, YRDA_CMD_PERFORMANCE, YRDA_PERF_CLASS);
  ASSERT_NE(perf, HWND(0));
  const std::vector<std::string> shown = {"NA", "9877", "12", "3", "NA"};
  ASSERT_TRUE(run_until([&] { return counts_of(perf) == shown; }, 60000)) << testing::PrintToString(counts_of(perf));
  ASSERT_TRUE(run_until([&] { return rows_of(perf)[1].rate == "0"; }, 60000));
  for (WORD display : {YRDA_R_CUMULATIVE, YRDA_R_DELTA, YRDA_R_ABSOLUTE}) {
    SendMessage(perf, WM_COMMAND, display, static_cast<LPARAM>(GetDlgItem(perf, display)));
    EXPECT_EQ(counts_of(perf)[0], "NA") << display;
    EXPECT_EQ(counts_of(perf)[4], "NA") << display;
  }
  run_for(5000);
  const std::vector<Row> rows = rows_of(perf);
  EXPECT_EQ(rows[0].rate, "");
  EXPECT_EQ(rows[4].rate, "");
  EXPECT_EQ(rows[2].rate, "0");
  EXPECT_TRUE(net_test::boxes().empty()) << "the missing counters are no failure: " << net_test::boxes().front();
}

TEST_F(YrdaWindows, ASilentAgentGivesOneBoxPerWindowAndTheSessionsEndCleansUpOnce) {
  HWND w = opened(bridge_and_concentrator(), 1, 6);
  ASSERT_NE(w, 0);
  struct Case {
    WORD command;
    const char* window_class;
    const char* caption;
  };
  const Case cases[] = {{YRDA_CMD_CONFIG, YRDA_CONFIG_CLASS, "Concentrator Configuration"},
                        {YRDA_CMD_PERFORMANCE, YRDA_PERF_CLASS, "Concentrator Performance"}};
  std::vector<HWND> opened_windows;
  for (const Case& c : cases) {
    opened_windows.push_back(window_of(w, c.command, c.window_class));
    ASSERT_NE(opened_windows.back(), HWND(0)) << c.caption;
  }
  run_for(3000);
  agent.stop();
  // Both windows' repeating requests fail more than once; each window shows one box.
  for (const Case& c : cases) {
    const std::string box = std::string(c.caption) + "|Reception Failure.";
    ASSERT_TRUE(run_until([&] { return count_boxes(box) >= 1; }, 300000)) << c.caption;
  }
  for (size_t i = 0; i < opened_windows.size(); ++i)
    EXPECT_EQ(GetWindowWord(opened_windows[i], YRDA_XW_FAILED), 1) << cases[i].caption;
  run_for(20000);
  for (const Case& c : cases) EXPECT_EQ(count_boxes(std::string(c.caption) + "|Reception Failure."), 1u) << c.caption;
  // The next answer re-arms the box.
  ASSERT_TRUE(agent.start(bridge_and_concentrator()));
  for (size_t i = 0; i < opened_windows.size(); ++i)
    EXPECT_TRUE(run_until([&] { return GetWindowWord(opened_windows[i], YRDA_XW_FAILED) == 0; }, 120000)) << cases[i].caption;
  EXPECT_NE(text(opened_windows[1], YRDA_R_COUNT), "NA") << "a silent agent has its counters still";

  // The session's end cleans up; the destruction after it does nothing more.
  HWND p = window_of(w, YRDA_CMD_POLICY, YRDA_CONNECTION_CLASS);
  ASSERT_NE(p, HWND(0));
  opened_windows.push_back(p);
  for (HWND x : opened_windows) {
    SendMessage(x, WM_QUERYENDSESSION, 0, 0);
    EXPECT_EQ(GetWindowPtr(x, YRDA_XW_QUERY), 0);
    DestroyWindow(x);
  }
  run_for(3000);  // no reply reaches what was freed
  for (HWND x : opened_windows) EXPECT_FALSE(IsWindow(x));
  EXPECT_TRUE(IsWindow(w));
}

TEST_F(YrdaWindows, WithoutTheChannelsCommunityNoWindowComesUpAndTheBoxesSayWhy) {
  Concentrator c = bridge_and_concentrator();
  c.repeater = false;  // no FDDI channel among the chassis' components
  ASSERT_TRUE(agent.start(c));
  HWND w = open();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(run_until([&] { return GetWindowWord(w, YRDA_WW_WALKED) == 1; }, 90000));
  struct Case {
    WORD command;
    const char* window_class;
    std::vector<std::string> boxes;  // besides the status window's
  };
  const Case cases[] = {
      {YRDA_CMD_CONFIG, YRDA_CONFIG_CLASS, {"Concentrator Configuration|Can't Create Concentrator Configuration Window"}},
      {YRDA_CMD_POLICY, YRDA_CONNECTION_CLASS, {}},
      {YRDA_CMD_PERFORMANCE, YRDA_PERF_CLASS, {"Concentrator Performance|Can't Performance Graph Window"}},
  };
  for (const Case& k : cases) {
    win::msgbox_clear();
    EXPECT_EQ(window_of(w, k.command, k.window_class), HWND(0)) << k.window_class;
    EXPECT_EQ(FindWindow(k.window_class, nullptr), HWND(0)) << k.window_class;
    run_for(500);
    const std::vector<std::string> boxes = net_test::boxes();
    EXPECT_EQ(count_boxes("YRDA Status|Can't create window."), 1u) << k.window_class;
    for (const std::string& b : k.boxes) EXPECT_EQ(count_boxes(b), 1u) << b;
    // and the reference's text of the missing component, captioned with the window's caption
    EXPECT_EQ(boxes.size(), k.boxes.size() + 2) << testing::PrintToString(boxes);
  }
}

}  // namespace

// VEMO's status window against snmpsim serving a token-ring chassis in service (sim/records) in a
// namespace, over TAP: every slot's board control shows its board's ports in their states, its counts
// and its backplane connections; the backplane editor's change is sent after Yes and read back, and No
// sends nothing; the date and time SETs are read back. Needs root.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <win16/input.h>
#include <win16/user_script.h>

#include "cmtyrefs.h"
#include "dialogs.h"
#include "kord.h"
#include "recorded_bench.h"
#include "sim/records/tokenring_chassis.h"
#include "vemo.h"

namespace {

using namespace peer_agent;
namespace tc = sim::records::tokenring_chassis;

constexpr const char* COMMUNITY = "vosk";

class VemoPeer : public RecordedBench {
 protected:
  VemoPeer() : RecordedBench({"VEMO"}) {}
  ProgramAgent& peer() override { return agent; }

  HWND opened(const tc::Chassis& c) {
    if (!agent.serve(tc::recording(c, COMMUNITY))) return 0;
    DWORD ip;
    std::memcpy(&ip, LINUX_IP4, 4);
    HWND w = proc<decltype(&VEMOSTATUSCREATE)>("VEMO", "VEMOSTATUSCREATE")(0, 0, 10, 10, &ip, COMMUNITY);
    if (!w) return 0;
    windows.push_back(w);
    ShowWindow(w, SW_SHOW);
    return w;
  }
  // A port cell's status code, from the board control's record.
  static int status(HWND w, int slot, int cell) {
    HWND ctl = GetDlgItem(w, slot - 1);
    if (!ctl) return -1;
    HGLOBAL g = static_cast<HGLOBAL>(GetWindowWord(ctl, KORD_WW_RECORD));
    const auto* rec = static_cast<const KORD_BOARDREC*>(GlobalLock(g));
    const int code = rec ? rec->port[cell].status : -1;
    GlobalUnlock(g);
    return code;
  }
  static KORD_BOARDREC record(HWND w, int slot) {
    KORD_BOARDREC out{};
    HWND ctl = GetDlgItem(w, slot - 1);
    HGLOBAL g = ctl ? static_cast<HGLOBAL>(GetWindowWord(ctl, KORD_WW_RECORD)) : 0;
    if (const auto* rec = g ? static_cast<const KORD_BOARDREC*>(GlobalLock(g)) : nullptr) {
      out = *rec;
      GlobalUnlock(g);
    }
    return out;
  }
  std::string boxes_text() const {
    std::string all;
    for (const auto& b : net_test::boxes()) all += b + "; ";
    return all;
  }

  RecordedAgent agent{COMMUNITY};
};

// The date and time request's replies that reach the window (its completions and its errors), counted
// by a procedure put in front of the window's.
struct ClockReplies {
  static inline WNDPROC next = nullptr;
  static inline int done = 0, errors = 0;
  static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == 3046) ++done;
    if (msg == 3047) ++errors;
    return CallWindowProc(next, h, msg, wp, lp);
  }
  static void watch(HWND w) {
    done = errors = 0;
    next = reinterpret_cast<WNDPROC>(SetWindowPtr(w, GWL_WNDPROC, reinterpret_cast<LRESULT>(&proc)));
  }
};

TEST_F(VemoPeer, AChassisThatDoesNotAnswerGivesOneReceptionFailurePerRunOfFailures) {
  // Nothing serves the chassis: the communities fall back to the describe community and every poll of
  // the date and time times out; the run of failures shows one box however many polls fail.
  DWORD ip;
  std::memcpy(&ip, LINUX_IP4, 4);
  HWND w = proc<decltype(&VEMOSTATUSCREATE)>("VEMO", "VEMOSTATUSCREATE")(0, 0, 10, 10, &ip, COMMUNITY);
  ASSERT_NE(w, 0);
  windows.push_back(w);
  ShowWindow(w, SW_SHOW);
  ClockReplies::watch(w);
  ASSERT_TRUE(run_until([&] { return ClockReplies::errors >= 3; }, 300000));
  EXPECT_EQ(count_boxes("VOSK Status|Reception Failure."), 1u);
  EXPECT_TRUE(IsWindow(w));
  // The chassis answers: a good reply re-arms the box, and the next run of failures shows one more.
  ASSERT_TRUE(agent.serve(tc::recording(tc::in_service(), COMMUNITY)));
  ASSERT_TRUE(run_until([&] { return ClockReplies::done >= 1; }, 120000));
  EXPECT_EQ(count_boxes("VOSK Status|Reception Failure."), 1u);
  agent.stop();
  const int before = ClockReplies::errors;
  ASSERT_TRUE(run_until([&] { return ClockReplies::errors >= before + 2; }, 300000));
  EXPECT_EQ(count_boxes("VOSK Status|Reception Failure."), 2u) << boxes_text();
}

TEST_F(VemoPeer, EverySlotsBoardControlShowsItsBoardsState) {
  const tc::Chassis c = tc::in_service();
  HWND w = opened(c);
  ASSERT_NE(w, 0) << boxes_text();
  // Station ports: enabled with a link 5, without 6, disabled 7; ring ports: enabled with phantom
  // current (or fault 2) 11, fault 3 13, disabled 9, the board's second ring port one higher.
  ASSERT_TRUE(run_until([&] { return status(w, 5, 9) > 0 && status(w, 3, 13) > 0 && status(w, 2, 13) > 0; }, 90000))
      << boxes_text() << " date " << [&] { char t[32] = {}; GetDlgItemText(w, VEMO_C_DATE, t, 32); return std::string(t); }()
      << " boards " << (GetDlgItem(w, 1) != 0) << " ports " << record(w, 2).ports << " " << status(w, 2, 0);
  const struct {
    int slot, cell, code;
  } cells[] = {{2, 0, 5}, {2, 3, 6}, {2, 7, 7}, {2, 12, 11}, {2, 13, 12}, {3, 0, 5}, {3, 12, 13}, {3, 13, 10}, {5, 7, 5}, {5, 8, 11},
               {5, 9, 12}};
  for (const auto& x : cells) EXPECT_EQ(status(w, x.slot, x.cell), x.code) << "slot " << x.slot << " cell " << x.cell;
  // Occupied slots have a control, empty ones none; each token-ring board has its counts and speed.
  for (int slot = 1; slot <= VEMO_SLOTS; ++slot) {
    const bool occupied = slot == 1 || slot == 2 || slot == 3 || slot == 5;
    EXPECT_EQ(GetDlgItem(w, slot - 1) != 0, occupied) << slot;
  }
  const struct {
    int slot, ports, rings, speed;
  } counts[] = {{2, 14, 2, 16}, {3, 14, 2, 16}, {5, 10, 2, 4}};
  for (const auto& x : counts) {
    const KORD_BOARDREC r = record(w, x.slot);
    EXPECT_EQ(r.ports, x.ports) << x.slot;
    EXPECT_EQ(r.ring_ports, x.rings) << x.slot;
    EXPECT_EQ(r.ring_speed, x.speed) << x.slot;
  }
  // The backplane: slots 2 and 3 joined (slot 3 drawn on slot 2's left), slot 5 bypassed.
  const KORD_BOARDREC two = record(w, 2), three = record(w, 3), five = record(w, 5);
  EXPECT_EQ(two.left_arc, 1);
  EXPECT_EQ(two.right_arc, 0);
  EXPECT_EQ(three.right_arc, 1);
  EXPECT_EQ(five.bypass_line, 1);
  EXPECT_EQ(two.hxl_state, 2);
  EXPECT_EQ(five.hxl_state, 1);
  char t[64] = {};
  GetDlgItemText(w, VEMO_C_DATE, t, sizeof t);
  EXPECT_STREQ(t, "12/31/26");
  GetDlgItemText(w, VEMO_C_TIME, t, sizeof t);
  EXPECT_STREQ(t, "23:59:00");
  GetWindowText(GetDlgItem(GetDlgItem(w, 1), KORD_ID_TYPE), t, sizeof t);
  EXPECT_STRNE(t, "");
  EXPECT_TRUE(net_test::boxes().empty()) << boxes_text();
  std::filesystem::create_directories(VEMO_SCREENSHOT_DIR);
  EXPECT_TRUE(win::screenshot_png(std::string(VEMO_SCREENSHOT_DIR) + "/vemo-status.png", w));
}

TEST_F(VemoPeer, ABackplaneChangeIsSentAfterYesAndReadBackAndNoSendsNothing) {
  HWND w = opened(tc::in_service());
  ASSERT_NE(w, 0) << boxes_text();
  ASSERT_TRUE(run_until([&] { return record(w, 3).hxl_state == 4; }, 90000)) << boxes_text();
  const std::string bypass = tc::TR + ".7.1.3", left = tc::TR + ".7.2.3", right = tc::TR + ".7.3.3";
  // Slot 3 (joined to slot 2 on its right): Disconnect Right and Bypass, then OK; the answer decides.
  const struct {
    int answer;
    const char* bypass;
    const char* right;
  } cases[] = {{IDNO, "INTEGER: 1", "INTEGER: 2"}, {IDYES, "INTEGER: 2", "INTEGER: 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
    win::dialog_push_script([](HWND dlg) {
      for (int id : {HXL_ID_DISCONNECT_RIGHT, HXL_ID_BYPASS}) {
        RECT r;
        GetClientRect(GetDlgItem(dlg, id), &r);
        win::click_client(GetDlgItem(dlg, id), r.right / 2, r.bottom / 2);
        win::pump_messages();
      }
      SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    win::msgbox_push_answer(c.answer);
    const size_t before = net_test::boxes().size();
    SendMessage(w, KORDBOARD_NOTIFY, KORDBOARD_CMD_HXL_BUTTON, MAKELPARAM(0, 3));
    ASSERT_EQ(net_test::boxes().size(), before + 1);
    EXPECT_EQ(net_test::boxes().back(), "Warning|Change HXL configuration?");
    if (c.answer == IDNO) run_for(3000);
    else
      ASSERT_TRUE(run_until([&] { return agent.get(bypass) == c.bypass && agent.get(right) == c.right; }, 60000))
          << agent.get(bypass) << " " << agent.get(right);
    EXPECT_EQ(agent.get(bypass), c.bypass);
    EXPECT_EQ(agent.get(right), c.right);
    EXPECT_EQ(agent.get(left), "INTEGER: 1");  // unchanged, so not sent
  }
  // The next walk reads the new states back: slot 3 bypassed, the arc between slots 3 and 2 gone.
  ASSERT_TRUE(run_until([&] { return record(w, 3).hxl_state == 1 && record(w, 2).left_arc == 0; }, 90000)) << boxes_text();
  EXPECT_EQ(record(w, 3).bypass_line, 1);
  EXPECT_EQ(record(w, 3).hxl_right, 1);
  EXPECT_EQ(record(w, 3).right_arc, 0);
}

TEST_F(VemoPeer, TheClockButtonsSetTheDevicesDateAndTimeAndTheWindowReadsThemBack) {
  HWND w = opened(tc::in_service());
  ASSERT_NE(w, 0) << boxes_text();
  auto field = [&](WORD id) {
    char t[32] = {};
    GetDlgItemText(w, id, t, sizeof t);
    return std::string(t);
  };
  ASSERT_TRUE(run_until([&] { return field(VEMO_C_DATE) == "12/31/26"; }, 90000)) << boxes_text();
  const struct {
    WORD button, field;
    const char* typed[3];
    std::string oid;
    const char* stored;
    const char* shown;
  } cases[] = {{VEMO_C_POPDATE, VEMO_C_DATE, {"01", "15", "27"}, tc::TR + ".5.1.0", "STRING: \"011527\"", "01/15/27"},
               {VEMO_C_POPTIME, VEMO_C_TIME, {"08", "05", "09"}, tc::TR + ".5.2.0", "STRING: \"080509\"", "08:05:09"}};
  for (const auto& c : cases) {
    win::dialog_push_script([&](HWND dlg) {
      for (int i = 0; i < 3; ++i) SetDlgItemText(dlg, EDITDT_FIRST + i, c.typed[i]);
      SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    SendMessage(w, WM_COMMAND, c.button, static_cast<LPARAM>(GetDlgItem(w, c.button)));
    ASSERT_TRUE(run_until([&] { return agent.get(c.oid) == c.stored; }, 60000)) << agent.get(c.oid) << " " << boxes_text();
    ASSERT_TRUE(run_until([&] { return field(c.field) == c.shown; }, 60000)) << field(c.field);
  }
  EXPECT_TRUE(net_test::boxes().empty()) << boxes_text();
}

TEST_F(VemoPeer, TheBoardAndPortMenusSwitchTheDeviceAndOpenTheirWindows) {
  HWND w = opened(tc::in_service());
  ASSERT_NE(w, 0) << boxes_text();
  ASSERT_TRUE(run_until([&] { return status(w, 2, 0) == 5; }, 90000)) << boxes_text();
  auto notify = [&](WORD command, int port, int slot) {
    SendMessage(w, KORDBOARD_NOTIFY, command, MAKELPARAM(static_cast<WORD>(port), slot));
  };
  // Switches: each SET read back from the agent; automatic mode only after Yes.
  const struct {
    const char* what;
    WORD command;
    int port, slot;
    int answer;  // 0: no question
    std::string oid;
    const char* stored;
  } sets[] = {{"disable port 1 of slot 2", VEMO_CMD_PORT_DISABLE, 0, 2, 0, tc::TR + ".3.1.2.1", "INTEGER: 1"},
              {"enable port 8 of slot 2", VEMO_CMD_PORT_ENABLE, 7, 2, 0, tc::TR + ".3.1.2.8", "INTEGER: 2"},
              {"station ports of slot 3 on", VEMO_CMD_STATIONS_ON, -1, 3, 0, tc::TR + ".2.9.3", "INTEGER: 2"},
              {"ring ports of slot 3 on", VEMO_CMD_RINGS_ON, -1, 3, 0, tc::TR + ".2.4.3", "INTEGER: 2"},
              {"automatic mode refused", VEMO_CMD_AUTOMODE, -1, 3, IDNO, tc::TR + ".2.1.3", "INTEGER: 1"},
              {"automatic mode", VEMO_CMD_AUTOMODE, -1, 2, IDYES, tc::TR + ".2.1.2", "INTEGER: 2"}};
  for (const auto& c : sets) {
    SCOPED_TRACE(c.what);
    if (c.answer) win::msgbox_push_answer(c.answer);
    notify(c.command, c.port, c.slot);
    if (c.answer == IDNO) run_for(2000);
    ASSERT_TRUE(run_until([&] { return agent.get(c.oid) == c.stored; }, 60000)) << agent.get(c.oid);
  }
  // The next walk shows the switched ports: port 1 disabled with its link (8), port 8 enabled without
  // one (6).
  EXPECT_TRUE(run_until([&] { return status(w, 2, 0) == 8 && status(w, 2, 7) == 6; }, 90000))
      << status(w, 2, 0) << " " << status(w, 2, 7);
  // The board status window of slot 5: its counts, speed, name, automatic mode and speed fault.
  notify(VEMO_CMD_BOARD_STATUS, -1, 5);
  HWND board = FindWindow(VEMO_BOARD_CLASS, "Token Ring Board Status");
  ASSERT_NE(board, 0) << boxes_text();
  windows.insert(windows.begin(), board);
  auto field = [&](HWND on, WORD id) {
    char t[64] = {};
    GetDlgItemText(on, id, t, sizeof t);
    return std::string(t);
  };
  EXPECT_TRUE(run_until([&] { return field(board, VEMO_B_NAME) == "lab"; }, 60000)) << boxes_text();
  EXPECT_EQ(field(board, VEMO_B_NUMBER), "5");
  EXPECT_EQ(field(board, VEMO_B_SPEED), "4 MegaBits");
  EXPECT_EQ(field(board, VEMO_B_STATIONS), "8");
  EXPECT_EQ(field(board, VEMO_B_RINGS), "2");
  EXPECT_EQ(field(board, VEMO_B_MODE), "Auto Mode");
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(board, VEMO_B_SPEED_FAULT)));
  // The port statistics wait for the port's station address, then open TKNWIN's window for it.
  notify(VEMO_CMD_PORT_STATS, 1, 2);
  ASSERT_TRUE(run_until([&] { return FindWindow("TknWinView", "Token Ring Station Statistics") != 0; }, 60000)) << boxes_text();
  HWND stats = FindWindow("TknWinView", "Token Ring Station Statistics");
  windows.insert(windows.begin(), stats);
  EXPECT_NE(field(stats, 1).find("station 0000A2200202"), std::string::npos) << field(stats, 1);
  // The "Network" menu's windows and the station list and map buttons.
  const struct {
    WORD command;
    const char* title;
  } opens[] = {{VEMO_CMD_STATISTICS, "Token Ring Statistics"}, {VEMO_CMD_NETWORK_INFO, "Token Ring Network Info"},
               {VEMO_CMD_FRAME_SIZE, "Token Ring Frame Size"}, {VEMO_CMD_PROTOCOL, "Token Ring Protocol"},
               {VEMO_CMD_TIMER_STATS, "Token Ring Timer Statistics"}, {VEMO_C_STATION_LIST, "Token Ring Station List"},
               {VEMO_C_STATION_MAP, "Token Ring Station Map"}};
  for (const auto& o : opens) {
    SCOPED_TRACE(o.title);
    if (o.command == VEMO_C_STATION_LIST || o.command == VEMO_C_STATION_MAP)
      SendMessage(w, WM_COMMAND, o.command, static_cast<LPARAM>(GetDlgItem(w, o.command)));
    else SendMessage(w, WM_COMMAND, o.command, 0);
    HWND t = FindWindow("TknWinView", o.title);
    ASSERT_NE(t, 0);
    EXPECT_TRUE(IsWindowVisible(t));
    windows.insert(windows.begin(), t);
  }
  EXPECT_NE(field(FindWindow("TknWinView", "Token Ring Timer Statistics"), 1).find("device 0000A2C41E08"), std::string::npos);
  EXPECT_TRUE(net_test::boxes().size() == 2) << boxes_text();  // the two automatic-mode questions
}

}  // namespace

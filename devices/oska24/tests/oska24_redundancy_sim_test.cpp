// The circuit redundancy window against a recorded repeater served by snmpsim in a namespace, over the
// whole road (TAP, the stack, the request objects, CMTYREFS): opened from the status window's device
// menu on each model, the circuits, the current circuit's polling addresses and its ports by role;
// another circuit taken at the next refresh; every SET of the buttons and the two menus reaching the
// agent and read back. Needs root and snmpsim.
#include <win16/input.h>
#include <win16/session.h>
#include <win16/user_script.h>

#include "oska24_bench.h"
#include "picture_steps.h"
#include "prompt_ids.h"
#include "redundancy.h"
#include "rules.h"
#include "slotview.h"

namespace oska24_test {
namespace {

class Oska24RedundancySim : public Oska24Bench {
 protected:
  void TearDown() override {
    while (HWND w = FindWindow(OSKA24_REDUNDANCY_CLASS, nullptr)) DestroyWindow(w);
    Oska24Bench::TearDown();
  }
  // Circuit 1 "backbone": port 3 primary and active, port 14 backup and inactive, two addresses;
  // circuit 2 "spare", disabled: port 25 backup and inactive, one address.
  static Repeater with_circuits() {
    Repeater r;
    r.ports.resize(24);
    r.redundancy = true;
    r.circuits = {{"backbone", {{3, 2, 2}, {14, 3, 3}}, {"10.79.0.5", "10.79.0.6"}, 3, true},
                  {"spare", {{25, 3, 3}}, {"10.79.0.9"}, 5, false}};
    return r;
  }
  // The status window of `model`, then its redundancy window from the device menu, once it shows the
  // current circuit's addresses.
  HWND open_redundancy(WORD model) {
    status = create(model);
    if (!status) return 0;
    if (!run_until([&] { return GetDlgItem(status, OSKA24_C_ROW1) && cell_state(status, 1) != 0; }, 60000)) {
      ADD_FAILURE() << "the status window shows no port";
      return 0;
    }
    box_menu(status, OSKA24_C_DEVICE, OSKA24_CMD_REDUNDANCY);
    HWND r = FindWindow(OSKA24_REDUNDANCY_CLASS, nullptr);
    if (!r) ADD_FAILURE() << "no redundancy window";
    if (r && !run_until([&] { return !lines(r, OSKA24_RC_ADDRESSES).empty(); }, 60000)) {
      ADD_FAILURE() << "no addresses; circuits " << testing::PrintToString(lines(r, OSKA24_RC_CIRCUITS)) << " mask "
                    << GetWindowWord(r, OSKA24_RW_MASK) << " current " << (GetWindowWord(r, OSKA24_RB_CURRENT & ~1) >> 8);
      return 0;
    }
    return r;
  }
  static LRESULT cell_state(HWND w, int port, WORD base = OSKA24_C_ROW1) {
    const oska24::Cell c = oska24::cell_of(port);
    HWND ctl = GetDlgItem(w, static_cast<int>(c.control - OSKA24_C_ROW1 + base));
    return ctl ? SendMessage(ctl, WM_COMMAND, SLOTVIEW_CMD_GETPORTSTATE, c.index) : -1;
  }
  static int cell(HWND r, int port) { return static_cast<int>(cell_state(r, port, OSKA24_RC_ROW1)); }
  static std::vector<std::string> lines(HWND r, int id) { return controls_test::list_lines(r, id); }
  void click_port(HWND r, int port, UINT choice) {
    const oska24::Cell c = oska24::cell_of(port);
    controls_test::click_picture_port(r, GetDlgItem(r, c.control - OSKA24_C_ROW1 + OSKA24_RC_ROW1),
                                      static_cast<WORD>(c.index), choice);
    run_until([] { return false; }, 50);
  }
  static void answer(const std::string& text, std::string* offered = nullptr) {
    controls_test::answer_next_prompt(text, offered);
  }
  HWND status = 0;
};

TEST_F(Oska24RedundancySim, ShowsTheCircuitsAndTheCurrentOnesAddressesAndPortsByRole) {
  ASSERT_TRUE(serve(with_circuits()));
  HWND r = open_redundancy(OSKA24_MODEL_24);
  ASSERT_NE(r, 0) << testing::PrintToString(box_texts());
  char caption[40] = {};
  GetWindowText(r, caption, sizeof caption);
  EXPECT_STREQ(caption, "OSKA-24 Redundancy");
  EXPECT_EQ(GetWindow(r, GW_OWNER), owner);
  RECT wr{};
  GetWindowRect(r, &wr);
  EXPECT_EQ(wr.right - wr.left, 416);
  EXPECT_EQ(wr.bottom - wr.top, 307);
  EXPECT_EQ(lines(r, OSKA24_RC_CIRCUITS), (std::vector<std::string>{"backbone ~", "spare"}));
  EXPECT_EQ(SendDlgItemMessage(r, OSKA24_RC_CIRCUITS, LB_GETCURSEL, 0, 0), 0);
  ASSERT_TRUE(run_until([&] { return lines(r, OSKA24_RC_ADDRESSES) == std::vector<std::string>{"10.79.0.5", "10.79.0.6"}; }, 60000))
      << testing::PrintToString(lines(r, OSKA24_RC_ADDRESSES));
  ASSERT_TRUE(run_until([&] { return cell(r, 3) == 12 && cell(r, 14) == 11; }, 60000)) << cell(r, 3) << " " << cell(r, 14);
  for (int p : {1, 2, 4, 13, 24, 25, 26}) EXPECT_EQ(cell(r, p), 14) << p;
  EXPECT_EQ(text(r, OSKA24_RC_INTERVAL), "30");
  EXPECT_EQ(text(r, OSKA24_RC_TIME), "01:00:00");
  shot(r, "oska24-redundancy");
  // Another circuit is taken at the next refresh: its addresses, its ports.
  SendDlgItemMessage(r, OSKA24_RC_CIRCUITS, LB_SETCURSEL, 1, 0);
  ASSERT_TRUE(run_until([&] { return lines(r, OSKA24_RC_ADDRESSES) == std::vector<std::string>{"10.79.0.9"} && cell(r, 25) == 11; },
                        60000));
  EXPECT_EQ(cell(r, 3), 14);
  EXPECT_EQ(cell(r, 14), 14);
  // Help is a box of its own.
  SendMessage(r, WM_COMMAND, OSKA24_RC_HELP, 0);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Help for Redundancy is not available."});
}

TEST_F(Oska24RedundancySim, TheTwentyTwoPortModelHasOneRow) {
  ASSERT_TRUE(serve(with_circuits()));
  HWND r = open_redundancy(OSKA24_MODEL_22);
  ASSERT_NE(r, 0) << testing::PrintToString(box_texts());
  char caption[40] = {};
  GetWindowText(r, caption, sizeof caption);
  EXPECT_STREQ(caption, "OSKA-22 Redundancy");
  EXPECT_NE(GetDlgItem(r, OSKA24_RC_ROW1), HWND(0));
  EXPECT_NE(GetDlgItem(r, OSKA24_RC_NUXA1), HWND(0));
  EXPECT_EQ(GetDlgItem(r, OSKA24_RC_ROW2), HWND(0));
  EXPECT_EQ(GetDlgItem(r, OSKA24_RC_NUXA2), HWND(0));
  EXPECT_TRUE(run_until([&] { return cell(r, 3) == 12; }, 60000));
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(Oska24RedundancySim, EverySetReachesTheAgentAndTheNextRefreshReadsItBack) {
  ASSERT_TRUE(serve(with_circuits()));
  HWND r = open_redundancy(OSKA24_MODEL_24);
  ASSERT_NE(r, 0) << testing::PrintToString(box_texts());
  std::string offered;
  answer("45", &offered);
  SendMessage(r, WM_COMMAND, OSKA24_RC_INTERVAL_EDIT, 0);
  EXPECT_EQ(offered, "30");
  answer("");
  answer("12:15:00");
  SendMessage(r, WM_COMMAND, OSKA24_RC_TIME_EDIT, 0);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Invalid Time"}) << "an empty time asks again";
  ASSERT_TRUE(run_until([&] { return text(r, OSKA24_RC_INTERVAL) == "45" && text(r, OSKA24_RC_TIME) == "12:15:00"; }, 60000))
      << text(r, OSKA24_RC_INTERVAL) << " " << text(r, OSKA24_RC_TIME);
  EXPECT_EQ(sim_get("1.2.1.8.2.0"), "121500");
  // The circuit menu from its box; the name offered without the enabled mark.
  answer("core", &offered);
  SetActiveWindow(r);
  controls_test::drop_menu(GetDlgItem(r, OSKA24_RC_CIRCUIT), 20, 8, OSKA24_RCMD_RENAME);
  run_until([] { return false; }, 50);
  EXPECT_EQ(offered, "backbone");
  answer("7", &offered);
  SendMessage(r, WM_COMMAND, OSKA24_RCMD_RETRIES, 0);
  EXPECT_EQ(offered, "3");
  SendMessage(r, WM_COMMAND, OSKA24_RCMD_DISABLE, 0);
  ASSERT_TRUE(run_until([&] { return lines(r, OSKA24_RC_CIRCUITS) == std::vector<std::string>{"core", "spare"}; }, 60000))
      << testing::PrintToString(lines(r, OSKA24_RC_CIRCUITS));
  EXPECT_EQ(sim_get("1.2.1.8.5.1"), "7");
  SendMessage(r, WM_COMMAND, OSKA24_RCMD_ENABLE, 0);
  SendMessage(r, WM_COMMAND, OSKA24_RCMD_RESET, 0);
  SendMessage(r, WM_COMMAND, OSKA24_RC_RESET, 0);
  SendMessage(r, WM_COMMAND, OSKA24_RC_TEST, 0);
  ASSERT_TRUE(run_until([&] {
    return sim_get("1.2.1.8.14.1") == "2" && sim_get("1.2.1.8.15.1") == "2" && sim_get("1.2.1.1.25.0") == "2" &&
           sim_get("1.2.1.8.3.0") == "2";
  }, 60000));
  ASSERT_TRUE(run_until([&] { return lines(r, OSKA24_RC_CIRCUITS).front() == "core ~" && lines(r, OSKA24_RC_ADDRESSES).size() == 2; },
                        60000));
  // Polling addresses: one added, an invalid one refused, the selected one deleted at once.
  win::msgbox_clear();
  answer("10.79.0.7");
  SendMessage(r, WM_COMMAND, OSKA24_RC_ADD, 0);
  answer("10.79.300.1");
  SendMessage(r, WM_COMMAND, OSKA24_RC_ADD, 0);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Invalid IP address"});
  SendDlgItemMessage(r, OSKA24_RC_ADDRESSES, LB_SETCURSEL, 1, 0);
  SendMessage(r, WM_COMMAND, OSKA24_RC_DELETE, 0);
  EXPECT_EQ(lines(r, OSKA24_RC_ADDRESSES), std::vector<std::string>{"10.79.0.5"});
  // snmpget writes the four bytes in hexadecimal.
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.1.8.11.1").rfind("0A 4F 00 07", 0) == 0 && sim_get("1.2.1.8.12.1").rfind("0A 4F 00 06", 0) == 0; },
                        60000))
      << sim_get("1.2.1.8.11.1") << " / " << sim_get("1.2.1.8.12.1");
  // The port menu: a port with a role activated, another deactivated, a grey one made backup (joined
  // first), "Not used" and "Activate" on a grey port send nothing.
  win::msgbox_clear();
  ASSERT_TRUE(run_until([&] { return cell(r, 3) == 12 && cell(r, 14) == 11; }, 60000));
  click_port(r, 14, OSKA24_RCMD_ACTIVATE);
  click_port(r, 3, OSKA24_RCMD_DEACTIVATE);
  click_port(r, 5, OSKA24_RCMD_NOT_USED);
  click_port(r, 5, OSKA24_RCMD_ACTIVATE);
  click_port(r, 5, OSKA24_RCMD_BACKUP);
  ASSERT_TRUE(run_until([&] { return cell(r, 14) == 13 && cell(r, 3) == 10; }, 60000)) << cell(r, 14) << " " << cell(r, 3);
  EXPECT_EQ(sim_get("1.2.2.4.2.15.1.5"), "1");
  EXPECT_EQ(sim_get("1.2.2.4.2.16.1.5"), "3");
  EXPECT_EQ(sim_get("1.2.2.4.2.17.1.5"), "3") << "the grey port's status untouched";
  click_port(r, 3, OSKA24_RCMD_NOT_USED);
  EXPECT_EQ(cell(r, 3), 14) << "grey at once";
  ASSERT_TRUE(run_until([&] { return cell(r, 3) == 15; }, 60000)) << "read back as not used: " << cell(r, 3);
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(Oska24RedundancySim, ARefusedSetShowsOneBox) {
  Repeater r = with_circuits();
  r.test_refused = true;
  ASSERT_TRUE(serve(r));
  HWND w = open_redundancy(OSKA24_MODEL_24);
  ASSERT_NE(w, 0) << testing::PrintToString(box_texts());
  win::msgbox_clear();
  SendMessage(w, WM_COMMAND, OSKA24_RC_TEST, 0);
  ASSERT_TRUE(run_until([&] { return !box_texts().empty(); }, 60000));
  run_until([] { return false; }, 3000);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Set Failed."});
  EXPECT_EQ(sim_get("1.2.1.8.3.0"), "0");
}

}  // namespace
}  // namespace oska24_test

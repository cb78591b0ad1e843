// The circuit redundancy window against a recorded repeater served by snmpsim: opened from the device
// menu, the circuits, the selected circuit's polling addresses (a get and get-nexts) and member ports
// coloured by role; another circuit chosen; the device kind without pictures; every SET of the
// buttons and the two menus reaching the agent and read back where the agent serves it. Needs root
// and snmpsim.
#include "oska_bench.h"
#include "picture_steps.h"
#include "prompt_ids.h"
#include "redundancy.h"

namespace oska_test {
namespace {

class OskaRedundancySim : public OskaSim {
 protected:
  void TearDown() override {
    while (HWND g = FindWindow(OSKA_REDUNDANCY_CLASS, nullptr)) DestroyWindow(g);
    OskaSim::TearDown();
  }
  // Two circuits: "backbone" (board 1's port 1 primary and active, port 3 backup and inactive, three
  // polling addresses) and "spare", disabled (board 2's port 1 primary, no addresses).
  static Repeater with_circuits(int kind = OSKA_KIND_PICTURES) {
    Repeater r = two_boards();
    r.type = kind;
    r.redundancy = true;
    r.circuits = {{"backbone", {{1, 1, 3}, {1, 3, 4}}, {"02004c00010a", "02004c00010b", "02004c00010c"}, 3, true},
                  {"spare", {{2, 1, 3}}, {}, 5, false}};
    r.redundancy_interval = 30;
    r.test_time = "023000";
    return r;
  }
  // Waits for a whole chain from its start to its end.
  bool chain_done(HWND r) {
    if (!run_until([&] { return GetWindowWord(r, OSKA_RW_POLL) != OSKA_T_RDN_IDLE; }, 60000)) return false;
    return run_until([&] { return GetWindowWord(r, OSKA_RW_POLL) == OSKA_T_RDN_IDLE && GetWindowWord(r, OSKA_RW_OUTSTANDING) == 0; },
                     60000);
  }
  HWND open_redundancy(HWND status) {
    HWND r = open_from(status, OSKA_REDUNDANCY_CLASS, -1, 0, OSKA_CMD_REDUNDANCY);
    if (r && !chain_done(r)) {
      ADD_FAILURE() << "chain at " << GetWindowWord(r, OSKA_RW_POLL) << " outstanding " << GetWindowWord(r, OSKA_RW_OUTSTANDING)
                    << " walk " << GetWindowWord(r, OSKA_RW_WALK) << " boxes " << testing::PrintToString(box_texts());
      return 0;
    }
    return r;
  }
  static std::vector<std::string> lines(HWND r, int id) { return controls_test::list_lines(r, id); }
  static std::vector<int> cells(HWND r, int board) {
    std::vector<int> out;
    HWND p = GetDlgItem(r, board);
    if (!p) return out;
    const auto n = SendMessage(p, WM_COMMAND, SLOTVIEW_CMD_GETNUMPORTS, 0);
    for (LRESULT port = 1; port <= n; ++port) out.push_back(static_cast<int>(SendMessage(p, WM_COMMAND, SLOTVIEW_CMD_GETPORTSTATE, port)));
    return out;
  }
  // Clicks a port of a board's picture, the port menu answering `choice`.
  void click_port(HWND r, int board, int port, UINT choice) {
    controls_test::click_picture_port(r, GetDlgItem(r, board), static_cast<WORD>(port), choice);
    run_until([] { return false; }, 50);
  }
  // Answers the next prompt with `text` (OK).
  static void answer(const std::string& text, std::string* offered = nullptr) {
    controls_test::answer_next_prompt(text, offered);
  }
};

TEST_F(OskaRedundancySim, ShowsTheCircuitsTheSelectedOnesAddressesAndItsMembersByRole) {
  HWND w = status_after_cycle(with_circuits());
  ASSERT_NE(w, 0);
  HWND r = open_redundancy(w);
  ASSERT_NE(r, 0);
  char caption[40] = {};
  GetWindowText(r, caption, sizeof caption);
  EXPECT_STREQ(caption, "OSKA Redundancy");
  EXPECT_EQ(GetWindow(r, GW_OWNER), owner);
  RECT wr{};
  GetWindowRect(r, &wr);
  EXPECT_EQ(wr.right - wr.left, 416);
  EXPECT_EQ(wr.bottom - wr.top, 307);
  EXPECT_EQ(lines(r, OSKA_RC_CIRCUITS), (std::vector<std::string>{"backbone ~", "spare"}));
  EXPECT_EQ(SendDlgItemMessage(r, OSKA_RC_CIRCUITS, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(lines(r, OSKA_RC_ADDRESSES), (std::vector<std::string>{"02-00-4C-00-01-0A", "02-00-4C-00-01-0B", "02-00-4C-00-01-0C"}));
  EXPECT_EQ(text(r, OSKA_RC_INTERVAL), "30");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(r, OSKA_RC_TIME))) << "this kind has no test time";
  EXPECT_EQ(cells(r, 1), (std::vector<int>{12, 14, 11})) << "primary active, none, backup inactive";
  EXPECT_EQ(cells(r, 2), (std::vector<int>{14}));
  shot(r, "oska-redundancy");
  // Another circuit: the next chain empties the addresses and colours its members.
  SendDlgItemMessage(r, OSKA_RC_CIRCUITS, LB_SETCURSEL, 1, 0);
  SendMessage(r, WM_COMMAND, OSKA_RC_CIRCUITS, MAKELPARAM(GetDlgItem(r, OSKA_RC_CIRCUITS), LBN_SELCHANGE));
  ASSERT_TRUE(chain_done(r));
  ASSERT_TRUE(chain_done(r));
  EXPECT_TRUE(lines(r, OSKA_RC_ADDRESSES).empty());
  EXPECT_EQ(cells(r, 1), (std::vector<int>{14, 14, 14}));
  EXPECT_EQ(cells(r, 2), (std::vector<int>{12}));
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(OskaRedundancySim, AnotherDeviceKindShowsNoBoardsAndKeepsTheTestTime) {
  HWND w = status_after_cycle(with_circuits(7));
  ASSERT_NE(w, 0);
  HWND r = open_redundancy(w);
  ASSERT_NE(r, 0);
  for (int b = 1; b <= 8; ++b) EXPECT_EQ(GetDlgItem(r, b), HWND(0)) << b;
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(r, OSKA_RC_TIME)));
  EXPECT_EQ(text(r, OSKA_RC_TIME), "02:30:00");
  EXPECT_EQ(lines(r, OSKA_RC_CIRCUITS).size(), 2u);
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(OskaRedundancySim, EverySetReachesTheAgentAndTheNextChainReadsItBack) {
  HWND w = status_after_cycle(with_circuits(7));
  ASSERT_NE(w, 0);
  HWND r = open_redundancy(w);
  ASSERT_NE(r, 0);
  std::string offered;
  // The device's interval and test time: the time typed with colons goes as its digits; a text
  // without digits gives "Invalid Time" and the prompt again.
  answer("45", &offered);
  SendMessage(r, WM_COMMAND, OSKA_RC_INTERVAL_EDIT, 0);
  EXPECT_EQ(offered, "30");
  answer("no time");
  answer("12:15:00");
  SendMessage(r, WM_COMMAND, OSKA_RC_TIME_EDIT, 0);
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.1.8.1.0") == "45" && sim_get("1.2.1.8.2.0") == "121500"; }, 30000))
      << sim_get("1.2.1.8.1.0") << " " << sim_get("1.2.1.8.2.0");
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Invalid Time"});
  ASSERT_TRUE(chain_done(r));
  ASSERT_TRUE(chain_done(r));
  EXPECT_EQ(text(r, OSKA_RC_INTERVAL), "45");
  EXPECT_EQ(text(r, OSKA_RC_TIME), "12:15:00");
  // The circuit menu, from its box: the name offered without the enabled mark.
  answer("core", &offered);
  SetActiveWindow(r);
  controls_test::drop_menu(GetDlgItem(r, OSKA_RC_CIRCUIT), 20, 8, OSKA_RCMD_RENAME);
  run_until([] { return false; }, 50);
  EXPECT_EQ(offered, "backbone");
  answer("7", &offered);
  SendMessage(r, WM_COMMAND, OSKA_RCMD_RETRIES, 0);
  EXPECT_EQ(offered, "3");
  SendMessage(r, WM_COMMAND, OSKA_RCMD_DISABLE, 0);
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.1.8.4.1") == "core" && sim_get("1.2.1.8.5.1") == "7" && sim_get("1.2.1.8.14.1") == "1"; },
                        30000));
  ASSERT_TRUE(chain_done(r));
  ASSERT_TRUE(chain_done(r));
  EXPECT_EQ(lines(r, OSKA_RC_CIRCUITS), (std::vector<std::string>{"core", "spare"}));
  answer("", &offered);
  SendMessage(r, WM_COMMAND, OSKA_RCMD_RETRIES, 0);
  EXPECT_EQ(offered, "7") << "the retries read back";
  win::dialog_scripts_clear();
  SendMessage(r, WM_COMMAND, OSKA_RCMD_ENABLE, 0);
  SendMessage(r, WM_COMMAND, OSKA_RCMD_RESET, 0);
  SendMessage(r, WM_COMMAND, OSKA_RC_RESET, 0);
  SendMessage(r, WM_COMMAND, OSKA_RC_TEST, 0);
  ASSERT_TRUE(run_until([&] {
    return sim_get("1.2.1.8.14.1") == "2" && sim_get("1.2.1.8.15.1") == "1" && sim_get("1.2.1.1.25.0") == "1" &&
           sim_get("1.2.1.8.3.0") == "1";
  }, 30000));
  // Polling addresses: one added, an invalid one refused, the selected one deleted.
  win::msgbox_clear();
  answer("02-00-4c-00-09-09");
  SendMessage(r, WM_COMMAND, OSKA_RC_ADD, 0);
  answer("02-00-4c");
  SendMessage(r, WM_COMMAND, OSKA_RC_ADD, 0);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"02-00-4c"});
  SendDlgItemMessage(r, OSKA_RC_ADDRESSES, LB_SETCURSEL, 1, 0);
  SendMessage(r, WM_COMMAND, OSKA_RC_DELETE, 0);
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.1.8.12.1").find("01 0B") != std::string::npos; }, 30000)) << sim_get("1.2.1.8.12.1");
  EXPECT_NE(sim_get("1.2.1.8.11.1").find("09 09"), std::string::npos) << sim_get("1.2.1.8.11.1");
  EXPECT_EQ(box_texts().size(), 1u);
}

TEST_F(OskaRedundancySim, ThePortMenuSetsRolesAndStatesOfTheCircuitsPorts) {
  HWND w = status_after_cycle(with_circuits());
  ASSERT_NE(w, 0);
  HWND r = open_redundancy(w);
  ASSERT_NE(r, 0);
  ASSERT_EQ(cells(r, 1), (std::vector<int>{12, 14, 11}));
  // A member: activated, deactivated; the backup becomes active, the primary inactive.
  click_port(r, 1, 3, OSKA_RCMD_ACTIVATE);
  click_port(r, 1, 1, OSKA_RCMD_DEACTIVATE);
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.4.2.17.1.3") == "2" && sim_get("1.2.2.4.2.17.1.1") == "3"; }, 30000));
  ASSERT_TRUE(chain_done(r));
  ASSERT_TRUE(chain_done(r));
  EXPECT_EQ(cells(r, 1), (std::vector<int>{10, 14, 13}));
  // "Not used" on a member: grey at once, then read back as not used.
  click_port(r, 1, 1, OSKA_RCMD_NOT_USED);
  EXPECT_EQ(cells(r, 1)[0], 14);
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.4.2.16.1.1") == "1"; }, 30000));
  ASSERT_TRUE(chain_done(r));
  ASSERT_TRUE(chain_done(r));
  EXPECT_EQ(cells(r, 1)[0], 15);
  // A port without a role: "Not used", "Activate" and "Deactivate" send nothing; "Backup" joins it to
  // the circuit first.
  for (UINT c : {OSKA_RCMD_NOT_USED, OSKA_RCMD_ACTIVATE, OSKA_RCMD_DEACTIVATE}) click_port(r, 1, 2, c);
  click_port(r, 1, 2, OSKA_RCMD_BACKUP);
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.4.2.16.1.2") == "4"; }, 30000));
  EXPECT_EQ(sim_get("1.2.2.4.2.15.1.2"), "1");
  EXPECT_EQ(sim_get("1.2.2.4.2.17.1.2"), "3") << "its status untouched";
  // A member made primary is not joined again.
  click_port(r, 1, 3, OSKA_RCMD_PRIMARY);
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.4.2.16.1.3") == "3"; }, 30000));
  EXPECT_EQ(sim_get("1.2.2.4.2.15.1.3"), "1");
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

}  // namespace
}  // namespace oska_test

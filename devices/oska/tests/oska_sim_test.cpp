// The status window against recorded repeaters served by snmpsim: the pictures of the boards with
// their port states and collision shares, the pop-up menus and their SETs (read back from the agent),
// a mask that drops a board, and an agent that does not answer. Needs root and snmpsim.
#include "menu_probe.h"
#include "oska_bench.h"
#include "prompt_ids.h"
#include "snmpif.h"

namespace oska_test {
namespace {

struct StateCase {
  Port port;
  int state;  // the picture's state code
};

// Every branch of the port state: the administrative state first, then the link, then segmentation.
const std::vector<StateCase> kStates = {
    {{2, 2, 1}, SLOTVIEW_STATE_ON},      {{1, 2, 1}, SLOTVIEW_STATE_OFF},     {{3, 2, 1}, SLOTVIEW_STATE_UNKNOWN},
    {{2, 1, 1}, SLOTVIEW_STATE_NLK},     {{2, 2, 2}, SLOTVIEW_STATE_SEG},     {{2, 2, 5}, SLOTVIEW_STATE_UNKNOWN},
    {{2, 1, 2}, SLOTVIEW_STATE_NLK},     {{1, 1, 2}, SLOTVIEW_STATE_OFF},     {{0, 2, 1}, SLOTVIEW_STATE_UNKNOWN},
    {{2, 2, 1}, SLOTVIEW_STATE_ON},      {{2, 2, 1}, SLOTVIEW_STATE_ON},      {{2, 2, 1}, SLOTVIEW_STATE_ON},
};

// The repeater as it is built: a main board of twelve ports (through every state, with counters) and
// two boards of one port each.
Repeater three_boards() {
  Repeater r;
  Board& one = r.boards[0];
  one.present = true;
  one.number = 1;
  one.name = "Main ports";
  for (size_t i = 0; i < kStates.size(); ++i) {
    Port p = kStates[i].port;
    const unsigned k = static_cast<unsigned>(i + 1);
    p.packets = 1000 * k;
    p.collisions_a = 10 * k;
    p.collisions_b = 5 * k;
    one.ports.push_back(p);
  }
  for (int b : {1, 2}) {
    Board& board = r.boards[b];
    board.present = true;
    board.number = b + 1;
    board.name = b == 1 ? "AUI" : "Fibre";
    board.ports = {{2, 2, 1, 4000u * b, 300u * b, 100u * b}};
  }
  return r;
}

// What the window shows as a port's share of collisions: collisions x 10000 / (packets + collisions).
int share(const Port& p) {
  const unsigned c = p.collisions_a + p.collisions_b;
  return p.packets ? static_cast<int>(c * 10000u / (p.packets + c)) : 0;
}

TEST_F(OskaSim, EachBoardShowsItsPortsByStateAndTheCycleEndsIdle) {
  const Repeater r = three_boards();
  ASSERT_TRUE(serve(r));
  HWND w = open_status();
  ASSERT_NE(w, 0) << (box_texts().empty() ? "" : box_texts().back());
  char caption[32] = {};
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, " OSKA Status");
  EXPECT_EQ(GetWindow(w, GW_OWNER), owner);
  ASSERT_TRUE(cycle_done(w)) << GetWindowWord(w, OSKA_WW_POLL);

  std::vector<int> expected;
  for (const StateCase& c : kStates) expected.push_back(c.state);
  EXPECT_EQ(states(w, 0), expected);
  EXPECT_EQ(states(w, 1), std::vector<int>{SLOTVIEW_STATE_ON});
  EXPECT_EQ(states(w, 2), std::vector<int>{SLOTVIEW_STATE_ON});
  for (int b = 0; b < 3; ++b) EXPECT_EQ(pic(w, b, SLOTVIEW_CMD_GETBOARDNUM), b + 1) << b;
  EXPECT_EQ(board_name(w, 1), "Main ports");
  EXPECT_EQ(board_name(w, 2), "AUI");
  EXPECT_EQ(board_name(w, 3), "Fibre");
  EXPECT_EQ(GetWindowWord(w, OSKA_WB_MASK) & 0xFF, 7);
  EXPECT_EQ(text(w, OSKA_C_BOARD1_PORT), "Port  12");
  EXPECT_EQ(text(w, OSKA_C_BOARD1_NUMBER), "1");
  EXPECT_EQ(text(w, OSKA_C_BOARD2_PORT), "Port 13");
  EXPECT_EQ(text(w, OSKA_C_BOARD3_PORT), "Port 14");
  EXPECT_EQ(IsDlgButtonChecked(w, OSKA_C_STATUS), 1u);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(w, 0)));
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
  shot(w, "oska-status");
}

TEST_F(OskaSim, AnOddPortCountEndsWithItsLastPortAndABoardOfNoPortsKeepsAnEmptyPicture) {
  Repeater r;
  r.boards[0].present = true;
  r.boards[0].number = 1;
  r.boards[0].name = "Thirteen";
  for (unsigned p = 1; p <= 13; ++p) r.boards[0].ports.push_back({p == 13 ? 1 : 2, 2, 1});
  r.boards[1].present = true;
  r.boards[1].number = 2;
  r.boards[1].name = "Empty";
  HWND w = status_after_cycle(r);
  ASSERT_NE(w, 0);
  std::vector<int> expected(12, SLOTVIEW_STATE_ON);
  expected.push_back(SLOTVIEW_STATE_OFF);
  EXPECT_EQ(states(w, 0), expected);
  EXPECT_EQ(pic(w, 1, SLOTVIEW_CMD_GETNUMPORTS), 0);
  EXPECT_EQ(board_name(w, 2), "Empty");
  EXPECT_EQ(GetDlgItem(w, 2), 0) << "board 3 is not in the mask";
  // A board that comes to report no ports is asked no ports and keeps its picture's.
  ASSERT_TRUE(sim_set("1.2.2.3.1.4.1", "i 0"));
  ASSERT_TRUE(cycle_done(w));
  ASSERT_TRUE(cycle_done(w));
  EXPECT_EQ(states(w, 0), expected);
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(OskaSim, CollisionsShowEachPortsShareSinceThePreviousCycle) {
  const Repeater r = three_boards();
  HWND w = status_after_cycle(r);
  ASSERT_NE(w, 0);
  SendMessage(w, WM_COMMAND, OSKA_C_COLLISIONS, MAKELPARAM(GetDlgItem(w, OSKA_C_COLLISIONS), BN_CLICKED));
  EXPECT_EQ(IsDlgButtonChecked(w, OSKA_C_COLLISIONS), 1u);
  EXPECT_EQ(GetWindowWord(w, OSKA_WW_MODE), OSKA_MODE_COLLISIONS);
  EXPECT_EQ(pic(w, 0, SLOTVIEW_CMD_GETMODE), SLOTVIEW_MODE_PERCENT);
  // The first shares are counted from zero; the one-port boards, whose port is asked twice in one
  // request, keep theirs.
  for (int p = 1; p <= 12; ++p) EXPECT_EQ(kept_share(w, 1, p), share(r.boards[0].ports[p - 1])) << p;
  for (int b : {1, 2}) EXPECT_EQ(kept_share(w, b + 1, 1), share(r.boards[b].ports[0])) << b;
  EXPECT_EQ(label(w, 0, 1), "1.4") << "1.47 %";
  EXPECT_EQ(label(w, 2, 1), "9.0") << "9.09 %";
  shot(w, "oska-collisions");
  // The recorded counters stand still: the next cycle's shares are 0, shown as they come.
  ASSERT_TRUE(cycle_done(w));
  for (int p = 1; p <= 12; ++p) EXPECT_EQ(kept_share(w, 1, p), 0) << p;
  EXPECT_EQ(kept_share(w, 3, 1), 0);
  EXPECT_EQ(pic(w, 2, SLOTVIEW_CMD_GETPORTPERCENT, 1), 0);
  SendMessage(w, WM_COMMAND, OSKA_C_STATUS, 0);
  EXPECT_EQ(pic(w, 0, SLOTVIEW_CMD_GETMODE), SLOTVIEW_MODE_STATE);
  EXPECT_EQ(GetWindowWord(w, OSKA_WW_MODE), OSKA_MODE_STATUS);
}

TEST_F(OskaSim, TheMenusOfferEveryWindowOfTheModule) {
  HWND w = status_after_cycle(three_boards());
  ASSERT_NE(w, 0);
  struct MenuCase {
    const char* what;
    int port;  // -1: the device menu of the "Whole OSKA" box; 0: the board cell
    std::vector<UINT> grayed, active;
  };
  const MenuCase cases[] = {
      {"port", 1, {},
       {OSKA_CMD_PORT_STATS, OSKA_CMD_PORT_TIMER, OSKA_CMD_PORT_GRAPH, OSKA_CMD_PORT_ENABLE, OSKA_CMD_PORT_DISABLE,
        OSKA_CMD_PORT_ALARMS}},
      {"board", 0, {},
       {OSKA_CMD_BOARD_STATS, OSKA_CMD_BOARD_TIMER, OSKA_CMD_BOARD_SUMMARY, OSKA_CMD_BOARD_GRAPH, OSKA_CMD_BOARD_NAME,
        OSKA_CMD_BOARD_ALARMS}},
      {"device", -1, {},
       {OSKA_CMD_DEVICE_STATS, OSKA_CMD_DEVICE_TIMER, OSKA_CMD_DEVICE_SUMMARY, OSKA_CMD_DEVICE_GRAPH, OSKA_CMD_SYSTEM_GROUP,
        OSKA_CMD_RESET_COUNTERS, OSKA_CMD_RESTART, OSKA_CMD_DEVICE_ALARMS, OSKA_CMD_REDUNDANCY}},
  };
  for (const MenuCase& c : cases) {
    controls_test::MenuStates states;
    std::vector<UINT> ids = c.grayed;
    ids.insert(ids.end(), c.active.begin(), c.active.end());
    controls_test::probe_next_menu(states, ids);
    if (c.port < 0) {
      win::click_client(GetDlgItem(w, OSKA_C_WHOLE), 20, 8);
      run_until([] { return false; }, 50);
    } else {
      click_cell(w, 0, c.port, -1);
    }
    EXPECT_TRUE(states.shown) << c.what;
    EXPECT_EQ(states.grayed, c.grayed) << c.what;
    EXPECT_EQ(states.active, c.active) << c.what;
  }
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(OskaSim, PortMenuDisablesAndEnablesAPortAndTheNextCycleShowsIt) {
  Repeater r = three_boards();
  r.boards[0].ports[9].writable = false;
  HWND w = status_after_cycle(r);
  ASSERT_NE(w, 0);
  click_cell(w, 0, 1, OSKA_CMD_PORT_DISABLE);
  EXPECT_EQ(GetWindowWord(w, OSKA_WB_SELBOARD), 1 | 1 << 8) << "board 1, port 1";
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.4.1.3.1.1") == "1"; }, 20000)) << sim_get("1.2.2.4.1.3.1.1");
  ASSERT_TRUE(run_until([&] { return pic(w, 0, SLOTVIEW_CMD_GETPORTSTATE, 1) == SLOTVIEW_STATE_OFF; }, 20000));
  click_cell(w, 0, 2, OSKA_CMD_PORT_ENABLE);
  click_cell(w, 0, 1, OSKA_CMD_PORT_ENABLE);
  ASSERT_TRUE(run_until([&] { return pic(w, 0, SLOTVIEW_CMD_GETPORTSTATE, 1) == SLOTVIEW_STATE_ON; }, 20000));
  EXPECT_EQ(sim_get("1.2.2.4.1.3.1.2"), "2") << "port 2 of board 1 turned on from off";
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();

  // A port whose state the agent keeps: "Set Failed." once, and the polling goes on.
  click_cell(w, 0, 10, OSKA_CMD_PORT_DISABLE);
  ASSERT_TRUE(run_until([&] { return !box_texts().empty(); }, 20000));
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Set Failed."});
  EXPECT_TRUE(cycle_done(w));
  EXPECT_EQ(pic(w, 0, SLOTVIEW_CMD_GETPORTSTATE, 10), SLOTVIEW_STATE_ON);
}

TEST_F(OskaSim, BoardAndDeviceMenusNameTheBoardResetAndRestartAndOpenTheSystemGroup) {
  HWND w = status_after_cycle(three_boards());
  ASSERT_NE(w, 0);

  std::string shown;
  win::dialog_push_script([&](HWND dlg) {
    char t[64] = {};
    GetDlgItemText(dlg, PROMPT_ID_EDIT, t, sizeof t);
    shown = t;
    SetDlgItemText(dlg, PROMPT_ID_EDIT, "AUI east");
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  click_cell(w, 1, 0, OSKA_CMD_BOARD_NAME);
  EXPECT_EQ(shown, "AUI") << "the prompt starts from the board's name";
  EXPECT_EQ(GetWindowWord(w, OSKA_WB_SELBOARD), 2 | 255 << 8) << "board 2, its board cell";
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.3.1.2.2") == "AUI east"; }, 20000)) << sim_get("1.2.2.3.1.2.2");
  ASSERT_TRUE(run_until([&] { return board_name(w, 2) == "AUI east"; }, 20000)) << board_name(w, 2);
  // Typing stops at the 25 characters a name keeps.
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  win::dialog_push_script([&](HWND dlg) {
    HWND edit = GetDlgItem(dlg, PROMPT_ID_EDIT);
    SetWindowText(edit, "");
    for (char c : alphabet) SendMessage(edit, WM_CHAR, static_cast<BYTE>(c), 0);
    char t[64] = {};
    GetWindowText(edit, t, sizeof t);
    shown = t;
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  click_cell(w, 1, 0, OSKA_CMD_BOARD_NAME);
  EXPECT_EQ(shown, alphabet.substr(0, 25));
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.3.1.2.2") == alphabet.substr(0, 25); }, 20000)) << sim_get("1.2.2.3.1.2.2");

  device_menu(w, OSKA_CMD_RESET_COUNTERS);
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.1.1.19.0") == "0"; }, 20000));
  EXPECT_EQ(sim_get("1.2.1.1.18.0"), "1");
  device_menu(w, OSKA_CMD_RESTART);
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.1.1.18.0") == "0"; }, 20000));

  device_menu(w, OSKA_CMD_SYSTEM_GROUP);
  HWND sys = FindWindow("snmpgrpstatus", nullptr);
  ASSERT_NE(sys, 0);
  EXPECT_TRUE(IsWindowVisible(sys));
  EXPECT_EQ(GetWindow(sys, GW_OWNER), owner);
  ASSERT_TRUE(run_until([&] { return text(sys, 1) == "1.3.6.1.4.1.52.3.1"; }, 20000)) << text(sys, 1);

}

TEST_F(OskaSim, AClearedMaskBitDropsThatBoardsPictureAndKeepsItsLabel) {
  HWND w = status_after_cycle(three_boards());
  ASSERT_NE(w, 0);
  ASSERT_NE(GetDlgItem(w, 2), 0);
  ASSERT_TRUE(sim_set("1.2.1.1.4.0", "i 3"));
  ASSERT_TRUE(run_until([&] { return GetDlgItem(w, 2) == 0; }, 20000));
  EXPECT_NE(GetDlgItem(w, 1), 0);
  EXPECT_EQ(text(w, OSKA_C_BOARD3_PORT), "Port 14");
  ASSERT_TRUE(sim_set("1.2.1.1.4.0", "i 5"));
  ASSERT_TRUE(run_until([&] { return GetDlgItem(w, 1) == 0 && GetDlgItem(w, 2) != 0; }, 20000));
  EXPECT_TRUE(cycle_done(w));
  EXPECT_EQ(pic(w, 2, SLOTVIEW_CMD_GETBOARDNUM), 3);
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

// A stand-in for a waiting dialog: it counts the IDCANCEL commands it gets.
int g_cancels = 0;
LRESULT CALLBACK waiting_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) ++g_cancels;
  return DefWindowProc(h, msg, wp, lp);
}

TEST_F(OskaSim, ASetsFailureLeavesThePollCycleAloneAndClosesTheWaitingDialog) {
  HWND w = status_after_cycle(three_boards());
  ASSERT_NE(w, 0);
  // The module's waiting-dialog procedure registers its dialog with the status window.
  WNDCLASS wc{};
  wc.lpfnWndProc = waiting_proc;
  wc.lpszClassName = "OskaWaiting";
  RegisterClass(&wc);
  HWND dlg = CreateWindow("OskaWaiting", "Waiting", WS_POPUP, 0, 0, 10, 10, w, 0, 0, nullptr);
  ASSERT_NE(dlg, 0);
  g_cancels = 0;
  s->proc<decltype(&OSKAWAITINGDLGPROC)>("OSKA", "OSKAWAITINGDLGPROC")(dlg, WM_INITDIALOG, 0, 0);
  EXPECT_EQ(GetWindowWord(w, OSKA_WW_WAITING), dlg);

  // A poll on its way when a SET goes unanswered: the poll still counts and runs on.
  ASSERT_TRUE(run_until([&] { return GetWindowWord(w, OSKA_WW_POLL) != OSKA_POLL_IDLE; }, 30000));
  const WORD polling = GetWindowWord(w, OSKA_WW_POLL);
  ASSERT_EQ(GetWindowWord(w, OSKA_WW_OUTSTANDING), 1);
  SendMessage(w, WM_TIMER, 0, 0);
  EXPECT_EQ(GetWindowWord(w, OSKA_WW_POLL), polling) << "a tick while a request is out sends nothing";
  EXPECT_EQ(GetWindowWord(w, OSKA_WW_OUTSTANDING), 1);
  SendMessage(w, SNMPIF_MSG_NORESPONSE, OSKA_T_PORTADMIN, 0);
  EXPECT_EQ(g_cancels, 1);
  EXPECT_EQ(GetWindowWord(w, OSKA_WW_WAITING), 0);
  EXPECT_EQ(GetWindowWord(w, OSKA_WW_POLL), polling);
  EXPECT_EQ(GetWindowWord(w, OSKA_WW_OUTSTANDING), 1);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Device not responding."});
  ASSERT_TRUE(run_until([&] { return GetWindowWord(w, OSKA_WW_POLL) == OSKA_POLL_IDLE; }, 30000));
  EXPECT_EQ(GetWindowWord(w, OSKA_WW_OUTSTANDING), 0);
  EXPECT_EQ(GetWindowWord(w, OSKA_WW_ERROR), 0) << "the poll's good replies re-arm the box";

  // A refused SET closes the registered dialog too and shows its own box.
  s->proc<decltype(&OSKAWAITINGDLGPROC)>("OSKA", "OSKAWAITINGDLGPROC")(dlg, WM_INITDIALOG, 0, 0);
  SendMessage(w, SNMPIF_MSG_SETFAILED, OSKA_T_RESTART, 4);
  EXPECT_EQ(g_cancels, 2);
  EXPECT_EQ(box_texts().back(), "Set Failed.");
  EXPECT_TRUE(cycle_done(w));
}

TEST_F(OskaSim, TheEntryRefusesAnAddressTheTitleStripRefusesAndLeavesNoWindow) {
  const auto create = s->proc<decltype(&OSKASTATUS_CREATE)>("OSKA", "OSKASTATUS_CREATE");
  const DWORD zero = 0, ip = *reinterpret_cast<const DWORD*>(peer_agent::LINUX_IP4);
  struct Case {
    const char* what;
    const DWORD* ip;
    const char* community;
  };
  for (const Case& c : {Case{"zero address", &zero, COMMUNITY}, Case{"no address", nullptr, COMMUNITY},
                        Case{"no community", &ip, nullptr}}) {
    EXPECT_EQ(create(0, owner, 10, 10, c.ip, c.community), 0) << c.what;
    EXPECT_EQ(FindWindow(OSKA_STATUS_CLASS, nullptr), 0) << c.what;
  }
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(OskaSim, ASilentDeviceGivesOneBoxUntilItAnswers) {
  HWND w = open_status();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(run_until([&] { return !box_texts().empty(); }, 60000));
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Device not responding."});
  EXPECT_EQ(GetWindowWord(w, OSKA_WW_ERROR), 1);
  // The next cycles fail as well and show nothing more.
  ASSERT_TRUE(cycle_done(w, 60000));
  ASSERT_TRUE(cycle_done(w, 60000));
  EXPECT_EQ(box_texts().size(), 1u);
  EXPECT_EQ(GetWindowWord(w, OSKA_WW_OUTSTANDING), 0);
  // Once the agent answers the flag is cleared and the boards come.
  ASSERT_TRUE(serve(three_boards()));
  ASSERT_TRUE(run_until([&] { return GetDlgItem(w, 2) != 0; }, 60000));
  EXPECT_EQ(GetWindowWord(w, OSKA_WW_ERROR), 0);
  EXPECT_EQ(box_texts().size(), 1u);
}

}  // namespace
}  // namespace oska_test

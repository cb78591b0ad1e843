// The status window against a recorded concentrator in snmpsim: the board controls the slot walk
// places and the SMT ports their cells show, the clock and board fields, the display modes, a second
// walk, the port, board, concentrator and bridge SETs read back from the agent, refused ring ports, a
// SET the agent refuses and a device that does not answer.
#include <filesystem>

#include <win16/input.h>
#include <win16/user_script.h>

#include "dialogs.h"
#include "layout.h"
#include "menu_probe.h"
#include "prompt_ids.h"
#include "yrda_bench.h"

namespace {

using namespace yrda_test;

// Slot 3 a concentrator board, 4 and 5 expansion boards, 6 a second concentrator board (no control:
// the first one is kept), 1 a board of another type and 7 a type with a high word (no controls).
Concentrator chassis() {
  Concentrator c;
  c.slots = {{1, 99, "other", 1},    {3, 34, "FDDI-CONC", 260}, {4, 42, "EXP-8", 3},
             {5, 43, "EXP-4", 4},    {6, 35, "FDDI-RING", 5},  {7, 0x10022, "odd", 6}};
  // The board name and version fields show slot 2's board.
  c.slots.push_back({2, 77, "FDDI-BRIDGE", 512});
  return c;
}
constexpr int BOARDS = 3, CELLS = 6 + 8 + 4;

class YrdaPeer : public YrdaBench {};

TEST_F(YrdaPeer, TheBoardsAndTheirPortsShowAsTheAgentServesThem) {
  HWND w = opened(chassis(), BOARDS, CELLS);
  ASSERT_NE(w, 0) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
  char caption[64] = {};
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, "YRDA Status");
  // Only slots 3, 4 and 5 have controls, with their types' cells.
  struct Board {
    int slot, cells;
    int first_port;  // the SMT port of cell 1
  };
  for (const Board& b : {Board{3, 6, 1}, Board{4, 8, 11}, Board{5, 4, 7}}) {
    HWND ctl = GetDlgItem(w, b.slot - 1);
    ASSERT_NE(ctl, HWND(0)) << b.slot;
    EXPECT_EQ(cells_of(ctl), b.cells) << b.slot;
    RECT r;
    GetWindowRect(ctl, &r);
    POINT at{r.left, r.top};
    ScreenToClient(w, &at);
    EXPECT_EQ(at.x, yrda::slot_x(b.slot)) << b.slot;
    EXPECT_EQ(at.y, 66) << b.slot;
    for (int k = 0; k < b.cells; ++k) {
      const unsigned port = static_cast<unsigned>(b.first_port + k);
      const Cell c = cell(w, b.slot, k);
      EXPECT_EQ(c.status, yrda::status_code(connect_state(port))) << "slot " << b.slot << " cell " << k;
      EXPECT_EQ(c.ler, ler_estimate(port)) << "slot " << b.slot << " cell " << k;
    }
  }
  for (int slot : {1, 2, 6, 7, 8}) EXPECT_EQ(GetDlgItem(w, slot - 1), HWND(0)) << slot;
  EXPECT_EQ(agent.get("1.3.6.1.2.1.10.15.4.2.1.20.1.5"), "INTEGER: 5");
  EXPECT_EQ(cell(w, 3, 4).status, 0) << "connect state 5 has no status";
  EXPECT_EQ(text(w, YRDA_C_BOARDNAME), "FDDI-BRIDGE");
  EXPECT_EQ(text(w, YRDA_C_VERSION), "FW Version: 512");
  EXPECT_EQ(text(w, YRDA_C_DATE), "12/31/26");
  EXPECT_EQ(text(w, YRDA_C_TIME), "13:10:41");
  EXPECT_TRUE(net_test::boxes().empty()) << net_test::boxes().front();

  // Link Error: each board gets the mode with its next port value.
  SendMessage(w, WM_COMMAND, YRDA_C_LINKERROR, static_cast<LPARAM>(GetDlgItem(w, YRDA_C_LINKERROR)));
  EXPECT_EQ(IsDlgButtonChecked(w, YRDA_C_LINKERROR), 1u);
  EXPECT_EQ(IsDlgButtonChecked(w, YRDA_C_STATUS), 0u);
  ASSERT_TRUE(run_until([&] { return board_mode(w, 3) == 6 && board_mode(w, 4) == 6 && board_mode(w, 5) == 6; }, 60000));

  screenshot(w, "yrda-status-linkerror.png");
  SendMessage(w, WM_COMMAND, YRDA_C_STATUS, static_cast<LPARAM>(GetDlgItem(w, YRDA_C_STATUS)));
  ASSERT_TRUE(run_until([&] { return board_mode(w, 3) == 0 && board_mode(w, 4) == 0 && board_mode(w, 5) == 0; }, 60000));
  screenshot(w, "yrda-status.png");

  // The next cycles walk the slots again and place nothing twice.
  for (int cycle = 0; cycle < 2; ++cycle) {
    ASSERT_TRUE(run_until([&] { return GetWindowWord(w, YRDA_WW_WALKED) == 0; }, 60000)) << "a tick starts a cycle";
    ASSERT_TRUE(run_until([&] { return GetWindowWord(w, YRDA_WW_WALKED) == 1; }, 60000)) << "and its walk ends";
  }
  EXPECT_EQ(board_count(w), BOARDS);
  EXPECT_EQ(cells_of(GetDlgItem(w, 3)), 8);
  EXPECT_EQ(cell(w, 4, 1).ler, ler_estimate(12)) << "port 12 stays on slot 4's cell index 1";

  // KIB Type names the slot's board type from the board-name library.
  struct Kib {
    int slot;
    const char* box;
  };
  for (const Kib& k : {Kib{3, "KIB Type|FDDI Concentrator Board, 4 ports, ST"},
                       Kib{5, "KIB Type|FDDI Concentrator Board with Bridge, 8 ports, UTP"}}) {
    const size_t before = count_boxes(k.box);
    board_menu(w, YRDA_BRD_KIBTYPE, k.slot, -1);
    EXPECT_EQ(count_boxes(k.box), before + 1) << k.slot;
  }
  const size_t boxes = net_test::boxes().size();
  board_menu(w, YRDA_BRD_KIBTYPE, 8, -1);
  EXPECT_EQ(net_test::boxes().size(), boxes) << "a slot without a board has no type to name";
}

// The ink of the status window's client area: black pixels in a rectangle, parent coordinates.
int black_in(HWND w, int left, int top, int right, int bottom) {
  HDC dc = GetDC(w);
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += GetPixel(dc, x, y) == RGB(0, 0, 0);
  ReleaseDC(w, dc);
  return n;
}

TEST_F(YrdaPeer, TheModeFrameAndTheMenuBoxesLeaveTheirTextsRoom) {
  HWND w = opened(chassis(), BOARDS, CELLS);
  ASSERT_NE(w, 0);
  win::screen_refresh();
  // The frame round the radio buttons stays whole: every pixel of its four sides is black.
  const RECT frame{237, 132, 333, 170};
  const struct {
    const char* side;
    RECT r;
  } sides[] = {{"left", {frame.left, frame.top, frame.left + 1, frame.bottom}},
               {"right", {frame.right - 1, frame.top, frame.right, frame.bottom}},
               {"top", {frame.left, frame.top, frame.right, frame.top + 1}},
               {"bottom", {frame.left, frame.bottom - 1, frame.right, frame.bottom}}};
  for (const auto& e : sides)
    EXPECT_EQ(black_in(w, e.r.left, e.r.top, e.r.right, e.r.bottom), (e.r.right - e.r.left) * (e.r.bottom - e.r.top)) << e.side;
  // No ink in the two columns inside the frame's sides, nor in three inside each menu box's frame.
  const struct {
    const char* what;
    RECT r;
  } margins[] = {{"mode frame, left", {frame.left + 1, frame.top + 1, frame.left + 3, frame.bottom - 1}},
                 {"mode frame, right", {frame.right - 3, frame.top + 1, frame.right - 1, frame.bottom - 1}},
                 {"Concentrator, left", {241, 31, 244, 46}},
                 {"Concentrator, right", {338, 31, 341, 46}},
                 {"Bridge, left", {241, 51, 244, 66}},
                 {"Bridge, right", {338, 51, 341, 66}}};
  for (const auto& m : margins) EXPECT_EQ(black_in(w, m.r.left, m.r.top, m.r.right, m.r.bottom), 0) << m.what;
  EXPECT_EQ(win::text_cuts_in(w), "");
}

class YrdaSets : public YrdaBench {};

TEST_F(YrdaSets, PortBoardAndAllPortCommandsSetTheMappedAttachments) {
  HWND w = opened(chassis(), BOARDS, CELLS);
  ASSERT_NE(w, 0);
  auto policy = [&](int port) { return agent.get(INSERT_POLICY + "." + std::to_string(port)); };
  auto wait_policy = [&](int port, const char* want) { return run_until([&] { return policy(port) == want; }, 60000); };

  // Ring ports are refused, for enabling as well as disabling, and the ring-only board as a whole.
  const std::string refused = "YRDA Status|Cannot Disable Ring Ports";
  size_t before = count_boxes(refused);
  board_menu(w, YRDA_PORT_DISABLE, 3, 1);
  board_menu(w, YRDA_PORT_ENABLE, 3, 0);
  EXPECT_EQ(count_boxes(refused), before + 2);

  // Disable Port on cell 3 of the concentrator board: SMT port 3.
  board_menu(w, YRDA_PORT_DISABLE, 3, 2);
  ASSERT_TRUE(wait_policy(3, "INTEGER: 2"));
  EXPECT_EQ(policy(2), "INTEGER: 1");
  // Disable Port on cell index 1 of slot 4 maps to SMT port 12, of slot 5 to port 8.
  board_menu(w, YRDA_PORT_DISABLE, 4, 1);
  board_menu(w, YRDA_PORT_DISABLE, 5, 1);
  ASSERT_TRUE(wait_policy(12, "INTEGER: 2"));
  ASSERT_TRUE(wait_policy(8, "INTEGER: 2"));
  // Enable All Ports of slot 4 puts 11 to 18 back.
  board_menu(w, YRDA_BRD_ENABLE, 4, -1);
  ASSERT_TRUE(wait_policy(12, "INTEGER: 1"));
  // A slot without a board does nothing.
  board_menu(w, YRDA_PORT_DISABLE, 8, 0);
  board_menu(w, YRDA_BRD_DISABLE, 8, -1);

  // Disable All Ports: every board from slot 2 on, the concentrator board from cell 3.
  SendMessage(w, WM_COMMAND, YRDA_CMD_DISABLE_ALL, 0);
  ASSERT_TRUE(wait_policy(18, "INTEGER: 2"));
  for (int port = 1; port <= 18; ++port)
    EXPECT_EQ(policy(port), port <= 2 ? "INTEGER: 1" : "INTEGER: 2") << port;
  SendMessage(w, WM_COMMAND, YRDA_CMD_ENABLE_ALL, 0);
  ASSERT_TRUE(wait_policy(18, "INTEGER: 1"));
  for (int port = 3; port <= 18; ++port) EXPECT_EQ(policy(port), "INTEGER: 1") << port;
  EXPECT_EQ(count_boxes(refused), before + 2) << "the all-ports commands skip ring ports without a box";
  EXPECT_EQ(count_boxes("YRDA Status|Set Failed."), 0u);
}

TEST_F(YrdaSets, TheBridgeIsSwitchedOnBothPorts) {
  HWND w = opened(chassis(), BOARDS, CELLS);
  ASSERT_NE(w, 0);
  SendMessage(w, WM_COMMAND, YRDA_CMD_BRIDGE_OFF, 0);
  ASSERT_TRUE(run_until([&] { return agent.get(PORT_ENABLE + ".2") == "INTEGER: 2"; }, 60000));
  EXPECT_EQ(agent.get(PORT_ENABLE + ".1"), "INTEGER: 2");
  SendMessage(w, WM_COMMAND, YRDA_CMD_BRIDGE_ON, 0);
  ASSERT_TRUE(run_until([&] { return agent.get(PORT_ENABLE + ".2") == "INTEGER: 1"; }, 60000));
  EXPECT_EQ(agent.get(PORT_ENABLE + ".1"), "INTEGER: 1");
}

TEST_F(YrdaSets, ASetTheAgentRefusesGivesItsBox) {
  Concentrator c = chassis();
  c.refused = {INSERT_POLICY + ".4"};
  HWND w = opened(c, BOARDS, CELLS);
  ASSERT_NE(w, 0);
  board_menu(w, YRDA_PORT_DISABLE, 3, 3);
  ASSERT_TRUE(run_until([&] { return count_boxes("YRDA Status|Set Failed.") == 1; }, 60000));
  EXPECT_EQ(agent.get(INSERT_POLICY + ".4"), "INTEGER: 1");
  EXPECT_TRUE(IsWindow(w));
}

TEST_F(YrdaSets, TheStandardWindowsOpenOnTheDevice) {
  HWND w = opened(chassis(), BOARDS, CELLS);
  ASSERT_NE(w, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, YRDA_C_STATIONS)));
  const std::string box = "YRDA Status|Can't create window.";
  // The spanning-tree window of the board's bridge opens.
  const size_t before = count_boxes(box);
  SendMessage(w, WM_COMMAND, YRDA_CMD_SPANNING_TREE, 0);
  EXPECT_EQ(count_boxes(box), before);
  HWND tree = FindWindow("SpTree", nullptr);
  ASSERT_NE(tree, HWND(0));
  windows.insert(windows.begin(), tree);  // not owned by the status window here: it has no parent
  // So do the filtering database and the System Group window.
  SendMessage(w, WM_COMMAND, YRDA_CMD_FILTERING_DB, 0);
  SendMessage(w, WM_COMMAND, YRDA_CMD_SYSTEM_GROUP, 0);
  EXPECT_EQ(count_boxes(box), before);
  for (const char* cls : {"Commonfiltdb", "snmpgrpstatus"}) {
    HWND other = FindWindow(cls, nullptr);
    ASSERT_NE(other, HWND(0)) << cls;
    EXPECT_TRUE(IsWindowVisible(other)) << cls;
    windows.insert(windows.begin(), other);
  }
  // The System Group window reads the device with the strip's community.
  HWND group = FindWindow("snmpgrpstatus", nullptr);
  EXPECT_TRUE(run_until([&] { return text(group, 12) == "fddi-hub"; }, 60000))
      << text(group, 12) << [] { std::string all; for (const auto& b : net_test::boxes()) all += b + ";"; return all; }();
}

// The prompt's text as it opens, replaced by `typed` and confirmed.
void answer_prompt(std::string& shown, const std::string& typed) {
  win::dialog_push_script([&shown, typed](HWND dlg) {
    char t[64] = {};
    GetDlgItemText(dlg, PROMPT_ID_EDIT, t, sizeof t);
    shown = t;
    SetDlgItemText(dlg, PROMPT_ID_EDIT, typed.c_str());
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
}

TEST_F(YrdaSets, BoardsAndTheConcentratorAreRenamedFromTheirCurrentNames) {
  HWND w = opened(chassis(), BOARDS, CELLS);
  ASSERT_NE(w, 0);
  // Each slot's prompt starts from its own name: the name request is asked again for every slot.
  struct Case {
    int slot;
    const char* was;
    const char* typed;
  };
  for (const Case& c : {Case{4, "EXP-8", "EXP east"}, Case{5, "EXP-4", "EXP west"}, Case{4, "EXP east", "EXP north"}}) {
    std::string shown;
    answer_prompt(shown, c.typed);
    board_menu(w, YRDA_BRD_NAME, c.slot, -1);
    const std::string oid = SLOT_TABLE + ".3." + std::to_string(c.slot) + ".1";
    ASSERT_TRUE(run_until([&] { return agent.get(oid) == std::string("STRING: \"") + c.typed + "\""; }, 60000))
        << c.slot << " " << agent.get(oid) << " shown \"" << shown << "\" " << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    EXPECT_EQ(shown, c.was) << c.slot;
    EXPECT_EQ(GetWindowWord(w, YRDA_WW_NAMING), c.slot);
  }
  std::string shown;
  answer_prompt(shown, "ring-one");
  SendMessage(w, WM_COMMAND, YRDA_CMD_NAME, 0);
  ASSERT_TRUE(run_until([&] { return agent.get("1.3.6.1.2.1.1.5.0") == "STRING: \"ring-one\""; }, 60000));
  EXPECT_EQ(shown, "fddi-hub");
  EXPECT_EQ(count_boxes("YRDA Status|Set Failed."), 0u);
}

TEST_F(YrdaSets, TheClockButtonsSetTheDevicesDateAndTime) {
  HWND w = opened(chassis(), BOARDS, CELLS);
  ASSERT_NE(w, 0);
  struct Case {
    WORD button;
    const char* fields[3];
    const char* oid;
    const char* stored;
  };
  for (const Case& c : {Case{YRDA_C_POPDATE, {"01", "15", "27"}, "1.3.6.1.4.1.52.99.5.3.0", "STRING: \"011527\""},
                        Case{YRDA_C_POPTIME, {"08", "05", "09"}, "1.3.6.1.4.1.52.99.5.4.0", "STRING: \"080509\""}}) {
    win::dialog_push_script([&](HWND dlg) {
      for (int i = 0; i < 3; ++i) SetDlgItemText(dlg, EDITDT_FIRST + i, c.fields[i]);
      SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    SendMessage(w, WM_COMMAND, c.button, static_cast<LPARAM>(GetDlgItem(w, c.button)));
    ASSERT_TRUE(run_until([&] { return agent.get(c.oid) == c.stored; }, 60000)) << agent.get(c.oid);
  }
  // Cancel sends nothing.
  win::dialog_push_script([](HWND dlg) { SendMessage(dlg, WM_COMMAND, IDCANCEL, 0); });
  SendMessage(w, WM_COMMAND, YRDA_C_POPDATE, static_cast<LPARAM>(GetDlgItem(w, YRDA_C_POPDATE)));
  run_for(2000);
  EXPECT_EQ(agent.get("1.3.6.1.4.1.52.99.5.3.0"), "STRING: \"011527\"");
}

TEST_F(YrdaSets, TheBoxesDropTheirMenusWithEveryItemActive) {
  HWND w = opened(chassis(), BOARDS, CELLS);
  ASSERT_NE(w, 0);
  struct MenuCase {
    WORD box;
    std::vector<UINT> grayed, active;
  };
  const MenuCase cases[] = {
      {YRDA_C_CONCENTRATOR,
       {},
       {YRDA_CMD_CONFIG, YRDA_CMD_POLICY, YRDA_CMD_PERFORMANCE, YRDA_CMD_SYSTEM_GROUP, YRDA_CMD_NAME, YRDA_CMD_ALARMS,
        YRDA_CMD_LOCK_ALL, YRDA_CMD_UNLOCK_ALL, YRDA_CMD_ENABLE_ALL, YRDA_CMD_DISABLE_ALL}},
      {YRDA_C_BRIDGE,
       {},
       {YRDA_CMD_BRIDGE_CONFIG, YRDA_CMD_SPANNING_TREE, YRDA_CMD_FILTERING_DB, YRDA_CMD_BRIDGE_PERFORMANCE, YRDA_CMD_BRIDGE_OFF,
        YRDA_CMD_BRIDGE_ON}},
  };
  for (const MenuCase& c : cases) {
    controls_test::MenuStates states;
    std::vector<UINT> ids = c.grayed;
    ids.insert(ids.end(), c.active.begin(), c.active.end());
    controls_test::probe_next_menu(states, ids);
    win::click_client(GetDlgItem(w, c.box), 20, 8);
    run_for(50);
    EXPECT_TRUE(states.shown) << c.box;
    EXPECT_EQ(states.grayed, c.grayed) << c.box;
    EXPECT_EQ(states.active, c.active) << c.box;
  }
}

class YrdaSilent : public YrdaBench {};

TEST_F(YrdaSilent, AChassisWhoseCommunitiesCannotBeReadClosesTheWindowWithTheReferencesText) {
  Concentrator c = chassis();
  c.repeater_community = false;
  ASSERT_TRUE(agent.start(c));
  HWND w = open();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(run_until([&] { return !IsWindow(w); }, 60000));
  EXPECT_EQ(count_boxes("YRDA Status|VCN: Describe Community Name Invalid.\nChassis MIB is not readable."), 1u);
  EXPECT_EQ(count_boxes("YRDA Status|Reception Failure."), 0u) << "no request was made";
}

TEST_F(YrdaSilent, EndingTheSessionThenDestroyingCleansUpOnce) {
  HWND w = opened(chassis(), BOARDS, CELLS);
  ASSERT_NE(w, 0);
  SendMessage(w, WM_QUERYENDSESSION, 0, 0);
  EXPECT_EQ(GetWindowPtr(w, YRDA_WW_QUERY), 0) << "the request object is gone";
  DestroyWindow(w);
  run_for(3000);  // no timer, request or reply reaches what was freed
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(YrdaSilent, ADeviceThatDoesNotAnswerGivesReceptionFailures) {
  ASSERT_TRUE(agent.start(chassis()));
  agent.stop();
  HWND w = open();
  ASSERT_NE(w, 0) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
  ASSERT_TRUE(run_until([&] { return count_boxes("YRDA Status|Reception Failure.") >= 1; }, 180000));
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(board_count(w), 0);
  EXPECT_EQ(text(w, YRDA_C_DATE), "");
}

}  // namespace

// Boxes of one kind: "caption|text" lines that start with `prefix`.
size_t boxes_starting(const std::string& prefix) {
  size_t n = 0;
  for (const std::string& b : net_test::boxes()) n += b.rfind(prefix, 0) == 0;
  return n;
}

TEST_F(YrdaSilent, ARunOfFailuresGivesOneBoxAndTheNextGoodReplyRearmsIt) {
  // Debug boxes show every failed poll, so the test can tell that many failed.
  WritePrivateProfileString("OpenView", "debug", "qv7Rk2dbgX", "C:\\OV\\OVWIN.INI");
  HWND w = opened(chassis(), BOARDS, CELLS);
  ASSERT_NE(w, 0);
  const std::string failure = "YRDA Status|Reception Failure.";
  for (int run = 1; run <= 2; ++run) {
    agent.stop();
    const size_t polls = boxes_starting("WM_PORTERROR:|");
    // Every port's request fails at least twice over.
    ASSERT_TRUE(run_until([&] { return boxes_starting("WM_PORTERROR:|") >= polls + 2 * CELLS; }, 600000)) << run;
    EXPECT_EQ(count_boxes(failure), static_cast<size_t>(run)) << "one box for run " << run;
    ASSERT_TRUE(agent.start(chassis()));
    ASSERT_TRUE(run_until([&] { return GetWindowWord(w, YRDA_WW_FAILED) == 0; }, 120000)) << "a good reply re-arms the box";
    EXPECT_EQ(count_boxes(failure), static_cast<size_t>(run));
  }
  EXPECT_TRUE(IsWindow(w));
}

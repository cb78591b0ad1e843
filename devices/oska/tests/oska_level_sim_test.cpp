// What the statistics, timer statistics and performance graph windows share, against a recorded repeater served by
// snmpsim: the rename button's SET read back with the name label following, a refused rename,
// replies of other templates left alone, and an agent that stops answering (one box, the poll going
// on until it answers). Needs root and snmpsim.
#include "graph.h"
#include "oska_bench.h"
#include "prompt_ids.h"
#include "snmpif.h"
#include "stats.h"
#include "timerstats.h"

namespace oska_test {
namespace {

// One row per window under test. The tests read every id and offset from the row, so a new window
// needs a new row and no new test code.
struct LevelWindow {
  const char* what;
  const char* window_class;
  // The board index counts from 0, so 1 is the board whose name instance ends in .2. Port 0 is the
  // board cell, which opens the board menu; 1 is the board's first port.
  int board_index, port;
  UINT command;
  // Two control ids, then three offsets for GetWindowWord.
  int name, rename, poll, error, outstanding;
  WORD other;  // a template of another level
};
const LevelWindow kWindows[] = {
    {"graph", OSKA_GRAPH_CLASS, 1, 0, OSKA_CMD_BOARD_GRAPH, OSKA_GC_NAME, OSKA_GC_RENAME, OSKA_GW_POLL, OSKA_GW_ERROR,
     OSKA_GW_OUTSTANDING, OSKA_T_GRAPH_PORT},
    {"statistics", OSKA_STATS_CLASS, 1, 1, OSKA_CMD_PORT_STATS, OSKA_SC_NAME, OSKA_SC_RENAME, OSKA_SW_POLL, OSKA_SW_ERROR,
     OSKA_SW_OUTSTANDING, OSKA_T_STATS_BOARD},
    {"timer", OSKA_TIMER_CLASS, 1, 0, OSKA_CMD_BOARD_TIMER, OSKA_TC_NAME, OSKA_TC_RENAME, OSKA_TW_POLL, OSKA_TW_ERROR,
     OSKA_TW_OUTSTANDING, OSKA_T_TIMER_PORT},
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LevelWindow; without it a failing parameter is printed as raw bytes.
void PrintTo(const LevelWindow& l, std::ostream* os) { *os << l.what; }

class OskaLevelSim : public OskaSim, public ::testing::WithParamInterface<LevelWindow> {
 protected:
  // A failed ASSERT leaves its test before the DestroyWindow at its end, so leftover windows are
  // closed here, before the base class takes its part down.
  void TearDown() override {
    while (HWND g = FindWindow(GetParam().window_class, nullptr)) DestroyWindow(g);
    OskaSim::TearDown();
  }
};

TEST_P(OskaLevelSim, TheRenameButtonSetsTheBoardsNameAndTheLabelFollows) {
  const LevelWindow& l = GetParam();
  HWND w = status_after_cycle(two_boards());
  ASSERT_NE(w, 0);
  {
    const std::string was = "AUI", now = "AUI west";
    HWND g = open_from(w, l.window_class, l.board_index, l.port, l.command);
    ASSERT_NE(g, 0) << l.what;
    // The prompt is filled from the label, so the rename has to wait until the polled name is
    // there.
    ASSERT_TRUE(run_until([&] { return text(g, l.name) == was; }, 30000)) << l.what;
    std::string shown;
    // Queued before the command is sent: the prompt opens and closes inside that SendMessage,
    // which is why the offered text can be checked right after it.
    win::dialog_push_script([&](HWND dlg) {
      char t[64] = {};
      GetDlgItemText(dlg, PROMPT_ID_EDIT, t, sizeof t);
      shown = t;
      SetDlgItemText(dlg, PROMPT_ID_EDIT, now.c_str());
      SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    SendMessage(g, WM_COMMAND, static_cast<WPARAM>(l.rename), 0);
    EXPECT_EQ(shown, was) << l.what << ": the prompt starts from the label";
    // The agent is asked first, which tells a SET that never arrived from a label that does not
    // follow.
    ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.3.1.2.2") == now; }, 20000)) << sim_get("1.2.2.3.1.2.2");
    ASSERT_TRUE(run_until([&] { return text(g, l.name) == now; }, 30000)) << l.what << ": " << text(g, l.name);
    // A reply to another level's template changes nothing, nor does its failure.
    const BYTE other[80] = {'X', 0};
    // Read directly before the two messages, with no run_until until the comparisons, so the
    // window's own polling is not pumped in between.
    const WORD out = GetWindowWord(g, l.outstanding), poll = GetWindowWord(g, l.poll);
    SendMessage(g, SNMPIF_MSG_RECEIVEPKT, l.other, reinterpret_cast<LPARAM>(other));
    SendMessage(g, SNMPIF_MSG_FAILURE, l.other, 0);
    EXPECT_EQ(text(g, l.name), now) << l.what;
    EXPECT_EQ(GetWindowWord(g, l.outstanding), out) << l.what;
    EXPECT_EQ(GetWindowWord(g, l.poll), poll) << l.what;
    // The foreign failure still shows its box, while the rename and the foreign reply show none.
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Reception Failure."}) << l.what;
    DestroyWindow(g);
  }
}

TEST_P(OskaLevelSim, ARefusedRenameShowsSetFailedAndThePollGoesOn) {
  const LevelWindow& l = GetParam();
  Repeater r = two_boards();
  r.boards[1].name_writable = false;
  HWND w = status_after_cycle(r);
  ASSERT_NE(w, 0);
  HWND g = open_from(w, l.window_class, l.board_index, l.port, l.command);
  ASSERT_NE(g, 0);
  DestroyWindow(w);
  ASSERT_TRUE(run_until([&] { return text(g, l.name) == "AUI"; }, 30000));
  win::dialog_push_script([&](HWND dlg) {
    SetDlgItemText(dlg, PROMPT_ID_EDIT, "Kept");
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  SendMessage(g, WM_COMMAND, static_cast<WPARAM>(l.rename), 0);
  ASSERT_TRUE(run_until([&] { return !box_texts().empty(); }, 20000));
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Set Failed."});
  EXPECT_EQ(sim_get("1.2.2.3.1.2.2"), "AUI");
  // The poll is not held up: nothing left counted, the error flag clear.
  ASSERT_TRUE(run_until([&] { return GetWindowWord(g, l.outstanding) == 0; }, 30000));
  EXPECT_EQ(GetWindowWord(g, l.error), 0);
  EXPECT_EQ(text(g, l.name), "AUI");
}

TEST_P(OskaLevelSim, ASilentDeviceGivesOneBoxAndThePollGoesOnUntilItAnswers) {
  const LevelWindow& l = GetParam();
  ASSERT_TRUE(serve(two_boards()));
  {
    HWND w = open_status();
    ASSERT_NE(w, 0);
    ASSERT_TRUE(cycle_done(w));
    HWND g = open_from(w, l.window_class, l.board_index, l.port, l.command);
    ASSERT_NE(g, 0) << l.what;
    // The window has to live on without the status window, whose own polling would otherwise add a
    // box to the count below.
    DestroyWindow(w);
    ASSERT_TRUE(run_until([&] { return text(g, l.name) == "AUI"; }, 30000)) << l.what;
    const size_t before = box_texts().size();
    sim.stop();
    ASSERT_TRUE(run_until([&] { return GetWindowWord(g, l.error) == 1; }, 60000)) << l.what;
    // A rise to 1 and a fall to 0 while the agent is stopped is one more unanswered request, so
    // the box count then covers a repeated failure.
    ASSERT_TRUE(run_until([&] { return GetWindowWord(g, l.outstanding) == 1; }, 60000)) << l.what << ": it asks again";
    ASSERT_TRUE(run_until([&] { return GetWindowWord(g, l.outstanding) == 0; }, 60000)) << l.what;
    ASSERT_EQ(box_texts().size(), before + 1) << l.what << ": once until it answers";
    EXPECT_EQ(box_texts().back(), "Device not responding.") << l.what;
    ASSERT_TRUE(serve(two_boards()));
    ASSERT_TRUE(run_until([&] { return GetWindowWord(g, l.error) == 0; }, 60000)) << l.what;
    EXPECT_EQ(box_texts().size(), before + 1) << l.what;
    DestroyWindow(g);
  }
}

// The row's text becomes the test's suffix, as in /graph, so it must be unique and hold just
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Windows, OskaLevelSim, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace oska_test

// The board and device summary windows against recorded repeaters served by snmpsim: opened from the
// board and device menus, the rows following the port count and the board mask, the state words and
// their colours, the collision shares (from the cumulative counters first, then since the previous
// poll), the renames read back from the agent, and an agent that stops answering. Needs root and
// snmpsim.
#include "oska_bench.h"
#include "prompt_ids.h"
#include "summary.h"
#include "widgets.h"

namespace oska_test {
namespace {

struct StateWord {
  Port port;
  const char* text;
  COLORREF colour;
};
// Every branch of the state word: the administrative state first, then the link, then segmentation.
const StateWord kWords[] = {
    {{2, 2, 1}, "ON", RGB(0, 128, 0)},   {{1, 2, 1}, "OFF", RGB(128, 0, 0)},    {{3, 2, 1}, "", RGB(0, 0, 128)},
    {{2, 1, 1}, "NLK", RGB(128, 128, 0)}, {{2, 2, 2}, "SEG", RGB(128, 128, 0)}, {{2, 2, 5}, "", RGB(0, 0, 128)},
    {{2, 1, 2}, "NLK", RGB(128, 128, 0)}, {{1, 1, 2}, "OFF", RGB(128, 0, 0)},   {{0, 2, 1}, "", RGB(0, 0, 128)},
    {{2, 2, 1}, "ON", RGB(0, 128, 0)},   {{2, 2, 1}, "ON", RGB(0, 128, 0)},    {{2, 2, 1}, "ON", RGB(0, 128, 0)},
};

// A main board of twelve ports through every state word, each with its own share of collisions, and
// two boards of one port.
Repeater summary_repeater() {
  Repeater r;
  Board& one = r.boards[0];
  one = {true, 1, "Main ports", 1, 9000, 700, 300, {}};
  for (size_t i = 0; i < std::size(kWords); ++i) {
    Port p = kWords[i].port;
    const unsigned k = static_cast<unsigned>(i + 1);
    p.packets = 1000;
    p.collisions_a = 40 * k;
    p.collisions_b = 10 * k;
    one.ports.push_back(p);
  }
  r.boards[1] = {true, 2, "AUI", 1, 4000, 1000, 0, {{2, 2, 1, 50, 0, 0}}};
  r.boards[2] = {true, 3, "Fibre", 1, 300, 100, 0, {{2, 2, 1, 50, 0, 0}}};
  return r;
}

// The share of collisions a row shows for these counters (of collisions and packets).
DWORD percent(unsigned packets, unsigned collisions) { return oska::collision_percent(packets, collisions); }

class OskaSummarySim : public OskaSim {
 protected:
  void TearDown() override {
    for (const char* cls : {OSKA_BOARDSUM_CLASS, OSKA_DEVSUM_CLASS})
      while (HWND g = FindWindow(cls, nullptr)) DestroyWindow(g);
    OskaSim::TearDown();
  }
  static DWORD bar(HWND g, int id) {
    HWND b = GetDlgItem(g, id);
    return b ? static_cast<DWORD>(SendMessage(b, BARGRAPH_MSG_VALUE_GET, 0, 0)) : 0xFFFFFFFFu;
  }
  static COLORREF colour(HWND g, int id) {
    return s_colour ? s_colour(GetDlgItem(g, id)) : 0xFFFFFFFFu;
  }
  void SetUp() override {
    OskaSim::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    s_colour = s->proc<decltype(&HELVTEXT_COLOR_GET)>("WIDGETS", "HELVTEXT_COLOR_GET");
  }
  // Waits for `n` poll cycles of a summary window to end (its poll word past `last`, nothing out).
  bool cycles(HWND g, int poll, int outstanding, WORD last, int n = 1) {
    for (int i = 0; i < n; ++i) {
      if (!run_until([&] { return GetWindowWord(g, poll) <= last; }, 30000)) return false;
      if (!run_until([&] { return GetWindowWord(g, poll) > last && GetWindowWord(g, outstanding) == 0; }, 30000)) return false;
    }
    return true;
  }
  // Waits for the cycle the window is in to end (the first runs while its opener's menu closes).
  bool idle(HWND g, int poll, int outstanding, WORD last) {
    return run_until([&] { return GetWindowWord(g, poll) > last && GetWindowWord(g, outstanding) == 0; }, 30000);
  }
  bool board_cycles(HWND g, int n = 1) { return cycles(g, OSKA_BW_POLL, OSKA_BW_OUTSTANDING, OSKA_T_BOARDSUM_PORT, n); }
  bool device_cycles(HWND g, int n = 1) { return cycles(g, OSKA_DW_POLL, OSKA_DW_OUTSTANDING, OSKA_T_DEVSUM_BOARD, n); }
  static RECT size_of(HWND g) {
    RECT r{};
    GetWindowRect(g, &r);
    return {0, 0, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top)};
  }

  // Serves the repeater and opens the window of `cls` from the status window's menus (board_index
  // -1: the device menu), then closes the status window; 0 when something did not come up.
  HWND open_alone(const Repeater& r, const char* cls, int board_index, UINT command) {
    if (!serve(r)) return 0;
    HWND w = open_status();
    if (!w || !cycle_done(w)) return 0;
    HWND g = open_from(w, cls, board_index, 0, command);
    DestroyWindow(w);
    return g;
  }

  static inline decltype(&HELVTEXT_COLOR_GET) s_colour = nullptr;
};

TEST_F(OskaSummarySim, TheBoardSummaryShowsEachPortsStateWordAndShareOfCollisions) {
  Repeater r = summary_repeater();
  // Port 2 carries traffic, a tenth of it collisions.
  r.boards[0].ports[1].packet_rate = 9000;
  r.boards[0].ports[1].collision_rate = 1000;
  HWND w = status_after_cycle(r);
  ASSERT_NE(w, 0);
  HWND g = open_from(w, OSKA_BOARDSUM_CLASS, 0, 0, OSKA_CMD_BOARD_SUMMARY);
  ASSERT_NE(g, 0);
  char caption[40] = {};
  GetWindowText(g, caption, sizeof caption);
  EXPECT_STREQ(caption, "Board Summary Stats");
  EXPECT_EQ(GetWindow(g, GW_OWNER), owner);
  EXPECT_EQ(size_of(g).right, 259);
  EXPECT_EQ(size_of(g).bottom, 344);
  ASSERT_TRUE(idle(g, OSKA_BW_POLL, OSKA_BW_OUTSTANDING, OSKA_T_BOARDSUM_PORT));
  EXPECT_EQ(text(g, OSKA_BC_NAME), "Main ports");
  EXPECT_EQ(text(g, OSKA_BC_LEGEND), "Percent Collisions");
  EXPECT_EQ(GetWindowWord(g, OSKA_BW_ROWS), 12);
  // The first poll counts from zero.
  for (int p = 1; p <= 12; ++p) {
    SCOPED_TRACE(p);
    const StateWord& sw = kWords[p - 1];
    EXPECT_EQ(text(g, OSKA_BC_NUMBER + p - 1), std::to_string(p));
    EXPECT_EQ(text(g, OSKA_BC_STATE + p - 1), sw.text);
    EXPECT_EQ(colour(g, OSKA_BC_STATE + p - 1), sw.colour);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(g, OSKA_BC_BAR + p - 1)));
    if (p != 2) {
      EXPECT_EQ(bar(g, OSKA_BC_BAR + p - 1), percent(1000, 50u * p));
    }
  }
  shot(g, "oska-summary-board");
  // Then since the previous poll: the standing counters show none, port 2 its tenth.
  ASSERT_TRUE(board_cycles(g));
  for (int p = 1; p <= 12; ++p)
    if (p != 2) {
      EXPECT_EQ(bar(g, OSKA_BC_BAR + p - 1), 0u) << p;
    }
  EXPECT_GE(bar(g, OSKA_BC_BAR + 1), 9u);
  EXPECT_LE(bar(g, OSKA_BC_BAR + 1), 10u);
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(OskaSummarySim, TheBoardSummarysRowsFollowThePortCountUpToTwelve) {
  HWND g = open_alone(summary_repeater(), OSKA_BOARDSUM_CLASS, 0, OSKA_CMD_BOARD_SUMMARY);
  ASSERT_NE(g, 0);
  ASSERT_TRUE(board_cycles(g));
  const struct {
    const char* count;
    int rows;
  } cases[] = {{"8", 8}, {"14", 12}, {"0", 0}, {"12", 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    ASSERT_TRUE(sim_set("1.2.2.3.1.4.1", std::string("i ") + c.count));
    ASSERT_TRUE(board_cycles(g, 2));
    EXPECT_EQ(GetWindowWord(g, OSKA_BW_ROWS), c.rows);
    for (int r = 0; r < 12; ++r) {
      EXPECT_EQ(GetDlgItem(g, OSKA_BC_STATE + r) != 0, r < c.rows) << r;
      EXPECT_EQ(GetDlgItem(g, OSKA_BC_BAR + r) != 0, r < c.rows) << r;
      EXPECT_EQ(text(g, OSKA_BC_NUMBER + r), std::to_string(r + 1)) << "the number labels stay";
    }
  }
  // Rows made again show their state at once.
  EXPECT_EQ(text(g, OSKA_BC_STATE + 1), "OFF");
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(g, OSKA_BC_STATE + 11)));
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_F(OskaSummarySim, TheDeviceSummaryShowsThePresentBoardsAndTheirShares) {
  const struct {
    const char* what;
    int mask;
    std::vector<int> rows;
  } cases[] = {{"three boards", 7, {0, 1, 2}}, {"boards 1 and 3", 5, {0, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Repeater r = summary_repeater();
    r.mask = c.mask;
    HWND g = open_alone(r, OSKA_DEVSUM_CLASS, -1, OSKA_CMD_DEVICE_SUMMARY);
    ASSERT_NE(g, 0);
    char caption[40] = {};
    GetWindowText(g, caption, sizeof caption);
    EXPECT_STREQ(caption, "OSKA Summary Statistics");
    EXPECT_EQ(size_of(g).right, 300);
    EXPECT_EQ(size_of(g).bottom, 185);
    ASSERT_TRUE(idle(g, OSKA_DW_POLL, OSKA_DW_OUTSTANDING, OSKA_T_DEVSUM_BOARD));
    for (int row = 0; row < 3; ++row) {
      const bool present = std::count(c.rows.begin(), c.rows.end(), row) != 0;
      EXPECT_EQ(text(g, OSKA_DC_NUMBER + row), std::to_string(row + 1));
      for (int id : {OSKA_DC_NAME, OSKA_DC_RENAME, OSKA_DC_SPARE, OSKA_DC_BAR})
        EXPECT_EQ(GetDlgItem(g, id + row) != 0, present) << row << " " << id;
      if (!present) continue;
      const Board& b = r.boards[row];
      EXPECT_EQ(text(g, OSKA_DC_NAME + row), b.name) << row;
      EXPECT_EQ(bar(g, OSKA_DC_BAR + row), percent(b.packets, b.collisions_a + b.collisions_b)) << row;
    }
    if (c.mask == 7) shot(g, "oska-summary-device");
    ASSERT_TRUE(device_cycles(g));
    for (int row : c.rows) EXPECT_EQ(bar(g, OSKA_DC_BAR + row), 0u) << "nothing since the previous poll";
    // A board leaving the mask loses its row; its number stays.
    ASSERT_TRUE(sim_set("1.2.1.1.4.0", "i 1"));
    ASSERT_TRUE(device_cycles(g, 2));
    for (int row = 1; row < 3; ++row) {
      EXPECT_EQ(GetDlgItem(g, OSKA_DC_NAME + row), HWND(0)) << row;
      EXPECT_EQ(GetDlgItem(g, OSKA_DC_BAR + row), HWND(0)) << row;
      EXPECT_EQ(text(g, OSKA_DC_NUMBER + row), std::to_string(row + 1));
    }
    EXPECT_EQ(text(g, OSKA_DC_NAME), "Main ports");
    EXPECT_TRUE(box_texts().empty()) << box_texts().front();
    DestroyWindow(g);
    sim.stop();
  }
}

TEST_F(OskaSummarySim, CountersWhoseIncreasesAddUpToTwoToTheThirtySecondGiveAShare) {
  // Board 2 and its port have counted 2^32 - 6 packets and 6 collisions: both increases together
  // wrap 32 bits to nothing.
  Repeater r = summary_repeater();
  r.boards[1].packets = 4294967290u;
  r.boards[1].collisions_a = 6;
  r.boards[1].ports[0] = {2, 2, 1, 4294967290u, 6, 0};
  HWND w = status_after_cycle(r);
  ASSERT_NE(w, 0);
  HWND board = open_from(w, OSKA_BOARDSUM_CLASS, 1, 0, OSKA_CMD_BOARD_SUMMARY);
  ASSERT_NE(board, 0);
  HWND device = open_from(w, OSKA_DEVSUM_CLASS, -1, 0, OSKA_CMD_DEVICE_SUMMARY);
  ASSERT_NE(device, 0);
  DestroyWindow(w);
  ASSERT_TRUE(idle(board, OSKA_BW_POLL, OSKA_BW_OUTSTANDING, OSKA_T_BOARDSUM_PORT));
  ASSERT_TRUE(idle(device, OSKA_DW_POLL, OSKA_DW_OUTSTANDING, OSKA_T_DEVSUM_BOARD));
  EXPECT_EQ(bar(board, OSKA_BC_BAR), 0u);
  EXPECT_EQ(bar(device, OSKA_DC_BAR + 1), 0u);
  EXPECT_EQ(bar(device, OSKA_DC_BAR), 10u) << "the other boards as before";
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

// The renames of both windows: what the prompt starts from, what it keeps of a long name, the SET
// read back from the agent and by the next poll, and a name the agent refuses.
struct Rename {
  const char* what;
  const char* window_class;
  int board_index;  // -1: from the device menu
  UINT command;
  int button, label;
  int edit;  // the edit of the prompt the button brings (the board summary's: WIDGETS' one-field editor's)
  int poll, outstanding, error;
  WORD last;
};
const Rename kRenames[] = {
    {"board summary", OSKA_BOARDSUM_CLASS, 1, OSKA_CMD_BOARD_SUMMARY, OSKA_BC_RENAME, OSKA_BC_NAME, EDITONE_EDIT, OSKA_BW_POLL,
     OSKA_BW_OUTSTANDING, OSKA_BW_ERROR, OSKA_T_BOARDSUM_PORT},
    {"device summary", OSKA_DEVSUM_CLASS, -1, OSKA_CMD_DEVICE_SUMMARY, OSKA_DC_RENAME + 1, OSKA_DC_NAME + 1, PROMPT_ID_EDIT,
     OSKA_DW_POLL, OSKA_DW_OUTSTANDING, OSKA_DW_ERROR, OSKA_T_DEVSUM_BOARD},
};

void PrintTo(const Rename& r, std::ostream* os) { *os << r.what; }

class OskaSummaryRename : public OskaSummarySim, public ::testing::WithParamInterface<Rename> {};

TEST_P(OskaSummaryRename, TheRenameSetsTheBoardsNameWhichTheNextPollReadsBack) {
  const Rename& c = GetParam();
  HWND g = open_alone(summary_repeater(), c.window_class, c.board_index, c.command);
  ASSERT_NE(g, 0);
  ASSERT_TRUE(idle(g, c.poll, c.outstanding, c.last));
  ASSERT_EQ(text(g, c.label), "AUI");
  // Thirty characters typed: the prompt keeps the 25 a board name holds.
  const std::string typed = "Uplink to the second floor", kept = typed.substr(0, 25);
  std::string started;
  win::dialog_push_script([&](HWND dlg) {
    started = text(dlg, c.edit);
    SetFocus(GetDlgItem(dlg, c.edit));
    SendDlgItemMessage(dlg, c.edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
    win::type_text(typed + "xyzw");
    EXPECT_EQ(text(dlg, c.edit), kept);
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  SendMessage(g, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
  EXPECT_EQ(started, "AUI") << "the prompt starts from the name shown";
  ASSERT_TRUE(run_until([&] { return sim_get("1.2.2.3.1.2.2") == kept; }, 20000)) << sim_get("1.2.2.3.1.2.2");
  ASSERT_TRUE(cycles(g, c.poll, c.outstanding, c.last, 2));
  EXPECT_EQ(text(g, c.label), kept);
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
}

TEST_P(OskaSummaryRename, ANameTheAgentRefusesShowsSetFailedAndStays) {
  const Rename& c = GetParam();
  Repeater r = summary_repeater();
  r.boards[1].name_writable = false;
  HWND g = open_alone(r, c.window_class, c.board_index, c.command);
  ASSERT_NE(g, 0);
  ASSERT_TRUE(idle(g, c.poll, c.outstanding, c.last));
  win::dialog_push_script([&](HWND dlg) {
    SetDlgItemText(dlg, c.edit, "Kept");
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  SendMessage(g, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
  ASSERT_TRUE(run_until([&] { return !box_texts().empty(); }, 20000));
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Set Failed."});
  EXPECT_EQ(sim_get("1.2.2.3.1.2.2"), "AUI");
  ASSERT_TRUE(cycles(g, c.poll, c.outstanding, c.last, 2));
  EXPECT_EQ(text(g, c.label), "AUI") << "the next poll shows the agent's name";
}

TEST_P(OskaSummaryRename, ASilentDeviceGivesOneBoxAndThePollGoesOnUntilItAnswers) {
  const Rename& c = GetParam();
  HWND g = open_alone(summary_repeater(), c.window_class, c.board_index, c.command);
  ASSERT_NE(g, 0);
  ASSERT_TRUE(idle(g, c.poll, c.outstanding, c.last));
  const int error = c.error;
  sim.stop();
  ASSERT_TRUE(run_until([&] { return GetWindowWord(g, error) == 1; }, 60000));
  ASSERT_TRUE(run_until([&] { return GetWindowWord(g, c.outstanding) == 1; }, 60000)) << "it asks again";
  ASSERT_TRUE(run_until([&] { return GetWindowWord(g, c.outstanding) == 0; }, 60000));
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Device not responding."}) << "once until it answers";
  ASSERT_TRUE(serve(summary_repeater()));
  ASSERT_TRUE(run_until([&] { return GetWindowWord(g, error) == 0; }, 60000));
  ASSERT_TRUE(cycles(g, c.poll, c.outstanding, c.last));
  EXPECT_EQ(text(g, c.label), "AUI");
  EXPECT_EQ(box_texts().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Windows, OskaSummaryRename, ::testing::ValuesIn(kRenames),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

}  // namespace
}  // namespace oska_test

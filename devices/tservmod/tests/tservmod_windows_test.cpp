// The windows TSERVMOD's menus open, against snmpsim's recorded board over TAP: the port counters
// and the port status summary, the server status with its prompts. Every value shown is compared
// with what snmpget reads from the agent; every SET is read back from it. Needs root and snmpsim.
#include <algorithm>

#include <prompt_ids.h>

#include "tservmod_bench.h"

namespace maphost_test {
namespace {

namespace ts = sim::records::termserver;

// Opens TSERVMOD's windows through the status window's menus and checks them against the agent. A
// fixture chooses the board that is served and opens the window; since answers arrive after the
// window does, each test waits for a telling field before it compares the rest. Input is made with
// messages, replies to modal boxes are queued before the button that raises them, and results are
// read from both the window and the agent. text_of_string takes expected texts from the module's
// own string resources and gives an empty string when the id has none.
std::string text_of_string(UINT id) {
  char text[64] = {};
  LoadString(GetModuleHandle("TSERVMOD"), id, text, sizeof text);
  return text;
}

// The next prompt box: what it offered goes to `shown`, `text` is typed in and OK pressed.
void answer_prompt(std::string& shown, std::string& caption, const char* text) {
  // Call this before pressing the button: the prompt is modal, so the SendMessage that opens it
  // returns only after it has closed. The script keeps references to `shown` and `caption` and the
  // bare pointer `text`, so all three must outlive the prompt.
  win::dialog_push_script([&shown, &caption, text](HWND dlg) {
    char t[128] = {};
    GetDlgItemText(dlg, PROMPT_ID_EDIT, t, sizeof t);
    shown = t;
    GetWindowText(dlg, t, sizeof t);
    caption = t;
    // Typed only after the offered text has been read, since it replaces that text in the same
    // edit.
    SetDlgItemText(dlg, PROMPT_ID_EDIT, text);
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
}

class TservWindows : public MapHostTserv {};

TEST_F(TservWindows, PortCountersShowTheServedCountersAndStepThroughThePorts) {
  HWND status = open();
  ASSERT_NE(status, 0) << last_box();
  HWND w = open_item(status, 5, GOVAKIB_CMD_PORT_COUNTERS, GOVAKIB_COUNTERS_CLASS);
  ASSERT_NE(w, 0) << last_box();
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetWindow(w, GW_OWNER), main_window()) << "owned by the status window's owner";
  // Each row's counter, as snmpget reads it.
  const std::vector<std::pair<const char*, std::string>> rows = {
      {"Idle Timeouts", ts::BASIC + "17"},      {"Framing Errors", ts::RS232_ASYNC + "7"},
      {"Parity Errors", ts::RS232_ASYNC + "6"}, {"Overrun Errors", ts::RS232_ASYNC + "8"},
      {"Local Accesses", ts::BASIC + "19"},     {"Remote Accesses", ts::BASIC + "23"},
      {"Input Count", ts::CHAR_PORT + "13"},    {"Output Count", ts::CHAR_PORT + "14"}};
  // Row 7, Output Count, serves as the sign that the port's answers are in. The other rows are
  // then compared without a wait of their own, so the test relies on them being filled by that
  // time.
  auto shows_port = [&](int port) {
    return run_real([&] { return field(w, GOVAKIB_PC_VALUE + 7) == served(rows[7].second + "." + std::to_string(port)); }, 6000);
  };
  // The window is opened on port 5, and the first pass ends with a press on Next, so the second
  // pass sees port 6 in the same window.
  for (int port : {5, 6}) {
    ASSERT_TRUE(shows_port(port)) << port << " " << field(w, GOVAKIB_PC_VALUE + 7) << " " << last_box();
    EXPECT_EQ(field(w, GOVAKIB_PC_PORT), std::to_string(port));
    for (size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(field(w, GOVAKIB_PC_LABEL + static_cast<int>(r)), rows[r].first);
      EXPECT_EQ(field(w, GOVAKIB_PC_VALUE + static_cast<int>(r)), served(rows[r].second + "." + std::to_string(port))) << rows[r].first;
    }
    if (port == 5) {
      shot(w, "tservmod-port-counters");
      SendMessage(w, WM_COMMAND, GOVAKIB_PC_NEXT, 0);
    }
  }
  // The ends: Prev is disabled on port 1, Next on 16, and neither moves past them.
  for (int i = 0; i < 6; ++i) SendMessage(w, WM_COMMAND, GOVAKIB_PC_PREV, 0);
  // Six presses from port 6 are one more than the five that reach port 1, so the last one tries
  // the end. The 16 presses on Next below likewise exceed the 15 needed to get from 1 to 16.
  EXPECT_EQ(field(w, GOVAKIB_PC_PORT), "1");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, GOVAKIB_PC_PREV)));
  ASSERT_TRUE(shows_port(1));
  for (int i = 0; i < 16; ++i) SendMessage(w, WM_COMMAND, GOVAKIB_PC_NEXT, 0);
  EXPECT_EQ(field(w, GOVAKIB_PC_PORT), "16");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, GOVAKIB_PC_NEXT)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, GOVAKIB_PC_PREV)));
  ASSERT_TRUE(shows_port(16));
  EXPECT_TRUE(boxes().empty()) << last_box();
  // The window lives on after the status window closes; Cancel ends it.
  SendMessage(status, WM_COMMAND, GOVAKIB_C_CANCEL, 0);
  EXPECT_TRUE(run_real([&] { return !IsWindow(status); }, 100));
  // Destroying a window also destroys those it owns. This one survives because its owner is the
  // main window, not the status window.
  EXPECT_TRUE(IsWindow(w));
  SendMessage(w, WM_COMMAND, GOVAKIB_PC_CANCEL, 0);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(TservWindows, PortSummaryShowsAccessAndSessionStatusEightPortsAtATime) {
  HWND status = open();
  ASSERT_NE(status, 0) << last_box();
  HWND w = open_item(status, 2, GOVAKIB_CMD_PORT_SUMMARY, GOVAKIB_SUMMARY_CLASS);
  ASSERT_NE(w, 0) << last_box();
  // Column 1 is the access and column 2 the session status. The served number is added to the
  // first string id of its column, so an access value of 2 is looked up as GOVAKIB_TEXT_ACCESS +
  // 2.
  auto expected = [&](int port, int column) {
    const std::string oid = (column == 1 ? ts::CHAR_PORT + "15." : ts::BASIC + "24.") + std::to_string(port);
    const int v = std::stoi(served(oid));
    return text_of_string(static_cast<UINT>((column == 1 ? GOVAKIB_TEXT_ACCESS : GOVAKIB_TEXT_SESSION) + v));
  };
  for (int first : {1, 9}) {
    // The last cell of the page, port 8 or port 16, is waited for before the eight rows are
    // compared.
    ASSERT_TRUE(run_real([&] { return field(w, govakib_summary_cell(7, 2)) == expected(first + 7, 2); }, 6000))
        << first << " " << field(w, govakib_summary_cell(7, 2)) << " " << last_box();
    for (int r = 0; r < 8; ++r) {
      const int port = first + r;
      // Numbers below 10 are padded to two characters: " 9", then "10".
      EXPECT_EQ(field(w, govakib_summary_cell(r, 0)), (port < 10 ? " " : "") + std::to_string(port));
      for (int c : {1, 2}) {
        EXPECT_EQ(field(w, govakib_summary_cell(r, c)), expected(port, c)) << port << " " << c;
        // Needed beside the comparison above: for an id without a string the expected text is
        // empty too, and two empty texts would pass as equal.
        EXPECT_FALSE(field(w, govakib_summary_cell(r, c)).empty()) << port << " " << c;
      }
    }
    // Sixteen ports make two pages, so each page has just one way to go: Next on the page from 1,
    // Prev on the page from 9.
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(w, GOVAKIB_PS_PREV)) != 0, first == 9);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(w, GOVAKIB_PS_NEXT)) != 0, first == 1);
    if (first == 1) {
      shot(w, "tservmod-port-summary");
      SendMessage(w, WM_COMMAND, GOVAKIB_PS_NEXT, 0);
    }
  }
  // Back to the first eight.
  SendMessage(w, WM_COMMAND, GOVAKIB_PS_PREV, 0);
  EXPECT_EQ(field(w, govakib_summary_cell(0, 0)), " 1");
  ASSERT_TRUE(run_real([&] { return field(w, govakib_summary_cell(0, 2)) == expected(1, 2); }, 6000));
  EXPECT_TRUE(boxes().empty()) << last_box();
  DestroyWindow(w);
}

TEST_F(TservWindows, ServerStatusShowsTheServerAndSetsNameIdentificationAndLimit) {
  HWND status = open();
  ASSERT_NE(status, 0) << last_box();
  HWND w = open_item(status, 0, GOVAKIB_CMD_SERVER_STATUS, GOVAKIB_SERVER_CLASS);
  ASSERT_NE(w, 0) << last_box();
  EXPECT_EQ(GetWindow(w, GW_OWNER), main_window());
  // Waits on three separate parts of the window, so that the comparisons below do not run into
  // fields that are still empty.
  ASSERT_TRUE(run_real([&] { return !field(w, GOVAKIB_SS_DUMP).empty() && !field(w, GOVAKIB_SS_MEMORY + 1).empty() &&
                                    !field(w, GOVAKIB_SS_DISCARDED).empty(); }, 6000))
      << last_box();
  const std::vector<std::pair<int, std::string>> fields = {
      {GOVAKIB_SS_NAME, ts::SYSTEM + "8.0"},       {GOVAKIB_SS_IDENT, ts::SYSTEM + "3.0"},
      {GOVAKIB_SS_PORTS, ts::BASIC + "1.0"},       {GOVAKIB_SS_PORTS + 1, ts::BASIC + "2.0"},
      {GOVAKIB_SS_USERS, ts::BASIC + "3.0"},       {GOVAKIB_SS_USERS + 1, ts::BASIC + "4.0"},
      {GOVAKIB_SS_QUEUE, ts::PRIVATE + "24.2.0"},  {GOVAKIB_SS_QUEUE + 1, ts::PRIVATE + "24.1.0"},
      {GOVAKIB_SS_SESSIONS, ts::BASIC + "42.0"},   {GOVAKIB_SS_SESSIONS + 1, ts::BASIC + "43.0"},
      {GOVAKIB_SS_CPU, ts::PRIVATE + "26.1.1"},    {GOVAKIB_SS_CPU + 1, ts::PRIVATE + "26.2.1"},
      {GOVAKIB_SS_MEMORY, ts::PRIVATE + "26.1.2"}, {GOVAKIB_SS_MEMORY + 1, ts::PRIVATE + "26.2.2"},
      {GOVAKIB_SS_LACKS, ts::SYSTEM + "9.0"},      {GOVAKIB_SS_DISCARDED, ts::PRIVATE + "23.1.0"},
      {GOVAKIB_SS_HOST, ts::SYSTEM + "7.0"},       {GOVAKIB_SS_LIMIT, ts::BASIC + "44.0"},
      {GOVAKIB_SS_LOAD, ts::SYSTEM + "5.0"}};
  for (const auto& [id, oid] : fields) EXPECT_EQ(field(w, id), served(oid)) << id;
  // A dump address of type 3 without text.
  EXPECT_EQ(field(w, GOVAKIB_SS_DUMP), "(None)");
  shot(w, "tservmod-server-status");

  // Each button prompts with the field's text and sets what is typed; the field follows the agent.
  struct Case {
    // `button` opens the prompt; `field` shows the value which that prompt offers and its SET
    // changes.
    int button, field;
    const char* caption;
    const char* typed;
    std::string oid;
  };
  // The limit is set to -1 so that a negative number is followed all the way through prompt, SET
  // and display.
  for (const Case& c : {Case{GOVAKIB_SS_NAME_SET, GOVAKIB_SS_NAME, "Server Name", "TS-NORTH", ts::SYSTEM + "8.0"},
                        Case{GOVAKIB_SS_IDENT_SET, GOVAKIB_SS_IDENT, "Server Identification", "second floor", ts::SYSTEM + "3.0"},
                        Case{GOVAKIB_SS_LIMIT_SET, GOVAKIB_SS_LIMIT, "Server Maximum Sessions", "-1", ts::BASIC + "44.0"}}) {
    std::string offered, caption;
    // Read before the button is pressed, because after the SET the field shows the new value.
    const std::string before = field(w, c.field);
    answer_prompt(offered, caption, c.typed);
    SendMessage(w, WM_COMMAND, c.button, 0);
    EXPECT_EQ(offered, before) << c.caption;
    EXPECT_EQ(caption, c.caption);
    // Two waits in this order: first the agent must hold the value, then the field must have
    // caught up with it. Checking the field alone would not show that the SET arrived.
    ASSERT_TRUE(run_real([&] { return served(c.oid) == c.typed; }, 6000)) << c.caption << " " << served(c.oid) << " " << last_box();
    ASSERT_TRUE(run_real([&] { return field(w, c.field) == c.typed; }, 8000)) << c.caption << " " << field(w, c.field);
  }
  EXPECT_TRUE(boxes().empty()) << last_box();
  DestroyWindow(w);
}

class TservWithoutLat : public MapHostTserv {
 protected:
  // Differs from the full board in three ways: no LAT objects, which leaves the discarded nodes
  // without a value, and loader and dumper types chosen to reach the texts shown in place of an
  // address.
  static Board board() {
    Board b = full_board();
    b.lat = false;
    b.loader_type = 2;
    b.dumper_type = 1;
    return b;
  }
  TservWithoutLat() : MapHostTserv(board()) {}
};

TEST_F(TservWithoutLat, ServerStatusShowsNAForDiscardedNodesAndTheAddressKinds) {
  HWND status = open();
  ASSERT_NE(status, 0) << last_box();
  HWND w = open_item(status, 0, GOVAKIB_CMD_SERVER_STATUS, GOVAKIB_SERVER_CLASS);
  ASSERT_NE(w, 0) << last_box();
  // Both fields are waited for, as "N/A" alone would not show that the dump address has been
  // filled in.
  ASSERT_TRUE(run_real([&] { return field(w, GOVAKIB_SS_DISCARDED) == "N/A" && !field(w, GOVAKIB_SS_DUMP).empty(); }, 6000))
      << field(w, GOVAKIB_SS_DISCARDED) << " " << last_box();
  // Loader type 2 with an address that is not shown for it, dumper type 1.
  EXPECT_EQ(field(w, GOVAKIB_SS_LOAD), "(Non Std Address)");
  EXPECT_EQ(field(w, GOVAKIB_SS_DUMP), "(Unknown)");
  EXPECT_TRUE(boxes().empty()) << last_box();
  DestroyWindow(w);
}

}  // namespace
}  // namespace maphost_test

namespace maphost_test {
namespace {

// What the user does in a settings window: types into an edit, picks a list entry.
void type(HWND w, int id, const char* text) {
  SetDlgItemText(w, id, text);
  // The notice carries the control in the low word of lParam and the code in the high word, the
  // layout in which the telnet window's command() reads it.
  SendMessage(w, WM_COMMAND, id, MAKELPARAM(GetDlgItem(w, id), EN_CHANGE));
}
void pick(HWND w, int id, int position) {
  SendDlgItemMessage(w, id, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so the notice is sent by hand; without it the
  // window would not learn of the pick.
  SendMessage(w, WM_COMMAND, id, MAKELPARAM(GetDlgItem(w, id), CBN_SELCHANGE));
}
// Gives -1 while nothing is selected, which the shows() functions use to tell that a list has not
// been filled in from the board yet.
int picked(HWND w, int id) { return static_cast<int>(SendDlgItemMessage(w, id, CB_GETCURSEL, 0, 0)); }

// A field typed out of its range, and the box Ok then gives for it.
struct FieldBox {
  int id;
  const char* typed;
  const char* text, *caption;
};
// After Ok answered with Yes: the question, then the field's box, and the focus back on the field.
void expect_field_box(HWND w, const FieldBox& c) {
  // Record 0 is the question and record 1 the field's box. A third record would mean that another
  // field was turned down too. ASSERT_EQ leaves only this helper, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  const auto records = win::msgbox_records();
  ASSERT_EQ(records.size(), 2u) << c.typed;
  EXPECT_EQ(records[1].text, c.text) << c.typed;
  EXPECT_EQ(records[1].caption, c.caption) << c.typed;
  EXPECT_EQ(GetFocus(), GetDlgItem(w, c.id)) << c.typed;
}
const char* const SWITCH_BOX = "Switch Must Be One Character or a Caret(^) Followed by a Letter (A-Z or a-z)";

// A settings window of one port, opened from the status window's port menu, on a board whose port 4
// refuses every SET.
class TservSettings : public MapHostTserv {
 protected:
  // The board is a parameter so that derived fixtures can pass their own. board() has to be
  // static, because it runs before the fixture is constructed; a derived board() hides this one,
  // and leaves out the refused port unless it sets it again.
  explicit TservSettings(Board b = board()) : MapHostTserv(std::move(b)) {}
  static Board board() {
    Board b = full_board();
    b.refused = {4};
    return b;
  }
  HWND open_settings(int port, UINT item, const char* cls) {
    HWND status = open();
    // A result of 0 covers both failures, a status window that did not open and a menu item that
    // was never enabled, so callers assert on it.
    if (!status) return 0;
    return open_item(status, port, item, cls);
  }
  // Ok, answering Yes to the question.
  static void apply_yes(HWND w, int ok) {
    // Queued first, because the question is raised and answered inside the SendMessage that
    // follows.
    win::msgbox_push_answer(IDYES);
    SendMessage(w, WM_COMMAND, ok, 0);
  }
};

class TservTelnet : public TservSettings {
 protected:
  using TservSettings::TservSettings;
  HWND open_telnet(int port) { return open_settings(port, GOVAKIB_CMD_PORT_TELNET, GOVAKIB_TELNET_CLASS); }
  static std::string port_oid(const std::string& object, int port) { return sim::records::termserver::TELNET + object + "." + std::to_string(port); }
  // Waits until the window shows what the agent serves for port `port`.
  bool shows(HWND w, int port) {
    // The remote port and the device name come from two separate requests, so both must match the
    // agent before the port counts as shown. The transmit list is the last of the telnet
    // attributes and stays at -1 until it has a value.
    return run_real([&] {
      return field(w, GOVAKIB_TC_REMOTE) == served(port_oid("3", port)) && field(w, GOVAKIB_TC_DEVICE) == served(port_oid("11", port)) &&
             picked(w, GOVAKIB_TC_TRANSMIT) >= 0;
    }, 6000);
  }
};

TEST_F(TservTelnet, ShowsThePortsTelnetSettingsAndWritesTheChangedOnes) {
  HWND w = open_telnet(3);
  ASSERT_NE(w, 0) << last_box();
  EXPECT_EQ(GetWindow(w, GW_OWNER), main_window());
  ASSERT_TRUE(shows(w, 3)) << field(w, GOVAKIB_TC_REMOTE) << " " << last_box();
  EXPECT_EQ(field(w, GOVAKIB_TC_DEFAULT), served(port_oid("4", 3)));
  EXPECT_EQ(field(w, GOVAKIB_TC_PORT), "3");
  // The characters by the switch rule: control characters as a caret and letter, none as "(NONE)".
  EXPECT_EQ(field(w, GOVAKIB_TC_INTERRUPT), "^C");
  EXPECT_EQ(field(w, GOVAKIB_TC_QUERY), "^T");
  EXPECT_EQ(field(w, GOVAKIB_TC_ABORT), "^O");
  EXPECT_EQ(field(w, GOVAKIB_TC_ATTENTION), "(NONE)");
  // Each list starts at value 1, so a served 2 must select position 1.
  for (const auto& [id, object] : std::vector<std::pair<int, const char*>>{
           {GOVAKIB_TC_EOR, "12"}, {GOVAKIB_TC_BINARY, "2"}, {GOVAKIB_TC_ECHO, "7"}, {GOVAKIB_TC_TRANSMIT, "10"}})
    EXPECT_EQ(picked(w, id), std::stoi(served(port_oid(object, 3))) - 1) << id;
  shot(w, "tservmod-port-telnet");

  // Changed fields are sent after the question; the window shows what the agent then holds.
  type(w, GOVAKIB_TC_REMOTE, "2500");
  // Typed in lower case on purpose: the board stores a control code and the window writes it back
  // as "^X", so seeing the capital later proves that the field was filled again from the board's
  // answer.
  type(w, GOVAKIB_TC_INTERRUPT, "^x");
  type(w, GOVAKIB_TC_DEVICE, "IBM-3279-2");
  pick(w, GOVAKIB_TC_ECHO, 1);
  apply_yes(w, GOVAKIB_TC_OK);
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(win::msgbox_records().front().caption, "Set Device");
  EXPECT_EQ(boxes().front(), "Set Device with Changes?");
  // The echo list was set to position 1, which goes out as 2.
  ASSERT_TRUE(run_real([&] { return served(port_oid("3", 3)) == "2500" && served(port_oid("7", 3)) == "2"; }, 6000))
      << served(port_oid("3", 3)) << " " << last_box();
  EXPECT_EQ(served(port_oid("11", 3)), "IBM-3279-2");
  ASSERT_TRUE(run_real([&] { return field(w, GOVAKIB_TC_INTERRUPT) == "^X"; }, 8000)) << field(w, GOVAKIB_TC_INTERRUPT);
  EXPECT_EQ(field(w, GOVAKIB_TC_REMOTE), "2500");
  EXPECT_EQ(boxes().size(), 1u) << last_box();

  // Stepping shows the next port; without changes nothing is asked.
  win::msgbox_clear();
  SendMessage(w, WM_COMMAND, GOVAKIB_TC_NEXT, 0);
  EXPECT_EQ(field(w, GOVAKIB_TC_PORT), "4");
  ASSERT_TRUE(shows(w, 4));
  EXPECT_TRUE(boxes().empty()) << last_box();
  DestroyWindow(w);
}

TEST_F(TservTelnet, FieldsOutOfRangeGiveTheirBoxAndSendNothing) {
  HWND w = open_telnet(2);
  ASSERT_NE(w, 0) << last_box();
  ASSERT_TRUE(shows(w, 2)) << last_box();
  const std::string remote = served(port_oid("3", 2));
  const char* range = "Default Port Must Be In the Range 1 - 32767";
  const char* one = SWITCH_BOX;
  // Covers both ends of the port range, an empty edit, and the ways a switch can be malformed: two
  // plain characters, a caret with a digit, a caret with two letters. The attention character has
  // to stay last, as its bad text is left in the field for the check after the loop.
  for (const FieldBox& c : {FieldBox{GOVAKIB_TC_REMOTE, "0", range, "Default Port"}, FieldBox{GOVAKIB_TC_REMOTE, "", range, "Default Port"},
                            FieldBox{GOVAKIB_TC_REMOTE, "40000", range, "Default Port"}, FieldBox{GOVAKIB_TC_QUERY, "ab", one, "Query Char"},
                            FieldBox{GOVAKIB_TC_ABORT, "^1", one, "Abort Output Char"},
                            FieldBox{GOVAKIB_TC_ATTENTION, "^ab", one, "Attention Char"}}) {
    win::msgbox_clear();
    const std::string before = field(w, c.id);
    type(w, c.id, c.typed);
    apply_yes(w, GOVAKIB_TC_OK);
    ASSERT_NO_FATAL_FAILURE(expect_field_box(w, c));
    // Putting the old text back keeps the next pass to one bad field; otherwise its Ok would raise
    // a further box and expect_field_box would count three records.
    if (c.id != GOVAKIB_TC_ATTENTION) SetDlgItemText(w, c.id, before.c_str());
  }
  // Nothing reached the agent.
  run_real([] { return false; }, 200);
  // The wait just before gives a wrongly sent SET time to arrive; without it an unchanged value
  // would prove little.
  EXPECT_EQ(served(port_oid("3", 2)), remote);
  EXPECT_EQ(field(w, GOVAKIB_TC_ATTENTION), "^ab") << "the field keeps what the user typed to mend it";
  DestroyWindow(w);
}

TEST_F(TservTelnet, APortThatRefusesTheSetKeepsItsValueOnScreenAndSaysSo) {
  HWND w = open_telnet(4);
  ASSERT_NE(w, 0) << last_box();
  ASSERT_TRUE(shows(w, 4)) << last_box();
  const std::string remote = field(w, GOVAKIB_TC_REMOTE);
  type(w, GOVAKIB_TC_REMOTE, "3001");
  apply_yes(w, GOVAKIB_TC_OK);
  // The first box is the question and the second comes only once the SET has failed, hence the
  // count of two and the long bound.
  ASSERT_TRUE(run_real([&] { return boxes().size() >= 2; }, 20000)) << last_box();
  EXPECT_EQ(boxes().back(), "Set Failed.");
  // restore_fields() has put the last reported value back in place of the typed 3001.
  EXPECT_EQ(field(w, GOVAKIB_TC_REMOTE), remote);
  EXPECT_EQ(served(port_oid("3", 4)), remote);
  DestroyWindow(w);
}

class TservNoTn3270 : public TservTelnet {
 protected:
  static Board board() {
    Board b = full_board();
    b.tn3270 = false;
    return b;
  }
  TservNoTn3270() : TservTelnet(board()) {}
};

TEST_F(TservNoTn3270, APortWithoutTn3270KeepsItsTelnetFieldsAndDisablesTheTn3270Ones) {
  HWND w = open_telnet(1);
  ASSERT_NE(w, 0) << last_box();
  // The disabled control follows from the failed TN3270 request and the selected list from the
  // telnet answer. Waiting for both keeps the test independent of which arrives first.
  ASSERT_TRUE(run_real([&] { return !IsWindowEnabled(GetDlgItem(w, GOVAKIB_TC_DEVICE)) && picked(w, GOVAKIB_TC_TRANSMIT) >= 0; }, 6000))
      << last_box();
  // The same range that error() disables: the device's label and edit, then the EOR label and
  // list.
  for (int id = GOVAKIB_TC_DEVICE - 1; id <= GOVAKIB_TC_EOR; ++id) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, id))) << id;
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, GOVAKIB_TC_BINARY)));
  EXPECT_EQ(field(w, GOVAKIB_TC_REMOTE), served(port_oid("3", 1)));
  EXPECT_TRUE(boxes().empty()) << last_box();
  DestroyWindow(w);
}

}  // namespace
}  // namespace maphost_test

namespace maphost_test {
namespace {

class TservChars : public TservSettings {
 protected:
  using TservSettings::TservSettings;
  HWND open_chars(int port) { return open_settings(port, GOVAKIB_CMD_PORT_CHAR, GOVAKIB_CHAR_CLASS); }
  // Takes the prefix as well, since the fields of this window come from several tables: character
  // port, basic, and the RS-232 ones.
  static std::string oid(const std::string& prefix, const std::string& object, int port) {
    return prefix + object + "." + std::to_string(port);
  }
  bool shows(HWND w, int port) {
    // The port label is compared along with the values, so a window that still stands on another
    // port is not taken as ready.
    return run_real([&] {
      return field(w, GOVAKIB_CH_NAME) == served(oid(ts::CHAR_PORT, "2", port)) && picked(w, GOVAKIB_CH_BREAK) >= 0 &&
             !field(w, GOVAKIB_CH_SERVICE).empty() && field(w, GOVAKIB_CH_PORT) == std::to_string(port);
    }, 6000);
  }
  static std::string list_text(HWND w, int id) {
    char text[64] = {};
    // CB_GETLBTEXT is given no buffer size, so every entry must fit the 64 characters. With
    // nothing selected the index is -1 and the result stays empty.
    SendDlgItemMessage(w, id, CB_GETLBTEXT, static_cast<WPARAM>(picked(w, id)), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Hides the base version with two parameters and fills in this window's Ok button.
  static void apply_yes(HWND w) { TservSettings::apply_yes(w, GOVAKIB_CH_OK); }
};

TEST_F(TservChars, ShowsThePortsCharacteristicsAsTheBoardServesThem) {
  HWND w = open_chars(3);
  ASSERT_NE(w, 0) << last_box();
  ASSERT_TRUE(shows(w, 3)) << field(w, GOVAKIB_CH_NAME) << " " << last_box();
  EXPECT_EQ(GetWindow(w, GW_OWNER), main_window());
  EXPECT_EQ(field(w, GOVAKIB_CH_USER), served(oid(ts::BASIC, "15", 3)));
  EXPECT_EQ(field(w, GOVAKIB_CH_SESSIONS), served(oid(ts::CHAR_PORT, "16", 3)));
  struct List {
    int id;
    std::string oid;
    int first;  // the value of the first entry
  };
  // The position is the served value less the value of the first entry. Character size starts at
  // 7, so a served 8 must select position 1; the other lists here start at 1.
  for (const List& l : {List{GOVAKIB_CH_ACCESS, oid(ts::CHAR_PORT, "15", 3), 1}, List{GOVAKIB_CH_MODEM, oid(ts::BASIC, "36", 3), 1},
                        List{GOVAKIB_CH_SIZE, oid(ts::RS232_ASYNC, "2", 3), 7}, List{GOVAKIB_CH_PARITY, oid(ts::RS232_ASYNC, "4", 3), 1},
                        List{GOVAKIB_CH_TYPE, oid(ts::BASIC, "41", 3), 1}, List{GOVAKIB_CH_BREAK, oid(ts::BASIC, "27", 3), 1}})
    EXPECT_EQ(picked(w, l.id), std::stoi(served(l.oid)) - l.first) << l.id;
  // Compared by text and not by position, because the board serves the rate itself and not an
  // index into the list.
  EXPECT_EQ(list_text(w, GOVAKIB_CH_SPEED), served(oid(ts::RS232_PORT, "5", 3)));
  EXPECT_EQ(field(w, GOVAKIB_CH_FORWARD), "^F");
  EXPECT_EQ(field(w, GOVAKIB_CH_BACKWARD), "^B");
  EXPECT_EQ(field(w, GOVAKIB_CH_LOCAL), "(NONE)");
  EXPECT_EQ(field(w, GOVAKIB_CH_SERVICE), "Dedicated LAT hosts node3 lp3");
  shot(w, "tservmod-port-characteristics");
  // Port 16 runs at a rate the list lacks: it shows 9600, and a change elsewhere does not send it.
  for (int i = 0; i < 13; ++i) SendMessage(w, WM_COMMAND, GOVAKIB_CH_NEXT, 0);
  // Thirteen presses from port 3 reach 16, the last port, where Next must be disabled.
  ASSERT_TRUE(shows(w, 16)) << last_box();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, GOVAKIB_CH_NEXT)));
  EXPECT_EQ(list_text(w, GOVAKIB_CH_SPEED), "9600");
  type(w, GOVAKIB_CH_SESSIONS, "5");
  apply_yes(w);
  ASSERT_TRUE(run_real([&] { return served(oid(ts::CHAR_PORT, "16", 16)) == "5"; }, 6000)) << last_box();
  EXPECT_EQ(served(oid(ts::RS232_PORT, "5", 16)), "57600");
  EXPECT_TRUE(boxes().size() == 1u) << last_box();
  DestroyWindow(w);
}

TEST_F(TservChars, WritesEachChangedFieldAndChecksTheLimitAndSwitches) {
  HWND w = open_chars(2);
  ASSERT_NE(w, 0) << last_box();
  ASSERT_TRUE(shows(w, 2)) << last_box();
  // The name edits count as changed once they have the focus.
  SetDlgItemText(w, GOVAKIB_CH_NAME, "modem2");
  SendMessage(w, WM_COMMAND, GOVAKIB_CH_NAME, MAKELPARAM(GetDlgItem(w, GOVAKIB_CH_NAME), EN_SETFOCUS));
  // The values expected below follow from these positions: access 2 + 1 = 3 and size 0 + 7 = 7.
  // Speed goes out as the rate of the chosen entry, entry 12 being 19200.
  pick(w, GOVAKIB_CH_ACCESS, 2);
  pick(w, GOVAKIB_CH_SIZE, 0);
  pick(w, GOVAKIB_CH_SPEED, 12);
  type(w, GOVAKIB_CH_SESSIONS, "0");
  // Switches reach the agent as decimal character codes: "^c" becomes 3, and "#" below becomes 35.
  type(w, GOVAKIB_CH_FORWARD, "^c");
  type(w, GOVAKIB_CH_LOCAL, "#");
  apply_yes(w);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {oid(ts::CHAR_PORT, "2", 2), "modem2"}, {oid(ts::CHAR_PORT, "15", 2), "3"}, {oid(ts::RS232_ASYNC, "2", 2), "7"},
      {oid(ts::RS232_PORT, "5", 2), "19200"}, {oid(ts::CHAR_PORT, "16", 2), "0"}, {oid(ts::BASIC, "30", 2), "3"},
      {oid(ts::BASIC, "35", 2), "35"}};
  // Only the last pair is waited for and the others are then read once, so the test relies on the
  // local switch arriving after the rest.
  ASSERT_TRUE(run_real([&] { return served(expected.back().first) == expected.back().second; }, 6000)) << last_box();
  for (const auto& [o, v] : expected) EXPECT_EQ(served(o), v) << o;
  ASSERT_TRUE(run_real([&] { return field(w, GOVAKIB_CH_FORWARD) == "^C"; }, 8000)) << field(w, GOVAKIB_CH_FORWARD);

  // Out of range: the field's box, nothing sent for it, the other changed field still sent.
  const char* limit = "Session Limit Must Be In the Range 0-16";
  const char* one = SWITCH_BOX;
  int n = 0;
  // "0" was accepted above as a limit, yet "00" is refused just like an empty edit. 17 is the
  // first number past the upper end of the range.
  for (const FieldBox& c : {FieldBox{GOVAKIB_CH_SESSIONS, "00", limit, "Session Limit"}, FieldBox{GOVAKIB_CH_SESSIONS, "", limit, "Session Limit"},
                            FieldBox{GOVAKIB_CH_SESSIONS, "17", limit, "Session Limit"},
                            FieldBox{GOVAKIB_CH_BACKWARD, "^1", one, "Backward Switch"},
                            FieldBox{GOVAKIB_CH_BACKWARD, "ab", one, "Backward Switch"}}) {
    win::msgbox_clear();
    // The counter gives each pass a new user name, from "xuser1" to "xuser5", so the wait below
    // cannot be satisfied by the SET of an earlier pass.
    const std::string before = field(w, c.id), user = "user" + std::to_string(++n);
    type(w, c.id, c.typed);
    type(w, GOVAKIB_CH_USER, ("x" + user).c_str());
    apply_yes(w);
    ASSERT_NO_FATAL_FAILURE(expect_field_box(w, c));
    EXPECT_TRUE(run_real([&] { return served(oid(ts::BASIC, "15", 2)) == "x" + user; }, 6000)) << c.typed;
    // Without this the bad text would still be there in the next pass and raise a box of its own.
    SetDlgItemText(w, c.id, before.c_str());
  }
  // Still the 0 written in the first half, so none of the refused limits was sent. The backward
  // switch likewise keeps its code 2, which is ^B.
  EXPECT_EQ(served(oid(ts::CHAR_PORT, "16", 2)), "0");
  EXPECT_EQ(served(oid(ts::BASIC, "26", 2)), "2");
  DestroyWindow(w);
}

TEST_F(TservChars, APortThatRefusesTheSetKeepsItsValueOnScreenAndSaysSo) {
  HWND w = open_chars(4);
  ASSERT_NE(w, 0) << last_box();
  ASSERT_TRUE(shows(w, 4)) << last_box();
  const std::string name = field(w, GOVAKIB_CH_NAME);
  const int parity = picked(w, GOVAKIB_CH_PARITY);
  SetDlgItemText(w, GOVAKIB_CH_NAME, "printer");
  // Always another entry than the present one: 0 to 2 go up by one, and 3 wraps round to 0.
  pick(w, GOVAKIB_CH_PARITY, (parity + 1) % 4);
  apply_yes(w);
  ASSERT_TRUE(run_real([&] { return boxes().size() >= 2; }, 20000)) << last_box();
  // Two changed fields are refused, so more than one failure box may appear. Index 1 is the first
  // box after the question, whatever follows it.
  EXPECT_EQ(boxes()[1], "Set Failed.");
  EXPECT_EQ(field(w, GOVAKIB_CH_NAME), name);
  EXPECT_EQ(picked(w, GOVAKIB_CH_PARITY), parity);
  EXPECT_EQ(served(oid(ts::CHAR_PORT, "2", 4)), name);
  DestroyWindow(w);
}

class TservFeatures : public TservChars {
 protected:
  static Board board() {
    Board b = full_board();
    b.kerberos = false;
    return b;
  }
  TservFeatures() : TservChars(board()) {}
  HWND open_features(int port) {
    HWND chars = open_chars(port);
    // The button is pressed only after the characteristics window shows the port, so the features
    // window is opened from a window that is already filled.
    if (!chars || !shows(chars, port)) return 0;
    SendMessage(chars, WM_COMMAND, GOVAKIB_CH_ENABLED, 0);
    return FindWindow(GOVAKIB_ENABLED_CLASS, nullptr);
  }
  static std::vector<int> selected(HWND w) {
    std::vector<int> out;
    // LB_GETSEL gives a positive number for a selected entry, 0 for a clear one and a negative
    // number on error, so an index past the end counts as clear.
    for (int i = 0; i < 32; ++i)
      if (SendDlgItemMessage(w, GOVAKIB_EC_LIST, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) out.push_back(i);
    return out;
  }
  // The list's entries a port's served features select.
  std::vector<int> served_selection(int port) {
    std::vector<int> out;
    // The 31 features fill 32 entries, because the menu feature has two: 18 for value 2 and 23 for
    // value 3. A plain feature below 18 sits at its own index and a later one a place further on,
    // so feature 20 is entry 21. Feature 13 is skipped, as this board does not serve it and there
    // would be no number to convert.
    for (int e = 0; e < 31; ++e) {
      if (e == 13) continue;
      const int v = std::stoi(served(ts::FEATURES[e] + std::string(".") + std::to_string(port)));
      if (e == ts::MENU_FEATURE) {
        if (v == 2) out.push_back(18);
        if (v == 3) out.push_back(23);
      } else if (v == 2) {
        out.push_back(e < 18 ? e : e + 1);
      }
    }
    // The menu feature can add 18 after larger entries, while selected() lists them in rising
    // order; the two vectors compare equal only when sorted alike.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(TservFeatures, TheListSelectsTheServedFeaturesAndWritesTheChangedOnes) {
  HWND w = open_features(5);
  ASSERT_NE(w, 0) << last_box();
  EXPECT_EQ(GetWindow(w, GW_OWNER), FindWindow(GOVAKIB_CHAR_CLASS, nullptr));
  HWND list = GetDlgItem(w, GOVAKIB_EC_LIST);
  // The list becoming visible is taken as the sign that its features have been read; the selection
  // is compared only after that.
  ASSERT_TRUE(run_real([&] { return IsWindowVisible(list) != 0; }, 6000)) << last_box();
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 32);
  // The board lacks the Kerberos object: its entry stays clear, without a box.
  EXPECT_EQ(selected(w), served_selection(5));
  EXPECT_TRUE(boxes().empty()) << last_box();
  shot(w, "tservmod-enabled-characteristics");

  // Select "Privileged Menu" (sent as 3), clear the first selected plain feature (sent as 1), and
  // select "Autobaud" or clear it.
  const std::vector<int> before = selected(w);
  const int plain = before.front() == 23 ? before[1] : before.front();
  SendMessage(list, LB_SETSEL, FALSE, plain);
  SendMessage(list, LB_SETSEL, TRUE, 23);
  // Entries 18 and 23 stand for one object, so 18 is cleared for the choice to be clear: the
  // object must get 3, not 2.
  SendMessage(list, LB_SETSEL, FALSE, 18);
  SendMessage(w, WM_COMMAND, GOVAKIB_EC_OK, 0);
  const std::string menu = ts::FEATURES[ts::MENU_FEATURE] + std::string(".5");
  // Turns the entry back into its feature, the reverse of served_selection(): entry 20 belongs to
  // feature 19.
  const std::string cleared = ts::FEATURES[plain < 18 ? plain : plain - 1] + std::string(".5");
  ASSERT_TRUE(run_real([&] { return served(menu) == "3" && served(cleared) == "1"; }, 6000)) << served(menu) << " " << last_box();
  // Visibility is tested again with the selection, so the comparison counts only while the list is
  // on show, and the expected entries are computed afresh from what the agent now serves.
  ASSERT_TRUE(run_real([&] { return IsWindowVisible(list) && selected(w) == served_selection(5); }, 6000));
  EXPECT_TRUE(boxes().empty()) << last_box();
  DestroyWindow(w);
}

}  // namespace
}  // namespace maphost_test

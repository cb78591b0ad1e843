// Message boxes (default buttons, scripted answers, the handler), beeps, help and debug output.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <windows.h>
#include <win16/session.h>

#include "interaction_internal.h"
#include "kernel_internal.h"
#include "session_fixture.h"

namespace {

// MessageBox, MessageBeep, WinHelp and OutputDebugString are called without a display, and the
// tests read back what was recorded. A box gets its answer from the handler if one is set and
// gives one, then from the queue of scripted answers, and otherwise from its default button.
// Records, script and handler are shared by the whole process, so they are reset before and after
// each test here. The session tests further down add tasks and check which task a box belongs to
// and where its text is written.
class Interaction : public ::testing::Test {
 protected:
  void SetUp() override { win::interaction_reset(); }
  void TearDown() override { win::interaction_reset(); }
};

TEST_F(Interaction, UnansweredBoxesTakeTheirDefaultButton) {
  // A default button the box does not have falls back to the first one: MB_YESNO with
  // MB_DEFBUTTON3 gives IDYES. Icon and modality flags share the same word and must not change the
  // answer.
  struct {
    UINT flags;
    int answer;
  } table[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_SYSTEMMODAL, IDNO},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_RETRYCANCEL | MB_ICONSTOP, IDRETRY},
  };
  for (const auto& row : table) EXPECT_EQ(MessageBox(0, "text", "caption", row.flags), row.answer) << row.flags;
  EXPECT_EQ(win::msgbox_records().size(), std::size(table));
  // Running without a script is no error; the default button is simply taken.
  EXPECT_TRUE(win::msgbox_script_errors().empty());
}

TEST_F(Interaction, BoxesAreRecorded) {
  MessageBox(0x42, "Couldn't alloc memory for name change.", "Local Alloc Error", MB_OK | MB_ICONINFORMATION);
  // A null text is recorded as an empty string, so readers of the records need no null check.
  MessageBox(0, nullptr, nullptr, MB_OK);
  auto records = win::msgbox_records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].owner, 0x42);
  EXPECT_EQ(records[0].text, "Couldn't alloc memory for name change.");
  EXPECT_EQ(records[0].caption, "Local Alloc Error");
  EXPECT_EQ(records[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(records[0].answer, IDOK);
  EXPECT_EQ(records[0].task, GetCurrentTask());
  EXPECT_EQ(records[1].text, "");
  EXPECT_EQ(records[1].caption, "Error");  // NULL caption
}

TEST_F(Interaction, ScriptedAnswersAreTakenInOrder) {
  win::msgbox_push_answer(IDNO);
  win::msgbox_push_answer(IDCANCEL);
  EXPECT_EQ(MessageBox(0, "Save it?", "Routes", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBox(0, "Really?", "Routes", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBox(0, "Again?", "Routes", MB_YESNO | MB_DEFBUTTON2), IDNO);  // script used up: default
  EXPECT_TRUE(win::msgbox_script_errors().empty());

  win::msgbox_push_answer(IDYES);
  win::msgbox_clear();  // forgets records and the script
  EXPECT_TRUE(win::msgbox_records().empty());
  // IDYES is not a button of this box, so had it stayed in the script there would be an error for
  // it.
  EXPECT_EQ(MessageBox(0, "x", "y", MB_OKCANCEL), IDOK);
}

TEST_F(Interaction, AnAnswerThatIsNoButtonIsAScriptError) {
  win::msgbox_push_answer(IDOK);
  win::msgbox_push_answer(IDNO);
  EXPECT_EQ(MessageBox(0, "Save it?", "Routes", MB_YESNO | MB_DEFBUTTON2), IDNO);  // IDOK: not a button
  ASSERT_EQ(win::msgbox_script_errors().size(), 1u);
  EXPECT_NE(win::msgbox_script_errors()[0].find("Routes"), std::string::npos);
  // The default here would be IDYES, so IDNO must be the second scripted answer. That also shows
  // the first box took its IDNO from its default button and used up one answer, not two.
  EXPECT_EQ(MessageBox(0, "Sure?", "Routes", MB_YESNO), IDNO);  // the wrong answer was used up
}

TEST_F(Interaction, TheHandlerComesFirstAndMayLeaveTheAnswerToTheScript) {
  std::vector<std::string> seen;
  win::msgbox_set_handler([&](const win::MessageBoxRecord& box) {
    seen.push_back(box.caption + ":" + box.text);
    // A result of 0 means the handler gives no answer, and the box goes on to the script and then
    // to its default.
    return box.text == "handled" ? IDCANCEL : 0;
  });
  win::msgbox_push_answer(IDNO);
  EXPECT_EQ(MessageBox(0, "handled", "A", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBox(0, "scripted", "B", MB_YESNO), IDNO);  // the script answer waited for this box
  EXPECT_EQ(MessageBox(0, "default", "C", MB_YESNO), IDYES);
  EXPECT_EQ(seen, (std::vector<std::string>{"A:handled", "B:scripted", "C:default"}));
  // The handler holds a reference to the local vector, so it has to be removed before the test
  // returns.
  win::msgbox_set_handler(nullptr);
  EXPECT_EQ(MessageBox(0, "handled", "A", MB_OKCANCEL), IDOK);
}

TEST_F(Interaction, BeepsAndHelpAreRecorded) {
  MessageBeep(0);
  MessageBeep(7);
  EXPECT_TRUE(WinHelp(0x11, "C:\\OV\\HELP\\quorvel.hlp", HELP_CONTEXT, 1200));
  // HELP_QUIT is recorded like any other command, so a test can tell that a program closed its
  // help.
  EXPECT_TRUE(WinHelp(0x11, "C:\\OV\\HELP\\quorvel.hlp", HELP_QUIT, 0));
  EXPECT_EQ(win::beep_records(), (std::vector<UINT>{0, 7}));
  auto help = win::help_records();
  ASSERT_EQ(help.size(), 2u);
  EXPECT_EQ(help[0].hwnd, 0x11);
  EXPECT_EQ(help[0].file, "C:\\OV\\HELP\\quorvel.hlp");
  EXPECT_EQ(help[0].command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(help[0].data, 1200u);
  EXPECT_EQ(help[1].command, static_cast<UINT>(HELP_QUIT));
  win::interaction_records_clear();
  EXPECT_TRUE(win::beep_records().empty());
  EXPECT_TRUE(win::help_records().empty());
}

TEST_F(Interaction, DebugOutputIsCapturedAsLines) {
  win::debug_set_output("none");
  OutputDebugString("not captured\r\n");
  win::debug_capture(true);
  // Text is collected until a line ending arrives, so the pieces "two" and " halves" make one
  // line. The unfinished "three" is reported as well.
  OutputDebugString("one\r\ntwo");
  OutputDebugString(" halves\r\n");
  OutputDebugString("three");
  EXPECT_EQ(win::debug_captured(), (std::vector<std::string>{"one", "two halves", "three"}));
  OutputDebugString(nullptr);
  win::interaction_records_clear();
  EXPECT_TRUE(win::debug_captured().empty());
}

TEST_F(Interaction, DebugOutputAppendsToAFile) {
  std::string path = ::testing::TempDir() + "interaction_debug.log";
  // Output is appended, so a file left by an earlier run would spoil the comparison.
  std::remove(path.c_str());
  {
    std::ofstream seed(path);
    seed << "before\n";
  }
  win::debug_set_output(path);
  OutputDebugString("SNMPIF: ");
  OutputDebugString("started\r\n");
  // Changing the output also ends writing to the file, so the next string must not be in it.
  win::debug_set_output("none");
  OutputDebugString("dropped\r\n");
  // Binary mode keeps the CR LF as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "before\nSNMPIF: started\r\n");
  std::remove(path.c_str());
}

// Inside a session, a box names the task that showed it.
class InteractionInSession : public win::test::SessionTest {};

TEST_F(InteractionInSession, BoxesRecordTheTaskThatShowedThem) {
  // The session's own box comes after task_wait, so this single answer goes to the box of the
  // task. Its function returns that answer, which task_wait then gives as the exit code.
  win::msgbox_push_answer(IDCANCEL);
  HTASK boxer = win::task_start("BOXER", [] { return MessageBox(0, "from a task", "Boxer", MB_OKCANCEL); });
  ASSERT_NE(boxer, 0);
  EXPECT_EQ(win::task_wait(boxer), IDCANCEL);
  MessageBox(0, "from the session", "Session", MB_OK);
  auto records = win::msgbox_records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].task, boxer);
  EXPECT_EQ(records[0].answer, IDCANCEL);
  EXPECT_EQ(records[1].task, GetCurrentTask());
  EXPECT_NE(records[1].task, boxer);
}

// A box nobody sees is written out: on the terminal of a task's own launcher, else to the debug output.
TEST_F(InteractionInSession, UnseenBoxesAreWrittenOut) {
  win::test::TempDir dir;
  const std::string debug = dir / "debug.txt";
  win::debug_set_output(debug);
  // The script goes before MB_DEFBUTTON2, which would have given Cancel, so the line written must
  // show the answer really taken.
  win::msgbox_push_answer(IDRETRY);
  MessageBox(0, "Disk full", "Save", MB_RETRYCANCEL | MB_DEFBUTTON2);
  MessageBox(0, "Gone", nullptr, MB_OK);
  EXPECT_EQ(win::test::read_file(debug),
            "MessageBox \"Save\": Disk full [Retry Cancel] -> Retry\r\n"
            "MessageBox \"Error\": Gone [OK] -> OK\r\n");

  const std::string terminal = dir / "terminal.txt";
  const int fd = ::open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  HTASK boxer = win::task_start("BOXER", [] { return MessageBox(0, "Start?", "Joined", MB_YESNO | MB_DEFBUTTON2); });
  // The output has to be set before the task shows its box, which it does while task_wait runs.
  // The -1 gives it no input.
  win::task_set_stdio(boxer, -1, fd);
  EXPECT_EQ(win::task_wait(boxer), IDNO);
  win::session_end();  // closes the task's terminal
  EXPECT_EQ(win::test::read_file(terminal), "MessageBox \"Joined\": Start? [Yes No] -> No\r\n");
  // A box a display showed is not written again.
  win::SessionOptions o;
  // The session was ended above, so a new one is started on its own root, with the same debug file
  // to look into.
  o.root = dir / "root";
  o.debug_output = debug;
  ASSERT_TRUE(win::session_start(o));
  // A handler that answers counts as a display that showed the box.
  win::msgbox_set_handler([](const win::MessageBoxRecord&) { return IDOK; });
  MessageBox(0, "Seen", "Shown", MB_OK);
  EXPECT_EQ(win::test::read_file(debug).find("Seen"), std::string::npos);
}

}  // namespace

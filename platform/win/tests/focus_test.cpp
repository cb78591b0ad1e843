// Focus and activation when windows go away: WM_KILLFOCUS before the window is destroyed or hidden,
// activation handed to the owner or the next top-level window, WM_ACTIVATEAPP between tasks, and
// the input a system-modal window lets through.
#include <map>
#include <string>
#include <vector>

#include "core.h"
#include "session_fixture.h"

namespace win::test {
namespace {

// Windows of one class write their focus, activation and destroy messages to a shared log, and the
// tests compare that log with the exact order expected. A test builds its windows with top() and
// child(), brings them into the starting state, clears the log and then makes the one change it is
// about. The log and the table of names are globals because the window procedure is a plain
// function that also runs for windows of another task.
class FocusTest : public SessionTest {};

std::vector<std::string> g_log;

// A window is entered after CreateWindow returns, so a message logged during its creation would
// carry "?" as its name.
std::map<HWND, std::string> g_names;

std::string name_of(HWND h) {
  auto it = g_names.find(h);
  return it == g_names.end() ? std::string("?") : it->second;
}

// Every message still goes on to DefWindowProc. That matters for WM_ACTIVATE, whose default
// handling gives the window the focus.
LRESULT logging_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const std::string me = name_of(h);
  switch (msg) {
    case WM_SETFOCUS: g_log.push_back(me + " setfocus"); break;
    case WM_KILLFOCUS: g_log.push_back(me + " killfocus"); break;
    case WM_ACTIVATE:
      g_log.push_back(me + (LOWORD(wp) == WA_INACTIVE ? " inactive" : " active"));
      break;
    case WM_ACTIVATEAPP: g_log.push_back(me + (wp ? " app on" : " app off")); break;
    case WM_DESTROY: g_log.push_back(me + " destroy"); break;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

// The window is created hidden and shown after its name is stored, so the messages that showing it
// causes are logged under that name.
HWND top(const char* name, HWND owner = 0) {
  HWND h = CreateWindow("Logging", name, WS_OVERLAPPED, 0, 0, 50, 50, owner, 0, 0, nullptr);
  g_names[h] = name;
  ShowWindow(h, SW_SHOWNORMAL);
  return h;
}

HWND child(const char* name, HWND parent) {
  HWND h = CreateWindow("Logging", name, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, 0, 0, nullptr);
  g_names[h] = name;
  return h;
}

TEST_F(FocusTest, DestroyingTheFocusWindowKillsItsFocusFirst) {
  register_test_class("Logging", logging_proc);
  HWND a = top("A");
  HWND edit = child("edit", a);
  SetFocus(edit);
  g_log.clear();
  DestroyWindow(edit);
  // The focus moves to the parent while the edit window still exists, so its WM_DESTROY comes
  // last.
  EXPECT_EQ(g_log, (std::vector<std::string>{"edit killfocus", "A setfocus", "edit destroy"}));
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(FocusTest, TheActiveWindowGoingAwayActivatesTheNextOne) {
  register_test_class("Logging", logging_proc);
  struct Case {
    const char* what;
    bool owned;   // the closing window is owned by A
    bool hide;    // hidden instead of destroyed
  };
  for (const Case& c : {Case{"destroy", false, false}, Case{"hide", false, true}, Case{"owned", true, false}}) {
    SCOPED_TRACE(c.what);
    HWND a = top("A");
    HWND b = top("B");
    HWND closing = top("C", c.owned ? a : 0);
    // With B above A, the next window in z-order is B. In the owned case A has to be chosen all
    // the same, which shows that the owner goes before z-order.
    SetActiveWindow(b);  // B over A in z-order, then C on top
    SetActiveWindow(closing);
    ASSERT_EQ(GetFocus(), closing);
    g_log.clear();
    if (c.hide)
      ShowWindow(closing, SW_HIDE);
    else
      DestroyWindow(closing);
    const HWND next = c.owned ? a : b;
    const std::string n = name_of(next);
    std::vector<std::string> want = {"C killfocus", "C inactive", n + " active", n + " setfocus"};
    // A hidden window gives up focus and activation in the same order as a destroyed one, but gets
    // no WM_DESTROY.
    if (!c.hide) want.push_back("C destroy");
    EXPECT_EQ(g_log, want);
    EXPECT_EQ(GetActiveWindow(), next);
    EXPECT_EQ(GetFocus(), next);
    // Windows left over from one case would be candidates for activation in the next, so all are
    // removed.
    for (HWND h : {a, b, closing}) DestroyWindow(h);
  }
  // The last window gone leaves nothing active.
  HWND only = top("only");
  DestroyWindow(only);
  EXPECT_EQ(GetActiveWindow(), 0);
  EXPECT_EQ(GetFocus(), 0);
}

TEST_F(FocusTest, ActivationMovingBetweenTasksTellsBothApplications) {
  register_test_class("Logging", logging_proc);
  HWND mine = top("mine");
  // The task function captures nothing, so the handle is static to be reachable from it. Setting
  // it to 0 makes the loop below wait for the window of this run.
  static HWND theirs = 0;
  theirs = 0;
  HTASK other = task_start("OTHER", [] {
    // A window belongs to the task that creates it, so it has to be created inside the other task
    // for the activation to cross tasks.
    theirs = CreateWindow("Logging", "theirs", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    g_names[theirs] = "theirs";
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  while (!theirs) Yield();
  SetActiveWindow(mine);
  g_log.clear();
  SetActiveWindow(theirs);
  // Deactivation and WM_ACTIVATEAPP reach both sides before the focus moves.
  EXPECT_EQ(g_log, (std::vector<std::string>{"mine inactive", "mine app off", "theirs app on", "theirs active",
                                             "mine killfocus", "theirs setfocus"}));
  HWND mine2 = top("mine2");
  g_log.clear();
  SetActiveWindow(mine);  // within one task: no WM_ACTIVATEAPP
  EXPECT_FALSE(g_log.empty());
  for (const std::string& line : g_log) EXPECT_EQ(line.find("app"), std::string::npos) << line;
  DestroyWindow(mine2);
  // WM_QUIT makes GetMessage return 0, which ends the other task's loop. Without it task_wait
  // would not return.
  PostMessage(theirs, WM_QUIT, 0, 0);
  task_wait(other);
}

TEST_F(FocusTest, SystemModalWindowTakesInputAloneUntilItGoes) {
  register_test_class("Logging", logging_proc);
  HWND a = top("A");
  HWND modal = top("modal");
  HWND inside = child("inside", modal);
  // An owned window is no child of the modal one, yet it must still take input.
  HWND owned = top("owned", modal);
  SetSysModalWindow(modal);
  EXPECT_EQ(GetActiveWindow(), modal);
  EXPECT_TRUE(input_blocked(a));
  EXPECT_FALSE(input_blocked(modal));
  EXPECT_FALSE(input_blocked(inside));
  EXPECT_FALSE(input_blocked(owned));
  DestroyWindow(modal);
  EXPECT_EQ(GetSysModalWindow(), 0);
  EXPECT_FALSE(input_blocked(a));
}

TEST_F(FocusTest, TimerOfIdZeroIsKilledByTheIdSetTimerGave) {
  register_test_class("Logging", logging_proc);
  HWND a = top("A");
  const UINT id = SetTimer(a, 0, 100, nullptr);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(KillTimer(a, id));
  EXPECT_FALSE(KillTimer(a, id));
  // Both forms, with an id-1 timer beside it: each kill takes one.
  ASSERT_NE(SetTimer(a, 0, 100, nullptr), 0u);
  ASSERT_EQ(SetTimer(a, 1, 100, nullptr), 1u);
  // Id 0 stands for the timer set with id 0 and must leave the one with id 1 alone, which the next
  // call then finds.
  EXPECT_TRUE(KillTimer(a, 0));
  EXPECT_TRUE(KillTimer(a, 1));
  EXPECT_FALSE(KillTimer(a, 1));
}

}  // namespace
}  // namespace win::test

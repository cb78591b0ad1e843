// Tasks that end in the middle of things: a sender unwinding while its message is handled, a handler
// ending its task in a nested send, a catch (...) around a task's end, and cleanup that still talks
// to other tasks.
#include <string>
#include <vector>

#include "session_fixture.h"

namespace win::test {
namespace {

class UnwindingTest : public SessionTest {};

std::vector<std::string> g_log;
bool g_in_handler = false;
bool g_release = false;
HWND g_back = 0;  // the sender's own window, sent to from inside the receiver's handler

// The receiver: WM_USER holds the sender until g_release; WM_USER + 1 sends back to g_back;
// WM_USER + 2 answers 42.
LRESULT receiver_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_USER:
      g_in_handler = true;
      while (!g_release) Yield();
      g_log.push_back("receiver done");
      return 5;
    case WM_USER + 1: {
      LRESULT back = SendMessage(g_back, WM_USER + 3, 0, 0);
      g_log.push_back("nested send returned " + std::to_string(back));
      return 6;
    }
    case WM_USER + 2: return 42;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

// The sender's window: WM_USER + 3 ends its task from inside the nested send.
LRESULT sender_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 3) {
    FatalAppExit(0, "nested handler gives up");
    g_log.push_back("after FatalAppExit");
    return 9;
  }
  return DefWindowProc(h, msg, wp, lp);
}

struct Pair {
  HWND receiver = 0;
  HTASK receiver_task = 0;
};

Pair start_receiver() {
  static Pair p;
  p = {};
  p.receiver_task = task_start("RECEIVER", [] {
    p.receiver = CreateWindow("Receiver", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  while (!p.receiver) Yield();
  return p;
}

void register_classes() {
  register_test_class("Receiver", receiver_proc);
  register_test_class("Sender", sender_proc);
}

TEST_F(UnwindingTest, SenderEndedWhileItsMessageIsHandledLeavesTheReceiverSound) {
  register_classes();
  g_log.clear();
  g_release = false;
  g_in_handler = false;
  Pair p = start_receiver();
  static HWND receiver = 0;
  receiver = p.receiver;
  static LRESULT got = -1;
  got = -1;
  HTASK sender = task_start("SENDER", [] {
    got = SendMessage(receiver, WM_USER, 0, 0);
    return 1;
  });
  while (!g_in_handler) Yield();  // the receiver holds the message in its handler
  ASSERT_TRUE(task_kill(sender));
  EXPECT_EQ(task_wait(sender), -1);
  EXPECT_EQ(got, -1);  // the sender never saw a result
  g_release = true;
  run_until_idle();
  EXPECT_EQ(g_log, std::vector<std::string>{"receiver done"});
  // The receiver goes on answering.
  EXPECT_EQ(SendMessage(p.receiver, WM_USER + 2, 0, 0), 42);
  EXPECT_FALSE(InSendMessage());
}

TEST_F(UnwindingTest, FatalAppExitInANestedHandlerReleasesTheNestedSender) {
  register_classes();
  g_log.clear();
  Pair p = start_receiver();
  static HWND receiver = 0;
  receiver = p.receiver;
  g_back = 0;
  HTASK sender = task_start("SENDER", [] {
    g_back = CreateWindow("Sender", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
    SendMessage(receiver, WM_USER + 1, 0, 0);
    g_log.push_back("sender went on");
    return 1;
  });
  EXPECT_EQ(task_wait(sender), -1);
  run_until_idle();
  EXPECT_EQ(g_log, std::vector<std::string>{"nested send returned 0"});
  EXPECT_FALSE(IsWindow(g_back));
  EXPECT_EQ(SendMessage(p.receiver, WM_USER + 2, 0, 0), 42);
}

TEST_F(UnwindingTest, CatchAllInTheTaskDoesNotSwallowItsEnd) {
  static int passes = 0;
  passes = 0;
  HTASK t = task_start("STUBBORN", [] {
    try {
      FatalAppExit(0, "give up");
    } catch (...) {
      ++passes;
    }
    for (;;) {
      try {
        Yield();  // every scheduling point unwinds again
      } catch (...) {
        if (++passes >= 3) throw;
      }
    }
    return 0;
  });
  EXPECT_EQ(task_wait(t), -1);
  EXPECT_EQ(passes, 3);

  // A task the session ends, ditto.
  passes = 0;
  t = task_start("STUBBORN2", [] {
    for (;;) {
      try {
        MSG m;
        GetMessage(&m, 0, 0, 0);
      } catch (...) {
        if (++passes >= 2) throw;
      }
    }
    return 0;
  });
  run_until_idle();
  ASSERT_TRUE(task_kill(t));
  EXPECT_EQ(task_wait(t), -1);
  EXPECT_EQ(passes, 2);
  EXPECT_FALSE(task_kill(t));
  EXPECT_FALSE(task_kill(GetCurrentTask()));
}

LRESULT destroy_reporter_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY && g_back) {
    g_log.push_back("destroy sends " + std::to_string(SendMessage(g_back, WM_USER + 2, 0, 0)));
    return 0;
  }
  return DefWindowProc(h, msg, wp, lp);
}

TEST_F(UnwindingTest, CleanupOfAnEndedTaskStillSendsToOtherTasks) {
  register_classes();
  register_test_class("Reporter", destroy_reporter_proc);
  g_log.clear();
  Pair p = start_receiver();
  g_back = p.receiver;
  HTASK t = task_start("DOOMED", [] {
    CreateWindow("Reporter", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
    FatalAppExit(0, "bye");
    return 0;
  });
  EXPECT_EQ(task_wait(t), -1);
  EXPECT_EQ(g_log, std::vector<std::string>{"destroy sends 42"});
  g_back = 0;
}

}  // namespace
}  // namespace win::test

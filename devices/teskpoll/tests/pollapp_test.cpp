// TESKPOLL's polling-application interface as the outside polling program sees it: a window in a task
// of its own registers, and records every message the module sends it and the record it points to.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "teskpoll.h"
#include "util_session.h"

namespace {

using util_test::export_of;

// Sent by the test to an application window, so that the call is made from the application's task.
constexpr UINT kRegister = WM_USER + 900;  // wParam the handle to register; answers the result
constexpr UINT kDestroy = WM_USER + 901;

// What the application was told.
struct Told {
  HWND window;
  UINT message;
  WPARAM wparam;
  DWORD lparam;        // TESK_MSG_TARGETSTATE's address
  std::string record;  // TESK_MSG_POLLTABLE's 40 bytes, copied while the call lasts
};

std::vector<Told> g_told;
LONG g_answer = TESK_ADD_ACCEPTED;  // the application's answer to TESK_MSG_POLLTABLE
decltype(TESKREGISTERPOLLINGAPPLICATION)* g_register = nullptr;

LRESULT CALLBACK application_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == TESK_MSG_POLLTABLE) {
    const auto* bytes = reinterpret_cast<const char*>(lparam);
    g_told.push_back({hwnd, message, wparam, 0, std::string(bytes, sizeof(TESKPOLLADDR))});
    return g_answer;
  }
  if (message == TESK_MSG_TARGETSTATE) {
    g_told.push_back({hwnd, message, wparam, static_cast<DWORD>(lparam), {}});
    return 0;
  }
  if (message == kRegister) return g_register(static_cast<HWND>(wparam));
  if (message == kDestroy) {
    DestroyWindow(hwnd);
    return 0;
  }
  return DefWindowProc(hwnd, message, wparam, lparam);
}

// An address as the module's callers pass it: the octets in memory order.
DWORD address(BYTE a, BYTE b, BYTE c, BYTE d) {
  const BYTE octets[4] = {a, b, c, d};
  DWORD v;
  std::memcpy(&v, octets, sizeof v);
  return v;
}

// One half of the record: four octets, then the text padded with zeros to 16 bytes.
std::string half(std::string octets, const std::string& text) {
  return octets + text + std::string(16 - text.size(), '\0');
}
const std::string kNoHalf(20, '\0');

class PollingApplicationTest : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    g_told.clear();
    g_answer = TESK_ADD_ACCEPTED;
    util_test::register_class("PollingApplication", application_proc);
    m_lib = load("TESKPOLL");
    ASSERT_GE(m_lib, 32);
    m_register = export_of<decltype(TESKREGISTERPOLLINGAPPLICATION)>(m_lib, "TESKREGISTERPOLLINGAPPLICATION");
    m_unregister = export_of<decltype(TESKUNREGISTERPOLLINGAPPLICATION)>(m_lib, "TESKUNREGISTERPOLLINGAPPLICATION");
    m_handle = export_of<decltype(TESKGETPOLLINGAPPLICATIONHANDLE)>(m_lib, "TESKGETPOLLINGAPPLICATIONHANDLE");
    m_add = export_of<decltype(TESKPINGADDPOLLEDDEVICE)>(m_lib, "TESKPINGADDPOLLEDDEVICE");
    m_delete = export_of<decltype(TESKPINGDELETEPOLLEDDEVICE)>(m_lib, "TESKPINGDELETEPOLLEDDEVICE");
    m_delete_agent = export_of<decltype(TESKPINGDELETETESKAGENT)>(m_lib, "TESKPINGDELETETESKAGENT");
    m_target_ok = export_of<decltype(TESKPINGTARGETOK)>(m_lib, "TESKPINGTARGETOK");
    m_target_alarm = export_of<decltype(TESKPINGTARGETALARM)>(m_lib, "TESKPINGTARGETALARM");
    g_register = m_register;
  }
  void TearDown() override {
    g_register = nullptr;
    SessionTest::TearDown();
  }

  // A polling application: a task of its own with one window, waiting for messages.
  struct Application {
    HTASK task;
    HWND window;
  };
  static Application start_application() {
    Application app{};
    app.task = win::task_start("POLLAPP", [&app] {
      app.window = CreateWindow("PollingApplication", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
      return 0;
    });
    win::run_until_idle();
    EXPECT_NE(app.window, 0);
    return app;
  }

  // The application registers a handle from its own task, as the outside program does.
  static int16_t register_from(const Application& app, HWND hwnd) {
    return static_cast<int16_t>(SendMessage(app.window, kRegister, hwnd, 0));
  }
  static int16_t register_itself(const Application& app) { return register_from(app, app.window); }

  // The three poll-table calls, each once, with the results in call order.
  std::vector<int16_t> poll_table_calls() {
    return {m_add(address(10, 1, 2, 3), address(10, 1, 2, 9)), m_delete(address(10, 1, 2, 9)),
            m_delete_agent(address(10, 1, 2, 3))};
  }

  HINSTANCE m_lib = 0;
  decltype(TESKREGISTERPOLLINGAPPLICATION)* m_register = nullptr;
  decltype(TESKUNREGISTERPOLLINGAPPLICATION)* m_unregister = nullptr;
  decltype(TESKGETPOLLINGAPPLICATIONHANDLE)* m_handle = nullptr;
  decltype(TESKPINGADDPOLLEDDEVICE)* m_add = nullptr;
  decltype(TESKPINGDELETEPOLLEDDEVICE)* m_delete = nullptr;
  decltype(TESKPINGDELETETESKAGENT)* m_delete_agent = nullptr;
  decltype(TESKPINGTARGETOK)* m_target_ok = nullptr;
  decltype(TESKPINGTARGETALARM)* m_target_alarm = nullptr;
};

TEST_F(PollingApplicationTest, OneApplicationIsRegisteredAtATime) {
  const Application one = start_application();
  const Application other = start_application();
  const HWND first = one.window;
  const HWND second = other.window;
  enum Call { Register, Unregister };
  struct Step {
    Call call;
    HWND hwnd;
    int16_t result;
    HWND registered_after;
  };
  const Step steps[] = {
      {Unregister, first, TESK_NO_APPLICATION, 0},
      {Register, 0, TESK_BAD_WINDOW, 0},
      {Register, static_cast<HWND>(0x7FF0), TESK_BAD_WINDOW, 0},  // no window has that handle
      {Register, first, TESK_OK, first},
      {Register, second, TESK_ALREADY_ONE, first},
      {Register, first, TESK_ALREADY_ONE, first},
      {Register, 0, TESK_BAD_WINDOW, first},
      {Unregister, second, TESK_BAD_WINDOW, first},
      {Unregister, 0, TESK_BAD_WINDOW, first},
      {Unregister, first, TESK_OK, 0},
      {Unregister, first, TESK_NO_APPLICATION, 0},
      {Register, second, TESK_OK, second},
  };
  ASSERT_FALSE(IsWindow(static_cast<HWND>(0x7FF0)));
  int n = 0;
  for (const Step& s : steps) {
    // Each handle is registered from its own application's task, the others from the first's.
    const Application& from = s.hwnd == second ? other : one;
    const int16_t r = s.call == Register ? register_from(from, s.hwnd) : m_unregister(s.hwnd);
    EXPECT_EQ(r, s.result) << "step " << n;
    // The registration is the module's, seen alike from every task.
    EXPECT_EQ(m_handle(), s.registered_after) << "step " << n;
    ++n;
  }
  EXPECT_TRUE(g_told.empty());
}

TEST_F(PollingApplicationTest, PollTableCallsSendTheHalvesThatApply) {
  const HWND app = start_application().window;
  ASSERT_EQ(m_register(app), TESK_OK);  // from another task than the application's: the same
  struct Case {
    const char* what;
    std::function<int16_t()> call;
    WPARAM operation;
    std::string record;
  };
  const Case cases[] = {
      {"add", [&] { return m_add(address(10, 1, 2, 3), address(192, 168, 200, 254)); }, TESK_POLLTABLE_ADD,
       half("\x0A\x01\x02\x03", "10.1.2.3") + half("\xC0\xA8\xC8\xFE", "192.168.200.254")},
      {"add, widest texts", [&] { return m_add(address(255, 255, 255, 255), address(100, 200, 255, 128)); },
       TESK_POLLTABLE_ADD, half("\xFF\xFF\xFF\xFF", "255.255.255.255") + half("\x64\xC8\xFF\x80", "100.200.255.128")},
      {"add, zero agent", [&] { return m_add(0, address(1, 0, 0, 2)); }, TESK_POLLTABLE_ADD,
       half(std::string(4, '\0'), "0.0.0.0") + half(std::string("\x01\0\0\x02", 4), "1.0.0.2")},
      {"delete target", [&] { return m_delete(address(172, 16, 0, 1)); }, TESK_POLLTABLE_DELETE,
       kNoHalf + half(std::string("\xAC\x10\0\x01", 4), "172.16.0.1")},
      {"delete agent", [&] { return m_delete_agent(address(10, 20, 30, 40)); }, TESK_POLLTABLE_DELETE_AGENT,
       half("\x0A\x14\x1E\x28", "10.20.30.40") + kNoHalf},
  };
  for (const Case& c : cases) {
    g_told.clear();
    EXPECT_EQ(c.call(), TESK_OK) << c.what;
    ASSERT_EQ(g_told.size(), 1u) << c.what;
    EXPECT_EQ(g_told[0].window, app) << c.what;
    EXPECT_EQ(g_told[0].message, TESK_MSG_POLLTABLE) << c.what;
    EXPECT_EQ(g_told[0].wparam, c.operation) << c.what;
    ASSERT_EQ(c.record.size(), sizeof(TESKPOLLADDR)) << c.what;
    EXPECT_EQ(g_told[0].record, c.record) << c.what;
  }
}

TEST_F(PollingApplicationTest, TheApplicationsAnswerGivesTheResult) {
  ASSERT_EQ(register_itself(start_application()), TESK_OK);
  enum Call { Add, Delete, DeleteAgent };
  struct Case {
    Call call;
    LONG answer;
    int16_t result;
  };
  const Case cases[] = {
      {Add, 1, TESK_OK},         {Add, -1, TESK_NOT_HELD},       {Add, 0, TESK_FAILURE},
      {Add, 2, TESK_FAILURE},    {Add, 0xFFFF, TESK_FAILURE},    {Delete, 1, TESK_OK},
      {Delete, -1, TESK_OK},     {Delete, 0x10000, TESK_OK},     {Delete, 0, TESK_FAILURE},
      {DeleteAgent, 7, TESK_OK}, {DeleteAgent, 0, TESK_FAILURE},
  };
  for (const Case& c : cases) {
    g_answer = c.answer;
    const int16_t r = c.call == Add      ? m_add(address(10, 0, 0, 1), address(10, 0, 0, 2))
                      : c.call == Delete ? m_delete(address(10, 0, 0, 2))
                                         : m_delete_agent(address(10, 0, 0, 1));
    EXPECT_EQ(r, c.result) << "call " << c.call << " answer " << c.answer;
  }
  EXPECT_EQ(g_told.size(), std::size(cases));
}

TEST_F(PollingApplicationTest, TargetStatesAreSentWithTheAddressReversed) {
  const Application app = start_application();
  ASSERT_EQ(register_itself(app), TESK_OK);
  EXPECT_EQ(m_target_ok(address(10, 1, 2, 3)), 1);
  EXPECT_EQ(m_target_alarm(address(192, 168, 200, 254)), 1);
  ASSERT_EQ(g_told.size(), 2u);
  EXPECT_EQ(g_told[0].window, app.window);
  EXPECT_EQ(g_told[0].message, TESK_MSG_TARGETSTATE);
  EXPECT_EQ(g_told[0].wparam, TESK_TARGET_ANSWERS);
  EXPECT_EQ(g_told[0].lparam, 0x0A010203u);  // first octet in the high byte
  EXPECT_EQ(g_told[1].message, TESK_MSG_TARGETSTATE);
  EXPECT_EQ(g_told[1].wparam, 0xFFFFu);
  EXPECT_EQ(g_told[1].lparam, 0xC0A8C8FEu);
}

TEST_F(PollingApplicationTest, NothingIsSentWhileNobodyIsRegistered) {
  const Application app = start_application();
  auto expect_nothing_told = [&](const char* when) {
    EXPECT_EQ(poll_table_calls(), (std::vector<int16_t>{TESK_NO_APPLICATION, TESK_NO_APPLICATION, TESK_NO_APPLICATION}))
        << when;
    EXPECT_EQ(m_target_ok(address(10, 1, 2, 9)), 1) << when;
    EXPECT_EQ(m_target_alarm(address(10, 1, 2, 9)), 1) << when;
    EXPECT_TRUE(g_told.empty()) << when;
  };
  expect_nothing_told("never registered");
  ASSERT_EQ(register_itself(app), TESK_OK);
  ASSERT_EQ(m_unregister(app.window), TESK_OK);
  expect_nothing_told("after unregistering");
  // Registered again, the same window is told.
  ASSERT_EQ(register_itself(app), TESK_OK);
  EXPECT_EQ(poll_table_calls(), (std::vector<int16_t>{TESK_OK, TESK_OK, TESK_OK}));
  EXPECT_EQ(g_told.size(), 3u);
}

TEST_F(PollingApplicationTest, AWindowThatDiesIsReportedGoneAndLeavesThePlaceFree) {
  enum Death { WindowDestroyed, TaskEnded };
  for (const Death death : {WindowDestroyed, TaskEnded}) {
    SCOPED_TRACE(death == WindowDestroyed ? "window destroyed" : "task ended");
    const Application first = start_application();
    const HWND app = first.window;
    ASSERT_EQ(register_itself(first), TESK_OK);
    if (death == WindowDestroyed) {
      SendMessage(app, kDestroy, 0, 0);
    } else {
      ASSERT_TRUE(PostAppMessage(first.task, WM_QUIT, 0, 0));
      win::task_wait(first.task);
    }
    ASSERT_FALSE(IsWindow(app));
    g_told.clear();
    EXPECT_EQ(poll_table_calls(), (std::vector<int16_t>{TESK_BAD_WINDOW, TESK_BAD_WINDOW, TESK_BAD_WINDOW}));
    EXPECT_EQ(m_target_ok(address(10, 1, 2, 9)), 1);
    EXPECT_EQ(m_target_alarm(address(10, 1, 2, 9)), 1);
    EXPECT_TRUE(g_told.empty());
    // The module does not look at the window again on its own: the handle stays until someone registers.
    EXPECT_EQ(m_handle(), app);
    // A restarted application takes the place and is told again.
    const Application again = start_application();
    const HWND restarted = again.window;
    EXPECT_EQ(register_itself(again), TESK_OK);
    EXPECT_EQ(m_handle(), restarted);
    EXPECT_EQ(poll_table_calls(), (std::vector<int16_t>{TESK_OK, TESK_OK, TESK_OK}));
    ASSERT_EQ(g_told.size(), 3u);
    EXPECT_EQ(g_told[0].window, restarted);
    ASSERT_EQ(m_unregister(restarted), TESK_OK);
  }
}

TEST_F(PollingApplicationTest, TheRecordComesFromTheLocalHeapAndIsFreedOnEveryPath) {
  const Application app = start_application();
  ASSERT_EQ(register_itself(app), TESK_OK);
  win::memory_inject_failure(win::MemoryFault::LocalAlloc, 0, 3);
  EXPECT_EQ(poll_table_calls(), (std::vector<int16_t>{TESK_FAILURE, TESK_FAILURE, TESK_FAILURE}));
  EXPECT_TRUE(g_told.empty());
  win::memory_inject_failure(win::MemoryFault::LocalAlloc, 0, 0);
  // More calls than a 64 KB local heap holds records: a record kept after any return fills it up.
  constexpr int kCalls = 1600;
  for (int i = 0; i < kCalls; ++i) ASSERT_EQ(poll_table_calls(), (std::vector<int16_t>{TESK_OK, TESK_OK, TESK_OK})) << i;
  g_answer = TESK_ADD_NOT_HELD;
  for (int i = 0; i < kCalls; ++i) ASSERT_EQ(m_add(address(10, 1, 2, 3), address(10, 1, 2, 9)), TESK_NOT_HELD) << i;
  SendMessage(app.window, kDestroy, 0, 0);
  for (int i = 0; i < kCalls; ++i)
    ASSERT_EQ(poll_table_calls(), (std::vector<int16_t>{TESK_BAD_WINDOW, TESK_BAD_WINDOW, TESK_BAD_WINDOW})) << i;
}

using TeskpollLibraryTest = util_test::SessionTest;

TEST_F(TeskpollLibraryTest, RefusesToLoadWithoutALocalHeap) {
  win::module_heap_override("TESKPOLL", 0);
  EXPECT_LT(LoadLibrary("TESKPOLL"), 32);
  win::module_heap_override("TESKPOLL", -1);
  const HINSTANCE lib = LoadLibrary("teskpoll.dll");
  EXPECT_GE(lib, 32);
  if (lib >= 32) FreeLibrary(lib);
}

}  // namespace

// FAULTSRV's boxes as a user meets them: a box about a window comes up active, owned by that window
// and in front of it, and Enter answers it; a box whose window has closed before its turn is dropped;
// a run of the same box for the same window shows once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>
#include <win16/ui.h>
#include <win16/user_script.h>

#include "faultbox.h"
#include "util_session.h"

namespace {

class FaultSrvTest : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    m_faultbox = load("FAULTBOX");
    ASSERT_GE(m_faultbox, 32);
    win::run_until_idle();
    util_test::register_class("StatusWindow", nullptr);
  }
  void TearDown() override {
    win::msgbox_set_handler(nullptr);
    SessionTest::TearDown();
  }

  HWND status_window(const char* title, int x = 40) {
    HWND h = CreateWindow("StatusWindow", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 40, 300, 200, 0, 0, 0, nullptr);
    win::pump_messages();
    return h;
  }
  LRESULT send(const char* text, const char* caption) {
    auto* fn = reinterpret_cast<decltype(FAULTSRV)*>(GetProcAddress(m_faultbox, "FAULTSRV"));
    return fn(text, caption);
  }
  void lock(bool on) {
    reinterpret_cast<decltype(FAULTSRV_LOCK)*>(GetProcAddress(m_faultbox, "FAULTSRV_LOCK"))(on ? 1 : 0);
  }
  // The boxes shown since the last call, as "caption: text".
  std::vector<std::string> shown() {
    win::pump_messages();
    std::vector<std::string> out;
    for (const auto& b : win::msgbox_records()) out.push_back(b.caption + ": " + b.text);
    win::msgbox_clear();
    return out;
  }

  // A message box of the server is the active window.
  static bool box_up() {
    char cls[32] = "";
    GetClassName(GetActiveWindow(), cls, sizeof cls);
    return std::string(cls) == "#32770";
  }
  // Lets the tasks run until the condition holds (a box shown as a dialog takes a few rounds of
  // messages between the server's task and this one); false when it never did.
  template <typename Cond>
  bool settle(Cond cond) {
    for (int i = 0; i < 500 && !cond(); ++i) win::pump_messages();
    return cond();
  }

  HINSTANCE m_faultbox = 0;
};

TEST_F(FaultSrvTest, ABoxComesUpActiveInFrontOfItsWindowAndEnterAnswersIt) {
  win::msgbox_show_dialogs(true);
  HWND other = status_window("Editor", 200);
  HWND status = status_window("Ring Status");
  SetActiveWindow(other);  // the window concerned is behind another one
  send("Device not responding", "Ring Status");
  ASSERT_TRUE(settle(box_up));
  HWND box = GetActiveWindow();
  ASSERT_NE(box, other);
  char caption[64] = "", cls[32] = "";
  GetWindowText(box, caption, sizeof caption);
  GetClassName(box, cls, sizeof cls);
  EXPECT_STREQ(cls, "#32770");
  EXPECT_STREQ(caption, "Ring Status");
  EXPECT_EQ(GetWindow(box, GW_OWNER), status);
  EXPECT_EQ(GetTopWindow(0), box);
  win::key_press(VK_RETURN);
  ASSERT_TRUE(settle([&] { return !IsWindow(box) && !win::msgbox_records().empty(); }));
  const auto records = win::msgbox_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].answer, IDOK);
  EXPECT_EQ(GetActiveWindow(), status);
}

TEST_F(FaultSrvTest, ABoxWhoseWindowHasClosedIsNotShown) {
  HWND status = status_window("Ring Status");
  HWND stats = status_window("Port Statistics", 100);
  lock(true);  // the boxes wait, as they do behind a box that is up
  send("Device not responding", "Ring Status");
  send("Counter reset refused", "Port Statistics");
  send("Network is down", "Error");  // about no window: always shown
  DestroyWindow(status);
  win::pump_messages();
  lock(false);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Port Statistics: Counter reset refused", "Error: Network is down"}));
  // Sent when no window has its caption, a box is about no window and is shown.
  DestroyWindow(stats);
  send("Device not responding", "Ring Status");
  EXPECT_EQ(shown(), (std::vector<std::string>{"Ring Status: Device not responding"}));
}

// The window closing while its box is up takes the box with it; the server goes on with the next box.
TEST_F(FaultSrvTest, ABoxGoesWithItsWindowAndTheNextOneComes) {
  win::msgbox_show_dialogs(true);
  HWND status = status_window("Ring Status");
  status_window("Hub Status", 100);
  send("Device not responding", "Ring Status");
  ASSERT_TRUE(settle(box_up));
  send("Device not responding", "Hub Status");
  DestroyWindow(status);
  ASSERT_TRUE(settle([] {
    char caption[32] = "";
    GetWindowText(GetActiveWindow(), caption, sizeof caption);
    return box_up() && std::string(caption) == "Hub Status";
  }));
  win::key_press(VK_RETURN);
  EXPECT_TRUE(settle([] { return !box_up(); }));
}

TEST_F(FaultSrvTest, ARunOfTheSameBoxForTheSameWindowShowsOnce) {
  status_window("Ring Status");
  status_window("Hub Status", 100);
  lock(true);
  for (int i = 0; i < 5; ++i) send("Device not responding", "Ring Status");
  send("Device not responding", "Hub Status");
  send("Counter reset refused", "Ring Status");
  lock(false);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Ring Status: Device not responding", "Hub Status: Device not responding",
                                               "Ring Status: Counter reset refused"}));
  // While the box is up, the same failure again adds nothing; once it is answered, a new run shows.
  win::msgbox_show_dialogs(true);
  send("Device not responding", "Ring Status");
  ASSERT_TRUE(settle(box_up));
  for (int i = 0; i < 3; ++i) send("Device not responding", "Ring Status");
  win::key_press(VK_RETURN);
  ASSERT_TRUE(settle([this] { return !box_up(); }));
  for (int i = 0; i < 5; ++i) win::pump_messages();
  EXPECT_FALSE(box_up());
  EXPECT_EQ(shown().size(), 1u);
  send("Device not responding", "Ring Status");
  EXPECT_TRUE(settle(box_up));
  win::key_press(VK_RETURN);
  ASSERT_TRUE(settle([this] { return !box_up(); }));
  EXPECT_EQ(shown().size(), 1u);
}

}  // namespace

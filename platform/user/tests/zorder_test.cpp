// Owned windows in front of their owner: whatever brings the owner forward (SetWindowPos HWND_TOP,
// SetActiveWindow, BringWindowToTop, a click, restoring it, the Task List's "Switch To") brings the
// windows it owns with it, in their order; and the Task List itself.
#include <functional>
#include <string>

#include "user_fixture.h"

namespace win::test {
namespace {

class ZOrderTest : public UserTest {
 protected:
  HWND top(const char* title, HWND owner, int x) {
    HWND h = CreateWindow("UserTestParent", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 40, 200, 150, owner, 0, 0,
                          nullptr);
    pump_messages();
    return h;
  }

  // Titles of the visible top-level windows, topmost first.
  std::string order() {
    std::string out;
    for (HWND h = GetTopWindow(0); h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (!IsWindowVisible(h)) continue;
      char t[32] = "";
      GetWindowText(h, t, sizeof t);
      if (!*t) continue;
      out += std::string(out.empty() ? "" : " ") + t;
    }
    return out;
  }
};

// The map M owns A and B (B in front of A, and B owns B2); X is another program's window, put in
// front of all of them. Each way of bringing M forward brings A, B and B2 in front of it, in order.
TEST_F(ZOrderTest, BringingTheOwnerForwardBringsItsOwnedWindows) {
  struct Case {
    const char* what;
    std::function<void(HWND map, HWND other)> raise;
  };
  const Case cases[] = {
      {"SetWindowPos HWND_TOP",
       [](HWND m, HWND) { SetWindowPos(m, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
      {"SetActiveWindow", [](HWND m, HWND) { SetActiveWindow(m); }},
      {"BringWindowToTop", [](HWND m, HWND) { BringWindowToTop(m); }},
      {"a click on its client area",
       [](HWND m, HWND) {
         RECT r;
         GetWindowRect(m, &r);
         click(r.left + 10, r.bottom - 10);
       }},
      {"restored from an icon",
       [](HWND m, HWND) {
         ShowWindow(m, SW_MINIMIZE);
         ShowWindow(m, SW_RESTORE);
       }},
      {"shown again while active",
       [](HWND m, HWND x) {
         SetActiveWindow(m);
         SetWindowPos(x, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
         ShowWindow(m, SW_SHOWNORMAL);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND m = top("M", 0, 0);
    HWND a = top("A", m, 300);
    HWND b = top("B", m, 320);
    HWND b2 = top("B2", b, 340);
    HWND x = top("X", 0, 20);
    ASSERT_EQ(order(), "X B2 B A M");
    c.raise(m, x);
    pump_messages();
    EXPECT_EQ(order(), "B2 B A M X");
    for (HWND h : {b2, b, a, m, x}) DestroyWindow(h);
  }
}

TEST_F(ZOrderTest, AnOwnedWindowNeverGoesBehindItsOwner) {
  HWND m = top("M", 0, 0);
  HWND a = top("A", m, 300);
  HWND x = top("X", 0, 20);
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), "X A M");
  // Raising the owned window alone leaves its owner where it is.
  SetActiveWindow(a);
  EXPECT_EQ(order(), "A X M");
  (void)x;
}

TEST_F(ZOrderTest, SwitchToActivatesTheChosenWindowWithItsOwnedOnes) {
  HWND m = top("Network Map", 0, 0);
  top("Status", m, 300);
  HWND x = top("Editor", 0, 20);
  ShowWindow(m, SW_MINIMIZE);
  SetActiveWindow(x);
  std::vector<std::string> listed;
  dialog_push_script([&](HWND dlg) {
    char caption[32] = "";
    GetWindowText(dlg, caption, sizeof caption);
    listed.push_back(caption);
    HWND list = GetDlgItem(dlg, 100);
    const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char item[64] = "";
      SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
      listed.push_back(item);
    }
    const int map = static_cast<int>(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>("Network Map")));
    SendMessage(list, LB_SETCURSEL, map, 0);
    key_press(VK_RETURN);
  });
  SendMessage(x, WM_SYSCOMMAND, SC_TASKLIST, 0);
  pump_messages();
  // Owned windows are not listed; the map comes back from its icon, active, with its status window.
  EXPECT_EQ(listed, (std::vector<std::string>{"Task List", "Editor", "Network Map"}));
  EXPECT_FALSE(IsIconic(m));
  EXPECT_EQ(GetActiveWindow(), m);
  EXPECT_EQ(order(), "Status Network Map Editor");
}

TEST_F(ZOrderTest, TaskListEndsATaskOrCancels) {
  HWND m = top("Network Map", 0, 0);
  HWND x = top("Editor", 0, 20);
  dialog_push_script([](HWND dlg) { SendMessage(dlg, WM_COMMAND, IDCANCEL, 0); });
  key_down(VK_CONTROL);  // Ctrl+Esc opens it
  key_press(VK_ESCAPE);
  key_up(VK_CONTROL);
  pump_messages();
  EXPECT_EQ(dialog_records().size(), 1u);
  EXPECT_TRUE(IsWindow(m));
  EXPECT_TRUE(IsWindow(x));
  dialog_push_script([](HWND dlg) {
    HWND list = GetDlgItem(dlg, 100);
    SendMessage(list, LB_SETCURSEL,
                SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Editor")), 0);
    SendMessage(dlg, WM_COMMAND, 101, 0);  // End Task
  });
  SendMessage(m, WM_SYSCOMMAND, SC_TASKLIST, 0);
  pump_messages();
  EXPECT_FALSE(IsWindow(x));
  EXPECT_TRUE(IsWindow(m));
}

}  // namespace
}  // namespace win::test

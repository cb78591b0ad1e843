// Windows and classes: the creation and destruction message orders, window words and pointers,
// subclassing, class look-up without case, properties, geometry, and showing owned windows.
#include <string>
#include <vector>

#include "session_fixture.h"

namespace win::test {
namespace {

class WindowsTest : public SessionTest {};

std::vector<std::string> g_msgs;
LRESULT g_create_result = 0;

const char* name_of(UINT msg) {
  switch (msg) {
    case WM_GETMINMAXINFO: return "GETMINMAXINFO";
    case WM_NCCREATE: return "NCCREATE";
    case WM_NCCALCSIZE: return "NCCALCSIZE";
    case WM_CREATE: return "CREATE";
    case WM_SIZE: return "SIZE";
    case WM_MOVE: return "MOVE";
    case WM_DESTROY: return "DESTROY";
    case WM_NCDESTROY: return "NCDESTROY";
    case WM_PARENTNOTIFY: return "PARENTNOTIFY";
    case WM_SHOWWINDOW: return "SHOWWINDOW";
    case WM_QUERYOPEN: return "QUERYOPEN";
    default: return nullptr;
  }
}

LRESULT logging_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (const char* n = name_of(msg)) {
    char title[32] = "";
    if (msg != WM_NCCREATE && msg != WM_GETMINMAXINFO) GetWindowText(h, title, sizeof title);
    if (msg == WM_CREATE || msg == WM_NCCREATE)
      lstrcpyn(title, reinterpret_cast<CREATESTRUCT*>(lp)->lpszName, sizeof title);
    std::string entry = std::string(title) + ":" + n;
    if (msg == WM_SHOWWINDOW) entry += ":" + std::to_string(wp) + ":" + std::to_string(lp);
    g_msgs.push_back(entry);
  }
  if (msg == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
    if (cs->lpCreateParams) *static_cast<int*>(cs->lpCreateParams) += 1;
    return g_create_result;
  }
  if (msg == WM_QUERYOPEN) return 0;
  return DefWindowProc(h, msg, wp, lp);
}

TEST_F(WindowsTest, CreateWindowSendsWindowsMessageOrder) {
  g_msgs.clear();
  g_create_result = 0;
  register_test_class("Logger", logging_proc);
  int param = 0;
  HWND top = CreateWindow("logger", "top", WS_OVERLAPPEDWINDOW, 10, 20, 200, 100, 0, 0, 0, &param);
  ASSERT_TRUE(top);
  EXPECT_EQ(param, 1);
    // The title is not known before WM_NCCREATE.
  std::vector<std::string> expected = {":GETMINMAXINFO", "top:NCCREATE", "top:NCCALCSIZE",
                                       "top:CREATE",        "top:SIZE",     "top:MOVE"};
  EXPECT_EQ(g_msgs, expected);

  g_msgs.clear();
  HWND child = CreateWindow("Logger", "kid", WS_CHILD | WS_VISIBLE, 1, 2, 30, 40, top, 5, 0, nullptr);
  ASSERT_TRUE(child);
  expected = {"kid:NCCREATE", "kid:NCCALCSIZE", "kid:CREATE", "kid:SIZE", "kid:MOVE", "top:PARENTNOTIFY",
              "kid:SHOWWINDOW:1:0"};
  EXPECT_EQ(g_msgs, expected);
  EXPECT_EQ(GetDlgItem(top, 5), child);
  EXPECT_EQ(GetDlgCtrlID(child), 5);
  EXPECT_EQ(GetParent(child), top);
}

TEST_F(WindowsTest, CreateRefusedByWmCreateDestroysTheWindow) {
  g_msgs.clear();
  g_create_result = -1;
  register_test_class("Logger", logging_proc);
  EXPECT_EQ(CreateWindow("Logger", "no", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
  std::vector<std::string> expected = {"no:NCCREATE", "no:NCCALCSIZE", "no:CREATE", "no:DESTROY", "no:NCDESTROY"};
  EXPECT_EQ(g_msgs, expected);
  g_create_result = 0;
  EXPECT_EQ(CreateWindow("NoSuchClass", "x", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(CreateWindow("Logger", "x", WS_CHILD, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);  // child without parent
}

TEST_F(WindowsTest, DestroyWindowTakesOwnedWindowsAndChildrenInOrder) {
  g_msgs.clear();
  g_create_result = 0;
  register_test_class("Logger", logging_proc);
  HWND top = CreateWindow("Logger", "top", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 0, nullptr);
  HWND kid = CreateWindow("Logger", "kid", WS_CHILD, 0, 0, 10, 10, top, 1, 0, nullptr);
  HWND grandkid = CreateWindow("Logger", "grandkid", WS_CHILD, 0, 0, 5, 5, kid, 1, 0, nullptr);
  HWND popup = CreateWindow("Logger", "popup", WS_POPUP, 0, 0, 10, 10, kid, 0, 0, nullptr);
  EXPECT_EQ(GetParent(popup), top);  // the owner of a pop-up is a top-level window
  g_msgs.clear();
  ASSERT_TRUE(DestroyWindow(top));
  std::vector<std::string> expected = {"popup:DESTROY",    "popup:NCDESTROY", "top:DESTROY",
                                       "kid:DESTROY",      "grandkid:DESTROY", "grandkid:NCDESTROY",
                                       "kid:NCDESTROY",    "top:NCDESTROY"};
  EXPECT_EQ(g_msgs, expected);
  for (HWND h : {top, kid, grandkid, popup}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(top));
}

LRESULT plain_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

TEST_F(WindowsTest, WindowWordsLongsAndPointersLiveInTheExtraBytes) {
  register_test_class("Extra", plain_proc, 12);
  HWND h = CreateWindow("Extra", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  EXPECT_EQ(GetWindowWord(h, 0), 0);  // zeroed
  SetWindowWord(h, 2, 0xBEEF);
  EXPECT_EQ(GetWindowWord(h, 2), 0xBEEF);
  EXPECT_EQ(GetWindowLong(h, 0), static_cast<LONG>(0xBEEF0000u));
  SetWindowLong(h, 4, 0x12345678);
  EXPECT_EQ(GetWindowWord(h, 4), 0x5678);
  EXPECT_EQ(GetWindowWord(h, 6), 0x1234);
  EXPECT_EQ(GetWindowWord(h, 11), 0);  // would run past the end
  EXPECT_EQ(SetWindowWord(h, 11, 1), 0);
  EXPECT_EQ(GetWindowLong(h, 9), 0);

  static int target = 0;
  SetWindowPtr(h, 8, reinterpret_cast<LRESULT>(&target));
  EXPECT_EQ(GetWindowPtr(h, 8), reinterpret_cast<LRESULT>(&target));
  SetWindowWord(h, 8, 1);  // overwriting the bytes drops the full pointer
  EXPECT_NE(GetWindowPtr(h, 8), reinterpret_cast<LRESULT>(&target));

  EXPECT_EQ(GetWindowWord(h, GWW_HINSTANCE), 0);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
}

int g_subclass_calls = 0;
LONG g_old_proc = 0;

LRESULT subclass_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER) ++g_subclass_calls;
  return CallWindowProc(reinterpret_cast<WNDPROC>(static_cast<intptr_t>(g_old_proc)), h, msg, wp, lp);
}

LRESULT base_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER) return 99;
  return DefWindowProc(h, msg, wp, lp);
}

TEST_F(WindowsTest, SubclassingThroughGetAndSetWindowLong) {
  register_test_class("Base", base_proc);
  HWND h = CreateWindow("Base", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  g_subclass_calls = 0;
  // The 32-bit form the suite's code uses: a token for the procedure.
  g_old_proc = GetWindowLong(h, GWL_WNDPROC);
  EXPECT_NE(g_old_proc, 0);
  WNDPROC mine = subclass_proc;
  SubclassWindow(h, mine);
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 99);
  EXPECT_EQ(g_subclass_calls, 1);
  // Putting the old token back restores the class procedure.
  SetWindowLong(h, GWL_WNDPROC, g_old_proc);
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 99);
  EXPECT_EQ(g_subclass_calls, 1);
  EXPECT_EQ(GetWindowProc(h), static_cast<WNDPROC>(base_proc));
}

TEST_F(WindowsTest, ClassesAreFoundWithoutCaseAndGlobalOnesByEveryone) {
  WNDCLASS wc{};
  wc.lpfnWndProc = plain_proc;
  wc.lpszClassName = "Shadow";
  wc.style = CS_GLOBALCLASS;
  wc.cbClsExtra = 4;
  ASSERT_TRUE(RegisterClass(&wc));
  EXPECT_FALSE(RegisterClass(&wc));  // a second global class of the name
  WNDCLASS info{};
  ASSERT_TRUE(GetClassInfo(0x4321, "SHADOW", &info));  // another instance finds the global class
  EXPECT_EQ(info.lpfnWndProc, static_cast<WNDPROC>(plain_proc));
  HWND h = CreateWindow("shadow", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0x4321, nullptr);
  ASSERT_TRUE(h);
  char name[16];
  EXPECT_EQ(GetClassName(h, name, sizeof name), 6);
  EXPECT_STREQ(name, "Shadow");
  SetClassWord(h, 2, 0x55AA);
  HWND other = CreateWindow("Shadow", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
  EXPECT_EQ(GetClassWord(other, 2), 0x55AA);  // class bytes are shared
  EXPECT_FALSE(UnregisterClass("Shadow", 0));  // windows still use it
  DestroyWindow(h);
  DestroyWindow(other);
  EXPECT_TRUE(UnregisterClass("Shadow", 0));

  WNDCLASS local{};
  local.lpfnWndProc = plain_proc;
  local.lpszClassName = "LocalOnly";
  local.hInstance = 0x1111;
  ASSERT_TRUE(RegisterClass(&local));
  EXPECT_FALSE(GetClassInfo(0x2222, "LocalOnly", &info));
  EXPECT_TRUE(GetClassInfo(0x1111, "localonly", &info));
}

TEST_F(WindowsTest, PropertiesByNameWithoutCase) {
  register_test_class("Plain", plain_proc);
  HWND h = CreateWindow("Plain", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
  EXPECT_TRUE(SetProp(h, "RB", 0x1234));
  EXPECT_EQ(GetProp(h, "rb"), 0x1234);
  EXPECT_TRUE(SetProp(h, "Rb", 0x4321));
  EXPECT_EQ(GetProp(h, "RB"), 0x4321);
  EXPECT_EQ(RemoveProp(h, "rB"), 0x4321);
  EXPECT_EQ(GetProp(h, "RB"), 0);
  int x = 0;
  EXPECT_TRUE(SetPropPtr(h, "dlg_input", &x));
  EXPECT_EQ(GetPropPtr(h, "DLG_INPUT"), &x);
  EXPECT_EQ(RemovePropPtr(h, "dlg_input"), &x);
  EXPECT_EQ(GetPropPtr(h, "dlg_input"), nullptr);
}

TEST_F(WindowsTest, ClientAreaFollowsTheFrameAndAdjustWindowRectAgrees) {
  register_test_class("Plain", plain_proc);
  struct Case {
    DWORD style;
  };
  for (DWORD style : {static_cast<DWORD>(WS_OVERLAPPEDWINDOW), static_cast<DWORD>(WS_POPUP | WS_BORDER),
                      static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU),
                      static_cast<DWORD>(WS_POPUP | WS_DLGFRAME), static_cast<DWORD>(WS_POPUP)}) {
    RECT want{0, 0, 120, 80};
    AdjustWindowRect(&want, style, FALSE);
    HWND h = CreateWindow("Plain", "", style, 50, 60, want.right - want.left, want.bottom - want.top, 0, 0, 0,
                          nullptr);
    RECT client;
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 120) << std::hex << style;
    EXPECT_EQ(client.bottom, 80) << std::hex << style;
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    RECT wr;
    GetWindowRect(h, &wr);
    EXPECT_EQ(origin.x - wr.left, -want.left) << std::hex << style;
    EXPECT_EQ(origin.y - wr.top, -want.top) << std::hex << style;
    DestroyWindow(h);
  }
}

TEST_F(WindowsTest, ChildCoordinatesMapThroughTheParents) {
  register_test_class("Plain", plain_proc);
  HWND top = CreateWindow("Plain", "", WS_POPUP, 100, 50, 300, 200, 0, 0, 0, nullptr);
  HWND kid = CreateWindow("Plain", "", WS_CHILD | WS_BORDER, 10, 20, 50, 40, top, 1, 0, nullptr);
  POINT p{0, 0};
  ClientToScreen(kid, &p);
  EXPECT_EQ(p.x, 111);  // 100 + 10 + border
  EXPECT_EQ(p.y, 71);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 21);
  POINT q{0, 0};
  MapWindowPoints(kid, top, &q, 1);
  EXPECT_EQ(q.x, 11);
  RECT r;
  GetWindowRect(kid, &r);
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.right, 160);
  MoveWindow(kid, 0, 0, 20, 20, TRUE);
  GetClientRect(kid, &r);
  EXPECT_EQ(r.right, 18);
}

TEST_F(WindowsTest, MinimisingTheOwnerHidesAndRestoresOwnedPopups) {
  g_msgs.clear();
  g_create_result = 0;
  register_test_class("Logger", logging_proc);
  register_test_class("Plain", plain_proc);
  HWND owner = CreateWindow("Plain", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, 0, 0, 0, nullptr);
  HWND popup = CreateWindow("Logger", "pop", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner, 0, 0, nullptr);
  g_msgs.clear();
  ShowWindow(owner, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(owner));
  EXPECT_FALSE(IsWindowVisible(popup));
  ShowWindow(owner, SW_RESTORE);
  EXPECT_FALSE(IsIconic(owner));
  EXPECT_TRUE(IsWindowVisible(popup));
  std::vector<std::string> expected = {"pop:SHOWWINDOW:0:1", "pop:SHOWWINDOW:1:3"};
  EXPECT_EQ(g_msgs, expected);
}

TEST_F(WindowsTest, QueryOpenAnsweredZeroKeepsTheWindowIconic) {
  g_create_result = 0;
  register_test_class("Logger", logging_proc);
  HWND h = CreateWindow("Logger", "stubborn", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, 0, 0, 0, nullptr);
  ShowWindow(h, SW_SHOWMINIMIZED);
  ASSERT_TRUE(IsIconic(h));
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(IsIconic(h));
}

TEST_F(WindowsTest, FindWindowByClassAndTitle) {
  register_test_class("Plain", plain_proc);
  HWND a = CreateWindow("Plain", "TOWRView Status", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
  HWND b = CreateWindow("Plain", "Other", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
  EXPECT_EQ(FindWindow("plain", "towrview status"), a);
  EXPECT_EQ(FindWindow(nullptr, "Other"), b);
  EXPECT_EQ(FindWindow("Nope", nullptr), 0);
  SetWindowText(a, "Renamed");
  char buf[4];
  EXPECT_EQ(GetWindowText(a, buf, sizeof buf), 3);  // truncated to the buffer
  EXPECT_STREQ(buf, "Ren");
  EXPECT_EQ(GetWindowTextLength(a), 7);
}

TEST_F(WindowsTest, FocusAndEnableState) {
  register_test_class("Plain", plain_proc);
  HWND top = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
  HWND kid = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 1, 0, nullptr);
  SetFocus(kid);
  EXPECT_EQ(GetFocus(), kid);
  EXPECT_FALSE(EnableWindow(kid, FALSE));
  EXPECT_FALSE(IsWindowEnabled(kid));
  EXPECT_EQ(GetFocus(), 0);  // a disabled window loses the focus
  EXPECT_EQ(SetFocus(kid), 0);
  EXPECT_TRUE(EnableWindow(kid, TRUE));
  SetCapture(kid);
  EXPECT_EQ(GetCapture(), kid);
  DestroyWindow(kid);
  EXPECT_EQ(GetCapture(), 0);
}

}  // namespace
}  // namespace win::test

// Menus (built in code and from the fixture's MENU, item states, pop-ups chosen by a click, the menu
// bar) and MDI (children created, activated, tiled and closed in a frame run by DefFrameProc).
#include <filesystem>

#include "testui_ids.h"
#include "user_fixture.h"

namespace win::test {
namespace {

// Menus and MDI windows are built in code or from the fixture module, driven by input or messages,
// and checked through what their window procedures record. Menu tests queue a script or a ready
// choice, then start tracking with TrackPopupMenu, a click on the bar or Alt plus a letter; the
// chosen id reaches owner_proc as WM_COMMAND and lands in commands(). MDI tests get a frame and
// client from SetUp, add children with WM_MDICREATE and read activations from a second log. Both
// logs are static because window procedures are bare callbacks, so they are cleared during setup.
// Tests pump messages before checking results that may still be queued.
class MenuTest : public UserTest {};

std::vector<WORD>& commands() {
  static std::vector<WORD> v;
  return v;
}

LRESULT CALLBACK owner_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Only the id is stored, and the message still goes on to the default handling.
  if (m == WM_COMMAND) commands().push_back(w);
  return DefWindowProc(h, m, w, l);
}

HWND owner_window(HMENU bar = 0) {
  WNDCLASS wc{};
  wc.lpfnWndProc = owner_proc;
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "MenuOwner";
  RegisterClass(&wc);
  // The log outlives a test, so it is emptied before the new window can receive anything.
  commands().clear();
  HWND h = CreateWindow("MenuOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300, 0, bar, 0, nullptr);
  pump_messages();
  return h;
}

TEST_F(MenuTest, AppendedItemsKeepTheirFlagsAndStatesChange) {
  HMENU m = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(m, MF_STRING, 10, "&Poll"));
  ASSERT_TRUE(AppendMenu(m, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenu(m, MF_STRING | MF_GRAYED, 11, "&Reset"));
  EXPECT_EQ(GetMenuItemCount(m), 3);
  EXPECT_EQ(GetMenuState(m, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  // EnableMenuItem and CheckMenuItem return the state before the change, so enabling the grayed
  // item reports MF_GRAYED.
  EXPECT_EQ(EnableMenuItem(m, 11, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(m, 11, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(CheckMenuItem(m, 10, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(m, 10, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  // An id that is not in the menu gives -1 rather than a previous state.
  EXPECT_EQ(EnableMenuItem(m, 99, MF_GRAYED), -1);
  // Inserting at position 0 pushes the rest down and makes four items; deleting item 10 afterwards
  // brings the count back to three.
  ASSERT_TRUE(InsertMenu(m, 0, MF_BYPOSITION | MF_STRING, 9, "First"));
  EXPECT_EQ(GetMenuItemID(m, 0), 9u);
  ASSERT_TRUE(DeleteMenu(m, 10, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(m), 3);
  EXPECT_TRUE(DestroyMenu(m));
}

TEST_F(MenuTest, PopupItemChosenByAClickArrivesAsCommand) {
  HWND w = owner_window();
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, 21, "Enable");
  AppendMenu(m, MF_STRING, 22, "Disable");
  AppendMenu(m, MF_STRING | MF_GRAYED, 23, "Remove");
  // TrackPopupMenu runs its own loop until the menu closes, so the clicks must be queued as a
  // script beforehand.
  menu_push_script([](HWND popup, HMENU) {
    RECT r;
    // Position 2 is the grayed "Remove". Its click must neither choose nor close, or the next
    // click on "Disable" would not deliver 22.
    ASSERT_TRUE(menu_item_screen_rect(popup, 2, &r));
    click((r.left + r.right) / 2, (r.top + r.bottom) / 2);  // grayed: nothing
    ASSERT_TRUE(menu_item_screen_rect(popup, 1, &r));
    click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  });
  EXPECT_TRUE(TrackPopupMenu(m, TPM_LEFTBUTTON, 100, 100, 0, w, nullptr));
  pump_messages();
  EXPECT_EQ(commands(), (std::vector<WORD>{22}));
  // The pop-up was never attached to a window, so no window destroys it and the test has to.
  DestroyMenu(m);
}

TEST_F(MenuTest, PopupDismissedByAClickElsewhereOrEscape) {
  HWND w = owner_window();
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, 21, "Enable");
  // The point lies well away from the menu opened at 100, 100, so the click dismisses it without a
  // command.
  menu_push_script([](HWND, HMENU) { click(5, 590); });
  TrackPopupMenu(m, TPM_LEFTBUTTON, 100, 100, 0, w, nullptr);
  menu_push_script([](HWND, HMENU) { key_press(VK_ESCAPE); });
  TrackPopupMenu(m, TPM_LEFTBUTTON, 100, 100, 0, w, nullptr);
  menu_push_script([](HWND, HMENU) {
    // Nothing is highlighted at first: Down selects the first item and Enter takes it. Of the
    // three trackings only this one adds a command, hence the single 21.
    key_press(VK_DOWN);
    key_press(VK_RETURN);
  });
  TrackPopupMenu(m, TPM_LEFTBUTTON, 100, 100, 0, w, nullptr);
  pump_messages();
  EXPECT_EQ(commands(), (std::vector<WORD>{21}));
  DestroyMenu(m);
}

TEST_F(MenuTest, ScriptedChoiceSkipsShowing) {
  HWND w = owner_window();
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, 21, "Enable");
  // Queued choices are used in order, one per tracking: the first sends 21, and the 0 stands for
  // closing without a choice.
  menu_push_choice(21);
  menu_push_choice(0);
  TrackPopupMenu(m, 0, 10, 10, 0, w, nullptr);
  TrackPopupMenu(m, 0, 10, 10, 0, w, nullptr);
  pump_messages();
  EXPECT_EQ(commands(), (std::vector<WORD>{21}));
  EXPECT_FALSE(TrackPopupMenu(0, 0, 10, 10, 0, w, nullptr));
}

TEST_F(MenuTest, MenuBarFromResourceOpensItsPopupOnClick) {
  HMENU bar = LoadMenu(fixture_module(), "PortMenu");
  ASSERT_NE(bar, 0);
  HWND w = owner_window(bar);
  EXPECT_EQ(GetMenu(w), bar);
  RECT client;
  GetClientRect(w, &client);
  // The height of 300 minus caption and menu bar is an upper limit that is never reached, because
  // the window frame takes some pixels too.
  EXPECT_LT(client.bottom, 300 - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYMENU));
  RECT file;
  ASSERT_TRUE(menubar_item_screen_rect(w, 0, &file));
  menu_push_script([](HWND popup, HMENU menu) {
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(IDM_OPEN));
    RECT r;
    // Position 3 has to be the exit item in the fixture's first pop-up, as the check on IDM_EXIT
    // shows.
    ASSERT_TRUE(menu_item_screen_rect(popup, 3, &r));
    click(r.left + 10, (r.top + r.bottom) / 2);
  });
  click((file.left + file.right) / 2, (file.top + file.bottom) / 2);
  pump_messages();
  EXPECT_EQ(commands(), (std::vector<WORD>{IDM_EXIT}));
  // Grayed items are not chosen by key either; Alt+letter opens a pop-up.
  EnableMenuItem(bar, IDM_ABOUT, MF_GRAYED);
  // Esc is needed after the refused Enter, otherwise the menu would stay open and its loop would
  // not return. The command log must still hold only the earlier IDM_EXIT.
  menu_push_script([](HWND, HMENU) {
    key_press(VK_RETURN);  // a grayed item stays open
    key_press(VK_ESCAPE);
  });
  key_down(VK_MENU);
  type_text("h");
  key_up(VK_MENU);
  pump_messages();
  EXPECT_EQ(commands(), (std::vector<WORD>{IDM_EXIT}));
  std::filesystem::create_directories(USER_SCREENSHOT_DIR);
}

TEST_F(MenuTest, SystemMenuFollowsTheWindowState) {
  HWND w = owner_window();
  HMENU sys = GetSystemMenu(w, FALSE);
  ASSERT_NE(sys, 0);
  EXPECT_TRUE(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
  ShowWindow(w, SW_SHOWMAXIMIZED);
  // The menu is fetched again after maximising. Restore is then available and Maximize grayed, the
  // reverse of what Restore showed before.
  sys = GetSystemMenu(w, FALSE);
  EXPECT_FALSE(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
}

// ---- MDI ----

std::vector<std::pair<HWND, bool>>& activations() {
  static std::vector<std::pair<HWND, bool>> v;
  return v;
}

LRESULT CALLBACK child_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // In the 16-bit form of WM_MDIACTIVATE, wParam is nonzero for the child being activated and zero
  // for the one being left.
  if (m == WM_MDIACTIVATE) activations().push_back({h, w != 0});
  if (m == WM_CREATE) {
    // For an MDI child, lpCreateParams points to the MDICREATESTRUCT sent with WM_MDICREATE, not
    // directly to the caller's data, so two steps are needed to reach lParam.
    auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
    auto* mcs = static_cast<MDICREATESTRUCT*>(cs->lpCreateParams);
    SetWindowLong(h, 0, static_cast<LONG>(mcs->lParam));
  }
  // DefMDIChildProc has to see the messages handled above as well, since it does the child's share
  // of activation, sizing and menu work.
  return DefMDIChildProc(h, m, w, l);
}

// DefFrameProc needs the client's handle with each message, and frame_proc has no other way to get
// it.
HWND g_client = 0;
LRESULT CALLBACK frame_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefFrameProc(h, g_client, m, w, l); }

class MdiTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    activations().clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "TestFrame";
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.lpfnWndProc = child_proc;
    // These four bytes hold the LONG that child_proc stores at offset 0; without them
    // SetWindowLong would have no room to write.
    wc.cbWndExtra = 4;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "TestChild";
    ASSERT_NE(RegisterClass(&wc), 0);
    m_window_menu = CreatePopupMenu();
    AppendMenu(m_window_menu, MF_STRING, 500, "&Tile");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, m_window_menu, "&Window");
    m_frame = CreateWindow("TestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 640, 480,
                           0, bar, 0, nullptr);
    // The client lists its children in this menu and numbers them from 1000, so the second child
    // is 1001. Those ids must stay clear of the frame's own command 500.
    CLIENTCREATESTRUCT ccs{m_window_menu, 1000};
    RECT rc;
    GetClientRect(m_frame, &rc);
    g_client = m_client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                       0, 0, rc.right, rc.bottom, m_frame, 0, 0, &ccs);
    ASSERT_NE(m_client, 0);
    pump_messages();
  }
  // Creates a child with default position and size. The structure can live on the stack because
  // SendMessage returns only after the child has been created.
  HWND child(const char* title, LPARAM data = 0) {
    MDICREATESTRUCT mcs{"TestChild", title, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, data};
    HWND h = static_cast<HWND>(SendMessage(m_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    pump_messages();
    return h;
  }
  // The low word of the answer is the active child; the high word tells whether it is maximised.
  HWND active() { return static_cast<HWND>(LOWORD(SendMessage(m_client, WM_MDIGETACTIVE, 0, 0))); }
  HWND m_frame = 0, m_client = 0;
  HMENU m_window_menu = 0;
};

TEST_F(MdiTest, CreatedChildrenBecomeActiveAndGetTheirData) {
  HWND a = child("Hub A", 7);
  HWND b = child("Hub B", 8);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(GetParent(a), m_client);
  EXPECT_EQ(GetWindowLong(a, 0), 7);
  EXPECT_EQ(active(), b);
  EXPECT_EQ(activations().back(), std::make_pair(b, true));
  // Creating the second child takes activation from the first, which must have been told so.
  EXPECT_NE(std::find(activations().begin(), activations().end(), std::make_pair(a, false)), activations().end());
  EXPECT_EQ(GetDlgCtrlID(a), 1000);
  EXPECT_EQ(GetDlgCtrlID(b), 1001);
  // The window menu lists them, the active one checked.
  char text[32];
  GetMenuString(m_window_menu, 1001, text, sizeof text, MF_BYCOMMAND);
  // The number in front is the child's place in the list, not its id.
  EXPECT_STREQ(text, "&2 Hub B");
  EXPECT_TRUE(GetMenuState(m_window_menu, 1001, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(MdiTest, ClickActivatesAndTheWindowMenuActivates) {
  HWND a = child("A");
  HWND b = child("B");
  // Tiling uncovers both children, so the click at the centre of the first cannot land on the
  // second.
  SendMessage(m_client, WM_MDITILE, MDITILE_VERTICAL, 0);
  pump_messages();
  click_center(a);
  EXPECT_EQ(active(), a);
  // The frame passes an id from the child range on to the client through DefFrameProc, which
  // activates that child.
  SendMessage(m_frame, WM_COMMAND, 1001, 0);
  EXPECT_EQ(active(), b);
  SendMessage(m_client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), a);
}

TEST_F(MdiTest, TileCoversTheClientWithoutOverlap) {
  std::vector<HWND> kids;
  for (const char* t : {"1", "2", "3", "4", "5"}) kids.push_back(child(t));
  SendMessage(m_client, WM_MDITILE, MDITILE_VERTICAL, 0);
  pump_messages();
  RECT rc;
  GetClientRect(m_client, &rc);
  long area = 0;
  std::vector<RECT> rects;
  for (HWND k : kids) {
    RECT r;
    GetWindowRect(k, &r);
    POINT o{0, 0};
    ClientToScreen(m_client, &o);
    // Window rectangles are in screen coordinates, so they are shifted by the client's origin
    // before being compared with its area.
    OffsetRect(&r, -o.x, -o.y);
    rects.push_back(r);
    area += static_cast<long>(r.right - r.left) * (r.bottom - r.top);
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, rc.right);
    EXPECT_LE(r.bottom, rc.bottom);
  }
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j) {
      RECT x;
      EXPECT_FALSE(IntersectRect(&x, &rects[i], &rects[j])) << i << " " << j;
    }
  // The children lie inside the client and no two overlap, so an equal total area means there are
  // no gaps either.
  EXPECT_EQ(area, static_cast<long>(rc.right) * rc.bottom);
  std::filesystem::create_directories(USER_SCREENSHOT_DIR);
  screen_refresh();
  EXPECT_TRUE(screenshot_png(std::string(USER_SCREENSHOT_DIR) + "/user-mdi.png", m_frame));
}

TEST_F(MdiTest, CloseDestroysTheChildAndActivatesAnother) {
  HWND a = child("A");
  HWND b = child("B");
  SendMessage(b, WM_CLOSE, 0, 0);
  pump_messages();
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(active(), a);
  // -1 means that the closed child's entry has gone from the window menu.
  EXPECT_EQ(GetMenuState(m_window_menu, 1001, MF_BYCOMMAND), static_cast<UINT>(-1));
  SendMessage(m_client, WM_MDIDESTROY, a, 0);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(active(), 0);
  // Only "Tile" remains: the child entries and anything added to set them apart are removed with
  // the last child.
  EXPECT_EQ(GetMenuItemCount(m_window_menu), 1);
}

TEST_F(MdiTest, MaximiseFillsTheClient) {
  HWND a = child("A");
  SendMessage(m_client, WM_MDIMAXIMIZE, a, 0);
  EXPECT_TRUE(IsZoomed(a));
  EXPECT_EQ(HIWORD(SendMessage(m_client, WM_MDIGETACTIVE, 0, 0)), 1);
  RECT ac, cc;
  GetClientRect(a, &ac);
  GetClientRect(m_client, &cc);
  // The allowance of one frame width per side leaves room for the border of a maximised child.
  EXPECT_GE(ac.right, cc.right - 2 * GetSystemMetrics(SM_CXFRAME));
  SendMessage(m_client, WM_MDIRESTORE, a, 0);
  EXPECT_FALSE(IsZoomed(a));
}

}  // namespace
}  // namespace win::test

// Input: mouse routing by hit-testing, capture, activation, double clicks, keys to the focus window,
// WM_CHAR from TranslateMessage, moving and sizing by the frame, the caption boxes.
#include "gdi_fixture.h"

namespace win::test {
namespace {

// Feeds simulated mouse and keyboard input to the session and checks which window received which
// messages. The windows use recording_proc, which appends each message to the shared recorder()
// and, as no handler is set here, passes it on to DefWindowProc, so default actions such as moving
// and closing happen too. of() then picks out the messages of one window. Because the recorder
// outlives a test, SetUp resets it, and tests that count messages clear it once their windows
// exist.
class InputTest : public GdiTest {
 protected:
  // The session must be running before classes are registered, so the base goes first. Replacing
  // the whole recorder drops both the old messages and any handler another test left behind.
  void SetUp() override {
    GdiTest::SetUp();
    recorder() = Recorder{};
    register_class("INPUT");
    register_class("DBL", CS_DBLCLKS);
  }
  // Returns copies in order of arrival, so a result stays valid when the recorder is cleared or
  // more input follows.
  std::vector<MSG> of(HWND h, UINT m) {
    std::vector<MSG> v;
    for (auto& x : recorder().msgs)
      if (x.hwnd == h && x.message == m) v.push_back(x);
    return v;
  }
};

TEST_F(InputTest, ClickGoesToTheWindowUnderThePointInClientCoordinates) {
  HWND a = CreateWindow("INPUT", "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, 0, 0, 0, nullptr);
  // The child covers 50 to 110 by 40 to 70 of the client area, so the click at 5,6 below belongs
  // to the parent.
  HWND kid = CreateWindow("INPUT", "", WS_CHILD | WS_VISIBLE, 50, 40, 60, 30, a, HMENU(7), 0, nullptr);
  pump_messages();
  // Drops the messages that came from creating and showing the windows, so the counts below are
  // those of the click.
  recorder().msgs.clear();
  click_client(a, 5, 6);
  auto downs = of(a, WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(LOWORD(downs[0].lParam), 5);
  EXPECT_EQ(HIWORD(downs[0].lParam), 6);
  EXPECT_EQ(downs[0].wParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(of(a, WM_LBUTTONUP).size(), 1u);
  EXPECT_GE(of(a, WM_SETCURSOR).size(), 1u);
  click_client(kid, 3, 4);
  auto kd = of(kid, WM_LBUTTONDOWN);
  ASSERT_EQ(kd.size(), 1u);
  EXPECT_EQ(LOWORD(kd[0].lParam), 3);
  EXPECT_EQ(HIWORD(kd[0].lParam), 4);
  // The caption gives non-client messages with the hit-test code and screen coordinates.
  click(100, 18);
  // The window's top is at 10, so y 18 is 8 pixels down, inside the caption and above the client
  // area.
  auto nc = of(a, WM_NCLBUTTONDOWN);
  ASSERT_EQ(nc.size(), 1u);
  EXPECT_EQ(nc[0].wParam, HTCAPTION);
  EXPECT_EQ(LOWORD(nc[0].lParam), 100);
  // A disabled child passes the click to its parent.
  EnableWindow(kid, FALSE);
  recorder().msgs.clear();
  click_client(kid, 3, 4);
  EXPECT_EQ(of(kid, WM_LBUTTONDOWN).size(), 0u);
  EXPECT_EQ(of(a, WM_LBUTTONDOWN).size(), 1u);
  DestroyWindow(a);
}

TEST_F(InputTest, CaptureTakesTheMouseAnywhere) {
  HWND a = CreateWindow("INPUT", "A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
  HWND b = CreateWindow("INPUT", "B", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, 0, 0, 0, nullptr);
  pump_messages();
  SetCapture(a);
  recorder().msgs.clear();
  click(250, 50);
  EXPECT_EQ(of(b, WM_LBUTTONDOWN).size(), 0u);
  auto d = of(a, WM_LBUTTONDOWN);
  ASSERT_EQ(d.size(), 1u);
  // The popup has no frame and sits at 0,0, so client and screen coordinates agree: 250 is
  // reported although the window is only 100 wide.
  EXPECT_EQ(int16_t(LOWORD(d[0].lParam)), 250);
  ReleaseCapture();
  // The same point now reaches b, so it was the capture that kept the first click from it.
  click(250, 50);
  EXPECT_EQ(of(b, WM_LBUTTONDOWN).size(), 1u);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(InputTest, ClickActivatesTheWindow) {
  HWND a = CreateWindow("INPUT", "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
  HWND b = CreateWindow("INPUT", "B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 100, 0, 0, 0, nullptr);
  pump_messages();
  // The window created last is the active one, so the click on a has something to change.
  EXPECT_EQ(GetActiveWindow(), b);
  recorder().msgs.clear();
  click_client(a, 10, 10);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(of(a, WM_MOUSEACTIVATE).size(), 1u);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(InputTest, DoubleClicksOnlyForDblClkClasses) {
  HWND d = CreateWindow("DBL", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
  HWND n = CreateWindow("INPUT", "", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, 0, 0, 0, nullptr);
  pump_messages();
  recorder().msgs.clear();
  double_click_client(d, 10, 10);
  // For a CS_DBLCLKS class the second press arrives as WM_LBUTTONDBLCLK in place of
  // WM_LBUTTONDOWN, hence one of each.
  EXPECT_EQ(of(d, WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(of(d, WM_LBUTTONDBLCLK).size(), 1u);
  double_click_client(n, 10, 10);
  EXPECT_EQ(of(n, WM_LBUTTONDOWN).size(), 2u);
  EXPECT_EQ(of(n, WM_LBUTTONDBLCLK).size(), 0u);
  // Two separate clicks never pair up.
  click_client(d, 10, 10);
  click_client(d, 10, 10);
  // The recorder has not been cleared since the first double click, so the 1 is that one and the
  // two clicks added none.
  EXPECT_EQ(of(d, WM_LBUTTONDBLCLK).size(), 1u);
  // A slow second press is a new click.
  recorder().msgs.clear();
  POINT p{10, 10};
  // mouse_down and mouse_up are given screen coordinates, unlike the click_client helpers.
  ClientToScreen(d, &p);
  mouse_down(MouseButton::Left, p.x, p.y);
  mouse_up(MouseButton::Left, p.x, p.y);
  // The clock is manual, so the pause takes no real time; it puts the second press too late to
  // pair with the first.
  clock_advance(600);
  mouse_down(MouseButton::Left, p.x, p.y);
  mouse_up(MouseButton::Left, p.x, p.y);
  pump_messages();
  EXPECT_EQ(of(d, WM_LBUTTONDBLCLK).size(), 0u);
  EXPECT_EQ(of(d, WM_LBUTTONDOWN).size(), 2u);
  DestroyWindow(d);
  DestroyWindow(n);
}

TEST_F(InputTest, KeysGoToTheFocusAndTranslateMakesChars) {
  HWND a = CreateWindow("INPUT", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
  HWND e = CreateWindow("INPUT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, a, HMENU(1), 0, nullptr);
  pump_messages();
  // The focus goes to the child, so the parent must see none of the characters, as checked below.
  SetFocus(e);
  recorder().msgs.clear();
  type_text("aB1!\n");
  auto chars = of(e, WM_CHAR);
  // One character for each typed one: Shift yields none of its own, and the newline arrives as a
  // carriage return.
  ASSERT_EQ(chars.size(), 5u);
  EXPECT_EQ(chars[0].wParam, 'a');
  EXPECT_EQ(chars[1].wParam, 'B');
  EXPECT_EQ(chars[2].wParam, '1');
  EXPECT_EQ(chars[3].wParam, '!');
  EXPECT_EQ(chars[4].wParam, '\r');
  auto downs = of(e, WM_KEYDOWN);
  // At least five, which leaves room for the key messages of Shift. The first is 'A' for a typed
  // 'a', because WM_KEYDOWN carries a virtual key and not a character.
  ASSERT_GE(downs.size(), 5u);
  EXPECT_EQ(downs[0].wParam, 'A');
  EXPECT_EQ(of(a, WM_CHAR).size(), 0u);
  // The key state follows the keys.
  key_down(VK_SHIFT);
  // GetKeyState sets the top bit of its 16-bit result while the key is down, which makes it
  // negative.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  key_up(VK_SHIFT);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  DestroyWindow(a);
}

TEST_F(InputTest, AltF4ClosesTheWindow) {
  HWND a = CreateWindow("INPUT", "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
  pump_messages();
  // Alt stays down around the F4 press; DefWindowProc turns the combination into a close, so the
  // test has no window left to destroy.
  key_down(VK_MENU);
  key_press(VK_F4);
  key_up(VK_MENU);
  pump_messages();
  EXPECT_FALSE(IsWindow(a));
}

TEST_F(InputTest, CaptionDragMovesAndFrameDragSizes) {
  HWND a = CreateWindow("INPUT", "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 150, 0, 0, 0, nullptr);
  pump_messages();
  // The drag starts 10 pixels below the top edge, in the caption, and goes 50 right and 40 down:
  // 50,50 becomes 100,90 with the size unchanged.
  drag(150, 60, 200, 100);
  RECT r;
  GetWindowRect(a, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 90);
  EXPECT_EQ(r.right - r.left, 200);
  // The bottom-right corner sizes.
  drag(r.right - 1, r.bottom - 1, r.right + 29, r.bottom + 19);
  // Right and bottom are exclusive, so the drag began on the last frame pixel, at -1, and ended at
  // +29 and +19. That is 30 and 20 pixels: 200 grows to 230 and 150 to 170.
  GetWindowRect(a, &r);
  EXPECT_EQ(r.right - r.left, 230);
  EXPECT_EQ(r.bottom - r.top, 170);
  EXPECT_EQ(GetCapture(), 0);
  DestroyWindow(a);
}

TEST_F(InputTest, CaptionBoxesMinimiseAndMaximise) {
  HWND a = CreateWindow("INPUT", "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 150, 0, 0, 0, nullptr);
  pump_messages();
  // The layout is relative to the window's corner, so the window position is added to each box,
  // and 5 more to land inside it.
  display::NcLayout L = display::nc_layout(a);
  click(50 + L.maxbox.left + 5, 50 + L.maxbox.top + 5);
  EXPECT_TRUE(IsZoomed(a));
  // Maximising moves both the window and its boxes, so layout and rectangle are read again before
  // each further click.
  L = display::nc_layout(a);
  RECT r;
  GetWindowRect(a, &r);
  click(r.left + L.maxbox.left + 5, r.top + L.maxbox.top + 5);
  EXPECT_FALSE(IsZoomed(a));
  L = display::nc_layout(a);
  GetWindowRect(a, &r);
  click(r.left + L.minbox.left + 5, r.top + L.minbox.top + 5);
  EXPECT_TRUE(IsIconic(a));
  // Double click on the system-menu box closes.
  ShowWindow(a, SW_RESTORE);
  pump_messages();
  GetWindowRect(a, &r);
  L = display::nc_layout(a);
  double_click(r.left + L.sysmenu.left + 5, r.top + L.sysmenu.top + 5);
  EXPECT_FALSE(IsWindow(a));
}

TEST_F(InputTest, CaretIsDrawnInverted) {
  register_class("CARET", 0, HBRUSH(COLOR_WINDOW + 1));
  HWND a = CreateWindow("CARET", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
  pump_messages();
  CreateCaret(a, 0, 2, 10);
  SetCaretPos(20, 20);
  // A created caret stays hidden until ShowCaret, so the white background is still there.
  EXPECT_EQ(screen_pixel(20, 20), RGB(255, 255, 255));
  ShowCaret(a);
  // The caret is 2 by 10 at 20,20, so it covers x 20 to 21 and y 20 to 29. The checks take its
  // first and last pixels and the one just right of it; white inverted is black.
  EXPECT_EQ(screen_pixel(20, 20), RGB(0, 0, 0));
  EXPECT_EQ(screen_pixel(21, 29), RGB(0, 0, 0));
  EXPECT_EQ(screen_pixel(22, 20), RGB(255, 255, 255));
  HideCaret(a);
  // The pixel is white again without any messages being pumped, so hiding does not wait for a
  // repaint.
  EXPECT_EQ(screen_pixel(20, 20), RGB(255, 255, 255));
  DestroyCaret();
  DestroyWindow(a);
}

}  // namespace
}  // namespace win::test

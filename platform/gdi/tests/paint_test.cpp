// Painting: invalidation, WM_PAINT and BeginPaint's rectangle, erasing with the class brush,
// non-client painting, clipping of overlapping windows and children, ScrollWindow.
#include "gdi_fixture.h"

namespace win::test {
namespace {

// Checks when windows are painted, with which rectangle, and what then shows on the screen. A test
// registers classes whose brushes serve as marker colours, creates windows, pumps the messages so
// that invalid areas are painted, and reads pixels with screen_pixel. Where the paint itself
// matters, a handler in the shared recorder() sees WM_PAINT first and either handles it or only
// counts it; otherwise DefWindowProc paints. The last test follows one window through minimising
// and restoring.
class PaintTest : public GdiTest {
 protected:
  // Handlers in these tests capture locals by reference, so one left by an earlier test must be
  // gone before any new window gets a message.
  void SetUp() override {
    GdiTest::SetUp();
    recorder() = Recorder{};
  }
  // Uses EXPECT because ASSERT needs a function that returns void; after a failure the caller
  // therefore goes on with a zero handle.
  HWND make(const char* cls, DWORD style, int x, int y, int w, int h, HWND parent = 0) {
    HWND hwnd = CreateWindow(cls, "Test", style, x, y, w, h, parent, 0, 0, nullptr);
    EXPECT_NE(hwnd, 0);
    return hwnd;
  }
};

TEST_F(PaintTest, InvalidateGivesPaintWithTheRectangle) {
  register_class("PAINTME");
  std::vector<RECT> painted;
  // The handler takes over WM_PAINT completely: true keeps DefWindowProc out. BeginPaint validates
  // the update area, without which WM_PAINT would keep coming.
  recorder().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    painted.push_back(ps.rcPaint);
    EndPaint(h, &ps);
    *r = 0;
    return true;
  };
  // A popup without a border is all client area, so the first paint must cover the full 100 by 80.
  HWND w = make("PAINTME", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80);
  pump_messages();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].right, 100);
  EXPECT_EQ(painted[0].bottom, 80);
  pump_messages();
  EXPECT_EQ(painted.size(), 1u);  // nothing invalid: no more WM_PAINT
  RECT r{5, 6, 20, 30};
  InvalidateRect(w, &r, TRUE);
  RECT u;
  // GetUpdateRect only reads the area and does not validate it, so the paint is still due at the
  // next pump.
  EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
  EXPECT_TRUE(EqualRect(&u, &r));
  pump_messages();
  ASSERT_EQ(painted.size(), 2u);
  EXPECT_TRUE(EqualRect(&painted[1], &r));
  InvalidateRect(w, &r, FALSE);
  // A null rectangle validates the whole client area, which cancels the invalidation just made;
  // the count stays at 2.
  ValidateRect(w, nullptr);
  pump_messages();
  EXPECT_EQ(painted.size(), 2u);
  DestroyWindow(w);
}

TEST_F(PaintTest, EraseUsesTheClassBrush) {
  register_class("GREEN", 0, CreateSolidBrush(RGB(0, 255, 0)));
  // A class names a system colour by its index plus one in place of a brush handle; the added one
  // keeps index 0 apart from "no brush".
  register_class("SYSCOL", 0, HBRUSH(COLOR_BTNSHADOW + 1));
  HWND g = make("GREEN", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  HWND s = make("SYSCOL", WS_POPUP | WS_VISIBLE, 100, 0, 50, 50);
  pump_messages();
  EXPECT_EQ(screen_pixel(10, 10), RGB(0, 255, 0));
  // The last pixel of the 50 by 50 window, so the erase reaches its far corner.
  EXPECT_EQ(screen_pixel(49, 49), RGB(0, 255, 0));
  EXPECT_EQ(screen_pixel(110, 10), RGB(128, 128, 128));
  // Outside every window the desktop shows.
  EXPECT_EQ(screen_pixel(300, 300), GetSysColor(COLOR_BACKGROUND));
  DestroyWindow(g);
  pump_messages();
  EXPECT_EQ(screen_pixel(10, 10), GetSysColor(COLOR_BACKGROUND));
  DestroyWindow(s);
}

TEST_F(PaintTest, EraseHandlerAnswerSetsFErase) {
  register_class("NOBG", 0, 0);
  // Neither TRUE nor FALSE, so the check fails if no paint arrives at all.
  BOOL ferase = -1;
  recorder().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    ferase = ps.fErase;
    EndPaint(h, &ps);
    *r = 0;
    return true;
  };
  HWND w = make("NOBG", WS_POPUP | WS_VISIBLE, 0, 0, 30, 30);
  pump_messages();
  EXPECT_EQ(ferase, TRUE);  // no class brush: the window must erase itself
  // The handler declines WM_ERASEBKGND, so DefWindowProc answers it; with no brush it erases
  // nothing, and BeginPaint reports that in fErase.
  EXPECT_EQ(recorder().count(WM_ERASEBKGND), 1);
  DestroyWindow(w);
}

TEST_F(PaintTest, OverlappingWindowsClipEachOther) {
  register_class("RED", 0, CreateSolidBrush(RGB(255, 0, 0)));
  register_class("BLUE", 0, CreateSolidBrush(RGB(0, 0, 255)));
  // The windows overlap from 50 to 100 in both directions: 25,25 lies in this one only, 75,75 in
  // both.
  HWND low = make("RED", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND high = make("BLUE", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100);
  pump_messages();
  EXPECT_EQ(screen_pixel(25, 25), RGB(255, 0, 0));
  EXPECT_EQ(screen_pixel(75, 75), RGB(0, 0, 255));
  // Drawing into the lower window stays off the upper one.
  HDC dc = GetDC(low);
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(low, dc);
  EXPECT_EQ(screen_pixel(25, 25), RGB(0, 0, 0));
  EXPECT_EQ(screen_pixel(75, 75), RGB(0, 0, 255));
  // Bringing the lower one up repaints it over the other.
  SetWindowPos(low, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  pump_messages();
  // The part that was covered is erased with the class brush when it comes into view, hence red
  // and not the black filled in before.
  EXPECT_EQ(screen_pixel(75, 75), RGB(255, 0, 0));
  // Moving it away shows the other one again.
  MoveWindow(low, 300, 300, 100, 100, TRUE);
  pump_messages();
  EXPECT_EQ(screen_pixel(75, 75), RGB(0, 0, 255));
  EXPECT_EQ(screen_pixel(25, 25), GetSysColor(COLOR_BACKGROUND));
  // This is point 25,25 of the moved window, which was filled black earlier; red shows that it has
  // been repainted since.
  EXPECT_EQ(screen_pixel(325, 325), RGB(255, 0, 0));
  DestroyWindow(low);
  DestroyWindow(high);
}

TEST_F(PaintTest, ChildWithoutBackgroundShowsTheParent) {
  register_class("PARENT", 0, CreateSolidBrush(RGB(255, 0, 0)));
  register_class("NOKID", 0, 0);
  HWND p = make("PARENT", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  // With no brush the child erases nothing, so the red its parent painted stays visible. The
  // handle is not kept, because destroying the parent destroys the child.
  make("NOKID", WS_CHILD | WS_VISIBLE, 100, 100, 40, 40, p);
  pump_messages();
  EXPECT_EQ(screen_pixel(120, 120), RGB(255, 0, 0));
  DestroyWindow(p);
}

TEST_F(PaintTest, ClipChildrenAndSiblings) {
  register_class("PARENT", 0, CreateSolidBrush(RGB(255, 0, 0)));
  register_class("KID", 0, CreateSolidBrush(RGB(0, 255, 0)));
  HWND p = make("PARENT", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200);
  make("KID", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p);
  pump_messages();
  EXPECT_EQ(screen_pixel(30, 30), RGB(0, 255, 0));
  // The DC of a WS_CLIPCHILDREN window leaves out the children's areas, so a fill of the whole
  // client area goes around the child.
  HDC dc = GetDC(p);
  RECT all{0, 0, 200, 200};
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(p, dc);
  EXPECT_EQ(screen_pixel(30, 30), RGB(0, 255, 0));  // WS_CLIPCHILDREN keeps the child
  EXPECT_EQ(screen_pixel(5, 5), RGB(0, 0, 0));
  // Siblings: a WS_CLIPSIBLINGS child does not draw over the sibling above it.
  HWND s = make("KID", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 40, 40, 50, 50, p);
  pump_messages();
  // Puts the new child below the first. They share the area from 40 to 60, so 45,45 belongs to the
  // upper child and 80,80 to this one alone.
  SetWindowPos(s, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  pump_messages();
  HDC sd = GetDC(s);
  // The rectangle is the parent's and larger than this 50 by 50 child; the DC clips the fill to
  // the child.
  FillRect(sd, &all, HBRUSH(GetStockObject(GRAY_BRUSH)));
  ReleaseDC(s, sd);
  EXPECT_EQ(screen_pixel(45, 45), RGB(0, 255, 0));      // the first child, above
  EXPECT_EQ(screen_pixel(80, 80), RGB(128, 128, 128));  // the sibling's own part
  DestroyWindow(p);
}

TEST_F(PaintTest, FrameAndCaptionAreDrawn) {
  register_class("FRAMED");
  HWND w = make("FRAMED", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 200, 150);
  pump_messages();
  EXPECT_GE(recorder().count(WM_NCPAINT), 1);
  display::NcLayout L = display::nc_layout(w);
  // Offsets from the window's corner: the sizing frame takes 4 pixels, and the client area begins
  // at 23.
  EXPECT_EQ(L.caption.top, 4);
  EXPECT_EQ(L.client.top, 23);
  EXPECT_EQ(L.maxbox.right - L.maxbox.left, 18);
  // Active caption colour in the caption, black outer frame.
  EXPECT_EQ(screen_pixel(20 + 100, 20 + 6), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(screen_pixel(20, 20), RGB(0, 0, 0));
  // 2 pixels in from the left and 60 down is the middle of the sizing border, below the caption.
  EXPECT_EQ(screen_pixel(20 + 2, 20 + 60), GetSysColor(COLOR_ACTIVEBORDER));
  // Hit-testing of the parts.
  auto hit = [&](int x, int y) { return int(int16_t(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(20 + x, 20 + y)))); };
  // hit() adds the window's position of 20,20, because WM_NCHITTEST takes screen coordinates; the
  // arguments here count from the window's corner.
  EXPECT_EQ(hit(100, 10), HTCAPTION);
  EXPECT_EQ(hit(8, 10), HTSYSMENU);
  EXPECT_EQ(hit(200 - 10, 10), HTMAXBUTTON);
  EXPECT_EQ(hit(200 - 30, 10), HTMINBUTTON);
  EXPECT_EQ(hit(100, 80), HTCLIENT);
  EXPECT_EQ(hit(1, 80), HTLEFT);
  EXPECT_EQ(hit(1, 1), HTTOPLEFT);
  // The last pixel of the 200 by 150 window, as right and bottom are exclusive.
  EXPECT_EQ(hit(199, 149), HTBOTTOMRIGHT);
  EXPECT_EQ(hit(300, 300), HTNOWHERE);
  DestroyWindow(w);
}

TEST_F(PaintTest, InactiveCaptionWhenAnotherWindowIsActive) {
  register_class("FRAMED");
  HWND a = make("FRAMED", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  HWND b = make("FRAMED", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 100);
  pump_messages();
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(screen_pixel(100, 8), GetSysColor(COLOR_INACTIVECAPTION));
  // x 400 is 100 pixels into b, which starts at 300, the same place in the caption as in a.
  EXPECT_EQ(screen_pixel(400, 8), GetSysColor(COLOR_ACTIVECAPTION));
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnce) {
  register_class("UPD");
  int paints = 0;
  // Only counts: false lets DefWindowProc handle WM_PAINT and validate the window. Otherwise the
  // second UpdateWindow would still find an invalid area and paint again.
  recorder().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_PAINT) ++paints;
    return false;
  };
  HWND w = make("UPD", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
  // No messages are pumped in this test, so the paint must come from within UpdateWindow itself.
  UpdateWindow(w);
  EXPECT_EQ(paints, 1);
  UpdateWindow(w);
  EXPECT_EQ(paints, 1);
  DestroyWindow(w);
}

TEST_F(PaintTest, HiddenWindowsAreNotPainted) {
  register_class("HID");
  HWND w = make("HID", WS_POPUP, 0, 0, 40, 40);
  InvalidateRect(w, nullptr, TRUE);
  pump_messages();
  // Invalidating a hidden window brings no WM_PAINT; it gets its single one after it is shown.
  EXPECT_EQ(recorder().count(WM_PAINT), 0);
  ShowWindow(w, SW_SHOW);
  pump_messages();
  EXPECT_EQ(recorder().count(WM_PAINT), 1);
  DestroyWindow(w);
}

TEST_F(PaintTest, ScrollWindowMovesPixelsAndInvalidatesTheRest) {
  register_class("SCROLL");
  std::vector<RECT> painted;
  recorder().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    painted.push_back(ps.rcPaint);
    EndPaint(h, &ps);
    *r = 0;
    return true;
  };
  HWND w = make("SCROLL", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50);
  pump_messages();
  // Forgets the first full paint, so the only rectangle left to check is the one the scroll
  // causes.
  painted.clear();
  HDC dc = GetDC(w);
  SetPixel(dc, 50, 10, RGB(255, 0, 0));
  ReleaseDC(w, dc);
  RECT rc{0, 0, 100, 50};
  ScrollWindow(w, -10, 0, &rc, &rc);
  // Read before messages are pumped: the pixel moves from 50 to 40 during the ScrollWindow call
  // and not by a repaint.
  EXPECT_EQ(screen_pixel(40, 10), RGB(255, 0, 0));
  pump_messages();
  ASSERT_EQ(painted.size(), 1u);
  // Moving everything 10 to the left uncovers only the strip from 90 to 100, and that is all that
  // gets repainted.
  EXPECT_EQ(painted[0].left, 90);
  EXPECT_EQ(painted[0].right, 100);
  DestroyWindow(w);
}

TEST_F(PaintTest, OwnDcKeepsItsAttributes) {
  register_class("OWN", CS_OWNDC);
  HWND w = make("OWN", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
  HDC a = GetDC(w);
  SetTextColor(a, RGB(1, 2, 3));
  // With CS_OWNDC the release does not reset the DC, so the next GetDC returns the same handle
  // with the text colour still set.
  ReleaseDC(w, a);
  HDC b = GetDC(w);
  EXPECT_EQ(a, b);
  EXPECT_EQ(GetTextColor(b), RGB(1, 2, 3));
  ReleaseDC(w, b);
  DestroyWindow(w);
}

}  // namespace
}  // namespace win::test

namespace win::test {
namespace {

class IconTest : public GdiTest {};

// A minimised window shows its icon, with its title under it, and none of its children or its own
// client painting; restored, all of it comes back.
TEST_F(IconTest, AnIconicWindowDrawsItsIconAndTitleNotItsChildren) {
  // Green stands for the child and red for the parent's background, so the counts below tell which
  // of them shows through the icon.
  const COLORREF green = RGB(0, 255, 0), red = RGB(255, 0, 0);
  register_class("PARENT", 0, CreateSolidBrush(red));
  register_class("KID", 0, CreateSolidBrush(green));
  HWND p = CreateWindow("PARENT", "Network Map", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, 0, 0, 0,
                        nullptr);
  HWND kid = CreateWindow("KID", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, p, 0, 0, nullptr);
  pump_messages();
  ShowWindow(p, SW_MINIMIZE);
  pump_messages();
  // The client keeps painting and drawing (a timer, say): none of it shows on the icon.
  InvalidateRect(p, nullptr, TRUE);
  InvalidateRect(kid, nullptr, TRUE);
  HDC dc = GetDC(p);
  RECT all{0, 0, 300, 200};
  // Black is a third marker, for drawing straight into the minimised window's DC.
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(p, dc);
  pump_messages();
  RECT icon;
  GetWindowRect(p, &icon);
  ASSERT_EQ(icon.right - icon.left, GetSystemMetrics(SM_CXICON));
  int kid_pixels = 0, red_pixels = 0, black_pixels = 0, other = 0;
  for (int y = icon.top; y < icon.bottom; ++y)
    for (int x = icon.left; x < icon.right; ++x) {
      const COLORREF c = screen_pixel(x, y);
      kid_pixels += c == green;
      red_pixels += c == red;
      black_pixels += c == RGB(0, 0, 0);
      // Counts everything that is not desktop, so a pixel may be in this count and in one of those
      // above.
      other += c != GetSysColor(COLOR_BACKGROUND);
    }
  EXPECT_EQ(kid_pixels, 0);
  EXPECT_EQ(red_pixels, 0);
  EXPECT_GT(other, 0) << "the icon is drawn";
  // The icon may have some black of its own, so the limit is half of its 32 by 32 pixels, 512; a
  // fill that got through would give 1024.
  EXPECT_LT(black_pixels, 32 * 32 / 2) << "not the client's black fill";
  // The title, in the window colour, under the icon.
  int title_pixels = 0;
  // The strip is 16 pixels high and reaches 24 past the icon on both sides, since a title can be
  // wider than its icon.
  for (int y = icon.bottom; y < icon.bottom + 16; ++y)
    for (int x = icon.left - 24; x < icon.right + 24; ++x) title_pixels += screen_pixel(x, y) == GetSysColor(COLOR_WINDOW);
  EXPECT_GT(title_pixels, 10);
  // A click on the icon is the icon's, not a child's.
  POINT at{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
  EXPECT_EQ(WindowFromPoint(at), p);
  ShowWindow(p, SW_RESTORE);
  pump_messages();
  // Read after the restore, when the child is back at its place in the normal window.
  RECT kr;
  GetWindowRect(kid, &kr);
  EXPECT_EQ(screen_pixel(kr.left + 10, kr.top + 10), green);
  // The desktop under the old title is clean again.
  title_pixels = 0;
  // The same strip as before, at the old icon's place. Points inside the restored window are left
  // out, because the window colour may rightly appear there.
  for (int y = icon.bottom; y < icon.bottom + 16; ++y)
    for (int x = icon.left - 24; x < icon.right + 24; ++x)
      if (!PtInRect(&kr, POINT{x, y})) {
        RECT wr;
        GetWindowRect(p, &wr);
        if (!PtInRect(&wr, POINT{x, y})) title_pixels += screen_pixel(x, y) == GetSysColor(COLOR_WINDOW);
      }
  EXPECT_EQ(title_pixels, 0);
  DestroyWindow(p);
}

}  // namespace
}  // namespace win::test

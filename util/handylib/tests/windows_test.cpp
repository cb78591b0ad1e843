// Tests of HANDYLIB's rectangle alignment, window placement, dialog-item numbers and window bytes.
#include <cstring>
#include <string>

#include "handylib_fixture.h"

namespace {

using handylib_test::HandyLibTest;

bool rect_is(const RECT& r, int l, int t, int rr, int b) {
  return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

TEST_F(HandyLibTest, AlignRectMovesWithoutResizing) {
  const RECT ref{100, 200, 301, 401};  // 201 x 201
  struct Case {
    int16_t mode;
    RECT want;
  };
  // The rectangle is 20 x 11 at (5, 7).
  const Case cases[] = {
      {ALIGN_LEFTS, {100, 7, 120, 18}},        {ALIGN_RIGHTS, {281, 7, 301, 18}},
      {ALIGN_TOPS, {5, 200, 25, 211}},         {ALIGN_BOTTOMS, {5, 390, 25, 401}},
      {ALIGN_LEFT_TO_RIGHT, {301, 7, 321, 18}}, {ALIGN_RIGHT_TO_LEFT, {80, 7, 100, 18}},
      {ALIGN_TOP_TO_BOTTOM, {5, 401, 25, 412}}, {ALIGN_BOTTOM_TO_TOP, {5, 189, 25, 200}},
      {ALIGN_HCENTER, {190, 7, 210, 18}},      {ALIGN_VCENTER, {5, 295, 25, 306}},
      {ALIGN_CENTER, {190, 295, 210, 306}},    {12, {5, 7, 25, 18}},
      {0, {5, 7, 25, 18}},
  };
  for (const Case& c : cases) {
    RECT r{5, 7, 25, 18};
    EXPECT_EQ(HL(ALIGN_RECT)(&r, &ref, c.mode), &r);
    EXPECT_TRUE(rect_is(r, c.want.left, c.want.top, c.want.right, c.want.bottom))
        << "mode " << c.mode << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  RECT r{0, 0, 10, 10};
  HL(ALIGN_RECTPOINT)(&r, POINT{50, 60}, ALIGN_CENTER);
  EXPECT_TRUE(rect_is(r, 45, 55, 55, 65));
  POINT p{};
  HL(ALIGN_POINTRECT)(&p, &ref, ALIGN_RIGHTS);
  EXPECT_EQ(p.x, 301);
  EXPECT_EQ(p.y, 0);
}

TEST_F(HandyLibTest, OverhangNamesTheSides) {
  const RECT bounds{0, 0, 100, 100};
  struct Case {
    RECT r;
    WORD bits;
  };
  const Case cases[] = {{{10, 10, 90, 90}, 0},
                        {{-1, 10, 90, 90}, OVERHANG_LEFT},
                        {{10, -1, 101, 90}, OVERHANG_TOP | OVERHANG_RIGHT},
                        {{-5, -5, 105, 105}, OVERHANG_TOP | OVERHANG_LEFT | OVERHANG_RIGHT | OVERHANG_BOTTOM}};
  for (const Case& c : cases) EXPECT_EQ(HL(ALIGN_RECTOVERHANG)(&c.r, &bounds), c.bits);
}

TEST_F(HandyLibTest, WindowRecordsAndRects) {
  const WINRECT wr{10, 20, 30, 40};
  RECT r;
  HL(WNDRECT_WINRECTTORECT)(&wr, &r);
  EXPECT_TRUE(rect_is(r, 10, 20, 40, 60));
  WINRECT back{};
  HL(WNDRECT_RECTTOWINRECT)(&r, &back);
  EXPECT_EQ(back.x, 10);
  EXPECT_EQ(back.w, 30);
  EXPECT_EQ(back.h, 40);
}

TEST_F(HandyLibTest, SeventeenNewWindowPositionsCycle) {
  const POINT want[16] = {{0, 50},  {300, 50},  {0, 170},  {300, 170}, {20, 70},  {320, 70},
                          {20, 190}, {320, 190}, {40, 90},  {340, 90},  {40, 210}, {340, 210},
                          {60, 110}, {360, 110}, {60, 230}, {360, 230}};
  for (const POINT& w : want) {
    const POINT p = HL(NEWWINDOWPOSITION)();
    EXPECT_EQ(p.x, w.x);
    EXPECT_EQ(p.y, w.y);
  }
  const POINT again = HL(NEWWINDOWPOSITION)();
  EXPECT_EQ(again.x, 0);
  EXPECT_EQ(again.y, 50);
}

class PlacementTest : public HandyLibTest {
 protected:
  void SetUp() override {
    HandyLibTest::SetUp();
    util_test::register_class("Placed", nullptr);
    m_cx = GetSystemMetrics(SM_CXSCREEN);
    m_cy = GetSystemMetrics(SM_CYSCREEN);
  }
  HWND top_level(int x, int y, int w, int h) {
    return CreateWindow("Placed", "", WS_OVERLAPPED, x, y, w, h, 0, 0, 0, nullptr);
  }
  RECT rect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
  }
  int m_cx = 0, m_cy = 0;
};

TEST_F(PlacementTest, CenterWindowKeepsTheWindowOnTheScreen) {
  HWND ref = top_level(100, 100, 400, 300);
  struct Case {
    int w, h;
    int x, y;
  };
  const Case cases[] = {
      {200, 100, 200, 200},                      // centred on the reference
      {m_cx - 100, 50, 0, 225},                  // the centring gave -50
      {50, m_cy - 10, 275, 0},
      {m_cx, 50, 0, 225},
  };
  for (const Case& c : cases) {
    HWND w = top_level(0, 0, c.w, c.h);
    HL(CENTERWINDOW)(ref, w);
    const RECT r = rect(w);
    EXPECT_EQ(r.left, c.x) << c.w;
    EXPECT_EQ(r.top, c.y) << c.h;
    EXPECT_EQ(r.right - r.left, c.w);
  }
  HWND corner = top_level(0, 0, 100, 100);
  HWND small_ref = top_level(0, 0, 20, 20);
  HL(CENTERWINDOW)(small_ref, corner);
  EXPECT_EQ(rect(corner).left, 0);  // the centring never gives a negative position
  EXPECT_EQ(rect(corner).top, 0);
  HL(CENTERWINDOW)(ref, 0);  // nothing happens
}

TEST_F(PlacementTest, WinOnScreenMovesOnlyWhatSticksOut) {
  struct Case {
    int x, y, w, h;
    int want_x, want_y;
  };
  const Case cases[] = {
      {10, 10, 100, 100, 10, 10},
      {-30, 10, 100, 100, 0, 10},
      {m_cx - 50, 10, 100, 100, m_cx - 100, 10},
      {20, m_cy - 20, 100, 100, 20, m_cy - 100},
      {20, 20, m_cx, 100, 0, 20},
      {20, -5, 100, 100, 20, 0},
  };
  for (const Case& c : cases) {
    HWND w = top_level(c.x, c.y, c.w, c.h);
    EXPECT_EQ(HL(WNDRECT_WINONSCREEN)(w), c.want_x);
    const RECT r = rect(w);
    EXPECT_EQ(r.left, c.want_x);
    EXPECT_EQ(r.top, c.want_y);
    EXPECT_EQ(r.right - r.left, c.w);
  }
}

TEST_F(PlacementTest, MoveHcPutsTheButtonsInTheCorner) {
  HWND dlg = CreateWindow("Placed", "", WS_POPUP, 0, 0, 300, 200, 0, 0, 0, nullptr);
  RECT client;
  GetClientRect(dlg, &client);
  HWND ok = CreateWindow("Placed", "", WS_CHILD, 0, 0, 60, 20, dlg, 1, 0, nullptr);
  HWND cancel = CreateWindow("Placed", "", WS_CHILD, 0, 0, 50, 20, dlg, 2, 0, nullptr);
  const POINT p = HL(WNDRECT_MOVEHC)(dlg, 1, 2, 8);
  RECT rc = rect(cancel), ro = rect(ok);
  POINT origin{0, 0};
  ClientToScreen(dlg, &origin);
  EXPECT_EQ(rc.right - origin.x, client.right - 8);
  EXPECT_EQ(rc.bottom - origin.y, client.bottom - 8);
  EXPECT_EQ(ro.right, rc.left - 8);
  EXPECT_EQ(ro.top, rc.top);
  EXPECT_EQ(p.x, ro.left - origin.x - 8);
  EXPECT_EQ(p.y, ro.top - origin.y);
  // Without the right item the left one takes the corner.
  DestroyWindow(cancel);
  HL(WNDRECT_MOVEHC)(dlg, 1, 2, 8);
  EXPECT_EQ(rect(ok).right - origin.x, client.right - 8);
}

TEST_F(PlacementTest, ScreenRectAndRectToWindow) {
  HWND parent = top_level(50, 60, 200, 200);
  HWND child = CreateWindow("Placed", "", WS_CHILD, 10, 20, 30, 40, parent, 1, 0, nullptr);
  POINT origin{};
  RECT r{};
  HL(WNDRECT_SCREENRECT)(child, &origin, &r);
  POINT expect{0, 0};
  ClientToScreen(child, &expect);
  EXPECT_EQ(origin.x, expect.x);
  EXPECT_EQ(origin.y, expect.y);
  EXPECT_EQ(r.left, expect.x);
  EXPECT_EQ(r.right - r.left, 30);
  RECT in_child{0, 0, 5, 5};
  HL(WNDRECT_RECTTOWINDOW)(parent, child, &in_child);
  EXPECT_EQ(in_child.left, 10);
  EXPECT_EQ(in_child.top, 20);
  EXPECT_EQ(in_child.right, 15);
}

class DialogItemTest : public HandyLibTest {
 protected:
  void SetUp() override {
    HandyLibTest::SetUp();
    util_test::register_class("Item", nullptr, 4);
    m_dlg = CreateWindow("Item", "", WS_POPUP, 0, 0, 100, 100, 0, 0, 0, nullptr);
    m_item = CreateWindow("Item", "", WS_CHILD, 0, 0, 10, 10, m_dlg, 5, 0, nullptr);
  }
  void show(const std::string& text) { SetWindowText(m_item, text.c_str()); }
  std::string shown() {
    char t[128];
    GetWindowText(m_item, t, sizeof t);
    return t;
  }
  HWND m_dlg = 0, m_item = 0;
};

TEST_F(DialogItemTest, ReadsSignedNumbers) {
  struct Case {
    const char* text;
    int16_t negative_allowed;
    int ok;
    LONG value;
  };
  const Case cases[] = {
      {"123", 0, 1, 123},   {"  -  45", 1, 1, -45}, {"-45", 0, 0, 0}, {"12a", 1, 0, 0}, {"", 1, 0, 0},
      {"-", 1, 0, 0},       {"12 ", 1, 0, 0},       {"  7", 0, 1, 7},
  };
  for (const Case& c : cases) {
    show(c.text);
    int16_t ok = 9;
    const LONG v = HL(GETDLGITEMLONG)(m_dlg, 5, &ok, c.negative_allowed);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  show(std::string(81, '1'));
  int16_t ok = 9;
  HL(GETDLGITEMLONG)(m_dlg, 5, &ok, 1);
  EXPECT_EQ(ok, 0);
}

TEST_F(DialogItemTest, ReadsUnsignedAndHexNumbers) {
  struct Case {
    const char* text;
    int ok;
    DWORD value;
  };
  const Case ulongs[] = {{"4294967295", 1, 4294967295u}, {"4294967296", 0, 0}, {"-1", 0, 0}, {" 10", 1, 10}, {"x", 0, 0}};
  for (const Case& c : ulongs) {
    show(c.text);
    int16_t ok = 9;
    const DWORD v = HL(GETDLGITEMULONG)(m_dlg, 5, &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  const Case hexes[] = {{"  1aF", 1, 0x1AF}, {"ffff", 1, 0xFFFF}, {"12g", 0, 0}, {"", 0, 0}};
  for (const Case& c : hexes) {
    show(c.text);
    int16_t ok = 9;
    const WORD v = HL(GETDLGITEMHEX)(m_dlg, 5, &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  show("12");
  EXPECT_EQ(HL(GETDLGITEMHEX)(m_dlg, 5, nullptr), 0x12);
}

TEST_F(DialogItemTest, WritesNumbersAndUpdatesOnlyChangedText) {
  HL(SETDLGITEMLONG)(m_dlg, 5, -5, 1);
  EXPECT_EQ(shown(), "-5");
  HL(SETDLGITEMLONG)(m_dlg, 5, -5, 0);
  EXPECT_EQ(shown(), "4294967291");
  HL(UPDATEDLGITEMLONG)(m_dlg, 5, 77, 1);
  EXPECT_EQ(shown(), "77");
  EXPECT_EQ(HL(UPDATEDLGITEMTEXT)(m_dlg, 5, "77"), 0);
  EXPECT_EQ(HL(UPDATEDLGITEMTEXT)(m_dlg, 5, "78"), 1);
  EXPECT_EQ(shown(), "78");
}

TEST_F(DialogItemTest, WindowBytesKeepTheHighByte) {
  SetWindowWord(m_item, 2, 0xAB12);
  EXPECT_EQ(HL(SETWINDOWBYTE)(m_item, 2, 0x34), 0x12);
  EXPECT_EQ(GetWindowWord(m_item, 2), 0xAB34);
  EXPECT_EQ(HL(GETWINDOWBYTE)(m_item, 2), 0xAB34);
}

}  // namespace

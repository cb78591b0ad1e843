// The library's start-up and its simple controls as a user sees them: the coloured text in its
// alignments and colours, the shadow box's frame and press, the shared font's use count, the icon
// buttons with their overlays, pressed by injected clicks.
#include <cstring>

#include "widgets_fixture.h"

namespace {

using widgets_test::told;
using widgets_test::WidgetsTest;

constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF WHITE = RGB(255, 255, 255);

// Helpers shared by the tests below. Windows are made as children of the fixture's parent, and
// colours are read back from painted pixels, so queued paints must be handled before a result is
// compared.
class TextTest : public WidgetsTest {
 protected:
  // For a child window the menu argument of CreateWindow carries the control id, hence the cast of
  // id.
  HWND helvtext(const char* text, DWORD style, int x, int y, int cx, int cy, int id = 10) {
    HWND h = CreateWindow(W(HT_GET)(), text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent(), static_cast<HMENU>(id),
                          0, nullptr);
    // The first paint waits in the queue until messages are pumped; without this a caller would
    // read pixels before the text is drawn.
    win::pump_messages();
    return h;
  }
  // Asked of the system at each use, so the expectations hold under whatever window colour is set.
  static COLORREF window_colour() { return GetSysColor(COLOR_WINDOW); }
  static RECT client(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    return r;
  }
  // Two windows show the same client pixels.
  static bool same_pixels(HWND a, HWND b) {
    // Only the first window's client area is walked, so callers must pass two windows of equal
    // size: extra pixels in a larger second one would go unseen.
    const RECT r = client(a);
    for (int y = 0; y < r.bottom; ++y)
      for (int x = 0; x < r.right; ++x)
        if (pixel(a, x, y) != pixel(b, x, y)) return false;
    return true;
  }
};

TEST_F(TextTest, TheEightClassesAreGlobalAndTheNameFunctionsGiveTwoOfThem) {
  EXPECT_STREQ(W(HT_GET)(), "helvtext");
  EXPECT_STREQ(W(SH_GET)(), "shadow");
  // Windows of another module's instance (the test's, 0) are made from them by name.
  for (const char* cls : {"helvtext", "shadow", "iconbtn", "iconbtnsolid", "devtitle", "bargraph", "piegraph"}) {
    // Created without WS_VISIBLE: this checks that the class can be found by name, not how it
    // draws.
    HWND h = CreateWindow(cls, "", WS_CHILD, 0, 0, 20, 20, parent(), 0, 0, nullptr);
    EXPECT_NE(h, 0) << cls;
    DestroyWindow(h);
  }
  // The eighth class is checked through its registration instead of by making a window. The extra
  // bytes are per-window storage reached by offset, so their number is part of how a class keeps
  // its state.
  WNDCLASS wc{};
  EXPECT_TRUE(GetClassInfo(0, "MorvaneGraph", &wc));
  EXPECT_EQ(wc.cbWndExtra, 10);
  for (const char* cls : {"helvtext", "iconbtn"}) {
    ASSERT_TRUE(GetClassInfo(0, cls, &wc)) << cls;
    EXPECT_TRUE(wc.style & CS_GLOBALCLASS) << cls;
    EXPECT_EQ(wc.cbWndExtra, 8) << cls;
  }
  ASSERT_TRUE(GetClassInfo(0, "iconbtn", &wc));
  // With no class brush, default background erasing paints nothing.
  EXPECT_EQ(wc.hbrBackground, 0) << "the parent's pixels stay under the icon";
}

TEST_F(TextTest, TheSharedFontCountsItsUsesAndLivesWhileOneRemains) {
  // Needs a start with no use of the shared font outstanding, since the counts below are exact.
  EXPECT_EQ(W(HELVTEXT_GET_FONT)(), 0);
  EXPECT_EQ(W(HELVTEXT_DESTROY_FONT)(), 0) << "a count of 0 stays 0";
  const HFONT f = W(HELVTEXTCREATEFONT)();
  ASSERT_NE(f, 0);
  EXPECT_EQ(W(HELVTEXTCREATEFONT)(), f) << "a second use shares the font";
  // The third use: two explicit ones and this window's. Destroying the window gives its use back,
  // so the next explicit release returns 1; had the window kept its use, it would return 2.
  HWND h = helvtext("x", 0, 0, 0, 40, 16);
  EXPECT_EQ(W(HELVTEXT_GET_FONT)(), f) << "a helvtext takes a use of the same font";
  DestroyWindow(h);
  EXPECT_EQ(W(HELVTEXT_DESTROY_FONT)(), 1);
  EXPECT_EQ(W(HELVTEXT_GET_FONT)(), f);
  EXPECT_EQ(W(HELVTEXT_DESTROY_FONT)(), 0);
  EXPECT_EQ(W(HELVTEXT_GET_FONT)(), 0);
  // These fonts stand outside the shared count. The caller owns each of them, which is why both
  // are deleted at the end.
  const HFONT own1 = W(HELVTEXT_CREATE_FONT)(), own2 = W(HELVTEXT_CREATE_FONT)();
  EXPECT_NE(own1, own2) << "a new font each call";
  LOGFONT lf{};
  ASSERT_GT(GetObject(own1, sizeof lf, &lf), 0);
  // A positive height asks for the height of the character cell; a negative one would mean the
  // characters without their internal leading.
  EXPECT_EQ(lf.lfHeight, 10);
  EXPECT_EQ(lf.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  EXPECT_STREQ(lf.lfFaceName, "Helv");
  DeleteObject(own1);
  DeleteObject(own2);
}

TEST_F(TextTest, AlignmentComesFromTheLowWordOfTheStyle) {
  struct Case {
    DWORD style;
    const char* what;
    int want_left;   // -1: not checked
    int want_right;  // from the right edge
  };
  // A 100-pixel control: left-aligned text starts at the edge, right-aligned ends there, centred
  // text leaves the same room on both sides; style 3 is neither 1 nor 2, so it is left-aligned.
  for (const Case& c : {Case{0, "left", 0, -1}, Case{1, "centre", -1, -1}, Case{2, "right", -1, 0}, Case{3, "style 3", 0, -1}}) {
    HWND h = helvtext("Hub", c.style, 10, 10, 100, 16);
    // Without a border the client columns run from 0 to 99. A negative first column means no black
    // was found, so the assertion after this stops the later arithmetic from judging an empty
    // control.
    const auto [first, last] = columns_with(h, client(h), BLACK);
    ASSERT_GE(first, 0) << c.what;
    if (c.want_left >= 0) {
      // One column of slack, as a glyph may leave a blank column before its first stroke.
      EXPECT_LE(first - c.want_left, 1) << c.what;
    }
    if (c.want_right >= 0) {
      // With want_right at 0 the last black column must be 98 or 99.
      EXPECT_GE(last, 100 - 2 - c.want_right) << c.what;
    }
    if (c.style == 1) {
      // The room on the left is first and on the right 99 - last. Text in columns 40 to 58 leaves
      // 40 and 41, a difference of 1, which passes.
      EXPECT_LE(std::abs(first - (99 - last)), 2) << "centred";
    }
    if (c.style == 0 || c.style == 3) {
      // Centred text would reach past the middle and right-aligned text would end near 99, so
      // ending before column 50 rules out both.
      EXPECT_LT(last, 50) << c.what;
    }
    DestroyWindow(h);
  }
}

TEST_F(TextTest, TextStartsAtTheTopAndBreaksOnlyAtLineEnds) {
  HWND one = helvtext("Hub", 0, 10, 10, 100, 40);
  const auto [top, bottom] = rows_with(one, client(one), BLACK);
  // A 10-pixel line centred in 40 rows would start near row 15, well clear of this limit.
  EXPECT_LT(top, 4) << "no single-line centring: the text stays at the top";
  HWND two = helvtext("Hub\r\nRing", 0, 120, 10, 100, 40);
  const auto [top2, bottom2] = rows_with(two, client(two), BLACK);
  // The first line keeps its place when a second is added, so the text grows downwards only.
  EXPECT_EQ(top2, top);
  EXPECT_GT(bottom2, bottom + 6) << "a second line under the first";
}

TEST_F(TextTest, ABorderNarrowsTheTextByOnePixel) {
  HWND plain = helvtext("Hub", 0, 10, 10, 100, 16);
  HWND framed = helvtext("Hub", WS_BORDER, 10, 40, 100, 16);
  // Client coordinates already leave out the window's border, so the one-pixel shift measured next
  // is added by the control's own drawing.
  const RECT inside{0, 0, client(framed).right, client(framed).bottom};
  EXPECT_EQ(columns_with(framed, inside, BLACK).first, columns_with(plain, client(plain), BLACK).first + 1);
  HWND right_plain = helvtext("Hub", 2, 10, 70, 100, 16);
  // Two pixels larger each way, so that the client area inside the border is again 100 by 16 and
  // the right edges of both controls share the same column number.
  HWND right_framed = helvtext("Hub", 2 | WS_BORDER, 10, 100, 102, 18);
  EXPECT_EQ(columns_with(right_framed, client(right_framed), BLACK).second,
            columns_with(right_plain, client(right_plain), BLACK).second - 1);
}

TEST_F(TextTest, ColoursAreStoredShownAndTheSameColourTwiceDoesNotRepaint) {
  HWND h = helvtext("Segment 1", 0, 10, 10, 100, 16);
  EXPECT_EQ(W(HELVTEXT_COLOR_GET)(h), BLACK);
  EXPECT_EQ(W(HELVTEXT_BKGRD_COLORGET)(h, 0), window_colour());
  // The setter returns 1 when the colour changes and 0, as checked further down, when it is
  // already the stored one.
  EXPECT_EQ(W(HELVTEXT_COLOR_SET)(h, RGB(255, 0, 0)), 1);
  EXPECT_EQ(W(HELVTEXT_BKGRD_COLORSET)(h, RGB(255, 255, 0)), 1);
  win::pump_messages();
  EXPECT_EQ(W(HELVTEXT_COLOR_GET)(h), RGB(255, 0, 0));
  EXPECT_EQ(W(HELVTEXT_BKGRD_COLORGET)(h, 0), RGB(255, 255, 0));
  EXPECT_GT(count_colour(h, client(h), RGB(255, 0, 0)), 10);
  // No black may remain: the old text has to be fully replaced, not drawn over in part.
  EXPECT_EQ(count_colour(h, client(h), BLACK), 0);
  // A point near the right edge, beyond the left-aligned text, so it shows the background.
  EXPECT_EQ(pixel(h, 95, 8), RGB(255, 255, 0));
  EXPECT_EQ(W(HELVTEXT_COLOR_SET)(h, RGB(255, 0, 0)), 0);
  RECT update{};
  // Must be asked before any pumping: a paint would empty the update region and hide a needless
  // invalidation. The earlier pump has already cleared what the real colour changes left.
  EXPECT_FALSE(GetUpdateRect(h, &update, FALSE)) << "nothing to repaint";
  EXPECT_EQ(SendMessage(h, WM_COMMAND, 4321, 0), 0) << "another command";
}

TEST_F(TextTest, LongTextsAreCutToWhatTheControlsDraw) {
  struct Case {
    const char* cls;
    int drawn;
    int total;
  };
  for (const Case c : {Case{"helvtext", 79, 85}, Case{"shadow", 39, 45}}) {
    std::string all;
    // The six characters past the limit are wide W's. For helvtext, indexes 0 to 78 are letters
    // and 79 to 84 are W, so drawing even one character too many would make the two windows
    // differ.
    for (int i = 0; i < c.total; ++i) all += static_cast<char>(i < c.drawn ? 'a' + i % 26 : 'W');
    // Narrow glyphs so that every character fits.
    for (char& ch : all) if (ch != 'W') ch = (ch % 2) ? 'i' : 'l';
    const std::string cut = all.substr(0, static_cast<size_t>(c.drawn));
    // Both windows have the same size, as same_pixels requires, and differ only in whether the
    // tail is passed in.
    HWND full = CreateWindow(c.cls, all.c_str(), WS_CHILD | WS_VISIBLE, 0, 10, 300, 20, parent(400, 200), 0, 0, nullptr);
    HWND part = CreateWindow(c.cls, cut.c_str(), WS_CHILD | WS_VISIBLE, 0, 40, 300, 20, parent(), 0, 0, nullptr);
    win::pump_messages();
    EXPECT_TRUE(same_pixels(full, part)) << c.cls;
    DestroyWindow(full);
    DestroyWindow(part);
  }
}

TEST_F(TextTest, ShadowBoxDrawsItsFrameAndShadowAndInvertsWhilePressed) {
  HWND box = W(SHADOW_CREATE)(0, parent(), "Reset", 21, 20, 20, 80, 30);
  ASSERT_NE(box, 0);
  win::pump_messages();
  // The four pixels lost each way are one for the frame on either side and two for the shadow.
  // Across, column 0 is frame, 1 to 76 client, 77 frame, 78 and 79 shadow.
  EXPECT_EQ(client(box).right, 76);
  EXPECT_EQ(client(box).bottom, 26);
  struct Probe {
    int x, y;
    bool black;
    const char* what;
  };
  // These points count from the window's corner, not the client's, because the frame and shadow
  // lie outside the client area.
  const Probe probes[] = {
      {0, 0, true, "frame top left"},   {77, 15, true, "frame right"},     {79, 15, true, "shadow right"},
      {78, 15, true, "shadow right"},   {40, 29, true, "shadow bottom"},   {40, 27, true, "frame bottom"},
      {79, 0, false, "above the shadow"}, {78, 1, false, "above the shadow"}, {0, 29, false, "left of the shadow"},
      {1, 28, false, "left of the shadow"}, {2, 2, false, "inside"},
  };
  for (const Probe& p : probes) EXPECT_EQ(window_pixel(box, p.x, p.y) == BLACK, p.black) << p.what << " " << p.x << "," << p.y;
  const COLORREF before = pixel(box, 3, 3);
  EXPECT_EQ(before, window_colour());
  // Injected clicks take screen coordinates, so the client point is converted first.
  POINT at{10, 10};
  ClientToScreen(box, &at);
  win::mouse_down(win::MouseButton::Left, at.x, at.y);
  win::pump_messages();
  // The exclusive-or flips each bit of the three colour bytes; white, for instance, becomes black.
  EXPECT_EQ(pixel(box, 3, 3), before ^ 0xFFFFFF) << "inverted while pressed";
  // A release out here reaches the box only while it holds the mouse capture, so this also checks
  // that pressing takes the capture.
  win::mouse_up(win::MouseButton::Left, at.x + 200, at.y + 100);  // outside the box
  win::pump_messages();
  EXPECT_EQ(pixel(box, 3, 3), before);
  // Press and release together give the parent exactly one message, with the control id in wParam,
  // the window in the low word of lParam and 0 in the high word.
  ASSERT_EQ(told().size(), 1u);
  EXPECT_EQ(told()[0].msg, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(told()[0].wp, 21);
  EXPECT_EQ(told()[0].lp, MAKELPARAM(box, 0));
  EXPECT_EQ(W(SHADOW_BKGRD_COLORSET)(box, RGB(0, 255, 255)), 1);
  win::pump_messages();
  EXPECT_EQ(W(SHADOW_BKGRD_COLORGET)(box, 0), RGB(0, 255, 255));
  EXPECT_EQ(pixel(box, 3, 3), RGB(0, 255, 255));
}

TEST_F(TextTest, IconButtonsInvertWhilePressedAndTellTheParentWhereverTheyAreReleased) {
  struct Case {
    const char* what;
    // The three creators share one signature, so a single pointer type lets the same steps run on
    // each.
    decltype(&ICONBTN_CREATE) create;
    bool inverts;
  };
  const Case cases[] = {{"ICONBTN_CREATE", W(ICONBTN_CREATE), true},
                        {"ICONBTN_DUMBCREATE", W(ICONBTN_DUMBCREATE), false},
                        {"ICONBTNSOLID_CREATE", W(ICONBTNSOLID_CREATE), false}};
  for (const Case& c : cases) {
    // Emptied for each creator, so that the count of one message below belongs to this button
    // alone.
    told().clear();
    HWND b = c.create(0, parent(), "poptext", 5, 20, 20, 9, 16);
    ASSERT_NE(b, 0) << c.what;
    win::pump_messages();
    EXPECT_EQ(pixel(b, 0, 0), BLACK) << c.what << ": the icon's frame";
    EXPECT_EQ(pixel(b, 4, 5), BLACK) << c.what << ": its first dot";
    // Sampled before the press, as the reference for both the inverted and the restored face.
    const COLORREF face = pixel(b, 3, 3);
    POINT at{4, 8};
    ClientToScreen(b, &at);
    win::mouse_down(win::MouseButton::Left, at.x, at.y);
    win::pump_messages();
    EXPECT_EQ(SendMessage(b, ICONBTN_MSG_ISPRESSED, 0, 0), 1) << c.what;
    const COLORREF pressed = c.inverts ? face ^ 0xFFFFFF : face;
    EXPECT_EQ(pixel(b, 3, 3), pressed) << c.what;
    // A repaint while pressed draws the same, and the release leaves the face as it was.
    InvalidateRect(b, nullptr, TRUE);
    // Paints at once instead of waiting for the queue. Drawing that merely toggled the pixels
    // already on screen would flip the face back here.
    UpdateWindow(b);
    EXPECT_EQ(pixel(b, 3, 3), pressed) << c.what << ": repainted while pressed";
    // Far outside the 9 by 16 button, so the pressed state can end only if the button still
    // receives the release.
    win::mouse_up(win::MouseButton::Left, at.x + 150, at.y + 80);
    win::pump_messages();
    EXPECT_EQ(SendMessage(b, ICONBTN_MSG_ISPRESSED, 0, 0), 0) << c.what;
    EXPECT_EQ(pixel(b, 3, 3), face) << c.what << ": released";
    ASSERT_EQ(told().size(), 1u) << c.what;
    EXPECT_EQ(told()[0].wp, 5) << c.what;
    EXPECT_EQ(told()[0].lp, MAKELPARAM(b, 0)) << c.what;
    // Repainting once more shows that the released state is what the button now draws, not just
    // what was left on screen.
    InvalidateRect(b, nullptr, TRUE);
    UpdateWindow(b);
    EXPECT_EQ(pixel(b, 3, 3), face) << c.what;
    DestroyWindow(b);
  }
}

TEST_F(TextTest, ANewIconNameShowsAtOnceAndAnUnknownOneLeavesOnlyTheOverlay) {
  HWND b = W(ICONBTNSOLID_CREATE)(0, parent(), "poptext", 5, 20, 20, 19, 16);
  win::pump_messages();
  EXPECT_EQ(pixel(b, 4, 5), BLACK);
  // Nothing is pumped before the pixels are read, so changing the text must itself bring about the
  // repaint.
  SetWindowText(b, "uparrow");
  EXPECT_EQ(pixel(b, 9, 4), BLACK) << "the up arrow's tip, without a message pumped";
  // The old icon's dot is gone: the new icon replaces the old one instead of being laid over it.
  EXPECT_NE(pixel(b, 4, 5), BLACK);
  SetWindowText(b, "no such icon");
  EXPECT_EQ(count_colour(b, RECT{0, 0, 19, 16}, BLACK), 0);
  // The overlay is passed in wParam and is drawn even though the name matches no icon.
  SendMessage(b, ICONBTN_MSG_OVERLAY, 7, 0);
  EXPECT_GT(count_colour(b, RECT{0, 0, 19, 16}, BLACK), 3) << "the overlay alone";
}

TEST_F(TextTest, IconButtonsAndTheirOverlays) {
  HWND p = parent(260, 120);
  struct Case {
    const char* icon;
    WORD overlay;
    int x;
  };
  const Case cases[] = {{"uparrow", 0, 8},        {"uparrow", 0x4100, 34},  {"uparrow", 7, 60},
                        {"uparrow", 255, 86},     {"uparrow", 254, 112},    {"poptext", 0, 140},
                        {"popdate", 0, 152},      {"poptime", 0, 164},      {"dnarrow", 0, 180},
                        {"filtblk12", 0, 206}};
  std::vector<HWND> buttons;
  for (const Case& c : cases) {
    // The size follows from the first letter of the name: f gives 32 by 16, p gives 9 by 16, and
    // the arrows get 19 by 13.
    HWND b = W(ICONBTNSOLID_CREATE)(0, p, c.icon, 1, static_cast<int16_t>(c.x), 8, c.icon[0] == 'f' ? 32 : c.icon[0] == 'p' ? 9 : 19,
                                    c.icon[0] == 'p' || c.icon[0] == 'f' ? 16 : 13);
    SendMessage(b, ICONBTN_MSG_OVERLAY, c.overlay, 0);
    buttons.push_back(b);
  }
  const char* row2[] = {"full_conn", "conn_left", "conn_right", "bypass", "filtfwd12", "filtfwd21", "filtblk21"};
  int x = 8;
  for (const char* icon : row2) {
    W(ICONBTNSOLID_CREATE)(0, p, icon, 1, static_cast<int16_t>(x), 34, 32, 16);
    x += 36;
  }
  // One pump paints both rows before any pixels are compared.
  win::pump_messages();
  // The overlays differ from the bare arrow and from each other, and show on the arrow itself: pixels
  // of the black arrow turn light around the black character.
  for (size_t i = 1; i < 5; ++i) {
    // Indexes 1 to 4 are the up arrows with an overlay, of the same size as the bare arrow at 0.
    // Reordering the table would break these comparisons.
    EXPECT_FALSE(same_pixels(buttons[0], buttons[i])) << cases[i].overlay;
    // Taking j below i compares each pair once, six pairs in all.
    for (size_t j = 1; j < i; ++j) EXPECT_FALSE(same_pixels(buttons[i], buttons[j])) << cases[i].overlay << " " << cases[j].overlay;
    // Counts the points that are black on the bare arrow and white under the overlay; a character
    // drawn only beside the arrow would leave this at 0.
    int lit = 0;
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 19; ++x) lit += pixel(buttons[0], x, y) == BLACK && pixel(buttons[i], x, y) == WHITE;
    EXPECT_GE(lit, 3) << "overlay " << cases[i].overlay << " on the arrow";
  }
  expect_golden(p, "iconbtn-overlays");
}

TEST_F(TextTest, TheTwoPushButtonFunctionsMakeStandardButtons) {
  HWND p = parent();
  HWND a = W(CREATEPUSHBUTTON)(p, "Apply", 10, 10, 31, BS_DEFPUSHBUTTON);
  HWND b = W(CREATEWHPUSHBUTTON)(p, "Close", 80, 10, 70, 24, 32, 0);
  // The first function takes no size, so 55 by 20 is its own fixed choice; the second must use the
  // size it was given.
  for (auto [h, cx, cy] : {std::tuple{a, 55, 20}, std::tuple{b, 70, 24}}) {
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right - r.left, cx);
    EXPECT_EQ(r.bottom - r.top, cy);
    char cls[16] = {};
    GetClassName(h, cls, sizeof cls);
    EXPECT_STREQ(cls, "button");
    EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_TABSTOP);
    // The buttons are created hidden, so it is left to the caller to show them.
    EXPECT_FALSE(GetWindowLong(h, GWL_STYLE) & WS_VISIBLE);
    // Neither call passes an instance; the buttons must carry the one of their parent.
    EXPECT_EQ(GetWindowWord(h, GWW_HINSTANCE), GetWindowWord(p, GWW_HINSTANCE));
  }
  // The low four bits of a button's style hold its type.
  EXPECT_EQ(GetWindowLong(a, GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetDlgCtrlID(b), 32);
}

TEST_F(TextTest, ColouredTextsAndShadowBoxes) {
  HWND p = parent(260, 130);
  struct Case {
    const char* text;
    DWORD style;
    COLORREF colour, back;
    int y;
  };
  const Case cases[] = {{"Left aligned", WS_BORDER, RGB(0, 0, 0), RGB(255, 255, 255), 8},
                        {"Centred", WS_BORDER | 1, RGB(255, 0, 0), RGB(255, 255, 255), 28},
                        {"Right aligned", WS_BORDER | 2, RGB(0, 0, 128), RGB(192, 192, 192), 48},
                        {"On yellow", 0, RGB(0, 128, 0), RGB(255, 255, 0), 68}};
  for (const Case& c : cases) {
    HWND h = CreateWindow("helvtext", c.text, WS_CHILD | WS_VISIBLE | c.style, 8, c.y, 120, 16, p, 0, 0, nullptr);
    // Colours are set before the pump, so the picture is taken with the final ones.
    W(HELVTEXT_COLOR_SET)(h, c.colour);
    W(HELVTEXT_BKGRD_COLORSET)(h, c.back);
  }
  W(SHADOW_CREATE)(0, p, "Reset", 1, 140, 8, 100, 26);
  HWND pressed = W(SHADOW_CREATE)(0, p, "Pressed", 2, 140, 44, 100, 26);
  win::pump_messages();
  POINT at{20, 10};
  ClientToScreen(pressed, &at);
  // The button is held down while the picture is compared, so the golden image contains the
  // pressed look, and it is let go only afterwards.
  win::mouse_down(win::MouseButton::Left, at.x, at.y);
  win::pump_messages();
  expect_golden(p, "helvtext-shadow");
  win::mouse_up(win::MouseButton::Left, at.x, at.y);
  win::pump_messages();
}

}  // namespace

namespace {

// Built on the plain session fixture because the test has to register its class first and then
// load the library itself.
class WidgetsLoadTest : public util_test::SessionTest {};

TEST_F(WidgetsLoadTest, AClassThatCannotBeRegisteredRefusesTheLoad) {
  // Another module's global "bargraph" is there first: WIDGETS' registration of it fails.
  WNDCLASS wc{};
  // A global class is visible to all modules, which is what makes the name clash with the
  // library's own.
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "bargraph";
  ASSERT_NE(RegisterClass(&wc), 0);
  // LoadLibrary reports failure by a value below 32; from 32 up it is an instance handle, which is
  // why only such a value is freed at the end.
  EXPECT_LT(LoadLibrary("WIDGETS"), 32);
  UnregisterClass("bargraph", 0);
  // The second load registers the library's classes afresh, so a global class left behind by the
  // refused load would get in its way.
  const HINSTANCE h = LoadLibrary("WIDGETS");
  EXPECT_GE(h, 32) << "and loads once the name is free";
  if (h >= 32) FreeLibrary(h);
}

}  // namespace

// Tests of HANDYLIB's display helpers: pop-up menus built from menu resources and tracked for an
// owner, the dialog-unit factor of a font and the text-extent debug line.
#if HANDYLIB_TEST_DISPLAY
#include <cmath>
#include <cstdio>

#include "display_fixture.h"

namespace {

using handylib_test::display_records;
using handylib_test::DisplayTest;

// Holds copied values rather than handles, so the entries can still be compared after the menu
// they came from is destroyed.
struct MenuItem {
  UINT id;
  std::string text;
  UINT state;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR bits
};

std::vector<MenuItem> items_of(HMENU menu) {
  std::vector<MenuItem> v;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[64] = {};
    // Entries are addressed by position because separators carry no usable command id; a lookup by
    // command could not reach them. The text is cut to 63 characters plus the NUL.
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    // The mask drops the other state bits, so a plain entry compares equal to 0 and a greyed one
    // to exactly MF_GRAYED.
    v.push_back({GetMenuItemID(menu, i), text, static_cast<UINT>(state & (MF_GRAYED | MF_CHECKED | MF_SEPARATOR))});
  }
  return v;
}

TEST_F(DisplayTest, MenuLoadBuildsAPopupFromTheResourceItems) {
  struct Case {
    const char* name;
    std::vector<std::pair<UINT, std::string>> items;
  };
  // A pop-up entry is not an item; the items under it are taken in its place.
  const Case cases[] = {
      {"TestMenu", {{101, "&Statistics..."}, {104, "&Name..."}, {0, ""}, {106, "&Enable Port"}}},
      {"WrappedMenu", {{201, "Reset"}, {202, "Info"}}},
  };
  for (const Case& c : cases) {
    // The loaded menu belongs to the caller, which is why each pass ends with DestroyMenu.
    HMENU menu = HL(MENULOAD)(m_forms, c.name);
    ASSERT_NE(menu, 0) << c.name;
    const auto got = items_of(menu);
    // Stops the test on a length mismatch, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(got.size(), c.items.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].id, c.items[i].first) << c.name << " " << i;
      EXPECT_EQ(got[i].text, c.items[i].second) << c.name << " " << i;
    }
    DestroyMenu(menu);
  }
  HMENU menu = HL(MENULOAD)(m_forms, "TestMenu");
  const auto got = items_of(menu);
  // Indexes 0 to 3 exist here: the loop above has already ended the test if TestMenu did not give
  // four entries.
  EXPECT_EQ(got[0].state, 0u);
  EXPECT_EQ(got[1].state, static_cast<UINT>(MF_GRAYED));
  // Only the separator bit is tested here, because a separator may carry further state bits; the
  // other entries are compared exactly.
  EXPECT_TRUE(got[2].state & MF_SEPARATOR);
  EXPECT_EQ(got[3].state, static_cast<UINT>(MF_CHECKED));
  DestroyMenu(menu);
  EXPECT_EQ(HL(MENULOAD)(m_forms, "NoSuchMenu"), 0);
  // An unknown menu name and a zero module both give 0, not an empty menu.
  EXPECT_EQ(HL(MENULOAD)(0, "TestMenu"), 0);
}

TEST_F(DisplayTest, PopMenuTracksAtTheRectangleAndTheClickedItemReachesTheOwner) {
  HWND w = owner();
  const RECT at{120, 90, 180, 110};
  RECT shown{};
  // Queued before the call because tracking does not return until the menu is closed, so the click
  // has to come from inside it.
  win::menu_push_script([&](HWND popup, HMENU) {
    GetWindowRect(popup, &shown);
    RECT item;
    // Position 3 of TestMenu is item 106, after 101, 104 and the separator; clicking the middle of
    // its rectangle chooses it.
    ASSERT_TRUE(win::menu_item_screen_rect(popup, 3, &item));
    win::click((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  });
  EXPECT_EQ(HL(POPMENU)(m_forms, &at, w, "TestMenu"), 0);
  // The command record is read only after pumping, so a WM_COMMAND still in the owner's queue has
  // been handled by then.
  win::pump_messages();
  EXPECT_EQ(shown.left, at.left);
  // The menu hangs from the lower left corner of the rectangle: for {120, 90, 180, 110} it opens
  // at 120, 110.
  EXPECT_EQ(shown.top, at.bottom);
  EXPECT_EQ(display_records().commands, (std::vector<WORD>{106}));
  // A result of 1 reports that the menu could not be loaded, while 0 above means it was shown.
  EXPECT_EQ(HL(POPMENU)(m_forms, &at, w, "NoSuchMenu"), 1);
}

TEST_F(DisplayTest, PopDownMenuDropsBelowTheWindowAndADismissSendsNothing) {
  HWND w = owner();
  HWND button = CreateWindow("button", "Type", WS_CHILD | WS_VISIBLE, 20, 30, 60, 20, w, static_cast<HMENU>(7), 0,
                             nullptr);
  win::pump_messages();
  RECT under;
  // Taken in screen coordinates, the same system as the popup's rectangle, so the two can be
  // compared directly although the button was placed relative to its parent.
  GetWindowRect(button, &under);
  RECT shown{};
  win::menu_push_script([&](HWND popup, HMENU) {
    GetWindowRect(popup, &shown);
    win::key_press(VK_ESCAPE);
  });
  // The result is 0 even though the menu is dismissed, so it does not tell the caller whether an
  // item was chosen.
  EXPECT_EQ(HL(POPDOWNMENU)(m_forms, button, w, "WrappedMenu"), 0);
  win::pump_messages();
  EXPECT_EQ(shown.left, under.left);
  EXPECT_EQ(shown.top, under.bottom);
  EXPECT_TRUE(display_records().commands.empty());
  // The same call with a choice does send its command, which shows that the silence above came
  // from the dismissal.
  win::menu_push_choice(202);
  HL(POPDOWNMENU)(m_forms, button, w, "WrappedMenu");
  win::pump_messages();
  EXPECT_EQ(display_records().commands, (std::vector<WORD>{202}));
}

TEST_F(DisplayTest, PopDownMenuWndProcIsTheDefaultProcedure) {
  WNDCLASS wc{};
  wc.lpfnWndProc = HL(POPDOWNMENUWNDPROC);
  wc.lpszClassName = "PopDownHost";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND w = CreateWindow("PopDownHost", "Host", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
  ASSERT_NE(w, 0);
  // The default procedure stores the new text; a procedure that swallowed the message would leave
  // "Host".
  SendMessage(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Changed"));
  EXPECT_EQ(text_of(w), "Changed");
  DestroyWindow(w);
}

TEST_F(DisplayTest, DialogUnitFactorFollowsTheFontWidth) {
  HWND w = owner();
  const double base_x = LOWORD(GetDialogBaseUnits());
  HDC dc = GetDC(w);
  TEXTMETRIC system_tm{};
  // The system font is selected explicitly, so the measurement does not depend on what the context
  // held before.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetrics(dc, &system_tm);
  HFONT small = CreateFont(-8, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
  TEXTMETRIC small_tm{};
  SelectObject(dc, small);
  GetTextMetrics(dc, &small_tm);
  // Takes the small font out of the context before the release, so it can be deleted at the end.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  ReleaseDC(w, dc);
  // With equal widths the ratio in the expected value would be 1, and the width correction would
  // go untested.
  ASSERT_NE(small_tm.tmAveCharWidth, system_tm.tmAveCharWidth);

  EXPECT_DOUBLE_EQ(HL(DLGITEM_X_DU_CNV)(w, 0), 4.0 / base_x);
  // The system font itself has the system width: no correction.
  EXPECT_DOUBLE_EQ(HL(DLGITEM_X_DU_CNV)(w, static_cast<HFONT>(GetStockObject(SYSTEM_FONT))), 4.0 / base_x);
  // A narrower font gives a larger factor. With a base width of 8, a system average of 8 and a
  // small average of 5, this is 0.5 * 0.957 * 8 / 5 = 0.7656.
  const double want = 4.0 / base_x * 0.957 * system_tm.tmAveCharWidth / small_tm.tmAveCharWidth;
  // A tolerance is used because another order of the multiplications can round the last digits
  // differently.
  EXPECT_NEAR(HL(DLGITEM_X_DU_CNV)(w, small), want, 1e-12);
  DeleteObject(small);
}

TEST_F(DisplayTest, TextExtentLineMeasuresWithTheFontAndRestoresTheContext) {
  const std::string log = host("extent.log");
  win::debug_set_output(log);
  HWND w = owner();
  HFONT big = CreateFont(-24, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
  HDC dc = GetDC(w);
  const int plain = LOWORD(GetTextExtent(dc, "Port 12", 7));
  SelectObject(dc, big);
  const int wide = LOWORD(GetTextExtent(dc, "Port 12", 7));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  ReleaseDC(w, dc);
  // If both fonts gave the same width, a helper that ignored its font argument would still pass.
  ASSERT_NE(plain, wide);

  HL(DBG_PEXTENT)(w, 0, "Port 12");
  HL(DBG_PEXTENT)(w, big, "Port 12");
  // This handle names no window, so the third call takes the path where GetDC fails; its message
  // has no line end, unlike the two before it.
  HL(DBG_PEXTENT)(static_cast<HWND>(0x7FF0), 0, "x");
  win::debug_set_output("none");
  char want[256];
  std::snprintf(want, sizeof want,
                "Text extent of [Port 12] is %d  \n\rText extent of [Port 12] is %d  \n\rDBG_pextent() -- GetDC() failed",
                plain, wide);
  EXPECT_EQ(util_test::read_host_file(log), want);
  // The font went back out of the window's context.
  dc = GetDC(w);
  // SelectObject returns the font that was in the context, so getting the big font back would mean
  // the helper left it selected. It must be out before DeleteObject below.
  EXPECT_NE(SelectObject(dc, GetStockObject(SYSTEM_FONT)), big);
  ReleaseDC(w, dc);
  DeleteObject(big);
}

}  // namespace
#endif

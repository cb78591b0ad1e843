// The standard controls driven as a person would (clicks and keys injected through the display
// layer) and through their messages: buttons, edits, list boxes, combo boxes and scroll bars.
#include "user_fixture.h"

namespace win::test {
namespace {

class ControlsTest : public UserTest {};

TEST_F(ControlsTest, AutoCheckBoxTogglesOnClickAndNotifies) {
  HWND p = parent();
  HWND b = control(p, "button", BS_AUTOCHECKBOX, 5, 10, 10, 100, 16, "Agree");
  click_center(b);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
  click_center(b);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(codes_from(5), (std::vector<int>{BN_CLICKED, BN_CLICKED}));
}

TEST_F(ControlsTest, PressReleasedOutsideIsNoClick) {
  HWND p = parent();
  HWND b = control(p, "button", BS_PUSHBUTTON, 6, 10, 10, 80, 24, "Go");
  POINT in{40, 12}, out{300, 200};
  ClientToScreen(b, &in);
  ClientToScreen(b, &out);
  mouse_down(MouseButton::Left, in.x, in.y);
  pump_messages();
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  mouse_move(out.x, out.y);
  mouse_up(MouseButton::Left, out.x, out.y);
  pump_messages();
  EXPECT_TRUE(codes_from(6).empty());
  EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

TEST_F(ControlsTest, AutoRadioButtonsUncheckTheirSiblings) {
  HWND p = parent();
  HWND a = control(p, "button", BS_AUTORADIOBUTTON, 11, 10, 10, 80, 16, "A");
  HWND b = control(p, "button", BS_AUTORADIOBUTTON, 12, 10, 30, 80, 16, "B");
  click_center(a);
  click_center(b);
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
}

TEST_F(ControlsTest, ThreeStateCyclesAndPlainBoxKeepsTwoStates) {
  HWND p = parent();
  HWND t = control(p, "button", BS_AUTO3STATE, 1, 10, 10, 80, 16, "T");
  HWND c = control(p, "button", BS_CHECKBOX, 2, 10, 30, 80, 16, "C");
  std::vector<LRESULT> seen;
  for (int i = 0; i < 3; ++i) {
    click_center(t);
    seen.push_back(SendMessage(t, BM_GETCHECK, 0, 0));
  }
  EXPECT_EQ(seen, (std::vector<LRESULT>{1, 2, 0}));
  SendMessage(c, BM_SETCHECK, 2, 0);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1);
  click_center(c);  // not automatic: only the notification
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(codes_from(2), (std::vector<int>{BN_CLICKED}));
}

TEST_F(ControlsTest, EditTakesTypedTextUpToItsLimitAndSetsModify) {
  HWND p = parent();
  HWND e = control(p, "edit", WS_BORDER | ES_AUTOHSCROLL, 7, 10, 10, 150, 20);
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
  click_center(e);
  type_text("abcdefg");
  EXPECT_EQ(text_of(e), "abcde");
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  const auto codes = codes_from(7);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 5);
  EXPECT_GE(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 1);
  EXPECT_EQ(codes.front(), EN_SETFOCUS);
  SendMessage(e, EM_SETMODIFY, FALSE, 0);
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(ControlsTest, EditSelectionKeysAndReplace) {
  HWND p = parent();
  HWND e = control(p, "edit", WS_BORDER | ES_AUTOHSCROLL, 7, 10, 10, 150, 20);
  SetWindowText(e, "hello world");
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(6, 11));
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELRESULT(6, 11));
  type_text("there");
  EXPECT_EQ(text_of(e), "hello there");
  key_press(VK_HOME);
  key_down(VK_SHIFT);
  key_press(VK_END);
  key_up(VK_SHIFT);
  pump_messages();
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELRESULT(0, 11));
  key_press(VK_BACK);
  EXPECT_EQ(text_of(e), "");
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(text_of(e), "hello there");
}

TEST_F(ControlsTest, ReadOnlyEditRefusesTypingAndPasswordShowsNoCopy) {
  HWND p = parent();
  HWND r = control(p, "edit", WS_BORDER | ES_READONLY, 7, 10, 10, 150, 20, "fixed");
  SetFocus(r);
  type_text("x");
  EXPECT_EQ(text_of(r), "fixed");
  HWND pw = control(p, "edit", WS_BORDER | ES_PASSWORD, 8, 10, 40, 150, 20, "secret");
  EXPECT_EQ(SendMessage(pw, EM_GETPASSWORDCHAR, 0, 0), '*');
  EXPECT_EQ(text_of(pw), "secret");
}

TEST_F(ControlsTest, MultiLineEditLinesAndGetLine) {
  HWND p = parent();
  HWND e = control(p, "edit", WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, 7, 10, 10, 200, 100);
  SetWindowText(e, "alpha\r\nbeta\r\ngamma");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 2, 0), 13);
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 13, 0), 5);
  char buf[16] = {};
  buf[0] = sizeof buf;
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 4);
  EXPECT_EQ(std::string(buf, 4), "beta");
  // The text lives in a local block the owner can read.
  HLOCAL h = static_cast<HLOCAL>(SendMessage(e, EM_GETHANDLE, 0, 0));
  ASSERT_NE(h, 0);
  EXPECT_STREQ(static_cast<const char*>(LocalLock(h)), "alpha\r\nbeta\r\ngamma");
  LocalUnlock(h);
}

TEST_F(ControlsTest, SortedListBoxKeepsOrderAndFindsStrings) {
  HWND p = parent();
  HWND lb = control(p, "listbox", WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 9);
  for (const char* s : {"port 3", "Port 1", "port 2", "alpha"})
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  std::vector<std::string> items;
  for (int i = 0; i < SendMessage(lb, LB_GETCOUNT, 0, 0); ++i) {
    char buf[32];
    SendMessage(lb, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
    items.push_back(buf);
  }
  EXPECT_EQ(items, (std::vector<std::string>{"alpha", "Port 1", "port 2", "port 3"}));
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("PORT")), 1);
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("port 2")), 2);
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("port")), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETTEXT, 9, 0), LB_ERR);
}

TEST_F(ControlsTest, ListBoxSelectionByMessageClickAndKeys) {
  HWND p = parent();
  HWND lb = control(p, "listbox", WS_BORDER | LBS_NOTIFY, 9, 10, 10, 120, 120);
  for (const char* s : {"one", "two", "three", "four"}) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 2, 0), 2);
  EXPECT_TRUE(codes_from(9).empty());  // selection by message is not announced
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  RECT r;
  SendMessage(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  click_at(lb, r.left + 5, (r.top + r.bottom) / 2);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  key_press(VK_DOWN);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  type_text("o");
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);
  const auto codes = codes_from(9);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_SELCHANGE), 3);
  double_click_client(lb, r.left + 5, (r.top + r.bottom) / 2);
  pump_messages();
  const auto after = codes_from(9);
  EXPECT_EQ(after.back(), LBN_DBLCLK);
}

TEST_F(ControlsTest, MultipleSelectionListBox) {
  HWND p = parent();
  HWND lb = control(p, "listbox", WS_BORDER | LBS_MULTIPLESEL, 9, 10, 10, 120, 120);
  for (const char* s : {"a", "b", "c", "d"}) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 1, 0), LB_ERR);
  SendMessage(lb, LB_SETSEL, TRUE, 0);
  SendMessage(lb, LB_SETSEL, TRUE, 3);
  RECT r;
  SendMessage(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  click_at(lb, r.left + 3, r.top + 2);
  SendMessage(lb, LB_SETSEL, FALSE, 0);
  int sel[8] = {};
  ASSERT_EQ(SendMessage(lb, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(sel)), 2);
  EXPECT_EQ(sel[0], 2);
  EXPECT_EQ(sel[1], 3);
  EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 2);
}

TEST_F(ControlsTest, ListBoxReportsFullWhenItsSpaceRunsOut) {
  HWND p = parent();
  HWND lb = control(p, "listbox", WS_BORDER | LBS_NOTIFY, 9);
  const std::string big(250, 'x');
  LRESULT r = 0;
  int added = 0;
  for (; added < 1000; ++added) {
    r = SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(big.c_str()));
    if (r < 0) break;
  }
  EXPECT_EQ(r, LB_ERRSPACE);
  EXPECT_GT(added, 200);
  EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), added);
  EXPECT_EQ(codes_from(9).back(), LBN_ERRSPACE);
  SendMessage(lb, LB_DELETESTRING, 0, 0);
  EXPECT_GE(SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("short")), 0);
}

TEST_F(ControlsTest, DropDownListComboChosenFromItsOpenList) {
  HWND p = parent();
  HWND cb = control(p, "combobox", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 10, 120, 120);
  for (const char* s : {"Auto", "Full", "Half"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  RECT wr;
  GetWindowRect(cb, &wr);
  EXPECT_LT(wr.bottom - wr.top, 40);  // only the field; the list drops below
  click_center(cb);
  ASSERT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  // Item 2 of the dropped list lies under the field.
  const int ih = static_cast<int>(SendMessage(cb, CB_GETITEMHEIGHT, 0, 0));
  click(wr.left + 20, wr.bottom + 1 + 2 * ih + ih / 2);
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(text_of(cb), "Half");
  const auto codes = codes_from(10);
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_DROPDOWN), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_SELCHANGE), codes.end());
  EXPECT_EQ(SendMessage(cb, CB_LIMITTEXT, 4, 0), CB_ERR);
}

TEST_F(ControlsTest, DropDownComboEditAndListMessages) {
  HWND p = parent();
  HWND cb = control(p, "combobox", CBS_DROPDOWN | CBS_SORT, 10, 10, 10, 120, 120);
  for (const char* s : {"zeta", "beta"}) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  HWND edit = GetDlgItem(cb, COMBO_EDIT_ID);
  ASSERT_NE(edit, 0);
  SetFocus(cb);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(SendMessage(cb, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ze")), 1);
  EXPECT_EQ(text_of(cb), "zeta");
  SendMessage(cb, CB_LIMITTEXT, 6, 0);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  type_text("gammadelta");
  EXPECT_EQ(text_of(cb), "gammad");
  EXPECT_NE(codes_from(10).size(), 0u);
  EXPECT_EQ(codes_from(10).back(), CBN_EDITCHANGE);
  EXPECT_EQ(SendMessage(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BETA")), 0);
  SendMessage(cb, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(text_of(cb), "");
}

TEST_F(ControlsTest, ScrollBarControlRangeClampAndClicks) {
  HWND p = parent();
  HWND sb = control(p, "scrollbar", SBS_HORZ, 12, 10, 10, 200, 17);
  SetScrollRange(sb, SB_CTL, 0, 10, FALSE);
  EXPECT_EQ(SetScrollPos(sb, SB_CTL, 50, FALSE), 0);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 10);
  SetScrollPos(sb, SB_CTL, 5, TRUE);
  // The right arrow and the track left of the thumb.
  std::vector<std::pair<int, int>> seen;
  struct Catch {
    static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l) {
      if (m == WM_HSCROLL) log().push_back({w, static_cast<int16_t>(LOWORD(l))});
      return DefWindowProc(h, m, w, l);
    }
    static std::vector<std::pair<int, int>>& log() {
      static std::vector<std::pair<int, int>> v;
      return v;
    }
  };
  Catch::log().clear();
  SubclassWindow(p, Catch::proc);
  click_at(sb, 195, 8);
  click_at(sb, 25, 8);
  ASSERT_GE(Catch::log().size(), 4u);
  EXPECT_EQ(Catch::log()[0].first, SB_LINEDOWN);
  EXPECT_EQ(Catch::log()[1].first, SB_ENDSCROLL);
  EXPECT_EQ(Catch::log()[2].first, SB_PAGEUP);
}

TEST_F(ControlsTest, WindowScrollBarHidesOnEmptyRange) {
  HWND p = parent();
  HWND w = CreateWindow("UserTestParent", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 100, p, 0, 0, nullptr);
  RECT before;
  GetClientRect(w, &before);
  SetScrollRange(w, SB_VERT, 0, 0, TRUE);
  EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  RECT after;
  GetClientRect(w, &after);
  EXPECT_GT(after.right, before.right);
  SetScrollRange(w, SB_VERT, 0, 20, TRUE);
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  SetScrollPos(w, SB_VERT, -4, TRUE);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
  int lo = -1, hi = -1;
  GetScrollRange(w, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 20);
}

TEST_F(ControlsTest, StaticTextAndIcon) {
  HWND p = parent();
  HWND s = control(p, "STATIC", SS_CENTER, 13, 10, 10, 100, 16, "Title");
  EXPECT_EQ(text_of(s), "Title");
  HWND i = CreateWindow("static", MAKEINTRESOURCE(32516), WS_CHILD | WS_VISIBLE | SS_ICON, 10, 40, 0, 0, p, 0, 0, nullptr);
  ASSERT_NE(i, 0);
  EXPECT_NE(SendMessage(i, STM_GETICON, 0, 0), 0);
  RECT r;
  GetClientRect(i, &r);
  EXPECT_EQ(r.right, 32);
}

}  // namespace
}  // namespace win::test

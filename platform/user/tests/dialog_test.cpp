// Dialogs from the fixture module's templates, driven through injected input inside their modal
// loops: every control kind, Tab order, default button, Esc, radio groups with arrows, nested modal
// dialogs, the dialog-item calls and DlgDirList over the session's drives.
#include <cstring>
#include <filesystem>

#include "testui_ids.h"
#include "user_fixture.h"

namespace win::test {
namespace {

// Modal dialogs from the fixture templates are opened, driven by injected input and checked after
// they close. Most tests queue a script before the dialog starts; it runs inside the modal loop
// and ends the dialog through a button, a key or EndDialog. On OK, all_proc copies the control
// contents into one shared Result, because the controls are gone by the time the assertions run.
// SetUp clears that Result so nothing carries over between tests. The later tests call the
// dialog-item and directory functions on plain parent windows, or put message boxes through the
// same script queue.
struct Result {
  std::string name;
  UINT agree = 0;
  int speed = 0;
  std::string port;
  std::string mode;
  std::string host;
  int level = -1;
  int inner = 0;
  HINSTANCE inst = 0;
};

// Dialog procedures are bare callbacks, so a single static object carries their findings back to
// the tests.
Result& result() {
  static Result r;
  return r;
}

BOOL CALLBACK inner_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) {
    // IDOK returns the number typed in IDC_COUNT, so 17 comes back as 17. Cancel returns -5, which
    // no unsigned entry or button id gives here, so a caller can tell the two endings apart.
    EndDialog(dlg, wp == IDOK ? static_cast<int>(GetDlgItemInt(dlg, IDC_COUNT, nullptr, FALSE)) : -5);
    return TRUE;
  }
  return FALSE;
}

BOOL CALLBACK all_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      // lp is the last argument of DialogBoxParam, the module handle in run(). It is kept because
      // IDC_NESTED needs it later to find the inner template.
      result().inst = static_cast<HINSTANCE>(lp);
      // The strings go in unsorted. The click test counts on the list box sorting them, which puts
      // COM2 in row 1.
      for (const char* s : {"COM2", "COM1", "LPT1"}) SendDlgItemMessage(dlg, IDC_PORTS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      for (const char* s : {"Auto", "Manual"}) SendDlgItemMessage(dlg, IDC_MODE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessage(dlg, IDC_MODE, CB_SETCURSEL, 0, 0);
      SendDlgItemMessage(dlg, IDC_HOST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("hub-1"));
      SendDlgItemMessage(dlg, IDC_NAME, EM_LIMITTEXT, 8, 0);
      SetScrollRange(GetDlgItem(dlg, IDC_LEVEL), SB_CTL, 0, 10, FALSE);
      // This checks one button and clears the others in the id range, so the radio ids must be
      // consecutive.
      CheckRadioButton(dlg, IDC_SLOW, IDC_FAST, IDC_SLOW);
      // TRUE leaves the initial focus to the dialog manager, which gives it to the first tab stop;
      // the tests expect that to be IDC_NAME.
      return TRUE;
    case WM_HSCROLL:
      // A scroll bar control does not move its own thumb, so the procedure does it. Other scroll
      // codes are ignored, so one arrow click adds exactly one step.
      if (wp == SB_LINEDOWN) {
        // The 16-bit message layout puts the control's handle in the high word of lParam.
        HWND sb = static_cast<HWND>(HIWORD(lp));
        SetScrollPos(sb, SB_CTL, GetScrollPos(sb, SB_CTL) + 1, TRUE);
      }
      return TRUE;
    case WM_COMMAND:
      switch (wp) {
        case IDOK: {
          char buf[64];
          GetDlgItemText(dlg, IDC_NAME, buf, sizeof buf);
          result().name = buf;
          result().agree = IsDlgButtonChecked(dlg, IDC_AGREE);
          for (int id = IDC_SLOW; id <= IDC_FAST; ++id)
            if (IsDlgButtonChecked(dlg, id)) result().speed = id;
          const LRESULT sel = SendDlgItemMessage(dlg, IDC_PORTS, LB_GETCURSEL, 0, 0);
          // With no selection LB_GETCURSEL is negative and the text is never fetched, so the
          // buffer must already be empty or port would pick up the name read above.
          buf[0] = 0;
          if (sel >= 0) SendDlgItemMessage(dlg, IDC_PORTS, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(buf));
          result().port = buf;
          GetDlgItemText(dlg, IDC_MODE, buf, sizeof buf);
          result().mode = buf;
          GetDlgItemText(dlg, IDC_HOST, buf, sizeof buf);
          result().host = buf;
          result().level = GetScrollPos(GetDlgItem(dlg, IDC_LEVEL), SB_CTL);
          // 42 differs from the button ids, so a result of 42 proves that the whole OK branch ran.
          EndDialog(dlg, 42);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        case IDC_NESTED:
          // DialogBox returns only when the inner dialog has ended, so a script for it must be
          // queued before this button is pressed.
          result().inner = DialogBox(result().inst, MAKEINTRESOURCE(IDD_INNER), dlg, inner_proc);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

class DialogTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    result() = Result{};
    m_inst = fixture_module();
  }
  // The script is queued first because DialogBoxParam blocks until the dialog ends. That blocking
  // also lets scripts capture the caller's locals by reference. The return value is whatever was
  // passed to EndDialog.
  int run(int id, DialogScript script, HWND owner = 0) {
    dialog_push_script(std::move(script));
    return DialogBoxParam(m_inst, MAKEINTRESOURCE(id), owner, all_proc, m_inst);
  }
  HINSTANCE m_inst = 0;
};

RECT rect_of(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return r;
}

TEST_F(DialogTest, EveryControlDrivenByInputAndReadBack) {
  HWND owner = parent(0, 0, 640, 480);
  const int r = run(IDD_ALL, [&](HWND dlg) {
    EXPECT_FALSE(IsWindowEnabled(owner));  // modal: the owner is disabled
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_NAME));
    type_text("hub7");
    click_center(GetDlgItem(dlg, IDC_AGREE));
    click_center(GetDlgItem(dlg, IDC_FAST));
    HWND ports = GetDlgItem(dlg, IDC_PORTS);
    RECT item;
    // The rectangle is in the list box's client coordinates, which is why the click below is given
    // relative to that window.
    SendMessage(ports, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    click_at(ports, item.left + 4, item.top + 2);
    HWND mode = GetDlgItem(dlg, IDC_MODE);
    click_center(mode);
    const RECT mr = rect_of(mode);
    const int ih = static_cast<int>(SendMessage(mode, CB_GETITEMHEIGHT, 0, 0));
    // The drop-down list lies under the combo box. Past a one-pixel border, one and a half item
    // heights reach the middle of the second row: with 16-pixel items that is 25 pixels below the
    // combo, on "Manual".
    click(mr.left + 10, mr.bottom + 1 + ih + ih / 2);
    HWND level = GetDlgItem(dlg, IDC_LEVEL);
    RECT lr;
    GetClientRect(level, &lr);
    // Four pixels from the right edge falls on the arrow button. Two clicks send two SB_LINEDOWN
    // steps, taking the level from 0 to 2.
    click_at(level, lr.right - 4, lr.bottom / 2);
    click_at(level, lr.right - 4, lr.bottom / 2);
    std::filesystem::create_directories(USER_SCREENSHOT_DIR);
    screen_refresh();
    EXPECT_TRUE(screenshot_png(std::string(USER_SCREENSHOT_DIR) + "/user-dialog.png", dlg));
    click_center(GetDlgItem(dlg, IDOK));
  }, owner);
  EXPECT_EQ(r, 42);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(result().name, "hub7");
  EXPECT_EQ(result().agree, 1u);
  EXPECT_EQ(result().speed, IDC_FAST);
  EXPECT_EQ(result().port, "COM2");  // sorted: COM1, COM2, LPT1
  EXPECT_EQ(result().mode, "Manual");
  EXPECT_EQ(result().level, 2);
  ASSERT_FALSE(dialog_records().empty());
  EXPECT_EQ(dialog_records().back().caption, "Port Settings");
}

TEST_F(DialogTest, TabOrderFollowsTheTemplateAndShiftTabGoesBack) {
  std::vector<int> order;
  run(IDD_ALL, [&](HWND dlg) {
    for (int i = 0; i < 8; ++i) {
      // Focus is noted before each Tab, so the first entry is the initial focus. The radio group
      // counts as one stop, which is why IDC_MEDIUM and IDC_FAST never appear.
      order.push_back(GetDlgCtrlID(GetFocus()));
      key_press(VK_TAB);
    }
    key_down(VK_SHIFT);
    key_press(VK_TAB);
    key_up(VK_SHIFT);
    pump_messages();
    order.push_back(GetDlgCtrlID(GetFocus()));
    EndDialog(dlg, 1);
  });
  // The host combo's focus is its edit (id 1001); the eighth Tab went to Cancel, Shift+Tab came back.
  EXPECT_EQ(order, (std::vector<int>{IDC_NAME, IDC_AGREE, IDC_SLOW, IDC_PORTS, IDC_MODE, COMBO_EDIT_ID, IDC_LEVEL,
                                     IDOK, IDOK}));
}

TEST_F(DialogTest, ArrowsWalkTheRadioGroupAndCheckAsTheyGo) {
  // The starting values are the opposite of the expected ones, so the checks fail if the script
  // never runs.
  UINT medium = 0, slow = 1;
  HWND focus_after = 0, fast = 0;
  run(IDD_ALL, [&](HWND dlg) {
    SetFocus(GetDlgItem(dlg, IDC_SLOW));
    key_press(VK_DOWN);
    medium = IsDlgButtonChecked(dlg, IDC_MEDIUM);
    slow = IsDlgButtonChecked(dlg, IDC_SLOW);
    key_press(VK_DOWN);
    key_press(VK_DOWN);  // wraps within the group
    focus_after = GetFocus();
    // This takes the handle of IDC_SLOW: three Down keys go from slow to medium, to fast and back
    // to slow.
    fast = GetDlgItem(dlg, IDC_SLOW);
    EndDialog(dlg, 1);
  });
  EXPECT_EQ(medium, 1u);
  EXPECT_EQ(slow, 0u);
  EXPECT_EQ(focus_after, fast);
}

TEST_F(DialogTest, EnterChoosesTheDefaultButtonAndEscCancels) {
  // Neither script touches a control first. Enter reaches the default button and so the OK branch,
  // while Esc arrives as an IDCANCEL command.
  EXPECT_EQ(run(IDD_ALL, [](HWND) { key_press(VK_RETURN); }), 42);
  EXPECT_EQ(run(IDD_ALL, [](HWND) { key_press(VK_ESCAPE); }), IDCANCEL);
}

TEST_F(DialogTest, FocusedPushButtonTakesEnterAndTheDefaultLook) {
  bool ok_default_before = false, ok_default_after = true;
  int inner = 0;
  const int r = run(IDD_KEYS, [&](HWND dlg) {
    // The button type sits in the low bits of the style, so the other style bits are masked off
    // before comparing.
    ok_default_before = (GetWindowLong(GetDlgItem(dlg, IDOK), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    SetFocus(GetDlgItem(dlg, IDC_NAME));
    key_press(VK_TAB);
    key_press(VK_TAB);  // to "Nested"
    ok_default_after = (GetWindowLong(GetDlgItem(dlg, IDOK), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    // The inner script has to be waiting before Enter is pressed, since that key press opens the
    // inner dialog and does not return until it closes.
    dialog_push_script([](HWND inner_dlg) {
      SetDlgItemInt(inner_dlg, IDC_COUNT, 17, FALSE);
      key_press(VK_RETURN);
    });
    // Enter must go to the focused button. If it still went to OK, the dialog would end with 42
    // instead of 3.
    key_press(VK_RETURN);
    inner = result().inner;
    EndDialog(dlg, 3);
  });
  EXPECT_EQ(r, 3);
  EXPECT_TRUE(ok_default_before);
  EXPECT_FALSE(ok_default_after);
  EXPECT_EQ(inner, 17);
}

TEST_F(DialogTest, NestedModalDialogsReturnInOrder) {
  // -1 is neither TRUE nor FALSE, so an inner script that never ran would be noticed.
  int outer_during_inner_enabled = -1;
  const int r = run(IDD_ALL, [&](HWND dlg) {
    dialog_push_script([&](HWND inner) {
      outer_during_inner_enabled = IsWindowEnabled(dlg);
      EXPECT_NE(inner, dlg);
      key_press(VK_ESCAPE);
    });
    click_center(GetDlgItem(dlg, IDC_NESTED));
    EXPECT_TRUE(IsWindowEnabled(dlg));
    click_center(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(result().inner, -5);
  EXPECT_EQ(outer_during_inner_enabled, FALSE);
  const auto recs = dialog_records();
  ASSERT_EQ(recs.size(), 2u);
  // Records are in the order the dialogs ended, so the inner one comes first although it opened
  // last.
  EXPECT_EQ(recs[0].caption, "Inner");
  EXPECT_EQ(recs[1].result, IDCANCEL);
}

TEST_F(DialogTest, MnemonicOfALabelFocusesItsControl) {
  HWND focus = 0, name = 0;
  UINT agree = 0;
  run(IDD_ALL, [&](HWND dlg) {
    // Focus starts on OK so that the move to the edit control can only come from the mnemonic. The
    // second part differs: a check box's own mnemonic also toggles it.
    SetFocus(GetDlgItem(dlg, IDOK));
    key_down(VK_MENU);
    type_text("n");
    key_up(VK_MENU);
    pump_messages();
    focus = GetFocus();
    name = GetDlgItem(dlg, IDC_NAME);
    SetFocus(GetDlgItem(dlg, IDOK));
    key_down(VK_MENU);
    type_text("a");
    key_up(VK_MENU);
    pump_messages();
    agree = IsDlgButtonChecked(dlg, IDC_AGREE);
    EndDialog(dlg, 1);
  });
  EXPECT_EQ(focus, name);
  EXPECT_EQ(agree, 1u);
}

TEST_F(DialogTest, MissingTemplateOrBadControlClassGivesMinusOne) {
  EXPECT_EQ(DialogBox(m_inst, "NOSUCH", 0, all_proc), -1);
  // A template whose control class nobody registered.
  std::vector<BYTE> t = {0x00, 0x00, 0xC0, 0x80, 1, 0, 0, 0, 0, 50, 0, 20, 0, 0, 0, 0,
                         0, 0, 0, 0, 10, 0, 10, 0, 1, 0, 0, 0, 0, 0x50, 'n', 'o', 'p', 'e', 0, 0, 0};
  // A moveable block is reached through its handle: it is locked for the copy, unlocked, and
  // passed on as a handle. The test still owns it and frees it after the call.
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(t.size()));
  std::memcpy(GlobalLock(g), t.data(), t.size());
  GlobalUnlock(g);
  EXPECT_EQ(DialogBoxIndirect(0, g, 0, all_proc), -1);
  GlobalFree(g);
}

TEST_F(DialogTest, DialogUnitsComeFromTheDialogFont) {
  int bx = 0;
  // Four horizontal units make one base width and eight vertical units one base height. With an 8
  // by 16 base this maps to 8, 16, 16, 32, so right is twice left whatever the font.
  RECT in{4, 8, 8, 16}, mapped{};
  run(IDD_ALL, [&](HWND dlg) {
    mapped = in;
    MapDialogRect(dlg, &mapped);
    bx = mapped.left;
    RECT ok;
    GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
    // These are the OK button's size in dialog units and must match the fixture template. An 8 by
    // 16 base would give 100 by 28 pixels.
    RECT du{0, 0, 50, 14};
    MapDialogRect(dlg, &du);
    EXPECT_EQ(ok.right - ok.left, du.right);
    EXPECT_EQ(ok.bottom - ok.top, du.bottom);
    EndDialog(dlg, 1);
  });
  EXPECT_GT(bx, 0);
  EXPECT_EQ(mapped.right, 2 * mapped.left);
  // The system font's units are those of the VGA display the layouts were made for: 8 by 16.
  const DWORD sys = GetDialogBaseUnits();
  EXPECT_EQ(LOWORD(sys), 8);
  EXPECT_EQ(HIWORD(sys), 16);
}

// One text with the expected parse. Refused text yields 0 with ok FALSE, so 0 alone does not
// signal failure. The limits are 16-bit: 65535 passes unsigned but 65536 does not, and 32768 is
// one above the signed maximum.
struct IntCase {
  const char* text;
  BOOL is_signed;
  UINT value;
  BOOL ok;
};

TEST_F(DialogTest, GetDlgItemIntParsesAndRefuses) {
  const IntCase cases[] = {
      {"42", FALSE, 42, TRUE},      {"  7 ", FALSE, 7, TRUE},      {"-3", TRUE, static_cast<UINT>(-3), TRUE},
      {"-3", FALSE, 0, FALSE},      {"65535", FALSE, 65535, TRUE}, {"65536", FALSE, 0, FALSE},
      {"32768", TRUE, 0, FALSE},    {"12ab", FALSE, 0, FALSE},     {"", FALSE, 0, FALSE},
  };
  HWND p = parent();
  control(p, "edit", WS_BORDER, 5);
  for (const IntCase& c : cases) {
    SetDlgItemText(p, 5, c.text);
    // Starting from -1 shows that the call really writes the flag, on success and on failure.
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(p, 5, &ok, c.is_signed), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  SetDlgItemInt(p, 5, static_cast<UINT>(-12), TRUE);
  EXPECT_EQ(text_of(GetDlgItem(p, 5)), "-12");
}

TEST_F(DialogTest, DlgDirListFillsListChangesDirectoryAndSelects) {
  write_file(root() + "/c/net/a.tre", "x");
  write_file(root() + "/c/net/b.tre", "x");
  write_file(root() + "/c/net/c.txt", "x");
  std::filesystem::create_directories(root() + "/c/net/sub");
  HWND p = parent();
  HWND lb = control(p, "listbox", WS_BORDER | LBS_SORT, 20, 10, 10, 150, 150);
  control(p, "static", SS_LEFT, 21, 170, 10, 150, 16);
  // The buffer must be writable, because DlgDirList cuts the path off it and leaves only the file
  // pattern.
  char spec[128] = "C:\\NET\\*.TRE";
  ASSERT_TRUE(DlgDirList(p, spec, 20, 21, DDL_DIRECTORY | DDL_DRIVES));
  EXPECT_STREQ(spec, "*.TRE");
  EXPECT_EQ(text_of(GetDlgItem(p, 21)), "c:\\net");
  std::vector<std::string> items;
  for (int i = 0; i < SendMessage(lb, LB_GETCOUNT, 0, 0); ++i) {
    char buf[32];
    SendMessage(lb, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
    items.push_back(buf);
  }
  EXPECT_NE(std::find(items.begin(), items.end(), "a.tre"), items.end());
  EXPECT_EQ(std::find(items.begin(), items.end(), "c.txt"), items.end());
  EXPECT_NE(std::find(items.begin(), items.end(), "[sub]"), items.end());
  EXPECT_NE(std::find(items.begin(), items.end(), "[..]"), items.end());
  EXPECT_NE(std::find(items.begin(), items.end(), "[-c-]"), items.end());
  char buf[64];
  // A start index of -1 searches from the top of the list.
  SendMessage(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("[sub]"));
  // TRUE means a directory or drive was selected: the brackets are removed and a backslash added,
  // so the result can be put in front of a pattern. A plain file gives FALSE, yet its name is
  // still copied.
  EXPECT_TRUE(DlgDirSelect(p, buf, 20));
  EXPECT_STREQ(buf, "sub\\");
  SendMessage(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("b.tre"));
  EXPECT_FALSE(DlgDirSelect(p, buf, 20));
  EXPECT_STREQ(buf, "b.tre");
  char bad[64] = "C:\\NOWHERE\\*.*";
  EXPECT_FALSE(DlgDirList(p, bad, 20, 21, 0));
  char cwd[128];
  _getcwd(cwd, sizeof cwd);
  // The first DlgDirList made this the current directory, and the failed one must leave it
  // unchanged.
  EXPECT_STREQ(cwd, "C:\\NET");
}

TEST_F(DialogTest, MessageBoxAsADialogAnswersWithTheClickedButton) {
  msgbox_show_dialogs(true);
  HWND box = 0;
  dialog_push_script([&](HWND dlg) {
    box = dlg;
    click_center(GetDlgItem(dlg, IDNO));
  });
  EXPECT_EQ(MessageBox(0, "Replace the file?", "Save", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_NE(box, 0);
  EXPECT_FALSE(IsWindow(box));
  // MB_DEFBUTTON2 makes Cancel the default, so Enter alone answers IDCANCEL.
  dialog_push_script([](HWND) { key_press(VK_RETURN); });
  EXPECT_EQ(MessageBox(0, "Go on?", "Ask", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  // With dialogs off again the box needs no script, and a yes/no question is answered with IDYES.
  msgbox_show_dialogs(false);
  EXPECT_EQ(MessageBox(0, "Headless", "x", MB_YESNO), IDYES);
}

}  // namespace
}  // namespace win::test

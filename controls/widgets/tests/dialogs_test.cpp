// The small edit dialogs driven as a user would: the date and time editors' arrows clicked and held
// on the hand-driven clock, their checks on OK, the ring-speed radios, the prompt box with its limit,
// and the one-field editor with a caller's check.
#include <cstring>
#include <functional>

#include "widgets_fixture.h"

namespace {

using namespace widgets_test;

// Texts handed to refuse_bad collect in a function-local static, because a plain function used as
// a callback cannot capture a test's locals. The list outlives a single test, so SetUp empties it.
std::vector<std::string>& checked() {
  static std::vector<std::string> v;
  return v;
}
// The check passed to EDITONE: 0 refuses the text and 1 accepts it. The string "bad" alone is
// refused, so a test can provoke a refusal and then an acceptance within one dialog.
int16_t refuse_bad(LPCSTR text) {
  checked().push_back(text);
  return std::strcmp(text, "bad") != 0;
}

// Each dialog call blocks until the dialog closes, so a test queues a script first and then makes
// the call. The script gets the dialog's window, acts on it and copies what it sees into the
// test's locals. The expectations run after the call returns, when the controls are gone.
class DialogsTest : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    checked().clear();
  }
  // Joins the three edit fields in order, so one string comparison covers them all. The date and
  // time editors share these control ids, and the caller picks '/' or ':' to match.
  static std::string fields(HWND dlg, char sep) {
    return text_of(GetDlgItem(dlg, EDITDT_FIRST)) + sep + text_of(GetDlgItem(dlg, EDITDT_SECOND)) + sep +
           text_of(GetDlgItem(dlg, EDITDT_THIRD));
  }
  // Moves the hand-driven clock millisecond by millisecond, each expiry handled as it falls due.
  static void advance(int ms) {
    // One large jump could let several expiries of a timer merge into a single WM_TIMER, as
    // Windows does, and the step counts would come out too low. Pumping after each millisecond
    // keeps them apart.
    for (int i = 0; i < ms; ++i) {
      win::clock_advance(1);
      win::pump_messages();
    }
  }
  // The arrows act on whichever field has the focus, so this must come before a click or press on
  // an arrow.
  static void focus(HWND dlg, int id) {
    SetFocus(GetDlgItem(dlg, id));
    win::pump_messages();
  }
  // The point (9, 6) is the middle of an arrow button, which measures 19 by 13 pixels.
  static void click(HWND dlg, int id) {
    win::click_client(GetDlgItem(dlg, id), 9, 6);
    win::pump_messages();
  }
  // The script has to be queued before EDITDATE is called, since that call does not return until
  // the script has closed the dialog. The date buffer is both input and output, and an accepted
  // date is written back over it.
  int16_t edit_date(char* date, const std::function<void(HWND)>& script, LPCSTR prompt = nullptr) {
    win::dialog_push_script(script);
    return W(EDITDATE)(0, parent(), date, prompt);
  }
};

TEST_F(DialogsTest, TheDateEditorShowsTheFieldsAndWritesThemBackOnOk) {
  // Single digits on input show the padding. The result "02/08/96" is two characters longer than
  // the start text, so the buffer must have room for the padded form as well as the text passed
  // in.
  char date[16] = "2/8/96";
  std::string shown, prompt;
  RECT up{}, down{};
  edit_date(
      date,
      [&](HWND dlg) {
        shown = fields(dlg, '/');
        prompt = text_of(GetDlgItem(dlg, EDITDT_PROMPT));
        for (auto [id, r] : {std::pair{EDITDT_UP, &up}, std::pair{EDITDT_DOWN, &down}}) {
          // GetWindowRect answers in screen coordinates. Only the top left corner is converted to
          // the dialog's client area, and the size is carried over from the screen rectangle, so
          // the result does not depend on where the dialog opened.
          GetWindowRect(GetDlgItem(dlg, id), r);
          POINT p{r->left, r->top};
          ScreenToClient(dlg, &p);
          *r = RECT{p.x, p.y, p.x + r->right - r->left, p.y + r->bottom - r->top};
        }
        press(dlg, IDOK);
      },
      "Installed on:");
  EXPECT_EQ(shown, "02/08/96");
  EXPECT_EQ(prompt, "Installed on:");
  EXPECT_EQ(std::string(date), "02/08/96");
  EXPECT_EQ(up.left, 130);
  EXPECT_EQ(up.top, 27);
  EXPECT_EQ(up.right - up.left, 19);
  EXPECT_EQ(up.bottom - up.top, 13);
  // The up arrow starts at 27 and is 13 high, so the down arrow begins right under it at 27 + 13 =
  // 40.
  EXPECT_EQ(down.top, 40);
  char missing[16] = "7";
  edit_date(missing, [&](HWND dlg) {
    shown = fields(dlg, '/');
    press(dlg, IDCANCEL);
  });
  EXPECT_EQ(shown, "07/00/00") << "a missing part counts as 0";
  EXPECT_STREQ(missing, "7") << "Cancel writes nothing";
}

TEST_F(DialogsTest, DateArrowsStepTheFocusedFieldWithinTheCalendar) {
  struct Case {
    const char* start;
    int field;
    int arrow;
    int presses;
    const char* want;
  };
  // A day step wraps inside its month: 28 goes to 29 in February 96 and then to 01, but straight
  // to 01 in 97. When a month or year step leaves a day the new month lacks, the day becomes 01
  // and not the last valid day, as in 03/31/96 down to 02/01/96. Months wrap without changing the
  // year, and years wrap between 99 and 00.
  const Case cases[] = {
      {"02/28/96", EDITDT_SECOND, EDITDT_UP, 1, "02/29/96"},  {"02/28/96", EDITDT_SECOND, EDITDT_UP, 2, "02/01/96"},
      {"02/28/97", EDITDT_SECOND, EDITDT_UP, 1, "02/01/97"},  {"01/31/95", EDITDT_FIRST, EDITDT_UP, 1, "02/01/95"},
      {"02/01/96", EDITDT_SECOND, EDITDT_DOWN, 1, "02/29/96"}, {"03/01/96", EDITDT_SECOND, EDITDT_DOWN, 1, "03/31/96"},
      {"12/15/99", EDITDT_FIRST, EDITDT_UP, 1, "01/15/99"},   {"01/15/99", EDITDT_FIRST, EDITDT_DOWN, 1, "12/15/99"},
      {"12/15/99", EDITDT_THIRD, EDITDT_UP, 1, "12/15/00"},   {"12/15/00", EDITDT_THIRD, EDITDT_DOWN, 1, "12/15/99"},
      {"02/29/96", EDITDT_THIRD, EDITDT_UP, 1, "02/01/97"},   {"02/29/00", EDITDT_THIRD, EDITDT_DOWN, 1, "02/01/99"},
      {"03/31/96", EDITDT_FIRST, EDITDT_DOWN, 1, "02/01/96"},
  };
  for (const Case& c : cases) {
    char date[16];
    // The editor writes into the buffer it is given, so every row works on its own copy of the
    // start text.
    std::strcpy(date, c.start);
    std::string selected;
    edit_date(date, [&](HWND dlg) {
      focus(dlg, c.field);
      for (int i = 0; i < c.presses; ++i) click(dlg, c.arrow);
      // EM_GETSEL packs the start of the selection in the low word and its end in the high word.
      // It is read before OK, while the field still exists, and "0-2" means both digits are
      // selected.
      const DWORD sel = static_cast<DWORD>(SendDlgItemMessage(dlg, c.field, EM_GETSEL, 0, 0));
      selected = std::to_string(LOWORD(sel)) + "-" + std::to_string(HIWORD(sel));
      press(dlg, IDOK);
    });
    EXPECT_STREQ(date, c.want) << c.start << " field " << c.field;
    EXPECT_EQ(selected, "0-2") << "the stepped field's text is selected";
  }
}

TEST_F(DialogsTest, AHeldDateArrowRepeatsAfterHalfASecondWhileThePointerStaysOnIt) {
  char date[16] = "01/01/96";
  std::vector<std::string> days;
  edit_date(date, [&](HWND dlg) {
    focus(dlg, EDITDT_SECOND);
    HWND up = GetDlgItem(dlg, EDITDT_UP);
    POINT at{9, 6};
    ClientToScreen(up, &at);
    // The button goes down without coming up, so the arrow stays held while the clock is moved by
    // hand.
    win::mouse_down(win::MouseButton::Left, at.x, at.y);
    win::pump_messages();
    days.push_back(text_of(GetDlgItem(dlg, EDITDT_SECOND)));  // one step at the press
    // Waiting 499 ms and then 1 ms pins the first repeat to exactly 500 ms after the press.
    advance(499);
    days.push_back(text_of(GetDlgItem(dlg, EDITDT_SECOND)));  // nothing before the delay
    advance(1);
    days.push_back(text_of(GetDlgItem(dlg, EDITDT_SECOND)));
    advance(300);
    days.push_back(text_of(GetDlgItem(dlg, EDITDT_SECOND)));  // every 100 ms
    // A shift of 100 pixels both ways leaves the 19 by 13 arrow while the button is still down.
    win::mouse_move(at.x + 100, at.y + 100);
    advance(300);
    days.push_back(text_of(GetDlgItem(dlg, EDITDT_SECOND)));  // not while the pointer is away
    win::mouse_move(at.x, at.y);
    // One step within 100 ms of the return shows that the repeat resumes at its short interval,
    // with no new half-second wait.
    advance(100);
    days.push_back(text_of(GetDlgItem(dlg, EDITDT_SECOND)));
    win::mouse_up(win::MouseButton::Left, at.x, at.y);
    // Half a second would be enough for the first delay or for five repeats, so an unchanged day
    // proves that the repeating has stopped.
    advance(500);
    days.push_back(text_of(GetDlgItem(dlg, EDITDT_SECOND)));  // the release ends it
    press(dlg, IDCANCEL);
  });
  // The days in order: 01 steps to 02 at the press, stays at 02 through 499 ms, becomes 03 at 500
  // ms and 06 after three more repeats. It holds at 06 while the pointer is away, reaches 07 on
  // its return and remains there after the release.
  EXPECT_EQ(days, (std::vector<std::string>{"02", "02", "03", "06", "06", "07", "07"}));
}

TEST_F(DialogsTest, OkChecksEachDateFieldAndKeepsTheDialogOpen) {
  struct Case {
    const char* typed;
    const char* message;
    int wrong;
  };
  // The rows cover a day past the end of its month, a month above 12 or equal to 0, a letter among
  // the digits and a four-digit year. The last row fails because 97 is not a leap year.
  const Case cases[] = {{"02/30/96", "Error in day field", EDITDT_SECOND},
                        {"13/01/96", "Error in month field", EDITDT_FIRST},
                        {"01/01/1996", "Error in year field", EDITDT_THIRD},
                        {"00/01/96", "Error in month field", EDITDT_FIRST},
                        {"1a/01/96", "Error in month field", EDITDT_FIRST},
                        {"04/31/96", "Error in day field", EDITDT_SECOND},
                        {"02/29/97", "Error in day field", EDITDT_SECOND}};
  for (const Case& c : cases) {
    char date[16] = "01/01/96";
    bool open = false;
    HWND focused = 0, wrong = 0;
    DWORD sel = 0;
    // Message box records pile up across the rows, so the count is taken beforehand and exactly
    // one more is expected afterwards.
    const size_t boxes = win::msgbox_records().size();
    edit_date(date, [&](HWND dlg) {
      std::string t = c.typed;
      const size_t a = t.find('/'), b = t.find('/', a + 1);
      retype(dlg, EDITDT_FIRST, t.substr(0, a));
      retype(dlg, EDITDT_SECOND, t.substr(a + 1, b - a - 1));
      retype(dlg, EDITDT_THIRD, t.substr(b + 1));
      press(dlg, IDOK);
      // These are read between the refused OK and the Cancel. The dialog must still be open here,
      // with the focus on the faulty field and its first two characters selected. The Cancel is
      // then needed to let the blocking call return.
      open = IsWindow(dlg);
      focused = GetFocus();
      wrong = GetDlgItem(dlg, c.wrong);
      sel = static_cast<DWORD>(SendMessage(wrong, EM_GETSEL, 0, 0));
      press(dlg, IDCANCEL);
    });
    EXPECT_TRUE(open) << c.typed;
    // This one is an ASSERT because the lines below take the last record, which must exist.
    ASSERT_EQ(win::msgbox_records().size(), boxes + 1) << c.typed;
    EXPECT_EQ(win::msgbox_records().back().text, c.message) << c.typed;
    EXPECT_EQ(win::msgbox_records().back().caption, "Edit Date");
    EXPECT_EQ(focused, wrong) << c.typed;
    EXPECT_EQ(sel, MAKELONG(0, 2)) << c.typed;
    EXPECT_STREQ(date, "01/01/96");
  }
  // The year is left at 96, so February 29 passes. The fields typed as "2" and "29" come back as
  // "02/29/96", padded like any accepted date.
  char leap[16] = "01/01/96";
  edit_date(leap, [&](HWND dlg) {
    retype(dlg, EDITDT_FIRST, "2");
    retype(dlg, EDITDT_SECOND, "29");
    press(dlg, IDOK);
  });
  EXPECT_STREQ(leap, "02/29/96");
}

TEST_F(DialogsTest, TheTimeEditorWrapsEachFieldAndChecksItsRanges) {
  struct Case {
    const char* start;
    int field, arrow;
    const char* want;
  };
  // Fields wrap without carrying: 23:59:59 with the hour stepped up gives 00:59:59, and the
  // minutes stepped down from 00 leave the hour at 23. In "9:5" the missing seconds count as 0, so
  // one minute up gives 09:06:00.
  const Case cases[] = {{"23:59:59", EDITDT_FIRST, EDITDT_UP, "00:59:59"},  {"23:00:59", EDITDT_SECOND, EDITDT_DOWN, "23:59:59"},
                        {"00:00:00", EDITDT_FIRST, EDITDT_DOWN, "23:00:00"}, {"10:20:59", EDITDT_THIRD, EDITDT_UP, "10:20:00"},
                        {"10:20:00", EDITDT_THIRD, EDITDT_DOWN, "10:20:59"}, {"9:5", EDITDT_SECOND, EDITDT_UP, "09:06:00"}};
  for (const Case& c : cases) {
    char time[16];
    std::strcpy(time, c.start);
    std::string after_hold;
    win::dialog_push_script([&](HWND dlg) {
      focus(dlg, c.field);
      HWND arrow = GetDlgItem(dlg, c.arrow);
      POINT at{9, 6};
      ClientToScreen(arrow, &at);
      win::mouse_down(win::MouseButton::Left, at.x, at.y);
      win::pump_messages();
      // A full second is twice the delay after which a held date arrow starts repeating, so any
      // repeat here would show as a second step.
      advance(1000);  // a time arrow steps once per press
      win::mouse_up(win::MouseButton::Left, at.x, at.y);
      win::pump_messages();
      after_hold = fields(dlg, ':');
      press(dlg, IDOK);
    });
    EXPECT_EQ(W(EDITTIME)(0, parent(), time, nullptr), 1) << c.start;
    EXPECT_STREQ(time, c.want) << c.start;
    EXPECT_EQ(after_hold, c.want);
  }
  struct Bad {
    const char* h;
    const char* m;
    const char* s;
    const char* message;
  };
  // One field is wrong in each row. The first two values lie just past the largest valid hour and
  // minute, 23 and 59, and the third contains a letter.
  for (const Bad b : {Bad{"24", "00", "00", "Error in hour field"}, Bad{"10", "60", "00", "Error in minutes field"},
                      Bad{"10", "10", "6x", "Error in seconds field"}}) {
    char time[16] = "10:10:10";
    win::dialog_push_script([&](HWND dlg) {
      retype(dlg, EDITDT_FIRST, b.h);
      retype(dlg, EDITDT_SECOND, b.m);
      retype(dlg, EDITDT_THIRD, b.s);
      press(dlg, IDOK);
      // If OK had been accepted the call would return 1. The expected 0 therefore also proves that
      // the dialog was still open for this Cancel.
      press(dlg, IDCANCEL);
    });
    EXPECT_EQ(W(EDITTIME)(0, parent(), time, nullptr), 0);
    EXPECT_EQ(win::msgbox_records().back().text, b.message);
    EXPECT_EQ(win::msgbox_records().back().caption, "Edit Time");
    EXPECT_STREQ(time, "10:10:10");
  }
}

TEST_F(DialogsTest, LeavingAPressedTimeArrowReleasesIt) {
  char time[16] = "10:10:10";
  LRESULT pressed_inside = 0, pressed_after = 0;
  win::dialog_push_script([&](HWND dlg) {
    focus(dlg, EDITDT_FIRST);
    HWND up = GetDlgItem(dlg, EDITDT_UP);
    POINT at{9, 6};
    ClientToScreen(up, &at);
    win::mouse_down(win::MouseButton::Left, at.x, at.y);
    win::pump_messages();
    pressed_inside = SendMessage(up, ICONBTN_MSG_ISPRESSED, 0, 0);
    // Sixty pixels to the right is well off the arrow, with the button still held. The release
    // further down also happens outside it.
    win::mouse_move(at.x + 60, at.y);
    win::pump_messages();
    pressed_after = SendMessage(up, ICONBTN_MSG_ISPRESSED, 0, 0);
    win::mouse_up(win::MouseButton::Left, at.x + 60, at.y);
    win::pump_messages();
    press(dlg, IDOK);
  });
  EXPECT_EQ(W(EDITTIME)(0, parent(), time, nullptr), 1);
  EXPECT_EQ(pressed_inside, 1);
  EXPECT_EQ(pressed_after, 0);
  // The hour went from 10 to 11 at the press. Leaving the arrow and releasing the button outside
  // it added no second step.
  EXPECT_STREQ(time, "11:10:10");
}

TEST_F(DialogsTest, TheRingSpeedRadiosChooseFourOrSixteen) {
  struct Case {
    LONG start;
    int click;  // 0: none
    int end;
    int16_t result;
    LONG want;
  };
  // A start value of 4 checks the first radio and anything else counts as 16, so 7 comes back as
  // 16 after OK. The last two rows end in a cancel, which keeps the caller's value even after a
  // radio was changed. Help leaves the dialog open, so Esc still has something to close.
  const Case cases[] = {{4, 0, RINGSPEED_OK, 1, 4},          {16, 0, RINGSPEED_OK, 1, 16},       {7, 0, RINGSPEED_OK, 1, 16},
                        {4, RINGSPEED_16, RINGSPEED_OK, 1, 16}, {16, RINGSPEED_4, IDOK, 1, 4},   {16, RINGSPEED_4, RINGSPEED_CANCEL, 0, 16},
                        {4, RINGSPEED_HELP, IDCANCEL, 0, 4}};
  for (const Case& c : cases) {
    LONG speed = c.start;
    // Starting at 9, which is neither checked nor unchecked, makes the comparison below fail if
    // the script never ran.
    UINT checked4 = 9;
    std::string caption;
    win::dialog_push_script([&](HWND dlg) {
      caption = text_of(dlg);
      checked4 = IsDlgButtonChecked(dlg, RINGSPEED_4);
      if (c.click) press(dlg, c.click);
      if (c.end == IDCANCEL) win::key_press(VK_ESCAPE);      // the dialog has no control 2: Esc sends it
      else if (c.end == IDOK) SendMessage(dlg, WM_COMMAND, IDOK, 0);
      else press(dlg, c.end);
      win::pump_messages();
    });
    EXPECT_EQ(W(EDITRINGSPEED)(m_widgets, parent(), &speed), c.result) << c.start << " " << c.click;
    EXPECT_EQ(speed, c.want) << c.start << " " << c.click;
    EXPECT_EQ(checked4, c.start == 4 ? 1u : 0u);
    EXPECT_EQ(caption, "Ring Speed");
  }
  LONG speed = 4;
  // No script is queued, because no dialog opens. The answer -1 differs from the 0 of a cancel,
  // and the speed stays as it was.
  EXPECT_EQ(W(EDITRINGSPEED)(0, parent(), &speed), -1) << "a module without the dialog";
  EXPECT_EQ(speed, 4);
}

TEST_F(DialogsTest, ThePromptBoxTakesItsLimitFromTheOwnerOnce) {
  struct Case {
    int limit;  // 0: none set
    const char* typed;
    bool ok;
    const char* want;
  };
  const std::string long_text(100, 'x');
  // With a limit of 20, the 100 typed characters are cut to 20 and all of them are returned.
  // Without a limit the edit field holds 80, but one fewer reaches the caller. A cancelled box
  // leaves "start" in place.
  const Case cases[] = {{20, long_text.c_str(), true, "xxxxxxxxxxxxxxxxxxxx"},
                        {0, long_text.c_str(), true, nullptr},  // 79 kept of 80 allowed
                        {0, "typed", false, "start"}};
  for (const Case& c : cases) {
    char text[128] = "start";
    // The limit is attached to the owner window and has to be set before the box opens. It serves
    // one call, so each row that wants a limit must set its own.
    if (c.limit) W(PROMPT_BOX_LIMIT)(parent(), static_cast<int16_t>(c.limit));
    std::string caption, prompt, initial;
    size_t longest = 0;
    win::dialog_push_script([&](HWND dlg) {
      caption = text_of(dlg);
      prompt = text_of(GetDlgItem(dlg, PROMPT_ID_PROMPT));
      initial = text_of(GetDlgItem(dlg, PROMPT_ID_EDIT));
      retype(dlg, PROMPT_ID_EDIT, c.typed);
      // Measured inside the dialog, this is what the edit field accepted. The text that comes back
      // can be shorter: 80 characters held, 79 returned.
      longest = text_of(GetDlgItem(dlg, PROMPT_ID_EDIT)).size();
      press(dlg, c.ok ? IDOK : IDCANCEL);
    });
    EXPECT_EQ(W(PROMPT_BOX)(parent(), "Community", "name:", text), c.ok ? 1 : 0);
    EXPECT_EQ(caption, "Community");
    EXPECT_EQ(prompt, "name:");
    EXPECT_EQ(initial, "start");
    EXPECT_EQ(longest, c.ok ? static_cast<size_t>(c.limit ? c.limit : 80) : 5u);
    EXPECT_EQ(std::string(text), c.want ? c.want : std::string(79, 'x'));
    EXPECT_EQ(GetProp(parent(), "prompt_limit"), 0) << "the limit is used once";
  }
}

TEST_F(DialogsTest, ThePromptBoxFailsCleanlyWithoutItsBlock) {
  char text[16] = "keep";
  // Neither call gets as far as a dialog, so no script is queued. The failed lock also reports
  // itself in a message box, and after both failures the caller's text is untouched.
  win::memory_inject_failure(win::MemoryFault::GlobalAlloc, 0, 1);
  EXPECT_EQ(W(PROMPT_BOX)(parent(), "c", "p", text), 0);
  win::memory_inject_failure(win::MemoryFault::GlobalLock, 0, 1);
  EXPECT_EQ(W(PROMPT_BOX)(parent(), "c", "p", text), 0);
  ASSERT_FALSE(win::msgbox_records().empty());
  EXPECT_EQ(win::msgbox_records().back().text, "Global Lock Failed in Prompt_box");
  EXPECT_EQ(win::msgbox_records().back().caption, "Fatal Error");
  EXPECT_STREQ(text, "keep");
}

TEST_F(DialogsTest, ThePromptBoxCanTakeItsTextsFromTheStringTable) {
  char text[32] = "hub";
  std::string caption, prompt;
  win::dialog_push_script([&](HWND dlg) {
    caption = text_of(dlg);
    prompt = text_of(GetDlgItem(dlg, PROMPT_ID_PROMPT));
    press(dlg, IDOK);
  });
  EXPECT_EQ(W(PROMPT_BOX_RESOURCE)(parent(), 1, 2, text), 1);
  EXPECT_EQ(caption, "Device Name");
  EXPECT_EQ(prompt, "name:");
  // String 77 cannot be loaded, so the box does not open and the message names that id. The
  // earlier call with strings 1 and 2 supplied the caption and the prompt.
  EXPECT_EQ(W(PROMPT_BOX_RESOURCE)(parent(), 3, 77, text), 0);
  EXPECT_EQ(win::msgbox_records().back().text, "Unable to Load String Resource [77]");
  EXPECT_EQ(win::msgbox_records().back().caption, "Prompt");
}

TEST_F(DialogsTest, EditOneCopiesOnlyAnAcceptedText) {
  struct Case {
    const char* then_typed;  // after the refused "bad"; nullptr: Cancel
    int16_t result;
    const char* want;
  };
  // Both rows begin with the refused "bad". One then types an acceptable address and gets 1, the
  // other cancels, gets 0 and keeps "first".
  for (const Case c : {Case{"00-00-a2-01-02-03", 1, "00-00-a2-01-02-03"}, Case{nullptr, 0, "first"}}) {
    checked().clear();
    char buffer[24] = "first";
    bool open = false;
    std::string meanwhile, prompt;
    win::dialog_push_script([&](HWND dlg) {
      prompt = text_of(GetDlgItem(dlg, FINDSRC_PROMPT));
      retype(dlg, EDITONE_EDIT, "bad");
      press(dlg, IDOK);
      open = IsWindow(dlg);
      // Copied while the dialog is still open, to prove that the refused text was not written
      // ahead of the final answer.
      meanwhile = buffer;
      if (c.then_typed) {
        retype(dlg, EDITONE_EDIT, c.then_typed);
        press(dlg, IDOK);
      } else {
        press(dlg, IDCANCEL);
      }
    });
    EXPECT_EQ(W(EDITONE)(0, "FINDSRCADDR", parent(), buffer, sizeof buffer, refuse_bad), c.result);
    EXPECT_EQ(prompt, "Find Source Address:");
    EXPECT_TRUE(open) << "a refused text keeps the dialog open";
    EXPECT_EQ(meanwhile, "first") << "and never reaches the buffer";
    EXPECT_STREQ(buffer, c.want);
  }
  // A 6-byte buffer leaves room for 5 characters and the terminator, so ten typed letters are held
  // to "abcde". With no check function, OK accepts the text as it stands.
  char small[6] = "ab";
  size_t longest = 0;
  win::dialog_push_script([&](HWND dlg) {
    retype(dlg, EDITONE_EDIT, "abcdefghij");
    longest = text_of(GetDlgItem(dlg, EDITONE_EDIT)).size();
    press(dlg, IDOK);
  });
  EXPECT_EQ(W(EDITONE)(0, "FINDSRCADDR", parent(), small, sizeof small, nullptr), 1);
  EXPECT_EQ(longest, 5u) << "buffer size - 1";
  EXPECT_STREQ(small, "abcde");
  // An unknown template name opens nothing and answers 0, so no script is queued for it.
  EXPECT_EQ(W(EDITONE)(m_widgets, "NOSUCHDLG", parent(), small, sizeof small, nullptr), 0);
}

TEST_F(DialogsTest, TheFiveDialogs) {
  parent(420, 300);
  struct Shot {
    const char* name;
    std::function<void()> run;
  };
  // Builds a script that compares the dialog with the named image and then cancels. The name is
  // captured by value because the script runs after this call has returned.
  auto shoot = [&](const char* name) {
    return [this, name](HWND dlg) {
      // Pending paint messages must be handled first, or the picture could be compared before the
      // controls are drawn.
      win::pump_messages();
      expect_golden(dlg, name);
      press(dlg, IDCANCEL);
    };
  };
  char date[16] = "12/31/96", time[16] = "23:59:30", text[32] = "Backbone hub", buffer[24] = "00-00-a2-01-02-03";
  LONG speed = 16;
  win::dialog_push_script(shoot("dialog-editdate"));
  W(EDITDATE)(0, parent(), date, "Date:");
  win::dialog_push_script(shoot("dialog-edittime"));
  W(EDITTIME)(0, parent(), time, "Time:");
  // The ring speed dialog needs its own script, since its cancel button has the id
  // RINGSPEED_CANCEL and there is no control with the id IDCANCEL for the shared one to press.
  win::dialog_push_script([&](HWND dlg) {
    win::pump_messages();
    expect_golden(dlg, "dialog-ringspeed");
    press(dlg, RINGSPEED_CANCEL);
  });
  W(EDITRINGSPEED)(m_widgets, parent(), &speed);
  win::dialog_push_script(shoot("dialog-prompt"));
  W(PROMPT_BOX)(parent(), "Device Name", "name:", text);
  win::dialog_push_script(shoot("dialog-findsrcaddr"));
  W(EDITONE)(0, "FINDSRCADDR", parent(), buffer, sizeof buffer, nullptr);
}

}  // namespace

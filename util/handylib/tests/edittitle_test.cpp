// Tests of EDITTITLE, the one-line prompt "BPNAME", driven as a user would: typing, OK, Cancel, and
// a caller's check that refuses a text.
#if HANDYLIB_TEST_DISPLAY
#include <cstring>
#include <filesystem>

#include "dialogs.h"
#include "display_fixture.h"

namespace {

using handylib_test::DisplayTest;

// The check is a plain function pointer and cannot capture anything, so the texts it sees are kept
// in a function static. They outlive a test, hence the clearing in SetUp and between cases.
std::vector<std::string>& checked() {
  static std::vector<std::string> v;
  return v;
}

// Zero refuses the text and anything else accepts it. The text is recorded first, so refused ones
// appear in the list too.
int16_t refuse_bad(LPCSTR text) {
  checked().push_back(text);
  return std::strcmp(text, "bad") != 0;
}

class EditTitleTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    checked().clear();
  }
  // Replaces the field's text by typing, as the user would.
  static void retype(HWND dlg, const std::string& text) {
    HWND edit = GetDlgItem(dlg, BPNAME_EDIT);
    SetFocus(edit);
    // Selects from the first character to the end, so whatever comes next replaces the whole text
    // instead of adding to it.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    // Typing an empty string would send no key and leave the old text selected, so the selection
    // is deleted instead.
    if (text.empty()) win::key_press(VK_DELETE);
    else win::type_text(text);
  }
  static void press(HWND dlg, int id) {
    click_center(GetDlgItem(dlg, id));
    // Lets the dialog handle the click before the script looks at its effect.
    win::pump_messages();
  }
};

// The caller's buffer: the text, its NUL, then bytes that no call may touch.
struct Buffer {
  char bytes[24];
  explicit Buffer(const char* text) {
    // The filler goes in first and the text over it: "Hub 1" takes bytes 0 to 5 with its NUL, and
    // bytes 6 to 23 stay 'Z'.
    std::memset(bytes, 'Z', sizeof bytes);
    std::strcpy(bytes, text);
  }
  std::string text() const { return bytes; }
  // The argument is the first index that must still hold filler, so passing the size given to
  // EDITTITLE checks for writes past that size.
  bool tail_untouched(size_t from) const {
    for (size_t i = from; i < sizeof bytes; ++i)
      if (bytes[i] != 'Z') return false;
    return true;
  }
};

TEST_F(EditTitleTest, OkReturnsTheTypedTextCutToTheBuffer) {
  HWND w = owner();
  struct Case {
    int16_t size;
    const char* typed;
    const char* want;
  };
  // The size counts the NUL: with 6, "Backbone" comes back as "Backb" and its NUL. An emptied
  // field is a valid answer and still returns 1.
  const Case cases[] = {{16, "Hub 22", "Hub 22"}, {6, "Backbone", "Backb"}, {16, "", ""}};
  for (const Case& c : cases) {
    Buffer buf("Hub 1");
    std::string prompt, initial;
    RECT dialog{}, parent{};
    // The script runs while EDITTITLE is waiting in its dialog, so the texts and rectangles are
    // copied out there; the controls are gone once the call returns.
    win::dialog_push_script([&](HWND dlg) {
      prompt = text_of(GetDlgItem(dlg, BPNAME_PROMPT));
      initial = text_of(GetDlgItem(dlg, BPNAME_EDIT));
      GetWindowRect(dlg, &dialog);
      GetWindowRect(w, &parent);
      retype(dlg, c.typed);
      press(dlg, IDOK);
    });
    EXPECT_EQ(HL(EDITTITLE)(w, buf.bytes, "Device name:", c.size, nullptr), 1) << c.typed;
    EXPECT_EQ(buf.text(), c.want);
    EXPECT_TRUE(buf.tail_untouched(static_cast<size_t>(c.size))) << c.typed;
    EXPECT_EQ(prompt, "Device name:");
    EXPECT_EQ(initial, "Hub 1");
    // Only the horizontal centre is compared.
    EXPECT_EQ((dialog.left + dialog.right) / 2, (parent.left + parent.right) / 2);  // centred on the owner
  }
}

TEST_F(EditTitleTest, OkWithoutAChangeAndCancelLeaveTheBuffer) {
  HWND w = owner();
  Buffer buf("Hub 1");
  win::dialog_push_script([&](HWND dlg) { press(dlg, IDOK); });
  // OK counts as accepted even when the text is unchanged; 0 is left for Cancel and for arguments
  // that cannot be used.
  EXPECT_EQ(HL(EDITTITLE)(w, buf.bytes, "Name:", 16, nullptr), 1);
  win::dialog_push_script([&](HWND dlg) {
    retype(dlg, "Other");
    press(dlg, IDCANCEL);
  });
  EXPECT_EQ(HL(EDITTITLE)(w, buf.bytes, "Name:", 16, nullptr), 0);
  EXPECT_EQ(buf.text(), "Hub 1");
  // Stricter than the size of 16 passed in: not even the free bytes directly behind the old text
  // may change.
  EXPECT_TRUE(buf.tail_untouched(6));
  // A null buffer or a zero size gives 0. No script is queued for these two calls, as no dialog is
  // expected to need one.
  EXPECT_EQ(HL(EDITTITLE)(w, nullptr, "Name:", 16, nullptr), 0);
  EXPECT_EQ(HL(EDITTITLE)(w, buf.bytes, "Name:", 0, nullptr), 0);
}

TEST_F(EditTitleTest, ARejectedTextStaysInTheFieldAndNeverReachesTheBuffer) {
  HWND w = owner();
  struct Case {
    const char* then_typed;  // after the refused "bad"; nullptr: Cancel
    int16_t result;
    const char* want;
  };
  for (const Case c : {Case{"good", 1, "good"}, Case{nullptr, 0, "Hub 1"}}) {
    checked().clear();
    Buffer buf("Hub 1");
    bool open_after_refusal = false;
    std::string field, buffer_meanwhile;
    win::dialog_push_script([&](HWND dlg) {
      retype(dlg, "bad");
      press(dlg, IDOK);
      // Read right after the refused OK, while EDITTITLE is still running; afterwards the window
      // would be gone in either case.
      open_after_refusal = IsWindow(dlg);
      field = text_of(GetDlgItem(dlg, BPNAME_EDIT));
      // Looks at the caller's buffer in the middle of the dialog, which shows that the refused
      // text is not written first and restored later.
      buffer_meanwhile = buf.text();
      if (c.then_typed) {
        retype(dlg, c.then_typed);
        press(dlg, IDOK);
      } else {
        press(dlg, IDCANCEL);
      }
    });
    EXPECT_EQ(HL(EDITTITLE)(w, buf.bytes, "Name:", 16, refuse_bad), c.result);
    EXPECT_TRUE(open_after_refusal);
    EXPECT_EQ(field, "bad");
    EXPECT_EQ(buffer_meanwhile, "Hub 1");
    EXPECT_EQ(buf.text(), c.want);
    // The check runs once for each OK and not for Cancel, so the cancelled case has recorded "bad"
    // alone.
    const std::vector<std::string> want_checked =
        c.then_typed ? std::vector<std::string>{"bad", "good"} : std::vector<std::string>{"bad"};
    EXPECT_EQ(checked(), want_checked);
  }
}

TEST_F(EditTitleTest, ScreenshotOfThePrompt) {
  HWND w = owner();
  Buffer buf("Backbone Hub");
  win::dialog_push_script([&](HWND dlg) {
    std::filesystem::create_directories(HANDYLIB_SCREENSHOT_DIR);
    win::screen_refresh();
    EXPECT_TRUE(win::screenshot_png(std::string(HANDYLIB_SCREENSHOT_DIR) + "/forms-bpname.png", dlg));
    // The prompt waits for an answer, so the script has to close it after the picture; Cancel is
    // what makes the result 0.
    press(dlg, IDCANCEL);
  });
  EXPECT_EQ(HL(EDITTITLE)(w, buf.bytes, "Enter the new device name:", 20, nullptr), 0);
}

}  // namespace
#endif

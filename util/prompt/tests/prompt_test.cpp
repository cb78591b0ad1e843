// PROMPT, the prompt box built alone, loaded by name: its own dialog, the owner's limit, and the
// failures of its block, which return 0 and leave the calling task running.
#include <cstring>
#include <functional>

#include <win16/input.h>
#include <win16/user_script.h>

#include "prompt.h"
#include "util_session.h"

#define P(name) (util_test::export_of<decltype(name)>(m_prompt, #name))

namespace {

class PromptTest : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    m_prompt = load("PROMPT");
    ASSERT_GE(m_prompt, 32);
    util_test::register_class("PromptOwner", nullptr);
    m_owner = CreateWindow("PromptOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, 0, 0, 0, nullptr);
  }
  static std::string text_of(HWND h) {
    char buf[128] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }
  // Types the text and presses OK; `then` runs just before OK.
  static void ok_after_typing(HWND dlg, const std::string& text, const std::function<void()>& then = {}) {
    HWND edit = GetDlgItem(dlg, PROMPT_ID_EDIT);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    win::type_text(text);
    if (then) then();
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  }
  HINSTANCE m_prompt = 0;
  HWND m_owner = 0;
};

TEST_F(PromptTest, RunsItsOwnDialogWithTheOwnersLimit) {
  char text[32] = "old";
  P(PROMPT_BOX_LIMIT)(m_owner, 6);
  std::string caption, prompt;
  win::dialog_push_script([&](HWND dlg) {
    caption = text_of(dlg);
    prompt = text_of(GetDlgItem(dlg, PROMPT_ID_PROMPT));
    ok_after_typing(dlg, "community");
  });
  EXPECT_EQ(P(PROMPT_BOX)(m_owner, "Community", "name:", text), 1);
  EXPECT_EQ(caption, "Community");
  EXPECT_EQ(prompt, "name:");
  EXPECT_STREQ(text, "commun");
  EXPECT_EQ(GetProp(m_owner, PROMPT_LIMIT_PROPERTY), 0);
  win::dialog_push_script([&](HWND dlg) { SendMessage(dlg, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(P(PROMPT_BOX_RESOURCE)(m_owner, 3, 4, text), 0);
  EXPECT_STREQ(text, "commun");
}

TEST_F(PromptTest, AFailedLockReturnsZeroAndTheTaskGoesOn) {
  struct Case {
    const char* what;
    bool after;  // the lock after the dialog fails (the dialog's own lock at OK succeeds), else the first
  };
  for (const Case c : {Case{"before the dialog", false}, Case{"after the dialog", true}}) {
    char text[32] = "keep";
    bool ran = false;
    win::dialog_push_script([&](HWND dlg) {
      ran = true;
      ok_after_typing(dlg, "new", [] { win::memory_inject_failure(win::MemoryFault::GlobalLock, 1, 1); });
    });
    if (!c.after) win::memory_inject_failure(win::MemoryFault::GlobalLock, 0, 1);
    EXPECT_EQ(P(PROMPT_BOX)(m_owner, "c", "p", text), 0) << c.what;
    win::memory_inject_failure(win::MemoryFault::GlobalLock, 0, 0);
    win::dialog_scripts_clear();
    EXPECT_EQ(ran, c.after) << c.what;
    EXPECT_STREQ(text, "keep") << c.what;
    ASSERT_FALSE(win::msgbox_records().empty());
    EXPECT_EQ(win::msgbox_records().back().text, "Global Lock Failed in Prompt_box") << c.what;
    EXPECT_EQ(win::msgbox_records().back().caption, "Fatal Error");
    EXPECT_TRUE(IsWindow(m_owner)) << "the calling task is still running";
  }
}

}  // namespace

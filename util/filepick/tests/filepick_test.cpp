// Tests of FILEPICK: the path splitter, and the open and save dialogs driven through the DOS view of
// a test directory with injected clicks and keys.
#include <cstring>
#include <filesystem>

#include <win16/input.h>
#include <win16/user_script.h>

#include "dialogs.h"
#include "filepick.h"
#include "util_session.h"

#define FP(name) (util_test::export_of<decltype(name)>(m_filepick, #name))

namespace {

class FilePickTest : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    m_filepick = load("FILEPICK");
    ASSERT_GE(m_filepick, 32);
    for (const char* f : {"c/work/route.tbl", "c/work/hosts.tbl", "c/work/notes.txt", "c/work/sub/inner.tbl"})
      util_test::write_host_file(host(f), "x");
    util_test::register_class("PickOwner", nullptr);
    m_owner = CreateWindow("PickOwner", "Route Table", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300, 0, 0, 0,
                           nullptr);
    win::pump_messages();
  }

  static std::string text_of(HWND hwnd) {
    char buf[256] = {};
    GetWindowText(hwnd, buf, sizeof buf);
    return buf;
  }
  static std::vector<std::string> items(HWND dlg, int id) {
    std::vector<std::string> v;
    HWND list = GetDlgItem(dlg, id);
    for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
      char buf[128] = {};
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      v.push_back(buf);
    }
    return v;
  }
  static bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  static void double_click_item(HWND dlg, int id, const char* text) {
    HWND list = GetDlgItem(dlg, id);
    const LRESULT i = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_GE(i, 0) << text;
    SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    win::double_click_client(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    win::pump_messages();
  }
  static void press(HWND dlg, int id) {
    RECT r;
    HWND b = GetDlgItem(dlg, id);
    GetClientRect(b, &r);
    win::click_client(b, r.right / 2, r.bottom / 2);
    win::pump_messages();
  }
  static void type_name(HWND dlg, const std::string& text) {
    HWND edit = GetDlgItem(dlg, FP_NAME);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    win::type_text(text);
  }
  void screenshot(HWND dlg, const char* name) {
    std::filesystem::create_directories(FILEPICK_SCREENSHOT_DIR);
    win::screen_refresh();
    EXPECT_TRUE(win::screenshot_png(std::string(FILEPICK_SCREENSHOT_DIR) + "/" + name, dlg));
  }
  bool hand_over_gone() const {
    for (const char* p : {"dlg_input", "dlg_output", "sas_input", "sas_output"})
      if (GetProp(m_owner, p)) return false;
    return true;
  }

  HINSTANCE m_filepick = 0;
  HWND m_owner = 0;
};

TEST_F(FilePickTest, SplitDividesDirectoryNameAndExtension) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  };
  const Case cases[] = {
      {"c:\\a\\b.txt", "c:\\a\\", "b", "txt"}, {"b", "", "b", ""},           {"c:b.text", "c:", "b", "tex"},
      {"c:\\a.b\\c", "c:\\a.b\\", "c", ""},    {"x.tar.gz", "", "x.tar", "gz"}, {"c:\\dir\\", "c:\\dir\\", "", ""},
  };
  // Reached by the mixed-case name its callers use.
  auto split = reinterpret_cast<decltype(&SPLIT)>(GetProcAddress(m_filepick, "split"));
  ASSERT_NE(split, nullptr);
  for (const Case& c : cases) {
    char dir[FILEPICK_PATH], name[FILEPICK_PATH], ext[FILEPICK_EXT];
    ASSERT_EQ(split(c.path, dir, name, ext), 1) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
  char dir[FILEPICK_PATH], name[FILEPICK_PATH], ext[FILEPICK_EXT];
  EXPECT_EQ(split("", dir, name, ext), 0);
  EXPECT_EQ(split("c:\\a.b", dir, nullptr, ext), 0);
  EXPECT_EQ(split(std::string(FILEPICK_PATH, 'a').c_str(), dir, name, ext), 0);  // would not fit the outputs
  EXPECT_NE(GetProcAddress(m_filepick, "utlPickFile"), nullptr);
  EXPECT_NE(GetProcAddress(m_filepick, "utlSaveAs"), nullptr);
}

TEST_F(FilePickTest, OpenDialogWalksTheDirectoriesAndReturnsTheChosenFileInLowerCase) {
  std::vector<std::string> files, dirs, sub_files;
  std::string directory, pattern, sub_directory, pattern_in_sub, chosen;
  DWORD selection = 0;
  win::dialog_push_script([&](HWND dlg) {
    files = items(dlg, FP_FILES);
    dirs = items(dlg, FP_DIRS);
    directory = text_of(GetDlgItem(dlg, FP_DIRECTORY));
    pattern = text_of(GetDlgItem(dlg, FP_NAME));
    selection = static_cast<DWORD>(SendDlgItemMessage(dlg, FP_NAME, EM_GETSEL, 0, 0));
    screenshot(dlg, "forms-filepick.png");
    double_click_item(dlg, FP_DIRS, "[sub]");
    sub_files = items(dlg, FP_FILES);
    sub_directory = text_of(GetDlgItem(dlg, FP_DIRECTORY));
    pattern_in_sub = text_of(GetDlgItem(dlg, FP_NAME));
    double_click_item(dlg, FP_DIRS, "[..]");
    double_click_item(dlg, FP_FILES, "route.tbl");
    chosen = text_of(GetDlgItem(dlg, FP_NAME));
    press(dlg, IDOK);
  });
  char out[FILEPICK_PATH];
  EXPECT_NE(FP(UTLPICKFILE)(m_owner, "C:\\WORK\\*.TBL", out), 0);
  EXPECT_STREQ(out, "c:\\work\\route.tbl");
  EXPECT_TRUE(has(files, "route.tbl") && has(files, "hosts.tbl"));
  EXPECT_FALSE(has(files, "notes.txt"));
  EXPECT_TRUE(has(dirs, "[sub]") && has(dirs, "[..]") && has(dirs, "[-c-]"));
  EXPECT_FALSE(has(dirs, "route.tbl"));
  EXPECT_EQ(directory, "c:\\work");
  EXPECT_EQ(pattern, "*.TBL");
  EXPECT_EQ(selection, MAKELONG(0, 1));  // the name part, up to the "."
  EXPECT_EQ(sub_files, (std::vector<std::string>{"inner.tbl"}));
  EXPECT_EQ(sub_directory, "c:\\work\\sub");
  EXPECT_EQ(pattern_in_sub, "*.TBL");
  EXPECT_EQ(chosen, "route.tbl");
  EXPECT_TRUE(hand_over_gone());
}

TEST_F(FilePickTest, OpenDialogRefreshesOnPatternsAndRefusesWhatDoesNotExist) {
  std::vector<std::string> txt_files;
  bool open_after_missing_dir = false, open_after_deleted_file = false;
  std::vector<win::MessageBoxRecord> boxes_seen;
  win::dialog_push_script([&](HWND dlg) {
    type_name(dlg, "*.TXT");
    press(dlg, IDOK);
    txt_files = items(dlg, FP_FILES);
    type_name(dlg, "nowhere\\*.*");
    press(dlg, IDOK);
    open_after_missing_dir = IsWindow(dlg);
    boxes_seen = win::msgbox_records();
    // A file listed a moment ago and deleted since.
    std::filesystem::remove(host("c/work/notes.txt"));
    type_name(dlg, "notes.txt");
    press(dlg, IDOK);
    open_after_deleted_file = IsWindow(dlg);
    press(dlg, IDCANCEL);
  });
  char out[FILEPICK_PATH] = "stale";
  EXPECT_EQ(FP(UTLPICKFILE)(m_owner, "C:\\WORK\\*.TBL", out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(txt_files, (std::vector<std::string>{"notes.txt"}));
  EXPECT_TRUE(open_after_missing_dir);
  ASSERT_EQ(boxes_seen.size(), 1u);
  EXPECT_EQ(boxes_seen[0].text, "Directory not found");
  EXPECT_TRUE(open_after_deleted_file);
  EXPECT_TRUE(hand_over_gone());
}

TEST_F(FilePickTest, OneDialogPerOwnerAtATime) {
  int16_t nested = -1;
  bool beeped = false;
  win::dialog_push_script([&](HWND dlg) {
    char inner[FILEPICK_PATH];
    win::interaction_records_clear();
    nested = FP(UTLPICKFILE)(m_owner, "C:\\WORK\\*.*", inner);
    const auto beeps = win::beep_records();
    beeped = beeps.size() == 1 && beeps[0] == 7;
    press(dlg, IDCANCEL);
  });
  char out[FILEPICK_PATH];
  EXPECT_EQ(FP(UTLPICKFILE)(m_owner, "C:\\WORK\\*.*", out), 0);
  EXPECT_EQ(nested, 0);
  EXPECT_TRUE(beeped);
  EXPECT_TRUE(win::dialog_records().size() == 1);  // the nested call showed nothing
  EXPECT_TRUE(hand_over_gone());
}

TEST_F(FilePickTest, APathLongerThanTheOutputIsRefused) {
  bool open_after = false;
  std::string box;
  win::dialog_push_script([&](HWND dlg) {
    type_name(dlg, std::string(120, 'n'));
    press(dlg, IDOK);
    open_after = IsWindow(dlg);
    const auto b = win::msgbox_records();
    if (!b.empty()) box = b.back().text;
    press(dlg, IDCANCEL);
  });
  char out[FILEPICK_PATH];
  EXPECT_EQ(FP(UTLPICKFILE)(m_owner, "C:\\WORK\\*.*", out), 0);
  EXPECT_TRUE(open_after);
  EXPECT_EQ(box, "Path too long");
  win::msgbox_clear();
  win::dialog_push_script([&](HWND dlg) {
    type_name(dlg, std::string(120, 'n'));
    press(dlg, IDOK);
    press(dlg, IDCANCEL);
  });
  EXPECT_EQ(FP(UTLSAVEAS)(m_owner, "C:\\WORK\\A.TBL", out), 0);
  EXPECT_EQ(win::msgbox_records().at(0).text, "Path too long");
}

TEST_F(FilePickTest, SaveDialogCreatesANewFileAndAsksBeforeOverwriting) {
  std::string offered;
  std::vector<std::string> dirs;
  win::dialog_push_script([&](HWND dlg) {
    offered = text_of(GetDlgItem(dlg, FP_NAME));
    dirs = items(dlg, SA_DIRS);
    EXPECT_EQ(GetDlgItem(dlg, FP_FILES), 0);
    screenshot(dlg, "forms-saveas.png");
    press(dlg, IDOK);
  });
  char out[FILEPICK_PATH];
  EXPECT_NE(FP(UTLSAVEAS)(m_owner, "C:\\WORK\\NEW.TBL", out), 0);
  EXPECT_EQ(offered, "NEW.TBL");
  EXPECT_TRUE(has(dirs, "[sub]"));
  EXPECT_FALSE(has(dirs, "route.tbl"));
  EXPECT_STREQ(out, "C:\\WORK\\NEW.TBL");
  EXPECT_TRUE(std::filesystem::exists(host("c/work/new.tbl")));
  EXPECT_TRUE(hand_over_gone());

  // An existing file: No keeps the dialog open, Yes takes the name.
  win::msgbox_clear();
  bool open_after_no = false;
  win::msgbox_push_answer(IDNO);
  win::msgbox_push_answer(IDYES);
  win::dialog_push_script([&](HWND dlg) {
    type_name(dlg, "route.tbl");
    press(dlg, IDOK);
    open_after_no = IsWindow(dlg);
    press(dlg, IDOK);
  });
  EXPECT_NE(FP(UTLSAVEAS)(m_owner, "C:\\WORK\\*.TBL", out), 0);
  EXPECT_TRUE(open_after_no);
  EXPECT_STREQ(out, "C:\\WORK\\route.tbl");  // the directory and the name as typed
  const auto boxes = win::msgbox_records();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Overwrite?");
  EXPECT_EQ(boxes[0].caption, "File Exists");
  EXPECT_EQ(boxes[0].flags & 0xFF, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
}

TEST_F(FilePickTest, SaveDialogSaysWhenTheNameCannotBeCreated) {
  bool open_after = false;
  std::string box;
  win::dialog_push_script([&](HWND dlg) {
    type_name(dlg, "bad:name");
    press(dlg, IDOK);
    open_after = IsWindow(dlg);
    const auto b = win::msgbox_records();
    if (!b.empty()) box = b.back().text;
    press(dlg, IDCANCEL);
  });
  char out[FILEPICK_PATH];
  EXPECT_EQ(FP(UTLSAVEAS)(m_owner, "C:\\WORK\\*.*", out), 0);
  EXPECT_TRUE(open_after);
  EXPECT_EQ(box, "Unable to Create file");
}

}  // namespace

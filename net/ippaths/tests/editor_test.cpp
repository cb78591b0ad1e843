// The route table editor in a headless session, driven by injected clicks and keys: loading, editing,
// the check with the faulty line selected, Save and Save As with what they do to the live tables, undo,
// the clipboard, the prompts before the text goes, and the files it refuses or fails to write.
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include <win16/input.h>
#include <win16/user_script.h>

#include "dialogs.h"
#include "editor_ids.h"
#include "ippaths.h"
#include "util_session.h"

// One name serves twice: decltype takes the signature from the header and #name is the export
// looked up. It needs m_ippaths in scope, so it works inside the fixture and its tests.
#define IP(name) (util_test::export_of<decltype(name)>(m_ippaths, #name))

namespace {

// Each part is widened before the shift, since 130 << 24 does not fit a signed int. ip(130, 1, 2,
// 3) is 0x82010203.
constexpr DWORD ip(int a, int b, int c, int d) { return DWORD(a) << 24 | DWORD(b) << 16 | DWORD(c) << 8 | DWORD(d); }
constexpr const char* CAPTION = "Routing Table Editor";

// Menu bar positions: File, Edit, Check!; and the items of the pop-ups.
enum { BAR_FILE = 0, BAR_EDIT = 1, BAR_CHECK = 2 };
// Positions count from zero and skip 4, so Exit is clicked as the sixth entry of the pop-up.
enum { FILE_NEW = 0, FILE_OPEN = 1, FILE_SAVE = 2, FILE_SAVEAS = 3, FILE_EXIT = 5 };
enum { EDIT_UNDO = 0, EDIT_COPY = 1, EDIT_CUT = 2, EDIT_PASTE = 3 };

const char* const TABLE =
    "; routes of the test LAN\r\n"
    "# 255.255.255.0\r\n"
    "130.1.5.1 02-00-00-00-00-0A\r\n"
    "10.9.9.9 02-00-00-00-00-0C\r\n"
    "130.1.2.20 02-00-00-00-00-20 hub\r\n";

// Each test gets a session with IPPATHS started on TABLE. The tests act through injected input and
// then compare four things: the edit control's text, the recorded boxes, route.tbl on the host,
// and the answers of the live tables.
class Editor : public util_test::SessionTest {
 protected:
  // The INI entries and route.tbl must exist before the start-up call, which builds the live
  // tables from them. Boxes recorded up to then are dropped, so that a test counts its own.
  void SetUp() override {
    SessionTest::SetUp();
    WritePrivateProfileString("OpenView", "ip_address", "130.1.2.3", "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("bootp", "hub", "C:\\FW\\HUB.BIN", "QRX.INI");
    route_tbl(TABLE);
    m_ippaths = load("IPPATHS");
    ASSERT_GE(m_ippaths, 32);
    ASSERT_EQ(IP(IPPATHS_STARTUP_NOTIFY)(0), 1);
    win::msgbox_clear();
  }
  void route_tbl(const std::string& text) { util_test::write_host_file(host("c/ov/data/route.tbl"), text); }
  std::string route_tbl() { return util_test::read_host_file(host("c/ov/data/route.tbl")); }

  // Also points m_edit at the new window's child. A test that destroys the window must come
  // through here again, or the text helpers would use a dead handle.
  HWND open() {
    HWND w = IP(ROUTE_TABLE_EDIT)();
    win::pump_messages();
    m_edit = w ? GetWindow(w, GW_CHILD) : 0;
    return w;
  }
  // The buffer is larger than the count passed to GetWindowText, and the string is then cut to the
  // length returned, so comparisons see no padding.
  std::string text() {
    std::string t(70000, 0);
    t.resize(static_cast<size_t>(GetWindowText(m_edit, t.data(), 65535)));
    return t;
  }
  // Chooses a menu command the way a user does: a click on the menu bar, then on the item.
  void choose(HWND w, int bar, int item = -1) {
    RECT r;
    ASSERT_TRUE(win::menubar_item_screen_rect(w, bar, &r));
    // Without an item the bar entry itself is the command, as with Check!.
    if (item >= 0) {
      // The script is queued before the bar is clicked, because the pop-up runs its own message
      // loop once open; the script then clicks inside it.
      win::menu_push_script([item](HWND popup, HMENU) {
        RECT i;
        ASSERT_TRUE(win::menu_item_screen_rect(popup, item, &i));
        win::click(i.left + 10, (i.top + i.bottom) / 2);
      });
    }
    win::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    win::pump_messages();
  }
  // Puts the caret at the start of a line with a click, then types.
  void type_at_line(int line, const std::string& keys) {
    // The caret is sent to offset 0 first, so that the count of VK_DOWN presses equals the
    // zero-based line number wherever the caret was.
    SendMessage(m_edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
    for (int i = 0; i < line; ++i) win::key_press(VK_DOWN);
    win::key_press(VK_HOME);
    // A "\n" in the keys acts as Enter, which the edit control stores as "\r\n".
    win::type_text(keys);
    win::pump_messages();
  }
  std::string selected() {
    // EM_GETSEL packs the start into the low word and the end, which is exclusive, into the high
    // word; their difference is the length of the selection.
    const auto sel = static_cast<DWORD>(SendMessage(m_edit, EM_GETSEL, 0, 0));
    return text().substr(LOWORD(sel), HIWORD(sel) - LOWORD(sel));
  }
  std::vector<std::string> boxes() {
    std::vector<std::string> out;
    // The editor's own caption is left out to keep the expectations short; a box from the table
    // code keeps its caption, as in "RARP Table|...". Reading also empties the record, so each
    // call reports what came up since the last one.
    for (const auto& r : win::msgbox_records()) out.push_back((r.caption == CAPTION ? "" : r.caption + "|") + r.text);
    win::msgbox_clear();
    return out;
  }
  // For an item that does not exist GetMenuState gives -1, which has the grey bit set as well, so
  // it counts as disabled.
  bool undo_enabled(HWND w) { return !(GetMenuState(GetMenu(w), IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED); }
  std::optional<std::array<BYTE, 6>> gate(DWORD a) {
    std::array<BYTE, 6> m{};
    if (!IP(GET_GATE_ADDRESS)(a, m.data())) return std::nullopt;
    return m;
  }
  // The stations in these tests differ in their last byte alone, so that byte picks the record:
  // 0x20 is the "hub" line of TABLE.
  bool bootp_knows(BYTE last) {
    const BYTE station[6] = {2, 0, 0, 0, 0, last};
    BYTE out[4];
    return IP(GET_IP_ADDRESS)(station, out) == 1;
  }
  // The next file dialog gets a name typed and OK clicked.
  static void pick_in_dialog(const std::string& file) {
    // The name is captured by value, since the script runs when a later command opens the dialog,
    // after this function has returned.
    win::dialog_push_script([file](HWND dlg) {
      HWND name = GetDlgItem(dlg, FP_NAME);
      SetFocus(name);
      // Selects whatever the name field holds, so that the typed name replaces it instead of being
      // added to it.
      SendMessage(name, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
      win::type_text(file);
      RECT r;
      HWND ok = GetDlgItem(dlg, IDOK);
      GetClientRect(ok, &r);
      win::click_client(ok, r.right / 2, r.bottom / 2);
      win::pump_messages();
    });
  }
  void screenshot(HWND w, const char* name) {
    std::filesystem::create_directories(IPPATHS_SCREENSHOT_DIR);
    win::screen_refresh();
    EXPECT_TRUE(win::screenshot_png(std::string(IPPATHS_SCREENSHOT_DIR) + "/" + name, w));
  }

  HINSTANCE m_ippaths = 0;
  // The edit control of the window opened last; set by open().
  HWND m_edit = 0;
};

TEST_F(Editor, OpensOnTheDataDirectorysRouteTableWithItsMenu) {
  HWND w = open();
  ASSERT_NE(w, 0);
  char caption[64] = {}, cls[64] = {};
  GetWindowText(w, caption, sizeof caption);
  GetClassName(w, cls, sizeof cls);
  EXPECT_STREQ(caption, CAPTION);
  EXPECT_STREQ(cls, "route_table_class");
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right - r.left, 640);
  EXPECT_EQ(r.bottom - r.top, 480);
  EXPECT_EQ(text(), TABLE);
  EXPECT_FALSE(undo_enabled(w));
  HMENU bar = GetMenu(w);
  const UINT ids[] = {IDM_NEW, IDM_OPEN, IDM_SAVE, IDM_SAVEAS};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 0), i), ids[i]);
  // Check! carries its command id on the bar itself and has no pop-up.
  EXPECT_EQ(GetMenuItemID(bar, BAR_CHECK), static_cast<UINT>(IDM_CHECK));
  RECT client, edit;
  GetClientRect(w, &client);
  // This rectangle is in screen coordinates and the client one starts at 0, so widths and heights
  // are compared, not edges.
  GetWindowRect(m_edit, &edit);
  EXPECT_EQ(edit.right - edit.left, client.right) << "the edit control fills the client area";
  EXPECT_EQ(edit.bottom - edit.top, client.bottom);
  screenshot(w, "ippaths-editor.png");
  MoveWindow(w, 0, 0, 400, 300, TRUE);
  GetClientRect(w, &client);
  GetWindowRect(m_edit, &edit);
  EXPECT_EQ(edit.right - edit.left, client.right) << "the edit control follows the window's size";
  EXPECT_EQ(edit.bottom - edit.top, client.bottom);
  MoveWindow(w, 0, 0, 640, 480, TRUE);
  RECT file;
  ASSERT_TRUE(win::menubar_item_screen_rect(w, BAR_FILE, &file));
  // Capturing by reference works here because the script runs during the click and pump below,
  // while the locals still exist. Escape closes the menu, which lets its message loop end.
  win::menu_push_script([&](HWND, HMENU) {
    screenshot(0, "ippaths-editor-file-menu.png");
    win::key_press(VK_ESCAPE);
  });
  win::click((file.left + file.right) / 2, (file.top + file.bottom) / 2);
  win::pump_messages();

  // A file written elsewhere with line feeds alone still shows one line per line.
  DestroyWindow(w);
  route_tbl("130.1.5.1 02-00-00-00-00-0A\n10.9.9.9 02-00-00-00-00-0C\n");
  open();
  // Two records and the empty line after the last line break make three. Line feeds left as they
  // are would not break lines in the edit control.
  EXPECT_EQ(SendMessage(m_edit, EM_GETLINECOUNT, 0, 0), 3);
}

TEST_F(Editor, FilesItRefusesToLoad) {
  struct Case {
    std::string bytes;
    const char* box;
  };
  // The 65001 bytes of ";" would be a plain comment, so their refusal comes from the size; 64000
  // such bytes are loaded further down.
  const Case cases[] = {
      {"", "Routing file is empty."},
      {std::string(70000, 'x'), "Routine file is too large to load."},
      {std::string(65001, ';'), "Routine file is too large to load."},
  };
  for (const Case& c : cases) {
    route_tbl(c.bytes);
    HWND w = open();
    ASSERT_NE(w, 0);
    EXPECT_EQ(boxes(), (std::vector<std::string>{c.box})) << c.bytes.size();
    EXPECT_EQ(text(), "") << "an empty editor";
    // DestroyWindow sends no WM_CLOSE, so the prompt about unsaved changes plays no part here.
    DestroyWindow(w);
  }
  std::filesystem::remove(host("c/ov/data/route.tbl"));
  open();
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Can't open file:\nc:\\ov\\data\\route.tbl"}));
  route_tbl(std::string(64000, ';'));
  open();
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(text().size(), 64000u);
}

TEST_F(Editor, AFileWithANulByteIsRefusedAndSaveKeepsIt) {
  using namespace std::string_literals;
  const std::string bytes = TABLE + "10.1.1.1 02-00\0-00-00-00-0B\r\n20.1.1.1 02-00-00-00-00-10\r\n"s;
  route_tbl(bytes);
  HWND w = open();
  ASSERT_NE(w, 0);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Line 6 of the file holds a NUL byte; the file was not loaded."}));
  EXPECT_EQ(text(), "");
  // The empty text stands for a file that was refused, so writing it would wipe the user's routes.
  choose(w, BAR_FILE, FILE_SAVE);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"The file was not loaded; it was not saved."}));
  EXPECT_EQ(route_tbl(), bytes) << "an untouched editor writes nothing over the file it refused";
  DestroyWindow(w);

  // Open of such a file keeps the text the editor had.
  route_tbl(TABLE);
  w = open();
  std::filesystem::create_directories(host("c/work"));
  util_test::write_host_file(host("c/work/nul.tbl"), "\0"s + TABLE);
  ASSERT_EQ(_chdir("C:\\WORK"), 0);
  pick_in_dialog("nul.tbl");
  choose(w, BAR_FILE, FILE_OPEN);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Line 1 of the file holds a NUL byte; the file was not loaded."}));
  EXPECT_EQ(text(), TABLE);
}

TEST_F(Editor, CheckSelectsTheFaultyLineAndChangesNoLiveTable) {
  HWND w = open();
  struct Case {
    const char* lines;     // put in front of the text's last line
    const char* box;       // "": the check passes
    const char* selected;  // the line the check selects
  };
  const Case cases[] = {
      {"routes for building 2\r\n", "Invalid IP/Gate Address or # Subnet mask", "routes for building 2"},  // only ";" starts a comment
      {"130.1.7.1 zz-00-00-00-00-0A\r\n", "Invalid IP/Gate Address or # Subnet mask", "130.1.7.1 zz-00-00-00-00-0A"},
      {"# 255.255.0.0\r\n", "Invalid IP/Gate Address or # Subnet mask", "# 255.255.0.0"},  // a second mask line
      {"140.1.9.9 02-00-00-00-00-0B\r\n140.1.2.2 02-00-00-00-00-0D\r\n",
       "IP Routing Table|Duplicate Record IP[140.1.2.2], Ether[02-00-00-00-00-0D] Ignored", "140.1.2.2 02-00-00-00-00-0D"},
      {"0.1.2.4 02-00-00-00-00-0F hub\r\n", "RARP Table|Invalid Record IP[0.1.2.4], Ether[02-00-00-00-00-0F] Ignored",
       "0.1.2.4 02-00-00-00-00-0F hub"},
      {"0.1.2.3 02-00-00-00-00-0E boot\r\n", "", ""},  // no boot file for "boot": a routing record
      {"130.1.2.21 02-00-00-00-00-21 hub\r\nRARP\r\n", "", ""},
  };
  for (const Case& c : cases) {
    // A valid record follows the faulty line, so a check that simply selected the last line would
    // fail. Its network, 20, is absent from route.tbl, which makes any leak into the live routing
    // table visible afterwards.
    SetWindowText(m_edit, (std::string(TABLE) + c.lines + "20.1.1.1 02-00-00-00-00-10\r\n").c_str());
    choose(w, BAR_CHECK);
    EXPECT_EQ(boxes(), (std::vector<std::string>{*c.box ? c.box : "Table is OK."})) << c.lines;
    if (*c.box) {
      EXPECT_EQ(selected(), c.selected) << c.lines;
    }
    // Comparing addresses finds the first case because c is a reference into the array; a copy
    // would never match.
    if (&c == &cases[0]) screenshot(w, "ippaths-editor-check.png");
  }
  EXPECT_FALSE(bootp_knows(0x21)) << "Check! adds nothing to the live BootP table";
  EXPECT_FALSE(gate(ip(20, 1, 1, 1))) << "nor to the routing table";
  EXPECT_EQ(route_tbl(), TABLE) << "nothing written";
}

TEST_F(Editor, SaveWritesTheFileAndPutsTheCheckedTablesInPlace) {
  HWND w = open();
  EXPECT_TRUE(gate(ip(130, 1, 5, 1)));
  type_at_line(4, "20.1.1.1 02-00-00-00-00-10\n130.1.2.21 02-00-00-00-00-21 hub\n");
  EXPECT_TRUE(undo_enabled(w));
  choose(w, BAR_FILE, FILE_SAVE);
  EXPECT_TRUE(boxes().empty());
  const std::string written = route_tbl();
  // The insertion point is the length of TABLE less its last line: 134 - 34 = 100.
  EXPECT_EQ(written, std::string(TABLE).insert(std::strlen(TABLE) - std::strlen("130.1.2.20 02-00-00-00-00-20 hub\r\n"),
                                                "20.1.1.1 02-00-00-00-00-10\r\n130.1.2.21 02-00-00-00-00-21 hub\r\n"));
  EXPECT_EQ(gate(ip(20, 1, 1, 1)), (std::array<BYTE, 6>{2, 0, 0, 0, 0, 0x10}));
  EXPECT_TRUE(bootp_knows(0x21));
  EXPECT_EQ(IP(IPPATHS_SUBNET_MASK)(), ip(255, 255, 255, 0));
  // A successful save clears the modify flag, which decides whether closing asks.
  EXPECT_FALSE(SendMessage(m_edit, EM_GETMODIFY, 0, 0));

  // A text that fails the check is written, and the live tables stay.
  type_at_line(0, "bad line\n");
  choose(w, BAR_FILE, FILE_SAVE);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Invalid IP/Gate Address or # Subnet mask"}));
  // The ten characters are the eight of "bad line" and the line break added by Enter.
  EXPECT_EQ(route_tbl().substr(0, 10), "bad line\r\n");
  EXPECT_TRUE(gate(ip(20, 1, 1, 1)));
  EXPECT_TRUE(bootp_knows(0x21));

  // Only BootP records: the routing table is built again from the file.
  SetWindowText(m_edit, "130.1.2.22 02-00-00-00-00-22 hub\r\n");
  choose(w, BAR_FILE, FILE_SAVE);
  EXPECT_TRUE(bootp_knows(0x22));
  EXPECT_FALSE(bootp_knows(0x21)) << "the text's tables replaced the old ones";
  EXPECT_FALSE(gate(ip(20, 1, 1, 1)));
}

TEST_F(Editor, ALineTooLongOrAFailedWriteKeepsTheOldFile) {
  HWND w = open();
  // The added line has 2 + 1100 = 1102 characters, over the limit of 1023. The selection checked
  // below has the same length, without the line break.
  SetWindowText(m_edit, (std::string(TABLE) + "; " + std::string(1100, 'x') + "\r\n").c_str());
  choose(w, BAR_FILE, FILE_SAVE);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Line 6 is longer than 1023 characters; the table was not saved."}));
  EXPECT_EQ(route_tbl(), TABLE);
  EXPECT_EQ(selected().size(), 1102u);

  // The disk takes only part of the text.
  SetWindowText(m_edit, (std::string(TABLE) + "; " + std::string(900, 'y') + "\r\n").c_str());
  // SetWindowText clears the modify flag, so one typed character is needed to make the text count
  // as changed for the prompts below.
  type_at_line(0, ";");
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // SIGXFSZ ends the process by default; with the signal ignored, the write past the limit fails
  // with an error the editor can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // The text is 1039 bytes, so a limit of 600 stops the write part way. The hard limit stays,
  // because an unprivileged process could not raise it again.
  small.rlim_cur = 600;
  setrlimit(RLIMIT_FSIZE, &small);
  choose(w, BAR_FILE, FILE_SAVE);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Error Writing File."}));
  EXPECT_EQ(route_tbl(), TABLE) << "the old file is whole";
  // The temporary file next to route.tbl must be gone after the failure too.
  EXPECT_FALSE(std::filesystem::exists(host("c/ov/data/routetbl.$$$")));
  EXPECT_TRUE(SendMessage(m_edit, EM_GETMODIFY, 0, 0)) << "still unsaved";

  // Closing and the end of the session ask; the answer Yes fails to write again, so the window and the
  // session stay.
  win::msgbox_push_answer(IDYES);
  // One answer is queued for each prompt: the first for WM_CLOSE, the second for
  // WM_QUERYENDSESSION.
  win::msgbox_push_answer(IDYES);
  setrlimit(RLIMIT_FSIZE, &small);
  SendMessage(w, WM_CLOSE, 0, 0);
  const LRESULT ends = SendMessage(w, WM_QUERYENDSESSION, 0, 0);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(ends, FALSE);
  EXPECT_EQ(route_tbl(), TABLE);
}

TEST_F(Editor, UndoCutCopyAndPaste) {
  HWND w = open();
  // Sent as a message because a greyed item cannot be chosen with a click.
  SendMessage(w, WM_COMMAND, IDM_UNDO, 0);  // the greyed item's command on an unchanged text: a beep
  EXPECT_EQ(text(), TABLE);
  type_at_line(0, "a");
  EXPECT_TRUE(undo_enabled(w));
  choose(w, BAR_EDIT, EDIT_UNDO);
  EXPECT_EQ(text(), TABLE);
  EXPECT_FALSE(undo_enabled(w)) << "greyed after an undo";

  // The first record line to the clipboard, cut and pasted at the end.
  const std::string record = "130.1.5.1 02-00-00-00-00-0A\r\n";
  // The comment and mask lines take 26 + 17 characters, so the record starts at 43; with its 29
  // characters the selection runs to 72.
  const auto at = static_cast<WORD>(std::string(TABLE).find(record));
  SendMessage(m_edit, EM_SETSEL, 0, MAKELPARAM(at, at + record.size()));
  choose(w, BAR_EDIT, EDIT_COPY);
  EXPECT_EQ(text(), TABLE);
  ASSERT_TRUE(OpenClipboard(0));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, 0);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), record.c_str());
  GlobalUnlock(h);
  CloseClipboard();
  choose(w, BAR_EDIT, EDIT_CUT);
  std::string expected = std::string(TABLE).erase(at, record.size());
  EXPECT_EQ(text(), expected);
  // Equal start and end make a bare caret, at 134 - 29 = 105, so the paste inserts and replaces
  // nothing.
  SendMessage(m_edit, EM_SETSEL, 0, MAKELPARAM(expected.size(), expected.size()));
  choose(w, BAR_EDIT, EDIT_PASTE);
  EXPECT_EQ(text(), expected + record);
  screenshot(w, "ippaths-editor-edited.png");

  ASSERT_TRUE(OpenClipboard(0));
  // Cut left the record on the clipboard; without this the paste would add it a second time.
  EmptyClipboard();
  CloseClipboard();
  choose(w, BAR_EDIT, EDIT_PASTE);
  EXPECT_EQ(text(), expected + record) << "nothing on the clipboard: a beep";
}

TEST_F(Editor, SaveAsWritesThePickedFileOnlyAndOpenLoadsOne) {
  std::filesystem::create_directories(host("c/work"));
  util_test::write_host_file(host("c/work/other.tbl"), "10.2.2.2 02-00-00-00-00-22\r\n");
  ASSERT_EQ(_chdir("C:\\WORK"), 0);  // where the file dialogs start
  HWND w = open();
  type_at_line(0, "; edited\n");
  pick_in_dialog("copy.tbl");
  choose(w, BAR_FILE, FILE_SAVEAS);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(util_test::read_host_file(host("c/work/copy.tbl")), std::string("; edited\r\n") + TABLE);
  EXPECT_EQ(route_tbl(), TABLE) << "the default file stays";
  EXPECT_FALSE(SendMessage(m_edit, EM_GETMODIFY, 0, 0));

  // Save As cleared the modify flag, so Open goes straight to its dialog with no prompt before it.
  pick_in_dialog("other.tbl");
  choose(w, BAR_FILE, FILE_OPEN);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(text(), "10.2.2.2 02-00-00-00-00-22\r\n");

  // New asks first, and No gives the text up.
  type_at_line(0, "x");
  // The answer has to be queued before the command, since the box is modal and is answered while
  // choose() is still running.
  win::msgbox_push_answer(IDNO);
  choose(w, BAR_FILE, FILE_NEW);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"The routing table has been changed, Save it?"}));
  EXPECT_EQ(text(), "");
}

TEST_F(Editor, ClosingWithUnsavedChangesAsks) {
  struct Case {
    const char* how;
    int answer;
    bool closes;
    bool saved;
  };
  const Case cases[] = {
      {"exit", IDCANCEL, false, false}, {"exit", IDNO, true, false},   {"exit", IDYES, true, true},
      {"close", IDCANCEL, false, false}, {"close", IDYES, true, true}, {"close", IDNO, true, false},
  };
  for (const Case& c : cases) {
    // Rewritten for each case, because a Yes overwrites the file and the next case judges saving
    // by comparing it with TABLE.
    route_tbl(TABLE);
    HWND w = open();
    type_at_line(0, "; more\n");
    win::msgbox_push_answer(c.answer);
    if (std::string(c.how) == "exit")
      choose(w, BAR_FILE, FILE_EXIT);
    else
      SendMessage(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"The routing table has been changed, Save it?"})) << c.how;
    EXPECT_EQ(!IsWindow(w), c.closes) << c.how << " " << c.answer;
    EXPECT_EQ(route_tbl() != TABLE, c.saved) << c.how << " " << c.answer;
    // After Cancel the window is still open with changed text; destroying it directly avoids
    // another prompt.
    if (IsWindow(w)) DestroyWindow(w);
  }
  HWND w = open();
  SendMessage(w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(boxes().empty()) << "an unchanged text closes without a word";
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(Editor, TheEndOfTheSessionAsksToo) {
  struct Case {
    int answer;
    LRESULT ends;
    bool saved;
  };
  // Cancel alone holds the session back with FALSE. No and Yes both let it end, and they differ in
  // whether the file is written.
  const Case cases[] = {{IDCANCEL, FALSE, false}, {IDNO, TRUE, false}, {IDYES, TRUE, true}};
  for (const Case& c : cases) {
    route_tbl(TABLE);
    HWND w = open();
    type_at_line(0, "; more\n");
    win::msgbox_push_answer(c.answer);
    EXPECT_EQ(SendMessage(w, WM_QUERYENDSESSION, 0, 0), c.ends) << c.answer;
    EXPECT_EQ(route_tbl() != TABLE, c.saved) << c.answer;
    // WM_QUERYENDSESSION is a question and closes nothing, so the window has to be destroyed
    // before the next case opens its own.
    DestroyWindow(w);
  }
}

}  // namespace

// ENDVIEW as a program of a session of the test on endpoint databases filled by ENDSCAN runs and
// through VISTA: its main list, the statistics dialog with and without a location, the three
// configuration-file listings, an empty database, and the databases it cannot open.
#include "endpoint_session.h"
#include "endprep_ids.h"
#include "endview_ids.h"

#include "dialogs.h"

namespace {

using namespace endpoint;
using endpoint_test::record;

constexpr const char* kMacA = "00-00-0C-11-22-33";
constexpr const char* kMacB = "00-00-0C-44-55-66";

std::string audit_line(const std::string& mac, const std::string& user) {
  return mac + " " + user + " NetOS_3.11 IPX_3.10 80486 33 A7 640K 3072K 6.20 256K 2 1 A14 A15 A16 A17"
         " Mon Mar 4 10:22:05 1996 80x25 VGA Color BIOS_1.02\r\n";
}
std::string listing(const std::string& mac, const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += mac + " : " + l + "\r\n";
  return s;
}

class EndviewTest : public endpoint_test::EndpointSession {
 protected:
  // One server's collected files, stored by an ENDSCAN run.
  void collect(const std::vector<std::pair<std::string, std::string>>& files) {
    ASSERT_EQ(add(SERVER, record(SERVER_WIDTHS, {"FS1", "00-00-1B-00-00-01", "Novell NetWare", "C:\\COLLECT\\"})), 0);
    for (const auto& [name, text] : files) write("c/collect/" + name, text);
    ASSERT_EQ(run_endscan(), "Endpoint Discovery Process Completed");
  }
  HWND start() { return EndpointSession::start("ENDVIEW", "ENDVIEW"); }
  HWND list() const { return GetDlgItem(m_window, IDC_ENDPOINTS); }
  // A click on a control that opens a modal dialog; the dialog, left open (0 when none stayed open).
  HWND open_by(HWND parent, int id) {
    HWND dlg = 0;
    win::dialog_push_script([&dlg](HWND d) { dlg = d; });
    press(parent, id);
    win::dialog_scripts_clear();
    return dlg && IsWindow(dlg) ? dlg : 0;
  }
  // The statistics of the endpoint on line i of the main list.
  HWND statistics(int i) {
    click_line(list(), i);
    return open_by(m_window, IDC_SELECT);
  }
  void shot(HWND w, const char* name) { screenshot(w, ENDVIEW_SCREENSHOT_DIR, name); }
};

TEST_F(EndviewTest, TheMainWindowListsEveryEndpointSorted) {
  collect({{"pcmib.dta", audit_line(kMacB, "guest") + audit_line(kMacA, "pdoe")}});
  HWND w = start();
  ASSERT_NE(w, 0);
  EXPECT_EQ(caption(w), "Morvane Endnode Browser");
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.right - r.left, 302);
  EXPECT_EQ(r.bottom - r.top, 245);
  EXPECT_EQ(lines(list()), (std::vector<std::string>{std::string(kMacA) + "   pdoe", std::string(kMacB) + "   guest"}));
  EXPECT_EQ(caption(GetDlgItem(w, IDC_SELECT)), "Select Endnode");
  char item[32] = {};
  GetMenuString(GetMenu(w), 0, item, sizeof item, MF_BYPOSITION);
  EXPECT_STREQ(item, "&Exit");
  EXPECT_EQ(GetMenuItemID(GetMenu(w), 0), static_cast<UINT>(IDM_BROWSER_EXIT));
  click_line(list(), 0);
  shot(w, "endview-main.png");
  // Exit on the menu bar ends it and frees the database for the next collection run.
  ASSERT_TRUE(win::menubar_item_screen_rect(w, 0, &r));
  win::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_TRUE(wait_ended());
  EXPECT_TRUE(boxes().empty());
  write("c/collect/pcmib.dta", audit_line(kMacA, "again"));
  EXPECT_EQ(run_endscan(), "Endpoint Discovery Process Completed");
  // Closing the window ends it as well.
  ASSERT_NE(start(), 0);
  EXPECT_EQ(lines(list()), (std::vector<std::string>{std::string(kMacA) + "   again"}));
  PostMessage(m_window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(wait_ended());
}

TEST_F(EndviewTest, TheStatisticsOfAnEndpointWithItsLocation) {
  collect({{"pcmib.dta", audit_line(kMacA, "pdoe") + audit_line(kMacB, "guest")}});
  ASSERT_EQ(add(LOCATION, record(LOCATION_WIDTHS, {kMacA, "USA", "MA", "Suffolk", "Boston", "1 Main St", "Sales",
                                                   "12", "B7", "3", "MS-9", "Pat", "Doe", "555-0100"})),
            0);
  close_task();
  ASSERT_NE(start(), 0);
  HWND dlg = statistics(0);
  ASSERT_NE(dlg, 0);
  EXPECT_EQ(caption(dlg), "Endpoint Statistics");
  struct Shown {
    int id;
    const char* text;
  };
  const Shown shown[] = {
      {END_LOC_NAME, "Pat Doe"},  {END_LOC_ADDRESS, "1 Main St"}, {END_LOC_CITY, "Boston"},
      {END_LOC_STATE, "MA"},        {END_LOC_BUILDING, "B7"},       {END_LOC_FLOOR, "3"},
      {END_LOC_DEPARTMENT, "Sales"}, {END_LOC_SYSTEMS, "12"},       {END_LOC_MAILSTOP, "MS-9"},
      {END_LOC_PHONE, "555-0100"},  {END_AUDIT_TIME, "Mon Mar 4 10:22:05 1996"}, {END_CPU_TYPE, "80486"},
      {END_CPU_SPEED, "33 Mhz"},    {END_CONV_MEMORY, "640K"},     {END_EXT_MEMORY, "3072K"},
      {END_OS, "6.20"},             {END_BIOS, "BIOS_1.02"},   {END_SERIAL_PORTS, "2"},
      {END_PRINTER_PORTS, "1"},     {END_DISKETTES, "1"},          {END_FIXED_DRIVES, "1"},
      {END_VIDEO_CARD, "VGA"},      {END_MONITOR, "Color"},        {END_TEXT_MODE, "80x25"},
      {END_VIDEO_MEMORY, "256K"},   {END_NET_OS, "NetOS_3.11"},  {END_MAC, kMacA},
      {END_TRANSPORT, "IPX_3.10"},  {END_SERVER, "FS1"},           {END_USER, "pdoe"},
  };
  for (const Shown& s : shown) EXPECT_EQ(text(dlg, s.id), s.text) << s.id;
  EXPECT_TRUE(boxes().empty());
  shot(dlg, "endview-statistics.png");
  // Escape and the system menu's Close leave it open: only Exit closes it.
  win::key_press(VK_ESCAPE);
  SendMessage(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
  win::pump_messages();
  EXPECT_TRUE(IsWindow(dlg));
  press(dlg, END_EXIT);
  EXPECT_FALSE(IsWindow(dlg));

  // The second endpoint has no location: an empty Location group and no box.
  dlg = statistics(1);
  ASSERT_NE(dlg, 0);
  EXPECT_EQ(text(dlg, END_USER), "guest");
  for (int id : {END_LOC_NAME, END_LOC_ADDRESS, END_LOC_CITY, END_LOC_STATE, END_LOC_BUILDING, END_LOC_FLOOR,
                 END_LOC_DEPARTMENT, END_LOC_SYSTEMS, END_LOC_MAILSTOP, END_LOC_PHONE})
    EXPECT_EQ(text(dlg, id), "") << id;
  EXPECT_TRUE(boxes().empty());
  press(dlg, END_EXIT);
}

TEST_F(EndviewTest, TheThreeListingsOfAnEndpoint) {
  collect({{"pcmib.dta", audit_line(kMacA, "pdoe") + audit_line(kMacB, "guest")},
           {"dos_cfg1.dta", listing(kMacA, {"@ECHO OFF", "PATH C:\\DOS"}) + listing(kMacB, {"REM B"})},
           {"dos_cfg2.dta", listing(kMacA, {"FILES=30"})},
           {"win_cfg1.dta", listing(kMacA, {"[windows]", "load=", "load="})},
           {"win_cfg2.dta", listing(kMacA, {"[boot]"})},
           // B has no SHELL.CFG line but NET.CFG lines.
           {"net_cfg2.dta", listing(kMacB, {"Link Driver NE2000", "  PORT 300"})}});
  struct Case {
    int list_line;  // of the main list: 0 A, 1 B
    int button;
    const char* caption;
    int first_list;
    const char* first_label;
    std::vector<std::string> first;
    int second_list;
    const char* second_label;
    std::vector<std::string> second;
    const char* shot;
  };
  const Case cases[] = {
      {0, END_DOS_CONFIG, "Operating System Configuration Files", DOS_AUTOEXEC_LIST, "Listing of 'AUTOEXEC.BAT'",
       {"@ECHO OFF", "PATH C:\\DOS"}, DOS_CONFIG_LIST, "Listing of 'CONFIG.SYS'", {"FILES=30"}, "endview-dos-config.png"},
      {0, END_WIN_CONFIG, "MS-Windows Configuration Files", WIN_WININI_LIST, "Listing of 'WIN.INI'",
       {"[windows]", "load=", "load="}, WIN_SYSTEMINI_LIST, "Listing of 'SYSTEM.INI'", {"[boot]"}, nullptr},
      {0, END_NET_CONFIG, "Network Configuration Files", NET_SHELLCFG_LIST, "Listing of 'SHELL.CFG'", {},
       NET_NETCFG_LIST, "Listing of 'NET.CFG'", {}, nullptr},
      {1, END_DOS_CONFIG, "Operating System Configuration Files", DOS_AUTOEXEC_LIST, "Listing of 'AUTOEXEC.BAT'",
       {"REM B"}, DOS_CONFIG_LIST, "Listing of 'CONFIG.SYS'", {}, nullptr},
      // No line of the first file: the second file's lines are still shown.
      {1, END_NET_CONFIG, "Network Configuration Files", NET_SHELLCFG_LIST, "Listing of 'SHELL.CFG'", {},
       NET_NETCFG_LIST, "Listing of 'NET.CFG'", {"Link Driver NE2000", "  PORT 300"}, nullptr},
  };
  ASSERT_NE(start(), 0);
  for (const Case& c : cases) {
    HWND stats = statistics(c.list_line);
    ASSERT_NE(stats, 0);
    HWND dlg = open_by(stats, c.button);
    ASSERT_NE(dlg, 0) << c.caption;
    EXPECT_EQ(caption(dlg), c.caption);
    EXPECT_EQ(text(dlg, CONFIG_FIRST_LABEL), c.first_label);
    EXPECT_EQ(text(dlg, CONFIG_SECOND_LABEL), c.second_label);
    EXPECT_EQ(lines(GetDlgItem(dlg, c.first_list)), c.first) << c.caption << " " << c.list_line;
    EXPECT_EQ(lines(GetDlgItem(dlg, c.second_list)), c.second) << c.caption << " " << c.list_line;
    if (c.shot) shot(dlg, c.shot);
    press(dlg, CONFIG_RETURN);
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_TRUE(IsWindow(stats)) << "Return goes back to the statistics";
    press(stats, END_EXIT);
  }
}

TEST_F(EndviewTest, AnEmptyDatabaseGivesAnEmptyListAndTheNotFoundBox) {
  ASSERT_NE(start(), 0);
  EXPECT_TRUE(lines(list()).empty());
  EXPECT_EQ(open_by(m_window, IDC_SELECT), 0);
  ASSERT_EQ(win::msgbox_records().size(), 1u);
  EXPECT_NE(win::msgbox_records()[0].owner, 0);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"End Node Not Found|"}));
  PostMessage(m_window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(wait_ended());
}

TEST_F(EndviewTest, ServerAndLocationFromTheSetupProgramCollectedAndBrowsed) {
  write("c/collect/fs9/pcmib.dta", audit_line(kMacA, "pdoe"));
  write("c/collect/fs9/dos_cfg1.dta", listing(kMacA, {"@ECHO OFF"}));
  ASSERT_NE(EndpointSession::start("ENDPREP", "ENDPREP"), 0);
  enum { SETUP = 0, LOCATIONS = 0, SERVERS = 1, EXIT = 3 };
  HWND dlg = open_dialog(m_window, SETUP, SERVERS);
  ASSERT_NE(dlg, 0);
  type(dlg, IDC_SERVER_NAME, "FS9");
  type(dlg, IDC_SERVER_PATH, "C:\\COLLECT\\FS9\\");
  press(dlg, IDC_SETUP_ADD);
  press(dlg, IDC_SERVER_OK);
  dlg = open_dialog(m_window, SETUP, LOCATIONS);
  ASSERT_NE(dlg, 0);
  type(dlg, IDC_LOC_MAC, kMacA);
  type(dlg, IDC_LOC_FIRST, "Pat");
  type(dlg, IDC_LOC_LAST, "Doe");
  type(dlg, IDC_LOC_CITY, "Boston");
  press(dlg, IDC_SETUP_ADD);
  press(dlg, IDC_SETUP_OK);
  choose(m_window, SETUP, EXIT);
  ASSERT_TRUE(wait_ended());
  EXPECT_TRUE(boxes().empty());
  ASSERT_EQ(run_endscan(), "Endpoint Discovery Process Completed");

  ASSERT_NE(start(), 0);
  ASSERT_EQ(lines(list()), (std::vector<std::string>{std::string(kMacA) + "   pdoe"}));
  HWND stats = statistics(0);
  ASSERT_NE(stats, 0);
  EXPECT_EQ(text(stats, END_LOC_NAME), "Pat Doe");
  EXPECT_EQ(text(stats, END_LOC_CITY), "Boston");
  EXPECT_EQ(text(stats, END_SERVER), "FS9");
  HWND dos = open_by(stats, END_DOS_CONFIG);
  ASSERT_NE(dos, 0);
  EXPECT_EQ(lines(GetDlgItem(dos, DOS_AUTOEXEC_LIST)), (std::vector<std::string>{"@ECHO OFF"}));
  press(dos, CONFIG_RETURN);
  press(stats, END_EXIT);
}

TEST_F(EndviewTest, ADatabaseThatDoesNotOpenEndsTheProgram) {
  expect_database_refused("ENDVIEW", "ENDVIEW", 127, 41, "Endnode Browser|Cannot Database, Exiting...", 0);
}

}  // namespace

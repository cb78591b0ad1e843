// ENDPREP as a program of a session of the test on a real endpoint database: its window and menu, both
// dialogs driven by clicks and typing, what they store and remove read back through VISTA, the next
// collection run over the servers it added, and the databases it cannot open or write.
#include "endpoint_session.h"
#include "endprep_ids.h"

#include <cstdlib>

#include <sqlite3.h>

namespace {

using namespace endpoint;
using endpoint_test::record;

constexpr const char* kMacA = "00-00-0C-11-22-33";
constexpr const char* kMacB = "00-00-0C-44-55-66";
// The menu: one pop-up, its items.
enum { SETUP_MENU = 0, ITEM_LOCATIONS = 0, ITEM_SERVERS = 1, ITEM_EXIT = 3 };

class EndprepTest : public endpoint_test::EndpointSession {
 protected:
  HWND start() { return EndpointSession::start("ENDPREP", "ENDPREP"); }
  HWND servers() { return open_dialog(m_window, SETUP_MENU, ITEM_SERVERS); }
  HWND locations() { return open_dialog(m_window, SETUP_MENU, ITEM_LOCATIONS); }
  void add_server(HWND dlg, const std::string& name, const std::string& node, const std::string& os,
                  const std::string& path) {
    type(dlg, IDC_SERVER_NAME, name);
    type(dlg, IDC_SERVER_NODE, node);
    type(dlg, IDC_SERVER_OS, os);
    type(dlg, IDC_SERVER_PATH, path);
    press(dlg, IDC_SETUP_ADD);
  }
  void remove_server(HWND dlg, const std::string& name) {
    type(dlg, IDC_SERVER_NAME, name);
    press(dlg, IDC_SETUP_REMOVE);
  }
  std::vector<std::string> server_names() { return walk(SERVER, SERVER_WIDTHS, SRV_NAME); }
  void shot(HWND w, const char* name) { screenshot(w, ENDPREP_SCREENSHOT_DIR, name); }
};

// The location dialog's boxes in record field order.
constexpr int kLocationBoxes[] = {IDC_LOC_MAC,      IDC_LOC_COUNTRY,    IDC_LOC_STATE,   IDC_LOC_COUNTY,
                                  IDC_LOC_CITY,     IDC_LOC_ADDRESS,    IDC_LOC_DEPARTMENT, IDC_LOC_SYSTEMS,
                                  IDC_LOC_BUILDING, IDC_LOC_FLOOR,      IDC_LOC_MAILSTOP, IDC_LOC_FIRST,
                                  IDC_LOC_LAST,     IDC_LOC_PHONE};

TEST_F(EndprepTest, TheMainWindowItsMenuAndExit) {
  HWND w = start();
  ASSERT_NE(w, 0);
  EXPECT_EQ(caption(w), "Morvane Endpoint Management");
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_CLIPCHILDREN);
  HMENU setup = GetSubMenu(GetMenu(w), SETUP_MENU);
  ASSERT_NE(setup, 0);
  char item[64] = {};
  GetMenuString(GetMenu(w), SETUP_MENU, item, sizeof item, MF_BYPOSITION);
  EXPECT_STREQ(item, "&Setup");
  struct Item {
    int pos;
    UINT id;
    const char* text;
  };
  for (const Item& i : {Item{ITEM_LOCATIONS, IDM_LOCATIONS, "&Endpoint Locations"},
                        Item{ITEM_SERVERS, IDM_SERVERS, "&Servers Collection Path"}, Item{ITEM_EXIT, IDM_EXIT, "E&xit"}}) {
    EXPECT_EQ(GetMenuItemID(setup, i.pos), i.id);
    GetMenuString(setup, i.pos, item, sizeof item, MF_BYPOSITION);
    EXPECT_STREQ(item, i.text);
  }
  shot(w, "endprep-main.png");
  EXPECT_FALSE(ended());
  choose(w, SETUP_MENU, ITEM_EXIT);
  EXPECT_TRUE(wait_ended());
  EXPECT_TRUE(boxes().empty());

  // Closing the window ends the program too, and the database is free again for a collection run.
  ASSERT_NE(start(), 0);
  PostMessage(m_window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(wait_ended());
  EXPECT_EQ(run_endscan(), "Data Collection Failed: No Server Records Found");
}

TEST_F(EndprepTest, ServersAreAddedListedAndRemoved) {
  ASSERT_NE(start(), 0);
  HWND dlg = servers();
  ASSERT_NE(dlg, 0);
  EXPECT_EQ(caption(dlg), "Server Collection Setup");
  HWND list = GetDlgItem(dlg, IDC_SERVER_LIST);
  EXPECT_EQ(lines(list), (std::vector<std::string>{"No Servers Found"}));
  // The operating systems, sorted.
  HWND os = GetDlgItem(dlg, IDC_SERVER_OS);
  std::vector<std::string> systems;
  for (LRESULT i = 0; i < SendMessage(os, CB_GETCOUNT, 0, 0); ++i) {
    char t[64] = {};
    SendMessage(os, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
    systems.push_back(t);
  }
  EXPECT_EQ(systems, (std::vector<std::string>{"DOS Lan Requestor", "Generic NetBIOS", "Microsoft LanManager",
                                               "MS-NET", "Novell NetWare"}));
  // Centred over the main window's client area.
  RECT client, box;
  GetClientRect(m_window, &client);
  POINT origin{0, 0};
  ClientToScreen(m_window, &origin);
  GetWindowRect(dlg, &box);
  EXPECT_LE(std::abs((box.left + box.right) / 2 - (origin.x + client.right / 2)), 1);
  EXPECT_LE(std::abs((box.top + box.bottom) / 2 - (origin.y + client.bottom / 2)), 1);

  add_server(dlg, "FS1", "00-00-1B-00-00-01", "Novell NetWare", "C:\\COLLECT\\FS1\\");
  EXPECT_EQ(lines(list), (std::vector<std::string>{"FS1"}));
  for (int id : {IDC_SERVER_NAME, IDC_SERVER_NODE, IDC_SERVER_PATH}) EXPECT_EQ(text(dlg, id), "") << id;
  EXPECT_EQ(text(dlg, IDC_SERVER_OS), "Novell NetWare") << "the system stays for the next server";
  add_server(dlg, "FS2", "00-00-1B-00-00-02", "MS-NET", "C:\\COLLECT\\FS2\\");
  shot(dlg, "endprep-servers.png");
  // A second FS1 is refused and the first stays as it was.
  add_server(dlg, "FS1", "00-00-1B-00-00-99", "MS-NET", "C:\\OTHER\\");
  ASSERT_EQ(win::msgbox_records().size(), 1u);
  EXPECT_EQ(win::msgbox_records()[0].flags & 0xF0, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Add Server Message|This Server Already Exists"}));
  EXPECT_EQ(lines(list), (std::vector<std::string>{"FS1", "FS2"}));
  const auto stored = records(SERVER, SERVER_SIZE);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], record(SERVER_WIDTHS, {"FS1", "00-00-1B-00-00-01", "Novell NetWare", "C:\\COLLECT\\FS1\\"}));
  EXPECT_EQ(stored[1], record(SERVER_WIDTHS, {"FS2", "00-00-1B-00-00-02", "MS-NET", "C:\\COLLECT\\FS2\\"}));

  // A double-click puts a name into the name box; Remove deletes it, the list keeps its line.
  click_line(list, 1, true);
  EXPECT_EQ(text(dlg, IDC_SERVER_NAME), "FS2");
  press(dlg, IDC_SETUP_REMOVE);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(text(dlg, IDC_SERVER_NAME), "");
  EXPECT_EQ(lines(list), (std::vector<std::string>{"FS1", "FS2"}));
  EXPECT_EQ(server_names(), (std::vector<std::string>{"FS1"}));
  remove_server(dlg, "FS2");
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Delete Server Error|Server Not Found"}));
  EXPECT_EQ(text(dlg, IDC_SERVER_NAME), "");
  press(dlg, IDC_SERVER_OK);
  EXPECT_FALSE(IsWindow(dlg));

  // Opened again, the list shows what is stored; Cancel ends it as OK does.
  dlg = servers();
  ASSERT_NE(dlg, 0);
  EXPECT_EQ(lines(GetDlgItem(dlg, IDC_SERVER_LIST)), (std::vector<std::string>{"FS1"}));
  press(dlg, IDC_SETUP_CANCEL);
  EXPECT_FALSE(IsWindow(dlg));
}

TEST_F(EndprepTest, ServerNamesAreCutToTheFieldAndRemovedByTheNameAsStored) {
  struct Case {
    std::string typed;
    std::string stored;
    bool removed;
  };
  const std::string n21(21, 'R'), n22 = std::string(21, 'S') + "T", n39(39, 'V'), n50(50, 'U');
  const Case cases[] = {
      {n21, n21, true},
      {n22, n22, true},  // longer than 21 characters, found all the same
      {n39, n39, true},
      {n50, n50.substr(0, 39), true},  // cut to the field when stored, and when looked up
      {"", "", true},     // an empty name is stored like any other
  };
  ASSERT_NE(start(), 0);
  HWND dlg = servers();
  ASSERT_NE(dlg, 0);
  for (const Case& c : cases) {
    add_server(dlg, c.typed, "N", "MS-NET", "C:\\X\\");
    EXPECT_EQ(boxes(), std::vector<std::string>{}) << c.typed;
    EXPECT_EQ(server_names(), (std::vector<std::string>{c.stored})) << c.typed;
    remove_server(dlg, c.typed);
    EXPECT_EQ(boxes(), c.removed ? std::vector<std::string>{}
                                 : std::vector<std::string>{"Delete Server Error|Server Not Found"})
        << c.typed;
    EXPECT_EQ(server_names().size(), c.removed ? 0u : 1u) << c.typed;
    if (!c.removed) {
      std::array<char, SERVER_NAME_WIDTH> key{};
      c.stored.copy(key.data(), key.size() - 1);
      ASSERT_EQ(ENDPOINT_VISTA(KEYFIND)(SERVER_KEY, key.data(), task(), VISTA_CURRENT_DATABASE), 0);
      ASSERT_EQ(ENDPOINT_VISTA(D_DELETE)(task(), VISTA_CURRENT_DATABASE), 0);
    }
  }
  press(dlg, IDC_SETUP_CANCEL);
}

TEST_F(EndprepTest, LocationsAreAddedListedAndRemoved) {
  // Every field typed one character longer than it holds: each keeps its width less the terminator.
  std::vector<std::string> typed, want;
  for (size_t f = 0; f < LOCATION_WIDTHS.size(); ++f) {
    const std::string full = std::string(1, static_cast<char>('a' + f)) + std::string(LOCATION_WIDTHS[f], '0' + f % 10);
    typed.push_back(full);
    want.push_back(full.substr(0, LOCATION_WIDTHS[f] - 1));
  }
  typed[LOC_MAC] = want[LOC_MAC] = kMacA;
  typed[LOC_LAST] = want[LOC_LAST] = "Doe";
  ASSERT_NE(start(), 0);
  HWND dlg = locations();
  ASSERT_NE(dlg, 0);
  EXPECT_EQ(caption(dlg), "Endpoint Location Setup");
  HWND list = GetDlgItem(dlg, IDC_LOC_LIST);
  EXPECT_EQ(lines(list), (std::vector<std::string>{"No Endpoints Found"}));
  auto fill = [&](const std::vector<std::string>& v) {
    for (size_t f = 0; f < v.size(); ++f) type(dlg, kLocationBoxes[f], v[f]);
  };
  fill(typed);
  shot(dlg, "endprep-locations.png");
  press(dlg, IDC_SETUP_ADD);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(lines(list), (std::vector<std::string>{std::string(kMacA) + " Doe"}));
  for (int id : kLocationBoxes) EXPECT_EQ(text(dlg, id), "") << id;
  auto stored = records(LOCATION, LOCATION_SIZE);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], record(LOCATION_WIDTHS, want));

  // The same MAC again is refused and the first record stays; then the boxes are emptied.
  std::vector<std::string> again(LOCATION_WIDTHS.size(), "x");
  again[LOC_MAC] = kMacA;
  fill(again);
  press(dlg, IDC_SETUP_ADD);
  ASSERT_EQ(win::msgbox_records().size(), 1u);
  EXPECT_EQ(win::msgbox_records()[0].flags & 0xF0, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Add Endpoint Message|This Endpoint Already Exists"}));
  for (int id : kLocationBoxes) EXPECT_EQ(text(dlg, id), "") << id;
  EXPECT_EQ(records(LOCATION, LOCATION_SIZE), stored);
  // Clear empties what was typed.
  fill(again);
  press(dlg, IDC_LOC_CLEAR);
  for (int id : kLocationBoxes) EXPECT_EQ(text(dlg, id), "") << id;

  // A second endpoint, then removal by MAC (as stored) while the list still shows it.
  type(dlg, IDC_LOC_MAC, kMacB);
  type(dlg, IDC_LOC_LAST, "Shelley");
  press(dlg, IDC_SETUP_ADD);
  type(dlg, IDC_LOC_MAC, std::string(kMacA) + "-and-more-than-29-characters");
  press(dlg, IDC_SETUP_REMOVE);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Delete Endpoint Error|Endpoint Not Found"}));
  EXPECT_EQ(text(dlg, IDC_LOC_MAC), "");
  type(dlg, IDC_LOC_MAC, kMacA);
  type(dlg, IDC_LOC_CITY, "kept");
  press(dlg, IDC_SETUP_REMOVE);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(text(dlg, IDC_LOC_MAC), "");
  EXPECT_EQ(text(dlg, IDC_LOC_CITY), "kept") << "Remove empties the MAC box only";
  EXPECT_EQ(lines(list), (std::vector<std::string>{std::string(kMacA) + " Doe", std::string(kMacB) + " Shelley"}));
  EXPECT_EQ(walk(LOCATION, LOCATION_WIDTHS, LOC_MAC), (std::vector<std::string>{kMacB}));
  press(dlg, IDC_SETUP_OK);
  EXPECT_FALSE(IsWindow(dlg));
  dlg = locations();
  ASSERT_NE(dlg, 0);
  EXPECT_EQ(lines(GetDlgItem(dlg, IDC_LOC_LIST)), (std::vector<std::string>{std::string(kMacB) + " Shelley"}));
  press(dlg, IDC_SETUP_CANCEL);
  EXPECT_FALSE(IsWindow(dlg));
}

// A MAC text as long as the record holds is found again by what was typed.
TEST_F(EndprepTest, ALocationIsRemovedByItsMacAsStored) {
  ASSERT_NE(start(), 0);
  HWND dlg = locations();
  ASSERT_NE(dlg, 0);
  for (const std::string& mac : {std::string(30, 'm'), std::string(35, 'n'), std::string(40, 'o')}) {
    type(dlg, IDC_LOC_MAC, mac);
    press(dlg, IDC_SETUP_ADD);
    ASSERT_EQ(walk(LOCATION, LOCATION_WIDTHS, LOC_MAC), (std::vector<std::string>{mac.substr(0, 35)}));
    type(dlg, IDC_LOC_MAC, mac);
    press(dlg, IDC_SETUP_REMOVE);
    EXPECT_TRUE(boxes().empty()) << mac;
    EXPECT_TRUE(walk(LOCATION, LOCATION_WIDTHS, LOC_MAC).empty()) << mac;
  }
  press(dlg, IDC_SETUP_CANCEL);
}

// Both dialogs open whole on the screen, wherever the main window is and however small it is.
TEST_F(EndprepTest, TheDialogsOpenWholeOnTheScreen) {
  ASSERT_NE(start(), 0);
  const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  const RECT places[] = {{0, 0, 160, 120}, {screen_w - 170, screen_h - 130, 160, 120}, {100, 80, 600, 400}};
  for (const RECT& p : places) {
    MoveWindow(m_window, p.left, p.top, p.right, p.bottom, TRUE);
    win::pump_messages();
    for (bool servers_dialog : {true, false}) {
      SCOPED_TRACE(std::to_string(p.left) + "," + std::to_string(p.top) + (servers_dialog ? " servers" : " locations"));
      HWND dlg = servers_dialog ? servers() : locations();
      ASSERT_NE(dlg, 0);
      RECT r;
      GetWindowRect(dlg, &r);
      EXPECT_GE(r.left, 0);
      EXPECT_GE(r.top, 0);
      EXPECT_LE(r.right, screen_w);
      EXPECT_LE(r.bottom, screen_h);
      press(dlg, IDC_SETUP_CANCEL);
      EXPECT_FALSE(IsWindow(dlg));
    }
  }
}

TEST_F(EndprepTest, TheNextCollectionRunVisitsTheServersAdded) {
  const std::string audit = std::string(kMacA) +
                            " pdoe NetOS_3.11 IPX_3.10 80486 33 A7 640K 3072K 6.20 256K 2 1 A14 A15 A16 A17"
                            " Mon Mar 4 10:22:05 1996 80x25 VGA Color BIOS_1.02\r\n";
  write("c/collect/fs1/pcmib.dta", audit);
  ASSERT_NE(start(), 0);
  HWND dlg = servers();
  ASSERT_NE(dlg, 0);
  add_server(dlg, "FS1", "00-00-1B-00-00-01", "Novell NetWare", "C:\\COLLECT\\FS1\\");
  press(dlg, IDC_SERVER_OK);
  choose(m_window, SETUP_MENU, ITEM_EXIT);
  ASSERT_TRUE(wait_ended());
  EXPECT_EQ(run_endscan(), "Endpoint Discovery Process Completed");
  EXPECT_EQ(walk(AUDIT, AUDIT_WIDTHS, SERVER_NAME), (std::vector<std::string>{"FS1"}));
  EXPECT_FALSE(exists("c/collect/fs1/pcmib.dta"));

  // Removed again, the server is no longer visited.
  write("c/collect/fs1/pcmib.dta", audit);
  ASSERT_NE(start(), 0);
  dlg = servers();
  ASSERT_NE(dlg, 0);
  remove_server(dlg, "FS1");
  press(dlg, IDC_SERVER_OK);
  choose(m_window, SETUP_MENU, ITEM_EXIT);
  ASSERT_TRUE(wait_ended());
  EXPECT_EQ(run_endscan(), "Data Collection Failed: No Server Records Found");
  EXPECT_TRUE(exists("c/collect/fs1/pcmib.dta"));
}

TEST_F(EndprepTest, ADatabaseThatDoesNotOpenEndsTheProgram) {
  expect_database_refused("ENDPREP", "ENDPREP", 199, 39,
                          "Setup Error|Cannot Open Endpoint Database, Check 'endkeep.ini'", MB_ICONEXCLAMATION);
}

TEST_F(EndprepTest, WhatTheDatabaseRefusesIsReportedAndNothingTypedIsLost) {
  ASSERT_EQ(add(SERVER, record(SERVER_WIDTHS, {"FS1", "N", "MS-NET", "C:\\FS1\\"})), 0);
  close_task();
  ASSERT_NE(start(), 0);
  HWND dlg = servers();
  ASSERT_NE(dlg, 0);
  // Another writer holds the database.
  // The library waits this long for it, not its minute.
  struct ShortWait {
    ShortWait() { setenv("SUITE_DB_WAIT_MS", "300", 1); }
    ~ShortWait() { unsetenv("SUITE_DB_WAIT_MS"); }
  } short_wait;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(host("c/qj/endpt.vdb").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  add_server(dlg, "FS2", "N2", "MS-NET", "C:\\FS2\\");
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Add Server Message|This Server Could Not Be Stored"}));
  EXPECT_EQ(text(dlg, IDC_SERVER_NAME), "FS2");
  EXPECT_EQ(text(dlg, IDC_SERVER_PATH), "C:\\FS2\\");
  EXPECT_EQ(lines(GetDlgItem(dlg, IDC_SERVER_LIST)), (std::vector<std::string>{"FS1"}));
  remove_server(dlg, "FS1");
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Delete Server Error|This Server Could Not Be Removed"}));
  ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  // Free again, the same buttons work.
  type(dlg, IDC_SERVER_NAME, "FS2");
  press(dlg, IDC_SETUP_ADD);
  remove_server(dlg, "FS1");
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(server_names(), (std::vector<std::string>{"FS2"}));
  press(dlg, IDC_SETUP_CANCEL);
}

}  // namespace

// ENDSCAN run as a program of a session of the test, on collection directories the test writes: what
// it stores (read back through the VISTA module's calls and HANDYLIB's endpoint viewer), what it
// deletes and keeps, its message boxes, and its runs without servers or without a database.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sqlite3.h>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>
#include <win16/user_script.h>

#include <endpoint/endpoint_db.h>
#include <vista/vista.h>

#include "dialogs.h"
#include "endpoint_session.h"
#include "handylib.h"
#include "known_dictionaries.h"
#include "library.h"
#include "test_support.h"

namespace {

using namespace endpoint;
namespace fs = std::filesystem;

constexpr const char* kMacA = "00-00-0C-11-22-33";
constexpr const char* kMacB = "00-00-0C-44-55-66";
constexpr const char* kMacC = "00-00-0C-77-88-99";

// The four boxes that come before the server walk in a run whose databases open. The closing box
// is therefore the fifth, which the screenshot tests count on.
const std::vector<std::string> kStartBoxes = {"Endpoint Discovery Process Started", "Cleaning Up....",
                                              "Cleaning Up Complete ...", "All Databases Open"};

// The same 26 tokens as the collected files hold, ended with "\r\n" as in a DOS text file.
std::string audit_line(const std::string& mac, const std::string& user) {
  return mac + " " + user + " NetOS_3.11 IPX_3.10 80486 33 A7 640K 3072K 6.20 256K 2 1 A14 A15 A16 A17"
         " Mon Mar 4 10:22:05 1996 80x25 VGA Color BIOS_1.02\r\n";
}
// The file gets "\r\n", but the stored text is expected to end with "\n" alone.
std::string listing_line(const std::string& mac, const std::string& text) { return mac + " : " + text + "\r\n"; }

#define VISTA_CALL(name) ENDPOINT_VISTA(name)
// Calls a HANDYLIB export by name with the type of its declaration. It uses m_handylib, so it
// works only inside the fixture and after the library is loaded.
#define HL(name) (*endpoint_test::export_of<decltype(name)>(m_handylib, #name))

// Fixture that fills the database, runs ENDSCAN as a program and reads back what it stored. The
// reading helpers share the session's task, which run() closes first because ENDSCAN's cleanup
// needs the database to itself.
class EndscanTest : public endpoint_test::EndpointSession {
 protected:
  // Releases in reverse order of use: the test's own task, then the database that HANDYLIB holds,
  // then the library, and the session last. CLOSEENDPOINTDB has to be called while the library is
  // still loaded.
  void TearDown() override {
    close_task();
    // LoadLibrary reports failure with a value below 32, and 0 means that the test never loaded
    // it.
    if (m_handylib >= 32) {
      HL(CLOSEENDPOINTDB)();
      FreeLibrary(m_handylib);
    }
    EndpointSession::TearDown();
  }

  // Records written by an engine of the test's own, as the setup program adds them.
  void add_records(const std::vector<std::pair<int, std::vector<uint8_t>>>& records) {
    // A separate engine, so that adding records does not depend on the module that ENDSCAN and the
    // reading helpers use.
    vista::Library writer;
    writer.set_path_resolver([](const std::string& dos) { return win::dos_to_host(dos.c_str()); });
    std::array<uint8_t, VISTA_TASK_BLOCK_SIZE> task{};
    // ASSERT_EQ leaves only this function; the test that called it goes on.
    ASSERT_EQ(writer.opentask(task.data()), 0);
    ASSERT_EQ(writer.firstopen("C:\\QJ\\ENDPT", "s", task.data()), 0);
    for (auto [type, bytes] : records)
      EXPECT_EQ(writer.fillnew(type, bytes.data(), task.data(), VISTA_CURRENT_DATABASE), 0) << type;
    // The database must be closed again here, since a task left open on it would make ENDSCAN's
    // exclusive open fail.
    writer.closeall(task.data());
    writer.closetask(task.data());
  }
  // The directory must end with a backslash, because ENDSCAN appends the file name to it directly:
  // "C:\\COLLECT\\FS1\\" and "pcmib.dta".
  static std::pair<int, std::vector<uint8_t>> server(const std::string& name, const std::string& dir) {
    std::vector<uint8_t> r(SERVER_SIZE, 0);
    set_field_text(r.data(), SERVER_WIDTHS, SRV_NAME, name);
    set_field_text(r.data(), SERVER_WIDTHS, SRV_NODE, "00-00-1B-00-00-01");
    set_field_text(r.data(), SERVER_WIDTHS, SRV_OS, "NetWare");
    set_field_text(r.data(), SERVER_WIDTHS, SRV_PATH, dir);
    return {SERVER, r};
  }
  // A location is not collected data, so tests add one to see that the cleanup leaves it in place.
  static std::pair<int, std::vector<uint8_t>> location(const std::string& mac) {
    std::vector<uint8_t> r(LOCATION_SIZE, 0);
    set_field_text(r.data(), LOCATION_WIDTHS, LOC_MAC, mac);
    set_field_text(r.data(), LOCATION_WIDTHS, LOC_CITY, "Boston");
    return {LOCATION, r};
  }

  // Runs ENDSCAN to its end; its message boxes, in order.
  std::vector<std::string> run() {
    // The test's own task would count as another user of the database and keep the cleanup from
    // opening it exclusively.
    close_task();
    // Drops the boxes of an earlier run, so that the result holds this run's alone.
    win::msgbox_clear();
    bool ended = false;
    HINSTANCE h = win::session_start_program("ENDSCAN", "", SW_SHOWNORMAL, nullptr, nullptr,
                                             [&](int) { ended = true; });
    EXPECT_GE(h, 32);
    if (h < 32) return {};
    // Collection happens while the program creates its window, so the results may be read only
    // after its task has ended.
    win::task_wait(win::instance_task(h));
    EXPECT_TRUE(ended);
    std::vector<std::string> texts;
    for (const auto& b : win::msgbox_records()) {
      EXPECT_EQ(b.caption, "Event Log Message") << b.text;
      EXPECT_EQ(b.owner, 0) << b.text;
      // The low four bits of the flags select the buttons; MB_OK there means a single OK button.
      EXPECT_EQ(b.flags & 0x0F, static_cast<UINT>(MB_OK)) << b.text;
      texts.push_back(b.text);
    }
    return texts;
  }
  // The full list expected of a run that opened its databases: the start boxes followed by the
  // given ones.
  static std::vector<std::string> boxes(std::vector<std::string> tail) {
    std::vector<std::string> v = kStartBoxes;
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
  }

  // The audit record of an endpoint, or an empty one.
  std::vector<uint8_t> audit(const char* mac) {
    // KEYFIND makes the record with this MAC the current one and RECREAD then copies it out, so
    // the two calls belong together in this order.
    auto key = key_buffer<MAC_WIDTH>(mac);
    std::vector<uint8_t> r(AUDIT_SIZE, 0);
    if (VISTA_CALL(KEYFIND)(AUDIT_KEY, key.data(), task(), VISTA_CURRENT_DATABASE) != 0) return {};
    EXPECT_EQ(VISTA_CALL(RECREAD)(r.data(), task(), VISTA_CURRENT_DATABASE), 0);
    return r;
  }
  // "(none)" tells a missing record from one whose field is empty.
  std::string audit_field(const char* mac, AuditField f) {
    auto r = audit(mac);
    return r.empty() ? "(none)" : field_text(r.data(), AUDIT_WIDTHS, f);
  }
  // Every record of a type, walked in creation order: the field's text of each.
  template <size_t N>
  std::vector<std::string> walk(int type, const std::array<size_t, N>& widths, size_t field, size_t size) {
    // RECFRST fixes the record type for the RECNEXT calls that follow, and any status other than 0
    // ends the walk. The size must be that of the type's record, as RECREAD fills the buffer.
    std::vector<std::string> v;
    std::vector<uint8_t> r(size);
    for (int st = VISTA_CALL(RECFRST)(type, task(), VISTA_CURRENT_DATABASE); st == 0;
         st = VISTA_CALL(RECNEXT)(task(), VISTA_CURRENT_DATABASE)) {
      EXPECT_EQ(VISTA_CALL(RECREAD)(r.data(), task(), VISTA_CURRENT_DATABASE), 0);
      v.push_back(field_text(r.data(), widths, field));
    }
    return v;
  }
  // The lines of one file of an endpoint through its key, as "sequence:text".
  std::vector<std::string> lines(int type, const char* mac) {
    std::vector<std::string> v;
    auto key = key_buffer<MAC_WIDTH>(mac);
    std::vector<uint8_t> r(LINE_SIZE);
    for (int st = VISTA_CALL(KEYFIND)(line_key(type), key.data(), task(), VISTA_CURRENT_DATABASE); st == 0;
         st = VISTA_CALL(KEYNEXT)(line_key(type), task(), VISTA_CURRENT_DATABASE)) {
      EXPECT_EQ(VISTA_CALL(RECREAD)(r.data(), task(), VISTA_CURRENT_DATABASE), 0);
      // KEYNEXT runs on in key order into the lines of the next endpoint, so the first foreign MAC
      // ends the list.
      if (field_text(r.data(), LINE_WIDTHS, LINE_MAC) != mac) break;
      const int seq = r[LINE_SEQUENCE_OFFSET] | r[LINE_SEQUENCE_OFFSET + 1] << 8;
      v.push_back(std::to_string(seq) + ":" + field_text(r.data(), LINE_WIDTHS, LINE_TEXT));
    }
    return v;
  }

  // Loads the library on first use and keeps the handle for later calls; TearDown frees it.
  HINSTANCE handylib() {
    if (m_handylib < 32) m_handylib = LoadLibrary("HANDYLIB");
    return m_handylib;
  }

  HINSTANCE m_handylib = 0;
};

// FS3 names a directory that does not exist, which must neither stop the walk nor show in the last
// box.
TEST_F(EndscanTest, CollectsEveryServersFilesAndDeletesThem) {
  add_records({server("FS1", "C:\\COLLECT\\FS1\\"), server("FS2", "C:\\COLLECT\\FS2\\"),
               server("FS3", "C:\\COLLECT\\NOSUCH\\")});
  write("c/collect/fs1/dos_cfg1.dta", listing_line(kMacA, "@ECHO OFF") + listing_line(kMacA, "PATH C:\\DOS") +
                                          listing_line(kMacB, "REM B"));
  write("c/collect/fs1/dos_cfg2.dta", listing_line(kMacA, "FILES=30"));
  write("c/collect/fs1/win_cfg1.dta",
        listing_line(kMacA, "[windows]") + listing_line(kMacA, "load=") + listing_line(kMacA, "load="));
  write("c/collect/fs1/win_cfg2.dta", listing_line(kMacA, "[boot]"));
  write("c/collect/fs1/net_cfg1.dta", listing_line(kMacA, "SHOW DOTS=ON"));
  write("c/collect/fs1/net_cfg2.dta", listing_line(kMacA, "Link Driver NE2000"));
  write("c/collect/fs1/pcmib.dta", audit_line(kMacA, "pdoe") + audit_line(kMacB, "guest"));
  // FS2: only an audit file, with a MAC that FS1 stored already, a damaged and a truncated record.
  const std::string truncated = audit_line(kMacC, "cut");
  // Three cases in one file: a MAC that FS1 has stored already, a line of three tokens, and a last
  // line without its "\r\n". The duplicate is accepted without replacing the first record, and the
  // unended line still has its 26 tokens and is stored, so just one line counts as damaged.
  write("c/collect/fs2/pcmib.dta", audit_line(kMacB, "second") + "00-00-0C-00-00-01 damaged record\r\n" +
                                       truncated.substr(0, truncated.size() - 2));
  write("c/collect/fs2/dos_cfg1.dta", listing_line(kMacC, "@ECHO ON"));
  write("c/collect/fs2/notes.txt", "not collected");

  // The damaged line is not stored, and its file is kept and named in the last box.
  EXPECT_EQ(run(), boxes({"Endpoint Discovery Process Completed\n\nAudit lines that could not be read were not "
                          "stored; their files are kept:\nC:\\COLLECT\\FS2\\pcmib.dta (1 line)"}));

  for (const char* f : {"dos_cfg1.dta", "dos_cfg2.dta", "win_cfg1.dta", "win_cfg2.dta", "net_cfg1.dta",
                        "net_cfg2.dta", "pcmib.dta"}) {
    EXPECT_FALSE(exists(std::string("c/collect/fs1/") + f)) << f;
    // The audit file of FS2 holds the damaged line and is checked on its own below.
    if (std::string(f) == "pcmib.dta") continue;
    EXPECT_FALSE(exists(std::string("c/collect/fs2/") + f)) << f;
  }
  EXPECT_TRUE(exists("c/collect/fs2/pcmib.dta"));
  EXPECT_TRUE(exists("c/collect/fs2/notes.txt"));

  // Audit records: one per endpoint, the first of a MAC stays, damaged lines are not stored.
  EXPECT_EQ(walk(AUDIT, AUDIT_WIDTHS, AUDIT_MAC, AUDIT_SIZE), (std::vector<std::string>{kMacA, kMacB, kMacC}));
  EXPECT_EQ(audit_field(kMacA, USER_NAME), "pdoe");
  EXPECT_EQ(audit_field(kMacA, AUDIT_TIME), "Mon Mar 4 10:22:05 1996");
  EXPECT_EQ(audit_field(kMacA, BIOS), "BIOS_1.02");
  EXPECT_EQ(audit_field(kMacA, SERVER_NAME), "FS1");
  EXPECT_EQ(audit_field(kMacB, USER_NAME), "guest");
  EXPECT_EQ(audit_field(kMacB, SERVER_NAME), "FS1");
  EXPECT_EQ(audit_field(kMacC, SERVER_NAME), "FS2");

  // Line records: the sequence counts across files and servers, identical lines both kept, in order.
  struct Want {
    int type;
    const char* mac;
    std::vector<std::string> lines;
  };
  // The numbers follow the order in which ENDSCAN takes the files, not the endpoints: FS1 uses 1
  // to 10 and FS2 goes on with 11. The two "load=" lines differ only in their numbers, 6 and 7.
  // The last row expects nothing, as no CONFIG line was written for that MAC.
  const Want want[] = {
      {AUTOEXEC_LINE, kMacA, {"1:@ECHO OFF\n", "2:PATH C:\\DOS\n"}},
      {AUTOEXEC_LINE, kMacB, {"3:REM B\n"}},
      {CONFIG_LINE, kMacA, {"4:FILES=30\n"}},
      {WININI_LINE, kMacA, {"5:[windows]\n", "6:load=\n", "7:load=\n"}},
      {SYSTEMINI_LINE, kMacA, {"8:[boot]\n"}},
      {SHELLCFG_LINE, kMacA, {"9:SHOW DOTS=ON\n"}},
      {NETCFG_LINE, kMacA, {"10:Link Driver NE2000\n"}},
      {AUTOEXEC_LINE, kMacC, {"11:@ECHO ON\n"}},
      {CONFIG_LINE, kMacB, {}},
  };
  for (const Want& w : want) EXPECT_EQ(lines(w.type, w.mac), w.lines) << w.type << " " << w.mac;

  // The viewer finds the endpoint and lists its lines.
  HINSTANCE hl = handylib();
  ASSERT_GE(hl, 32);
  m_handylib = hl;
  ASSERT_EQ(HL(OPENENDPOINTDB)(), 1);
  EXPECT_EQ(HL(DOESENDPOINTEXIST)(kMacC), 1);
  EXPECT_EQ(HL(DOESSERVEREXIST)("FS2"), 1);
  std::string user, server_name;
  std::vector<std::string> autoexec;
  // Script for the endpoint dialog. END_DOS_CONFIG opens the configuration dialog from within
  // SendMessage, so the second script runs and closes that one before END_EXIT is sent here.
  win::dialog_push_script([&](HWND dlg) {
    char buf[64] = {};
    GetDlgItemText(dlg, END_USER, buf, sizeof buf);
    user = buf;
    GetDlgItemText(dlg, END_SERVER, buf, sizeof buf);
    server_name = buf;
    SendMessage(dlg, WM_COMMAND, END_DOS_CONFIG, 0);
    SendMessage(dlg, WM_COMMAND, END_EXIT, 0);
  });
  // Copies the list while the dialog exists, then closes it; without CONFIG_RETURN the first
  // script would not get control back.
  win::dialog_push_script([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, DOS_AUTOEXEC_LIST);
    for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
      char buf[256] = {};
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      autoexec.push_back(buf);
    }
    SendMessage(dlg, WM_COMMAND, CONFIG_RETURN, 0);
  });
  EXPECT_EQ(HL(GETENDPOINT)(0, kMacA), 1);
  EXPECT_EQ(user, "pdoe");
  EXPECT_EQ(server_name, "FS1");
  // The viewer shows the lines without the "\n" that the records carry.
  EXPECT_EQ(autoexec, (std::vector<std::string>{"@ECHO OFF", "PATH C:\\DOS"}));
}

TEST_F(EndscanTest, ListingLinesThatAreLongShortOrEmpty) {
  add_records({server("FS1", "C:\\COLLECT\\FS1\\")});
  const std::string long_text(300, 'x');
  // Four lines give three records: 300 characters of text, an empty line, a MAC with nothing
  // behind it, and a normal line. The empty one uses up no number, so the bare MAC is 2 and "last"
  // is 3.
  write("c/collect/fs1/net_cfg2.dta", listing_line(kMacA, long_text) + "\r\n" + kMacA + "\r\n" +
                                          listing_line(kMacA, "last"));
  EXPECT_EQ(run(), boxes({"Endpoint Discovery Process Completed"}));
  // The long line keeps 80 characters and its rest is no line of its own; the empty line is no record.
  EXPECT_EQ(lines(NETCFG_LINE, kMacA),
            (std::vector<std::string>{"1:" + std::string(80, 'x'), "2:", "3:last\n"}));
  EXPECT_FALSE(exists("c/collect/fs1/net_cfg2.dta"));
}

// Cleanup empties just the collected record types, so the second run must leave no trace of the
// first endpoint while the server and the location remain.
TEST_F(EndscanTest, ANextRunReplacesTheCollectedDataAndKeepsServersAndLocations) {
  add_records({server("FS1", "C:\\COLLECT\\FS1\\"), location(kMacA)});
  write("c/collect/fs1/pcmib.dta", audit_line(kMacA, "first"));
  write("c/collect/fs1/dos_cfg1.dta", listing_line(kMacA, "ONE") + listing_line(kMacA, "TWO"));
  EXPECT_EQ(run(), boxes({"Endpoint Discovery Process Completed"}));
  EXPECT_EQ(lines(AUTOEXEC_LINE, kMacA), (std::vector<std::string>{"1:ONE\n", "2:TWO\n"}));

  // The first run deleted its files, so the second finds only what is written here.
  write("c/collect/fs1/pcmib.dta", audit_line(kMacB, "second"));
  write("c/collect/fs1/dos_cfg1.dta", listing_line(kMacB, "THREE"));
  EXPECT_EQ(run(), boxes({"Endpoint Discovery Process Completed"}));
  EXPECT_EQ(walk(AUDIT, AUDIT_WIDTHS, AUDIT_MAC, AUDIT_SIZE), (std::vector<std::string>{kMacB}));
  EXPECT_EQ(lines(AUTOEXEC_LINE, kMacA), (std::vector<std::string>{}));
  // The number is 1 again because the count belongs to a run and is not carried on in the
  // database.
  EXPECT_EQ(lines(AUTOEXEC_LINE, kMacB), (std::vector<std::string>{"1:THREE\n"}));
  EXPECT_EQ(walk(SERVER, SERVER_WIDTHS, SRV_NAME, SERVER_SIZE), (std::vector<std::string>{"FS1"}));
  EXPECT_EQ(walk(LOCATION, LOCATION_WIDTHS, LOC_CITY, LOCATION_SIZE), (std::vector<std::string>{"Boston"}));
}

// The cleanup comes before the search for servers, so the old audit record is gone even though
// nothing replaces it.
TEST_F(EndscanTest, WithoutServerRecordsTheRunFailsAndLeavesTheDataEmptied) {
  std::vector<uint8_t> old_audit(AUDIT_SIZE, 0);
  set_field_text(old_audit.data(), AUDIT_WIDTHS, AUDIT_MAC, kMacA);
  add_records({{AUDIT, old_audit}, location(kMacA)});
  EXPECT_EQ(run(), boxes({"Data Collection Failed: No Server Records Found"}));
  EXPECT_TRUE(walk(AUDIT, AUDIT_WIDTHS, AUDIT_MAC, AUDIT_SIZE).empty());
  EXPECT_EQ(walk(LOCATION, LOCATION_WIDTHS, LOC_MAC, LOCATION_SIZE), (std::vector<std::string>{kMacA}));
}

TEST_F(EndscanTest, TheBoxesAreShownWithoutAnOwnerAndWaitForOk) {
  add_records({server("FS1", "C:\\COLLECT\\FS1\\")});
  // Shows the boxes as real dialogs, so the program waits in each one until the handler below
  // answers it.
  win::msgbox_show_dialogs(true);
  std::vector<std::string> captions;
  int shown = 0;
  win::dialog_set_handler([&](HWND dlg) {
    char caption[64] = {};
    GetWindowText(dlg, caption, sizeof caption);
    captions.push_back(caption);
    EXPECT_EQ(GetParent(dlg), 0);
    // The fifth box is the closing one, after the four start boxes.
    if (++shown == 5) {
      fs::create_directories(ENDSCAN_SCREENSHOT_DIR);
      win::screen_refresh();
      EXPECT_TRUE(win::screenshot_png(std::string(ENDSCAN_SCREENSHOT_DIR) + "/endscan-completed.png"));
    }
    // Answers the box; without it the program would stay in the dialog and run() would not return.
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  run();
  // The handler refers to locals of this test and the setting applies to the whole session, so
  // both are undone before the test ends.
  win::dialog_scripts_clear();
  win::msgbox_show_dialogs(false);
  EXPECT_EQ(captions, std::vector<std::string>(5, "Event Log Message"));
}

// An audit file is deleted only when every line that is not blank became a record; the others stay
// and the last box names them (a screenshot of it with two kept files).
TEST_F(EndscanTest, AuditFilesWithLinesThatCannotBeReadAreKeptAndNamed) {
  // Blank lines are not damage, so the first file goes. The 5000 characters of the third are read
  // in many pieces but count as one damaged line, which makes 2 with "a b".
  struct Case {
    std::string text;
    int damaged;  // 0: the file goes
  } cases[] = {
      {audit_line(kMacA, "pdoe") + "\r\n   \r\n" + audit_line(kMacB, "guest") + "\r\n", 0},
      {audit_line(kMacA, "pdoe") + "00-00-0C-00-00-01 three tokens\r\n", 1},
      {std::string(5000, 'x') + "\r\n" + audit_line(kMacA, "pdoe") + "a b\r\n", 2},
      {"only damage\r\n", 1},
  };
  add_records({server("FS1", "C:\\COLLECT\\FS1\\")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    // Overwrites the file that the case before may have left behind; the records of that case are
    // emptied by the cleanup of the next run.
    write("c/collect/fs1/pcmib.dta", c.text);
    const std::string last = run().back();
    EXPECT_EQ(exists("c/collect/fs1/pcmib.dta"), c.damaged > 0);
    if (c.damaged == 0) {
      EXPECT_EQ(last, "Endpoint Discovery Process Completed");
    } else {
      EXPECT_EQ(last, "Endpoint Discovery Process Completed\n\nAudit lines that could not be read were not stored; "
                      "their files are kept:\nC:\\COLLECT\\FS1\\pcmib.dta (" +
                          std::to_string(c.damaged) + (c.damaged == 1 ? " line)" : " lines)"));
    }
    // The lines that could be read are stored all the same.
    const auto macs = walk(AUDIT, AUDIT_WIDTHS, AUDIT_MAC, AUDIT_SIZE);
    // rfind from position 0 asks whether the text begins with "only", which marks the one case
    // without a readable line.
    EXPECT_EQ(macs.empty(), c.text.rfind("only", 0) == 0);
  }

  // FS1 is still in the database from above, so this run visits two servers and one closing box
  // must name both files.
  add_records({server("FS2", "C:\\COLLECT\\FS2\\")});
  write("c/collect/fs1/pcmib.dta", "damaged\r\n");
  write("c/collect/fs2/pcmib.dta", "damaged\r\nagain\r\n");
  win::msgbox_show_dialogs(true);
  int shown = 0;
  win::dialog_set_handler([&](HWND dlg) {
    if (++shown == 5) {
      fs::create_directories(ENDSCAN_SCREENSHOT_DIR);
      win::screen_refresh();
      EXPECT_TRUE(win::screenshot_png(std::string(ENDSCAN_SCREENSHOT_DIR) + "/endscan-completed-kept.png"));
    }
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  run();
  win::dialog_scripts_clear();
  win::msgbox_show_dialogs(false);
  // Kept files add text to the closing box but no box of their own.
  EXPECT_EQ(shown, 5);
}

TEST_F(EndscanTest, ADatabaseThatDoesNotOpenEndsTheProgram) {
  struct Case {
    const char* path;
    const char* name;
  };
  // ENDSCAN accepts names of up to 31 characters and the last one has 32, so it has to be refused
  // and not shortened.
  const Case cases[] = {
      {"C:\\QJ\\", ""},                      // no name
      {"C:\\QJ\\", "NOSUCH"},                // no such database
      {"C:\\NOSUCH\\", "ENDPT"},
      {"C:\\QJ\\", "ENDPTENDPTENDPTENDPTENDPTENDPTEN"},  // longer than the program reads
  };
  add_records({server("FS1", "C:\\COLLECT\\FS1\\")});
  // This file has to outlast each failed start, which shows that nothing is collected without the
  // database.
  write("c/collect/fs1/pcmib.dta", audit_line(kMacA, "kept"));
  for (const Case& c : cases) {
    settings(c.path, c.name);
    // Opening fails before the cleanup announces itself, so neither of its boxes appears.
    EXPECT_EQ(run(), (std::vector<std::string>{"Endpoint Discovery Process Started",
                                               "InitDb() Failed: Cannot Open Database (check endkeep.ini), Exiting"}))
        << c.path << c.name;
  }
  EXPECT_TRUE(exists("c/collect/fs1/pcmib.dta"));
  // Held by another program, the database is not opened exclusively either.
  settings("C:\\QJ\\", "ENDPT");
  HINSTANCE h = LoadLibrary("HANDYLIB");
  ASSERT_GE(h, 32);
  // Handing the handle to the fixture lets TearDown close the database and free the library, also
  // when a later check fails.
  m_handylib = h;
  // HANDYLIB keeps the database open during the run, which defeats the exclusive open of the
  // cleanup.
  ASSERT_EQ(HL(OPENENDPOINTDB)(), 1);
  EXPECT_EQ(run(), (std::vector<std::string>{"Endpoint Discovery Process Started",
                                             "InitDb() Failed: Cannot Open Database (check endkeep.ini), Exiting"}));
  EXPECT_TRUE(exists("c/collect/fs1/pcmib.dta"));
}

TEST_F(EndscanTest, FilesThatAreNotReadOrNotStoredStay) {
  add_records({server("FS1", "C:\\COLLECT\\FS1\\"), server("FS2", "C:\\COLLECT\\FS2\\")});
  // A directory under the audit file's name makes the open fail, and a file that cannot be opened
  // must not be deleted.
  fs::create_directories(host("c/collect/fs1/pcmib.dta"));  // cannot be opened as a file
  write("c/collect/fs1/dos_cfg1.dta", listing_line(kMacA, "STORED"));
  write("c/collect/fs2/pcmib.dta", audit_line(kMacB, "unstored"));
  // Another writer holds the database from the start of the walk, so nothing can be stored.
  // The library waits this long for it, not its minute.
  struct ShortWait {
    // Set through an object so that the variable is removed again even when an ASSERT leaves the
    // test early.
    ShortWait() { setenv("SUITE_DB_WAIT_MS", "300", 1); }
    ~ShortWait() { unsetenv("SUITE_DB_WAIT_MS"); }
  } short_wait;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(host("c/qj/endpt.vdb").c_str(), &db), SQLITE_OK);
  win::msgbox_set_handler([&](const win::MessageBoxRecord& b) {
    // The lock may start only now, because the cleanup has to write before this box. BEGIN
    // IMMEDIATE takes SQLite's write lock and still lets others read, so ENDSCAN can walk the
    // servers while each store fails.
    if (b.text == "All Databases Open") sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Releases the lock while the closing box is up, before the program closes its tasks.
    if (b.text == "Endpoint Discovery Process Completed") sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return 0;
  });
  // The closing box names only files with damaged lines; a record that could not be stored shows
  // only in its file staying.
  EXPECT_EQ(run(), boxes({"Endpoint Discovery Process Completed"}));
  // The handler uses db, so it is removed before the connection is closed.
  win::msgbox_set_handler(nullptr);
  sqlite3_close(db);
  EXPECT_TRUE(fs::is_directory(host("c/collect/fs1/pcmib.dta")));
  EXPECT_TRUE(exists("c/collect/fs2/pcmib.dta"));
  // The line was well formed; the file stays because its record was not stored.
  EXPECT_TRUE(exists("c/collect/fs1/dos_cfg1.dta"));
  EXPECT_TRUE(walk(AUDIT, AUDIT_WIDTHS, AUDIT_MAC, AUDIT_SIZE).empty());
}

}  // namespace

// Tests of the endpoint viewer on a small endpoint database written with the VISTA stand-in's engine:
// the settings, the existence checks, "END_DLG" with its fields and boxes, and the three listings.
#if HANDYLIB_TEST_ENDPOINT
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <vista/vista.h>

#include "dialogs.h"
#include "display_fixture.h"
#include "known_dictionaries.h"
#include "library.h"

namespace {

using handylib_test::DisplayTest;

// This endpoint gets an audit record, a location record and configuration lines; the next one gets
// an audit record and a single line but no location.
constexpr const char* kMac = "00-00-0C-11-22-33";
constexpr const char* kNoLocationMac = "00-00-0C-44-55-66";

// A record buffer filled field by field, each text cut to its width less the NUL.
class Record {
 public:
  // Starting from zeros gives every text field its NUL and its padding without writing them.
  explicit Record(size_t size) : m_bytes(size, 0) {}
  // At most width - 1 bytes are copied, but the position always moves by the full width: "33" in a
  // field of 32 writes 2 bytes and the next field starts 32 further on. Nothing checks the end of
  // the buffer, so the widths must add up to the size given to the constructor.
  Record& text(size_t width, const std::string& s) {
    std::memcpy(m_bytes.data() + m_at, s.data(), std::min(s.size(), width - 1));
    m_at += width;
    return *this;
  }
  // Stored low byte first, whatever the byte order of the host: 0x0102 becomes 02 01.
  Record& word(uint16_t v) {
    m_bytes[m_at] = static_cast<uint8_t>(v);
    m_bytes[m_at + 1] = static_cast<uint8_t>(v >> 8);
    m_at += 2;
    return *this;
  }
  void* data() { return m_bytes.data(); }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_at = 0;
};

// The field widths add up to exactly 818, and their order is the record's layout, so a field added
// or resized here must change both the size and the dictionary. The key comes last.
Record audit(const std::string& mac, const std::string& user) {
  Record r(818);
  r.text(40, "Mon Mar 4 10:22:05 1996").text(30, "80486").text(32, "33").text(30, "x").text(20, "640K")
      .text(20, "3072K").text(20, "6.20").text(50, "BIOS 1.02").text(140, "").text(20, "80x25")
      .text(20, "VGA").text(40, "Color").text(10, "256K").text(5, "2").text(5, "1").text(5, "").text(5, "")
      .text(140, "").text(40, "NetOS 3.11").text(40, "FS1").text(40, "IPX 3.10").text(30, user).text(36, mac);
  return r;
}

// The widths add up to 337. The first and last name are separate fields here, which the dialog
// shows joined.
Record location(const std::string& mac) {
  Record r(337);
  r.text(36, mac).text(36, "USA").text(20, "MA").text(20, "Middlesex").text(20, "Boston").text(35, "1 Main St")
      .text(35, "Engineering").text(35, "12").text(35, "B4").text(10, "3").text(15, "M-301").text(10, "Pat")
      .text(10, "Doe").text(20, "555-0101");
  return r;
}

// 36 for the key, 2 for the number and 240 for the text make 278, so a line holds at most 239
// characters.
Record line(const std::string& mac, uint16_t seq, const std::string& text) {
  Record r(278);
  r.text(36, mac).word(seq).text(240, text);
  return r;
}

// The widths 40, 36, 36 and 100 make 212. The name comes first and is what the server lookup is
// given.
Record server(const std::string& name) {
  Record r(212);
  r.text(40, name).text(36, "00-00-1B-00-00-01").text(36, "Novell NetWare").text(100, "F:\\ENDPT\\");
  return r;
}

class EndpointTest : public DisplayTest {
 protected:
  // The dictionary file has to be on disk before write_database opens the database of that name.
  void SetUp() override {
    DisplayTest::SetUp();
    const auto dbd = vista::build_dictionary(vista::endpoint_dictionary_plan("endpt"));
    util_test::write_host_file(host("c/qj/endpt.dbd"), std::string(dbd.begin(), dbd.end()));
    write_database();
  }
  void TearDown() override {
    // Closed before the base fixture is taken down, because the call still goes into the library.
    // It also runs for tests that have closed the database themselves.
    HL(CLOSEENDPOINTDB)();
    DisplayTest::TearDown();
  }

  // The records, written by an engine of the test's own on the same DOS path HANDYLIB opens.
  void write_database() {
    vista::Library writer;
    // Maps the DOS path to a host file, so that this engine writes the same files that HANDYLIB
    // later opens.
    writer.set_path_resolver([](const std::string& dos) { return win::dos_to_host(dos.c_str()); });
    std::array<uint8_t, VISTA_TASK_BLOCK_SIZE> task{};
    // A fatal failure in this helper counts for SetUp as well, so the test body does not run on a
    // half-written database.
    ASSERT_EQ(writer.opentask(task.data()), 0);
    ASSERT_EQ(writer.firstopen("C:\\QJ\\ENDPT", "s", task.data()), 0);
    // The record is taken by value because the calls below pass temporaries, while fillnew wants a
    // pointer to writable data.
    auto fill = [&](int type, Record r) {
      EXPECT_EQ(writer.fillnew(type, r.data(), task.data(), VISTA_CURRENT_DATABASE), 0);
    };
    fill(10006, audit(kMac, "pdoe"));
    fill(10006, audit(kNoLocationMac, "guest"));
    fill(10007, location(kMac));
    fill(10008, server("FS1"));
    // The stored text keeps its line end, yet the listing test expects it without one, so the
    // viewer has to strip it.
    fill(10000, line(kMac, 1, "@ECHO OFF\r\n"));
    fill(10000, line(kMac, 2, "PATH C:\\DOS;C:\\WINDOWS\r\n"));
    // A line of another endpoint in the same record type; it would show up in the AUTOEXEC.BAT
    // list if the viewer did not filter by key.
    fill(10000, line(kNoLocationMac, 3, "REM another endpoint"));
    fill(10002, line(kMac, 4, "[windows]"));
    fill(10002, line(kMac, 5, "load="));
    fill(10002, line(kMac, 6, "load="));  // identical lines are both kept
    fill(10005, line(kMac, 7, "Link Driver NE2000"));
    // Everything is closed before a test starts, so HANDYLIB opens a finished database that no
    // other task holds.
    writer.closeall(task.data());
    writer.closetask(task.data());
  }

  // The path is given with its trailing backslash and the name without an extension: "C:\QJ\" and
  // "ENDPT" together give the C:\QJ\ENDPT that the writer opened.
  void settings(const char* path, const char* name) {
    WritePrivateProfileString("QuorvelDatabaseSection", "QJDB_PATH", path, "C:\\WINDOWS\\ENDKEEP.INI");
    WritePrivateProfileString("QuorvelDatabaseSection", "QJDB_NAME", name, "C:\\WINDOWS\\ENDKEEP.INI");
  }

  static std::vector<std::string> list_items(HWND list) {
    std::vector<std::string> v;
    for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
      // 256 bytes are enough, since a stored line has at most 239 characters.
      char buf[256] = {};
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      v.push_back(buf);
    }
    return v;
  }
};

TEST_F(EndpointTest, OpenNeedsTheSettingsAndAnExistingDatabase) {
  EXPECT_EQ(HL(OPENENDPOINTDB)(), 0);  // no endkeep.ini
  // Without an open database the lookup answers 0 even for a key that is stored, rather than
  // failing in some other way.
  EXPECT_EQ(HL(DOESENDPOINTEXIST)(kMac), 0);
  settings("C:\\QJ\\", "NOSUCH");
  // Settings alone are not enough: with a name that has no database behind it, opening still gives
  // 0.
  EXPECT_EQ(HL(OPENENDPOINTDB)(), 0);
  settings("C:\\QJ\\", "ENDPT");
  EXPECT_EQ(HL(OPENENDPOINTDB)(), 1);
  EXPECT_EQ(HL(DOESENDPOINTEXIST)(kMac), 1);
  EXPECT_EQ(HL(CLOSEENDPOINTDB)(), 1);
  // The same key was found two lines earlier, so the 0 here comes from the closing and not from a
  // missing record.
  EXPECT_EQ(HL(DOESENDPOINTEXIST)(kMac), 0);
}

TEST_F(EndpointTest, EndpointsAndServersAreFoundByTheirKeys) {
  settings("C:\\QJ\\", "ENDPT");
  ASSERT_EQ(HL(OPENENDPOINTDB)(), 1);
  struct Case {
    const char* key;
    int16_t endpoint, server;
  };
  // Endpoints and servers are looked up separately: "FS1" is a server but not an endpoint, and an
  // address is not a server. An empty key matches neither.
  const Case cases[] = {{kMac, 1, 0}, {kNoLocationMac, 1, 0}, {"00-00-0C-99-99-99", 0, 0}, {"FS1", 0, 1},
                        {"FS2", 0, 0}, {"", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(HL(DOESENDPOINTEXIST)(c.key), c.endpoint) << c.key;
    EXPECT_EQ(HL(DOESSERVEREXIST)(c.key), c.server) << c.key;
  }
}

TEST_F(EndpointTest, StatisticsDialogShowsTheAuditAndLocationRecords) {
  settings("C:\\QJ\\", "ENDPT");
  ASSERT_EQ(HL(OPENENDPOINTDB)(), 1);
  std::map<int, std::string> shown;
  std::string caption;
  // Queued first because GETENDPOINT does not return until its dialog is closed, which the click
  // on the exit button at the end of the script does.
  win::dialog_push_script([&](HWND dlg) {
    caption = text_of(dlg);
    for (int id : {END_LOC_NAME, END_LOC_ADDRESS, END_LOC_CITY, END_LOC_STATE, END_LOC_BUILDING, END_LOC_FLOOR,
                   END_LOC_DEPARTMENT, END_LOC_SYSTEMS, END_LOC_MAILSTOP, END_LOC_PHONE, END_AUDIT_TIME, END_CPU_TYPE,
                   END_CPU_SPEED, END_CONV_MEMORY, END_EXT_MEMORY, END_OS, END_BIOS, END_PRINTER_PORTS,
                   END_VIDEO_CARD, END_MONITOR, END_TEXT_MODE, END_VIDEO_MEMORY, END_NET_OS, END_MAC, END_TRANSPORT,
                   END_SERVER, END_USER})
      shown[id] = text_of(GetDlgItem(dlg, id));
    std::filesystem::create_directories(HANDYLIB_SCREENSHOT_DIR);
    win::screen_refresh();
    win::screenshot_png(std::string(HANDYLIB_SCREENSHOT_DIR) + "/forms-endpoint.png", dlg);
    click_center(GetDlgItem(dlg, END_EXIT));
  });
  EXPECT_EQ(HL(GETENDPOINT)(owner(), kMac), 1);
  EXPECT_EQ(caption, "Endpoint Statistics");
  // Most values are the stored fields as they are, but some are composed: "Pat" and "Doe" become
  // "Pat Doe", "33" gains " Mhz" and "6.20" gains "MS-DOS ". The audit record holds "2" and "1" in
  // neighbouring fields, so the printer ports value also shows that the right one is read.
  const std::map<int, std::string> want = {
      {END_LOC_NAME, "Pat Doe"},       {END_LOC_ADDRESS, "1 Main St"},    {END_LOC_CITY, "Boston"},
      {END_LOC_STATE, "MA"},             {END_LOC_BUILDING, "B4"},          {END_LOC_FLOOR, "3"},
      {END_LOC_DEPARTMENT, "Engineering"}, {END_LOC_SYSTEMS, "12"},        {END_LOC_MAILSTOP, "M-301"},
      {END_LOC_PHONE, "555-0101"},       {END_AUDIT_TIME, "Mon Mar 4 10:22:05 1996"}, {END_CPU_TYPE, "80486"},
      {END_CPU_SPEED, "33 Mhz"},         {END_CONV_MEMORY, "640K"},         {END_EXT_MEMORY, "3072K"},
      {END_OS, "MS-DOS 6.20"},           {END_BIOS, "BIOS 1.02"},       {END_PRINTER_PORTS, "1"},
      {END_VIDEO_CARD, "VGA"},           {END_MONITOR, "Color"},            {END_TEXT_MODE, "80x25"},
      {END_VIDEO_MEMORY, "256K"},        {END_NET_OS, "NetOS 3.11"},      {END_MAC, kMac},
      {END_TRANSPORT, "IPX 3.10"},       {END_SERVER, "FS1"},               {END_USER, "pdoe"},
  };
  EXPECT_EQ(shown, want);
  // With both records present the viewer shows the dialog alone, without any message box.
  EXPECT_TRUE(boxes().empty());
}

TEST_F(EndpointTest, MissingRecordsGiveTheirBoxes) {
  settings("C:\\QJ\\", "ENDPT");
  ASSERT_EQ(HL(OPENENDPOINTDB)(), 1);
  // Without a location record: the box, then the dialog with an empty location group.
  std::string name, user;
  win::dialog_push_script([&](HWND dlg) {
    name = text_of(GetDlgItem(dlg, END_LOC_NAME));
    user = text_of(GetDlgItem(dlg, END_USER));
    click_center(GetDlgItem(dlg, END_EXIT));
  });
  // A missing location still returns 1: the audit record is enough for the dialog, and the user
  // field proves that it was read.
  EXPECT_EQ(HL(GETENDPOINT)(owner(), kNoLocationMac), 1);
  EXPECT_EQ(name, "");
  EXPECT_EQ(user, "guest");
  auto b = boxes();
  // Stops here if there is no box, since the next lines read b[0].
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].text, "Location Record Not Found For This Endpoint");
  EXPECT_EQ(b[0].caption, "Endpoint Status Message");

  // An unknown endpoint: the first box, and the dialog closes by itself.
  win::msgbox_clear();
  // Drops leftover scripts so that the handler set next is what would answer a dialog.
  win::dialog_scripts_clear();
  bool scripted = false;
  // A fallback for a dialog that stays open: it notes the fact and ends the dialog, so the test
  // fails on the flag instead of waiting for ever.
  win::dialog_set_handler([&](HWND dlg) {
    scripted = true;
    EndDialog(dlg, 0);
  });
  EXPECT_EQ(HL(GETENDPOINT)(owner(), "00-00-0C-99-99-99"), 1);
  win::dialog_scripts_clear();
  EXPECT_FALSE(scripted);
  b = boxes();
  // Only one box is expected: when the audit record is missing, the viewer does not go on to
  // report the location as well.
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].text, "Mib Record Not Found");
  EXPECT_EQ(b[0].caption, "Endpoint Status Message");
}

TEST_F(EndpointTest, ConfigurationListingsShowTheEndpointsLinesInStoredOrder) {
  settings("C:\\QJ\\", "ENDPT");
  ASSERT_EQ(HL(OPENENDPOINTDB)(), 1);
  struct Listing {
    int button;
    const char* caption;
    int first, second;
    const char* first_label;
    const char* second_label;
    std::vector<std::string> first_lines, second_lines;
  };
  // No lines are written for CONFIG.SYS, SYSTEM.INI or SHELL.CFG, so each dialog has one filled
  // list and one with the "No Records Found" text.
  const Listing listings[] = {
      {END_DOS_CONFIG, "Operating System Configuration Files", DOS_AUTOEXEC_LIST, DOS_CONFIG_LIST,
       "Listing of 'AUTOEXEC.BAT'", "Listing of 'CONFIG.SYS'", {"@ECHO OFF", "PATH C:\\DOS;C:\\WINDOWS"},
       {"No Records Found"}},
      {END_WIN_CONFIG, "MS-Windows Configuration Files", WIN_WININI_LIST, WIN_SYSTEMINI_LIST, "Listing of 'WIN.INI'",
       "Listing of 'SYSTEM.INI'", {"[windows]", "load=", "load="}, {"No Records Found"}},
      // No SHELL.CFG line: that list says so, and NET.CFG is still listed.
      {END_NET_CONFIG, "Network Configuration Files", NET_SHELLCFG_LIST, NET_NETCFG_LIST, "Listing of 'SHELL.CFG'",
       "Listing of 'NET.CFG'", {"No Records Found"}, {"Link Driver NE2000"}},
  };
  for (const Listing& l : listings) {
    std::string caption, first_label, second_label;
    std::vector<std::string> first, second;
    // Scripts are used in the order they are queued. This one serves the statistics dialog, and
    // its click opens the configuration dialog, which takes the second script; the exit click
    // comes only after that inner dialog has returned.
    win::dialog_push_script([&](HWND dlg) {
      click_center(GetDlgItem(dlg, l.button));
      win::pump_messages();
      click_center(GetDlgItem(dlg, END_EXIT));
    });
    win::dialog_push_script([&](HWND dlg) {
      caption = text_of(dlg);
      first_label = text_of(GetDlgItem(dlg, CONFIG_FIRST_LABEL));
      second_label = text_of(GetDlgItem(dlg, CONFIG_SECOND_LABEL));
      // The lists are read before the return button is clicked, because they disappear with the
      // dialog.
      first = list_items(GetDlgItem(dlg, l.first));
      second = list_items(GetDlgItem(dlg, l.second));
      click_center(GetDlgItem(dlg, CONFIG_RETURN));
    });
    EXPECT_EQ(HL(GETENDPOINT)(owner(), kMac), 1);
    EXPECT_EQ(caption, l.caption);
    EXPECT_EQ(first_label, l.first_label);
    EXPECT_EQ(second_label, l.second_label);
    EXPECT_EQ(first, l.first_lines) << l.caption;
    // Whole vectors are compared, so the order and the repeated "load=" line count, not just which
    // lines are present.
    EXPECT_EQ(second, l.second_lines) << l.caption;
  }
}

}  // namespace
#endif

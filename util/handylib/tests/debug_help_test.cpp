// Tests of HANDYLIB's debug terminal lines, debug box, INI checks, help and start-up guards.
#include <string>

#include "handylib_fixture.h"

namespace {

using handylib_test::HandyLibTest;
using util_test::read_host_file;

class DebugTest : public HandyLibTest {
 protected:
  void SetUp() override {
    HandyLibTest::SetUp();
    m_log = host("debug.log");
    win::debug_set_output(m_log);
  }
  void TearDown() override {
    win::debug_set_output("none");
    HandyLibTest::TearDown();
  }
  // Everything written to the debug terminal since the last call.
  std::string written() {
    std::string all = read_host_file(m_log);
    std::string fresh = all.substr(m_seen);
    m_seen = all.size();
    return fresh;
  }
  std::string m_log;
  size_t m_seen = 0;
};

TEST_F(DebugTest, LinesForValues) {
  HL(DBG_PSTR)("text", 2);
  EXPECT_EQ(written(), "text\n\r\n\r");
  const BYTE mac[6] = {0x00, 0x0a, 0xBC, 0x01, 0x02, 0xff};
  HL(DBG_PETHADDR)(mac, 1);
  EXPECT_EQ(written(), "00-0a-bc-01-02-ff\n\r");
  HL(DBG_PINT)(-42, 0);
  EXPECT_EQ(written(), "-42  ");
  HL(DBG_PHEX)(0xBEEF, 0);
  EXPECT_EQ(written(), "BEEF  ");
  HL(DBG_PHEX)(-1, 0);
  EXPECT_EQ(written(), "FFFFFFFF  ");
  const RECT r{1, 2, 3, 4};
  HL(DBG_PRECT)(&r);
  EXPECT_EQ(written(), "  rect left, top, right, bottom: 1  2  3  4  \n\r");
  const WINRECT wr{5, 6, 7, 8};
  HL(DBG_PWRECT)(&wr);
  EXPECT_EQ(written(), "  winrect x,y,w,h: 5  6  7  8  \n\r");
  const POINT p{9, -10};
  HL(DBG_PPOINT)(&p, 0);
  EXPECT_EQ(written(), "  point x, y 9  -10  ");
  HL(DBG_CLRSCR)();
  std::string screen;
  for (int i = 0; i < 25; ++i) screen += "\n\r";
  EXPECT_EQ(written(), screen);
  HL(DEBUGSTRING)("ignored", 1);
  EXPECT_EQ(written(), "");
}

TEST_F(DebugTest, SnmpStatusNames) {
  const std::pair<LONG, const char*> cases[] = {
      {0, "SNMP_NOERROR\n\r"},        {5, "SNMP_GENERROR\n\r"},
      {13, "RETRY_FAILURE\n\r"},      {10, "DATA_TYPE_MISMATCH\n\r"},
      {7, "7  unknown SNMP error number \n\r"},
      {0x10001, "65537  unknown SNMP error number \n\r"},
  };
  for (auto [status, text] : cases) {
    HL(DBG_PSNMPERR)(status);
    EXPECT_EQ(written(), text) << status;
  }
}

TEST_F(HandyLibTest, ProfileChecksCompareExactly) {
  WritePrivateProfileString("Sec", "Key", "Value", "C:\\TEST.INI");
  EXPECT_EQ(HL(BCHECKPROFILE)("C:\\TEST.INI", "Sec", "Key", "Value"), 1);
  EXPECT_EQ(HL(BCHECKPROFILE)("C:\\TEST.INI", "Sec", "Key", "value"), 0);
  EXPECT_EQ(HL(BCHECKPROFILE)("C:\\TEST.INI", "Sec", "Missing", ""), 1);
  set_platform("Colour", "blue");
  EXPECT_EQ(HL(BCHECKOVWIN)("Colour", "blue"), 1);
  EXPECT_EQ(HL(BCHECKOVWIN)("Colour", "Blue"), 0);
}

TEST_F(HandyLibTest, DebugBoxShowsOnlyWithTheSwitch) {
  set_platform("debug", nullptr);
  EXPECT_EQ(HL(BDEBUGYES)(nullptr), 0);
  EXPECT_EQ(HL(DEBUGBOX)("hello", nullptr, 12, "x.c"), 0);
  EXPECT_TRUE(win::msgbox_records().empty());
  set_platform("debug", "on");
  EXPECT_EQ(HL(BDEBUGYES)("on"), 1);
  EXPECT_EQ(HL(BDEBUGYES)(nullptr), 0);
  EXPECT_EQ(HL(DEBUGBOX)(std::string(201, 'x').c_str(), "Cap", 12, "x.c"), 0);
  EXPECT_TRUE(win::msgbox_records().empty());
}

TEST_F(HandyLibTest, DebugBoxTextsAndOverRangeBoxes) {
  // The debug value the library is built with (util/handylib/README.md).
  set_platform("debug", "qv7Rk2dbgX");
  ASSERT_EQ(HL(BDEBUGYES)(nullptr), 1);
  HL(DEBUGBOX)("hello", nullptr, 12, "x.c");
  HL(DEBUGBOX)(std::string(201, 'x').c_str(), "Cap", 13, "y.c");
  HL(DEBUGBOX)("t", std::string(129, 'c').c_str(), 14, "z.c");
  set_platform("debug", "QV7RK2DBGX");
  EXPECT_EQ(HL(BDEBUGYES)(nullptr), 0);
  auto boxes = win::msgbox_records();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "hello \nline 12 file x.c");
  EXPECT_EQ(boxes[0].caption, "DebugBox");
  EXPECT_EQ(boxes[1].text, "Over Range \nline 13 file y.c");
  EXPECT_EQ(boxes[1].caption, "Cap");
  EXPECT_EQ(boxes[2].text, "Over Range of title \nline 14 file z.c");
  EXPECT_EQ(boxes[2].caption, "DebugBox Error");
}

class HelpTest : public HandyLibTest {
 protected:
  void SetUp() override {
    HandyLibTest::SetUp();
    util_test::register_class("Helped", nullptr);
    set_platform("HelpDir", "C:\\OV\\HELP");
    set_platform("DefaultDataPath", "C:\\OV\\DATA");
    win::interaction_records_clear();
  }
  HWND window(const char* title) { return CreateWindow("Helped", title, WS_OVERLAPPED, 0, 0, 9, 9, 0, 0, 0, nullptr); }
};

TEST_F(HelpTest, WithoutAHelpDirectoryHelpFailsAndRecordsNothing) {
  set_platform("HelpDir", "");
  HWND w = window("Status");
  EXPECT_EQ(HL(HELP)(w, 42, "OSKA"), 0);
  EXPECT_EQ(HL(HELP)(w, -1, "OSKA"), 0);
  EXPECT_TRUE(win::help_records().empty());
  EXPECT_EQ(HL(HELP_END)(w, "OSKA"), 0);
}

TEST_F(HelpTest, HelpOpensTheFileInTheHelpDirectory) {
  HWND w = window("Status");
  EXPECT_NE(HL(HELP)(w, 42, "OSKA"), 0);
  EXPECT_NE(HL(HELP)(w, -1, "OSKA"), 0);
  auto calls = win::help_records();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].file, "c:\\ov\\help\\oska.hlp");
  EXPECT_EQ(calls[0].command, HELP_CONTEXT);
  EXPECT_EQ(calls[0].data, 42u);
  EXPECT_EQ(calls[1].command, HELP_SETINDEX);
  EXPECT_EQ(calls[1].data, 0xFFFFu);
  EXPECT_EQ(calls[2].command, HELP_INDEX);
}

TEST_F(HelpTest, HelpEndQuitsTheFileHelpOpenedForEachWindow) {
  HWND a = window("A"), b = window("B");
  HL(HELP)(a, 1, "first");
  HL(HELP)(b, 1, "second");
  win::interaction_records_clear();
  EXPECT_NE(HL(HELP_END)(b, "second"), 0);
  EXPECT_NE(HL(HELP_END)(a, "first"), 0);
  EXPECT_EQ(HL(HELP_END)(a, "first"), 0);  // freed already
  auto calls = win::help_records();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].file, "c:\\ov\\help\\second.hlp");
  EXPECT_EQ(calls[0].command, HELP_QUIT);
  EXPECT_EQ(calls[1].file, "c:\\ov\\help\\first.hlp");
  EXPECT_EQ(HL(HELP_END)(window("never"), "x"), 0);
}

TEST_F(HelpTest, HelpTableHoldsFiftyWindows) {
  std::vector<HWND> windows;
  for (int i = 0; i < HANDYLIB_HELP_WINDOWS + 1; ++i) {
    windows.push_back(window("w"));
    HL(HELP)(windows.back(), 1, "f");
  }
  EXPECT_EQ(HL(HELP_END)(windows.back(), "f"), 0);  // the 51st was not recorded
  EXPECT_NE(HL(HELP_END)(windows.front(), "f"), 0);
}

TEST_F(HelpTest, NoHelpBoxNamesTheWindow) {
  HWND w = window("Port Statistics");
  HL(NOHELP)(w);
  DestroyWindow(w);
  HL(NOHELP)(w);
  auto boxes = win::msgbox_records();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Help for Port Statistics not implemented.");
  EXPECT_EQ(boxes[0].caption, "Port Statistics");
  EXPECT_EQ(boxes[1].text, "Help not implemented.");
}

TEST_F(HandyLibTest, StartGuardsLookForTheOtherTools) {
  EXPECT_EQ(HL(BSTARTNONIMPORTER)(), 1);
  EXPECT_EQ(HL(BSTARTIMPORTER)(), 1);
  util_test::register_class("Mib Importer", nullptr);
  util_test::register_class("topology", nullptr);
  util_test::register_class("morvaneoidbrows", nullptr);
  HWND importer = CreateWindow("Mib Importer", "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 0, nullptr);
  EXPECT_EQ(HL(BSTARTNONIMPORTER)(), 0);
  DestroyWindow(importer);
  HWND map = CreateWindow("topology", "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 0, nullptr);
  EXPECT_EQ(HL(BSTARTIMPORTER)(), 0);
  HWND tree = CreateWindow("morvaneoidbrows", "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 0, nullptr);
  EXPECT_EQ(HL(BSTARTIMPORTER)(), 0);
  DestroyWindow(map);
  EXPECT_EQ(HL(BSTARTIMPORTER)(), 0);
  DestroyWindow(tree);
  auto boxes = win::msgbox_records();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].text, "Please shut down Mib Importer");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[1].text, "Please shut down Remote Quorvel");
  EXPECT_EQ(boxes[2].text, "Please shut down Remote Quorvel\n and Mib Tree");
  EXPECT_EQ(boxes[3].text, "Please shut down Mib Tree");
}

}  // namespace

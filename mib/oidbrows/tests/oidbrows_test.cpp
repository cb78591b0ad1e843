// OIDBROWS' own rules, on a segment without agents: the second instance and the sixth window are
// refused, a tree file restores what it holds, the details of a line, and every way out ends the
// program's database and registration.
#include <cstring>

#include "browser_fixture.h"
#include "snmpif.h"
#include "test_support.h"

namespace {

using browser_test::Browser;

class BrowserAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    s = std::make_unique<net_test::StackSession>(net_test::Build::Card3c503);
    ASSERT_TRUE(s->started());
    b = std::make_unique<Browser>(*s);
    win::msgbox_clear();
  }
  void TearDown() override {
    b.reset();
    s.reset();
  }
  std::unique_ptr<net_test::StackSession> s;
  std::unique_ptr<Browser> b;
};

TEST_F(BrowserAlone, ASecondInstanceIsRefusedAndASixthWindowToo) {
  ASSERT_TRUE(b->start("10.0.0.9 public"));
  int second_exit = -1;
  ASSERT_GE(win::session_start_program("OIDBROWS", "", SW_SHOWNORMAL, nullptr, nullptr,
                                       [&](int code) { second_exit = code; }),
            32);
  ASSERT_TRUE(b->run_until([&] { return second_exit >= 0; }, 20000));
  ASSERT_EQ(win::msgbox_records().size(), 1u);
  EXPECT_EQ(win::msgbox_records()[0].text, "OidBrows is already running, use Oidbrows's Menu:  File New.");
  EXPECT_EQ(win::msgbox_records()[0].caption, "OidBrows Message");
  win::msgbox_clear();
  for (int i = 0; i < 5; ++i) b->command(IDM_NEW);
  int windows = 0;
  EnumWindows([](HWND h, LPARAM n) {
    char cls[32] = {};
    GetClassName(h, cls, sizeof cls);
    if (lstrcmpi(cls, "morvaneoidbrows") == 0) ++*reinterpret_cast<int*>(n);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&windows));
  EXPECT_EQ(windows, 5);
  ASSERT_EQ(win::msgbox_records().size(), 1u);
  EXPECT_EQ(win::msgbox_records()[0].text, "Maximum number of concurrent OidBrowss already running.");
}

TEST_F(BrowserAlone, ATreeFileRestoresTheAgentTheNodeAndEveryLine) {
  win::test::write_file(s->host("c/saved.tre"),
                        "C:\\SAVED.TRE\r\n10.1.2.3   secret\r\nifTable\r\n------------- Begin Query: ifTable ------------\r\n"
                        "ifIndex.1  \t1\r\nifDescr.1  \tlo\r\n-------------  End Query:  ifTable ------------\r\n");
  ASSERT_TRUE(b->start(""));
  win::filedlg_push_answer("C:\\SAVED.TRE");
  b->command(IDM_OPEN);
  char ip[16] = {}, community[64] = {};
  OIDTOOLS_CALL(MIBTITLEIPGET)(b->bar(), ip);
  OIDTOOLS_CALL(MIBTITLECOMMUNEGET)(b->bar(), community);
  EXPECT_STREQ(ip, "10.1.2.3");
  EXPECT_STREQ(community, "secret");
  EXPECT_EQ(b->responses(), (std::vector<std::string>{"------------- Begin Query: ifTable ------------",
                                                      "ifIndex.1  \t1", "ifDescr.1  \tlo",
                                                      "-------------  End Query:  ifTable ------------"}));
  EXPECT_EQ(b->text(IDC_RESPONSE_COUNT), "0");
  EXPECT_EQ(b->response_oids()[2], "1.3.6.1.2.1.2.2.1.2.1") << "a restored line knows its OID again";
  // Choosing a line fills the object and value fields; Details shows what the database says.
  b->choose(2);
  EXPECT_EQ(b->text(IDC_OBJECT), "ifDescr.1");
  EXPECT_EQ(b->text(IDC_VALUE), "lo");
  EXPECT_TRUE(IsWindowEnabled(b->item(IDC_DETAILS)));
  std::vector<std::string> shown;
  win::dialog_push_script([&](HWND dlg) {
    for (int id : {IDD_NAME, IDD_OID, IDD_INSTANCE, IDD_RESULT, IDD_TYPE, IDD_ACCESS}) {
      char t[128] = {};
      GetDlgItemText(dlg, id, t, sizeof t);
      shown.push_back(t);
    }
    SendMessage(dlg, WM_COMMAND, IDD_CANCEL, 0);
  });
  b->command(IDC_DETAILS);
  EXPECT_EQ(shown, (std::vector<std::string>{"ifDescr", "1.3.6.1.2.1.2.2.1.2.1", "1", "lo", "Display String",
                                             "Read Only"}));
  b->choose(0);
  EXPECT_FALSE(IsWindowEnabled(b->item(IDC_DETAILS))) << "the query's own lines have no details";
}

TEST_F(BrowserAlone, ExitWritesTheSettingsUnlessTheAgentCameFromTheCommandLine) {
  ASSERT_TRUE(b->start(""));
  b->enter_address("10.4.4.4");
  SendMessage(b->item(IDC_TREEGROUP), TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("ifEntry"));
  b->command(IDM_EXIT);
  ASSERT_TRUE(b->run_until([&] { return b->exit_code() >= 0; }, 5000));
  const std::string ini = win::test::read_file(s->host("c/windows/oidbrows.ini"));
  EXPECT_NE(ini.find("LastIPAddress=10.4.4.4"), std::string::npos) << ini;
  EXPECT_NE(ini.find("LastTreeNode=ifEntry"), std::string::npos) << ini;
  ASSERT_TRUE(b->start(""));
  EXPECT_EQ(b->text(IDC_RESPONSE_COUNT), "0");
  char ip[16] = {};
  OIDTOOLS_CALL(MIBTITLEIPGET)(b->bar(), ip);
  EXPECT_STREQ(ip, "10.4.4.4");
  b->command(IDC_CANCEL);
  ASSERT_TRUE(b->run_until([&] { return b->exit_code() >= 0; }, 5000));
  ASSERT_TRUE(b->start("10.9.9.9 public"));
  b->command(IDC_CANCEL);
  ASSERT_TRUE(b->run_until([&] { return b->exit_code() >= 0; }, 5000));
  EXPECT_EQ(win::test::read_file(s->host("c/windows/oidbrows.ini")).find("10.9.9.9"), std::string::npos);
}

}  // namespace

namespace {

// A returned name longer than the 48 sub-identifiers a request can carry arrives with length 0 and
// its first 48: the walk steps past everything that begins with them and the status line says so;
// one outside the node ends the query, as does an empty name or no answer.
TEST_F(BrowserAlone, AQueryStepsPastAnOverlongIdentifierAndEndsWhenTheAgentIsSilent) {
  WritePrivateProfileString("OpenView", "BackgroundInterval", "2", "C:\\OV\\OVWIN.INI");
  ASSERT_TRUE(b->start("10.0.0.9 public"));
  SendMessage(b->item(IDC_TREEGROUP), TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("system"));
  b->command(IDC_QUERY);
  EXPECT_FALSE(IsWindowEnabled(b->item(IDC_QUERY)));
  EXPECT_TRUE(IsWindowEnabled(b->item(IDC_STOP)));
  // What the request interface hands over: the packet's names as they came, then the values.
  auto answer_long = [&](std::vector<DWORD> first48) {
    VARBIND_RECORD vb{};
    std::memcpy(reinterpret_cast<BYTE*>(&vb) + offsetof(VARBIND_RECORD, oid), first48.data(), 48 * sizeof(DWORD));
    PKTRESPONSE_RECORD pkt{1, 1, &vb};
    SendMessage(b->window(), SNMPIF_MSG_PKTRESPONSE, 100, reinterpret_cast<LPARAM>(&pkt));
    std::vector<BYTE> result(252 + 254, 0);
    SendMessage(b->window(), SNMPIF_MSG_RECEIVEPKT, 100, reinterpret_cast<LPARAM>(result.data()));
  };
  auto name = [](std::vector<DWORD> head) {
    head.resize(48, 7);
    return head;
  };
  win::msgbox_clear();
  answer_long(name({1, 3, 6, 1, 2, 1, 1, 9, 1, 3}));
  answer_long(name({1, 3, 6, 1, 2, 1, 1, 9, 1, 4}));
  EXPECT_TRUE(win::msgbox_records().empty()) << win::msgbox_records().front().text;
  EXPECT_EQ(b->text(IDC_WALK_STATUS), "Skipped 2 OIDs over 48 sub-ids");
  EXPECT_TRUE(IsWindowEnabled(b->item(IDC_STOP))) << "the walk goes on";
  answer_long(name({1, 3, 6, 1, 2, 1, 2, 2, 1, 2}));
  EXPECT_EQ(b->responses(), (std::vector<std::string>{"------------- Begin Query: system ------------",
                                                      "-------------  End Query:  system ------------"}));
  EXPECT_TRUE(IsWindowEnabled(b->item(IDC_QUERY)));
  EXPECT_EQ(b->text(IDC_WALK_STATUS), "Skipped 2 OIDs over 48 sub-ids");
  // A name of length 0 with nothing behind it.
  b->command(IDC_CLEAR);
  b->command(IDC_QUERY);
  EXPECT_EQ(b->text(IDC_WALK_STATUS), "") << "a new query starts counting again";
  std::vector<BYTE> empty(252 + 254, 0);
  SendMessage(b->window(), SNMPIF_MSG_RECEIVEPKT, 100, reinterpret_cast<LPARAM>(empty.data()));
  EXPECT_TRUE(b->query_ended());
  EXPECT_TRUE(win::msgbox_records().empty());
  b->command(IDC_CLEAR);
  b->command(IDC_QUERY);
  EXPECT_TRUE(b->run_until([&] { return b->query_ended(); }, 120000)) << "no answer ends the query";
  EXPECT_EQ(b->responses().size(), 2u);
}

// Started without an agent (no command line, no settings), the program asks nothing of anybody: the
// agent bar's placeholder address is not polled, not even after a change of community, and a query
// waits for an agent. Once the user names one, it is polled.
TEST_F(BrowserAlone, NothingIsAskedBeforeAnAgentIsNamed) {
  WritePrivateProfileString("OpenView", "BackgroundInterval", "2", "C:\\OV\\OVWIN.INI");
  const uint64_t before = s->segment().stats().sent;
  ASSERT_TRUE(b->start(""));
  EXPECT_EQ(b->bar_status(), "Contact?");
  HWND community = GetDlgItem(b->bar(), MIBTITLE_COMMUNITY);
  SetWindowText(community, "private");
  SendMessage(community, WM_CHAR, VK_RETURN, 0);
  SendMessage(b->item(IDC_TREEGROUP), TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("system"));
  b->command(IDC_QUERY);
  ASSERT_EQ(win::msgbox_records().size(), 1u);
  EXPECT_EQ(win::msgbox_records()[0].text, "Choose the agent to query first.");
  EXPECT_TRUE(b->responses().empty());
  b->run_until([] { return false; }, 10000);  // five poll intervals
  EXPECT_EQ(b->bar_status(), "Contact?");
  EXPECT_EQ(s->segment().stats().sent, before) << "nothing went out";
  b->enter_address("10.0.0.9");
  EXPECT_TRUE(b->run_until([&] { return s->segment().stats().sent > before; }, 20000));
  b->command(IDC_CANCEL);
  ASSERT_TRUE(b->run_until([&] { return b->exit_code() >= 0; }, 5000));
  EXPECT_NE(win::test::read_file(s->host("c/windows/oidbrows.ini")).find("LastIPAddress=10.0.0.9"), std::string::npos);
}

}  // namespace

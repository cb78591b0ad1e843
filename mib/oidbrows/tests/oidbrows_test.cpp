// OIDBROWS' own rules, on a segment without agents: the second instance and the sixth window are
// refused, a tree file restores what it holds, the details of a line, and every way out ends the
// program's database and registration.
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
  OIDTOOLS_CALL(MIBTITLEIPSET)(b->bar(), "10.4.4.4");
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

TEST_F(BrowserAlone, AQueryEndsAtAnOverlongIdentifierAndWhenTheAgentIsSilent) {
  WritePrivateProfileString("OpenView", "BackgroundInterval", "2", "C:\\OV\\OVWIN.INI");
  ASSERT_TRUE(b->start("10.0.0.9 public"));
  SendMessage(b->item(IDC_TREEGROUP), TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("system"));
  b->command(IDC_QUERY);
  EXPECT_FALSE(IsWindowEnabled(b->item(IDC_QUERY)));
  EXPECT_TRUE(IsWindowEnabled(b->item(IDC_STOP)));
  // What the request interface hands over for a returned OID of more than 48 sub-identifiers.
  std::vector<BYTE> result(252 + 254, 0);
  win::msgbox_clear();
  SendMessage(b->window(), SNMPIF_MSG_RECEIVEPKT, 100, reinterpret_cast<LPARAM>(result.data()));
  ASSERT_EQ(win::msgbox_records().size(), 1u);
  EXPECT_EQ(win::msgbox_records()[0].text,
            "The agent answered with an object identifier of more than 48 sub-identifiers; the query stops there.");
  EXPECT_EQ(b->responses(), (std::vector<std::string>{"------------- Begin Query: system ------------",
                                                      "-------------  End Query:  system ------------"}));
  EXPECT_TRUE(IsWindowEnabled(b->item(IDC_QUERY)));
  b->command(IDC_CLEAR);
  b->command(IDC_QUERY);
  EXPECT_TRUE(b->run_until([&] { return b->query_ended(); }, 120000)) << "no answer ends the query";
  EXPECT_EQ(b->responses().size(), 2u);
}

}  // namespace

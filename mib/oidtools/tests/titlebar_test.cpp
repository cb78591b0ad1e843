// The agent bar without an agent: its start without an address, the address history in the combo
// box and the INI file, and the refusal of what the request interface cannot carry.
#include <string>
#include <vector>

#include "oidtools_fixture.h"
#include "test_support.h"

namespace {

// Drives the agent bar through its exported calls and through messages to its child controls, and
// looks at both what it shows and what it tells its parent. A parent window of the tests' own
// class takes the bar's new-address and new-community messages and records them in g_told. SetUp
// empties that list before it creates the parent, because the tests share it.
std::vector<std::pair<UINT, std::string>> g_told;

LRESULT CALLBACK bar_parent(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // lp points into the bar's own state, which a later change overwrites, so the text is copied
  // here.
  if (msg == MIBTITLE_NEW_IP || msg == MIBTITLE_NEW_COMMUNITY) g_told.emplace_back(msg, reinterpret_cast<const char*>(lp));
  return DefWindowProc(hwnd, msg, wp, lp);
}

class AgentBar : public OidTools {
 protected:
  void SetUp() override {
    OidTools::SetUp();
    g_told.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = bar_parent;
    wc.lpszClassName = "BarParent";
    RegisterClass(&wc);
    parent = CreateWindow("BarParent", "Agent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 200, 0, 0, 0, nullptr);
  }
  HWND bar(const char* ip, const char* community = nullptr) {
    return OT(MIBTITLECREATE)(parent, 5, 1, 1, ip, community);
  }
  static HWND combo(HWND b) { return GetDlgItem(b, MIBTITLE_COMBO); }
  static HWND combo_edit(HWND b) { return GetDlgItem(combo(b), 1001); }
  static std::string text(HWND h) {
    char t[80] = {};
    GetWindowText(h, t, sizeof t);
    return t;
  }
  static std::vector<std::string> items(HWND b) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessage(combo(b), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char t[32] = {};
      SendMessage(combo(b), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(t));
      out.push_back(t);
    }
    return out;
  }
  // Setting the text alone confirms nothing; the Enter key sent to the combo's inner edit is what
  // makes the bar read and check it.
  static void enter_address(HWND b, const char* ip) {
    SetWindowText(combo_edit(b), ip);
    SendMessage(combo_edit(b), WM_CHAR, VK_RETURN, 0);
  }
  HWND parent = 0;
};

TEST_F(AgentBar, WithoutAnAddressItShowsTheDefaultAndWaits) {
  HWND b = bar(nullptr);
  ASSERT_NE(b, 0);
  EXPECT_EQ(text(combo_edit(b)), "1.1.1.1");
  EXPECT_EQ(text(GetDlgItem(b, MIBTITLE_STATUS)), "Contact?");
  EXPECT_EQ(text(GetDlgItem(b, MIBTITLE_COMMUNITY)), "public");
  HWND called = bar("10.0.0.5", "ops");
  EXPECT_EQ(text(GetDlgItem(called, MIBTITLE_STATUS)), "Calling...");
  EXPECT_EQ(text(GetDlgItem(called, MIBTITLE_COMMUNITY)), "ops");
}

TEST_F(AgentBar, AnInvalidAddressIsReplacedAndAValidOneTold) {
  HWND b = bar("10.0.0.5");
  enter_address(b, "10.0.0");
  EXPECT_EQ(text(combo_edit(b)), "10.0.0.5");
  EXPECT_TRUE(g_told.empty());
  enter_address(b, "10.0.0.6");
  ASSERT_EQ(g_told.size(), 1u);
  EXPECT_EQ(g_told[0], std::make_pair(MIBTITLE_NEW_IP, std::string("10.0.0.6")));
  char ip[16] = {};
  EXPECT_TRUE(OT(MIBTITLEIPGET)(b, ip));
  EXPECT_STREQ(ip, "10.0.0.6");
  enter_address(b, "10.0.0.6");
  EXPECT_EQ(g_told.size(), 1u) << "the same address is no change";
}

TEST_F(AgentBar, TheHistoryKeepsTenAddressesAndComesBackFromTheIniFile) {
  HWND b = bar("10.0.0.1");
  // With the starting address this makes eleven entries; adding the eleventh pushes out entry 0,
  // 10.0.0.1.
  for (int i = 2; i <= 11; ++i) enter_address(b, ("10.0.0." + std::to_string(i)).c_str());
  std::vector<std::string> want;
  for (int i = 2; i <= 11; ++i) want.push_back("10.0.0." + std::to_string(i));
  EXPECT_EQ(items(b), want) << "the oldest address is dropped";
  // The bar writes its history when it is destroyed, so the file has to be read after this.
  DestroyWindow(b);
  const std::string ini = win::test::read_file(m_root + "/c/windows/oidbrows.ini");
  EXPECT_NE(ini.find("[MibToolIPList]"), std::string::npos);
  EXPECT_NE(ini.find("10.0.0.11="), std::string::npos);
  EXPECT_EQ(ini.find("10.0.0.1="), std::string::npos);
  HWND again = bar("10.0.0.7");
  SendMessage(again, WM_COMMAND, MIBTITLE_COMBO, MAKELPARAM(combo(again), CBN_DROPDOWN));
  const std::vector<std::string> loaded = items(again);
  EXPECT_EQ(loaded.size(), 10u) << "the current address and nine others";
  EXPECT_EQ(loaded[0], "10.0.0.7");
}

TEST_F(AgentBar, ACommunityLongerThanTheRequestInterfaceCarriesIsRefused) {
  HWND b = bar("10.0.0.5");
  win::msgbox_clear();
  // One character over the limit of 31.
  const std::string long_one(32, 'c');
  EXPECT_FALSE(OT(MIBTITLECOMMUNESET)(b, long_one.c_str()));
  SetWindowText(GetDlgItem(b, MIBTITLE_COMMUNITY), long_one.c_str());
  SendMessage(GetDlgItem(b, MIBTITLE_COMMUNITY), WM_CHAR, VK_RETURN, 0);
  EXPECT_EQ(text(GetDlgItem(b, MIBTITLE_COMMUNITY)), "public");
  // One box comes from the refused call, the other from the refused Enter.
  EXPECT_EQ(win::msgbox_records().size(), 2u);
  EXPECT_TRUE(g_told.empty());
  SetWindowText(GetDlgItem(b, MIBTITLE_COMMUNITY), std::string(31, 'c').c_str());
  SendMessage(GetDlgItem(b, MIBTITLE_COMMUNITY), WM_CHAR, VK_RETURN, 0);
  ASSERT_EQ(g_told.size(), 1u);
  EXPECT_EQ(g_told[0], std::make_pair(MIBTITLE_NEW_COMMUNITY, std::string(31, 'c')));
  // An overlong community at creation does not stop the bar; it starts with the default one.
  HWND made = bar("10.0.0.5", long_one.c_str());
  EXPECT_EQ(text(GetDlgItem(made, MIBTITLE_COMMUNITY)), "public");
}

}  // namespace

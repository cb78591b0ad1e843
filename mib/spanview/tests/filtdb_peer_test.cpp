// The filtering-database window against a recorded bridge in snmpsim: it reads the static and
// learned tables as snmpwalk reads them, and OK writes the ageing time and the entries added,
// retyped, re-filtered, deleted and cleared, which the agent then serves; a bridge that falls silent
// gives a box at each failed poll.
#include <filesystem>

#include <win16/input.h>
#include <win16/session.h>
#include <win16/user_script.h>

#include "peer_bench.h"
#include "spanview.h"

namespace {

using namespace spanview_test;

constexpr int OVERLAY_WORD = 4;  // an icon button's overlay code

const std::vector<unsigned> A = {0x00, 0x00, 0xa2, 0x10, 0x00, 0x01};
const std::vector<unsigned> B = {0x00, 0x00, 0xa2, 0x10, 0x00, 0x02};
const std::vector<unsigned> C = {0x00, 0x00, 0xa2, 0x10, 0x00, 0x03};
const std::vector<unsigned> FRESH = {0x00, 0x00, 0xa2, 0x10, 0x00, 0x09};  // recorded invalid: free to add
const std::vector<unsigned> NEIGHBOUR = {0x00, 0x00, 0xa2, 0x10, 0x07, 0x01};    // A but for the fifth octet
const std::vector<unsigned> RESERVED = {0x01, 0x80, 0xc2, 0x00, 0x00, 0x00};

// Masks of printable octets ('?' is 0x3F: ports 3 to 8; '~' 0x7E: 2 to 7; 'p' 0x70: 2 to 4).
Bridge bridge_of(int ports) {
  Bridge b;
  b.ports = ports;
  std::vector<unsigned> mask(static_cast<size_t>(ports <= 8 ? 1 : (ports + 7) / 8), '~');
  mask[0] = '?';
  b.statics = {{A, 0, mask, 3}, {B, 1, mask, 4}, {C, 2, mask, 5}, {RESERVED, 0, mask, 3}, {FRESH, 1, mask, 2}};
  b.learned = {{A, 2, 3}, {NEIGHBOUR, 1, 3}, {{0x00, 0x00, 0xa2, 0x0b, 0xc4, 0x01}, 0, 4}};
  return b;
}

// The table index of an address and receive port, "a.b.c.d.e.f.p".
std::string idx(const std::vector<unsigned>& mac, unsigned port) { return dotted(mac).substr(1) + "." + std::to_string(port); }

class FdbPeer : public BridgeBench, public ::testing::WithParamInterface<int> {
 protected:
  HWND open(const Bridge& b) {
    if (!serve(b)) return 0;
    HWND w = proc<decltype(&SPANVIEWFILTERDBCREATE)>("SPANVIEW", "SPANVIEWFILTERDBCREATE")(caller, LINUX_IP4, 0);
    if (!w) return 0;
    windows.push_back(w);
    ShowWindow(w, SW_SHOW);
    return read(w) ? w : 0;
  }
  // Until both walks are over (OK enabled) and the ageing time is in.
  bool read(HWND w) {
    return run_until([&] { return IsWindowEnabled(GetDlgItem(w, FDB_OK)) && text(w, FDB_AGEING) != ""; }, 60000);
  }
  std::vector<std::string> addresses(HWND w) {
    std::vector<std::string> out;
    for (int r = 0; r < 5; ++r) out.push_back(text(w, FDB_ROW_ADDRESS + r));
    return out;
  }
  // The row showing the address, -1 when none.
  int row_of(HWND w, const std::string& address) {
    for (int r = 0; r < 5; ++r)
      if (text(w, FDB_ROW_ADDRESS + r) == address) return r;
    return -1;
  }
  // A click on one of the window's controls, as its notification.
  static void press(HWND w, int id) { SendMessage(w, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(GetDlgItem(w, id), 0)); }
  static bool shown(HWND w, int id) { return IsWindowVisible(GetDlgItem(w, id)) != 0; }
  static WORD overlay_of(HWND w, int id) { return GetWindowWord(GetDlgItem(w, id), OVERLAY_WORD); }
  static std::string icon_of(HWND w, int id) {
    char t[32] = {};
    GetWindowText(GetDlgItem(w, id), t, sizeof t);
    return t;
  }
  void ok_and_reread(HWND w) {
    press(w, FDB_OK);
    ASSERT_TRUE(read(w));
  }
  void press_row(HWND w, int r) {
    RECT rc{6, 185 + 30 * r, 385, 215 + 30 * r};
    SendMessage(w, WM_LBUTTONDOWN, 0, MAKELPARAM(rc.left + 4, rc.top + 4));
  }
};

TEST_P(FdbPeer, TheWindowShowsTheTablesAsTheAgentServesThem) {
  const int ports = GetParam();
  HWND w = open(bridge_of(ports));
  ASSERT_NE(w, 0) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
  // snmpwalk's view of the recording: 4 valid static rows, 3 learned.
  EXPECT_NE(agent.walk(".1.3.6.1.2.1.17.5.1.1.4").find("." + idx(B, 1) + " = INTEGER: 4"), std::string::npos);
  EXPECT_EQ(text(w, FDB_COUNT_PERMANENT), "2");
  EXPECT_EQ(text(w, FDB_COUNT_STATIC), "1");
  EXPECT_EQ(text(w, FDB_COUNT_DYNAMIC), "1");
  EXPECT_EQ(text(w, FDB_COUNT_LEARNED), "2") << "the learned row of A joins A's static entry; NEIGHBOUR and self are their own";
  EXPECT_EQ(text(w, FDB_AGEING), "300");
  int low = -1, high = -1;
  GetScrollRange(GetDlgItem(w, FDB_HSCROLL), SB_CTL, &low, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, ports - 2 > 0 ? ports - 2 : 0);
  // Bucket order: last octets 0x00 (reserved), 0x01 (A, then NEIGHBOUR), 0x02 (B), 0x03 (C), then self 0x01... in its bucket.
  const int a = row_of(w, "00-00-A2-10-00-01");
  ASSERT_GE(a, 0);
  EXPECT_EQ(text(w, FDB_ROW_TYPE + a), "Permanent");
  EXPECT_EQ(overlay_of(w, FDB_ROW_LEARNED + a), 2) << "learned on port 2";
  EXPECT_EQ(overlay_of(w, FDB_ROW_RECEIVE + a), 255) << "any receive port";
  EXPECT_EQ(icon_of(w, FDB_ROW_FILTER1 + a), "fdbblock") << "'?' leaves out port 1";
  EXPECT_EQ(icon_of(w, FDB_ROW_FILTER2 + a), "fdbblock") << "and port 2";
  const int neighbour = row_of(w, "00-00-A2-10-07-01");
  ASSERT_GE(neighbour, 0) << "an address differing in its fifth octet is an entry of its own";
  EXPECT_EQ(text(w, FDB_ROW_TYPE + neighbour), "Learned");
  EXPECT_EQ(overlay_of(w, FDB_ROW_LEARNED + neighbour), 1);
  EXPECT_FALSE(shown(w, FDB_ROW_RECEIVE + neighbour)) << "a learned entry has no filters";
  // Scrolling down shows the rest; the self entry comes last in its bucket's order.
  SendMessage(w, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_GE(row_of(w, "00-00-A2-10-00-03"), 0);
  const int b = row_of(w, "00-00-A2-10-00-02");
  ASSERT_GE(b, 0);
  EXPECT_EQ(overlay_of(w, FDB_ROW_RECEIVE + b), 1);
  EXPECT_EQ(icon_of(w, FDB_ROW_FILTER2 + b), "fdbblock");
  // The horizontal bar moves the filter columns along the ports.
  SendMessage(w, WM_HSCROLL, SB_LINEDOWN, 0);
  if (ports > 2) {
    EXPECT_EQ(icon_of(w, FDB_ROW_FILTER2 + b), "fdbforward") << "port 3 is in '?'";
  }
  if (ports == 9) {
    SendMessage(w, WM_VSCROLL, SB_TOP, 0);
    SendMessage(w, WM_HSCROLL, SB_TOP, 0);
    press_row(w, 1);
    const std::string dir = SPANVIEW_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    win::screen_refresh();
    EXPECT_TRUE(win::screenshot_png(dir + "/mib-spanview-filtdb.png", w));
  }
  DestroyWindow(w);
}

INSTANTIATE_TEST_SUITE_P(Ports, FdbPeer, ::testing::Values(2, 9, 40));

class FdbSets : public FdbPeer {};

TEST_F(FdbSets, AgeingTimeIsCheckedAndWritten) {
  HWND w = open(bridge_of(2));
  ASSERT_NE(w, 0);
  struct Case {
    const char* text;
    const char* served;  // nullptr: refused
  };
  for (const Case& c : {Case{"9", nullptr}, Case{"1000001", nullptr}, Case{"abc", nullptr}, Case{"10", "INTEGER: 10"},
                        Case{"1000000", "INTEGER: 1000000"}}) {
    const size_t before = net_test::boxes().size();
    SetDlgItemText(w, FDB_AGEING, c.text);
    ok_and_reread(w);
    if (c.served) {
      EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.4.2.0"), c.served) << c.text;
    } else {
      ASSERT_GT(net_test::boxes().size(), before) << c.text;
      EXPECT_NE(net_test::boxes()[before].find("Ageing time must be between 10 & 1000000 seconds."), std::string::npos) << c.text;
    }
  }
}

TEST_F(FdbSets, EditsAreWrittenAtOkAndReadBack) {
  HWND w = open(bridge_of(9));
  ASSERT_NE(w, 0);
  // Retype B from static to permanent.
  SendMessage(w, WM_VSCROLL, SB_BOTTOM, 0);
  int b = row_of(w, "00-00-A2-10-00-02");
  ASSERT_GE(b, 0);
  win::menu_push_choice(FDBTYPE_PERMANENT);
  press(w, FDB_ROW_TYPE + b);
  EXPECT_TRUE(run_until([&] { return text(w, FDB_ROW_TYPE + b) == "Permanent"; }, 2000)) << "the menu's choice retypes B";
  // Open port 1 for C.
  const int c = row_of(w, "00-00-A2-10-00-03");
  ASSERT_GE(c, 0);
  press(w, FDB_ROW_FILTER1 + c);
  EXPECT_EQ(icon_of(w, FDB_ROW_FILTER1 + c), "fdbforward");
  // Add FRESH on port 1 through the dialog.
  win::dialog_push_script([](HWND d) {
    SetDlgItemText(d, NEWFILTER_ADDRESS, "00-00-A2-10-00-09");
    SetDlgItemText(d, NEWFILTER_PORT, "1");
    const std::string dir = SPANVIEW_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    win::screen_refresh();
    EXPECT_TRUE(win::screenshot_png(dir + "/mib-spanview-newfilter.png", d));
    SendMessage(d, WM_COMMAND, NEWFILTER_OK, 0);
  });
  press(w, FDB_NEW);
  EXPECT_EQ(text(w, FDB_COUNT_STATIC), "1") << "B left the static count, FRESH came in";
  // Delete A (not reserved), refuse the reserved address.
  SendMessage(w, WM_VSCROLL, SB_TOP, 0);
  press_row(w, row_of(w, "01-80-C2-00-00-00"));
  press(w, FDB_DELETE);
  EXPECT_NE(net_test::boxes().back().find("That entry is reserved and cannot be deleted."), std::string::npos);
  press_row(w, row_of(w, "00-00-A2-10-00-01"));
  press(w, FDB_DELETE);
  EXPECT_EQ(row_of(w, "00-00-A2-10-00-01"), -1);
  ok_and_reread(w);
  struct Served {
    std::string oid, value;
  };
  for (const Served& s : {Served{".1.3.6.1.2.1.17.5.1.1.4." + idx(B, 1), "INTEGER: 3"},
                          Served{".1.3.6.1.2.1.17.5.1.1.3." + idx(C, 2), "Hex-STRING: BF 7E"},
                          Served{".1.3.6.1.2.1.17.5.1.1.4." + idx(FRESH, 1), "INTEGER: 4"},
                          Served{".1.3.6.1.2.1.17.5.1.1.3." + idx(FRESH, 1), "Hex-STRING: 00 00"},
                          Served{".1.3.6.1.2.1.17.5.1.1.4." + idx(A, 0), "INTEGER: 2"},
                          Served{".1.3.6.1.2.1.17.5.1.1.4." + idx(RESERVED, 0), "INTEGER: 3"}})
    EXPECT_EQ(agent.get(s.oid), s.value) << s.oid;
  // Read again: B permanent, FRESH static, A gone from the static table (its learned row stays).
  EXPECT_EQ(text(w, FDB_COUNT_PERMANENT), "2");
  EXPECT_EQ(text(w, FDB_COUNT_STATIC), "1");
  DestroyWindow(w);
}

TEST_F(FdbSets, AFortyPortMaskCarriesFiveOctetsAndPortsPast32) {
  HWND w = open(bridge_of(40));
  ASSERT_NE(w, 0);
  const int a = row_of(w, "00-00-A2-10-00-01");
  ASSERT_GE(a, 0);
  // Ports 33 and 34 in the filter columns.
  SendMessage(w, WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM(32, 0));
  EXPECT_EQ(icon_of(w, FDB_ROW_FILTER1 + a), "fdbblock") << "'~' leaves out port 33";
  press(w, FDB_ROW_FILTER1 + a);
  press(w, FDB_ROW_FILTER2 + a);  // port 34 was in: now out
  ok_and_reread(w);
  EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.5.1.1.3." + idx(A, 0)), "Hex-STRING: 3F 7E 7E 7E BE");
  DestroyWindow(w);
}

TEST_F(FdbSets, ClearingATypeMarksEveryEntryOfItAndAReAddRevivesIt) {
  HWND w = open(bridge_of(2));
  ASSERT_NE(w, 0);
  win::msgbox_push_answer(IDYES);
  press(w, FDB_CLEAR_DYNAMIC);
  EXPECT_EQ(text(w, FDB_COUNT_DYNAMIC), "0");
  // Entering the address of an entry still there is refused; a deleted one comes back.
  win::dialog_push_script([](HWND d) {
    SetDlgItemText(d, NEWFILTER_ADDRESS, "00-00-A2-10-00-02");
    SetDlgItemText(d, NEWFILTER_PORT, "A");
    SendMessage(d, WM_COMMAND, NEWFILTER_OK, 0);
  });
  press(w, FDB_NEW);
  EXPECT_NE(net_test::boxes().back().find("That address is already in the database."), std::string::npos);
  win::dialog_push_script([](HWND d) {
    SetDlgItemText(d, NEWFILTER_ADDRESS, "00-00-A2-10-00-03");
    SetDlgItemText(d, NEWFILTER_PORT, "2");
    SendMessage(d, WM_COMMAND, NEWFILTER_OK, 0);
  });
  press(w, FDB_NEW);
  EXPECT_EQ(text(w, FDB_COUNT_STATIC), "2") << "C revived as static";
  ok_and_reread(w);
  EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.5.1.1.4." + idx(C, 2)), "INTEGER: 4");
  win::msgbox_push_answer(IDYES);
  press(w, FDB_CLEAR_PERMANENT);
  ok_and_reread(w);
  EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.5.1.1.4." + idx(A, 0)), "INTEGER: 2");
  EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.5.1.1.4." + idx(RESERVED, 0)), "INTEGER: 2") << "clearing takes reserved ones too";
  EXPECT_EQ(text(w, FDB_COUNT_PERMANENT), "0");
  DestroyWindow(w);
}

TEST_F(FdbSets, TheNewFilterDialogRefusesAnAddressItCannotRead) {
  HWND w = open(bridge_of(2));
  ASSERT_NE(w, 0);
  struct Case {
    const char* address;
    const char* box;
  };
  for (const Case& c : {Case{"00-00-A2", "Length = 8.  Valid address length must equal 17 characters"},
                        Case{"00-00-A2-10-00-0G", "Invalid Ethernet Address"}}) {
    bool stayed = false;
    win::dialog_push_script([&](HWND d) {
      SetDlgItemText(d, NEWFILTER_ADDRESS, c.address);
      SendMessage(d, WM_COMMAND, NEWFILTER_OK, 0);
      stayed = IsWindow(d) != 0;
      SendMessage(d, WM_COMMAND, NEWFILTER_CANCEL, 0);
    });
    press(w, FDB_NEW);
    EXPECT_TRUE(stayed) << c.address;
    EXPECT_EQ(net_test::boxes().back(), std::string("Filtering Database|") + c.box);
  }
  EXPECT_EQ(text(w, FDB_COUNT_STATIC), "1") << "nothing added";
  DestroyWindow(w);
}

TEST_F(FdbSets, LearnedEntriesAreNotDeletedAndCancelAsksOnlyAfterChanges) {
  HWND w = open(bridge_of(2));
  ASSERT_NE(w, 0);
  press_row(w, row_of(w, "00-00-A2-10-07-01"));
  press(w, FDB_DELETE);
  EXPECT_NE(net_test::boxes().back().find("Learned filter entries can not be deleted."), std::string::npos);
  EXPECT_GE(row_of(w, "00-00-A2-10-07-01"), 0);
  // A toggled filter is a change: Cancel asks, No keeps the window, Yes closes it.
  press(w, FDB_ROW_FILTER1 + row_of(w, "00-00-A2-10-00-01"));
  win::msgbox_push_answer(IDNO);
  press(w, FDB_CANCEL);
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(net_test::boxes().back(), "Filtering Database|Changes have been made, Cancel them?");
  win::msgbox_push_answer(IDYES);
  press(w, FDB_CANCEL);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.5.1.1.3." + idx(A, 0)), "STRING: \"?\"") << "nothing was written";
}

TEST_F(FdbSets, ASilentBridgeGivesABoxAtEachFailedPoll) {
  HWND w = open(bridge_of(2));
  ASSERT_NE(w, 0);
  agent.stop();
  const auto silent = [] {
    size_t n = 0;
    for (const std::string& b : net_test::boxes()) n += b.find("Device not responding.") != std::string::npos;
    return n;
  };
  ASSERT_TRUE(run_until([&] { return silent() >= 2; }, 120000)) << silent();
  DestroyWindow(w);
}

}  // namespace

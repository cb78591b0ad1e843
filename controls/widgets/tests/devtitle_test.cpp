// The device title: its fields and their setters and getters, the registry of answering windows and
// the questions put to them, the rename and the new-IP prompts driven by clicks and typing, and the
// replies of the IP change. The change against a real agent is devtitle_peer_test.cpp.
#include "answering.h"
#include "widgets_fixture.h"

namespace {

using namespace widgets_test;

// Drives the device title's exported functions on real windows and checks what the user, the
// parent and the answering windows see. Answering windows log what they are asked or told in
// heard(), and the parent's messages are read back through told(). Making a title already puts the
// address question, so answering windows have to be registered before full() or short_title() is
// called. Prompts are modal: a dialog script is pushed first, then the click that opens the prompt
// runs it.
constexpr DWORD IP_10_1_2_3 = 0x0A010203;

class DevTitleTest : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    // Registering also empties the shared answers and records, so nothing carries over from an
    // earlier test.
    register_answering_class();
  }
  HWND full(WORD ovid = 7) {
    HWND t = W(DEVTITLE_CREATE)(0, parent(), 40, ovid, 10, 10);
    ShowWindow(t, SW_SHOW);
    // Pumping here gets the first paint out of the way, so later checks start from a settled
    // window.
    win::pump_messages();
    return t;
  }
  HWND short_title(WORD ovid = 7) {
    // At y = 80 it lies below a full title, which ends at 10 + 56 = 66, so both fit in one
    // picture.
    HWND t = W(GENTITLE_CREATE)(0, parent(), 41, ovid, 10, 80);
    ShowWindow(t, SW_SHOW);
    win::pump_messages();
    return t;
  }
  static std::string field(HWND t, int id) { return text_of(GetDlgItem(t, id)); }
  static void click(HWND t, int id) {
    // The point is the middle of an icon button, which is 9 by 16 pixels.
    win::click_client(GetDlgItem(t, id), 4, 8);
    win::pump_messages();
  }
  std::vector<Told> told_of(UINT msg) {
    std::vector<Told> out;
    for (const Told& t : told())
      if (t.msg == msg) out.push_back(t);
    return out;
  }
};

TEST_F(DevTitleTest, FullAndShortTitlesMakeTheirFieldsWhereTheyBelong) {
  struct Child {
    int id;
    const char* cls;
    RECT r;
    bool border;
  };
  // Rectangles are relative to the title's client area. In the full title the name and address
  // stop at 208 to leave room for the buttons; the short title has none, so they run on to 217.
  const std::vector<Child> full_children = {
      {2, "helvtext", {2, 2, 208, 18}, true},      {3, "helvtext", {2, 20, 115, 36}, true},
      {4, "helvtext", {116, 20, 208, 36}, true},   {5, "iconbtn", {208, 2, 217, 18}, false},
      {6, "iconbtn", {208, 20, 217, 36}, false},   {7, "helvtext", {2, 38, 109, 54}, false},
      {8, "helvtext", {110, 38, 217, 54}, false}};
  const std::vector<Child> short_children = {{2, "helvtext", {2, 2, 217, 18}, true},
                                             {3, "helvtext", {2, 20, 115, 36}, true},
                                             {4, "helvtext", {116, 20, 217, 36}, true}};
  for (bool is_full : {true, false}) {
    HWND t = is_full ? W(DEVTITLE_CREATE)(0, parent(), 40, 9, 10, 10) : W(GENTITLE_CREATE)(0, parent(), 40, 9, 10, 10);
    ASSERT_NE(t, 0);
    EXPECT_FALSE(IsWindowVisible(t)) << "the caller shows it";
    RECT r;
    GetWindowRect(t, &r);
    EXPECT_EQ(r.right - r.left, 218);
    EXPECT_EQ(r.bottom - r.top, is_full ? 56 : 40);
    EXPECT_EQ(W(DEVTITLE_OVID_GET)(t), 9);
    // 20 is the name limit a new title starts with; the test changes it to 12 further down.
    EXPECT_EQ(W(DEVTITLE_NAMESIZE_GET)(t), 20);
    ShowWindow(t, SW_SHOW);
    for (const Child& c : is_full ? full_children : short_children) {
      HWND h = GetDlgItem(t, c.id);
      ASSERT_NE(h, 0) << c.id;
      char cls[16] = {};
      GetClassName(h, cls, sizeof cls);
      EXPECT_STREQ(cls, c.cls) << c.id;
      GetWindowRect(h, &r);
      POINT a{r.left, r.top};
      // GetWindowRect gives screen coordinates, so the corner is converted before it is compared
      // with the table.
      ScreenToClient(t, &a);
      EXPECT_EQ(a.x, c.r.left) << c.id;
      EXPECT_EQ(a.y, c.r.top) << c.id;
      EXPECT_EQ(r.right - r.left, c.r.right - c.r.left) << c.id;
      EXPECT_EQ(r.bottom - r.top, c.r.bottom - c.r.top) << c.id;
      EXPECT_EQ((GetWindowLong(h, GWL_STYLE) & WS_BORDER) != 0, c.border) << c.id;
      EXPECT_TRUE(IsWindowVisible(h)) << c.id << " shown with the title";
      EXPECT_EQ(text_of(h), c.id == 5 || c.id == 6 ? "poptext" : "") << c.id;
    }
    if (!is_full) {
      EXPECT_EQ(GetDlgItem(t, 7), 0);
      W(DEVTITLE_TYPE_SET)(t, "Hub");  // a field the short title lacks: nothing shown, nothing fails
      char type[16] = "unchanged";
      // Only the return value is checked: it is 1 even though there is no type field to read.
      EXPECT_EQ(W(DEVTITLE_TYPE_GET)(t, type, sizeof type), 1);
    }
    // Looks at item 8 in the full title and item 4 in the short one. The low word of a window
    // style holds the bits that belong to the class itself.
    EXPECT_EQ(GetWindowLong(GetDlgItem(t, 8 - (is_full ? 0 : 4)), GWL_STYLE) & 0xFFFF, is_full ? 2 : 0);
    W(DEVTITLE_NAMESIZE_SET)(t, 12);
    EXPECT_EQ(W(DEVTITLE_NAMESIZE_GET)(t), 12);
    DestroyWindow(t);
  }
  EXPECT_EQ(W(DEVTITLE_WIDTH)(), 218);
  EXPECT_EQ(W(DEVTITLE_HEIGHT)(), 56);
  EXPECT_EQ(W(GENTITLE_WIDTH)(), 218);
  EXPECT_EQ(W(GENTITLE_HEIGHT)(), 40);
}

TEST_F(DevTitleTest, FieldsAreSetAndReadBackInTheirFormats) {
  HWND t = full();
  struct VersionCase {
    WORD bcd;
    const char* shown;
    WORD read;
  };
  // The setter takes two digits per byte, while the getter returns major * 256 + minor: 0x0123
  // shows as 01.23 and reads back as 0x0117, since 23 is 0x17. The 0 case must stay last, because
  // it shows that 0 leaves the previous version standing.
  for (const VersionCase c : {VersionCase{0x0123, "Version 01.23", 0x0117}, VersionCase{0x1999, "Version 19.99", 19 * 256 + 99},
                              VersionCase{0, "Version 19.99", 19 * 256 + 99}}) {
    EXPECT_EQ(W(DEVTITLE_VERSION_SET)(t, c.bcd), 1);
    EXPECT_EQ(field(t, 8), c.shown) << c.bcd;
    EXPECT_EQ(W(DEVTITLE_VERSION_GET)(t), c.read) << c.bcd;
  }
  EXPECT_EQ(W(DEVTITLE_VERSION_STR_SET)(t, "02.15"), 1);
  EXPECT_EQ(field(t, 8), "Version 02.15");
  EXPECT_EQ(W(DEVTITLE_VERSION_GET)(t), 2 * 256 + 15);

  struct IpCase {
    DWORD ip;
    const char* shown;
  };
  // The highest byte is the first number of the address. All ones has to survive the round trip
  // too, since only 0 stands for a field that does not parse.
  for (const IpCase c : {IpCase{0xC0A80101, "192.168.1.1"}, IpCase{IP_10_1_2_3, "10.1.2.3"}, IpCase{0xFFFFFFFF, "255.255.255.255"}}) {
    EXPECT_EQ(W(DEVTITLE_IP_SET)(t, c.ip), 1);
    EXPECT_EQ(field(t, 4), c.shown);
    EXPECT_EQ(W(DEVTITLE_IP_GET)(t), c.ip) << c.shown;
  }
  SetDlgItemText(t, 4, "not an address");
  EXPECT_EQ(W(DEVTITLE_IP_GET)(t), 0u);

  const BYTE mac[6] = {0x00, 0x00, 0xa2, 0x0b, 0xc4, 0xff};
  EXPECT_EQ(W(DEVTITLE_ETHER_SET)(t, mac), 1);
  EXPECT_EQ(field(t, 3), "00-00-A2-0B-C4-FF");
  BYTE back[6] = {};
  EXPECT_EQ(W(DEVTITLE_ETHER_GET)(t, back), 1);
  EXPECT_EQ(std::memcmp(back, mac, 6), 0);
  SetDlgItemText(t, 3, "garbage");
  BYTE untouched[6] = {1, 2, 3, 4, 5, 6};
  W(DEVTITLE_ETHER_GET)(t, untouched);
  EXPECT_EQ(untouched[0], 1) << "written only when the field parses";

  EXPECT_EQ(W(DEVTITLE_NAME_SET)(t, "Backbone hub"), 1);
  EXPECT_EQ(W(DEVTITLE_TYPE_SET)(t, "Ethernet Hub"), 1);
  char name[32] = {}, type[32] = {};
  // Returns the length copied, 12 here, whereas DEVTITLE_TYPE_GET below returns 1 for a text of
  // the same length.
  EXPECT_EQ(W(DEVTITLE_NAME_GET)(t, name, sizeof name), 12);
  EXPECT_STREQ(name, "Backbone hub");
  char cut[5] = {};
  // A 5-byte buffer takes 4 characters and the terminator.
  EXPECT_EQ(W(DEVTITLE_NAME_GET)(t, cut, sizeof cut), 4);
  EXPECT_STREQ(cut, "Back");
  EXPECT_EQ(W(DEVTITLE_TYPE_GET)(t, type, sizeof type), 1);
  EXPECT_STREQ(type, "Ethernet Hub");
  // Clears the paint still pending from the first name; otherwise the update region would not be
  // empty whatever the second call did.
  win::pump_messages();
  W(DEVTITLE_NAME_SET)(t, "Backbone hub");
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(GetDlgItem(t, 2), &update, FALSE)) << "the same name does not repaint";
  // The exported functions on a handle that is no window.
  DestroyWindow(t);
  // On a destroyed window the getters give 0, while the setter still returns 1.
  EXPECT_EQ(W(DEVTITLE_IP_GET)(t), 0u);
  EXPECT_EQ(W(DEVTITLE_OVID_GET)(t), 0);
  EXPECT_EQ(W(DEVTITLE_NAMESIZE_SET)(t, 3), 1);
}

TEST_F(DevTitleTest, TheRegistryKeepsFiveLiveWindowsOnceEach) {
  std::vector<HWND> windows;
  // A reply of 1 refuses the object. The windows are still asked, which is all this test counts.
  for (int i = 0; i < 6; ++i) windows.push_back(answering_window({1}));
  W(DEVTITLE_REGISTER)(windows[0]);
  // Together with the loop below, the first window is registered three times, yet it may fill only
  // one slot. The 0 handle must take none.
  W(DEVTITLE_REGISTER)(windows[0]);
  W(DEVTITLE_REGISTER)(0);
  for (HWND h : windows) W(DEVTITLE_REGISTER)(h);
  full();
  EXPECT_EQ(heard_by(DEVTITLE_ASK_ADDRESS), std::vector<HWND>(windows.begin(), windows.begin() + 5))
      << "each window once, in slot order, the sixth not registered";
  // Windows that have gone give up their slots: two new windows take them, and nobody asks a gone one.
  DestroyWindow(windows[1]);
  DestroyWindow(windows[3]);
  // Slots 1 and 3 are free now, so a lands in the second place and b in the fourth, and the asking
  // order below shows it.
  HWND a = answering_window({1}), b = answering_window({1});
  W(DEVTITLE_REGISTER)(a);
  W(DEVTITLE_REGISTER)(b);
  heard().clear();
  full();
  EXPECT_EQ(heard_by(DEVTITLE_ASK_ADDRESS), (std::vector<HWND>{windows[0], a, windows[2], b, windows[4]}));
}

TEST_F(DevTitleTest, TheAddressesComeFromTheLastWindowThatKnowsTheObject) {
  HWND knows1 = answering_window({0, addrs(0x01, 0x11, 0x0A000001)});
  HWND refuses = answering_window({1, addrs(0x02, 0x22, 0x0A000002)});
  HWND knows2 = answering_window({0, addrs(0x03, 0x33, 0x0A000003)});
  // The refusing window is registered last, so the test can tell the last window that knows the
  // object from the last one asked.
  for (HWND h : {knows1, knows2, refuses}) W(DEVTITLE_REGISTER)(h);
  HWND t = full(55);
  EXPECT_EQ(field(t, 3), "00-00-A2-01-03-33");
  EXPECT_EQ(field(t, 4), "10.0.0.3");
  for (const Heard& h : heard()) EXPECT_EQ(h.ovid, 55);
  // DEVTITLE_GET_IP takes the last live window's record whatever it answered.
  DWORD ip = 0x12345678;
  EXPECT_EQ(W(DEVTITLE_GET_IP)(55, &ip), 1);
  EXPECT_EQ(ip, 0u) << "the refusing window, last in its slots, left its record cleared";
  // With that window gone, knows2 is the last live one and its address comes through.
  DestroyWindow(refuses);
  EXPECT_EQ(W(DEVTITLE_GET_IP)(55, &ip), 1);
  EXPECT_EQ(ip, 0x0A000003u);
}

TEST_F(DevTitleTest, WithoutAnsweringWindowsNothingIsFilledOrChanged) {
  HWND t = full();
  EXPECT_EQ(field(t, 3), "");
  EXPECT_EQ(field(t, 4), "");
  char community[DEVTITLE_COMMUNITY_BUFFER] = "mine";
  // A non-zero result means the buffer holds something other than the default community, not that
  // a window answered.
  EXPECT_NE(W(GET_CMTY_NAME)(7, community), 0);
  EXPECT_STREQ(community, "mine");
  DWORD ip = 0x01020304;
  // Returns 1 although no window was there to ask, so only the untouched value shows that nothing
  // was found.
  EXPECT_EQ(W(DEVTITLE_GET_IP)(7, &ip), 1);
  EXPECT_EQ(ip, 0x01020304u);
}

TEST_F(DevTitleTest, TheCommunityIsTheFirstAnswerOtherThanTheDefault) {
  struct Case {
    const char* what;
    std::vector<const char*> communities;  // per window, in slot order
    const char* start;
    const char* want;
    bool non_zero;
    size_t asked;
  };
  // Asking stops as soon as the buffer differs from "public". In the first case the first window
  // writes "public", the second writes "secret", and the third is never asked. An empty buffer
  // differs as well, so the third case ends after one question.
  const Case cases[] = {
      {"second window's name", {"public", "secret", "third"}, "", "secret", true, 2},
      {"all default", {"public", "public"}, "", "public", false, 2},
      {"nobody answers: the empty buffer is no default", {nullptr, nullptr}, "", "", true, 1},
      {"a buffer already set", {nullptr, "secret"}, "given", "given", true, 1},
  };
  for (const Case& c : cases) {
    heard().clear();
    std::vector<HWND> windows;
    for (const char* community : c.communities) windows.push_back(answering_window({1, {}, community}));
    W(DEVTITLE_REGISTER)(0);  // first use: the slots start empty
    for (HWND h : windows) W(DEVTITLE_REGISTER)(h);
    char buffer[DEVTITLE_COMMUNITY_BUFFER] = {};
    std::strcpy(buffer, c.start);
    EXPECT_EQ(W(GET_CMTY_NAME)(3, buffer) != 0, c.non_zero) << c.what;
    EXPECT_STREQ(buffer, c.want) << c.what;
    EXPECT_EQ(heard_by(DEVTITLE_ASK_COMMUNITY).size(), c.asked) << c.what;
    // Destroyed windows give up their slots, so each case starts with an empty registry.
    for (HWND h : windows) DestroyWindow(h);
  }
}

TEST_F(DevTitleTest, RenameAsksForTheNameWithinTheLimitAndTellsTheParent) {
  struct Case {
    const char* what;
    int limit;
    const char* typed;  // nullptr: Cancel
    const char* want;
    bool told_parent;
  };
  // "Old name" has exactly 8 characters, so it fits even the tightest limit and the check of the
  // initial text holds for each case. With that limit, "Backbone hub" is cut after its first word.
  const Case cases[] = {{"renamed", 20, "Floor 3 hub", "Floor 3 hub", true},
                        {"cut to the limit", 8, "Backbone hub", "Backbone", true},
                        {"cancelled", 20, nullptr, "Old name", false}};
  for (const Case& c : cases) {
    told().clear();
    HWND t = full();
    W(DEVTITLE_NAME_SET)(t, "Old name");
    W(DEVTITLE_NAMESIZE_SET)(t, static_cast<int16_t>(c.limit));
    std::string caption, prompt, initial;
    // The script runs inside the click below, so the locals it captures by reference are still
    // alive. The expectations wait until the prompt has closed.
    win::dialog_push_script([&](HWND dlg) {
      caption = text_of(dlg);
      prompt = text_of(GetDlgItem(dlg, PROMPT_ID_PROMPT));
      initial = text_of(GetDlgItem(dlg, PROMPT_ID_EDIT));
      if (c.typed) retype(dlg, PROMPT_ID_EDIT, c.typed);
      press(dlg, c.typed ? IDOK : IDCANCEL);
    });
    click(t, DEVTITLE_ID_RENAME);
    EXPECT_EQ(caption, "Device Name") << c.what;
    EXPECT_EQ(prompt, "name:") << c.what;
    EXPECT_EQ(initial, "Old name") << c.what;
    EXPECT_EQ(field(t, 2), c.want) << c.what;
    // Cancelling must leave the parent without a notice, not just keep the name.
    EXPECT_EQ(told_of(DEVTITLE_NOTIFY_RENAMED).size(), c.told_parent ? 1u : 0u) << c.what;
    DestroyWindow(t);
  }
}

TEST_F(DevTitleTest, RenameWithoutMemoryShowsWhyAndKeepsTheName) {
  struct Case {
    win::MemoryFault fault;
    const char* text;
    const char* caption;
  };
  for (const Case c : {Case{win::MemoryFault::LocalAlloc, "Couldn't alloc memory for name change.", "Local Alloc Error"},
                       Case{win::MemoryFault::LocalLock, "Couldn't lock memory for name change.", "Local Local Error"}}) {
    HWND t = full();
    W(DEVTITLE_NAME_SET)(t, "Old name");
    const size_t boxes = win::msgbox_records().size();
    // Switched on only around the click, after the title is made and named, so that it is the
    // rename that meets the failure.
    win::memory_inject_failure(c.fault, 0, 1);
    click(t, DEVTITLE_ID_RENAME);
    win::memory_inject_failure(c.fault, 0, 0);
    // Stops the test if no box came up, because the lines below read the latest record.
    ASSERT_EQ(win::msgbox_records().size(), boxes + 1) << c.text;
    EXPECT_EQ(win::msgbox_records().back().text, c.text);
    EXPECT_EQ(win::msgbox_records().back().caption, c.caption);
    EXPECT_EQ(win::msgbox_records().back().flags & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(field(t, 2), "Old name");
    DestroyWindow(t);
  }
}

TEST_F(DevTitleTest, AnInvalidNewAddressAsksAgainAndCancelSendsNothing) {
  HWND t = full();
  W(DEVTITLE_IP_SET)(t, IP_10_1_2_3);
  std::vector<std::string> shown;
  size_t longest = 0;
  // The first script enters an incomplete address and presses OK. That brings up the message box
  // and opens the prompt again, which is when the second script runs.
  win::dialog_push_script([&](HWND dlg) {
    shown.push_back(text_of(dlg) + "|" + text_of(GetDlgItem(dlg, PROMPT_ID_PROMPT)) + "|" +
                    text_of(GetDlgItem(dlg, PROMPT_ID_EDIT)));
    // 25 digits are typed to show that the edit field stops at 20.
    retype(dlg, PROMPT_ID_EDIT, "1234567890123456789012345");
    longest = text_of(GetDlgItem(dlg, PROMPT_ID_EDIT)).size();
    retype(dlg, PROMPT_ID_EDIT, "10.1.2");
    press(dlg, IDOK);
  });
  win::dialog_push_script([&](HWND dlg) {
    // Must be the address in the title's field, not the "10.1.2" typed a moment ago.
    shown.push_back(text_of(GetDlgItem(dlg, PROMPT_ID_EDIT)));
    press(dlg, IDCANCEL);
  });
  const size_t boxes = win::msgbox_records().size();
  click(t, DEVTITLE_ID_NEWIP);
  EXPECT_EQ(shown, (std::vector<std::string>{"IP Address|IP Addr:|10.1.2.3", "10.1.2.3"}))
      << "the prompt starts again from the field";
  EXPECT_EQ(longest, 20u) << "the prompt takes 20 characters";
  ASSERT_EQ(win::msgbox_records().size(), boxes + 1);
  EXPECT_EQ(win::msgbox_records().back().text, "Invalid IP Address");
  EXPECT_EQ(win::msgbox_records().back().caption, "Error") << "no caption given";
  EXPECT_EQ(win::msgbox_records().back().owner, 0);
  EXPECT_EQ(field(t, 4), "10.1.2.3");
  // Message 1226 reports a failed set; a cancelled prompt must not look like one.
  EXPECT_TRUE(told_of(1226).empty()) << "nothing sent, nothing failed";
}

TEST_F(DevTitleTest, AChangeThatCannotBeSentTellsTheParentItFailed) {
  struct Case {
    const char* what;
    const char* field4;  // the device's present address as the field shows it
  };
  // SNMPIF is not started in this session, so it refuses the set at once; a field without an
  // address is not sent at all.
  for (const Case c : {Case{"SNMPIF refuses", "10.1.2.3"}, Case{"no present address", ""}, Case{"a partial one", "10.1"}}) {
    told().clear();
    HWND t = full();
    SetDlgItemText(t, DEVTITLE_ID_IP, c.field4);
    win::dialog_push_script([&](HWND dlg) {
      retype(dlg, PROMPT_ID_EDIT, "10.9.9.9");
      press(dlg, IDOK);
    });
    click(t, DEVTITLE_ID_NEWIP);
    const auto failed = told_of(1226);
    ASSERT_EQ(failed.size(), 1u) << c.what;
    // The parent gets the request's number in wp and 0 in lp, the same for a refused set as for
    // one that was not sent.
    EXPECT_EQ(failed[0].wp, DEVTITLE_IPSET_REQUEST) << c.what;
    EXPECT_EQ(failed[0].lp, 0) << c.what;
    // The field keeps exactly what it held, even a partial address, and never shows the one that
    // failed.
    EXPECT_EQ(field(t, 4), c.field4) << c.what;
    DestroyWindow(t);
  }
}

TEST_F(DevTitleTest, RepliesOfTheChangeShowTheAddressAndTellTheAnsweringWindows) {
  HWND a = answering_window({1}), b = answering_window({1});
  W(DEVTITLE_REGISTER)(a);
  W(DEVTITLE_REGISTER)(b);
  HWND t = full(12);
  W(DEVTITLE_IP_SET)(t, 0x0A000001);
  heard().clear();
  const BYTE other[4] = {10, 9, 9, 9};
  // The reply's number says which request it answers, and lp points to the four address bytes,
  // first number first.
  SendMessage(t, 1227 /* SNMPIF_MSG_RECEIVEPKT */, 501, reinterpret_cast<LPARAM>(other));
  EXPECT_EQ(field(t, 4), "10.0.0.1") << "another request's reply is ignored";
  EXPECT_TRUE(heard().empty());
  const BYTE result[4] = {10, 1, 2, 3};
  SendMessage(t, 1227, DEVTITLE_IPSET_REQUEST, reinterpret_cast<LPARAM>(result));
  EXPECT_EQ(field(t, 4), "10.1.2.3");
  // Two windows with two notices each. The loop below checks the order: both hear the new address
  // before either is told that the change is done.
  ASSERT_EQ(heard().size(), 4u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(heard()[i].msg, DEVTITLE_TELL_IP);
    EXPECT_EQ(heard()[i].ip, IP_10_1_2_3);
    EXPECT_EQ(heard()[i + 2].msg, DEVTITLE_TELL_IPCHANGED);
    EXPECT_EQ(heard()[i].ovid, 12);
  }
  EXPECT_EQ(heard()[0].window, a);
  EXPECT_EQ(heard()[1].window, b);
  ASSERT_EQ(told_of(DEVTITLE_NOTIFY_IPCHANGED).size(), 1u) << "the parent hears of the new address last";
  EXPECT_EQ(told_of(DEVTITLE_NOTIFY_IPCHANGED)[0].lp, static_cast<LPARAM>(IP_10_1_2_3));
  EXPECT_TRUE(told_of(1226).empty());
  // Sent with wp 0 and lp 4, yet the parent must see the request's number and 0: the title fills
  // in its own values and does not pass these on.
  SendMessage(t, 1226 /* SNMPIF_MSG_SETFAILED */, 0, 4);
  ASSERT_EQ(told_of(1226).size(), 1u);
  EXPECT_EQ(told_of(1226)[0].wp, DEVTITLE_IPSET_REQUEST);
  EXPECT_EQ(told_of(1226)[0].lp, 0);
  // SETNIOIPADDRESS alone.
  heard().clear();
  const DWORD ip = 0x0A0B0C0D;
  // Takes a pointer to the address as a DWORD, not as the four bytes of a reply. Each window gets
  // one notice, so two are recorded.
  W(SETNIOIPADDRESS)(33, reinterpret_cast<LPARAM>(&ip));
  ASSERT_EQ(heard().size(), 2u);
  EXPECT_EQ(heard()[1].ip, ip);
  EXPECT_EQ(heard()[1].ovid, 33);
}

TEST_F(DevTitleTest, FullAndShortTitles) {
  HWND w = answering_window({0, addrs(0x0b, 0xc4, 0xC0A80A21)});
  // Registered before either title is made, so both show its addresses, with 0xC0A80A21 as
  // 192.168.10.33.
  W(DEVTITLE_REGISTER)(w);
  HWND p = parent(250, 170);
  HWND t = full();
  W(DEVTITLE_NAME_SET)(t, "Backbone hub, floor 3");
  W(DEVTITLE_TYPE_SET)(t, "Ethernet Hub");
  W(DEVTITLE_VERSION_SET)(t, 0x0312);
  HWND s = short_title();
  W(DEVTITLE_NAME_SET)(s, "Concentrator 2");
  // Paints what is still pending before the parent is compared with the stored picture.
  win::pump_messages();
  expect_golden(p, "devtitle-full-short");
}

}  // namespace

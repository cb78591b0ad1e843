// The device title strip without an agent: its refusals, its forms and their fields, centring in the
// parent, the addresses and community it keeps and hands out, and its look.
#include <cstring>

#include "control_test.h"
#include "queryfns.h"
#include "title.h"

// Looks the export up by its own name in the library held by m_title and gives it the type of its
// declaration, so a call goes through the loaded TITLE library. It needs m_title in scope and so
// works only inside the fixture and its tests.
#define T(name) (util_test::export_of<decltype(name)>(m_title, #name))

namespace {

using namespace controls_test;

const BYTE IP[4] = {10, 1, 2, 3};
const BYTE MAC[6] = {0x00, 0x00, 0xa2, 0x0b, 0xc4, 0x01};

class TitleTest : public ControlTest {
 protected:
  // The session of the base class has to stand before a library can be loaded. QUERYFNS is looked
  // up and not loaded here, so it must be in memory once TITLE is. Handles below 32 are load error
  // codes in Win16. STARTDB runs before a test creates its first strip.
  void SetUp() override {
    ControlTest::SetUp();
    m_title = load("TITLE");
    ASSERT_GE(m_title, 32);
    HINSTANCE queryfns = GetModuleHandle("QUERYFNS");
    ASSERT_GE(queryfns, 32);
    util_test::export_of<decltype(STARTDB)>(queryfns, "STARTDB")();
  }
  // The parent goes first and takes its strips with it, so their WM_DESTROY hands the request
  // objects back before STOPDB runs. The base class would destroy the parent too, but after
  // STOPDB; its IsWindow test then finds the window gone and skips it.
  void TearDown() override {
    if (m_parent && IsWindow(m_parent)) DestroyWindow(m_parent);
    util_test::export_of<decltype(STOPDB)>(GetModuleHandle("QUERYFNS"), "STOPDB")();
    ControlTest::TearDown();
  }
  // A plain device strip with user reference 77, the number the hand-back test expects from
  // TITLEGETUSERREF.
  HWND device(const BYTE* ip = IP, const BYTE* mac = MAC, const char* community = "public", int x = 10, int y = 10) {
    return T(TITLECREATE)(0, parent(400, 240), 77, static_cast<int16_t>(x), static_cast<int16_t>(y), 50, ip, mac, community,
                          "sysName");
  }
  static std::string field(HWND t, int id) { return text_of(GetDlgItem(t, id)); }
  HINSTANCE m_title = 0;
};

TEST_F(TitleTest, CreationRefusesAMissingAddressOrCommunity) {
  const BYTE zero_first[4] = {0, 1, 2, 3};
  struct Case {
    const char* what;
    const BYTE* ip;
    const char* community;
    const char* name;
  };
  // Each case spoils one argument and keeps the others good, so a refusal can be put down to that
  // argument.
  for (const Case c : {Case{"NULL address", nullptr, "public", "sysName"}, Case{"first byte 0", zero_first, "public", "sysName"},
                       Case{"NULL community", IP, nullptr, "sysName"}, Case{"no name object", IP, "public", nullptr}}) {
    EXPECT_EQ(T(TITLECREATE)(0, parent(), 1, 0, 0, 50, c.ip, MAC, c.community, c.name), 0) << c.what;
    EXPECT_EQ(T(TITLECREATEPRT)(0, parent(), 1, 0, 0, 50, c.ip, MAC, c.community, c.name, "public", 1, "sysDescr", "public", 2,
                                "sysDescr"),
              0)
        << c.what;
  }
  EXPECT_EQ(T(TITLECREATEBRD)(0, parent(), 1, 0, 0, 50, IP, MAC, "public", "sysName", nullptr, 1, "sysDescr"), 0)
      << "no board community";
  // A refused creation must not leave a child window in the parent, whichever form was asked for.
  EXPECT_EQ(GetWindow(parent(), GW_CHILD), 0) << "nothing left behind";
}

TEST_F(TitleTest, TheFormsMakeTheirFieldsAndShowTheAddresses) {
  struct Field {
    int id, x, y, cx;
  };
  struct Case {
    const char* what;
    int height;
    std::vector<Field> fields;
  };
  // Rows are id, x, y and width. The first column ends at 2 + 92 = 94 and the second starts at 93,
  // so neighbouring borders share a pixel; rows 15 apart with fields 16 high do the same
  // downwards.
  const std::vector<Field> device = {{3, 2, 2, 92}, {4, 93, 2, 113}, {1, 2, 17, 92}, {2, 93, 17, 113}};
  // Only board starts as a copy of the device's fields; port is empty until it is assigned from
  // the finished board list below.
  std::vector<Field> board = device, port;
  board.push_back({5, 2, 32, 92});
  board.push_back({6, 93, 32, 113});
  port = board;
  port.push_back({7, 2, 47, 92});
  port.push_back({8, 93, 47, 113});
  const Case cases[] = {{"TITLECREATE", 33, device},
                        {"TITLECREATENOLOC", 33, {{3, 2, 2, 204}, {1, 2, 17, 92}, {2, 93, 17, 113}}},
                        {"TITLECREATEBRD", 49, board},
                        {"TITLECREATEPRT", 65, port}};
  for (const Case& c : cases) {
    // The parent is made on the first round and handed back on later ones, so the size matters
    // once.
    HWND p = parent(400, 240);
    HWND t = 0;
    const std::string what = c.what;
    if (what == "TITLECREATE") t = T(TITLECREATE)(0, p, 5, 10, 10, 50, IP, MAC, "public", "sysName");
    if (what == "TITLECREATENOLOC") t = T(TITLECREATENOLOC)(0, p, 5, 10, 10, 50, IP, MAC, "public", "sysDescr");
    if (what == "TITLECREATEBRD") t = T(TITLECREATEBRD)(0, p, 5, 10, 10, 50, IP, MAC, "public", "sysName", "public", 3, "sysDescr");
    if (what == "TITLECREATEPRT")
      t = T(TITLECREATEPRT)(0, p, 5, 10, 10, 50, IP, MAC, "public", "sysName", "public", 3, "sysDescr", "public", 12, "sysDescr");
    ASSERT_NE(t, 0) << c.what;
    RECT r;
    GetWindowRect(t, &r);
    EXPECT_EQ(r.right - r.left, 208) << c.what;
    EXPECT_EQ(r.bottom - r.top, c.height) << c.what;
    // Goes over all eight ids so that a field the form should not have is caught as well as a
    // missing one.
    for (int id = 1; id <= 8; ++id) {
      const bool wanted = std::any_of(c.fields.begin(), c.fields.end(), [&](const Field& f) { return f.id == id; });
      EXPECT_EQ(GetDlgItem(t, id) != 0, wanted) << c.what << " field " << id;
    }
    for (const Field& f : c.fields) {
      HWND h = GetDlgItem(t, f.id);
      ASSERT_NE(h, 0);
      GetWindowRect(h, &r);
      // GetWindowRect answers in screen coordinates, while the table holds positions inside the
      // strip.
      POINT a{r.left, r.top};
      ScreenToClient(t, &a);
      EXPECT_EQ(a.x, f.x) << c.what << " field " << f.id;
      EXPECT_EQ(a.y, f.y) << c.what << " field " << f.id;
      EXPECT_EQ(r.right - r.left, f.cx) << c.what << " field " << f.id;
      EXPECT_EQ(r.bottom - r.top, 16);
      EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_BORDER);
    }
    EXPECT_EQ(field(t, 1), "10.1.2.3") << c.what;
    EXPECT_EQ(field(t, 2), "00-00-A2-0B-C4-01") << c.what;
    if (what == "TITLECREATEBRD" || what == "TITLECREATEPRT") {
      EXPECT_EQ(field(t, 5), "Board Number:  3");
    }
    if (what == "TITLECREATEPRT") {
      EXPECT_EQ(field(t, 7), "Port Number:  12");
    }
    DestroyWindow(t);
  }
}

// The place 0, 0 asks for centring, across the parent's width alone: (400 - 208) / 2 = 96, while y
// stays 0.
TEST_F(TitleTest, AStripAtZeroZeroIsCentredInItsParent) {
  HWND t = T(TITLECREATE)(0, parent(400, 240), 5, 0, 0, 50, IP, MAC, "public", "sysName");
  ASSERT_NE(t, 0);
  RECT r;
  GetWindowRect(t, &r);
  POINT a{r.left, r.top};
  // Gives the window made above; the default size is not used once a parent exists.
  ScreenToClient(parent(), &a);
  EXPECT_EQ(a.x, 96);
  EXPECT_EQ(a.y, 0);
}

TEST_F(TitleTest, TheStripHandsBackItsAddressesCommunityAndReference) {
  HWND t = device(IP, nullptr, "a-community-name-longer-than-thirty-two-characters");
  ASSERT_NE(t, 0);
  // Filled with ones so that the six zeros expected for the MAC prove to be written by the call.
  BYTE addrs[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(T(TITLEGETADDRS)(t, addrs), 0);
  const BYTE want[10] = {0, 0, 0, 0, 0, 0, 10, 1, 2, 3};
  EXPECT_EQ(std::memcmp(addrs, want, 10), 0) << "no MAC given: zeros, then the address in network order";
  EXPECT_EQ(field(t, 2), "00-00-00-00-00-00");
  char community[64];
  std::memset(community, 'Z', sizeof community);
  EXPECT_EQ(T(TITLEGETCMNTYNAME)(t, community), 0);
  EXPECT_EQ(std::string(community), "a-community-name-longer-than-thi") << "at most 32 characters";
  // The 32 characters fill indexes 0 to 31 and the NUL index 32, so 33 is the first byte that must
  // keep its filling.
  EXPECT_EQ(community[33], 'Z') << "nothing written beyond them";
  EXPECT_EQ(T(TITLEGETCMNTYNAME)(t, nullptr), 0);
  EXPECT_EQ(T(TITLESETETHER)(t, MAC), 0);
  EXPECT_EQ(field(t, 2), "00-00-A2-0B-C4-01");
  // Setting the MAC must change the stored block too, not just the text in the field.
  T(TITLEGETADDRS)(t, addrs);
  EXPECT_EQ(std::memcmp(addrs, MAC, 6), 0);
  EXPECT_EQ(T(TITLESETNAME)(t, "Backbone"), 0);
  char name[16] = {};
  EXPECT_EQ(T(TITLEGETDEVNAME)(t, name, sizeof name), 0);
  EXPECT_STREQ(name, "Backbone");
  EXPECT_EQ(T(TITLEGETUSERREF)(t), 77);
  DestroyWindow(t);
  // The handle is stale from here on: the reference answers -1, the other calls the not-a-window
  // status.
  EXPECT_EQ(T(TITLEGETUSERREF)(t), -1);
  EXPECT_EQ(T(TITLEGETADDRS)(t, addrs), TITLE_ERR_NOTWINDOW);
  EXPECT_EQ(T(TITLESETNAME)(t, "x"), TITLE_ERR_NOTWINDOW);
  EXPECT_EQ(T(TITLEGETCMNTYNAME)(t, community), TITLE_ERR_NOTWINDOW);
}

TEST_F(TitleTest, TheFourForms) {
  HWND p = parent(440, 260);
  HWND a = T(TITLECREATE)(0, p, 1, 8, 8, 50, IP, MAC, "public", "sysName");
  HWND b = T(TITLECREATENOLOC)(0, p, 1, 224, 8, 51, IP, MAC, "public", "sysDescr");
  HWND c = T(TITLECREATEBRD)(0, p, 1, 8, 60, 52, IP, MAC, "public", "sysName", "public", 3, "sysDescr");
  HWND d = T(TITLECREATEPRT)(0, p, 1, 224, 60, 53, IP, MAC, "public", "sysName", "public", 3, "sysDescr", "public", 12, "sysDescr");
  T(TITLESETNAME)(a, "Backbone hub");
  // Location, board and port names otherwise come from an agent's answers, so the test writes them
  // straight into their fields.
  SetDlgItemText(a, TITLE_FIELD_LOCATION, "Building 2, floor 3");
  T(TITLESETNAME)(b, "Ethernet concentrator, 24 ports");
  T(TITLESETNAME)(c, "Backbone hub");
  SetDlgItemText(c, TITLE_FIELD_BOARDNAME, "E24 ethernet");
  T(TITLESETNAME)(d, "Backbone hub");
  SetDlgItemText(d, TITLE_FIELD_PORTNAME, "Port to lab");
  // Lets waiting messages, paints among them, be handled before the screen is compared.
  win::pump_messages();
  expect_golden(p, "title-forms");
}

}  // namespace

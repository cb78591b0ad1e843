// The caption title strip without an agent: its forms and fields, the answering window it asks (the
// last registered), the addresses it keeps, its setters and getters, and its refusals.
#include <cstring>

#include "answering.h"
#include "captbar.h"
#include "control_test.h"
#include "queryfns.h"

// Drives the caption strip through CAPTBAR's exported functions and reads the result back from its
// child fields by id. The fixture loads the module, and C(name) then finds an export under the
// same name the header declares and gives it that declared type, so it works only once SetUp has
// filled m_captbar. Tests that need addresses first register a fake answering window, because the
// strip asks for them while it is being created. What that window was asked stays in the shared
// heard() list until it is cleared.
#define C(name) (util_test::export_of<decltype(name)>(m_captbar, #name))

namespace {

using namespace controls_test;
using widgets_test::answering_window;
using widgets_test::answers;
using widgets_test::heard;
using widgets_test::heard_by;

class CaptBarTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    widgets_test::register_answering_class();
    m_captbar = load("CAPTBAR");
    // LoadLibrary reports failure as a value below 32, so a test for non-zero would let an error
    // code through.
    ASSERT_GE(m_captbar, 32);
    // GetModuleHandle finds a module but does not load it, so QUERYFNS must already be in the
    // process at this point.
    util_test::export_of<decltype(STARTDB)>(GetModuleHandle("QUERYFNS"), "STARTDB")();
  }
  void TearDown() override {
    // Goes before STOPDB, so that strips still under the parent are destroyed while the database
    // is running. IsWindow covers a parent that is already gone.
    if (m_parent && IsWindow(m_parent)) DestroyWindow(m_parent);
    util_test::export_of<decltype(STOPDB)>(GetModuleHandle("QUERYFNS"), "STOPDB")();
    ControlTest::TearDown();
  }
  static std::string field(HWND t, int id) { return text_of(GetDlgItem(t, id)); }
  HINSTANCE m_captbar = 0;
};

TEST_F(CaptBarTest, TheThreeFormsPutTheAddressRowLast) {
  struct Field {
    int id, x, y, cx;
  };
  struct Case {
    decltype(&TITLECREATEDEV) create;
    int height;
    std::vector<Field> fields;
  };
  // Rows start at y 2, 17, 32 and 47. Each form adds its rows above the address pair (ids 1 and
  // 2), so that pair moves from 17 to 32 to 47 while the name and location pair (3 and 4) stays at
  // the top.
  const Case cases[] = {
      {C(TITLECREATEDEV), 33, {{3, 2, 2, 92}, {4, 93, 2, 113}, {1, 2, 17, 92}, {2, 93, 17, 113}}},
      {C(TITLECREATEBRD), 48, {{3, 2, 2, 92}, {4, 93, 2, 113}, {6, 2, 17, 92}, {5, 93, 17, 113}, {1, 2, 32, 92}, {2, 93, 32, 113}}},
      {C(TITLECREATEPRT),
       64,
       {{3, 2, 2, 92}, {4, 93, 2, 113}, {6, 2, 17, 92}, {5, 93, 17, 113}, {8, 2, 32, 92}, {7, 93, 32, 113}, {1, 2, 47, 92},
        {2, 93, 47, 113}}}};
  for (const Case& c : cases) {
    HWND t = c.create(0, parent(400, 240), 9, 4, 10, 10);
    ASSERT_NE(t, 0);
    EXPECT_EQ(C(TITLEHEIGHT)(t), c.height);
    EXPECT_EQ(C(TITLEWIDTH)(t), 208);
    EXPECT_EQ(C(TITLEOVIDGET)(t), 4);
    RECT r;
    GetWindowRect(t, &r);
    EXPECT_EQ(r.bottom - r.top, c.height);
    for (const Field& f : c.fields) {
      HWND h = GetDlgItem(t, f.id);
      ASSERT_NE(h, 0) << f.id;
      GetWindowRect(h, &r);
      // GetWindowRect answers in screen coordinates, so the corner is converted to the strip's
      // client area before it is compared; the width is a difference and needs no conversion.
      POINT a{r.left, r.top};
      ScreenToClient(t, &a);
      EXPECT_EQ(a.x, f.x) << c.height << " field " << f.id;
      EXPECT_EQ(a.y, f.y) << c.height << " field " << f.id;
      EXPECT_EQ(r.right - r.left, f.cx) << c.height << " field " << f.id;
    }
    // Ids run from 1 without gaps, so the next one must be missing: the device form has four
    // fields and no id 5.
    EXPECT_EQ(GetDlgItem(t, static_cast<int>(c.fields.size()) + 1), 0);
    DestroyWindow(t);
  }
  // An x of 0 asks for centring: in a parent 400 wide, (400 - 208) / 2 = 96.
  HWND centred = C(TITLECREATEDEV)(0, parent(), 9, 4, 0, 0);
  RECT r;
  GetWindowRect(centred, &r);
  POINT a{r.left, r.top};
  ScreenToClient(parent(), &a);
  EXPECT_EQ(a.x, 96);
  EXPECT_EQ(C(TITLEHEIGHT)(parent()), 0) << "not a strip";
}

TEST_F(CaptBarTest, AddressesComeFromTheLastRegisteredAnsweringWindow) {
  HWND first = answering_window({0, widgets_test::addrs(0x01, 0x11, 0x0A000001), "one"});
  HWND second = answering_window({0, widgets_test::addrs(0x02, 0x22, 0x0A010203), "two"});
  EXPECT_EQ(C(TITLEREGISTER)(first), first);
  EXPECT_EQ(C(TITLEREGISTER)(second), second);
  HWND t = C(TITLECREATEDEV)(0, parent(), 9, 21, 10, 10);
  // Comparing the whole list also proves that the window was asked for the address just once.
  EXPECT_EQ(heard_by(DEVTITLE_ASK_ADDRESS), std::vector<HWND>{second}) << "a second registration replaces the first";
  EXPECT_EQ(field(t, 1), "10.1.2.3");
  EXPECT_EQ(field(t, 2), "00-00-A2-01-02-22");
  BYTE addrs[10] = {};
  EXPECT_EQ(C(TITLEETHERIPGET)(t, addrs), 1);
  // Six bytes of MAC address, then the IP address with its high byte first: 0x0A010203 becomes 10,
  // 1, 2, 3.
  const BYTE want[10] = {0x00, 0x00, 0xa2, 0x01, 0x02, 0x22, 10, 1, 2, 3};
  EXPECT_EQ(std::memcmp(addrs, want, 10), 0);
  // TITLEIPSET shows an address without changing the block.
  EXPECT_EQ(C(TITLEIPSET)(t, 0x0A090807), 1);
  EXPECT_EQ(field(t, 1), "10.9.8.7");
  C(TITLEETHERIPGET)(t, addrs);
  EXPECT_EQ(std::memcmp(addrs, want, 10), 0);
  char community[33] = {};
  C(TITLEGETCMTYNAME)(21, community);
  EXPECT_STREQ(community, "two");
  const DWORD ip = 0x0A0B0C0D;
  // Drops the questions asked during creation, so that the single message expected below can only
  // come from this call.
  heard().clear();
  C(TITLESETNIOIPADDRESS)(21, reinterpret_cast<LPARAM>(&ip));
  ASSERT_EQ(heard().size(), 1u);
  EXPECT_EQ(heard()[0].msg, DEVTITLE_TELL_IP);
  EXPECT_EQ(heard()[0].ip, ip);
}

TEST_F(CaptBarTest, FieldsAreSetAndReadThroughTheirMessages) {
  HWND t = C(TITLECREATEPRT)(0, parent(), 9, 4, 10, 10);
  C(TITLEDEVNAMESET)(t, "Terminal server");
  C(TITLELOCATIONSET)(t, "Lab 2");
  C(TITLEBRDNAMESET)(t, "Serial board");
  C(TITLEPRTNAMESET)(t, "Console");
  C(TITLEBRDNUMSET)(t, 3);
  C(TITLEPRTNUMSET)(t, 12);
  const BYTE mac[6] = {0, 0, 0xa2, 0xff, 0x10, 0x01};
  EXPECT_EQ(C(TITLEETHERSET)(t, mac), 1);
  EXPECT_EQ(field(t, 3), "Terminal server");
  EXPECT_EQ(field(t, 4), "Lab 2");
  EXPECT_EQ(field(t, 6), "Serial board");
  EXPECT_EQ(field(t, 8), "Console");
  EXPECT_EQ(field(t, 5), "Board Number:  3");
  EXPECT_EQ(field(t, 7), "Port Number:  12");
  EXPECT_EQ(field(t, 2), "00-00-A2-FF-10-01");
  // Deliberately too small for the 15 characters of "Terminal server": seven fit beside the
  // terminator, and the getter returns the count copied, not the full length.
  char buf[8] = {};
  EXPECT_EQ(C(TITLEDEVNAMEGET)(t, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "Termina");
  EXPECT_EQ(C(TITLELOCATIONGET)(t, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "Lab 2");
}

TEST_F(CaptBarTest, CreationRefusesABadKind) {
  HWND w = answering_window({0, widgets_test::addrs(1, 1, 0x0A010203), "public"});
  C(TITLEREGISTER)(w);
  // The low words of 0x10000 and 0x10001 are the valid kinds 0 and 1, so these are refused only if
  // all 32 bits are checked; 3 is the first value past the port kind.
  for (LONG kind : {0x10000L, 0x10001L, 3L})
    EXPECT_EQ(C(TITLECREATE)(0, parent(), 9, 4, 10, 10, 1, "sysDescr", 2, "sysDescr", kind), 0) << kind;
  EXPECT_EQ(C(TITLECREATE)(0, parent(), 9, 4, 10, 10, 1, nullptr, 2, "sysDescr", 1), 0) << "no board object";
  // Same arguments with a valid kind and both objects, which shows that the refusals above came
  // from the kind or the missing object.
  HWND t = C(TITLECREATE)(0, parent(), 9, 4, 10, 10, 1, "sysDescr", 2, "sysDescr", 2);
  ASSERT_NE(t, 0);
  EXPECT_EQ(C(TITLEHEIGHT)(t), 64);
  EXPECT_EQ(field(t, 5), "Board Number:  1");
  EXPECT_EQ(field(t, 7), "Port Number:  2");
}

// A strip whose address block cannot be allocated says so through the suite's error-box server
// (FAULTBOX), not with a message box of its own, and is not made.
TEST_F(CaptBarTest, AnAddressBlockThatCannotBeMadeIsReportedThroughTheErrorBoxServer) {
  HWND w = answering_window({0, widgets_test::addrs(1, 1, 0x0A010203), "public"});
  C(TITLEREGISTER)(w);
  win::msgbox_clear();
  win::memory_inject_failure(win::MemoryFault::GlobalAlloc, 0, 1);
  HWND t = C(TITLECREATEDEV)(0, parent(), 9, 4, 10, 10);
  win::memory_inject_failure(win::MemoryFault::GlobalAlloc, 0, 0);
  EXPECT_EQ(t, 0) << "no strip without its block";
  // The box belongs to another task, so it is recorded only after messages have been pumped.
  win::pump_messages();
  const auto boxes = win::msgbox_records();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Can't allocate the address block");
  EXPECT_EQ(boxes[0].caption, "TITLE");
  EXPECT_NE(boxes[0].task, GetCurrentTask()) << "shown by the server's task";
}

TEST_F(CaptBarTest, TheThreeHeights) {
  HWND p = parent(460, 200);
  HWND w = answering_window({0, widgets_test::addrs(0x0b, 0xc4, 0xC0A80A21), "public"});
  C(TITLEREGISTER)(w);
  HWND a = C(TITLECREATEDEV)(0, p, 1, 4, 8, 8);
  // The strips must not overlap in the picture: the first ends at x 8 + 208 = 216, this one at 448
  // inside the 460 wide parent, and the third starts at y 70, below both.
  HWND b = C(TITLECREATEBRD)(0, p, 2, 4, 240, 8);
  HWND c = C(TITLECREATEPRT)(0, p, 3, 4, 8, 70);
  for (HWND t : {a, b, c}) {
    C(TITLEDEVNAMESET)(t, "Terminal server");
    C(TITLELOCATIONSET)(t, "Lab 2");
    ShowWindow(t, SW_SHOW);
  }
  C(TITLEBRDNUMSET)(b, 3);
  C(TITLEBRDNAMESET)(b, "Serial board");
  C(TITLEBRDNUMSET)(c, 3);
  C(TITLEBRDNAMESET)(c, "Serial board");
  C(TITLEPRTNUMSET)(c, 12);
  C(TITLEPRTNAMESET)(c, "Console");
  // Lets pending paint messages run before the window is compared with the stored picture.
  win::pump_messages();
  expect_golden(p, "captbar-heights");
}

}  // namespace

// The MIB object on the clipboard, drag and drop between windows, and the Program Manager commands
// sent over DDE to the PROGMAN stand-in.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "oidtools_fixture.h"
#include "test_support.h"

namespace {

// Checks the clipboard block byte by byte and then by a round trip, since a change of the record's
// layout that both copy and paste followed would pass the round trip alone.
TEST_F(OidTools, ClipboardCarriesTheViewRecordAndTheNameAsText) {
  HWND owner = CreateWindow("static", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  OIDTOOLS_VIEWREC v{};
  std::strcpy(v.mibRec.name, "sysContact");
  v.mibRec.count = 9;
  v.mibRec.key = 0x01020304;
  v.mibRec.flags = 3;
  v.mibRec.type = MIB_TYPE_DISPLAYSTRING;
  std::strcpy(v.szHeading, "sysContact");
  std::strcpy(v.szInstance, "0");
  std::strcpy(v.szValue, "front desk");
  EXPECT_FALSE(OT(MIBCLIPISMIBOBJECTINBOARD)(owner));
  ASSERT_TRUE(OT(MIBCLIPCOPYTOBOARD)(owner, &v));
  EXPECT_TRUE(OT(MIBCLIPISMIBOBJECTINBOARD)(owner));
  ASSERT_TRUE(OpenClipboard(owner));
  // Registering the name again yields the same format number, so the test finds the library's
  // format by name. The handles from GetClipboardData stay the clipboard's own: they are locked
  // and unlocked here but not freed.
  HANDLE raw = GetClipboardData(RegisterClipboardFormat("MibObjectFormat"));
  ASSERT_NE(raw, 0);
  EXPECT_EQ(GlobalSize(raw), 691u);
  const BYTE* b = static_cast<const BYTE*>(GlobalLock(raw));
  // The key lies at offset 8 with its low byte first, after eight bytes that are zero for this
  // record.
  EXPECT_EQ(std::memcmp(b, "\0\0\0\0\0\0\0\0\x04\x03\x02\x01", 12), 0);
  EXPECT_EQ(b[16], 9);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 160), "sysContact");
  EXPECT_EQ(b[225], 3);
  EXPECT_EQ(b[227], MIB_TYPE_DISPLAYSTRING);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 229), "sysContact");
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 293), "0");
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 431), "front desk");
  GlobalUnlock(raw);
  HANDLE text = GetClipboardData(CF_TEXT);
  ASSERT_NE(text, 0);
  // The text block has a fixed size: "sysContact" with its null needs only 11 bytes.
  EXPECT_EQ(GlobalSize(text), 66u);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "sysContact");
  GlobalUnlock(text);
  CloseClipboard();
  OIDTOOLS_VIEWREC back{};
  ASSERT_TRUE(OT(MIBCLIPPASTEFROMBOARD)(owner, &back));
  // Comparing the whole record also covers the fields the offsets above leave out. It works
  // because v was zeroed before it was filled.
  EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0);
  OpenClipboard(owner);
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(OT(MIBCLIPPASTEFROMBOARD)(owner, &back));
}

TEST_F(OidTools, DebugDumpWritesEachLabelOnItsOwnLine) {
  OIDTOOLS_VIEWREC v{};
  std::strcpy(v.mibRec.name, "ifIndex");
  std::strcpy(v.szHeading, "ifIndex");
  std::strcpy(v.szInstance, "2");
  // The count decides how many sub-identifiers are printed, so three of them read as 1.3.6 and the
  // zeros behind them stay out.
  v.mibRec.count = 3;
  v.mibRec.oid[0] = 1, v.mibRec.oid[1] = 3, v.mibRec.oid[2] = 6;
  // Capture is on only around the call, so the exact comparison below sees this dump's lines and
  // their order.
  win::debug_capture(true);
  EXPECT_EQ(OT(DEBUGDUMPMIBVIEWREC)(&v), 1);
  const std::vector<std::string> lines = win::debug_captured();
  win::debug_capture(false);
  EXPECT_EQ(lines, (std::vector<std::string>{" mibRec.name=ifIndex", " szHeading=ifIndex", " mibRec.oid_code=1.3.6",
                                             " szInstance=2"}));
}

struct DropLog {
  std::vector<UINT> parent;  // 2424 and 2425 as the parent got them
  int target_got = 0;        // 2426 posted to the target
};
// Global because the window procedure has no other way to reach the test. It is reset at the start
// and again before the second drag.
DropLog g_drop;

// Serves both windows of the test, so the parent's messages and the target's go to separate
// members. Recording does not consume a message: it still reaches DefWindowProc.
LRESULT CALLBACK drop_parent(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == OIDTOOLS_DRAG_START || msg == OIDTOOLS_DRAG_DROPPED) g_drop.parent.push_back(msg);
  if (msg == OIDTOOLS_DROP_TARGET) ++g_drop.target_got;
  return DefWindowProc(hwnd, msg, wp, lp);
}

TEST_F(OidTools, DraggingFiveScreenPixelsStartsADragAndADropTellsBothSides) {
  g_drop = {};
  WNDCLASS wc{};
  wc.lpfnWndProc = drop_parent;
  wc.lpszClassName = "DropParent";
  RegisterClass(&wc);
  HWND source_parent = CreateWindow("DropParent", "a", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0, 0, nullptr);
  HWND target = CreateWindow("DropParent", "b", WS_POPUP | WS_VISIBLE, 300, 0, 200, 200, 0, 0, 0, nullptr);
  // The list covers 10 to 159 in both directions, so each press at (50, 50) lands on it and not on
  // its parent.
  HWND list = OT(CREATEDRAGDROPWINDOW)("listbox", "", WS_CHILD | WS_VISIBLE, 10, 10, 150, 150, source_parent,
                                       static_cast<HMENU>(12), 0, nullptr);
  ASSERT_NE(list, 0);
  win::pump_messages();
  // A move of 4 pixels stays a click.
  win::mouse_down(win::MouseButton::Left, 50, 50);
  // From 50 to 54 is one pixel short of the five that start a drag, so the parent must hear
  // nothing.
  win::mouse_move(54, 50);
  win::mouse_up(win::MouseButton::Left, 54, 50);
  win::pump_messages();
  EXPECT_TRUE(g_drop.parent.empty());
  // A drop on the window's own parent is no drop.
  win::drag(50, 50, 150, 150, 6);
  win::pump_messages();
  // The point (150, 150) still lies over the source, so the start is reported but no drop follows.
  EXPECT_EQ(g_drop.parent, (std::vector<UINT>{OIDTOOLS_DRAG_START}));
  EXPECT_EQ(g_drop.target_got, 0);
  g_drop = {};
  // The target spans 300 to 499 across, so x = 350 is inside it. This time the parent hears both
  // messages and the target one.
  win::drag(50, 50, 350, 50, 6);
  win::pump_messages();
  EXPECT_EQ(g_drop.parent, (std::vector<UINT>{OIDTOOLS_DRAG_START, OIDTOOLS_DRAG_DROPPED}));
  EXPECT_EQ(g_drop.target_got, 1);
  // The mouse capture must be given up once the drag has ended, or later mouse input would keep
  // going to the list.
  EXPECT_EQ(GetCapture(), 0);
  DestroyWindow(target);
}

class ProgramManager : public OidTools {
 protected:
  void SetUp() override {
    OidTools::SetUp();
    progman = win::session_start_program("PROGMAN", "", SW_SHOWNORMAL, nullptr, nullptr);
    // Values below 32 are error codes, not instance handles.
    ASSERT_GE(progman, 32);
    win::run_until_idle();
  }
  std::string log() { return win::test::read_file(m_root + "/c/windows/progman.log"); }
  HINSTANCE progman = 0;
};

TEST_F(ProgramManager, EachCommandArrivesAsOneExecute) {
  struct Case {
    std::function<BOOL()> call;
    const char* line;
  } cases[] = {
      {[&] { return OT(PMDDECREATEGROUP)("Morvane Tools", "tools.grp"); }, "[CreateGroup(Morvane Tools,tools.grp)]"},
      {[&] { return OT(PMDDECREATEGROUP)("Morvane Tools", nullptr); }, "[CreateGroup(Morvane Tools)]"},
      {[&] { return OT(PMDDESHOWGROUP)("Morvane Tools", 1); }, "[ShowGroup(Morvane Tools,1)]"},
      {[&] { return OT(PMDDEADDITEM)("C:\\OV\\OIDBROWS.EXE", "OidBrows", "C:\\OV\\OIDBROWS.EXE", 2); },
       "[AddItem(C:\\OV\\OIDBROWS.EXE,OidBrows,C:\\OV\\OIDBROWS.EXE,2)]"},
      {[&] { return OT(PMDDEADDITEM)("OIDBROWS.EXE", "OidBrows", "", 0); }, "[AddItem(OIDBROWS.EXE,OidBrows)]"},
      {[&] { return OT(PMDDEDELETEITEM)("OidBrows"); }, "[DeleteItem(OidBrows)]"},
      {[&] { return OT(PMDDEDELETEGROUP)("Morvane Tools"); }, "[DeleteGroup(Morvane Tools)]"},
      {[&] { return OT(PMDDEDELETEGROUP)(""); }, ""},
  };
  // Collects one line per call in call order, so the single comparison at the end catches a
  // missing, doubled or reordered command. The empty command counts too, as a line with nothing
  // but its line end.
  std::string want;
  for (const Case& c : cases) {
    EXPECT_TRUE(c.call()) << c.line;
    want += std::string(c.line) + "\r\n";
  }
  EXPECT_EQ(log(), want);
}

TEST_F(ProgramManager, NamesThatWouldEndOrSplitTheCommandAreRefused) {
  // One name for each refused character: closing parenthesis, closing bracket, comma, double quote
  // and single quote.
  const char* bad[] = {"a)b", "x]", "one,two", "say \"hi\"", "it's"};
  for (const char* name : bad) {
    EXPECT_FALSE(OT(PMDDECREATEGROUP)(name, nullptr)) << name;
    // Here the name is the caption, behind a good command line, which shows that the later
    // arguments are checked as well.
    EXPECT_FALSE(OT(PMDDEADDITEM)("prog.exe", name, nullptr, 0)) << name;
    EXPECT_FALSE(OT(PMDDEDELETEITEM)(name)) << name;
  }
  // An empty log proves that the refusal came before anything was sent.
  EXPECT_EQ(log(), "");
}

TEST_F(ProgramManager, ExitEndsTheProgramManagerAndLaterCommandsFindNoServer) {
  EXPECT_TRUE(OT(PMDDEEXIT)(TRUE));
  win::run_until_idle();
  EXPECT_EQ(log(), "[ExitProgman(1)]\r\n");
  EXPECT_FALSE(OT(PMDDEDELETEGROUP)("Morvane Tools")) << "no server answers the connection";
}

// Uses the plain fixture, where no PROGMAN has been started, so the connection itself is what
// fails.
TEST_F(OidTools, WithoutAProgramManagerTheCommandsFail) {
  EXPECT_FALSE(OT(PMDDECREATEGROUP)("Tools", nullptr));
}

}  // namespace

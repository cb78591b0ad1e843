// Tests of PANECORE: a derived object receives its window's messages from the end of the base
// constructor until its window is unbound, and its debug output reaches each sink that is on.
#include <cstring>
#include <string>
#include <vector>

#include "panecore.h"
#include "util_session.h"

namespace {

class Pane : public PANECORE {
 public:
  Pane() : PANECORE(0) {}
  ~Pane() override {
    REMOVETHISPROP(m_hwnd);
    DestroyWindow(m_hwnd);
  }
  void debug(DEBUGOUTPUTTYPES type) { SETDEBUG(type); }
  void debug_file(const char* name) { SETDEBUGFILE(const_cast<char*>(name)); }
  void out(const std::string& text) { OUTPUTDEBUGSTRING(const_cast<char*>(text.c_str())); }
  std::vector<UINT> seen;

 protected:
  LRESULT WNDPROC(UINT msg, WPARAM wp, LPARAM lp) override {
    seen.push_back(msg);
    return PANECORE::WNDPROC(msg, wp, lp);
  }
};

std::string clipboard_text() {
  std::string text;
  if (!OpenClipboard(0)) return text;
  if (HGLOBAL h = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(h))) text = p;
    GlobalUnlock(h);
  }
  CloseClipboard();
  return text;
}

class PaneCoreTest : public util_test::SessionTest {};

TEST_F(PaneCoreTest, WindowIsBoundFromCreateToDestroy) {
  auto* pane = new Pane;
  HWND hwnd = pane->window();
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(GetPropPtr(hwnd, "THIS_LO"), static_cast<PANECORE*>(pane));
  // WM_CREATE reached the base class while it was constructed: the derived one sees nothing of it.
  EXPECT_TRUE(pane->seen.empty());
  SendMessage(hwnd, WM_USER + 5, 0, 0);
  ASSERT_EQ(pane->seen.size(), 1u);
  EXPECT_EQ(pane->seen[0], WM_USER + 5u);
  delete pane;
  EXPECT_FALSE(IsWindow(hwnd));
}

// An object deleted while its window lives (its owner did not unbind it): the window's later
// messages, WM_DESTROY among them, reach no deleted object.
TEST_F(PaneCoreTest, AWindowOutlivingItsObjectIsLetGo) {
  struct Careless : PANECORE {
    explicit Careless(int* destroys) : PANECORE(0), m_destroys(destroys) {}
    int* m_destroys;
    LRESULT WNDPROC(UINT msg, WPARAM wp, LPARAM lp) override {
      if (msg == WM_DESTROY) ++*m_destroys;
      return PANECORE::WNDPROC(msg, wp, lp);
    }
  };
  int destroys = 0;
  auto* pane = new Careless(&destroys);
  const HWND hwnd = pane->window();
  ASSERT_TRUE(IsWindow(hwnd));
  delete pane;
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(GetPropPtr(hwnd, "THIS_LO"), nullptr);
  SendMessage(hwnd, WM_USER + 5, 0, 0);
  DestroyWindow(hwnd);
  EXPECT_EQ(destroys, 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(PaneCoreTest, SizeAndMoveKeepEachOther) {
  Pane pane;
  pane.SIZE(100, 100);
  RECT r;
  GetWindowRect(pane.window(), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 100);
  pane.MOVE(20, 30);
  GetWindowRect(pane.window(), &r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.right, 120);
  char title[] = "Discovery";
  pane.TITLE(title);
  char got[32];
  GetWindowText(pane.window(), got, sizeof got);
  EXPECT_STREQ(got, "Discovery");
}

TEST_F(PaneCoreTest, IconicLockRefusesToOpen) {
  Pane pane;
  pane.SHOW();
  pane.ICONIC(1);
  EXPECT_TRUE(IsIconic(pane.window()));
  ShowWindow(pane.window(), SW_RESTORE);
  EXPECT_TRUE(IsIconic(pane.window()));
  pane.ICONIC(0);
  ShowWindow(pane.window(), SW_RESTORE);
  EXPECT_FALSE(IsIconic(pane.window()));
}

TEST_F(PaneCoreTest, IconThatIsMissingIsReported) {
  Pane pane;
  EXPECT_EQ(pane.ICON(static_cast<unsigned short>(4711)), 0);
  char name[] = "NoSuchIcon";
  EXPECT_EQ(pane.ICON(name), 0);
}

TEST_F(PaneCoreTest, DebuggerAndFileSinksAddUpUntilSilenced) {
  Pane pane;
  const std::string file = "C:\\TEMP\\PANE.LOG";
  pane.debug_file(file.c_str());
  pane.out("before any sink");
  pane.debug(PANECORE::DEBUG_DEBUGGER);
  pane.debug(PANECORE::DEBUG_FILE);
  win::debug_capture(true);
  pane.out("one ");
  pane.out("two\n");
  pane.debug_file("");  // keeps the name
  pane.out("three");
  pane.debug(PANECORE::DEBUG_NONE);
  pane.out("silenced");
  win::debug_capture(false);
  EXPECT_EQ(util_test::read_host_file(host("c/temp/pane.log")), "one two\nthree");
  EXPECT_EQ(win::debug_captured(), (std::vector<std::string>{"one two", "three"}));
}

TEST_F(PaneCoreTest, ClipboardSinkTakesPiecesWhileTheyFit) {
  Pane pane;
  pane.debug(PANECORE::DEBUG_CLIPBOARD);
  EXPECT_EQ(clipboard_text(), "");
  pane.out(std::string(200, 'a'));
  EXPECT_EQ(clipboard_text(), std::string(131, 'a'));
  // 131 x 76 = 9956 characters; the next full piece would reach 10000 and is dropped.
  for (int i = 1; i < 76; ++i) pane.out(std::string(131, 'b'));
  EXPECT_EQ(clipboard_text().size(), 9956u);
  pane.out(std::string(131, 'c'));
  EXPECT_EQ(clipboard_text().size(), 9956u);
  pane.out("short");
  EXPECT_EQ(clipboard_text().size(), 9961u);
}

TEST_F(PaneCoreTest, ClipboardSinkNeverWritesPastASmallerBlock) {
  Pane pane;
  pane.debug(PANECORE::DEBUG_CLIPBOARD);
  HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE, 8);
  char* p = static_cast<char*>(GlobalLock(small));
  std::strcpy(p, "abc");
  GlobalUnlock(small);
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, small);
  CloseClipboard();
  pane.out("defg");
  EXPECT_EQ(clipboard_text(), "abcdefg");
  pane.out("h");
  EXPECT_EQ(clipboard_text(), "abcdefg");
}

}  // namespace

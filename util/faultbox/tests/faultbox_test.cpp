// Tests of FAULTBOX with the FAULTSRV stand-in: the library starts the server when it loads, and
// each error text reaches the server, which shows it under its caption.
#include <algorithm>
#include <string>
#include <vector>

#include "faultbox.h"
#include "util_session.h"

// Takes the function type from the header and the export name from the same word, so both stay in
// step. It reads m_faultbox and therefore works only in tests of a fixture that has this member.
#define FB(name) (util_test::export_of<decltype(name)>(m_faultbox, #name))

namespace {

// The callback captures nothing, as EnumWindows needs a plain function, so the counter travels
// through the LPARAM.
int count_servers() {
  int n = 0;
  EnumWindows(
      [](HWND hwnd, LPARAM p) -> BOOL {
        char cls[32];
        GetClassName(hwnd, cls, sizeof cls);
        if (std::string(cls) == "FaultSrv") ++*reinterpret_cast<int*>(p);
        // Going on after a match is what lets a second server be noticed.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&n));
  return n;
}

class FaultBoxTest : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    m_faultbox = load("FAULTBOX");
    // Handles below 32 are error codes of the loader.
    ASSERT_GE(m_faultbox, 32);
    // Lets the server that the library started run before a test looks for its window.
    win::run_until_idle();
    m_strings = load("UTILTESTRES");
  }

  // Boxes the server has shown since the last call, as caption and text.
  std::vector<std::pair<std::string, std::string>> shown() {
    // The server may show a box after the sending call has returned, so pending work is run first.
    // Clearing the records afterwards limits the next call to newer boxes.
    win::run_until_idle();
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& b : win::msgbox_records()) out.emplace_back(b.caption, b.text);
    win::msgbox_clear();
    return out;
  }
  using Boxes = std::vector<std::pair<std::string, std::string>>;

  HINSTANCE m_faultbox = 0;
  HINSTANCE m_strings = 0;
};

TEST_F(FaultBoxTest, LoadingStartsTheServerAndTextsReachIt) {
  EXPECT_EQ(count_servers(), 1);
  // The 1 is the server window's own answer passed back through SendMessage; without a live server
  // the result would be 0.
  EXPECT_EQ(FB(FAULTSRV)("Device not responding", "Status"), 1);
  EXPECT_EQ(shown(), (Boxes{{"Status", "Device not responding"}}));
}

TEST_F(FaultBoxTest, StringsComeFromTheCallersModule) {
  FB(OOPSBOX)(m_strings, 102, 101);
  FB(OOPSBOX)(m_strings, 102, 999);  // a missing caption string
  FB(OOPSBOX)(m_strings, 999, 0);    // a missing text; caption 0 keeps the last caption
  // All three calls used the same shared record before any box was read, so three different
  // results show that the server keeps its own copy of each. The order of the calls matters too:
  // the last "Error" is left over from the second one.
  EXPECT_EQ(shown(), (Boxes{{"Caption from the library", "Error text from the library"},
                            {"Error", "Error text from the library"},
                            {"Error", "Resource Not Found"}}));
}

TEST_F(FaultBoxTest, WoopsboxCaptionsWithTheWindowTitle) {
  util_test::register_class("Titled", nullptr);
  HWND w = CreateWindow("Titled", "Port Statistics", WS_OVERLAPPED, 0, 0, 9, 9, 0, 0, 0, nullptr);
  FB(WOOPSBOX)(m_strings, 102, w);
  DestroyWindow(w);
  // The handle is no longer a window, so only the caption changes while the text still loads.
  FB(WOOPSBOX)(m_strings, 102, w);
  EXPECT_EQ(shown(), (Boxes{{"Port Statistics", "Error text from the library"},
                            {"Unknown Window", "Error text from the library"}}));
}

TEST_F(FaultBoxTest, ResourceOopsboxNamesAMissingLibrary) {
  // Puts a known caption into the record, because the failure path of RESOURCEOOPSBOX writes the
  // text alone.
  FB(FAULTSRV)("first", "Kept caption");
  shown();
  EXPECT_EQ(FB(RESOURCEOOPSBOX)("NOPE.DLL", 102, 101), 1);
  EXPECT_EQ(FB(RESOURCEOOPSBOX)("utiltestres.dll", 102, 101), 0);
  // The message prints the caption id before the text id, so the arguments 102, 101 appear as 101
  // 102.
  EXPECT_EQ(shown(), (Boxes{{"Kept caption", "Error Loading Resource Library <<NOPE.DLL>> 101 102"},
                            {"Caption from the library", "Error text from the library"}}));
  // RESOURCEOOPSBOX raises the count to 2 while it loads the strings and must bring it back to 1.
  EXPECT_EQ(GetModuleUsage(m_strings), 1);  // the test's own reference only
}

TEST_F(FaultBoxTest, LongTextsAreCutToTheRecord) {
  const std::string text(400, 't'), caption(300, 'c');
  FB(FAULTSRV)(text.c_str(), caption.c_str());
  // The record has 254 bytes for each string, which leaves 253 characters before the NUL.
  EXPECT_EQ(shown(), (Boxes{{std::string(253, 'c'), std::string(253, 't')}}));
}

TEST_F(FaultBoxTest, SysModalBoxIsShownDirectly) {
  FB(SYSMODALOOPSBOX)(m_strings, 102, 101);
  // Read without running other tasks first, because the library calls MessageBox itself and the
  // record exists once the call returns. The flags and the task checked below are not part of what
  // shown() returns.
  auto boxes = win::msgbox_records();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error text from the library");
  EXPECT_TRUE(boxes[0].flags & MB_SYSTEMMODAL);
  EXPECT_EQ(boxes[0].task, GetCurrentTask());
}

TEST_F(FaultBoxTest, FirstRegistrationWinsWhileItsWindowLives) {
  util_test::register_class("Other", nullptr);
  HWND other = CreateWindow("Other", "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 0, nullptr);
  // Returns 0 because the registered server window is still alive, and the next error must still
  // go to that window.
  EXPECT_EQ(FB(FAULTSRV_REGISTER)(other), 0);
  FB(FAULTSRV)("still the server", "c");
  EXPECT_EQ(shown().size(), 1u);
}

TEST_F(FaultBoxTest, LastCloseEndsTheServer) {
  FB(FAULTSRV_CLOSE)();  // without a matching init: the count goes to -1 and nothing closes
  win::run_until_idle();
  EXPECT_EQ(count_servers(), 1);
  // The count stands at -1, so the first of these only brings it to 0 and three are needed to
  // reach 2. The close that follows finds 2 and leaves the server alone; only the one that finds 1
  // sends WM_CLOSE.
  for (int i = 0; i < 3; ++i) FB(FAULTSRV_INIT)(0);  // count 2
  FB(FAULTSRV_CLOSE)();
  win::run_until_idle();
  EXPECT_EQ(count_servers(), 1);
  FB(FAULTSRV_CLOSE)();  // from 1 to 0
  win::run_until_idle();
  EXPECT_EQ(count_servers(), 0);
}

TEST_F(FaultBoxTest, AnErrorAfterTheServerEndedStartsANewOne) {
  // This pair takes the count from 0 to 1 and back, which is enough to end the server.
  FB(FAULTSRV_INIT)(0);
  FB(FAULTSRV_CLOSE)();
  win::run_until_idle();
  ASSERT_EQ(count_servers(), 0);
  // No idle run comes between: the library starts the server and sends within this one call, so
  // the new window must have registered by the time the load returns.
  EXPECT_EQ(FB(FAULTSRV)("not lost", "After"), 1);
  EXPECT_EQ(count_servers(), 1);
  EXPECT_EQ(shown(), (Boxes{{"After", "not lost"}}));
}

TEST_F(FaultBoxTest, LockHoldsBoxesUntilUnlocked) {
  EXPECT_EQ(FB(FAULTSRV_LOCK)(1), 1);
  FB(FAULTSRV)("held", "c");
  // shown() has already run everything to idle, so an empty result means the box is held back and
  // not merely late.
  EXPECT_TRUE(shown().empty());
  FB(FAULTSRV_LOCK)(0);
  EXPECT_EQ(shown(), (Boxes{{"c", "held"}}));
}

// A box that is up runs a modal loop; errors that come in meanwhile wait for it to close and are
// then shown one after another, never one inside the other. A flood beyond the queue is counted.
TEST_F(FaultBoxTest, BoxesComeOneAfterAnotherAndAFloodIsBounded) {
  // depth is the number of boxes up at this moment. deepest would reach 2 if one box opened inside
  // another.
  int depth = 0, deepest = 0, boxes = 0;
  std::vector<std::string> texts;
  const int flood = 300;
  win::debug_capture(true);
  win::msgbox_set_handler([&](const win::MessageBoxRecord& box) {
    ++boxes;
    texts.push_back(box.text);
    deepest = std::max(deepest, ++depth);
    // Only the first box sends the flood; otherwise each later box would add another 300 errors.
    if (boxes == 1)
      for (int i = 0; i < flood; ++i) FB(FAULTSRV)(("e" + std::to_string(i)).c_str(), "Flood");
    // Without this pump no message could arrive while a box is up, and the nesting check would
    // prove nothing.
    MSG m;  // what a modal loop does while the box is up
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
    --depth;
    return IDOK;
  });
  FB(FAULTSRV)("first", "Flood");
  win::run_until_idle();
  // The handler refers to local variables of this test, so it is removed before they go out of
  // scope.
  win::msgbox_set_handler(nullptr);
  EXPECT_EQ(deepest, 1);
  // The first box plus 256 waiting ones are shown. Of the 300 sent, 44 find no room, which is the
  // number looked for in the debug output.
  EXPECT_EQ(boxes, 1 + 256);
  ASSERT_EQ(texts.size(), 257u);
  EXPECT_EQ(texts[1], "e0");
  // The queue keeps the earliest errors: e0 to e255 are shown and e256 to e299 are dropped.
  EXPECT_EQ(texts.back(), "e255");
  bool counted = false;
  for (const auto& line : win::debug_captured())
    if (line.find("44 error box(es) not shown") != std::string::npos) counted = true;
  EXPECT_TRUE(counted);
  win::debug_capture(false);
  win::msgbox_clear();
}

// Unlike FaultBoxTest it loads nothing beforehand, so a test can start the server ahead of the
// library.
class FaultServerFirstTest : public util_test::SessionTest {};

TEST_F(FaultServerFirstTest, AServerStartedFirstIsTheOneServer) {
  ASSERT_GE(win::session_start_program("FAULTSRV", "", SW_SHOWNORMAL, nullptr, nullptr), 32);
  win::run_until_idle();
  EXPECT_EQ(count_servers(), 1);
  HINSTANCE faultbox = load("FAULTBOX");
  win::run_until_idle();
  // Loading the library starts the server program once more, and that second start must not leave
  // another window.
  EXPECT_EQ(count_servers(), 1);
  util_test::export_of<decltype(FAULTSRV)>(faultbox, "FAULTSRV")("one server", "c");
  win::run_until_idle();
  EXPECT_EQ(win::msgbox_records().size(), 1u);
}

TEST_F(FaultServerFirstTest, EveryFlatExportIsPresent) {
  HINSTANCE faultbox = load("FAULTBOX");
  // Looks the functions up by their plain names, as a caller without an import library would. A
  // renamed export or one without C linkage would still compile but fail here.
  for (const char* name : {"FAULTSRV", "OOPSBOX", "WOOPSBOX", "RESOURCEOOPSBOX", "SYSMODALOOPSBOX", "FAULTSRV_INIT",
                           "FAULTSRV_CLOSE", "FAULTSRV_REGISTER", "FAULTSRV_UNREGISTER", "FAULTSRV_LOCK"})
    EXPECT_NE(GetProcAddress(faultbox, name), nullptr) << name;
}

}  // namespace

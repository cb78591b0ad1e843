// MIB2WIN in a session without an agent: windows it still has open when the library is freed go with
// it, so nothing calls their procedures after the library is gone.
#include <win16/user_script.h>

#include "mib2win.h"
#include "queryfns.h"
#include "util_session.h"

namespace {

const BYTE IP[4] = {10, 1, 2, 3};

class Mib2winUnload : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    win::dialog_scripts_clear();  // the user layer (the system's control classes) is linked in
    ASSERT_GE(load("QUERYFNS"), 32);
    util_test::export_of<decltype(STARTDB)>(GetModuleHandle("QUERYFNS"), "STARTDB")();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "MibUnloadOwner";
    RegisterClass(&wc);
  }
  void TearDown() override {
    util_test::export_of<decltype(STOPDB)>(GetModuleHandle("QUERYFNS"), "STOPDB")();
    SessionTest::TearDown();
  }
  // A top-level window, as the platform's map window is.
  static HWND top() { return CreateWindow("MibUnloadOwner", "Map", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, 0, 0, 0, nullptr); }
};

TEST_F(Mib2winUnload, WindowsStillOpenAreDestroyedWithTheLibrary) {
  HINSTANCE lib = LoadLibrary("MIB2WIN");
  ASSERT_GE(lib, 32);
  // The TCP window is owned by the parent of the window it is handed: a top-level window has none, so
  // the TCP window outlives it. The Interface window is owned by the window it is handed.
  HWND map = top();
  HWND tcp = util_test::export_of<decltype(TCPGROUPCREATE)>(lib, "TCPGROUPCREATE")(map, 10, 10, 2, "public", IP);
  HWND iface =
      util_test::export_of<decltype(INTERFACEGROUPCREATE)>(lib, "INTERFACEGROUPCREATE")(map, 10, 10, 2, "public", IP);
  ASSERT_NE(tcp, 0);
  ASSERT_NE(iface, 0);
  EXPECT_EQ(GetWindow(tcp, GW_OWNER), 0);
  EXPECT_EQ(GetWindow(iface, GW_OWNER), map);
  DestroyWindow(map);
  EXPECT_TRUE(IsWindow(tcp));
  EXPECT_FALSE(IsWindow(iface));
  FreeLibrary(lib);
  EXPECT_FALSE(IsWindow(tcp));
}

}  // namespace

// The title controls against the platform stand-in: MAPHOST registers its answering window with
// WIDGETS and CAPTBAR when it starts, and a caption strip or device title made for a map object gets
// that object's addresses and community from the map.
#include <cstring>

#include "captbar.h"
#include "maphost_fixture.h"
#include "queryfns.h"
#include "widgets.h"

namespace maphost_test {
namespace {

template <typename F>
F export_of(const char* module, const char* name) {
  const HMODULE h = GetModuleHandle(module);
  return h ? reinterpret_cast<F>(GetProcAddress(h, name)) : nullptr;
}

TEST_F(MapHostTest, TitleControlsGetTheirObjectsAddressesAndCommunityFromTheMap) {
  start();
  ASSERT_TRUE(GetModuleHandle("WIDGETS") && GetModuleHandle("CAPTBAR")) << "MAPHOST keeps both loaded";
  const HINSTANCE queryfns = LoadLibrary("QUERYFNS");
  ASSERT_GE(queryfns, 32);
  reinterpret_cast<decltype(&STARTDB)>(GetProcAddress(queryfns, "STARTDB"))();
  const HWND parent = main_window();

  // Object 7: 192.168.200.17, 02-00-4C-00-00-11.
  const HWND strip = export_of<decltype(&TITLECREATEDEV)>("CAPTBAR", "TITLECREATEDEV")(0, parent, 901, 7, 0, 0);
  ASSERT_TRUE(strip);
  BYTE addrs[10] = {};
  EXPECT_EQ(export_of<decltype(&TITLEETHERIPGET)>("CAPTBAR", "TITLEETHERIPGET")(strip, addrs), 1);
  const BYTE want[10] = {0x02, 0x00, 0x4C, 0x00, 0x00, 17, 192, 168, 200, 17};
  EXPECT_EQ(std::memcmp(addrs, want, sizeof want), 0);
  char community[33] = {};
  export_of<decltype(&TITLEGETCMTYNAME)>("CAPTBAR", "TITLEGETCMTYNAME")(8, community);
  EXPECT_STREQ(community, "abcdefghijklmnopqrstuvwxyz012345") << "all 32 characters";

  const HWND title = export_of<decltype(&DEVTITLE_CREATE)>("WIDGETS", "DEVTITLE_CREATE")(0, parent, 902, 7, 0, 40);
  ASSERT_TRUE(title);
  EXPECT_EQ(export_of<decltype(&DEVTITLE_IP_GET)>("WIDGETS", "DEVTITLE_IP_GET")(title), 0xC0A8C811u);

  DestroyWindow(strip);
  DestroyWindow(title);
  reinterpret_cast<decltype(&STOPDB)>(GetProcAddress(queryfns, "STOPDB"))();
  FreeLibrary(queryfns);
}

}  // namespace
}  // namespace maphost_test

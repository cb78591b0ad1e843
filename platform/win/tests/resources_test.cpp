// Resources: the fixture library RESMOD (modules/resmod.rc), compiled by tools/rc, loaded with
// LoadLibrary and read through FindResource / LoadResource / LockResource, byte for byte against the
// Windows 3.x layouts written out here by hand; LoadString, menus, icons, cursors, bitmaps and
// accelerators made from it; the stock icons and cursors.
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "modules/resmod_ids.h"
#include "resource_objects.h"
#include "session_fixture.h"

#include "layout_bytes.h"

namespace {

using namespace layout_bytes;

class ResourcesTest : public win::test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    m_lib = LoadLibrary("resmod.dll");
    ASSERT_GE(m_lib, 32) << "RESMOD did not load";
  }
  void TearDown() override {
    if (m_lib >= 32) FreeLibrary(m_lib);
    SessionTest::TearDown();
  }

  // The bytes of a resource through FindResource, LoadResource, LockResource and SizeofResource.
  Bytes bytes(LPCSTR name, LPCSTR type) {
    HRSRC r = FindResource(m_lib, name, type);
    EXPECT_NE(r, 0);
    if (!r) return {};
    DWORD size = SizeofResource(m_lib, r);
    HGLOBAL g = LoadResource(m_lib, r);
    EXPECT_NE(g, 0);
    if (!g) return {};
    auto* p = static_cast<const unsigned char*>(LockResource(g));
    EXPECT_NE(p, nullptr);
    Bytes out;
    if (p) out.assign(p, p + size);
    UnlockResource(g);
    EXPECT_EQ(FreeResource(g), FALSE);
    return out;
  }

  HINSTANCE m_lib = 0;
};

const uint32_t kChildVisible = 0x50000000;

TEST_F(ResourcesTest, DialogTemplateIsWindows3Layout) {
  Bytes want =
      // DLGTEMPLATE: style (DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT), count,
      // x, y, cx, cy, menu name, no class, caption, point size and face.
      dw(0x80C800C0) + b({6}) + w({10, 20, 180, 90}) + sz("MainMenu") + b({0}) + sz("Setup") + w({8}) + sz("Helv") +
      // DLGITEMTEMPLATEs: x, y, cx, cy, id, style, class, text, extra-byte count.
      w({6, 8, 40, 8, IDC_PROMPT}) + dw(kChildVisible | 0x00020000) + b({0x82}) + sz("&Name:") + b({0}) +
      w({50, 6, 120, 12, IDC_NAME}) + dw(kChildVisible | 0x00810080) + b({0x81}) + sz("") + b({0}) +
      w({6, 24, 80, 40, IDC_LIST}) + dw(kChildVisible | 0x00A00003) + b({0x83}) + sz("") + b({0}) +
      w({124, 70, 50, 14, IDOK}) + dw(kChildVisible | 0x00010001) + b({0x80}) + sz("OK") + b({0}) +
      w({6, 70, 60, 8, 2001}) + dw(kChildVisible) + sz("helvtext") + sz("") + b({0}) +
      w({100, 30, 0, 0, 0xFFFF}) + dw(kChildVisible | 0x00000003) + b({0x82, 0xFF}) + w({1}) + b({0});
  EXPECT_EQ(bytes(MAKEINTRESOURCE(IDD_SETUP), RT_DIALOG), want);
  // "#100" is id 100, for the name and for the type.
  EXPECT_EQ(FindResource(m_lib, "#100", RT_DIALOG), FindResource(m_lib, MAKEINTRESOURCE(IDD_SETUP), RT_DIALOG));
  EXPECT_EQ(FindResource(m_lib, "#100", "#5"), FindResource(m_lib, MAKEINTRESOURCE(IDD_SETUP), RT_DIALOG));
  // The module handle finds the same resources as the instance.
  HMODULE mod = GetModuleHandle("RESMOD");
  ASSERT_NE(mod, 0);
  EXPECT_NE(FindResource(mod, MAKEINTRESOURCE(IDD_SETUP), RT_DIALOG), 0);
}

TEST_F(ResourcesTest, MenuTemplateIsWindows3Layout) {
  Bytes want = w({0, 0}) +                                   // header: version, offset
               w({0x0010}) + sz("&File") +                   // MF_POPUP: no id
               w({0x0000, IDM_OPEN}) + sz("&Open...") +
               w({0x0001, IDM_SAVE}) + sz("&Save") +         // MF_GRAYED
               w({0x0000, 0}) + sz("") +                     // SEPARATOR
               w({0x0010}) + sz("&Recent") +
               w({0x0088, IDM_RECENT1}) + sz("one.txt") +    // MF_CHECKED | MF_END
               w({0x0080, IDM_EXIT}) + sz("E&xit") +         // MF_END of the pop-up
               w({0x4080, IDM_ABOUT}) + sz("&About");        // MF_HELP | MF_END of the bar
  // Looked up in lower case: names match without case.
  EXPECT_EQ(bytes("mainmenu", RT_MENU), want);
  EXPECT_EQ(bytes("PORTMENU", MAKEINTRESOURCE(4)), w({0, 0, 0, 1}) + sz("Enable") + w({0x80, 2}) + sz("Disable"));
}

TEST_F(ResourcesTest, StringTableBlocks) {
  // Ids 96-111 are block 7: each string a length byte and its text, no NUL.
  Bytes block7 = b({0, 0, 0, 0, 12}) + raw("First string") + b({6}) + raw("Second") + Bytes(10, 0);
  EXPECT_EQ(bytes(MAKEINTRESOURCE(7), RT_STRING), block7);
  Bytes block63 = Bytes(8, 0) + b({8}) + raw("Block 63") + Bytes(7, 0);
  EXPECT_EQ(bytes(MAKEINTRESOURCE(63), RT_STRING), block63);
}

TEST_F(ResourcesTest, LoadStringTruncatesAndTerminates) {
  char buf[64];
  EXPECT_EQ(LoadString(m_lib, IDS_FIRST, buf, sizeof buf), 12);
  EXPECT_STREQ(buf, "First string");
  EXPECT_EQ(LoadString(m_lib, IDS_SECOND, buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "Second");
  EXPECT_EQ(LoadString(m_lib, IDS_OTHER_BLOCK, buf, sizeof buf), 8);
  EXPECT_STREQ(buf, "Block 63");
  // Truncated to the buffer, always terminated.
  EXPECT_EQ(LoadString(m_lib, IDS_LONG, buf, 8), 7);
  EXPECT_STREQ(buf, "A strin");
  EXPECT_EQ(LoadString(m_lib, IDS_FIRST, buf, 13), 12);
  EXPECT_EQ(LoadString(m_lib, IDS_FIRST, buf, 12), 11);
  EXPECT_STREQ(buf, "First strin");
  // Missing: 0 and an empty buffer (an empty slot of a block, and a block that does not exist).
  std::strcpy(buf, "junk");
  EXPECT_EQ(LoadString(m_lib, IDS_FIRST + 2, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  std::strcpy(buf, "junk");
  EXPECT_EQ(LoadString(m_lib, 5000, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(LoadString(m_lib, IDS_FIRST, buf, 0), 0);
  EXPECT_EQ(LoadString(0, IDS_FIRST, buf, sizeof buf), 0);
}

TEST_F(ResourcesTest, RcDataAndUserTypes) {
  EXPECT_EQ(bytes(MAKEINTRESOURCE(TPL_SYSTEM), RT_RCDATA), w({7, 1, 3, 6, 1, 2, 1, 1, 2, 1, 1, 4, 255}));
  EXPECT_EQ(bytes("form1", RT_RCDATA), dw(300) + sz("Caption") + w({0xABCD}) + b({0xDE, 0xAD, 0xBE, 0xEF}));
  // The same id twice: both kept, the first found.
  EXPECT_EQ(bytes(MAKEINTRESOURCE(2000), RT_RCDATA), w({1}));
  // A user type by number with a name, its bytes from a file.
  Bytes dict = raw(win::test::read_file(std::string(WIN16_TEST_DATA) + "/res_storage.bin"));
  ASSERT_EQ(dict.size(), 27u);
  EXPECT_EQ(bytes("db_storage", MAKEINTRESOURCE(1000)), dict);
  EXPECT_EQ(bytes("Db_Storage", "#1000"), dict);
  // A type by name.
  EXPECT_EQ(bytes("BLOB", "mytype"), raw("xyz"));
  // A name given to resource #1 of type 1000 by the module's name table.
  EXPECT_EQ(bytes("ReqVault", MAKEINTRESOURCE(1000)), sz("V3.00"));
  EXPECT_EQ(bytes(MAKEINTRESOURCE(1), MAKEINTRESOURCE(1000)), sz("V3.00"));
}

TEST_F(ResourcesTest, MissingResourcesAndBadHandles) {
  EXPECT_EQ(FindResource(m_lib, "NoSuchMenu", RT_MENU), 0);
  EXPECT_EQ(FindResource(m_lib, MAKEINTRESOURCE(IDD_SETUP), RT_MENU), 0);
  EXPECT_EQ(FindResource(m_lib, "MainMenu", "NOTYPE"), 0);
  EXPECT_EQ(FindResource(m_lib, "db_storag", MAKEINTRESOURCE(1000)), 0);
  EXPECT_EQ(FindResource(0, "MainMenu", RT_MENU), 0);
  EXPECT_EQ(FindResource(0x7777, "MainMenu", RT_MENU), 0);
  EXPECT_EQ(LoadResource(m_lib, 0), 0);
  EXPECT_EQ(LoadResource(m_lib, 0x7777), 0);
  EXPECT_EQ(SizeofResource(m_lib, 0), 0u);
  EXPECT_EQ(LockResource(0), nullptr);
  EXPECT_EQ(LoadMenu(m_lib, "NoSuchMenu"), 0);
  EXPECT_EQ(LoadIcon(m_lib, "NoSuchIcon"), 0);
  EXPECT_EQ(LoadBitmap(m_lib, "NoSuchBitmap"), 0);
  EXPECT_EQ(LoadAccelerators(m_lib, "NoSuchKeys"), 0);
}

TEST_F(ResourcesTest, LoadedCopyIsWritableAndFreed) {
  size_t blocks = win::memory_global_blocks();
  HRSRC r = FindResource(m_lib, "DB_STORAGE", MAKEINTRESOURCE(1000));
  ASSERT_NE(r, 0);
  EXPECT_EQ(FindResource(m_lib, "db_storage", MAKEINTRESOURCE(1000)), r);  // the same handle again
  EXPECT_EQ(SizeofResource(m_lib, r), 27u);
  HGLOBAL g = LoadResource(m_lib, r);
  ASSERT_NE(g, 0);
  EXPECT_EQ(win::memory_global_blocks(), blocks + 1);
  auto* p = static_cast<char*>(LockResource(g));
  ASSERT_NE(p, nullptr);
  std::memcpy(p + 16, "CommRqDb", 8);  // as a dictionary's file names are patched
  UnlockResource(g);
  // Another load is a fresh copy of the module's bytes.
  HGLOBAL g2 = LoadResource(m_lib, r);
  ASSERT_NE(g2, 0);
  auto* p2 = static_cast<char*>(LockResource(g2));
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(std::string(p2 + 16, 11), "storage.d01");
  EXPECT_EQ(std::string(static_cast<char*>(LockResource(g)) + 16, 8), "CommRqDb");
  UnlockResource(g);
  UnlockResource(g2);
  EXPECT_EQ(FreeResource(g), FALSE);
  EXPECT_EQ(FreeResource(g2), FALSE);
  EXPECT_EQ(win::memory_global_blocks(), blocks);
}

TEST_F(ResourcesTest, LoadMenuBuildsTheTree) {
  HMENU bar = LoadMenu(m_lib, "MAINMENU");
  ASSERT_NE(bar, 0);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetMenuItemID(bar, 0), UINT(-1));  // a pop-up
  EXPECT_EQ(GetMenuItemID(bar, 1), IDM_ABOUT);
  EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), UINT(MF_HELP));
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, 0);
  EXPECT_EQ(GetSubMenu(bar, 1), 0);
  EXPECT_EQ(GetSubMenu(bar, 2), 0);
  EXPECT_EQ(GetMenuItemCount(file), 5);
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), UINT((5 << 8) | MF_POPUP));
  EXPECT_EQ(GetMenuItemID(file, 0), IDM_OPEN);
  EXPECT_EQ(GetMenuItemID(file, 2), 0u);  // separator
  EXPECT_EQ(GetMenuItemID(file, 4), IDM_EXIT);
  EXPECT_EQ(GetMenuItemID(file, 5), UINT(-1));
  EXPECT_EQ(GetMenuState(file, IDM_SAVE, MF_BYCOMMAND), UINT(MF_GRAYED));
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), UINT(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(bar, IDM_RECENT1, MF_BYCOMMAND), UINT(MF_CHECKED));  // found in a sub-sub-menu
  EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), UINT(-1));
  char buf[32];
  EXPECT_EQ(GetMenuString(bar, IDM_RECENT1, buf, sizeof buf, MF_BYCOMMAND), 7);
  EXPECT_STREQ(buf, "one.txt");
  EXPECT_EQ(GetMenuString(bar, 0, buf, sizeof buf, MF_BYPOSITION), 5);
  EXPECT_STREQ(buf, "&File");
  EXPECT_EQ(GetMenuString(file, IDM_OPEN, buf, 4, MF_BYCOMMAND), 3);
  EXPECT_STREQ(buf, "&Op");
  HMENU recent = GetSubMenu(file, 3);
  ASSERT_NE(recent, 0);
  EXPECT_EQ(GetMenuItemCount(recent), 1);
  // Destroying the bar destroys its pop-ups.
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_EQ(GetMenuItemCount(bar), -1);
  EXPECT_EQ(GetMenuItemCount(file), -1);
  EXPECT_EQ(GetMenuItemCount(recent), -1);
  EXPECT_FALSE(DestroyMenu(bar));
}

TEST_F(ResourcesTest, LoadMenuIndirectFromTheTemplate) {
  HRSRC r = FindResource(m_lib, "PortMenu", RT_MENU);
  HGLOBAL g = LoadResource(m_lib, r);
  const void* tpl = LockResource(g);
  ASSERT_NE(tpl, nullptr);
  HMENU m = LoadMenuIndirect(tpl);
  UnlockResource(g);
  FreeResource(g);
  ASSERT_NE(m, 0);
  EXPECT_EQ(GetMenuItemCount(m), 2);
  EXPECT_EQ(GetMenuItemID(m, 1), 2u);
  char buf[16];
  EXPECT_EQ(GetMenuString(m, 2, buf, sizeof buf, MF_BYCOMMAND), 7);
  EXPECT_STREQ(buf, "Disable");
  EXPECT_TRUE(DestroyMenu(m));
  // A template without MF_END in its bound is refused.
  Bytes bad = w({0, 0, 0, 1}) + sz("x");
  EXPECT_EQ(win::res::menu_from_template(bad.data(), bad.size()), 0);
}

TEST_F(ResourcesTest, IconGroupAndDecodedIcon) {
  // RT_GROUP_ICON: header {0, 1, count}, entry {width, height, colours, 0, planes, bits, bytes, id}.
  // The 4x4 icon has two colours (black, red) besides the transparent corner: a 1-bit image of
  // 40 + 8 (palette) + 16 (XOR) + 16 (AND) bytes.
  EXPECT_EQ(bytes("appicon", RT_GROUP_ICON), w({0, 1, 1}) + b({4, 4, 2, 0}) + w({1, 1}) + dw(80) + w({1}));
  Bytes image = bytes(MAKEINTRESOURCE(1), RT_ICON);
  ASSERT_EQ(image.size(), 80u);
  Bytes head = dw(40) + dw(4) + dw(8) + w({1, 1}) + dw(0) + dw(32) + dw(0) + dw(0) + dw(0) + dw(0) +
               b({0, 0, 0, 0, 0, 0, 0xFF, 0});  // palette: black, red
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 48), head);
  // XOR rows bottom-up: "####", "#rr#", "#rr#", ".###" (transparent is black); then the AND rows.
  Bytes rows = b({0x00, 0, 0, 0, 0x60, 0, 0, 0, 0x60, 0, 0, 0, 0x00, 0, 0, 0}) +
               b({0x00, 0, 0, 0, 0x00, 0, 0, 0, 0x00, 0, 0, 0, 0x80, 0, 0, 0});
  EXPECT_EQ(Bytes(image.begin() + 48, image.end()), rows);

  HICON icon = LoadIcon(m_lib, "AppIcon");
  ASSERT_NE(icon, 0);
  EXPECT_EQ(LoadIcon(m_lib, "APPICON"), icon);  // the same resource gives the same handle
  const win::res::Picture* p = win::res::icon_get(icon);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width, 4);
  EXPECT_EQ(p->height, 4);
  EXPECT_EQ(p->bits, 1);
  EXPECT_EQ(p->rgb[0], 0x000000u);
  EXPECT_EQ(p->rgb[5], 0xFF0000u);
  EXPECT_EQ(p->mask[0], 1);
  EXPECT_EQ(p->mask[1], 0);
  EXPECT_EQ(win::res::cursor_get(icon), nullptr);
  // Once destroyed, a new LoadIcon makes it again.
  EXPECT_TRUE(win::res::picture_destroy(icon));
  EXPECT_EQ(win::res::icon_get(icon), nullptr);
  HICON again = LoadIcon(m_lib, "AppIcon");
  ASSERT_NE(win::res::icon_get(again), nullptr);
  EXPECT_EQ(win::res::icon_get(again)->width, 4);
}

TEST_F(ResourcesTest, CursorWithHotspot) {
  Bytes image = bytes(MAKEINTRESOURCE(1), RT_CURSOR);
  ASSERT_GE(image.size(), 4u);
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 4), w({1, 1}));  // hot spot first
  EXPECT_EQ(bytes("pointer", RT_GROUP_CURSOR), w({0, 2, 1}) + w({2, 4, 1, 1}) + dw(uint32_t(image.size())) + w({1}));
  HCURSOR c = LoadCursor(m_lib, "Pointer");
  ASSERT_NE(c, 0);
  const win::res::Picture* p = win::res::cursor_get(c);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width, 2);
  EXPECT_EQ(p->height, 2);
  EXPECT_EQ(p->hot_x, 1);
  EXPECT_EQ(p->hot_y, 1);
  EXPECT_EQ(p->rgb[3], 0xFFFFFFu);
  EXPECT_EQ(p->mask, (std::vector<uint8_t>{0, 1, 1, 0}));
}

TEST_F(ResourcesTest, Bitmaps) {
  // A BITMAP resource is a DIB without its file header.
  Bytes mono = dw(40) + dw(8) + dw(2) + w({1, 1}) + dw(0) + dw(8) + dw(0) + dw(0) + dw(0) + dw(0) +
               b({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}) + b({0xFF, 0, 0, 0}) + b({0x55, 0, 0, 0});
  EXPECT_EQ(bytes("MONO", RT_BITMAP), mono);
  HBITMAP hb = LoadBitmap(m_lib, "mono");
  ASSERT_NE(hb, 0);
  const win::res::Picture* p = win::res::bitmap_get(hb);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width, 8);
  EXPECT_EQ(p->height, 2);
  EXPECT_EQ(p->bits, 1);
  EXPECT_EQ(p->rgb[0], 0x000000u);
  EXPECT_EQ(p->rgb[1], 0xFFFFFFu);
  EXPECT_EQ(p->rgb[8], 0xFFFFFFu);
  EXPECT_EQ(p->dib, mono);
  HBITMAP colour = LoadBitmap(m_lib, "Colour");
  ASSERT_NE(colour, 0);
  p = win::res::bitmap_get(colour);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->bits, 4);
  EXPECT_EQ(p->rgb, (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF}));
  EXPECT_TRUE(win::res::picture_destroy(colour));
  EXPECT_EQ(win::res::bitmap_get(colour), nullptr);
}

TEST_F(ResourcesTest, Accelerators) {
  // Entries of 5 bytes: flags (0x80 on the last), key, command.
  EXPECT_EQ(bytes("KEYS", RT_ACCELERATOR), b({0}) + w({15, IDM_OPEN}) + b({0x85}) + w({0x70 /* VK_F1 */, IDM_ABOUT}));
  HACCEL a = LoadAccelerators(m_lib, "keys");
  ASSERT_NE(a, 0);
  const auto* t = win::res::accel_get(a);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->size(), 2u);
  EXPECT_EQ((*t)[1].flags, 0x05);
  EXPECT_EQ((*t)[1].key, 0x70);
  EXPECT_EQ((*t)[1].cmd, IDM_ABOUT);
}

TEST_F(ResourcesTest, StockIconsAndCursors) {
  for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
    HICON h = LoadIcon(0, id);
    ASSERT_NE(h, 0) << LOWORD(id);
    EXPECT_EQ(LoadIcon(0, id), h);
    const win::res::Picture* p = win::res::icon_get(h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 32);
    EXPECT_EQ(p->height, 32);
    EXPECT_TRUE(p->stock);
  }
  for (LPCSTR id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZE, IDC_ICON, IDC_SIZENWSE,
                    IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS}) {
    HCURSOR h = LoadCursor(0, id);
    ASSERT_NE(h, 0) << LOWORD(id);
    const win::res::Picture* p = win::res::cursor_get(h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 32);
  }
  EXPECT_EQ(win::res::cursor_get(LoadCursor(0, IDC_ARROW))->hot_y, 1);
  EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(1)), 0);
  EXPECT_NE(LoadIcon(0, "#32512"), 0);
  // Stock objects are never destroyed.
  HICON app = LoadIcon(0, IDI_APPLICATION);
  EXPECT_TRUE(win::res::picture_destroy(app));
  EXPECT_NE(win::res::icon_get(app), nullptr);
}

TEST_F(ResourcesTest, HandlesGoStaleWhenTheModuleGoes) {
  HRSRC r = FindResource(m_lib, "MainMenu", RT_MENU);
  ASSERT_NE(r, 0);
  FreeLibrary(m_lib);
  HINSTANCE old = m_lib;
  m_lib = 0;
  EXPECT_EQ(LoadResource(old, r), 0);
  EXPECT_EQ(SizeofResource(old, r), 0u);
  char buf[8];
  EXPECT_EQ(LoadString(old, IDS_FIRST, buf, sizeof buf), 0);
}

}  // namespace

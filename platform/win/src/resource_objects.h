// Objects made from resources: menus (trees of items), icons, cursors and bitmaps (decoded DIBs)
// and accelerator tables, each behind a 16-bit handle. resources.cpp makes them from a module's
// resources (LoadMenu, LoadIcon, ...); the display layer draws them and extends the menu calls.
// Only the task holding the baton touches them (as all kernel state), but the table is locked anyway.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

namespace win::res {

// ---- Menus ----------------------------------------------------------------------------------------

struct MenuItem {
  UINT flags = 0;      // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_MENUBREAK, MF_MENUBARBREAK, MF_HELP,
                       // MF_SEPARATOR, MF_POPUP (never MF_END)
  UINT id = 0;         // command id; 0 for separators and pop-ups
  std::string text;
  HMENU popup = 0;     // the sub-menu of an MF_POPUP item
};

struct Menu {
  HMENU handle = 0;
  bool popup = false;  // a pop-up (sub-menu or CreatePopupMenu), else a menu bar
  std::vector<MenuItem> items;
};

// A new empty menu (the display layer's CreateMenu / CreatePopupMenu build on it).
HMENU menu_create(bool popup);
Menu* menu_get(HMENU h);
// Builds a menu from a Windows 3.x menu template (header, items with MF_END at the end of each
// level); `size` bounds the reading. 0 when the template is malformed.
HMENU menu_from_template(const unsigned char* bytes, size_t size);
// Destroys a menu and its sub-menus. False for an unknown handle.
bool menu_destroy(HMENU h);

// ---- Pictures: icons, cursors, bitmaps -----------------------------------------------------------

enum class PictureKind { Icon, Cursor, Bitmap };

struct Picture {
  PictureKind kind = PictureKind::Bitmap;
  int width = 0;
  int height = 0;               // of the picture (an icon's DIB header says twice this)
  int bits = 0;                 // colour depth of the DIB: 1, 4, 8 or 24
  std::vector<uint32_t> rgb;    // width*height colours, 0x00RRGGBB, top row first
  std::vector<uint8_t> mask;    // width*height AND-mask bits, 1 = the screen shows through
                                // (icons, cursors; all 0 for bitmaps)
  int hot_x = 0;                // cursors
  int hot_y = 0;
  std::vector<uint8_t> dib;     // the DIB as loaded (BITMAPINFOHEADER, palette, bits[, mask])
  bool stock = false;           // a built-in IDI_ / IDC_ object (never destroyed)
  HINSTANCE instance = 0;       // module it came from (0: stock)
};

HANDLE picture_create(Picture picture);  // a handle for an icon, cursor or bitmap
const Picture* picture_get(HANDLE h);    // null when h is not a picture
const Picture* icon_get(HICON h);        // null unless an icon
const Picture* cursor_get(HCURSOR h);
const Picture* bitmap_get(HBITMAP h);
// Destroys a picture (DestroyIcon, DestroyCursor, DeleteObject of a bitmap); stock ones stay.
bool picture_destroy(HANDLE h);

// ---- Accelerator tables --------------------------------------------------------------------------

struct Accel {
  BYTE flags = 0;  // FVIRTKEY 0x01, FNOINVERT 0x02, FSHIFT 0x04, FCONTROL 0x08, FALT 0x10 (no end bit)
  WORD key = 0;
  WORD cmd = 0;
};
HACCEL accel_create(std::vector<Accel> table);
const std::vector<Accel>* accel_get(HACCEL h);

// ---- Session ---------------------------------------------------------------------------------------

// Destroys every object that is not stock and forgets the caches (session end).
void resources_reset();

// The stock icons (IDI_APPLICATION ...) and cursors (IDC_ARROW ...) as text pictures in the format of
// tools/rc (pixmap.h); null for an unknown id. They become Pictures on first use.
const char* stock_icon_source(WORD id);
const char* stock_cursor_source(WORD id);

}  // namespace win::res

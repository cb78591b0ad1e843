// Objects loaded from resources: menus, icons, cursors, bitmaps and accelerator tables.
#pragma once

#include "types.h"

extern "C" {

HMENU LoadMenu(HINSTANCE hinst, LPCSTR lpszMenuName);
HMENU LoadMenuIndirect(const void* lpmt);
HICON LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon);
HCURSOR LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor);
HBITMAP LoadBitmap(HINSTANCE hinst, LPCSTR lpszBitmap);
HACCEL LoadAccelerators(HINSTANCE hinst, LPCSTR lpszTableName);

}  // extern "C"

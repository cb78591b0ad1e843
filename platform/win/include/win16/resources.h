// Objects loaded from resources: menus, icons, cursors, bitmaps and accelerator tables.
// FindResource, LoadResource, LockResource, FreeResource, SizeofResource and LoadString are in kernel.h.
#pragma once

#include "types.h"

extern "C" {

HMENU LoadMenu(HINSTANCE hinst, LPCSTR lpszMenuName);
HMENU LoadMenuIndirect(const void* lpmt);  // a Windows 3.x menu template
HICON LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon);          // hinst 0: IDI_APPLICATION ... IDI_ASTERISK
HCURSOR LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor);    // hinst 0: IDC_ARROW ... IDC_SIZENS
HBITMAP LoadBitmap(HINSTANCE hinst, LPCSTR lpszBitmap);
HACCEL LoadAccelerators(HINSTANCE hinst, LPCSTR lpszTableName);

// The loaded menu tree.
BOOL DestroyMenu(HMENU hmenu);                  // with its sub-menus
HMENU GetSubMenu(HMENU hmenu, int nPos);        // 0 unless the item at nPos is a pop-up
int GetMenuItemCount(HMENU hmenu);              // -1 for an unknown menu
UINT GetMenuItemID(HMENU hmenu, int nPos);      // (UINT)-1 for a pop-up or a bad position; 0 for a separator
// Copies an item's text (MF_BYCOMMAND searches the sub-menus too; MF_BYPOSITION); returns its length.
int GetMenuString(HMENU hmenu, UINT idItem, LPSTR lpsz, int cbMax, UINT fuFlags);
// MF_ flags of an item (a pop-up's: its item count in the high byte, MF_POPUP and flags in the low);
// (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU hmenu, UINT idItem, UINT fuFlags);

}  // extern "C"

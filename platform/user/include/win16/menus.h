// Menu calls of the Windows 3.1 stand-in's user layer: menu bars, pop-up menus built in code, item
// states, the system menu and TrackPopupMenu. Loading menus from resources is in resources.h.
#pragma once

#include <win16/types.h>
#include <win16/user.h>

// TrackPopupMenu flags.
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008

extern "C" {

HMENU CreateMenu(void);
HMENU CreatePopupMenu(void);
BOOL AppendMenu(HMENU hmenu, UINT fuFlags, UINT idNewItem, LPCSTR lpNewItem);
BOOL InsertMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpNewItem);
BOOL ModifyMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpNewItem);
BOOL DeleteMenu(HMENU hmenu, UINT idItem, UINT fuFlags);   // destroys a pop-up it removes
BOOL RemoveMenu(HMENU hmenu, UINT idItem, UINT fuFlags);   // keeps a pop-up it removes
// Both return the item's previous MF_ state bits, or -1 when there is no such item.
BOOL EnableMenuItem(HMENU hmenu, UINT idItem, UINT uEnable);
DWORD CheckMenuItem(HMENU hmenu, UINT idItem, UINT fuCheck);
BOOL HiliteMenuItem(HWND hwnd, HMENU hmenu, UINT idItem, UINT fuHilite);

HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU hmenu);
void DrawMenuBar(HWND hwnd);
HMENU GetSystemMenu(HWND hwnd, BOOL fRevert);

// A modal pop-up menu at screen point x, y; the chosen item arrives at hwndOwner as WM_COMMAND
// (posted, lParam 0). Returns FALSE when the menu is unknown.
BOOL TrackPopupMenu(HMENU hmenu, UINT fuFlags, int x, int y, int nReserved, HWND hwndOwner, const RECT* lprc);

}  // extern "C"

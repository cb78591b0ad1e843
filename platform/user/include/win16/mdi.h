// The multiple-document interface of the Windows 3.1 stand-in's user layer: the MDICLIENT class's
// structures and the default procedures of frames and MDI children.
#pragma once

#include <win16/types.h>
#include <win16/user.h>

struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;  // the frame's pop-up that lists the children, or 0
  UINT idFirstChild;  // command id of the first child in that list
};
using LPCLIENTCREATESTRUCT = CLIENTCREATESTRUCT*;

struct MDICREATESTRUCT {
  LPCSTR szClass;
  LPCSTR szTitle;
  HINSTANCE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  LONG style;
  LPARAM lParam;  // creation data the child finds in its CREATESTRUCT's MDICREATESTRUCT
};
using LPMDICREATESTRUCT = MDICREATESTRUCT*;

#define MDIS_ALLCHILDSTYLES 0x0001
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002

extern "C" {

LRESULT DefFrameProc(HWND hwnd, HWND hwndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL TranslateMDISysAccel(HWND hwndClient, MSG* lpmsg);
UINT ArrangeIconicWindows(HWND hwnd);

}  // extern "C"

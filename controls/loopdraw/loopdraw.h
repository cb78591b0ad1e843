// LOOPDRAW: the stations of a ring as a map round an ellipse ("Ring Map"), or as the lists of the
// stations upstream and downstream of one ("Ring List"), with info boxes joined to their stations by
// leader lines ("Info Box"). The owner pushes each walk of the ring with private messages.
#pragma once

#include <windows.h>

inline constexpr const char* LOOPDRAW_CLASS_MAP = "Ring Map";
inline constexpr const char* LOOPDRAW_CLASS_LIST = "Ring List";
inline constexpr const char* LOOPDRAW_CLASS_INFO = "Info Box";

enum : UINT {
  LOOPDRAW_MSG_ADDSTATION = WM_USER + 320,     // 1344
  LOOPDRAW_MSG_ENDWALK = WM_USER + 321,        // 1345
  LOOPDRAW_MSG_SETMASK = WM_USER + 322,        // 1346
  LOOPDRAW_MSG_OPENCURRENT = WM_USER + 323,    // 1347
  LOOPDRAW_MSG_BEGINWALK = WM_USER + 324,      // 1348
  LOOPDRAW_MSG_ADDRFORMAT = WM_USER + 325,     // 1349
  LOOPDRAW_MSG_RESIZE = WM_USER + 326,         // 1350
  LOOPDRAW_MSG_SETFLAGS = WM_USER + 327,       // 1351
  LOOPDRAW_MSG_SETISOLATED = WM_USER + 328,    // 1352
  LOOPDRAW_MSG_MARK = WM_USER + 329,           // 1353
  LOOPDRAW_MSG_SETNOTIFY = WM_USER + 330,      // 1354
  LOOPDRAW_NOTIFY_CLICK = WM_USER + 331,       // 1355, to the registered window
  LOOPDRAW_MSG_REMOVESTATION = WM_USER + 333,  // 1357
  LOOPDRAW_MSG_INSERTSTATION = WM_USER + 334,  // 1358
};
inline constexpr WPARAM LOOPDRAW_NOTIFY_KEY = 514;  // wParam of 1354 and 1355

enum : int { LOOPDRAW_KIND_MAP = 1, LOOPDRAW_KIND_LIST = 2, LOOPDRAW_KIND_NAMED_MAP = 3 };

// Mask bits of a station.
enum : DWORD {
  RING_BLACK = 0x0008,
  RING_RED = 0x0010,
  RING_GREEN = 0x0020,
  RING_BLUE = 0x0040,
  RING_YELLOW = 0x0080,
  RING_MAGENTA = 0x0100,
  RING_COLOURS = 0x01F8,
  RING_FILLED = 0x0200,
  RING_OUTLINED = 0x0400,
  RING_FILLS = 0x0600,
  RING_STATE_W = 0x0800,
  RING_STATE_T = 0x1000,
  RING_CLASS_C = 0x2000,
  RING_AUTO_OPEN = 0x8000,
  RING_HAS_BOX = 0x00020000,
  RING_STALE = 0x00040000,
};
inline constexpr WORD LOOPDRAW_CLICK_EMPTY = 0x4000;

#pragma pack(push, 1)
struct LOOPDRAW_STATION {  // 39 bytes
  BYTE address[6];
  DWORD mask;
  WORD owner_a;
  WORD owner_b;
  BYTE unused[4];
  char name[21];
};
struct LOOPDRAW_FLAGS {
  BYTE address[6];
  WORD flags;
};
struct LOOPDRAW_MASK {
  BYTE address[6];
  DWORD mask;
};
struct LOOPDRAW_CLICK {  // 39 bytes
  BYTE address[6];
  WORD flags;
  WORD unused;
  WORD owner_a;
  WORD owner_b;
  int16_t x, y;
  char name[21];
};
struct RMAP_PLACE {
  int16_t x, y, cx, cy;
};
#pragma pack(pop)
static_assert(sizeof(LOOPDRAW_STATION) == 39 && sizeof(LOOPDRAW_CLICK) == 39);

inline constexpr int RLIST_DEPTH = 124;

// lParam of INFO_FINDPROC: the station's table index, and the box found (0 when none).
struct LOOPDRAW_FIND {
  int16_t index;
  HWND box;
};

extern "C" {

WIN_EXPORT HWND RMAP_WINCREATE(HWND parent, const RMAP_PLACE* place, int16_t kind, int16_t capacity, int16_t direction);
WIN_EXPORT COLORREF RMAP_COLORFROMMASK(WORD ignored, WORD mask);
WIN_EXPORT int16_t RLIST_GETDEPTH();
WIN_EXPORT LRESULT RMAP_WINPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT LRESULT RLIST_WINPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT LRESULT INFO_WINPROC(HWND, UINT, WPARAM, LPARAM);

// Enumeration callbacks over a map's children (EnumChildWindows); each acts only on info boxes of a
// live map and returns 1 to go on. lParam: a 16-bit count that each destroyed box raises (or 0);
// a LOOPDRAW_FIND; nothing; the DC to draw in (0: the map's); nothing; the flag (0 or 1); a screen
// rectangle, emptied when a box overlaps it (the walk then stops).
WIN_EXPORT BOOL INFO_KILLPROC(HWND child, LPARAM count);
WIN_EXPORT BOOL INFO_FINDPROC(HWND child, LPARAM find);
WIN_EXPORT BOOL INFO_PAINTPROC(HWND child, LPARAM unused);
WIN_EXPORT BOOL INFO_DRAWLINEPROC(HWND child, LPARAM dc);
WIN_EXPORT BOOL INFO_ERASELINEPROC(HWND child, LPARAM unused);
WIN_EXPORT BOOL SETNOLINEPROC(HWND child, LPARAM flag);
WIN_EXPORT BOOL INFOLAPPROC(HWND child, LPARAM screen_rect);

}  // extern "C"

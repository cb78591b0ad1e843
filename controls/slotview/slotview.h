// SLOTVIEW: the board/port picture ("BoardPortWindow"), one board of a hub as a strip of numbered
// port cells with colours and short labels, an optional board cell, a header and scroll arrows. The
// owner drives it with WM_COMMAND codes and hears of clicks by WM_COMMAND.
#pragma once

#include <windows.h>

inline constexpr const char* SLOTVIEW_CLASS = "BoardPortWindow";

// Style bits (low byte of the window style).
enum : WORD {
  SLOTVIEW_ROW = 0x01,        // cells left to right (else top to bottom)
  SLOTVIEW_BOARDCELL = 0x02,  // a board cell at the top left of the header
  SLOTVIEW_FAREND = 0x04,     // row without scrolling: port 1 in the last cell
  SLOTVIEW_NOHEADER = 0x08,
  SLOTVIEW_CELLSIZE = 0x10,   // the cell size is the creation size
};

// Commands (WM_COMMAND codes in wParam).
enum : WORD {
  SLOTVIEW_CMD_RESET = 2000,
  SLOTVIEW_CMD_SETBOARDNUM = 2001,
  SLOTVIEW_CMD_SETNUMPORTS = 2002,
  SLOTVIEW_CMD_SETBOARDLABEL = 2003,
  SLOTVIEW_CMD_SETVISIBLEPORTS = 2004,
  SLOTVIEW_CMD_SETPORTCOLOR = 2005,
  SLOTVIEW_CMD_SETPORTLABEL = 2006,
  SLOTVIEW_CMD_INVERTPORT = 2007,
  SLOTVIEW_CMD_SETPORTTEXTCOLOR = 2008,
  SLOTVIEW_CMD_SETPORTSTATE = 2009,
  SLOTVIEW_CMD_SETPORTPERCENT = 2010,
  SLOTVIEW_CMD_SETPORTCOUNT = 2011,
  SLOTVIEW_CMD_SETBOARDTYPE = 2012,
  SLOTVIEW_CMD_SETMODE = 2013,
  SLOTVIEW_CMD_FLASHSTART = 2014,
  SLOTVIEW_CMD_FLASHSTOP = 2015,
  SLOTVIEW_CMD_GETBOARDNUM = 3001,
  SLOTVIEW_CMD_GETNUMPORTS = 3002,
  SLOTVIEW_CMD_GETBOARDLABEL = 3003,
  SLOTVIEW_CMD_GETVISIBLEPORTS = 3004,
  SLOTVIEW_CMD_GETPORTCOLOR = 3005,
  SLOTVIEW_CMD_GETPORTLABEL = 3006,
  SLOTVIEW_CMD_GETPORTINVERTED = 3007,
  SLOTVIEW_CMD_GETPORTTEXTCOLOR = 3008,
  SLOTVIEW_CMD_GETPORTSTATE = 3009,
  SLOTVIEW_CMD_GETPORTPERCENT = 3010,
  SLOTVIEW_CMD_GETPORTCOUNT = 3011,
  SLOTVIEW_CMD_GETBOARDTYPE = 3012,
  SLOTVIEW_CMD_GETPORTRECT = 3013,
  SLOTVIEW_CMD_GETMODE = 3014,
  SLOTVIEW_NOTIFY_CREATED = 4000,  // wParam of the creation notice
};

// Cells besides the ports 1 to 99.
enum : int16_t { SLOTVIEW_CELL_BOARD = 0, SLOTVIEW_CELL_PREV = -1, SLOTVIEW_CELL_NEXT = -2, SLOTVIEW_CELL_NONE = -3 };

inline constexpr int SLOTVIEW_MAX_PORTS = 99;
inline constexpr int SLOTVIEW_BOARD_LABEL = 4;  // characters
inline constexpr int SLOTVIEW_PORT_LABEL = 3;
inline constexpr UINT SLOTVIEW_FLASH_MS = 250;

// Display modes.
enum : WORD { SLOTVIEW_MODE_STATE = 0, SLOTVIEW_MODE_PERCENT = 1, SLOTVIEW_MODE_COUNT = 2, SLOTVIEW_MODE_BLANK = 3 };

// Port state codes the device modules send (the whole table is in the control).
enum : WORD {
  SLOTVIEW_STATE_NONE = 0,
  SLOTVIEW_STATE_HIDDEN = 1,
  SLOTVIEW_STATE_ON = 2,
  SLOTVIEW_STATE_OFF = 3,
  SLOTVIEW_STATE_SEG = 4,
  SLOTVIEW_STATE_UNKNOWN = 6,
  SLOTVIEW_STATE_NLK = 9,
  SLOTVIEW_STATE_LAST = 30,  // above: an empty framed cell
};

// The far argument of the port commands: a port and a colour, a text or a RECT.
struct SLOTVIEW_PORTARG {
  WORD port;
  union {
    COLORREF colour;
    LPSTR text;
    RECT* rect;
  };
};

extern "C" {
WIN_EXPORT LRESULT SLOTVIEWWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

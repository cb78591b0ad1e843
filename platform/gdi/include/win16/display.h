// What the display layer (platform/gdi) offers the layer above it (platform/user: controls, dialogs,
// menus, MDI). Painting, input routing and the frames of windows are the display layer's; this header
// lets the user layer take part: its own DefWindowProc messages, the menu bar and the window scroll
// bars inside the frames the display layer draws, and the geometry of a window's non-client parts.
#pragma once

#include <functional>

#include <win16/types.h>

namespace win::display {

// The user layer's part of DefWindowProc. Consulted before the display layer's own handling (which
// does WM_NCPAINT, WM_NCHITTEST, WM_ERASEBKGND, WM_PAINT, WM_SETCURSOR, WM_MOUSEACTIVATE,
// WM_NCLBUTTONDOWN on the caption, frame and caption buttons, WM_NCACTIVATE, WM_CTLCOLOR, WM_SYSKEYDOWN);
// return true with *result set when handled. Several may be added; the last added is asked first.
using DefProc = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
void add_def_window_proc(DefProc proc);

// Non-client parts of a window, in window coordinates (origin: the window's top-left corner). Empty
// rectangles for parts the window does not have.
struct NcLayout {
  RECT window;     // 0, 0, width, height
  RECT client;     // the client area
  RECT caption;    // the caption bar (between the frame borders, above the menu bar)
  RECT sysmenu;    // the system-menu box at the caption's left
  RECT minbox;     // the minimise box
  RECT maxbox;     // the maximise (or restore) box
  RECT menubar;    // the menu bar of a top-level window with a menu
  RECT vscroll;    // the window's vertical scroll bar (WS_VSCROLL)
  RECT hscroll;    // the horizontal scroll bar (WS_HSCROLL)
  RECT sizebox;    // the corner between both scroll bars
};
NcLayout nc_layout(HWND hwnd);

// Painters called while WM_NCPAINT is drawn by DefWindowProc, with the window DC (window coordinates)
// and the part's rectangle. Without a painter the display layer draws a plain menu bar background
// and scroll bars with arrows and no thumb.
using MenuBarPainter = std::function<void(HWND, HDC, const RECT&)>;
using ScrollBarPainter = std::function<void(HWND, HDC, int bar /* SB_HORZ 0, SB_VERT 1 */, const RECT&)>;
void set_menu_bar_painter(MenuBarPainter painter);
void set_scroll_bar_painter(ScrollBarPainter painter);
// Redraws a window's non-client area now (after a menu or scroll-bar change).
void redraw_frame(HWND hwnd);

// Draws the Windows 3.1 button face (the push-button look) and the 3-D edges the standard controls
// share: a raised or sunken bevel of width 1 or 2 inside rc, in COLOR_BTNHIGHLIGHT/COLOR_BTNSHADOW.
void draw_bevel(HDC hdc, const RECT& rc, bool sunken, int width);

// A window that the viewer or a test should see repainted at once (outside its task's message loop).
void paint_now(HWND hwnd);

// Pixel of the screen (0x00RRGGBB), for tests; -1 off the screen.
long screen_rgb(int x, int y);

}  // namespace win::display

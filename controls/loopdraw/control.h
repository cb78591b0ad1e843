// What the map, the list and the info boxes share: the control's state beside its ring data, and the
// operations one part asks of another.
#pragma once

#include <vector>

#include "ring.h"

namespace loopdraw {

enum MouseMode : int { MODE_NORMAL = 0, MODE_NEW_BOX = 1, MODE_NEW_BOX_ZOOMED = 2, MODE_ZOOM_RECT = 3, MODE_ZOOMED = 4 };
enum : WORD { DISPLAY_BIT_REVERSED = 0x01, DISPLAY_NOTIFY = 0x02 };

struct Control {
  Control(int kind, int capacity, int direction) : ring(kind, capacity, direction) {}
  Ring ring;
  HFONT font = 0;
  HWND scroll = 0;
  WORD display = 0;
  POINT origin{};
  int label_w = 0, text_h = 0;
  int bar_w = 0;
  int mode = MODE_NORMAL;
  int y0 = 0, bottom_margin = 0, x0 = 0, right_margin = 0;
  bool short_letters = false;
  HWND arrow_bars[2] = {0, 0};
  HWND notify = 0;
};

Control* control_of(HWND hwnd);
HINSTANCE instance();

// The client less the map's scroll bar.
RECT map_client(HWND map, const Control& c);
void ensure_layout(HWND map, Control& c);

// Info boxes (info.cpp).
bool register_info_class();
HWND open_box(HWND map, Control& c, int index, const POINT* at);  // at: the box's top-left, or placed
void close_box(HWND box);
void close_all_boxes(HWND map);
int box_station(HWND map, const Control& c, HWND box);  // -1 when none
void draw_lines(HWND map, Control& c, HDC paint_dc = 0);  // paint_dc: inside WM_PAINT
void erase_lines(HWND map, Control& c);
void set_no_line(HWND map, Control& c, bool on);
void refresh_boxes(HWND map, Control& c, int index);
void repaint_boxes(HWND map, Control& c);
void move_box(HWND box, POINT top_left);
SIZE box_size(HWND map, const Control& c, int index);
POINT place_box(HWND map, const Control& c, int index, SIZE size);

// The list (list.cpp).
bool register_list_class();
bool create_list_children(HWND list, Control& c);
void fill_list(HWND list, Control& c);

// The map (map.cpp), and what the three classes share: their registration as global classes (arrow
// cursor, white background) and the end of a map or list (WM_DESTROY, WM_NCDESTROY; true when handled).
bool register_class(LPCSTR name, WNDPROC proc, UINT style, int extra);
bool end_of_control(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
bool register_map_class();
void create_tools(HWND hwnd);
void delete_tools(HWND hwnd);
void measure(HWND hwnd, Control& c);
HBRUSH brush_for(HWND hwnd, DWORD mask, bool pen);

}  // namespace loopdraw

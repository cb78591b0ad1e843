// Internal state of the display layer: GDI objects behind 16-bit handles, device contexts, the screen
// surface, and the per-window painting state. Only the task holding the baton touches any of it.
#pragma once

#include <cairo.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/display.h>

#include "core.h"

namespace win::gdi {

// ---- Colours ----
// Surface pixels are 0x00RRGGBB; COLORREF is 0x00BBGGRR.
inline uint32_t to_px(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF to_cr(uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }
inline uint32_t mono_of(uint32_t px) {
  int s = int((px >> 16) & 0xFF) + int((px >> 8) & 0xFF) + int(px & 0xFF);
  return s >= 384 ? 0xFFFFFF : 0;
}
COLORREF sys_color(int index);

// ---- Regions (sets of pixels, as rectangles) ----
struct Region {
  cairo_region_t* r;
  Region() : r(cairo_region_create()) {}
  explicit Region(const RECT& rc);
  Region(const Region& o) : r(cairo_region_copy(o.r)) {}
  Region& operator=(const Region& o) {
    if (this != &o) {
      cairo_region_destroy(r);
      r = cairo_region_copy(o.r);
    }
    return *this;
  }
  ~Region() { cairo_region_destroy(r); }
  bool empty() const { return cairo_region_is_empty(r); }
  void clear() {
    cairo_region_destroy(r);
    r = cairo_region_create();
  }
  void add(const RECT& rc);
  void add(const Region& o) { cairo_region_union(r, o.r); }
  void subtract(const RECT& rc);
  void subtract(const Region& o) { cairo_region_subtract(r, o.r); }
  void intersect(const RECT& rc);
  void intersect(const Region& o) { cairo_region_intersect(r, o.r); }
  void offset(int dx, int dy) { cairo_region_translate(r, dx, dy); }
  RECT box() const;
  bool contains(int x, int y) const { return cairo_region_contains_point(r, x, y); }
  int count() const { return cairo_region_num_rectangles(r); }
  RECT rect(int i) const;
};

// ---- Objects ----
enum class ObjKind { Pen, Brush, Font, Bitmap, Region, Palette, DC };

struct Bitmap {
  int width = 1;
  int height = 1;
  bool mono = true;  // 1 bit per pixel: only 0x000000 and 0xFFFFFF are stored
  cairo_surface_t* surface = nullptr;  // CAIRO_FORMAT_RGB24
  HDC selected = 0;
  HANDLE picture = 0;  // the loaded picture this bitmap stands for, if any
  ~Bitmap() {
    if (surface) cairo_surface_destroy(surface);
  }
  uint32_t* row(int y) const {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       y * cairo_image_surface_get_stride(surface));
  }
};
std::shared_ptr<Bitmap> bitmap_new(int w, int h, bool mono);

struct Pen {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct Brush {
  int style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  bool mono_pattern = false;
  std::array<uint32_t, 64> pattern{};  // 8x8 pixels for pattern brushes
};

struct FontSpec {
  LOGFONT lf{};
};

struct GdiObject {
  ObjKind kind;
  bool stock = false;
  Pen pen;
  Brush brush;
  FontSpec font;
  std::shared_ptr<Bitmap> bitmap;
  Region region;
  std::vector<PALETTEENTRY> palette;
};

HANDLE obj_add(std::unique_ptr<GdiObject> obj);
GdiObject* obj_get(HANDLE h);
GdiObject* obj_get(HANDLE h, ObjKind kind);
// A loaded bitmap (resource picture) or a GDI bitmap.
std::shared_ptr<Bitmap> bitmap_of(HBITMAP h);
HGDIOBJ stock_object(int index);

// ---- Device contexts ----
enum class DcKind { Window, Memory, Printer, Info };

struct DcAttrs {
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  HBITMAP bitmap = 0;
  HPALETTE palette = 0;
  COLORREF text = 0;
  COLORREF bk = 0xFFFFFF;
  int bk_mode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int fill_mode = ALTERNATE;
  int stretch_mode = BLACKONWHITE;
  UINT align = 0;
  int char_extra = 0;
  POINT brush_org{0, 0};
  POINT pos{0, 0};
  int map_mode = MM_TEXT;
  POINT win_org{0, 0};
  SIZE win_ext{1, 1};
  POINT vp_org{0, 0};
  SIZE vp_ext{1, 1};
  bool has_clip = false;  // a clip region of the DC's own, in its device coordinates
  Region clip;
};

struct Printer;

struct DC {
  HDC handle = 0;
  DcKind kind = DcKind::Window;
  HWND hwnd = 0;
  bool window_dc = false;   // GetWindowDC (origin at the window corner)
  bool persistent = false;  // CS_OWNDC / CS_CLASSDC: kept across GetDC and ReleaseDC
  bool in_use = false;
  std::shared_ptr<Bitmap> target;  // the screen, a selected bitmap, or a printer page
  POINT origin{0, 0};              // where device (0,0) lies on the target
  Region vis;                      // target coordinates
  DcAttrs a;
  std::vector<DcAttrs> saved;
  std::shared_ptr<Printer> printer;
  // Effective clip in target coordinates, rebuilt when dirty.
  Region eff;
  std::vector<RECT> eff_rects;
  bool eff_dirty = true;
};

DC* dc_get(HDC h);
HDC dc_new(DcKind kind);
void dc_free(HDC h);
const Region& dc_clip(DC* dc);  // effective clip, target coordinates
void dc_clip_changed(DC* dc);
int dc_logpixels(DC* dc);
// Logical to device (DC device coordinates, not yet offset by origin).
POINT lp_to_dp(DC* dc, int x, int y);
int lx_to_dx_len(DC* dc, int len);
int ly_to_dy_len(DC* dc, int len);
POINT dp_to_lp(DC* dc, int x, int y);
// A logical rectangle in device coordinates, normalised.
RECT lrect_to_drect(DC* dc, int l, int t, int r, int b);
// Prepares a window DC for hwnd (client or window area), clipped to its visible region.
void dc_attach_window(DC* dc, HWND hwnd, bool window_area, const Region* limit);
// A DC for a window (client or whole window), limited to a screen region; own and class DCs kept.
HDC window_dc(HWND hwnd, bool window_area, const Region* limit, bool* persistent);
void free_window_dcs(HWND hwnd);
void objects_reset();

// ---- The screen ----
std::shared_ptr<Bitmap> screen();
void screen_reset();

// ---- Rasterisation (raster.cpp) ----
struct Paint {
  enum Kind { None, Solid, Pattern } kind = None;
  uint32_t color = 0;  // pixel value for Solid
  const Brush* brush = nullptr;
  uint32_t fg = 0, bg = 0;  // text and background pixels (mono patterns, hatches)
  bool hatch_opaque = true;
  POINT org{0, 0};
  int rop2 = R2_COPYPEN;
  bool mono_target = false;
};
Paint paint_for_brush(DC* dc, HBRUSH h);
Paint paint_for_color(DC* dc, COLORREF c);
void fill_span(DC* dc, const Paint& p, int y, int x0, int x1);  // target coordinates, x1 exclusive
void fill_rect_target(DC* dc, const Paint& p, RECT rc);       // target coordinates
void fill_region_target(DC* dc, const Paint& p, const Region& rg);
void put_pixel(DC* dc, const Paint& p, int x, int y);
uint32_t apply_rop2(int rop2, uint32_t pen, uint32_t dst);
uint32_t apply_rop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst);
bool rop_uses_src(DWORD rop);
bool rop_uses_pat(DWORD rop);
bool rop_uses_dst(DWORD rop);

// ---- Fonts and text (text.cpp) ----
struct FontInstance;
FontInstance* font_for_dc(DC* dc);
void text_metrics(FontInstance* f, TEXTMETRIC* tm);
int text_width(FontInstance* f, const char* s, int n, int char_extra);
int font_height(FontInstance* f);
int font_ascent(FontInstance* f);
// Draws text with its top-left at target point (x, y), in pixel colour px, clipped.
void draw_text_target(DC* dc, FontInstance* f, int x, int y, const char* s, int n, uint32_t px,
                      const int* dx, int char_extra);
void fonts_reset();

// ---- Painting (paint.cpp) ----
struct WinState {
  Region update;  // client coordinates
  bool erase = false;
  bool nc_dirty = false;
  bool internal = false;
  bool active_caption = false;
  HDC own_dc = 0;
  // Last known placement, to find what a change exposed.
  bool known = false;
  RECT screen_rect{};
  bool visible = false;
  HWND above = 0;
  DWORD style = 0;
  std::string text;
  RECT title_rect{};  // a top-level icon's title, under it on the desktop
};
WinState* win_state(HWND hwnd);
POINT window_screen_origin(Window* w);
POINT client_screen_origin(Window* w);
RECT window_screen_rect(Window* w);
RECT client_screen_rect(Window* w);
bool really_visible(Window* w);
// The visible region of a window (client or whole window) in screen coordinates.
Region visible_region(Window* w, bool window_area, bool clip_children);
void invalidate_window(HWND hwnd, const Region* client_region, bool erase, bool children);
void invalidate_screen_area(const Region& screen_area);
void paint_desktop(const Region& area);
void install_paint_hooks();
bool nc_def_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
void caret_hide_for_paint(HWND hwnd);
void caret_show_after_paint(HWND hwnd);
void caret_window_destroyed(HWND hwnd);

// ---- Input (input.cpp) ----
bool input_def_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
BOOL translate_message(const MSG* msg);
void input_reset();
void start_tracking(HWND hwnd, int hit, POINT screen_pt);

// ---- Layer hooks ----
std::vector<display::DefProc>& extra_def_procs();
display::MenuBarPainter& menu_bar_painter();
display::ScrollBarPainter& scroll_bar_painter();

// ---- Printer (printer.cpp) ----
void printer_reset();

inline int rw(const RECT& r) { return r.right - r.left; }
inline int rh(const RECT& r) { return r.bottom - r.top; }
inline bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT rect_intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (rect_empty(r)) r = RECT{0, 0, 0, 0};
  return r;
}

}  // namespace win::gdi

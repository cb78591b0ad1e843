// Drawing with Windows' pixel rules, rasterised here rather than by Cairo: no anti-aliasing, right and
// bottom edges exclusive, pens drawn inside the frame of closed figures, LineTo without its end pixel,
// arcs counter-clockwise on the screen, ROP2 on pens and brushes, ROP3 on blits, monochrome bitmaps
// converted with the text and background colours, DIBs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "gdi_internal.h"
#include "resource_objects.h"

namespace win::gdi {

// Software rasteriser that writes GDI drawing straight into the pixels of a DC's target bitmap.
// Calls convert logical coordinates to target ones and turn pens and brushes into a Paint. Lines,
// polygons and shapes first mark their pixels in a Grid, whose runs go to fill_span for clipping
// and ROP2, so overlapping parts of one figure hit a pixel once. Blits gather source pixels,
// convert them to the target's format and let blit apply the ROP3. Code that touches rows directly
// flushes the cairo surface first and marks it dirty after writing.
uint32_t apply_rop2(int rop2, uint32_t P, uint32_t D) {
  switch (rop2) {
    case R2_COPYPEN: return P;
    case R2_NOT: return ~D & 0xFFFFFF;
    case R2_XORPEN: return (P ^ D) & 0xFFFFFF;
    case R2_NOP: return D;
    case R2_BLACK: return 0;
    case R2_WHITE: return 0xFFFFFF;
    default: break;
  }
  // Mode numbers start at 1, and the number minus 1 is a truth table: bit p * 2 + d tells whether
  // the result is set where the pen bit is p and the target bit is d. R2_MASKPEN is 9, so code 8
  // has only bit 3 set and the loop yields P & D.
  const int code = rop2 - 1;
  uint32_t r = 0;
  for (int p = 0; p < 2; ++p)
    for (int d = 0; d < 2; ++d)
      if (code & (1 << (p * 2 + d))) r |= (p ? P : ~P) & (d ? D : ~D);
  return r & 0xFFFFFF;
}

// Bits 16 to 23 of the ROP are a truth table with index P * 4 + S * 2 + D. The cases are
// shortcuts; other codes are put together from their set bits. For 0x22, bits 1 and 5 give ~P & ~S
// & D and P & ~S & D, together ~S & D.
uint32_t apply_rop3(DWORD rop, uint32_t P, uint32_t S, uint32_t D) {
  const int code = int((rop >> 16) & 0xFF);
  switch (code) {
    case 0xCC: return S;
    case 0xF0: return P;
    case 0x55: return ~D & 0xFFFFFF;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0x66: return (S ^ D) & 0xFFFFFF;
    case 0x88: return S & D;
    case 0xEE: return S | D;
    case 0x5A: return (P ^ D) & 0xFFFFFF;
    default: break;
  }
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (code & (1 << i)) r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
  return r & 0xFFFFFF;
}

// The source matters only if flipping S changes the table. The shift by 2 lines up the entries
// with S = 1 against those with S = 0: 0xCC compares 0x33 with 0 and needs a source, 0xF0 compares
// 0x30 with 0x30 and does not. BitBlt and StretchBlt use this to accept a missing source DC.
bool rop_uses_src(DWORD rop) {
  int c = int((rop >> 16) & 0xFF);
  return ((c >> 2) & 0x33) != (c & 0x33);
}
// The same test for P, the top index bit: high half against low half. 0xF0 compares 15 with 0 and
// needs the brush, 0xCC compares 12 with 12 and does not.
bool rop_uses_pat(DWORD rop) {
  int c = int((rop >> 16) & 0xFF);
  return ((c >> 4) & 0x0F) != (c & 0x0F);
}
// The same test for D, the lowest index bit: odd entries against even ones. 0x55 compares 0 with
// 0x55, so the target is read.
bool rop_uses_dst(DWORD rop) {
  int c = int((rop >> 16) & 0xFF);
  return ((c >> 1) & 0x55) != (c & 0x55);
}

namespace {

// Hatches repeat every 8 pixels, so only the low three bits of a coordinate count.
bool hatch_bit(int style, int x, int y) {
  x &= 7;
  y &= 7;
  switch (style) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
  }
}

// The colour a paint puts at a target pixel; false when it leaves the pixel alone.
inline bool paint_at(const Paint& p, int x, int y, uint32_t* out) {
  switch (p.kind) {
    case Paint::None: return false;
    case Paint::Solid: *out = p.color; return true;
    case Paint::Pattern: {
      const Brush* b = p.brush;
      // Masking with 7 also wraps negative offsets correctly: one pixel left of the origin is -1 &
      // 7 = 7, the last column of the tile.
      int px = (x - p.org.x) & 7, py = (y - p.org.y) & 7;
      if (b->style == BS_HATCHED) {
        if (hatch_bit(b->hatch, px, py)) {
          *out = p.color;
          return true;
        }
        if (!p.hatch_opaque) return false;
        *out = p.bg;
        return true;
      }
      uint32_t c = b->pattern[size_t(py * 8 + px)];
      // In a monochrome pattern 0 takes the text colour and any other value the background colour.
      if (b->mono_pattern) c = c ? p.bg : p.fg;
      *out = p.mono_target ? mono_of(c) : c;
      return true;
    }
  }
  return false;
}

}  // namespace

// On a monochrome target the colour is reduced before the ROP is applied, so the operation works
// on the same values that the bitmap holds.
Paint paint_for_color(DC* dc, COLORREF c) {
  Paint p;
  p.kind = Paint::Solid;
  p.color = to_px(c);
  p.mono_target = dc->target && dc->target->mono;
  if (p.mono_target) p.color = mono_of(p.color);
  p.rop2 = dc->a.rop2;
  return p;
}

// An unknown handle or a null brush gives a default Paint, which draws nothing. The Paint points
// into the GDI object, so it must not outlive the brush.
Paint paint_for_brush(DC* dc, HBRUSH h) {
  Paint p;
  p.rop2 = dc->a.rop2;
  p.mono_target = dc->target && dc->target->mono;
  GdiObject* o = obj_get(h, ObjKind::Brush);
  // A small number that is no brush handle means a system colour plus one, as Windows has it: 6
  // stands for sys_color(5).
  if (!o && h >= 1 && h <= COLOR_ENDCOLORS + 1) return paint_for_color(dc, sys_color(h - 1));
  if (!o || o->brush.style == BS_NULL) return p;
  p.brush = &o->brush;
  p.fg = to_px(dc->a.text);
  p.bg = to_px(dc->a.bk);
  if (p.mono_target) {
    p.fg = mono_of(p.fg);
    p.bg = mono_of(p.bg);
  }
  p.org = dc->a.brush_org;
  p.hatch_opaque = dc->a.bk_mode == OPAQUE;
  if (o->brush.style == BS_SOLID) {
    p.kind = Paint::Solid;
    p.color = to_px(o->brush.color);
    if (p.mono_target) p.color = mono_of(p.color);
  } else {
    p.kind = Paint::Pattern;
    p.color = to_px(o->brush.color);
    if (p.mono_target) p.color = mono_of(p.color);
  }
  return p;
}

// Paints the half-open run x0 <= x < x1 of row y. The row is checked against the bitmap, but
// columns are limited only by the clip rectangles, which must therefore lie within its width. They
// must not overlap either, or R2_NOT would hit the shared pixels twice.
void fill_span(DC* dc, const Paint& p, int y, int x0, int x1) {
  if (p.kind == Paint::None || x1 <= x0) return;
  // Has to come before eff_rects is read; blit and DrawIcon keep the same order.
  dc_clip(dc);
  Bitmap* t = dc->target.get();
  if (!t || y < 0 || y >= t->height) return;
  uint32_t* row = nullptr;
  for (const RECT& r : dc->eff_rects) {
    if (y < r.top || y >= r.bottom) continue;
    int a = std::max(x0, int(r.left)), b = std::min(x1, int(r.right));
    if (a >= b) continue;
    // The flush waits until a clip rectangle meets the run. A row still null at the end means
    // nothing was touched and nothing needs marking dirty.
    if (!row) {
      cairo_surface_flush(t->surface);
      row = t->row(y);
    }
    for (int x = a; x < b; ++x) {
      uint32_t c;
      if (!paint_at(p, x, y, &c)) continue;
      uint32_t v = p.rop2 == R2_COPYPEN ? c : apply_rop2(p.rop2, c, row[x] & 0xFFFFFF);
      row[x] = t->mono ? mono_of(v) : v;
    }
  }
  if (row) cairo_surface_mark_dirty(t->surface);
}

void fill_rect_target(DC* dc, const Paint& p, RECT rc) {
  for (int y = rc.top; y < rc.bottom; ++y) fill_span(dc, p, y, rc.left, rc.right);
}

// Expects target coordinates. FillRgn and PaintRgn do not use it, because a region object holds
// logical ones that need converting first.
void fill_region_target(DC* dc, const Paint& p, const Region& rg) {
  for (int i = 0; i < rg.count(); ++i) fill_rect_target(dc, p, rg.rect(i));
}

void put_pixel(DC* dc, const Paint& p, int x, int y) { fill_span(dc, p, y, x, x + 1); }

namespace {

// ---- A mask of the pixels a figure covers: 1 brush, 2 pen, 3 pen gap (styled pens) ----
struct Grid {
  // Half-open, in target coordinates. Cells are stored row by row, and 0 means untouched.
  RECT box{};
  std::vector<uint8_t> c;
  explicit Grid(RECT b) : box(b) {
    // A reversed box would give a negative size, which becomes a huge allocation once cast to
    // size_t.
    if (rect_empty(box)) box = RECT{0, 0, 0, 0};
    c.assign(size_t(rw(box)) * size_t(rh(box)), 0);
  }
  // Writes outside the box are dropped, so strokes and fills may run past the visible area without
  // clipping themselves.
  void set(int x, int y, uint8_t v) {
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return;
    c[size_t(y - box.top) * rw(box) + (x - box.left)] = v;
  }
  uint8_t get(int x, int y) const {
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return 0;
    return c[size_t(y - box.top) * rw(box) + (x - box.left)];
  }
  // Joins neighbouring cells of equal value into runs: 2 2 2 1 1 becomes one pen call of 3 pixels
  // and one brush call of 2.
  void emit(DC* dc, const Paint& brush, const Paint& pen, const Paint& gap) const {
    for (int y = box.top; y < box.bottom; ++y) {
      int x = box.left;
      while (x < box.right) {
        uint8_t v = get(x, y);
        int e = x + 1;
        while (e < box.right && get(e, y) == v) ++e;
        if (v == 1) fill_span(dc, brush, y, x, e);
        else if (v == 2) fill_span(dc, pen, y, x, e);
        else if (v == 3) fill_span(dc, gap, y, x, e);
        x = e;
      }
    }
  }
};

struct PenInfo {
  bool null = true;
  int width = 1;
  int style = PS_SOLID;
  Paint paint;
  Paint gap;  // the gaps of styled pens: the background colour when opaque
};

// A missing pen or PS_NULL leaves null set, and callers then skip the stroke. Widths 0 and 1 mean
// one pixel in every mapping mode; wider pens scale with the x axis but stay at least one pixel
// wide.
PenInfo pen_info(DC* dc) {
  PenInfo pi;
  GdiObject* o = obj_get(dc->a.pen, ObjKind::Pen);
  if (!o || o->pen.style == PS_NULL) return pi;
  pi.null = false;
  pi.style = o->pen.style;
  pi.width = o->pen.width <= 1 ? 1 : std::max(1, lx_to_dx_len(dc, o->pen.width));
  pi.paint = paint_for_color(dc, o->pen.color);
  // In transparent mode gap stays a Paint that draws nothing, so the target shows between the
  // dashes.
  if (pi.style >= PS_DASH && pi.style <= PS_DASHDOTDOT && dc->a.bk_mode == OPAQUE)
    pi.gap = paint_for_color(dc, dc->a.bk);
  return pi;
}

// Dash patterns (on, off, ...) in pixels.
const std::vector<int>& dash_pattern(int style) {
  static const std::vector<int> dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6}, dashdotdot{9, 3, 3, 3, 3, 3}, solid{};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashdot;
    case PS_DASHDOTDOT: return dashdotdot;
    default: return solid;
  }
}

// Walks through a dash pattern, one call of on() for each plotted point. Even entries are on, odd
// ones off: {18, 6} gives 18 times true, 6 times false, then starts again. Patterns need an even
// length, or the alternation would break at the wrap.
struct DashState {
  int index = 0;
  // -1 means not started; the first call loads the first length.
  int left = -1;
  bool on(const std::vector<int>& pat) {
    if (pat.empty()) return true;
    if (left < 0) left = pat[0];
    bool is_on = (index % 2) == 0;
    if (--left <= 0) {
      index = (index + 1) % int(pat.size());
      left = pat[size_t(index)];
    }
    return is_on;
  }
};

// Bresenham from a to b without b.
template <class F>
void line_points(POINT a, POINT b, F&& f) {
  int x = a.x, y = a.y;
  const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  // Moves one pixel per step along the longer axis, while the error term decides when the shorter
  // axis follows. Two equal points plot nothing.
  if (dx >= dy) {
    int err = 2 * dy - dx;
    for (int i = 0; i < dx; ++i) {
      f(x, y);
      // The direction decides an exact tie, so a line and its reverse share the pixels between
      // their ends: (0,0) to (4,2) plots (0,0) (1,0) (2,1) (3,1), and the way back plots (4,2)
      // (3,1) (2,1) (1,0).
      if (err > 0 || (err == 0 && sx < 0)) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      x += sx;
    }
  } else {
    int err = 2 * dx - dy;
    for (int i = 0; i < dy; ++i) {
      f(x, y);
      if (err > 0 || (err == 0 && sy < 0)) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
}

// Pixels of a pen stroke through target points, into a grid (value 2, gaps 3).
void stroke_into(Grid& g, const PenInfo& pen, const std::vector<POINT>& pts, bool include_last) {
  // One state serves the whole stroke, so dashes run on round corners instead of restarting at
  // each vertex.
  DashState ds;
  const auto& pat = dash_pattern(pen.style);
  const int w = pen.width;
  // The pen is a w x w square: w = 3 covers x - 1 to x + 1, w = 4 covers x - 2 to x + 1.
  const int off = w / 2;
  auto plot = [&](int x, int y) {
    bool on = ds.on(pat);
    uint8_t v = on ? 2 : 3;
    if (w == 1) {
      // A gap does not wipe out a dash pixel set earlier, as where a line crosses itself.
      if (v == 2 || g.get(x, y) != 2) g.set(x, y, v);
      return;
    }
    // Wide pens ignore the dash pattern and come out solid.
    for (int yy = y - off; yy < y - off + w; ++yy)
      for (int xx = x - off; xx < x - off + w; ++xx) g.set(xx, yy, 2);
  };
  // Each segment leaves out its end, which the next one plots as its start, so a vertex uses up
  // the dash pattern only once. Just the very last point depends on include_last.
  for (size_t i = 1; i < pts.size(); ++i) line_points(pts[i - 1], pts[i], plot);
  if (include_last && !pts.empty()) plot(pts.back().x, pts.back().y);
}

// The + 1 makes right and bottom exclusive with the last point still inside; grow leaves room for
// the pen on each side.
RECT points_box(const std::vector<POINT>& pts, int grow) {
  RECT b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (auto& p : pts) {
    b.left = std::min(b.left, int(p.x));
    b.top = std::min(b.top, int(p.y));
    b.right = std::max(b.right, int(p.x) + 1);
    b.bottom = std::max(b.bottom, int(p.y) + 1);
  }
  // Must stay ahead of the growing: with no points the limits still hold their extreme start
  // values, and adding to those would overflow.
  if (pts.empty()) return RECT{0, 0, 0, 0};
  b.left -= grow;
  b.top -= grow;
  b.right += grow;
  b.bottom += grow;
  return b;
}

// The grid limited to what can be seen, so huge figures stay cheap.
RECT visible_box(DC* dc, RECT b) {
  RECT vis = dc_clip(dc).box();
  return rect_intersect(b, vis);
}

// lp_to_dp applies the DC's mapping; the origin then shifts the device point to its place in the
// target bitmap.
POINT to_target(DC* dc, int x, int y) {
  POINT p = lp_to_dp(dc, x, y);
  return POINT{p.x + dc->origin.x, p.y + dc->origin.y};
}

RECT rect_to_target(DC* dc, int l, int t, int r, int b) {
  RECT d = lrect_to_drect(dc, l, t, r, b);
  OffsetRect(&d, dc->origin.x, dc->origin.y);
  return d;
}

struct Ellipse {
  double cx, cy, a, b;
  // Tests the pixel's centre. With no radius left nothing is inside, so under a pen as wide as
  // half the figure draw_figure treats every covered pixel as rim.
  bool inside(int x, int y) const {
    if (a <= 0 || b <= 0) return false;
    double dx = (x + 0.5 - cx) / a, dy = (y + 0.5 - cy) / b;
    return dx * dx + dy * dy <= 1.0 + 1e-9;
  }
};

Ellipse ellipse_of(RECT r) {
  return Ellipse{(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, rw(r) / 2.0, rh(r) / 2.0};
}

enum class Figure { Ellipse, Pie, Chord, Arc, RoundRect, Rect };

struct Sector {
  double start = 0, span = 2 * M_PI;  // screen angles, counter-clockwise
  bool full = true;
  bool contains(double dx, double dy) const {
    if (full) return true;
    double ang = std::atan2(-dy, dx);
    // Both angles lie between -pi and pi, so adding 4 pi keeps the sum positive and fmod yields
    // the counter-clockwise distance from start. From 170 degrees to -170 degrees that is 20.
    double rel = std::fmod(ang - start + 4 * M_PI, 2 * M_PI);
    return rel <= span + 1e-12;
  }
};

// dy is negated because y grows downwards on the screen while the angles run counter-clockwise.
double screen_angle(double dx, double dy) { return std::atan2(-dy, dx); }

// The point where the ray from the centre through (px, py) meets the ellipse, as a pixel on the rim.
POINT rim_point(const Ellipse& e, RECT box, double px, double py) {
  double dx = px - e.cx, dy = py - e.cy;
  // A radial point right on the centre has no direction; it is taken as pointing right, which also
  // avoids a division by zero.
  if (dx == 0 && dy == 0) dx = 1;
  double t = 1.0 / std::sqrt((dx / e.a) * (dx / e.a) + (dy / e.b) * (dy / e.b));
  double x = e.cx + t * dx, y = e.cy + t * dy;
  // Shifts the rim inwards to the last pixel within the box. For a box from 0 to 10, x = 10 on the
  // right gives pixel 9 and x = 0 on the left gives pixel 0.
  int ix = int(std::floor(dx > 0 ? x - 0.5 : dx < 0 ? x + 0.5 - 1e-9 : x));
  int iy = int(std::floor(dy > 0 ? y - 0.5 : dy < 0 ? y + 0.5 - 1e-9 : y));
  ix = std::clamp(ix, int(box.left), int(box.right) - 1);
  iy = std::clamp(iy, int(box.top), int(box.bottom) - 1);
  return POINT{ix, iy};
}

// Draws the closed figures: the brush inside, the pen on the inner rim of the bounding box.
void draw_figure(DC* dc, Figure fig, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int ew = 0,
                 int eh = 0) {
  // Each visible pixel is tested against the outer shape and against the same shape shrunk by the
  // pen width: between the two it is pen, within both it is brush. Straight edges of pies and
  // chords are stroked over that, and the grid is painted once at the end.
  PenInfo pen = pen_info(dc);
  Paint brush = fig == Figure::Arc ? Paint{} : paint_for_brush(dc, dc->a.brush);
  RECT box = rect_to_target(dc, l, t, r, b);
  // With a null pen the last column and row are left out: a 10 x 10 box fills only 9 x 9 pixels.
  if (pen.null) {
    box.right -= 1;
    box.bottom -= 1;
  }
  if (rect_empty(box)) return;
  const int w = pen.null ? 0 : pen.width;
  Ellipse outer = ellipse_of(box);
  Ellipse inner{outer.cx, outer.cy, outer.a - w, outer.b - w};
  Sector sec;
  POINT ps{}, pe{};
  double sx = 0, sy = 0, ex = 0, ey = 0;
  if (fig == Figure::Pie || fig == Figure::Chord || fig == Figure::Arc) {
    POINT s = to_target(dc, x1, y1), e = to_target(dc, x2, y2);
    // Radial points count as pixel centres, as the pixels they are compared with.
    sx = s.x + 0.5;
    sy = s.y + 0.5;
    ex = e.x + 0.5;
    ey = e.y + 0.5;
    double a0 = screen_angle(sx - outer.cx, sy - outer.cy), a1 = screen_angle(ex - outer.cx, ey - outer.cy);
    double span = std::fmod(a1 - a0 + 4 * M_PI, 2 * M_PI);
    // Radial points in the same direction mean the whole ellipse, not an empty arc.
    if (std::fabs(span) < 1e-12 || (s.x == e.x && s.y == e.y)) span = 2 * M_PI;
    sec.full = span >= 2 * M_PI - 1e-12;
    sec.start = a0;
    sec.span = span;
    ps = rim_point(outer, box, sx, sy);
    pe = rim_point(outer, box, ex, ey);
  }
  // Chord: the side of the line from the start to the end point that the arc is on.
  double cax = ps.x + 0.5, cay = ps.y + 0.5, cbx = pe.x + 0.5, cby = pe.y + 0.5;
  // The sign of a cross product tells the side of the chord. The small tolerance keeps pixels
  // whose centre lies on the chord itself.
  auto chord_side = [&](int x, int y) {
    if (sec.full) return true;
    // In y-up coordinates the counter-clockwise arc lies to the right of start -> end.
    double dxl = cbx - cax, dyl = -(cby - cay);
    double vx = x + 0.5 - cax, vy = -(y + 0.5 - cay);
    return dxl * vy - dyl * vx <= 1e-9;
  };
  // Measures from the pixel's centre to the nearest corner ellipse centre. Away from the corners
  // at least one distance is zero and the pixel passes, so only the corners are rounded. Radii are
  // capped at half the box, and a zero radius gives a plain rectangle.
  auto in_round = [&](int x, int y, RECT bx, int rwid, int rhei) {
    if (x < bx.left || x >= bx.right || y < bx.top || y >= bx.bottom) return false;
    double ra = std::min(rwid / 2.0, rw(bx) / 2.0), rb = std::min(rhei / 2.0, rh(bx) / 2.0);
    if (ra <= 0 || rb <= 0) return true;
    double px = x + 0.5, py = y + 0.5;
    double cx = px < bx.left + ra ? bx.left + ra : px > bx.right - ra ? bx.right - ra : px;
    double cy = py < bx.top + rb ? bx.top + rb : py > bx.bottom - rb ? bx.bottom - rb : py;
    double dx = (px - cx) / ra, dy = (py - cy) / rb;
    return dx * dx + dy * dy <= 1.0 + 1e-9;
  };
  int rew = 0, reh = 0;
  if (fig == Figure::RoundRect) {
    rew = lx_to_dx_len(dc, ew);
    reh = ly_to_dy_len(dc, eh);
  }
  RECT ibox{box.left + w, box.top + w, box.right - w, box.bottom - w};
  auto in_outer = [&](int x, int y) {
    switch (fig) {
      case Figure::Rect: return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      case Figure::RoundRect: return in_round(x, y, box, rew, reh);
      case Figure::Ellipse: return outer.inside(x, y);
      case Figure::Pie:
      case Figure::Arc: return outer.inside(x, y) && sec.contains(x + 0.5 - outer.cx, y + 0.5 - outer.cy);
      case Figure::Chord: return outer.inside(x, y) && chord_side(x, y);
    }
    return false;
  };
  auto in_inner = [&](int x, int y) {
    switch (fig) {
      case Figure::Rect: return x >= ibox.left && x < ibox.right && y >= ibox.top && y < ibox.bottom;
      // Corner sizes are full diameters, so the pen takes off its width twice: a 20 pixel corner
      // under a 3 pixel pen leaves 14 for the inside.
      case Figure::RoundRect: return in_round(x, y, ibox, std::max(rew - 2 * w, 0), std::max(reh - 2 * w, 0));
      default: return inner.inside(x, y);
    }
  };
  Grid g(visible_box(dc, box));
  if (rect_empty(g.box)) return;
  const bool styled = !pen.null && pen.style >= PS_DASH && pen.style <= PS_DASHDOTDOT;
  for (int y = g.box.top; y < g.box.bottom; ++y)
    for (int x = g.box.left; x < g.box.right; ++x) {
      if (!in_outer(x, y)) continue;
      bool rim = w > 0 && !in_inner(x, y);
      g.set(x, y, rim ? 2 : (fig == Figure::Arc ? 0 : 1));
    }
  if (fig == Figure::Arc) {
    // An arc is only its rim: clear what the loop marked as inside.
    for (auto& v : g.c)
      if (v == 1) v = 0;
  }
  // A full sweep has no radii and no chord, so nothing straight is added.
  if (!pen.null && !sec.full && (fig == Figure::Pie || fig == Figure::Chord)) {
    PenInfo solid = pen;
    solid.style = PS_SOLID;
    // The chord's straight edge and the pie's radii sit on the inside of the figure.
    if (fig == Figure::Pie) {
      POINT c{int(std::floor(outer.cx)), int(std::floor(outer.cy))};
      c.x = std::clamp(int(c.x), int(box.left), int(box.right) - 1);
      c.y = std::clamp(int(c.y), int(box.top), int(box.bottom) - 1);
      stroke_into(g, solid, {c, ps}, true);
      stroke_into(g, solid, {c, pe}, true);
    } else {
      stroke_into(g, solid, {ps, pe}, true);
    }
  }
  if (styled && (fig == Figure::Rect)) {
    // Styled pens run round the frame.
    for (auto& v : g.c)
      if (v == 2) v = 0;
    // The path comes back to its first corner but leaves out the last point, so that corner is
    // plotted once and the dashes form one sequence.
    std::vector<POINT> pts{{box.left, box.top},
                           {box.right - 1, box.top},
                           {box.right - 1, box.bottom - 1},
                           {box.left, box.bottom - 1},
                           {box.left, box.top}};
    PenInfo p1 = pen;
    p1.width = 1;
    stroke_into(g, p1, pts, false);
  }
  g.emit(dc, brush, pen.paint, pen.gap);
}

// This grid never holds the value 1, so the brush given to emit can be an empty Paint.
void draw_polyline(DC* dc, const std::vector<POINT>& pts, bool include_last) {
  PenInfo pen = pen_info(dc);
  if (pen.null || pts.size() < 2) return;
  RECT b = visible_box(dc, points_box(pts, pen.width));
  if (rect_empty(b)) return;
  Grid g(b);
  stroke_into(g, pen, pts, include_last);
  g.emit(dc, Paint{}, pen.paint, pen.gap);
}

// For each row it collects where edges cross the height of the pixel centres, sorts the crossings
// and fills between neighbours that count as inside. All polygons share one list, so one lying
// within another can cut a hole, depending on the fill mode.
void fill_polygons(DC* dc, Grid& g, const std::vector<std::vector<POINT>>& polys, int mode) {
  for (int y = g.box.top; y < g.box.bottom; ++y) {
    const double sy = y + 0.5;
    std::vector<std::pair<double, int>> xs;  // crossing and direction
    for (auto& poly : polys) {
      const size_t n = poly.size();
      for (size_t i = 0; i < n; ++i) {
        POINT a = poly[i], b = poly[(i + 1) % n];
        // A horizontal edge crosses no row, and skipping it prevents a division by zero below.
        if (a.y == b.y) continue;
        double y0 = a.y, y1 = b.y;
        int dir = 1;
        // Edges are turned to run downwards; dir remembers the original direction for the winding
        // sum.
        if (y0 > y1) {
          std::swap(a, b);
          std::swap(y0, y1);
          dir = -1;
        }
        // Vertices have whole y values and rows are sampled at .5, so no row passes through a
        // vertex and no crossing counts twice.
        if (sy < y0 || sy >= y1) continue;
        double x = a.x + (sy - y0) * double(b.x - a.x) / (y1 - y0);
        xs.emplace_back(x, dir);
      }
    }
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size() + 1 && i < xs.size(); ++i) {
      int before = wind;
      wind += xs[i].second;
      // ALTERNATE fills from the first crossing to the second, the third to the fourth and so on.
      // Otherwise a span is inside while the directions do not add up to 0: two overlapping
      // polygons drawn the same way round reach 2 and stay filled.
      bool in = mode == ALTERNATE ? (i % 2 == 0) : (wind != 0);
      (void)before;
      if (!in || i + 1 >= xs.size()) continue;
      // A pixel belongs to the span if its centre does, right end excluded: crossings at 2.5 and
      // 5.5 give pixels 2, 3 and 4. Fills that share an edge thus neither overlap nor leave a gap.
      int x0 = int(std::ceil(xs[i].first - 0.5)), x1 = int(std::ceil(xs[i + 1].first - 0.5));
      for (int x = std::max(x0, int(g.box.left)); x < std::min(x1, int(g.box.right)); ++x) g.set(x, y, 1);
    }
  }
}

// The stroke goes into the grid after the fill, so pen cells replace brush cells and the brush
// never shows through an XOR pen.
void draw_polygons(DC* dc, const std::vector<std::vector<POINT>>& polys) {
  PenInfo pen = pen_info(dc);
  Paint brush = paint_for_brush(dc, dc->a.brush);
  std::vector<POINT> all;
  for (auto& p : polys) all.insert(all.end(), p.begin(), p.end());
  RECT b = visible_box(dc, points_box(all, pen.null ? 0 : pen.width));
  if (rect_empty(b)) return;
  Grid g(b);
  fill_polygons(dc, g, polys, dc->a.fill_mode);
  if (!pen.null)
    for (auto& p : polys) {
      // The added point closes the outline. It has been plotted as the start already, so
      // include_last is false.
      std::vector<POINT> closed = p;
      if (!closed.empty()) closed.push_back(closed.front());
      stroke_into(g, pen, closed, false);
    }
  g.emit(dc, brush, pen.paint, pen.gap);
}

// ---- Blits ----

struct Pixels {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  // 0 for pixels outside the source bitmap; blit leaves the target alone there.
  std::vector<uint8_t> valid;
};

// Copies a target rectangle of a DC's surface (target coordinates).
Pixels grab(Bitmap* b, RECT r) {
  Pixels p;
  p.w = std::max(rw(r), 0);
  p.h = std::max(rh(r), 0);
  p.px.assign(size_t(p.w) * p.h, 0);
  p.valid.assign(size_t(p.w) * p.h, 0);
  if (!b) return p;
  cairo_surface_flush(b->surface);
  for (int y = 0; y < p.h; ++y) {
    int sy = r.top + y;
    if (sy < 0 || sy >= b->height) continue;
    const uint32_t* row = b->row(sy);
    for (int x = 0; x < p.w; ++x) {
      int sx = r.left + x;
      if (sx < 0 || sx >= b->width) continue;
      p.px[size_t(y) * p.w + x] = row[sx] & 0xFFFFFF;
      p.valid[size_t(y) * p.w + x] = 1;
    }
  }
  return p;
}

// Draws source pixels (already converted for the destination) into dest target rect with a ROP3.
// Source pixel for dest (x, y) is src(sx0 + (x - dx0) * sw / dw, ...) (nearest, mirrored when negative).
void blit(DC* dst, RECT drect, bool dmirror_x, bool dmirror_y, const Pixels* src, int sw, int sh, DWORD rop) {
  Paint pat = rop_uses_pat(rop) ? paint_for_brush(dst, dst->a.brush) : Paint{};
  if (rop_uses_pat(rop) && pat.kind == Paint::None) {
    pat.kind = Paint::Solid;  // a null brush patterns as black... Windows uses the brush; keep black
    pat.color = 0;
  }
  const int dw = rw(drect), dh = rh(drect);
  if (dw <= 0 || dh <= 0) return;
  dc_clip(dst);
  Bitmap* t = dst->target.get();
  cairo_surface_flush(t->surface);
  for (const RECT& cr : dst->eff_rects) {
    RECT r = rect_intersect(cr, drect);
    if (rect_empty(r)) continue;
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = t->row(y);
      int iy = y - drect.top;
      if (dmirror_y) iy = dh - 1 - iy;
      int sy = src ? int((long long)iy * sh / dh) : 0;
      for (int x = r.left; x < r.right; ++x) {
        uint32_t S = 0;
        if (src) {
          int ix = x - drect.left;
          if (dmirror_x) ix = dw - 1 - ix;
          int sx = int((long long)ix * sw / dw);
          size_t k = size_t(sy) * src->w + sx;
          // Has to come before px is read. A pixel skipped here keeps its old target value
          // whatever the ROP.
          if (sx < 0 || sy < 0 || sx >= src->w || sy >= src->h || !src->valid[k]) continue;
          S = src->px[k];
        }
        uint32_t P = 0;
        if (pat.kind != Paint::None) paint_at(pat, x, y, &P);
        uint32_t v = apply_rop3(rop, P, S, row[x] & 0xFFFFFF);
        row[x] = t->mono ? mono_of(v) : v;
      }
    }
  }
  cairo_surface_mark_dirty(t->surface);
}

// Converts grabbed source pixels for the destination's colour format.
void convert_for(DC* src, DC* dst, Pixels& p) {
  const bool smono = src->target && src->target->mono;
  const bool dmono = dst->target && dst->target->mono;
  // From monochrome to colour, 0 becomes the destination DC's text colour and the rest its
  // background colour. The other way it is the source DC's background colour that counts: equal
  // pixels turn white, all others black. Like formats pass unchanged.
  if (smono && !dmono) {
    uint32_t fg = to_px(dst->a.text), bg = to_px(dst->a.bk);
    for (auto& c : p.px) c = c ? bg : fg;
  } else if (!smono && dmono) {
    uint32_t bk = to_px(src->a.bk);
    for (auto& c : p.px) c = c == bk ? 0xFFFFFF : 0;
  }
}

bool stretch(DC* dst, int xd, int yd, int wd, int hd, DC* src, int xs, int ys, int ws, int hs, DWORD rop) {
  // Destination in target coordinates.
  POINT d0 = to_target(dst, xd, yd), d1 = to_target(dst, xd + wd, yd + hd);
  // A far corner left of or above the near one means a mirrored axis, from a negative size or an
  // upward y axis. If the source is mirrored too, the two cancel out, hence the toggles below.
  bool mx = d1.x < d0.x, my = d1.y < d0.y;
  RECT drect{std::min(d0.x, d1.x), std::min(d0.y, d1.y), std::max(d0.x, d1.x), std::max(d0.y, d1.y)};
  if (!src || !rop_uses_src(rop)) {
    blit(dst, drect, false, false, nullptr, 1, 1, rop);
    return true;
  }
  POINT s0 = to_target(src, xs, ys), s1 = to_target(src, xs + ws, ys + hs);
  if (s1.x < s0.x) mx = !mx;
  if (s1.y < s0.y) my = !my;
  RECT srect{std::min(s0.x, s1.x), std::min(s0.y, s1.y), std::max(s0.x, s1.x), std::max(s0.y, s1.y)};
  // The source is copied before anything is drawn, so both DCs may share a bitmap and the
  // rectangles may overlap.
  Pixels p = grab(src->target.get(), srect);
  convert_for(src, dst, p);
  blit(dst, drect, mx, my, &p, p.w, p.h, rop);
  return true;
}

// ---- DIBs ----
struct Dib {
  int w = 0, h = 0;
  bool top_down = false;
  int bits = 0;
  std::vector<uint32_t> palette;  // pixels
  const BYTE* data = nullptr;
  int stride = 0;
  // Set only when the format is supported and bits were given; callers test it before they read
  // data.
  bool ok = false;
};

// The header is read with memcpy, so bmi needs no alignment. Its first DWORD, the header size,
// tells the 12-byte core header from info headers of 40 bytes or more and also shows where the
// colour table starts. Compressed data and depths other than 1, 4, 8, 24 or 32 bits return with ok
// false.
Dib parse_dib(const BITMAPINFO* bmi, const void* bits, UINT usage, DC* dc) {
  Dib d;
  if (!bmi) return d;
  const BYTE* hdr = reinterpret_cast<const BYTE*>(bmi);
  DWORD size;
  std::memcpy(&size, hdr, 4);
  const BYTE* pal = hdr + size;
  int ncolors = 0;
  if (size == 12) {
    BITMAPCOREHEADER ch;
    std::memcpy(&ch, hdr, sizeof ch);
    d.w = ch.bcWidth;
    d.h = ch.bcHeight;
    d.bits = ch.bcBitCount;
    // A core header has no colour count, so the table is taken as full: 1 << bits entries of three
    // bytes, blue first.
    ncolors = d.bits <= 8 ? 1 << d.bits : 0;
    for (int i = 0; i < ncolors; ++i)
      d.palette.push_back((uint32_t(pal[i * 3 + 2]) << 16) | (uint32_t(pal[i * 3 + 1]) << 8) | pal[i * 3]);
  } else if (size >= 40) {
    BITMAPINFOHEADER ih;
    std::memcpy(&ih, hdr, sizeof ih);
    if (ih.biCompression != BI_RGB) return d;
    d.w = ih.biWidth;
    d.h = ih.biHeight < 0 ? -ih.biHeight : ih.biHeight;
    d.top_down = ih.biHeight < 0;
    d.bits = ih.biBitCount;
    // A biClrUsed of 0 means a full table, 256 entries at 8 bits. Deeper formats carry their
    // colours in the pixels.
    ncolors = d.bits <= 8 ? (ih.biClrUsed ? int(ih.biClrUsed) : 1 << d.bits) : 0;
    for (int i = 0; i < ncolors; ++i) {
      // In this mode the table holds 16-bit indices, two bytes apart, instead of four-byte
      // colours.
      if (usage == DIB_PAL_COLORS) {
        WORD idx;
        std::memcpy(&idx, pal + i * 2, 2);
        // Palette indices into the default palette: grey levels.
        uint32_t v = d.bits == 1 ? (idx ? 0xFFFFFF : 0) : (idx & 0xFF) * 0x010101u;
        d.palette.push_back(v);
      } else {
        d.palette.push_back((uint32_t(pal[i * 4 + 2]) << 16) | (uint32_t(pal[i * 4 + 1]) << 8) | pal[i * 4]);
      }
    }
  } else {
    return d;
  }
  (void)dc;
  if (d.w <= 0 || d.h <= 0 || !(d.bits == 1 || d.bits == 4 || d.bits == 8 || d.bits == 24 || d.bits == 32))
    return d;
  // Rows are padded to four bytes: 10 pixels at 24 bits are 240 bits, and (240 + 31) / 32 * 4
  // gives 32 bytes for 30 bytes of colour.
  d.stride = ((d.w * d.bits + 31) / 32) * 4;
  d.data = static_cast<const BYTE*>(bits);
  d.ok = d.data != nullptr;
  return d;
}

// Pixel of DIB row r (0 = the row stored first) at x.
uint32_t dib_pixel(const Dib& d, int r, int x) {
  const BYTE* row = d.data + size_t(r) * d.stride;
  // An index beyond a short colour table gives black instead of a read past its end.
  auto pal = [&](unsigned i) { return i < d.palette.size() ? d.palette[i] : 0u; };
  switch (d.bits) {
    case 1: return pal((row[x >> 3] >> (7 - (x & 7))) & 1);
    // The left pixel of a pair is in the high half: byte 0x3A gives index 3 at even x and 10 at
    // odd x.
    case 4: return pal((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    case 8: return pal(row[x]);
    case 24: return (uint32_t(row[x * 3 + 2]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3];
    case 32: return (uint32_t(row[x * 4 + 2]) << 16) | (uint32_t(row[x * 4 + 1]) << 8) | row[x * 4];
  }
  return 0;
}

// Image row y (0 = top) of a DIB is stored at index...
int dib_store_row(const Dib& d, int y) { return d.top_down ? y : d.h - 1 - y; }

}  // namespace

}  // namespace win::gdi

using namespace win;
using namespace win::gdi;

// Declares dc in the calling function and leaves with ret if the handle is unknown. It relies on a
// parameter called hdc and expands to several statements, so it belongs at the top of a body, not
// under an if.
#define DC_OR(ret)      \
  DC* dc = dc_get(hdc); \
  if (!dc) return ret;

extern "C" {

// The old position comes back as two 16-bit halves, so larger coordinates are cut; MoveToEx
// returns them whole.
DWORD MoveTo(HDC hdc, int x, int y) {
  DC_OR(0)
  POINT old = dc->a.pos;
  dc->a.pos = POINT{x, y};
  return DWORD(MAKELONG(old.x, old.y));
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  DC_OR(FALSE)
  if (old) *old = dc->a.pos;
  dc->a.pos = POINT{x, y};
  return TRUE;
}

// The end pixel is left to the next line, so a chain of LineTo calls in XOR mode does not draw a
// joint twice. The position moves on even when a null pen draws nothing.
BOOL LineTo(HDC hdc, int x, int y) {
  DC_OR(FALSE)
  POINT a = to_target(dc, dc->a.pos.x, dc->a.pos.y), b = to_target(dc, x, y);
  draw_polyline(dc, {a, b}, false);
  dc->a.pos = POINT{x, y};
  return TRUE;
}

// Also leaves out its last point, and neither reads nor moves the current position.
BOOL Polyline(HDC hdc, const POINT* pts, int n) {
  DC_OR(FALSE)
  if (!pts || n < 2) return FALSE;
  std::vector<POINT> v;
  for (int i = 0; i < n; ++i) v.push_back(to_target(dc, pts[i].x, pts[i].y));
  draw_polyline(dc, v, false);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int n) {
  DC_OR(FALSE)
  if (!pts || n < 2) return FALSE;
  std::vector<POINT> v;
  for (int i = 0; i < n; ++i) v.push_back(to_target(dc, pts[i].x, pts[i].y));
  draw_polygons(dc, {v});
  return TRUE;
}

// The points of all polygons follow one another in pts, and counts says how many belong to each.
// They go to draw_polygons together so that overlaps obey the fill mode.
BOOL PolyPolygon(HDC hdc, const POINT* pts, const int* counts, int npolys) {
  DC_OR(FALSE)
  if (!pts || !counts || npolys <= 0) return FALSE;
  std::vector<std::vector<POINT>> polys;
  const POINT* p = pts;
  for (int i = 0; i < npolys; ++i) {
    std::vector<POINT> v;
    for (int k = 0; k < counts[i]; ++k) v.push_back(to_target(dc, p[k].x, p[k].y));
    p += counts[i];
    polys.push_back(std::move(v));
  }
  draw_polygons(dc, polys);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  DC_OR(FALSE)
  draw_figure(dc, Figure::Rect, l, t, r, b, 0, 0, 0, 0);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) {
  DC_OR(FALSE)
  draw_figure(dc, Figure::RoundRect, l, t, r, b, 0, 0, 0, 0, w, h);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
  DC_OR(FALSE)
  draw_figure(dc, Figure::Ellipse, l, t, r, b, 0, 0, 0, 0);
  return TRUE;
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  DC_OR(FALSE)
  draw_figure(dc, Figure::Arc, l, t, r, b, x1, y1, x2, y2);
  return TRUE;
}

BOOL Pie(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  DC_OR(FALSE)
  draw_figure(dc, Figure::Pie, l, t, r, b, x1, y1, x2, y2);
  return TRUE;
}

BOOL Chord(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  DC_OR(FALSE)
  draw_figure(dc, Figure::Chord, l, t, r, b, x1, y1, x2, y2);
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
  DC_OR(0)
  if (!rc) return 0;
  Paint p = paint_for_brush(dc, hbr);
  // The DC's ROP2 must not apply here: FillRect covers the target even while an XOR mode is
  // selected.
  p.rop2 = R2_COPYPEN;
  fill_rect_target(dc, p, rect_to_target(dc, rc->left, rc->top, rc->right, rc->bottom));
  return 1;
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
  DC_OR(0)
  if (!rc) return 0;
  Paint p = paint_for_brush(dc, hbr);
  p.rop2 = R2_COPYPEN;
  RECT r = rect_to_target(dc, rc->left, rc->top, rc->right, rc->bottom);
  if (rect_empty(r)) return 1;
  // Sides are one target pixel thick in every mapping mode. The upright ones stop short of the top
  // and bottom rows, and the tests on rh and rw drop the opposite side of a frame only one pixel
  // high or wide.
  fill_rect_target(dc, p, RECT{r.left, r.top, r.right, r.top + 1});
  if (rh(r) > 1) fill_rect_target(dc, p, RECT{r.left, r.bottom - 1, r.right, r.bottom});
  fill_rect_target(dc, p, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1});
  if (rw(r) > 1) fill_rect_target(dc, p, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1});
  return 1;
}

void InvertRect(HDC hdc, const RECT* rc) {
  DC* dc = dc_get(hdc);
  if (!dc || !rc) return;
  // R2_NOT ignores the colour, so 0 merely yields a solid Paint. Inverting the same rectangle
  // again restores it.
  Paint p = paint_for_color(dc, 0);
  p.rop2 = R2_NOT;
  fill_rect_target(dc, p, rect_to_target(dc, rc->left, rc->top, rc->right, rc->bottom));
}

void DrawFocusRect(HDC hdc, const RECT* rc) {
  DC* dc = dc_get(hdc);
  if (!dc || !rc) return;
  RECT r = rect_to_target(dc, rc->left, rc->top, rc->right, rc->bottom);
  Paint p = paint_for_color(dc, 0);
  p.rop2 = R2_NOT;
  // Inverts every second pixel, so the same call again erases the frame. This works only if no
  // pixel is visited twice in one call: the upright sides skip the corners, and a rectangle one
  // pixel high or wide skips its opposite edge.
  auto dot = [&](int x, int y) {
    if (((x + y) & 1) == 0) put_pixel(dc, p, x, y);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    if (rh(r) > 1) dot(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (rw(r) > 1) dot(r.right - 1, y);
  }
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  DC_OR(FALSE)
  POINT a = to_target(dc, x, y), b = to_target(dc, x + w, y + h);
  RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  blit(dc, r, false, false, nullptr, 1, 1, rop);
  return TRUE;
}

BOOL BitBlt(HDC hdcDest, int xd, int yd, int w, int h, HDC hdcSrc, int xs, int ys, DWORD rop) {
  DC* dst = dc_get(hdcDest);
  if (!dst) return FALSE;
  DC* src = dc_get(hdcSrc);
  if (rop_uses_src(rop) && !src) return FALSE;
  int ws = w, hs = h;
  if (src && (src->a.map_mode != MM_TEXT || dst->a.map_mode != MM_TEXT)) {
    // Same device size on both sides: the source extent follows from the destination's.
    int dwd = lx_to_dx_len(dst, w), dhd = ly_to_dy_len(dst, h);
    // The difference of two converted points drops the source's origin and leaves only the length.
    POINT z = dp_to_lp(src, 0, 0), e = dp_to_lp(src, dwd, dhd);
    ws = e.x - z.x;
    hs = e.y - z.y;
    if (ws < 0) ws = -ws;
    if (hs < 0) hs = -hs;
  }
  return stretch(dst, xd, yd, w, h, src, xs, ys, ws, hs, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC hdcDest, int xd, int yd, int wd, int hd, HDC hdcSrc, int xs, int ys, int ws, int hs,
                DWORD rop) {
  DC* dst = dc_get(hdcDest);
  if (!dst) return FALSE;
  DC* src = dc_get(hdcSrc);
  if (rop_uses_src(rop) && !src) return FALSE;
  return stretch(dst, xd, yd, wd, hd, src, xs, ys, ws, hs, rop) ? TRUE : FALSE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) {
  DC_OR(CLR_INVALID)
  POINT p = to_target(dc, x, y);
  if (!dc_clip(dc).contains(p.x, p.y)) return CLR_INVALID;
  Paint pt = paint_for_color(dc, c);
  pt.rop2 = R2_COPYPEN;
  put_pixel(dc, pt, p.x, p.y);
  // Returns the colour as drawn, which on a monochrome bitmap can differ from c.
  return to_cr(pt.color);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DC_OR(CLR_INVALID)
  POINT p = to_target(dc, x, y);
  if (!dc_clip(dc).contains(p.x, p.y) || !dc->target) return CLR_INVALID;
  cairo_surface_flush(dc->target->surface);
  return to_cr(dc->target->row(p.y)[p.x] & 0xFFFFFF);
}

// Spreads over the four direct neighbours until it meets the border colour or the clip edge.
// Pixels are only marked on the way and painted at the end, so the brush cannot disturb colours
// that are still to be tested.
BOOL FloodFill(HDC hdc, int x, int y, COLORREF border) {
  DC_OR(FALSE)
  POINT s = to_target(dc, x, y);
  const Region& clip = dc_clip(dc);
  if (!clip.contains(s.x, s.y)) return FALSE;
  Bitmap* t = dc->target.get();
  cairo_surface_flush(t->surface);
  uint32_t bpx = to_px(border);
  if (t->mono) bpx = mono_of(bpx);
  if ((t->row(s.y)[s.x] & 0xFFFFFF) == bpx) return FALSE;
  RECT box = clip.box();
  Grid g(box);
  std::deque<POINT> q{s};
  g.set(s.x, s.y, 1);
  while (!q.empty()) {
    POINT p = q.front();
    q.pop_front();
    const POINT nb[4] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
    for (POINT n : nb) {
      if (n.x < box.left || n.x >= box.right || n.y < box.top || n.y >= box.bottom) continue;
      if (g.get(n.x, n.y) || !clip.contains(n.x, n.y)) continue;
      if ((t->row(n.y)[n.x] & 0xFFFFFF) == bpx) continue;
      // Marked when queued, not when taken out, so no pixel enters the queue twice.
      g.set(n.x, n.y, 1);
      q.push_back(n);
    }
  }
  Paint brush = paint_for_brush(dc, dc->a.brush);
  g.emit(dc, brush, Paint{}, Paint{});
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON hicon) {
  DC_OR(FALSE)
  const res::Picture* pic = res::icon_get(hicon);
  if (!pic) pic = res::cursor_get(hicon);
  if (!pic) return FALSE;
  POINT o = to_target(dc, x, y);
  dc_clip(dc);
  Bitmap* t = dc->target.get();
  cairo_surface_flush(t->surface);
  // The picture keeps its own size in pixels; the mapping mode affects only where its corner goes.
  RECT ir{o.x, o.y, o.x + pic->width, o.y + pic->height};
  for (const RECT& cr : dc->eff_rects) {
    RECT r = rect_intersect(cr, ir);
    for (int yy = r.top; yy < r.bottom; ++yy) {
      uint32_t* row = t->row(yy);
      for (int xx = r.left; xx < r.right; ++xx) {
        size_t k = size_t(yy - o.y) * pic->width + (xx - o.x);
        uint32_t img = k < pic->rgb.size() ? pic->rgb[k] & 0xFFFFFF : 0;
        bool through = k < pic->mask.size() && pic->mask[k];
        // Where the mask is set the image is XORed with the target: black leaves the target as it
        // is, white inverts it. Elsewhere the image replaces it.
        uint32_t v = through ? ((row[xx] & 0xFFFFFF) ^ img) : img;
        row[xx] = t->mono ? mono_of(v) : v;
      }
    }
  }
  cairo_surface_mark_dirty(t->surface);
  return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  DC_OR(FALSE)
  GdiObject* o = obj_get(hrgn, ObjKind::Region);
  if (!o) return FALSE;
  Paint p = paint_for_brush(dc, hbr);
  p.rop2 = R2_COPYPEN;
  for (int i = 0; i < o->region.count(); ++i) {
    RECT r = o->region.rect(i);
    fill_rect_target(dc, p, rect_to_target(dc, r.left, r.top, r.right, r.bottom));
  }
  return TRUE;
}

// Unlike FillRgn it keeps the DC's ROP2, which paint_for_brush has put into the Paint.
BOOL PaintRgn(HDC hdc, HRGN hrgn) {
  DC_OR(FALSE)
  GdiObject* o = obj_get(hrgn, ObjKind::Region);
  if (!o) return FALSE;
  Paint p = paint_for_brush(dc, dc->a.brush);
  for (int i = 0; i < o->region.count(); ++i) {
    RECT r = o->region.rect(i);
    fill_rect_target(dc, p, rect_to_target(dc, r.left, r.top, r.right, r.bottom));
  }
  return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN hrgn) {
  DC_OR(FALSE)
  GdiObject* o = obj_get(hrgn, ObjKind::Region);
  if (!o) return FALSE;
  for (int i = 0; i < o->region.count(); ++i) {
    RECT r = o->region.rect(i);
    // InvertRect converts to target coordinates. The region's rectangles must not overlap, or the
    // shared part would be inverted back.
    InvertRect(hdc, &r);
  }
  return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) {
  DC_OR(FALSE)
  GdiObject* o = obj_get(hrgn, ObjKind::Region);
  if (!o) return FALSE;
  // The frame: the region minus itself shrunk by w, h.
  Region inner;
  for (int i = 0; i < o->region.count(); ++i) {
    RECT r = o->region.rect(i);
    r.left += w;
    r.right -= w;
    r.top += h;
    r.bottom -= h;
    inner.add(r);
  }
  // Subtracts from a copy, so the caller's region object stays as it was.
  Region f = o->region;
  f.subtract(inner);
  Paint p = paint_for_brush(dc, hbr);
  p.rop2 = R2_COPYPEN;
  for (int i = 0; i < f.count(); ++i) {
    RECT r = f.rect(i);
    fill_rect_target(dc, p, rect_to_target(dc, r.left, r.top, r.right, r.bottom));
  }
  return TRUE;
}

// ---- DIBs ----

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* bih, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage) {
  if (!bih) return 0;
  int w = bih->biWidth, h = bih->biHeight < 0 ? -bih->biHeight : bih->biHeight;
  // The core header has 16-bit sizes at other offsets, so both values are read again from that
  // layout.
  if (bih->biSize == 12) {
    BITMAPCOREHEADER ch;
    std::memcpy(&ch, bih, sizeof ch);
    w = ch.bcWidth;
    h = ch.bcHeight;
  }
  DC* dc = dc_get(hdc);
  // Only a memory DC with a monochrome bitmap selected gives a monochrome result; otherwise the
  // bitmap has 24 bits, whatever the DIB's depth.
  bool mono = dc && dc->kind == DcKind::Memory && dc->target && dc->target->mono;
  HBITMAP hb = CreateBitmap(w, h, 1, mono ? 1 : 24, nullptr);
  if (hb && (init & CBM_INIT) && bits && bmi) SetDIBits(hdc, hb, 0, UINT(h), bits, bmi, usage);
  return hb;
}

int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
  auto b = bitmap_of(hbm);
  Dib d = parse_dib(bmi, bits, usage, dc_get(hdc));
  if (!b || !d.ok) return 0;
  cairo_surface_flush(b->surface);
  int done = 0;
  for (UINT i = 0; i < lines; ++i) {
    // Scan line start + i counted from the bottom of a bottom-up DIB (from the top of a top-down one).
    int stored = int(i);
    // bits begins with the first line handed over, so start shifts only the target row, not the
    // row read. In a bottom-up DIB of 10 rows with start = 2, the first line lands on row 7.
    int y = d.top_down ? int(start + i) : d.h - 1 - int(start + i);
    if (y < 0 || y >= d.h || y >= b->height) continue;
    uint32_t* row = b->row(y);
    for (int x = 0; x < d.w && x < b->width; ++x) {
      uint32_t c = dib_pixel(d, stored, x);
      row[x] = b->mono ? mono_of(c) : c;
    }
    ++done;
  }
  cairo_surface_mark_dirty(b->surface);
  return done;
}

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, void* bits, BITMAPINFO* bmi, UINT usage) {
  auto b = bitmap_of(hbm);
  if (!b || !bmi) return 0;
  BITMAPINFOHEADER& ih = bmi->bmiHeader;
  // Null bits ask for the description alone: the header is filled in and the height returned. A
  // bit count of 0 with real bits fills the header too, then copies in the depth just chosen.
  if (ih.biBitCount == 0 || !bits) {
    if (ih.biBitCount == 0) ih.biBitCount = b->mono ? 1 : 24;
    ih.biWidth = b->width;
    ih.biHeight = b->height;
    ih.biPlanes = 1;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = DWORD(((b->width * ih.biBitCount + 31) / 32) * 4 * b->height);
    if (!bits) return b->height;
  }
  const int bpp = ih.biBitCount;
  if (bpp != 1 && bpp != 24 && bpp != 32) return 0;
  // Two table entries, black then white, match the bits written below, where a set bit means
  // white.
  if (bpp == 1) {
    bmi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    RGBQUAD* second = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(bmi) + ih.biSize + 4);
    *second = RGBQUAD{255, 255, 255, 0};
  }
  const int stride = ((b->width * bpp + 31) / 32) * 4;
  cairo_surface_flush(b->surface);
  auto* out = static_cast<BYTE*>(bits);
  int done = 0;
  for (UINT i = 0; i < lines; ++i) {
    // Lines are written bottom row first: at height 10 and start 0, the first one is bitmap row 9.
    int y = b->height - 1 - int(start + i);
    if (y < 0 || y >= b->height) continue;
    BYTE* row = out + size_t(i) * stride;
    // Clears the padding and the unused fourth byte of 32-bit pixels. The 1-bit case depends on it
    // as well, since it only ever sets bits.
    std::memset(row, 0, size_t(stride));
    const uint32_t* src = b->row(y);
    for (int x = 0; x < b->width; ++x) {
      uint32_t c = src[x] & 0xFFFFFF;
      if (bpp == 1) {
        if (mono_of(c)) row[x >> 3] |= BYTE(0x80 >> (x & 7));
      } else {
        int k = bpp / 8;
        row[x * k] = BYTE(c);
        row[x * k + 1] = BYTE(c >> 8);
        row[x * k + 2] = BYTE(c >> 16);
      }
    }
    ++done;
  }
  (void)hdc;
  (void)usage;
  return done;
}

int StretchDIBits(HDC hdc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  DC_OR(0)
  Dib d = parse_dib(bmi, bits, usage, dc);
  if (!d.ok) return 0;
  // The source rectangle counts from the DIB's lower-left corner for bottom-up DIBs.
  Pixels p;
  p.w = std::abs(ws);
  p.h = std::abs(hs);
  p.px.assign(size_t(p.w) * p.h, 0);
  p.valid.assign(size_t(p.w) * p.h, 0);
  for (int y = 0; y < p.h; ++y) {
    // iy counts from the top of the image. For a bottom-up DIB of 100 rows, ys = 0 and hs = 20
    // select rows 80 to 99, the lowest twenty.
    int iy = d.top_down ? ys + y : d.h - ys - hs + y;
    if (iy < 0 || iy >= d.h) continue;
    int stored = dib_store_row(d, iy);
    for (int x = 0; x < p.w; ++x) {
      int ix = xs + x;
      if (ix < 0 || ix >= d.w) continue;
      uint32_t c = dib_pixel(d, stored, ix);
      // There is no source DC for convert_for to work with, so the reduction to monochrome happens
      // here.
      if (dc->target->mono) c = mono_of(c);
      p.px[size_t(y) * p.w + x] = c;
      p.valid[size_t(y) * p.w + x] = 1;
    }
  }
  POINT d0 = to_target(dc, xd, yd), d1 = to_target(dc, xd + wd, yd + hd);
  RECT drect{std::min(d0.x, d1.x), std::min(d0.y, d1.y), std::max(d0.x, d1.x), std::max(d0.y, d1.y)};
  // A reversed target and a negative source size cancel each other out, so an axis is mirrored
  // only if exactly one of them holds.
  blit(dc, drect, (d1.x < d0.x) != (ws < 0), (d1.y < d0.y) != (hs < 0), &p, p.w, p.h, rop);
  return p.h;
}

int SetDIBitsToDevice(HDC hdc, int xd, int yd, int cx, int cy, int xs, int ys, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
  DC_OR(0)
  Dib d = parse_dib(bmi, bits, usage, dc);
  if (!d.ok) return 0;
  // Only the scan lines start .. start + lines are given; build the whole DIB view around them.
  std::vector<BYTE> full(size_t(d.stride) * d.h, 0);
  for (UINT i = 0; i < lines; ++i) {
    int stored = d.top_down ? int(start + i) : int(start + i);
    if (stored < 0 || stored >= d.h) continue;
    // Line i of the caller's bits belongs at row start + i of the complete DIB: with start = 8 the
    // first line goes to row 8. Lines beyond the DIB's height are dropped. The header is passed on
    // unchanged, so StretchDIBits arrives at the same stride.
    std::memcpy(full.data() + size_t(stored) * d.stride, d.data + size_t(i) * d.stride, size_t(d.stride));
  }
  // Reassemble a BITMAPINFO pointing at the full bits.
  return StretchDIBits(hdc, xd, yd, cx, cy, xs, ys, cx, cy, full.data(), bmi, usage, SRCCOPY) ? int(lines) : 0;
}

}  // extern "C"

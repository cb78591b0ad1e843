// Info boxes: one station's name, address and state with its neighbours' addresses, placed so that it
// covers no station, the ring or another box, and joined to its station by a leader line.
#include <algorithm>
#include <cmath>

#include "control.h"

namespace {

using loopdraw::Control;
using loopdraw::Ring;

// Window words of a box (byte offsets).
enum : int { BOX_MAP = 0, BOX_END_X = 2, BOX_END_Y = 4, BOX_NO_LINE = 8 };

HWND map_of(HWND box) { return static_cast<HWND>(GetWindowWord(box, BOX_MAP)); }

// The control of a child that is an info box of a live map, or nullptr.
Control* box_control(HWND child) {
  char cls[32] = {};
  // The class check comes before the window word is read, because other children, such as the
  // scroll bar, keep no map handle at that offset.
  if (!IsWindow(child) || !GetClassName(child, cls, sizeof cls) || lstrcmpi(cls, LOOPDRAW_CLASS_INFO) != 0) return nullptr;
  const HWND map = map_of(child);
  return map && IsWindow(map) ? loopdraw::control_of(map) : nullptr;
}

// The box's outer rectangle, border included, in the map's client coordinates, which are those of
// the ring's symbols.
RECT box_rect(HWND map, HWND box) {
  RECT b;
  GetWindowRect(box, &b);
  MapWindowPoints(0, map, reinterpret_cast<POINT*>(&b), 2);
  return b;
}

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The leader line of a box: from its station's symbol centre to the nearest corner of the box.
bool line_of(HWND map, const Control& c, HWND box, POINT& from, POINT& to) {
  const int i = loopdraw::box_station(map, c, box);
  // Without a station there is no start point; from and to are then left unset, so callers must
  // test the result before using them.
  if (i < 0) return false;
  from = centre(c.ring.symbol(i));
  const RECT b = box_rect(map, box);
  const POINT corners[4] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
  long best = -1;
  for (const POINT& k : corners) {
    // Squared distances are enough for a comparison and need no root. From (100,100) to a box at
    // (150,120)-(250,170) the top-left corner wins with 2500 + 400 = 2900. On a tie the earlier
    // corner in the array stays.
    const long d = (k.x - from.x) * static_cast<long>(k.x - from.x) + (k.y - from.y) * static_cast<long>(k.y - from.y);
    if (best < 0 || d < best) best = d, to = k;
  }
  SetWindowWord(box, BOX_END_X, static_cast<WORD>(to.x));
  SetWindowWord(box, BOX_END_Y, static_cast<WORD>(to.y));
  return true;
}

// The second remainder brings a negative index back into range: station 0 with step -1 in a ring
// of 5 gives -1, then 4. The ring must not be empty, since count is the divisor.
std::string neighbour(const Ring& r, int i, int step) { return r.address_text(((i + step) % r.count + r.count) % r.count); }

void paint_box(HWND box) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even when no station is found; otherwise the update region would
  // stay and WM_PAINT would keep coming.
  HDC dc = BeginPaint(box, &ps);
  HWND map = map_of(box);
  Control* c = IsWindow(map) ? loopdraw::control_of(map) : nullptr;
  const int i = c ? loopdraw::box_station(map, *c, box) : -1;
  if (i >= 0) {
    const Ring& r = c->ring;
    HGDIOBJ old = c->font ? SelectObject(dc, c->font) : 0;
    SetBkMode(dc, TRANSPARENT);
    RECT cl;
    GetClientRect(box, &cl);
    const bool named = !r.names.empty();
    // The box height is shared out among the lines, with a fourth line when the ring has names.
    // box_size uses the same line count, and the two must stay in step.
    const int lh = (cl.bottom - cl.top) / (named ? 4 : 3);
    int y = 0;
    auto centred = [&](const std::string& text, COLORREF colour) {
      SetTextColor(dc, colour);
      RECT t{0, y, cl.right, y + lh};
      DrawText(dc, text.c_str(), -1, &t, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
      y += lh;
    };
    auto labelled = [&](const char* label, const std::string& text) {
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      // The length 3 is that of the labels "up " and "dn "; a label of another length would need
      // this changed.
      TextOut(dc, 2, y, label, 3);
      TextOut(dc, 2 + c->label_w, y, text.c_str(), static_cast<int>(text.size()));
      y += lh;
    };
    if (named) centred(r.names[i].name, GetSysColor(COLOR_WINDOWTEXT));
    const bool more = r.count > 1;
    // "up" is the station at i + 1 and "dn" the one at i - 1 in either direction; the direction
    // just decides which of them stands above the station's own address.
    const char* first = r.direction == 1 ? "up " : "dn ";
    const char* last = r.direction == 1 ? "dn " : "up ";
    if (more) labelled(first, neighbour(r, i, r.direction == 1 ? 1 : -1));
    else y += lh;
    centred(r.prefix(i, false) + r.address_text(i), loopdraw::colour_of(r.st[i].mask));
    if (more) labelled(last, neighbour(r, i, r.direction == 1 ? -1 : 1));
    if (old) SelectObject(dc, old);
  }
  EndPaint(box, &ps);
}

bool within(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// Tells whether a box may lie at b: inside the client, off the station symbols and off the other
// boxes. self is the station being placed, whose own open box does not count.
bool acceptable(HWND map, const Control& c, const RECT& b, const RECT& cl, int self) {
  if (!within(b, cl)) return false;
  const Ring& r = c.ring;
  RECT inner = r.zoom(r.free_inner), x;
  // The free inner area is shrunk by a whole box on each side, so a box that touches what is left
  // lies wholly inside the area. For a width of 0 to 400 and a box 100 wide, 100 to 300 remains; a
  // box at 250 to 350 touches it and fits. Such a box skips the symbol test.
  InflateRect(&inner, -(b.right - b.left), -(b.bottom - b.top));
  // An area narrower or lower than two boxes turns inside out when shrunk. IsRectEmpty catches
  // that, and the symbols are then tested one by one.
  const bool inside_ring = !IsRectEmpty(&inner) && IntersectRect(&x, &b, &inner);
  if (!inside_ring)
    for (int i = 0; i < r.count; ++i) {
      RECT s = r.symbol(i);
      if (IntersectRect(&x, &s, &b)) return false;
    }
  for (int i = 0; i < r.count; ++i) {
    if (!r.box[i] || i == self) continue;
    RECT o = box_rect(map, r.box[i]);
    if (IntersectRect(&x, &o, &b)) return false;
  }
  return true;
}

RECT centred_on(POINT p, SIZE s) { return RECT{p.x - s.cx / 2, p.y - s.cy / 2, p.x - s.cx / 2 + s.cx, p.y - s.cy / 2 + s.cy}; }

// The first acceptable box centre walking from c towards p in steps of `step` units.
bool walk(HWND map, const Control& c, POINT from, POINT to, double step, SIZE size, const RECT& cl, int self, POINT& out) {
  const int l = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  // Dividing by l + 1 avoids a division by zero when both points are the same. From (0,0) to
  // (100,50) with step 30, the first point tried is (29,14).
  const double ux = (to.x - from.x) / static_cast<double>(l + 1), uy = (to.y - from.y) / static_cast<double>(l + 1);
  // A step of zero or less would never reach the end of the loop below.
  if (step <= 0) return false;
  for (double d = step; d < l + 1; d += step) {
    const POINT q{from.x + static_cast<int>(ux * d), from.y + static_cast<int>(uy * d)};
    if (acceptable(map, c, centred_on(q, size), cl, self)) {
      out = q;
      return true;
    }
  }
  return false;
}

// For each octant, the order in which place_box tries its 16 border points; the numbers index its
// border array. Each row names each point once, so a change must keep the row a permutation.
// Octant 1, for example, starts with 1, the top-right corner, and goes on to 8, the middle of the
// bottom edge.
const int k_orders[8][16] = {
    {1, 4, 5, 6, 0, 3, 13, 7, 14, 8, 15, 9, 10, 12, 11, 2},  {1, 8, 5, 11, 6, 12, 7, 9, 2, 3, 10, 4, 0, 13, 14, 15},
    {0, 8, 5, 11, 6, 12, 7, 9, 2, 3, 10, 4, 1, 13, 14, 15},  {0, 11, 8, 14, 2, 1, 7, 13, 15, 9, 10, 12, 3, 6, 4, 5},
    {3, 11, 8, 14, 2, 1, 7, 13, 15, 9, 10, 12, 0, 6, 4, 5},  {3, 14, 11, 5, 10, 4, 12, 6, 1, 0, 15, 13, 2, 7, 9, 8},
    {2, 14, 11, 5, 10, 4, 12, 6, 1, 0, 15, 13, 3, 7, 9, 8},  {2, 4, 5, 6, 0, 3, 13, 7, 14, 8, 15, 9, 10, 12, 11, 1},
};

}  // namespace

namespace loopdraw {

int box_station(HWND, const Control& c, HWND box) {
  for (int i = 0; i < c.ring.count; ++i)
    if (c.ring.box[i] == box) return i;
  return -1;
}

SIZE box_size(HWND map, const Control& c, int i) {
  const Ring& r = c.ring;
  HDC dc = GetDC(map);
  // The text is measured in the font that paint_box selects, so that the drawn lines fit the box.
  HGDIOBJ old = c.font ? SelectObject(dc, c.font) : 0;
  auto extent = [&](const std::string& t) {
    SIZE s{};
    GetTextExtentPoint(dc, t.c_str(), static_cast<int>(t.size()), &s);
    return s;
  };
  const SIZE prefix = extent(r.prefix(i, false));
  int widest = 0, tallest = 0;
  std::vector<std::string> texts = {r.address_text(i)};
  if (r.count > 1) texts.push_back(neighbour(r, i, 1)), texts.push_back(neighbour(r, i, -1));
  if (!r.names.empty()) texts.push_back(r.names[i].name);
  for (const std::string& t : texts) {
    const SIZE s = extent(t);
    widest = std::max(widest, static_cast<int>(s.cx));
    tallest = std::max(tallest, static_cast<int>(s.cy));
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(map, dc);
  const int lines = r.names.empty() ? 3 : 4;
  // With label_w 20, a prefix of 30, a widest text of 90, text_h 16 and no names, the size is 30 +
  // 90 + 4 = 124 by 16 * 3 + 2 = 50.
  return SIZE{std::max(c.label_w, static_cast<int>(prefix.cx)) + widest + 4, std::max(c.text_h, tallest) * lines + 2};
}

// Walks from the station towards the border points in the order for its octant and keeps the
// acceptable centre nearest to the symbol. If no walk finds one, the box goes next to the symbol.
POINT place_box(HWND map, const Control& c, int i, SIZE size) {
  const Ring& r = c.ring;
  RECT cl;
  GetClientRect(map, &cl);
  const RECT s = r.symbol(i);
  const POINT ctr = centre(s);
  const int w = cl.right - cl.left, h = cl.bottom - cl.top;
  const POINT border[16] = {{cl.left, cl.top},
                            {cl.right, cl.top},
                            {cl.right, cl.bottom},
                            {cl.left, cl.bottom},
                            {cl.left, cl.top + h / 4},
                            {cl.left, cl.top + h / 2},
                            {cl.left, cl.top + h / 2 + h / 4},
                            {cl.left + w / 4, cl.bottom},
                            {cl.left + w / 2, cl.bottom},
                            {cl.left + w / 2 + w / 4, cl.bottom},
                            {cl.right, cl.top + h / 4},
                            {cl.right, cl.top + h / 2},
                            {cl.right, cl.top + h / 2 + h / 4},
                            {cl.left + w / 4, cl.top},
                            {cl.left + w / 2, cl.top},
                            {cl.left + w / 2 + w / 4, cl.top}};
  const int octant = std::clamp<int>(r.pos[r.position_of(i)].octant, 0, 7);
  const double unit = std::min(size.cx, size.cy);
  long best = -1;
  POINT chosen{};
  // The search ends early once a centre lies no farther from the symbol than one box height; -1
  // means that none has been found yet.
  for (int n = 0; n < 16 && (best < 0 || best > size.cy); ++n) {
    POINT q;
    if (!walk(map, c, ctr, border[k_orders[octant][n]], unit, size, cl, i, q)) continue;
    POINT q2;
    // A second walk at half the step looks for a closer spot on the way to q; if it finds none, q
    // stands.
    if (walk(map, c, ctr, q, unit / 2, size, cl, i, q2)) q = q2;
    const long d = static_cast<long>(std::sqrt(static_cast<double>((q.x - ctr.x) * (q.x - ctr.x) + (q.y - ctr.y) * (q.y - ctr.y))));
    if (best < 0 || d < best) best = d, chosen = q;
  }
  RECT b = centred_on(chosen, size);
  if (best >= 0 && within(b, cl)) return POINT{b.left, b.top};
  // The fallback positions depend on the octant alone and are not tested against the client, the
  // symbols or other boxes.
  const int vc = (s.top + s.bottom) / 2 - size.cy / 2;
  switch (octant) {
    case 1: return POINT{s.left - size.cx, s.bottom};
    case 2: return POINT{s.right, s.bottom};
    case 3:
    case 4: return POINT{s.right, vc};
    case 5:
    case 6: return POINT{s.left, s.top - size.cy};
    default: return POINT{s.left - size.cx, vc};
  }
}

HWND open_box(HWND map, Control& c, int i, const POINT* at) {
  if (i < 0 || i >= c.ring.count || c.ring.box[i]) return 0;
  // Sizes and symbol positions come from the layout, so it must be up to date before the box is
  // measured and placed.
  ensure_layout(map, c);
  const SIZE size = box_size(map, c, i);
  const POINT p = at ? *at : place_box(map, c, i, size);
  // The window is created without WS_VISIBLE, because painting needs its map handle and its entry
  // in the ring; both are set before ShowWindow.
  HWND box = CreateWindow(LOOPDRAW_CLASS_INFO, "", WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER, p.x, p.y, size.cx, size.cy,
                          map, 0, instance(), nullptr);
  if (!box) return 0;
  SetWindowWord(box, BOX_MAP, map);
  c.ring.box[i] = box;
  c.ring.st[i].mask |= RING_HAS_BOX;
  // Puts the box just behind the scroll bar in the z-order, so that it cannot cover the bar.
  if (c.scroll) SetWindowPos(box, c.scroll, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(box, SW_SHOWNA);
  UpdateWindow(box);
  return box;
}

// The ring's entry and the RING_HAS_BOX bit are cleared by the WM_DESTROY handler of the box, so
// callers need not do it.
void close_box(HWND box) {
  if (box && IsWindow(box)) DestroyWindow(box);
}

void close_all_boxes(HWND map) {
  Control* c = control_of(map);
  if (!c) return;
  // Destroying a box zeroes its slot but leaves the count alone, so the loop can go on by index.
  for (int i = 0; i < c->ring.count; ++i)
    if (c->ring.box[i]) INFO_KILLPROC(c->ring.box[i], 0);
}

// Moves the window alone. The leader line depends on the box's position, so a caller must erase it
// before the move and draw it after.
void move_box(HWND box, POINT p) {
  SetWindowPos(box, 0, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindow(GetParent(box));
}

void draw_lines(HWND map, Control& c, HDC paint_dc) {
  HDC dc = paint_dc ? paint_dc : GetDC(map);
  for (int i = 0; i < c.ring.count; ++i)
    if (c.ring.box[i]) INFO_DRAWLINEPROC(c.ring.box[i], static_cast<LPARAM>(dc));
  if (!paint_dc) ReleaseDC(map, dc);
}

// Only invalidates the areas of the lines; they disappear when the map next repaints.
void erase_lines(HWND map, Control& c) {
  for (int i = 0; i < c.ring.count; ++i)
    if (c.ring.box[i]) INFO_ERASELINEPROC(c.ring.box[i], 0);
}

void set_no_line(HWND, Control& c, bool on) {
  for (int i = 0; i < c.ring.count; ++i)
    if (c.ring.box[i]) SETNOLINEPROC(c.ring.box[i], on ? 1 : 0);
}

void refresh_boxes(HWND map, Control& c, int i) {
  if (i < 0 || c.ring.count == 0) return;
  const int n = c.ring.count;
  // The neighbours' boxes show this station's address too, so they are repainted with it: for
  // station 0 of 5 these are 0, 1 and 4. The index must be below the ring's count.
  for (int j : {i, (i + 1) % n, (i + n - 1) % n}) {
    HWND box = c.ring.box[j];
    if (!box) continue;
    if (j == i) {
      // The lines must go before the resize, since their ends are worked out from the current box
      // rectangle; afterwards the old corner would be lost.
      erase_lines(map, c);
      UpdateWindow(map);
      const SIZE s = box_size(map, c, i);
      SetWindowPos(box, 0, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(box, nullptr, TRUE);
    UpdateWindow(box);
  }
  draw_lines(map, c);
}

void repaint_boxes(HWND, Control& c) {
  for (int i = 0; i < c.ring.count; ++i)
    if (HWND box = c.ring.box[i]) INFO_PAINTPROC(box, 0);
}

// The 10 extra bytes hold the window words up to BOX_NO_LINE at offset 8. CS_DBLCLKS is needed for
// the double clicks that the window procedure passes on to the map.
bool register_info_class() { return register_class(LOOPDRAW_CLASS_INFO, INFO_WINPROC, CS_PARENTDC | CS_DBLCLKS, 10); }

}  // namespace loopdraw

extern "C" {

// Like the procedures below, it has the form of an EnumChildWindows callback: TRUE goes on to the
// next child, and children that are not info boxes are passed over. count may be 0 or point to a
// 16-bit counter of closed boxes.
BOOL INFO_KILLPROC(HWND child, LPARAM count) {
  if (!box_control(child)) return TRUE;
  loopdraw::close_box(child);
  if (count) ++*reinterpret_cast<int16_t*>(count);
  return TRUE;
}

BOOL INFO_FINDPROC(HWND child, LPARAM find) {
  Control* c = box_control(child);
  auto* f = reinterpret_cast<LOOPDRAW_FIND*>(find);
  if (!c || !f || loopdraw::box_station(map_of(child), *c, child) != f->index) return TRUE;
  f->box = child;
  // FALSE ends the enumeration at the match. Without a match f->box stays as the caller set it.
  return FALSE;
}

BOOL INFO_PAINTPROC(HWND child, LPARAM) {
  if (!box_control(child)) return TRUE;
  InvalidateRect(child, nullptr, TRUE);
  UpdateWindow(child);
  return TRUE;
}

BOOL INFO_DRAWLINEPROC(HWND child, LPARAM dc_arg) {
  Control* c = box_control(child);
  POINT a, b;
  const HWND map = c ? map_of(child) : 0;
  // A box whose no-line flag is set draws nothing, while INFO_ERASELINEPROC ignores the flag, so a
  // line drawn earlier can still be removed.
  if (!c || GetWindowWord(child, BOX_NO_LINE) || !line_of(map, *c, child, a, b)) return TRUE;
  HDC dc = dc_arg ? static_cast<HDC>(dc_arg) : GetDC(map);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveTo(dc, a.x, a.y);
  LineTo(dc, b.x, b.y);
  // The pen has to be out of the device context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
  if (!dc_arg) ReleaseDC(map, dc);
  return TRUE;
}

BOOL INFO_ERASELINEPROC(HWND child, LPARAM) {
  Control* c = box_control(child);
  POINT a, b;
  const HWND map = c ? map_of(child) : 0;
  if (!c || !line_of(map, *c, child, a, b)) return TRUE;
  // The margins cover the two-pixel pen and the exclusive right and bottom edges: a line from
  // (40,30) to (90,60) invalidates (39,29)-(92,62).
  RECT r{std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 2, std::max(a.y, b.y) + 2};
  InvalidateRect(map, &r, TRUE);
  return TRUE;
}

BOOL SETNOLINEPROC(HWND child, LPARAM flag) {
  if (box_control(child)) SetWindowWord(child, BOX_NO_LINE, flag ? 1 : 0);
  return TRUE;
}

BOOL INFOLAPPROC(HWND child, LPARAM screen_rect) {
  auto* r = reinterpret_cast<RECT*>(screen_rect);
  if (!box_control(child) || !r) return TRUE;
  RECT b, overlap;
  GetWindowRect(child, &b);
  if (!IntersectRect(&overlap, &b, r)) return TRUE;
  // The caller's rectangle, in screen coordinates, doubles as the answer: it is emptied at the
  // first box that overlaps it, and FALSE stops the enumeration.
  SetRectEmpty(r);
  return FALSE;
}

}  // extern "C"

extern "C" LRESULT INFO_WINPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: paint_box(hwnd); return 0;
    case WM_DESTROY: {
      HWND map = map_of(hwnd);
      Control* c = IsWindow(map) ? loopdraw::control_of(map) : nullptr;
      if (c) {
        const int i = loopdraw::box_station(map, *c, hwnd);
        POINT a, b;
        // line_of finds the station through the ring's box entry, so the line's area must be
        // invalidated before that entry is cleared below.
        if (i >= 0 && line_of(map, *c, hwnd, a, b)) {
          RECT r{std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 2, std::max(a.y, b.y) + 2};
          InvalidateRect(map, &r, TRUE);
        }
        if (i >= 0) {
          c->ring.box[i] = 0;
          c->ring.st[i].mask &= ~RING_HAS_BOX;
        }
        // Repaints at once, after the entry is gone, so that a redraw of the lines no longer
        // includes this box.
        UpdateWindow(map);
      }
      return 0;
    }
    // A click closes the box on release; this message is not passed on to the map.
    case WM_LBUTTONUP: DestroyWindow(hwnd); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: {
      HWND map = map_of(hwnd);
      if (!IsWindow(map)) return 0;
      // The casts to int16_t keep the sign, as coordinates can be negative while the mouse is
      // captured.
      POINT p{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
      MapWindowPoints(hwnd, map, &p, 1);
      RECT cl;
      GetClientRect(map, &cl);
      // The map gets the message in its own client coordinates, as if the box were not there;
      // points outside its client are dropped.
      if (PtInRect(&cl, p)) SendMessage(map, msg, wp, MAKELPARAM(p.x, p.y));
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

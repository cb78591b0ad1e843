// The "Ring Map" window: creation, the private messages shared with the list, painting of the ring,
// symbols and direction arrows, rotation by the scroll bar, zoom, and the mouse.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "../../util/faultbox/faultbox.h"
#include "../widgets/widgets.h"
#include "control.h"

namespace {

using loopdraw::Control;
using loopdraw::Ring;

// The zoom rectangle being dragged: one drag at a time in the whole system.
POINT g_zoom_start{};
// Runs from the start point to the pointer, so left may exceed right. It is kept so that the same
// frame can be inverted again to remove it.
RECT g_zoom_frame{};
bool g_frame_shown = false;

// The strings name the window properties under which create_tools stores the handles. The rows
// must keep the order of tool_index, with black last as its default.
const struct Tool {
  const char* brush;
  const char* pen;
  COLORREF colour;
} k_tools[] = {{"RB", "RP", RGB(255, 0, 0)},   {"GB", "GP", RGB(0, 192, 0)},   {"BB", "BP", RGB(0, 0, 255)},
               {"YB", "YP", RGB(255, 255, 0)}, {"MB", "MP", RGB(255, 0, 255)}, {"BKB", "BKP", RGB(0, 0, 0)}};

// Matches a single colour bit exactly: red with blue is 0x10 + 0x40 = 0x50, which has no case and
// turns black, as does a mask with no colour.
int tool_index(DWORD mask) {
  switch (mask & 0x1F8) {
    case RING_RED: return 0;
    case RING_GREEN: return 1;
    case RING_BLUE: return 2;
    case RING_YELLOW: return 3;
    case RING_MAGENTA: return 4;
    default: return 5;
  }
}

// The words are signed because, with the mouse captured, the pointer can lie left of or above the
// client: 0xFFFE has to become -2.
POINT point_of(LPARAM lp) { return POINT{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))}; }

bool near_symbol(const RECT& s, POINT p) {
  RECT r = s;
  InflateRect(&r, 2, 2);
  return PtInRect(&r, p);
}

// The table entry under a point, or -1: within 2 pixels of a symbol, searched from the first entry; a
// point outside that symbol itself but inside the next or else the previous station's symbol takes it.
int hit(const Ring& ring, POINT p) {
  if (ring.flags & loopdraw::RING_NEED_LAYOUT) return -1;
  for (int i = 0; i < ring.count; ++i) {
    const RECT s = ring.symbol(i);
    if (!near_symbol(s, p)) continue;
    if (PtInRect(&s, p)) return i;
    const int next = (i + 1) % ring.count, prev = (i + ring.count - 1) % ring.count;
    RECT n = ring.symbol(next), q = ring.symbol(prev);
    if (PtInRect(&n, p)) return next;
    if (PtInRect(&q, p)) return prev;
    return i;
  }
  return -1;
}

// UpdateWindow paints at once, and paint calls draw_lines too. The no-line flag is up just for
// that repaint, so the leader lines are left to the last step, over the finished map.
void repaint_map(HWND hwnd, Control& c, bool erase) {
  loopdraw::erase_lines(hwnd, c);
  loopdraw::set_no_line(hwnd, c, true);
  InvalidateRect(hwnd, nullptr, erase);
  UpdateWindow(hwnd);
  loopdraw::set_no_line(hwnd, c, false);
  loopdraw::draw_lines(hwnd, c);
}

// The rectangle is in unzoomed map coordinates, so the callers come here from MODE_NORMAL.
void enter_zoom(HWND hwnd, Control& c, const RECT& r) {
  loopdraw::close_all_boxes(hwnd);
  c.ring.set_zoom(r, loopdraw::map_client(hwnd, c));
  c.mode = loopdraw::MODE_ZOOMED;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

void leave_zoom(HWND hwnd, Control& c) {
  loopdraw::close_all_boxes(hwnd);
  c.ring.clear_zoom();
  c.mode = loopdraw::MODE_NORMAL;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

// Zooms to the 2n + 1 stations centred on a table entry when that is less than half the station count.
bool zoom_stations(HWND hwnd, Control& c, int index, int n) {
  Ring& r = c.ring;
  // The division has to be in floating point: for n = 5 the 11 stations need a ring of 23, as 11 <
  // 11.5, while a ring of 22 gives 11 < 11 and is refused.
  if (!(2 * n + 1 < r.count / 2.0)) return false;
  RECT u{};
  const int k = r.position_of(index);
  for (int j = -n; j <= n; ++j) {
    // pos is indexed by place round the ring, not by table entry, hence position_of above. The
    // places can run past either end of the array and wrap.
    const loopdraw::Position& p = r.pos[((k + j) % r.count + r.count) % r.count];
    RECT s{p.x, p.y, p.x + r.symbol_w, p.y + r.symbol_h};
    if (IsRectEmpty(&u)) u = s;
    else UnionRect(&u, &u, &s);
  }
  enter_zoom(hwnd, c, u);
  return true;
}

bool any_symbol_in(const Ring& r, const RECT& area) {
  for (int i = 0; i < r.count; ++i) {
    RECT s = r.symbol(i), x;
    if (IntersectRect(&x, &s, &area)) return true;
  }
  return false;
}

// In a zoom, a double click goes back to the whole ring wherever it falls. Otherwise a station is
// zoomed with five neighbours on each side, or nothing happens if the ring is too small for that;
// an empty spot zooms its quarter of the map, provided a symbol lies in it.
void double_click(HWND hwnd, Control& c, POINT p) {
  if (c.mode == loopdraw::MODE_ZOOMED) {
    leave_zoom(hwnd, c);
    return;
  }
  if (c.mode != loopdraw::MODE_NORMAL) return;
  const int i = hit(c.ring, p);
  if (i >= 0) {
    zoom_stations(hwnd, c, i, 5);
    return;
  }
  const RECT cl = loopdraw::map_client(hwnd, c);
  const int hw = (cl.right - cl.left) / 2, hh = (cl.bottom - cl.top) / 2;
  if (hw <= 0 || hh <= 0) return;
  const int qx = p.x >= cl.left + hw ? 1 : 0, qy = p.y >= cl.top + hh ? 1 : 0;
  RECT q{cl.left + qx * hw, cl.top + qy * hh, cl.left + (qx + 1) * hw, cl.top + (qy + 1) * hh};
  if (any_symbol_in(c.ring, q)) enter_zoom(hwnd, c, q);
}

// Inverting the same rectangle twice restores the screen. The side edges start below the top edge
// and stop above the bottom one, so that the corners are not inverted twice and left blank.
void invert_frame(HWND hwnd, const RECT& r) {
  HDC dc = GetDC(hwnd);
  RECT n = r;
  if (n.left > n.right) std::swap(n.left, n.right);
  if (n.top > n.bottom) std::swap(n.top, n.bottom);
  const RECT edges[] = {{n.left, n.top, n.right + 1, n.top + 1}, {n.left, n.bottom, n.right + 1, n.bottom + 1},
                        {n.left, n.top + 1, n.left + 1, n.bottom}, {n.right, n.top + 1, n.right + 1, n.bottom}};
  for (const RECT& e : edges) InvertRect(dc, &e);
  ReleaseDC(hwnd, dc);
}

void normalise(RECT& r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
}

// Tells the registered window of a left button release; true when it handled the click.
bool notify_click(HWND hwnd, Control& c, POINT p) {
  if (!(c.display & loopdraw::DISPLAY_NOTIFY) || !c.notify || !IsWindow(c.notify)) return false;
  LOOPDRAW_CLICK rec{};
  const int i = hit(c.ring, p);
  if (i >= 0) {
    std::memcpy(rec.address, c.ring.st[i].address, 6);
    if (!c.ring.names.empty()) {
      rec.owner_a = c.ring.names[i].owner_a;
      rec.owner_b = c.ring.names[i].owner_b;
      std::memcpy(rec.name, c.ring.names[i].name, sizeof rec.name);
    }
  } else rec.flags = LOOPDRAW_CLICK_EMPTY;
  POINT s = p;
  ClientToScreen(hwnd, &s);
  rec.x = static_cast<int16_t>(s.x);
  rec.y = static_cast<int16_t>(s.y);
  // SendMessage returns after the receiver is done, so the record can live on the stack; the
  // receiver must copy what it wants to keep.
  return SendMessage(c.notify, LOOPDRAW_NOTIFY_CLICK, LOOPDRAW_NOTIFY_KEY, reinterpret_cast<LPARAM>(&rec)) != 0;
}

HWND g_drag_box = 0;

// Ends the drag that mouse began and puts back the mode it came from. Handle and mode are reset
// before the window test, so a box destroyed meanwhile does not leave the map stuck in a drag.
// keep is set when the registered window took the click, and lets the box stay even outside the
// client.
void end_box_drag(HWND hwnd, Control& c, bool keep) {
  ReleaseCapture();
  HWND box = g_drag_box;
  g_drag_box = 0;
  const bool zoomed = c.mode == loopdraw::MODE_NEW_BOX_ZOOMED;
  c.mode = zoomed ? loopdraw::MODE_ZOOMED : loopdraw::MODE_NORMAL;
  if (!box || !IsWindow(box)) return;
  SetWindowWord(box, 8, 0);  // the no-line flag
  RECT b;
  GetWindowRect(box, &b);
  MapWindowPoints(0, hwnd, reinterpret_cast<POINT*>(&b), 2);
  // About a sixth of the box may hang over on each side. A box 120 wide is shrunk by 20: with its
  // left edge at -15 the test sees 5 and the box stays, at -25 it sees -5 and the box is closed.
  const int dx = (b.right - b.left) / 6, dy = (b.bottom - b.top) / 6;
  InflateRect(&b, -dx, -dy);
  RECT cl;
  GetClientRect(hwnd, &cl);
  const bool out = b.left < cl.left || b.top < cl.top || b.right > cl.right || b.bottom > cl.bottom;
  if (out && !keep) loopdraw::close_box(box);
  else loopdraw::draw_lines(hwnd, c);
}

// A state machine on c.mode. A press on a station opens a box that follows the pointer until
// release; a right press in the normal mode starts a zoom rectangle. The registered window is
// asked first on a left release, and if it handles the click, all that is left to do is to end a
// box drag.
LRESULT mouse(HWND hwnd, Control& c, UINT msg, LPARAM lp) {
  const POINT p = point_of(lp);
  if (msg == WM_LBUTTONUP && notify_click(hwnd, c, p)) {
    if (c.mode == loopdraw::MODE_NEW_BOX || c.mode == loopdraw::MODE_NEW_BOX_ZOOMED) end_box_drag(hwnd, c, true);
    return 0;
  }
  switch (c.mode) {
    case loopdraw::MODE_NORMAL:
    case loopdraw::MODE_ZOOMED:
      if (msg == WM_LBUTTONDOWN) {
        const int i = hit(c.ring, p);
        if (i < 0 || c.ring.box[i]) return 0;
        const POINT at{p.x + 2, p.y + 2};
        HWND box = loopdraw::open_box(hwnd, c, i, &at);
        if (!box) return 0;
        // Keeps the leader line away while the box is moving; end_box_drag clears the flag.
        SetWindowWord(box, 8, 1);
        g_drag_box = box;
        c.mode = c.mode == loopdraw::MODE_ZOOMED ? loopdraw::MODE_NEW_BOX_ZOOMED : loopdraw::MODE_NEW_BOX;
        // Without capture a release outside the map would not arrive and the drag would not end.
        SetCapture(hwnd);
      } else if (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK) {
        double_click(hwnd, c, p);
      } else if (msg == WM_RBUTTONDOWN && c.mode == loopdraw::MODE_NORMAL) {
        g_zoom_start = p;
        g_zoom_frame = RECT{p.x, p.y, p.x, p.y};
        g_frame_shown = false;
        c.mode = loopdraw::MODE_ZOOM_RECT;
        SetCapture(hwnd);
      }
      return 0;
    case loopdraw::MODE_NEW_BOX:
    case loopdraw::MODE_NEW_BOX_ZOOMED:
      if (msg == WM_MOUSEMOVE && g_drag_box) loopdraw::move_box(g_drag_box, POINT{p.x + 2, p.y + 2});
      else if (msg == WM_LBUTTONUP) end_box_drag(hwnd, c, false);
      return 0;
    case loopdraw::MODE_ZOOM_RECT:
      if (msg == WM_MOUSEMOVE) {
        if (g_frame_shown) invert_frame(hwnd, g_zoom_frame);
        g_zoom_frame = RECT{g_zoom_start.x, g_zoom_start.y, p.x, p.y};
        invert_frame(hwnd, g_zoom_frame);
        g_frame_shown = true;
      } else if (msg == WM_RBUTTONUP) {
        ReleaseCapture();
        if (g_frame_shown) invert_frame(hwnd, g_zoom_frame);
        g_frame_shown = false;
        RECT r{g_zoom_start.x, g_zoom_start.y, p.x, p.y}, x;
        normalise(r);
        const RECT cl = loopdraw::map_client(hwnd, c);
        // A right click without a drag gives an empty rectangle, for which IntersectRect returns
        // 0, so nothing is zoomed. The mode is set first because enter_zoom changes it to
        // MODE_ZOOMED.
        c.mode = loopdraw::MODE_NORMAL;
        if (IntersectRect(&x, &r, &cl) && any_symbol_in(c.ring, x)) enter_zoom(hwnd, c, x);
      }
      return 0;
    default: return 0;
  }
}

// Turns the ring and moves the thumb against it. The rotation wraps round, while the thumb stops
// at the ends of its range.
void vscroll(HWND hwnd, Control& c, WPARAM code, int thumb) {
  Ring& r = c.ring;
  if (r.count == 0) return;
  const int page = std::min(r.count - 1, 5);
  const int position = GetScrollPos(c.scroll, SB_CTL);
  int turn = 0;
  switch (code) {
    case SB_LINEUP: turn = 1; break;
    case SB_LINEDOWN: turn = -1; break;
    case SB_PAGEUP: turn = page; break;
    case SB_PAGEDOWN: turn = -page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: turn = position - thumb; break;
    default: return;
  }
  const int directed = turn * r.direction;
  if (std::abs(directed) >= r.count || turn == 0) return;
  // Must come before the rotation changes, while the station places still match the lines on the
  // screen.
  loopdraw::erase_lines(hwnd, c);
  // With 10 stations, rotation 2 and a directed turn of -5, the sum -3 has remainder -3, and
  // adding 10 gives 7. With direction 1, a thumb at 6 would go to 11 and is held at 9.
  r.rotation = ((r.rotation + directed) % r.count + r.count) % r.count;
  SetScrollPos(c.scroll, SB_CTL, std::clamp(position - turn, 0, r.count - 1), TRUE);
  // Boxes whose station left the visible client close; without a closed box the ellipses stay as drawn.
  RECT cl;
  GetClientRect(hwnd, &cl);
  bool closed = false;
  for (int i = 0; i < r.count; ++i) {
    if (!r.box[i]) continue;
    RECT s = r.symbol(i), x;
    if (!IntersectRect(&x, &s, &cl)) {
      loopdraw::close_box(r.box[i]);
      closed = true;
    }
  }
  if (!closed) r.flags |= loopdraw::RING_SKIP_ELLIPSES;
  loopdraw::set_no_line(hwnd, c, true);
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
  loopdraw::set_no_line(hwnd, c, false);
  loopdraw::draw_lines(hwnd, c);
}

void draw_arrow(HDC dc, const Ring& r, POINT tip, POINT b1, POINT b2) {
  const POINT t = r.zoom(tip), p = r.zoom(b1), q = r.zoom(b2);
  MoveTo(dc, t.x, t.y);
  LineTo(dc, p.x, p.y);
  MoveTo(dc, t.x, t.y);
  LineTo(dc, q.x, q.y);
}

struct Arrow {
  POINT tip, b1, b2;
};

// t is an angle in radians with y pointing down, so 0 is the right end and 3.14 the left. The tip
// lies midway across the ring band. turn rotates an offset by t, and the direction picks the side
// the arms trail on: at t = 0 with arrow_w 8, arrow_h 10 and direction 1 the arms end at (-3, 10)
// and (4, 10) from the tip, which points up.
Arrow arrow_at(const Ring& r, double t) {
  RECT e = r.outer;
  InflateRect(&e, -r.ring_width / 2, -r.ring_width / 2);
  const double hw = (e.right - e.left) / 2.0, hh = (e.bottom - e.top) / 2.0;
  const int cx = (e.left + e.right) / 2, cy = (e.top + e.bottom) / 2;
  const POINT tip{cx + static_cast<int>(std::cos(t) * hw), cy + static_cast<int>(std::sin(t) * hh)};
  auto turn = [&](double dx, double dy) {
    dy *= r.direction;
    return POINT{tip.x + static_cast<int>(dx * std::cos(t) - dy * std::sin(t) + 0.5),
                 tip.y + static_cast<int>(dx * std::sin(t) + dy * std::cos(t) + 0.5)};
  };
  return Arrow{tip, turn(-r.arrow_w / 2.0, r.arrow_h), turn(r.arrow_w / 2.0, r.arrow_h)};
}

bool on_symbol(const Ring& r, POINT p) {
  for (int k = 0; k < r.count; ++k) {
    RECT s{r.pos[k].x, r.pos[k].y, r.pos[k].x + r.symbol_w, r.pos[k].y + r.symbol_h};
    if (near_symbol(s, p)) return true;
  }
  return false;
}

// Looks for two spots clear of symbols, one from the right end and one from the left, in steps of
// about 7.5 degrees. The second search covers 3.14 to 6.28, the upper half. If it finds none, both
// arrows go to their starting angles, symbols or not.
void draw_arrows(HWND hwnd, HDC dc, const Control& c) {
  const Ring& r = c.ring;
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(dc, pen);
  const double starts[2] = {0.0, 3.14};
  Arrow found[2];
  bool free_found[2] = {false, false};
  for (int i = 0; i < 2; ++i)
    for (double t = starts[i]; t < 6.28; t += 0.1308333) {
      const Arrow a = arrow_at(r, t);
      if (!on_symbol(r, a.tip) && !on_symbol(r, a.b1) && !on_symbol(r, a.b2)) {
        found[i] = a;
        free_found[i] = true;
        break;
      }
    }
  if (!free_found[1]) {
    found[0] = arrow_at(r, starts[0]);
    found[1] = arrow_at(r, starts[1]);
    free_found[0] = free_found[1] = true;
  }
  RECT cl = loopdraw::map_client(hwnd, c);
  bool tip_seen = false;
  for (int i = 0; i < 2; ++i) {
    if (!free_found[i]) continue;
    draw_arrow(dc, r, found[i].tip, found[i].b1, found[i].b2);
    const POINT t = r.zoom(found[i].tip);
    tip_seen |= PtInRect(&cl, t) != 0;
  }
  // In a zoom neither tip may be in view. Two more arrows are then drawn at the right end and the
  // top, without a test for symbols.
  if (!tip_seen)
    for (double t : {0.0, -1.57}) {
      const Arrow a = arrow_at(r, t);
      draw_arrow(dc, r, a.tip, a.b1, a.b2);
    }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void paint(HWND hwnd, Control& c) {
  loopdraw::ensure_layout(hwnd, c);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  Ring& r = c.ring;
  if (!(r.flags & loopdraw::RING_SKIP_ELLIPSES)) {
    HGDIOBJ op = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ ob = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    const RECT o = r.zoom(r.outer);
    Ellipse(dc, o.left, o.top, o.right, o.bottom);
    if (!IsRectEmpty(&r.inner)) {
      const RECT i = r.zoom(r.inner);
      Ellipse(dc, i.left, i.top, i.right, i.bottom);
    }
    SelectObject(dc, ob);
    SelectObject(dc, op);
  }
  // The skip lasts for one repaint; the next one draws the ellipses unless vscroll asks again.
  r.flags &= static_cast<BYTE>(~loopdraw::RING_SKIP_ELLIPSES);
  RECT cl;
  GetClientRect(hwnd, &cl);
  const bool isolated = r.flags & loopdraw::RING_ISOLATED;
  for (int i = 0; i < (isolated ? std::min(r.count, 1) : r.count); ++i) {
    const RECT s = r.symbol(i);
    if (!RectVisible(dc, &s)) continue;
    const DWORD m = r.st[i].mask;
    if (m & RING_OUTLINED) {
      HGDIOBJ op = SelectObject(dc, static_cast<HPEN>(loopdraw::brush_for(hwnd, m, true)));
      HGDIOBJ ob = SelectObject(dc, GetStockObject(WHITE_BRUSH));
      Rectangle(dc, s.left + 1, s.top + 1, s.right, s.bottom);
      SelectObject(dc, ob);
      SelectObject(dc, op);
    } else FillRect(dc, &s, loopdraw::brush_for(hwnd, m, false));
  }
  if (r.count > 0) draw_arrows(hwnd, dc, c);
  loopdraw::draw_lines(hwnd, c, dc);
  EndPaint(hwnd, &ps);
}

// Keeps the margins to the parent's right and bottom edges that RMAP_WINCREATE measured. Places
// and zoom no longer fit the new size, so the boxes close, the zoom ends and the next paint lays
// the ring out from the default symbol size.
void resize(HWND hwnd, Control& c) {
  HWND parent = GetParent(hwnd);
  RECT pc;
  GetClientRect(parent, &pc);
  const int w = pc.right - c.right_margin - c.x0 - pc.left + 1;
  const int h = pc.bottom - c.bottom_margin - c.y0 - pc.top + 1;
  SetWindowPos(hwnd, 0, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT cl;
  GetClientRect(hwnd, &cl);
  if (c.scroll) MoveWindow(c.scroll, cl.right - c.bar_w - 2, 0, c.bar_w, cl.bottom, TRUE);
  c.ring.symbol_w = c.ring.symbol_h = loopdraw::DEFAULT_SYMBOL;
  c.ring.flags |= loopdraw::RING_NEED_LAYOUT;
  loopdraw::close_all_boxes(hwnd);
  c.ring.clear_zoom();
  c.mode = loopdraw::MODE_NORMAL;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void open_auto_boxes(HWND hwnd, Control& c) {
  for (int i = 0; i < c.ring.count; ++i)
    if ((c.ring.st[i].mask & RING_AUTO_OPEN) && !c.ring.box[i]) loopdraw::open_box(hwnd, c, i, nullptr);
  loopdraw::draw_lines(hwnd, c);
}

}  // namespace

namespace loopdraw {

// The scroll bar is a child inside the client, so its width is taken off; layout and zoom are
// fitted to what remains.
RECT map_client(HWND map, const Control& c) {
  RECT r;
  GetClientRect(map, &r);
  if (c.scroll) r.right -= c.bar_w;
  return r;
}

void ensure_layout(HWND map, Control& c) {
  if (c.ring.flags & RING_NEED_LAYOUT) c.ring.layout(map_client(map, c));
}

// With pen true the handle is really a pen in a brush type, to be cast back by the caller. The
// window keeps ownership, so the caller must not delete it.
HBRUSH brush_for(HWND hwnd, DWORD mask, bool pen) {
  const Tool& t = k_tools[tool_index(mask)];
  return static_cast<HBRUSH>(GetProp(hwnd, pen ? t.pen : t.brush));
}

void create_tools(HWND hwnd) {
  for (const Tool& t : k_tools) {
    SetProp(hwnd, t.brush, CreateSolidBrush(t.colour));
    SetProp(hwnd, t.pen, CreatePen(PS_SOLID, 2, t.colour));
  }
}

void delete_tools(HWND hwnd) {
  for (const Tool& t : k_tools) {
    if (HANDLE b = RemoveProp(hwnd, t.brush)) DeleteObject(b);
    if (HANDLE p = RemoveProp(hwnd, t.pen)) DeleteObject(p);
  }
}

// Must run before the scroll or arrow bars are created, because they take their width from bar_w:
// two thirds of the system's, for example 17 * 2 / 3 = 11.
void measure(HWND hwnd, Control& c) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = c.font ? SelectObject(dc, c.font) : 0;
  SIZE up{}, dn{};
  GetTextExtentPoint(dc, "up ", 3, &up);
  GetTextExtentPoint(dc, "dn ", 3, &dn);
  c.label_w = std::max(up.cx, dn.cx);
  c.text_h = std::max(up.cy, dn.cy);
  if (old) SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  c.bar_w = GetSystemMetrics(SM_CXVSCROLL) * 2 / 3;
}

// Handles the messages the map and the list share; `handled` false for the others.
LRESULT shared_message(HWND hwnd, Control& c, UINT msg, WPARAM wp, LPARAM lp, bool& handled);

// CS_GLOBALCLASS lets programs that load the library create the windows by class name. For the map
// and the list the extra bytes hold the Control pointer at offset 0. LibMain has to set the
// instance before this runs.
bool register_class(LPCSTR name, WNDPROC proc, UINT style, int extra) {
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.hInstance = instance();
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = name;
  return RegisterClass(&wc) != 0;
}

// CS_DBLCLKS is needed for the double-click messages that mouse turns into zooms; the list goes
// without.
bool register_map_class() {
  return register_class(LOOPDRAW_CLASS_MAP, RMAP_WINPROC, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 38);
}

// Frees in two stages. At WM_DESTROY the child windows still exist, so a map's boxes are closed
// and tools and font deleted, but the Control stays because messages go on arriving. At
// WM_NCDESTROY, the window's last message, it is deleted and the slot cleared. The Control may be
// null when creation failed early.
bool end_of_control(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  Control* c = control_of(hwnd);
  if (msg == WM_NCDESTROY) {
    delete c;
    SetWindowPtr(hwnd, 0, 0);
    result = DefWindowProc(hwnd, msg, wp, lp);
    return true;
  }
  if (msg != WM_DESTROY) return false;
  if (c) {
    if (c->scroll) close_all_boxes(hwnd);
    delete_tools(hwnd);
    if (c->font) DeleteObject(c->font);
    c->font = 0;
  }
  result = 0;
  return true;
}

Control* control_of(HWND hwnd) { return reinterpret_cast<Control*>(GetWindowPtr(hwnd, 0)); }

// Tells the map from the list by c.scroll, which RMAP_WINCREATE sets for a map alone.
LRESULT shared_message(HWND hwnd, Control& c, UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  handled = true;
  Ring& r = c.ring;
  const bool map = c.scroll != 0;
  switch (msg) {
    case LOOPDRAW_MSG_ADDSTATION:
    case LOOPDRAW_MSG_INSERTSTATION: {
      if (!lp) return 0;
      return r.add(*reinterpret_cast<const LOOPDRAW_STATION*>(lp), msg == LOOPDRAW_MSG_INSERTSTATION) ? 1 : 0;
    }
    case LOOPDRAW_MSG_BEGINWALK:
      if (map) close_all_boxes(hwnd);
      r.begin_walk(static_cast<int16_t>(wp));
      return 0;
    case LOOPDRAW_MSG_ENDWALK: {
      std::vector<HWND> closed;
      r.sweep(closed);
      for (HWND b : closed) close_box(b);
      r.flags |= RING_NEED_LAYOUT;
      if (map) {
        SetScrollRange(c.scroll, SB_CTL, 0, std::max(r.count - 1, 0), FALSE);
        // The thumb starts halfway so that the ring can be turned both ways: 9 stations give a
        // range of 0 to 8 and a thumb at 4.
        SetScrollPos(c.scroll, SB_CTL, r.count / 2, TRUE);
        InvalidateRect(c.scroll, nullptr, TRUE);
        repaint_map(hwnd, c, true);
        // Comes after repaint_map, whose paint carries out the pending layout that places the
        // stations.
        open_auto_boxes(hwnd, c);
      } else fill_list(hwnd, c);
      return 0;
    }
    case LOOPDRAW_MSG_ADDRFORMAT: {
      const bool rev = wp == 1;
      const bool changed = rev != r.bit_reversed;
      r.bit_reversed = rev;
      c.display = static_cast<WORD>(rev ? c.display | DISPLAY_BIT_REVERSED : c.display & ~DISPLAY_BIT_REVERSED);
      if (map && changed) repaint_boxes(hwnd, c);
      if (!map) fill_list(hwnd, c);
      return 0;
    }
    case LOOPDRAW_MSG_SETFLAGS: {
      if (!lp) return 0;
      const auto* f = reinterpret_cast<const LOOPDRAW_FLAGS*>(lp);
      if (!r.set_flags(f->address, f->flags)) return 0;
      if (map) refresh_boxes(hwnd, c, r.find(f->address));
      return 1;
    }
    case LOOPDRAW_MSG_SETISOLATED:
      r.flags = static_cast<BYTE>(wp == 1 ? r.flags | RING_ISOLATED : r.flags & ~RING_ISOLATED);
      if (map) InvalidateRect(hwnd, nullptr, TRUE);
      else fill_list(hwnd, c);
      return 0;
    default: handled = false; return 0;
  }
}

}  // namespace loopdraw

extern "C" {

LRESULT RMAP_WINPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT ended = 0;
  if (loopdraw::end_of_control(hwnd, msg, wp, lp, ended)) return ended;
  Control* c = loopdraw::control_of(hwnd);
  if (!c) return DefWindowProc(hwnd, msg, wp, lp);
  bool handled = false;
  const LRESULT shared = loopdraw::shared_message(hwnd, *c, msg, wp, lp, handled);
  if (handled) return shared;
  Ring& r = c->ring;
  switch (msg) {
    case WM_PAINT:
      paint(hwnd, *c);
      return 0;
    case WM_VSCROLL:
      vscroll(hwnd, *c, wp, static_cast<int16_t>(LOWORD(lp)));
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return mouse(hwnd, *c, msg, lp);
    case LOOPDRAW_MSG_SETMASK: {
      if (!lp) return 0;
      const auto* m = reinterpret_cast<const LOOPDRAW_MASK*>(lp);
      if (!r.set_mask(m->address, m->mask)) return 0;
      const int i = r.find(m->address);
      // A pending layout must be done first, or symbol() could give an old place and the wrong
      // area would be redrawn.
      loopdraw::ensure_layout(hwnd, *c);
      RECT s = r.symbol(i);
      InvalidateRect(hwnd, &s, TRUE);
      r.flags |= 0;
      UpdateWindow(hwnd);
      loopdraw::refresh_boxes(hwnd, *c, i);
      return 1;
    }
    case LOOPDRAW_MSG_OPENCURRENT: {
      // Zero or a negative wParam means 5 stations on each side. If the ring is too small for the
      // number asked, zoom_stations leaves the view as it is.
      const int n = static_cast<int16_t>(wp) <= 0 ? 5 : static_cast<int16_t>(wp);
      if (r.count && c->mode == loopdraw::MODE_NORMAL) {
        loopdraw::ensure_layout(hwnd, *c);
        zoom_stations(hwnd, *c, r.rotation, n);
      }
      return 0;
    }
    case LOOPDRAW_MSG_RESIZE:
      resize(hwnd, *c);
      return 0;
    case LOOPDRAW_MSG_MARK:
      r.flags |= loopdraw::RING_MARKED;
      return 0;
    case LOOPDRAW_MSG_SETNOTIFY:
      if (wp != LOOPDRAW_NOTIFY_KEY) return 0;
      c->notify = static_cast<HWND>(LOWORD(lp));
      c->display |= loopdraw::DISPLAY_NOTIFY;
      return 1;
    case LOOPDRAW_MSG_REMOVESTATION: {
      if (!lp) return 0;
      const int i = r.find(reinterpret_cast<const BYTE*>(lp));
      if (i < 0) return 0;
      // Has to come before remove, after which index i no longer stands for this station.
      if (HWND b = r.box[i]) loopdraw::close_box(b);
      r.remove(i);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 1;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

// Who frees the Control depends on how far creation got: before SetWindowPtr it is freed here,
// afterwards end_of_control does it when the window is destroyed. That is why a failure of the
// list's children calls DestroyWindow and not delete.
HWND RMAP_WINCREATE(HWND parent, const RMAP_PLACE* place, int16_t kind, int16_t capacity, int16_t direction) {
  if (!place || (kind != LOOPDRAW_KIND_MAP && kind != LOOPDRAW_KIND_LIST && kind != LOOPDRAW_KIND_NAMED_MAP)) return 0;
  const bool list = kind == LOOPDRAW_KIND_LIST;
  auto* c = new Control(kind, capacity, direction);
  c->font = HELVTEXT_CREATE_FONT();
  c->short_letters = list;
  HWND hwnd = CreateWindow(list ? LOOPDRAW_CLASS_LIST : LOOPDRAW_CLASS_MAP, "",
                           WS_CHILD | WS_VISIBLE | (list ? 0 : WS_CLIPCHILDREN | WS_BORDER), place->x, place->y, place->cx,
                           place->cy, parent, 0, loopdraw::instance(), nullptr);
  if (!hwnd) {
    if (c->font) DeleteObject(c->font);
    delete c;
    return 0;
  }
  SetWindowPtr(hwnd, 0, reinterpret_cast<LRESULT>(c));
  loopdraw::create_tools(hwnd);
  loopdraw::measure(hwnd, *c);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  c->origin = o;
  RECT pw, me;
  GetWindowRect(parent, &pw);
  GetWindowRect(hwnd, &me);
  c->x0 = place->x;
  c->y0 = place->y;
  c->bottom_margin = pw.bottom - me.bottom;
  c->right_margin = pw.right - me.right;
  if (list) {
    if (!loopdraw::create_list_children(hwnd, *c)) {
      WOOPSBOX(loopdraw::instance(), 1, parent);
      DestroyWindow(hwnd);
      return 0;
    }
  } else {
    RECT cl;
    GetClientRect(hwnd, &cl);
    // The bar's top line lies just outside the client and is clipped, while the extra pixel of
    // height lets its lower end still meet the client's bottom.
    c->scroll = CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, cl.right - c->bar_w, -1, c->bar_w,
                             cl.bottom + 1, hwnd, 0, loopdraw::instance(), nullptr);
    SetScrollRange(c->scroll, SB_CTL, 0, 0, FALSE);
  }
  return hwnd;
}

COLORREF RMAP_COLORFROMMASK(WORD, WORD mask) { return loopdraw::colour_of(mask); }

int16_t RLIST_GETDEPTH() { return RLIST_DEPTH; }

}  // extern "C"

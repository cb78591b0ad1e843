// The line graph ("MorvaneGraph"): up to four series of values over a fixed x range, the newest at
// the right edge, with axes, ticks and text labels; each series is a value queue, the small circular
// buffer that is also exported on its own (the QUE functions).
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "internal.h"

namespace {

// Draws a scrolling line graph in a window whose word 0 holds a global block of settings. Each
// series constant doubles as the window word offset that holds that series' queue handle.
// GRAPHCREATE hands its parameters to WM_CREATE, which fills the block. GRAPHADDVALUE makes a
// series' queue on its first value, scrolls, inserts and invalidates a strip, and WM_PAINT redraws
// from the queues. WM_DESTROY frees the queues and then the block, so the handles belong to the
// window.
struct GraphData {
  DWORD x_range;
  DWORD y_range;
  WORD x_step;
  WORD bottom_margin;
  WORD right_margin;
  LONG x_offset;
  LONG y_offset;
  WORD major_x;
  WORD minor_x;
  WORD major_y;
  WORD minor_y;
};

// Lives on GRAPHCREATE's stack. That is enough because CreateWindow sends WM_CREATE before it
// returns, and the handler copies the fields out.
struct CreateParams {
  DWORD x_range;
  DWORD y_range;
  WORD x_step;
  int16_t x_label_lines;
  int16_t y_label_chars;
};

constexpr int GW_DATA = 0;
HBRUSH g_background = 0;

bool is_series(int16_t s) {
  return s == GRAPH_SERIES_BLUE || s == GRAPH_SERIES_RED || s == GRAPH_SERIES_GREEN || s == GRAPH_SERIES_ORANGE;
}

COLORREF series_colour(int16_t s) {
  switch (s) {
    case GRAPH_SERIES_BLUE: return 0xFF0000;
    case GRAPH_SERIES_RED: return 0x0000FF;
    case GRAPH_SERIES_GREEN: return 0x00FF00;
    default: return 0x0080FF;
  }
}

using Locked = widgets::LockedBlock<GraphData>;

// Does not check the handle itself, so callers outside the window procedure test IsWindow first.
// The result is 0 once WM_DESTROY has cleared the word.
HGLOBAL data_of(HWND h) { return static_cast<HGLOBAL>(GetWindowWord(h, GW_DATA)); }

// Logical (0, 0) is the lower left corner of the plot; y grows upwards; x range is the right edge.
void set_mapping(HDC dc, HWND h, const GraphData& d) {
  RECT c;
  GetClientRect(h, &c);
  // The mode has to come first, since the extents below have no effect in the fixed mapping modes.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExt(dc, static_cast<int16_t>(LOWORD(d.x_range)), static_cast<int16_t>(LOWORD(d.y_range)));
  // The negative y extent makes y grow upwards. With a client 300 wide and a right margin of 40,
  // the extent is 256 from origin 3, so x_range lands on pixel 259, just left of the axis line at
  // 260.
  SetViewportExt(dc, c.right - d.right_margin - 4, -(c.bottom - d.bottom_margin - 2));
  SetViewportOrg(dc, 3, c.bottom - d.bottom_margin - 2);
}

// Logical points of the graph in pixels of its client area.
void to_pixels(HWND h, const GraphData& d, POINT* pts, int n) {
  // Borrows a DC only for the conversion, so this also works outside WM_PAINT. The points are
  // replaced in place.
  HDC dc = GetDC(h);
  set_mapping(dc, h, d);
  LPtoDP(dc, pts, n);
  ReleaseDC(h, dc);
}

// Pass the y range as top and 0 as bottom: y grows upwards in logical units, so this order gives a
// pixel rectangle with top above bottom, as ScrollWindow and InvalidateRect need.
RECT pixel_rect(HWND h, const GraphData& d, LONG left, LONG top, LONG right, LONG bottom) {
  POINT p[2] = {{left, top}, {right, bottom}};
  to_pixels(h, d, p, 2);
  return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

void line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveTo(dc, x0, y0);
  LineTo(dc, x1, y1);
}

// Copies the points out under the lock and draws after releasing it. The newest value sits at
// x_range and each older one x_step further left.
void plot_series(HDC dc, const GraphData& d, HGLOBAL queue, int16_t series) {
  const auto* q = static_cast<const QUEUE_BLOCK*>(GlobalLock(queue));
  if (!q) return;
  std::vector<POINT> pts;
  // Equal indexes mean an empty queue. Without this exit the loop would start behind rear and walk
  // round the ring through slots that hold no current value.
  if (q->front == q->rear) {
    GlobalUnlock(queue);
    return;
  }
  LONG x = static_cast<LONG>(d.x_range);
  // Newest first; the oldest value is not plotted.
  for (WORD i = static_cast<WORD>(QUEGETPREVIOUS(q, q->rear)); i != q->front;
       i = static_cast<WORD>(QUEGETPREVIOUS(q, static_cast<int16_t>(i)))) {
    pts.push_back(POINT{x, static_cast<int16_t>(LOWORD(q->slot[i]))});
    x -= d.x_step;
  }
  GlobalUnlock(queue);
  // A line needs two points, and the oldest value is left out, so a series shows nothing until its
  // third value.
  if (pts.size() < 2) return;
  HPEN pen = CreatePen(PS_SOLID, 1, series_colour(series));
  HGDIOBJ old = SelectObject(dc, pen);
  Polyline(dc, pts.data(), static_cast<int>(pts.size()));
  // The pen must leave the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  Locked d(data_of(h));
  if (d) {
    RECT c;
    GetClientRect(h, &c);
    HPEN axis = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, axis);
    // The axes are drawn in plain pixels, before set_mapping; the ticks and series after it use
    // logical units.
    const int axis_y = c.bottom - d->bottom_margin, axis_x = c.right - d->right_margin;
    line(dc, 3, axis_y, axis_x, axis_y);
    line(dc, axis_x, axis_y, axis_x, 0);
    // Frees the axis pen for deletion and gives the ticks a thin black one. The DC's first pen
    // stays in old until the end.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(axis);

    set_mapping(dc, h, *d);
    const LONG xr = static_cast<LONG>(d->x_range), yr = static_cast<LONG>(d->y_range);
    // A spacing of 0 means no ticks, and the test also keeps the loop from running forever. With a
    // y range of 1000, major ticks run from -30 to -90 below the plot and minor ones from -30 to
    // -60.
    if (d->major_x)
      for (LONG x = d->major_x; x <= xr; x += d->major_x) line(dc, x, -30, x, -30 - yr * 6 / 100);
    if (d->minor_x)
      for (LONG x = d->minor_x; x < xr; x += d->minor_x) line(dc, x, -30, x, -30 - yr * 3 / 100);
    // These ticks stand right of the plot: with an x range of 1000 they run from 1050 to 1090.
    if (d->major_y)
      for (LONG y = d->major_y; y < yr; y += d->major_y) line(dc, xr + 50, y, xr + 50 + xr * 4 / 100, y);
    // Later series are painted over earlier ones, so orange ends up on top where lines cross.
    for (int16_t s : {GRAPH_SERIES_BLUE, GRAPH_SERIES_RED, GRAPH_SERIES_GREEN, GRAPH_SERIES_ORANGE})
      if (HGLOBAL q = static_cast<HGLOBAL>(GetWindowWord(h, s))) plot_series(dc, *d, q, s);
    SelectObject(dc, old);
  }
  EndPaint(h, &ps);
}

LRESULT CALLBACK graph_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      const auto* p = static_cast<const CreateParams*>(reinterpret_cast<const CREATESTRUCT*>(lp)->lpCreateParams);
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GraphData));
      // Returning -1 from WM_CREATE makes CreateWindow fail, so GRAPHCREATE returns 0.
      if (!block) return -1;
      {
        Locked d(block);
        if (!d) {
          GlobalFree(block);
          return -1;
        }
        d->x_range = p->x_range;
        d->y_range = p->y_range;
        d->x_step = p->x_step;
        // GRAPHADDXLABEL gets the line count back from this margin by dividing by 17: 19 gives 1
        // and 34 gives 2. Change the two together.
        d->bottom_margin = p->x_label_lines == 1 ? 19 : 34;
        // Eight pixels a character plus one spare, matching the label width in GRAPHADDYLABEL: 4
        // characters reserve 40 pixels.
        d->right_margin = static_cast<WORD>((p->y_label_chars + 1) * 8);
      }
      SetWindowWord(h, GW_DATA, block);
      return 0;
    }
    case WM_DESTROY:
      for (int16_t s : {GRAPH_SERIES_BLUE, GRAPH_SERIES_RED, GRAPH_SERIES_GREEN, GRAPH_SERIES_ORANGE})
        GRAPHCLEARVALUES(h, s);
      if (HGLOBAL block = data_of(h)) GlobalFree(block);
      SetWindowWord(h, GW_DATA, 0);
      return 0;
    case WM_PAINT:
      paint(h);
      return 0;
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

// The member pointer picks which spacing to store. Nothing is invalidated, so a new spacing shows
// at the next repaint.
int16_t set_tick(HWND h, WORD GraphData::*field, int16_t spacing) {
  Locked d(IsWindow(h) ? data_of(h) : 0);
  if (!d) return 0;
  (*d).*field = static_cast<WORD>(spacing);
  return 1;
}

HWND add_label(HWND h, LPCSTR text, int x, int y, int cx, int cy, WORD id) {
  HWND label = CreateWindow(WIDGETS_CLASS_HELVTEXT, text, WS_CHILD, x, y, cx, cy, h, static_cast<HMENU>(id),
                            static_cast<HINSTANCE>(GetWindowWord(h, GWW_HINSTANCE)), nullptr);
  if (label) {
    // The colour is set while the label is still hidden, so it first appears in black.
    HELVTEXT_COLOR_SET(label, RGB(0, 0, 0));
    ShowWindow(label, SW_SHOWNA);
  }
  return label;
}

// The columns an x label's text covers when its box starts at x (the text is drawn from the box's left,
// one line under another): [x, x + its widest line).
std::pair<int, int> label_span(HWND h, int x, const std::string& text) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, HELVTEXT_GET_FONT());
  int widest = 0;
  // The bound includes the end, so an empty text still gets one pass. "\r\n" yields an empty line
  // between its two characters, which cannot change the maximum.
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    widest = std::max<int>(widest, LOWORD(GetTextExtent(dc, text.c_str() + at, static_cast<int>(end - at))));
    at = end + 1;
  }
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return {x, x + widest};
}

// Whether an x label shows whole: its text inside the graph, and its box (which paints its background)
// clear of the boxes and texts of the labels before it. The labels that would not are left out, as the
// graph always did with too many.
bool x_label_fits(HWND h, int x, int cx, const std::string& text) {
  RECT c;
  GetClientRect(h, &c);
  const auto [left, right] = label_span(h, x, text);
  if (left < c.left || right > c.right) return false;
  // The text may be wider than its box or narrower, so the further right edge counts.
  const int box_right = std::max(x + cx, right);
  for (HWND k = GetWindow(h, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(k) != GRAPH_XLABEL_ID) continue;
    RECT r;
    GetWindowRect(k, &r);
    POINT p{r.left, r.top};
    ScreenToClient(h, &p);
    char other[64] = {};
    GetWindowText(k, other, sizeof other);
    const int other_right = std::max<int>(p.x + (r.right - r.left), label_span(h, p.x, other).second);
    // The spans are half open, so labels that merely touch, such as 0 to 40 and 40 to 80, both
    // stay.
    if (x < other_right && p.x < box_right) return false;
  }
  return true;
}

}  // namespace

namespace widgets {

bool register_linegraph_class() {
  // Made once and reused if the class is registered again.
  if (!g_background) g_background = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  return register_widget_class({WIDGETS_CLASS_LINEGRAPH, graph_proc, 10, g_background, false, 0, LoadIcon(0, IDI_APPLICATION)});
}

}  // namespace widgets

extern "C" {

// n is the last slot index, not a slot count. One slot stays empty, so n = 3 uses slots 0 to 3 and
// holds three values. Zeroed memory leaves front and rear equal, which is an empty queue. The
// caller owns the handle.
HGLOBAL QUEINIT(int16_t n) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, queue_block_bytes(n));
  if (!h) return 0;
  auto* q = static_cast<QUEUE_BLOCK*>(GlobalLock(h));
  if (!q) {
    GlobalFree(h);
    return 0;
  }
  q->last = static_cast<WORD>(n);
  GlobalUnlock(h);
  return h;
}

// Steps back round the ring; with last = 3, the index before 0 is 3.
int16_t QUEGETPREVIOUS(const QUEUE_BLOCK* q, int16_t i) {
  return static_cast<WORD>(i) == 0 ? static_cast<int16_t>(q->last) : static_cast<int16_t>(i - 1);
}
int16_t QUEGETNEXT(const QUEUE_BLOCK* q, int16_t i) {
  return static_cast<WORD>(i) == q->last ? 0 : static_cast<int16_t>(i + 1);
}
// Full means rear is one step behind front. The slot left free is what tells a full queue from an
// empty one.
int16_t QUEFULL(const QUEUE_BLOCK* q) { return static_cast<WORD>(QUEGETNEXT(q, q->rear)) == q->front ? 1 : 0; }

int16_t QUEDELETEFRONT(QUEUE_BLOCK* q) {
  if (q->front == q->rear) return 0;
  q->front = static_cast<WORD>(QUEGETNEXT(q, q->front));
  return 1;
}
int16_t QUEDELETEREAR(QUEUE_BLOCK* q) {
  if (q->front == q->rear) return 0;
  q->rear = static_cast<WORD>(QUEGETPREVIOUS(q, q->rear));
  return 1;
}
// A full queue drops its oldest value to make room. With last = 3, front 0 and rear 3, front moves
// to 1, the value goes into slot 3 and rear wraps to 0.
int16_t QUEINSERTREAR(QUEUE_BLOCK* q, LONG v) {
  if (QUEFULL(q)) QUEDELETEFRONT(q);
  q->slot[q->rear] = v;
  q->rear = static_cast<WORD>(QUEGETNEXT(q, q->rear));
  return 1;
}
int16_t QUEINSERTFRONT(QUEUE_BLOCK* q, LONG v) {
  if (QUEFULL(q)) QUEDELETEREAR(q);
  // Front indexes an occupied slot while rear indexes a free one, so here the index moves before
  // the store.
  q->front = static_cast<WORD>(QUEGETPREVIOUS(q, q->front));
  q->slot[q->front] = v;
  return 1;
}

// Height comes before width in this list, the reverse of CreateWindow. The window is created
// hidden, so the caller has to show it.
HWND GRAPHCREATE(HINSTANCE inst, HWND parent, DWORD x_range, DWORD y_range, int16_t x_step, int16_t x, int16_t y,
                 int16_t height, int16_t width, int16_t id, int16_t x_label_lines, int16_t y_label_chars) {
  // Every sample position and series length divides by the step.
  if (x_step == 0) return 0;
  CreateParams p{x_range, y_range, static_cast<WORD>(x_step), x_label_lines, y_label_chars};
  return CreateWindow(WIDGETS_CLASS_LINEGRAPH, "", WS_CHILD, x, y, width, height, parent, static_cast<HMENU>(id), inst,
                      &p);
}

int16_t GRAPHADDVALUE(HWND h, int16_t series, LONG value, int16_t where, BOOL scroll, int16_t steps) {
  if (!is_series(series) || !IsWindow(h)) return 0;
  Locked d(data_of(h));
  if (!d || d->x_step == 0) return 0;
  HGLOBAL queue = static_cast<HGLOBAL>(GetWindowWord(h, series));
  if (!queue) {
    // An x range of 100 with step 10 gives room for 10 values, of which the 9 newest are plotted,
    // from x = 100 down to 20.
    queue = QUEINIT(static_cast<int16_t>(d->x_range / d->x_step));
    if (!queue) return 0;
    SetWindowWord(h, series, queue);
  }
  const LONG xr = static_cast<LONG>(d->x_range), yr = static_cast<LONG>(d->y_range);
  if (scroll) {
    const RECT plot = pixel_rect(h, *d, 0, yr, xr, 0);
    // Two points are converted and subtracted, so the origin's offset cancels out and only the
    // step's width in pixels remains.
    POINT step[2] = {{0, 0}, {d->x_step, 0}};
    to_pixels(h, *d, step, 2);
    // Moves the picture left inside the plot only, so the axes' ticks and labels stay put.
    ScrollWindow(h, -steps * (step[1].x - step[0].x), 0, &plot, &plot);
  }
  auto* q = static_cast<QUEUE_BLOCK*>(GlobalLock(queue));
  if (!q) return 0;
  if (where == 1) QUEINSERTFRONT(q, value);
  else QUEINSERTREAR(q, value);
  GlobalUnlock(queue);
  // Only the newest steps are redrawn: with x range 100, step 10 and one step, that is 90 to 100,
  // where the segment to the new value lies.
  const RECT fresh = pixel_rect(h, *d, xr - static_cast<LONG>(steps) * d->x_step, yr, xr, 0);
  InvalidateRect(h, &fresh, TRUE);
  return 1;
}

// Does not repaint, so the old line stays visible until something else invalidates the graph. The
// next GRAPHADDVALUE starts a new queue.
int16_t GRAPHCLEARVALUES(HWND h, int16_t series) {
  if (!is_series(series) || !IsWindow(h)) return 0;
  HGLOBAL queue = static_cast<HGLOBAL>(GetWindowWord(h, series));
  if (!queue) return 0;
  GlobalFree(queue);
  SetWindowWord(h, series, 0);
  return 1;
}

int16_t GRAPHADDYLABEL(HWND h, LONG y, LPCSTR text) {
  Locked d(IsWindow(h) ? data_of(h) : 0);
  if (!d) return 1;
  POINT p{static_cast<LONG>(d->x_range) * 105 / 100, y};
  to_pixels(h, *d, &p, 1);
  // Five pixels up centres the 11-pixel box on the value's height.
  add_label(h, text, p.x, p.y - 5, 8 * static_cast<int>(std::strlen(text)), 11, GRAPH_YLABEL_ID);
  return 1;
}

int16_t GRAPHADDXLABEL(HWND h, LONG index, LPCSTR text) {
  Locked d(IsWindow(h) ? data_of(h) : 0);
  if (!d) return 1;
  POINT p{index * d->x_step, -(static_cast<LONG>(d->y_range) * 12 / 100)};
  to_pixels(h, *d, &p, 1);
  const int chars = static_cast<int>(std::strlen(text));
  const int lines = d->bottom_margin / 17;
  // Centres the box on the tick: 6 characters on one line start 24 pixels to its left, while over
  // two lines they start 12 to its left with a 27-pixel box.
  const int x = p.x - (chars * 8) / (2 * lines), cx = (chars / lines) * 9;
  // A label left out still returns 1, so the caller cannot tell it from one that is shown.
  if (!x_label_fits(h, x, cx, text)) return 1;
  add_label(h, text, x, p.y, cx, d->bottom_margin * 11, GRAPH_XLABEL_ID);
  return 1;
}

int16_t GRAPHMAJORXTICKSET(HWND h, int16_t spacing) { return set_tick(h, &GraphData::major_x, spacing); }
int16_t GRAPHMINORXTICKSET(HWND h, int16_t spacing) { return set_tick(h, &GraphData::minor_x, spacing); }
int16_t GRAPHMAJORYTICKSET(HWND h, int16_t spacing) { return set_tick(h, &GraphData::major_y, spacing); }

}  // extern "C"

// The pie graph ("piegraph"): slices of 32-bit values, each with its own colour, drawn as whole
// percentages of their sum counter-clockwise from 3 o'clock, the rest of the circle in the window colour.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "internal.h"

namespace {

// Paints a pie from a global block that hangs off window word 0 and holds one value and colour per
// slice. PIEGRAPH_CREATE fills the block before it makes the window and attaches it afterwards;
// from then on the window owns it and WM_DESTROY frees it. The exported setters and getter send
// messages, and a real change invalidates the window. Painting turns the values into whole
// percentages, which index a table of circle points.
struct Slice {
  DWORD value;
  COLORREF colour;
};
// Variable length: slice[1] is only the first of count records, and the allocation is sized to
// match, so an index must stay below count.
struct PieData {
  WORD count;
  Slice slice[1];
};

constexpr int PG_DATA = 0;
HGLOBAL data_of(HWND h) { return IsWindow(h) ? static_cast<HGLOBAL>(GetWindowWord(h, PG_DATA)) : 0; }

constexpr DWORD HALVING_LIMIT = 42949672;  // value * 100 fits in 32 bits up to here

// Point k of a circle of radius 100 at 3.6 * k degrees counter-clockwise from 3 o'clock.
struct CircleTable {
  POINT pt[101];
  CircleTable() {
    for (int k = 0; k <= 100; ++k) {
      // The remainder makes point 100 exactly equal to point 0, so a full circle closes. Point 25
      // is at 90 degrees, (0, 100).
      const double a = (k % 100) * 3.6 * M_PI / 180.0;
      pt[k] = POINT{static_cast<LONG>(std::lround(100.0 * std::cos(a))), static_cast<LONG>(std::lround(100.0 * std::sin(a)))};
    }
  }
};
const CircleTable g_circle;

// Expects the circle's centre at logical (0, 0). The table's y is negated because y grows
// downwards here: 0 to 25 runs from (100, 0) to (0, -100), the upper right quarter. Pie draws the
// whole circle when both points are equal, as for 0 to 100.
void wedge(HDC dc, const RECT& r, int from, int to, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ old = SelectObject(dc, brush);
  Pie(dc, r.left, r.top, r.right, r.bottom, g_circle.pt[from].x, -g_circle.pt[from].y, g_circle.pt[to].x,
      -g_circle.pt[to].y);
  SelectObject(dc, old);
  DeleteObject(brush);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  widgets::LockedBlock<PieData> d(data_of(h));
  if (d) {
    RECT r;
    GetClientRect(h, &r);
    const int cx = r.right / 2, cy = r.bottom / 2;
    OffsetRect(&r, -cx, -cy);
    InflateRect(&r, -1, -1);
    // Puts logical (0, 0) at the middle of the client area, where wedge needs it.
    SetWindowOrg(dc, -cx, -cy);
    std::vector<DWORD> values(d->count);
    for (WORD i = 0; i < d->count; ++i) values[i] = d->slice[i].value;
    int start = 0;
    for (WORD i = 0; i < d->count; ++i) {
      // A slice of 0 percent must be skipped, as its equal end points would fill the whole circle.
      const int percent = widgets::pie_percent(values, i);
      // A slice that starts where the circle is already full would draw a whole circle over it.
      if (percent == 0 || start >= 100) continue;
      // Rounding can push the sum past 100: six equal slices take 17 each, 102 together, so the
      // last one is cut to 85 to 100.
      const int end = std::min(start + percent, 100);
      wedge(dc, r, start, end, d->slice[i].colour);
      start = end;
    }
    // Also fills what rounding leaves over: three equal slices make 99. When no slice has a value,
    // this is the whole circle.
    if (start < 100) wedge(dc, r, start, 100, GetSysColor(COLOR_WINDOW));
  }
  EndPaint(h, &ps);
}

}  // namespace

namespace widgets {

int pie_percent(const std::vector<DWORD>& values, size_t slice) {
  uint64_t total = 0;
  for (DWORD v : values) total += v;
  uint64_t value = values[slice];
  // Halving both keeps their ratio nearly the same while value * 100 comes to fit in 32 bits.
  while (value > HALVING_LIMIT) {
    value /= 2;
    total /= 2;
  }
  if (total == 0) total = 1;
  // Rounds halves up: 1 of 8 is (100 + 4) / 8 = 13.
  return static_cast<int>((value * 100 + total / 2) / total);
}

bool register_piegraph_class() {
  return register_widget_class({WIDGETS_CLASS_PIEGRAPH, PIEGRAPHWINDPROC, 2, static_cast<HBRUSH>(COLOR_WINDOW + 1)});
}

}  // namespace widgets

extern "C" {

LRESULT PIEGRAPHWINDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DESTROY:
      if (HGLOBAL block = static_cast<HGLOBAL>(GetWindowWord(h, PG_DATA))) GlobalFree(block);
      SetWindowWord(h, PG_DATA, 0);
      return 0;
    case WM_PAINT:
      paint(h);
      return 0;
    case PIEGRAPH_MSG_VALUE_SET:
    case PIEGRAPH_MSG_VALUE_GET:
    case PIEGRAPH_MSG_COLOR_SET: {
      widgets::LockedBlock<PieData> d(data_of(h));
      // This also turns away negative slice numbers, which become large once cast to WPARAM.
      if (!d || wp >= d->count) return 0;
      Slice& s = d->slice[wp];
      if (msg == PIEGRAPH_MSG_VALUE_GET) return static_cast<LONG>(s.value);
      DWORD& field = msg == PIEGRAPH_MSG_VALUE_SET ? s.value : s.colour;
      const DWORD old = field;
      field = static_cast<DWORD>(lp);
      // No erase is needed, since the wedges cover the whole circle again.
      if (old != field) InvalidateRect(h, nullptr, FALSE);
      return msg == PIEGRAPH_MSG_VALUE_SET ? static_cast<LONG>(old) : 0;
    }
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

HWND PIEGRAPH_CREATE(HINSTANCE inst, HWND parent, int16_t id, int16_t x, int16_t y, int16_t cx, int16_t cy, WORD style,
                     int16_t slices) {
  const WORD count = static_cast<WORD>(slices);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, offsetof(PieData, slice) + sizeof(Slice) * count);
  if (!block) return 0;
  auto* d = static_cast<PieData*>(GlobalLock(block));
  if (!d) {
    GlobalFree(block);
    return 0;
  }
  d->count = count;
  // Zeroed memory would mean black; in the window colour a slice's fill blends in until its colour
  // is set.
  for (WORD i = 0; i < count; ++i) d->slice[i].colour = GetSysColor(COLOR_WINDOW);
  GlobalUnlock(block);
  HWND h = CreateWindow(WIDGETS_CLASS_PIEGRAPH, "", WS_CHILD | WS_CLIPSIBLINGS | style, x, y, cx, cy, parent,
                        static_cast<HMENU>(id), inst, nullptr);
  if (!h) {
    // The handle is not in the window yet, so WM_DESTROY cannot have freed the block.
    GlobalFree(block);
    return 0;
  }
  SetWindowWord(h, PG_DATA, block);
  return h;
}

LONG PIEGRAPH_VALUE_SET(HWND h, int16_t slice, LONG value) {
  return IsWindow(h) ? static_cast<LONG>(SendMessage(h, PIEGRAPH_MSG_VALUE_SET, static_cast<WPARAM>(slice), value)) : 0;
}
LONG PIEGRAPH_VALUE_GET(HWND h, int16_t slice) {
  return IsWindow(h) ? static_cast<LONG>(SendMessage(h, PIEGRAPH_MSG_VALUE_GET, static_cast<WPARAM>(slice), 0)) : 0;
}
LONG PIEGRAPH_COLOR_SET(HWND h, int16_t slice, COLORREF colour) {
  if (IsWindow(h)) SendMessage(h, PIEGRAPH_MSG_COLOR_SET, static_cast<WPARAM>(slice), colour);
  return 0;
}

}  // extern "C"

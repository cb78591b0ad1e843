// The bar graph ("bargraph"): one 32-bit value as a horizontal bar against a range, the value as
// text at its right, optional scale marks, and automatic ranging on a 1-2-5 series that may also
// shrink smoothly; and the graph arithmetic the device modules compute their values with.
#include <algorithm>
#include <cstdio>

#include "internal.h"

namespace {

// Window longs.
constexpr int BG_RANGE = 0;
constexpr int BG_SMOOTHED = 4;
constexpr int BG_VALUE = 8;
constexpr int BG_COLOUR = 12;
constexpr DWORD DEFAULT_RANGE = 10;

// Measured once with the Helv font on the display.
struct TextMetrics {
  int column = 0;  // width of the text column
  int band = 0;    // height of the bar band
};
TextMetrics g_metrics;

void measure() {
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  HFONT font = widgets::create_helv();
  HGDIOBJ old = SelectObject(ic, font);
  TEXTMETRIC tm{};
  GetTextMetrics(ic, &tm);
  SelectObject(ic, old);
  DeleteObject(font);
  DeleteDC(ic);
  g_metrics = {5 * tm.tmAveCharWidth + 5, tm.tmAscent - 1};
}

DWORD get(HWND h, int offset) { return static_cast<DWORD>(GetWindowLong(h, offset)); }
void put(HWND h, int offset, DWORD v) { SetWindowLong(h, offset, static_cast<LONG>(v)); }
WORD style_of(HWND h) { return LOWORD(GetWindowLong(h, GWL_STYLE)); }

// A double as a 32-bit unsigned result: truncated, clamped to the range.
DWORD clamp_to_dword(double v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<DWORD>(v);
}

void auto_range(HWND h, DWORD v) {
  const DWORD range = get(h, BG_RANGE);
  DWORD new_range = range;
  if (!(style_of(h) & BARGRAPH_SMOOTH) || v > range) {
    new_range = widgets::nice_range(v);
    put(h, BG_SMOOTHED, new_range);
  } else {
    const DWORD m = get(h, BG_SMOOTHED);
    const DWORD smoothed = v <= m ? (m / 8) * 7 + v / 8 : v;
    put(h, BG_SMOOTHED, smoothed);
    const DWORD candidate = widgets::nice_range(smoothed);
    if (candidate != range && candidate >= v) new_range = candidate;
  }
  if (new_range != range) {
    put(h, BG_RANGE, new_range);
    InvalidateRect(h, nullptr, FALSE);
  }
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  const WORD style = style_of(h);
  const DWORD value = get(h, BG_VALUE), range = get(h, BG_RANGE);
  const widgets::ScaledValue scaled = widgets::scale_value(value, range);
  char text[16];
  if (style & BARGRAPH_RAWTEXT) std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  else if (scaled.suffix) std::snprintf(text, sizeof text, "%u%c", static_cast<unsigned>(scaled.value), scaled.suffix);
  else std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(scaled.value));

  RECT client;
  GetClientRect(h, &client);
  const int column = (style & BARGRAPH_NOTEXT) ? 0 : (style & BARGRAPH_RAWTEXT) ? 2 * g_metrics.column : g_metrics.column;
  const int band_width = (style & BARGRAPH_NOTEXT) ? client.right : client.right - column - 2;
  const int band_top = (client.bottom - g_metrics.band) / 2;
  const int filled = widgets::filled_length(scaled.value, scaled.range, value != 0, band_width);

  HBRUSH bar = CreateSolidBrush(static_cast<COLORREF>(get(h, BG_COLOUR)));
  HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  RECT r{0, band_top, filled, band_top + g_metrics.band};
  FillRect(dc, &r, bar);
  r = RECT{filled, band_top, std::max(band_width, filled), band_top + g_metrics.band};
  FillRect(dc, &r, window);
  const RECT text_rect{client.right - column, 0, client.right, client.bottom};
  if (column) FillRect(dc, &text_rect, window);
  DeleteObject(bar);
  DeleteObject(window);

  if (style & BARGRAPH_SCALE) {
    const DWORD step = (static_cast<DWORD>(std::max(band_width, 0)) << 16) / 10;
    for (int k = 1; k <= 9; ++k) {
      const int x = static_cast<int>((0x8000u + k * step) >> 16);
      MoveTo(dc, x, 0);
      LineTo(dc, x, k == 5 ? band_top * 3 / 4 : band_top / 2);
    }
    MoveTo(dc, band_width, 0);
    LineTo(dc, band_width, band_top);
  }
  if (column) {
    HGDIOBJ old = 0;
    if (HFONT font = HELVTEXT_GET_FONT()) old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    RECT t = text_rect;
    DrawText(dc, text, -1, &t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    if (old) SelectObject(dc, old);
  }
  EndPaint(h, &ps);
}

LRESULT send_if_window(HWND h, UINT msg, LPARAM lp) { return IsWindow(h) ? SendMessage(h, msg, 0, lp) : 0; }

}  // namespace

namespace widgets {

DWORD nice_range(DWORD v) {
  if (v <= DEFAULT_RANGE) return DEFAULT_RANGE;
  if (v > 2000000000u) return 0xFFFFFFFFu;
  if (v > 1000000000u) return 2000000000u;
  for (uint64_t decade = 10;; decade *= 10)
    for (uint64_t factor : {2, 5, 10})
      if (decade * factor >= v) return static_cast<DWORD>(decade * factor);
}

ScaledValue scale_value(DWORD value, DWORD range) {
  if (value <= 99999) return {value, range, 0};
  if (value <= 9999499) return {(value + 500) / 1000, range / 1000, 'K'};
  const DWORD rounded = value > 0xFFFFFFFFu - 500000u ? value : value + 500000u;
  return {rounded / 1000000, range / 1000000, 'M'};
}

int filled_length(DWORD value, DWORD range, bool non_zero, int band_width) {
  if (band_width <= 0) return 0;
  if (range == 0) return band_width;
  const uint64_t n = (static_cast<uint64_t>(value) * static_cast<uint64_t>(band_width) + range / 2) / range;
  int filled = static_cast<int>(std::min<uint64_t>(n, static_cast<uint64_t>(band_width)));
  if (non_zero && filled < 1) filled = 1;
  return filled;
}

bool register_bargraph_class() {
  measure();
  return register_widget_class({WIDGETS_CLASS_BARGRAPH, BARGRAPHWINDPROC, 16, static_cast<HBRUSH>(COLOR_WINDOW + 1), false, 4});
}

}  // namespace widgets

extern "C" {

LRESULT BARGRAPHWINDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      put(h, BG_RANGE, DEFAULT_RANGE);
      put(h, BG_SMOOTHED, 0);
      put(h, BG_VALUE, 0);
      put(h, BG_COLOUR, static_cast<DWORD>(reinterpret_cast<uintptr_t>(reinterpret_cast<const CREATESTRUCT*>(lp)->lpCreateParams)));
      HELVTEXTCREATEFONT();
      return 0;
    case WM_DESTROY:
      HELVTEXT_DESTROY_FONT();
      return 0;
    case WM_PAINT:
      paint(h);
      return 0;
    case BARGRAPH_MSG_RANGE_SET: {
      const DWORD old = get(h, BG_RANGE);
      const DWORD range = static_cast<DWORD>(lp) ? static_cast<DWORD>(lp) : DEFAULT_RANGE;
      put(h, BG_RANGE, range);
      put(h, BG_SMOOTHED, range);
      if (range != old) InvalidateRect(h, nullptr, FALSE);
      return old;
    }
    case BARGRAPH_MSG_RANGE_GET:
      return get(h, BG_RANGE);
    case BARGRAPH_MSG_VALUE_SET: {
      const DWORD old = get(h, BG_VALUE), value = static_cast<DWORD>(lp);
      if (style_of(h) & BARGRAPH_AUTORANGE) auto_range(h, value);
      put(h, BG_VALUE, value);
      if (value != old) InvalidateRect(h, nullptr, FALSE);
      return old;
    }
    case BARGRAPH_MSG_VALUE_GET:
      return get(h, BG_VALUE);
    case BARGRAPH_MSG_COLOR_SET:
      if (get(h, BG_COLOUR) != static_cast<DWORD>(lp)) {
        put(h, BG_COLOUR, static_cast<DWORD>(lp));
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

HWND BARGRAPH_CREATE(HINSTANCE inst, HWND parent, int16_t id, int16_t x, int16_t y, int16_t cx, int16_t cy, DWORD style,
                     COLORREF bar) {
  const DWORD kept = (style & 0x00FFFFFFu) | (style & 0x1B000000u) | WS_CHILD | WS_CLIPSIBLINGS;
  return CreateWindow(WIDGETS_CLASS_BARGRAPH, "", kept, x, y, cx, cy, parent, static_cast<HMENU>(id), inst,
                      reinterpret_cast<void*>(static_cast<uintptr_t>(bar)));
}

DWORD BARGRAPH_RANGE_SET(HWND h, DWORD range) { return static_cast<DWORD>(send_if_window(h, BARGRAPH_MSG_RANGE_SET, range)); }
DWORD BARGRAPH_VALUE_SET(HWND h, DWORD value) { return static_cast<DWORD>(send_if_window(h, BARGRAPH_MSG_VALUE_SET, value)); }
DWORD BARGRAPH_VALUE_GET(HWND h) { return static_cast<DWORD>(send_if_window(h, BARGRAPH_MSG_VALUE_GET, 0)); }

DWORD LOCKSTEP_RANGES(HWND dlg, int16_t id_a, int16_t id_b, int16_t id_source) {
  const LPARAM range = SendDlgItemMessage(dlg, id_source, BARGRAPH_MSG_RANGE_GET, 0, 0);
  SendDlgItemMessage(dlg, id_a, BARGRAPH_MSG_RANGE_SET, 0, range);
  return static_cast<DWORD>(SendDlgItemMessage(dlg, id_b, BARGRAPH_MSG_RANGE_SET, 0, range));
}

DWORD NORMALIZE(LONG v, DWORD num, DWORD den) {
  if (den == 0) return 0;
  return clamp_to_dword(static_cast<double>(num) / static_cast<double>(den) * static_cast<double>(std::max<LONG>(v, 0)));
}

DWORD AVERAGE_T(DWORD a, DWORD b, DWORD c) {
  if (b == 0 || c == 0) return 0;
  return clamp_to_dword(static_cast<double>(c) / static_cast<double>(b) * static_cast<double>(a));
}

DWORD PEAK_RESET(HWND h, DWORD num, DWORD den) {
  const DWORD value = BARGRAPH_VALUE_GET(h);
  BARGRAPH_RANGE_SET(h, 0);
  const DWORD peak = den ? clamp_to_dword(static_cast<double>(value) / static_cast<double>(den) * static_cast<double>(num)) : value;
  return BARGRAPH_VALUE_SET(h, peak);
}

}  // extern "C"

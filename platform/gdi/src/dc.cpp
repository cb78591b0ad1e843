// Device contexts: window, memory, information and printer DCs; their attributes, coordinate mapping
// (Windows' rounding, 16-bit coordinates) and clipping; the screen surface; GetDeviceCaps.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi_internal.h"

namespace win::gdi {

// Keeps device contexts in one static table keyed by handle; the API functions look the handle up
// first and then work on the DC found there. A window DC is created or reused by window_dc, then
// dc_attach_window gives it the screen as target, an origin and a visible region. Points pass
// through two steps: the mapping turns logical into device coordinates, and adding the origin
// gives target pixels. The clip is cached, so code that changes one of its inputs marks it dirty
// and dc_clip rebuilds it on the next request.
DWORD pack(POINT p) { return DWORD(MAKELONG(p.x, p.y)); }
DWORD pack(SIZE s) { return DWORD(MAKELONG(s.cx, s.cy)); }

namespace {

// The table owns the DCs; class_dcs holds only handles, so an entry there can outlive its DC and
// is checked with dc_get before reuse.
struct DcTable {
  std::map<HDC, std::unique_ptr<DC>> dcs;
  std::map<WindowClass*, HDC> class_dcs;
  std::shared_ptr<Bitmap> screen;
  HBITMAP default_bitmap = 0;
};
DcTable& dct() {
  static DcTable t;
  return t;
}

// One 1x1 mono bitmap serves as the initial bitmap of all memory DCs. It is made on first use, and
// again if the stored handle no longer names a bitmap.
HBITMAP default_bitmap() {
  DcTable& t = dct();
  if (!t.default_bitmap || !obj_get(t.default_bitmap, ObjKind::Bitmap)) {
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjKind::Bitmap;
    o->stock = true;
    o->bitmap = bitmap_new(1, 1, true);
    t.default_bitmap = obj_add(std::move(o));
  }
  return t.default_bitmap;
}

// Keeps the low 16 bits and reads them as signed: 40000 becomes -25536.
int16_t wrap16(long long v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// (a * b) / c rounded half away from zero, as Windows' MulDiv.
long long muldiv(long long a, long long b, long long c) {
  // A zero divisor yields 0, so a mapping with a zero extent collapses onto the origin instead of
  // trapping.
  if (c == 0) return 0;
  long long n = a * b;
  bool neg = (n < 0) != (c < 0);
  // Works on magnitudes, because integer division truncates toward zero: 5 * 1 / 2 gives (5 + 1) /
  // 2 = 3, and -5 gives -3 once the sign is put back.
  long long an = n < 0 ? -n : n, ac = c < 0 ? -c : c;
  long long q = (an + ac / 2) / ac;
  return neg ? -q : q;
}

}  // namespace

// The surface is built on first use from the session options, with each side at least 1. Callers
// share ownership, so a DC's target stays alive for as long as the DC holds it.
std::shared_ptr<Bitmap> screen() {
  DcTable& t = dct();
  if (!t.screen) {
    const auto& o = session_options();
    t.screen = bitmap_new(std::max(o.screen_width, 1), std::max(o.screen_height, 1), false);
    // The desktop colour until something is drawn.
    uint32_t px = to_px(sys_color(COLOR_BACKGROUND));
    // Cairo requires a flush before its pixels are written directly and a mark_dirty afterwards;
    // otherwise it may work from stale content.
    cairo_surface_flush(t.screen->surface);
    for (int y = 0; y < t.screen->height; ++y) std::fill_n(t.screen->row(y), t.screen->width, px);
    cairo_surface_mark_dirty(t.screen->surface);
  }
  return t.screen;
}

// Destroys all DCs, so DC pointers obtained earlier are dead after this. The next call to screen()
// builds a new surface from the options in force then.
void screen_reset() {
  DcTable& t = dct();
  t.dcs.clear();
  t.class_dcs.clear();
  t.screen.reset();
  t.default_bitmap = 0;
}

// The pointer belongs to the table and stays valid until dc_free or screen_reset; adding other DCs
// does not move it. Unknown handles give null.
DC* dc_get(HDC h) {
  auto& d = dct().dcs;
  auto it = d.find(h);
  return it == d.end() ? nullptr : it->second.get();
}

// Reserves a handle in the object table first and returns 0 if there is none. The new DC starts
// with the stock pen, brush, font and palette.
HDC dc_new(DcKind kind) {
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjKind::DC;
  HDC h = obj_add(std::move(o));
  if (!h) return 0;
  auto dc = std::make_unique<DC>();
  dc->handle = h;
  dc->kind = kind;
  dc->a.pen = stock_object(BLACK_PEN);
  dc->a.brush = stock_object(WHITE_BRUSH);
  dc->a.font = stock_object(SYSTEM_FONT);
  dc->a.palette = stock_object(DEFAULT_PALETTE);
  if (kind == DcKind::Memory) {
    dc->a.bitmap = default_bitmap();
    dc->target = bitmap_of(dc->a.bitmap);
    // Matches the 1x1 default bitmap. The other kinds start with an empty visible region, so they
    // can draw nothing until one is set.
    dc->vis = Region(RECT{0, 0, 1, 1});
  } else {
    dc->target = screen();
  }
  dct().dcs[h] = std::move(dc);
  return h;
}

void dc_free(HDC h) {
  DC* dc = dc_get(h);
  if (!dc) return;
  // The bitmap's back link must go before the DC does, or the bitmap would still count as selected
  // into a dead handle. The check against h leaves a link to another DC alone.
  if (dc->kind == DcKind::Memory)
    if (auto b = bitmap_of(dc->a.bitmap); b && b->selected == h) b->selected = 0;
  // Class entries naming this handle are dropped too; erase returns the next iterator, which keeps
  // the loop valid.
  for (auto it = dct().class_dcs.begin(); it != dct().class_dcs.end();)
    it = it->second == h ? dct().class_dcs.erase(it) : std::next(it);
  // This destroys the DC, so dc must not be used below this point.
  dct().dcs.erase(h);
  // The handle's slot in the object table.
  if (GdiObject* o = obj_get(h, ObjKind::DC)) {
    o->stock = false;
    o->kind = ObjKind::Palette;  // so DeleteObject may drop it
    DeleteObject(h);
  }
}

// dc_clip returns its cached result until this is called, so a change to vis, target, origin or
// the DC's own clip has to be followed by it.
void dc_clip_changed(DC* dc) { dc->eff_dirty = true; }

// The result is the visible region, cut to the target's bounds and then to the DC's own clip. The
// reference points into the DC, and its content changes at the next rebuild.
const Region& dc_clip(DC* dc) {
  if (dc->eff_dirty) {
    dc->eff = dc->vis;
    if (dc->target) dc->eff.intersect(RECT{0, 0, dc->target->width, dc->target->height});
    if (dc->a.has_clip) {
      Region c = dc->a.clip;
      // The own clip is stored in device coordinates. With the origin at (100, 50), a clip
      // starting at (0, 0) lands at (100, 50) on the target.
      c.offset(dc->origin.x, dc->origin.y);
      dc->eff.intersect(c);
    }
    // eff_rects mirrors eff as plain rectangles and must be refilled together with it.
    dc->eff_rects.clear();
    for (int i = 0; i < dc->eff.count(); ++i) dc->eff_rects.push_back(dc->eff.rect(i));
    dc->eff_dirty = false;
  }
  return dc->eff;
}

int dc_logpixels(DC* dc) {
  if (dc && dc->kind == DcKind::Printer) return 150;
  return 96;
}

// Computes in 64 bits and wraps only the final result. In MM_LOMETRIC at 96 dpi the extents are
// 254 to 96 and 254 to -96, so logical (254, 254) becomes device (96, -96) with both origins at 0.
POINT lp_to_dp(DC* dc, int x, int y) {
  const DcAttrs& a = dc->a;
  long long dx, dy;
  if (a.map_mode == MM_TEXT) {
    dx = (long long)x - a.win_org.x + a.vp_org.x;
    dy = (long long)y - a.win_org.y + a.vp_org.y;
  } else {
    dx = muldiv((long long)x - a.win_org.x, a.vp_ext.cx, a.win_ext.cx) + a.vp_org.x;
    dy = muldiv((long long)y - a.win_org.y, a.vp_ext.cy, a.win_ext.cy) + a.vp_org.y;
  }
  return POINT{wrap16(dx), wrap16(dy)};
}

// The inverse of lp_to_dp with the extents swapped. Rounding makes the round trip inexact: in
// MM_LOMETRIC at 96 dpi, logical 1 maps to device 0 and comes back as 0.
POINT dp_to_lp(DC* dc, int x, int y) {
  const DcAttrs& a = dc->a;
  long long lx, ly;
  if (a.map_mode == MM_TEXT) {
    lx = (long long)x - a.vp_org.x + a.win_org.x;
    ly = (long long)y - a.vp_org.y + a.win_org.y;
  } else {
    lx = muldiv((long long)x - a.vp_org.x, a.win_ext.cx, a.vp_ext.cx) + a.win_org.x;
    ly = muldiv((long long)y - a.vp_org.y, a.win_ext.cy, a.vp_ext.cy) + a.win_org.y;
  }
  return POINT{wrap16(lx), wrap16(ly)};
}

// Scales a length, so the origins play no part and the result is not wrapped to 16 bits. Scaled
// modes return a magnitude; MM_TEXT returns len unchanged.
int lx_to_dx_len(DC* dc, int len) {
  if (dc->a.map_mode == MM_TEXT) return len;
  return int(std::llabs(muldiv(len, dc->a.vp_ext.cx, dc->a.win_ext.cx)));
}
int ly_to_dy_len(DC* dc, int len) {
  if (dc->a.map_mode == MM_TEXT) return len;
  return int(std::llabs(muldiv(len, dc->a.vp_ext.cy, dc->a.win_ext.cy)));
}

// Sorting is needed because an axis may be flipped: in MM_LOMETRIC at 96 dpi, (0, 0, 254, 254)
// maps to corners (0, 0) and (96, -96), giving {0, -96, 96, 0}.
RECT lrect_to_drect(DC* dc, int l, int t, int r, int b) {
  POINT p1 = lp_to_dp(dc, l, t), p2 = lp_to_dp(dc, r, b);
  return RECT{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
}

// Recomputes placement and visibility but leaves the attributes alone, which is how a persistent
// DC keeps its pen, mapping and so on from one GetDC to the next.
void dc_attach_window(DC* dc, HWND hwnd, bool window_area, const Region* limit) {
  dc->hwnd = hwnd;
  dc->window_dc = window_area;
  dc->target = screen();
  Window* w = find_window(hwnd);
  if (!w || hwnd == kernel().desktop) {
    // This branch also serves a handle for which no window is found: it gets the whole screen,
    // without the top-level windows cut out.
    dc->origin = POINT{0, 0};
    dc->vis = Region(RECT{0, 0, dc->target->width, dc->target->height});
    if (w) {
      // The desktop draws under every top-level window.
      for (HWND t : kernel().top_level)
        if (Window* tw = find_window(t); tw && really_visible(tw)) dc->vis.subtract(window_screen_rect(tw));
    }
  } else {
    dc->origin = window_area ? window_screen_origin(w) : client_screen_origin(w);
    // With CS_PARENTDC the origin is still the child's, but the clip is the parent's client area,
    // so the child may draw past its own edges.
    if (!window_area && (w->cls->style & CS_PARENTDC) && w->parent) {
      Window* p = find_window(w->parent);
      dc->vis = p ? visible_region(p, false, false) : Region();
    } else {
      dc->vis = visible_region(w, window_area, (w->style & WS_CLIPCHILDREN) != 0);
    }
    // An icon is the platform's: the window's client painting does not reach it.
    if (!window_area && (w->style & WS_MINIMIZE)) dc->vis = Region();
  }
  // limit is in screen coordinates, like vis. It comes last so that it can only narrow the region
  // chosen above.
  if (limit) dc->vis.intersect(*limit);
  dc_clip_changed(dc);
}

// Finds or creates the DC, then attaches it anew on each call. Only client-area requests can get
// an own or class DC, and CS_OWNDC wins if a class has both styles.
HDC window_dc(HWND hwnd, bool window_area, const Region* limit, bool* persistent) {
  Window* w = find_window(hwnd);
  HDC h = 0;
  bool keep = false;
  if (w && !window_area && (w->cls->style & (CS_OWNDC | CS_CLASSDC))) {
    keep = true;
    if (w->cls->style & CS_OWNDC) {
      WinState* st = win_state(hwnd);
      // dc_get fails for 0 as well as for a freed handle, so this covers both the first use and a
      // DC that was deleted in the meantime.
      if (st && !dc_get(st->own_dc)) st->own_dc = dc_new(DcKind::Window);
      h = st ? st->own_dc : 0;
    } else {
      auto& m = dct().class_dcs;
      auto it = m.find(w->cls);
      if (it == m.end() || !dc_get(it->second)) h = m[w->cls] = dc_new(DcKind::Window);
      else h = it->second;
    }
  }
  // No kept DC applies or could be made, so a temporary one is used, which ReleaseDC will free.
  if (!h) {
    keep = false;
    h = dc_new(DcKind::Window);
  }
  DC* dc = dc_get(h);
  if (!dc) return 0;
  dc->persistent = keep;
  dc->in_use = true;
  dc_attach_window(dc, hwnd, window_area, limit);
  if (persistent) *persistent = keep;
  return h;
}

// Frees the window's own DC and its temporary ones. A class DC is persistent and shared by other
// windows of the class, so it stays.
void free_window_dcs(HWND hwnd) {
  WinState* st = win_state(hwnd);
  if (st && st->own_dc) {
    dc_free(st->own_dc);
    st->own_dc = 0;
  }
  // Handles are collected first because dc_free erases from the map being walked here.
  std::vector<HDC> stale;
  for (auto& [h, dc] : dct().dcs)
    if (dc->hwnd == hwnd && !dc->persistent && dc->kind == DcKind::Window) stale.push_back(h);
  for (HDC h : stale) dc_free(h);
}

}  // namespace win::gdi

using namespace win;
using namespace win::gdi;

extern "C" {

// A zero handle is accepted and leads to a screen DC; a nonzero handle must name an existing
// window.
HDC GetDC(HWND hwnd) {
  if (hwnd && !find_window(hwnd)) return 0;
  return window_dc(hwnd, false, nullptr, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  if (hwnd && !find_window(hwnd)) return 0;
  return window_dc(hwnd, true, nullptr, nullptr);
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  if (hwnd && !find_window(hwnd)) return 0;
  // Holds a copy of the region, so the caller's handle is not needed afterwards. A handle that is
  // not a region leaves the DC unlimited.
  std::optional<Region> limit;
  if ((flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) && clip)
    if (GdiObject* o = obj_get(clip, ObjKind::Region)) {
      if (flags & DCX_INTERSECTRGN) {
        limit = o->region;
      } else {
        // Exclusion is expressed as a limit too: the signed 16-bit coordinate range minus the
        // given region.
        limit = Region(RECT{-32768, -32768, 32767, 32767});
        limit->subtract(o->region);
      }
    }
  return window_dc(hwnd, (flags & DCX_WINDOW) != 0, limit ? &*limit : nullptr, nullptr);
}

// Persistent DCs report success but stay alive with their attributes. DCs of other kinds are
// refused and go through DeleteDC.
int ReleaseDC(HWND, HDC hdc) {
  DC* dc = dc_get(hdc);
  if (!dc || dc->kind != DcKind::Window) return 0;
  if (dc->persistent) return 1;
  dc_free(hdc);
  return 1;
}

// hdc is only checked for validity; none of its attributes are taken over. Drawing is confined to
// a single pixel until a larger bitmap is selected.
HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !dc_get(hdc)) return 0;
  return dc_new(DcKind::Memory);
}

// A null driver counts as the display. The DC has an empty visible region, so it answers queries
// but draws nothing.
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init) {
  if (driver && lstrcmpi(driver, "DISPLAY") != 0) return CreateDC(driver, device, output, init);
  HDC h = dc_new(DcKind::Info);
  if (DC* dc = dc_get(h)) dc->vis = Region();
  return h;
}

BOOL DeleteDC(HDC hdc) {
  DC* dc = dc_get(hdc);
  if (!dc) return FALSE;
  // The document must be ended while the handle still resolves, hence before dc_free.
  if (dc->kind == DcKind::Printer && dc->printer) Escape(hdc, ENDDOC, 0, nullptr, nullptr);
  dc_free(hdc);
  return TRUE;
}

// Returns the new depth, which is also the level to pass to RestoreDC. Origin and visible region
// are not part of the saved state.
int SaveDC(HDC hdc) {
  DC* dc = dc_get(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->a);
  return int(dc->saved.size());
}

// Restoring a level discards it and those above: with three saved states, level 2 restores the
// second and leaves one.
BOOL RestoreDC(HDC hdc, int level) {
  DC* dc = dc_get(hdc);
  if (!dc || dc->saved.empty()) return FALSE;
  int n = int(dc->saved.size());
  // Negative levels count back from the top: with three saved, -1 becomes 3 and -3 becomes 1.
  if (level < 0) level = n + 1 + level;
  if (level < 1 || level > n) return FALSE;
  // Copied out because the resize below destroys the entry.
  DcAttrs a = dc->saved[size_t(level - 1)];
  dc->saved.resize(size_t(level - 1));
  // The bitmap goes through SelectObject instead of a plain assignment, since the DC's target
  // depends on it. Reading dc->a.bitmap back afterwards keeps the attribute equal to what is
  // really selected, even if the selection was refused.
  if (dc->kind == DcKind::Memory && a.bitmap != dc->a.bitmap) SelectObject(hdc, a.bitmap);
  a.bitmap = dc->a.bitmap;
  dc->a = a;
  dc_clip_changed(dc);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int cap) {
  DC* dc = dc_get(hdc);
  if (!dc) return 0;
  const bool printer = dc->kind == DcKind::Printer;
  // Only a printer DC reports its own page; memory and information DCs report the screen's size.
  int w = printer ? dc->target->width : screen()->width;
  int h = printer ? dc->target->height : screen()->height;
  if (dc->kind == DcKind::Memory && dc->target && dc->target->mono && cap == BITSPIXEL) return 1;
  const int dpi = dc_logpixels(dc);
  switch (cap) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    // Pixels to millimetres through the resolution: 640 pixels at 96 dpi are 169.33 mm, reported
    // as 169.
    case HORZSIZE: return int(std::lround(w * 25.4 / dpi));
    case VERTSIZE: return int(std::lround(h * 25.4 / dpi));
    case HORZRES: return w;
    case VERTRES: return h;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMMARKERS: return 0;
    case NUMFONTS: return 0;
    case NUMCOLORS: return -1;
    case PDEVICESIZE: return 0;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT |
             RC_FLOODFILL | RC_STRETCHDIB | (printer ? 0 : 0);
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the two aspects above: 36 times the square root of 2 is about 50.9.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return dpi;
    case LOGPIXELSY: return dpi;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    default: return 0;
  }
}

HWND WindowFromDC(HDC hdc) {
  DC* dc = dc_get(hdc);
  return dc && dc->kind == DcKind::Window ? dc->hwnd : 0;
}

DWORD GetDCOrg(HDC hdc) {
  DC* dc = dc_get(hdc);
  return dc ? DWORD(MAKELONG(dc->origin.x, dc->origin.y)) : 0;
}

// ---- Attributes ----

#define DC_OR(ret)        \
  DC* dc = dc_get(hdc);   \
  if (!dc) return ret;

// DC_OR declares dc for the rest of the function and returns the given value for an unknown
// handle, so it must come before anything that uses dc.
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  DC_OR(CLR_INVALID)
  COLORREF old = dc->a.text;
  // Drops the high byte, so a palette-relative colour such as 0x02112233 is stored as plain
  // 0x00112233.
  dc->a.text = c & 0xFFFFFF;
  return old;
}
COLORREF GetTextColor(HDC hdc) {
  DC_OR(0)
  return dc->a.text;
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  DC_OR(CLR_INVALID)
  COLORREF old = dc->a.bk;
  dc->a.bk = c & 0xFFFFFF;
  return old;
}
COLORREF GetBkColor(HDC hdc) {
  DC_OR(0)
  return dc->a.bk;
}
int SetBkMode(HDC hdc, int mode) {
  DC_OR(0)
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  int old = dc->a.bk_mode;
  dc->a.bk_mode = mode;
  return old;
}
int GetBkMode(HDC hdc) {
  DC_OR(0)
  return dc->a.bk_mode;
}
int SetROP2(HDC hdc, int mode) {
  DC_OR(0)
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  int old = dc->a.rop2;
  dc->a.rop2 = mode;
  return old;
}
int GetROP2(HDC hdc) {
  DC_OR(0)
  return dc->a.rop2;
}
int SetPolyFillMode(HDC hdc, int mode) {
  DC_OR(0)
  if (mode != ALTERNATE && mode != WINDING) return 0;
  int old = dc->a.fill_mode;
  dc->a.fill_mode = mode;
  return old;
}
int GetPolyFillMode(HDC hdc) {
  DC_OR(0)
  return dc->a.fill_mode;
}
int SetStretchBltMode(HDC hdc, int mode) {
  DC_OR(0)
  int old = dc->a.stretch_mode;
  dc->a.stretch_mode = mode;
  return old;
}
int GetStretchBltMode(HDC hdc) {
  DC_OR(0)
  return dc->a.stretch_mode;
}
UINT SetTextAlign(HDC hdc, UINT align) {
  DC_OR(0)
  UINT old = dc->a.align;
  dc->a.align = align;
  return old;
}
UINT GetTextAlign(HDC hdc) {
  DC_OR(0)
  return dc->a.align;
}
int SetTextCharacterExtra(HDC hdc, int extra) {
  DC_OR(0x80000000)
  int old = dc->a.char_extra;
  dc->a.char_extra = extra;
  return old;
}
int GetTextCharacterExtra(HDC hdc) {
  DC_OR(0)
  return dc->a.char_extra;
}
int SetTextJustification(HDC hdc, int, int) { return dc_get(hdc) ? 1 : 0; }
DWORD SetBrushOrg(HDC hdc, int x, int y) {
  DC_OR(0)
  POINT old = dc->a.brush_org;
  // Patterns are 8x8, so only the origin modulo 8 matters. The mask handles negatives as well: 10
  // becomes 2 and -3 becomes 5.
  dc->a.brush_org = POINT{x & 7, y & 7};
  return DWORD(MAKELONG(old.x, old.y));
}
DWORD GetBrushOrg(HDC hdc) {
  DC_OR(0)
  return DWORD(MAKELONG(dc->a.brush_org.x, dc->a.brush_org.y));
}
DWORD GetCurrentPosition(HDC hdc) {
  DC_OR(0)
  return DWORD(MAKELONG(dc->a.pos.x, dc->a.pos.y));
}
BOOL GetCurrentPositionEx(HDC hdc, POINT* pt) {
  DC_OR(FALSE)
  if (pt) *pt = dc->a.pos;
  return TRUE;
}

// ---- Mapping ----

int SetMapMode(HDC hdc, int mode) {
  // Only the extents follow the mode; window and viewport origins keep their values.
  DC_OR(0)
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->a.map_mode;
  dc->a.map_mode = mode;
  const int dpi = dc_logpixels(dc);
  // Logical units per inch. Paired with dpi as the viewport extent they give the scale: 1440 twips
  // over 96 pixels is 15 twips per pixel. The range check above lets through only modes with a
  // case below, so units is nonzero when the switch is left by break.
  int units = 0;
  switch (mode) {
    case MM_TEXT: dc->a.win_ext = dc->a.vp_ext = SIZE{1, 1}; return old;
    case MM_LOMETRIC: units = 254; break;
    case MM_HIMETRIC: units = 2540; break;
    case MM_LOENGLISH: units = 100; break;
    case MM_HIENGLISH: units = 1000; break;
    case MM_TWIPS: units = 1440; break;
    case MM_ISOTROPIC:
      dc->a.win_ext = SIZE{254, 254};
      // The negative height makes logical y grow upwards.
      dc->a.vp_ext = SIZE{dpi, -dpi};
      return old;
    case MM_ANISOTROPIC: return old;  // keeps the current extents
  }
  dc->a.win_ext = SIZE{units, units};
  dc->a.vp_ext = SIZE{dpi, -dpi};
  return old;
}
int GetMapMode(HDC hdc) {
  DC_OR(0)
  return dc->a.map_mode;
}

namespace {
// Evens out the two scales by shrinking the viewport axis with the larger one, keeping its sign.
// Window 100x100 with viewport 200x-400 has scales 2 and 4, so the viewport becomes 200x-200. The
// unreduced value is not remembered, so later calls start from the shrunken one.
void fix_isotropic(DC* dc) {
  if (dc->a.map_mode != MM_ISOTROPIC) return;
  auto& we = dc->a.win_ext;
  auto& ve = dc->a.vp_ext;
  if (!we.cx || !we.cy) return;
  double sx = std::fabs(double(ve.cx) / we.cx), sy = std::fabs(double(ve.cy) / we.cy);
  if (sx < sy)
    ve.cy = int((ve.cy < 0 ? -1 : 1) * std::lround(sx * std::abs(we.cy)));
  else if (sy < sx)
    ve.cx = int((ve.cx < 0 ? -1 : 1) * std::lround(sy * std::abs(we.cx)));
}
}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  DC_OR(FALSE)
  if (old) *old = dc->a.win_org;
  dc->a.win_org = POINT{x, y};
  return TRUE;
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  DC_OR(FALSE)
  if (old) *old = dc->a.vp_org;
  dc->a.vp_org = POINT{x, y};
  return TRUE;
}
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old) {
  DC_OR(FALSE)
  if (old) *old = dc->a.win_ext;
  // The other modes have fixed extents: the call succeeds and reports the old value but changes
  // nothing.
  if (dc->a.map_mode != MM_ISOTROPIC && dc->a.map_mode != MM_ANISOTROPIC) return TRUE;
  // Window extents are divisors in lp_to_dp and viewport extents in dp_to_lp, so zero is refused
  // in both setters.
  if (x == 0 || y == 0) return FALSE;
  dc->a.win_ext = SIZE{x, y};
  fix_isotropic(dc);
  return TRUE;
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old) {
  DC_OR(FALSE)
  if (old) *old = dc->a.vp_ext;
  if (dc->a.map_mode != MM_ISOTROPIC && dc->a.map_mode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  dc->a.vp_ext = SIZE{x, y};
  fix_isotropic(dc);
  return TRUE;
}
BOOL GetWindowOrgEx(HDC hdc, POINT* p) {
  DC_OR(FALSE)
  if (p) *p = dc->a.win_org;
  return TRUE;
}
BOOL GetWindowExtEx(HDC hdc, SIZE* s) {
  DC_OR(FALSE)
  if (s) *s = dc->a.win_ext;
  return TRUE;
}
BOOL GetViewportOrgEx(HDC hdc, POINT* p) {
  DC_OR(FALSE)
  if (p) *p = dc->a.vp_org;
  return TRUE;
}
BOOL GetViewportExtEx(HDC hdc, SIZE* s) {
  DC_OR(FALSE)
  if (s) *s = dc->a.vp_ext;
  return TRUE;
}
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  DC_OR(FALSE)
  if (old) *old = dc->a.win_org;
  dc->a.win_org.x += x;
  dc->a.win_org.y += y;
  return TRUE;
}
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  DC_OR(FALSE)
  if (old) *old = dc->a.vp_org;
  dc->a.vp_org.x += x;
  dc->a.vp_org.y += y;
  return TRUE;
}


// The packed forms return 0 on failure, which is also what a previous origin of (0, 0) packs to.
DWORD SetWindowOrg(HDC hdc, int x, int y) {
  POINT o{};
  return SetWindowOrgEx(hdc, x, y, &o) ? pack(o) : 0;
}
DWORD SetViewportOrg(HDC hdc, int x, int y) {
  POINT o{};
  return SetViewportOrgEx(hdc, x, y, &o) ? pack(o) : 0;
}
DWORD SetWindowExt(HDC hdc, int x, int y) {
  SIZE o{};
  return SetWindowExtEx(hdc, x, y, &o) ? pack(o) : 0;
}
DWORD SetViewportExt(HDC hdc, int x, int y) {
  SIZE o{};
  return SetViewportExtEx(hdc, x, y, &o) ? pack(o) : 0;
}
DWORD GetWindowOrg(HDC hdc) {
  POINT o{};
  return GetWindowOrgEx(hdc, &o) ? pack(o) : 0;
}
DWORD GetWindowExt(HDC hdc) {
  SIZE o{};
  return GetWindowExtEx(hdc, &o) ? pack(o) : 0;
}
DWORD GetViewportOrg(HDC hdc) {
  POINT o{};
  return GetViewportOrgEx(hdc, &o) ? pack(o) : 0;
}
DWORD GetViewportExt(HDC hdc) {
  SIZE o{};
  return GetViewportExtEx(hdc, &o) ? pack(o) : 0;
}
DWORD OffsetWindowOrg(HDC hdc, int x, int y) {
  POINT o{};
  return OffsetWindowOrgEx(hdc, x, y, &o) ? pack(o) : 0;
}
DWORD OffsetViewportOrg(HDC hdc, int x, int y) {
  POINT o{};
  return OffsetViewportOrgEx(hdc, x, y, &o) ? pack(o) : 0;
}
DWORD ScaleWindowExt(HDC hdc, int xn, int xd, int yn, int yd) {
  DC_OR(0)
  SIZE old = dc->a.win_ext;
  // Multiplies before dividing to keep precision, then truncates: 100 * 2 / 3 gives 66. A zero
  // divisor skips the change, and the old extent is returned either way.
  if (xd && yd) SetWindowExtEx(hdc, old.cx * xn / xd, old.cy * yn / yd, nullptr);
  return pack(old);
}
DWORD ScaleViewportExt(HDC hdc, int xn, int xd, int yn, int yd) {
  DC_OR(0)
  SIZE old = dc->a.vp_ext;
  if (xd && yd) SetViewportExtEx(hdc, old.cx * xn / xd, old.cy * yn / yd, nullptr);
  return pack(old);
}

// Converts the points in place; a count of zero or less does nothing and still succeeds.
BOOL LPtoDP(HDC hdc, POINT* pts, int n) {
  DC_OR(FALSE)
  if (!pts) return FALSE;
  for (int i = 0; i < n; ++i) pts[i] = lp_to_dp(dc, pts[i].x, pts[i].y);
  return TRUE;
}
BOOL DPtoLP(HDC hdc, POINT* pts, int n) {
  DC_OR(FALSE)
  if (!pts) return FALSE;
  for (int i = 0; i < n; ++i) pts[i] = dp_to_lp(dc, pts[i].x, pts[i].y);
  return TRUE;
}

// ---- Clipping ----

namespace {
int kind_of(const Region& r) {
  if (r.empty()) return NULLREGION;
  return r.count() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
// Moves the visible region into device coordinates, undoing the origin offset that dc_clip
// applies.
Region device_area(DC* dc) {
  Region r = dc->vis;
  r.offset(-dc->origin.x, -dc->origin.y);
  return r;
}
}  // namespace

// The region is copied, so the caller may delete its handle afterwards. It is taken in device
// coordinates without mapping. A bad handle leaves the current clip as it was.
int SelectClipRgn(HDC hdc, HRGN h) {
  DC_OR(ERROR)
  if (!h) {
    dc->a.has_clip = false;
    dc->a.clip.clear();
  } else {
    GdiObject* o = obj_get(h, ObjKind::Region);
    if (!o) return ERROR;
    dc->a.clip = o->region;
    dc->a.has_clip = true;
  }
  dc_clip_changed(dc);
  return kind_of(dc_clip(dc));
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  DC_OR(ERROR)
  RECT d = lrect_to_drect(dc, l, t, r, b);
  // With no clip set there is nothing to cut, so the current visible area becomes the starting
  // clip. It is a snapshot: a later, larger visible region does not widen it.
  if (!dc->a.has_clip) {
    dc->a.clip = device_area(dc);
    dc->a.has_clip = true;
  }
  dc->a.clip.intersect(d);
  dc_clip_changed(dc);
  return kind_of(dc_clip(dc));
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
  DC_OR(ERROR)
  RECT d = lrect_to_drect(dc, l, t, r, b);
  // Subtraction needs a starting area as well. Cutting a hole in the middle of a single rectangle
  // leaves several, which is reported as COMPLEXREGION.
  if (!dc->a.has_clip) {
    dc->a.clip = device_area(dc);
    dc->a.has_clip = true;
  }
  dc->a.clip.subtract(d);
  dc_clip_changed(dc);
  return kind_of(dc_clip(dc));
}

int OffsetClipRgn(HDC hdc, int x, int y) {
  DC_OR(ERROR)
  if (dc->a.has_clip) {
    dc->a.clip.offset(lx_to_dx_len(dc, x) * (x < 0 ? -1 : 1), ly_to_dy_len(dc, y) * (y < 0 ? -1 : 1));
    dc_clip_changed(dc);
  }
  return kind_of(dc_clip(dc));
}

int GetClipBox(HDC hdc, RECT* rc) {
  DC_OR(ERROR)
  if (!rc) return ERROR;
  const Region& e = dc_clip(dc);
  RECT b = e.box();
  if (e.empty()) {
    *rc = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // The clip is in target coordinates, so the origin comes off before the mapping is undone. The
  // corners are sorted again because an axis may be flipped.
  POINT p1 = dp_to_lp(dc, b.left - dc->origin.x, b.top - dc->origin.y);
  POINT p2 = dp_to_lp(dc, b.right - dc->origin.x, b.bottom - dc->origin.y);
  *rc = RECT{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
  return kind_of(e);
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DC_OR(FALSE)
  POINT p = lp_to_dp(dc, x, y);
  // Mapping gives device coordinates; the origin has to be added because the clip is in target
  // coordinates.
  return dc_clip(dc).contains(p.x + dc->origin.x, p.y + dc->origin.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rc) {
  DC_OR(FALSE)
  if (!rc) return FALSE;
  RECT d = lrect_to_drect(dc, rc->left, rc->top, rc->right, rc->bottom);
  OffsetRect(&d, dc->origin.x, dc->origin.y);
  // Works on a copy, since intersecting in place would damage the cached clip. Partial overlap is
  // enough for TRUE.
  Region r = dc_clip(dc);
  r.intersect(d);
  return r.empty() ? FALSE : TRUE;
}

}  // extern "C"

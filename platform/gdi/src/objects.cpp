// GDI objects behind 16-bit handles (0x8000-0xEFFF): pens, brushes, fonts, bitmaps, regions and
// palettes; the stock objects; the system colours; the rectangle helpers.
#include <algorithm>
#include <cstring>

#include "gdi_internal.h"
#include "resource_objects.h"

namespace win::gdi {

// An empty or inverted rectangle gives an empty cairo region, so r is set on both paths and no
// negative width reaches cairo.
Region::Region(const RECT& rc) : r(nullptr) {
  if (rect_empty(rc)) {
    r = cairo_region_create();
  } else {
    cairo_rectangle_int_t c{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
    r = cairo_region_create_rectangle(&c);
  }
}
void Region::add(const RECT& rc) {
  if (rect_empty(rc)) return;
  cairo_rectangle_int_t c{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
  cairo_region_union_rectangle(r, &c);
}
void Region::subtract(const RECT& rc) {
  if (rect_empty(rc)) return;
  cairo_rectangle_int_t c{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
  cairo_region_subtract_rectangle(r, &c);
}
void Region::intersect(const RECT& rc) {
  // Here an empty rectangle must clear the region, whereas add and subtract can ignore one because
  // it changes nothing for them.
  if (rect_empty(rc)) {
    clear();
    return;
  }
  cairo_rectangle_int_t c{rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
  cairo_region_intersect_rectangle(r, &c);
}
RECT Region::box() const {
  if (empty()) return RECT{0, 0, 0, 0};
  cairo_rectangle_int_t c;
  cairo_region_get_extents(r, &c);
  return RECT{c.x, c.y, c.x + c.width, c.y + c.height};
}
// i has to be at least 0 and below count(). Cairo's x, y, width and height are turned back into
// edges, with right and bottom outside the rectangle.
RECT Region::rect(int i) const {
  cairo_rectangle_int_t c;
  cairo_region_get_rectangle(r, i, &c);
  return RECT{c.x, c.y, c.x + c.width, c.y + c.height};
}

namespace {

// Everything handed out by handle. objs owns the created objects, pictures caches the pixels of
// resource bitmaps, which have handles of their own, and stock holds the handle of each stock
// object made so far, or 0.
struct Table {
  std::map<HANDLE, std::unique_ptr<GdiObject>> objs;
  HANDLE next = 0x8000;
  std::map<HANDLE, std::shared_ptr<Bitmap>> pictures;  // loaded bitmaps, by their resource handle
  std::array<HGDIOBJ, 17> stock{};
};
Table& table() {
  static Table t;
  return t;
}

}  // namespace

// Makes a bitmap of at least 1 by 1. A monochrome one uses the same 32-bit pixels as a colour one
// and differs only in its mono flag, so code that writes pixels has to keep it to black and white.
std::shared_ptr<Bitmap> bitmap_new(int w, int h, bool mono) {
  auto b = std::make_shared<Bitmap>();
  b->width = std::max(w, 1);
  b->height = std::max(h, 1);
  b->mono = mono;
  b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, b->width, b->height);
  // New bitmaps are black (colour) or white... Windows leaves them undefined; black for both.
  cairo_surface_flush(b->surface);
  // The size is taken from the stride, which may be wider than the pixels of a row. Direct access
  // to the pixels stands between a flush and a mark_dirty so that cairo's view and the memory
  // agree.
  std::memset(cairo_image_surface_get_data(b->surface), 0,
              size_t(cairo_image_surface_get_stride(b->surface)) * b->height);
  cairo_surface_mark_dirty(b->surface);
  return b;
}

// Takes ownership of the object and returns its handle. The search goes on from the last handle
// given out, so a handle just deleted is not used again straight away.
HANDLE obj_add(std::unique_ptr<GdiObject> obj) {
  Table& t = table();
  // 0x7000 tries are exactly one lap from 0x8000 to 0xEFFF. When all are taken the answer is 0 and
  // the object is destroyed.
  for (int i = 0; i < 0x7000; ++i) {
    HANDLE h = t.next;
    t.next = h >= 0xEFFF ? HANDLE(0x8000) : HANDLE(h + 1);
    if (!t.objs.count(h)) {
      t.objs[h] = std::move(obj);
      return h;
    }
  }
  return 0;
}

// The table keeps ownership: the pointer is good only until the object is deleted or objects_reset
// runs.
GdiObject* obj_get(HANDLE h) {
  auto& o = table().objs;
  auto it = o.find(h);
  return it == o.end() ? nullptr : it->second.get();
}

// Treats a handle of the wrong kind like an unknown one, so callers need a single null test.
GdiObject* obj_get(HANDLE h, ObjKind kind) {
  GdiObject* o = obj_get(h);
  return o && o->kind == kind ? o : nullptr;
}

// Finds a bitmap by handle whether it was created by the program or loaded from a resource. A
// resource picture is converted to a surface at first use.
std::shared_ptr<Bitmap> bitmap_of(HBITMAP h) {
  if (GdiObject* o = obj_get(h, ObjKind::Bitmap)) return o->bitmap;
  const res::Picture* p = res::bitmap_get(h);
  if (!p) return nullptr;
  Table& t = table();
  auto it = t.pictures.find(h);
  if (it != t.pictures.end()) return it->second;
  // A one-bit picture counts as monochrome only if its colours are pure black and white. One with
  // other colours becomes a colour bitmap, so that they are not lost.
  bool mono = p->bits == 1;
  if (mono)
    for (uint32_t c : p->rgb)
      if (c != 0 && c != 0xFFFFFF) {
        mono = false;
        break;
      }
  auto b = bitmap_new(p->width, p->height, mono);
  b->picture = h;
  cairo_surface_flush(b->surface);
  for (int y = 0; y < p->height; ++y) {
    uint32_t* row = b->row(y);
    for (int x = 0; x < p->width; ++x) row[x] = p->rgb[size_t(y) * p->width + x] & 0xFFFFFF;
  }
  cairo_surface_mark_dirty(b->surface);
  // Caching the surface makes later calls share it, so what is drawn into a loaded bitmap is still
  // there next time, and so is its selected mark.
  t.pictures[h] = b;
  return b;
}

namespace {
// Builds a stock object and puts it in the ordinary table. The stock flag is what makes
// DeleteObject leave it alone. An index with no object gives 0.
HGDIOBJ make_stock(int index) {
  auto o = std::make_unique<GdiObject>();
  o->stock = true;
  switch (index) {
    case WHITE_BRUSH: o->kind = ObjKind::Brush; o->brush.color = 0xFFFFFF; break;
    case LTGRAY_BRUSH: o->kind = ObjKind::Brush; o->brush.color = 0xC0C0C0; break;
    case GRAY_BRUSH: o->kind = ObjKind::Brush; o->brush.color = 0x808080; break;
    case DKGRAY_BRUSH: o->kind = ObjKind::Brush; o->brush.color = 0x404040; break;
    case BLACK_BRUSH: o->kind = ObjKind::Brush; o->brush.color = 0; break;
    case NULL_BRUSH: o->kind = ObjKind::Brush; o->brush.style = BS_NULL; break;
    case WHITE_PEN: o->kind = ObjKind::Pen; o->pen.color = 0xFFFFFF; break;
    case BLACK_PEN: o->kind = ObjKind::Pen; o->pen.color = 0; break;
    case NULL_PEN: o->kind = ObjKind::Pen; o->pen.style = PS_NULL; break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      o->kind = ObjKind::Font;
      o->font.lf.lfHeight = 16;
      o->font.lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      std::strcpy(o->font.lf.lfFaceName, "Fixedsys");
      break;
    case ANSI_VAR_FONT:
      o->kind = ObjKind::Font;
      o->font.lf.lfHeight = 13;
      o->font.lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      std::strcpy(o->font.lf.lfFaceName, "MS Sans Serif");
      break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      o->kind = ObjKind::Font;
      o->font.lf.lfHeight = 16;
      o->font.lf.lfWeight = FW_BOLD;
      o->font.lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      std::strcpy(o->font.lf.lfFaceName, "System");
      break;
    case DEFAULT_PALETTE:
      o->kind = ObjKind::Palette;
      o->palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
      break;
    default: return 0;
  }
  return obj_add(std::move(o));
}
}  // namespace

HGDIOBJ stock_object(int index) {
  Table& t = table();
  if (index < 0 || index >= int(t.stock.size())) return 0;
  // Stock objects are made at first request. The second test makes one again if its stored handle
  // no longer leads to an object.
  if (!t.stock[index] || !obj_get(t.stock[index])) t.stock[index] = make_stock(index);
  return t.stock[index];
}

// Frees every object and starts handles at 0x8000 again. The stock handles must be cleared as
// well, because the same numbers will soon belong to other objects.
void objects_reset() {
  Table& t = table();
  t.objs.clear();
  t.pictures.clear();
  t.stock.fill(0);
  t.next = 0x8000;
}

// ---- System colours: the Windows 3.1 default scheme ----
namespace {
// The order is that of the COLOR_ constants, which are used directly as indexes. The reference
// lets SetSysColors change the entries in place.
std::array<COLORREF, 21>& sys_colors() {
  static std::array<COLORREF, 21> c = {
      RGB(192, 192, 192),  // COLOR_SCROLLBAR
      RGB(192, 192, 192),  // COLOR_BACKGROUND
      RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
      RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
      RGB(255, 255, 255),  // COLOR_MENU
      RGB(255, 255, 255),  // COLOR_WINDOW
      RGB(0, 0, 0),        // COLOR_WINDOWFRAME
      RGB(0, 0, 0),        // COLOR_MENUTEXT
      RGB(0, 0, 0),        // COLOR_WINDOWTEXT
      RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
      RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
      RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
      RGB(255, 255, 255),  // COLOR_APPWORKSPACE
      RGB(0, 0, 128),      // COLOR_HIGHLIGHT
      RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
      RGB(192, 192, 192),  // COLOR_BTNFACE
      RGB(128, 128, 128),  // COLOR_BTNSHADOW
      RGB(128, 128, 128),  // COLOR_GRAYTEXT
      RGB(0, 0, 0),        // COLOR_BTNTEXT
      RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
      RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
  };
  return c;
}
}  // namespace

COLORREF sys_color(int index) {
  if (index < 0 || index > COLOR_ENDCOLORS) return 0;
  return sys_colors()[index];
}

}  // namespace win::gdi

using namespace win;
using namespace win::gdi;

extern "C" {

HGDIOBJ GetStockObject(int index) { return stock_object(index); }

HPEN CreatePen(int style, int width, COLORREF color) {
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjKind::Pen;
  // An unknown style falls back to a solid pen, unlike CreateHatchBrush, which refuses one with 0.
  o->pen.style = (style < PS_SOLID || style > PS_INSIDEFRAME) ? PS_SOLID : style;
  o->pen.width = std::max(width, 1);
  // Styled pens wider than one pixel are solid in Windows 3.1.
  if (o->pen.width > 1 && o->pen.style >= PS_DASH && o->pen.style <= PS_DASHDOTDOT) o->pen.style = PS_SOLID;
  // Only the three colour bytes are kept; the top byte of a COLORREF can hold palette flags.
  o->pen.color = color & 0xFFFFFF;
  return obj_add(std::move(o));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return 0;
  return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjKind::Brush;
  o->brush.color = color & 0xFFFFFF;
  return obj_add(std::move(o));
}

HBRUSH CreateHatchBrush(int style, COLORREF color) {
  if (style < HS_HORIZONTAL || style > HS_DIAGCROSS) return 0;
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjKind::Brush;
  o->brush.style = BS_HATCHED;
  o->brush.hatch = style;
  o->brush.color = color & 0xFFFFFF;
  return obj_add(std::move(o));
}

// Copies an 8 by 8 tile out of the bitmap, so the brush does not depend on the bitmap afterwards
// and it may be changed or deleted.
HBRUSH CreatePatternBrush(HBITMAP hbm) {
  auto b = bitmap_of(hbm);
  if (!b) return 0;
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjKind::Brush;
  o->brush.style = BS_PATTERN;
  o->brush.mono_pattern = b->mono;
  cairo_surface_flush(b->surface);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) o->brush.pattern[y * 8 + x] = b->row(y % b->height)[x % b->width] & 0xFFFFFF;
  return obj_add(std::move(o));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return 0;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: {
      auto o = std::make_unique<GdiObject>();
      o->kind = ObjKind::Brush;
      o->brush.style = BS_NULL;
      return obj_add(std::move(o));
    }
    case BS_HATCHED: return CreateHatchBrush(lb->lbHatch, lb->lbColor);
    // For a pattern brush lbHatch carries the bitmap's handle instead of a hatch style.
    case BS_PATTERN: return CreatePatternBrush(HBITMAP(lb->lbHatch));
    default: return CreateSolidBrush(lb->lbColor);
  }
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return 0;
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjKind::Font;
  o->font.lf = *lf;
  // Ends the name inside the array in case the caller filled all of it; later readers treat it as
  // a C string.
  o->font.lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return obj_add(std::move(o));
}

HFONT CreateFont(int height, int width, int esc, int orient, int weight, BYTE italic, BYTE underline, BYTE strike,
                 BYTE charset, BYTE outprec, BYTE clipprec, BYTE quality, BYTE pitch, LPCSTR face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = esc;
  lf.lfOrientation = orient;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strike;
  lf.lfCharSet = charset;
  lf.lfOutPrecision = outprec;
  lf.lfClipPrecision = clipprec;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitch;
  // The structure starts as zeros and at most LF_FACESIZE - 1 characters are copied, so a long
  // name is cut but still ends in a zero. A null face leaves the name empty.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bits, const void* data) {
  // Sizes must be positive and fit a signed 16-bit number.
  if (w <= 0 || h <= 0 || w > 0x7FFF || h > 0x7FFF) return 0;
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjKind::Bitmap;
  // Only one plane of one bit makes a monochrome bitmap; other depths are kept as full colour.
  const bool mono = planes * bits == 1;
  o->bitmap = bitmap_new(w, h, mono);
  HBITMAP hb = obj_add(std::move(o));
  // The largest size switches off the length checks in SetBitmapBits, so data has to cover the
  // entire bitmap in the layout read there.
  if (data && hb) SetBitmapBits(hb, 0xFFFFFFFFu, data);
  return hb;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return 0;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int w, int h) {
  DC* dc = dc_get(hdc);
  if (!dc || w < 0 || h < 0) return 0;
  // A zero width or height gives a 1 by 1 monochrome bitmap instead of failing.
  if (w == 0 || h == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  // For a memory DC the kind of the selected bitmap decides: a monochrome one there makes the new
  // bitmap monochrome too. Any other DC gives a colour bitmap.
  const bool mono = dc->kind == DcKind::Memory && dc->target && dc->target->mono;
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjKind::Bitmap;
  o->bitmap = bitmap_new(w, h, mono);
  return obj_add(std::move(o));
}

HBITMAP CreateDiscardableBitmap(HDC hdc, int w, int h) { return CreateCompatibleBitmap(hdc, w, h); }

// Copies pixels out in the packed form programs expect and returns the number of bytes written. It
// stops at size, even in the middle of a row or a pixel.
LONG GetBitmapBits(HBITMAP hbm, LONG size, void* out) {
  auto b = bitmap_of(hbm);
  if (!b || !out || size <= 0) return 0;
  cairo_surface_flush(b->surface);
  auto* p = static_cast<BYTE*>(out);
  LONG n = 0;
  if (b->mono) {
    // Monochrome rows are padded to a multiple of 16 bits: a width of 17 takes ((17 + 15) / 16) *
    // 2 = 4 bytes.
    const int wb = ((b->width + 15) / 16) * 2;
    for (int y = 0; y < b->height; ++y)
      for (int xb = 0; xb < wb; ++xb) {
        if (n >= size) return n;
        BYTE v = 0;
        for (int bit = 0; bit < 8; ++bit) {
          int x = xb * 8 + bit;
          // The leftmost pixel is the highest bit of its byte. Any colour but black sets the bit,
          // and the padding bits past the width stay 0.
          if (x < b->width && (b->row(y)[x] & 0xFFFFFF)) v |= BYTE(0x80 >> bit);
        }
        p[n++] = v;
      }
  } else {
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) {
        uint32_t c = b->row(y)[x];
        for (int k = 0; k < 3; ++k) {
          if (n >= size) return n;
          p[n++] = BYTE(c >> (8 * k));  // blue, green, red
        }
      }
  }
  return n;
}

// The reverse of GetBitmapBits, with the same layout. Data that runs out early leaves the
// remaining pixels as they were.
LONG SetBitmapBits(HBITMAP hbm, DWORD size, const void* data) {
  auto b = bitmap_of(hbm);
  if (!b || !data) return 0;
  cairo_surface_flush(b->surface);
  const auto* p = static_cast<const BYTE*>(data);
  DWORD n = 0;
  if (b->mono) {
    const int wb = ((b->width + 15) / 16) * 2;
    for (int y = 0; y < b->height; ++y)
      for (int xb = 0; xb < wb; ++xb) {
        if (n >= size) goto done;
        BYTE v = p[n++];
        for (int bit = 0; bit < 8; ++bit) {
          int x = xb * 8 + bit;
          if (x < b->width) b->row(y)[x] = (v & (0x80 >> bit)) ? 0xFFFFFF : 0;
        }
      }
  } else {
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) {
        // A colour pixel needs all three of its bytes; one or two left over at the end are not
        // used or counted.
        if (n + 3 > size) goto done;
        b->row(y)[x] = uint32_t(p[n]) | (uint32_t(p[n + 1]) << 8) | (uint32_t(p[n + 2]) << 16);
        n += 3;
      }
  }
done:
  // Reached on the early exits too, since pixels may have been written by then and cairo has to be
  // told.
  cairo_surface_mark_dirty(b->surface);
  return LONG(n);
}

DWORD GetBitmapDimension(HBITMAP) { return 0; }

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp) return 0;
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjKind::Palette;
  // The entries follow the header in the caller's memory, so that block must hold palNumEntries of
  // them. They are copied.
  o->palette.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return obj_add(std::move(o));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL) {
  DC* dc = dc_get(hdc);
  if (!dc || !obj_get(pal, ObjKind::Palette)) return 0;
  // A DC with no palette chosen yet reports the default one, so the caller gets a handle it can
  // select back.
  HPALETTE old = dc->a.palette ? dc->a.palette : HPALETTE(stock_object(DEFAULT_PALETTE));
  dc->a.palette = pal;
  return old;
}

UINT RealizePalette(HDC) { return 0; }
COLORREF GetNearestColor(HDC hdc, COLORREF c) {
  DC* dc = dc_get(hdc);
  c &= 0xFFFFFF;
  // On a monochrome target the colour is reduced to the one that target can show; on others it
  // comes back unchanged but for the top byte.
  if (dc && dc->target && dc->target->mono) return to_cr(mono_of(to_px(c)));
  return c;
}

// Puts an object into a DC and returns the one it replaces, or 0 on failure. Bitmaps take more
// than a new handle: they also change the drawing target and the clipping.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  DC* dc = dc_get(hdc);
  if (!dc) return 0;
  GdiObject* o = obj_get(h);
  if (!o) {
    // Resource bitmaps are not in the object table, so they are recognised here and selected in
    // the same steps as created ones.
    if (res::bitmap_get(h)) {
      auto b = bitmap_of(h);
      if (!b || dc->kind != DcKind::Memory) return 0;
      // A bitmap may be selected in one DC at a time; selecting it again into the same DC is
      // allowed.
      if (b->selected && b->selected != hdc) return 0;
      HBITMAP old = dc->a.bitmap;
      // The old bitmap is released before the new one is marked. When both are the same bitmap,
      // the other order would leave it selected but not marked so.
      if (auto ob = bitmap_of(old)) ob->selected = 0;
      b->selected = hdc;
      dc->a.bitmap = h;
      dc->target = b;
      dc->vis = Region(RECT{0, 0, b->width, b->height});
      dc_clip_changed(dc);
      return old;
    }
    return 0;
  }
  HGDIOBJ old = 0;
  switch (o->kind) {
    case ObjKind::Pen: old = dc->a.pen; dc->a.pen = h; break;
    case ObjKind::Brush: old = dc->a.brush; dc->a.brush = h; break;
    case ObjKind::Font: old = dc->a.font; dc->a.font = h; break;
    case ObjKind::Bitmap: {
      if (dc->kind != DcKind::Memory) return 0;
      if (o->bitmap->selected && o->bitmap->selected != hdc) return 0;
      old = dc->a.bitmap;
      if (auto ob = bitmap_of(old)) ob->selected = 0;
      o->bitmap->selected = hdc;
      dc->a.bitmap = h;
      dc->target = o->bitmap;
      // The drawable area becomes the new bitmap's full size, and the clip has to be worked out
      // again from it before anything is drawn.
      dc->vis = Region(RECT{0, 0, o->bitmap->width, o->bitmap->height});
      dc_clip_changed(dc);
      break;
    }
    case ObjKind::Region: {
      // Selecting a region sets the clip region to a copy; the answer is the region's kind.
      SelectClipRgn(hdc, h);
      Region c = o->region;
      // For a region the answer is its kind, not a previous handle, so there is nothing for the
      // caller to select back.
      if (c.empty()) return HGDIOBJ(NULLREGION);
      return HGDIOBJ(c.count() == 1 ? SIMPLEREGION : COMPLEXREGION);
    }
    default: return 0;
  }
  return old;
}

// Frees an object by handle. It refuses while a bitmap is selected in a DC, since that DC still
// names it by this handle.
BOOL DeleteObject(HGDIOBJ h) {
  GdiObject* o = obj_get(h);
  if (!o) {
    if (res::bitmap_get(h)) {
      auto& p = table().pictures;
      auto it = p.find(h);
      if (it != p.end() && it->second->selected) return FALSE;
      // The converted pixels are dropped before the picture itself, so the cache holds no entry
      // for a handle that is gone.
      if (it != p.end()) p.erase(it);
      return res::picture_destroy(h) ? TRUE : FALSE;
    }
    return FALSE;
  }
  // Deleting a stock object reports success and does nothing, so programs may delete whatever
  // GetStockObject gave them.
  if (o->stock) return TRUE;
  // DCs live in the same table but are not freed by this call.
  if (o->kind == ObjKind::DC) return FALSE;
  if (o->kind == ObjKind::Bitmap && o->bitmap->selected) return FALSE;
  table().objs.erase(h);
  return TRUE;
}

// Describes an object in the structure that fits its kind. With a null buffer it returns the size
// needed; otherwise it copies at most size bytes and returns how many.
int GetObject(HGDIOBJ h, int size, void* out) {
  GdiObject* o = obj_get(h);
  if (!o) {
    if (auto b = bitmap_of(h)) {
      // Bytes per row are rounded up to an even number: a colour bitmap 3 pixels wide has 9 bytes,
      // reported as 10, and a monochrome one 17 wide reports 4.
      BITMAP bm{0, b->width, b->height, b->mono ? ((b->width + 15) / 16) * 2 : ((b->width * 3 + 1) / 2) * 2, 1,
                BYTE(b->mono ? 1 : 24), nullptr};
      if (!out) return int(sizeof bm);
      int n = std::min<int>(size, sizeof bm);
      std::memcpy(out, &bm, size_t(std::max(n, 0)));
      return n;
    }
    return 0;
  }
  auto copy = [&](const void* src, int n) {
    if (!out) return n;
    n = std::min(size, n);
    // The test also covers a negative size, which would turn into a huge count as size_t.
    if (n > 0) std::memcpy(out, src, size_t(n));
    return std::max(n, 0);
  };
  switch (o->kind) {
    case ObjKind::Pen: {
      LOGPEN lp{UINT(o->pen.style), POINT{o->pen.width, 0}, o->pen.color};
      return copy(&lp, sizeof lp);
    }
    case ObjKind::Brush: {
      LOGBRUSH lb{UINT(o->brush.style), o->brush.color, o->brush.hatch};
      return copy(&lb, sizeof lb);
    }
    case ObjKind::Font: return copy(&o->font.lf, sizeof(LOGFONT));
    case ObjKind::Bitmap: {
      auto& b = o->bitmap;
      BITMAP bm{0, b->width, b->height, b->mono ? ((b->width + 15) / 16) * 2 : ((b->width * 3 + 1) / 2) * 2, 1,
                BYTE(b->mono ? 1 : 24), nullptr};
      return copy(&bm, sizeof bm);
    }
    case ObjKind::Palette: {
      // For a palette the answer is the number of entries as a 16-bit value, not the entries
      // themselves.
      WORD n = WORD(o->palette.size());
      return copy(&n, sizeof n);
    }
    default: return 0;
  }
}

BOOL UnrealizeObject(HGDIOBJ h) { return obj_get(h) ? TRUE : FALSE; }

// ---- Regions ----

HRGN CreateRectRgn(int l, int t, int r, int b) {
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjKind::Region;
  // The corners may come in any order: 10, 10, 0, 0 makes the same region as 0, 0, 10, 10.
  o->region = Region(RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
  return obj_add(std::move(o));
}

HRGN CreateRectRgnIndirect(const RECT* rc) { return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : 0; }

void SetRectRgn(HRGN h, int l, int t, int r, int b) {
  if (GdiObject* o = obj_get(h, ObjKind::Region))
    o->region = Region(RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
}

namespace {
// Classifies a region as the region calls report it: empty, a single rectangle, or more than one.
int region_kind(const Region& r) {
  if (r.empty()) return NULLREGION;
  return r.count() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

// Combines two regions into dst, which must already exist as a region. The second source is needed
// for every mode except RGN_COPY.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  GdiObject* d = obj_get(dst, ObjKind::Region);
  GdiObject* ra = obj_get(a, ObjKind::Region);
  GdiObject* rb = obj_get(b, ObjKind::Region);
  if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
  // The work is done on a copy, so dst may be the same region as a or b, and an unknown mode
  // leaves it untouched.
  Region out = ra->region;
  switch (mode) {
    case RGN_AND: out.intersect(rb->region); break;
    case RGN_OR: out.add(rb->region); break;
    case RGN_XOR: cairo_region_xor(out.r, rb->region.r); break;
    case RGN_DIFF: out.subtract(rb->region); break;
    case RGN_COPY: break;
    default: return ERROR;
  }
  d->region = out;
  return region_kind(d->region);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  GdiObject* ra = obj_get(a, ObjKind::Region);
  GdiObject* rb = obj_get(b, ObjKind::Region);
  if (!ra || !rb) return FALSE;
  return cairo_region_equal(ra->region.r, rb->region.r) ? TRUE : FALSE;
}

int OffsetRgn(HRGN h, int dx, int dy) {
  GdiObject* o = obj_get(h, ObjKind::Region);
  if (!o) return ERROR;
  o->region.offset(dx, dy);
  return region_kind(o->region);
}

int GetRgnBox(HRGN h, RECT* rc) {
  GdiObject* o = obj_get(h, ObjKind::Region);
  if (!o || !rc) return ERROR;
  *rc = o->region.box();
  return region_kind(o->region);
}

BOOL PtInRegion(HRGN h, int x, int y) {
  GdiObject* o = obj_get(h, ObjKind::Region);
  return o && o->region.contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN h, const RECT* rc) {
  GdiObject* o = obj_get(h, ObjKind::Region);
  if (!o || !rc) return FALSE;
  // Intersecting a copy keeps the caller's region as it was.
  Region r = o->region;
  r.intersect(*rc);
  return r.empty() ? FALSE : TRUE;
}

// ---- Rectangles ----

void SetRect(RECT* r, int l, int t, int rr, int b) {
  if (r) *r = RECT{l, t, rr, b};
}
void SetRectEmpty(RECT* r) {
  if (r) *r = RECT{0, 0, 0, 0};
}
void CopyRect(RECT* d, const RECT* s) {
  if (d && s) *d = *s;
}
void InflateRect(RECT* r, int dx, int dy) {
  if (!r) return;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
}
void OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}
// A null pointer counts as empty, and so does a rectangle whose edges meet or cross.
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top ? TRUE : FALSE; }
BOOL IntersectRect(RECT* d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // The overlap runs from the larger of the left and top edges to the smaller of the right and
  // bottom ones. From 0 to 10 and 10 to 20 gives 10 to 10, which is empty, so rectangles that only
  // touch do not intersect.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *d = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *d = r;
  return TRUE;
}
BOOL UnionRect(RECT* d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // An empty rectangle is left out of the union. Counting 0, 0, 0, 0 in would stretch the result
  // to the origin.
  if (IsRectEmpty(a)) {
    *d = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
  } else if (IsRectEmpty(b)) {
    *d = *a;
  } else {
    *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  }
  return IsRectEmpty(d) ? FALSE : TRUE;
}
// Cuts b out of a only where what is left is still a rectangle: the overlap must span the full
// height or width of a and touch an edge. Otherwise d is simply a copy of a.
BOOL SubtractRect(RECT* d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  RECT r = *a;
  RECT i;
  if (IntersectRect(&i, a, b)) {
    if (i.top == r.top && i.bottom == r.bottom) {
      // With a from 0 to 10 and b from 6 to 20 at full height, the overlap is 6 to 10 and the
      // right edge moves to 6. If b covers a entirely, left moves to the right edge and the result
      // is empty.
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    }
  }
  *d = r;
  return IsRectEmpty(d) ? FALSE : TRUE;
}
BOOL PtInRect(const RECT* r, POINT pt) {
  // Left and top are inside, right and bottom are not, so a point on the border between two
  // neighbours belongs to just one of them.
  return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom ? TRUE : FALSE;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE
                                                                                                           : FALSE;
}

// ---- System colours ----

COLORREF GetSysColor(int index) { return sys_color(index); }

// Changes the listed colours, skipping indexes out of range, then tells the windows and repaints
// everything.
void SetSysColors(int n, const int* which, const COLORREF* values) {
  if (!which || !values) return;
  for (int i = 0; i < n; ++i)
    if (which[i] >= 0 && which[i] <= COLOR_ENDCOLORS) sys_colors()[which[i]] = values[i] & 0xFFFFFF;
  // Sent before the repaint, so that programs can renew brushes made from the old colours before
  // they draw with them.
  SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  RedrawWindow(0, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // extern "C"

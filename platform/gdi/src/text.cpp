// Fonts and text. The Windows 3.1 faces map to DejaVu (Helv, MS Sans Serif, System and the rest to
// DejaVu Sans, Courier and the fixed fonts to DejaVu Sans Mono, Tms Rmn to DejaVu Serif), loaded from
// their files through FreeType with hinting off, rendered without anti-aliasing, each character at a
// whole-pixel advance, so that metrics and pixels are the same on every machine. Raster faces snap to
// the sizes Windows had for them.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi_internal.h"

namespace win::gdi {

struct FontInstance {
  std::string file;
  int cell = 16;
  double em = 13;
  int ascent = 13;
  int descent = 3;
  int internal = 3;
  int weight = FW_NORMAL;
  bool italic = false, underline = false, strike = false;
  bool fixed = false;
  BYTE family = FF_SWISS;
  std::string face_name;
  int widths[256]{};
  unsigned long glyphs[256]{};
  int ave = 7, max = 14;
  cairo_scaled_font_t* scaled = nullptr;
};

namespace {

const char* kDir = "/usr/share/fonts/truetype/dejavu/";

struct FontLib {
  FT_Library ft = nullptr;
  std::map<std::string, FT_Face> faces;
  std::map<std::string, cairo_font_face_t*> cfaces;
  std::map<std::string, std::unique_ptr<FontInstance>> cache;
};
FontLib& lib() {
  static FontLib l;
  return l;
}

// Windows-1252 to Unicode for 0x80-0x9F.
const uint16_t k1252[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

unsigned codepoint(unsigned char c) { return (c >= 0x80 && c < 0xA0) ? k1252[c - 0x80] : c; }

FT_Face ft_face(const std::string& file) {
  FontLib& l = lib();
  if (!l.ft && FT_Init_FreeType(&l.ft)) return nullptr;
  auto it = l.faces.find(file);
  if (it != l.faces.end()) return it->second;
  FT_Face f = nullptr;
  if (FT_New_Face(l.ft, (std::string(kDir) + file).c_str(), 0, &f)) f = nullptr;
  l.faces[file] = f;
  return f;
}

cairo_font_face_t* cairo_face(const std::string& file) {
  FontLib& l = lib();
  auto it = l.cfaces.find(file);
  if (it != l.cfaces.end()) return it->second;
  FT_Face f = ft_face(file);
  cairo_font_face_t* cf = f ? cairo_ft_font_face_create_for_ft_face(f, FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO) : nullptr;
  l.cfaces[file] = cf;
  return cf;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

enum class Fam { Sans, Mono, Serif };

// Sizes (cell heights in pixels) the raster faces had at 96 dots per inch.
const std::vector<int>& raster_sizes(Fam f) {
  static const std::vector<int> sans{13, 16, 20, 24, 29, 37}, mono{13, 16, 20}, serif{13, 16, 20, 24, 29, 37};
  return f == Fam::Mono ? mono : f == Fam::Serif ? serif : sans;
}

FontInstance* make_font(const LOGFONT& lf, int logpixels) {
  std::string face = lower(lf.lfFaceName);
  Fam fam = Fam::Sans;
  bool raster = false;
  bool system = false;
  if (face == "courier" || face == "courier new" || face == "fixedsys" || face == "terminal" || face == "lucida console")
    fam = Fam::Mono, raster = face != "courier new" && face != "lucida console";
  else if (face == "tms rmn" || face == "times new roman" || face == "times" || face == "roman" || face == "ms serif")
    fam = Fam::Serif, raster = face == "tms rmn" || face == "ms serif";
  else if (face == "helv" || face == "ms sans serif" || face == "helvetica")
    raster = true;
  else if (face == "system")
    raster = true, system = true;
  else if (face.empty()) {
    if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN) fam = Fam::Mono;
    else if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) fam = Fam::Serif;
    raster = true;
  }
  const bool bold = lf.lfWeight >= FW_SEMIBOLD || (system && lf.lfWeight == 0);
  const bool italic = lf.lfItalic != 0;
  std::string file;
  switch (fam) {
    case Fam::Sans: file = std::string("DejaVuSans") + (bold ? (italic ? "-BoldOblique" : "-Bold") : italic ? "-Oblique" : ""); break;
    case Fam::Mono: file = std::string("DejaVuSansMono") + (bold ? (italic ? "-BoldOblique" : "-Bold") : italic ? "-Oblique" : ""); break;
    case Fam::Serif: file = std::string("DejaVuSerif") + (bold ? (italic ? "-BoldItalic" : "-Bold") : italic ? "-Italic" : ""); break;
  }
  file += ".ttf";
  FT_Face ftf = ft_face(file);
  if (!ftf) {
    file = "DejaVuSans.ttf";
    ftf = ft_face(file);
  }
  if (!ftf) return nullptr;
  const double asc = double(ftf->ascender) / ftf->units_per_EM;
  const double desc = double(-ftf->descender) / ftf->units_per_EM;

  auto fi = std::make_unique<FontInstance>();
  fi->file = file;
  fi->weight = bold ? FW_BOLD : (lf.lfWeight ? lf.lfWeight : FW_NORMAL);
  fi->italic = italic;
  fi->underline = lf.lfUnderline != 0;
  fi->strike = lf.lfStrikeOut != 0;
  fi->fixed = fam == Fam::Mono;
  fi->family = fam == Fam::Mono ? FF_MODERN : fam == Fam::Serif ? FF_ROMAN : FF_SWISS;
  fi->face_name = lf.lfFaceName[0] ? lf.lfFaceName : (system ? "System" : "Helv");
  int cell;
  double em;
  if (lf.lfHeight > 0) {
    cell = lf.lfHeight;
    em = 0;
  } else if (lf.lfHeight < 0) {
    em = -lf.lfHeight;
    cell = int(std::lround(em * (asc + desc)));
  } else {
    cell = system ? 16 : 16;
    em = 0;
  }
  (void)logpixels;
  if (raster) {
    const auto& sizes = raster_sizes(fam);
    int pick = sizes.front();
    for (int s : sizes)
      if (s <= cell) pick = s;
    if (cell > sizes.back()) pick = cell;
    cell = pick;
    em = 0;
  }
  cell = std::max(cell, 4);
  if (em == 0) em = cell / (asc + desc);
  fi->cell = cell;
  fi->em = em;
  fi->ascent = int(std::lround(cell * asc / (asc + desc)));
  fi->descent = cell - fi->ascent;
  fi->internal = std::max(0, cell - int(std::lround(em)));

  cairo_font_face_t* cf = cairo_face(file);
  cairo_matrix_t m, ctm;
  cairo_matrix_init_scale(&m, em, em);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  fi->scaled = cairo_scaled_font_create(cf, &m, &ctm, opt);
  cairo_font_options_destroy(opt);

  int maxw = 0;
  for (int c = 0; c < 256; ++c) {
    unsigned cp = codepoint(static_cast<unsigned char>(c));
    FT_UInt gi = FT_Get_Char_Index(ftf, cp);
    if (c < 32) gi = 0;
    fi->glyphs[c] = gi;
    cairo_glyph_t g{gi, 0, 0};
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(fi->scaled, &g, 1, &ext);
    int w = int(std::lround(ext.x_advance));
    if (c < 32) w = 0;
    fi->widths[c] = w;
    if (c >= 32) maxw = std::max(maxw, w);
  }
  // Characters the face lacks take the default character's width.
  for (int c = 32; c < 256; ++c)
    if (!fi->glyphs[c] && c != 32) fi->widths[c] = fi->widths[int('?')];
  if (fi->fixed) {
    int w = fi->widths[int('x')];
    for (int c = 32; c < 256; ++c) fi->widths[c] = w;
    maxw = w;
  }
  fi->ave = fi->widths[int('x')];
  fi->max = maxw;
  return fi.release();
}

std::string font_key(const LOGFONT& lf, int logpixels) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s|%d|%d|%d|%d|%d|%d|%d", lower(lf.lfFaceName).c_str(), lf.lfHeight, lf.lfWeight,
                lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfPitchAndFamily, logpixels);
  return buf;
}

}  // namespace

FontInstance* font_for_dc(DC* dc) {
  GdiObject* o = obj_get(dc->a.font, ObjKind::Font);
  if (!o) o = obj_get(stock_object(SYSTEM_FONT), ObjKind::Font);
  LOGFONT lf = o->font.lf;
  // Heights are logical units: scale them for mapping modes.
  if (dc->a.map_mode != MM_TEXT && lf.lfHeight) lf.lfHeight = (lf.lfHeight < 0 ? -1 : 1) * ly_to_dy_len(dc, std::abs(lf.lfHeight));
  const int lp = dc_logpixels(dc);
  std::string key = font_key(lf, lp);
  auto& cache = lib().cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  FontInstance* f = make_font(lf, lp);
  cache[key].reset(f);
  return f;
}

void fonts_reset() {
  // Fonts stay loaded across sessions: they do not depend on session state.
}

void text_metrics(FontInstance* f, TEXTMETRIC* tm) {
  *tm = TEXTMETRIC{};
  if (!f) return;
  tm->tmHeight = f->cell;
  tm->tmAscent = f->ascent;
  tm->tmDescent = f->descent;
  tm->tmInternalLeading = f->internal;
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = f->ave;
  tm->tmMaxCharWidth = f->max;
  tm->tmWeight = f->weight;
  tm->tmItalic = f->italic;
  tm->tmUnderlined = f->underline;
  tm->tmStruckOut = f->strike;
  tm->tmFirstChar = 32;
  tm->tmLastChar = 255;
  tm->tmDefaultChar = '?' - 32;
  tm->tmBreakChar = 0;
  // TMPF_FIXED_PITCH set means variable pitch (Windows' reversed sense).
  tm->tmPitchAndFamily = BYTE(f->family | (f->fixed ? 0 : TMPF_FIXED_PITCH));
  tm->tmCharSet = ANSI_CHARSET;
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
}

int text_width(FontInstance* f, const char* s, int n, int extra) {
  if (!f || !s) return 0;
  int w = 0;
  for (int i = 0; i < n; ++i) w += f->widths[static_cast<unsigned char>(s[i])] + extra;
  return w;
}

int font_height(FontInstance* f) { return f ? f->cell : 0; }
int font_ascent(FontInstance* f) { return f ? f->ascent : 0; }

void draw_text_target(DC* dc, FontInstance* f, int x, int y, const char* s, int n, uint32_t px, const int* dx,
                      int extra) {
  if (!f || n <= 0) return;
  int total = 0;
  std::vector<int> at(size_t(n) + 1);
  for (int i = 0; i < n; ++i) {
    at[size_t(i)] = total;
    total += dx ? dx[i] : f->widths[static_cast<unsigned char>(s[i])] + extra;
  }
  at[size_t(n)] = total;
  RECT box{x, y, x + total + f->cell, y + f->cell};
  RECT vis = rect_intersect(box, dc_clip(dc).box());
  if (rect_empty(vis)) return;
  // Only the visible part is rasterised (with a cell of margin for overhangs), so that a run far wider
  // than any surface still draws.
  const int ox = std::max(0, int(vis.left - x) - f->cell);
  const int w = std::min(int(rw(box)) - ox, int(rw(vis)) + 2 * f->cell), h = rh(box);
  std::vector<cairo_glyph_t> glyphs;
  for (int i = 0; i < n; ++i) {
    if (at[size_t(i) + 1] < ox - f->cell || at[size_t(i)] > ox + w) continue;
    unsigned char c = static_cast<unsigned char>(s[i]);
    unsigned long gi = f->glyphs[c];
    if (!gi && c >= 32 && c != ' ') gi = f->glyphs[int('?')];
    if (gi) glyphs.push_back(cairo_glyph_t{gi, double(at[size_t(i)] - ox), double(f->ascent)});
  }
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return;
  }
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_scaled_font(cr, f->scaled);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  if (!glyphs.empty()) cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
  if (f->underline || f->strike) {
    int uy = f->underline ? f->ascent + 1 : f->ascent - f->cell / 4;
    int th = std::max(1, f->cell / 16);
    auto bar = [&](int yy) {
      cairo_rectangle(cr, -ox, yy, total, th);
      cairo_fill(cr);
    };
    if (f->underline) bar(std::min(uy, h - th));
    if (f->strike) bar(f->ascent - (f->ascent - f->internal) / 3 - 1);
  }
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  Paint p;
  p.kind = Paint::Solid;
  p.color = dc->target->mono ? mono_of(px) : px;
  p.rop2 = R2_COPYPEN;
  for (int yy = 0; yy < h; ++yy) {
    const unsigned char* row = data + size_t(yy) * stride;
    int xx = 0;
    while (xx < w) {
      if (row[xx] < 128) {
        ++xx;
        continue;
      }
      int e = xx + 1;
      while (e < w && row[e] >= 128) ++e;
      fill_span(dc, p, y + yy, x + ox + xx, x + ox + e);
      xx = e;
    }
  }
  cairo_surface_destroy(mask);
}

}  // namespace win::gdi

using namespace win;
using namespace win::gdi;

namespace {

// Where the text's top-left corner lands for TextOut's reference point and alignment (device coords).
POINT aligned_origin(DC* dc, FontInstance* f, POINT ref, int width) {
  const UINT a = dc->a.align;
  POINT o = ref;
  if ((a & TA_CENTER) == TA_CENTER) o.x -= width / 2;
  else if (a & TA_RIGHT) o.x -= width;
  if ((a & TA_BASELINE) == TA_BASELINE) o.y -= f->ascent;
  else if (a & TA_BOTTOM) o.y -= f->cell;
  return o;
}

void opaque_box(DC* dc, RECT r) {
  Paint p = paint_for_color(dc, dc->a.bk);
  p.rop2 = R2_COPYPEN;
  fill_rect_target(dc, p, r);
}

}  // namespace

extern "C" {

BOOL ExtTextOut(HDC hdc, int x, int y, UINT opts, const RECT* rc, LPCSTR s, UINT n, const int* dx) {
  DC* dc = dc_get(hdc);
  if (!dc) return FALSE;
  if (!s) n = 0;
  FontInstance* f = font_for_dc(dc);
  if (!f) return FALSE;
  POINT ref = (dc->a.align & TA_UPDATECP) ? dc->a.pos : POINT{x, y};
  POINT dref = lp_to_dp(dc, ref.x, ref.y);
  int width = 0;
  for (UINT i = 0; i < n; ++i) width += dx ? dx[i] : f->widths[static_cast<unsigned char>(s[i])] + dc->a.char_extra;
  POINT o = aligned_origin(dc, f, dref, width);
  o.x += dc->origin.x;
  o.y += dc->origin.y;
  std::optional<Region> saved;
  RECT trc{};
  if (rc) {
    trc = lrect_to_drect(dc, rc->left, rc->top, rc->right, rc->bottom);
    OffsetRect(&trc, dc->origin.x, dc->origin.y);
  }
  if (rc && (opts & ETO_OPAQUE)) opaque_box(dc, trc);
  if (rc && (opts & ETO_CLIPPED)) {
    saved = dc->eff;
    dc_clip(dc);
    dc->eff.intersect(trc);
    dc->eff_rects.clear();
    for (int i = 0; i < dc->eff.count(); ++i) dc->eff_rects.push_back(dc->eff.rect(i));
  }
  if (dc->a.bk_mode == OPAQUE && !(rc && (opts & ETO_OPAQUE))) opaque_box(dc, RECT{o.x, o.y, o.x + width, o.y + f->cell});
  draw_text_target(dc, f, o.x, o.y, s, int(n), to_px(dc->a.text), dx, dc->a.char_extra);
  if (saved) dc_clip_changed(dc);
  if (dc->a.align & TA_UPDATECP) {
    // The current position moves past the text (for left-aligned text).
    POINT end = dp_to_lp(dc, dref.x + ((dc->a.align & TA_RIGHT) ? -width : width), dref.y);
    if ((dc->a.align & TA_CENTER) != TA_CENTER) dc->a.pos.x = end.x;
  }
  return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR s, int n) {
  if (n < 0) return FALSE;
  return ExtTextOut(hdc, x, y, 0, nullptr, s, UINT(n), nullptr);
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR s, int n, SIZE* sz) {
  DC* dc = dc_get(hdc);
  if (!dc || !sz) return FALSE;
  FontInstance* f = font_for_dc(dc);
  int w = text_width(f, s, std::max(n, 0), dc->a.char_extra);
  int h = font_height(f);
  POINT z = dp_to_lp(dc, 0, 0), e = dp_to_lp(dc, w, h);
  sz->cx = std::abs(e.x - z.x);
  sz->cy = std::abs(e.y - z.y);
  return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR s, int n) {
  SIZE sz{0, 0};
  if (!GetTextExtentPoint(hdc, s, n, &sz)) return 0;
  return DWORD(MAKELONG(sz.cx, sz.cy));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  DC* dc = dc_get(hdc);
  if (!dc || !tm) return FALSE;
  text_metrics(font_for_dc(dc), tm);
  return TRUE;
}

int GetTextFace(HDC hdc, int size, LPSTR out) {
  DC* dc = dc_get(hdc);
  if (!dc) return 0;
  FontInstance* f = font_for_dc(dc);
  std::string name = f ? f->face_name : "System";
  if (!out || size <= 0) return int(name.size() + 1);
  int n = std::min<int>(size - 1, int(name.size()));
  std::memcpy(out, name.data(), size_t(n));
  out[n] = 0;
  return n;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* widths) {
  DC* dc = dc_get(hdc);
  if (!dc || !widths || last < first) return FALSE;
  FontInstance* f = font_for_dc(dc);
  for (UINT c = first; c <= last; ++c) widths[c - first] = c < 256 ? f->widths[c] : 0;
  return TRUE;
}

namespace {
// Width of text with tabs expanded; tab stops in device pixels (relative to origin x).
int tabbed_width(FontInstance* f, const char* s, int n, int ntabs, const int* tabs, int extra) {
  int x = 0;
  int ti = 0;
  const int default_tab = 8 * (f ? f->ave : 8);
  for (int i = 0; i < n; ++i) {
    if (s[i] == '\t') {
      int next;
      if (ntabs == 0 || !tabs) {
        next = (x / default_tab + 1) * default_tab;
      } else if (ntabs == 1) {
        next = tabs[0] > 0 ? (x / tabs[0] + 1) * tabs[0] : x;
      } else {
        while (ti < ntabs && tabs[ti] <= x) ++ti;
        next = ti < ntabs ? tabs[ti] : x + f->widths[' '];
      }
      x = next;
    } else {
      x += f->widths[static_cast<unsigned char>(s[i])] + extra;
    }
  }
  return x;
}
}  // namespace

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR s, int n, int ntabs, const int* tabs, int origin) {
  DC* dc = dc_get(hdc);
  if (!dc || !s || n < 0) return 0;
  FontInstance* f = font_for_dc(dc);
  int seg_start = 0;
  int cx = 0;
  int ti = 0;
  const int default_tab = 8 * f->ave;
  const int base = x - origin;  // tab positions count from origin
  for (int i = 0; i <= n; ++i) {
    if (i == n || s[i] == '\t') {
      int w = text_width(f, s + seg_start, i - seg_start, dc->a.char_extra);
      if (i > seg_start) TextOut(hdc, x + cx, y, s + seg_start, i - seg_start);
      cx += w;
      if (i < n) {
        int pos = cx + base;
        int next;
        if (ntabs == 0 || !tabs) next = (pos / default_tab + 1) * default_tab;
        else if (ntabs == 1) next = tabs[0] > 0 ? (pos / tabs[0] + 1) * tabs[0] : pos;
        else {
          while (ti < ntabs && tabs[ti] <= pos) ++ti;
          next = ti < ntabs ? tabs[ti] : pos + f->widths[' '];
        }
        cx = next - base;
      }
      seg_start = i + 1;
    }
  }
  return MAKELONG(cx, f->cell);
}

DWORD GetTabbedTextExtent(HDC hdc, LPCSTR s, int n, int ntabs, const int* tabs) {
  DC* dc = dc_get(hdc);
  if (!dc || !s || n < 0) return 0;
  FontInstance* f = font_for_dc(dc);
  return DWORD(MAKELONG(tabbed_width(f, s, n, ntabs, tabs, dc->a.char_extra), f->cell));
}

int DrawText(HDC hdc, LPCSTR str, int count, RECT* rc, UINT fmt) {
  DC* dc = dc_get(hdc);
  if (!dc || !str || !rc) return 0;
  std::string s = count < 0 ? std::string(str) : std::string(str, size_t(count));
  FontInstance* f = font_for_dc(dc);
  const int lh = f->cell + ((fmt & DT_EXTERNALLEADING) ? 0 : 0);
  const int tab = 8 * f->ave;
  // Lines: split at line ends unless single line; prefix characters handled per line.
  struct Line {
    std::string text;
    int underline = -1;  // index of the character to underline
  };
  std::vector<std::string> raw;
  if (fmt & DT_SINGLELINE) {
    std::string one;
    for (char c : s)
      if (c != '\r' && c != '\n') one += c;
    raw.push_back(one);
  } else {
    std::string cur;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\r') {
        raw.push_back(cur);
        cur.clear();
        if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      } else if (s[i] == '\n') {
        raw.push_back(cur);
        cur.clear();
      } else {
        cur += s[i];
      }
    }
    raw.push_back(cur);
  }
  std::vector<Line> lines;
  for (auto& r : raw) {
    Line l;
    if (fmt & DT_NOPREFIX) {
      l.text = r;
    } else {
      for (size_t i = 0; i < r.size(); ++i) {
        if (r[i] == '&') {
          if (i + 1 < r.size() && r[i + 1] == '&') {
            l.text += '&';
            ++i;
          } else if (i + 1 < r.size()) {
            l.underline = int(l.text.size());
          }
          continue;
        }
        l.text += r[i];
      }
    }
    lines.push_back(std::move(l));
  }
  // Word breaking at spaces when asked (DT_WORDBREAK), within the rectangle's width.
  RECT d = lrect_to_drect(dc, rc->left, rc->top, rc->right, rc->bottom);
  auto width_of = [&](const std::string& t) {
    if (fmt & DT_EXPANDTABS) {
      int stops[1] = {tab};
      return tabbed_width(f, t.data(), int(t.size()), 1, stops, dc->a.char_extra);
    }
    return text_width(f, t.data(), int(t.size()), dc->a.char_extra);
  };
  if ((fmt & DT_WORDBREAK) && !(fmt & DT_SINGLELINE)) {
    std::vector<Line> wrapped;
    for (auto& l : lines) {
      std::string rest = l.text;
      int ul = l.underline;
      while (!rest.empty()) {
        size_t fit = rest.size();
        if (width_of(rest) > rw(d)) {
          size_t lastsp = std::string::npos;
          for (size_t k = 1; k <= rest.size(); ++k) {
            if (width_of(rest.substr(0, k)) > rw(d)) break;
            if (k < rest.size() && rest[k] == ' ') lastsp = k;
          }
          fit = lastsp == std::string::npos ? rest.size() : lastsp;
        }
        Line nl;
        nl.text = rest.substr(0, fit);
        if (ul >= 0 && ul < int(fit)) nl.underline = ul;
        ul -= int(fit) + 1;
        wrapped.push_back(nl);
        rest = fit < rest.size() ? rest.substr(fit + 1) : "";
      }
      if (l.text.empty()) wrapped.push_back(Line{});
    }
    lines = wrapped;
  }
  const int total_h = lh * int(lines.size());
  if (fmt & DT_CALCRECT) {
    int maxw = 0;
    for (auto& l : lines) maxw = std::max(maxw, width_of(l.text));
    POINT z = dp_to_lp(dc, 0, 0), e = dp_to_lp(dc, maxw, total_h);
    rc->right = rc->left + std::abs(e.x - z.x);
    rc->bottom = rc->top + std::abs(e.y - z.y);
    return std::abs(e.y - z.y);
  }
  int y = d.top;
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER) y = d.top + (rh(d) - lh) / 2;
    else if (fmt & DT_BOTTOM) y = d.bottom - lh;
  }
  // Clipping to the rectangle unless DT_NOCLIP.
  RECT tr = d;
  OffsetRect(&tr, dc->origin.x, dc->origin.y);
  bool clipped = !(fmt & DT_NOCLIP);
  if (clipped) {
    dc_clip(dc);
    dc->eff.intersect(tr);
    dc->eff_rects.clear();
    for (int i = 0; i < dc->eff.count(); ++i) dc->eff_rects.push_back(dc->eff.rect(i));
  }
  for (auto& l : lines) {
    int w = width_of(l.text);
    int x = d.left;
    if (fmt & DT_CENTER) x = d.left + (rw(d) - w) / 2;
    else if (fmt & DT_RIGHT) x = d.right - w;
    int tx = x + dc->origin.x, ty = y + dc->origin.y;
    if (dc->a.bk_mode == OPAQUE) opaque_box(dc, RECT{tx, ty, tx + w, ty + lh});
    if (fmt & DT_EXPANDTABS) {
      int cx = 0;
      size_t seg = 0;
      for (size_t i = 0; i <= l.text.size(); ++i) {
        if (i == l.text.size() || l.text[i] == '\t') {
          draw_text_target(dc, f, tx + cx, ty, l.text.data() + seg, int(i - seg), to_px(dc->a.text), nullptr,
                           dc->a.char_extra);
          cx += text_width(f, l.text.data() + seg, int(i - seg), dc->a.char_extra);
          if (i < l.text.size()) cx = (cx / tab + 1) * tab;
          seg = i + 1;
        }
      }
    } else {
      draw_text_target(dc, f, tx, ty, l.text.data(), int(l.text.size()), to_px(dc->a.text), nullptr,
                       dc->a.char_extra);
    }
    if (l.underline >= 0 && l.underline < int(l.text.size())) {
      int ux = tx + text_width(f, l.text.data(), l.underline, dc->a.char_extra);
      int uw = f->widths[static_cast<unsigned char>(l.text[size_t(l.underline)])];
      Paint p = paint_for_color(dc, dc->a.text);
      p.rop2 = R2_COPYPEN;
      fill_span(dc, p, ty + f->ascent + 1, ux, ux + uw);
    }
    y += lh;
  }
  if (clipped) dc_clip_changed(dc);
  POINT z = dp_to_lp(dc, 0, 0), e = dp_to_lp(dc, 0, total_h);
  return std::abs(e.y - z.y);
}

BOOL GrayString(HDC hdc, HBRUSH, GRAYSTRINGPROC proc, LPARAM lp, int n, int x, int y, int, int) {
  DC* dc = dc_get(hdc);
  if (!dc) return FALSE;
  COLORREF old = SetTextColor(hdc, sys_color(COLOR_GRAYTEXT));
  BOOL ok = TRUE;
  if (proc) {
    ok = proc(hdc, lp, n);
  } else {
    const char* s = reinterpret_cast<const char*>(lp);
    if (n == 0 && s) n = int(std::strlen(s));
    ok = TextOut(hdc, x, y, s, n);
  }
  SetTextColor(hdc, old);
  return ok;
}

}  // extern "C"

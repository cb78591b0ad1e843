// Fonts and text. The raster faces of Windows 3.1 (Helv and MS Sans Serif, System, Courier, Tms Rmn,
// Fixedsys, Terminal) are drawn with the Adobe Helvetica, Courier and Times bitmap fonts of
// xfonts-100dpi and xfonts-75dpi and the fixed fonts of xfonts-base, read through FreeType: each
// Windows size takes the strike closest to its metrics, inside a cell of the Windows height and ascent.
// The TrueType faces (Arial, Times New Roman, Courier New) and unknown names are scaled DejaVu outlines
// without hinting. Either way each character has a whole-pixel advance and no anti-aliasing, so that
// metrics and pixels are the same on every machine that has the same font files (display_fonts()).
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <win16/input.h>

#include "gdi_internal.h"

namespace win::gdi {

// One character of a bitmap strike: its rows of pixels, placed from the pen position at the baseline.
struct Glyph {
  // The pen origin is the baseline, so the first row lands at baseline - top and the first column
  // at pen + left. The default zero size is what a character without pixels keeps, and drawing
  // skips it.
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<uint8_t> bits;  // rows * width, 1 where the pixel is ink
};

// One font ready for use, measured once in whole pixels and then shared by every DC whose scaled
// LOGFONT gives the same key. The flag `bitmap` decides which half is filled in: `bitmaps` for a
// strike, `scaled` and `glyphs` for an outline. Treat it as read-only after make_font().
struct FontInstance {
  std::string file;
  // Cell height in pixels. Both makers set descent as cell - ascent, so the two always add up to
  // the cell, and line spacing, background boxes and bottom alignment can rely on it.
  int cell = 16;
  // Character height in pixels. It can be fractional for an outline font that was asked for by
  // cell height.
  double em = 13;
  int ascent = 13;
  int descent = 3;
  int internal = 3;
  int weight = FW_NORMAL;
  bool italic = false, underline = false, strike = false;
  bool fixed = false;
  BYTE family = FF_SWISS;
  std::string face_name;
  // Advance of each Windows-1252 byte. Entries below 32 stay zero with both makers, so control
  // characters take no room of their own.
  int widths[256]{};
  // Glyph index for each byte. In an outline font 0 marks a character the face lacks, which
  // draw_text_target() turns into '?'; in a bitmap font the replacement is already stored here.
  unsigned long glyphs[256]{};
  int ave = 7, max = 14;
  cairo_scaled_font_t* scaled = nullptr;  // outline faces
  bool bitmap = false;                   // a bitmap strike: drawn from `bitmaps`
  int raise = 0;                         // rows of the cell above the strike's own ascent
  Glyph bitmaps[256];
};

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const char* k100 = "/usr/share/fonts/X11/100dpi/";
const char* k75 = "/usr/share/fonts/X11/75dpi/";
const char* kMisc = "/usr/share/fonts/X11/misc/";

// Process-wide font state. The maps are keyed by the path the tables ask for, not by the file a
// substitution opens, so everything built from a path has to be dropped when its substitution
// changes.
struct FontLib {
  FT_Library ft = nullptr;
  std::map<std::string, FT_Face> faces;
  std::map<std::string, cairo_font_face_t*> cfaces;
  // Owns the fonts handed out by font_for_dc(), by font_key(). An entry can hold null, which
  // records that no font could be made.
  std::map<std::string, std::unique_ptr<FontInstance>> cache;
  std::map<std::string, std::string> substitutes;  // font file -> the file opened in its place
  // Fonts made before a substitution stay allocated: Cairo may still hold the faces.
  std::vector<std::unique_ptr<FontInstance>> retired;
  // While set, draw_text_target() passes each text to note_cut() before drawing it.
  bool record_cuts = false;
  std::vector<TextCut> cuts;
};
FontLib& lib() {
  static FontLib l;
  return l;
}

// Windows-1252 to Unicode for 0x80-0x9F.
const uint16_t k1252[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Outside 0x80-0x9F the Windows-1252 byte equals its Unicode value: 0xE9 stays 0xE9, while 0x80 is
// looked up and gives 0x20AC.
unsigned codepoint(unsigned char c) { return (c >= 0x80 && c < 0xA0) ? k1252[c - 0x80] : c; }

// Applied only where a file is really opened or hashed; callers go on using the original path as
// their key.
std::string opened_path(const std::string& path) {
  auto it = lib().substitutes.find(path);
  return it == lib().substitutes.end() ? path : it->second;
}

// Opens each path once and keeps the result, null included, so a missing file is not tried again
// until display_font_substitute() clears the map. All sizes and both the FreeType and Cairo users
// of a path share this one face.
FT_Face ft_face(const std::string& path) {
  FontLib& l = lib();
  if (!l.ft && FT_Init_FreeType(&l.ft)) return nullptr;
  auto it = l.faces.find(path);
  if (it != l.faces.end()) return it->second;
  FT_Face f = nullptr;
  // FT_New_Face returns nonzero on failure; the pointer is then set to null, which callers take to
  // mean that the font is not there.
  if (FT_New_Face(l.ft, opened_path(path).c_str(), 0, &f)) f = nullptr;
  l.faces[path] = f;
  return f;
}

// Wraps the shared FT_Face for Cairo. Cairo does not take over the FT_Face given to it, so that
// face must outlive the wrapper and every scaled font made from it.
cairo_font_face_t* cairo_face(const std::string& path) {
  FontLib& l = lib();
  auto it = l.cfaces.find(path);
  if (it != l.cfaces.end()) return it->second;
  FT_Face f = ft_face(path);
  // Without hinting the outlines scale evenly, so shapes do not depend on the hinter of the
  // FreeType build.
  cairo_font_face_t* cf = f ? cairo_ft_font_face_create_for_ft_face(f, FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO) : nullptr;
  l.cfaces[path] = cf;
  return cf;
}

std::string lower(std::string s) {
  // The cast is needed because std::tolower is undefined for negative values, which a signed char
  // gives for bytes from 0x80 up.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

enum class Fam { Sans, Mono, Serif };

// A size of a Windows 3.1 raster face at 96 dots per inch: its cell height, ascent and character height
// (cell less internal leading), and the bitmap font standing for it (`%s` takes the style letters: R
// upright, B bold, O or I slanted, BO or BI both).
struct RasterSize {
  // The difference cell - em becomes the internal leading: 16 - 13 gives 3 rows for Helv at 10
  // points.
  int cell, ascent, em;
  const char* dir;
  const char* file;
};

// Helv and MS Sans Serif: 8, 10, 12, 14, 18 and 24 points, by the Helvetica of the same point size at
// 100 dpi, whose heights and average widths are the nearest (a line of 12, 16, 18, 20, 27, 35 pixels).
const RasterSize kHelv[] = {{13, 11, 11, k100, "helv%s08.pcf.gz"}, {16, 13, 13, k100, "helv%s10.pcf.gz"},
                            {20, 16, 16, k100, "helv%s12.pcf.gz"}, {24, 19, 19, k100, "helv%s14.pcf.gz"},
                            {29, 23, 24, k100, "helv%s18.pcf.gz"}, {37, 29, 32, k100, "helv%s24.pcf.gz"}};
// Helvetica by that name (Windows had it only as a TrueType substitute, at any height): each strike of
// both resolutions at its own height, so that a small cell gets a small Helvetica.
const RasterSize kHelvetica[] = {{10, 8, 8, k75, "helv%s08.pcf.gz"},    {12, 10, 10, k75, "helv%s10.pcf.gz"},
                                 {14, 11, 12, k75, "helv%s12.pcf.gz"},   {16, 13, 14, k75, "helv%s14.pcf.gz"},
                                 {18, 14, 17, k100, "helv%s12.pcf.gz"},  {20, 16, 20, k100, "helv%s14.pcf.gz"},
                                 {21, 16, 18, k75, "helv%s18.pcf.gz"},   {27, 22, 25, k100, "helv%s18.pcf.gz"},
                                 {35, 28, 34, k100, "helv%s24.pcf.gz"}};
// System: one bold size of 16 pixels, 7 wide on average, by bold Helvetica 12 at 75 dpi (a line of 14
// pixels; bold Helvetica 10 at 100 dpi has the height but runs a tenth wider than the texts had room for).
const RasterSize kSystem[] = {{16, 13, 13, k75, "helvB12.pcf.gz"}};
// Courier 10, 12 and 15 points (8x13, 9x16, 12x20): Courier 12 at 75 dpi (7x13), 10 and 14 at 100 dpi.
const RasterSize kCourier[] = {{13, 11, 10, k75, "cour%s12.pcf.gz"},
                               {16, 13, 13, k100, "cour%s10.pcf.gz"},
                               {20, 16, 16, k100, "cour%s14.pcf.gz"}};
// Tms Rmn: the sizes of Helv, by Times of the same point size at 100 dpi.
const RasterSize kTimes[] = {{13, 11, 11, k100, "tim%s08.pcf.gz"}, {16, 13, 13, k100, "tim%s10.pcf.gz"},
                             {20, 16, 16, k100, "tim%s12.pcf.gz"}, {24, 19, 19, k100, "tim%s14.pcf.gz"},
                             {29, 23, 24, k100, "tim%s18.pcf.gz"}, {37, 29, 32, k100, "tim%s24.pcf.gz"}};
// Fixedsys (8x15) and Terminal (8x12): the 8x13 terminal font.
const RasterSize kFixedsys[] = {{15, 12, 12, kMisc, "8x13%s.pcf.gz"}};
const RasterSize kTerminal[] = {{13, 11, 12, kMisc, "8x13%s.pcf.gz"}};

// A raster face with its sizes in table order. raster_size() keeps the last row that fits, so the
// order of the rows decides which strike is picked.
struct RasterFace {
  const RasterSize* sizes;
  size_t count;
  Fam fam;
  // The file names of such a face hold no style letters, and the font reports FW_BOLD whatever
  // weight was asked for.
  bool always_bold;
  const char* bold;  // style letters (upright when empty)
  const char* italic;
  const char* bold_italic;
  const char* upright;
};
const RasterFace kRasterHelv{kHelv, std::size(kHelv), Fam::Sans, false, "B", "O", "BO", "R"};
const RasterFace kRasterHelvetica{kHelvetica, std::size(kHelvetica), Fam::Sans, false, "B", "O", "BO", "R"};
const RasterFace kRasterSystem{kSystem, std::size(kSystem), Fam::Sans, true, "", "", "", ""};
const RasterFace kRasterCourier{kCourier, std::size(kCourier), Fam::Mono, false, "B", "O", "BO", "R"};
const RasterFace kRasterTimes{kTimes, std::size(kTimes), Fam::Serif, false, "B", "I", "BI", "R"};
// There is no slanted fixed font, so italic opens the upright file and bold italic the bold one.
const RasterFace kRasterFixedsys{kFixedsys, std::size(kFixedsys), Fam::Mono, false, "B", "", "B", ""};
const RasterFace kRasterTerminal{kTerminal, std::size(kTerminal), Fam::Mono, false, "B", "", "B", ""};

// The table entry is itself the printf format: "helv%s10.pcf.gz" with "B" gives helvB10.pcf.gz. An
// entry without %s, as for System, simply leaves the extra argument unused, which printf allows.
std::string strike_path(const RasterSize& s, const char* style) {
  char name[64];
  std::snprintf(name, sizeof name, s.file, style);
  return std::string(s.dir) + name;
}

// The weighted average of the lowercase letters and the space, as Windows' raster fonts give it.
int average_width(const int* widths) {
  // Weights for a to z, then the space. They add up to 1000, so each is the share of that
  // character in a thousand.
  static const int kWeight[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                  56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2, 166};
  int sum = 0, total = 0;
  for (int c = 0; c < 27; ++c) {
    sum += kWeight[c] * widths[c < 26 ? 'a' + c : ' '];
    total += kWeight[c];
  }
  // Adding half the total rounds to the nearest pixel: a sum of 6500 gives 7, and 6499 gives 6.
  return (sum + total / 2) / total;
}

// Copies one strike into a FontInstance, so that drawing never has to go back to FreeType. Returns
// null when the file cannot be opened or holds no strike, and make_font() then falls back to an
// outline. The caller owns the result.
FontInstance* make_bitmap_font(const RasterFace& face, const RasterSize& size, bool bold, bool italic) {
  const char* style = bold && italic ? face.bold_italic : bold ? face.bold : italic ? face.italic : face.upright;
  std::string path = strike_path(size, face.always_bold ? "" : style);
  FT_Face ftf = ft_face(path);
  if (!ftf || !ftf->num_fixed_sizes) return nullptr;
  // Makes the strike current on the shared face. Its metrics and glyph bitmaps can only be read
  // after this.
  if (FT_Select_Size(ftf, 0)) return nullptr;
  auto fi = std::make_unique<FontInstance>();
  fi->bitmap = true;
  fi->file = path;
  fi->cell = size.cell;
  fi->ascent = size.ascent;
  fi->descent = size.cell - size.ascent;
  fi->internal = size.cell - size.em;
  fi->em = size.em;
  fi->raise = std::max(0, size.ascent - int(ftf->size->metrics.ascender >> 6));
  FT_UInt fallback = FT_Get_Char_Index(ftf, '?');
  int maxw = 0;
  // Bytes below 32 are left out and keep zero width and an empty glyph, so control characters
  // neither advance nor draw.
  for (int c = 32; c < 256; ++c) {
    FT_UInt gi = FT_Get_Char_Index(ftf, codepoint(static_cast<unsigned char>(c)));
    // The space is exempt, or a font without one would show a question mark between words.
    if (!gi && c != ' ') gi = fallback;  // characters the font lacks show the default character
    fi->glyphs[c] = gi;
    // A glyph that fails to load keeps zero width and no pixels; the rest of the font stays
    // usable.
    if (FT_Load_Glyph(ftf, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) continue;
    const FT_GlyphSlot g = ftf->glyph;
    // FreeType advances are in 1/64 pixel, so 448 >> 6 gives 7 pixels.
    fi->widths[c] = int(g->advance.x >> 6);
    maxw = std::max(maxw, fi->widths[c]);
    Glyph& out = fi->bitmaps[c];
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.width = int(g->bitmap.width);
    out.rows = int(g->bitmap.rows);
    // The glyph slot is overwritten by the next FT_Load_Glyph, so the pixels are copied out here,
    // one byte each.
    out.bits.assign(size_t(out.width) * size_t(out.rows), 0);
    for (int y = 0; y < out.rows; ++y) {
      // Rows are stepped by the pitch, since a row may be padded beyond its visible width.
      const unsigned char* row = g->bitmap.buffer + y * g->bitmap.pitch;
      for (int x = 0; x < out.width; ++x) {
        // In a one-bit bitmap the highest bit is the leftmost pixel: x = 10 reads byte 1 shifted
        // right by 5. Otherwise a pixel is a grey level, and the upper half counts as ink.
        const bool ink = g->bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
        out.bits[size_t(y) * size_t(out.width) + size_t(x)] = ink;
      }
    }
  }
  fi->weight = bold || face.always_bold ? FW_BOLD : FW_NORMAL;
  fi->italic = italic;
  fi->fixed = face.fam == Fam::Mono;
  fi->family = face.fam == Fam::Mono ? FF_MODERN : face.fam == Fam::Serif ? FF_ROMAN : FF_SWISS;
  // In a fixed font one character speaks for all; only the proportional strikes need the weighted
  // average.
  fi->ave = fi->fixed ? fi->widths[int('x')] : average_width(fi->widths);
  fi->max = maxw;
  return fi.release();
}

// The size of a raster face that Windows picks for a height: the largest not above it (by the cell for
// a positive height, by the character height for a negative one), else the smallest.
const RasterSize& raster_size(const RasterFace& face, int height) {
  // The first row is the answer when nothing fits, so the table must start with the smallest size
  // and may not be empty.
  const RasterSize* pick = &face.sizes[0];
  for (size_t i = 0; i < face.count; ++i) {
    const RasterSize& s = face.sizes[i];
    // For Helv a height of 18 passes the cells 13 and 16 and picks 16; -12 compares character
    // heights, where 11 fits and 13 does not, and picks the 13-pixel cell. Height 0 takes the
    // first row.
    if (height == 0 ? i == 0 : height > 0 ? s.cell <= height : s.em <= -height) pick = &s;
  }
  return *pick;
}

// Expects the name in lower case. Null means that the name belongs to no raster face and
// make_font() should use an outline.
const RasterFace* raster_face(const std::string& face, const LOGFONT& lf) {
  if (face == "helv" || face == "ms sans serif") return &kRasterHelv;
  if (face == "helvetica" || face == "small fonts") return &kRasterHelvetica;
  if (face == "system") return &kRasterSystem;
  if (face == "courier") return &kRasterCourier;
  if (face == "tms rmn" || face == "ms serif") return &kRasterTimes;
  if (face == "fixedsys") return &kRasterFixedsys;
  if (face == "terminal") return &kRasterTerminal;
  // Pitch and family are consulted only when no name was given; an unknown name is not matched by
  // them.
  if (!face.empty()) return nullptr;
  // The low two bits hold the pitch and the high four the family, hence the two masks. Fixed pitch
  // is tested before FF_ROMAN, so a fixed roman request becomes Courier.
  if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN) return &kRasterCourier;
  if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return &kRasterTimes;
  return &kRasterHelv;
}

// The outline faces, scaled: DejaVu Sans, Sans Mono or Serif.
FontInstance* make_outline_font(const LOGFONT& lf, Fam fam, bool bold, bool italic) {
  std::string file;
  switch (fam) {
    case Fam::Sans: file = std::string("DejaVuSans") + (bold ? (italic ? "-BoldOblique" : "-Bold") : italic ? "-Oblique" : ""); break;
    case Fam::Mono: file = std::string("DejaVuSansMono") + (bold ? (italic ? "-BoldOblique" : "-Bold") : italic ? "-Oblique" : ""); break;
    case Fam::Serif: file = std::string("DejaVuSerif") + (bold ? (italic ? "-BoldItalic" : "-Bold") : italic ? "-Italic" : ""); break;
  }
  std::string path = kDejaVu + file + ".ttf";
  FT_Face ftf = ft_face(path);
  // When the styled file is missing, the upright sans face stands in. Only if that is missing too
  // does the function give null.
  if (!ftf) {
    path = std::string(kDejaVu) + "DejaVuSans.ttf";
    ftf = ft_face(path);
  }
  if (!ftf) return nullptr;
  // Ascent and descent as fractions of the em. FreeType gives the descender as a negative number
  // below the baseline, so it is negated to make both positive.
  const double asc = double(ftf->ascender) / ftf->units_per_EM;
  const double desc = double(-ftf->descender) / ftf->units_per_EM;

  auto fi = std::make_unique<FontInstance>();
  fi->file = path;
  fi->weight = bold ? FW_BOLD : (lf.lfWeight ? lf.lfWeight : FW_NORMAL);
  fi->italic = italic;
  fi->fixed = fam == Fam::Mono;
  fi->family = fam == Fam::Mono ? FF_MODERN : fam == Fam::Serif ? FF_ROMAN : FF_SWISS;
  int cell;
  double em;
  // A positive height fixes the cell and the em follows from it; a negative one fixes the em. With
  // asc + desc at 1.25, height 20 gives an em of 16, and height -16 gives a cell of 20. Height 0
  // means a cell of 16.
  if (lf.lfHeight > 0) {
    cell = lf.lfHeight;
    em = 0;
  } else if (lf.lfHeight < 0) {
    em = -lf.lfHeight;
    cell = int(std::lround(em * (asc + desc)));
  } else {
    cell = 16;
    em = 0;
  }
  // Keeps tiny requests from giving a cell with no room for rows. It comes before the em is
  // derived, so that a small positive height scales its em from the raised cell.
  cell = std::max(cell, 4);
  if (em == 0) em = cell / (asc + desc);
  fi->cell = cell;
  fi->em = em;
  fi->ascent = int(std::lround(cell * asc / (asc + desc)));
  // Taken as the remainder and not rounded on its own, because two separate roundings could miss
  // the cell height by one.
  fi->descent = cell - fi->ascent;
  fi->internal = std::max(0, cell - int(std::lround(em)));

  cairo_font_face_t* cf = cairo_face(path);
  cairo_matrix_t m, ctm;
  cairo_matrix_init_scale(&m, em, em);
  // The identity matrix makes one font unit one pixel, which matches the untransformed mask that
  // draw_text_target() draws into.
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
  // Cairo then reports the unrounded advance, and the rounding is done in one place below.
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  fi->scaled = cairo_scaled_font_create(cf, &m, &ctm, opt);
  cairo_font_options_destroy(opt);

  int maxw = 0;
  for (int c = 0; c < 256; ++c) {
    unsigned cp = codepoint(static_cast<unsigned char>(c));
    FT_UInt gi = FT_Get_Char_Index(ftf, cp);
    // Index 0 together with a code below 32 makes draw_text_target() leave the character out, not
    // replace it by '?'.
    if (c < 32) gi = 0;
    fi->glyphs[c] = gi;
    cairo_glyph_t g{gi, 0, 0};
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(fi->scaled, &g, 1, &ext);
    // Each advance is rounded by itself, so the width of a text is exactly the sum of its
    // characters, and measuring agrees with drawing.
    int w = int(std::lround(ext.x_advance));
    if (c < 32) w = 0;
    fi->widths[c] = w;
    if (c >= 32) maxw = std::max(maxw, w);
  }
  // Characters the face lacks take the default character's width.
  for (int c = 32; c < 256; ++c)
    if (!fi->glyphs[c] && c != 32) fi->widths[c] = fi->widths[int('?')];
  // Evens out the whole table after the fallback widths are in, so that replaced characters keep
  // to the columns as well.
  if (fi->fixed) {
    int w = fi->widths[int('x')];
    for (int c = 32; c < 256; ++c) fi->widths[c] = w;
    maxw = w;
  }
  // Outline fonts report the width of 'x' here, not the weighted average used for the bitmap
  // strikes.
  fi->ave = fi->widths[int('x')];
  fi->max = maxw;
  return fi.release();
}

// Tries a raster face first and its outline of the same family second; other names go straight to
// an outline. Null means that no usable font file was found.
FontInstance* make_font(const LOGFONT& lf) {
  const std::string face = lower(lf.lfFaceName);
  const bool italic = lf.lfItalic != 0;
  FontInstance* fi = nullptr;
  if (const RasterFace* rf = raster_face(face, lf)) {
    // FW_SEMIBOLD is the threshold: weight 600 takes the bold file, 500 the regular one.
    const bool bold = rf->always_bold || lf.lfWeight >= FW_SEMIBOLD;
    fi = make_bitmap_font(*rf, raster_size(*rf, lf.lfHeight), bold, italic);
    if (!fi) fi = make_outline_font(lf, rf->fam, bold, italic);  // the bitmap fonts are not installed
    // The font reports the name it was asked for, even when an outline stands in for it. An
    // unnamed request gets the name of the family it was resolved to.
    if (fi) fi->face_name = lf.lfFaceName[0] ? lf.lfFaceName : rf == &kRasterCourier ? "Courier"
                                                              : rf == &kRasterTimes  ? "Tms Rmn"
                                                                                     : "Helv";
  } else {
    Fam fam = Fam::Sans;
    if (face == "courier new" || face == "lucida console") fam = Fam::Mono;
    else if (face == "times new roman" || face == "times" || face == "roman") fam = Fam::Serif;
    fi = make_outline_font(lf, fam, lf.lfWeight >= FW_SEMIBOLD, italic);
    if (fi) fi->face_name = lf.lfFaceName;
  }
  if (!fi) return nullptr;
  // An outline font reports the requested weight, for example 500, though its file is regular. A
  // bitmap font keeps the 400 or 700 of the strike it shows.
  if (lf.lfWeight && !fi->bitmap) fi->weight = lf.lfWeight;
  fi->underline = lf.lfUnderline != 0;
  fi->strike = lf.lfStrikeOut != 0;
  return fi;
}

// Holds every LOGFONT field that make_font() and its helpers read. A field they start to read must
// be added here, or two different requests would share one font.
std::string font_key(const LOGFONT& lf) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s|%d|%d|%d|%d|%d|%d", lower(lf.lfFaceName).c_str(), lf.lfHeight, lf.lfWeight,
                lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfPitchAndFamily);
  return buf;
}

// Every font file the faces above may open.
std::vector<std::string> known_font_files() {
  std::vector<std::string> out;
  auto add = [&](const std::string& p) {
    // Helv and Helvetica share several 100 dpi files, and faces without slanted files repeat their
    // names, so duplicates are dropped and the order of first use is kept.
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  };
  // Must cover each table that raster_face() can return; a face left out here would be missing
  // from the recorded font list.
  for (const RasterFace* f : {&kRasterHelv, &kRasterHelvetica, &kRasterSystem, &kRasterCourier, &kRasterTimes, &kRasterFixedsys, &kRasterTerminal})
    for (size_t i = 0; i < f->count; ++i)
      for (const char* style : {f->upright, f->bold, f->italic, f->bold_italic})
        add(strike_path(f->sizes[i], f->always_bold ? "" : style));
  for (const char* base : {"DejaVuSans", "DejaVuSansMono"})
    for (const char* style : {"", "-Bold", "-Oblique", "-BoldOblique"}) add(std::string(kDejaVu) + base + style + ".ttf");
  for (const char* style : {"", "-Bold", "-Italic", "-BoldItalic"}) add(std::string(kDejaVu) + "DejaVuSerif" + style + ".ttf");
  return out;
}

// FNV-1a over the file's bytes, in hex; "missing" when it cannot be read.
std::string file_hash(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "missing";
  uint64_t h = 1469598103934665603ull;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    // The cast keeps a byte such as 0xE9 from being sign-extended, which would flip the upper bits
    // of the hash as well.
    h ^= static_cast<unsigned char>(*it);
    h *= 1099511628211ull;
  }
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace

// Finds or makes the font selected into a DC. The pointer is borrowed: the library owns the font
// and keeps it even after a substitution, so callers never free it.
FontInstance* font_for_dc(DC* dc) {
  GdiObject* o = obj_get(dc->a.font, ObjKind::Font);
  if (!o) o = obj_get(stock_object(SYSTEM_FONT), ObjKind::Font);
  // A copy, so that scaling the height below does not change the font object itself.
  LOGFONT lf = o->font.lf;
  // Heights are logical units: scale them for mapping modes.
  if (dc->a.map_mode != MM_TEXT && lf.lfHeight) lf.lfHeight = (lf.lfHeight < 0 ? -1 : 1) * ly_to_dy_len(dc, std::abs(lf.lfHeight));
  // The key is built after scaling, so it holds pixels: one logical font used under two mapping
  // modes can give two instances.
  std::string key = font_key(lf);
  auto& cache = lib().cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  FontInstance* f = make_font(lf);
  // A null result is stored too, so that a failed font is not searched for at every text call.
  cache[key].reset(f);
  return f;
}

void fonts_reset() {
  // Fonts stay loaded across sessions: they do not depend on session state.
}

void text_metrics(FontInstance* f, TEXTMETRIC* tm) {
  *tm = TEXTMETRIC{};
  // Without a font the caller still gets a fully cleared structure.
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
  // Default and break characters are stored relative to the first character: 63 - 32 = 31 for '?',
  // and 0 for the space at 32.
  tm->tmDefaultChar = '?' - 32;
  tm->tmBreakChar = 0;
  // TMPF_FIXED_PITCH set means variable pitch (Windows' reversed sense).
  tm->tmPitchAndFamily = BYTE(f->family | (f->fixed ? 0 : TMPF_FIXED_PITCH));
  tm->tmCharSet = ANSI_CHARSET;
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
}

// The extra spacing is added after every character, the last included: three characters of 7
// pixels with extra 1 give 24. A null font or string, or a count of zero or less, gives 0.
int text_width(FontInstance* f, const char* s, int n, int extra) {
  if (!f || !s) return 0;
  int w = 0;
  for (int i = 0; i < n; ++i) w += f->widths[static_cast<unsigned char>(s[i])] + extra;
  return w;
}

int font_height(FontInstance* f) { return f ? f->cell : 0; }
int font_ascent(FontInstance* f) { return f ? f->ascent : 0; }

namespace {

// A bitmap strike's characters as spans of the text colour.
void draw_bitmap_text(DC* dc, FontInstance* f, int x, int y, const char* s, int n, const std::vector<int>& at,
                      const Paint& p) {
  // The box only serves to skip characters that lie wholly outside; one that is partly visible is
  // passed on in full to fill_span().
  const RECT clip = dc_clip(dc).box();
  const int base = y + f->ascent;
  for (int i = 0; i < n; ++i) {
    const Glyph& g = f->bitmaps[static_cast<unsigned char>(s[i])];
    // With y = 100, an ascent of 13 and a top of 9, the first row is drawn at 113 - 9 = 104.
    const int gx = x + at[size_t(i)] + g.left, gy = base - g.top;
    if (g.rows == 0 || gx >= clip.right || gx + g.width <= clip.left || gy >= clip.bottom || gy + g.rows <= clip.top)
      continue;
    for (int r = 0; r < g.rows; ++r) {
      const uint8_t* row = g.bits.data() + size_t(r) * size_t(g.width);
      for (int c = 0; c < g.width;) {
        if (!row[c]) {
          ++c;
          continue;
        }
        // Neighbouring ink pixels are joined into one span with an exclusive end: a row 0110111
        // gives the spans 1 to 3 and 4 to 7.
        int e = c + 1;
        while (e < g.width && row[e]) ++e;
        fill_span(dc, p, gy + r, gx + c, gx + e);
        c = e;
      }
    }
  }
}

// The underline and strike-out bars over a run `total` pixels wide.
void draw_bars(DC* dc, FontInstance* f, int x, int y, int total, const Paint& p) {
  // One row for each 16 pixels of cell height and at least one: a cell of 13 or 16 gives 1, and 37
  // gives 2.
  const int th = std::max(1, f->cell / 16);
  // The bar starts one row below the baseline, but moves up where the descent is too small, so
  // that it stays inside the cell.
  if (f->underline)
    for (int k = 0; k < th; ++k) fill_span(dc, p, y + std::min(f->ascent + 1, f->cell - th) + k, x, x + total);
  // A third of the way up from the baseline to the top of the characters: ascent 13 and internal 3
  // give 13 - 10 / 3 - 1 = row 9.
  if (f->strike)
    for (int k = 0; k < th; ++k) fill_span(dc, p, y + f->ascent - (f->ascent - f->internal) / 3 - 1 + k, x, x + total);
}

}  // namespace

namespace {

// Records a text of a window's client area whose ink is cut at the left or right.
void note_cut(DC* dc, FontInstance* f, int x, int y, const char* s, int n, const std::vector<int>& at) {
  if (!dc->hwnd || dc->window_dc || dc->kind != DcKind::Window) return;
  // Inverted limits let the first inked character set both; when nothing has ink, left stays above
  // right and the function returns without a record.
  int left = INT32_MAX, right = INT32_MIN;
  for (int i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || c < 32) continue;
    const Glyph& g = f->bitmaps[c];
    // A strike knows its exact ink columns. For an outline the whole advance stands for the ink.
    const int l = f->bitmap ? g.left : 0, r = f->bitmap ? g.left + g.width : f->widths[c];
    if (r <= l) continue;
    left = std::min(left, x + at[size_t(i)] + l);
    right = std::max(right, x + at[size_t(i)] + r);
  }
  if (left >= right) return;
  const RECT clip = dc_clip(dc).box();
  const int mid = y + f->ascent / 2;  // the text's rows are on show
  // A text entirely out of sight counts as scrolled away or covered, not as cut.
  if (mid < clip.top || mid >= clip.bottom || right <= clip.left || left >= clip.right) return;
  if (left >= clip.left && right <= clip.right) return;
  lib().cuts.push_back(TextCut{dc->hwnd, std::string(s, size_t(n)), RECT{left, y, right, y + f->cell}, clip});
}

}  // namespace

// Draws n characters with the top-left corner of their cell at (x, y) in surface coordinates;
// alignment, origin and background are the caller's work. All text output ends up here, bitmap and
// outline alike.
void draw_text_target(DC* dc, FontInstance* f, int x, int y, const char* s, int n, uint32_t px, const int* dx,
                      int extra) {
  if (!f || n <= 0) return;
  int total = 0;
  // One entry more than there are characters, so that at[i + 1] is always the right edge of
  // character i.
  std::vector<int> at(size_t(n) + 1);
  for (int i = 0; i < n; ++i) {
    at[size_t(i)] = total;
    // A caller's dx replaces both the font's width and the extra spacing. ExtTextOut() adds up its
    // width by the same rule, and the two must stay alike.
    total += dx ? dx[i] : f->widths[static_cast<unsigned char>(s[i])] + extra;
  }
  at[size_t(n)] = total;
  if (lib().record_cuts) note_cut(dc, f, x, y, s, n, at);
  Paint p;
  p.kind = Paint::Solid;
  p.color = dc->target->mono ? mono_of(px) : px;
  p.rop2 = R2_COPYPEN;
  if (f->bitmap) {
    draw_bitmap_text(dc, f, x, y, s, n, at, p);
    draw_bars(dc, f, x, y, total, p);
    return;
  }
  // One cell wider than the advances, since the last glyph may lean past its own.
  RECT box{x, y, x + total + f->cell, y + f->cell};
  RECT vis = rect_intersect(box, dc_clip(dc).box());
  if (rect_empty(vis)) return;
  // Only the visible part is rasterised (with a cell of margin for overhangs), so that a run far wider
  // than any surface still draws.
  const int ox = std::max(0, int(vis.left - x) - f->cell);
  // If the visible part starts 500 pixels into the run and is 200 wide, a cell of 16 gives ox =
  // 484 and a mask at most 232 wide, however long the text is.
  const int w = std::min(int(rw(box)) - ox, int(rw(vis)) + 2 * f->cell), h = rh(box);
  std::vector<cairo_glyph_t> glyphs;
  for (int i = 0; i < n; ++i) {
    if (at[size_t(i) + 1] < ox - f->cell || at[size_t(i)] > ox + w) continue;
    unsigned char c = static_cast<unsigned char>(s[i]);
    unsigned long gi = f->glyphs[c];
    // The index is swapped here while the advance was already set to that of '?' when the font was
    // made, so the replacement fits its place.
    if (!gi && c >= 32 && c != ' ') gi = f->glyphs[int('?')];
    if (gi) glyphs.push_back(cairo_glyph_t{gi, double(at[size_t(i)] - ox), double(f->ascent)});
  }
  // The mask only gathers coverage; colour, clipping and the target's pixel format are left to
  // fill_span().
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
  cairo_destroy(cr);
  // Cairo must finish its pending drawing before the pixels are read directly.
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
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
      // Adding ox turns mask columns back into surface columns.
      fill_span(dc, p, y + yy, x + ox + xx, x + ox + e);
      xx = e;
    }
  }
  cairo_surface_destroy(mask);
  draw_bars(dc, f, x, y, total, p);
}

}  // namespace win::gdi


namespace win {

// A substituted file is hashed under its original path, so a substitution shows up as a changed
// hash in golden_fonts_mismatch().
std::vector<FontFile> display_fonts() {
  std::vector<FontFile> out;
  for (const std::string& path : gdi::known_font_files()) out.push_back({path, gdi::file_hash(gdi::opened_path(path))});
  return out;
}

// Makes later fonts read `instead` whenever `path` is asked for; an empty `instead` ends the
// substitution.
void display_font_substitute(const std::string& path, const std::string& instead) {
  gdi::FontLib& l = gdi::lib();
  if (instead.empty()) l.substitutes.erase(path);
  else l.substitutes[path] = instead;
  // Fonts are made again from the files now in place; the old ones are kept, never freed.
  for (auto& [key, font] : l.cache) l.retired.push_back(std::move(font));
  // The fonts have been moved to `retired` by now, so clearing destroys nothing that a caller may
  // still point to. The two face maps must be emptied as well, or new fonts would be built from
  // the files opened earlier.
  l.cache.clear();
  l.cfaces.clear();
  l.faces.clear();
}

// Switching on starts an empty list; switching off leaves it in place to be read by text_cuts().
void text_cuts_record(bool on) {
  gdi::lib().record_cuts = on;
  if (on) gdi::lib().cuts.clear();
}

std::vector<TextCut> text_cuts() { return gdi::lib().cuts; }

// Records while the screen is repainted and the waiting messages are handled, then lists the cuts
// found in `top` and its descendants, one per line. An empty result means that none were seen.
std::string text_cuts_in(HWND top) {
  text_cuts_record(true);
  screen_refresh();
  pump_messages();
  text_cuts_record(false);
  std::string out;
  for (const TextCut& c : text_cuts()) {
    if (c.hwnd != top && !IsChild(top, c.hwnd)) continue;
    char cls[64] = {};
    GetClassName(c.hwnd, cls, sizeof cls);
    char line[512];
    std::snprintf(line, sizeof line, "\"%s\" in %s %d: ink %d..%d, room %d..%d\n", c.text.c_str(), cls,
                  GetDlgCtrlID(c.hwnd), int(c.ink.left), int(c.ink.right), int(c.clip.left), int(c.clip.right));
    // A text painted more than once during the refresh is listed only once.
    if (out.find(line) == std::string::npos) out += line;
  }
  return out;
}

namespace {
const char kFontsList[] = "/fonts.txt";
}

bool golden_fonts_record(const std::string& dir) {
  std::ofstream out(dir + kFontsList, std::ios::trunc);
  out << "# The font files the golden images here were drawn with: hash and path (UPDATE_GOLDEN=1 rewrites it).\n";
  // The hash comes first because it never contains a space, which lets the reader split each line
  // at the first one.
  for (const FontFile& f : display_fonts()) out << f.hash << ' ' << f.path << '\n';
  return bool(out);
}

// Returns an empty string when the fonts agree, otherwise a message ready to show. Only files the
// program may open today are compared; other recorded lines are ignored.
std::string golden_fonts_mismatch(const std::string& dir) {
  std::ifstream in(dir + kFontsList);
  if (!in) return dir + kFontsList + " is missing: run the tests with UPDATE_GOLDEN=1 to remake the images";
  std::map<std::string, std::string> recorded;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t sp = line.find(' ');
    if (sp != std::string::npos) recorded[line.substr(sp + 1)] = line.substr(0, sp);
  }
  std::string differ;
  for (const FontFile& f : display_fonts()) {
    auto it = recorded.find(f.path);
    // A path absent from the list can never equal a hash, so it is reported. A file missing both
    // then and now compares equal and is not.
    const std::string was = it == recorded.end() ? "not used" : it->second;
    if (was != f.hash) differ += (differ.empty() ? "" : ", ") + f.path + " (" + was + ", here " + f.hash + ")";
  }
  if (differ.empty()) return "";
  return "the golden images in " + dir + " were drawn with other font files: " + differ +
         "; install the fonts scripts/setup.sh installs, or remake the images with UPDATE_GOLDEN=1";
}

}  // namespace win

using namespace win;
using namespace win::gdi;

namespace {

// Where the text's top-left corner lands for TextOut's reference point and alignment (device coords).
POINT aligned_origin(DC* dc, FontInstance* f, POINT ref, int width) {
  const UINT a = dc->a.align;
  POINT o = ref;
  // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the full pattern
  // must be tested first. With the reference at 100 and a width of 40, centring starts at 80 and
  // right alignment at 60.
  if ((a & TA_CENTER) == TA_CENTER) o.x -= width / 2;
  else if (a & TA_RIGHT) o.x -= width;
  if ((a & TA_BASELINE) == TA_BASELINE) o.y -= f->ascent;
  else if (a & TA_BOTTOM) o.y -= f->cell;
  return o;
}

void opaque_box(DC* dc, RECT r) {
  Paint p = paint_for_color(dc, dc->a.bk);
  // The box replaces what is under it, whatever drawing mode is selected in the DC.
  p.rop2 = R2_COPYPEN;
  fill_rect_target(dc, p, r);
}

}  // namespace

extern "C" {

// Places the text, fills backgrounds, narrows the clip if asked, draws, and then puts the clip
// back and moves the current position. TextOut() and TabbedTextOut() come through here.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT opts, const RECT* rc, LPCSTR s, UINT n, const int* dx) {
  DC* dc = dc_get(hdc);
  if (!dc) return FALSE;
  // A null string counts as empty, so a call with ETO_OPAQUE and a rectangle can be used just to
  // fill it.
  if (!s) n = 0;
  FontInstance* f = font_for_dc(dc);
  if (!f) return FALSE;
  // With TA_UPDATECP the text starts at the current position and the x and y passed in are
  // ignored.
  POINT ref = (dc->a.align & TA_UPDATECP) ? dc->a.pos : POINT{x, y};
  POINT dref = lp_to_dp(dc, ref.x, ref.y);
  int width = 0;
  for (UINT i = 0; i < n; ++i) width += dx ? dx[i] : f->widths[static_cast<unsigned char>(s[i])] + dc->a.char_extra;
  POINT o = aligned_origin(dc, f, dref, width);
  // The DC's origin is added only to the drawing point. dref stays without it, because it is
  // converted back to logical units for the current position.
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
    // Called first so that the narrowing starts from the DC's current effective region. eff_rects
    // repeats the rectangles of eff and must be rebuilt with it.
    dc_clip(dc);
    dc->eff.intersect(trc);
    dc->eff_rects.clear();
    for (int i = 0; i < dc->eff.count(); ++i) dc->eff_rects.push_back(dc->eff.rect(i));
  }
  // The text's own box is filled only when the caller's rectangle has not already been painted as
  // the background.
  if (dc->a.bk_mode == OPAQUE && !(rc && (opts & ETO_OPAQUE))) opaque_box(dc, RECT{o.x, o.y, o.x + width, o.y + f->cell});
  draw_text_target(dc, f, o.x, o.y, s, int(n), to_px(dc->a.text), dx, dc->a.char_extra);
  // The narrowed region is meant for this one text; the DC is told that its clip changed so that
  // later drawing does not keep it.
  if (saved) dc_clip_changed(dc);
  if (dc->a.align & TA_UPDATECP) {
    // The current position moves past the text (for left-aligned text).
    POINT end = dp_to_lp(dc, dref.x + ((dc->a.align & TA_RIGHT) ? -width : width), dref.y);
    // Centred text leaves the current position where it was; otherwise x moves by the width, to
    // the left for right-aligned text. y is never changed.
    if ((dc->a.align & TA_CENTER) != TA_CENTER) dc->a.pos.x = end.x;
  }
  return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR s, int n) {
  // Checked before the conversion to UINT, where a negative count would become a huge one.
  if (n < 0) return FALSE;
  return ExtTextOut(hdc, x, y, 0, nullptr, s, UINT(n), nullptr);
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR s, int n, SIZE* sz) {
  DC* dc = dc_get(hdc);
  if (!dc || !sz) return FALSE;
  FontInstance* f = font_for_dc(dc);
  int w = text_width(f, s, std::max(n, 0), dc->a.char_extra);
  int h = font_height(f);
  // Subtracting the converted zero point removes the window and viewport offsets, and the absolute
  // value covers axes that run the other way.
  POINT z = dp_to_lp(dc, 0, 0), e = dp_to_lp(dc, w, h);
  sz->cx = std::abs(e.x - z.x);
  sz->cy = std::abs(e.y - z.y);
  return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR s, int n) {
  SIZE sz{0, 0};
  if (!GetTextExtentPoint(hdc, s, n, &sz)) return 0;
  // The width is in the low word and the height in the high word, 16 bits each.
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
  // Without a buffer the result is the size needed, terminator included. With one it is the number
  // of characters copied, without it: "Courier" into 5 bytes gives "Cour" and 4.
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
  // The array must hold last - first + 1 entries. Codes above 255 have no entry in the font and
  // get 0.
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
        // A tab always moves on, even from a stop: with stops every 56 pixels, x = 50 goes to 56
        // and x = 56 goes to 112.
        next = (x / default_tab + 1) * default_tab;
      } else if (ntabs == 1) {
        // A single stop is a distance that repeats. A zero or negative one gives the tab no width
        // and avoids dividing by zero.
        next = tabs[0] > 0 ? (x / tabs[0] + 1) * tabs[0] : x;
      } else {
        while (ti < ntabs && tabs[ti] <= x) ++ti;
        // Once the listed stops are used up, a tab is as wide as a space.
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
  // With x = 30 and origin = 10 the base is 20. A first segment of 10 pixels ends at position 30,
  // the tab goes to stop 56, and cx becomes 36, so the next segment is drawn at 66, which is
  // origin + 56.
  const int base = x - origin;  // tab positions count from origin
  for (int i = 0; i <= n; ++i) {
    // The end of the text is handled like a tab so that the last segment is drawn too; testing i
    // == n first keeps s[n] from being read.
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
  // Tab positions count from the start of the text here, so the result matches TabbedTextOut()
  // when its x equals its origin.
  return DWORD(MAKELONG(tabbed_width(f, s, n, ntabs, tabs, dc->a.char_extra), f->cell));
}

// Works in stages: split into lines, take out the prefix marks, wrap, then either measure or draw
// each line. Positions are in device units, and the height returned is converted back to logical
// units.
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
  // A single line drops line ends altogether, with no space in their place.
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
        // CR LF is one line end; a CR or LF alone also counts as one.
        if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      } else if (s[i] == '\n') {
        raw.push_back(cur);
        cur.clear();
      } else {
        cur += s[i];
      }
    }
    // The last line is added even when empty, so "a\n" gives two lines and an empty string gives
    // one.
    raw.push_back(cur);
  }
  std::vector<Line> lines;
  for (auto& r : raw) {
    Line l;
    if (fmt & DT_NOPREFIX) {
      l.text = r;
    } else {
      for (size_t i = 0; i < r.size(); ++i) {
        // "&File" becomes "File" with the underline at index 0, and "A&&B" becomes "A&B". A mark
        // at the very end is dropped, and of several marks the last one counts.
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
  // Wrapping, alignment and DT_CALCRECT all measure through this, so it must follow the same tab
  // rule as the drawing loop below.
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
            // k is a length, so the break falls just before the space. For "one two three" with
            // room for "one two", lastsp ends up at 7.
            if (k < rest.size() && rest[k] == ' ') lastsp = k;
          }
          fit = lastsp == std::string::npos ? rest.size() : lastsp;
        }
        Line nl;
        nl.text = rest.substr(0, fit);
        if (ul >= 0 && ul < int(fit)) nl.underline = ul;
        // The line and the space after it are used up, so the index moves back by fit + 1: index 8
        // in "one two three" becomes 0 in "three". Once its line is past, it is negative and no
        // longer matches.
        ul -= int(fit) + 1;
        wrapped.push_back(nl);
        rest = fit < rest.size() ? rest.substr(fit + 1) : "";
      }
      // An empty line never enters the loop above and is added here, so that blank lines keep
      // their height.
      if (l.text.empty()) wrapped.push_back(Line{});
    }
    lines = wrapped;
  }
  const int total_h = lh * int(lines.size());
  // Only measures: right and bottom of the caller's rectangle are set from its left and top, and
  // nothing is drawn.
  if (fmt & DT_CALCRECT) {
    int maxw = 0;
    for (auto& l : lines) maxw = std::max(maxw, width_of(l.text));
    POINT z = dp_to_lp(dc, 0, 0), e = dp_to_lp(dc, maxw, total_h);
    rc->right = rc->left + std::abs(e.x - z.x);
    rc->bottom = rc->top + std::abs(e.y - z.y);
    return std::abs(e.y - z.y);
  }
  int y = d.top;
  // Vertical alignment applies to single lines only. A rectangle 30 high with a line of 16 starts
  // the text 7 rows down.
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER) y = d.top + (rh(d) - lh) / 2;
    else if (fmt & DT_BOTTOM) y = d.bottom - lh;
  }
  // Clipping to the rectangle unless DT_NOCLIP.
  RECT tr = d;
  // Clipping works in surface coordinates, so the DC's origin is added to a copy; d stays as it is
  // because the lines are placed from it.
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
          // Moves to the next multiple of the tab width: "ab" at 7 pixels each ends at 14, and
          // with a tab of 56 the next segment starts at 56.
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
      // One row below the baseline, where draw_bars() also starts the underline of an underlined
      // font.
      fill_span(dc, p, ty + f->ascent + 1, ux, ux + uw);
    }
    y += lh;
  }
  if (clipped) dc_clip_changed(dc);
  POINT z = dp_to_lp(dc, 0, 0), e = dp_to_lp(dc, 0, total_h);
  return std::abs(e.y - z.y);
}

// Swaps in the grey text colour around the drawing. The colour is put back whether or not the
// drawing succeeded, so the DC is left as it was found.
BOOL GrayString(HDC hdc, HBRUSH, GRAYSTRINGPROC proc, LPARAM lp, int n, int x, int y, int, int) {
  DC* dc = dc_get(hdc);
  if (!dc) return FALSE;
  COLORREF old = SetTextColor(hdc, sys_color(COLOR_GRAYTEXT));
  BOOL ok = TRUE;
  if (proc) {
    // With a callback, lp is passed through for it to interpret; without one, lp is taken as the
    // address of the string.
    ok = proc(hdc, lp, n);
  } else {
    const char* s = reinterpret_cast<const char*>(lp);
    // A count of 0 asks for the length of the zero-terminated string.
    if (n == 0 && s) n = int(std::strlen(s));
    ok = TextOut(hdc, x, y, s, n);
  }
  SetTextColor(hdc, old);
  return ok;
}

}  // extern "C"

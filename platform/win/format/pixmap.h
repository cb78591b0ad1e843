// Text pixel pictures and the Windows 3.x device-independent bitmap, icon and cursor formats.
// Used by tools/rc to compile ICON, BITMAP and CURSOR sources, and by the kernel stand-in to decode
// those resources (and to draw its stock icons and cursors from text). Header-only.
//
// Text pixel format (see tools/rc/README.md):
//   // comment                 whole-line comments (also blank lines) outside the rows
//   size W H                   optional; checked against the rows
//   color C VALUE              the character C stands for a colour: #RRGGBB or a standard name
//   transparent C              icons and cursors: the screen shows through (AND 1, XOR black)
//   inverse C                  icons and cursors: the screen is inverted (AND 1, XOR white)
//   hotspot X Y                cursors: the hot spot (default 0 0)
//   bits 1|4|8                 optional: force the colour depth
//   pixels                     every following non-blank line is a row, top row first, until "end"
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pixmap {

// The standard 16-colour palette of Windows (VGA order), as 0x00RRGGBB.
inline constexpr uint32_t kStandard16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

inline std::optional<uint32_t> named_colour(std::string_view n) {
  static const std::pair<const char*, uint32_t> names[] = {
      {"black", 0x000000},   {"maroon", 0x800000},  {"darkred", 0x800000},   {"green", 0x008000},
      {"darkgreen", 0x008000}, {"olive", 0x808000}, {"darkyellow", 0x808000}, {"navy", 0x000080},
      {"darkblue", 0x000080}, {"purple", 0x800080}, {"darkmagenta", 0x800080}, {"teal", 0x008080},
      {"darkcyan", 0x008080}, {"silver", 0xC0C0C0}, {"lightgray", 0xC0C0C0}, {"gray", 0x808080},
      {"darkgray", 0x808080}, {"red", 0xFF0000},    {"lime", 0x00FF00},      {"yellow", 0xFFFF00},
      {"blue", 0x0000FF},    {"fuchsia", 0xFF00FF}, {"magenta", 0xFF00FF},   {"aqua", 0x00FFFF},
      {"cyan", 0x00FFFF},    {"white", 0xFFFFFF},
  };
  std::string lower(n);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (auto& [name, v] : names)
    if (lower == name) return v;
  return std::nullopt;
}

// A picture: colours top row first, and per pixel a mask bit (1 = the screen shows through, as the
// AND mask of an icon or cursor).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;   // width*height, 0x00RRGGBB, top-down
  std::vector<uint8_t> mask;   // width*height, 1 = AND bit set
  int hot_x = 0;
  int hot_y = 0;
  int bits = 0;                // forced depth from the source (0 = choose), or depth of a decoded DIB
  bool has_mask() const {
    return std::any_of(mask.begin(), mask.end(), [](uint8_t m) { return m != 0; });
  }
};

struct ParseError {
  int line = 0;
  std::string message;
};

// Parses the text pixel format. On failure returns nullopt and fills err (line 1-based).
inline std::optional<Image> parse_text(std::string_view text, ParseError* err) {
  struct Pixel {
    uint32_t rgb;
    uint8_t mask;
  };
  std::map<char, Pixel> palette;
  Image img;
  int want_w = -1, want_h = -1;
  bool in_rows = false, ended = false;
  std::vector<std::string> rows;
  std::vector<int> row_lines;
  int line_no = 0;
  auto fail = [&](int line, std::string msg) -> std::optional<Image> {
    if (err) *err = ParseError{line, std::move(msg)};
    return std::nullopt;
  };
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string line(text.substr(pos, nl - pos));
    pos = nl + 1;
    ++line_no;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
      if (nl == text.size()) break;
      continue;
    }
    std::string body = line.substr(first);
    if (ended) return fail(line_no, "text after 'end'");
    if (in_rows) {
      if (body == "end") {
        ended = true;
        continue;
      }
      rows.push_back(body);
      row_lines.push_back(line_no);
      if (nl == text.size()) break;
      continue;
    }
    if (body.rfind("//", 0) == 0) {
      if (nl == text.size()) break;
      continue;
    }
    std::istringstream in(body);
    std::string word;
    in >> word;
    if (word == "size") {
      if (!(in >> want_w >> want_h) || want_w <= 0 || want_h <= 0 || want_w > 1024 || want_h > 1024)
        return fail(line_no, "size needs a width and a height from 1 to 1024");
    } else if (word == "color" || word == "colour" || word == "transparent" || word == "inverse") {
      std::string ch;
      if (!(in >> ch) || ch.size() != 1) return fail(line_no, word + " needs one character");
      Pixel px{0, 0};
      if (word == "transparent") {
        px = {0x000000, 1};
      } else if (word == "inverse") {
        px = {0xFFFFFF, 1};
      } else {
        std::string value;
        if (!(in >> value)) return fail(line_no, "color needs a value");
        std::string hex = value[0] == '#' ? value.substr(1) : value;
        if (auto named = named_colour(value)) {
          px.rgb = *named;
        } else if (hex.size() == 6 && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
          px.rgb = uint32_t(std::stoul(hex, nullptr, 16));
        } else {
          return fail(line_no, "unknown colour '" + value + "'");
        }
      }
      if (palette.count(ch[0])) return fail(line_no, std::string("character '") + ch + "' defined twice");
      palette[ch[0]] = px;
    } else if (word == "hotspot") {
      if (!(in >> img.hot_x >> img.hot_y) || img.hot_x < 0 || img.hot_y < 0)
        return fail(line_no, "hotspot needs two non-negative numbers");
    } else if (word == "bits") {
      if (!(in >> img.bits) || (img.bits != 1 && img.bits != 4 && img.bits != 8))
        return fail(line_no, "bits must be 1, 4 or 8");
    } else if (word == "pixels") {
      in_rows = true;
    } else {
      return fail(line_no, "unknown statement '" + word + "'");
    }
    std::string extra;
    if (in >> extra) return fail(line_no, "unexpected '" + extra + "'");
    if (nl == text.size()) break;
  }
  if (!in_rows || rows.empty()) return fail(line_no, "no pixel rows (a 'pixels' line and rows are needed)");
  img.width = int(rows[0].size());
  img.height = int(rows.size());
  if (img.width > 1024 || img.height > 1024) return fail(row_lines[0], "picture larger than 1024 pixels");
  img.rgb.reserve(size_t(img.width) * img.height);
  img.mask.reserve(size_t(img.width) * img.height);
  for (size_t r = 0; r < rows.size(); ++r) {
    if (int(rows[r].size()) != img.width)
      return fail(row_lines[r], "row of " + std::to_string(rows[r].size()) + " pixels, the first row has " +
                                    std::to_string(img.width));
    for (char c : rows[r]) {
      auto it = palette.find(c);
      if (it == palette.end()) return fail(row_lines[r], std::string("undefined pixel character '") + c + "'");
      img.rgb.push_back(it->second.rgb);
      img.mask.push_back(it->second.mask);
    }
  }
  if (want_w >= 0 && (want_w != img.width || want_h != img.height))
    return fail(row_lines[0], "size " + std::to_string(want_w) + "x" + std::to_string(want_h) +
                                  " does not match the rows (" + std::to_string(img.width) + "x" +
                                  std::to_string(img.height) + ")");
  if (img.hot_x >= img.width || img.hot_y >= img.height) return fail(line_no, "hotspot outside the picture");
  return img;
}

// ---- Encoding ----------------------------------------------------------------------------------

inline void put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
inline void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, uint16_t(x));
  put16(v, uint16_t(x >> 16));
}

inline size_t row_bytes(int width, int bits) { return ((size_t(width) * bits + 31) / 32) * 4; }

struct Palette {
  int bits = 1;
  std::vector<uint32_t> colours;  // as many as the palette holds in the file
  bool full = true;               // biClrUsed 0 (a full palette for the depth)
};

// Chooses the depth and palette: 1-bit for at most two colours, 4-bit with the standard palette
// when every colour is standard, else 8-bit with the colours used. Fails beyond 256 colours.
inline bool choose_palette(const Image& img, Palette& pal, std::string* error) {
  std::vector<uint32_t> used;
  for (uint32_t c : img.rgb)
    if (std::find(used.begin(), used.end(), c) == used.end()) used.push_back(c);
  auto black_first = [&] {
    auto it = std::find(used.begin(), used.end(), 0x000000u);
    if (it != used.end()) std::rotate(used.begin(), it, it + 1);
  };
  bool all_standard = std::all_of(used.begin(), used.end(), [](uint32_t c) {
    return std::find(std::begin(kStandard16), std::end(kStandard16), c) != std::end(kStandard16);
  });
  int bits = img.bits;
  if (bits == 0) bits = used.size() <= 2 ? 1 : (all_standard ? 4 : 8);
  pal.bits = bits;
  if (bits == 1) {
    if (used.size() > 2) {
      if (error) *error = "more than two colours in a 1-bit picture";
      return false;
    }
    black_first();
    auto w = std::find(used.begin(), used.end(), 0xFFFFFFu);
    if (w != used.end() && w != used.begin()) std::rotate(w, w + 1, used.end());
    while (used.size() < 2) used.push_back(std::find(used.begin(), used.end(), 0xFFFFFFu) == used.end() ? 0xFFFFFF : 0);
    pal.colours = used;
    pal.full = true;
  } else if (bits == 4) {
    if (all_standard) {
      pal.colours.assign(std::begin(kStandard16), std::end(kStandard16));
    } else if (used.size() <= 16) {
      black_first();
      pal.colours = used;
      while (pal.colours.size() < 16) pal.colours.push_back(0);
    } else {
      if (error) *error = "more than 16 colours in a 4-bit picture";
      return false;
    }
    pal.full = true;
  } else {
    if (used.size() > 256) {
      if (error) *error = "more than 256 colours";
      return false;
    }
    black_first();
    pal.colours = used;
    pal.full = used.size() == 256;
  }
  return true;
}

inline void put_bitmapinfoheader(std::vector<uint8_t>& v, int width, int height, int bits, uint32_t image_size,
                                 uint32_t clr_used) {
  put32(v, 40);
  put32(v, uint32_t(width));
  put32(v, uint32_t(height));
  put16(v, 1);
  put16(v, uint16_t(bits));
  put32(v, 0);  // BI_RGB
  put32(v, image_size);
  put32(v, 0);
  put32(v, 0);
  put32(v, clr_used);
  put32(v, 0);
}

inline void put_palette(std::vector<uint8_t>& v, const Palette& pal) {
  for (uint32_t c : pal.colours) {
    v.push_back(uint8_t(c));        // blue
    v.push_back(uint8_t(c >> 8));   // green
    v.push_back(uint8_t(c >> 16));  // red
    v.push_back(0);
  }
}

inline void put_pixels(std::vector<uint8_t>& v, const Image& img, const Palette& pal) {
  size_t rb = row_bytes(img.width, pal.bits);
  for (int y = img.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(rb, 0);
    for (int x = 0; x < img.width; ++x) {
      uint32_t c = img.rgb[size_t(y) * img.width + x];
      size_t index = size_t(std::find(pal.colours.begin(), pal.colours.end(), c) - pal.colours.begin());
      if (pal.bits == 1) {
        if (index) row[x / 8] |= uint8_t(0x80 >> (x % 8));
      } else if (pal.bits == 4) {
        row[x / 2] |= uint8_t(x % 2 ? index : index << 4);
      } else {
        row[x] = uint8_t(index);
      }
    }
    v.insert(v.end(), row.begin(), row.end());
  }
}

inline void put_mask(std::vector<uint8_t>& v, const Image& img) {
  size_t rb = row_bytes(img.width, 1);
  for (int y = img.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(rb, 0);
    for (int x = 0; x < img.width; ++x)
      if (img.mask[size_t(y) * img.width + x]) row[x / 8] |= uint8_t(0x80 >> (x % 8));
    v.insert(v.end(), row.begin(), row.end());
  }
}

// A BITMAP resource: BITMAPINFOHEADER, palette, bottom-up rows (no BITMAPFILEHEADER).
inline bool encode_bitmap(const Image& img, std::vector<uint8_t>& out, std::string* error) {
  Palette pal;
  if (!choose_palette(img, pal, error)) return false;
  out.clear();
  uint32_t image_size = uint32_t(row_bytes(img.width, pal.bits) * img.height);
  put_bitmapinfoheader(out, img.width, img.height, pal.bits, image_size, pal.full ? 0 : uint32_t(pal.colours.size()));
  put_palette(out, pal);
  put_pixels(out, img, pal);
  return true;
}

// An RT_ICON image (or the part of an RT_CURSOR after its hot spot): BITMAPINFOHEADER with the
// height doubled, palette, XOR rows, AND rows, both bottom-up.
inline bool encode_icon_image(const Image& img, std::vector<uint8_t>& out, Palette& pal, std::string* error) {
  if (!choose_palette(img, pal, error)) return false;
  out.clear();
  uint32_t xor_size = uint32_t(row_bytes(img.width, pal.bits) * img.height);
  uint32_t and_size = uint32_t(row_bytes(img.width, 1) * img.height);
  put_bitmapinfoheader(out, img.width, img.height * 2, pal.bits, xor_size + and_size,
                       pal.full ? 0 : uint32_t(pal.colours.size()));
  put_palette(out, pal);
  put_pixels(out, img, pal);
  put_mask(out, img);
  return true;
}

inline bool encode_cursor_image(const Image& img, std::vector<uint8_t>& out, Palette& pal, std::string* error) {
  std::vector<uint8_t> body;
  if (!encode_icon_image(img, body, pal, error)) return false;
  out.clear();
  put16(out, uint16_t(img.hot_x));
  put16(out, uint16_t(img.hot_y));
  out.insert(out.end(), body.begin(), body.end());
  return true;
}

// RT_GROUP_ICON with one image: header {0, 1, 1} and a 14-byte directory entry.
inline std::vector<uint8_t> icon_group(const Image& img, const Palette& pal, uint32_t image_bytes, uint16_t icon_id) {
  std::vector<uint8_t> v;
  put16(v, 0);
  put16(v, 1);
  put16(v, 1);
  v.push_back(uint8_t(img.width >= 256 ? 0 : img.width));
  v.push_back(uint8_t(img.height >= 256 ? 0 : img.height));
  v.push_back(uint8_t(pal.bits >= 8 ? 0 : (1 << pal.bits)));
  v.push_back(0);
  put16(v, 1);
  put16(v, uint16_t(pal.bits));
  put32(v, image_bytes);
  put16(v, icon_id);
  return v;
}

// RT_GROUP_CURSOR with one image: header {0, 2, 1} and a 14-byte entry (width, doubled height).
inline std::vector<uint8_t> cursor_group(const Image& img, const Palette& pal, uint32_t image_bytes,
                                         uint16_t cursor_id) {
  std::vector<uint8_t> v;
  put16(v, 0);
  put16(v, 2);
  put16(v, 1);
  put16(v, uint16_t(img.width));
  put16(v, uint16_t(img.height * 2));
  put16(v, 1);
  put16(v, uint16_t(pal.bits));
  put32(v, image_bytes);
  put16(v, cursor_id);
  return v;
}

// ---- Decoding ----------------------------------------------------------------------------------

inline uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Decodes a DIB (BITMAPINFOHEADER, palette, bits; 1, 4, 8 or 24 bits, uncompressed). With
// with_mask (icons, cursors) the header's height is doubled and an AND mask follows the colours.
inline std::optional<Image> decode_dib(const uint8_t* p, size_t size, bool with_mask) {
  if (size < 40 || get32(p) < 40) return std::nullopt;
  uint32_t hsize = get32(p);
  int32_t w = int32_t(get32(p + 4));
  int32_t h = int32_t(get32(p + 8));
  uint16_t bits = get16(p + 14);
  uint32_t compression = get32(p + 16);
  uint32_t clr_used = get32(p + 32);
  if (compression != 0 || w <= 0 || h <= 0 || w > 4096 || h > 8192) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return std::nullopt;
  int height = with_mask ? h / 2 : h;
  if (height <= 0) return std::nullopt;
  size_t ncol = bits == 24 ? 0 : (clr_used ? clr_used : (1u << bits));
  if (ncol > 256) return std::nullopt;
  size_t pos = hsize;
  if (pos > size || ncol * 4 > size - pos) return std::nullopt;
  std::vector<uint32_t> pal(ncol);
  for (size_t i = 0; i < ncol; ++i) {
    const uint8_t* q = p + pos + i * 4;
    pal[i] = (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
  }
  pos += ncol * 4;
  size_t rb = row_bytes(w, bits), mb = row_bytes(w, 1);
  size_t need = rb * height + (with_mask ? mb * height : 0);
  if (need > size - pos) return std::nullopt;
  Image img;
  img.width = w;
  img.height = height;
  img.bits = bits;
  img.rgb.assign(size_t(w) * height, 0);
  img.mask.assign(size_t(w) * height, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = p + pos + rb * size_t(height - 1 - y);
    for (int x = 0; x < w; ++x) {
      uint32_t c;
      if (bits == 24) {
        c = (uint32_t(row[x * 3 + 2]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3];
      } else {
        size_t idx = bits == 1 ? (row[x / 8] >> (7 - x % 8)) & 1
                     : bits == 4 ? (x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4)
                                 : row[x];
        c = idx < ncol ? pal[idx] : 0;
      }
      img.rgb[size_t(y) * w + x] = c;
    }
  }
  if (with_mask) {
    size_t mpos = pos + rb * height;
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = p + mpos + mb * size_t(height - 1 - y);
      for (int x = 0; x < w; ++x) img.mask[size_t(y) * w + x] = (row[x / 8] >> (7 - x % 8)) & 1;
    }
  }
  return img;
}

}  // namespace pixmap

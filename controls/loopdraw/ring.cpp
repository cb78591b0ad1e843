// The station table, the address and state texts, the ellipse layout and the zoom.
#include "ring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace loopdraw {

namespace {

// Clearing the lowest set bit leaves zero only for a single bit: 0x30 & 0x2F is 0x20, so two bits
// fail; zero is refused separately.
bool one_bit(DWORD v) { return v && !(v & (v - 1)); }

// Mirrors the bit order within the byte: 0x01 gives 0x80, 0x08 gives 0x10, and 0x5A stays 0x5A.
BYTE reverse_bits(BYTE b) {
  BYTE r = 0;
  for (int i = 0; i < 8; ++i)
    if (b & (1 << i)) r |= static_cast<BYTE>(0x80 >> i);
  return r;
}

bool unknown(const BYTE* a) {
  static const BYTE zero[6] = {0, 0, 0, 0, 0, 0};
  static const BYTE placeholder[6] = {0x00, 0x00, 0xF8, 0x00, 0x00, 0x00};
  return std::memcmp(a, zero, 6) == 0 || std::memcmp(a, placeholder, 6) == 0;
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// Leaves one colour and one fill in the mask. None or several of a group fall back to black or
// filled; bits outside the two groups pass through.
DWORD normalise_mask(DWORD mask) {
  if (!one_bit(mask & RING_COLOURS)) mask = (mask & ~RING_COLOURS) | RING_BLACK;
  if (!one_bit(mask & RING_FILLS)) mask = (mask & ~RING_FILLS) | RING_FILLED;
  return mask;
}

COLORREF colour_of(DWORD mask) {
  // Two colour bits together, such as 0x30, match no case and come out black, as does a mask
  // without colour.
  switch (mask & 0x1F8) {
    case RING_RED: return RGB(255, 0, 0);
    case RING_GREEN: return RGB(0, 192, 0);
    case RING_BLUE: return RGB(0, 0, 255);
    case RING_YELLOW: return RGB(255, 255, 0);
    case RING_MAGENTA: return RGB(255, 0, 255);
    default: return RGB(0, 0, 0);
  }
}

std::string ether_text(const BYTE* a, bool bit_reversed) {
  if (unknown(a)) return "?\?-?\?-?\?-?\?-?\?-??";
  // Six pairs of digits, five dashes and the terminator: 12 + 5 + 1 = 18.
  char text[18];
  BYTE b[6];
  for (int i = 0; i < 6; ++i) b[i] = bit_reversed ? reverse_bits(a[i]) : a[i];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  return text;
}

// The vectors are sized from the clamped member, which is declared before them and so is set
// first. The table doesn't grow afterwards.
Ring::Ring(int k, int cap, int dir)
    : kind(k), capacity(cap < 0 ? 0 : cap), direction(dir == 1 ? 1 : -1), pos(capacity), st(capacity), box(capacity) {
  if (kind == LOOPDRAW_KIND_NAMED_MAP) names.resize(capacity);
}

int Ring::find(const BYTE* address) const {
  for (int i = 0; i < count; ++i)
    if (std::memcmp(st[i].address, address, 6) == 0) return i;
  return -1;
}

HWND Ring::remove(int i) {
  if (i < 0 || i >= count) return 0;
  HWND closed = box[i];
  --count;
  if (rotation >= count) rotation = 0;
  // count is already lowered, so j + 1 reaches at most the old last entry. Stations, boxes and
  // names must shift together, as they share one index.
  for (int j = i; j < count; ++j) {
    st[j] = st[j + 1];
    box[j] = box[j + 1];
    if (!names.empty()) names[j] = names[j + 1];
  }
  box[count] = 0;
  flags |= RING_NEED_LAYOUT;
  return closed;
}

bool Ring::add(const LOOPDRAW_STATION& s, bool front) {
  HWND kept = 0;
  const int old = find(s.address);
  if (old >= 0) {
    kept = box[old];
    // Taken out before remove(), whose returned handle is ignored here, so the open box passes to
    // the new entry.
    box[old] = 0;
    remove(old);
  }
  // Tested after the old entry has gone, so a full table still accepts a station it already holds.
  if (count >= capacity) return false;
  int at = count;
  if (front) {
    for (int j = count; j > 0; --j) {
      st[j] = st[j - 1];
      box[j] = box[j - 1];
      if (!names.empty()) names[j] = names[j - 1];
    }
    at = 0;
  }
  ++count;
  std::memcpy(st[at].address, s.address, 6);
  // Built from the caller's low 16 bits, not from the old entry's mask, so a stale mark set by
  // begin_walk() isn't carried over.
  st[at].mask = normalise_mask(s.mask & 0xFFFF) | (kept ? DWORD{RING_HAS_BOX} : DWORD{0});
  box[at] = kept;
  if (!names.empty()) {
    Name& n = names[at];
    std::memset(n.name, 0, sizeof n.name);
    // At most 20 bytes go into the 21 that were just cleared, so the name stays terminated even if
    // the source fills its field.
    std::memcpy(n.name, s.name, strnlen(s.name, 20));
    n.owner_a = s.owner_a;
    n.owner_b = s.owner_b;
  }
  flags |= RING_NEED_LAYOUT;
  flags &= static_cast<BYTE>(~RING_SKIP_ELLIPSES);
  return true;
}

// Restores the symbol size and ring width because layout() only reduces them. Every entry is
// marked stale; those not added again before sweep() are removed by it.
void Ring::begin_walk(int size) {
  symbol_w = symbol_h = size > 0 ? size : DEFAULT_SYMBOL;
  ring_width = 4;
  flags |= RING_NEED_LAYOUT;
  walk_count = count;
  for (int i = 0; i < count; ++i) st[i].mask |= RING_STALE;
}

void Ring::sweep(std::vector<HWND>& closed) {
  // Runs from the end, since remove() shifts only the entries above i, which have been visited.
  for (int i = count - 1; i >= 0; --i)
    if (st[i].mask & RING_STALE)
      if (HWND b = remove(i)) closed.push_back(b);
}

// A zero mask clears colour and fill. Otherwise a group is replaced only if the new mask names it:
// red sent to a green, filled station gives red, filled. Other bits are added.
bool Ring::set_mask(const BYTE* address, DWORD mask) {
  const int i = find(address);
  if (i < 0) return false;
  DWORD& m = st[i].mask;
  if (mask == 0) m &= ~(RING_COLOURS | RING_FILLS);
  else {
    if (mask & RING_COLOURS) m &= ~RING_COLOURS;
    if (mask & RING_FILLS) m &= ~RING_FILLS;
    m |= mask;
  }
  return true;
}

bool Ring::set_flags(const BYTE* address, WORD f) {
  const int i = find(address);
  if (i < 0) return false;
  DWORD& m = st[i].mask;
  // The three bits are replaced as a set, so one missing from f is cleared.
  m = (m & ~(RING_STATE_W | RING_STATE_T | RING_CLASS_C)) | (f & (RING_STATE_W | RING_STATE_T | RING_CLASS_C));
  return true;
}

std::string Ring::address_text(int i) const { return i >= 0 && i < count ? ether_text(st[i].address, bit_reversed) : ""; }

std::string Ring::prefix(int i, bool list_form) const {
  if (i < 0 || i >= count) return "";
  const bool w = st[i].mask & RING_STATE_W, t = st[i].mask & RING_STATE_T;
  if (list_form) return w && t ? "WT" : w ? "W" : t ? "T" : " ";
  return w && t ? "(WT) " : w ? "(W) " : t ? "(T) " : "";
}

// Fits the ellipse by trial: grow it until neighbouring symbols have room, then shrink the symbols
// and start again if it left the client. With a 320 by 240 client and 15-pixel symbols, 40
// stations give a vertical gap of 110 * sin(9°) = 17.2, enough for the 17 needed. With 41 it is
// 16.8, so the ellipse grows out of the client, and the next pass fits with 14-pixel symbols.
void Ring::layout(const RECT& client) {
  const double pi = 4 * std::atan(1.0);
  const double step = 2 * pi / std::max(count, 1);
  const int cw = width(client), ch = height(client);
  const int g = std::max(ch / 8, cw / 8);
  if (flags & RING_MARKED) ring_width = 0;
  bool second_phase = false;
  RECT e{};
  int lx = 0, ly = 0, m = 5;
  for (;;) {
    e = client;
    lx = 3 * width(e);
    ly = 3 * height(e);
    m = std::max({symbol_w / 2 + 1, symbol_h / 2 + 1, 5});
    InflateRect(&e, -m, -m);
    const int vgap = symbol_h + 2, hgap = symbol_w + 2;
    bool grew = false;
    do {
      double th, tv;
      if (second_phase) th = tv = pi / 4;
      else if (width(e) > height(e)) th = pi / 2, tv = 0;
      else th = 0, tv = pi / 2;
      const double a = (width(e) - ring_width) * 0.5, b = (height(e) - ring_width) * 0.5;
      grew = false;
      bool last = false;
      if (count > 4) {
        const double dv = std::fabs(b * std::sin(tv + step) - b * std::sin(tv));
        const double dh = std::fabs(a * std::cos(th + step) - a * std::cos(th));
        if (dv < vgap) e.bottom += g, grew = true;
        if (dh < hgap) e.left -= g, grew = true;
        if (dv == 0 || dh == 0) last = true;
      }
      // A growth step of 0 (a client under 8 pixels) would never end the loop: the layout stays as it is.
      if (g == 0) grew = false;
      if (last) break;
    } while (grew && width(e) <= lx && height(e) <= ly);
    if (g == 0) break;
    bool shrink = width(e) > lx || height(e) > ly;
    if (!shrink) {
      RECT back = e;
      InflateRect(&back, m, m);
      shrink = back.left < client.left || back.top < client.top || back.right > client.right || back.bottom > client.bottom;
    }
    if (!shrink) break;
    // Symbols stop shrinking at 4 pixels. Then the gaps are measured once more at 45 degrees, and
    // if that fails too the oversized ellipse is accepted.
    if (symbol_w - 1 >= 4 && symbol_h - 1 >= 4) --symbol_w, --symbol_h;
    else if (!second_phase) second_phase = true;
    else break;
  }
  double t = -pi / 2;
  if (width(e) > lx || height(e) > ly) {
    if (cw > ch) {
      OffsetRect(&e, 0, client.top - e.top - m);
      OffsetRect(&e, (client.left + client.right) / 2 - (e.left + e.right) / 2, 0);
    } else {
      OffsetRect(&e, client.right - e.right - m, 0);
      OffsetRect(&e, 0, (client.top + client.bottom) / 2 - (e.top + e.bottom) / 2);
      t = 0;
    }
  }
  const double a = (width(e) - ring_width) * 0.5, b = (height(e) - ring_width) * 0.5;
  const int cx = (e.left + e.right) / 2, cy = (e.top + e.bottom) / 2;
  outer = e;
  inner = e;
  if (flags & RING_MARKED) SetRectEmpty(&inner);
  else InflateRect(&inner, -ring_width, -ring_width);
  const double step_deg = 360.0 / std::max(count, 1);
  // d runs against t because screen y points down: the top is t = -90 degrees but d = 90, octant
  // 2.
  double d = std::fabs(t) * 180.0 / pi;
  if (d > 359.99) d = 0;
  for (int k = 0; k < count; ++k) {
    Position& p = pos[k];
    // Positions are stored by place on the ellipse, not by table index; symbol() applies the
    // rotation, so turning the ring needs no new layout.
    p.x = static_cast<int16_t>(static_cast<int>(std::cos(t) * a) - symbol_w / 2 + cx);
    p.y = static_cast<int16_t>(static_cast<int>(std::sin(t) * b) - symbol_h / 2 + cy);
    p.octant = static_cast<int16_t>(std::clamp(static_cast<int>(d) / 45, 0, 7));
    t += direction * step;
    d -= direction * step_deg;
    if (d > 359.9) d = 0;
    if (d < 0) d = 359.9;
  }
  free_inner = inner;
  // Shrinks the inner rectangle by a symbol per side until it touches no symbol or is empty.
  InflateRect(&free_inner, -symbol_w / 2, -symbol_h / 2);
  for (;;) {
    if (IsRectEmpty(&free_inner)) break;
    bool hit = false;
    for (int k = 0; k < count && !hit; ++k) {
      RECT s{pos[k].x, pos[k].y, pos[k].x + symbol_w, pos[k].y + symbol_h}, x;
      hit = IntersectRect(&x, &s, &free_inner);
    }
    if (!hit) break;
    InflateRect(&free_inner, -symbol_w, -symbol_h);
  }
  flags &= static_cast<BYTE>(~RING_NEED_LAYOUT);
}

POINT Ring::zoom(POINT p) const {
  if (!zoomed()) return p;
  // Shifts first, then scales: with a zoom rectangle from x 100, 80 wide, in a 320 client, x 110
  // becomes (110 - 100) * 4 = 40.
  return POINT{static_cast<int>((p.x + zoom_ox) * zoom_sx), static_cast<int>((p.y + zoom_oy) * zoom_sy)};
}

RECT Ring::zoom(const RECT& r) const {
  const POINT a = zoom(POINT{r.left, r.top}), b = zoom(POINT{r.right, r.bottom});
  return RECT{a.x, a.y, b.x, b.y};
}

RECT Ring::symbol(int index) const {
  const Position& p = pos[position_of(index)];
  return zoom(RECT{p.x, p.y, p.x + symbol_w, p.y + symbol_h});
}

void Ring::set_zoom(const RECT& r, const RECT& client) {
  RECT z;
  // A rectangle with no area inside the client leaves the current zoom as it was, which also keeps
  // the divisions below from dividing by zero.
  if (!IntersectRect(&z, &r, &client) || width(z) <= 0 || height(z) <= 0) return;
  zoom_ox = -z.left;
  zoom_oy = -z.top;
  zoom_sx = static_cast<double>(width(client)) / width(z);
  zoom_sy = static_cast<double>(height(client)) / height(z);
  flags |= RING_ZOOMED;
}

void Ring::clear_zoom() {
  flags &= static_cast<BYTE>(~RING_ZOOMED);
  zoom_sx = zoom_sy = 1.0;
  zoom_ox = zoom_oy = 0;
}

}  // namespace loopdraw

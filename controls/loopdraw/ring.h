// The ring data block of a map or list: the station table in ring order, the names of a named map,
// the computed symbol positions on the ellipse, and the zoom. Pure: no windows, so the table rules and
// the layout are the same for every caller.
#pragma once

#include <string>
#include <vector>

#include "loopdraw.h"

namespace loopdraw {

struct Station {
  BYTE address[6];
  DWORD mask;
};
struct Name {
  char name[21];
  WORD owner_b;
  WORD owner_a;
};
struct Position {
  int16_t x, y, octant;
};

enum : BYTE { RING_NEED_LAYOUT = 0x01, RING_SKIP_ELLIPSES = 0x02, RING_ZOOMED = 0x04, RING_ISOLATED = 0x08, RING_MARKED = 0x10 };

inline constexpr int DEFAULT_SYMBOL = 15;

struct Ring {
  Ring(int kind, int capacity, int direction);

  int kind;
  int count = 0;
  int capacity;
  int walk_count = 0;
  int rotation = 0;
  int symbol_w = DEFAULT_SYMBOL, symbol_h = DEFAULT_SYMBOL;
  int arrow_w = 11, arrow_h = 10;
  int ring_width = 4;
  int direction;
  RECT outer{}, inner{}, free_inner{};
  BYTE flags = RING_NEED_LAYOUT | RING_SKIP_ELLIPSES;
  bool bit_reversed = false;
  std::vector<Position> pos;
  std::vector<Station> st;
  std::vector<Name> names;  // named maps only
  std::vector<HWND> box;    // the info box open for each station (0: none); follows its station
  double zoom_sx = 1.0, zoom_sy = 1.0;
  int zoom_ox = 0, zoom_oy = 0;

  int find(const BYTE* address) const;  // -1 when absent
  // Appends (front = false) or inserts at the front; false when the table is full. An entry with the same
  // address goes first, its box handed to the new entry.
  bool add(const LOOPDRAW_STATION& s, bool front);
  // Removes the entry; returns its box (the caller closes it) or 0.
  HWND remove(int index);
  void begin_walk(int symbol_size);
  // Removes every stale entry; their boxes are appended to `closed`.
  void sweep(std::vector<HWND>& closed);
  bool set_mask(const BYTE* address, DWORD mask);
  bool set_flags(const BYTE* address, WORD flags);

  // Texts.
  std::string address_text(int index) const;
  std::string prefix(int index, bool list_form) const;

  // Layout in the client (the scroll bar already taken off).
  void layout(const RECT& client);
  int station_at_position(int k) const { return count ? (rotation + k) % count : 0; }
  int position_of(int index) const { return count ? ((index - rotation) % count + count) % count : 0; }
  // The symbol rectangle of a table entry, zoom applied.
  RECT symbol(int index) const;
  POINT zoom(POINT p) const;
  RECT zoom(const RECT& r) const;
  void set_zoom(const RECT& r, const RECT& client);
  void clear_zoom();
  bool zoomed() const { return flags & RING_ZOOMED; }
};

DWORD normalise_mask(DWORD mask);
std::string ether_text(const BYTE* address, bool bit_reversed);
COLORREF colour_of(DWORD mask);

}  // namespace loopdraw

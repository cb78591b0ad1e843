// The station table, the texts and the layout of the ring data block, without windows.
#include <gtest/gtest.h>

#include <cstring>

#include "ring.h"

namespace {

using loopdraw::Ring;

LOOPDRAW_STATION station(BYTE last, DWORD mask = RING_GREEN | RING_FILLED) {
  LOOPDRAW_STATION s{};
  const BYTE a[6] = {0x08, 0x00, 0x5A, 0x00, 0x00, last};
  std::memcpy(s.address, a, 6);
  s.mask = mask;
  s.owner_a = last;
  s.owner_b = 100 + last;
  std::snprintf(s.name, sizeof s.name, "station-%u", last);
  return s;
}

std::vector<int> order(const Ring& r) {
  std::vector<int> v;
  for (int i = 0; i < r.count; ++i) v.push_back(r.st[i].address[5]);
  return v;
}

TEST(Ring, MasksAreNormalisedToOneColourAndOneFill) {
  struct Case {
    DWORD in, out;
  } cases[] = {{0x30 | RING_FILLED, RING_BLACK | RING_FILLED},
               {RING_RED | RING_FILLS, RING_RED | RING_FILLED},
               {RING_BLUE | RING_OUTLINED | RING_STATE_W, RING_BLUE | RING_OUTLINED | RING_STATE_W},
               {0, RING_BLACK | RING_FILLED},
               {RING_MAGENTA, RING_MAGENTA | RING_FILLED}};
  for (const Case& c : cases) EXPECT_EQ(loopdraw::normalise_mask(c.in), c.out) << std::hex << c.in;
}

TEST(Ring, AddressTexts) {
  struct Case {
    BYTE a[6];
    bool reversed;
    const char* text;
  } cases[] = {{{0x08, 0x00, 0x5A, 0x00, 0x00, 0x01}, false, "08-00-5A-00-00-01"},
               {{0x08, 0x00, 0x5A, 0x00, 0x00, 0x01}, true, "10-00-5A-00-00-80"},
               {{0x00, 0x00, 0xF8, 0x00, 0x00, 0x00}, false, "?\?-?\?-?\?-?\?-?\?-??"},
               {{0x00, 0x00, 0xF8, 0x00, 0x00, 0x00}, true, "?\?-?\?-?\?-?\?-?\?-??"},
               {{0, 0, 0, 0, 0, 0}, false, "?\?-?\?-?\?-?\?-?\?-??"},
               {{0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56}, false, "AB-CD-EF-12-34-56"}};
  for (const Case& c : cases) EXPECT_EQ(loopdraw::ether_text(c.a, c.reversed), c.text);
}

TEST(Ring, StatePrefixesOnMapAndList) {
  Ring r(LOOPDRAW_KIND_MAP, 4, 1);
  struct Case {
    DWORD mask;
    const char *map, *list;
  } cases[] = {{RING_STATE_W, "(W) ", "W"}, {RING_STATE_T, "(T) ", "T"}, {RING_STATE_W | RING_STATE_T, "(WT) ", "WT"}, {0, "", " "}};
  for (const Case& c : cases) {
    r.count = 0;
    ASSERT_TRUE(r.add(station(1, c.mask), false));
    EXPECT_EQ(r.prefix(0, false), c.map);
    EXPECT_EQ(r.prefix(0, true), c.list);
  }
}

TEST(Ring, SameAddressKeepsOneEntryAtTheEndOrTheFront) {
  Ring r(LOOPDRAW_KIND_NAMED_MAP, 4, 1);
  for (BYTE b : {1, 2, 3}) ASSERT_TRUE(r.add(station(b), false));
  ASSERT_TRUE(r.add(station(1), false));
  EXPECT_EQ(order(r), (std::vector<int>{2, 3, 1}));
  ASSERT_TRUE(r.add(station(3), true));
  EXPECT_EQ(order(r), (std::vector<int>{3, 2, 1}));
  EXPECT_STREQ(r.names[0].name, "station-3");
  EXPECT_EQ(r.names[2].owner_b, 101);
  // Full: a new address is refused, a known one comes in again.
  ASSERT_TRUE(r.add(station(4), false));
  EXPECT_FALSE(r.add(station(5), false));
  EXPECT_EQ(r.count, 4);
  EXPECT_TRUE(r.add(station(2), true));
  EXPECT_EQ(order(r), (std::vector<int>{2, 3, 1, 4}));
}

TEST(Ring, RemovingAndSweeping) {
  Ring r(LOOPDRAW_KIND_MAP, 8, 1);
  for (BYTE b = 1; b <= 5; ++b) r.add(station(b), false);
  r.rotation = 4;
  r.remove(4);  // the last index, where the rotation stood
  EXPECT_EQ(r.rotation, 0);
  r.rotation = 2;
  r.remove(0);
  EXPECT_EQ(r.rotation, 2);
  EXPECT_EQ(order(r), (std::vector<int>{2, 3, 4}));
  r.begin_walk(0);
  EXPECT_EQ(r.symbol_w, 15);
  r.add(station(3), false);  // seen again in this walk
  std::vector<HWND> closed;
  r.sweep(closed);
  EXPECT_EQ(order(r), (std::vector<int>{3}));
}

TEST(Ring, MaskAndFlagChanges) {
  Ring r(LOOPDRAW_KIND_MAP, 4, 1);
  r.add(station(1, RING_GREEN | RING_OUTLINED | RING_STATE_T), false);
  const BYTE* a = r.st[0].address;
  ASSERT_TRUE(r.set_mask(a, RING_RED));
  EXPECT_EQ(r.st[0].mask & (RING_COLOURS | RING_FILLS), RING_RED | RING_OUTLINED);
  ASSERT_TRUE(r.set_mask(a, RING_FILLED));
  EXPECT_EQ(r.st[0].mask & (RING_COLOURS | RING_FILLS), RING_RED | RING_FILLED);
  ASSERT_TRUE(r.set_mask(a, 0));
  EXPECT_EQ(r.st[0].mask & (RING_COLOURS | RING_FILLS), 0u);
  ASSERT_TRUE(r.set_flags(a, RING_STATE_W | RING_CLASS_C));
  EXPECT_EQ(r.st[0].mask & (RING_STATE_W | RING_STATE_T | RING_CLASS_C), RING_STATE_W | RING_CLASS_C);
  const BYTE other[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_FALSE(r.set_mask(other, RING_RED));
  EXPECT_FALSE(r.set_flags(other, 0));
}

TEST(Ring, LayoutPlacesStationsRoundTheEllipse) {
  const RECT client{0, 0, 300, 200};
  {
    Ring r(LOOPDRAW_KIND_MAP, 4, 1);
    r.add(station(1), false);
    r.layout(client);
    // One station: at the top of the ellipse, centred.
    const RECT& e = r.outer;
    EXPECT_EQ(r.pos[0].x + r.symbol_w / 2, (e.left + e.right) / 2);
    EXPECT_EQ(r.pos[0].y + r.symbol_h / 2, e.top + r.ring_width / 2);
  }
  for (int n : {3, 13, 40}) {
    Ring r(LOOPDRAW_KIND_MAP, 64, -1);
    for (int i = 0; i < n; ++i) r.add(station(static_cast<BYTE>(i + 1)), false);
    r.layout(client);
    // Every symbol inside the client, no two overlapping.
    for (int k = 0; k < n; ++k) {
      EXPECT_GE(r.pos[k].x, 0) << n;
      EXPECT_GE(r.pos[k].y, 0) << n;
      EXPECT_LE(r.pos[k].x + r.symbol_w, 300) << n;
      EXPECT_LE(r.pos[k].y + r.symbol_h, 200) << n;
      for (int j = 0; j < k; ++j) {
        RECT a{r.pos[k].x, r.pos[k].y, r.pos[k].x + r.symbol_w, r.pos[k].y + r.symbol_h};
        RECT b{r.pos[j].x, r.pos[j].y, r.pos[j].x + r.symbol_w, r.pos[j].y + r.symbol_h}, x;
        EXPECT_FALSE(IntersectRect(&x, &a, &b)) << n << ": " << j << " and " << k;
      }
    }
  }
}

TEST(Ring, LayoutOfATinyClientEnds) {
  for (int size : {0, 3, 7}) {
    Ring r(LOOPDRAW_KIND_MAP, 16, 1);
    for (int i = 0; i < 10; ++i) r.add(station(static_cast<BYTE>(i + 1)), false);
    r.layout(RECT{0, 0, size, size});
    EXPECT_FALSE(r.flags & loopdraw::RING_NEED_LAYOUT) << size;
  }
}

TEST(Ring, ZoomScalesEachAxis) {
  Ring r(LOOPDRAW_KIND_MAP, 4, 1);
  r.set_zoom(RECT{50, 20, 100, 70}, RECT{0, 0, 200, 100});
  ASSERT_TRUE(r.zoomed());
  const POINT p = r.zoom(POINT{60, 30});
  EXPECT_EQ(p.x, 40);
  EXPECT_EQ(p.y, 20);
  r.clear_zoom();
  EXPECT_EQ(r.zoom(POINT{60, 30}).x, 60);
}

}  // namespace

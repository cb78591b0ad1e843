// The ring map fed by an owner's walks: creation, rotation by the scroll bar, zoom by double click and
// by the right-button rectangle, info boxes opened, dragged and closed, and the click notification.
#include <algorithm>

#include "loopdraw_fixture.h"

namespace {

using loopdraw_test::clicks;
using loopdraw_test::LoopdrawTest;

constexpr COLORREF GREEN = RGB(0, 192, 0), BLUE = RGB(0, 0, 255), RED = RGB(255, 0, 0);

TEST_F(LoopdrawTest, CreationKinds) {
  RMAP_PLACE place{0, 0, 100, 100};
  EXPECT_EQ(L(RMAP_WINCREATE)(owner(), &place, 5, 10, 1), 0);
  EXPECT_EQ(GetWindow(owner(), GW_CHILD), 0);
  EXPECT_NE(map(LOOPDRAW_KIND_MAP), 0);
  EXPECT_EQ(L(RLIST_GETDEPTH)(), 124);
  struct Case {
    WORD mask;
    COLORREF c;
  } colours[] = {{0x10, RED}, {0x20, GREEN}, {0x40, BLUE}, {0x80, RGB(255, 255, 0)}, {0x100, RGB(255, 0, 255)},
                 {0x08, 0}, {0x30, 0}, {0, 0}};
  for (const Case& c : colours) EXPECT_EQ(L(RMAP_COLORFROMMASK)(0, c.mask), c.c) << c.mask;
}

TEST_F(LoopdrawTest, MessagesAnswerForKnownStationsOnly) {
  HWND h = map();
  walk(h, 3);
  LOOPDRAW_MASK m{{0x08, 0x00, 0x5A, 0x00, 0x00, 0x02}, RING_RED};
  EXPECT_EQ(SendMessage(h, LOOPDRAW_MSG_SETMASK, 0, reinterpret_cast<LPARAM>(&m)), 1);
  m.address[5] = 9;
  EXPECT_EQ(SendMessage(h, LOOPDRAW_MSG_SETMASK, 0, reinterpret_cast<LPARAM>(&m)), 0);
  LOOPDRAW_FLAGS f{{0x08, 0x00, 0x5A, 0x00, 0x00, 0x09}, RING_STATE_W};
  EXPECT_EQ(SendMessage(h, LOOPDRAW_MSG_SETFLAGS, 0, reinterpret_cast<LPARAM>(&f)), 0);
  const BYTE gone[6] = {0x08, 0x00, 0x5A, 0x00, 0x00, 0x03};
  EXPECT_EQ(SendMessage(h, LOOPDRAW_MSG_REMOVESTATION, 0, reinterpret_cast<LPARAM>(gone)), 1);
  EXPECT_EQ(SendMessage(h, LOOPDRAW_MSG_REMOVESTATION, 0, reinterpret_cast<LPARAM>(gone)), 0);
  EXPECT_EQ(SendMessage(h, LOOPDRAW_MSG_SETNOTIFY, 513, MAKELPARAM(owner(), 0)), 0);
  EXPECT_EQ(SendMessage(h, LOOPDRAW_MSG_SETNOTIFY, 514, MAKELPARAM(owner(), 0)), 1);
  // A full table refuses a new station.
  HWND small = map(LOOPDRAW_KIND_MAP, 1, 100, 100, 2);
  walk(small, 2);
  LOOPDRAW_STATION s = loopdraw_test::station(7);
  EXPECT_EQ(SendMessage(small, LOOPDRAW_MSG_ADDSTATION, 0, reinterpret_cast<LPARAM>(&s)), 0);
  EXPECT_EQ(SendMessage(small, LOOPDRAW_MSG_INSERTSTATION, 0, reinterpret_cast<LPARAM>(&s)), 0);
}

TEST_F(LoopdrawTest, ClickNotificationAndItsSuppression) {
  HWND h = map();
  walk(h, 8);
  SendMessage(h, LOOPDRAW_MSG_SETNOTIFY, 514, MAKELPARAM(owner(), 0));
  // Empty space in the middle of the ring.
  win::click_client(h, 160, 120);
  win::pump_messages();
  ASSERT_EQ(clicks().size(), 1u);
  EXPECT_EQ(clicks()[0].flags & LOOPDRAW_CLICK_EMPTY, LOOPDRAW_CLICK_EMPTY);
  for (BYTE b : clicks()[0].address) EXPECT_EQ(b, 0);
  POINT screen{160, 120};
  ClientToScreen(h, &screen);
  EXPECT_EQ(clicks()[0].x, screen.x);
  EXPECT_EQ(clicks()[0].y, screen.y);
  // On a station: its address (the press has opened its box).
  loopdraw_test::click_answer() = 1;
  const POINT green = find_colour(h, GREEN);
  ASSERT_GE(green.x, 0);
  win::click_client(h, green.x, green.y);
  win::pump_messages();
  ASSERT_EQ(clicks().size(), 2u);
  EXPECT_EQ(clicks()[1].flags & LOOPDRAW_CLICK_EMPTY, 0);
  EXPECT_EQ(clicks()[1].address[5], 1);
  for (HWND b : boxes(h)) DestroyWindow(b);
  // A box dragged out of the map and released there: when the owner handles the release the map skips its
  // own handling and the box stays; otherwise the box closes.
  POINT at = green;
  ClientToScreen(h, &at);
  RECT m;
  GetWindowRect(h, &m);
  for (LRESULT answer : {1, 0}) {
    loopdraw_test::click_answer() = answer;
    win::drag(at.x, at.y, m.right - 4, m.bottom - 4);
    win::pump_messages();
    EXPECT_EQ(boxes(h).size(), answer ? 1u : 0u) << answer;
    for (HWND b : boxes(h)) DestroyWindow(b);
  }
  EXPECT_EQ(clicks().size(), 4u);
}

TEST_F(LoopdrawTest, NamedMapReportsNamesAndOwnerWords) {
  HWND h = map(LOOPDRAW_KIND_NAMED_MAP);
  walk(h, 5);
  SendMessage(h, LOOPDRAW_MSG_SETNOTIFY, 514, MAKELPARAM(owner(), 0));
  loopdraw_test::click_answer() = 1;
  const POINT blue = find_colour(h, BLUE);
  win::click_client(h, blue.x, blue.y);
  win::pump_messages();
  ASSERT_EQ(clicks().size(), 1u);
  EXPECT_STREQ(clicks()[0].name, "hub 2");
}

TEST_F(LoopdrawTest, BoxesOpenDragAndClose) {
  HWND h = map();
  walk(h, 8);
  const POINT green = find_colour(h, GREEN);
  ASSERT_GE(green.x, 0);
  // Press on the station and drag the new box into the ring: it stays, joined by its line.
  POINT s = green, to{160, 110};
  ClientToScreen(h, &s);
  POINT t = to;
  ClientToScreen(h, &t);
  win::drag(s.x, s.y, t.x, t.y);
  win::pump_messages();
  ASSERT_EQ(boxes(h).size(), 1u);
  RECT b;
  GetWindowRect(boxes(h)[0], &b);
  EXPECT_EQ(b.left, t.x + 2);
  EXPECT_EQ(b.top, t.y + 2);
  // A release on the box closes it.
  win::click(b.left + 5, b.top + 5);
  win::pump_messages();
  EXPECT_TRUE(boxes(h).empty());
  // Dragged mostly out of the map, the box closes when released.
  RECT m;
  GetWindowRect(h, &m);
  win::drag(s.x, s.y, m.right - 4, m.bottom - 4);
  win::pump_messages();
  EXPECT_TRUE(boxes(h).empty());
}

// The enumeration callbacks the library exports by name act on the info boxes of a live map and on
// nothing else (the map's scroll bar, a box whose map is gone).
TEST_F(LoopdrawTest, TheEnumerationCallbacksActOnInfoBoxesOnly) {
  for (const char* name : {"INFO_KILLPROC", "INFO_FINDPROC", "INFO_PAINTPROC", "INFO_DRAWLINEPROC", "INFO_ERASELINEPROC",
                           "SETNOLINEPROC", "INFOLAPPROC"})
    EXPECT_NE(GetProcAddress(m_loopdraw, name), nullptr) << name;
  HWND h = map();
  walk(h, 13, RING_AUTO_OPEN, 4);
  ASSERT_EQ(boxes(h).size(), 1u);
  const HWND box = boxes(h)[0];
  ASSERT_NE(GetWindow(h, GW_CHILD), 0);
  // Found by its station index; another index finds nothing.
  for (int16_t index : {4, 5}) {
    LOOPDRAW_FIND find{index, 0};
    EnumChildWindows(h, L(INFO_FINDPROC), reinterpret_cast<LPARAM>(&find));
    EXPECT_EQ(find.box, index == 4 ? box : 0) << index;
  }
  // The no-line flag, set and cleared through every child.
  for (LPARAM flag : {1, 0}) {
    EnumChildWindows(h, L(SETNOLINEPROC), flag);
    EXPECT_EQ(GetWindowWord(box, 8), flag);
  }
  // A rectangle over the box is emptied and the walk stops; one beside it is kept.
  RECT b;
  GetWindowRect(box, &b);
  RECT over{b.left + 1, b.top + 1, b.left + 3, b.top + 3}, beside{b.right + 5, b.top, b.right + 9, b.top + 4};
  EnumChildWindows(h, L(INFOLAPPROC), reinterpret_cast<LPARAM>(&over));
  EXPECT_TRUE(IsRectEmpty(&over));
  const RECT kept = beside;
  EnumChildWindows(h, L(INFOLAPPROC), reinterpret_cast<LPARAM>(&beside));
  EXPECT_TRUE(EqualRect(&beside, &kept));
  EnumChildWindows(h, L(INFO_PAINTPROC), 0);
  EnumChildWindows(h, L(INFO_ERASELINEPROC), 0);
  EnumChildWindows(h, L(INFO_DRAWLINEPROC), 0);
  // Killed and counted: only the box goes.
  const int children = [&] {
    int n = 0;
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++n;
    return n;
  }();
  int16_t killed = 0;
  EnumChildWindows(h, L(INFO_KILLPROC), reinterpret_cast<LPARAM>(&killed));
  EXPECT_EQ(killed, 1);
  EXPECT_FALSE(IsWindow(box));
  int left = 0;
  for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++left;
  EXPECT_EQ(left, children - 1);
  // Children of another kind are passed over.
  killed = 0;
  EnumChildWindows(owner(), L(INFO_KILLPROC), reinterpret_cast<LPARAM>(&killed));
  EXPECT_EQ(killed, 0);
  EXPECT_TRUE(IsWindow(h));
}

TEST_F(LoopdrawTest, AutoOpenBoxesAfterTheWalkCoverNoStation) {
  HWND h = map();
  walk(h, 13, RING_AUTO_OPEN, 0);
  ASSERT_EQ(boxes(h).size(), 1u);
  RECT b;
  GetWindowRect(boxes(h)[0], &b);
  MapWindowPoints(0, h, reinterpret_cast<POINT*>(&b), 2);
  RECT cl;
  GetClientRect(h, &cl);
  EXPECT_GE(b.left, 0);
  EXPECT_LE(b.right, cl.right);
  // A new walk closes it, and opens it again at its end.
  SendMessage(h, LOOPDRAW_MSG_BEGINWALK, 0, 0);
  EXPECT_TRUE(boxes(h).empty());
}

TEST_F(LoopdrawTest, StateChangesResizeTheStationsBoxAndRemovalClosesIt) {
  HWND h = map(LOOPDRAW_KIND_MAP, -1);
  walk(h, 6, RING_AUTO_OPEN, 0);
  ASSERT_EQ(boxes(h).size(), 1u);
  HWND box = boxes(h)[0];
  RECT before, after;
  GetWindowRect(box, &before);
  LOOPDRAW_FLAGS f{{0x08, 0x00, 0x5A, 0x00, 0x00, 0x01}, RING_STATE_W | RING_STATE_T};
  EXPECT_EQ(SendMessage(h, LOOPDRAW_MSG_SETFLAGS, 0, reinterpret_cast<LPARAM>(&f)), 1);
  win::pump_messages();
  GetWindowRect(box, &after);
  // "(WT) " now stands before the address: the box grew to hold it.
  EXPECT_GT(after.right - after.left, before.right - before.left);
  const BYTE gone[6] = {0x08, 0x00, 0x5A, 0x00, 0x00, 0x01};
  EXPECT_EQ(SendMessage(h, LOOPDRAW_MSG_REMOVESTATION, 0, reinterpret_cast<LPARAM>(gone)), 1);
  EXPECT_FALSE(IsWindow(box));
  // A station pushed again keeps its open box, which follows it to the front of the table.
  walk(h, 6, RING_AUTO_OPEN, 2);
  ASSERT_EQ(boxes(h).size(), 1u);
  box = boxes(h)[0];
  LOOPDRAW_STATION again = loopdraw_test::station(2);
  EXPECT_EQ(SendMessage(h, LOOPDRAW_MSG_INSERTSTATION, 0, reinterpret_cast<LPARAM>(&again)), 1);
  EXPECT_TRUE(IsWindow(box));
  const BYTE third[6] = {0x08, 0x00, 0x5A, 0x00, 0x00, 0x03};
  EXPECT_EQ(SendMessage(h, LOOPDRAW_MSG_REMOVESTATION, 0, reinterpret_cast<LPARAM>(third)), 1);
  EXPECT_FALSE(IsWindow(box));
}

TEST_F(LoopdrawTest, ScrollBarRotatesTheRing) {
  struct Case {
    int stations;
    WPARAM code;
    int top_after;  // the station number whose symbol is first after the turn
  } cases[] = {{3, SB_LINEDOWN, 2}, {3, SB_PAGEDOWN, 3}, {40, SB_PAGEDOWN, 6}, {40, SB_LINEUP, 40}};
  for (const Case& c : cases) {
    HWND h = map();
    walk(h, c.stations);
    SendMessage(h, LOOPDRAW_MSG_SETNOTIFY, 514, MAKELPARAM(owner(), 0));
    loopdraw_test::click_answer() = 1;
    HWND bar = GetWindow(h, GW_CHILD);
    SendMessage(h, WM_VSCROLL, c.code, MAKELPARAM(0, bar));
    win::pump_messages();
    // The first position is the top of the ellipse, in the middle of the client.
    RECT cl;
    GetClientRect(h, &cl);
    clicks().clear();
    for (int y = 0; y < 40 && clicks().empty(); ++y) {
      win::click_client(h, (cl.right - 9) / 2, y);
      win::pump_messages();
      if (!clicks().empty() && (clicks()[0].flags & LOOPDRAW_CLICK_EMPTY)) clicks().clear();
    }
    ASSERT_FALSE(clicks().empty()) << c.stations;
    // Direction -1: a line down turns the other way round.
    EXPECT_EQ(clicks()[0].address[5], c.top_after) << c.stations << " code " << c.code;
    DestroyWindow(h);
  }
  // A thumb move of the full count does nothing.
  HWND h = map();
  walk(h, 3);
  const POINT before = find_colour(h, GREEN);
  SendMessage(h, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(static_cast<WORD>(1 - 3), GetWindow(h, GW_CHILD)));
  win::pump_messages();
  const POINT after = find_colour(h, GREEN);
  EXPECT_EQ(before.x, after.x);
  EXPECT_EQ(before.y, after.y);
}

TEST_F(LoopdrawTest, DoubleClickZoomsOnlyRingsOfMoreThan22Stations) {
  struct Case {
    int stations;
    bool zooms;
  } cases[] = {{20, false}, {30, true}};
  for (const Case& c : cases) {
    HWND h = map();
    walk(h, c.stations);
    const POINT g = find_colour(h, GREEN);
    ASSERT_GE(g.x, 0);
    const int before = symbol_height(h, BLUE);
    win::double_click_client(h, g.x, g.y);
    win::pump_messages();
    // The first press of the double click opened the station's box; a zoom closes it.
    EXPECT_EQ(boxes(h).size(), c.zooms ? 0u : 1u) << c.stations;
    for (HWND b : boxes(h)) DestroyWindow(b);
    win::pump_messages();
    const int after = symbol_height(h, BLUE);
    if (c.zooms) EXPECT_GT(after, 2 * before) << c.stations;
    else EXPECT_EQ(after, before) << c.stations;
    // A double click in the zoomed map leaves the zoom.
    if (c.zooms) {
      win::double_click_client(h, 100, 100);
      win::pump_messages();
      EXPECT_EQ(symbol_height(h, BLUE), before);
    }
    DestroyWindow(h);
  }
}

TEST_F(LoopdrawTest, RightButtonRectangleZooms) {
  struct Case {
    const char* what;
    bool on_station;
    bool zooms;
  } cases[] = {{"round a station", true, true}, {"over empty space", false, false}};
  for (const Case& c : cases) {
    HWND h = map();
    walk(h, 13);
    const POINT red = find_colour(h, RED);
    ASSERT_GE(red.x, 0);
    const int before = symbol_height(h, RED);
    const POINT centre = c.on_station ? red : POINT{160, 120};
    POINT a{centre.x - 20, centre.y - 20}, b{centre.x + 20, centre.y + 20};
    ClientToScreen(h, &a);
    ClientToScreen(h, &b);
    win::mouse_down(win::MouseButton::Right, a.x, a.y);
    win::mouse_move((a.x + b.x) / 2, (a.y + b.y) / 2);
    win::mouse_move(b.x, b.y);
    win::mouse_up(win::MouseButton::Right, b.x, b.y);
    win::pump_messages();
    if (c.zooms) EXPECT_GT(symbol_height(h, RED), 3 * before) << c.what;
    else EXPECT_EQ(symbol_height(h, RED), before) << c.what;
    // The frame drawn while dragging is gone: nothing inverted is left in the middle of the ring.
    if (!c.on_station) {
      EXPECT_EQ(pixel(h, centre.x - 20, centre.y), RGB(255, 255, 255)) << c.what;
    }
    DestroyWindow(h);
  }
}

TEST_F(LoopdrawTest, ResizeKeepsTheMarginsAndLeavesTheZoom) {
  HWND h = map(LOOPDRAW_KIND_MAP, -1, 300, 200);
  walk(h, 40);
  SendMessage(h, LOOPDRAW_MSG_OPENCURRENT, 0, 0);
  win::pump_messages();
  const int zoomed = symbol_height(h, RED);
  RECT before, after, pw;
  GetWindowRect(h, &before);
  GetWindowRect(owner(), &pw);
  const int right_margin = pw.right - before.right, bottom_margin = pw.bottom - before.bottom;
  SetWindowPos(owner(), 0, 0, 0, pw.right - pw.left + 60, pw.bottom - pw.top + 30, SWP_NOMOVE | SWP_NOZORDER);
  SendMessage(h, LOOPDRAW_MSG_RESIZE, 0, 0);
  win::pump_messages();
  GetWindowRect(h, &after);
  // The margins were measured from the owner's window rectangle and are kept from its client area, plus
  // one pixel.
  RECT oc;
  GetClientRect(owner(), &oc);
  MapWindowPoints(owner(), 0, reinterpret_cast<POINT*>(&oc), 2);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, oc.right - right_margin + 1);
  EXPECT_EQ(after.bottom, oc.bottom - bottom_margin + 1);
  // The scroll bar follows the right edge, and the zoom is gone.
  HWND bar = GetWindow(h, GW_CHILD);
  RECT b;
  GetWindowRect(bar, &b);
  EXPECT_LT(b.right, after.right);
  EXPECT_GT(b.right, after.right - 6);
  EXPECT_LT(symbol_height(h, RED), zoomed);
}

}  // namespace

// The board control as a chassis module drives it: cells in their status colours, the port and board
// menus chosen by clicks, status 20, the scroll cells, flashing on the hand-driven clock, and the
// refusals of values the control has no place for.
#include <vector>

#include <win16/session.h>

#include "kord_fixture.h"

namespace {

using kord_test::KordTest;
using kord_test::notices;

constexpr COLORREF GREEN = RGB(0, 255, 0), RED = RGB(255, 0, 0), BLUE = RGB(0, 0, 255), YELLOW = RGB(255, 255, 0),
                   BLACK = RGB(0, 0, 0);

// The first item of the next pop-up menu, then the item chosen by a click on it (index `choose`, -1: none).
struct MenuSpy {
  UINT first = 0;
  bool shown = false;
};
void spy_menu(MenuSpy& spy, int choose) {
  win::menu_push_script([&spy, choose](HWND popup, HMENU menu) {
    spy.shown = true;
    spy.first = GetMenuItemID(menu, 0);
    RECT r;
    if (choose >= 0 && win::menu_item_screen_rect(popup, choose, &r)) win::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    else win::key_press(VK_ESCAPE);
  });
}

TEST_F(KordTest, CellsShowTheirStatusColours) {
  HWND b = board(3, 6);
  const int codes[] = {1, 2, 0, 3, 16, 47};
  const COLORREF want[] = {GREEN, RED, BLUE, YELLOW, RGB(255, 0, 255), YELLOW};
  for (int p = 0; p < 6; ++p) K(KORDBOARD_STATUS_SET)(b, p, codes[p]);
  win::pump_messages();
  for (int p = 0; p < 6; ++p) EXPECT_EQ(cell_colour(b, p), want[p]) << p;
  // Cells beyond the ports stay in the window colour.
  EXPECT_EQ(cell_colour(b, 8), GetSysColor(COLOR_WINDOW));
}

TEST_F(KordTest, OutOfRangeValuesAreRefused) {
  HWND b = board(2, 4);
  K(KORDBOARD_STATUS_SET)(b, 1, 2);
  K(KORDBOARD_STATUS_SET)(b, 1, 48);   // no such status: kept
  K(KORDBOARD_STATUS_SET)(b, -1, 2);   // before the first port
  K(KORDBOARD_STATUS_SET)(b, 4, 2);    // beyond the port count
  win::pump_messages();
  EXPECT_EQ(cell_colour(b, 1), RED);
  EXPECT_EQ(cell_colour(b, 0), GREEN);
  EXPECT_EQ(cell_colour(b, 3), GREEN);
  struct Case {
    int16_t set;
    int16_t stored;
  } counts[] = {{30, 26}, {-1, 0}, {12, 12}};
  for (const Case& c : counts) {
    K(KORDBOARD_NUMPORTS_SET)(b, c.set);
    EXPECT_EQ(K(KORDBOARD_NUMPORTS_GET)(b), c.stored) << c.set;
    K(KORDBOARD_NUMRINGPORTS_SET)(b, c.set);
    EXPECT_EQ(K(KORDBOARD_NUMRINGPORTS_GET)(b), c.stored) << c.set;
  }
  K(KORDBOARD_HXL_STATE_SET)(b, 3);
  K(KORDBOARD_HXL_STATE_SET)(b, 9);
  EXPECT_EQ(K(KORDBOARD_HXL_STATE_GET)(b), 3);
  // A non-window: set functions say 1, get functions 0.
  EXPECT_EQ(K(KORDBOARD_STATUS_SET)(0x7777, 0, 1), 1);
  EXPECT_EQ(K(KORDBOARD_NUMPORTS_GET)(0x7777), 0);
}

TEST_F(KordTest, PortClickOpensTheHostsPortMenuAndTellsTheChoice) {
  HWND b = board(3, 8);
  MenuSpy spy;
  spy_menu(spy, 1);
  click_cell(b, 2);
  EXPECT_TRUE(spy.shown);
  EXPECT_EQ(spy.first, 401u);  // "KORDPortMenu"
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_EQ(notices()[0].command, 402u);
  EXPECT_EQ(notices()[0].port, 2);
  EXPECT_EQ(notices()[0].board, 3);
}

TEST_F(KordTest, MenusByHostKindBoardTypeAndStatus) {
  struct Case {
    int board, kind, type, ports, ring, status;
    int cell;  // 12: the board button
    UINT first;
  } cases[] = {
      {3, 1, 50, 8, 2, 1, 12, 321},  // TRRingBoardMenu
      {3, 1, 50, 2, 2, 1, 12, 331},  // TRRingOnlyBoardMenu
      {3, 1, 50, 8, 0, 1, 12, 311},  // TRBoardMenu
      {1, 1, 50, 8, 0, 1, 12, 301},  // board 1 keeps KORDBoardMenu
      {2, 6, 20, 8, 0, 1, 12, 601},  // YrdaBoardMenu
      {1, 1, 20, 8, 0, 30, 0, 411},  // KORDPortMenuPA
      {2, 6, 20, 8, 0, 30, 0, 611},  // YrdaPortMenu
      {2, 1, 50, 8, 2, 5, 7, 441},   // TRRingPortMenu on the last two ports
      {2, 1, 50, 8, 2, 5, 3, 421},   // TRPortMenu
      {2, 1, 50, 8, 2, 7, 3, 431},   // TRPortNonInsMenu
  };
  for (const Case& c : cases) {
    notices().clear();
    HWND b = board(c.board, c.ports, c.status, c.kind);
    K(KORDBOARD_BOARDTYPE_SET)(b, c.type);
    K(KORDBOARD_NUMRINGPORTS_SET)(b, c.ring);
    MenuSpy spy;
    spy_menu(spy, 0);
    if (c.cell == 12) {
      win::click_client(GetDlgItem(b, KORD_ID_BOARD), 8, 8);
      win::pump_messages();
    } else click_cell(b, c.cell);
    EXPECT_TRUE(spy.shown) << c.first;
    EXPECT_EQ(spy.first, c.first);
    ASSERT_EQ(notices().size(), 1u) << c.first;
    EXPECT_EQ(notices()[0].command, c.first);
    EXPECT_EQ(notices()[0].port, c.cell == 12 ? -1 : c.cell);
    EXPECT_EQ(notices()[0].board, c.board);
    DestroyWindow(b);
    win::menu_scripts_clear();
  }
}

TEST_F(KordTest, MenuVariantAndMissingMenus) {
  HWND b = board(4, 8);
  K(KORDBOARD_MENU_SET)(b, 1);
  EXPECT_EQ(K(KORDBOARD_MENU_GET)(b), 1);
  MenuSpy spy;
  spy_menu(spy, 1);
  win::click_client(GetDlgItem(b, KORD_ID_BOARD), 8, 8);
  win::pump_messages();
  EXPECT_EQ(spy.first, 341u);  // TypeAndSpeedMenu
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_EQ(notices()[0].command, 342u);
  // A host kind whose menus the module does not carry opens nothing and tells nothing.
  notices().clear();
  win::menu_scripts_clear();
  HWND other = board(5, 8, 1, 3, 60);
  MenuSpy none;
  spy_menu(none, 0);
  click_cell(other, 1);
  EXPECT_FALSE(none.shown);
  EXPECT_TRUE(notices().empty());
  win::menu_scripts_clear();
}

TEST_F(KordTest, PortInStatus20TellsTheOwnerAndOpensNoMenu) {
  HWND b = board(6, 4, 20);
  MenuSpy spy;
  spy_menu(spy, 0);
  click_cell(b, 1);
  EXPECT_FALSE(spy.shown);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_EQ(notices()[0].command, KORDBOARD_CMD_UPS_PORT);
  EXPECT_EQ(notices()[0].port, 0);
  EXPECT_EQ(notices()[0].board, 6);
  win::menu_scripts_clear();
}

TEST_F(KordTest, ScrollCellsMoveTheVisibleRangeWithinThePorts) {
  HWND b = board(2, 13);
  click_cell(b, 0);  // already at the top
  EXPECT_EQ(K(KORDBOARD_TOP_PORT_GET)(b), 0);
  EXPECT_EQ(K(KORDBOARD_BOTTOM_PORT_GET)(b), 9);
  for (int i = 0; i < 4; ++i) click_cell(b, 11);
  EXPECT_EQ(K(KORDBOARD_TOP_PORT_GET)(b), 3);
  EXPECT_EQ(K(KORDBOARD_BOTTOM_PORT_GET)(b), 12);
  click_cell(b, 0);
  EXPECT_EQ(K(KORDBOARD_TOP_PORT_GET)(b), 2);
  // The scroll cells are no menu choices: the owner hears nothing.
  EXPECT_TRUE(notices().empty());
  // A port cell between them shows port first + cell - 1.
  MenuSpy spy;
  spy_menu(spy, 0);
  click_cell(b, 1);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_EQ(notices()[0].port, 2);
  win::menu_scripts_clear();
}

TEST_F(KordTest, BackplaneButtonTellsTheOwner) {
  HWND b = board(7, 4);
  K(KORDBOARD_HXL_STATE_SET)(b, 2);
  win::pump_messages();
  HWND button = GetDlgItem(b, KORD_ID_HXL);
  ASSERT_TRUE(button);
  win::click_client(button, 10, 8);
  win::pump_messages();
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_EQ(notices()[0].command, KORDBOARD_CMD_HXL_BUTTON);
  EXPECT_EQ(notices()[0].port, 0);
  EXPECT_EQ(notices()[0].board, 7);
}

// The arcs and the bypass line lie where the backplane state button is, and show on it: each flag
// blackens pixels of the button's area along its shape at the next paint, of the board or the button.
TEST_F(KordTest, ArcsAndTheBypassLineShowOverTheBackplaneButton) {
  struct Case {
    const char* what;
    decltype(&KORDBOARD_HXL_RIGHTARC_SET) set;
    std::vector<POINT> on;  // board client points on the shape, inside the button
  };
  const Case cases[] = {
      {"right arc", K(KORDBOARD_HXL_RIGHTARC_SET), {{22, 25}, {23, 24}}},
      {"left arc", K(KORDBOARD_HXL_LEFTARC_SET), {{3, 24}, {4, 25}}},
      {"bypass line", K(KORDBOARD_HXL_BYPASSLINE_SET), {{3, 23}, {14, 23}, {22, 23}}},
  };
  // Black within a pixel of the point (the arc's pixels may fall either side of it).
  auto black_near = [](HWND b, POINT p) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (pixel(b, p.x + dx, p.y + dy) == BLACK) return true;
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND b = board(3, 4);
    K(KORDBOARD_HXL_STATE_SET)(b, 8);  // stand_alone: nothing of the picture lies on the shapes
    win::pump_messages();
    win::screen_refresh();
    for (const POINT& p : c.on) ASSERT_FALSE(black_near(b, p)) << p.x << "," << p.y;
    c.set(b, 1);
    InvalidateRect(b, nullptr, TRUE);
    win::pump_messages();
    win::screen_refresh();
    for (const POINT& p : c.on) EXPECT_TRUE(black_near(b, p)) << p.x << "," << p.y;
    // The button painted again (pressed and released) keeps them.
    InvalidateRect(GetDlgItem(b, KORD_ID_HXL), nullptr, TRUE);
    win::pump_messages();
    win::screen_refresh();
    for (const POINT& p : c.on) EXPECT_TRUE(black_near(b, p)) << p.x << "," << p.y;
    DestroyWindow(b);
  }
}

// Timer expiries while the clock moves on, with this task's queue emptied first (expiries of a timer whose
// WM_TIMER is still queued are coalesced and not counted).
int expiries(DWORD ms) {
  win::pump_messages();
  const int n = win::clock_advance(ms);
  win::pump_messages();
  return n;
}

TEST_F(KordTest, FlashingCellsBlinkOnTheSharedTimer) {
  HWND a = board(1, 4);
  HWND b = board(2, 4, 1, 1, 60);
  K(KORDBOARD_FLASH)(a, 1, 1);
  K(KORDBOARD_FLASH)(a, 2, 1);
  win::pump_messages();
  EXPECT_EQ(cell_colour(a, 1), BLACK);  // starts inverted
  win::clock_advance(250);
  win::pump_messages();
  EXPECT_EQ(cell_colour(a, 1), GREEN);
  win::clock_advance(250);
  win::pump_messages();
  EXPECT_EQ(cell_colour(a, 1), BLACK);
  // One of two ports off: the timer keeps running; both off: it stops.
  K(KORDBOARD_FLASH)(a, 1, 0);
  EXPECT_GT(expiries(1000), 0);
  K(KORDBOARD_FLASH)(a, 2, 0);
  win::pump_messages();
  EXPECT_EQ(expiries(1000), 0);
  EXPECT_EQ(cell_colour(a, 2), GREEN);
  // A board destroyed while flashing leaves the table and the timer with it.
  K(KORDBOARD_FLASH)(b, 0, 1);
  EXPECT_GT(expiries(500), 0);
  DestroyWindow(b);
  EXPECT_EQ(expiries(1000), 0);
}

// Every backplane state gets an inverting icon button except channel_a (WIDGETS' button word says which).
TEST_F(KordTest, BackplaneButtonsInvertWhilePressedExceptChannelA) {
  struct Case {
    int16_t state;
    const char* icon;
    bool inverts;
  } cases[] = {{1, "bypass", true}, {2, "full_conn", true}, {5, "channel_a", false}, {8, "stand_alone", true}};
  for (const Case& c : cases) {
    HWND b = board(7, 4);
    K(KORDBOARD_HXL_STATE_SET)(b, c.state);
    HWND button = GetDlgItem(b, KORD_ID_HXL);
    ASSERT_TRUE(button) << c.state;
    EXPECT_EQ(text_of(button), c.icon);
    EXPECT_EQ(GetWindowWord(button, ICONBTN_WW_INVERT) != 0, c.inverts) << c.state;
    // Setting the same state again keeps the button.
    K(KORDBOARD_HXL_STATE_SET)(b, c.state);
    EXPECT_EQ(GetDlgItem(b, KORD_ID_HXL), button);
    DestroyWindow(b);
  }
}

TEST_F(KordTest, FlashingAPortOutsideTheRangeBringsItIntoView) {
  struct Case {
    int16_t first, last, port;
    int16_t want_first, want_last;
  } cases[] = {{0, 9, 12, 3, 12}, {10, 19, 2, 2, 11}, {15, 24, 25, 16, 25}, {12, 21, 1, 1, 10},
               {0, 3, 6, 0, 6}};  // a range of the owner's narrower than ten ports: the first port stays 0
  for (const Case& c : cases) {
    HWND b = board(2, 26);
    K(KORDBOARD_TOP_PORT_SET)(b, c.first);
    K(KORDBOARD_BOTTOM_PORT_SET)(b, c.last);
    K(KORDBOARD_FLASH)(b, c.port, 1);
    EXPECT_EQ(K(KORDBOARD_TOP_PORT_GET)(b), c.want_first) << c.port;
    EXPECT_EQ(K(KORDBOARD_BOTTOM_PORT_GET)(b), c.want_last) << c.port;
    DestroyWindow(b);
  }
  // Near the start of a short board the range stays within the ports.
  HWND b = board(3, 14);
  K(KORDBOARD_TOP_PORT_SET)(b, 4);
  K(KORDBOARD_BOTTOM_PORT_SET)(b, 13);
  K(KORDBOARD_FLASH)(b, 0, 1);
  EXPECT_EQ(K(KORDBOARD_TOP_PORT_GET)(b), 0);
  EXPECT_EQ(K(KORDBOARD_BOTTOM_PORT_GET)(b), 9);
  // Near the end the last visible port stays the last port.
  K(KORDBOARD_TOP_PORT_SET)(b, 12);
  K(KORDBOARD_BOTTOM_PORT_SET)(b, 13);
  K(KORDBOARD_FLASH)(b, 8, 1);
  EXPECT_EQ(K(KORDBOARD_TOP_PORT_GET)(b), 8);
  EXPECT_EQ(K(KORDBOARD_BOTTOM_PORT_GET)(b), 13);
}

}  // namespace

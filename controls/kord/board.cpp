// The "kordboard" control: the board button, the backplane state button, the type field and twelve
// port cells; painting, the mouse, the board and port menus from the host's instance, and flashing.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "../../util/handylib/handylib.h"
#include "../common/control_class.h"
#include "../widgets/widgets.h"
#include "internal.h"

namespace {

// Twelve steps of 15 from y 52 reach 232, the client height left once WM_NCCALCSIZE takes a pixel
// off each side of the 234-pixel window. The cells start where the type field ends (top 37, height
// 15), so a change to one of these sizes affects the others.
constexpr int CELL_TOP = 52;
constexpr int CELL_STEP = 15;
constexpr int CELL_BAND_BOTTOM = 234;

// The control being operated with the mouse, the pressed cell and its port's pressed bit before the
// press, and the port of the menu last opened (-1: the board menu). One for the whole system.
HWND g_capture = 0;
// Stays -1 while a scroll cell is held, which is how button_up tells a scroll press from a port
// press.
int g_pressed_cell = -1;
bool g_pressed_was = false;
int16_t g_menu_port = -1;

// Keeps the window's record locked for the length of a scope. rec is null when the window has no
// record, as after WM_DESTROY has cleared the word, so callers test it first. Locks are counted,
// so scopes may nest. Close the scope before opening a menu or notifying the parent: either can
// end with the window destroyed and the block freed.
struct Locked {
  explicit Locked(HWND hwnd) : h(static_cast<HGLOBAL>(GetWindowWord(hwnd, KORD_WW_RECORD))) {
    rec = h ? static_cast<KORD_BOARDREC*>(GlobalLock(h)) : nullptr;
  }
  ~Locked() {
    if (rec) GlobalUnlock(h);
  }
  // A copy would unlock the same lock a second time.
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  HGLOBAL h;
  KORD_BOARDREC* rec;
};

// Neighbours overlap by one row so that they share a frame line: cell 0 covers y 52 up to 68 and
// cell 1 starts at 67. The left and right edges fall outside the 26-pixel client area, where the
// window's own border takes the place of the side lines.
RECT cell_rect(int cell) { return RECT{-1, CELL_TOP + CELL_STEP * cell, 30, CELL_TOP + 16 + CELL_STEP * cell}; }
// The part of a cell the pointer picks it by (frames are shared, so the rows do not overlap).
bool in_cell(int cell, POINT p) {
  // The shared row 67 picks cell 1, not cell 0.
  return cell >= 0 && cell < KORD_CELLS && p.y >= CELL_TOP + CELL_STEP * cell && p.y < CELL_TOP + CELL_STEP * (cell + 1) &&
         p.x >= 0 && p.x < 30;
}
int cell_at(POINT p) {
  for (int c = 0; c < KORD_CELLS; ++c)
    if (in_cell(c, p)) return c;
  return -1;
}

// With more ports than cells, cells 0 and 11 turn into scroll buttons and the ten between them
// show the ports from r.first on. Otherwise a cell shows the port with its own index.
bool scrolling(const KORD_BOARDREC& r) { return r.ports > KORD_CELLS; }
// The cell that shows a port, or -1.
int cell_of(const KORD_BOARDREC& r, int port) {
  // With first = 5, port 5 lands in cell 1 and port 14 in cell 10; port 15 would fall on scroll
  // cell 11 and gives -1.
  const int cell = scrolling(r) ? port - r.first + 1 : port;
  if (scrolling(r) && (cell < 1 || cell > 10)) return -1;
  return cell >= 0 && cell < KORD_CELLS ? cell : -1;
}
// The port a cell shows, or -1 (the scroll cells).
int port_of(const KORD_BOARDREC& r, int cell) {
  // Passed through unchecked, so it may be -1 or lie past the last port; callers test the result
  // against the port count or the visible range.
  if (!scrolling(r)) return cell;
  if (cell < 1 || cell > 10) return -1;
  return r.first + cell - 1;
}
// Both ends are inclusive. A new record is zeroed, so just port 0 is visible until the host sets
// the bottom port or a flash moves the range.
bool visible(const KORD_BOARDREC& r, int port) { return port >= r.first && port <= r.last; }
// Pressing and blinking cancel each other: a pressed port in its inverted blink phase is drawn
// normally, so a press still shows on a flashing cell.
bool inverted(const KORD_PORTREC& p) {
  const bool blink = (p.flags & KORD_PORT_FLASHING) && (p.flags & KORD_PORT_PHASE);
  return blink != ((p.flags & KORD_PORT_PRESSED) != 0);
}

void repaint_cell(HWND hwnd, int cell) {
  if (cell < 0 || cell >= KORD_CELLS) return;
  RECT r = cell_rect(cell);
  // The erase flag matters, because the cell's colour is laid down by erase and not by paint.
  InvalidateRect(hwnd, &r, TRUE);
}
void repaint_port(HWND hwnd, const KORD_BOARDREC& r, int port) { repaint_cell(hwnd, cell_of(r, port)); }
void repaint_cells(HWND hwnd) {
  RECT band{0, CELL_TOP, 28, CELL_BAND_BOTTOM};
  InvalidateRect(hwnd, &band, TRUE);
}

// The board number is read back from the caption KORDBOARD_CREATE gave the board button. Text that
// does not start with a number yields 0.
int board_number(HWND hwnd) {
  char text[16] = {};
  GetWindowText(GetDlgItem(hwnd, KORD_ID_BOARD), text, sizeof text);
  int n = 0;
  std::sscanf(text, "%d", &n);
  return n;
}

// The low word of lParam carries the port or -1, the high word the board number. SendMessage
// returns after the parent has handled the message, so the window may no longer exist by then.
void notify(HWND hwnd, WORD command, int16_t low) {
  SendMessage(GetParent(hwnd), KORDBOARD_NOTIFY, command, MAKELPARAM(static_cast<WORD>(low), board_number(hwnd)));
}

HINSTANCE instance_of(HWND hwnd) { return static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE)); }

// The one-pixel offset keeps the icon inside the cell's frame. An icon missing from the window's
// instance draws nothing.
void draw_icon(HDC dc, HWND hwnd, const char* name, const RECT& cell) {
  if (HICON icon = LoadIcon(instance_of(hwnd), name)) DrawIcon(dc, cell.left + 1, cell.top + 1, icon);
}

void frame(HDC dc, const RECT& r) {
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FrameRect(dc, &r, black);
}

void text_in(HDC dc, const std::string& text, RECT r) {
  DrawText(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  // BeginPaint sends WM_ERASEBKGND when the update area needs erasing, so the cell colours are in
  // place before icons and text go on top.
  HDC dc = BeginPaint(hwnd, &ps);
  Locked l(hwnd);
  if (l.rec) {
    const KORD_BOARDREC& r = *l.rec;
    HFONT font = CreateFont(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Helv");
    HGDIOBJ old_font = font ? SelectObject(dc, font) : 0;
    SetBkMode(dc, TRANSPARENT);
    RECT hit;
    if (scrolling(r)) {
      const struct {
        int cell;
        const char* icon;
        int number;
      } ends[] = {{0, "ScrollUpIcon", r.first + 1}, {11, "ScrollDownIcon", r.last + 1}};
      for (const auto& e : ends) {
        RECT c = cell_rect(e.cell);
        if (!IntersectRect(&hit, &c, &ps.rcPaint)) continue;
        if (HICON icon = LoadIcon(instance_of(hwnd), e.icon)) DrawIcon(dc, c.left, c.top, icon);
        frame(dc, c);
        char n[8];
        std::snprintf(n, sizeof n, "%2d", e.number);
        RECT t = c;
        OffsetRect(&t, 3, 0);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        text_in(dc, n, t);
      }
    }
    // The second bound keeps the index inside the port array whatever range is stored.
    for (int port = r.first; port <= r.last && port < KORD_MAX_PORTS; ++port) {
      const int cell = cell_of(r, port);
      if (cell < 0) continue;
      RECT c = cell_rect(cell);
      if (!IntersectRect(&hit, &c, &ps.rcPaint)) continue;
      const KORD_PORTREC& p = r.port[port];
      const int s = p.status;
      // Icon statuses are drawn as icons in whichever mode the board is, so such a port shows no
      // percentage. The ranges must cover the icon entries of k_status: one left out would have no
      // text in mode 0 and come out blank.
      const char* icon = nullptr;
      if ((s >= 15 && s <= 17) || s == 38 || s == 39) icon = "BridgePortIcon";
      else if (s >= 30 && s <= 33) icon = "RingInIcon";
      else if (s >= 34 && s <= 37) icon = "RingOutIcon";
      else if (s >= 9 && s <= 14) icon = kord::status_show(s).icon;
      if (icon) draw_icon(dc, hwnd, icon, c);
      else if (r.ports > 0 && port < r.ports) {
        // An inverted cell has been filled black by erase, so its text takes the window colour.
        SetTextColor(dc, inverted(p) ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_WINDOWTEXT));
        // Centred in the part of the cell the board shows (its frame runs past the window's edges).
        RECT client, t = c;
        GetClientRect(hwnd, &client);
        t.right = std::min(t.right, client.right);
        text_in(dc, kord::cell_text(r.mode, p, r.ports), t);
      }
    }
    // Frames go on last, since icons and unclipped text may have run over the lines that
    // neighbouring cells share.
    for (int cell = 0; cell < KORD_CELLS; ++cell) {
      RECT c = cell_rect(cell);
      if (IntersectRect(&hit, &c, &ps.rcPaint)) frame(dc, c);
    }
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // The three flags are independent of each other. Setting one does not invalidate the window,
    // so a change appears when this area is next painted.
    if (r.right_arc) Arc(dc, 21, 22, 38, 34, 30, 22, 21, 28);
    if (r.left_arc) Arc(dc, -5, 23, 5, 30, 5, 26, -1, 23);
    if (r.bypass_line) {
      MoveTo(dc, 0, 23);
      LineTo(dc, 30, 23);
    }
    SelectObject(dc, old_pen);
    // A font must be out of the DC before it can be deleted.
    if (old_font) SelectObject(dc, old_font);
    if (font) DeleteObject(font);
  }
  EndPaint(hwnd, &ps);
}

void fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Lays down the colours that paint then draws on. The result is 1 even without a record, which
// tells Windows that the background is done.
LRESULT erase(HWND hwnd, HDC dc) {
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  fill(dc, RECT{0, 0, 28, CELL_TOP}, window);
  Locked l(hwnd);
  if (!l.rec) return 1;
  const KORD_BOARDREC& r = *l.rec;
  if (scrolling(r)) {
    fill(dc, cell_rect(0), window);
    fill(dc, cell_rect(11), window);
  }
  for (int cell = 0; cell < KORD_CELLS; ++cell) {
    const int port = port_of(r, cell);
    if (port < 0 || !visible(r, port)) continue;
    // A cell inside the visible range but past the last port is blanked rather than given a status
    // colour.
    if (port >= r.ports) fill(dc, cell_rect(cell), window);
    else {
      const KORD_PORTREC& p = r.port[port];
      fill(dc, cell_rect(cell), inverted(p) ? RGB(0, 0, 0) : kord::status_show(p.status).colour);
    }
  }
  return 1;
}

// The icon is fixed when the button is created, so a new state means destroying the old button and
// making another. A state out of range or equal to the stored one changes nothing. The icons come
// from the instance passed in, which is this library's for the message and the caller's for
// KORDPORT_HXL_STATE_SET2.
void set_hxl_state(HWND hwnd, int state, HINSTANCE icons) {
  if (state < 0 || state >= KORD_HXL_STATES) return;
  Locked l(hwnd);
  if (!l.rec || l.rec->hxl_state == state) return;
  if (l.rec->hxl_button && IsWindow(l.rec->hxl_button)) DestroyWindow(l.rec->hxl_button);
  l.rec->hxl_state = static_cast<WORD>(state);
  const char* name = kord::hxl_icon_name(state);
  // State 5 is "channel_a" in the icon table.
  auto create = state == 5 ? ICONBTN_DUMBCREATE : ICONBTN_CREATE;
  HWND button = create(icons, hwnd, name, KORD_ID_HXL, 0, 21, 30, 16);
  l.rec->hxl_button = button;
  if (button) ShowWindow(button, SW_SHOWNA);
}

// A port-indexed byte setter: stored when the port is a port of the board; repainted on change in the mode given
// (-1: any mode).
template <typename Field>
LRESULT set_port(HWND hwnd, WPARAM wp, Field field, BYTE value, int mode) {
  Locked l(hwnd);
  const int port = static_cast<int16_t>(wp);
  if (!l.rec || port < 0 || port >= l.rec->ports) return 0;
  BYTE& slot = field(l.rec->port[port]);
  // Percentages arrive already coded, so a small change may stop here: 1234 and 1299 both become
  // 12 and cause no repaint.
  if (slot == value) return 0;
  slot = value;
  // The value is stored in any mode, but the cell needs redrawing just when the mode on display is
  // the one that shows it.
  if (mode < 0 || l.rec->mode == mode) repaint_port(hwnd, *l.rec, port);
  return 0;
}

// Starts or stops the blinking of one port. Starting it on a hidden port first moves the visible
// range to include that port; stopping leaves the range alone.
void flash(HWND hwnd, int port, bool on) {
  Locked l(hwnd);
  if (!l.rec || port < 0 || port >= l.rec->ports) return;
  KORD_BOARDREC& r = *l.rec;
  if (on && !visible(r, port)) {
    const int last_port = r.ports - 1;
    if (port > r.last) {
      r.last = static_cast<WORD>(port);
      // The port becomes the last of ten: from range 0 to 9, port 14 gives 5 to 14.
      r.first = static_cast<WORD>(port - 9 < 0 ? 0 : port - 9);
    } else {
      // The port becomes the first of ten, cut off at the last port: from range 10 to 19, port 3
      // gives 3 to 12.
      r.first = static_cast<WORD>(port);
      r.last = static_cast<WORD>(port + 9 > last_port ? last_port : port + 9);
    }
    repaint_cell(hwnd, 0);
    repaint_cell(hwnd, 11);
    repaint_cells(hwnd);
  }
  KORD_PORTREC& p = r.port[port];
  const bool was = (p.flags & KORD_PORT_FLASHING) != 0;
  // Setting the phase together with the flag inverts the cell at once instead of at the next tick.
  // Clearing both returns it to normal.
  p.flags = static_cast<WORD>(on ? p.flags | KORD_PORT_FLASHING | KORD_PORT_PHASE
                                 : p.flags & ~(KORD_PORT_FLASHING | KORD_PORT_PHASE));
  // Joining and leaving happen on a real change alone, so repeated calls for one port do not
  // unbalance them.
  if (on && !was) kord::flash_join(hwnd);
  else if (!on && was) kord::flash_leave(hwnd);
  repaint_port(hwnd, r, port);
}

void tick(HWND hwnd) {
  Locked l(hwnd);
  if (!l.rec) return;
  KORD_BOARDREC& r = *l.rec;
  // Ports outside the visible range are skipped and keep their phase until they come back into
  // view.
  for (int port = r.first; port <= r.last && port < r.ports; ++port) {
    KORD_PORTREC& p = r.port[port];
    if (!(p.flags & KORD_PORT_FLASHING)) continue;
    p.flags ^= KORD_PORT_PHASE;
    repaint_port(hwnd, r, port);
  }
}

void set_pressed(HWND hwnd, int cell, bool on) {
  Locked l(hwnd);
  if (!l.rec) return;
  const int port = port_of(*l.rec, cell);
  if (port < 0 || port >= KORD_MAX_PORTS) return;
  WORD& f = l.rec->port[port].flags;
  const bool was = (f & KORD_PORT_PRESSED) != 0;
  // Mouse moves call this repeatedly while a cell is held, so an unchanged state returns before it
  // causes a repaint.
  if (was == on) return;
  f = static_cast<WORD>(on ? f | KORD_PORT_PRESSED : f & ~KORD_PORT_PRESSED);
  repaint_cell(hwnd, cell);
}

// Records what was pressed and takes the capture; the action itself waits for button_up. A press
// outside the cells, or on a cell with no visible port, takes no capture.
void button_down(HWND hwnd, POINT p) {
  g_pressed_cell = -1;
  int ports = 0;
  bool scroll = false;
  int port = -1;
  const int cell = cell_at(p);
  {
    Locked l(hwnd);
    if (!l.rec) return;
    ports = l.rec->ports;
    scroll = scrolling(*l.rec);
    if (cell >= 0) port = port_of(*l.rec, cell);
    if (port >= 0 && !visible(*l.rec, port)) port = -1;
    // Remembered here because the press overwrites the bit, and button_up has to put it back.
    if (port >= 0) g_pressed_was = (l.rec->port[port].flags & KORD_PORT_PRESSED) != 0;
  }
  (void)ports;
  // The capture is taken with g_pressed_cell still -1, so no cell is drawn pressed.
  if (scroll && (cell == 0 || cell == 11)) {
    SetCapture(hwnd);
    g_capture = hwnd;
    return;
  }
  if (port < 0) return;
  g_pressed_cell = cell;
  set_pressed(hwnd, cell, true);
  // Paints the pressed look now rather than when the message queue runs empty.
  UpdateWindow(hwnd);
  SetCapture(hwnd);
  g_capture = hwnd;
}

// Ends a press that button_down began in this window. The command is sent when the button is
// released over the pressed cell; a release elsewhere just restores the cell.
void button_up(HWND hwnd, POINT p) {
  if (g_capture != hwnd || GetCapture() != hwnd) return;
  ReleaseCapture();
  g_capture = 0;
  int ports = 0;
  bool scroll = false;
  {
    Locked l(hwnd);
    if (!l.rec) return;
    ports = l.rec->ports;
    scroll = scrolling(*l.rec);
  }
  if (ports == 0) return;
  const int cell = cell_at(p);
  if (scroll && (cell == 0 || cell == 11) && g_pressed_cell < 0) {
    // A non-zero low word, here the window's own handle, marks this as a control's message, so
    // command does not take it for a menu choice.
    SendMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(cell), MAKELPARAM(hwnd, 0));
    return;
  }
  const int pressed = g_pressed_cell;
  if (pressed < 0) return;
  if (cell == pressed) SendMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(pressed), MAKELPARAM(hwnd, 0));
  // The command can open a menu and notify the host, and the window may be gone afterwards.
  if (!IsWindow(hwnd)) return;
  // The cell gets back the pressed bit it had before the mouse went down, which need not be off.
  set_pressed(hwnd, pressed, g_pressed_was);
  g_pressed_cell = -1;
}

// Moves both ends by one port, so the range keeps its width. With 20 ports, 0 to 9 scrolls down to
// 1 to 10 and stops at 10 to 19.
void scroll_range(HWND hwnd, bool up) {
  Locked l(hwnd);
  if (!l.rec) return;
  KORD_BOARDREC& r = *l.rec;
  if (up && r.first > 0) {
    --r.first;
    --r.last;
  } else if (!up && r.last < r.ports - 1) {
    ++r.first;
    ++r.last;
  } else return;
  repaint_cells(hwnd);
}

void board_menu(HWND hwnd) {
  // A choice from this menu is reported with -1 in place of a port.
  g_menu_port = -1;
  int type = 0, ports = 0, ring = 0;
  {
    Locked l(hwnd);
    if (!l.rec) return;
    ports = l.rec->ports;
    ring = l.rec->ring_ports;
  }
  type = static_cast<int16_t>(GetWindowWord(hwnd, KORD_WW_BOARDTYPE));
  const kord::BoardMenu m = kord::board_menu_name(static_cast<int16_t>(GetWindowWord(hwnd, KORD_WW_HOSTKIND)),
                                                  static_cast<int16_t>(GetWindowWord(hwnd, KORD_WW_VARIANT)),
                                                  static_cast<int16_t>(GetWindowWord(hwnd, KORD_WW_MENU)), type,
                                                  board_number(hwnd), ports, ring);
  if (m.really_no_management) DEBUGBOX("Really No Management", "KORD", __LINE__, __FILE__);
  POPDOWNMENU(instance_of(hwnd), GetDlgItem(hwnd, KORD_ID_BOARD), hwnd, m.name);
}

void port_menu(HWND hwnd, int cell) {
  int port = -1, ports = 0, ring = 0, status = 0;
  {
    Locked l(hwnd);
    if (!l.rec) return;
    port = port_of(*l.rec, cell);
    if (port < 0 || port >= l.rec->ports) return;
    ports = l.rec->ports;
    ring = l.rec->ring_ports;
    status = l.rec->port[port].status;
  }
  // A port with status 20 has no menu: the parent is told directly, with 0 and not the port in the
  // low word.
  if (status == 20) {
    notify(hwnd, KORDBOARD_CMD_UPS_PORT, 0);
    return;
  }
  const char* name = kord::port_menu_name(static_cast<int16_t>(GetWindowWord(hwnd, KORD_WW_HOSTKIND)),
                                          static_cast<int16_t>(GetWindowWord(hwnd, KORD_WW_BOARDTYPE)),
                                          board_number(hwnd), port, ports, ring, status);
  // Set before the menu opens, because command reads it when the choice arrives.
  g_menu_port = static_cast<int16_t>(port);
  RECT c = cell_rect(cell);
  POINT tl{c.left, c.top}, br{c.right, c.bottom};
  ClientToScreen(hwnd, &tl);
  ClientToScreen(hwnd, &br);
  char label_text[24];
  std::snprintf(label_text, sizeof label_text, "Port %d", port + 1);
  HWND parent = GetParent(hwnd);
  // The label is a popup just left of the cell, shown without taking activation and painted before
  // the menu opens. It is 38 wide and starts 37 to the left, so it overlaps the cell's edge by one
  // pixel.
  HWND label = CreateWindow(WIDGETS_CLASS_HELVTEXT, label_text, WS_POPUP | WS_VISIBLE | WS_BORDER, tl.x - 37, tl.y + 1,
                            38, 16, parent, 0, instance_of(parent), nullptr);
  if (label) {
    ShowWindow(label, SW_SHOWNA);
    UpdateWindow(label);
  }
  RECT screen{tl.x, tl.y, br.x, br.y};
  POPMENU(instance_of(hwnd), &screen, hwnd, name);
  // The label belongs to the parent and goes with it if the host closes that window during the
  // menu, hence the test.
  if (label && IsWindow(label)) DestroyWindow(label);
  if (IsWindow(hwnd)) repaint_cells(hwnd);
}

void command(HWND hwnd, WPARAM wp, LPARAM lp) {
  // A low word of 0 means a menu choice, which goes to the parent with the port of the menu last
  // opened. Otherwise the message comes from a child button or from button_up.
  if (LOWORD(lp) == 0) {
    notify(hwnd, wp, g_menu_port);
    return;
  }
  if (HIWORD(lp) != 0) return;
  bool scroll = false;
  {
    Locked l(hwnd);
    if (!l.rec) return;
    scroll = scrolling(*l.rec);
  }
  if (wp == KORD_ID_HXL) notify(hwnd, KORDBOARD_CMD_HXL_BUTTON, 0);
  else if (scroll && (wp == 0 || wp == 11)) scroll_range(hwnd, wp == 0);
  else if (wp == KORD_ID_BOARD) board_menu(hwnd);
  else if (wp < KORD_CELLS) port_menu(hwnd, wp);
}

WORD clamp_ports(int16_t n) { return static_cast<WORD>(n < 0 ? 0 : n > KORD_MAX_PORTS ? KORD_MAX_PORTS : n); }

// Handles the messages that read or write plain record fields, under one lock. Values outside a
// checked range are dropped and the result is still 0, so the sender cannot tell.
LRESULT record_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Locked l(hwnd);
  if (!l.rec) return 0;
  KORD_BOARDREC& r = *l.rec;
  const int16_t v = static_cast<int16_t>(wp);
  switch (msg) {
    case KORDBOARD_MSG_MODE_SET:
      if (r.mode != wp) {
        r.mode = wp;
        repaint_cells(hwnd);
      }
      return 0;
    case KORDBOARD_MSG_NUMPORTS_SET:
    case KORDBOARD_MSG_NUMRINGPORTS_SET: {
      WORD& f = msg == KORDBOARD_MSG_NUMPORTS_SET ? r.ports : r.ring_ports;
      // The comparison uses the clamped count, so a negative value on a board with 0 ports changes
      // nothing. The whole window is redrawn, since a new count can switch scrolling on or off.
      if (f != clamp_ports(v)) {
        f = clamp_ports(v);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case KORDBOARD_MSG_STATUS_SET: {
      const int16_t code = static_cast<int16_t>(lp);
      if (v < 0 || v >= r.ports || !kord::status_known(code)) return 0;
      if (r.port[v].status != code) {
        r.port[v].status = static_cast<WORD>(code);
        repaint_port(hwnd, r, v);
      }
      return 0;
    }
    case KORDBOARD_MSG_NUMPORTS_GET: return r.ports;
    case KORDBOARD_MSG_TR_SPEED_SET: r.ring_speed = wp; return 0;
    case KORDBOARD_MSG_TR_SPEED_GET: return static_cast<int16_t>(r.ring_speed);
    // Both ends of the range are stored without a repaint and without being compared with each
    // other; the host has to keep top at or below bottom.
    case KORDBOARD_MSG_TOP_PORT_SET: if (v >= 0 && v < KORD_MAX_PORTS) r.first = wp; return 0;
    case KORDBOARD_MSG_TOP_PORT_GET: return r.first;
    case KORDBOARD_MSG_BOTTOM_PORT_SET: if (v >= 0 && v < KORD_MAX_PORTS) r.last = wp; return 0;
    case KORDBOARD_MSG_BOTTOM_PORT_GET: return r.last;
    case KORDBOARD_MSG_HXL_STATE_GET: return r.hxl_state;
    // The left, right and bypass values are just stored and read back here. The arc and line flags
    // below are the ones paint draws from.
    case KORDBOARD_MSG_HXL_LEFT_SET: r.hxl_left = wp; return 0;
    case KORDBOARD_MSG_HXL_RIGHT_SET: r.hxl_right = wp; return 0;
    case KORDBOARD_MSG_HXL_BYPASS_SET: r.hxl_bypass = wp; return 0;
    case KORDBOARD_MSG_HXL_LEFTARC_SET: r.left_arc = wp; return 0;
    case KORDBOARD_MSG_HXL_RIGHTARC_SET: r.right_arc = wp; return 0;
    case KORDBOARD_MSG_HXL_BYPASSLINE_SET: r.bypass_line = wp; return 0;
    case KORDBOARD_MSG_HXL_LEFT_GET: return static_cast<int16_t>(r.hxl_left);
    case KORDBOARD_MSG_HXL_RIGHT_GET: return static_cast<int16_t>(r.hxl_right);
    case KORDBOARD_MSG_HXL_BYPASS_GET: return static_cast<int16_t>(r.hxl_bypass);
    case KORDBOARD_MSG_HXL_LEFTARC_GET: return static_cast<int16_t>(r.left_arc);
    case KORDBOARD_MSG_HXL_RIGHTARC_GET: return static_cast<int16_t>(r.right_arc);
    case KORDBOARD_MSG_HXL_BYPASSLINE_GET: return static_cast<int16_t>(r.bypass_line);
    case KORDBOARD_MSG_NUMRINGPORTS_GET: return r.ring_ports;
    default: return 0;
  }
}

}  // namespace

namespace kord {

bool register_board_class(HINSTANCE inst) {
  g_capture = 0;
  g_pressed_cell = -1;
  g_menu_port = -1;
  // The 10 extra bytes hold the five words used through the KORD_WW_ offsets: record, board type,
  // variant, host kind and menu.
  return controls_common::register_control_class(KORD_CLASS, KORDBOARDWINDPROC, 10, inst) != 0;
}

}  // namespace kord

extern "C" {

LRESULT KORDBOARDWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      // GHND zeroes the block, so the board starts with no ports, mode 0 and nothing flashing or
      // pressed.
      HGLOBAL h = GlobalAlloc(GHND, sizeof(KORD_BOARDREC));
      // Returning -1 makes CreateWindow fail, and KORDBOARD_CREATE then returns a null handle.
      if (!h) return -1;
      SetWindowWord(hwnd, KORD_WW_RECORD, h);
      SetWindowWord(hwnd, KORD_WW_BOARDTYPE, 0);
      SetWindowWord(hwnd, KORD_WW_VARIANT, 0);
      return 0;
    }
    case WM_DESTROY: {
      kord::flash_forget(hwnd);
      if (g_capture == hwnd) g_capture = 0;
      if (HGLOBAL h = static_cast<HGLOBAL>(GetWindowWord(hwnd, KORD_WW_RECORD))) GlobalFree(h);
      // With the word cleared, messages that arrive during the rest of the destruction find no
      // record and do nothing.
      SetWindowWord(hwnd, KORD_WW_RECORD, 0);
      return 0;
    }
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      // Reserves a one-pixel border, which WM_NCPAINT fills with a black frame.
      InflateRect(r, -1, -1);
      return 0;
    }
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(hwnd);
      RECT r;
      GetWindowRect(hwnd, &r);
      // A window DC has its origin at the window's corner, so the screen rectangle is moved to
      // 0,0.
      OffsetRect(&r, -r.left, -r.top);
      FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      ReleaseDC(hwnd, dc);
      return 0;
    }
    case WM_SHOWWINDOW:
      if (wp) {
        ShowWindow(GetDlgItem(hwnd, KORD_ID_BOARD), SW_SHOWNA);
        ShowWindow(GetDlgItem(hwnd, KORD_ID_TYPE), SW_SHOWNA);
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_ERASEBKGND: return erase(hwnd, reinterpret_cast<HDC>(wp));
    case WM_PAINT: paint(hwnd); return 0;
    case WM_LBUTTONDOWN:
    // The casts keep the sign: with the mouse captured, the pointer can be left of or above the
    // window, and 0xFFFB must read as -5.
    case WM_RBUTTONDOWN: button_down(hwnd, POINT{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))}); return 0;
    case WM_MOUSEMOVE:
      if (g_capture == hwnd && g_pressed_cell >= 0) {
        const POINT p{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
        // Dragging off the pressed cell releases its look and dragging back presses it again.
        set_pressed(hwnd, g_pressed_cell, in_cell(g_pressed_cell, p));
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: button_up(hwnd, POINT{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))}); return 0;
    case WM_COMMAND: command(hwnd, wp, lp); return 0;
    case WM_TIMER: tick(hwnd); return 0;
    case KORDBOARD_MSG_FLASH: flash(hwnd, static_cast<int16_t>(wp), lp != 0); return 0;
    case KORDBOARD_MSG_HXL_STATE_SET: set_hxl_state(hwnd, static_cast<int16_t>(wp), kord::g_instance); return 0;
    case KORDBOARD_MSG_TYPE_SET: SetWindowText(GetDlgItem(hwnd, KORD_ID_TYPE), reinterpret_cast<LPCSTR>(lp)); return 0;
    case KORDBOARD_MSG_ERRORS_SET:
      // The last argument is the mode in which cell_text shows this field, and the two must stay
      // in step.
      return set_port(hwnd, wp, [](KORD_PORTREC& p) -> BYTE& { return p.errors; }, kord::percent_code(LOWORD(lp)), 3);
    case KORDBOARD_MSG_USAGE_SET:
      return set_port(hwnd, wp, [](KORD_PORTREC& p) -> BYTE& { return p.usage; }, kord::percent_code(LOWORD(lp)), 1);
    case KORDBOARD_MSG_COLLISIONS_SET:
      return set_port(hwnd, wp, [](KORD_PORTREC& p) -> BYTE& { return p.collisions; }, kord::percent_code(LOWORD(lp)), 2);
    case KORDBOARD_MSG_PERCENT_SET:
      return set_port(hwnd, wp, [](KORD_PORTREC& p) -> BYTE& { return p.percent; }, kord::percent_code(LOWORD(lp)), 5);
    case KORDBOARD_MSG_LER_SET:
      return set_port(hwnd, wp, [](KORD_PORTREC& p) -> BYTE& { return p.ler; }, LOBYTE(LOWORD(lp)), 6);
    case KORDBOARD_MSG_PORTTYPE_SET:
      // The type indexes a table of three texts. The unsigned cast makes -1 into 65535, which is
      // refused as well.
      if (static_cast<WORD>(lp) > 2) return 0;
      return set_port(hwnd, wp, [](KORD_PORTREC& p) -> BYTE& { return p.port_type; }, static_cast<BYTE>(lp), -1);
    default:
      // Relies on the message numbers being one run from MODE_SET to LER_SET. KORDBOARD_NOTIFY is
      // excluded, as it is what a board sends to its parent.
      if (msg >= KORDBOARD_MSG_MODE_SET && msg <= KORDBOARD_MSG_LER_SET && msg != KORDBOARD_NOTIFY)
        return record_message(hwnd, msg, wp, lp);
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

HWND KORDBOARD_CREATE(HINSTANCE host, HWND parent, int16_t id, int16_t x, int16_t y, int16_t board, int16_t host_kind,
                      int16_t variant) {
  HWND hwnd = CreateWindow(KORD_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, 28, 234, parent,
                           static_cast<HMENU>(id), host, nullptr);
  if (!hwnd) {
    DEBUGBOX("Create Window Failed", "KORD", __LINE__, __FILE__);
    return hwnd;
  }
  char number[8];
  // This caption is where board_number later finds the number.
  std::snprintf(number, sizeof number, "%1u", static_cast<unsigned>(static_cast<WORD>(board)));
  SHADOW_CREATE(host, hwnd, number, KORD_ID_BOARD, 2, 2, 20, 19);
  CreateWindow(WIDGETS_CLASS_HELVTEXT, "", WS_CHILD | 1 /* centred */, 0, 37, 28, 15, hwnd,
               static_cast<HMENU>(KORD_ID_TYPE), host, nullptr);
  SetWindowWord(hwnd, KORD_WW_HOSTKIND, host_kind);
  SetWindowWord(hwnd, KORD_WW_MENU, 0);
  SetWindowWord(hwnd, KORD_WW_VARIANT, variant);
  return hwnd;
}

// Returns 1 if the handle is not a window and 0 once the value is stored.
LRESULT KORDBOARD_BOARDTYPE_SET(HWND hwnd, int16_t type) {
  if (!IsWindow(hwnd)) return 1;
  SetWindowWord(hwnd, KORD_WW_BOARDTYPE, type);
  return 0;
}
// A result of 0 can mean either a stored 0 or a handle that is not a window.
int16_t KORDBOARD_BOARDTYPE_GET(HWND hwnd) { return IsWindow(hwnd) ? static_cast<int16_t>(GetWindowWord(hwnd, KORD_WW_BOARDTYPE)) : 0; }
LRESULT KORDBOARD_MENU_SET(HWND hwnd, int16_t variant) {
  if (!IsWindow(hwnd)) return 1;
  SetWindowWord(hwnd, KORD_WW_MENU, variant);
  return 0;
}
int16_t KORDBOARD_MENU_GET(HWND hwnd) { return IsWindow(hwnd) ? static_cast<int16_t>(GetWindowWord(hwnd, KORD_WW_MENU)) : 0; }

}  // extern "C"

namespace {

// The result 0 says that the message was sent, not that the value was accepted: a port out of
// range still gives 0.
LRESULT set_call(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!IsWindow(hwnd)) return 1;
  SendMessage(hwnd, msg, wp, lp);
  return 0;
}
int16_t get_call(HWND hwnd, UINT msg) { return IsWindow(hwnd) ? static_cast<int16_t>(SendMessage(hwnd, msg, 0, 0)) : 0; }

}  // namespace

extern "C" {

LRESULT KORDBOARD_MODE_SET(HWND h, int16_t mode) { return set_call(h, KORDBOARD_MSG_MODE_SET, mode, 0); }
void KORDBOARD_NUMPORTS_SET(HWND h, int16_t n) { set_call(h, KORDBOARD_MSG_NUMPORTS_SET, n, 0); }
LRESULT KORDBOARD_STATUS_SET(HWND h, int16_t port, int16_t code) { return set_call(h, KORDBOARD_MSG_STATUS_SET, port, code); }
LRESULT KORDBOARD_ERRORS_SET(HWND h, int16_t port, WORD v) { return set_call(h, KORDBOARD_MSG_ERRORS_SET, port, v); }
LRESULT KORDBOARD_USAGE_SET(HWND h, int16_t port, WORD v) { return set_call(h, KORDBOARD_MSG_USAGE_SET, port, v); }
LRESULT KORDBOARD_TYPE_SET(HWND h, LPCSTR text) { return set_call(h, KORDBOARD_MSG_TYPE_SET, 0, reinterpret_cast<LPARAM>(text)); }
LRESULT KORDBOARD_COLLISIONS_SET(HWND h, int16_t port, WORD v) { return set_call(h, KORDBOARD_MSG_COLLISIONS_SET, port, v); }
int16_t KORDBOARD_NUMPORTS_GET(HWND h) { return get_call(h, KORDBOARD_MSG_NUMPORTS_GET); }
// Any non-zero value starts the flashing.
LRESULT KORDBOARD_FLASH(HWND h, int16_t port, int16_t on) { return set_call(h, KORDBOARD_MSG_FLASH, port, on); }
void KORDBOARD_TR_SPEED_SET(HWND h, int16_t v) { set_call(h, KORDBOARD_MSG_TR_SPEED_SET, v, 0); }
int16_t KORDBOARD_TR_SPEED_GET(HWND h) { return get_call(h, KORDBOARD_MSG_TR_SPEED_GET); }
void KORDBOARD_TOP_PORT_SET(HWND h, int16_t v) { set_call(h, KORDBOARD_MSG_TOP_PORT_SET, v, 0); }
int16_t KORDBOARD_TOP_PORT_GET(HWND h) { return get_call(h, KORDBOARD_MSG_TOP_PORT_GET); }
void KORDBOARD_BOTTOM_PORT_SET(HWND h, int16_t v) { set_call(h, KORDBOARD_MSG_BOTTOM_PORT_SET, v, 0); }
int16_t KORDBOARD_BOTTOM_PORT_GET(HWND h) { return get_call(h, KORDBOARD_MSG_BOTTOM_PORT_GET); }
void KORDBOARD_HXL_STATE_SET(HWND h, int16_t v) { set_call(h, KORDBOARD_MSG_HXL_STATE_SET, v, 0); }
int16_t KORDBOARD_HXL_STATE_GET(HWND h) { return get_call(h, KORDBOARD_MSG_HXL_STATE_GET); }
void KORDBOARD_HXL_LEFT_SET(HWND h, int16_t v) { set_call(h, KORDBOARD_MSG_HXL_LEFT_SET, v, 0); }
void KORDBOARD_HXL_RIGHT_SET(HWND h, int16_t v) { set_call(h, KORDBOARD_MSG_HXL_RIGHT_SET, v, 0); }
void KORDBOARD_HXL_BYPASS_SET(HWND h, int16_t v) { set_call(h, KORDBOARD_MSG_HXL_BYPASS_SET, v, 0); }
void KORDBOARD_HXL_LEFTARC_SET(HWND h, int16_t v) { set_call(h, KORDBOARD_MSG_HXL_LEFTARC_SET, v, 0); }
void KORDBOARD_HXL_RIGHTARC_SET(HWND h, int16_t v) { set_call(h, KORDBOARD_MSG_HXL_RIGHTARC_SET, v, 0); }
void KORDBOARD_HXL_BYPASSLINE_SET(HWND h, int16_t v) { set_call(h, KORDBOARD_MSG_HXL_BYPASSLINE_SET, v, 0); }
int16_t KORDBOARD_HXL_LEFT_GET(HWND h) { return get_call(h, KORDBOARD_MSG_HXL_LEFT_GET); }
int16_t KORDBOARD_HXL_RIGHT_GET(HWND h) { return get_call(h, KORDBOARD_MSG_HXL_RIGHT_GET); }
int16_t KORDBOARD_HXL_BYPASS_GET(HWND h) { return get_call(h, KORDBOARD_MSG_HXL_BYPASS_GET); }
int16_t KORDBOARD_HXL_LEFTARC_GET(HWND h) { return get_call(h, KORDBOARD_MSG_HXL_LEFTARC_GET); }
int16_t KORDBOARD_HXL_RIGHTARC_GET(HWND h) { return get_call(h, KORDBOARD_MSG_HXL_RIGHTARC_GET); }
int16_t KORDBOARD_HXL_BYPASSLINE_GET(HWND h) { return get_call(h, KORDBOARD_MSG_HXL_BYPASSLINE_GET); }
void KORDBOARD_NUMRINGPORTS_SET(HWND h, int16_t v) { set_call(h, KORDBOARD_MSG_NUMRINGPORTS_SET, v, 0); }
int16_t KORDBOARD_NUMRINGPORTS_GET(HWND h) { return get_call(h, KORDBOARD_MSG_NUMRINGPORTS_GET); }
LRESULT KORDBOARD_PORTTYPE_SET(HWND h, int16_t port, int16_t type) { return set_call(h, KORDBOARD_MSG_PORTTYPE_SET, port, type); }
LRESULT KORDBOARD_PERCENT_SET(HWND h, int16_t port, WORD v) { return set_call(h, KORDBOARD_MSG_PERCENT_SET, port, v); }
LRESULT KORDBOARD_LER_SET(HWND h, int16_t port, WORD v) { return set_call(h, KORDBOARD_MSG_LER_SET, port, v); }
int16_t RINGPORTSPRESENT(HWND h) { return KORDBOARD_NUMRINGPORTS_GET(h); }

// Calls the function directly because the message has no room for an icon instance.
void KORDPORT_HXL_STATE_SET2(HWND hwnd, int16_t state, HINSTANCE icons) {
  if (IsWindow(hwnd)) set_hxl_state(hwnd, state, icons);
}

}  // extern "C"

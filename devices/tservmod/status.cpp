// TSERVMOD's status window: the create entry, the children and the board drawing, the request
// object with its menu-check and port-status requests, the port colours, the pop-up menus and the
// windows they open.
#include <cstring>
#include <set>

#include "captbar.h"
#include "faultbox.h"
#include "frame.h"
#include "handylib.h"
#include "mib2win.h"
#include "open_windows.h"
#include "queryfns.h"
#include "slotview.h"
#include "status.h"
#include "widgets.h"

namespace tservmod {

HINSTANCE g_instance = 0;

namespace {

constexpr int WIDTH = 322, HEIGHT = 153;
// The port cells: sixteen span the board's frame above the port numbers, each wide enough for its
// widest letter and tall enough for a label's three letters one under the other in a font up to 16
// high (the picture takes a label down the cell only when three lines fit).
constexpr int CELL_CX = 13, CELL_CY = 46;
constexpr int PORTS_X = 18, PORTS_Y = 68, NUMBERS_Y = PORTS_Y + CELL_CY + 2;

controls_common::OpenWindows& windows() {
  static controls_common::OpenWindows open;
  return open;
}

HMENU menu_of(HWND h, int word) { return GetWindowWord(h, word); }

// The probes of the menu check: each names an object one of the menus' windows shows. Each probe is
// a request of its own (its id the attribute's): a board without one object answers a request of all
// of them with noSuchName alone, which would leave every item grayed.
constexpr Attr MENU_PROBES[] = {{1, "basicPortDefaultDestAction", true}, {2, "basicPortLogins", true},
                                {3, "basicPortStatus", true},            {5, "basicPortDefaultProtocol", true},
                                {6, "telnetPortIncomingTcpPort", true},  {7, "sysLoaderName", false}};


// Which item an answering probe enables, and in which menu.
struct Enabling {
  WORD attr;
  int menu_word;
  WORD item;
};
constexpr Enabling ENABLINGS[] = {{1, GOVAKIB_WW_PORTMENU, GOVAKIB_CMD_PORT_CHAR},    {2, GOVAKIB_WW_PORTMENU, GOVAKIB_CMD_PORT_COUNTERS},
                                  {3, GOVAKIB_WW_PORTMENU, GOVAKIB_CMD_PORT_SUMMARY}, {5, GOVAKIB_WW_PORTMENU, GOVAKIB_CMD_PORT_SUMMARY},
                                  {6, GOVAKIB_WW_PORTMENU, GOVAKIB_CMD_PORT_TELNET},  {7, GOVAKIB_WW_MENU, GOVAKIB_CMD_SERVER_STATUS}};

// The windows of the menus that the module has: an item whose probe answers is enabled only when its
// window is here, so the others stay grayed. Add an item as its window lands.
constexpr WORD WINDOWS_BUILT[] = {GOVAKIB_CMD_SERVER_STATUS, GOVAKIB_CMD_SYSTEM_GROUP, GOVAKIB_CMD_PORT_CHAR,
                                  GOVAKIB_CMD_PORT_COUNTERS, GOVAKIB_CMD_PORT_SUMMARY, GOVAKIB_CMD_PORT_TELNET};
bool window_built(WORD item) {
  for (WORD w : WINDOWS_BUILT)
    if (w == item) return true;
  return false;
}

// A port's label and colour by its operational state.
struct PortLook {
  DWORD status;
  const char* label;
  COLORREF colour;
};
constexpr PortLook PORT_LOOKS[] = {{1, " UP", RGB(0, 0, 255)},     {2, "DWN", RGB(255, 0, 0)},   {3, "TST", RGB(255, 255, 0)},
                                   {4, "ABS", RGB(192, 192, 192)}, {5, "ACT", RGB(0, 255, 0)}};
constexpr const char* IDLE_LABEL = "IDL";
constexpr COLORREF IDLE_COLOUR = RGB(0, 0, 255);

void start_menu_check(HWND h) {
  for (const Attr& probe : MENU_PROBES) {
    const Request r{static_cast<int16_t>(probe.id), "GOVAKIB_MENU_CHECKS", INTERVAL_ONCE, GOVAKIB_MSG_DONE, GOVAKIB_MSG_VALUE,
                    GOVAKIB_MSG_TICK, GOVAKIB_MSG_ERROR, &probe, 1, false};
    start_request(h, GOVAKIB_WW_QUERY, r, 1);
  }
}

void start_port_request(HWND h, int port) {
  const Attr attr{govakib_port_attribute(port), "charPortOperStatus", true};
  const Request r{govakib_port_request(port), "GOVAKIB_PORT_STATUS", INTERVAL_BACKGROUND, GOVAKIB_MSG_PORT_DONE,
                  GOVAKIB_MSG_PORT_VALUE, GOVAKIB_MSG_TICK, GOVAKIB_MSG_PORT_ERROR, &attr, 1, true};
  start_request(h, GOVAKIB_WW_QUERY, r, port);
}

void send_port(HWND pic, WORD command, int port, const void* arg) {
  SLOTVIEW_PORTARG a{};
  a.port = static_cast<WORD>(port);
  if (command == SLOTVIEW_CMD_SETPORTCOLOR) a.colour = *static_cast<const COLORREF*>(arg);
  else a.text = const_cast<LPSTR>(static_cast<const char*>(arg));
  SendMessage(pic, WM_COMMAND, command, reinterpret_cast<LPARAM>(&a));
}

void show_port(HWND h, int port, const char* label, COLORREF colour) {
  HWND pic = GetDlgItem(h, GOVAKIB_C_PORTS);
  if (!pic) return;
  send_port(pic, SLOTVIEW_CMD_SETPORTLABEL, port, label);
  send_port(pic, SLOTVIEW_CMD_SETPORTCOLOR, port, &colour);
}

void port_value(HWND h, WPARAM wp, const void* v) {
  if (wp % 2000 != 12 || !v) return;
  const int port = static_cast<int>(wp / 2000);
  DWORD status;
  std::memcpy(&status, v, sizeof status);
  for (const PortLook& l : PORT_LOOKS)
    if (l.status == status) show_port(h, port, l.label, l.colour);
}

void menu_value(HWND h, WPARAM wp) {
  for (const Enabling& e : ENABLINGS)
    if (e.attr == wp && window_built(e.item)) EnableMenuItem(menu_of(h, e.menu_word), e.item, MF_BYCOMMAND | MF_ENABLED);
}

// A noSuchName of a probe only means the board lacks that window's objects. Other failures are
// shown once: the probes are one check.
void menu_error(HWND h, WPARAM wp, LPARAM lp) {
  const bool probe = wp == 1 || wp == 2 || (wp >= 4 && wp <= 9);
  if ((lp == SNMP_NOSUCHNAME && probe) || GetWindowWord(h, GOVAKIB_WW_BOXED)) return;
  SetWindowWord(h, GOVAKIB_WW_BOXED, 1);
  WOOPSBOX(g_instance, GOVAKIB_ERR_RECEIVE, h);
}

bool add_children(HWND h) {
  const struct {
    int id;
    LPCSTR cls;
    const char* text;
    int x, y, cx, cy;
    DWORD style;
  } specs[] = {
      {GOVAKIB_C_MODULE, SH_GET(), "GOVAKIB", 235, 20, 80, 19, WS_CHILD},
      {GOVAKIB_C_HELP, "button", "Help", 250, 85, 55, 20, WS_CHILD},
      {GOVAKIB_C_CANCEL, "button", "Cancel", 250, 107, 55, 20, WS_CHILD},
      {GOVAKIB_C_PORTS, SLOTVIEW_CLASS, "GOVAKIB Status", PORTS_X, PORTS_Y, CELL_CX, CELL_CY,
       WS_CHILD | WS_BORDER | SLOTVIEW_ROW | SLOTVIEW_NOHEADER | SLOTVIEW_CELLSIZE},
      {GOVAKIB_C_FIRST_LABEL, HT_GET(), "1              Port Number", PORTS_X + 4, NUMBERS_Y, 135, 12, WS_CHILD | WS_VISIBLE},
      {GOVAKIB_C_LAST_LABEL, HT_GET(), "16", PORTS_X + 15 * CELL_CX, NUMBERS_Y, 15, 12, WS_CHILD | WS_VISIBLE},
  };
  for (const auto& s : specs)
    if (!CreateWindow(s.cls, s.text, s.style, s.x, s.y, s.cx, s.cy, h, static_cast<HMENU>(s.id), g_instance, nullptr))
      return false;
  return true;
}

void init_ports(HWND h) {
  HWND pic = GetDlgItem(h, GOVAKIB_C_PORTS);
  SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETVISIBLEPORTS, GOVAKIB_PORTS);
  SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETNUMPORTS, GOVAKIB_PORTS);
  for (int p = 1; p <= GOVAKIB_PORTS; ++p) show_port(h, p, IDLE_LABEL, IDLE_COLOUR);
}

// The board as a bevelled slab with a black frame.
void paint(HDC dc) {
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  for (int i = 0; i < 10; ++i) {
    MoveTo(dc, i + 2, i + 56);
    LineTo(dc, i + 2, i + 56 + 60);
    MoveTo(dc, i + 2, i + 56);
    LineTo(dc, i + 2 + 220, i + 56);
  }
  const POINT side[] = {{2, 56}, {2, 116}, {12, 126}, {12, 66}, {2, 56}};
  const POINT top[] = {{2, 56}, {222, 56}, {232, 66}, {12, 66}, {2, 56}};
  Polyline(dc, side, 5);
  MoveTo(dc, 2, 57);
  LineTo(dc, 12, 67);
  Polyline(dc, top, 5);
  const RECT frame{12, 66, 233, 127};
  FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void track(HWND h, HMENU menu, int x, int y) { TrackPopupMenu(menu, TPM_LEFTBUTTON, x, y, 0, h, nullptr); }

void port_click(HWND h, int port) {
  if (port == 0) {
    RECT r;
    GetWindowRect(GetDlgItem(h, GOVAKIB_C_MODULE), &r);
    track(h, menu_of(h, GOVAKIB_WW_MENU), r.left, r.bottom);
    return;
  }
  if (port < 1 || port > GOVAKIB_PORTS) return;
  SetWindowWord(h, GOVAKIB_WW_PORT, static_cast<WORD>(port));
  RECT cell{};
  SLOTVIEW_PORTARG a{};
  a.port = static_cast<WORD>(port);
  a.rect = &cell;
  SendMessage(GetDlgItem(h, GOVAKIB_C_PORTS), WM_COMMAND, SLOTVIEW_CMD_GETPORTRECT, reinterpret_cast<LPARAM>(&a));
  track(h, menu_of(h, GOVAKIB_WW_PORTMENU), cell.left, cell.bottom);
}

// The windows the menus open, owned by the status window's owner (System Group: by none).
HWND open_menu_window(HWND h, WORD item) {
  const POINT at = NEWWINDOWPOSITION();
  const auto x = static_cast<int16_t>(at.x), y = static_cast<int16_t>(at.y);
  const WORD ovid = TITLEOVIDGET(GetDlgItem(h, GOVAKIB_C_TITLE));
  const WORD port = GetWindowWord(h, GOVAKIB_WW_PORT);
  HWND owner = GetParent(h);
  switch (item) {
    case GOVAKIB_CMD_SYSTEM_GROUP: return SNMP_GRP_CREATE(g_instance, 0, ovid, x, y);
    case GOVAKIB_CMD_SERVER_STATUS: return GOVAKIBSERVERSTATUSCREATE(owner, x, y, ovid);
    case GOVAKIB_CMD_PORT_COUNTERS: return GOVAKIBPORTCOUNTERSCREATE(owner, x, y, ovid, port);
    case GOVAKIB_CMD_PORT_SUMMARY: return GOVAKIBPORTSUMMARYSTATUSCREATE(owner, x, y, ovid);
    case GOVAKIB_CMD_PORT_TELNET: return GOVAKIBPORTTELCHARCREATE(owner, x, y, ovid, port);
    case GOVAKIB_CMD_PORT_CHAR: return GOVAKIBPORTCHARCREATE(owner, x, y, ovid, port);
    default: return 0;
  }
}

void command(HWND h, WORD id, LPARAM lp) {
  if (HIWORD(lp) == 0) {
    switch (id) {
      case GOVAKIB_C_PORTS: port_click(h, static_cast<int16_t>(LOWORD(lp))); return;
      case GOVAKIB_C_MODULE: port_click(h, 0); return;
      case GOVAKIB_C_HELP: HELP(h, GOVAKIB_STATUS_HELP_TOPIC, GOVAKIB_HELP_NAME); return;
      case GOVAKIB_C_CANCEL: SendMessage(h, WM_CLOSE, 0, 0); return;
      default: break;
    }
  }
  switch (id) {
    case GOVAKIB_CMD_SERVER_STATUS: case GOVAKIB_CMD_SYSTEM_GROUP: case GOVAKIB_CMD_PORT_CHAR:
    case GOVAKIB_CMD_PORT_COUNTERS: case GOVAKIB_CMD_PORT_SUMMARY: case GOVAKIB_CMD_PORT_TELNET:
      if (HWND w = open_menu_window(h, id)) ShowWindow(w, SW_SHOW);
      else WOOPSBOX(g_instance, GOVAKIB_ERR_CREATE, h);
      return;
    default: return;
  }
}

void destroyed(HWND h) {
  for (int c = GOVAKIB_C_PORTS; c <= GOVAKIB_C_TITLE; ++c)
    if (HWND child = GetDlgItem(h, c)) DestroyWindow(child);
  delete_query(h, GOVAKIB_WW_QUERY);
  HELP_END(h, GOVAKIB_HELP_NAME);
  for (int word : {GOVAKIB_WW_MENU, GOVAKIB_WW_PORTMENU})
    if (HMENU m = menu_of(h, word)) DestroyMenu(m);
  if (HINSTANCE lib = GetWindowWord(h, GOVAKIB_WW_LIBRARY); lib >= 32) FreeLibrary(lib);
  SetWindowWord(h, GOVAKIB_WW_LIBRARY, 0);
  windows().remove(h);
}

}  // namespace

void destroy_windows() { windows().destroy_all(); }

}  // namespace tservmod

using namespace tservmod;

extern "C" {

WIN_EXPORT HWND GOVAKIB_STATUS_CREATE(HINSTANCE inst, HWND parent, WORD ovid, int16_t x, int16_t y) {
  HWND h = CreateWindow(GOVAKIB_STATUS_CLASS, "GOVAKIB Status", WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, WIDTH, HEIGHT, parent, 0,
                        inst, nullptr);
  if (!h) return 0;
  if (!TITLECREATE(g_instance, h, GOVAKIB_C_TITLE, ovid, 5, 5, 0, nullptr, 0, nullptr, CAPTBAR_KIND_DEVICE)) {
    DestroyWindow(h);
    return 0;
  }
  const HINSTANCE lib = LoadLibrary("SLOTVIEW.DLL");
  if (lib < 32) {
    MessageBox(parent, "LoadLibrary failed - SLOTVIEW.DLL", "GOVAKIB_Status_Create", MB_OK);
    DestroyWindow(h);
    return 0;
  }
  SetWindowWord(h, GOVAKIB_WW_LIBRARY, lib);
  if (!add_children(h)) {
    WOOPSBOX(g_instance, GOVAKIB_ERR_CHILD, h);
    DestroyWindow(h);
    return 0;
  }
  init_ports(h);
  if (!make_query(h, GOVAKIB_C_TITLE, GOVAKIB_WW_QUERY)) {
    DestroyWindow(h);
    return 0;
  }
  start_menu_check(h);
  for (int p = 1; p <= GOVAKIB_PORTS; ++p) start_port_request(h, p);
  return h;
}

WIN_EXPORT LRESULT GOVAKIBWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      SetWindowWord(h, GOVAKIB_WW_MENU, MENULOAD(g_instance, "GOVAKIBMenu"));
      SetWindowWord(h, GOVAKIB_WW_PORTMENU, MENULOAD(g_instance, "GOVAKIBPortMenu"));
      SetWindowPtr(h, GOVAKIB_WW_QUERY, 0);
      SetWindowWord(h, GOVAKIB_WW_BOXED, 0);
      // Until a port is clicked the port windows open on port 1.
      SetWindowWord(h, GOVAKIB_WW_PORT, 1);
      windows().add(h);
      return 0;
    case GOVAKIB_MSG_VALUE: menu_value(h, wp); return 0;
    case GOVAKIB_MSG_ERROR: menu_error(h, wp, lp); return 0;
    case GOVAKIB_MSG_PORT_VALUE: port_value(h, wp, reinterpret_cast<const void*>(lp)); return 0;
    case GOVAKIB_MSG_DONE: case GOVAKIB_MSG_TICK: case GOVAKIB_MSG_PORT_DONE: return 0;
    case WM_COMMAND: command(h, static_cast<WORD>(wp), lp); return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (int c = GOVAKIB_C_PORTS; c <= GOVAKIB_C_TITLE; ++c)
          if (HWND child = GetDlgItem(h, c)) ShowWindow(child, SW_SHOWNA);
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      paint(dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_DESTROY: destroyed(h); break;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"

// RUNA's status window: the create entry, the children, the drawing, the clicks on the pictures and
// buttons, and the clean-up.
#include "status.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "layout.h"
#include "slotview.h"
#include "title.h"
#include "widgets.h"

namespace runa {

// Builds the repeater's status window and turns clicks on it into menus. RUNASTATUSCREATE makes
// the window, its tables, the title strip and the children, then creates the query object and
// requests the community reference. After that RUNAWNDPROC hands a message to on_reply first and
// then handles showing, painting, commands and destruction. A click on a picture or on Admin,
// Device or Statistics opens a pop-up menu, whose choice comes back as WM_COMMAND for
// on_menu_command. State between messages lives in the window's words, and destroyed() releases
// it, also after a failed creation.
HINSTANCE g_instance = 0;

namespace {

const char* const CAPTION = "RUNa Status";
constexpr WORD PICTURE_STYLE = SLOTVIEW_ROW | SLOTVIEW_FAREND | SLOTVIEW_NOHEADER | SLOTVIEW_CELLSIZE;

struct Child {
  WORD id;
  const char* text;
  int x, y, cx, cy;
};

// The window is created hidden at the size of one cell and is told its cell count afterwards.
HWND make_picture(HWND h, WORD id, int x, int y, int cells) {
  HWND pic = CreateWindow(SLOTVIEW_CLASS, CAPTION, WS_CHILD | WS_BORDER | PICTURE_STYLE, x, y, CELL_CX, CELL_CY, h, static_cast<HMENU>(id),
                          g_instance, nullptr);
  if (pic) SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETNUMPORTS, cells);
  return pic;
}

// The numbering under a station picture: "Port N" from the left of the picture's far cell, the
// near cell's number ending under the near cell; the blanks between them fill the label's width in the
// helvtext font.
bool numbering(HWND h, WORD id, HWND picture, const char* far_end, const char* near_end) {
  RECT r;
  GetWindowRect(picture, &r);
  POINT left{r.left, r.bottom}, right{r.right, r.bottom};
  ScreenToClient(h, &left);
  ScreenToClient(h, &right);
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, HELVTEXT_GET_FONT());
  auto width = [&](const std::string& t) {
    SIZE e{};
    GetTextExtentPoint(dc, t.c_str(), static_cast<int>(t.size()), &e);
    return static_cast<int>(e.cx);
  };
  const std::string lead = std::string(far_end) + " ";
  // The lead text ends half a cell inside the picture's left edge, and the label's right edge
  // meets the picture's. With the picture at 56 and a lead 50 wide, x is 56 - 50 + 6 = 12.
  const int x = left.x - width(lead) + CELL_CX / 2, cx = right.x - x;
  // A blank is added while the text with one more blank stays under cx - 2, so the padding cannot
  // push the last number out of the label.
  std::string text = lead;
  while (width(text + " " + near_end) < cx - 2) text += ' ';
  text += near_end;
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return CreateWindow(HT_GET(), text.c_str(), WS_CHILD | WS_VISIBLE, x, left.y + 1, cx, NUMBERING_CY, h, static_cast<HMENU>(id),
                      g_instance, nullptr) != 0;
}

// Stops at the first failure and leaves the children already made to the caller's DestroyWindow.
// The ring pictures, ids 15 and 16, are not made here, so a lookup of them has to expect 0.
bool add_children(HWND h, WORD model) {
  const Child shadows[] = {{RUNA_C_DEVICE, "Device", 283, 65, 85, 19},
                           {RUNA_C_ADMIN, "Admin", 283, 90, 85, 19},
                           {RUNA_C_STATISTICS, "Statistics", 283, 115, 85, 19}};
  for (const Child& c : shadows)
    if (!SHADOW_CREATE(g_instance, h, c.text, static_cast<int16_t>(c.id), static_cast<int16_t>(c.x), static_cast<int16_t>(c.y),
                       static_cast<int16_t>(c.cx), static_cast<int16_t>(c.cy)))
      return false;
  const Child buttons[] = {{RUNA_C_HELP, "Help", 300, 138, 55, 20}, {RUNA_C_CANCEL, "Cancel", 300, 165, 55, 20}};
  for (const Child& c : buttons)
    if (!CreateWindow("button", c.text, WS_CHILD | BS_PUSHBUTTON, c.x, c.y, c.cx, c.cy, h, static_cast<HMENU>(c.id), g_instance,
                      nullptr))
      return false;
  HWND pic3 = make_picture(h, RUNA_C_PICTURE3, PICTURE_X, PICTURE3_Y, 12);
  if (!pic3) return false;
  SetWindowWord(h, RUNA_WW_PICTURE3, pic3);
  auto text = [&](const Child& c) {
    return CreateWindow(HT_GET(), c.text, WS_CHILD | WS_VISIBLE, c.x, c.y, c.cx, c.cy, h, static_cast<HMENU>(c.id), g_instance,
                        nullptr) != 0;
  };
  if (!numbering(h, RUNA_C_LABEL3, pic3, "Port 12", "1")) return false;
  if (has_second_picture(model)) {
    HWND pic2 = make_picture(h, RUNA_C_PICTURE2, PICTURE_X, PICTURE2_Y, 12);
    if (!pic2) return false;
    SetWindowWord(h, RUNA_WW_PICTURE2, pic2);
    if (!numbering(h, RUNA_C_LABEL2, pic2, "Port 24", "13")) return false;
  }
  // The fields are wide enough for their longest values: "100MegaBits", a ring number of five
  // digits, an uptime of "497 days 02:27:52".
  const Child texts[] = {{RUNA_C_SPEEDLABEL, "Ring Speed:", 220, 5, 74, 19},  {RUNA_C_SPEED, "", 296, 5, 92, 19},
                         {RUNA_C_RINGLABEL, "Ring Number:", 220, 26, 84, 19}, {RUNA_C_RING, "", 306, 26, 60, 19},
                         {RUNA_C_UPTIMELABEL, "Uptime:", 5, 44, 50, 19},      {RUNA_C_UPTIME, "", 57, 44, 150, 19}};
  for (const Child& c : texts)
    if (!text(c)) return false;
  for (WORD id : {RUNA_C_PICTURE3, RUNA_C_PICTURE2})
    if (HWND pic = GetDlgItem(h, id)) SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETMODE, SLOTVIEW_MODE_STATE);
  return true;
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  HBRUSH old_brush = static_cast<HBRUSH>(SelectObject(dc, GetStockObject(GRAY_BRUSH)));
  HPEN old_pen = static_cast<HPEN>(SelectObject(dc, GetStockObject(BLACK_PEN)));
  const POINT left[] = {{5, 65}, {5, 180}, {15, 190}, {15, 75}};
  const POINT top[] = {{5, 65}, {250, 65}, {260, 75}, {15, 75}};
  Polygon(dc, left, 4);
  Polygon(dc, top, 4);
  // FrameRect leaves out the right and bottom coordinates, so this front ends at pixels 260 and
  // 190, where the corners of the two gray sides lie.
  const RECT front{15, 75, 261, 191};
  FrameRect(dc, &front, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  EndPaint(h, &ps);
}

// The position is in screen coordinates. A zero menu handle opens nothing.
void track(HWND h, HMENU menu, int x, int y) {
  if (menu) TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, x, y, 0, h, nullptr);
}

// A kept menu at the bottom-left corner of a child.
void open_under(HWND h, int menu_word, WORD child) {
  HWND c = GetDlgItem(h, child);
  if (!c) return;
  RECT r;
  GetWindowRect(c, &r);
  track(h, static_cast<HMENU>(GetWindowWord(h, menu_word)), r.left, r.bottom);
}

void station_click(HWND h, WORD picture, int cell) {
  if (cell == 0) {
    open_under(h, RUNA_WW_DEVICEMENU, RUNA_C_DEVICE);
    return;
  }
  if (cell < 0) return;
  const int port = station_port_of(picture, cell);
  // Stored before the menu opens, because the chosen command acts on the current port. Cell 3 of
  // picture 2 makes port 15 current.
  SetWindowWord(h, RUNA_WW_PORT, static_cast<WORD>(port));
  BYTE mac[6];
  // Port statistics need the station's address, so a port without a known station gets the menu
  // that offers just the enable and disable commands.
  const int menu = station_on_port(h, port, mac) ? RUNA_WW_PORTMENU : RUNA_WW_ENBDISMENU;
  RECT r{};
  SLOTVIEW_PORTARG arg{};
  arg.port = static_cast<WORD>(cell);
  arg.rect = &r;
  // The picture fills r through arg.rect, in the screen coordinates that track() needs.
  SendMessage(GetDlgItem(h, picture), WM_COMMAND, SLOTVIEW_CMD_GETPORTRECT, reinterpret_cast<LPARAM>(&arg));
  track(h, static_cast<HMENU>(GetWindowWord(h, menu)), r.left, r.bottom);
}

void ring_click(HWND h, WORD picture) {
  // The port depends on the model: the first ring picture makes port 13 current on a 12-port model
  // and port 25 on the others.
  SetWindowWord(h, RUNA_WW_PORT, static_cast<WORD>(ring_port_of(word_of(h, RUNA_WW_MODEL), picture)));
  open_under(h, RUNA_WW_NUXOMENU, picture);
}

void admin_menu(HWND h) {
  HMENU m = LoadMenu(g_instance, "PortStateMenu");
  if (!m) return;
  // The bottom-left corner of the Admin button in client coordinates: its top 90 plus its height
  // 19 gives 109. It has to change together with the button's rectangle in add_children.
  POINT at{283, 109};
  ClientToScreen(h, &at);
  track(h, GetSubMenu(m, 0), at.x, at.y);
  DestroyMenu(m);
}

void control(HWND h, WORD id, LPARAM lp) {
  switch (id) {
    // The cell is read as signed, so a low word of 0xFFFF becomes -1, which station_click ignores.
    case RUNA_C_PICTURE2: case RUNA_C_PICTURE3: station_click(h, id, static_cast<int16_t>(LOWORD(lp))); return;
    case RUNA_C_ADMIN: admin_menu(h); return;
    case RUNA_C_DEVICE: open_under(h, RUNA_WW_DEVICEMENU, RUNA_C_DEVICE); return;
    case RUNA_C_STATISTICS: open_under(h, RUNA_WW_STATSMENU, RUNA_C_STATISTICS); return;
    case RUNA_C_RING15: case RUNA_C_RING16: ring_click(h, id); return;
    case RUNA_C_HELP: HELP(h, RUNA_HELP_TOPIC, RUNA_HELP_NAME); return;
    case RUNA_C_CANCEL: SendMessage(h, WM_CLOSE, 0, 0); return;
    default: return;
  }
}

// The handles are kept for the window's life, so a menu added here also needs its word in the list
// in destroyed().
void load_menus(HWND h) {
  const struct {
    int word;
    const char* name;
  } menus[] = {{RUNA_WW_DEVICEMENU, "DeviceMenu"}, {RUNA_WW_PORTSTATEMENU, "PortStateMenu"}, {RUNA_WW_ENBDISMENU, "ENB_DIS_PortMenu"},
               {RUNA_WW_STATSMENU, "StatsMenu"},   {RUNA_WW_PORTMENU, "PortMenu"},           {RUNA_WW_NUXOMENU, "NUXOMenu"}};
  for (const auto& m : menus) SetWindowWord(h, m.word, MENULOAD(g_instance, m.name));
}

// Also runs for a half-built window, so handles are tested for 0 before they are released.
void destroyed(HWND h) {
  if (QUERYFNS_HANDLE q = query_of(h)) DELETEQUERYOBJ(q);
  SetWindowPtr(h, RUNA_WW_QUERY, 0);
  device_window::end_reference(h, __LINE__, "status");
  // The pictures run SLOTVIEW's code, so they must be gone before FreeLibrary below. Cancel lies
  // past the end of this range and goes with its parent.
  for (int id = RUNA_C_TITLE; id <= RUNA_C_HELP; ++id)
    if (HWND c = GetDlgItem(h, id)) DestroyWindow(c);
  for (int word : {RUNA_WW_STATIONS, RUNA_WW_ADDRESSES}) {
    if (HGLOBAL g = static_cast<HGLOBAL>(GetWindowWord(h, word))) GlobalFree(g);
    SetWindowWord(h, word, 0);
  }
  for (int word : {RUNA_WW_DEVICEMENU, RUNA_WW_PORTSTATEMENU, RUNA_WW_ENBDISMENU, RUNA_WW_STATSMENU, RUNA_WW_PORTMENU,
                   RUNA_WW_NUXOMENU}) {
    if (HMENU m = static_cast<HMENU>(GetWindowWord(h, word))) DestroyMenu(m);
    SetWindowWord(h, word, 0);
  }
  forget_walk(h);
  HELP_END(h, RUNA_HELP_NAME);
  if (HINSTANCE lib = static_cast<HINSTANCE>(GetWindowWord(h, RUNA_WW_LIBRARY))) FreeLibrary(lib);
  SetWindowWord(h, RUNA_WW_LIBRARY, 0);
}

}  // namespace

bool station_on_port(HWND h, int port, BYTE mac[6]) {
  HGLOBAL g = static_cast<HGLOBAL>(GetWindowWord(h, RUNA_WW_STATIONS));
  const BYTE* rows = g ? static_cast<const BYTE*>(GlobalLock(g)) : nullptr;
  if (!rows) return false;
  bool found = false;
  for (int i = 0; i < RUNA_STATION_ROWS && !found; ++i) {
    // A row holds the MAC address in bytes 0-5, the board in 6-9 and the port in 10-13. The
    // numbers are copied out because they need not be aligned. A row never filled has board 0 and
    // cannot match.
    const BYTE* row = rows + i * RUNA_STATION_ROW;
    DWORD board, at;
    std::memcpy(&board, row + 6, 4);
    std::memcpy(&at, row + 10, 4);
    if (board == 1 && at == static_cast<DWORD>(port)) {
      std::memcpy(mac, row, 6);
      found = true;
    }
  }
  GlobalUnlock(g);
  return found;
}

}  // namespace runa

using namespace runa;

extern "C" {

LRESULT RUNAWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  on_reply(h, msg, wp, lp);
  // The window may be gone when on_reply returns, and then h must not reach the code below,
  // DefWindowProc included.
  if (!IsWindow(h)) return 0;
  switch (msg) {
    case WM_CREATE:
      load_menus(h);
      SetWindowPtr(h, RUNA_WW_QUERY, 0);
      return 0;
    case WM_PAINT: paint(h); return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (int id = RUNA_C_TITLE; id <= RUNA_C_CANCEL; ++id)
          if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
      break;
    case WM_COMMAND:
      // The high word is a control's notification code. A button click has code 0, so other
      // notifications stop here.
      if (HIWORD(lp) != 0) return 0;
      // Both tests are needed: cell 0 of a picture also arrives with lParam 0, and its id, below
      // 100, sends it to control().
      if (lp == 0 && static_cast<WORD>(wp) >= RUNA_CMD_CONFIG) on_menu_command(h, static_cast<WORD>(wp));
      else control(h, static_cast<WORD>(wp), lp);
      return 0;
    case WM_DESTROY: destroyed(h); break;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

// Returns the window still hidden, for the caller to show, or 0 after a message box; a null ip
// gives 0 without a box.
HWND RUNASTATUSCREATE(HINSTANCE inst, HWND parent, int16_t x, int16_t y, WORD model, const DWORD* ip, LPCSTR community) {
  if (!ip) return 0;
  bool failed = false;
  HWND h = CreateWindow(RUNA_STATUS_CLASS, "RUNa Status", WS_POPUPWINDOW | WS_DLGFRAME, x, y, 395, 225, parent, 0, inst, nullptr);
  HWND strip = 0;
  if (h) {
    // Zeroed, so no port has a station until a row is written. The sizes are 256 x 14 = 3584 and
    // 24 x 7 = 168 bytes.
    HGLOBAL stations = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, RUNA_STATION_ROWS * RUNA_STATION_ROW);
    HGLOBAL addresses = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, RUNA_ADDRESS_ENTRIES * RUNA_ADDRESS_ENTRY);
    SetWindowWord(h, RUNA_WW_STATIONS, stations);
    SetWindowWord(h, RUNA_WW_ADDRESSES, addresses);
    failed = !stations || !addresses;
    SetWindowWord(h, RUNA_WW_MODEL, model);
    strip = TITLECREATE(g_instance, h, 0, 5, 5, RUNA_C_TITLE, reinterpret_cast<const BYTE*>(ip), nullptr, community, "sysName");
    SetWindowWord(h, RUNA_WW_TITLE, strip);
    failed = failed || !strip;
    // Loaded before add_children, which creates SLOTVIEW windows. Results below 32 are error codes
    // and are stored as 0, so destroyed() does not hand one to FreeLibrary.
    const HINSTANCE lib = LoadLibrary("SLOTVIEW.DLL");
    if (lib < 32) MessageBox(parent, "LoadLibrary failed - SLOTVIEW.DLL", "RUNAStatusCreate", MB_OK);
    SetWindowWord(h, RUNA_WW_LIBRARY, lib < 32 ? 0 : lib);
    SetWindowWord(h, RUNA_WW_STAT, 0);
    SetWindowWord(h, RUNA_WW_PREVSTAT, 0);
    if (!add_children(h, model)) {
      WOOPSBOX(g_instance, RUNA_ERR_CREATE, h);
      failed = true;
    }
    if (!failed) {
      ST_SNMPIF_ADDRS addrs{};
      device_window::title_addresses(strip, addrs);
      char own[VCN_COMMUNITY + 32] = {};
      if (community) std::strncpy(own, community, sizeof own - 1);
      QUERYFNS_HANDLE q = NEWQUERYOBJSTRUCT(g_instance, own, &addrs);
      // Stored before the reference is requested, so destroyed() can delete the object if that
      // request fails.
      SetWindowPtr(h, RUNA_WW_QUERY, reinterpret_cast<LRESULT>(q));
      failed = !q || VCNNEWREFERENCE(h, *ip, own, RUNA_MSG_REFERENCE, RUNA_MSG_REFERENCE) != VCN_OK;
    }
  } else {
    failed = true;
  }
  if (!failed) return h;
  MessageBox(0, "Can't Create Window", "RUNa Status", MB_OK);
  if (strip && IsWindow(strip)) DestroyWindow(strip);
  // WM_DESTROY runs destroyed(), which frees the tables, menus, query object and library.
  if (h) DestroyWindow(h);
  return 0;
}

}  // extern "C"

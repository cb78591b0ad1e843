// OSKA24's status window: the create entry the platform calls, the children, the drawing, the
// pop-up menus, the commands and the clean-up.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "mib2win.h"
#include "rptwin.h"
#include "redundancy.h"
#include "slotview.h"
#include "status.h"
#include "title.h"
#include "widgets.h"

namespace oska24 {

namespace {

constexpr DWORD PORT_STYLE = WS_CHILD | WS_BORDER | SLOTVIEW_ROW | SLOTVIEW_FAREND | SLOTVIEW_NOHEADER;
constexpr WORD CHASSIS = 2;

// Module-wide: the address searched last (offered again by the next search, in any window) and
// whether a cell flashes after a search.
char g_source[18] = "00-00-00-00-00-00";
WORD g_flashing = 0;

void stop_flashing(HWND h) {
  if (HWND label = GetDlgItem(h, OSKA24_C_FLASHING)) {
    DestroyWindow(label);
    const Cell c = cell_of(byte_of(h, OSKA24_WB_SELPORT));
    if (HWND ctl = GetDlgItem(h, c.control)) SendMessage(ctl, WM_COMMAND, SLOTVIEW_CMD_FLASHSTOP, MAKELPARAM(c.index, 1));
  }
  ReleaseCapture();
  g_flashing = 0;
}

void ask_source(HWND h) {
  if (EDITONE(win_module_instance, "FINDSRCADDR", GetWindow(h, GW_OWNER), g_source, sizeof g_source, CHECK_ETHER_ADDR) != 1) return;
  if (IsWindow(h)) find_source(h, g_source);
}

HWND make_label(HWND h, WORD id, const char* text, int x, int y, int cx, DWORD style = 0) {
  return CreateWindow(HT_GET(), text, WS_CHILD | WS_VISIBLE | style, x, y, cx, 14, h, static_cast<HMENU>(id), win_module_instance,
                      nullptr);
}

// The children; false after box 1001 when a port control could not be made, false alone when
// another child could not.
bool make_children(HWND h, WORD model) {
  HINSTANCE inst = win_module_instance;
  if (!SHADOW_CREATE(inst, h, "DEVICE", OSKA24_C_DEVICE, 234, 74, 96, 19) ||
      !SHADOW_CREATE(inst, h, "Admin/Link", OSKA24_C_MODELABEL, 234, 99, 96, 19))
    return false;
  for (const auto& b : {std::pair{OSKA24_C_HELP, "Help"}, std::pair{OSKA24_C_CANCEL, "Cancel"}})
    if (!CreateWindow("button", b.second, WS_CHILD | BS_PUSHBUTTON, 254, b.first == OSKA24_C_HELP ? 125 : 158, 55, 20, h,
                      static_cast<HMENU>(b.first), inst, nullptr))
      return false;
  // "NUXA-2" stands above its cell, clear of the mode label.
  static constexpr PortRow ROWS[2] = {{OSKA24_C_ROW1, OSKA24_C_NUXA1, 124, 161, 161, "Port 12", "1", "NUXA-1", 25, 24, 28},
                                      {OSKA24_C_ROW2, OSKA24_C_NUXA2, 73, 108, 58, "Port 24", "13", "NUXA-2", 27, 26, 29}};
  return make_port_rows(h, model, ROWS, PORT_STYLE, "OSKA24 Status");
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  const RECT frame{11, 66, 229, 179};
  FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (byte_of(h, OSKA24_WB_LOCK) == 2)
    if (HICON lock = LoadIcon(win_module_instance, "LOCK")) DrawIcon(dc, 223, 30, lock);
  EndPaint(h, &ps);
}

// The four IP bytes of the title strip's address record; false when it has none.
bool ip_of(HWND h, BYTE* ip) {
  BYTE addrs[10] = {};
  if (TITLEGETADDRS(GetDlgItem(h, OSKA24_C_TITLE), addrs) != 0) return false;
  std::memcpy(ip, addrs + 6, 4);
  return true;
}

// An opener's result: shown when a window, box 1001 when not; 0 shows nothing.
void show_opened(HWND h, HWND w) {
  if (!w) return;
  if (IsWindow(w)) ShowWindow(w, SW_SHOW);
  else WOOPSBOX(win_module_instance, OSKA24_ERR_CREATE, h);
}

void open_system_group(HWND h) {
  char community[40] = {};
  BYTE ip[4] = {};
  VCNGETCMTYNAME(h, CHASSIS, community);
  if (!ip_of(h, ip)) return;
  show_opened(h, SNMP_GRP_CREATE_IP(win_module_instance, GetWindow(h, GW_OWNER), 10, 10, community, ip));
}

// The repeater MIB windows of RPTWIN: at port level for the selected port, titled "<model> Port", at
// device level titled with the model name; they read the channel-A community of this window's reference.
void open_repeater_window(HWND h, WORD command) {
  BYTE ip[4] = {};
  if (!ip_of(h, ip)) return;
  const bool port = command == OSKA24_CMD_PORT_STATS || command == OSKA24_CMD_PORT_GRAPH || command == OSKA24_CMD_PORT_ALARMS ||
                    command == OSKA24_CMD_PORT_SOURCES;
  const WORD selected = port ? byte_of(h, OSKA24_WB_SELPORT) : 0, level = port ? 2 : 0;
  char title[32] = {};
  std::snprintf(title, sizeof title, port ? "%s Port" : "%s", model_name(model_of(h)));
  HINSTANCE inst = win_module_instance;
  HWND w = 0;
  switch (command) {
    case OSKA24_CMD_PORT_STATS:
    case OSKA24_CMD_DEV_STATS: w = RPTWIN_STATISTICS(h, inst, 40, 20, port, selected, level, 3, ip, title); break;
    case OSKA24_CMD_PORT_GRAPH:
    case OSKA24_CMD_DEV_GRAPH: w = RPTWIN_PERFGRAPH(h, inst, 20, 20, port, selected, level, 3, ip, title); break;
    case OSKA24_CMD_PORT_ALARMS:
    case OSKA24_CMD_DEV_ALARMS: w = RPTWIN_ALARMLIMITS(h, inst, 10, 10, port, selected, level, 3, ip, title); break;
    case OSKA24_CMD_PORT_SOURCES: w = RPTWIN_SOURCEADDRESSING(h, inst, 20, 20, 1, selected, 3, ip); break;
    default: return;
  }
  show_opened(h, w);
}

void port_click(HWND h, WORD id, int index) {
  if (index < 1) return;
  set_byte(h, OSKA24_WB_SELPORT, static_cast<BYTE>(port_of(id, index)));
  RECT cell{};
  SLOTVIEW_PORTARG ask{};
  ask.port = static_cast<WORD>(index);
  ask.rect = &cell;
  SendMessage(GetDlgItem(h, id), WM_COMMAND, SLOTVIEW_CMD_GETPORTRECT, reinterpret_cast<LPARAM>(&ask));
  POPMENU(win_module_instance, &cell, h, "Oska24PortMenu");
}

void mode_menu(HWND h) {
  HMENU menu = LoadMenu(win_module_instance, "Oska24StatusMenu");
  if (!menu) return;
  POINT at{234, 99};
  ClientToScreen(h, &at);
  TrackPopupMenu(GetSubMenu(menu, 0), 0, at.x, at.y, 0, h, nullptr);
  DestroyMenu(menu);
}

void control(HWND h, WORD id, LPARAM lp) {
  switch (id) {
    case OSKA24_C_DEVICE: POPDOWNMENU(win_module_instance, GetDlgItem(h, id), h, "Oska24DevMenu"); return;
    case OSKA24_C_MODELABEL: mode_menu(h); return;
    case OSKA24_C_HELP: HELP(h, OSKA24_HELP_TOPIC, OSKA24_HELP_NAME); return;
    case OSKA24_C_CANCEL: PostMessage(h, WM_CLOSE, 0, 0); return;
    case OSKA24_C_ROW1:
    case OSKA24_C_ROW2:
    case OSKA24_C_NUXA1:
    case OSKA24_C_NUXA2: port_click(h, id, static_cast<int16_t>(LOWORD(lp))); return;
    default: return;
  }
}

void menu_command(HWND h, WORD id) {
  if (mode_of(id)) {
    choose_mode(h, id);
    return;
  }
  switch (id) {
    case OSKA24_CMD_PORT_ENABLE: set_port_admin(h, 2); return;
    case OSKA24_CMD_PORT_DISABLE: set_port_admin(h, 1); return;
    case OSKA24_CMD_LOCK: lock_or_unlock(h); return;
    case OSKA24_CMD_FIND_SOURCE: ask_source(h); return;
    case OSKA24_CMD_PORT_NAME: ask_port_text(h, true); return;
    case OSKA24_CMD_PORT_TYPE: ask_port_text(h, false); return;
    case OSKA24_CMD_SYSTEM_GROUP: open_system_group(h); return;
    case OSKA24_CMD_PORT_STATS:
    case OSKA24_CMD_PORT_GRAPH:
    case OSKA24_CMD_PORT_ALARMS:
    case OSKA24_CMD_PORT_SOURCES:
    case OSKA24_CMD_DEV_STATS:
    case OSKA24_CMD_DEV_GRAPH:
    case OSKA24_CMD_DEV_ALARMS: open_repeater_window(h, id); return;
    case OSKA24_CMD_REDUNDANCY: {
      BYTE ip[4] = {};
      if (ip_of(h, ip)) show_opened(h, OSKA24REDUNDANCY_CREATE(win_module_instance, h, 0, 0, model_of(h), ip));
      return;
    }
    default: return;
  }
}

void destroyed(HWND h) {
  const int16_t r = VCNDELETEREFERENCE(h);
  if (r != VCN_OK) {
    char text[256] = {};
    VCNTRANSLATEERROR(r, text, 255);
  }
  // The port controls go before their library: children get WM_DESTROY after their parent.
  for (WORD id : {OSKA24_C_ROW1, OSKA24_C_ROW2, OSKA24_C_NUXA1, OSKA24_C_NUXA2})
    if (HWND c = GetDlgItem(h, id)) DestroyWindow(c);
  if (const HINSTANCE lib = word_of(h, OSKA24_WW_LIBRARY); lib >= 32) FreeLibrary(lib);
  SetWindowWord(h, OSKA24_WW_LIBRARY, 0);
  if (QUERYFNS_HANDLE q = query_of(h)) DELETEQUERYOBJ(q);
  SetWindowPtr(h, OSKA24_WW_QUERY, 0);
}

void created(HWND h) {
  for (int at = 8; at < OSKA24_STATUS_EXTRA; at += 2) SetWindowWord(h, at, 0);
  SetWindowPtr(h, OSKA24_WW_QUERY, 0);
  SetWindowWord(h, OSKA24_WW_MODE, OSKA24_MODE_ADMINLINK);
}

}  // namespace

bool board_has(HWND h, LONG port) { return port >= 1 && port <= PORTS && GetDlgItem(h, cell_of(static_cast<int>(port)).control); }

void flash_selected_port(HWND h) {
  const int port = byte_of(h, OSKA24_WB_SELPORT);
  if (!board_has(h, port)) {
    WOOPSBOX(win_module_instance, OSKA24_ERR_SOURCE, h);
    return;
  }
  const Cell c = cell_of(port);
  if (HWND ctl = GetDlgItem(h, c.control)) SendMessage(ctl, WM_COMMAND, SLOTVIEW_CMD_FLASHSTART, MAKELPARAM(c.index, 1));
  HWND label = GetDlgItem(h, OSKA24_C_FLASHING);
  if (!label) {
    label = make_label(h, OSKA24_C_FLASHING, "Source Ports\r\nare Flashing.\r\nClick to stop.", 232, 4, 100, 1);
    if (!label) {
      WOOPSBOX(win_module_instance, OSKA24_ERR_MEMORY, h);
    } else {
      SetWindowPos(label, 0, 232, 4, 100, 44, SWP_NOZORDER | SWP_NOACTIVATE);
      HELVTEXT_COLOR_SET(label, RGB(255, 0, 0));
      ShowWindow(label, SW_SHOWNA);
      UpdateWindow(label);
    }
  }
  SetCapture(h);
  g_flashing = 1;
}

void status_title(WORD model, char* out, int size) { std::snprintf(out, static_cast<size_t>(size), "%s Status", model_name(model)); }

}  // namespace oska24

using namespace oska24;

extern "C" {

LRESULT OSKA24STATUSWINDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (on_reply(h, msg, wp, lp)) return 0;
  switch (msg) {
    case WM_CREATE: created(h); return 0;
    case WM_PAINT: paint(h); return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (int id = OSKA24_C_TITLE; id <= OSKA24_C_LAST; ++id)
          if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
      break;
    case WM_COMMAND:
      if (LOWORD(lp)) control(h, static_cast<WORD>(wp), lp);
      else menu_command(h, static_cast<WORD>(wp));
      return 0;
    case WM_LBUTTONDOWN:
      if (g_flashing) stop_flashing(h);
      break;
    case WM_DESTROY: destroyed(h); break;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

HWND OSKA24_22_STATUS_CREATE(HINSTANCE inst, HWND parent, int16_t x, int16_t y, WORD model, const DWORD* ip, LPCSTR community) {
  const HINSTANCE lib = LoadLibrary("SLOTVIEW.DLL");
  if (lib < 32) MessageBox(parent, "LoadLibrary failed SLOTVIEW.DLL", "OSKASTAT", MB_OK);
  HWND h = CreateWindow(OSKA24_STATUS_CLASS, "", WS_POPUPWINDOW | WS_DLGFRAME, x, y, 337, 203, parent, 0, inst, nullptr);
  char title[32] = {};
  status_title(model, title, sizeof title);
  if (!h) {
    if (lib >= 32) FreeLibrary(lib);
    FAULTSRV("Can't Create Window", title);
    return 0;
  }
  SetWindowWord(h, OSKA24_WW_MODEL, model);
  SetWindowText(h, title);
  if (lib >= 32) SetWindowWord(h, OSKA24_WW_LIBRARY, lib);
  int16_t reference = VCN_OK;
  bool made = false;
  char own[64] = {};
  if (community) std::strncpy(own, community, sizeof own - 1);
  if (lib >= 32 && ip) {
    HWND strip = TITLECREATE(win_module_instance, h, 0, 1, 0, OSKA24_C_TITLE, reinterpret_cast<const BYTE*>(ip), nullptr, own,
                             "sysName");
    ST_SNMPIF_ADDRS addrs{};
    if (device_window::title_addresses(strip, addrs)) {
      if (QUERYFNS_HANDLE q = NEWQUERYOBJSTRUCT(win_module_instance, own, &addrs)) {
        SetWindowPtr(h, OSKA24_WW_QUERY, reinterpret_cast<LRESULT>(q));
        if (make_children(h, model)) {
          reference = VCNNEWREFERENCE(h, *ip, own, OSKA24_MSG_REFERENCE, OSKA24_MSG_REFERENCE);
          made = reference == VCN_OK;
        }
      }
    }
  }
  if (made) return h;
  FAULTSRV("Can't Create Window", title);
  if (reference != VCN_OK) {
    char text[256] = {};
    VCNTRANSLATEERROR(reference, text, 255);
    FAULTSRV(text, title);
  }
  DestroyWindow(h);
  return 0;
}

}  // extern "C"

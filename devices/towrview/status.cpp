// The stack status window: the create entry the platform calls, the window procedure, the hub rows and
// stack controls, the pop-up menus and the commands they give.
#include <cstring>

#include "ask.h"
#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "levels.h"
#include "levelwins.h"
#include "mib2win.h"
#include "slotview.h"
#include "stack.h"
#include "title.h"
#include "widgets.h"

namespace towrview {

HINSTANCE g_instance = 0;

namespace {

constexpr WORD HELP_TOPIC = 115;
constexpr int WIDTH = 500, HEIGHT = 90;
constexpr int CELL_CX = 22, CELL_CY = 14;
constexpr DWORD ROW_STYLE = SLOTVIEW_ROW | SLOTVIEW_FAREND | SLOTVIEW_NOHEADER | SLOTVIEW_CELLSIZE;
const COLORREF WHITE = RGB(255, 255, 255);

HWND make_ports(HWND h, int id, int x, int y, int ports, bool enabled) {
  const DWORD shown = IsWindowVisible(h) ? WS_VISIBLE : 0;
  HWND c = CreateWindow(SLOTVIEW_CLASS, "TowrView Status", WS_CHILD | WS_BORDER | shown | ROW_STYLE, x, y, CELL_CX, CELL_CY, h,
                        static_cast<HMENU>(id), g_instance, nullptr);
  if (!c) return 0;
  SendMessage(c, WM_COMMAND, SLOTVIEW_CMD_SETNUMPORTS, ports);
  if (!enabled) EnableWindow(c, FALSE);
  return c;
}

HWND make_label(HWND h, int id, const char* text, int x, int y, int cx) {
  const DWORD shown = IsWindowVisible(h) ? WS_VISIBLE : 0;
  return CreateWindow(HT_GET(), text, WS_CHILD | shown | 1, x, y, cx, 14, h, static_cast<HMENU>(id), g_instance, nullptr);
}

HWND make_number(HWND h, int hub, int y) {
  const char digit[2] = {static_cast<char>('0' + hub), 0};
  HWND c = SHADOW_CREATE(g_instance, h, digit, static_cast<int16_t>(MARU_C_HUBNUMBER + hub), 14, static_cast<int16_t>(y), 20, 20);
  if (c && IsWindowVisible(h)) ShowWindow(c, SW_SHOWNA);
  return c;
}

// Hub k's controls; false (after box 1001) when one could not be made.
bool make_hub(HWND h, int k, HubRecord& r, int16_t* l) {
  auto failed = [&] {
    WOOPSBOX(g_instance, MARU_ERR_CREATE, h);
    return false;
  };
  if (static_cast<int>(r.ports) > ONE_ROW_PORTS) {
    if (!(r.upper = make_ports(h, MARU_C_UPPER + k, 55, l[L_ROW + k], 12, true))) return failed();
    if (!(r.e2 = make_ports(h, MARU_C_E2 + k, 339, l[L_ONEPORT + k], 1, false))) return failed();
    if (!make_label(h, MARU_C_LABEL24 + k, "24", 40, l[L_ROWLABEL + k], 15) ||
        !make_label(h, MARU_C_LABEL13 + k, "13", 322, l[L_ROWLABEL + k], 15) ||
        !make_label(h, MARU_C_LABELE2 + k, "E2", 365, l[L_ONELABEL + k], 20))
      return failed();
    if (!(r.number_label = make_number(h, k, l[L_NUMBER + k]))) return failed();
    lower_after_upper_row(l, k);
  } else if (!(r.number_label = make_number(h, k, l[L_NUMBER + k] - 7))) {
    return failed();
  }
  if (!(r.lower = make_ports(h, MARU_C_LOWER + k, 55, l[L_ROW + k], 12, true))) return failed();
  if (!(r.e1 = make_ports(h, MARU_C_E1 + k, 339, l[L_ONEPORT + k], 1, false))) return failed();
  if (!make_label(h, MARU_C_LABEL12 + k, "12", 40, l[L_ROWLABEL + k], 15) ||
      !make_label(h, MARU_C_LABEL1 + k, "1", 322, l[L_ROWLABEL + k], 15) ||
      !make_label(h, MARU_C_LABELE1 + k, "E1", 365, l[L_ONELABEL + k], 20))
    return failed();
  next_hub_below(l, k);
  return true;
}

void make_stack_controls(HWND h, const int16_t* l) {
  HWND stack = SHADOW_CREATE(g_instance, h, "Whole STACK", MARU_C_STACK, 390, 35, 100, 19);
  HWND mode = SHADOW_CREATE(g_instance, h, mode_label(byte_of(h, MARU_WB_MODE)), MARU_C_MODELABEL, 390, 60, 100, 19);
  set_word(h, MARU_WW_STACKLABEL, stack);
  set_word(h, MARU_WW_MODELABEL, mode);
  CREATEPUSHBUTTON(h, const_cast<char*>("Help"), 410, l[L_HELP], MARU_C_HELP, 0);
  CREATEPUSHBUTTON(h, const_cast<char*>("Cancel"), 410, l[L_CANCEL], MARU_C_CANCEL, 0);
  for (int id = MARU_C_STACK; id <= MARU_C_CANCEL; ++id)
    if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
}

void destroy(HWND h, int id) {
  if (HWND c = GetDlgItem(h, id); c && GetParent(c) == h) DestroyWindow(c);
}

void open_system_group(HWND h) {
  char c[40] = {};
  BYTE addrs[10] = {};
  HWND w = 0;
  if (community(h, CHASSIS, c) && TITLEGETADDRS(GetDlgItem(h, MARU_C_TITLE), addrs) == 0)
    w = SNMP_GRP_CREATE_IP(g_instance, h, 10, 10, c, addrs + 6);
  if (w)
    ShowWindow(w, SW_SHOW);
  else
    WOOPSBOX(g_instance, MARU_ERR_CREATE, h);
}

// The statistics or graph window of the selected port or hub, or of the whole stack; named by the
// selected hub's model (hub 1's for the stack).
void open_level_window(HWND h, WORD command) {
  BYTE addrs[10] = {};
  const bool stack = command == MARU_CMD_STACK_GRAPH || command == MARU_CMD_STACK_STATS;
  const WORD hub = stack ? 0 : byte_of(h, MARU_WB_SELHUB), port = byte_of(h, MARU_WB_SELPORT);
  const auto model = static_cast<WORD>(hub_record(h, stack ? 1 : hub).model);
  HWND w = 0;
  if (TITLEGETADDRS(GetDlgItem(h, MARU_C_TITLE), addrs) == 0) {
    const BYTE* ip = addrs + 6;
    switch (command) {
      case MARU_CMD_PORT_STATS: w = MARU_STATSCREATE(h, g_instance, 30, 30, model, hub, port, 0, LEVEL_PORT, ip); break;
      case MARU_CMD_HUB_STATS: w = MARU_STATSCREATE(h, g_instance, 60, 50, model, hub, 0, 0, LEVEL_HUB, ip); break;
      case MARU_CMD_STACK_STATS: w = MARU_STATSCREATE(h, g_instance, 90, 70, model, 0, 0, 0, LEVEL_STACK, ip); break;
      case MARU_CMD_PORT_GRAPH: w = MARUPERFGRAPHCREATE(g_instance, h, 20, 20, model, hub, port, LEVEL_PORT, ip); break;
      case MARU_CMD_HUB_GRAPH: w = MARUPERFGRAPHCREATE(g_instance, h, 50, 40, model, hub, 0, LEVEL_HUB, ip); break;
      default: w = MARUPERFGRAPHCREATE(g_instance, h, 70, 60, model, 0, 0, LEVEL_STACK, ip); break;
    }
  }
  if (w)
    ShowWindow(w, SW_SHOW);
  else
    WOOPSBOX(g_instance, MARU_ERR_CREATE, h);
}

void port_click(HWND h, int id, int index) {
  if (index < 0) return;
  if (index == 0) {
    POPDOWNMENU(g_instance, GetDlgItem(h, MARU_C_STACK), h, "maruWholeStackMenu");
    return;
  }
  const Selection s = selection_of(id, index, static_cast<int>(hub_record(h, (id - MARU_C_LOWER - 1) % 5 + 1).ports));
  set_byte(h, MARU_WB_SELHUB, static_cast<BYTE>(s.hub));
  set_byte(h, MARU_WB_SELPORT, static_cast<BYTE>(s.port));
  RECT cell{};
  SLOTVIEW_PORTARG ask{};
  ask.port = static_cast<WORD>(index);
  ask.rect = &cell;
  SendMessage(GetDlgItem(h, id), WM_COMMAND, SLOTVIEW_CMD_GETPORTRECT, reinterpret_cast<LPARAM>(&ask));
  POPMENU(g_instance, &cell, h, "MARUPortMenu");
}

void command(HWND h, WORD id, LPARAM lp) {
  if (id > MARU_C_CANCEL && id <= MARU_C_E2 + MARU_HUBS) {
    port_click(h, id, static_cast<int16_t>(LOWORD(lp)));
    return;
  }
  if (id > MARU_C_HUBNUMBER && id <= MARU_C_HUBNUMBER + MARU_HUBS) {
    set_byte(h, MARU_WB_SELHUB, static_cast<BYTE>(id - MARU_C_HUBNUMBER));
    set_byte(h, MARU_WB_SELPORT, 0);
    POPDOWNMENU(g_instance, GetDlgItem(h, id), h, "maruZoomMenu");
    return;
  }
  if (id >= MARU_C_STACK && id <= MARU_C_CANCEL) {
    switch (id) {
      case MARU_C_STACK: POPDOWNMENU(g_instance, GetDlgItem(h, id), h, "maruWholeStackMenu"); return;
      case MARU_C_MODELABEL: POPDOWNMENU(g_instance, GetDlgItem(h, id), h, "maruAdminLinkStatsMenu"); return;
      case MARU_C_HELP: HELP(h, HELP_TOPIC, MARU_HELP_NAME); return;
      case MARU_C_CANCEL: SendMessage(h, WM_CLOSE, 0, 0); return;
      default: return;
    }
  }
  if (id >= MARU_MODE_ERRORS && id <= MARU_MODE_LINK && id != 135) {
    choose_mode(h, static_cast<BYTE>(id));
    return;
  }
  switch (id) {
    case MARU_CMD_PORT_NAME: case MARU_CMD_PORT_TYPE: case MARU_CMD_HUB_NAME: case MARU_CMD_HUB_TYPE: ask_text(h, id); return;
    case MARU_CMD_PORT_ENABLE: set_port_admin(h, 2); return;
    case MARU_CMD_PORT_DISABLE: set_port_admin(h, 1); return;
    case MARU_CMD_HUB_ENABLE: enable_hub_ports(h); return;
    case MARU_CMD_SYSTEM_GROUP: open_system_group(h); return;
    case MARU_CMD_PORT_STATS: case MARU_CMD_PORT_GRAPH: case MARU_CMD_HUB_STATS: case MARU_CMD_HUB_GRAPH:
    case MARU_CMD_STACK_GRAPH: case MARU_CMD_STACK_STATS:
      open_level_window(h, id);
      return;
    default: return;
  }
}

void destroyed(HWND h) {
  if (QUERYFNS_HANDLE q = query_of(h)) DELETEQUERYOBJ(q);
  SetWindowPtr(h, MARU_WL_QUERY, 0);
  destroy(h, MARU_C_TITLE);
  if (!word_of(h, MARU_WW_ABNORMAL)) {
    VCNDELETEREFERENCE(h);
    // The port controls go before their library: children get WM_DESTROY after their parent.
    for (int id = MARU_C_STACK; id <= MARU_C_LAST + 1; ++id) destroy(h, id);
    if (HINSTANCE lib = word_of(h, MARU_WW_LIBRARY); lib >= 32) FreeLibrary(lib);
    for (int w : {MARU_WW_HUBS, MARU_WW_LAYOUT})
      if (HGLOBAL b = word_of(h, w)) GlobalFree(b);
    HELP_END(h, MARU_HELP_NAME);
    if (const WORD n = GetClassWord(h, MARU_CW_COUNT)) SetClassWord(h, MARU_CW_COUNT, static_cast<WORD>(n - 1));
  }
  set_word(h, MARU_WW_LIBRARY, 0);
  set_word(h, MARU_WW_HUBS, 0);
  set_word(h, MARU_WW_LAYOUT, 0);
  SetClassWord(h, MARU_CW_LAST, 0);
  SetClassWord(h, MARU_CW_STARTING, 0);
  SetCursor(LoadCursor(0, IDC_ARROW));
}

void created(HWND h) {
  for (int at = 0; at < MARU_STATUS_EXTRA; at += 2) set_word(h, at, 0);
  SetWindowPtr(h, MARU_WL_QUERY, 0);
  set_byte(h, MARU_WB_MODE, MARU_MODE_ADMINLINK);
  set_byte(h, MARU_WB_SUBMODE, MARU_MODE_ADMINLINK);
  set_byte(h, MARU_WB_WALKHUB, 1);
  set_byte(h, MARU_WB_NUMHUBS, 1);
  set_byte(h, MARU_WB_RESTORE, 1);
}

// Ends a failed creation: the window goes without releasing what it never held.
HWND abandon(HWND h) {
  SetCursor(LoadCursor(0, IDC_ARROW));
  SetClassWord(h, MARU_CW_LAST, 0);
  SetClassWord(h, MARU_CW_STARTING, 0);
  set_word(h, MARU_WW_ABNORMAL, 1);
  DestroyWindow(h);
  return 0;
}

}  // namespace

HubRecord hub_record(HWND h, int hub) {
  Locked<HubRecord> t(h, MARU_WW_HUBS);
  return t && hub >= 1 && hub <= MARU_HUBS ? t.get()[hub - 1] : HubRecord{};
}

bool community(HWND h, WORD code, char out[40]) { return reference_community(h, code, out); }

void set_label_colour(HWND label, COLORREF c) {
  if (label) HELVTEXT_BKGRD_COLORSET(label, c);
}

void make_hub_controls(HWND h) {
  Locked<HubRecord> t(h, MARU_WW_HUBS);
  Locked<int16_t> l(h, MARU_WW_LAYOUT);
  if (!t || !l) return;
  for (int k = 1; k <= MARU_HUBS; ++k)
    if (t.get()[k - 1].present) make_hub(h, k, t.get()[k - 1], l.get());
  if (!GetDlgItem(h, MARU_C_STACK)) make_stack_controls(h, l.get());
}

void remove_hub_controls(HWND h) {
  Locked<HubRecord> t(h, MARU_WW_HUBS);
  for (int k = 1; k <= MARU_HUBS; ++k) {
    destroy(h, MARU_C_HUBNUMBER + k);
    for (int base : {MARU_C_LOWER, MARU_C_E1, MARU_C_LABEL12, MARU_C_LABEL1, MARU_C_LABELE1, MARU_C_UPPER, MARU_C_E2,
                     MARU_C_LABEL24, MARU_C_LABEL13, MARU_C_LABELE2})
      destroy(h, base + k);
    if (t) {
      HubRecord& r = t.get()[k - 1];
      r.number_label = r.lower = r.upper = r.e1 = r.e2 = 0;
    }
  }
}

HWND cell_control(HWND h, int hub, int port, int& index) {
  if (hub < 1 || hub > MARU_HUBS) return 0;
  const Cell c = cell_of(hub, port, static_cast<int>(hub_record(h, hub).ports));
  index = c.index;
  HWND w = GetDlgItem(h, c.control);
  return w && GetParent(w) == h ? w : 0;
}

void send_display_mode(HWND h, WORD mode) {
  set_word(h, MARU_WW_SVMODE, mode);
  // Every hub's controls: with a gap in the board map the first n records are not the n hubs.
  Locked<HubRecord> t(h, MARU_WW_HUBS);
  if (!t) return;
  for (int k = 0; k < MARU_HUBS; ++k) {
    const HubRecord& r = t.get()[k];
    for (WORD c : {r.lower, r.upper, r.e1, r.e2})
      if (c) SendMessage(c, WM_COMMAND, SLOTVIEW_CMD_SETMODE, mode);
  }
}

}  // namespace towrview

using namespace towrview;

extern "C" {

WIN_EXPORT HWND MARUSTATUSCREATE(HINSTANCE inst, HWND parent, WORD flag, int16_t x, int16_t y, const DWORD* ip,
                                 LPCSTR community) {
  // Another status window still in its start-up walk refuses a second one.
  if (HWND other = FindWindow(MARU_STATUS_CLASS, MARU_STATUS_TITLE)) {
    if (GetClassWord(other, MARU_CW_LAST) &&
        (GetClassWord(other, MARU_CW_STARTING) || !byte_of(GetClassWord(other, MARU_CW_LAST), MARU_WB_WALKED)))
      return 0;
  }
  SetCursor(LoadCursor(0, IDC_WAIT));
  HWND h = CreateWindow(MARU_STATUS_CLASS, MARU_STATUS_TITLE, WS_POPUPWINDOW | WS_DLGFRAME, x, y, WIDTH, HEIGHT, parent, 0, inst,
                        nullptr);
  if (!h) {
    SetCursor(LoadCursor(0, IDC_ARROW));
    return 0;
  }
  SetClassWord(h, MARU_CW_LAST, h);
  SetClassWord(h, MARU_CW_STARTING, 1);
  set_word(h, MARU_WW_ABNORMAL, 1);
  HWND strip = TITLECREATENOLOC(g_instance, h, 0, 0, 0, MARU_C_TITLE, reinterpret_cast<const BYTE*>(ip), nullptr,
                                const_cast<char*>(community), "sysDescr");
  if (!strip) return abandon(h);
  QUERYFNS_HANDLE q = nullptr;
  if (ST_SNMPIF_ADDRS addrs{}; device_window::title_addresses(strip, addrs)) {
    q = NEWQUERYOBJSTRUCT(g_instance, const_cast<char*>(community), &addrs);
  }
  if (!q) {
    FAULTSRV("Can't Create Comm Class public", MARU_STATUS_TITLE);
    return abandon(h);
  }
  SetWindowPtr(h, MARU_WL_QUERY, reinterpret_cast<LRESULT>(q));
  set_word(h, MARU_WW_ABNORMAL, 0);
  // Cascade.
  if (const WORD n = GetClassWord(h, MARU_CW_COUNT)) {
    SetClassWord(h, MARU_CW_COUNT, static_cast<WORD>(n + 1));
    SetWindowPos(h, 0, x + 15 * (n + 1), y + 15 * (n + 1), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetClassWord(h, MARU_CW_COUNT, 1);
  }
  const HINSTANCE lib = LoadLibrary("SLOTVIEW.DLL");
  if (lib < 32) {
    MessageBox(parent, "LoadLibrary failed SLOTVIEW.DLL", "MARUSTAT", MB_OK);
    DestroyWindow(h);
    return 0;
  }
  set_word(h, MARU_WW_LIBRARY, lib);
  set_word(h, MARU_WW_FLAG, flag);
  set_word(h, MARU_WW_BOARDMAP, 0);
  SETCOMMUNITYNAME(q, const_cast<char*>(community));
  const HGLOBAL hubs = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, HUB_TABLE_BYTES);
  set_word(h, MARU_WW_HUBS, hubs);
  const HGLOBAL layout = hubs ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, LAYOUT_BYTES) : 0;
  set_word(h, MARU_WW_LAYOUT, layout);
  bool filled = false;
  if (layout)
    if (Locked<int16_t> l(h, MARU_WW_LAYOUT); l) {
      initial_layout(l.get());
      filled = true;
    }
  if (!filled || !Locked<HubRecord>(h, MARU_WW_HUBS)) {
    WOOPSBOX(g_instance, MARU_ERR_LOWMEMORY, h);
    DestroyWindow(h);
    return 0;
  }
  DWORD address;
  std::memcpy(&address, ip, 4);
  const int16_t r = VCNNEWREFERENCE(h, address, const_cast<char*>(community), MARU_MSG_REFERENCE, MARU_MSG_REFERENCE);
  if (r == VCN_OK) return h;
  char text[128] = {};
  VCNTRANSLATEERROR(r, text, 100);
  FAULTSRV(text, MARU_STATUS_TITLE);
  DestroyWindow(h);
  return 0;
}

WIN_EXPORT LRESULT MARUSTATUSWINDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_CREATE && msg != WM_DESTROY && GetClassWord(h, MARU_CW_STARTING) && GetClassWord(h, MARU_CW_LAST) == h)
    SetCursor(LoadCursor(0, IDC_WAIT));
  const auto id = static_cast<WORD>(wp);
  switch (msg) {
    case WM_CREATE: created(h); return 0;
    case MARU_MSG_REFERENCE: on_reference(h, wp); return 0;
    case MARU_MSG_MAP_VALUE: {
      WORD map;
      std::memcpy(&map, reinterpret_cast<const void*>(lp), 2);
      on_board_map(h, map);
      return 0;
    }
    case MARU_MSG_MAP_ERROR: on_board_map_error(h); return 0;
    case MARU_MSG_COUNT_VALUE: {
      DWORD n;
      std::memcpy(&n, reinterpret_cast<const void*>(lp), 4);
      on_port_count(h, id, n);
      return 0;
    }
    case MARU_MSG_COUNT_DONE: on_port_count_done(h, false); return 0;
    case MARU_MSG_COUNT_ERROR: on_port_count_done(h, true); return 0;
    case MSG_WALK_NEXT: walk_hub(h); return 0;
    case MSG_OPEN_FAILED: end_failed_open(h); return 0;
    case MARU_MSG_STATE_VALUE: set_byte(h, MARU_WB_CHANGED, 1); return 0;
    case MARU_MSG_STATE_DONE: on_state_done(h, static_cast<int16_t>(wp)); return 0;
    case MARU_MSG_STATE_ERROR: on_state_error(h, static_cast<int16_t>(wp)); return 0;
    case MARU_MSG_PORTINFO_VALUE: {
      double v;
      std::memcpy(&v, reinterpret_cast<const void*>(lp), sizeof v);
      on_percent(h, id, v);
      return 0;
    }
    case MARU_MSG_PORTTEXT_VALUE: on_port_text(h, id, reinterpret_cast<const void*>(lp)); return 0;
    case MARU_MSG_PORTTEXT_ERROR: WOOPSBOX(g_instance, MARU_ERR_RECEIVE, h); return 0;
    case MARU_MSG_HUBTEXT_VALUE: on_hub_text(h, id, reinterpret_cast<const void*>(lp)); return 0;
    case MARU_MSG_SET_FAILED: WOOPSBOX(g_instance, MARU_ERR_SET, h); return 0;
    case WM_COMMAND:
      if (HIWORD(lp) == 0) command(h, id, lp);
      return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (int c = 1; c <= MARU_C_LAST; ++c)
          if (HWND child = GetDlgItem(h, c)) ShowWindow(child, SW_SHOWNA);
      break;
    case WM_PAINT: {
      // Nothing is drawn, but the background is erased (BeginPaint), so the window does not show
      // what lay beneath it.
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_MOVE: ValidateRect(h, nullptr); return 0;
    case WM_DESTROY: destroyed(h); return 0;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"

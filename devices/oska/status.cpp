// OSKA's status window: the create entry the platform calls, the window procedure with its children
// and painting, the board pictures, the pop-up menus, the SETs they send and the error boxes.
#include <cstring>

#include "alarms.h"
#include "faultbox.h"
#include "graph.h"
#include "stats.h"
#include "handylib.h"
#include "summary.h"
#include "timerstats.h"
#include "mib2win.h"
#include "open_windows.h"
#include "prompt.h"
#include "redundancy.h"
#include "slotview.h"
#include "snmpif.h"
#include "status.h"
#include "title.h"
#include "widgets.h"

namespace oska {

HINSTANCE g_instance = 0;

namespace {

constexpr WORD HELP_TOPIC = 1648;
constexpr int WIDTH = 337, HEIGHT = 203;
constexpr POINT SLOT_AT[OSKA_SLOTS] = {{26, 125}, {67, 70}, {124, 70}};
// The pictures' port cells: a main board of twelve ports fits the chassis frame.
constexpr int CELL_CX = 13, CELL_CY = 26;

controls_common::OpenWindows& windows() {
  static controls_common::OpenWindows open;
  return open;
}

struct Label {
  int id;
  const char* text;
  int x, y, cx, cy;
};
// The labels a board's picture brings (they stay when the picture goes).
constexpr Label BOARD1_LABELS[] = {{OSKA_C_BOARD1_PORT, "Port  12", 28, 163, 45, 14}, {OSKA_C_BOARD1_NUMBER, "1", 163, 163, 16, 14}};
constexpr Label BOARD2_LABELS[] = {{OSKA_C_BOARD2_PORT, "Port 13", 71, 108, 35, 14}};
constexpr Label BOARD3_LABELS[] = {{OSKA_C_BOARD3_PORT, "Port 14", 129, 108, 35, 14}};

void add_labels(HWND h, int board_index) {
  auto add = [&](const Label* labels, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const Label& l = labels[i];
      if (GetDlgItem(h, l.id)) continue;
      CreateWindow(HT_GET(), l.text, WS_CHILD | WS_VISIBLE | 1, l.x, l.y, l.cx, l.cy, h, static_cast<HMENU>(l.id),
                   g_instance, nullptr);
    }
  };
  if (board_index == 0) add(BOARD1_LABELS, std::size(BOARD1_LABELS));
  if (board_index == 1) add(BOARD2_LABELS, std::size(BOARD2_LABELS));
  if (board_index == 2) add(BOARD3_LABELS, std::size(BOARD3_LABELS));
}

bool add_children(HWND h) {
  if (!SHADOW_CREATE(g_instance, h, "Whole OSKA", OSKA_C_WHOLE, 235, 19, 94, 19)) return false;
  const struct {
    int id;
    const char* text;
    int x, y, cx, cy;
    DWORD style;
  } specs[] = {
      {OSKA_C_STATUS, "Status", 232, 48, 100, 17, BS_RADIOBUTTON},
      {OSKA_C_COLLISIONS, "% Collisions", 232, 65, 100, 17, BS_RADIOBUTTON},
      {OSKA_C_HELP, "Help", 254, 119, 55, 20, BS_PUSHBUTTON},
      {OSKA_C_CANCEL, "Cancel", 254, 141, 55, 20, BS_PUSHBUTTON},
  };
  for (const auto& s : specs)
    if (!CreateWindow("button", s.text, WS_CHILD | s.style, s.x, s.y, s.cx, s.cy, h, static_cast<HMENU>(s.id), g_instance,
                      nullptr))
      return false;
  return true;
}

void paint(HWND h, HDC dc) {
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT top{1, 56, 1 + 228, 66}, left{1, 56, 11, 56 + 122};
  FillRect(dc, &top, black);
  FillRect(dc, &left, black);
  const RECT chassis{11, 66, 229, 179}, modes{230, 47, 334, 83};
  FrameRect(dc, &chassis, black);
  FrameRect(dc, &modes, black);
}

void set_integer(HWND h, WORD id, DWORD value, BYTE first, BYTE second) {
  send_set(h, GetDlgItem(h, OSKA_C_TITLE), id, &value, first, second, OSKA_TXT_CAPTION);
}

void rename_board(HWND h, int board) {
  char text[PROMPT_TEXT_BYTES] = {};
  with_board(h, board, [&](BoardRecord r) { std::strncpy(text, r.name(), OSKA_BOARD_NAME - 1); });
  PROMPT_BOX_LIMIT(h, OSKA_BOARD_NAME - 1);
  if (PROMPT_BOX(h, "BOARDNAME", "BOARDNAME:", text) != 1 || !IsWindow(h)) return;
  text[OSKA_BOARD_NAME - 1] = 0;
  send_set(h, GetDlgItem(h, OSKA_C_TITLE), OSKA_T_STATUSBOARDNAME, text, static_cast<BYTE>(board), 0, OSKA_TXT_CAPTION);
}

void open_system_group(HWND h) {
  BYTE addrs[10] = {};
  char community[64];
  const POINT at = NEWWINDOWPOSITION();
  HWND w = 0;
  if (strip_target(GetDlgItem(h, OSKA_C_TITLE), addrs, community))
    w = SNMP_GRP_CREATE_IP(g_instance, GetWindow(h, GW_OWNER), static_cast<int16_t>(at.x), static_cast<int16_t>(at.y),
                           community, addrs + 6);
  if (w)
    ShowWindow(w, SW_SHOW);
  else
    WOOPSBOX(g_instance, OSKA_ERR_CREATE, h);
}

// Opens the performance graph or the statistics window of the device, a board or a port (port 0:
// the board; board 0: the device).
void open_level(HWND h, bool graph, int board, int port) {
  BYTE addrs[10] = {};
  char community[64];
  if (!strip_target(GetDlgItem(h, OSKA_C_TITLE), addrs, community)) return;
  const POINT at = NEWWINDOWPOSITION();
  const auto x = static_cast<int16_t>(at.x), y = static_cast<int16_t>(at.y);
  const auto b = static_cast<int16_t>(board), p = static_cast<int16_t>(port - 1);
  const auto* ip = reinterpret_cast<const DWORD*>(addrs + 6);
  HWND owner = GetWindow(h, GW_OWNER);
  if (board == 0)
    (graph ? OSKAGRAPH_DEVICE : OSKASTATS_DEVICE)(g_instance, owner, x, y, ip, community);
  else if (port == 0)
    (graph ? OSKAGRAPH_BOARD : OSKASTATS_BOARD)(g_instance, owner, x, y, b, ip, community);
  else
    (graph ? OSKAGRAPH_PORT : OSKASTATS_PORT)(g_instance, owner, x, y, b, p, ip, community);
}

// Opens the timer statistics of the device, a board or a port (as open_level), or the summary of
// the device (board 0) or of a board.
void open_timer_or_summary(HWND h, bool timer, int board, int port) {
  BYTE addrs[10] = {};
  char community[64];
  if (!strip_target(GetDlgItem(h, OSKA_C_TITLE), addrs, community)) return;
  const POINT at = NEWWINDOWPOSITION();
  const auto x = static_cast<int16_t>(at.x), y = static_cast<int16_t>(at.y);
  const auto b = static_cast<int16_t>(board);
  const auto* ip = reinterpret_cast<const DWORD*>(addrs + 6);
  HWND owner = GetWindow(h, GW_OWNER);
  HWND w = 0;
  if (!timer)
    w = board == 0 ? OSKASUMMARY_DEVICE(owner, g_instance, x, y, ip, community)
                   : OSKASUMMARY_BOARD(owner, g_instance, x, y, b, ip, community);
  else if (board == 0)
    w = OSKATIMER_DEVICE(g_instance, owner, x, y, ip, community);
  else if (port == 0)
    w = OSKATIMER_BOARD(g_instance, owner, x, y, b, ip, community);
  else
    w = OSKATIMER_PORT(g_instance, owner, x, y, b, static_cast<int16_t>(port - 1), ip, community);
  if (!w) WOOPSBOX(g_instance, OSKA_ERR_CREATE, h);
}

void close_waiting(HWND h) {
  const Words w(h);
  if (HWND dlg = w.word(OSKA_WW_WAITING); dlg && IsWindow(dlg)) SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  w.set_word(OSKA_WW_WAITING, 0);
}

void command(HWND h, WORD id, LPARAM lp) {
  const Words w(h);
  const int board = w.byte(OSKA_WB_SELBOARD);
  const int port = w.byte(OSKA_WB_SELPORT);
  switch (id) {
    case 0: case 1: case 2: {
      const auto cell = static_cast<int16_t>(LOWORD(lp));
      if (cell < 0) return;
      w.set_byte(OSKA_WB_SELBOARD, static_cast<BYTE>(id + 1));
      w.set_byte(OSKA_WB_SELPORT, cell > 0 ? static_cast<BYTE>(cell) : OSKA_SELPORT_BOARD);
      POPDOWNMENU(g_instance, GetDlgItem(h, id), h, cell > 0 ? "OSKAPortMenu" : "OSKABoardMenu");
      return;
    }
    case OSKA_C_WHOLE: POPDOWNMENU(g_instance, GetDlgItem(h, OSKA_C_WHOLE), h, "OSKAMenu"); return;
    case OSKA_C_STATUS: switch_mode(h, OSKA_MODE_STATUS); return;
    case OSKA_C_COLLISIONS: switch_mode(h, OSKA_MODE_COLLISIONS); return;
    case OSKA_C_HELP: HELP(h, HELP_TOPIC, OSKA_HELP_NAME); return;
    case OSKA_C_CANCEL: SendMessage(h, WM_CLOSE, 0, 0); return;
    case OSKA_CMD_BOARD_NAME: rename_board(h, board); return;
    case OSKA_CMD_PORT_ENABLE: set_integer(h, OSKA_T_PORTADMIN, 2, static_cast<BYTE>(board), static_cast<BYTE>(port)); return;
    case OSKA_CMD_PORT_DISABLE: set_integer(h, OSKA_T_PORTADMIN, 1, static_cast<BYTE>(board), static_cast<BYTE>(port)); return;
    case OSKA_CMD_RESET_COUNTERS: set_integer(h, OSKA_T_RESETCOUNTERS, 0, 0, 0); return;
    case OSKA_CMD_RESTART: set_integer(h, OSKA_T_RESTART, 0, 0, 0); return;
    case OSKA_CMD_SYSTEM_GROUP: open_system_group(h); return;
    case OSKA_CMD_DEVICE_GRAPH: open_level(h, true, 0, 0); return;
    case OSKA_CMD_BOARD_GRAPH: open_level(h, true, board, 0); return;
    case OSKA_CMD_PORT_GRAPH: open_level(h, true, board, port); return;
    case OSKA_CMD_DEVICE_STATS: open_level(h, false, 0, 0); return;
    case OSKA_CMD_BOARD_STATS: open_level(h, false, board, 0); return;
    case OSKA_CMD_PORT_STATS: open_level(h, false, board, port); return;
    case OSKA_CMD_DEVICE_TIMER: open_timer_or_summary(h, true, 0, 0); return;
    case OSKA_CMD_BOARD_TIMER: open_timer_or_summary(h, true, board, 0); return;
    case OSKA_CMD_PORT_TIMER: open_timer_or_summary(h, true, board, port); return;
    case OSKA_CMD_DEVICE_SUMMARY: open_timer_or_summary(h, false, 0, 0); return;
    case OSKA_CMD_BOARD_SUMMARY: open_timer_or_summary(h, false, board, 0); return;
    case OSKA_CMD_DEVICE_ALARMS: open_alarm_limits(h, 0, 0); return;
    case OSKA_CMD_BOARD_ALARMS: open_alarm_limits(h, board, 0); return;
    case OSKA_CMD_PORT_ALARMS: open_alarm_limits(h, board, port); return;
    case OSKA_CMD_REDUNDANCY: open_redundancy(h); return;
    default: return;
  }
}

void destroyed(HWND h) {
  const Words w(h);
  POLLTIMER_DESTROY(h);
  HELP_END(h, OSKA_HELP_NAME);
  SNMPIF_DESTROY_WINDOW(h);
  if (HGLOBAL table = w.word(OSKA_WW_BOARDS)) GlobalFree(table);
  w.set_word(OSKA_WW_BOARDS, 0);
  // The pictures go before their library: children get WM_DESTROY after their parent.
  for (int i = 0; i < OSKA_SLOTS; ++i)
    if (HWND pic = picture(h, i)) DestroyWindow(pic);
  if (HINSTANCE lib = w.word(OSKA_WW_LIBRARY); lib >= 32) FreeLibrary(lib);
  w.set_word(OSKA_WW_LIBRARY, 0);
  windows().remove(h);
}

}  // namespace

// Sends a SET of the template to the strip's device with the instances {first, second}.
bool send_set(HWND reply, HWND strip, WORD id, const void* value, BYTE first, BYTE second, WORD caption) {
  BYTE addrs[10] = {};
  char community[64];
  const BYTE inst[2] = {first, second};
  WORD result = SNMPIF_ERR_NULL_ADDRESS;
  if (strip_target(strip, addrs, community))
    result = SNMPIF_SET(0, g_instance, reply, 32, reinterpret_cast<const ST_SNMPIF_ADDRS*>(addrs), community,
                        MAKEINTRESOURCE(id), value, inst, 0);
  if (result != 0) OOPSBOX(g_instance, OSKA_ERR_SEND, caption);
  return result == 0;
}

bool strip_target(HWND strip, BYTE addrs[10], char community[64]) {
  std::memset(community, 0, 64);
  if (!strip || TITLEGETADDRS(strip, addrs) != 0) return false;
  TITLEGETCMNTYNAME(strip, community);
  if (!community[0]) std::strcpy(community, SNMPIF_DEFAULT_COMMUNITY);
  return true;
}

HWND picture(HWND h, int board_index) {
  HWND pic = GetDlgItem(h, board_index);
  return pic && GetParent(pic) == h ? pic : 0;
}

void box_once(HWND h, WORD text) {
  const Words w(h);
  if (w.word(OSKA_WW_ERROR)) return;
  w.set_word(OSKA_WW_ERROR, 1);
  WOOPSBOX(g_instance, text, h);
}

void show_children(HWND h, int first, int last) {
  for (int c = first; c <= last; ++c)
    if (HWND child = GetDlgItem(h, c)) ShowWindow(child, SW_SHOWNA);
}

void paint_window(HWND h, void (*paint)(HWND, HDC)) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  paint(h, dc);
  EndPaint(h, &ps);
}

void apply_mask(HWND h, BYTE mask) {
  const Words w(h);
  const BYTE old = w.byte(OSKA_WB_MASK);
  w.set_byte(OSKA_WB_MASK, mask);
  for (int i = 0; i < OSKA_SLOTS; ++i) {
    const BYTE bit = static_cast<BYTE>(1 << i);
    if (!((old ^ mask) & bit)) continue;
    if (!(mask & bit)) {
      if (HWND pic = picture(h, i)) DestroyWindow(pic);
      continue;
    }
    // Pictures made after the window is shown are shown at once.
    const DWORD shown = IsWindowVisible(h) ? WS_VISIBLE : 0;
    const DWORD style = WS_CHILD | WS_BORDER | shown | SLOTVIEW_ROW | SLOTVIEW_BOARDCELL | SLOTVIEW_FAREND | SLOTVIEW_CELLSIZE;
    if (!CreateWindow(SLOTVIEW_CLASS, "OSKA Status", style, SLOT_AT[i].x, SLOT_AT[i].y, CELL_CX, CELL_CY, h,
                      static_cast<HMENU>(i), g_instance, nullptr)) {
      WOOPSBOX(g_instance, OSKA_ERR_CREATE, h);
      continue;
    }
    add_labels(h, i);
  }
}

void switch_mode(HWND h, WORD mode) {
  const Words w(h);
  CheckRadioButton(h, OSKA_C_STATUS, OSKA_C_COLLISIONS, mode == OSKA_MODE_COLLISIONS ? OSKA_C_COLLISIONS : OSKA_C_STATUS);
  w.set_word(OSKA_WW_MODE, mode);
  for (int i = 0; i < OSKA_SLOTS; ++i) {
    HWND pic = picture(h, i);
    if (!pic) continue;
    if (mode == OSKA_MODE_COLLISIONS) {
      const int ports = static_cast<int>(SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_GETNUMPORTS, 0));
      with_board(h, i + 1, [&](BoardRecord r) {
        for (int p = 1; p <= ports && p <= OSKA_COUNTED_PORTS; ++p)
          SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETPORTPERCENT, MAKELPARAM(p, r.share(p)));
      });
    }
    SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETMODE, mode == OSKA_MODE_COLLISIONS ? SLOTVIEW_MODE_PERCENT : SLOTVIEW_MODE_STATE);
  }
}

void destroy_windows() {
  windows().destroy_all();
}

}  // namespace oska

using namespace oska;

extern "C" {

WIN_EXPORT HWND OSKASTATUS_CREATE(HINSTANCE inst, HWND parent, int16_t x, int16_t y, const DWORD* ip, LPCSTR community) {
  HWND h = CreateWindow(OSKA_STATUS_CLASS, " OSKA Status", WS_POPUPWINDOW | WS_DLGFRAME, x, y, WIDTH, HEIGHT, parent, 0, inst,
                        nullptr);
  if (!h) return 0;
  const HINSTANCE lib = LoadLibrary("SLOTVIEW.DLL");
  if (lib < 32) {
    MessageBox(h, "LoadLibrary failed SLOTVIEW.DLL", "OSKASTAT", MB_OK);
    DestroyWindow(h);
    return 0;
  }
  if (!TITLECREATENOLOC(inst, h, 0, 1, 0, OSKA_C_TITLE, reinterpret_cast<const BYTE*>(ip), nullptr, community, "sysDescr")) {
    DestroyWindow(h);
    FreeLibrary(lib);
    return 0;
  }
  const Words w(h);
  w.set_word(OSKA_WW_LIBRARY, lib);
  auto fail = [&](WORD text) {
    WOOPSBOX(g_instance, text, h);
    DestroyWindow(h);
    return static_cast<HWND>(0);
  };
  const HGLOBAL table = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, OSKA_BOARD_TABLE);
  if (!table) return fail(OSKA_ERR_LOWMEMORY);
  w.set_word(OSKA_WW_BOARDS, table);
  if (!add_children(h)) return fail(OSKA_ERR_CHILD);
  if (POLLTIMER_CREATE(h) != 0) return fail(OSKA_ERR_TIMER);
  CheckRadioButton(h, OSKA_C_STATUS, OSKA_C_COLLISIONS, OSKA_C_STATUS);
  SendMessage(h, WM_TIMER, 0, 0);
  return IsWindow(h) ? h : 0;
}

WIN_EXPORT LRESULT OSKAWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const Words w(h);
  const auto id = static_cast<WORD>(wp);
  switch (msg) {
    case WM_CREATE:
      w.set_word(OSKA_WW_POLL, OSKA_POLL_IDLE);
      w.set_word(OSKA_WW_OUTSTANDING, 0);
      w.set_word(OSKA_WB_MASK, 0);
      w.set_word(OSKA_WB_PORT, 1);
      w.set_word(OSKA_WW_BOARDS, 0);
      w.set_word(OSKA_WW_ERROR, 0);
      w.set_word(OSKA_WW_MODE, OSKA_MODE_STATUS);
      windows().add(h);
      return 0;
    case WM_TIMER:
      if (w.word(OSKA_WW_POLL) == OSKA_POLL_IDLE && w.word(OSKA_WW_OUTSTANDING) == 0) {
        w.set_word(OSKA_WW_POLL, OSKA_T_DEVICE);
        send_poll(h);
      }
      return 0;
    case SNMPIF_MSG_RECEIVEPKT: on_poll_reply(h, id, reinterpret_cast<const BYTE*>(lp)); return 0;
    case SNMPIF_MSG_NORESPONSE:
      close_waiting(h);
      on_poll_failure(h, id, true);
      return 0;
    case SNMPIF_MSG_FAILURE: on_poll_failure(h, id, false); return 0;
    case SNMPIF_MSG_SETFAILED:
      close_waiting(h);
      WOOPSBOX(g_instance, OSKA_ERR_SET, h);
      return 0;
    case OSKA_MSG_WAITING: w.set_word(OSKA_WW_WAITING, id); return 0;
    case WM_COMMAND:
      if (HIWORD(lp) == 0) command(h, id, lp);
      return 0;
    case WM_SHOWWINDOW:
      if (wp) show_children(h, 0, OSKA_C_BOARD3_PORT);
      break;
    case WM_PAINT: paint_window(h, paint); return 0;
    case WM_DESTROY: destroyed(h); return 0;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

WIN_EXPORT BOOL OSKAWAITINGDLGPROC(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SendMessage(GetParent(dialog), OSKA_MSG_WAITING, dialog, 0);
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
    EndDialog(dialog, 1);
    return TRUE;
  }
  return FALSE;
}

}  // extern "C"

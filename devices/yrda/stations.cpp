// YRDA's station list window: the ring's nodes as the concentrator's station management walks them
// (index, MAC address, node class, topology, upstream neighbour), addresses in canonical or MAC bit
// order.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "layout.h"
#include "status.h"
#include "title.h"
#include "widgets.h"

namespace yrda {

namespace {

const char* const CAPTION = "YRDA Station List";
constexpr int16_t REQ_BOARD = 17, REQ_RING = 18;
constexpr WORD RING_INSTANCE_N = 9;
constexpr Messages MSGS{YRDA_MSG_DONE, YRDA_MSG_VALUE, YRDA_MSG_ERROR};
constexpr UINT MSG_CONTINUE_WALK = WM_USER + 1031;
constexpr int ADDRESS_CHARS = 17;

HINSTANCE inst() { return win_module_instance; }

std::string string_of(WORD id) {
  char text[64] = {};
  LoadString(inst(), id, text, sizeof text);
  return text;
}

using Row = Locked<YrdaStationRow, YRDA_SW_ROW>;

void enable_buttons(HWND h, bool on) {
  for (WORD id : {YRDA_S_SWITCH, YRDA_S_REFRESH}) EnableWindow(GetDlgItem(h, id), on);
  if (!on) EnableWindow(GetDlgItem(h, YRDA_S_PRINT), FALSE);
}

// The columns' left edges in the list, in pixels; the heads stand above them. The list box counts its
// tab stops in units of the system font.
constexpr int COLUMNS[] = {26, 140, 228, 344};
constexpr int LIST_X = 6;
std::array<int, 4> tab_stops() {
  const int system = std::max(1, static_cast<int>(LOWORD(GetDialogBaseUnits())));
  std::array<int, 4> stops{};
  for (size_t i = 0; i < stops.size(); ++i) stops[i] = (COLUMNS[i] * 4 + system - 1) / system;
  return stops;
}

bool add_children(HWND h) {
  const struct {
    WORD id;
    WORD text;  // string id, 0 for none
    DWORD style;
    int x, y, cx, cy;
  } texts[] = {{YRDA_S_BOARDNAME, 0, 0, 5, 40, 80, 14},
               {203, 0, 0, 94, 40, 66, 14},
               {YRDA_S_VERSION, 0, 2, 160, 40, 50, 14},
               {205, YRDA_TXT_NODES, 0, 224, 10, 106, 16},
               {YRDA_S_COUNT, 0, 0, 330, 10, 40, 16},
               {207, YRDA_TXT_ADDRESS_MODE, 0, 224, 28, 106, 16},
               {YRDA_S_MODE, YRDA_TXT_CANONICAL, 0, 330, 28, 80, 16},
               {209, YRDA_TXT_HEAD_ADDRESS, 0, LIST_X + 2, 60, COLUMNS[1] - 2, 16},
               {210, YRDA_TXT_HEAD_CLASS, 0, LIST_X + COLUMNS[1] + 2, 60, COLUMNS[2] - COLUMNS[1], 16},
               {211, YRDA_TXT_HEAD_TOPOLOGY, 0, LIST_X + COLUMNS[2] + 2, 60, COLUMNS[3] - COLUMNS[2], 16},
               {212, YRDA_TXT_HEAD_UPSTREAM, 0, LIST_X + COLUMNS[3] + 2, 60, 110, 16}};
  for (const auto& t : texts) {
    const std::string text = t.id == 203 ? "FW Version:" : t.text ? string_of(t.text) : "";
    if (!CreateWindow(HT_GET(), text.c_str(), WS_CHILD | t.style, t.x, t.y, t.cx, t.cy, h, static_cast<HMENU>(t.id), inst(), nullptr))
      return false;
  }
  HWND list = CreateWindow("listbox", "", WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_USETABSTOPS, LIST_X, 76, 476, 180, h,
                           static_cast<HMENU>(YRDA_S_LIST), inst(), nullptr);
  if (!list) return false;
  SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(HELVTEXTCREATEFONT()), 0);
  SendMessage(list, LB_SETTABSTOPS, 4, reinterpret_cast<LPARAM>(tab_stops().data()));
  const struct {
    WORD id, text;
    int x, y, cx, cy;
  } buttons[] = {{YRDA_S_SWITCH, YRDA_TXT_MAC, 258, 260, 76, 21},   {YRDA_S_PRINT, YRDA_TXT_PRINT, 348, 260, 62, 21},
                 {YRDA_S_REFRESH, YRDA_TXT_REFRESH, 348, 284, 62, 21}, {YRDA_S_HELP, YRDA_TXT_HELP, 424, 260, 56, 21},
                 {YRDA_S_CANCEL, YRDA_TXT_CANCEL, 424, 284, 56, 21}};
  for (const auto& b : buttons)
    if (!CreateWindow("button", string_of(b.text).c_str(), WS_CHILD | BS_PUSHBUTTON, b.x, b.y, b.cx, b.cy, h,
                      static_cast<HMENU>(b.id), inst(), nullptr))
      return false;
  return true;
}

enum : WORD { STEP_NONE = 0, STEP_WAITING = 1, STEP_STALE = 2 };

// The next step of the ring walk; from the first row when `from_start`.
void walk_step(HWND h, bool from_start) {
  QUERYFNS_HANDLE q = query_of(h);
  if (!q) return;
  if (from_start) {
    LONG zeros[RING_INSTANCE_N] = {};
    SETREQUESTINSTANCE(q, REQ_RING, RING_INSTANCE_N, zeros, 0);
  }
  STARTREQUEST(q, REQ_RING, nullptr, 1);
  SetWindowWord(h, YRDA_SW_STEP, STEP_WAITING);
}

// The answer of a step that Refresh overtook moves the request's instance past rows the new walk
// has not listed: it is dropped and the walk starts from the first row again. True when dropped.
bool dropped_stale_step(HWND h) {
  const WORD step = static_cast<WORD>(GetWindowWord(h, YRDA_SW_STEP));
  SetWindowWord(h, YRDA_SW_STEP, STEP_NONE);
  if (step != STEP_STALE) return false;
  if (Row row(h); row) *row = YrdaStationRow{};
  PostMessage(h, MSG_CONTINUE_WALK, 1, 0);
  return true;
}

void open_requests(HWND h) {
  LONG board[2] = {2, 0};
  open_request(h, REQ_BOARD, E_VCN_CHASSIS, nullptr, 0, true, MSGS, {{1, "chSlotModuleVersion", true}, {2, "chSlotModuleName", true}}, 2,
               board);
  LONG zeros[RING_INSTANCE_N] = {};
  open_request(h, REQ_RING, E_VCN_CHANNEL_A, nullptr, 0, true, MSGS,
               {{3, "mvsmtmibRingNodeIndex"},
                {4, "mvsmtmibRingMacAddr"},
                {7, "mvsmtmibRingUpStreamAddr"},
                {5, "mvsmtmibRingNodeClass"},
                {6, "mvsmtmibRingTopology"}},
               RING_INSTANCE_N, zeros);
  SetWindowWord(h, YRDA_SW_STEP, STEP_WAITING);
}

// A received address: six octets, bit-reversed in MAC order, as "XX-XX-XX-XX-XX-XX".
void address_text(HWND h, const void* v, char (&out)[18]) {
  WORD len = 0;
  std::memcpy(&len, v, sizeof len);
  if (len != 6) return;
  BYTE mac[6];
  std::memcpy(mac, static_cast<const BYTE*>(v) + 2, 6);
  if (GetWindowWord(h, YRDA_SW_MODE) == YRDA_ADDR_MAC)
    for (BYTE& b : mac) b = reverse_bits(b);
  ETHERTOA(mac, out);
}

void value(HWND h, WORD attr, const void* v) {
  if (!v) return;
  char text[HANDYLIB_CONVERTDATA_OUT + 16] = {};
  if (attr == 1) {
    SetDlgItemText(h, YRDA_S_VERSION, CONVERTDATA(2, v, text));  // an INTEGER in the MIB database
    return;
  }
  if (attr == 2) {
    SetDlgItemText(h, YRDA_S_BOARDNAME, CONVERTDATA(1, v, text));
    return;
  }
  Row row(h);
  if (!row) {
    WOOPSBOX(inst(), YRDA_ERR_LOWMEMORY, h);
    return;
  }
  DWORD n = 0;
  std::memcpy(&n, v, sizeof n);
  switch (attr) {
    case 3: std::snprintf(row->index, sizeof row->index, "%lu", static_cast<unsigned long>(n % 10000)); break;
    case 4: address_text(h, v, row->address); break;
    case 7: address_text(h, v, row->upstream); break;
    case 5: row->node_class = n; break;
    case 6: row->topology = n; break;
    default: break;
  }
}

std::string row_line(const YrdaStationRow& r) {
  const TopologyText t = topology_text(r.topology);
  std::string topology = string_of(t.base);
  if (t.twist) topology += "'" + string_of(t.twist);
  return std::string(r.index) + "\t" + r.address + "\t" + string_of(node_class_text(r.node_class)) + "\t" + topology + "\t" +
         r.upstream;
}

void add_row(HWND h) {
  std::string line;
  {
    Row row(h);
    if (!row) return;
    line = row_line(*row);
  }
  SendDlgItemMessage(h, YRDA_S_LIST, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

// The address text at `at` in line, bit-reversed byte by byte.
void reverse_at(std::string& line, size_t at) {
  if (at == std::string::npos || at + ADDRESS_CHARS > line.size()) return;
  char text[HANDYLIB_ETHER_TEXT] = {};
  line.copy(text, ADDRESS_CHARS, at);
  BYTE mac[6];
  if (!ATOETHER(text, mac)) return;
  for (BYTE& b : mac) b = reverse_bits(b);
  ETHERTOA(mac, text);
  line.replace(at, ADDRESS_CHARS, text, ADDRESS_CHARS);
}

void switch_mode(HWND h) {
  const bool to_mac = GetWindowWord(h, YRDA_SW_MODE) == YRDA_ADDR_CANONICAL;
  SetDlgItemText(h, YRDA_S_SWITCH, string_of(to_mac ? YRDA_TXT_CANONICAL : YRDA_TXT_MAC).c_str());
  SetDlgItemText(h, YRDA_S_MODE, to_mac ? "Mac" : string_of(YRDA_TXT_CANONICAL).c_str());
  SetWindowWord(h, YRDA_SW_MODE, to_mac ? YRDA_ADDR_MAC : YRDA_ADDR_CANONICAL);
  enable_buttons(h, false);
  HWND list = GetDlgItem(h, YRDA_S_LIST);
  const LRESULT lines = SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < lines; ++i) {
    const LRESULT len = SendMessage(list, LB_GETTEXTLEN, i, 0);
    if (len < 0) continue;
    std::string line(static_cast<size_t>(len) + 1, '\0');
    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
    line.resize(static_cast<size_t>(len));
    const size_t first = line.find('\t'), last = line.rfind('\t');
    reverse_at(line, first == std::string::npos ? first : first + 1);
    if (last != first) reverse_at(line, last + 1);
    SendMessage(list, LB_DELETESTRING, i, 0);
    SendMessage(list, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(line.c_str()));
  }
  enable_buttons(h, true);
}

void refresh(HWND h) {
  SetWindowWord(h, YRDA_SW_COUNT, 0);
  SetWindowWord(h, YRDA_SW_WALKED, 0);
  const bool waiting = GetWindowWord(h, YRDA_SW_STEP) != STEP_NONE;
  walk_step(h, true);
  if (waiting) SetWindowWord(h, YRDA_SW_STEP, STEP_STALE);
  enable_buttons(h, false);
  SendDlgItemMessage(h, YRDA_S_LIST, LB_RESETCONTENT, 0, 0);
}

void walk_ended(HWND h) {
  SetWindowWord(h, YRDA_SW_WALKED, 1);
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<WORD>(GetWindowWord(h, YRDA_SW_COUNT))));
  SetDlgItemText(h, YRDA_S_COUNT, text);
  enable_buttons(h, true);
}

void clean_up(HWND h) {
  if (GetWindowWord(h, YRDA_SW_CLEANED)) return;
  SetWindowWord(h, YRDA_SW_CLEANED, 1);
  if (HGLOBAL b = static_cast<HGLOBAL>(GetWindowWord(h, YRDA_SW_ROW))) GlobalFree(b);
  SetWindowWord(h, YRDA_SW_ROW, 0);
  device_window::end_reference(h, __LINE__, "stations");
  HELP_END(h, YRDA_HELP_NAME);
  HELVTEXT_DESTROY_FONT();
  if (QUERYFNS_HANDLE q = query_of(h)) DELETEQUERYOBJ(q);
  SetWindowPtr(h, YRDA_SW_QUERY, 0);
}

void failed(HWND h, int16_t code) {
  if (code != VCN_OK) {
    char text[256] = {};
    VCNTRANSLATEERROR(code, text, 255);
    FAULTSRV(text, CAPTION);
  }
  DestroyWindow(h);
}

}  // namespace

HWND create_station_list(HWND status, int x, int y, const BYTE* ip) {
  HWND h = CreateWindow(YRDA_STATIONS_CLASS, CAPTION, WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, 500, 340, GetParent(status), 0, inst(),
                        nullptr);
  if (!h) return 0;
  int16_t r = VCNNEWWNDREFERENCE(h, status);
  char ring[COMMUNITY_BYTES] = {}, chassis[COMMUNITY_BYTES] = {};
  if (r == VCN_OK) r = VCNGETCMTYNAME(h, E_VCN_CHANNEL_A, ring);
  if (r == VCN_OK) r = VCNGETCMTYNAME(h, E_VCN_CHASSIS, chassis);
  if (r != VCN_OK) {
    failed(h, r);
    return 0;
  }
  HWND strip = TITLECREATE(inst(), h, 0, 5, 4, YRDA_S_TITLE, ip, nullptr, chassis, "sysName");
  HGLOBAL row = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(YrdaStationRow));
  SetWindowWord(h, YRDA_SW_ROW, row);
  ST_SNMPIF_ADDRS addrs{};
  if (!row || !device_window::title_addresses(strip, addrs)) {
    failed(h, VCN_OK);
    return 0;
  }
  QUERYFNS_HANDLE q = NEWQUERYOBJSTRUCT(inst(), chassis, &addrs);
  SetWindowPtr(h, YRDA_SW_QUERY, reinterpret_cast<LRESULT>(q));
  if (!q || !add_children(h)) {
    failed(h, VCN_OK);
    return 0;
  }
  enable_buttons(h, false);
  open_requests(h);
  return h;
}

}  // namespace yrda

using namespace yrda;

extern "C" LRESULT YRDASTATIONLISTWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      SetWindowPtr(h, YRDA_SW_QUERY, 0);
      SetWindowWord(h, YRDA_SW_MODE, YRDA_ADDR_CANONICAL);
      SetWindowWord(h, YRDA_SW_WALKED, 0);
      SetWindowWord(h, YRDA_SW_COUNT, 0);
      SetWindowWord(h, YRDA_SW_STEP, 0);
      SetWindowWord(h, YRDA_SW_CLEANED, 0);
      return 0;
    case WM_QUERYENDSESSION:
    case WM_DESTROY: clean_up(h); return DefWindowProc(h, msg, wp, lp);
    case WM_SHOWWINDOW:
      for (int id = YRDA_S_TITLE; id <= YRDA_S_CANCEL; ++id)
        if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
      return DefWindowProc(h, msg, wp, lp);
    case WM_COMMAND:
      switch (static_cast<WORD>(wp)) {
        case YRDA_S_SWITCH: switch_mode(h); break;
        case YRDA_S_REFRESH: refresh(h); break;
        case YRDA_S_HELP: HELP(h, YRDA_STATIONS_HELP_TOPIC, YRDA_HELP_NAME); break;
        case YRDA_S_CANCEL: SendMessage(h, WM_CLOSE, 0, 0); break;
        default: break;
      }
      return 0;
    case YRDA_MSG_DONE:
      if (wp == REQ_RING && !dropped_stale_step(h) && !GetWindowWord(h, YRDA_SW_WALKED)) {
        add_row(h);
        SetWindowWord(h, YRDA_SW_COUNT, static_cast<WORD>(GetWindowWord(h, YRDA_SW_COUNT) + 1));
        PostMessage(h, MSG_CONTINUE_WALK, 0, 0);
      }
      return 0;
    case MSG_CONTINUE_WALK:  // outside the request object's reply, which would absorb a start (wParam 1: from the first row)
      if (!GetWindowWord(h, YRDA_SW_WALKED) && GetWindowWord(h, YRDA_SW_STEP) == STEP_NONE) walk_step(h, wp == 1);
      return 0;
    case YRDA_MSG_VALUE: value(h, static_cast<WORD>(wp), reinterpret_cast<const void*>(lp)); return 0;
    case YRDA_MSG_SET_OK:
    case YRDA_MSG_SET_FAIL: return 0;
    case YRDA_MSG_ERROR:
      if (wp != REQ_RING) WOOPSBOX(inst(), YRDA_ERR_RECEIVE, h);
      else if (!dropped_stale_step(h) && static_cast<int32_t>(lp) == -1) walk_ended(h);
      return 0;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

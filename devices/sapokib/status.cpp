// SAPOKIB's bridge status window: the create entry the platform calls, the two port boxes (station
// ring port and backplane ring port) with their source-routing bridge number, spanning-tree state,
// LAN segment, interface type and address, the board's name, version and uptime, the poll through
// one request object, the menus and the clean-up.
#include <cstdio>
#include <cstring>

#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "internal.h"
#include "mib2win.h"
#include "spanview.h"
#include "title.h"
#include "widgets.h"

namespace sapokib {

namespace {

const char* const CAPTION = "Bridge Status";
constexpr int WIDTH = 270, HEIGHT = 280, PORT_BOX_BOTTOM = 218;

enum : int16_t { REQ_UPTIME = 2, REQ_BOARD = 11, REQ_SPAN1 = 12, REQ_SPAN2 = 13, REQ_IF1 = 14, REQ_IF2 = 15 };

// Attribute ids of the status requests.
enum : WORD {
  A_VERSION = 100,
  A_NAME = 101,
  A_UPTIME = 102,
  A_BRIDGENUM = 103,
  A_TYPE1 = 104,
  A_TYPE2 = 105,
  A_STATE1 = 106,
  A_STATE2 = 107,
  A_MAC1 = 108,
  A_MAC2 = 109,
  A_SEGMENT1 = 110,
  A_SEGMENT2 = 111,
};

QUERYFNS_HANDLE query_of(HWND h) { return query_at(h, SAPOKIB_SW_QUERY); }

bool add_children(HWND h) {
  HINSTANCE inst = win_module_instance;
  if (!make_children(h, {
      {SAPOKIB_S_BOARDNAME, nullptr, "", 0, 5, 40, 60, 14},
      {SAPOKIB_S_VERSIONLABEL, nullptr, "FW Version:", TEXT_RIGHT, 80, 40, 60, 14},
      {SAPOKIB_S_VERSION, nullptr, "", 0, 150, 40, 50, 14},
      {SAPOKIB_S_UPTIMELABEL, nullptr, "Uptime:", TEXT_RIGHT, 80, 55, 60, 14},
      {SAPOKIB_S_UPTIME, nullptr, "", 0, 150, 55, 170, 14},
      {SAPOKIB_S_BRIDGELABEL, nullptr, "Bridge Number", 0, 10, 75, 76, 14},
      {SAPOKIB_S_BRIDGENUM, nullptr, "", 0, 86, 75, 25, 14},
      {211, nullptr, "STE Frames:", 0, 44, 114, 80, 14},
      {SAPOKIB_S_STATIONTYPE, nullptr, "", 0, 66, 166, 60, 14},
      {SAPOKIB_S_STATIONSTATE, nullptr, "", WS_BORDER | TEXT_CENTRED, 16, 130, 100, 14},
      {214, nullptr, "STATION PORT", 0, 20, 147, 100, 14},
      {215, nullptr, "Lan Segment", 0, 20, 200, 70, 14},
      {SAPOKIB_S_STATIONSEGMENT, nullptr, "", 0, 90, 200, 25, 14},
      {SAPOKIB_S_STATIONMAC, nullptr, "00-00-00-00-00-00", TEXT_CENTRED, 16, 184, 100, 14},
      {219, nullptr, "STE Frames:", 0, 168, 114, 80, 14},
      {SAPOKIB_S_HXLTYPE, nullptr, "", 0, 190, 166, 60, 14},
      {SAPOKIB_S_HXLSTATE, nullptr, "", WS_BORDER | TEXT_CENTRED, 140, 130, 100, 14},
      {222, nullptr, "HXL PORT", 0, 144, 147, 100, 14},
      {223, nullptr, "Lan Segment", 0, 144, 200, 70, 14},
      {SAPOKIB_S_HXLSEGMENT, nullptr, "", 0, 215, 200, 25, 14},
      {SAPOKIB_S_HXLMAC, nullptr, "00-00-00-00-00-00", 0, 140, 184, 100, 14},
      {SAPOKIB_S_HELP, "button", "Help", BS_PUSHBUTTON, 132, 230, 55, 20},
      {SAPOKIB_S_CANCEL, "button", "Cancel", BS_PUSHBUTTON, 192, 230, 55, 20},
  }))
    return false;
  if (!SHADOW_CREATE(inst, h, "Bridge", SAPOKIB_S_BRIDGE, 195, 75, 60, 20) ||
      !SHADOW_CREATE(inst, h, "", SAPOKIB_S_STATIONBOX, 16, 110, 22, 18) || !SHADOW_CREATE(inst, h, "", SAPOKIB_S_HXLBOX, 140, 110, 22, 18))
    return false;
  return true;
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // The boxes end three pixels lower than the board was drawn with, clear of the "Lan Segment" rows.
  Rectangle(dc, 5, 105, 130, PORT_BOX_BOTTOM);
  Rectangle(dc, 130, 105, 255, PORT_BOX_BOTTOM);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  if (HICON icon = LoadIcon(win_module_instance, "TokenRingIcon")) {
    DrawIcon(dc, 21, 162, icon);
    DrawIcon(dc, 145, 162, icon);
  }
  EndPaint(h, &ps);
}

// The status requests of both ports and the board. Get-next from {0} reads port (or interface) 1,
// from {1} port 2.
void open_port_requests(HWND h) {
  QUERYFNS_HANDLE q = query_of(h);
  const LONG board[2] = {0, 0}, first[1] = {0}, second[1] = {1};
  open_request(q, h, REQ_BOARD, "BRIDSTAT_CHGRP", -1, true, {SAPOKIB_MSG_BOARD_DONE, SAPOKIB_MSG_VALUE, 0, SAPOKIB_MSG_ERROR},
               {{A_VERSION, "chSlotModuleVersion"}, {A_NAME, "chSlotModuleName"}}, 2, board);
  open_request(q, h, REQ_SPAN1, "BRIDSTAT_SPANVIEW_1", -1, true, {SAPOKIB_MSG_SPAN1_DONE, SAPOKIB_MSG_VALUE, 0, SAPOKIB_MSG_ERROR},
               {{A_BRIDGENUM, "dot1dSrPortBridgeNum"}, {A_STATE1, "dot1dStpPortState"}, {A_SEGMENT1, "dot1dSrPortLocalSegment"}}, 1,
               first);
  open_request(q, h, REQ_SPAN2, "BRIDSTAT_SPANVIEW_2", -1, true, {SAPOKIB_MSG_SPAN2_DONE, SAPOKIB_MSG_VALUE, 0, SAPOKIB_MSG_ERROR},
               {{A_STATE2, "dot1dStpPortState"}, {A_SEGMENT2, "dot1dSrPortLocalSegment"}}, 1, second);
  open_request(q, h, REQ_IF1, "BRIDSTAT_IFGRP_1", 0, true, {SAPOKIB_MSG_IF1_DONE, SAPOKIB_MSG_VALUE, 0, SAPOKIB_MSG_ERROR},
               {{A_MAC1, "ifPhysAddress"}, {A_TYPE1, "ifType"}}, 1, first);
  open_request(q, h, REQ_IF2, "BRIDSTAT_IFGRP_2", 0, true, {SAPOKIB_MSG_IF2_DONE, SAPOKIB_MSG_VALUE, 0, SAPOKIB_MSG_ERROR},
               {{A_MAC2, "ifPhysAddress"}, {A_TYPE2, "ifType"}}, 1, second);
}

void open_uptime(HWND h) {
  open_request(query_of(h), h, REQ_UPTIME, "sapostat_mode", -1, false,
               {SAPOKIB_MSG_DONE, SAPOKIB_MSG_VALUE, SAPOKIB_MSG_TICK, SAPOKIB_MSG_ERROR}, {{A_UPTIME, "sysUpTime", false}});
}

void set_text(HWND h, WORD id, const char* text) { SetDlgItemText(h, id, text); }

void show_value(HWND h, WORD attr, const void* v) {
  if (!v) return;
  char text[64] = {};
  switch (attr) {
    case A_VERSION:
      // chSlotModuleVersion is an INTEGER in the MIB database: its number.
      std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(number_of(v)));
      set_text(h, SAPOKIB_S_VERSION, text);
      return;
    case A_NAME: set_text(h, SAPOKIB_S_BOARDNAME, octets_of(v, 63).c_str()); return;
    case A_UPTIME: {
      const DWORD ticks = number_of(v);
      char time[16] = {};
      TIME_L2A(ticks % 8640000 / 100, time);
      std::snprintf(text, sizeof text, "%5ld days %s", static_cast<long>(ticks / 8640000), time);
      set_text(h, SAPOKIB_S_UPTIME, text);
      return;
    }
    case A_BRIDGENUM:
      std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(number_of(v)));
      set_text(h, SAPOKIB_S_BRIDGENUM, text);
      return;
    case A_TYPE1: case A_TYPE2:
      set_text(h, attr == A_TYPE1 ? SAPOKIB_S_STATIONTYPE : SAPOKIB_S_HXLTYPE, number_of(v) == 9 ? "802.5" : "Unknown");
      return;
    case A_STATE1: case A_STATE2:
      show_stp_state(GetDlgItem(h, attr == A_STATE1 ? SAPOKIB_S_STATIONSTATE : SAPOKIB_S_HXLSTATE), number_of(v));
      return;
    case A_MAC1: case A_MAC2: {
      BYTE mac[6] = {};
      const std::string bytes = octets_of(v, 6);
      std::memcpy(mac, bytes.data(), bytes.size());
      ETHERTOA(mac, text);
      set_text(h, attr == A_MAC1 ? SAPOKIB_S_STATIONMAC : SAPOKIB_S_HXLMAC, text);
      return;
    }
    case A_SEGMENT1: case A_SEGMENT2: {
      char decimal[16] = {};
      std::snprintf(decimal, sizeof decimal, "%lu", static_cast<unsigned long>(number_of(v)));
      XTOA_FAR(static_cast<WORD>(ATOI_FAR(decimal)), text);
      set_text(h, attr == A_SEGMENT1 ? SAPOKIB_S_STATIONSEGMENT : SAPOKIB_S_HXLSEGMENT, text);
      return;
    }
    default: return;
  }
}

void on_reference(HWND h, WPARAM wp) {
  if (wp == static_cast<WPARAM>(VCN_OK)) {
    open_port_requests(h);
    open_uptime(h);
    return;
  }
  char text[256] = {};
  VCNTRANSLATEERROR(static_cast<int16_t>(wp), text, 255);
  FAULTSRV(text, CAPTION);
  DestroyWindow(h);
}

// A window the menus open, shown; the module's report when there is none.
void show_created(HWND h, HWND w) {
  if (w) ShowWindow(w, SW_SHOW);
  else WOOPSBOX(win_module_instance, SAPOKIB_ERR_NOWINDOW, h);
}

void on_menu_command(HWND h, WORD id) {
  HWND strip = GetDlgItem(h, SAPOKIB_S_TITLE);
  const ST_SNMPIF_ADDRS addrs = addresses_of(strip);
  char community[COMMUNITY_BYTES + 32] = {};
  if (strip) TITLEGETCMNTYNAME(strip, community);
  const WORD ovid = word_of(h, SAPOKIB_SW_OVID);
  DWORD ip = 0;
  std::memcpy(&ip, addrs.ip, 4);
  switch (id) {
    case SAPOKIB_CMD_CONFIG: show_created(h, SAPOKIB_BRIDGECONFIGCREATE(GetParent(h), ovid, 10, 10)); return;
    case SAPOKIB_CMD_PERFORMANCE: show_created(h, SAPOKIB_BRIDGEPERFCREATE(GetParent(h), 10, 10, ovid, &ip, community)); return;
    case SAPOKIB_CMD_SYSTEM_GROUP:
      show_created(h, SNMP_GRP_CREATE(win_module_instance, 0, DEVTITLE_OVID_GET(strip), 20, 20));
      return;
    case SAPOKIB_CMD_SPANNING_TREE:
      show_created(h, SPANVIEWSPTREECREATE(h, win_module_instance, 10, 10, addrs.ip, 2, 4, 1));
      return;
    // The bridge switches and the source-routing item open nothing: they end in the same report.
    default: show_created(h, 0); return;
  }
}

void on_control(HWND h, WORD id) {
  switch (id) {
    case SAPOKIB_S_BRIDGE: POPDOWNMENU(win_module_instance, GetDlgItem(h, id), h, "SapokibBridgeMenu"); return;
    case SAPOKIB_S_STATIONBOX: case SAPOKIB_S_HXLBOX: POPDOWNMENU(win_module_instance, GetDlgItem(h, id), h, "SapokibPortMenu"); return;
    case SAPOKIB_S_HELP: HELP(h, SAPOKIB_STATUS_HELP_TOPIC, SAPOKIB_HELP_NAME); return;
    case SAPOKIB_S_CANCEL: SendMessage(h, WM_CLOSE, 0, 0); return;
    default: return;
  }
}

void clean_up(HWND h) {
  if (word_of(h, SAPOKIB_SW_CLEANED)) return;
  SetWindowWord(h, SAPOKIB_SW_CLEANED, 1);
  device_window::end_reference(h, __LINE__, "status");
  if (QUERYFNS_HANDLE q = query_of(h)) {
    for (int16_t id : {REQ_UPTIME, REQ_BOARD, REQ_SPAN1, REQ_SPAN2, REQ_IF1, REQ_IF2}) STOPREQUEST(q, id);
    DELETEQUERYOBJ(q);
  }
  SetWindowPtr(h, SAPOKIB_SW_QUERY, 0);
  HELP_END(h, SAPOKIB_HELP_NAME);
}

// Replies that carry the agent's answer re-arm the reception-failure box.
bool good_reply(UINT msg) {
  return msg == SAPOKIB_MSG_DONE || msg == SAPOKIB_MSG_VALUE || (msg >= SAPOKIB_MSG_BOARD_DONE && msg <= SAPOKIB_MSG_IF2_DONE);
}

}  // namespace

}  // namespace sapokib

using namespace sapokib;

extern "C" {

LRESULT SAPOKIB_BRIDGESTATWINDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (good_reply(msg)) SetWindowWord(h, SAPOKIB_SW_FAILED, 0);
  switch (msg) {
    case WM_CREATE: SetWindowWord(h, SAPOKIB_SW_OVID, 0); return 0;
    case WM_PAINT: paint(h); return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (int id = SAPOKIB_S_TITLE; id <= SAPOKIB_S_CANCEL; ++id)
          if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
      return DefWindowProc(h, msg, wp, lp);
    case WM_COMMAND:
      if (lp == 0) on_menu_command(h, static_cast<WORD>(wp));
      else on_control(h, static_cast<WORD>(wp));
      return 0;
    case SAPOKIB_MSG_REFERENCE: on_reference(h, wp); return 0;
    case SAPOKIB_MSG_DONE:
      if (static_cast<int16_t>(wp) == REQ_UPTIME) open_port_requests(h);
      return 0;
    case SAPOKIB_MSG_VALUE: show_value(h, static_cast<WORD>(wp), reinterpret_cast<const void*>(lp)); return 0;
    case SAPOKIB_MSG_ERROR: reception_failure(h, SAPOKIB_SW_FAILED); return 0;
    case SAPOKIB_MSG_TICK: case SAPOKIB_MSG_SET_OK: case SAPOKIB_MSG_SET_FAIL: case SAPOKIB_MSG_BOARD_DONE:
    case SAPOKIB_MSG_SPAN1_DONE: case SAPOKIB_MSG_SPAN2_DONE: case SAPOKIB_MSG_IF1_DONE: case SAPOKIB_MSG_IF2_DONE:
      return 0;
    case WM_QUERYENDSESSION: clean_up(h); return DefWindowProc(h, msg, wp, lp);
    case WM_DESTROY: clean_up(h); return DefWindowProc(h, msg, wp, lp);
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

HWND SAPOKIB_BRIDGESTATUSCREATE(HWND parent, WORD ovid, int16_t x, int16_t y) {
  HWND h = CreateWindow(SAPOKIB_STATUS_CLASS, "Bridge Status", WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, WIDTH, HEIGHT, parent, 0,
                        win_module_instance, nullptr);
  if (!h) return 0;
  Device d = device_of(ovid);
  if (!make_title_and_query(h, ovid, SAPOKIB_S_TITLE, d.ip4(), d.community, SAPOKIB_SW_QUERY, CAPTION)) {
    DestroyWindow(h);
    return 0;
  }
  SetWindowWord(h, SAPOKIB_SW_OVID, ovid);
  if (!add_children(h)) {
    WOOPSBOX(win_module_instance, SAPOKIB_ERR_CHILD, h);
    DestroyWindow(h);
    return 0;
  }
  const int16_t r = VCNNEWREFERENCE(h, d.ip, d.community, SAPOKIB_MSG_REFERENCE, SAPOKIB_MSG_REFERENCE);
  if (r != VCN_OK) {
    char text[256] = {};
    VCNTRANSLATEERROR(r, text, 255);
    FAULTSRV(text, CAPTION);
    DestroyWindow(h);
    return 0;
  }
  return h;
}

}  // extern "C"

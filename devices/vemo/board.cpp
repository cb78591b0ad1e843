// VEMO's board status window ("Token Ring Board Status"): one board's counts, speed, name and mode,
// polled every background interval on the status window's community reference; its board can be
// renamed. Also the board model names of KIBTEXT.
#include <cstdio>
#include <cstring>

#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "internal.h"
#include "prompt.h"
#include "title.h"
#include "widgets.h"

namespace vemo {

namespace {

struct BoardView {
  QUERYFNS_HANDLE q = nullptr;
  HWND status = 0;
  int board = 0;
  bool failure_shown = false;
};

std::map<HWND, BoardView>& boards() {
  static std::map<HWND, BoardView> all;
  return all;
}

DWORD number_of(const void* v) {
  DWORD n = 0;
  if (v) std::memcpy(&n, v, sizeof n);
  return n;
}

void text(HWND h, WORD id, const char* t, int x, int y, int cx, DWORD style = 0) {
  CreateWindow(HT_GET(), t, WS_CHILD | WS_VISIBLE | style, x, y, cx, 17, h, static_cast<HMENU>(id), g_instance, nullptr);
}

void value(HWND h, UINT attr, const void* v) {
  char t[64] = {};
  const DWORD n = number_of(v);
  switch (attr) {
    case 0: UPDATEDLGITEMLONG(h, VEMO_B_STATIONS, n, 0); return;
    case 1: UPDATEDLGITEMLONG(h, VEMO_B_STATIONS_ON, n, 0); return;
    case 2: UPDATEDLGITEMLONG(h, VEMO_B_RINGS, n, 0); return;
    case 3: UPDATEDLGITEMLONG(h, VEMO_B_RINGS_ON, n, 0); return;
    case 4:
      std::snprintf(t, sizeof t, "%d MegaBits", static_cast<int>(n));
      UPDATEDLGITEMTEXT(h, VEMO_B_SPEED, t);
      return;
    case 5: {
      WORD len = 0;
      if (v) std::memcpy(&len, v, sizeof len);
      const std::string name(static_cast<const char*>(v) + 2, len);
      UPDATEDLGITEMTEXT(h, VEMO_B_NAME, const_cast<char*>(name.c_str()));
      return;
    }
    case 6:
      UPDATEDLGITEMTEXT(h, VEMO_B_MODE, const_cast<char*>(n == 2 ? "Auto Mode" : "Management Mode"));
      HELVTEXT_COLOR_SET(GetDlgItem(h, VEMO_B_MODE), n == 2 ? RGB(255, 0, 0) : RGB(0, 0, 0));
      return;
    case 7: ShowWindow(GetDlgItem(h, VEMO_B_SPEED_FAULT), n != 1 ? SW_SHOWNA : SW_HIDE); return;
    default: return;
  }
}

void rename(HWND h, BoardView& v) {
  char name[PROMPT_TEXT_BYTES] = {};
  GetDlgItemText(h, VEMO_B_NAME, name, 32);
  PROMPT_BOX_LIMIT(h, 32);
  if (PROMPT_BOX(h, "Board Name", "Name:", name) != 1 || !IsWindow(h) || !IsWindow(v.status)) return;
  const LONG at[1] = {v.board};
  set_text(v.status, E_VCN_MAU, "tRingPortGrpName", name, 1, at);
}

}  // namespace

std::string board_model(unsigned type) {
  char t[41] = {};
  if (GETLIBSTRING("kibtext.dll", static_cast<WORD>(type), t, 40)) return t;
  if (LoadString(g_instance, VEMO_STR_UNKNOWN, t, sizeof t) > 0) return t;
  return "Unknown ";
}

HWND open_board_status(HWND status, int board) {
  State* s = state_of(status);
  if (!s) return 0;
  const POINT at = NEWWINDOWPOSITION();
  HWND h = CreateWindow(VEMO_BOARD_CLASS, "Token Ring Board Status", WS_POPUP | WS_CAPTION | WS_SYSMENU, at.x, at.y, 300, 270,
                        GetParent(status), 0, g_instance, nullptr);
  if (!h) return 0;
  if (VCNNEWWNDREFERENCE(h, status) != VCN_OK) {
    DestroyWindow(h);
    return 0;
  }
  char n[8];
  std::snprintf(n, sizeof n, "%d", board);
  text(h, 200, "Board Number:", 10, 10, 100);
  text(h, VEMO_B_NUMBER, n, 115, 10, 40);
  text(h, 202, "Speed:", 10, 30, 100);
  text(h, VEMO_B_SPEED, "", 115, 30, 120);
  text(h, VEMO_B_MODEL, board_model(s->slots[board >= 1 && board <= VEMO_SLOTS ? board : 0].type).c_str(), 10, 52, 280);
  text(h, VEMO_B_NAME, "", 10, 74, 240, WS_BORDER);
  ICONBTN_CREATE(g_instance, h, "poptext", VEMO_B_RENAME, 256, 72, 24, 19);
  text(h, 206, "Station Ports", 10, 100, 120);
  text(h, VEMO_B_STATIONS, "", 140, 100, 40);
  text(h, 208, "Station Ports On", 10, 120, 120);
  text(h, VEMO_B_STATIONS_ON, "", 140, 120, 40);
  text(h, 210, "Ring Ports", 10, 140, 120);
  text(h, VEMO_B_RINGS, "", 140, 140, 40);
  text(h, 212, "Ring Ports On", 10, 160, 120);
  text(h, VEMO_B_RINGS_ON, "", 140, 160, 40);
  text(h, VEMO_B_MODE, "", 10, 184, 130);
  CreateWindow(HT_GET(), "**Ring Speed Fault**", WS_CHILD, 150, 184, 140, 17, h, static_cast<HMENU>(VEMO_B_SPEED_FAULT), g_instance,
               nullptr);
  CreateWindow("button", "Help", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 70, 212, 55, 20, h, static_cast<HMENU>(VEMO_B_HELP),
               g_instance, nullptr);
  CreateWindow("button", "Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 160, 212, 55, 20, h, static_cast<HMENU>(VEMO_B_CANCEL),
               g_instance, nullptr);
  BYTE block[10] = {};
  if (s->title) TITLEGETADDRS(s->title, block);
  ST_SNMPIF_ADDRS addrs{};
  std::memcpy(addrs.mac, block, 6);
  std::memcpy(addrs.ip, block + 6, 4);
  char community[VCN_COMMUNITY + 32] = {};
  VCNGETCMTYNAME(h, E_VCN_MAU, community);
  BoardView& v = boards()[h];
  v.status = status;
  v.board = board;
  v.q = NEWQUERYOBJSTRUCT(g_instance, community, &addrs);
  const LONG inst[1] = {board};
  if (!v.q || !open_request(h, v.q, static_cast<int16_t>(board + 1), E_VCN_MAU, -1, false, MSG_BOARD_DONE, MSG_BOARD_VALUE,
                            MSG_BOARD_ERROR,
                            {{0, "tRingPortGrpStnPortCount"}, {1, "tRingPortGrpStnPortsOn"}, {2, "tRingPortGrpRingPortCount"},
                             {3, "tRingPortGrpRingPortsOn"}, {4, "tRingPortGrpSpeed"}, {5, "tRingPortGrpName"},
                             {6, "tRingPortGrpMode"}, {7, "tRingPortGrpSpeedFault"}},
                            1, inst)) {
    DestroyWindow(h);
    return 0;
  }
  return h;
}

}  // namespace vemo

using namespace vemo;

extern "C" {

LRESULT VEMOBOARDSTATUSWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto it = boards().find(h);
  switch (msg) {
    case MSG_BOARD_VALUE:
      if (it != boards().end()) {
        it->second.failure_shown = false;
        value(h, static_cast<UINT>(wp), reinterpret_cast<const void*>(lp));
      }
      return 0;
    case MSG_BOARD_ERROR:
      if (it != boards().end() && !it->second.failure_shown) {
        it->second.failure_shown = true;
        WOOPSBOX(g_instance, VEMO_ERR_RECEIVE, h);
      }
      return 0;
    case WM_COMMAND:
      if (wp == VEMO_B_CANCEL) DestroyWindow(h);
      else if (wp == VEMO_B_HELP) HELP(h, 2, VEMO_HELP_NAME);
      else if (wp == VEMO_B_RENAME && it != boards().end()) rename(h, it->second);
      return 0;
    case WM_DESTROY:
      if (it != boards().end()) {
        if (it->second.q) DELETEQUERYOBJ(it->second.q);
        boards().erase(it);
      }
      VCNDELETEREFERENCE(h);
      HELP_END(h, VEMO_HELP_NAME);
      return DefWindowProc(h, msg, wp, lp);
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

}  // extern "C"

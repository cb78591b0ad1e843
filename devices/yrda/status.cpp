// YRDA's status window: the create entry the platform calls, the children, the chassis drawing, the
// message dispatch and the clean-up.
#include <cstring>

#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "kord.h"
#include "status.h"
#include "title.h"
#include "widgets.h"

namespace yrda {

namespace {

const char* const CAPTION = "YRDA Status";

bool add_children(HWND h) {
  HINSTANCE inst = win_module_instance;
  if (!device_window::make_children(h, inst, HT_GET(),
                                    {{YRDA_C_BOARDNAME, "", 0, 8, 40, 80, 14},
                                     {YRDA_C_VERSION, "", 0, 115, 40, 120, 14},
                                     {YRDA_C_DATE, "", WS_BORDER | 1, 248, 85, 54, 15},
                                     {YRDA_C_TIME, "", WS_BORDER | 1, 248, 104, 54, 15}}) ||
      !SHADOW_CREATE(inst, h, "Concentrator", YRDA_C_CONCENTRATOR, 240, 30, 104, 19) ||
      !SHADOW_CREATE(inst, h, "Bridge", YRDA_C_BRIDGE, 240, 50, 104, 19) ||
      !ICONBTN_CREATE(inst, h, "popdate", YRDA_C_POPDATE, 305, 81, 24, 19) ||
      !ICONBTN_CREATE(inst, h, "poptime", YRDA_C_POPTIME, 305, 102, 19, 19))
    return false;
  if (!device_window::make_children(h, inst, "button",
                                    {{YRDA_C_STATUS, "Status", BS_AUTORADIOBUTTON, 240, 135, 90, 15},
                                     {YRDA_C_LINKERROR, "Link Error", BS_AUTORADIOBUTTON, 240, 152, 90, 15},
                                     {YRDA_C_STATIONS, "Station List", BS_PUSHBUTTON, 238, 220, 100, 20},
                                     {YRDA_C_HELP, "Help", BS_PUSHBUTTON, 264, 246, 55, 20},
                                     {YRDA_C_CANCEL, "Cancel", BS_PUSHBUTTON, 264, 272, 55, 20}}))
    return false;
  CheckRadioButton(h, YRDA_C_STATUS, YRDA_C_LINKERROR, YRDA_C_STATUS);
  return true;
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  HBRUSH old_brush = static_cast<HBRUSH>(SelectObject(dc, GetStockObject(GRAY_BRUSH)));
  HPEN old_pen = static_cast<HPEN>(SelectObject(dc, GetStockObject(BLACK_PEN)));
  // The chassis' left and top faces in ten strips each, one pixel right and down at a time.
  for (int i = 0; i < 10; ++i) {
    PatBlt(dc, 1 + i, 56 + i, 1, 233, PATCOPY);
    PatBlt(dc, 1 + i, 56 + i, 218, 1, PATCOPY);
  }
  const POINT left[] = {{1, 56}, {1, 289}, {11, 299}, {11, 66}, {1, 56}};
  const POINT top[] = {{1, 56}, {219, 56}, {229, 66}, {11, 66}, {1, 56}};
  for (const auto* outline : {left, top}) {
    MoveTo(dc, outline[0].x, outline[0].y);
    for (int k = 1; k < 5; ++k) LineTo(dc, outline[k].x, outline[k].y);
  }
  MoveTo(dc, 1, 57);
  LineTo(dc, 11, 67);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT front{11, 66, 229, 300}, modes{237, 132, 333, 170};
  FrameRect(dc, &front, black);
  FrameRect(dc, &modes, black);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  EndPaint(h, &ps);
}

void clean_up(HWND h) {
  if (word_of(h, YRDA_WW_CLEANED)) return;
  SetWindowWord(h, YRDA_WW_CLEANED, 1);
  QUERYFNS_HANDLE q = query_of(h);
  HELP_END(h, YRDA_HELP_NAME);
  device_window::end_reference(h, __LINE__, "status");
  if (HGLOBAL b = static_cast<HGLOBAL>(GetWindowWord(h, YRDA_WW_BLOCK))) GlobalFree(b);
  SetWindowWord(h, YRDA_WW_BLOCK, 0);
  if (q) DELETEQUERYOBJ(q);
  SetWindowPtr(h, YRDA_WW_QUERY, 0);
  POLLTIMER_DESTROY(h);
}

void creation_failed(HWND h, int16_t reference) {
  device_window::creation_failed(h, reference, "Can't Create YRDA status Window", CAPTION);
}

void command(HWND h, WPARAM wp, LPARAM lp) {
  const WORD id = static_cast<WORD>(wp);
  if (lp == 0) on_menu_command(h, id);
  else on_control(h, id);
}

}  // namespace

}  // namespace yrda

using namespace yrda;

extern "C" {

LRESULT YRDASTATUSWINDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      SetWindowPtr(h, YRDA_WW_QUERY, 0);
      return 0;
    case WM_PAINT: paint(h); return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (int id = YRDA_C_TITLE; id <= 117; ++id)
          if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
      return DefWindowProc(h, msg, wp, lp);
    case WM_COMMAND: command(h, wp, lp); return 0;
    case KORDBOARD_NOTIFY:
      on_board_notify(h, static_cast<WORD>(wp), static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)));
      return 0;
    case WM_TIMER: on_timer(h); return 0;
    case WM_QUERYENDSESSION:
      clean_up(h);
      return DefWindowProc(h, msg, wp, lp);
    case WM_DESTROY:
      clean_up(h);
      return DefWindowProc(h, msg, wp, lp);
    default: {
      bool handled = false;
      const LRESULT r = on_reply(h, msg, wp, lp, handled);
      return handled ? r : DefWindowProc(h, msg, wp, lp);
    }
  }
}

HWND YRDASTATUSCREATE(HWND parent, int16_t x, int16_t y, const DWORD* ip, LPCSTR community) {
  if (!ip) return 0;
  HWND h = CreateWindow(YRDA_STATUS_CLASS, "YRDA Status", WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, 354, 324, parent, 0,
                        win_module_instance, nullptr);
  if (!h) {
    creation_failed(0, VCN_OK);
    return 0;
  }
  HWND strip = TITLECREATE(win_module_instance, h, 0, 7, 4, YRDA_C_TITLE, reinterpret_cast<const BYTE*>(ip), nullptr, community,
                           "sysName");
  ST_SNMPIF_ADDRS addrs{};
  if (!device_window::title_addresses(strip, addrs)) {
    creation_failed(h, VCN_OK);
    return 0;
  }
  char own[COMMUNITY_BYTES + 32] = {};
  if (community) std::strncpy(own, community, sizeof own - 1);
  QUERYFNS_HANDLE q = NEWQUERYOBJSTRUCT(win_module_instance, own, &addrs);
  if (!q) {
    creation_failed(h, VCN_OK);
    return 0;
  }
  SetWindowPtr(h, YRDA_WW_QUERY, reinterpret_cast<LRESULT>(q));
  HGLOBAL status = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(YrdaStatusBlock));
  if (!status) {
    creation_failed(h, VCN_OK);
    return 0;
  }
  SetWindowWord(h, YRDA_WW_BLOCK, status);
  SetWindowWord(h, YRDA_WW_MODE, YRDA_MODE_STATUS);
  SetWindowWord(h, YRDA_WW_WALKED, 0);
  if (!add_children(h) || POLLTIMER_CREATE(h) != POLLTIMER_OK) {
    creation_failed(h, VCN_OK);
    return 0;
  }
  const int16_t r = VCNNEWREFERENCE(h, *ip, own, YRDA_MSG_REFERENCE, YRDA_MSG_REFERENCE);
  if (r != VCN_OK) {
    creation_failed(h, r);
    return 0;
  }
  return h;
}

}  // extern "C"

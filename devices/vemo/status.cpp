// VEMO's status window: the create entry the platform calls, the children, the chassis drawing, the
// message dispatch, the shared request and SET helpers, and the clean-up.
#include <cstring>

#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "internal.h"
#include "kord.h"
#include "title.h"
#include "widgets.h"

namespace vemo {

namespace {

std::map<HWND, State>& states() {
  static std::map<HWND, State> all;
  return all;
}

bool add_children(HWND h) {
  HINSTANCE inst = g_instance;
  if (!SHADOW_CREATE(inst, h, "Network", VEMO_C_NETWORK, 240, 45, 110, 19)) return false;
  if (!device_window::make_children(h, inst, HT_GET(),
                                    {{VEMO_C_DATE, "", WS_BORDER | 1, 240, 76, 70, 18}, {VEMO_C_TIME, "", WS_BORDER | 1, 240, 99, 70, 18}}))
    return false;
  if (!ICONBTN_CREATE(inst, h, "popdate", VEMO_C_POPDATE, 314, 75, 24, 19) ||
      !ICONBTN_CREATE(inst, h, "poptime", VEMO_C_POPTIME, 314, 98, 19, 19))
    return false;
  if (!device_window::make_children(h, inst, "button",
                                    {{VEMO_C_STATUS, "Status", BS_AUTORADIOBUTTON, 244, 128, 90, 16},
                                     {VEMO_C_LOAD, "Load", BS_AUTORADIOBUTTON, 244, 146, 90, 16},
                                     {VEMO_C_ERRORS, "Errors", BS_AUTORADIOBUTTON, 244, 164, 90, 16},
                                     {VEMO_C_STATION_LIST, "Station List", BS_PUSHBUTTON, 240, 194, 110, 20},
                                     {VEMO_C_STATION_MAP, "Station Map", BS_PUSHBUTTON, 240, 218, 110, 20},
                                     {VEMO_C_HELP, "Help", BS_PUSHBUTTON, 268, 250, 55, 20},
                                     {VEMO_C_CANCEL, "Cancel", BS_PUSHBUTTON, 268, 276, 55, 20}}))
    return false;
  CheckRadioButton(h, VEMO_C_STATUS, VEMO_C_ERRORS, VEMO_C_STATUS);
  return true;
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  HBRUSH old_brush = static_cast<HBRUSH>(SelectObject(dc, GetStockObject(GRAY_BRUSH)));
  HPEN old_pen = static_cast<HPEN>(SelectObject(dc, GetStockObject(BLACK_PEN)));
  // The chassis: its left and top faces, the front framed round the eight slots.
  const POINT left[] = {{1, 56}, {1, 290}, {11, 300}, {11, 66}};
  const POINT top[] = {{1, 56}, {220, 56}, {230, 66}, {11, 66}};
  Polygon(dc, left, 4);
  Polygon(dc, top, 4);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT front{11, 66, 231, 301}, modes{240, 125, 350, 183};
  FrameRect(dc, &front, black);
  FrameRect(dc, &modes, black);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  EndPaint(h, &ps);
}

void clean_up(HWND h) {
  State* s = state_of(h);
  if (!s) return;
  HELP_END(h, VEMO_HELP_NAME);
  device_window::end_reference(h, __LINE__, "status");
  if (s->q) DELETEQUERYOBJ(s->q);
  forget(h);
}

void creation_failed(HWND h, int16_t reference) { device_window::creation_failed(h, reference, "Can't Create Window", VEMO_CAPTION); }

}  // namespace

State* state_of(HWND h) {
  auto it = states().find(h);
  return it == states().end() ? nullptr : &it->second;
}

void forget(HWND h) { states().erase(h); }

bool open_request(HWND h, QUERYFNS_HANDLE q, int16_t id, WORD code, int16_t interval, bool get_next, WORD done, WORD value,
                  WORD error, std::initializer_list<Attr> attrs, WORD n, const LONG* instance) {
  if (!q) return false;
  char community[VCN_COMMUNITY + 32] = {};
  VCNGETCMTYNAME(h, code, community);
  SETCOMMUNITYNAME(q, community);
  // A request asked again (another slot, port or step) starts afresh with its new instance.
  DELETEREQUEST(q, id);
  int16_t loaded = 0;
  if (!NEWREQUEST(q, h, id, &loaded, nullptr, interval, done, value, 0, error)) return false;
  for (const Attr& a : attrs)
    ADDATTRIBUTE(q, id, a.id, const_cast<char*>(a.object), a.on_change, 0, n, const_cast<LONG*>(instance), 0, a.oid_value);
  const bool started = STARTREQUEST(q, id, nullptr, get_next) != 0;
  SETREQCOMMUNITYNAME(q, id, community);
  return started;
}

void set_integer(HWND h, WORD code, const char* object, DWORD value, WORD n, const LONG* instance) {
  State* s = state_of(h);
  if (!s || !s->q) return;
  char community[VCN_COMMUNITY + 32] = {};
  VCNGETCMTYNAME(h, code, community);
  SETCOMMUNITYNAME(s->q, community);
  SET(s->q, h, const_cast<char*>(object), 0, reinterpret_cast<void*>(static_cast<uintptr_t>(value)), n, const_cast<LONG*>(instance),
      MSG_SET_OK, MSG_SET_FAIL, nullptr);
}

void set_text(HWND h, WORD code, const char* object, const std::string& text, WORD n, const LONG* instance) {
  State* s = state_of(h);
  if (!s || !s->q) return;
  char community[VCN_COMMUNITY + 32] = {};
  VCNGETCMTYNAME(h, code, community);
  SETCOMMUNITYNAME(s->q, community);
  SET(s->q, h, const_cast<char*>(object), static_cast<WORD>(text.size()), const_cast<char*>(text.c_str()), n,
      const_cast<LONG*>(instance), MSG_SET_OK, MSG_SET_FAIL, nullptr);
}

}  // namespace vemo

using namespace vemo;

extern "C" {

LRESULT VEMOSTATUSWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: paint(h); return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ShowWindow(c, SW_SHOWNA);
      return DefWindowProc(h, msg, wp, lp);
    case WM_COMMAND:
      if (lp == 0) on_menu(h, static_cast<WORD>(wp));
      else on_control(h, static_cast<WORD>(wp));
      return 0;
    case KORDBOARD_NOTIFY:
      on_board_notify(h, static_cast<WORD>(wp), static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)));
      return 0;
    case WM_DESTROY:
      clean_up(h);
      return DefWindowProc(h, msg, wp, lp);
    default:
      if (msg == MSG_REFERENCE || (msg >= MSG_ADDR_ERROR && msg <= MSG_CLOCK_VALUE) || msg == MSG_CONTINUE) {
        on_reply(h, msg, wp, lp);
        return 0;
      }
      return DefWindowProc(h, msg, wp, lp);
  }
}

HWND VEMOSTATUSCREATE(HINSTANCE, HWND parent, int16_t x, int16_t y, const DWORD* ip, LPCSTR community) {
  if (!ip || !community) {
    creation_failed(0, VCN_OK);
    return 0;
  }
  HWND h = CreateWindow(VEMO_STATUS_CLASS, VEMO_CAPTION, WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, 362, 336, parent, 0, g_instance,
                        nullptr);
  if (!h) {
    creation_failed(0, VCN_OK);
    return 0;
  }
  State& s = states()[h];
  s.title = TITLECREATE(g_instance, h, 0, 5, 5, VEMO_C_TITLE, reinterpret_cast<const BYTE*>(ip), nullptr, const_cast<LPSTR>(community),
                        const_cast<LPSTR>("sysName"));
  ST_SNMPIF_ADDRS addrs{};
  if (!device_window::title_addresses(s.title, addrs)) {
    creation_failed(h, VCN_OK);
    return 0;
  }
  char own[VCN_COMMUNITY + 32] = {};
  std::strncpy(own, community, sizeof own - 1);
  s.q = NEWQUERYOBJSTRUCT(g_instance, own, &addrs);
  if (!s.q || !add_children(h)) {
    creation_failed(h, VCN_OK);
    return 0;
  }
  const int16_t r = VCNNEWREFERENCE(h, *ip, own, MSG_REFERENCE, MSG_REFERENCE);
  if (r != VCN_OK) {
    creation_failed(h, r);
    return 0;
  }
  return h;
}

}  // extern "C"

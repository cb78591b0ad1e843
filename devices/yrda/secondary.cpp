// How the status window's secondary windows are made and how they end (see secondary.h).
#include "secondary.h"

#include <cstdio>
#include <cstring>

#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "title.h"
#include "widgets.h"

namespace yrda {

SecondaryFrame make_secondary(HWND status, int x, int y, const BYTE* ip, const SecondaryForm& form) {
  SecondaryFrame s;
  s.window = CreateWindow(form.window_class, form.caption, WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, form.cx, form.cy,
                          GetParent(status), 0, win_module_instance, nullptr);
  HWND h = s.window;
  if (!h) return s;
  char chassis[COMMUNITY_BYTES] = {}, other[COMMUNITY_BYTES] = {};
  int16_t r = VCNNEWWNDREFERENCE(h, status);
  if (r == VCN_OK) r = VCNGETCMTYNAME(h, form.other_code, other);
  if (r == VCN_OK) r = VCNGETCMTYNAME(h, E_VCN_CHASSIS, chassis);
  if (r != VCN_OK) {
    s.community_error = r;
    return s;
  }
  HWND strip = TITLECREATE(win_module_instance, h, 0, 5, 4, form.strip_id, ip, nullptr, chassis, "sysName");
  ST_SNMPIF_ADDRS addrs{};
  if (!device_window::title_addresses(strip, addrs)) return s;
  QUERYFNS_HANDLE q = NEWQUERYOBJSTRUCT(win_module_instance, chassis, &addrs);
  if (!q) return s;
  SetWindowPtr(h, YRDA_XW_QUERY, reinterpret_cast<LRESULT>(q));
  s.complete = true;
  return s;
}

void secondary_failed(const SecondaryFrame& s, const char* failure, const char* caption) {
  if (failure) FAULTSRV(failure, caption);
  if (s.community_error != VCN_OK && s.community_error != 0) {
    char text[256] = {};
    VCNTRANSLATEERROR(s.community_error, text, 255);
    FAULTSRV(text, caption);
  }
  if (s.window) DestroyWindow(s.window);
}

namespace {

// Drops the reference, ends the help and deletes the request object, once (the word `cleaned` marks it).
void drop_secondary(HWND h, int cleaned) {
  if (GetWindowWord(h, cleaned)) return;
  SetWindowWord(h, cleaned, 1);
  HELP_END(h, YRDA_HELP_NAME);
  device_window::end_reference(h, __LINE__, "yrda");
  if (QUERYFNS_HANDLE q = query_of(h)) DELETEQUERYOBJ(q);
  SetWindowPtr(h, YRDA_XW_QUERY, 0);
}

}  // namespace

void secondary_clean_up(HWND h) { drop_secondary(h, YRDA_XW_CLEANED); }

std::optional<LRESULT> secondary_common(HWND h, UINT msg, WPARAM wp, LPARAM lp, int first_child, int last_child,
                                        void (*own_clean_up)(HWND)) {
  switch (msg) {
    case WM_CREATE:
      SetWindowPtr(h, YRDA_XW_QUERY, 0);
      SetWindowPtr(h, YRDA_XW_BLOCK, 0);
      SetWindowWord(h, YRDA_XW_CLEANED, 0);
      SetWindowWord(h, YRDA_XW_FAILED, 0);
      return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (int id = first_child; id <= last_child; ++id)
          if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
      return DefWindowProc(h, msg, wp, lp);
    case YRDA_MSG_DONE: secondary_answered(h); return 0;
    case WM_QUERYENDSESSION:
    case WM_DESTROY:
      secondary_clean_up(h);
      if (own_clean_up) own_clean_up(h);
      return DefWindowProc(h, msg, wp, lp);
    default: return std::nullopt;
  }
}

void secondary_reception_failed(HWND h) {
  if (GetWindowWord(h, YRDA_XW_FAILED)) return;
  SetWindowWord(h, YRDA_XW_FAILED, 1);
  WOOPSBOX(win_module_instance, YRDA_ERR_RECEIVE, h);
}

void secondary_answered(HWND h) { SetWindowWord(h, YRDA_XW_FAILED, 0); }

bool show_board_or_uptime(HWND h, WORD attr, const void* value, WORD name_field) {
  char text[HANDYLIB_CONVERTDATA_OUT + 16] = {};
  switch (attr) {
    case SECONDARY_VERSION:  // an INTEGER in the MIB database
      SetDlgItemText(h, name_field + 2, CONVERTDATA(2, value, text));
      return true;
    case SECONDARY_NAME: SetDlgItemText(h, name_field, CONVERTDATA(1, value, text)); return true;
    case SECONDARY_UPTIME: {
      constexpr DWORD TICKS_PER_DAY = 8640000;
      DWORD ticks = 0;
      std::memcpy(&ticks, value, sizeof ticks);
      char clock[16] = {};
      TIME_L2A((ticks % TICKS_PER_DAY) / 100, clock);
      std::snprintf(text, sizeof text, "%ld days %s", static_cast<long>(ticks / TICKS_PER_DAY), clock);
      SetDlgItemText(h, name_field + 4, text);
      return true;
    }
    default: return false;
  }
}

// ---- The bridge windows ----


void secondary_failed(HWND h, const Secondary& s, int16_t code) {
  SecondaryFrame frame;
  frame.window = h;
  frame.community_error = code;
  secondary_failed(frame, s.failure, s.caption);
}

HWND create_secondary(HWND status, const Secondary& s, int x, int y, const BYTE* ip) {
  const SecondaryFrame frame = make_secondary(status, x, y, ip, {s.cls, s.caption, s.cx, s.cy, 201, E_VCN_BRIDGE});
  if (!frame.complete) {
    secondary_failed(frame, s.failure, s.caption);
    return 0;
  }
  return frame.window;
}

namespace {

bool refused(HWND h, const char* caption, const char* text) {
  if (caption && text) MessageBox(h, text, caption, MB_OK);
  return false;
}

}  // namespace

bool open_instance_request(HWND h, int16_t id, WORD code, const char* cache, bool get_next, WORD done, WORD value, WORD error,
                           std::initializer_list<InstanceAttr> attrs, const RequestFailures& f) {
  QUERYFNS_HANDLE q = query_of(h);
  if (!q) return false;
  char community[COMMUNITY_BYTES] = {};
  community_of(h, code, community);
  char* name = const_cast<char*>(cache);
  if (!STARTREQUEST(q, id, nullptr, get_next)) {
    int16_t loaded = 0;
    if (!NEWREQUEST(q, h, id, &loaded, name, -1, done, value, 0, error)) return false;
    if (loaded) {
      if (!STARTREQUEST(q, id, nullptr, get_next)) return refused(h, f.caption, f.start_cached);
    } else {
      for (const InstanceAttr& a : attrs) {
        LONG instance[2] = {a.instance[0], a.instance[1]};
        if (!ADDATTRIBUTE(q, id, a.id, const_cast<char*>(a.object), a.on_change, 0, a.n, instance, 0, 0))
          return refused(h, f.caption, a.failure);
      }
      if (!STARTREQUEST(q, id, name, get_next)) return refused(h, f.caption, f.start_new);
    }
  }
  SETREQCOMMUNITYNAME(q, id, community);
  return true;
}

void secondary_clean_up(HWND h, const Secondary& s) { drop_secondary(h, s.cleaned_word); }

}  // namespace yrda

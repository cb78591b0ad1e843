// RUNA's configuration window: the device's uptime, names, address and monitor switches as fields
// and check boxes. It shares the status window's community reference and sends nothing to the device.
#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "status.h"
#include "title.h"
#include "widgets.h"

namespace runa {

namespace {

const char* const CONFIG_CAPTION = "RUNa Configuration";

enum : WORD { C_TITLE = 2, C_FIRST_CHECK = 13, C_LAST_CHECK = 18, C_OK = 19, C_HELP = 20, C_CANCEL = 21 };

struct Item {
  WORD id;
  const char* cls;  // 0: helvtext
  const char* text;
  DWORD style;
  int x, y, cx, cy;
};

bool add_children(HWND h) {
  const Item items[] = {
      {3, nullptr, "Uptime:", 0, 5, 42, 40, 16},
      {4, nullptr, "nn days ", 0, 45, 42, 90, 16},
      {5, nullptr, "Device Name :", 0, 15, 70, 76, 16},
      {6, "edit", "", WS_BORDER | ES_AUTOHSCROLL, 95, 66, 260, 24},
      {7, nullptr, "Device Location :", 0, 2, 98, 90, 16},
      {8, "edit", "", WS_BORDER | ES_AUTOHSCROLL, 95, 94, 260, 24},
      {9, nullptr, "IP Address :", 0, 28, 126, 66, 16},
      {10, "edit", "", WS_BORDER, 95, 122, 130, 24},
      {11, nullptr, "Error Report Timer Delay :", 0, 2, 154, 134, 16},
      {12, "edit", "", WS_BORDER, 175, 150, 50, 24},
      {13, "button", "Ring Performance Monitor", BS_CHECKBOX, 4, 188, 200, 18},
      {14, "button", "Ring Error Monitor", BS_CHECKBOX, 4, 216, 200, 18},
      {15, "button", "Conf. Report Server", BS_CHECKBOX, 4, 244, 200, 18},
      {16, "button", "Ring Parameter Server", BS_CHECKBOX, 212, 188, 180, 18},
      {17, "button", "Active Monitor", BS_CHECKBOX, 212, 216, 150, 18},
      {18, "button", "Beacon Recovery", BS_CHECKBOX, 212, 244, 150, 18},
      {C_OK, "button", "OK", BS_PUSHBUTTON, 255, 296, 55, 20},
      {C_HELP, "button", "Help", BS_PUSHBUTTON, 325, 274, 55, 20},
      {C_CANCEL, "button", "Cancel", BS_PUSHBUTTON, 325, 296, 55, 20},
  };
  for (const Item& i : items)
    if (!CreateWindow(i.cls ? i.cls : HT_GET(), i.text, WS_CHILD | i.style, i.x, i.y, i.cx, i.cy, h, static_cast<HMENU>(i.id),
                      g_instance, nullptr))
      return false;
  return true;
}

void show_reference_error(int16_t r) {
  char text[256] = {};
  VCNTRANSLATEERROR(r, text, 255);
  FAULTSRV(text, CONFIG_CAPTION);
}

}  // namespace

}  // namespace runa

using namespace runa;

extern "C" {

LRESULT RUNACONFIGWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      const WORD id = static_cast<WORD>(wp);
      if (id >= C_FIRST_CHECK && id <= C_LAST_CHECK) CheckDlgButton(h, id, !IsDlgButtonChecked(h, id));
      else if (id == C_HELP) MessageBox(h, "Help is not yet available", "RUNA Message", MB_OK);
      else if (id == C_CANCEL) DestroyWindow(h);
      return 0;
    }
    case WM_SHOWWINDOW:
      if (wp)
        for (int id = 1; id <= C_CANCEL; ++id)
          if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
      break;
    case WM_DESTROY: {
      device_window::end_reference(h, __LINE__, "config");
      for (int id = 1; id <= C_HELP; ++id)
        if (HWND c = GetDlgItem(h, id)) DestroyWindow(c);
      HELP_END(h, RUNA_HELP_NAME);
      break;
    }
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

HWND RUNACONFIGCREATE(HINSTANCE inst, HWND ref, int16_t user_ref, int16_t x, int16_t y, const DWORD* ip) {
  HWND h = CreateWindow(RUNA_CONFIG_CLASS, CONFIG_CAPTION, WS_POPUPWINDOW | WS_DLGFRAME, x, y, 400, 340, ref ? GetParent(ref) : 0,
                        0, inst, nullptr);
  int16_t reference = VCN_OK;
  bool ok = h && ip;
  char channel[VCN_COMMUNITY + 32] = {}, chassis[VCN_COMMUNITY + 32] = {};
  if (ok) {
    reference = VCNNEWWNDREFERENCE(h, ref);
    ok = reference == VCN_OK && VCNGETCMTYNAME(h, E_VCN_CHANNEL_A, channel) == VCN_OK &&
         VCNGETCMTYNAME(h, E_VCN_CHASSIS, chassis) == VCN_OK;
  }
  ok = ok && TITLECREATE(g_instance, h, user_ref, 5, 5, C_TITLE, reinterpret_cast<const BYTE*>(ip), nullptr, channel, "sysName") &&
       add_children(h);
  if (ok) return h;
  FAULTSRV("Can't Create Window", CONFIG_CAPTION);
  if (reference != VCN_OK) show_reference_error(reference);
  if (h) DestroyWindow(h);
  return 0;
}

}  // extern "C"

// YRDA's bridge configuration window: the board's two bridge ports with their interface types,
// physical addresses and spanning-tree states, the bridge board's name and version and its mode.
#include <cstring>

#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "handylib.h"
#include "secondary.h"
#include "status.h"
#include "widgets.h"

namespace yrda {

namespace {

constexpr int16_t REQ_STATES = 13, REQ_PORTS = 14;
constexpr char CACHE[] = "QUILLSTUFF";
constexpr Secondary WINDOW{YRDA_BRIDGE_CONFIG_CLASS, "Bridge Configuration", 264, 230, "Can't Create Bridge Statistics Window",
                           YRDA_BC_CLEANED};
constexpr char REQUEST_CAPTION[] = "YRDABSTAT MakeRequest ERROR";

// Children; an attribute's id is the id of the field it fills.
enum : WORD {
  F_NAME = 202,
  F_VERSION = 204,
  F_TYPE1 = 206,
  F_STATE1 = 207,
  F_ADDRESS1 = 208,
  F_TYPE2 = 209,
  F_STATE2 = 210,
  F_ADDRESS2 = 211,
  F_HELP = 212,
  F_CANCEL = 213,
};

struct StateText {
  const char* text;
  COLORREF colour;
};
// The text's own colour on a state's background: white where black would not be read.
COLORREF ink_on(COLORREF background) { return background == RGB(0, 0, 0) || background == RGB(0, 0, 255) ? RGB(255, 255, 255) : RGB(0, 0, 0); }
StateText state_text(DWORD state) {
  switch (state) {
    case 1: return {"DISABLED", RGB(255, 0, 0)};
    case 2: return {"BLOCKING", RGB(0, 0, 255)};
    case 3: return {"LISTENING", RGB(255, 0, 255)};
    case 4: return {"LEARNING", RGB(255, 0, 255)};
    case 5: return {"FORWARDING", RGB(0, 255, 0)};
    default: return {"BROKEN", RGB(0, 0, 0)};
  }
}
const char* type_text(DWORD type) { return type == 6 ? "ETHERNET" : type == 15 ? "FDDI" : "Unknown"; }

bool add_children(HWND h) {
  HINSTANCE inst = win_module_instance;
  constexpr DWORD CENTRED = 1, RIGHT = 2;
  if (!device_window::make_children(h, inst, HT_GET(),
                                    {{F_NAME, "", 0, 5, 40, 80, 14},
                                     {203, "FW Version:", 0, 100, 40, 60, 14},
                                     {F_VERSION, "", RIGHT, 160, 40, 50, 14},
                                     {205, "Bridge Mode:   Translation", CENTRED, 5, 65, 170, 14},
                                     {F_STATE1, "", WS_BORDER | CENTRED, 16, 95, 100, 14},
                                     {F_TYPE1, "", 0, 65, 122, 60, 14},
                                     {F_ADDRESS1, "", CENTRED, 16, 150, 100, 14},
                                     {F_STATE2, "", WS_BORDER | CENTRED, 140, 95, 100, 14},
                                     {F_TYPE2, "", 0, 180, 122, 60, 14},
                                     {F_ADDRESS2, "", CENTRED, 136, 150, 100, 14}}))
    return false;
  return CreateWindow("button", "Help", WS_CHILD | BS_PUSHBUTTON, 132, 180, 55, 20, h, static_cast<HMENU>(F_HELP), inst, nullptr) &&
         CreateWindow("button", "Cancel", WS_CHILD | BS_PUSHBUTTON, 192, 180, 55, 20, h, static_cast<HMENU>(F_CANCEL), inst, nullptr);
}

void open_requests(HWND h) {
  const bool ports = open_instance_request(
      h, REQ_PORTS, E_VCN_CHASSIS, CACHE, true, YRDA_MSG_DONE, YRDA_MSG_VALUE, 0,
      {{F_VERSION, "chSlotModuleVersion", 2, {2, 0}, true, "Unable to AddAttribute on CHASSIS: Firmware"},
       {F_NAME, "chSlotModuleName", 2, {2, 0}, true, "CHASSIS: Unable to AddAttribute on Name"},
       {F_ADDRESS1, "ifPhysAddress", 1, {0}, false, "CHASSIS: Unable to AddAttribute for PhysAddress for Board"},
       {F_TYPE1, "ifType", 1, {0}, false, "CHASSIS: Unable to AddAttribute for ifType"},
       {F_ADDRESS2, "ifPhysAddress", 1, {1}, false, "CHASSIS: Unable to AddAttribute for P2Address"},
       {F_TYPE2, "ifType", 1, {1}, false, "CHASSIS: Unable to AddAttribute for P2Type"}},
      {REQUEST_CAPTION, "CHASSIS: Unable to Store Port,Board Attribs in QUILLSTUFF DB", "CHASSIS: Unable to Perform GetNext Operation"});
  if (!ports) return;
  open_instance_request(h, REQ_STATES, E_VCN_BRIDGE, CACHE, false, YRDA_MSG_DONE, YRDA_MSG_VALUE, 0,
                        {{F_STATE1, "dot1dStpPortState", 1, {1}, false, "BRIDGE: Unable to AddAttribute for P1STATE"},
                         {F_STATE2, "dot1dStpPortState", 1, {2}, false, "BRIDGE: Unable to AddAttribute for ID_P2STATE"}},
                        {REQUEST_CAPTION, "BRIDGE: Unable to Store Port,Board Attribs in QUILLSTUFF DB", "CHASSIS: Unable to initiate a GetNext"});
}

void value(HWND h, WORD id, const void* v) {
  if (!v) return;
  char text[HANDYLIB_CONVERTDATA_OUT + 16] = {};
  DWORD n = 0;
  std::memcpy(&n, v, sizeof n);
  switch (id) {
    case F_NAME: SetDlgItemText(h, id, CONVERTDATA(1, v, text)); break;
    case F_VERSION: SetDlgItemText(h, id, CONVERTDATA(2, v, text)); break;  // an INTEGER in the MIB database
    case F_TYPE1:
    case F_TYPE2: {
      SetDlgItemText(h, id, type_text(n));
      const int word = id == F_TYPE1 ? YRDA_BC_TYPE1 : YRDA_BC_TYPE2;
      if (static_cast<WORD>(GetWindowWord(h, word)) != n) {
        SetWindowWord(h, word, static_cast<WORD>(n));
        InvalidateRect(h, nullptr, TRUE);
      }
      break;
    }
    case F_STATE1:
    case F_STATE2: {
      const StateText s = state_text(n);
      HELVTEXT_BKGRD_COLORSET(GetDlgItem(h, id), s.colour);
      HELVTEXT_COLOR_SET(GetDlgItem(h, id), ink_on(s.colour));
      SetDlgItemText(h, id, s.text);
      break;
    }
    case F_ADDRESS1:
    case F_ADDRESS2: {
      WORD len = 0;
      std::memcpy(&len, v, sizeof len);
      if (len != 6) break;
      BYTE mac[6];
      std::memcpy(mac, static_cast<const BYTE*>(v) + 2, 6);
      ETHERTOA(mac, text);
      SetDlgItemText(h, id, text);
      break;
    }
    default: break;
  }
}

// The icon of a port's box: the kind of interface the port reports, FDDI for port 1 and Ethernet for
// port 2 until it has.
const char* icon_of(HWND h, int port) {
  const WORD type = static_cast<WORD>(GetWindowWord(h, port == 1 ? YRDA_BC_TYPE1 : YRDA_BC_TYPE2));
  if (type == 15) return "fddiicon";
  if (type == 6) return "eneticon";
  return port == 1 ? "fddiicon" : "eneticon";
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HPEN old = static_cast<HPEN>(SelectObject(dc, pen));
  for (const RECT& r : {RECT{5, 90, 130, 170}, RECT{130, 90, 255, 170}}) {
    MoveTo(dc, r.left, r.top);
    LineTo(dc, r.right, r.top);
    LineTo(dc, r.right, r.bottom);
    LineTo(dc, r.left, r.bottom);
    LineTo(dc, r.left, r.top);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  DrawIcon(dc, 12, 116, LoadIcon(win_module_instance, icon_of(h, 1)));
  DrawIcon(dc, 140, 116, LoadIcon(win_module_instance, icon_of(h, 2)));
  EndPaint(h, &ps);
}

}  // namespace

HWND create_bridge_configuration(HWND status, int x, int y, const BYTE* ip) {
  HWND h = create_secondary(status, WINDOW, x, y, ip);
  if (!h) return 0;
  if (!add_children(h)) {
    secondary_failed(h, WINDOW, VCN_OK);
    return 0;
  }
  open_requests(h);  // a request that cannot be built gives its box; the window stays with what was built
  return h;
}

}  // namespace yrda

using namespace yrda;

extern "C" LRESULT YRDABRIDGESTATWINDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      SetWindowPtr(h, YRDA_WW_QUERY, 0);
      for (int word : {YRDA_BC_CLEANED, YRDA_BC_TYPE1, YRDA_BC_TYPE2}) SetWindowWord(h, word, 0);
      return 0;
    case WM_PAINT: paint(h); return DefWindowProc(h, msg, wp, lp);
    case WM_SHOWWINDOW:
      if (wp)
        for (int id = 201; id <= F_CANCEL; ++id)
          if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
      return DefWindowProc(h, msg, wp, lp);
    case WM_COMMAND:
      switch (static_cast<WORD>(wp)) {
        case F_HELP: HELP(h, YRDA_BRIDGE_CONFIG_HELP_TOPIC, YRDA_HELP_NAME); break;
        case F_CANCEL: SendMessage(h, WM_CLOSE, 0, 0); break;
        default: break;
      }
      return 0;
    case YRDA_MSG_VALUE: value(h, static_cast<WORD>(wp), reinterpret_cast<const void*>(lp)); return 0;
    case YRDA_MSG_DONE:
    case YRDA_MSG_SET_OK:
    case YRDA_MSG_SET_FAIL: return 0;
    case WM_QUERYENDSESSION:
    case WM_DESTROY: secondary_clean_up(h, WINDOW); return DefWindowProc(h, msg, wp, lp);
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

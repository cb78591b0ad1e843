// YRDA's concentrator configuration window: the station management's and the MAC's settings, read
// only, with the slot board's name and version and the agent's uptime.
#include <cstring>

#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "config_texts.h"
#include "handylib.h"
#include "secondary.h"
#include "widgets.h"

namespace yrda {

namespace {

const char* const CAPTION = "Concentrator Configuration";
static_assert(WORD{CFG_VERSION} == WORD{SECONDARY_VERSION} && WORD{CFG_NAME} == WORD{SECONDARY_NAME} &&
              WORD{CFG_UPTIME} == WORD{SECONDARY_UPTIME});
constexpr int16_t REQ_UPTIME = 5, REQ_MACS = 6, REQ_BOARD = 7, REQ_SETTINGS = 8;
// The uptime and MAC count repeat; their done message tells that the agent answers again.
constexpr Messages MSGS{YRDA_MSG_DONE, YRDA_MSG_VALUE, YRDA_MSG_ERROR};

bool add_children(HWND h) {
  HINSTANCE inst = win_module_instance;
  if (!device_window::make_children(h, inst, HT_GET(),
                                    {{YRDA_F_BOARDNAME, "", 0, 5, 40, 80, 14}, {203, "FW Version:", 0, 100, 40, 60, 14},
                                     {YRDA_F_VERSION, "", 2, 160, 40, 50, 14}, {205, "Uptime:", 0, 5, 60, 60, 14},
                                     {YRDA_F_UPTIME, "", 0, 65, 60, 100, 14}}))
    return false;
  const char* const left[] = {"Ring State", "SMT Version", "T-Req.", "T-Neg.", "OBS Present"};
  const char* const right[] = {"Concentrator M Ports", "Concentrator Non-M Ports", "Number of MAC's", "MAC Path",
                               "MAC Configuration"};
  for (int k = 0; k < 5; ++k) {
    const int y = 80 + 15 * k;
    const struct {
      WORD id;
      const char* text;
      int x, cx;
    } row[] = {{static_cast<WORD>(207 + k), left[k], 5, 100},
               {static_cast<WORD>(YRDA_F_RING_STATE + k), "", 104, 100},
               {static_cast<WORD>(212 + k), right[k], 212, 140},
               {static_cast<WORD>(YRDA_F_M_PORTS + k), "", 351, 100}};
    for (const auto& c : row)
      if (!CreateWindow(HT_GET(), c.text, WS_CHILD | WS_BORDER, c.x, y, c.cx, 16, h, static_cast<HMENU>(c.id), inst, nullptr))
        return false;
  }
  return CreateWindow("button", "Help", WS_CHILD | BS_PUSHBUTTON, 328, 165, 55, 20, h, static_cast<HMENU>(YRDA_F_HELP), inst,
                      nullptr) &&
         CreateWindow("button", "Cancel", WS_CHILD | BS_PUSHBUTTON, 394, 165, 55, 20, h, static_cast<HMENU>(YRDA_F_CANCEL), inst,
                      nullptr);
}

void open_requests(HWND h) {
  LONG board[2] = {2, 0};
  open_request(h, REQ_BOARD, E_VCN_CHASSIS, nullptr, -1, true, MSGS,
               {{CFG_VERSION, "chSlotModuleVersion", true}, {CFG_NAME, "chSlotModuleName", true}}, 2, board);
  LONG first[2] = {0, 0};
  open_request(h, REQ_SETTINGS, E_VCN_CHANNEL_A, nullptr, -1, true, MSGS,
               {{CFG_CF_STATE, "snmpFddiSMTCFState", true},
                {CFG_SMT_VERSION, "snmpFddiSMTOpVersionId", true},
                {CFG_T_REQ, "snmpFddiMACTReq", true},
                {CFG_T_NEG, "snmpFddiMACTNeg", true},
                {CFG_BYPASS, "snmpFddiATTACHMENTOpticalBypassPresent", true},
                {CFG_M_PORTS, "snmpFddiSMTMasterCt", true},
                {CFG_NON_M_PORTS, "snmpFddiSMTNonMasterCt", true},
                {CFG_PATH, "snmpFddiMACCurrentPath", true},
                {CFG_RMT_STATE, "snmpFddiMACRMTState", true}},
               2, first);
  open_request(h, REQ_UPTIME, E_VCN_CHASSIS, nullptr, -1, false, MSGS, {{CFG_UPTIME, "sysUpTime", true}});
  open_request(h, REQ_MACS, E_VCN_CHANNEL_A, nullptr, -1, false, MSGS, {{CFG_MACS, "snmpFddiMACNumber", true}});
}

void value(HWND h, WORD attr, const void* v) {
  if (!v) return;
  secondary_answered(h);
  if (show_board_or_uptime(h, attr, v, YRDA_F_BOARDNAME)) return;
  DWORD n = 0;
  std::memcpy(&n, v, sizeof n);
  if (const FieldText f = config_text(attr, n); f.field) SetDlgItemText(h, f.field, f.text.c_str());
}

}  // namespace

HWND create_configuration(HWND status, int x, int y, const BYTE* ip) {
  const SecondaryFrame s = make_secondary(status, x, y, ip, {YRDA_CONFIG_CLASS, CAPTION, 460, 215, YRDA_F_TITLE, E_VCN_CHANNEL_A});
  if (!s.complete || !add_children(s.window)) {
    secondary_failed(s, "Can't Create Concentrator Configuration Window", CAPTION);
    return 0;
  }
  open_requests(s.window);
  return s.window;
}

}  // namespace yrda

using namespace yrda;

extern "C" LRESULT YRDACONFIGWINDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (const auto r = secondary_common(h, msg, wp, lp, YRDA_F_TITLE, YRDA_F_CANCEL)) return *r;
  switch (msg) {
    case WM_COMMAND:
      if (wp == YRDA_F_HELP) HELP(h, YRDA_CONFIG_HELP_TOPIC, YRDA_HELP_NAME);
      else if (wp == YRDA_F_CANCEL) SendMessage(h, WM_CLOSE, 0, 0);
      return 0;
    case YRDA_MSG_VALUE: value(h, static_cast<WORD>(wp), reinterpret_cast<const void*>(lp)); return 0;
    case YRDA_MSG_ERROR: secondary_reception_failed(h); return 0;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

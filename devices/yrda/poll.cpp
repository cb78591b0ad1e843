// YRDA's poll: the start-up requests, the slot walk that places the board controls, the port requests
// and their values, the clock fields and the timer's next cycle.
#include <cstdio>
#include <cstring>

#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "kord.h"
#include "layout.h"
#include "status.h"

namespace yrda {

namespace {

constexpr int16_t REQ_DEVICE = 1, REQ_SMT = 2, REQ_WALK = 3, REQ_BOARD = 20;
constexpr Messages STATUS_MSGS{YRDA_MSG_DONE, YRDA_MSG_VALUE, YRDA_MSG_ERROR};
constexpr Messages WALK_MSGS{YRDA_MSG_WALK_DONE, YRDA_MSG_WALK_VALUE, YRDA_MSG_WALK_ERROR};
constexpr Messages BOARD_MSGS{YRDA_MSG_BOARD_DONE, YRDA_MSG_BOARD_VALUE, YRDA_MSG_BOARD_ERROR};
constexpr Messages PORT_MSGS{YRDA_MSG_PORT_DONE, YRDA_MSG_PORT_VALUE, YRDA_MSG_PORT_ERROR};
// Posted to continue the slot walk once the reply that asked for it is over.
constexpr UINT MSG_CONTINUE_WALK = WM_USER + 1030;

DWORD number_of(const void* v) {
  DWORD n;
  std::memcpy(&n, v, sizeof n);
  return n;
}

void open_device(HWND h) {
  open_request(h, REQ_DEVICE, E_VCN_CHASSIS, nullptr, 0, false, STATUS_MSGS,
               {{3, "deviceDate"}, {4, "deviceTime"}, {9, "chNumSlots", true}});
}

void open_smt(HWND h) {
  LONG one[1] = {1};
  open_request(h, REQ_SMT, E_VCN_CHANNEL_A, nullptr, 0, false, STATUS_MSGS, {{6, "snmpFddiSMTMasterCt", true}}, 1, one);
}

void start_walk(HWND h) {
  LONG from[2] = {0, 0};
  open_request(h, REQ_WALK, E_VCN_CHASSIS, nullptr, 0, true, WALK_MSGS, {{5, "chSlotModuleType"}, {8, "chSlotID"}}, 2, from);
}

// The port request of one SMT port of a slot's board. The requests are not kept in the request cache:
// every port's request carries its own attribute ids and instance.
void open_port(HWND h, int slot, int port) {
  const WORD base = static_cast<WORD>(slot * 1024 + port * 32);
  LONG instance[2] = {1, port};
  open_request(h, port_request(slot, port), E_VCN_CHANNEL_A, nullptr, -1, false, PORT_MSGS,
               {{static_cast<WORD>(base + 1), "snmpFddiPORTConnectState"}, {static_cast<WORD>(base + 2), "snmpFddiPORTLerEstimate"}},
               2, instance);
}

HWND make_board(HWND h, int slot, DWORD type, const BoardShape& shape, WORD mode) {
  HWND ctl = KORDBOARD_CREATE(win_module_instance, h, static_cast<int16_t>(slot - 1), static_cast<int16_t>(slot_x(slot)), 66,
                              static_cast<int16_t>(slot), YRDA_HOST_KIND, 0);
  if (!ctl) return 0;
  KORDBOARD_BOARDTYPE_SET(ctl, static_cast<int16_t>(type));
  KORDBOARD_NUMPORTS_SET(ctl, static_cast<int16_t>(shape.cells));
  KORDBOARD_TOP_PORT_SET(ctl, 0);
  KORDBOARD_BOTTOM_PORT_SET(ctl, static_cast<int16_t>(shape.bottom));
  KORDBOARD_MODE_SET(ctl, static_cast<int16_t>(mode));
  return ctl;
}

// A row of the slot walk: a board control for a concentrator board (the first one met) or an
// expansion board (once per slot), with its port requests.
void place_row(HWND h) {
  DWORD type = 0, slot = 0;
  {
    Block b(h);
    if (!b) return;
    type = b->board_type;
    slot = b->slot_id;
  }
  if (type >> 16) return;
  const BoardShape shape = board_shape(type);
  // Positions exist for slots 1 to 8; a board reported in another slot is not drawn.
  if (!shape.cells || slot < 1 || slot > YRDA_SLOTS) return;
  const WORD mode = word_of(h, YRDA_WW_MODE);
  HWND ctl = 0;
  int first = 1;
  if (shape.concentrator) {
    {
      Block b(h);
      if (!b || b->concentrator_placed) return;
    }
    ctl = make_board(h, static_cast<int>(slot), type, shape, mode);
    if (!ctl) return;
    {
      Block b(h);
      b->concentrator_slot = slot;
      b->concentrator_placed = 1;
    }
  } else {
    if (GetDlgItem(h, static_cast<int>(slot) - 1)) return;
    ctl = make_board(h, static_cast<int>(slot), type, shape, mode);
    if (!ctl) return;
    Block b(h);
    b->ports_unassigned = static_cast<BYTE>(b->ports_unassigned - shape.cells);
    first = static_cast<int>(b->ports_unassigned) + 1;
  }
  for (int p = first; p < first + shape.cells; ++p) open_port(h, static_cast<int>(slot), static_cast<BYTE>(p));
  KORDBOARD_TYPE_SET(ctl, KIBNAME(type));
  ShowWindow(ctl, SW_SHOWNA);
}

void walk_value(HWND h, WORD attr, const void* v) {
  Block b(h);
  if (!b || !v) return;
  if (attr == 5) {
    const DWORD count = number_of(v);
    if (count >= 1) b->board_type = number_of(static_cast<const BYTE*>(v) + 4 * count);
  } else if (attr == 8) {
    b->slot_id = number_of(v);
  }
}

void set_field(HWND h, WORD id, const char* text) { SetDlgItemText(h, id, text); }

void status_value(HWND h, WORD attr, const void* v) {
  if (!v) return;
  char text[HANDYLIB_CONVERTDATA_OUT + 16] = {};
  char shown[HANDYLIB_CONVERTDATA_OUT + 16] = {};
  switch (attr) {
    case 3:
      DATE_DEV2A(CONVERTDATA(1, v, text), shown);
      set_field(h, YRDA_C_DATE, shown);
      break;
    case 4:
      TIME_DEV2A(CONVERTDATA(1, v, text), shown);
      set_field(h, YRDA_C_TIME, shown);
      break;
    case 6: {
      Block b(h);
      if (b) b->port_total = b->ports_unassigned = number_of(v) + 2;
      break;
    }
    case 9: {
      Block b(h);
      if (b) b->slot_count = number_of(v);
      break;
    }
    case 1: rename_board(h, v); break;
    case 10: rename_concentrator(h, v); break;
    default: break;
  }
}

void board_value(HWND h, WORD attr, const void* v) {
  if (!v) return;
  char text[HANDYLIB_CONVERTDATA_OUT + 16] = {};
  if (attr == 1) {
    set_field(h, YRDA_C_BOARDNAME, CONVERTDATA(1, v, text));
  } else if (attr == 2) {
    // chSlotModuleVersion is an INTEGER in the MIB database: the request object hands its number.
    char line[HANDYLIB_CONVERTDATA_OUT + 32];
    std::snprintf(line, sizeof line, "FW Version: %s", CONVERTDATA(2, v, text));
    set_field(h, YRDA_C_VERSION, line);
  }
}

void port_value(HWND h, WORD w, const void* v) {
  const PortAttr a = port_attr(w);
  HWND ctl = GetDlgItem(h, a.slot - 1);
  if (!ctl || a.slot < 1) {
    DEBUGBOX("bwind Blows", "WM_PORTRECATTR:", __LINE__, "poll");
    return;
  }
  if (!v) return;
  KORDBOARD_MODE_SET(ctl, static_cast<int16_t>(word_of(h, YRDA_WW_MODE)));
  SlotCells n;
  DWORD total = 0, concentrator = 0;
  {
    Block b(h);
    if (!b) return;
    total = b->port_total;
    concentrator = b->concentrator_slot;
  }
  for (int s = 1; s <= YRDA_SLOTS; ++s)
    if (HWND c = GetDlgItem(h, s - 1)) n.cells[s] = KORDBOARD_NUMPORTS_GET(c);
  const int16_t cell = cell_of_port(a.port, a.slot, static_cast<int>(concentrator), total, n);
  if (a.k == 1) KORDBOARD_STATUS_SET(ctl, cell, status_code(number_of(v)));
  else if (a.k == 2) KORDBOARD_LER_SET(ctl, cell, static_cast<WORD>(number_of(v) & 0xFFFF));
}

void reception_failure(HWND h, const char* caption, WPARAM wp, LPARAM lp) {
  char text[64];
  std::snprintf(text, sizeof text, "wParam = %u, lParam %lu", static_cast<unsigned>(wp), static_cast<unsigned long>(lp));
  DEBUGBOX(text, caption, __LINE__, "poll");
  // One box per run of failures: the next good reply re-arms it.
  if (word_of(h, YRDA_WW_FAILED)) return;
  SetWindowWord(h, YRDA_WW_FAILED, 1);
  WOOPSBOX(win_module_instance, YRDA_ERR_RECEIVE, h);
}

// A reply that carries the agent's answer.
bool good_reply(UINT msg, LPARAM lp) {
  switch (msg) {
    case YRDA_MSG_DONE:
    case YRDA_MSG_VALUE:
    case YRDA_MSG_WALK_DONE:
    case YRDA_MSG_WALK_VALUE:
    case YRDA_MSG_PORT_DONE:
    case YRDA_MSG_PORT_VALUE:
    case YRDA_MSG_BOARD_DONE:
    case YRDA_MSG_BOARD_VALUE:
    case YRDA_MSG_NAME_DONE: return true;
    case YRDA_MSG_WALK_ERROR: return static_cast<int32_t>(lp) == -1;
    default: return false;
  }
}

void on_reference(HWND h, WPARAM wp) {
  if (wp == VCN_OK) {
    start_status_requests(h);
    return;
  }
  char text[256] = {};
  VCNTRANSLATEERROR(static_cast<int16_t>(wp), text, 255);
  FAULTSRV(text, "YRDA Status");
  DestroyWindow(h);
}

}  // namespace

void start_status_requests(HWND h) {
  LONG board[2] = {2, 0};
  open_request(h, REQ_BOARD, E_VCN_CHASSIS, nullptr, 0, true, BOARD_MSGS, {{1, "chSlotModuleName"}, {2, "chSlotModuleVersion"}}, 2,
               board);
  open_device(h);
  open_smt(h);
}

void on_timer(HWND h) {
  QUERYFNS_HANDLE q = query_of(h);
  if (!q || word_of(h, YRDA_WW_WALKED) != 1) return;
  LONG one[1] = {1};
  SETATTRIBUTEINSTANCE(q, REQ_SMT, 6, 1, one, 0);
  open_device(h);
  open_smt(h);
  LONG from[2] = {0, 0};
  SETREQUESTINSTANCE(q, REQ_WALK, 2, from, 0);
  SetWindowWord(h, YRDA_WW_WALKED, 0);
}

LRESULT on_reply(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  const void* v = reinterpret_cast<const void*>(lp);
  handled = true;
  if (good_reply(msg, lp)) SetWindowWord(h, YRDA_WW_FAILED, 0);
  switch (msg) {
    case YRDA_MSG_REFERENCE: on_reference(h, wp); break;
    case YRDA_MSG_DONE:
      if (wp == REQ_DEVICE || wp == REQ_SMT) start_walk(h);
      break;
    case YRDA_MSG_VALUE: status_value(h, static_cast<WORD>(wp), v); break;
    case YRDA_MSG_WALK_VALUE: walk_value(h, static_cast<WORD>(wp), v); break;
    case YRDA_MSG_WALK_DONE:
      // The done that follows the step that left the table ends nothing more.
      if (word_of(h, YRDA_WW_WALKED)) break;
      place_row(h);
      PostMessage(h, MSG_CONTINUE_WALK, 0, 0);
      break;
    case MSG_CONTINUE_WALK:
      if (!word_of(h, YRDA_WW_WALKED) && query_of(h)) STARTREQUEST(query_of(h), REQ_WALK, nullptr, 1);
      break;
    case YRDA_MSG_WALK_ERROR:
      if (static_cast<int32_t>(lp) == -1) SetWindowWord(h, YRDA_WW_WALKED, 1);
      else reception_failure(h, "WM_GETNEXTERROR:", wp, lp);
      break;
    case YRDA_MSG_BOARD_VALUE: board_value(h, static_cast<WORD>(wp), v); break;
    case YRDA_MSG_PORT_VALUE: port_value(h, static_cast<WORD>(wp), v); break;
    case YRDA_MSG_ERROR:
    case YRDA_MSG_BOARD_ERROR: reception_failure(h, "WM_COMMERROR:", wp, lp); break;
    case YRDA_MSG_PORT_ERROR: reception_failure(h, "WM_PORTERROR:", wp, lp); break;
    case YRDA_MSG_SET_FAIL: WOOPSBOX(win_module_instance, YRDA_ERR_SET, h); break;
    case YRDA_MSG_SET_OK:
    case YRDA_MSG_PORT_SET_OK:
    case YRDA_MSG_BOARD_SET_OK:
    case YRDA_MSG_NAME_DONE:
    case YRDA_MSG_BOARD_DONE:
    case YRDA_MSG_PORT_DONE: break;
    default: handled = false;
  }
  return 0;
}

}  // namespace yrda

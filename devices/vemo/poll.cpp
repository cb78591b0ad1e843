// VEMO's chassis walk: the date and time, the management slot, the slot walk that places the board
// controls, each token-ring board's backplane connections and port counts, and each port's state.
// The walk starts again after each date and time reply that follows its end.
#include <cstdio>
#include <cstring>

#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "internal.h"
#include "kord.h"
#include "title.h"

namespace vemo {

namespace {

DWORD number_of(const void* v) {
  DWORD n = 0;
  if (v) std::memcpy(&n, v, sizeof n);
  return n;
}

std::string text_of(const void* v) {
  if (!v) return "";
  WORD len = 0;
  std::memcpy(&len, v, sizeof len);
  return std::string(static_cast<const char*>(v) + 2, len);
}

int16_t port_request(int slot, int port, int k) { return static_cast<int16_t>(2000 * slot + 60 * port + k); }

void start_clock(HWND h) {
  State* s = state_of(h);
  open_request(h, s->q, REQ_CLOCK, E_VCN_CHASSIS, -1, false, MSG_CLOCK_DONE, MSG_CLOCK_VALUE, MSG_CLOCK_ERROR,
               {{17, "comDeviceTime", true}, {18, "comDeviceDate", true}}, 0, nullptr);
}

// The management slot is asked by the device's MAC address; until the title strip has read it, the
// walk waits for the next date and time reply (asked with no address, the row cannot exist).
bool start_management_slot(HWND h) {
  State* s = state_of(h);
  BYTE block[10] = {};
  if (s->title) TITLEGETADDRS(s->title, block);
  bool known = false;
  for (int i = 0; i < 6; ++i) known |= block[i] != 0;
  if (!known) return false;
  LONG mac[6];
  for (int i = 0; i < 6; ++i) mac[i] = block[i];
  open_request(h, s->q, REQ_SLOT, E_VCN_CHASSIS, 0, false, 0, MSG_SLOT_VALUE, MSG_SLOT_ERROR, {{19, "tRingMgmtStnBoard"}}, 6, mac);
  return true;
}

void walk_from(HWND h, int slot) {
  State* s = state_of(h);
  const LONG from[2] = {slot + 1, 0};
  s->walk_slot = 0;
  s->walk_type = 0;
  open_request(h, s->q, REQ_WALK, E_VCN_CHASSIS, 0, true, MSG_WALK_DONE, MSG_WALK_VALUE, MSG_WALK_ERROR,
               {{7, "chSlotModuleType"}, {8, "chSlotID"}}, 2, from);
}

// The first token-ring slot after `after`, 0 when there is none.
int next_token_ring(const State& s, int after) {
  for (int slot = after + 1; slot <= VEMO_SLOTS; ++slot)
    if (s.slots[slot].occupied && s.slots[slot].token_ring) return slot;
  return 0;
}

void start_backplane(HWND h, int slot) {
  State* s = state_of(h);
  s->backplane_slot = slot;
  if (!slot) {
    s->restart = true;
    return;
  }
  const LONG at[1] = {slot};
  open_request(h, s->q, REQ_HXL, E_VCN_CHASSIS, 0, false, MSG_HXL_DONE, MSG_HXL_VALUE, MSG_HXL_ERROR,
               {{9, "mvHxlConnectLeft"}, {10, "mvHxlConnectRight"}, {11, "mvHxlBypass"}}, 1, at);
}

void start_counts(HWND h, int slot) {
  State* s = state_of(h);
  const LONG at[1] = {slot};
  open_request(h, s->q, REQ_COUNTS, E_VCN_MAU, 0, false, MSG_COUNTS_DONE, MSG_COUNTS_VALUE, MSG_COUNTS_ERROR,
               {{12, "tRingPortGrpRingPortCount"}, {13, "tRingPortGrpStnPortCount"}, {14, "tRingPortGrpSpeed"}}, 1, at);
}

void start_port_states(HWND h, int slot) {
  State* s = state_of(h);
  const Slot& b = s->slots[slot];
  for (int p = 1; p <= b.stations + b.rings; ++p) {
    const LONG at[2] = {slot, p};
    const WORD base = static_cast<WORD>(port_request(slot, p, 0));
    if (p <= b.stations)
      open_request(h, s->q, port_request(slot, p, 51), E_VCN_MAU, 0, false, 0, MSG_PORT_VALUE, MSG_PORT_ERROR,
                   {{static_cast<WORD>(base + 1), "tRingPortMgmtPortAdminState"}, {static_cast<WORD>(base + 2), "tRingPortStnPortLinkState"}},
                   2, at);
    else
      open_request(h, s->q, port_request(slot, p, 50), E_VCN_MAU, 0, false, 0, MSG_RING_VALUE, MSG_RING_ERROR,
                   {{static_cast<WORD>(base + 1), "tRingPortMgmtPortAdminState"}, {static_cast<WORD>(base + 4), "tRingPortRingPhantomCurrent"},
                    {static_cast<WORD>(base + 5), "tRingPortRingFaultStatus"}},
                   2, at);
  }
}

HWND board_of(HWND h, int slot) { return GetDlgItem(h, slot - 1); }

// The board controls after a slot walk: new ones for newly occupied slots, none for vacated ones.
void build_picture(HWND h) {
  State* s = state_of(h);
  const WORD mode = board_mode(h);
  for (int slot = 1; slot <= VEMO_SLOTS; ++slot) {
    HWND ctl = board_of(h, slot);
    const Slot& b = s->slots[slot];
    if (!b.occupied) {
      if (ctl) DestroyWindow(ctl);
      continue;
    }
    if (!ctl) {
      ctl = KORDBOARD_CREATE(g_instance, h, static_cast<int16_t>(slot - 1), static_cast<int16_t>(vemo_slot_x(slot)), 66,
                             static_cast<int16_t>(slot), VEMO_HOST_KIND, 0);
      if (!ctl) continue;
      KORDBOARD_MODE_SET(ctl, static_cast<int16_t>(mode));
    }
    KORDBOARD_BOARDTYPE_SET(ctl, static_cast<int16_t>(b.type));
    KORDBOARD_TYPE_SET(ctl, board_model(b.type).c_str());
    ShowWindow(ctl, SW_SHOWNA);
  }
}

void port_value(HWND h, WPARAM wp, const void* v, bool ring) {
  State* s = state_of(h);
  const int slot = static_cast<int>(wp) / 2000, rest = static_cast<int>(wp) % 2000, port = rest / 60, k = rest % 60;
  if (slot < 1 || slot > VEMO_SLOTS || port < 1) return;
  Port& p = s->ports[slot * 64 + port];
  const DWORD n = number_of(v);
  if (k == 1) p.admin = n;
  else if (k == 2) p.link = n;
  else if (k == 4) p.phantom = n;
  else if (k == 5) p.fault = n;
  HWND ctl = board_of(h, slot);
  if (!ctl) return;
  const Slot& b = s->slots[slot];
  const int16_t code = ring ? vemo_ring_code(p.admin, p.phantom, p.fault, port > b.stations + 1)
                            : vemo_station_code(p.admin, p.link);
  KORDBOARD_STATUS_SET(ctl, static_cast<int16_t>(port - 1), code);
}

}  // namespace

WORD board_mode(HWND h) {
  if (IsDlgButtonChecked(h, VEMO_C_LOAD)) return 1;
  if (IsDlgButtonChecked(h, VEMO_C_ERRORS)) return 3;
  return 0;
}

void set_board_modes(HWND h) {
  for (int slot = 1; slot <= VEMO_SLOTS; ++slot)
    if (HWND ctl = board_of(h, slot)) KORDBOARD_MODE_SET(ctl, static_cast<int16_t>(board_mode(h)));
}

// Each board's backplane picture from its own values and its neighbours': a connected side whose
// neighbour is connected towards it draws an arc; a bypassed board a bypass line.
void redraw_backplane(HWND h) {
  State* s = state_of(h);
  if (!s) return;
  for (int slot = 1; slot <= VEMO_SLOTS; ++slot) {
    HWND ctl = board_of(h, slot);
    const Slot& b = s->slots[slot];
    if (!ctl || !b.token_ring || !b.left) continue;
    const Slot* left = slot < VEMO_SLOTS ? &s->slots[slot + 1] : nullptr;   // drawn on the left
    const Slot* right = slot > 1 ? &s->slots[slot - 1] : nullptr;
    const bool l = b.left == 2, r = b.right == 2, bypassed = b.bypass == 2;
    KORDBOARD_HXL_LEFT_SET(ctl, static_cast<int16_t>(b.left));
    KORDBOARD_HXL_RIGHT_SET(ctl, static_cast<int16_t>(b.right));
    KORDBOARD_HXL_BYPASS_SET(ctl, static_cast<int16_t>(b.bypass));
    KORDBOARD_HXL_LEFTARC_SET(ctl, l && left && left->token_ring && left->right == 2);
    KORDBOARD_HXL_RIGHTARC_SET(ctl, r && right && right->token_ring && right->left == 2);
    KORDBOARD_HXL_BYPASSLINE_SET(ctl, bypassed);
    KORDBOARD_HXL_STATE_SET(ctl, static_cast<int16_t>(bypassed ? 1 : l && r ? 2 : l ? 3 : r ? 4 : 8));
  }
}

// A run of failures shows one box; the next good reply re-arms it.
void reception_failure(HWND h) {
  State* s = state_of(h);
  if (!s || s->failure_shown) return;
  s->failure_shown = true;
  WOOPSBOX(g_instance, VEMO_ERR_RECEIVE, h);
}

void on_reply(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  State* s = state_of(h);
  if (!s) return;
  const void* v = reinterpret_cast<const void*>(lp);
  switch (msg) {
    case MSG_CLOCK_VALUE: case MSG_CLOCK_DONE: case MSG_SLOT_VALUE: case MSG_WALK_VALUE: case MSG_WALK_DONE: case MSG_HXL_VALUE:
    case MSG_HXL_DONE: case MSG_COUNTS_VALUE: case MSG_COUNTS_DONE: case MSG_PORT_VALUE: case MSG_RING_VALUE: case MSG_ADDR_VALUE:
      s->failure_shown = false;
      break;
    default: break;
  }
  switch (msg) {
    case MSG_REFERENCE:
      if (wp == static_cast<WPARAM>(VCN_OK)) {
        start_clock(h);
        return;
      }
      {
        char text[256] = {};
        VCNTRANSLATEERROR(static_cast<int16_t>(wp), text, 255);
        FAULTSRV(text, VEMO_CAPTION);
        DestroyWindow(h);
      }
      return;
    case MSG_CLOCK_VALUE:
      if (wp == 17) s->time = text_of(v);
      else if (wp == 18) s->date = text_of(v);
      return;
    case MSG_CLOCK_DONE: {
      char out[32] = {};
      UPDATEDLGITEMTEXT(h, VEMO_C_DATE, DATE_DEV2A(s->date.c_str(), out));
      char out2[32] = {};
      UPDATEDLGITEMTEXT(h, VEMO_C_TIME, TIME_DEV2A(s->time.c_str(), out2));
      if (!s->restart || !start_management_slot(h)) return;
      s->restart = false;
      s->end_of_walk = false;
      s->management_slot = 0;
      for (Slot& b : s->slots) b = Slot{};
      return;
    }
    case MSG_SLOT_VALUE:
      s->management_slot = static_cast<int>(number_of(v));
      walk_from(h, 0);
      return;
    case MSG_WALK_VALUE:
      if (wp == 7 && v) {
        const DWORD count = number_of(v);
        s->walk_type = count ? number_of(static_cast<const BYTE*>(v) + 4 * count) : 0;
      } else if (wp == 8) {
        s->walk_slot = static_cast<int>(number_of(v));
      }
      return;
    case MSG_WALK_DONE:
      if (s->walk_slot >= 1 && s->walk_slot <= VEMO_SLOTS) {
        Slot& b = s->slots[s->walk_slot];
        b.occupied = true;
        b.type = s->walk_type;
        b.token_ring = vemo_is_token_ring(s->walk_type);
        b.management = vemo_is_management(s->walk_type);
      }
      if (s->walk_slot < 1 || s->walk_slot > VEMO_SLOTS) {  // a row without a slot of this chassis ends the walk
        on_reply(h, MSG_WALK_ERROR, REQ_WALK, -1);
        return;
      }
      if (!s->end_of_walk) PostMessage(h, MSG_CONTINUE, REQ_WALK, s->walk_slot);
      return;
    case MSG_CONTINUE:
      if (wp == REQ_WALK) walk_from(h, static_cast<int>(lp));
      else if (wp == REQ_HXL) start_backplane(h, next_token_ring(*s, static_cast<int>(lp)));
      return;
    case MSG_WALK_ERROR:
      if (static_cast<int32_t>(lp) == -1) {
        s->end_of_walk = true;
        build_picture(h);
        start_backplane(h, next_token_ring(*s, 0));
        return;
      }
      reception_failure(h);
      s->restart = true;
      return;
    case MSG_HXL_VALUE: {
      Slot& b = s->slots[s->backplane_slot];
      const int n = static_cast<int>(number_of(v));
      if (wp == 9) b.left = n;
      else if (wp == 10) b.right = n;
      else if (wp == 11) b.bypass = n;
      return;
    }
    case MSG_HXL_DONE:
      redraw_backplane(h);
      start_counts(h, s->backplane_slot);
      return;
    case MSG_HXL_ERROR:
      reception_failure(h);
      start_backplane(h, next_token_ring(*s, s->backplane_slot));
      return;
    case MSG_COUNTS_VALUE: {
      Slot& b = s->slots[s->backplane_slot];
      const int n = static_cast<int>(number_of(v));
      if (wp == 12) b.rings = n;
      else if (wp == 13) b.stations = n;
      else if (wp == 14) b.speed = n;
      return;
    }
    case MSG_COUNTS_DONE: {
      const int slot = s->backplane_slot;
      const Slot& b = s->slots[slot];
      if (HWND ctl = board_of(h, slot)) {
        const int ports = b.stations + b.rings;
        KORDBOARD_NUMPORTS_SET(ctl, static_cast<int16_t>(ports));
        KORDBOARD_NUMRINGPORTS_SET(ctl, static_cast<int16_t>(b.rings));
        KORDBOARD_TOP_PORT_SET(ctl, 0);
        KORDBOARD_BOTTOM_PORT_SET(ctl, static_cast<int16_t>((ports > KORD_CELLS ? 10 : ports) - 1));
        KORDBOARD_TR_SPEED_SET(ctl, static_cast<int16_t>(b.speed));
        if (board_mode(h) == 0) start_port_states(h, slot);
      }
      PostMessage(h, MSG_CONTINUE, REQ_HXL, slot);
      return;
    }
    case MSG_COUNTS_ERROR:
      reception_failure(h);
      start_backplane(h, next_token_ring(*s, s->backplane_slot));
      return;
    case MSG_PORT_VALUE: port_value(h, wp, v, false); return;
    case MSG_RING_VALUE: port_value(h, wp, v, true); return;
    case MSG_ADDR_VALUE: station_address(h, v); return;
    case MSG_SET_FAIL: WOOPSBOX(g_instance, VEMO_ERR_SET, h); return;
    case MSG_SET_OK: s->restart = true; return;
    case MSG_SLOT_ERROR: case MSG_CLOCK_ERROR:
      reception_failure(h);
      s->restart = true;
      return;
    case MSG_PORT_ERROR: case MSG_RING_ERROR: case MSG_ADDR_ERROR: reception_failure(h); return;
    default: return;
  }
}

}  // namespace vemo

// The stack status window's requests and their replies: the board map and the walk of the hubs'
// port counts, the port states, the percentage modes, the name and type prompts and the SETs.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "prompt.h"
#include "slotview.h"
#include "ask.h"
#include "stack.h"
#include "widgets.h"

namespace towrview {

namespace {

constexpr Messages MAP_MSGS{MARU_MSG_MAP_DONE, MARU_MSG_MAP_VALUE, MARU_MSG_MAP_TICK, MARU_MSG_MAP_ERROR};
constexpr Messages COUNT_MSGS{MARU_MSG_COUNT_DONE, MARU_MSG_COUNT_VALUE, MARU_MSG_COUNT_TICK, MARU_MSG_COUNT_ERROR};
constexpr Messages STATE_MSGS{MARU_MSG_STATE_DONE, MARU_MSG_STATE_VALUE, 0, MARU_MSG_STATE_ERROR};
constexpr Messages PERCENT_MSGS{MARU_MSG_PORTINFO_DONE, MARU_MSG_PORTINFO_VALUE, MARU_MSG_PORTINFO_TICK,
                                MARU_MSG_PORTINFO_ERROR};
constexpr Messages PORTTEXT_MSGS{MARU_MSG_PORTTEXT_DONE, MARU_MSG_PORTTEXT_VALUE, MARU_MSG_PORTTEXT_TICK,
                                 MARU_MSG_PORTTEXT_ERROR};
constexpr Messages HUBTEXT_MSGS{MARU_MSG_HUBTEXT_DONE, MARU_MSG_HUBTEXT_VALUE, MARU_MSG_HUBTEXT_TICK,
                                MARU_MSG_HUBTEXT_ERROR};

constexpr int16_t REQ_COUNT = 1, REQ_MAP = 2, REQ_PRTTYPE = 20, REQ_PORTNAME = 21, REQ_HUBNAME = 24, REQ_HUBTYPE = 25;
constexpr WORD ATTR_COUNT = 5, ATTR_MAP = 26, ATTR_PORTNAME = 40, ATTR_PRTTYPE = 41, ATTR_HUBNAME = 42, ATTR_HUBTYPE = 2;
constexpr int NAME_LIMIT = 20;

// Composite program tokens of the request objects.
enum : int16_t {
  T_END = static_cast<int16_t>(0xFF01),
  T_MUL = static_cast<int16_t>(0xFF04),
  T_DIV = static_cast<int16_t>(0xFF05),
  T_CONST = static_cast<int16_t>(0xFF06),
  T_MS = static_cast<int16_t>(0xFF07),
  T_ABOVE = static_cast<int16_t>(0xFF0D),  // second from the top greater than the top
  T_ONE = static_cast<int16_t>(0xFF0F),
  T_SKIPIF = static_cast<int16_t>(0xFF12),
};

// The status window's requests go on its own request object.
template <typename Add>
void open_request(HWND h, int16_t id, const char* cache, int16_t interval, const Messages& m, const Instance& inst, WORD code,
                  int16_t get_next, Add add) {
  towrview::open_request(h, query_of(h), id, cache, interval, m, inst, code, get_next, add);
}

void add(QUERYFNS_HANDLE q, int16_t id, int attr, const char* name, int16_t notify, int16_t delta, const Instance& inst) {
  add_attribute(q, id, attr, name, notify, delta, inst);
}

void ask_board_map(HWND h) {
  open_request(h, REQ_MAP, "TOWRVIEW_BOARDMAP", BACKGROUND, MAP_MSGS, {0, {}}, CHANNEL_A, 0, [](QUERYFNS_HANDLE q, LONG*) {
    add(q, REQ_MAP, ATTR_MAP, "rptrMgmtBoardMap", 1, 0, {0, {}});
  });
}

void ask_port_count(HWND h, int hub) {
  const Instance inst{1, {hub, 0}};
  open_request(h, REQ_COUNT, "TOWRVIEW_NUMHUBPORTS", ONCE, COUNT_MSGS, inst, CHANNEL_A, 0, [&](QUERYFNS_HANDLE q, LONG*) {
    add(q, REQ_COUNT, ATTR_COUNT, "rptrPortGrpMgmtPortCount", 0, 0, inst);
  });
}

void ask_port_state(HWND h, int hub, int port) {
  const int base = port_base(hub, port);
  const int16_t id = rid(base + STATE_REQUEST);
  if (QUERYFNS_HANDLE q = query_of(h)) SETREQUESTMODE(q, id, 1, 0, 0);
  const Instance inst{2, {hub, port}};
  open_request(h, id, "TOWRVIEW_MGMTPORTINFO", BACKGROUND, STATE_MSGS, inst, CHANNEL_A, 0, [&](QUERYFNS_HANDLE q, LONG*) {
    add(q, id, base + ADMIN_ATTR, "rptrPortMgmtAdminState", 1, 0, inst);
    add(q, id, base + LINK_ATTR, "rptrPortHardwareLinkStatus", 1, 0, inst);
    add(q, id, base + SEGMENT_ATTR, "rptrPortHardwareSegStatus", 1, 0, inst);
  });
}

void ask_percent(HWND h, int hub, int port, const PercentMode& m, int previous) {
  const int base = port_base(hub, port);
  PercentMode old{};
  if (percent_mode(previous, old))
    if (QUERYFNS_HANDLE q = query_of(h)) STOPREQUEST(q, rid(base + old.request));
  const int16_t id = rid(base + m.request);
  const Instance inst{2, {hub, port}};
  open_request(h, id, "TOWRVIEW_PORTINFO", BACKGROUND, PERCENT_MSGS, inst, CHANNEL_A, 0, [&](QUERYFNS_HANDLE q, LONG*) {
    add(q, id, base + m.counter_attr, m.counter, 0, 1, inst);
    if (m.share_attr == LOAD_ATTR) {
      // Hundredths of a percent of 10 Mbit/s: bytes x 200 / (ms x 25); 0 when under 1 ms passed.
      int16_t program[] = {T_ONE,  T_MS, T_ABOVE, T_SKIPIF, 10, rid(base + BYTES_ATTR), T_CONST, 200, T_MUL,
                           T_MS, T_CONST, 25,    T_MUL,    T_DIV, T_END};
      ADDCOMPOSITATTRIBUTE(q, id, static_cast<WORD>(base + LOAD_ATTR), program, 1, 0);
      return;
    }
    add(q, id, base + PACKETS_ATTR, "rptrPortPktStatsPackets", 0, 1, inst);
    // Hundredths of a percent of the packets: D x 10000 / packets.
    int16_t program[] = {rid(base + m.counter_attr), T_CONST, 10000, T_MUL, rid(base + PACKETS_ATTR), T_DIV, T_END};
    ADDCOMPOSITATTRIBUTE(q, id, static_cast<WORD>(base + m.share_attr), program, 1, 0);
  });
}

template <typename F>
void each_port(HWND h, F f) {
  for (int k = 1; k <= MARU_HUBS; ++k) {
    const HubRecord r = hub_record(h, k);
    if (!r.present) continue;
    for (int p = 1; p <= static_cast<int>(r.ports); ++p) f(k, p);
  }
}

void error_box(HWND h, int16_t code) {
  char text[128] = {};
  VCNTRANSLATEERROR(code, text, 100);
  FAULTSRV(text, MARU_STATUS_TITLE);
  DestroyWindow(h);
}

LONG number(const void* v) {
  LONG n;
  std::memcpy(&n, v, sizeof n);
  return n;
}

// The text of an octet-string value (16-bit length, then the octets).
void text_of(const void* v, char* out, int limit) {
  WORD length;
  std::memcpy(&length, v, 2);
  if (length > limit) length = static_cast<WORD>(limit);
  std::memcpy(out, static_cast<const BYTE*>(v) + 2, length);
  out[length] = 0;
}

void set_text(HWND h, const char* object, char* text, const Instance& inst) {
  QUERYFNS_HANDLE q = query_of(h);
  char c[40] = {};
  if (!q || !community(h, CHANNEL_A, c)) return;
  SETCOMMUNITYNAME(q, c);
  LONG values[2] = {inst.v[0], inst.v[1]};
  SET(q, h, const_cast<char*>(object), static_cast<WORD>(std::strlen(text)), text, inst.n, values, MARU_MSG_SET_OK,
      MARU_MSG_SET_FAILED, nullptr);
}

void prompt_name(HWND h, const void* value, const char* caption, const char* prompt, const char* object, const Instance& inst) {
  char text[PROMPT_TEXT_BYTES] = {};
  text_of(value, text, NAME_LIMIT);
  PROMPT_BOX_LIMIT(h, NAME_LIMIT);
  if (PROMPT_BOX(h, caption, prompt, text) != 1 || !IsWindow(h)) return;
  text[NAME_LIMIT] = 0;
  set_text(h, object, text, inst);
}

HWND hub_label(HWND h, int hub) { return GetDlgItem(h, MARU_C_HUBNUMBER + hub); }

}  // namespace

void on_reference(HWND h, WPARAM result) {
  if (result != VCN_OK) {
    error_box(h, static_cast<int16_t>(result));
    return;
  }
  ask_board_map(h);
}

void on_board_map(HWND h, WORD map) {
  const WORD stored = word_of(h, MARU_WW_BOARDMAP);
  if (map == 0 || map == stored) return;
  if (byte_of(h, MARU_WB_WALKED)) {
    remove_hub_controls(h);
    set_byte(h, MARU_WB_PREVMODE, 0);
    set_byte(h, MARU_WB_MODE, MARU_MODE_ADMINLINK);
    set_byte(h, MARU_WB_SUBMODE, MARU_MODE_ADMINLINK);
    set_byte(h, MARU_WB_CHANGED, 0);
    set_byte(h, MARU_WB_RESTORE, 1);
    SetWindowText(GetDlgItem(h, MARU_C_MODELABEL), mode_label(MARU_MODE_ADMINLINK));
    if (Locked<int16_t> l(h, MARU_WW_LAYOUT); l) initial_layout(l.get());
    if (Locked<HubRecord> t(h, MARU_WW_HUBS); t) std::memset(t.get(), 0, HUB_TABLE_BYTES);
  }
  set_word(h, MARU_WW_BOARDMAP, map);
  set_byte(h, MARU_WB_WALKED, 0);
  set_byte(h, MARU_WB_WALKHUB, 1);
  ask_port_count(h, 1);
}

void on_board_map_error(HWND h) {
  // A stack that never gave its board map ends the open: the hidden window would refuse every later one.
  // The request object is still reporting the error, so the window goes once that is over.
  if (!word_of(h, MARU_WW_BOARDMAP) && !byte_of(h, MARU_WB_WALKED)) PostMessage(h, MSG_OPEN_FAILED, 0, 0);
}

void end_failed_open(HWND h) {
  if (word_of(h, MARU_WW_BOARDMAP) || byte_of(h, MARU_WB_WALKED)) return;
  WOOPSBOX(g_instance, MARU_ERR_RECEIVE, h);
  DestroyWindow(h);
}

void on_port_count(HWND h, WORD attr, DWORD count) {
  if (attr != ATTR_COUNT) return;
  const int hub = byte_of(h, MARU_WB_WALKHUB);
  Locked<HubRecord> t(h, MARU_WW_HUBS);
  if (!t || hub < 1 || hub > MARU_HUBS) return;
  HubRecord& r = t.get()[hub - 1];
  r.ports = count;
  r.present = static_cast<DWORD>(hub);
  r.model = model_code(hub, static_cast<int>(count));
}

void on_port_count_done(HWND h, bool failed) {
  const int hub = byte_of(h, MARU_WB_WALKHUB);
  if (failed) {
    if (Locked<HubRecord> t(h, MARU_WW_HUBS); t && hub >= 1 && hub <= MARU_HUBS) {
      t.get()[hub - 1].ports = 0;
      t.get()[hub - 1].present = 0;
    }
  }
  const WORD map = word_of(h, MARU_WW_BOARDMAP);
  if (const int next = next_hub(map, hub)) {
    set_byte(h, MARU_WB_WALKHUB, static_cast<BYTE>(next));
    // The next count request starts once the request object has finished with this reply.
    PostMessage(h, MSG_WALK_NEXT, 0, 0);
    return;
  }
  const int hubs = hubs_in(map);
  set_byte(h, MARU_WB_NUMHUBS, static_cast<BYTE>(hubs));
  int height = 163;
  if (Locked<int16_t> l(h, MARU_WW_LAYOUT); l) height = window_height(l.get(), hubs);
  RECT r;
  GetWindowRect(h, &r);
  MoveWindow(h, r.left, r.top, 500, height, TRUE);
  ShowWindow(h, SW_SHOW);
  make_hub_controls(h);
  InvalidateRect(h, nullptr, TRUE);
  set_label_colour(GetDlgItem(h, MARU_C_MODELABEL), RGB(255, 0, 255));
  send_display_mode(h, SLOTVIEW_MODE_STATE);
  start_port_states(h);
  set_byte(h, MARU_WB_WALKED, 1);
  SetClassWord(h, MARU_CW_STARTING, 0);
  SetCursor(LoadCursor(0, IDC_ARROW));
}

void walk_hub(HWND h) { ask_port_count(h, byte_of(h, MARU_WB_WALKHUB)); }

void start_port_states(HWND h) {
  each_port(h, [&](int hub, int port) { ask_port_state(h, hub, port); });
}

void on_state_done(HWND h, int request) {
  if (byte_of(h, MARU_WB_RESTORE)) {
    set_byte(h, MARU_WB_RESTORE, 0);
    set_label_colour(GetDlgItem(h, MARU_C_MODELABEL), RGB(255, 255, 255));
  }
  if (!byte_of(h, MARU_WB_CHANGED)) return;
  set_byte(h, MARU_WB_CHANGED, 0);
  QUERYFNS_HANDLE q = query_of(h);
  const int hub = hub_of(request), port = port_of(request);
  int index = 0;
  HWND cell = cell_control(h, hub, port, index);
  if (!q || !cell) return;
  const int base = port_base(hub, port);
  auto value = [&](int attr) {
    return static_cast<LONG>(reinterpret_cast<uintptr_t>(GETATTRIBUTE(q, rid(request), static_cast<WORD>(base + attr))));
  };
  const bool one_port = static_cast<int>(SendMessage(cell, WM_COMMAND, SLOTVIEW_CMD_GETNUMPORTS, 0)) == 1;
  if (one_port) EnableWindow(cell, TRUE);
  const WORD code = state_code(byte_of(h, MARU_WB_SUBMODE), value(ADMIN_ATTR), value(LINK_ATTR), value(SEGMENT_ATTR), one_port);
  const LPARAM state = MAKELPARAM(index, code);
  if (is_percent_mode(byte_of(h, MARU_WB_MODE))) {
    SendMessage(cell, WM_COMMAND, SLOTVIEW_CMD_SETMODE, SLOTVIEW_MODE_BLANK);
    SendMessage(cell, WM_COMMAND, SLOTVIEW_CMD_SETPORTSTATE, state);
    SendMessage(cell, WM_COMMAND, SLOTVIEW_CMD_SETMODE, SLOTVIEW_MODE_PERCENT);
  } else {
    SendMessage(cell, WM_COMMAND, SLOTVIEW_CMD_SETPORTSTATE, state);
  }
}

void on_state_error(HWND h, int request) {
  int index = 0;
  HWND cell = cell_control(h, hub_of(request), port_of(request), index);
  if (cell && SendMessage(cell, WM_COMMAND, SLOTVIEW_CMD_GETNUMPORTS, 0) == 1) EnableWindow(cell, FALSE);
}

void on_percent(HWND h, int attr, double value) {
  PercentMode m{};
  if (!percent_mode(byte_of(h, MARU_WB_MODE), m)) return;
  const int port = share_port(attr, m.share_attr);
  int index = 0;
  HWND cell = port ? cell_control(h, hub_of(attr), port, index) : 0;
  if (!cell) return;
  if (SendMessage(cell, WM_COMMAND, SLOTVIEW_CMD_GETNUMPORTS, 0) == 1) EnableWindow(cell, TRUE);
  // Hundredths of a percent in 16 bits: a share above 655.35 % shows as that much, not wrapped round.
  const auto share = static_cast<WORD>(std::clamp(value, 0.0, 65535.0));
  SendMessage(cell, WM_COMMAND, SLOTVIEW_CMD_SETPORTPERCENT, MAKELPARAM(index, share));
}

void choose_mode(HWND h, BYTE mode) {
  const BYTE previous = byte_of(h, MARU_WB_MODE);
  set_byte(h, MARU_WB_PREVMODE, previous);
  set_byte(h, MARU_WB_MODE, mode);
  HWND label = GetDlgItem(h, MARU_C_MODELABEL);
  SetWindowText(label, mode_label(mode));
  if (is_status_mode(mode)) {
    set_byte(h, MARU_WB_SUBMODE, mode);
    send_display_mode(h, SLOTVIEW_MODE_STATE);
    start_port_states(h);
    return;
  }
  PercentMode m{};
  if (!percent_mode(mode, m)) return;
  set_label_colour(label, RGB(255, 0, 255));
  send_display_mode(h, SLOTVIEW_MODE_PERCENT);
  each_port(h, [&](int hub, int port) { ask_percent(h, hub, port, m, previous); });
  set_label_colour(label, RGB(255, 255, 255));
}

void ask_text(HWND h, WORD command) {
  const int hub = byte_of(h, MARU_WB_SELHUB), port = byte_of(h, MARU_WB_SELPORT);
  const Instance port_inst{2, {hub, port}}, hub_inst{1, {hub, 0}};
  switch (command) {
    case MARU_CMD_PORT_NAME:
      open_request(h, REQ_PORTNAME, "TOWRVIEW_PORTNAME", ONCE, PORTTEXT_MSGS, port_inst, CHANNEL_A, 0,
                   [&](QUERYFNS_HANDLE q, LONG*) { add(q, REQ_PORTNAME, ATTR_PORTNAME, "rptrPortMgmtName", 0, 0, port_inst); });
      return;
    case MARU_CMD_PORT_TYPE:
      open_request(h, REQ_PRTTYPE, "TOWRVIEW_PRTTYPE", ONCE, PORTTEXT_MSGS, port_inst, CHANNEL_A, 0,
                   [&](QUERYFNS_HANDLE q, LONG*) { add(q, REQ_PRTTYPE, ATTR_PRTTYPE, "rptrPortMgmtPortType", 0, 0, port_inst); });
      return;
    case MARU_CMD_HUB_NAME:
      set_label_colour(hub_label(h, hub), RGB(255, 0, 255));
      open_request(h, REQ_HUBNAME, "TOWRVIEW_HUBNAME", ONCE, HUBTEXT_MSGS, hub_inst, CHANNEL_A, 0,
                   [&](QUERYFNS_HANDLE q, LONG*) { add(q, REQ_HUBNAME, ATTR_HUBNAME, "rptrPortGrpMgmtName", 0, 0, hub_inst); });
      return;
    case MARU_CMD_HUB_TYPE: {
      set_label_colour(hub_label(h, hub), RGB(255, 0, 255));
      const Instance slot{2, {hub, 0}};
      open_request(h, REQ_HUBTYPE, "HUB_DEVTYPE", ONCE, HUBTEXT_MSGS, slot, CHASSIS, 1,
                   [&](QUERYFNS_HANDLE q, LONG*) { add(q, REQ_HUBTYPE, ATTR_HUBTYPE, "chSlotModuleType", 0, 0, slot); });
      return;
    }
    default: return;
  }
}

void on_port_text(HWND h, WORD attr, const void* value) {
  const int hub = byte_of(h, MARU_WB_SELHUB), port = byte_of(h, MARU_WB_SELPORT);
  if (attr == ATTR_PORTNAME) {
    prompt_name(h, value, "PORTNAME", "PortName:", "rptrPortMgmtName", {2, {hub, port}});
  } else if (attr == ATTR_PRTTYPE) {
    // The MIB database types the port type as an integer: the value is four bytes, read by the
    // helper as a sub-identifier count, so it gets a zeroed record of a whole OID around them.
    DWORD record[1 + 48] = {};
    std::memcpy(record, value, sizeof(DWORD));
    char text[HANDYLIB_CONVERTDATA_OUT] = {};
    GETMORVAOIDSPORTTYPE(record, text);
    MessageBox(h, text, "Type", MB_OK);
  }
}

void on_hub_text(HWND h, WORD attr, const void* value) {
  const int hub = byte_of(h, MARU_WB_SELHUB);
  if (attr == ATTR_HUBNAME) {
    set_label_colour(hub_label(h, hub), RGB(255, 255, 255));
    prompt_name(h, value, "HUBNAME", "HubName:", "rptrPortGrpMgmtName", {1, {hub, 0}});
  } else if (attr == ATTR_HUBTYPE) {
    set_label_colour(hub_label(h, hub), RGB(255, 255, 255));
    const LONG count = number(value);
    const LONG last = count > 0 && count <= 128 ? number(static_cast<const BYTE*>(value) + 4 * count) : 0;
    MessageBox(0, hub_type_text(last), "HUB Type", MB_OK);
  }
}

void set_port_admin(HWND h, DWORD state) {
  QUERYFNS_HANDLE q = query_of(h);
  if (!q) return;
  LONG inst[2] = {byte_of(h, MARU_WB_SELHUB), byte_of(h, MARU_WB_SELPORT)};
  SET(q, h, const_cast<char*>("rptrPortMgmtAdminState"), 0, reinterpret_cast<void*>(static_cast<uintptr_t>(state)), 2, inst,
      MARU_MSG_SET_OK, MARU_MSG_SET_FAILED, nullptr);
}

void enable_hub_ports(HWND h) {
  QUERYFNS_HANDLE q = query_of(h);
  char c[40] = {};
  if (!q || !community(h, CHANNEL_A, c)) return;
  SETCOMMUNITYNAME(q, c);
  LONG inst[1] = {byte_of(h, MARU_WB_SELHUB)};
  SET(q, h, const_cast<char*>("rptrPortGrpMgmtPortsEnable"), 0, reinterpret_cast<void*>(static_cast<uintptr_t>(2)), 1, inst,
      MARU_MSG_SET_OK, MARU_MSG_SET_FAILED, nullptr);
}

}  // namespace towrview

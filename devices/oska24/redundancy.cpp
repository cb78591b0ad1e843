// OSKA24's circuit redundancy window: one request object reads the device values, walks the circuit
// names, the current circuit's polling addresses and its ports (each port's role read as it is found),
// and a tick starts the next refresh once every walk has ended. The buttons and the two pop-up menus
// change the device with SETs, which the next refresh reads back.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "../common/device_window.h"
#include "../common/redundancy.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "prompt.h"
#include "redundancy.h"
#include "rules.h"
#include "slotview.h"
#include "status.h"
#include "title.h"
#include "widgets.h"

namespace oska24 {
namespace {

constexpr int16_t REQ_DEVICE = 1, REQ_NAMES = 2, REQ_ADDRESSES = 3, REQ_PORTS = 4, REQ_PORT = 5, REQ_ROLE = 6;
enum : WORD {
  A_MAX = 1, A_INTERVAL = 2, A_TIME = 3, A_MAP = 4, A_RETRIES = 6, A_NAME = 7, A_ENABLE = 8, A_ADDRESS = 9, A_PORTS = 11,
  A_BOARD = 12, A_PORT = 13, A_TYPE = 14, A_STATUS = 15,
};
constexpr WORD CHANNEL_A = 3, CHASSIS = 2;
constexpr int COMMUNITY_BYTES = 40;
constexpr int16_t ONCE = 0;
constexpr LONG NO_SUCH_NAME = 2;
constexpr DWORD PORT_STYLE = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | SLOTVIEW_ROW | SLOTVIEW_FAREND | SLOTVIEW_NOHEADER;

QUERYFNS_HANDLE query(HWND h) { return reinterpret_cast<QUERYFNS_HANDLE>(GetWindowPtr(h, OSKA24_RW_QUERY)); }
BYTE rbyte(HWND h, int at) { return byte_of(h, at); }
WORD rword(HWND h, int at) { return word_of(h, at); }
void put(HWND h, int at, WORD v) { SetWindowWord(h, at, v); }
HWND circuits(HWND h) { return GetDlgItem(h, OSKA24_RC_CIRCUITS); }
HWND addresses(HWND h) { return GetDlgItem(h, OSKA24_RC_ADDRESSES); }
int selected_circuit(HWND h) { return static_cast<int>(SendMessage(circuits(h), LB_GETCURSEL, 0, 0)) + 1; }

// The cells of this window: the status window's rows at this window's own ids.
Cell cell_here(int port) {
  const Cell c = cell_of(port);
  return {static_cast<WORD>(c.control - OSKA24_C_ROW1 + OSKA24_RC_ROW1), c.index};
}
int port_here(WORD control, int index) { return port_of(static_cast<WORD>(control - OSKA24_RC_ROW1 + OSKA24_C_ROW1), index); }
LRESULT to_cell(HWND h, int port, WORD code, WORD value) {
  const Cell c = cell_here(port);
  HWND ctl = port >= 1 && port <= PORTS ? GetDlgItem(h, c.control) : 0;
  return ctl ? SendMessage(ctl, WM_COMMAND, code, MAKELPARAM(c.index, value)) : -1;
}
void uncolour(HWND h) {
  for (int p = 1; p <= PORTS; ++p) to_cell(h, p, SLOTVIEW_CMD_SETPORTSTATE, redundancy::CELL_NONE);
}

void add(QUERYFNS_HANDLE q, int16_t id, WORD attr, const char* name, WORD n, LONG* instance) {
  ADDATTRIBUTE(q, id, attr, const_cast<char*>(name), 0, 0, n, n ? instance : nullptr, 0, 0);
}

// Starts request `id` once with the instance: restarted when it exists, else made (its attributes
// added unless the request cache had it).
bool ask(HWND h, int16_t id, WORD n, LONG* instance) {
  static const char* const NAMES[] = {"", "OSKA24_22_RDN_DEVREQS", "OSKA24_22_RDN_NAMES", "OSKA24_22_RDN_MACADDRS",
                                      "OSKA24_22_RDN_NUMBP", "OSKA24_22_RDN_BP", "OSKA24_22_RDN_PORTTYPE"};
  QUERYFNS_HANDLE q = query(h);
  if (!q) return false;
  char community[COMMUNITY_BYTES] = {};
  VCNGETCMTYNAME(h, CHANNEL_A, community);
  SETCOMMUNITYNAME(q, community);
  // The port count's request carries the board map, which has no instance.
  auto set_instance = [&] {
    if (!n) return;
    if (id == REQ_PORTS) SETATTRIBUTEINSTANCE(q, id, A_PORTS, n, instance, 0);
    else SETREQUESTINSTANCE(q, id, n, instance, 0);
  };
  set_instance();
  if (STARTREQUEST(q, id, nullptr, 0)) return true;
  int16_t loaded = 0;
  char* cache = const_cast<char*>(NAMES[id]);
  if (!NEWREQUEST(q, h, id, &loaded, cache, ONCE, OSKA24_RMSG_DONE, OSKA24_RMSG_VALUE, 0, OSKA24_RMSG_ERROR)) return false;
  if (!loaded) {
    switch (id) {
      case REQ_DEVICE:
        add(q, id, A_MAX, "rptrRedundMaxCrcts", 0, nullptr);
        add(q, id, A_INTERVAL, "rptrRedundPollInterval", 0, nullptr);
        add(q, id, A_TIME, "rptrRedundTestTOD", 0, nullptr);
        break;
      case REQ_NAMES:
        add(q, id, A_ENABLE, "rptrRedundCrctEnable", n, instance);
        add(q, id, A_RETRIES, "rptrRedundCrctRetrys", n, instance);
        add(q, id, A_NAME, "rptrRedundCrctName", n, instance);
        break;
      case REQ_ADDRESSES: add(q, id, A_ADDRESS, "rptrRedundAddrIPAddr", n, instance); break;
      case REQ_PORTS:
        add(q, id, A_PORTS, "rptrRedundCrctNumBPs", n, instance);
        add(q, id, A_MAP, "rptrMgmtBoardMap", 0, nullptr);
        break;
      case REQ_PORT:
        add(q, id, A_BOARD, "rptrRedundPortBoardNum", n, instance);
        add(q, id, A_PORT, "rptrRedundPortNum", n, instance);
        break;
      default:
        add(q, id, A_TYPE, "rptrPortRedundType", n, instance);
        add(q, id, A_STATUS, "rptrPortRedundStatus", n, instance);
        break;
    }
  }
  if (loaded) set_instance();
  STARTREQUEST(q, id, loaded ? nullptr : cache, 0);
  return true;
}
bool ask1(HWND h, int16_t id, LONG a) { return ask(h, id, 1, &a); }
bool ask2(HWND h, int16_t id, LONG a, LONG b) {
  LONG inst[2] = {a, b};
  return ask(h, id, 2, inst);
}

void walk_ended(HWND h, WORD bit) { put(h, OSKA24_RW_MASK, static_cast<WORD>(rword(h, OSKA24_RW_MASK) | bit)); }

template <class F>
bool with_retries(HWND h, int c, F f) {
  const HGLOBAL table = rword(h, OSKA24_RW_RETRIES);
  if (!table || c < 1 || static_cast<DWORD>(c) * 4 > GlobalSize(table)) return false;
  BYTE* p = static_cast<BYTE*>(GlobalLock(table));
  if (!p) {
    WOOPSBOX(win_module_instance, 1190, h);
    return false;
  }
  f(reinterpret_cast<LONG*>(p + 4 * (c - 1)));
  GlobalUnlock(table);
  return true;
}

LONG number(const void* v) {
  LONG n = 0;
  std::memcpy(&n, v, sizeof n);
  return n;
}
// An octet string or address value: its 16-bit length and its bytes.
std::string octets(const void* v) {
  const auto* p = static_cast<const BYTE*>(v);
  const WORD n = static_cast<WORD>(p[0] | p[1] << 8);
  return std::string(reinterpret_cast<const char*>(p + 2), n);
}

void on_value(HWND h, WORD attr, const void* v) {
  if (!v) return;
  put(h, OSKA24_RW_ERROR, 0);
  const int walked = rbyte(h, OSKA24_RB_NAME_WALK);
  switch (attr) {
    case A_MAX: {
      const LONG n = number(v);
      set_byte(h, OSKA24_RB_MAX, static_cast<BYTE>(n < 0 ? 0 : n > 255 ? 255 : n));
      if (!rword(h, OSKA24_RW_RETRIES) && rbyte(h, OSKA24_RB_MAX))
        put(h, OSKA24_RW_RETRIES, GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4 * rbyte(h, OSKA24_RB_MAX)));
      return;
    }
    case A_INTERVAL: {
      char text[16];
      std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(static_cast<DWORD>(number(v))));
      UPDATEDLGITEMTEXT(h, OSKA24_RC_INTERVAL, text);
      return;
    }
    case A_TIME: {
      const std::string t = octets(v) + "000000";
      UPDATEDLGITEMTEXT(h, OSKA24_RC_TIME, redundancy::time_text(t.c_str()).c_str());
      return;
    }
    case A_ENABLE: set_byte(h, OSKA24_RB_ENABLED, number(v) == 2); return;
    case A_RETRIES: with_retries(h, walked, [&](LONG* p) { *p = number(v); }); return;
    case A_NAME:
      if (walked >= 1) redundancy::put_line(circuits(h), walked - 1, redundancy::circuit_line(octets(v), rbyte(h, OSKA24_RB_ENABLED)));
      return;
    case A_ADDRESS: {
      const std::string a = octets(v);
      if (a.size() < 4) return;
      char text[20];
      std::snprintf(text, sizeof text, "%u.%u.%u.%u", BYTE(a[0]), BYTE(a[1]), BYTE(a[2]), BYTE(a[3]));
      redundancy::put_line(addresses(h), rword(h, OSKA24_RW_ADDRESS_WALK) - 1, text, false);
      return;
    }
    case A_PORTS: put(h, OSKA24_RW_PORTS, static_cast<WORD>(number(v))); return;
    case A_BOARD: set_byte(h, OSKA24_RB_BOARD, static_cast<BYTE>(number(v))); return;
    case A_PORT: set_byte(h, OSKA24_RB_PORT, static_cast<BYTE>(number(v))); return;
    case A_TYPE: set_byte(h, OSKA24_RB_TYPE, static_cast<BYTE>(number(v))); return;
    case A_STATUS: {
      // The port is the role request's own instance: the port walk may have read the next one already.
      WORD n = 0;
      LONG inst[2] = {0, 0};
      QUERYFNS_HANDLE q = query(h);
      if (rbyte(h, OSKA24_RB_CLEAR) || !q || !GETATTRIBUTEINSTANCE(q, REQ_ROLE, A_STATUS, &n, inst, 2) || n != 2) return;
      to_cell(h, static_cast<int>(inst[1]), SLOTVIEW_CMD_SETPORTSTATE,
              redundancy::cell_of(rbyte(h, OSKA24_RB_TYPE), number(v), OSKA24_ROLE_PRIMARY, OSKA24_ROLE_BACKUP));
      return;
    }
    default: return;
  }
}

void on_done(HWND h, int16_t id) {
  const int current = rbyte(h, OSKA24_RB_CURRENT);
  switch (id) {
    case REQ_DEVICE: walk_ended(h, OSKA24_WALK_DEVICE); return;
    case REQ_NAMES: {
      const int walked = rbyte(h, OSKA24_RB_NAME_WALK);
      set_byte(h, OSKA24_RB_NAME_WALK, static_cast<BYTE>(walked + 1));
      if (walked < rbyte(h, OSKA24_RB_MAX)) {
        if (ask1(h, REQ_NAMES, walked + 1)) return;
      } else {
        redundancy::keep_lines(circuits(h), rbyte(h, OSKA24_RB_MAX));
      }
      walk_ended(h, OSKA24_WALK_NAMES);
      return;
    }
    case REQ_ADDRESSES: {
      const WORD next = static_cast<WORD>(rword(h, OSKA24_RW_ADDRESS_WALK) + 1);
      put(h, OSKA24_RW_ADDRESS_WALK, next);
      if (!ask2(h, REQ_ADDRESSES, current, next)) walk_ended(h, OSKA24_WALK_ADDRESSES);
      return;
    }
    case REQ_PORTS:
      put(h, OSKA24_RW_PORT_WALK, 1);
      if (!rword(h, OSKA24_RW_PORTS) || !ask2(h, REQ_PORT, current, 1)) walk_ended(h, OSKA24_WALK_PORTS);
      return;
    case REQ_PORT: {
      if (rbyte(h, OSKA24_RB_BOARD) && rbyte(h, OSKA24_RB_PORT)) ask2(h, REQ_ROLE, rbyte(h, OSKA24_RB_BOARD), rbyte(h, OSKA24_RB_PORT));
      const WORD next = static_cast<WORD>(rword(h, OSKA24_RW_PORT_WALK) + 1);
      put(h, OSKA24_RW_PORT_WALK, next);
      if (!ask2(h, REQ_PORT, current, next)) walk_ended(h, OSKA24_WALK_PORTS);
      return;
    }
    default: return;
  }
}

// A reception failure box, once until the next good value.
void reception_failure(HWND h) {
  if (rword(h, OSKA24_RW_ERROR)) return;
  put(h, OSKA24_RW_ERROR, 1);
  WOOPSBOX(win_module_instance, OSKA24_ERR_RECEIVE, h);
}

// An error ends its walk: the end of the address or port list, or an object the device lacks.
void on_error(HWND h, int16_t id, LPARAM code) {
  switch (id) {
    case REQ_ADDRESSES:
      redundancy::keep_lines(addresses(h), rword(h, OSKA24_RW_ADDRESS_WALK) - 1);
      return walk_ended(h, OSKA24_WALK_ADDRESSES);
    case REQ_PORT:
      if (code != NO_SUCH_NAME) reception_failure(h);
      return walk_ended(h, OSKA24_WALK_PORTS);
    case REQ_DEVICE: reception_failure(h); return walk_ended(h, OSKA24_WALK_DEVICE);
    case REQ_NAMES:
      reception_failure(h);
      redundancy::keep_lines(circuits(h), rbyte(h, OSKA24_RB_NAME_WALK) - 1);
      return walk_ended(h, OSKA24_WALK_NAMES);
    case REQ_PORTS: reception_failure(h); return walk_ended(h, OSKA24_WALK_PORTS);
    default: reception_failure(h); return;
  }
}

void refresh(HWND h) {
  if (rword(h, OSKA24_RW_MASK) != OSKA24_WALKS_DONE) return;
  set_byte(h, OSKA24_RB_NAME_WALK, 1);
  put(h, OSKA24_RW_MASK, 0);
  put(h, OSKA24_RW_ADDRESS_WALK, 1);
  if (rbyte(h, OSKA24_RB_CLEAR)) {
    SendMessage(addresses(h), LB_RESETCONTENT, 0, 0);
    set_byte(h, OSKA24_RB_CLEAR, 0);
  }
  const int chosen = selected_circuit(h);
  if (chosen != rbyte(h, OSKA24_RB_CURRENT)) {
    SendMessage(addresses(h), LB_RESETCONTENT, 0, 0);
    set_byte(h, OSKA24_RB_CURRENT, static_cast<BYTE>(chosen));
    uncolour(h);
  }
  const int c = rbyte(h, OSKA24_RB_CURRENT);
  if (!ask(h, REQ_DEVICE, 0, nullptr)) walk_ended(h, OSKA24_WALK_DEVICE);
  if (!ask1(h, REQ_PORTS, c)) walk_ended(h, OSKA24_WALK_PORTS);
  if (!ask1(h, REQ_NAMES, 1)) walk_ended(h, OSKA24_WALK_NAMES);
  if (!ask2(h, REQ_ADDRESSES, c, 1)) walk_ended(h, OSKA24_WALK_ADDRESSES);
}

// A SET with the channel-A community; integers and addresses as their 32-bit value.
void set(HWND h, const char* object, WORD length, const void* value, WORD n = 0, LONG a = 0, LONG b = 0) {
  QUERYFNS_HANDLE q = query(h);
  if (!q) return;
  char community[COMMUNITY_BYTES] = {};
  VCNGETCMTYNAME(h, CHANNEL_A, community);
  SETCOMMUNITYNAME(q, community);
  LONG inst[2] = {a, b};
  SET(q, h, const_cast<char*>(object), length, const_cast<void*>(value), n, n ? inst : nullptr, OSKA24_RMSG_SET_OK,
      OSKA24_RMSG_SET_FAIL, nullptr);
}
void set_number(HWND h, const char* object, DWORD value, WORD n = 0, LONG a = 0, LONG b = 0) {
  set(h, object, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(value)), n, a, b);
}

bool prompt(HWND h, int limit, const char* question, char* text) {
  PROMPT_BOX_LIMIT(h, static_cast<int16_t>(limit));
  return PROMPT_BOX(h, "Redundancy", question, text) == 1 && IsWindow(h);
}

std::string selected_text(HWND list) {
  const LRESULT i = SendMessage(list, LB_GETCURSEL, 0, 0);
  char text[256] = {};
  if (i >= 0) SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
  return text;
}

// The rptrRedundCrctAddAddr and DelAddr objects are octet strings in the MIB database: the address
// goes as its four bytes in network order.
void set_address(HWND h, const char* object, DWORD host_form, int c) {
  const BYTE bytes[4] = {static_cast<BYTE>(host_form >> 24), static_cast<BYTE>(host_form >> 16), static_cast<BYTE>(host_form >> 8),
                         static_cast<BYTE>(host_form)};
  set(h, object, 4, bytes, 1, c);
}

void add_address(HWND h, int c) {
  char text[PROMPT_TEXT_BYTES] = {};
  if (!prompt(h, 17, "Polling IP Address to add:", text)) return;
  DWORD ip = 0;
  if (!ATOIP(text, &ip)) {
    FAULTSRV("Invalid IP address", "Redundancy");
    return;
  }
  set_address(h, "rptrRedundCrctAddAddr", ip, c);
}

void delete_address(HWND h, int c) {
  const LRESULT i = SendMessage(addresses(h), LB_GETCURSEL, 0, 0);
  DWORD ip = 0;
  if (i < 0 || !ATOIP(selected_text(addresses(h)).c_str(), &ip)) return;
  set_address(h, "rptrRedundCrctDelAddr", ip, c);
  SendMessage(addresses(h), LB_DELETESTRING, static_cast<WPARAM>(i), 0);
}

// The port clicked last, for the port menu's commands (module-wide, cleared after each).
int g_port = 0;

void port_command(HWND h, WORD id, int c) {
  const int port = g_port;
  g_port = 0;
  if (port < 1 || port > PORTS) return;
  const bool role = to_cell(h, port, SLOTVIEW_CMD_GETPORTSTATE, 0) != redundancy::CELL_NONE;
  switch (id) {
    case OSKA24_RCMD_PRIMARY:
    case OSKA24_RCMD_BACKUP:
      if (!role) set_number(h, "rptrPortRedundCrctNum", static_cast<DWORD>(c), 2, 1, port);
      set_number(h, "rptrPortRedundType", id == OSKA24_RCMD_PRIMARY ? OSKA24_ROLE_PRIMARY : OSKA24_ROLE_BACKUP, 2, 1, port);
      return;
    case OSKA24_RCMD_NOT_USED:
      if (!role) return static_cast<void>(MessageBeep(7));
      set_number(h, "rptrPortRedundType", OSKA24_ROLE_NOT_USED, 2, 1, port);
      to_cell(h, port, SLOTVIEW_CMD_SETPORTSTATE, redundancy::CELL_NONE);
      return;
    // Activate and Deactivate act on the ports with a role in the circuit; another only beeps.
    case OSKA24_RCMD_ACTIVATE:
    case OSKA24_RCMD_DEACTIVATE:
      if (!role) return static_cast<void>(MessageBeep(7));
      set_number(h, "rptrPortRedundStatus", id == OSKA24_RCMD_ACTIVATE ? OSKA24_PORT_ACTIVE : OSKA24_PORT_INACTIVE, 2, 1, port);
      return;
    default: return;
  }
}

void port_click(HWND h, WORD control, int index) {
  if (index < 1) return;
  g_port = port_here(control, index);
  RECT cell{};
  SLOTVIEW_PORTARG ask{};
  ask.port = static_cast<WORD>(index);
  ask.rect = &cell;
  SendMessage(GetDlgItem(h, control), WM_COMMAND, SLOTVIEW_CMD_GETPORTRECT, reinterpret_cast<LPARAM>(&ask));
  POPMENU(win_module_instance, &cell, h, "RedundancyPortMenu");
}

void command(HWND h, WORD id, LPARAM lp) {
  const int c = selected_circuit(h);
  char text[PROMPT_TEXT_BYTES] = {};
  switch (id) {
    case OSKA24_RC_CANCEL: DestroyWindow(h); return;
    case OSKA24_RC_HELP:
      MessageBox(h, "Help for Redundancy is not available.", "OSKA-22/24 Redundancy Help", MB_OK | MB_ICONHAND);
      return;
    case OSKA24_RC_RESET:
      set_number(h, "rptrRedundReset", 2);
      uncolour(h);
      set_byte(h, OSKA24_RB_CLEAR, 1);
      return;
    case OSKA24_RC_TEST: set_number(h, "rptrRedundPerformTest", 2); return;
    case OSKA24_RC_INTERVAL_EDIT:
      GetDlgItemText(h, OSKA24_RC_INTERVAL, text, sizeof text);
      if (prompt(h, 2, "Polling Interval:", text)) set_number(h, "rptrRedundPollInterval", static_cast<DWORD>(ATOL_FAR(text)));
      return;
    case OSKA24_RC_TIME_EDIT: {
      GetDlgItemText(h, OSKA24_RC_TIME, text, sizeof text);
      bool failed = false;
      const std::string digits = redundancy::ask_time(h, text, failed);
      if (!digits.empty()) set(h, "rptrRedundTestTOD", static_cast<WORD>(digits.size()), digits.c_str());
      return;
    }
    case OSKA24_RC_CIRCUIT: POPDOWNMENU(win_module_instance, GetDlgItem(h, id), h, "RedundancyCircuitMenu"); return;
    case OSKA24_RC_ADD: if (c) add_address(h, c); return;
    case OSKA24_RC_DELETE: if (c) delete_address(h, c); return;
    case OSKA24_RC_ROW1:
    case OSKA24_RC_ROW2:
    case OSKA24_RC_NUXA1:
    case OSKA24_RC_NUXA2: port_click(h, id, static_cast<int16_t>(LOWORD(lp))); return;
    case OSKA24_RCMD_RENAME: {
      if (!c) return;
      // The prompt offers the name without the enabled mark, which is the list's, not the device's.
      const std::string line = selected_text(circuits(h));
      std::strncpy(text, redundancy::circuit_name(line).c_str(), 15);
      if (prompt(h, 15, "Circuit Name:", text)) set(h, "rptrRedundCrctName", static_cast<WORD>(std::strlen(text)), text, 1, c);
      return;
    }
    case OSKA24_RCMD_RETRIES: {
      if (!c) return;
      std::strcpy(text, "0");
      with_retries(h, c, [&](LONG* p) { std::snprintf(text, sizeof text, "%ld", static_cast<long>(*p)); });
      if (!prompt(h, 2, "Circuit Retry:", text)) return;
      const LONG n = ATOL_FAR(text);
      with_retries(h, c, [&](LONG* p) { *p = n; });
      set_number(h, "rptrRedundCrctRetrys", static_cast<DWORD>(n), 1, c);
      return;
    }
    case OSKA24_RCMD_RESET:
      if (c) set_number(h, "rptrRedundCrctReset", 2, 1, c);
      uncolour(h);
      set_byte(h, OSKA24_RB_CLEAR, 1);
      return;
    case OSKA24_RCMD_ENABLE:
    case OSKA24_RCMD_DISABLE:
      if (c) set_number(h, "rptrRedundCrctEnable", id == OSKA24_RCMD_ENABLE ? 2 : 1, 1, c);
      return;
    default:
      if (id >= OSKA24_RCMD_PRIMARY && id <= OSKA24_RCMD_DEACTIVATE) port_command(h, id, c);
      return;
  }
}

HWND label(HWND h, WORD id, const char* text, int x, int y, int cx, DWORD style = 0) {
  return CreateWindow(HT_GET(), text, WS_CHILD | style, x, y, cx, 14, h, static_cast<HMENU>(id), win_module_instance, nullptr);
}

bool make_children(HWND h, WORD model) {
  HINSTANCE inst = win_module_instance;
  auto list = [&](WORD id, int x, int y, int cx, int cy) {
    return CreateWindow("listbox", "", WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, x, y, cx, cy, h, static_cast<HMENU>(id), inst,
                        nullptr) != 0;
  };
  const DWORD HT_RIGHT = 2;
  if (!CREATEPUSHBUTTON(h, "Reset", 299, 264, OSKA24_RC_RESET, BS_PUSHBUTTON) ||
      !CREATEPUSHBUTTON(h, "Cancel", 357, 264, OSKA24_RC_CANCEL, BS_PUSHBUTTON) ||
      !CREATEPUSHBUTTON(h, "Help", 357, 243, OSKA24_RC_HELP, BS_PUSHBUTTON) ||
      !CREATEPUSHBUTTON(h, "Test", 299, 243, OSKA24_RC_TEST, BS_PUSHBUTTON) ||
      !SHADOW_CREATE(inst, h, "Circuit", OSKA24_RC_CIRCUIT, 294, 60, 60, 18) || !list(OSKA24_RC_CIRCUITS, 247, 82, 164, 56) ||
      !label(h, 5, "Polling Interval", 243, 7, 90) || !label(h, 6, "Test Time of Day", 243, 23, 90) ||
      !CreateWindow(HT_GET(), "", WS_CHILD | WS_BORDER | HT_RIGHT, 333, 6, 67, 16, h, static_cast<HMENU>(OSKA24_RC_INTERVAL), inst, nullptr) ||
      !CreateWindow(HT_GET(), "", WS_CHILD | WS_BORDER | HT_RIGHT, 333, 23, 67, 16, h, static_cast<HMENU>(OSKA24_RC_TIME), inst, nullptr) ||
      !ICONBTN_CREATE(inst, h, "poptext", OSKA24_RC_INTERVAL_EDIT, 400, 6, 9, 16) ||
      !ICONBTN_CREATE(inst, h, "poptext", OSKA24_RC_TIME_EDIT, 400, 23, 9, 16) || !label(h, 16, "Polling Address:", 250, 147, 90) ||
      !list(OSKA24_RC_ADDRESSES, 250, 163, 159, 60) || !CREATEPUSHBUTTON(h, "Add", 266, 219, OSKA24_RC_ADD, BS_PUSHBUTTON) ||
      !CREATEPUSHBUTTON(h, "Delete", 330, 219, OSKA24_RC_DELETE, BS_PUSHBUTTON))
    return false;
  static constexpr PortRow ROWS[2] = {{OSKA24_RC_ROW1, OSKA24_RC_NUXA1, 138, 175, 175, "Port 12", "1", "NUXA-1", 23, 22, 26},
                                      {OSKA24_RC_ROW2, OSKA24_RC_NUXA2, 87, 122, 72, "Port 24", "13", "NUXA-2", 25, 24, 27}};
  if (!make_port_rows(h, model, ROWS, PORT_STYLE, "OSKA24 Redundancey")) return false;
  uncolour(h);
  return true;
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  HBRUSH grey = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  HGDIOBJ old = SelectObject(dc, grey);
  const POINT top[] = {{11, 80}, {1, 70}, {234, 70}, {243, 80}}, left[] = {{11, 80}, {1, 70}, {1, 184}, {11, 193}};
  Polygon(dc, top, 4);
  Polygon(dc, left, 4);
  SelectObject(dc, old);
  const RECT chassis{11, 80, 244, 194}, device{240, 4, 412, 41}, polling{246, 144, 412, 241};
  for (const RECT* r : {&chassis, &device, &polling}) FrameRect(dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EndPaint(h, &ps);
}

void destroyed(HWND h) {
  VCNDELETEREFERENCE(h);
  // The port controls go before their library: children get WM_DESTROY after their parent.
  for (WORD id : {OSKA24_RC_ROW1, OSKA24_RC_ROW2, OSKA24_RC_NUXA1, OSKA24_RC_NUXA2})
    if (HWND c = GetDlgItem(h, id)) DestroyWindow(c);
  if (HGLOBAL table = rword(h, OSKA24_RW_RETRIES)) GlobalFree(table);
  put(h, OSKA24_RW_RETRIES, 0);
  POLLTIMER_DESTROY(h);
  if (const HINSTANCE lib = rword(h, OSKA24_RW_LIBRARY); lib >= 32) FreeLibrary(lib);
  put(h, OSKA24_RW_LIBRARY, 0);
  if (QUERYFNS_HANDLE q = query(h)) DELETEQUERYOBJ(q);
  SetWindowPtr(h, OSKA24_RW_QUERY, 0);
}

}  // namespace
}  // namespace oska24

using namespace oska24;

extern "C" {

LRESULT OSKA24REDUNDANCYPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const auto id = static_cast<WORD>(wp);
  switch (msg) {
    case WM_CREATE: {
      for (int at = 8; at < OSKA24_REDUNDANCY_EXTRA; at += 2) put(h, at, 0);
      SetWindowPtr(h, OSKA24_RW_QUERY, 0);
      set_byte(h, OSKA24_RB_NAME_WALK, 1);
      const HINSTANCE lib = LoadLibrary("SLOTVIEW.DLL");
      if (lib < 32) MessageBox(GetWindow(h, GW_OWNER), "Cannot load SLOTVIEW.DLL", "Oska24RedundancyCreate", MB_OK);
      else put(h, OSKA24_RW_LIBRARY, lib);
      return 0;
    }
    case WM_TIMER: refresh(h); return 0;
    case OSKA24_RMSG_VALUE: on_value(h, id, reinterpret_cast<const void*>(lp)); return 0;
    case OSKA24_RMSG_DONE:
    case OSKA24_RMSG_ERROR:
      // A request that could not be taken up again ends its walk; the next refresh reads afresh.
      if (!PostMessage(h, msg == OSKA24_RMSG_DONE ? OSKA24_RMSG_WALK_DONE : OSKA24_RMSG_WALK_ERROR, wp, lp))
        on_error(h, static_cast<int16_t>(wp), NO_SUCH_NAME);
      return 0;
    case OSKA24_RMSG_WALK_DONE: on_done(h, static_cast<int16_t>(wp)); return 0;
    case OSKA24_RMSG_WALK_ERROR: on_error(h, static_cast<int16_t>(wp), lp); return 0;
    // A refused SET is told twice (SNMPIF's notice, then the request object's): one box.
    case OSKA24_RMSG_SET_FAIL: WOOPSBOX(win_module_instance, OSKA24_ERR_SET, h); return 0;
    case SNMPIF_MSG_SETFAILED:
    case SNMPIF_MSG_FAILURE:
    case SNMPIF_MSG_RECEIVEPKT:
    case OSKA24_RMSG_SET_OK: return 0;
    case SNMPIF_MSG_NORESPONSE:
      if (!rword(h, OSKA24_RW_ERROR)) WOOPSBOX(win_module_instance, OSKA24_ERR_NORESPONSE, h);
      put(h, OSKA24_RW_ERROR, 1);
      return 0;
    case WM_COMMAND:
      if (id == OSKA24_RC_CIRCUITS) return 0;  // another circuit is taken at the next refresh
      command(h, id, lp);
      return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (int c = OSKA24_RC_TITLE; c <= OSKA24_RC_LAST; ++c)
          if (HWND child = GetDlgItem(h, c)) ShowWindow(child, SW_SHOWNA);
      break;
    case WM_PAINT: paint(h); return 0;
    // The end of the session cleans up as WM_DESTROY does (a second run finds nothing left to free).
    case WM_QUERYENDSESSION: destroyed(h); return 1;
    case WM_DESTROY: destroyed(h); break;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

HWND OSKA24REDUNDANCY_CREATE(HINSTANCE inst, HWND status, int16_t x, int16_t y, WORD model, const BYTE* ip) {
  HWND h = CreateWindow(OSKA24_REDUNDANCY_CLASS, "", WS_POPUPWINDOW | WS_DLGFRAME, x, y, 416, 307, GetWindow(status, GW_OWNER), 0, inst,
                        nullptr);
  auto fail = [&](int16_t reference) {
    FAULTSRV("Can't Create Redundancy Window", "Redundancy");
    if (reference != VCN_OK) {
      char text[256] = {};
      VCNTRANSLATEERROR(reference, text, 255);
      FAULTSRV(text, "Redundancy");
    }
    if (h && IsWindow(h)) DestroyWindow(h);
    return static_cast<HWND>(0);
  };
  if (!h) return fail(VCN_OK);
  if (POLLTIMER_CREATE(h) != 0) {
    WOOPSBOX(win_module_instance, 1004, h);
    return fail(VCN_OK);
  }
  char channel[COMMUNITY_BYTES] = {}, chassis[COMMUNITY_BYTES] = {};
  int16_t r = VCNNEWWNDREFERENCE(h, status);
  if (r == VCN_OK) r = VCNGETCMTYNAME(h, CHANNEL_A, channel);
  if (r == VCN_OK) r = VCNGETCMTYNAME(h, CHASSIS, chassis);
  if (r != VCN_OK) return fail(r);
  put(h, OSKA24_RW_MODEL, model);
  char title[40];
  std::snprintf(title, sizeof title, "%s Redundancy", model_name(model));
  SetWindowText(h, title);
  HWND strip = ip ? TITLECREATE(inst, h, 0, 5, 2, OSKA24_RC_TITLE, ip, nullptr, chassis, "sysName") : 0;
  ST_SNMPIF_ADDRS addrs{};
  if (!device_window::title_addresses(strip, addrs)) return fail(VCN_OK);
  QUERYFNS_HANDLE q = NEWQUERYOBJSTRUCT(inst, chassis, &addrs);
  if (!q) return fail(VCN_OK);
  SetWindowPtr(h, OSKA24_RW_QUERY, reinterpret_cast<LRESULT>(q));
  if (!make_children(h, model)) return fail(VCN_OK);
  // The first reading: the device values, the names from circuit 1, the addresses and the ports of
  // the current circuit (none yet: the first refresh takes the circuit the list selects).
  if (!ask(h, REQ_DEVICE, 0, nullptr)) walk_ended(h, OSKA24_WALK_DEVICE);
  if (!ask1(h, REQ_NAMES, 1)) walk_ended(h, OSKA24_WALK_NAMES);
  put(h, OSKA24_RW_ADDRESS_WALK, 1);
  if (!ask2(h, REQ_ADDRESSES, 0, 1)) walk_ended(h, OSKA24_WALK_ADDRESSES);
  if (!ask1(h, REQ_PORTS, 1)) walk_ended(h, OSKA24_WALK_PORTS);
  ShowWindow(h, SW_SHOW);
  return h;
}

}  // extern "C"

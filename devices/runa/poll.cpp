// RUNA's poll: the ring counts and uptime, the port and ring-port states with their pictures, the
// station walk, the port SETs and the state display modes. Every message of the status window passes
// through on_reply first.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>

#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "layout.h"
#include "slotview.h"
#include "status.h"
#include "widgets.h"

namespace runa {

namespace {

const char* const CAPTION = "RUNa Status";
constexpr WORD E_VCN_MAU = 11;
constexpr int16_t REQ_COUNTS = 1, REQ_WALK = 4, REQ_UPTIME = 5;
constexpr WORD PORT_PICTURE_STYLE = SLOTVIEW_ROW | SLOTVIEW_FAREND | SLOTVIEW_NOHEADER | SLOTVIEW_CELLSIZE;

enum : WORD {
  MSG_PORT_VALUE = 2659,
  MSG_PORT_ERROR = 2661,
  MSG_COUNT_VALUE = 2663,
  MSG_COUNT_ERROR = 2665,
  MSG_RING_VALUE = 2667,
  MSG_RING_ERROR = 2669,
  MSG_SET_FAIL = 2672,
  MSG_SET_OK = 2673,
  MSG_WALK_DONE = 2674,
  MSG_WALK_VALUE = 2675,
  MSG_WALK_ERROR = 2677,
  MSG_STAT_VALUE = 2687,
  MSG_STAT_ERROR = 2689,
  MSG_ADDRESS_VALUE = 2690,
  MSG_ADDRESS_ERROR = 2692,
  MSG_WALK_NEXT = WM_USER + 1100,  // posted: the walk's next step
};

// Composite program tokens.
constexpr int16_t T(unsigned v) { return static_cast<int16_t>(v); }
constexpr int16_t T_END = T(0xFF01), T_MUL = T(0xFF04), T_DIV = T(0xFF05), T_CONST = T(0xFF06), T_MS = T(0xFF07),
                  T_NOT = T(0xFF09), T_LESS = T(0xFF0D), T_EQUAL = T(0xFF0E), T_SKIP = T(0xFF11), T_SKIPIF = T(0xFF12);

int16_t port_id(int port, int k) { return static_cast<int16_t>(2000 + 60 * port + k); }

struct Attr {
  WORD id;
  const char* object;
  int16_t on_change;
};

DWORD number_of(const void* v) {
  DWORD n = 0;
  if (v) std::memcpy(&n, v, sizeof n);
  return n;
}

double double_of(const void* v) {
  double d = 0;
  if (v) std::memcpy(&d, v, sizeof d);
  return d;
}

// Starts a request on the object with the community of a VCN code. `restart`: try STARTREQUEST of
// the id first (a request that exists is only restarted). `cache`: the stored name, or 0 for
// requests whose attribute ids differ per port (a request loaded from a shared entry would report
// another port's ids).
template <typename Add>
void open_request(HWND h, int16_t id, WORD code, char* cache, int16_t interval, bool get_next, bool restart, WORD done,
                  WORD value, WORD tick, WORD error, WORD n, LONG* instance, Add add) {
  QUERYFNS_HANDLE q = query_of(h);
  if (!q) return;
  char community[VCN_COMMUNITY + 32] = {};
  VCNGETCMTYNAME(h, code, community);
  SETCOMMUNITYNAME(q, community);
  if (restart && STARTREQUEST(q, id, nullptr, get_next)) {
    SETREQCOMMUNITYNAME(q, id, community);
    return;
  }
  int16_t loaded = 0;
  if (!NEWREQUEST(q, h, id, &loaded, cache, interval, done, value, tick, error)) return;
  if (loaded) {
    if (n) SETREQUESTINSTANCE(q, id, n, instance, 0);
    STARTREQUEST(q, id, nullptr, get_next);
  } else {
    add(q);
    STARTREQUEST(q, id, cache, get_next);
  }
  SETREQCOMMUNITYNAME(q, id, community);
}

void add_attrs(QUERYFNS_HANDLE q, int16_t id, std::initializer_list<Attr> attrs, WORD n, LONG* instance) {
  for (const Attr& a : attrs) ADDATTRIBUTE(q, id, a.id, const_cast<char*>(a.object), a.on_change, 0, n, instance, 0, 0);
}

void start_counts(HWND h) {
  open_request(h, REQ_COUNTS, E_VCN_MAU, const_cast<char*>("RINGCOUNT"), 0, false, true, 0, MSG_COUNT_VALUE, 0, MSG_COUNT_ERROR, 0,
               nullptr, [&](QUERYFNS_HANDLE q) {
                 add_attrs(q, REQ_COUNTS,
                           {{7, "tRingMgmtRingPortCount", 0}, {14, "tRingMgmtStnPortCount", 0}, {18, "tRingMgmtRingNumber", 0},
                            {19, "tRingMgmtRingSpeed", 0}},
                           0, nullptr);
               });
}

void start_uptime(HWND h) {
  open_request(h, REQ_UPTIME, E_VCN_CHASSIS, const_cast<char*>("SYSUPTIME"), -1, false, true, 0, MSG_COUNT_VALUE, 0,
               MSG_COUNT_ERROR, 0, nullptr, [&](QUERYFNS_HANDLE q) { add_attrs(q, REQ_UPTIME, {{20, "sysUpTime", 1}}, 0, nullptr); });
}

void start_walk(HWND h) {
  LONG from[6] = {};
  open_request(h, REQ_WALK, E_VCN_MAU, const_cast<char*>("STNADDRESS"), 0, true, true, MSG_WALK_DONE, MSG_WALK_VALUE, 0,
               MSG_WALK_ERROR, 6, from, [&](QUERYFNS_HANDLE q) {
                 add_attrs(q, REQ_WALK, {{4, "tRingMgmtStnAddress", 0}, {6, "tRingMgmtStnBoard", 0}, {5, "tRingMgmtStnPort", 0}}, 6,
                           from);
               });
}

void start_port_status(HWND h, int port) {
  const int16_t id = port_id(port, 3);
  LONG inst[2] = {1, port};
  if (QUERYFNS_HANDLE q = query_of(h)) {
    SETREQUESTMODE(q, id, 1, 0, 0);
    SETREQUESTINSTANCE(q, id, 2, inst, 0);
  }
  open_request(h, id, E_VCN_MAU, nullptr, -1, false, true, 0, MSG_PORT_VALUE, 0, MSG_PORT_ERROR, 2, inst, [&](QUERYFNS_HANDLE q) {
    const int16_t a = port_id(port, 1), l = port_id(port, 2);
    add_attrs(q, id,
              {{static_cast<WORD>(a), "tRingPortMgmtPortAdminState", 1}, {static_cast<WORD>(l), "tRingPortStnPortLinkState", 1}}, 2,
              inst);
    int16_t program[] = {a,       T_CONST, 1,  T_EQUAL, T_NOT, T_SKIPIF, 15, l,       T_CONST, 1,      T_EQUAL, T_NOT,
                         T_SKIPIF, 4,       T_CONST, 19, T_SKIP, 27,       T_CONST, 20, T_SKIP, 23,     a,       T_CONST,
                         2,       T_EQUAL, T_SKIPIF, 4, T_CONST, 6,       T_SKIP,   13, l,       T_CONST, 2,       T_EQUAL,
                         T_NOT,   T_SKIPIF, 4,  T_CONST, 17,   T_SKIP,   2,  T_CONST, 18,      T_END};
    ADDCOMPOSITATTRIBUTE(q, id, static_cast<WORD>(id), program, 1, 0);
  });
}

void start_ring_state(HWND h, int port) {
  const int16_t id = port_id(port, 2);
  LONG inst[2] = {1, port};
  open_request(h, id, E_VCN_MAU, nullptr, -1, false, true, 0, MSG_RING_VALUE, 0, MSG_RING_ERROR, 2, inst, [&](QUERYFNS_HANDLE q) {
    const int16_t a = port_id(port, 1), p = port_id(port, 15), f = port_id(port, 16);
    add_attrs(q, id,
              {{static_cast<WORD>(a), "tRingPortMgmtPortAdminState", 1},
               {static_cast<WORD>(p), "tRingPortRingPhantomCurrent", 1},
               {static_cast<WORD>(f), "tRingPortRingFaultStatus", 1}},
              2, inst);
    int16_t program[] = {a,       T_CONST, 1,       T_EQUAL,  T_NOT, T_SKIPIF, 4,       T_CONST, 27,      T_SKIP,   45,
                         a,       T_CONST, 2,       T_EQUAL,  T_SKIPIF, 4,     T_CONST, 6,       T_SKIP,  35,       p,
                         T_CONST, 3,       T_EQUAL, T_NOT,    T_SKIPIF, 4,     T_CONST, 25,      T_SKIP,  24,       f,
                         T_CONST, 2,       T_EQUAL, T_NOT,    T_SKIPIF, 4,     T_CONST, 25,      T_SKIP,  13,       f,
                         T_CONST, 3,       T_EQUAL, T_NOT,    T_SKIPIF, 4,     T_CONST, 26,      T_SKIP,  2,        T_CONST,
                         6,       T_END};
    ADDCOMPOSITATTRIBUTE(q, id, port_id(port, 17), program, 1, 0);
  });
}

void start_port_address(HWND h, int port) {
  const int16_t id = port_id(port, 6);
  LONG inst[2] = {1, port};
  open_request(h, id, E_VCN_MAU, nullptr, -1, false, false, 0, MSG_ADDRESS_VALUE, 0, MSG_ADDRESS_ERROR, 2, inst,
               [&](QUERYFNS_HANDLE q) {
                 add_attrs(q, id, {{static_cast<WORD>(port_id(port, 3)), "tRingPortStnPortMappedMacAddr", 1}}, 2, inst);
               });
}

// The statistic display modes: command, column and object.
struct StatMode {
  WORD command;
  int column;
  const char* object;
  const char* label;
};
constexpr StatMode STAT_MODES[] = {
    {203, 7, "tRingStatsStnFrames", "Load"},          {205, 8, "tRingStatsStnErrors", "Total Soft"},
    {206, 10, "tRingStatsStnLineErrors", "Line"},     {207, 11, "tRingStatsStnBurstErrors", "Burst"},
    {208, 12, "tRingStatsStnACErrors", "A.C."},       {209, 13, "tRingStatsStnAbortSequences", "Abort Seq."},
    {210, 14, "tRingStatsStnInternalErrors", "Internal"}, {211, 15, "tRingStatsStnLostFrames", "Lost Frames"},
    {212, 16, "tRingStatsStnCongestErrors", "Congestion"}, {213, 17, "tRingStatsStnFCErrors", "FC"},
    {214, 18, "tRingStatsStnTokenErrors", "Token"},   {215, 19, "tRingStatsStnFreqErrors", "Frequency"},
};

const StatMode* stat_mode(WORD command) {
  for (const StatMode& m : STAT_MODES)
    if (m.command == command) return &m;
  return nullptr;
}

// The port's station address from the port address table; false when none (all zero).
bool port_address(HWND h, int port, BYTE mac[6]) {
  if (port < 1 || port > RUNA_ADDRESS_ENTRIES) return false;
  HGLOBAL g = static_cast<HGLOBAL>(GetWindowWord(h, RUNA_WW_ADDRESSES));
  const auto* t = g ? static_cast<const BYTE*>(GlobalLock(g)) : nullptr;
  if (!t) return false;
  std::memcpy(mac, t + (port - 1) * RUNA_ADDRESS_ENTRY, 6);
  GlobalUnlock(g);
  for (int i = 0; i < 6; ++i)
    if (mac[i]) return true;
  return false;
}

// The counter of the mode for the station on the port, in delta mode (the change per poll, taken as
// hundredths of a percent).
void start_statistic(HWND h, int port, const StatMode& m, const BYTE mac[6]) {
  const int16_t id = port_id(port, m.column);
  LONG inst[6];
  for (int i = 0; i < 6; ++i) inst[i] = mac[i];
  char name[16];
  std::snprintf(name, sizeof name, "RUNA%04XPI", static_cast<unsigned>(static_cast<WORD>(id)));
  open_request(h, id, E_VCN_MAU, name, -1, false, false, 0, MSG_STAT_VALUE, 0, MSG_STAT_ERROR, 6, inst, [&](QUERYFNS_HANDLE q) {
    ADDATTRIBUTE(q, id, static_cast<WORD>(id), const_cast<char*>(m.object), 1, 1, 6, inst, 0, 0);
  });
}

void address_value(HWND h, WORD attr, const void* v) {
  const int port = (attr - 2000) / 60;
  if (port < 1 || port > RUNA_ADDRESS_ENTRIES || !v) return;
  HGLOBAL g = static_cast<HGLOBAL>(GetWindowWord(h, RUNA_WW_ADDRESSES));
  auto* t = g ? static_cast<BYTE*>(GlobalLock(g)) : nullptr;
  if (!t) return;
  std::memcpy(t + (port - 1) * RUNA_ADDRESS_ENTRY, static_cast<const BYTE*>(v) + 2, 6);
  GlobalUnlock(g);
  const StatMode* m = stat_mode(word_of(h, RUNA_WW_STAT));
  if (!m) return;
  BYTE mac[6];
  if (port_address(h, port, mac)) start_statistic(h, port, *m, mac);
  else if (QUERYFNS_HANDLE q = query_of(h)) DELETEREQUEST(q, port_id(port, m->column));
}

void make_ring_pictures(HWND h) {
  const struct {
    WORD id, label;
    int y;
    const char* text;
    int word;
  } rings[] = {{RUNA_C_RING15, RUNA_C_RINGOUT, PICTURE2_Y, "Ring Out", RUNA_WW_RING15},
               {RUNA_C_RING16, RUNA_C_RINGIN, PICTURE3_Y, "Ring In", RUNA_WW_RING16}};
  for (const auto& r : rings) {
    HWND pic = GetDlgItem(h, r.id);
    if (!pic) {
      pic = CreateWindow(SLOTVIEW_CLASS, CAPTION, WS_CHILD | WS_BORDER | PORT_PICTURE_STYLE, RING_X, r.y, CELL_CX, CELL_CY, h,
                         static_cast<HMENU>(r.id), g_instance, nullptr);
      if (!pic) continue;
      SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETNUMPORTS, 1);
      SetWindowWord(h, r.word, pic);
    }
    ShowWindow(pic, SW_SHOWNA);
    // The label under the picture, clear of the station pictures on its left.
    RECT at;
    GetWindowRect(pic, &at);
    POINT below{at.left, at.bottom + 1};
    ScreenToClient(h, &below);
    int x = RING_LABEL_X;
    if (HWND station = GetDlgItem(h, RUNA_C_PICTURE3)) {
      RECT s;
      GetWindowRect(station, &s);
      POINT right{s.right, s.top};
      ScreenToClient(h, &right);
      if (right.x + 2 > x) x = right.x + 2;
    }
    if (!GetDlgItem(h, r.label))
      CreateWindow(HT_GET(), r.text, WS_CHILD | WS_VISIBLE, x, below.y, RING_LABEL_CX, NUMBERING_CY, h, static_cast<HMENU>(r.label), g_instance, nullptr);
  }
}

void hide_ring_pictures(HWND h) {
  for (WORD id : {RUNA_C_RING15, RUNA_C_RING16})
    if (HWND pic = GetDlgItem(h, id)) ShowWindow(pic, SW_HIDE);
}

void show_uptime(HWND h, DWORD ticks) {
  const DWORD seconds = ticks / 100, days = seconds / 86400;
  char text[64] = {};
  int n = 0;
  if (days) n = std::snprintf(text, sizeof text, "%d days ", static_cast<int>(days));
  std::snprintf(text + n, sizeof text - n, "%02u:%02u:%02u", static_cast<unsigned>(seconds / 3600 % 24),
                static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
  UPDATEDLGITEMTEXT(h, RUNA_C_UPTIME, text);
}

void count_value(HWND h, WORD attr, const void* v) {
  const DWORD n = number_of(v);
  char text[48] = {};
  switch (attr) {
    case 7:
      if (n == 2) make_ring_pictures(h);
      else hide_ring_pictures(h);
      return;
    case 14:
      SetWindowWord(h, RUNA_WW_PORTCOUNT, static_cast<WORD>(n));
      for (DWORD p = 1; p <= n && p <= 26; ++p) {
        start_port_status(h, static_cast<int>(p));
        start_port_address(h, static_cast<int>(p));
      }
      {
        const int first = n < 24 ? 13 : 25;
        start_ring_state(h, first);
        start_ring_state(h, first + 1);
      }
      return;
    case 18:
      std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(n));
      SetDlgItemText(h, RUNA_C_RING, text);
      return;
    case 19:
      std::snprintf(text, sizeof text, "%luMegaBits", static_cast<unsigned long>(n));
      SetDlgItemText(h, RUNA_C_SPEED, text);
      return;
    case 20: show_uptime(h, n); return;
    default:
      std::snprintf(text, sizeof text, "wParam = %u", attr);
      DEBUGBOX(text, "WM_PORTCOUNTRECATTR default reached:", __LINE__, "poll");
      return;
  }
}

void set_state(HWND h, int port, int code) {
  const PortPlace place = place_of_port(word_of(h, RUNA_WW_MODEL), port);
  if (HWND pic = place.picture ? GetDlgItem(h, place.picture) : 0)
    SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETPORTSTATE, MAKELPARAM(place.cell, code));
}

// The walk-restart flag, the station walk's row counter and whether the current run of reception
// failures has shown its box, per window.
struct WalkState {
  bool restart = false;
  int row = 0;
  bool failure_shown = false;
};

std::map<HWND, WalkState>& walks() {
  static std::map<HWND, WalkState> all;
  return all;
}

WalkState& walk_of(HWND h) { return walks()[h]; }

// A run of failures shows one box; the next good reply re-arms it.
void reception_failure(HWND h, const char* format, WPARAM wp, LPARAM lp) {
  if (format) {
    char text[96] = {};
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(wp), static_cast<unsigned long>(lp));
    DEBUGBOX(text, CAPTION, __LINE__, "poll");
  }
  WalkState& w = walk_of(h);
  if (w.failure_shown) return;
  w.failure_shown = true;
  WOOPSBOX(g_instance, RUNA_ERR_RECEIVE, h);
}

bool is_good_reply(UINT msg) {
  switch (msg) {
    case MSG_PORT_VALUE: case MSG_COUNT_VALUE: case MSG_RING_VALUE: case MSG_WALK_DONE: case MSG_WALK_VALUE:
    case MSG_STAT_VALUE: case MSG_ADDRESS_VALUE: return true;
    default: return false;
  }
}

void restart_walk(HWND h) {
  if (QUERYFNS_HANDLE q = query_of(h)) STOPREQUEST(q, REQ_WALK);
  start_walk(h);
}

void walk_value(HWND h, WORD attr, const void* v) {
  WalkState& w = walk_of(h);
  if (w.row > 255 || !v) return;
  HGLOBAL g = static_cast<HGLOBAL>(GetWindowWord(h, RUNA_WW_STATIONS));
  auto* rows = g ? static_cast<BYTE*>(GlobalLock(g)) : nullptr;
  if (!rows) return;
  BYTE* row = rows + w.row * RUNA_STATION_ROW;
  const DWORD n = number_of(v);
  if (attr == 4) std::memcpy(row, static_cast<const BYTE*>(v) + 2, 6);
  else if (attr == 6) std::memcpy(row + 6, &n, 4);
  else if (attr == 5) std::memcpy(row + 10, &n, 4);
  GlobalUnlock(g);
}

}  // namespace

void set_port_admin(HWND h, int port, DWORD value) {
  QUERYFNS_HANDLE q = query_of(h);
  if (!q) return;
  char community[VCN_COMMUNITY + 32] = {};
  VCNGETCMTYNAME(h, E_VCN_MAU, community);
  SETCOMMUNITYNAME(q, community);
  LONG inst[2] = {1, port};
  SET(q, h, const_cast<char*>("tRingPortMgmtPortAdminState"), 0, reinterpret_cast<void*>(static_cast<uintptr_t>(value)), 2, inst,
      MSG_SET_OK, MSG_SET_FAIL, nullptr);
}

void enable_station_ports(HWND h) {
  QUERYFNS_HANDLE q = query_of(h);
  if (!q) return;
  char community[VCN_COMMUNITY + 32] = {};
  VCNGETCMTYNAME(h, E_VCN_MAU, community);
  SETCOMMUNITYNAME(q, community);
  LONG inst[1] = {1};
  SET(q, h, const_cast<char*>("tRingPortGrpStnPortsEnable"), 0, reinterpret_cast<void*>(static_cast<uintptr_t>(2)), 1, inst,
      MSG_SET_OK, MSG_SET_FAIL, nullptr);
}

void set_display_mode(HWND h, WORD mode, const char* label) {
  SetDlgItemText(h, RUNA_C_ADMIN, label);
  for (WORD id : {RUNA_C_PICTURE3, RUNA_C_RING15, RUNA_C_PICTURE2, RUNA_C_RING16})
    if (HWND pic = GetDlgItem(h, id)) SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETMODE, mode);
}

bool set_statistic_mode(HWND h, WORD command) {
  const StatMode* m = stat_mode(command);
  if (!m) return false;
  set_display_mode(h, SLOTVIEW_MODE_PERCENT, m->label);
  const StatMode* previous = stat_mode(word_of(h, RUNA_WW_STAT));
  SetWindowWord(h, RUNA_WW_PREVSTAT, word_of(h, RUNA_WW_STAT));
  SetWindowWord(h, RUNA_WW_STAT, command);
  const int ports = word_of(h, RUNA_WW_PORTCOUNT);
  for (int p = 1; p <= ports; ++p) {
    BYTE mac[6];
    if (!port_address(h, p, mac)) continue;
    if (previous)
      if (QUERYFNS_HANDLE q = query_of(h)) DELETEREQUEST(q, port_id(p, previous->column));
    start_statistic(h, p, *m, mac);
  }
  return true;
}

void on_reply(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const void* v = reinterpret_cast<const void*>(lp);
  const WORD id = static_cast<WORD>(wp);
  if (is_good_reply(msg)) walk_of(h).failure_shown = false;
  switch (msg) {
    case RUNA_MSG_REFERENCE:
      if (wp == static_cast<WPARAM>(VCN_OK)) {
        start_counts(h);
        start_uptime(h);
        start_walk(h);
        return;
      }
      {
        char text[256] = {};
        VCNTRANSLATEERROR(static_cast<int16_t>(wp), text, 255);
        FAULTSRV(text, CAPTION);
        DestroyWindow(h);
      }
      return;
    case MSG_COUNT_VALUE: count_value(h, id, v); return;
    case MSG_PORT_VALUE: {
      const int port = (id - 2000) / 60, k = (id - 2000) % 60;
      if (k != 3) return;
      WalkState& w = walk_of(h);
      if (port == word_of(h, RUNA_WW_PORTCOUNT)) w.restart = true;
      if (w.restart) restart_walk(h);
      set_state(h, port, static_cast<int>(double_of(v)));
      return;
    }
    case MSG_RING_VALUE: {
      const int port = (id - 2000) / 60, k = (id - 2000) % 60;
      if (k != 17) return;
      int code = static_cast<int>(double_of(v));
      if (place_of_port(word_of(h, RUNA_WW_MODEL), port).picture == RUNA_C_RING15) {
        const int from[] = {21, 23, 25, 26, 27}, to[] = {22, 24, 28, 29, 30};
        for (int i = 0; i < 5; ++i)
          if (code == from[i]) {
            code = to[i];
            break;
          }
      }
      set_state(h, port, code);
      return;
    }
    case MSG_WALK_DONE:
      // The next step starts once the request object has finished with this reply.
      ++walk_of(h).row;
      PostMessage(h, MSG_WALK_NEXT, 0, 0);
      return;
    case MSG_WALK_NEXT:
      if (QUERYFNS_HANDLE q = query_of(h)) STARTREQUEST(q, REQ_WALK, nullptr, 1);
      return;
    case MSG_WALK_VALUE: walk_value(h, id, v); return;
    case MSG_ADDRESS_VALUE: address_value(h, id, v); return;
    case MSG_STAT_VALUE: {
      const PortPlace place = place_of_port(word_of(h, RUNA_WW_MODEL), (id - 2000) / 60);
      if (HWND pic = place.picture ? GetDlgItem(h, place.picture) : 0)
        SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETPORTPERCENT, MAKELPARAM(place.cell, LOWORD(number_of(v))));
      return;
    }
    case MSG_STAT_ERROR: case MSG_ADDRESS_ERROR: reception_failure(h, nullptr, wp, lp); return;
    case MSG_WALK_ERROR:
      if (static_cast<int32_t>(lp) == -1) walk_of(h).row = 0;
      else reception_failure(h, "WM_STNADDRESSERROR: %u - %lu", wp, lp);
      return;
    case MSG_COUNT_ERROR: reception_failure(h, "WM_PORTCOUNTERROR: %u - %lu", wp, lp); return;
    case MSG_RING_ERROR: reception_failure(h, "WM_RINGERROR: %u - %lu", wp, lp); return;
    case MSG_PORT_ERROR: reception_failure(h, nullptr, wp, lp); return;
    case MSG_SET_FAIL: WOOPSBOX(g_instance, RUNA_ERR_SET, h); return;
    default: return;
  }
}

void forget_walk(HWND h) { walks().erase(h); }

}  // namespace runa

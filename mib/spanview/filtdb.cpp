// The filtering-database window: a bridge's learned and static entries read by get-next walks into
// the entry store, shown five at a time with their type, learned port, receive port and per-port
// filters; edits are kept in the store and written at OK, which then reads the tables again.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "cmtyrefs.h"
#include "faultbox.h"
#include "fdbstore.h"
#include "handylib.h"
#include "queryfns.h"
#include "spanview.h"
#include "spcommon.h"
#include "sptext.h"
#include "title.h"
#include "widgets.h"

namespace {

using namespace spanview;

// Window words.
constexpr int W_QUERY = 0;  // the request object, kept as a pointer
constexpr int W_STATE = 10;  // the window state, kept as a pointer (in the two words after the port-name flag)
constexpr int W_FILTERED = 6;
constexpr int W_PORTNAMES = 8;

constexpr int16_t REQ_BASE = 4, REQ_LEARNED = 5, REQ_STATIC = 6;
constexpr WORD READING_LEARNED = 1, READING_STATIC = 4;
constexpr UINT MSG_RESTART = WM_USER + 300;  // posted: continue a walk once its reply is over
constexpr int ROWS = 5;
constexpr int ROW_TOP = 185, ROW_HEIGHT = 30;

const char* const CAPTION = "Filtering Database";

struct Row {
  WORD flags = 0;
  WORD learned_port = 0;
  BYTE mask[FDB_MASK_OCTETS] = {};
  FdbKey key{};
};

struct State {
  WORD counts[4] = {};  // static, permanent, dynamic, learned or self
  bool learned_made = false;
  bool changes = false;
  Row learned, stat;
  std::unique_ptr<FdbStore> store;
  int selected = -1;
  HCURSOR cursor = 0;
  WORD reading = READING_LEARNED | READING_STATIC;
  WORD rows[ROWS] = {};
  long ports = 0;
  int menu_row = -1;
  FdbKey new_key{};
  char last_address[18] = "00-00-00-00-00-00";
  char bridge_community[SPANVIEW_COMMUNITY + 1] = {};
};

State* state_of(HWND h) { return reinterpret_cast<State*>(GetWindowPtr(h, W_STATE)); }
QUERYFNS_HANDLE query_of(HWND h) { return reinterpret_cast<QUERYFNS_HANDLE>(GetWindowPtr(h, W_QUERY)); }

void box(HWND h, WORD id) { WOOPSBOX(win_module_instance, id, h); }

// The count an entry of these flags belongs to, or nullptr.
WORD* count_of(State& s, WORD flags) {
  if (flags & FDB_PERMANENT) return &s.counts[1];
  if (flags & FDB_STATIC) return &s.counts[0];
  if (flags & FDB_DYNAMIC) return &s.counts[2];
  if (flags & (FDB_LEARNED | FDB_SELF)) return &s.counts[3];
  return nullptr;
}

void add_filtered(HWND h, int by) { SetWindowWord(h, W_FILTERED, static_cast<WORD>(static_cast<int16_t>(GetWindowWord(h, W_FILTERED)) + by)); }

void counted(HWND h, State& s, WORD flags, int by) {
  if (WORD* c = count_of(s, flags)) *c = static_cast<WORD>(*c + by);
  add_filtered(h, by);
}

const char* type_text(WORD flags) {
  return flags & FDB_PERMANENT ? "Permanent" : flags & FDB_STATIC ? "Static" : flags & FDB_DYNAMIC ? "Dynamic"
         : flags & FDB_LEARNED ? "Learned" : flags & FDB_SELF ? "Self" : "";
}

// ---- Controls ------------------------------------------------------------------------------------

enum class Kind { Heading, Label, Number, Check, Edit, Button, VScroll, HScroll };

struct Ctl {
  WORD id;
  Kind kind;
  const char* text;
  int x, y, cx, cy;
};

const Ctl CONTROLS[] = {
    {22, Kind::Heading, "List", 4, 42, 22, 16},        {23, Kind::Heading, "Type", 28, 42, 72, 16},
    {24, Kind::Heading, "Number", 102, 42, 52, 16},    {25, Kind::Heading, "Capacity", 156, 42, 56, 16},
    {26, Kind::Heading, "Ageing Time", 262, 42, 140, 16},
    {27, Kind::Check, "", 8, 60, 14, 14},              {28, Kind::Check, "", 8, 78, 14, 14},
    {29, Kind::Check, "", 8, 96, 14, 14},              {30, Kind::Check, "", 8, 114, 14, 14},
    {31, Kind::Label, "Permanent", 28, 59, 72, 16},    {32, Kind::Label, "Static", 28, 77, 72, 16},
    {33, Kind::Label, "Dynamic", 28, 95, 72, 16},      {34, Kind::Label, "Learned", 28, 113, 72, 16},
    {35, Kind::Number, "", 102, 59, 52, 16},           {36, Kind::Number, "", 102, 77, 52, 16},
    {37, Kind::Number, "", 102, 95, 52, 16},           {38, Kind::Number, "", 102, 113, 52, 16},
    {39, Kind::Number, "", 156, 59, 56, 16},           {40, Kind::Number, "", 156, 77, 56, 16},
    {41, Kind::Number, "", 156, 95, 56, 16},           {42, Kind::Number, "", 156, 113, 56, 16},
    {43, Kind::Label, "Permanent", 262, 84, 68, 16},   {44, Kind::Label, "On Reset", 334, 84, 68, 16},
    {45, Kind::Edit, "", 300, 60, 66, 18},
    {46, Kind::Button, "Clear", 216, 58, 40, 17},      {47, Kind::Button, "Clear", 216, 76, 40, 17},
    {48, Kind::Button, "Clear", 216, 94, 40, 17},
    {49, Kind::Label, "Read Only", 262, 113, 140, 16},
    {50, Kind::Heading, "Address", 6, 150, 120, 32},   {51, Kind::Heading, "Type", 128, 150, 72, 32},
    {52, Kind::Heading, "Source\nPort", 202, 150, 46, 32},
    {53, Kind::Heading, "Receive\nPort(s)", 250, 150, 50, 32},
    {54, Kind::Heading, "Port Filtering", 302, 150, 84, 32},
    {55, Kind::VScroll, "", 387, 185, 17, 150},        {56, Kind::HScroll, "", 302, 337, 84, 15},
    {57, Kind::Button, "New", 6, 338, 50, 20},         {58, Kind::Button, "Delete", 60, 338, 50, 20},
    {59, Kind::Button, "Help", 114, 338, 50, 20},      {60, Kind::Button, "Cancel", 168, 338, 50, 20},
    {61, Kind::Button, "OK", 222, 338, 50, 20},
};

HWND make_control(HWND h, const Ctl& c) {
  HINSTANCE inst = win_module_instance;
  const HMENU id = static_cast<HMENU>(c.id);
  HWND w = 0;
  switch (c.kind) {
    case Kind::Heading:
      w = CreateWindow(HT_GET(), c.text, WS_CHILD | 1, c.x, c.y, c.cx, c.cy, h, id, inst, nullptr);
      if (w) HELVTEXT_COLOR_SET(w, RGB(0, 0, 255));
      break;
    case Kind::Label: w = CreateWindow(HT_GET(), c.text, WS_CHILD, c.x, c.y, c.cx, c.cy, h, id, inst, nullptr); break;
    case Kind::Number: w = CreateWindow(HT_GET(), c.text, WS_CHILD | 2, c.x, c.y, c.cx, c.cy, h, id, inst, nullptr); break;
    case Kind::Check:
      w = CreateWindow("button", c.text, WS_CHILD | BS_CHECKBOX, c.x, c.y, c.cx, c.cy, h, id, inst, nullptr);
      if (w) SendMessage(w, BM_SETCHECK, 1, 0);
      break;
    case Kind::Edit:
      w = CreateWindow("edit", c.text, WS_CHILD | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL, c.x, c.y, c.cx, c.cy, h, id, inst, nullptr);
      if (w) SendMessage(w, WM_SETFONT, reinterpret_cast<WPARAM>(HELVTEXT_GET_FONT()), 0);
      break;
    case Kind::Button:
      w = CreateWindow("button", c.text, WS_CHILD | BS_PUSHBUTTON, c.x, c.y, c.cx, c.cy, h, id, inst, nullptr);
      if (w) SendMessage(w, WM_SETFONT, reinterpret_cast<WPARAM>(HELVTEXT_GET_FONT()), 0);
      break;
    case Kind::VScroll: w = CreateWindow("scrollbar", "", WS_CHILD | SBS_VERT, c.x, c.y, c.cx, c.cy, h, id, inst, nullptr); break;
    case Kind::HScroll: w = CreateWindow("scrollbar", "", WS_CHILD | SBS_HORZ, c.x, c.y, c.cx, c.cy, h, id, inst, nullptr); break;
  }
  return w;
}

bool make_controls(HWND h) {
  for (const Ctl& c : CONTROLS)
    if (!make_control(h, c)) return false;
  HINSTANCE inst = win_module_instance;
  for (int r = 0; r < ROWS; ++r) {
    const int y = ROW_TOP + r * ROW_HEIGHT;
    if (!CreateWindow(HT_GET(), "", WS_CHILD | WS_VISIBLE | 1, 8, y + 7, 118, 16, h, static_cast<HMENU>(FDB_ROW_ADDRESS + r), inst, nullptr) ||
        !SHADOW_CREATE(inst, h, "", static_cast<int16_t>(FDB_ROW_TYPE + r), 126, static_cast<int16_t>(y + 4), 82, 22) ||
        !ICONBTN_CREATE(inst, h, "fdbplain", static_cast<int16_t>(FDB_ROW_LEARNED + r), 212, static_cast<int16_t>(y + 4), 36, 22) ||
        !ICONBTNSOLID_CREATE(inst, h, "fdbplain", static_cast<int16_t>(FDB_ROW_RECEIVE + r), 256, static_cast<int16_t>(y + 4), 36,
                             22) ||
        !ICONBTNSOLID_CREATE(inst, h, "fdbforward", static_cast<int16_t>(FDB_ROW_FILTER1 + r), 304, static_cast<int16_t>(y + 4),
                             38, 22) ||
        !ICONBTNSOLID_CREATE(inst, h, "fdbforward", static_cast<int16_t>(FDB_ROW_FILTER2 + r), 345, static_cast<int16_t>(y + 4),
                             38, 22))
      return false;
  }
  return true;
}

// ---- Rows ----------------------------------------------------------------------------------------

WORD filter_bits(HWND h) {
  WORD bits = 0;
  if (IsDlgButtonChecked(h, FDB_FILTER_PERMANENT)) bits |= FDB_PERMANENT;
  if (IsDlgButtonChecked(h, FDB_FILTER_STATIC)) bits |= FDB_STATIC;
  if (IsDlgButtonChecked(h, FDB_FILTER_DYNAMIC)) bits |= FDB_DYNAMIC;
  if (IsDlgButtonChecked(h, FDB_FILTER_LEARNED)) bits |= FDB_LEARNED | FDB_SELF;
  return bits;
}

int first_port_shown(HWND h) { return GetScrollPos(GetDlgItem(h, FDB_HSCROLL), SB_CTL); }

WORD overlay(HWND h, int port, WORD none) {
  if (port <= 0) return none;
  if (GetWindowWord(h, W_PORTNAMES) == 0) return static_cast<WORD>(port);
  return static_cast<WORD>(port | ('A' + port - 1) << 8);
}

void set_overlay(HWND button, WORD code) {
  SetWindowWord(button, ICONBTN_WW_OVERLAY, code);
  InvalidateRect(button, nullptr, TRUE);
}

bool port_forwards(const FdbNode& n, int port) {
  const int bit = port - 1;
  return bit >= 0 && bit < FDB_MASK_OCTETS * 8 && (n.mask[bit / 8] & (0x80 >> (bit % 8)));
}

void show_row(HWND h, State& s, int r, WORD e) {
  const int ids[] = {FDB_ROW_ADDRESS, FDB_ROW_TYPE, FDB_ROW_LEARNED, FDB_ROW_RECEIVE, FDB_ROW_FILTER1, FDB_ROW_FILTER2};
  if (!e) {
    SetDlgItemText(h, FDB_ROW_ADDRESS + r, "");
    for (int id : ids)
      if (id != FDB_ROW_ADDRESS) ShowWindow(GetDlgItem(h, id + r), SW_HIDE);
    return;
  }
  const FdbNode& n = s.store->node(e);
  const FdbKey& k = s.store->key(e);
  char text[HANDYLIB_ETHER_TEXT];
  ETHERTOA(k.mac, text);
  SetDlgItemText(h, FDB_ROW_ADDRESS + r, text);
  SetDlgItemText(h, FDB_ROW_TYPE + r, type_text(n.flags));
  ShowWindow(GetDlgItem(h, FDB_ROW_TYPE + r), SW_SHOWNA);
  set_overlay(GetDlgItem(h, FDB_ROW_LEARNED + r), overlay(h, n.learned_port, 254));
  ShowWindow(GetDlgItem(h, FDB_ROW_LEARNED + r), SW_SHOWNA);
  const bool filtered = !(n.flags & (FDB_LEARNED | FDB_SELF));
  const int first = first_port_shown(h) + 1;
  for (int id : {FDB_ROW_RECEIVE, FDB_ROW_FILTER1, FDB_ROW_FILTER2}) {
    HWND b = GetDlgItem(h, id + r);
    const int port = id == FDB_ROW_FILTER1 ? first : first + 1;
    const bool shown = filtered && (id == FDB_ROW_RECEIVE || port <= (s.ports > 0 ? s.ports : 2));
    if (!shown) {
      ShowWindow(b, SW_HIDE);
      continue;
    }
    if (id == FDB_ROW_RECEIVE) set_overlay(b, overlay(h, k.receive_port, 255));
    else SetWindowText(b, port_forwards(n, port) ? "fdbforward" : "fdbblock");
    ShowWindow(b, SW_SHOWNA);
  }
}

void refresh_rows(HWND h) {
  State* s = state_of(h);
  if (!s) return;
  const WORD bits = filter_bits(h);
  int skip = GetScrollPos(GetDlgItem(h, FDB_VSCROLL), SB_CTL);
  WORD e = s->store && s->store->made() ? s->store->first() : 0;
  for (; e && skip > 0; e = s->store->after(e))
    if (s->store->node(e).flags & bits) --skip;
  for (int r = 0; r < ROWS; ++r) {
    while (e && !(s->store->node(e).flags & bits)) e = s->store->after(e);
    s->rows[r] = e;
    show_row(h, *s, r, e);
    if (e) e = s->store->after(e);
  }
  if (s->selected >= 0 && !s->rows[s->selected]) s->selected = -1;
  EnableWindow(GetDlgItem(h, FDB_DELETE), s->selected >= 0);
  InvalidateRect(h, nullptr, TRUE);
}

// The number of entries passing the type filter, minus the five rows, into word 6 and the scroll range.
void recount(HWND h) {
  State* s = state_of(h);
  if (!s) return;
  const WORD bits = filter_bits(h);
  int n = 0;
  if (s->store && s->store->made())
    for (WORD e = s->store->first(); e; e = s->store->after(e)) n += (s->store->node(e).flags & bits) != 0;
  SetWindowWord(h, W_FILTERED, static_cast<WORD>(n - ROWS));
  SetScrollRange(GetDlgItem(h, FDB_VSCROLL), SB_CTL, 0, n - ROWS > 0 ? n - ROWS : 0, FALSE);
  SetScrollPos(GetDlgItem(h, FDB_VSCROLL), SB_CTL, 0, TRUE);
}

void show_counts(HWND h, const State& s) {
  const WORD ids[] = {FDB_COUNT_STATIC, FDB_COUNT_PERMANENT, FDB_COUNT_DYNAMIC, FDB_COUNT_LEARNED};
  for (int i = 0; i < 4; ++i) SETDLGITEMLONG(h, static_cast<int16_t>(ids[i]), s.counts[i], 0);
}

// ---- Requests ------------------------------------------------------------------------------------

struct Attr {
  WORD id;
  const char* object;
};

void start_walk(HWND h, int16_t id);

bool make_request(HWND h, int16_t id) {
  State* s = state_of(h);
  QUERYFNS_HANDLE q = query_of(h);
  SETCOMMUNITYNAME(q, s->bridge_community);
  static const Attr base[] = {{2, "dot1dBaseNumPorts"}, {3, "dot1dBaseType"}, {4, "dot1dTpAgingTime"}};
  static const Attr learned[] = {{5, "dot1dTpFdbAddress"}, {6, "dot1dTpFdbPort"}, {7, "dot1dTpFdbStatus"}};
  static const Attr statics[] = {{8, "dot1dStaticAddress"}, {9, "dot1dStaticReceivePort"},
                                 {10, "dot1dStaticAllowedToGoTo"}, {11, "dot1dStaticStatus"}};
  const Attr* attrs = id == REQ_BASE ? base : id == REQ_LEARNED ? learned : statics;
  const size_t n = id == REQ_STATIC ? 4 : 3;
  const WORD inst_n = id == REQ_BASE ? 0 : id == REQ_LEARNED ? 6 : 7;
  const char* cache = id == REQ_BASE ? "fdbreq1" : id == REQ_LEARNED ? "fdbreqlearned" : "fdbreqstatic";
  LONG zeros[7] = {};
  int16_t loaded = 0;
  if (!NEWREQUEST(q, h, id, &loaded, const_cast<char*>(cache), static_cast<int16_t>(id == REQ_BASE ? -1 : 0),
                  id == REQ_BASE ? 0 : FDB_MSG_WALK_DONE, FDB_MSG_VALUE, 0, FDB_MSG_ERROR)) {
    box(h, 1355);
    return false;
  }
  if (!loaded) {
    for (size_t i = 0; i < n; ++i)
      ADDATTRIBUTE(q, id, attrs[i].id, const_cast<char*>(attrs[i].object), 0, 0, inst_n, inst_n ? zeros : nullptr, 0, 0);
  } else if (inst_n) {
    SETREQUESTINSTANCE(q, id, inst_n, zeros, 0);
  }
  STARTREQUEST(q, id, loaded ? nullptr : const_cast<char*>(cache), static_cast<int16_t>(id == REQ_BASE ? 0 : 1));
  SETREQCOMMUNITYNAME(q, id, s->bridge_community);
  return true;
}

// A walk from the start of its table again.
void start_walk(HWND h, int16_t id) {
  QUERYFNS_HANDLE q = query_of(h);
  State* s = state_of(h);
  LONG zeros[7] = {};
  if (id == REQ_LEARNED && !s->learned_made) {
    s->learned_made = make_request(h, REQ_LEARNED);
    return;
  }
  SETREQUESTINSTANCE(q, id, static_cast<WORD>(id == REQ_LEARNED ? 6 : 7), zeros, 0);
  STARTREQUEST(q, id, nullptr, 1);
}

// ---- Replies -------------------------------------------------------------------------------------


WORD learned_flags(DWORD status) {
  switch (status) {
    case 1: return FDB_OTHER;
    case 2: return FDB_INVALID;
    case 3: return FDB_LEARNED;
    case 4: return FDB_SELF;
    default: return 0;
  }
}

WORD static_flags(DWORD status) {
  switch (status) {
    case 1: return FDB_OTHER;
    case 2: return FDB_INVALID;
    case 3: return FDB_PERMANENT;
    case 4: return FDB_STATIC;
    case 5: return FDB_DYNAMIC;
    default: return 0;
  }
}

void copy_octets(BYTE* out, size_t max, const void* v) {
  WORD len;
  std::memcpy(&len, v, sizeof len);
  std::memset(out, 0, max);
  std::memcpy(out, static_cast<const BYTE*>(v) + 2, len < max ? len : max);
}

void value(HWND h, WORD attr, const void* v) {
  State* s = state_of(h);
  if (!s || !v) return;
  switch (attr) {
    case 2: {
      s->ports = static_cast<LONG>(number_of(v));
      HWND bar = GetDlgItem(h, FDB_HSCROLL);
      SetScrollRange(bar, SB_CTL, 0, s->ports - 2 > 0 ? static_cast<int>(s->ports - 2) : 0, FALSE);
      SetScrollPos(bar, SB_CTL, 0, TRUE);
      break;
    }
    case 4: SETDLGITEMLONG(h, FDB_AGEING, static_cast<LONG>(number_of(v)), 1); break;
    case 5: copy_octets(s->learned.key.mac, 6, v); break;
    case 8: copy_octets(s->stat.key.mac, 6, v); break;
    case 6: s->learned.learned_port = static_cast<BYTE>(number_of(v)); break;
    case 9: s->stat.key.receive_port = static_cast<BYTE>(number_of(v)); break;
    case 7: s->learned.flags = learned_flags(number_of(v)); break;
    case 11: s->stat.flags = static_flags(number_of(v)); break;
    case 10: copy_octets(s->stat.mask, FDB_MASK_OCTETS, v); break;
    default: break;
  }
}

void store_static_row(HWND h, State& s) {
  const Row& r = s.stat;
  if (r.flags & (FDB_OTHER | FDB_INVALID) || !s.store || !s.store->made()) return;
  if (const WORD e = s.store->find(r.key)) {
    FdbNode& n = s.store->node(e);
    n.flags = r.flags;
    std::memcpy(n.mask, r.mask, sizeof n.mask);
    return;
  }
  FdbNode n{};
  n.flags = r.flags;
  std::memcpy(n.mask, r.mask, sizeof n.mask);
  if (s.store->insert(r.key, n)) counted(h, s, r.flags, 1);
}

void store_learned_row(HWND h, State& s) {
  const Row& r = s.learned;
  if (r.flags & (FDB_OTHER | FDB_INVALID) || !s.store || !s.store->made()) return;
  // Every entry of exactly this address gets the learned port.
  WORD e = s.store->find_address(r.key.mac);
  if (e) {
    for (; e; e = s.store->next_of_address(e)) s.store->node(e).learned_port = r.learned_port;
    return;
  }
  FdbNode n{};
  n.flags = r.flags;
  n.learned_port = r.learned_port;
  FdbKey k = r.key;
  k.receive_port = 0;
  if (s.store->insert(k, n)) counted(h, s, r.flags, 1);
}

void walk_step(HWND h, int16_t id) {
  State* s = state_of(h);
  if (!s || (id != REQ_LEARNED && id != REQ_STATIC)) return;
  PostMessage(h, MSG_RESTART, static_cast<WPARAM>(id), 0);
  if (id == REQ_STATIC) store_static_row(h, *s);
  else store_learned_row(h, *s);
}

void reading_over(HWND h, State& s) {
  EnableWindow(GetDlgItem(h, FDB_OK), TRUE);
  show_counts(h, s);
  recount(h);
  refresh_rows(h);
}

void walk_error(HWND h, int16_t id, LPARAM code) {
  State* s = state_of(h);
  if (!s) return;
  if (id != REQ_LEARNED && id != REQ_STATIC) {
    box(h, 1305);
    return;
  }
  // A walk that fails part way ends as at the end of its table, after the box.
  if (code != -1) box(h, 1305);
  if (id == REQ_STATIC && (s->reading & READING_STATIC)) {
    refresh_rows(h);
    s->reading &= static_cast<WORD>(~READING_STATIC);
    start_walk(h, REQ_LEARNED);
  } else if (id == REQ_LEARNED && (s->reading & READING_LEARNED)) {
    s->reading &= static_cast<WORD>(~READING_LEARNED);
    if (!s->reading) reading_over(h, *s);
  }
  s->cursor = 0;
  SetCursor(LoadCursor(0, IDC_ARROW));
}

// ---- Editing -------------------------------------------------------------------------------------

void changed(HWND h, State& s) {
  s.changes = true;
  refresh_rows(h);
}

void retype(HWND h, State& s, WORD command) {
  if (s.menu_row < 0 || !s.rows[s.menu_row]) return;
  FdbNode& n = s.store->node(s.rows[s.menu_row]);
  const WORD flags = command == FDBTYPE_PERMANENT ? 0x88 : command == FDBTYPE_STATIC ? 0x84 : 0x90;
  if (WORD* c = count_of(s, n.flags)) --*c;
  if (WORD* c = count_of(s, flags)) ++*c;
  n.flags = flags;
  show_counts(h, s);
  changed(h, s);
}

void next_receive_port(HWND h, State& s, int r) {
  const WORD e = s.rows[r];
  if (!e) return;
  const FdbNode old = s.store->node(e);
  FdbKey k = s.store->key(e);
  s.store->node(e).flags = FDB_DELETED;
  k.receive_port = static_cast<BYTE>(k.receive_port >= s.ports ? 0 : k.receive_port + 1);
  FdbNode moved = old;
  moved.flags = static_cast<WORD>(old.flags | FDB_CHANGED);
  if (const WORD f = s.store->find(k)) {
    if (!(s.store->node(f).flags & FDB_INVALID)) counted(h, s, s.store->node(f).flags, -1);
    s.store->node(f) = moved;
  } else if (!s.store->insert(k, moved)) {
    counted(h, s, old.flags, -1);
    box(h, 1353);
  }
  changed(h, s);
}

void toggle_filter(HWND h, State& s, int r, int which) {
  const WORD e = s.rows[r];
  if (!e) return;
  const int bit = first_port_shown(h) + which;  // port - 1
  if (bit >= FDB_MASK_OCTETS * 8) return;
  FdbNode& n = s.store->node(e);
  n.mask[bit / 8] ^= static_cast<BYTE>(0x80 >> (bit % 8));
  n.flags |= FDB_CHANGED;
  changed(h, s);
}

void new_entry(HWND h, State& s) {
  if (!s.store || !s.store->made()) {
    box(h, 1353);
    return;
  }
  WORD e = s.store->find(s.new_key);
  if (e && (s.store->node(e).flags & FDB_DELETED) == FDB_DELETED) {
    s.store->node(e).flags = 0x84;
    counted(h, s, 0x84, 1);
  } else if (e) {
    box(h, 1352);
    return;
  } else {
    FdbNode n{};
    n.flags = 0x84;
    e = s.store->insert(s.new_key, n);
    if (!e) {
      box(h, 1353);
      return;
    }
    counted(h, s, 0x84, 1);
  }
  show_counts(h, s);
  recount(h);
  // Move the rows to the new entry.
  const WORD bits = filter_bits(h);
  int p = 0;
  for (WORD f = s.store->first(); f && f != e; f = s.store->after(f)) p += (s.store->node(f).flags & bits) != 0;
  int low = 0, high = 0;
  GetScrollRange(GetDlgItem(h, FDB_VSCROLL), SB_CTL, &low, &high);
  SetScrollPos(GetDlgItem(h, FDB_VSCROLL), SB_CTL, p < high ? p : high, TRUE);
  changed(h, s);
}

void delete_selected(HWND h, State& s) {
  if (s.selected < 0 || !s.rows[s.selected]) return;
  const WORD e = s.rows[s.selected];
  FdbNode& n = s.store->node(e);
  if (ETHER_IS_RESERVED(s.store->key(e).mac)) {
    box(h, 1358);
    return;
  }
  if (n.flags & (FDB_LEARNED | FDB_SELF)) {
    box(h, 1359);
    return;
  }
  counted(h, s, n.flags, -1);
  n.flags = FDB_DELETED;
  s.selected = -1;
  show_counts(h, s);
  changed(h, s);
}

void clear_type(HWND h, State& s, WORD type, const char* question) {
  if (MessageBox(h, question, CAPTION, MB_YESNO) != IDYES || !s.store || !s.store->made()) return;
  for (WORD e = s.store->first(); e; e = s.store->after(e)) {
    FdbNode& n = s.store->node(e);
    if (!(n.flags & type) || (n.flags & FDB_INVALID)) continue;
    counted(h, s, n.flags, -1);
    n.flags = FDB_DELETED;
  }
  s.selected = -1;
  show_counts(h, s);
  recount(h);
  changed(h, s);
}

// ---- The New Filter dialog -----------------------------------------------------------------------

// The receive port of the port text: a number, "*" for any port, or a letter ('A' is 1).
int port_of_text(const char* t) {
  if (t[0] == '*' || t[0] == 0) return 0;
  if ((t[0] >= 'A' && t[0] <= 'Z') || (t[0] >= 'a' && t[0] <= 'z')) return (t[0] | 0x20) - 'a' + 1;
  return std::atoi(t);
}

BOOL CALLBACK new_filter_proc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  HWND owner = static_cast<HWND>(GetWindowPtr(d, DWL_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowPtr(d, DWL_USER, lp);
      State* s = state_of(static_cast<HWND>(lp));
      SendDlgItemMessage(d, NEWFILTER_ADDRESS, EM_LIMITTEXT, 17, 0);
      SendDlgItemMessage(d, NEWFILTER_PORT, EM_LIMITTEXT, 2, 0);
      SetDlgItemText(d, NEWFILTER_ADDRESS, s ? s->last_address : "00-00-00-00-00-00");
      SetDlgItemText(d, NEWFILTER_PORT, "0");
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case NEWFILTER_OK:
        case IDOK: {
          State* s = state_of(owner);
          char address[32] = {}, port[8] = {};
          GetDlgItemText(d, NEWFILTER_ADDRESS, address, sizeof address);
          GetDlgItemText(d, NEWFILTER_PORT, port, sizeof port);
          const int len = static_cast<int>(std::strlen(address));
          if (len != 17) {
            char text[80];
            std::snprintf(text, sizeof text, "Length = %d.  Valid address length must equal %d characters", len, 17);
            MessageBox(d, text, CAPTION, MB_OK);
            return TRUE;
          }
          FdbKey k{};
          if (!ATOETHER(address, k.mac)) {
            MessageBox(d, "Invalid Ethernet Address", CAPTION, MB_OK);
            return TRUE;
          }
          k.receive_port = static_cast<BYTE>(port_of_text(port));
          if (s) {
            std::memcpy(s->last_address, address, 18);
            s->new_key = k;
          }
          SendMessage(owner, FDB_MSG_NEW_KEY, 0, 0);
          EndDialog(d, 1);
          return TRUE;
        }
        case NEWFILTER_HELP: HELP(d, 5151, "spanview"); return TRUE;
        case NEWFILTER_CANCEL:
        case IDCANCEL:
          HELP_END(d, "spanview");
          EndDialog(d, 0);
          return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

// ---- OK: the sets --------------------------------------------------------------------------------

void send(HWND h, State& s, const char* object, WORD len, void* value, WORD n, LONG* instance) {
  if (!SET(query_of(h), h, const_cast<char*>(object), len, value, n, instance, FDB_MSG_SET_OK, FDB_MSG_SET_FAILED, nullptr))
    box(h, 1306);
}

void write_changes(HWND h) {
  State* s = state_of(h);
  if (!s) return;
  EnableWindow(GetDlgItem(h, FDB_OK), FALSE);
  EnableWindow(h, FALSE);
  s->reading = READING_LEARNED | READING_STATIC;
  s->cursor = LoadCursor(0, IDC_WAIT);
  SETCOMMUNITYNAME(query_of(h), s->bridge_community);
  int16_t ok = 0;
  const LONG ageing = GETDLGITEMLONG(h, FDB_AGEING, &ok, 1);
  if (!ok || ageing < 10 || ageing > 1000000) box(h, 1354);
  else send(h, *s, "dot1dTpAgingTime", 0, reinterpret_cast<void*>(static_cast<uintptr_t>(ageing)), 0, nullptr);
  const WORD octets = static_cast<WORD>(std::min<size_t>(mask_octets(s->ports), FDB_MASK_OCTETS));
  if (s->store && s->store->made())
    for (WORD e = s->store->first(); e; e = s->store->after(e)) {
      const FdbNode& n = s->store->node(e);
      if (!(n.flags & FDB_CHANGED)) continue;
      const FdbKey& k = s->store->key(e);
      const DWORD status = n.flags & FDB_INVALID ? 2 : n.flags & FDB_PERMANENT ? 3 : n.flags & FDB_STATIC ? 4 : n.flags & FDB_DYNAMIC ? 5 : 0;
      if (!status) continue;
      LONG instance[7];
      for (int i = 0; i < 6; ++i) instance[i] = k.mac[i];
      instance[6] = k.receive_port;
      send(h, *s, "dot1dStaticStatus", 0, reinterpret_cast<void*>(static_cast<uintptr_t>(status)), 7, instance);
      if (status != 2) send(h, *s, "dot1dStaticAllowedToGoTo", octets, const_cast<BYTE*>(n.mask), 7, instance);
    }
  // Read everything again.
  SetScrollPos(GetDlgItem(h, FDB_VSCROLL), SB_CTL, 0, TRUE);
  s->changes = false;
  s->selected = -1;
  std::memset(s->counts, 0, sizeof s->counts);
  if (s->store) s->store->clear();
  SetWindowWord(h, W_FILTERED, static_cast<WORD>(-ROWS));
  refresh_rows(h);
  start_walk(h, REQ_STATIC);
  EnableWindow(h, TRUE);
}

// ---- Scrolling, clicks, painting -----------------------------------------------------------------

void scroll(HWND h, HWND bar, WORD code, int thumb, int page) {
  int low = 0, high = 0;
  GetScrollRange(bar, SB_CTL, &low, &high);
  const int old = GetScrollPos(bar, SB_CTL);
  int pos = old;
  switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = thumb; break;
    case SB_TOP: pos = low; break;
    case SB_BOTTOM: pos = high; break;
    default: return;
  }
  pos = pos < low ? low : pos > high ? high : pos;
  if (pos == old) return;
  SetScrollPos(bar, SB_CTL, pos, TRUE);
  refresh_rows(h);
}

RECT row_rect(int r) { return {6, ROW_TOP + r * ROW_HEIGHT, 385, ROW_TOP + 30 + r * ROW_HEIGHT}; }

void click(HWND h, int x, int y) {
  State* s = state_of(h);
  if (!s) return;
  for (int r = 0; r < ROWS; ++r) {
    const RECT rc = row_rect(r);
    if (x < rc.left || x >= rc.right || y < rc.top || y >= rc.bottom || !s->rows[r]) continue;
    s->selected = s->selected == r ? -1 : r;
    EnableWindow(GetDlgItem(h, FDB_DELETE), s->selected >= 0);
    InvalidateRect(h, nullptr, TRUE);
    return;
  }
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  State* s = state_of(h);
  if (s && s->selected >= 0) {
    RECT r = row_rect(s->selected);
    InflateRect(&r, -1, -1);
    HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &r, grey);
    DeleteObject(grey);
  }
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  for (int r = 0; r < ROWS; ++r) {
    const RECT rc = row_rect(r);
    FrameRect(dc, &rc, blue);
  }
  // The type table, the ageing area and the row headings.
  for (const RECT& rc : {RECT{2, 40, 258, 134}, RECT{258, 40, 406, 134}, RECT{4, 148, 387, 184}}) FrameRect(dc, &rc, blue);
  DeleteObject(blue);
  EndPaint(h, &ps);
}

void command(HWND h, WORD id, LPARAM lp) {
  State* s = state_of(h);
  if (!s) return;
  // The type menu's commands come without a control (their ids are those of filter icons too).
  if (lp == 0 && (id == FDBTYPE_PERMANENT || id == FDBTYPE_STATIC || id == FDBTYPE_DYNAMIC)) return retype(h, *s, id);
  if (id >= FDB_ROW_TYPE && id < FDB_ROW_TYPE + ROWS) {
    s->menu_row = id - FDB_ROW_TYPE;
    POPDOWNMENU(win_module_instance, GetDlgItem(h, id), h, "fdbtypemu");
    return;
  }
  if (id >= FDB_ROW_RECEIVE && id < FDB_ROW_RECEIVE + ROWS) return next_receive_port(h, *s, id - FDB_ROW_RECEIVE);
  if (id >= FDB_ROW_FILTER1 && id < FDB_ROW_FILTER1 + ROWS) return toggle_filter(h, *s, id - FDB_ROW_FILTER1, 0);
  if (id >= FDB_ROW_FILTER2 && id < FDB_ROW_FILTER2 + ROWS) return toggle_filter(h, *s, id - FDB_ROW_FILTER2, 1);
  switch (id) {
    case FDB_FILTER_PERMANENT:
    case FDB_FILTER_STATIC:
    case FDB_FILTER_DYNAMIC:
    case FDB_FILTER_LEARNED:
      CheckDlgButton(h, id, !IsDlgButtonChecked(h, id));
      recount(h);
      refresh_rows(h);
      break;
    case FDB_NEW:
      if (DialogBoxParam(win_module_instance, "DLG_FDB_NEWFILTER", h, new_filter_proc, static_cast<LPARAM>(h)) == -1)
        MessageBox(h, "Unable to create New Filter Dialog Box.", CAPTION, MB_OK);
      break;
    case FDB_DELETE: delete_selected(h, *s); break;
    case FDB_CLEAR_PERMANENT: clear_type(h, *s, FDB_PERMANENT, "Erase all Permanent entries?"); break;
    case FDB_CLEAR_STATIC: clear_type(h, *s, FDB_STATIC, "Erase all Static entries?"); break;
    case FDB_CLEAR_DYNAMIC: clear_type(h, *s, FDB_DYNAMIC, "Erase all Dynamic entries?"); break;
    case FDB_HELP: HELP(h, 5149, "spanview"); break;
    case FDB_CANCEL:
      if (!s->changes || MessageBox(h, "Changes have been made, Cancel them?", CAPTION, MB_YESNO) == IDYES) DestroyWindow(h);
      break;
    case FDB_OK: write_changes(h); break;
    default: break;
  }
}

void destroy(HWND h) {
  release_reference(h, "filtdb");
  delete state_of(h);
  SetWindowPtr(h, W_STATE, 0);
  if (QUERYFNS_HANDLE q = query_of(h)) DELETEQUERYOBJ(q);
  SetWindowPtr(h, W_QUERY, 0);
  HELP_END(h, "spanview");
}

FdbMemory global_memory() {
  return {[](size_t n) -> void* {
            HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(n));
            void* p = g ? GlobalLock(g) : nullptr;
            if (g && !p) GlobalFree(g);
            return p;
          },
          [](void* p) {
            HGLOBAL g = GlobalHandleFromPtr(p);
            GlobalUnlock(g);
            GlobalFree(g);
          }};
}


}  // namespace

extern "C" {

LRESULT SPANVIEWFILTERDBWINDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      SetWindowPtr(h, W_QUERY, 0);
      SetWindowPtr(h, W_STATE, 0);
      SetWindowWord(h, W_FILTERED, static_cast<WORD>(-ROWS));
      return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (int id = FDB_TITLE; id <= FDB_OK; ++id)
          if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
      return DefWindowProc(h, msg, wp, lp);
    case WM_PAINT: paint(h); return 0;
    case WM_SETCURSOR:
      if (State* s = state_of(h); s && s->cursor) {
        SetCursor(s->cursor);
        return TRUE;
      }
      return DefWindowProc(h, msg, wp, lp);
    case WM_LBUTTONDOWN: click(h, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))); return 0;
    case WM_VSCROLL: scroll(h, GetDlgItem(h, FDB_VSCROLL), static_cast<WORD>(wp), static_cast<int16_t>(LOWORD(lp)), 5); return 0;
    case WM_HSCROLL: scroll(h, GetDlgItem(h, FDB_HSCROLL), static_cast<WORD>(wp), static_cast<int16_t>(LOWORD(lp)), 2); return 0;
    case WM_COMMAND: command(h, static_cast<WORD>(wp), lp); return 0;
    case WM_DESTROY: destroy(h); return 0;
    case FDB_MSG_VALUE: value(h, static_cast<WORD>(wp), reinterpret_cast<const void*>(lp)); return 0;
    case FDB_MSG_WALK_DONE: walk_step(h, static_cast<int16_t>(wp)); return 0;
    case FDB_MSG_ERROR: walk_error(h, static_cast<int16_t>(wp), lp); return 0;
    case MSG_RESTART: STARTREQUEST(query_of(h), static_cast<int16_t>(wp), nullptr, 1); return 0;
    case FDB_MSG_SET_FAILED: box(h, 1306); return 0;
    case FDB_MSG_SET_OK: return 0;
    case FDB_MSG_NEW_KEY:
      if (State* s = state_of(h)) new_entry(h, *s);
      return 0;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

HWND SPANVIEWFILTERDBCREATE(HWND caller, const BYTE* ip4, int16_t port_name_flag) {
  HWND h = CreateWindow(SPANVIEW_FILTDB_CLASS, CAPTION, WS_POPUP | WS_CAPTION | WS_SYSMENU, 50, 50, 415, 390, GetParent(caller), 0,
                        win_module_instance, nullptr);
  if (!h) return 0;
  SetWindowWord(h, W_PORTNAMES, static_cast<WORD>(port_name_flag));
  char bridge[SPANVIEW_COMMUNITY + 1] = {}, chassis[SPANVIEW_COMMUNITY + 1] = {};
  int16_t r = VCNNEWWNDREFERENCE(h, caller);
  if (r == VCN_OK) r = VCNGETCMTYNAME(h, 1, bridge);
  if (r == VCN_OK) r = VCNGETCMTYNAME(h, 2, chassis);
  if (r != VCN_OK) {
    creation_failed(h, CAPTION, r);
    return 0;
  }
  HWND title = TITLECREATE(win_module_instance, h, 0, 4, 4, FDB_TITLE, ip4, nullptr, chassis, "sysName");
  if (!title) {
    creation_failed(h, CAPTION, VCN_OK);
    return 0;
  }
  if (!make_controls(h)) {
    DestroyWindow(h);
    return 0;
  }
  auto* s = new State;
  SetWindowPtr(h, W_STATE, reinterpret_cast<LRESULT>(s));
  std::memcpy(s->bridge_community, bridge, sizeof s->bridge_community);
  s->cursor = LoadCursor(0, IDC_WAIT);
  s->store = std::make_unique<FdbStore>(4000, global_memory());
  if (!s->store->made()) box(h, 1356);
  else if (s->store->capacity() < 4000) box(h, 1357);
  EnableWindow(GetDlgItem(h, FDB_OK), FALSE);
  EnableWindow(GetDlgItem(h, FDB_DELETE), FALSE);
  QUERYFNS_HANDLE q = query_from_title(title, bridge);
  if (!q) {
    creation_failed(h, CAPTION, VCN_OK);
    return 0;
  }
  SetWindowPtr(h, W_QUERY, reinterpret_cast<LRESULT>(q));
  refresh_rows(h);
  make_request(h, REQ_BASE);
  make_request(h, REQ_STATIC);
  return h;
}

}  // extern "C"

// The spanning-tree window: the bridge's spanning-tree parameters, its ports' table, the topology
// history and the protocol in use, read once through request objects and written back with one-shot
// sets.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "cmtyrefs.h"
#include "faultbox.h"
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
constexpr int W_QUERY = 2;  // the request object, kept as a pointer
constexpr int W_BRIDGE = 10;
constexpr int W_PORTS = 12;
constexpr int W_NUMPORTS = 14;
constexpr int W_LABELS = 16;
constexpr int W_FAILED_FIELD = 18;
constexpr int W_SETS_AWAITED = 20;
constexpr int W_DATEKIND = 22;
constexpr WORD SENDING = 0x8000;  // in W_SETS_AWAITED while OK sends its sets

constexpr int BRIDGE_RECORD = 94;
constexpr int TIME_AT = 56, TIME_CHARS = 8;   // bytes 56 to 64
constexpr int DATE_AT = 65, DATE_CHARS = 28;  // bytes 65 to 93
constexpr int TOPCHANGES_AT = 44;
constexpr int SINCE_AT = 48, SINCE_KNOWN_AT = 52;  // the time since the last change, and whether it came

struct PortRecord {
  DWORD designated_cost;
  char designated_root[20];
  char designated_bridge[20];
  BYTE designated_port[2];
  DWORD priority;
  DWORD path_cost;
};

constexpr int16_t REQ_BRIDGE = 1, REQ_DATE_OLD = 2, REQ_DATE_NEW = 3, REQ_PROTOCOL = 7, REQ_PORT_BASE = 300;

const char* const CAPTION = "Bridge Spanning Tree";

// The protocol radio buttons exist (a failed protocol request makes a plain 216 instead).
bool protocol_buttons(HWND h) { return GetDlgItem(h, SPT_PROTO_DEC) != 0; }

QUERYFNS_HANDLE query_of(HWND h) { return reinterpret_cast<QUERYFNS_HANDLE>(GetWindowPtr(h, W_QUERY)); }

int num_ports(HWND h) { return static_cast<int16_t>(GetWindowWord(h, W_NUMPORTS)); }

// ---- Controls ------------------------------------------------------------------------------------

struct Ctl {
  WORD id;
  enum Kind { Label, Value, Heading, Label0, Edit, List } kind;  // Label0: a left-aligned heading
  const char* text;
  int x, y, cx, cy;
  int limit = 0;
};

// Positions of the left column: labels, the value column, the edit column.
constexpr int LX = 5, LW = 104, VX = 112, VW = 48, EX = 164, EW = 52;
constexpr int RX = 228, RLW = 112, RVX = 343, RVW = 110;
constexpr int ROW = 18;

const Ctl CONTROLS[] = {
    {206, Ctl::Label, "Bridge Priority:", LX, 42, LW, 16},
    {207, Ctl::Edit, "", VX, 41, VW, 17, 4},
    {209, Ctl::Label, "Root Bridge:", LX, 42 + ROW, LW, 16},
    {210, Ctl::Value, "", VX, 42 + ROW, 108, 16},
    {211, Ctl::Label, "Root Cost:", LX, 42 + 2 * ROW, LW, 16},
    {212, Ctl::Value, "", VX, 42 + 2 * ROW, 108, 16},
    {213, Ctl::Label, "Root Port:", LX, 42 + 3 * ROW, LW, 16},
    {214, Ctl::Value, "", VX, 42 + 3 * ROW, 108, 16},
    {215, Ctl::Heading, "Protocol", RX, 3, 220, 16},
    {219, Ctl::Heading, "Time (seconds) ", LX, 120, 212, 16},
    {220, Ctl::Label, "Hello Time:", LX, 158, LW, 16},
    {221, Ctl::Value, "", VX, 158, VW, 16},
    {222, Ctl::Edit, "", EX, 157, EW, 17, 4},
    {223, Ctl::Label, "Max Age:", LX, 158 + ROW, LW, 16},
    {224, Ctl::Value, "", VX, 158 + ROW, VW, 16},
    {225, Ctl::Edit, "", EX, 157 + ROW, EW, 17, 4},
    {226, Ctl::Label, "Forwarding Delay:", LX, 158 + 2 * ROW, LW, 16},
    {227, Ctl::Value, "", VX, 158 + 2 * ROW, VW, 16},
    {228, Ctl::Edit, "", EX, 157 + 2 * ROW, EW, 17, 4},
    {229, Ctl::Label, "Hold Time:", LX, 158 + 3 * ROW, LW, 16},
    {300, Ctl::Value, "", VX, 158 + 3 * ROW, VW, 16},
    {302, Ctl::Heading, "Now Using", VX - 6, 138, VW + 12, 16},
    {303, Ctl::Heading, "If Root", EX - 2, 138, EW + 4, 16},
    {304, Ctl::Heading, "", RX, 40, 220, 16},
    {305, Ctl::Label0, " Port                 Priority                Path Cost", 228, 158, 224, 16},
    {314, Ctl::List, "", 228, 175, 224, 100},
    {306, Ctl::Label, "Priority:", RX, 58, RLW, 16},
    {307, Ctl::Edit, "", RVX, 57, 40, 17, 2},
    {308, Ctl::Label, "Path Cost:", RX, 58 + 17, RLW, 16},
    {309, Ctl::Edit, "", RVX, 57 + 17, 56, 17, 5},
    {310, Ctl::Label, "Designated Cost:", RX, 58 + 2 * 17, RLW, 16},
    {311, Ctl::Value, "", RVX, 58 + 2 * 17, RVW, 16},
    {312, Ctl::Label, "Designated Root:", RX, 58 + 3 * 17, RLW, 16},
    {313, Ctl::Value, "", RVX, 58 + 3 * 17, RVW, 16},
    {326, Ctl::Label, "Designated Bridge:", RX, 58 + 4 * 17, RLW, 16},
    {327, Ctl::Value, "", RVX, 58 + 4 * 17, RVW, 16},
    {328, Ctl::Label, "Designated Port:", RX, 58 + 5 * 17, RLW, 16},
    {329, Ctl::Value, "", RVX, 58 + 5 * 17, RVW, 16},
    {330, Ctl::Heading, "Topology", LX, 240, 212, 16},
    {331, Ctl::Value, "", 4, 258, 220, 16},
    {332, Ctl::Value, "", 3, 276, 223, 16},
};

HWND make_control(HWND h, const Ctl& c) {
  HINSTANCE inst = win_module_instance;
  HWND w = 0;
  switch (c.kind) {
    case Ctl::Label:
      w = CreateWindow(HT_GET(), c.text, WS_CHILD | 2, c.x, c.y, c.cx, c.cy, h, static_cast<HMENU>(c.id), inst, nullptr);
      break;
    case Ctl::Value:
      w = CreateWindow(HT_GET(), c.text, WS_CHILD, c.x, c.y, c.cx, c.cy, h, static_cast<HMENU>(c.id), inst, nullptr);
      break;
    case Ctl::Heading:
    case Ctl::Label0:
      w = CreateWindow(HT_GET(), c.text, WS_CHILD | (c.kind == Ctl::Heading ? 1 : 0), c.x, c.y, c.cx, c.cy, h, static_cast<HMENU>(c.id), inst, nullptr);
      if (w) HELVTEXT_COLOR_SET(w, RGB(0, 0, 255));
      break;
    case Ctl::Edit:
      w = CreateWindow("edit", c.text, WS_CHILD | WS_BORDER | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL, c.x, c.y, c.cx, c.cy, h,
                       static_cast<HMENU>(c.id), inst, nullptr);
      if (w) SendMessage(w, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
      if (w) SendMessage(w, WM_SETFONT, reinterpret_cast<WPARAM>(HELVTEXT_GET_FONT()), 0);
      break;
    case Ctl::List:
      w = CreateWindow("listbox", "", WS_CHILD | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS, c.x, c.y, c.cx,
                       c.cy, h, static_cast<HMENU>(c.id), inst, nullptr);
      if (w) SendMessage(w, WM_SETFONT, reinterpret_cast<WPARAM>(HELVTEXT_GET_FONT()), 0);
      break;
  }
  return w;
}

bool make_controls(HWND h) {
  struct Button {
    WORD id;
    const char* text;
    int x, y;
  };
  for (const Button& b : {Button{SPT_HELP, "Help", 397, 282}, Button{SPT_CANCEL, "Cancel", 397, 305},
                          Button{SPT_OK, "OK", 338, 305}, Button{SPT_SET, "Set", 338, 282}})
    if (!CREATEPUSHBUTTON(h, b.text, static_cast<int16_t>(b.x), static_cast<int16_t>(b.y), static_cast<int16_t>(b.id), 0))
      return false;
  for (const Ctl& c : CONTROLS)
    if (!make_control(h, c)) return false;
  return true;
}

// ---- Requests ------------------------------------------------------------------------------------

struct Attr {
  WORD id;
  const char* object;
};

const Attr BRIDGE_ATTRS[] = {{3, "dot1dStpPriority"},         {4, "dot1dStpTimeSinceTopologyChange"},
                             {5, "dot1dStpTopChanges"},       {6, "dot1dStpDesignatedRoot"},
                             {7, "dot1dStpRootCost"},         {8, "dot1dStpRootPort"},
                             {9, "dot1dStpMaxAge"},           {10, "dot1dStpHelloTime"},
                             {11, "dot1dStpHoldTime"},        {12, "dot1dStpForwardDelay"},
                             {13, "dot1dStpBridgeMaxAge"},    {14, "dot1dStpBridgeHelloTime"},
                             {15, "dot1dStpBridgeForwardDelay"}};
const Attr DATE_OLD_ATTRS[] = {{16, "deviceTime"}, {17, "deviceDate"}};
const Attr DATE_NEW_ATTRS[] = {{16, "comDeviceTime"}, {17, "comDeviceDate"}};
const Attr PROTOCOL_ATTRS[] = {{1, "mvBridgeStpProtocolSpec"}};
const char* const PORT_OBJECTS[] = {"dot1dStpPortPriority",      "dot1dStpPortPathCost",          "dot1dStpPortDesignatedRoot",
                                    "dot1dStpPortDesignatedCost", "dot1dStpPortDesignatedBridge", "dot1dStpPortDesignatedPort",
                                    "dot1dStpPortForwardTransitions"};

struct Messages {
  WORD done, value, tick, error;
};
constexpr Messages BRIDGE_MSGS{SPTREE_MSG_BRIDGE_DONE, SPTREE_MSG_BRIDGE_VALUE, SPTREE_MSG_BRIDGE_TICK, SPTREE_MSG_BRIDGE_ERROR};
constexpr Messages PROTO_MSGS{SPTREE_MSG_PROTO_DONE, SPTREE_MSG_PROTO_VALUE, SPTREE_MSG_PROTO_TICK, SPTREE_MSG_PROTO_ERROR};
constexpr Messages PORT_MSGS{SPTREE_MSG_PORT_DONE, SPTREE_MSG_PORT_VALUE, SPTREE_MSG_PORT_TICK, SPTREE_MSG_PORT_ERROR};

// Restarts a request that exists, else makes it (attributes added unless it came from the cache).
void start_request(HWND h, int16_t id, const char* cache, const Messages& m, const Attr* attrs, size_t n, int port,
                   char* community) {
  QUERYFNS_HANDLE q = query_of(h);
  SETCOMMUNITYNAME(q, community);
  LONG instance[1] = {port};
  if (port) SETREQUESTINSTANCE(q, id, 1, instance, 0);
  if (!STARTREQUEST(q, id, nullptr, 0)) {
    int16_t loaded = 0;
    if (NEWREQUEST(q, h, id, &loaded, const_cast<char*>(cache), 0, m.done, m.value, m.tick, m.error)) {
      if (!loaded) {
        if (port) {
          for (WORD k = 1; k <= 7; ++k)
            ADDATTRIBUTE(q, id, static_cast<WORD>(REQ_PORT_BASE * port + k), const_cast<char*>(PORT_OBJECTS[k - 1]), 0, 0, 1,
                         instance, 0, 0);
          SETREQUESTINSTANCE(q, id, 1, instance, 0);
        } else {
          for (size_t i = 0; i < n; ++i) ADDATTRIBUTE(q, id, attrs[i].id, const_cast<char*>(attrs[i].object), 0, 0, 0, nullptr, 0, 0);
        }
        STARTREQUEST(q, id, const_cast<char*>(cache), 0);
      } else {
        if (port) SETREQUESTINSTANCE(q, id, 1, instance, 0);
        STARTREQUEST(q, id, nullptr, 0);
      }
    }
  }
  SETREQCOMMUNITYNAME(q, id, community);
}

void start_requests(HWND h, char* community) {
  start_request(h, REQ_PROTOCOL, "SPTREEPROTOCOL", PROTO_MSGS, PROTOCOL_ATTRS, 1, 0, community);
  start_request(h, REQ_BRIDGE, "SPTREE", BRIDGE_MSGS, BRIDGE_ATTRS, std::size(BRIDGE_ATTRS), 0, community);
  for (int n = 1; n <= num_ports(h); ++n)
    start_request(h, static_cast<int16_t>(REQ_PORT_BASE + n), "SP1TREE", PORT_MSGS, nullptr, 0, n, community);
  if (static_cast<int16_t>(GetWindowWord(h, W_DATEKIND)) == 1)
    start_request(h, REQ_DATE_OLD, "SPTREETDOLD", BRIDGE_MSGS, DATE_OLD_ATTRS, 2, 0, community);
  else
    start_request(h, REQ_DATE_NEW, "SPTREETDNEW", BRIDGE_MSGS, DATE_NEW_ATTRS, 2, 0, community);
}

// The MAC text of a bridge identifier value, as ETHERTOA writes it.
bool bridge_id_text(const void* v, char* out) {
  BYTE mac[6];
  if (!bridge_id_mac(v, mac)) return false;
  ETHERTOA(mac, out);
  return true;
}

// ---- Replies -------------------------------------------------------------------------------------


void set_long(HWND h, WORD id, DWORD v, bool is_signed) { UPDATEDLGITEMLONG(h, static_cast<int16_t>(id), static_cast<LONG>(v), is_signed); }

void set_hex(HWND h, WORD id, DWORD v) {
  char text[16];
  std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(v));
  UPDATEDLGITEMTEXT(h, static_cast<int16_t>(id), text);
}

void show_port_detail(HWND h, const PortRecord& p) {
  set_hex(h, SPT_PORT_PRIORITY, p.priority);
  set_long(h, SPT_PORT_PATHCOST, p.path_cost, true);
  set_long(h, SPT_PORT_DESIGCOST, p.designated_cost, true);
  UPDATEDLGITEMTEXT(h, SPT_PORT_DESIGROOT, p.designated_root);
  UPDATEDLGITEMTEXT(h, SPT_PORT_DESIGBRIDGE, p.designated_bridge);
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X", p.designated_port[0], p.designated_port[1]);
  UPDATEDLGITEMTEXT(h, SPT_PORT_DESIGPORT, text);
}

void rebuild_line(HWND h, int n, const PortRecord& p) {
  HWND list = GetDlgItem(h, SPT_PORT_LIST);
  char text[64];
  std::snprintf(text, sizeof text, "%s         %lX                 %ld", port_label(GetWindowWord(h, W_LABELS), n).c_str(),
                static_cast<unsigned long>(p.priority), static_cast<long>(p.path_cost));
  SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(n - 1), 0);
  SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(n - 1), reinterpret_cast<LPARAM>(text));
}

void port_value(HWND h, WORD attr, const void* v) {
  const int n = attr / REQ_PORT_BASE, k = attr % REQ_PORT_BASE;
  if (n < 1 || n > num_ports(h) || !v) return;
  Locked<PortRecord> ports(h, W_PORTS);
  if (!ports.get()) return;
  PortRecord& p = ports.get()[n - 1];
  switch (k) {
    case 1: p.priority = number_of(v); break;
    case 2: p.path_cost = number_of(v); break;
    case 3:
      if (!bridge_id_text(v, p.designated_root)) return;
      break;
    case 4: p.designated_cost = number_of(v); break;
    case 5:
      if (!bridge_id_text(v, p.designated_bridge)) return;
      break;
    case 6: {
      WORD len;
      std::memcpy(&len, v, sizeof len);
      if (len < 2) return;
      std::memcpy(p.designated_port, static_cast<const BYTE*>(v) + 2, 2);
      break;
    }
    default: return;
  }
  if (k == 1 || k == 2) rebuild_line(h, n, p);
  // The detail fields follow port 1 until another is chosen.
  if (n == 1) show_port_detail(h, p);
}

// A zero-ended copy of an octet-string value into a field of the bridge record, cut to the field.
void copy_text(BYTE* field, size_t chars, const void* v) {
  WORD len;
  std::memcpy(&len, v, sizeof len);
  const size_t n = len < chars ? len : chars;
  std::memcpy(field, static_cast<const BYTE*>(v) + 2, n);
  field[n] = 0;
}

// The last-change line, once the time since the change and both device texts are in: the time since
// the change is asked before the date request, so the line is made by whichever of the three comes last.
void last_change(HWND h) {
  Locked<BYTE> b(h, W_BRIDGE);
  if (!b.get() || !b.get()[SINCE_KNOWN_AT]) return;
  DWORD ticks;
  std::memcpy(&ticks, b.get() + SINCE_AT, sizeof ticks);
  char line[64];
  const DateFns fns{DEVICEDATETIME2STRUCT, DATETIMETOSECS, SECSTODATETIME};
  if (last_change_line(reinterpret_cast<const char*>(b.get() + DATE_AT), reinterpret_cast<const char*>(b.get() + TIME_AT), ticks,
                       fns, line, sizeof line))
    UPDATEDLGITEMTEXT(h, SPT_TOPO_LAST, line);
}

void bridge_value(HWND h, WORD attr, const void* v) {
  if (!v) return;
  const DWORD n = number_of(v);
  char text[HANDYLIB_ETHER_TEXT + 8];
  switch (attr & 0xFF) {
    case 3: set_hex(h, SPT_PRIORITY, n); break;
    case 4: {
      {
        Locked<BYTE> b(h, W_BRIDGE);
        if (!b.get()) return;
        std::memcpy(b.get() + SINCE_AT, &n, sizeof n);
        b.get()[SINCE_KNOWN_AT] = 1;
      }
      last_change(h);
      break;
    }
    case 5: {
      Locked<BYTE> b(h, W_BRIDGE);
      if (!b.get()) return;
      std::memcpy(b.get() + TOPCHANGES_AT, &n, sizeof n);
      std::snprintf(text, sizeof text, "Changed %lu Times", static_cast<unsigned long>(n));
      UPDATEDLGITEMTEXT(h, SPT_TOPO_COUNT, text);
      break;
    }
    case 6:
      if (bridge_id_text(v, text)) UPDATEDLGITEMTEXT(h, SPT_ROOT, text);
      break;
    case 7: set_long(h, SPT_ROOTCOST, n, true); break;
    case 8: set_long(h, SPT_ROOTPORT, n, true); break;
    case 9: set_long(h, SPT_MAXAGE_NOW, n / 100, true); break;
    case 10: set_long(h, SPT_HELLO_NOW, n / 100, true); break;
    case 11: set_long(h, SPT_HOLD, n / 100, true); break;
    case 12: set_long(h, SPT_FWD_NOW, n / 100, true); break;
    case 13: set_long(h, SPT_MAXAGE, n / 100, true); break;
    case 14: set_long(h, SPT_HELLO, n / 100, true); break;
    case 15: set_long(h, SPT_FWD, n / 100, true); break;
    case 16:
    case 17: {
      {
        Locked<BYTE> b(h, W_BRIDGE);
        if (!b.get()) return;
        if ((attr & 0xFF) == 16) copy_text(b.get() + TIME_AT, TIME_CHARS, v);
        else copy_text(b.get() + DATE_AT, DATE_CHARS, v);
      }
      last_change(h);
      break;
    }
    default: break;
  }
}

void protocol_value(HWND h, WORD attr, const void* v) {
  if (!protocol_buttons(h)) {
    const struct {
      WORD id;
      const char* text;
      int x;
    } radios[] = {{SPT_PROTO_8021, "802.1", RX + 20}, {SPT_PROTO_DEC, "DEC", RX + 90}, {SPT_PROTO_NONE, "NONE", RX + 150}};
    for (const auto& r : radios)
      if (HWND b = CreateWindow("button", r.text, WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, r.x, 19, 60, 16, h, static_cast<HMENU>(r.id),
                                win_module_instance, nullptr))
        SendMessage(b, WM_SETFONT, reinterpret_cast<WPARAM>(HELVTEXT_GET_FONT()), 0);
    InvalidateRect(h, nullptr, TRUE);
  }
  if (!v || (attr & 0xFF) != 1) return;
  const DWORD n = number_of(v);
  if (n >= 65536) return;
  CheckDlgButton(h, SPT_PROTO_NONE, n == 1);
  CheckDlgButton(h, SPT_PROTO_DEC, n == 2);
  CheckDlgButton(h, SPT_PROTO_8021, n == 3);
}

// ---- Commands ------------------------------------------------------------------------------------

std::string text_of(HWND h, WORD id) {
  char text[32] = {};
  GetDlgItemText(h, id, text, sizeof text);
  return text;
}

// The checked values in FIELD_RULES order; 0 when all pass, else the failing field (after its box).
WORD check_entries(HWND h, long values[]) {
  for (size_t i = 0; i < std::size(FIELD_RULES); ++i) {
    const FieldRule& r = FIELD_RULES[i];
    if (!check_field(r, text_of(h, r.field).c_str(), values[i])) {
      OOPSBOX(win_module_instance, r.text, 1309);
      return r.field;
    }
  }
  return 0;
}

// False after a refusal: the failing field gets the focus at the next paint.
bool entries_pass(HWND h, long values[]) {
  const WORD failed = check_entries(h, values);
  if (!failed) return true;
  SetWindowWord(h, W_FAILED_FIELD, failed);
  InvalidateRect(h, nullptr, TRUE);
  return false;
}

int selected_port_index(HWND h) {
  const LRESULT sel = SendDlgItemMessage(h, SPT_PORT_LIST, LB_GETCURSEL, 0, 0);
  return sel == LB_ERR ? 0 : static_cast<int>(sel);
}

// Sends the sets; the number sent.
int send_sets(HWND h, const long values[]) {
  QUERYFNS_HANDLE q = query_of(h);
  char community[SPANVIEW_COMMUNITY + 1] = {};
  VCNGETCMTYNAME(h, 1, community);
  SETCOMMUNITYNAME(q, community);
  int sent = 0;
  auto set = [&](const char* object, DWORD value, WORD n, LONG* instance) {
    if (SET(q, h, const_cast<char*>(object), 0, reinterpret_cast<void*>(static_cast<uintptr_t>(value)), n, instance,
            SPTREE_MSG_SET_OK, SPTREE_MSG_SET_FAILED, nullptr))
      ++sent;
    else
      OOPSBOX(win_module_instance, 1306, 1309);
  };
  if (protocol_buttons(h)) {
    const DWORD spec = IsDlgButtonChecked(h, SPT_PROTO_8021) ? 3 : IsDlgButtonChecked(h, SPT_PROTO_DEC) ? 2
                       : IsDlgButtonChecked(h, SPT_PROTO_NONE)                                    ? 1
                                                                                                    : 0;
    set("mvBridgeStpProtocolSpec", spec, 0, nullptr);
  }
  set("dot1dStpPriority", static_cast<DWORD>(values[0]), 0, nullptr);
  set("dot1dStpBridgeHelloTime", static_cast<DWORD>(values[1] * 100), 0, nullptr);
  set("dot1dStpBridgeMaxAge", static_cast<DWORD>(values[2] * 100), 0, nullptr);
  set("dot1dStpBridgeForwardDelay", static_cast<DWORD>(values[3] * 100), 0, nullptr);
  const int index = selected_port_index(h);
  LONG instance[1] = {index + 1};
  {
    Locked<PortRecord> ports(h, W_PORTS);
    if (ports.get() && index < num_ports(h)) {
      ports.get()[index].priority = static_cast<DWORD>(values[4]);
      ports.get()[index].path_cost = static_cast<DWORD>(values[5]);
    }
  }
  set("dot1dStpPortPriority", static_cast<DWORD>(values[4]), 1, instance);
  set("dot1dStpPortPathCost", static_cast<DWORD>(values[5]), 1, instance);
  return sent;
}

void select_port(HWND h, int index) {
  if (index < 0 || index >= num_ports(h)) return;
  UPDATEDLGITEMTEXT(h, SPT_PORT_HEADING, port_label(GetWindowWord(h, W_LABELS), index + 1).c_str());
  Locked<PortRecord> ports(h, W_PORTS);
  if (ports.get()) show_port_detail(h, ports.get()[index]);
}

void command(HWND h, WORD id, WORD code) {
  long values[std::size(FIELD_RULES)] = {};
  switch (id) {
    case SPT_HELP: HELP(h, 5273, "spanview"); break;
    case SPT_CANCEL: DestroyWindow(h); break;
    case SPT_PROTO_8021:
    case SPT_PROTO_DEC:
    case SPT_PROTO_NONE:
      for (WORD r = SPT_PROTO_8021; r <= SPT_PROTO_NONE; ++r) CheckDlgButton(h, r, r == id);
      break;
    case SPT_PORT_LIST:
      if (code == LBN_SELCHANGE) select_port(h, selected_port_index(h));
      break;
    case SPT_OK: {
      if (!entries_pass(h, values)) break;
      // Only the sets that went out are awaited: a set that could not be sent never answers. Replies
      // that come while the sets are being sent are counted above SENDING.
      SetWindowWord(h, W_SETS_AWAITED, SENDING);
      const int sent = send_sets(h, values);
      const int early = GetWindowWord(h, W_SETS_AWAITED) - SENDING;
      if (sent - early <= 0) DestroyWindow(h);
      else SetWindowWord(h, W_SETS_AWAITED, static_cast<WORD>(sent - early));
      break;
    }
    case SPT_SET: {
      if (!entries_pass(h, values)) break;
      const int index = selected_port_index(h);
      send_sets(h, values);
      Locked<PortRecord> ports(h, W_PORTS);
      if (ports.get() && index < num_ports(h)) rebuild_line(h, index + 1, ports.get()[index]);
      SendDlgItemMessage(h, SPT_PORT_LIST, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
      break;
    }
    default: break;
  }
}

void set_reply(HWND h, bool failed) {
  if (failed) FAULTSRV("Set Failed !", "Spanning Tree");
  const WORD awaited = GetWindowWord(h, W_SETS_AWAITED);
  if (awaited >= SENDING) {
    SetWindowWord(h, W_SETS_AWAITED, static_cast<WORD>(awaited + 1));
    return;
  }
  if (awaited == 0) return;
  SetWindowWord(h, W_SETS_AWAITED, static_cast<WORD>(awaited - 1));
  if (awaited == 1) DestroyWindow(h);
}

// ---- Painting ------------------------------------------------------------------------------------

bool in_list(int x, int y) { return x >= 228 && x <= 451 && y >= 176 && y <= 277; }

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  HPEN frame = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HPEN old = static_cast<HPEN>(SelectObject(dc, frame));
  HBRUSH hollow = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  HBRUSH old_brush = static_cast<HBRUSH>(SelectObject(dc, hollow));
  // Six boxes: bridge, times, topology; protocol, port detail, port list.
  const RECT boxes[] = {{2, 37, 222, 116}, {2, 118, 222, 236}, {2, 238, 226, 296},
                        {226, 1, 454, 37},  {226, 37, 454, 157}, {226, 157, 454, 279}};
  for (const RECT& r : boxes) Rectangle(dc, r.left, r.top, r.right, r.bottom);
  // Separating lines: under the time heading and the port heading, and the time block's columns.
  const POINT seps[][2] = {{{2, 137}, {222, 137}}, {{226, 57}, {454, 57}}, {{110, 156}, {110, 236}},
                           {{162, 156}, {162, 236}}, {{2, 256}, {226, 256}}};
  for (const auto& s : seps) {
    MoveTo(dc, s[0].x, s[0].y);
    LineTo(dc, s[1].x, s[1].y);
  }
  SelectObject(dc, old);
  DeleteObject(frame);
  // Row lines, thin and grey, left out where they would run into the list.
  HPEN row = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
  SelectObject(dc, row);
  for (int i = 1; i <= 17; ++i) {
    const bool left = i <= 7;
    const int y = left ? (i <= 3 ? 41 + i * ROW - 1 : 155 + (i - 3) * ROW) : 57 + (i - 7) * 17;
    const int x0 = left ? 4 : 228, x1 = left ? 220 : 452;
    if (in_list(x1, y)) continue;
    MoveTo(dc, x0, y);
    LineTo(dc, x1, y);
  }
  SelectObject(dc, old);
  DeleteObject(row);
  // Two blue arrows pointing up: from the list to the port detail and from the edits to the buttons' work.
  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  SelectObject(dc, blue);
  for (const int x : {240, 440}) {
    MoveTo(dc, x, 173);
    LineTo(dc, x, 162);
    LineTo(dc, x - 3, 165);
    MoveTo(dc, x, 162);
    LineTo(dc, x + 3, 165);
    MoveTo(dc, x, 163);
    LineTo(dc, x, 163);
  }
  SelectObject(dc, old);
  DeleteObject(blue);
  SelectObject(dc, old_brush);
  EndPaint(h, &ps);
  if (const WORD field = GetWindowWord(h, W_FAILED_FIELD)) {
    SetWindowWord(h, W_FAILED_FIELD, 0);
    SetFocus(GetDlgItem(h, field));
    SendDlgItemMessage(h, field, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  }
}

void destroy(HWND h) {
  release_reference(h, "sptree");
  HELP_END(h, "spanview");
  for (int word : {0, W_BRIDGE, W_PORTS})
    if (HGLOBAL b = static_cast<HGLOBAL>(GetWindowWord(h, word))) GlobalFree(b);
  if (QUERYFNS_HANDLE q = query_of(h)) DELETEQUERYOBJ(q);
  SetWindowPtr(h, W_QUERY, 0);
}

// ---- Creation ------------------------------------------------------------------------------------


}  // namespace

extern "C" {

LRESULT SPANVIEWSPTREEPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const void* v = reinterpret_cast<const void*>(lp);
  switch (msg) {
    case WM_CREATE:
      SetWindowPtr(h, W_QUERY, 0);
      return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (int id = SPT_TITLE; id <= SPT_TOPO_LAST; ++id)
          if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
      return DefWindowProc(h, msg, wp, lp);
    case WM_PAINT: paint(h); return 0;
    case WM_COMMAND: command(h, static_cast<WORD>(wp), HIWORD(lp)); return 0;
    case WM_DESTROY: destroy(h); return 0;
    case SPTREE_MSG_PORT_DONE: SendDlgItemMessage(h, SPT_PORT_LIST, LB_SETCURSEL, 0, 0); return 0;
    case SPTREE_MSG_PORT_VALUE: port_value(h, static_cast<WORD>(wp), v); return 0;
    case SPTREE_MSG_BRIDGE_VALUE: bridge_value(h, static_cast<WORD>(wp), v); return 0;
    case SPTREE_MSG_PROTO_VALUE: protocol_value(h, static_cast<WORD>(wp), v); return 0;
    case SPTREE_MSG_PROTO_ERROR:
      if (!GetDlgItem(h, SPT_PROTO_8021))
        CreateWindow(HT_GET(), "802.1", WS_CHILD | WS_VISIBLE | 1, RX + 20, 19, 180, 16, h, static_cast<HMENU>(SPT_PROTO_8021),
                     win_module_instance, nullptr);
      return 0;
    case SPTREE_MSG_SET_FAILED: set_reply(h, true); return 0;
    case SPTREE_MSG_SET_OK: set_reply(h, false); return 0;
    case SPTREE_MSG_PORT_TICK:
    case SPTREE_MSG_PORT_ERROR:
    case SPTREE_MSG_BRIDGE_DONE:
    case SPTREE_MSG_BRIDGE_TICK:
    case SPTREE_MSG_BRIDGE_ERROR:
    case SPTREE_MSG_PROTO_DONE:
    case SPTREE_MSG_PROTO_TICK: return 0;
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

HWND SPANVIEWSPTREECREATE(HWND caller, HINSTANCE instance, int16_t x, int16_t y, const BYTE* ip4, int16_t num_ports,
                          int16_t port_labels, int16_t date_kind) {
  if (num_ports < 0) num_ports = 0;
  HWND h = CreateWindow(SPANVIEW_SPTREE_CLASS, CAPTION, WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, 457, 352, GetParent(caller), 0,
                        instance, nullptr);
  if (!h) {
    creation_failed(0, CAPTION, VCN_OK);
    return 0;
  }
  SetWindowWord(h, W_NUMPORTS, static_cast<WORD>(num_ports));
  SetWindowWord(h, W_LABELS, static_cast<WORD>(port_labels));
  SetWindowWord(h, W_DATEKIND, static_cast<WORD>(date_kind));
  const struct {
    int word;
    DWORD bytes;
  } blocks[] = {{0, 22}, {W_BRIDGE, BRIDGE_RECORD}, {W_PORTS, static_cast<DWORD>((num_ports > 0 ? num_ports : 1) * sizeof(PortRecord))}};
  for (const auto& b : blocks) {
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, b.bytes);
    if (!g) {
      creation_failed(h, CAPTION, VCN_OK);
      return 0;
    }
    SetWindowWord(h, b.word, g);
  }
  char title_community[SPANVIEW_COMMUNITY + 1] = {}, bridge_community[SPANVIEW_COMMUNITY + 1] = {};
  int16_t r = VCNNEWWNDREFERENCE(h, caller);
  if (r == VCN_OK) r = VCNGETCMTYNAME(h, 2, title_community);
  if (r != VCN_OK) r = VCNGETCMTYNAME(h, 9, title_community);
  if (r == VCN_OK) r = VCNGETCMTYNAME(h, 1, bridge_community);
  if (r != VCN_OK) {
    creation_failed(h, CAPTION, r);
    return 0;
  }
  HWND title = TITLECREATE(win_module_instance, h, 0, 5, 1, SPT_TITLE, ip4, nullptr, title_community, "sysName");
  QUERYFNS_HANDLE q = query_from_title(title, bridge_community);
  if (!q) {
    creation_failed(h, CAPTION, VCN_OK);
    return 0;
  }
  SetWindowPtr(h, W_QUERY, reinterpret_cast<LRESULT>(q));
  if (!make_controls(h)) {
    creation_failed(h, CAPTION, VCN_OK);
    return 0;
  }
  start_requests(h, bridge_community);
  SetWindowWord(h, W_FAILED_FIELD, 0);
  SetWindowWord(h, W_SETS_AWAITED, 0);
  return h;
}

}  // extern "C"

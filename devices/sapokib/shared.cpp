// SAPOKIB's shared steps: the device of a map object, request openings, SETs, the spanning-tree
// state texts and colours, and the one-box-per-run reception failure.
#include "internal.h"

#include <algorithm>

#include "../common/device_window.h"
#include "faultbox.h"
#include "handylib.h"
#include "title.h"
#include "widgets.h"

namespace sapokib {

std::string octets_of(const void* v, size_t max) {
  if (!v) return {};
  WORD length = 0;
  std::memcpy(&length, v, sizeof length);
  return std::string(static_cast<const char*>(v) + 2, std::min<size_t>(length, max));
}

Device device_of(WORD ovid) {
  Device d;
  DWORD ip = 0;
  DEVTITLE_GET_IP(ovid, &ip);
  d.ip = IP_SWAP_LONG(ip);
  GET_CMTY_NAME(ovid, d.community);
  d.community[COMMUNITY_BYTES - 1] = 0;
  return d;
}

bool make_children(HWND h, std::initializer_list<Child> children) {
  for (const Child& c : children)
    if (!CreateWindow(c.cls ? c.cls : HT_GET(), c.text, WS_CHILD | c.style, c.x, c.y, c.cx, c.cy, h, static_cast<HMENU>(c.id),
                      win_module_instance, nullptr))
      return false;
  return true;
}

ST_SNMPIF_ADDRS addresses_of(HWND strip) {
  ST_SNMPIF_ADDRS addrs{};
  device_window::title_addresses(strip, addrs);
  return addrs;
}

bool make_title_and_query(HWND h, WORD ovid, WORD strip_id, const BYTE* ip, const char* community, int query_word,
                          const char* caption) {
  RECT client;
  GetClientRect(h, &client);
  char own[COMMUNITY_BYTES + 32] = {};
  if (community) std::strncpy(own, community, COMMUNITY_BYTES - 1);
  HWND strip = TITLECREATE(win_module_instance, h, ovid, static_cast<int16_t>((client.right - TITLE_WIDTH) / 2), 0,
                           static_cast<int16_t>(strip_id), ip, nullptr, own, "sysName");
  if (!strip) return false;
  ST_SNMPIF_ADDRS addrs = addresses_of(strip);
  QUERYFNS_HANDLE q = NEWQUERYOBJSTRUCT(win_module_instance, own, &addrs);
  if (!q) {
    FAULTSRV("Can't Create Communication Class", caption);
    return false;
  }
  SetWindowPtr(h, query_word, reinterpret_cast<LRESULT>(q));
  return true;
}

void open_request(QUERYFNS_HANDLE q, HWND h, int16_t id, const char* cache, int16_t interval, bool get_next, const Messages& m,
                  std::initializer_list<Attr> attrs, WORD n, const LONG* instance) {
  if (!q) return;
  LONG inst[16] = {};
  if (n) std::memcpy(inst, instance, sizeof(LONG) * std::min<WORD>(n, 16));
  if (n) SETREQUESTINSTANCE(q, id, n, inst, 0);
  if (STARTREQUEST(q, id, nullptr, get_next)) return;
  int16_t loaded = 0;
  if (!NEWREQUEST(q, h, id, &loaded, const_cast<char*>(cache), interval, m.done, m.value, m.tick, m.error)) return;
  if (loaded) {
    if (n) SETREQUESTINSTANCE(q, id, n, inst, 0);
    STARTREQUEST(q, id, nullptr, get_next);
    return;
  }
  for (const Attr& a : attrs) ADDATTRIBUTE(q, id, a.id, const_cast<char*>(a.object), a.on_change, 0, n, inst, 0, 0);
  STARTREQUEST(q, id, const_cast<char*>(cache), get_next);
}

void open_port_request(QUERYFNS_HANDLE q, HWND h, int16_t id, int16_t interval, bool get_next, const Messages& m,
                       const std::vector<PortAttr>& attrs) {
  if (!q) return;
  int16_t loaded = 0;
  if (!NEWREQUEST(q, h, id, &loaded, nullptr, interval, m.done, m.value, m.tick, m.error)) return;
  for (const PortAttr& a : attrs) {
    LONG instance = a.instance;
    ADDATTRIBUTE(q, id, a.id, const_cast<char*>(a.object), 1, 0, 1, &instance, 0, 0);
  }
  STARTREQUEST(q, id, nullptr, get_next);
}

bool set_integer(QUERYFNS_HANDLE q, HWND h, const char* object, DWORD value, WORD n, const LONG* instance) {
  if (!q) return false;
  LONG inst[4] = {};
  if (n) std::memcpy(inst, instance, sizeof(LONG) * std::min<WORD>(n, 4));
  return SET(q, h, const_cast<char*>(object), 1, reinterpret_cast<void*>(static_cast<uintptr_t>(value)), n, n ? inst : nullptr,
             SAPOKIB_MSG_SET_OK, SAPOKIB_MSG_SET_FAIL, nullptr) != 0;
}

// White ink on the blue and black fields: black could not be read there.
StpState stp_state(DWORD value) {
  switch (value) {
    case 1: return {"DISABLED", RGB(255, 0, 0), RGB(0, 0, 0)};
    case 2: return {"BLOCKING", RGB(0, 0, 255), RGB(255, 255, 255)};
    case 3: return {"LISTENING", RGB(255, 0, 255), RGB(0, 0, 0)};
    case 4: return {"LEARNING", RGB(255, 0, 255), RGB(0, 0, 0)};
    case 5: return {"FORWARDING", RGB(0, 255, 0), RGB(0, 0, 0)};
    default: return {"BROKEN", RGB(0, 0, 0), RGB(255, 255, 255)};
  }
}

void show_stp_state(HWND field, DWORD value) {
  if (!field) return;
  const StpState s = stp_state(value);
  HELVTEXT_BKGRD_COLORSET(field, s.back);
  HELVTEXT_COLOR_SET(field, s.ink);
  SetWindowText(field, s.text);
  InvalidateRect(field, nullptr, TRUE);
}

void reception_failure(HWND h, int flag) {
  if (word_of(h, flag)) return;
  SetWindowWord(h, flag, 1);
  WOOPSBOX(win_module_instance, SAPOKIB_ERR_RECEIVE, h);
}

}  // namespace sapokib

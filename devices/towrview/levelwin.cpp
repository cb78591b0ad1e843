// What the graph, breakdown and statistics windows share: the title strip of their level, their
// request object and counter request, one box per run of reception failures, and their end.
#include "levelwin.h"

#include <cstring>
#include <utility>

#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "title.h"

namespace towrview {

int16_t share_reference(HWND h, HWND ref, char* channel_a, char* chassis) {
  int16_t r = VCNNEWWNDREFERENCE(h, ref);
  for (auto [code, out] : {std::pair{CHANNEL_A, channel_a}, std::pair{CHASSIS, chassis}}) {
    if (r != VCN_OK || !out) continue;
    std::memset(out, 0, 40);
    r = VCNGETCMTYNAME(h, code, out);
  }
  return r;
}

void reference_box(int16_t code, const char* caption) {
  char text[128] = {};
  VCNTRANSLATEERROR(code, text, 100);
  FAULTSRV(text, caption);
}

HWND make_level_strip(HWND h, int id, int x, int y, WORD level, int hub, int port, const BYTE* ip, const char* chassis,
                      const char* channel_a) {
  const auto sx = static_cast<int16_t>(x), sy = static_cast<int16_t>(y), sid = static_cast<int16_t>(id);
  if (level == LEVEL_STACK) return TITLECREATE(g_instance, h, 0, sx, sy, sid, ip, nullptr, chassis, "sysName");
  if (level == LEVEL_HUB)
    return TITLECREATEBRD(g_instance, h, 0, sx, sy, sid, ip, nullptr, chassis, "sysName", channel_a, static_cast<int16_t>(hub),
                          "rptrPortGrpMgmtName");
  // The hub's name is the hub group's (the port name object has no row for a hub alone).
  return TITLECREATEPRT(g_instance, h, 0, sx, sy, sid, ip, nullptr, chassis, "sysName", channel_a, static_cast<int16_t>(hub),
                        "rptrPortGrpMgmtName", channel_a, static_cast<int16_t>(port), "rptrPortMgmtName");
}

QUERYFNS_HANDLE make_level_query(HWND strip, const char* community) {
  ST_SNMPIF_ADDRS addrs{};
  if (!device_window::title_addresses(strip, addrs)) return nullptr;
  return NEWQUERYOBJSTRUCT(g_instance, const_cast<char*>(community), &addrs);
}

bool open_level_counters(HWND h, QUERYFNS_HANDLE q, const CounterRequest& r, WORD level, int hub, int port, int16_t interval) {
  const Instance inst = level == LEVEL_STACK ? Instance{0, {}} : level == LEVEL_PORT ? Instance{2, {hub, port}} : Instance{1, {hub, 0}};
  const bool made = open_request(h, q, r.id, r.cache, interval, LEVEL_MSGS, inst, CHANNEL_A, 0, [&](QUERYFNS_HANDLE rq, LONG*) {
    for (const Attribute& a : r.attributes) add_attribute(rq, r.id, a.id, a.name, 0, 0, inst);
  });
  if (!made) WOOPSBOX(g_instance, MARU_ERR_MEMORY, h);
  return made;
}

void level_reception_failed(HWND h, int flag) {
  if (GetWindowWord(h, flag)) return;
  SetWindowWord(h, flag, 1);
  WOOPSBOX(g_instance, MARU_ERR_RECEIVE, h);
}

void close_level_window(HWND h, int query_word) {
  if (const int16_t r = VCNDELETEREFERENCE(h); r != VCN_OK) {
    char text[128] = {};
    VCNTRANSLATEERROR(r, text, 100);
  }
  if (auto q = reinterpret_cast<QUERYFNS_HANDLE>(GetWindowPtr(h, query_word))) DELETEQUERYOBJ(q);
  SetWindowPtr(h, query_word, 0);
  HELP_END(h, MARU_HELP_NAME);
}

}  // namespace towrview

// MAPHOST: what the network tells the map. Traps that no other window claims come to the map window
// through the host's SNMP interface; each is listed with its source object, logged, and handed as an
// alert record to the host alert gateway when MAPHOST.INI names one. Objects are pinged in turn and
// their communication state kept in the map.
#include <cstdio>
#include <cstring>
#include <ctime>

#include <win16/session.h>

#include "app.h"
#include "maphost.h"
#include "ovlib.h"
#include "snmpif.h"

namespace maphost {

namespace {

constexpr UINT PING_TIMER = 1;
constexpr WORD PING_TIMEOUT_MS = 2000;
constexpr UINT FIRST_ROUND_MS = 250;
constexpr size_t EVENTS_KEPT = 200;

using AlertEntry = int16_t (*)(WORD code, void* record, WORD word);

template <typename F>
F snmpif_proc(const char* name) {
  const HINSTANCE h = app().snmpif;
  return h ? reinterpret_cast<F>(GetProcAddress(h, name)) : nullptr;
}

const ovmap::MapObject* object_by_ip(const BYTE* ip) {
  for (const auto& o : app().objects) {
    const auto f = ovmap::read_record(o.record);
    if (f.addresses_valid && std::memcmp(f.ip.data(), ip, 4) == 0) return &o;
  }
  return nullptr;
}

void put16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}

std::string enterprise_text(const TRAP_RECORD& t) {
  std::string s;
  const WORD n = std::min<WORD>(t.enterprise_length, SNMP_MAX_SUBIDS);
  for (WORD i = 0; i < n; ++i) {
    DWORD sub;
    std::memcpy(&sub, reinterpret_cast<const BYTE*>(t.enterprise) + 4 * i, 4);
    s += (i ? "." : "") + std::to_string(sub);
  }
  return s;
}

void forward_alert(const TRAP_RECORD& t, const ovmap::MapObject* o, const std::string& when, int16_t severity) {
  App& a = app();
  if (!a.alert_entry) return;
  BYTE r[ALERT_RECORD_SIZE] = {};
  put16(r + ALERT_OFF_VERSION, ALERT_VERSION);
  put16(r + ALERT_OFF_SEVERITY, static_cast<WORD>(severity));
  put16(r + ALERT_OFF_OBJECT, o ? o->id : 0);
  put16(r + ALERT_OFF_SYMBOL, o ? o->symbol : 0);
  std::memcpy(r + ALERT_OFF_AGENT, t.agent, 4);
  std::memcpy(r + ALERT_OFF_MAC, t.mac, 6);
  WORD generic, specific;
  DWORD stamp;
  std::memcpy(&generic, &t.generic_trap, 2);
  std::memcpy(&specific, &t.specific_trap, 2);
  std::memcpy(&stamp, &t.time_stamp, 4);
  put16(r + ALERT_OFF_GENERIC, generic);
  put16(r + ALERT_OFF_SPECIFIC, specific);
  for (int i = 0; i < 4; ++i) r[ALERT_OFF_TIMESTAMP + i] = static_cast<BYTE>(stamp >> (8 * i));
  std::memcpy(r + ALERT_OFF_WHEN, when.data(), std::min<size_t>(when.size(), 19));
  if (o) {
    const std::string name = ovmap::read_record(o->record).name;
    std::memcpy(r + ALERT_OFF_NAME, name.data(), std::min<size_t>(name.size(), 32));
  }
  const std::string text = enterprise_text(t);
  std::memcpy(r + ALERT_OFF_TEXT, text.data(), std::min<size_t>(text.size(), ALERT_RECORD_SIZE - ALERT_OFF_TEXT - 1));
  reinterpret_cast<AlertEntry>(a.alert_entry)(ALERT_CODE_SEND, r, ALERT_RECORD_SIZE);
}

void set_state(const ovmap::MapObject& o, ovmap::CommState state) {
  if (ovmap::read_record(o.record).state == state) return;
  ovmap::Record r = o.record;
  ovmap::put_record_word(r, ovmap::OFF_STATE, static_cast<uint16_t>(state));
  save_object(o.id, o.symbol, r);
}

}  // namespace

void add_event_line(const std::string& line) {
  App& a = app();
  a.event_lines.push_back(line);
  SendMessage(a.events, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  if (a.event_lines.size() > EVENTS_KEPT) {
    a.event_lines.erase(a.event_lines.begin());
    SendMessage(a.events, LB_DELETESTRING, 0, 0);
  }
  SendMessage(a.events, LB_SETCURSEL, static_cast<WPARAM>(a.event_lines.size() - 1), 0);
}

void start_events() {
  App& a = app();
  if (auto reg = snmpif_proc<WORD (*)(HWND)>("SNMPIF_REGISTER_UNUSED_TRAP_WIN_32"))
    a.trap_window = reg(a.main) == 0;
  if (!a.registry.alerts.empty()) {
    OpenResult r = OpenResult::Shown;
    a.alert_entry = a.modules.find(a.registry.alerts, &r);
    if (!a.alert_entry)
      show_box(open_failure_text(r, a.registry.alerts, "the host alert gateway") + " Traps are not forwarded.");
    else if (reinterpret_cast<AlertEntry>(a.alert_entry)(ALERT_CODE_SETUP, nullptr, 0) != 0)
      add_event_line("The host alert gateway could not be set up; alerts are not forwarded.");
  }
  if (!a.ping_seconds) return;
  // Every object in a quick first round, then one each PingSeconds.
  a.first_round = a.objects.size();
  SetTimer(a.main, PING_TIMER, a.first_round ? FIRST_ROUND_MS : static_cast<UINT>(a.ping_seconds * 1000), nullptr);
}

void stop_events() {
  App& a = app();
  if (a.trap_window)
    if (auto unreg = snmpif_proc<WORD (*)(HWND)>("SNMPIF_UNREGISTER_UNUSED_TRAP_WIN_32")) unreg(a.main);
  a.trap_window = false;
  if (a.alert_entry) reinterpret_cast<AlertEntry>(a.alert_entry)(ALERT_CODE_CLOSE, nullptr, 0);
  a.alert_entry = nullptr;
}

LRESULT on_unclaimed_trap(LPARAM lp) {
  const auto* m = reinterpret_cast<const TRAPMSG_RECORD*>(lp);
  if (!m || !m->trap) return 1;
  TRAP_RECORD t;
  std::memcpy(&t, m->trap, sizeof t);  // the record is packed and valid only during this message
  const ovmap::MapObject* o = object_by_ip(t.agent);
  WORD generic, specific;
  std::memcpy(&generic, &t.generic_trap, 2);
  std::memcpy(&specific, &t.specific_trap, 2);
  const std::string when = std::string(t.date, strnlen(t.date, sizeof t.date)) + " " +
                           std::string(t.time, strnlen(t.time, sizeof t.time));
  const std::string who = (o ? ovmap::read_record(o->record).name : std::string("(not on the map)")) + " " +
                          ip_text({t.agent[0], t.agent[1], t.agent[2], t.agent[3]});
  // Generic traps 0 to 5 are the standard ones; link-down and authentication failure are warnings.
  static const char* const kGeneric[] = {"cold start", "warm start", "link down", "link up",
                                         "authentication failure", "EGP neighbour loss"};
  const std::string what = generic < 6 ? kGeneric[generic]
                                       : "enterprise " + enterprise_text(t) + " specific " + std::to_string(specific);
  const int16_t severity = generic == 2 || generic == 4 ? OV_SEVERITY_WARNING : OV_SEVERITY_INFO;
  add_event_line(when + "  " + who + ": " + what);
  OV_LOGEVENT("MAPHOST", "Trap", severity, (who + ": " + what).c_str());
  forward_alert(t, o, when, severity);
  return 0;
}

void on_ping_timer() {
  App& a = app();
  if (a.first_round && --a.first_round == 0)
    SetTimer(a.main, PING_TIMER, static_cast<UINT>(a.ping_seconds * 1000), nullptr);
  auto ping = snmpif_proc<decltype(&SNMPIF_PING)>("SNMPIF_PING");
  if (!ping || a.objects.empty()) return;
  for (size_t tries = 0; tries < a.objects.size(); ++tries) {
    const auto& o = a.objects[a.ping_next++ % a.objects.size()];
    const auto f = ovmap::read_record(o.record);
    if (!f.addresses_valid) continue;
    ST_SNMPIF_ADDRS addrs{};
    std::memcpy(addrs.ip, f.ip.data(), 4);
    ping(&addrs, 0, PING_TIMEOUT_MS, a.main, MAPHOST_MSG_PING, o.id);
    return;
  }
}

void on_ping_result(WPARAM code, LPARAM lp) {
  const auto* r = reinterpret_cast<const PINGREPLY_RECORD*>(lp);
  if (!r) return;
  DWORD id;
  std::memcpy(&id, &r->user_data, 4);
  const ovmap::MapObject* o = object_by_id(static_cast<WORD>(id));
  if (!o) return;
  const ovmap::MapObject copy = *o;
  set_state(copy, code == 0 ? ovmap::CommState::Normal : ovmap::CommState::Unreachable);
}

}  // namespace maphost

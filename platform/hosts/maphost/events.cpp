// MAPHOST: what the network tells the map. Traps that no other window claims come to the map window
// through the host's SNMP interface; each is listed with its source object, logged, and handed as an
// alert record to the host alert gateway when MAPHOST.INI names one. Every object is pinged once each
// PingSeconds, the pings spread over the interval with a bounded number in flight; its communication
// state is kept in the map, and each change is listed.
#include <algorithm>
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
// An echo waits this long for its answer (at most half the interval); the first one to a device also
// waits this long for the device's station address.
constexpr DWORD PING_TIMEOUT_MS = 1000;
constexpr DWORD FIRST_ROUND_MS_EACH = 250;   // the first round goes quicker, at most one interval
constexpr UINT PING_TICK_MIN_MS = 10, PING_TICK_MAX_MS = 1000;
constexpr DWORD PING_LOST_MS = 10000;        // a ping whose answer never came is forgotten after its timeout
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

std::string now_text() {
  const std::time_t now = static_cast<std::time_t>(win::clock_wall_ms() / 1000);
  std::tm t{};
  gmtime_r(&now, &t);
  char text[24];
  std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &t);
  return text;
}

void set_state(const ovmap::MapObject& o, ovmap::CommState state) {
  const auto f = ovmap::read_record(o.record);
  if (f.state == state) return;
  ovmap::Record r = o.record;
  ovmap::put_record_word(r, ovmap::OFF_STATE, static_cast<uint16_t>(state));
  if (!save_object(o.id, o.symbol, r)) return;
  const bool reached = state == ovmap::CommState::Normal;
  const std::string what = f.name + " " + ip_text(f.ip) + ": state " + (reached ? "Normal" : "Unreachable");
  add_event_line(now_text() + "  " + what);
  OV_LOGEVENT("MAPHOST", "Status", reached ? OV_SEVERITY_INFO : OV_SEVERITY_WARNING, what.c_str());
}

DWORD ping_timeout_ms() { return std::min<DWORD>(PING_TIMEOUT_MS, app().ping_seconds * 500); }

// A new round: every object with valid addresses, pinged once over the round's length.
void start_round(DWORD now) {
  App& a = app();
  a.ping_round.clear();
  for (const auto& o : a.objects)
    if (ovmap::read_record(o.record).addresses_valid) a.ping_round.push_back(o.id);
  a.ping_round_sent = 0;
  a.ping_round_start = now;
  const DWORD interval = a.ping_seconds * 1000;
  a.ping_round_ms = a.ping_first_round ? std::min<DWORD>(interval, FIRST_ROUND_MS_EACH * static_cast<DWORD>(a.ping_round.size()))
                                       : interval;
  a.ping_first_round = false;
  const size_t n = std::max<size_t>(a.ping_round.size(), 1);
  const UINT tick = static_cast<UINT>(std::clamp<DWORD>(a.ping_round_ms / static_cast<DWORD>(n), PING_TICK_MIN_MS, PING_TICK_MAX_MS));
  if (tick != a.ping_tick_ms) {
    a.ping_tick_ms = tick;
    SetTimer(a.main, PING_TIMER, tick, nullptr);
  }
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
  // The first pings leave at the first tick, once the stack has come up.
  a.ping_first_round = true;
  a.ping_tick_ms = 0;
  start_round(GetTickCount());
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

// Each tick sends the pings the round has come to (its objects evenly over its length), while fewer
// than PINGS_IN_FLIGHT_MAX wait for an answer; a round that is done and whose time is up starts the
// next.
void on_ping_timer() {
  App& a = app();
  auto ping = snmpif_proc<decltype(&SNMPIF_PING)>("SNMPIF_PING");
  if (!ping || !a.ping_seconds) return;
  const DWORD now = GetTickCount();
  for (auto it = a.pings_in_flight.begin(); it != a.pings_in_flight.end();)
    it = now - it->second > ping_timeout_ms() + PING_LOST_MS ? a.pings_in_flight.erase(it) : std::next(it);
  if (a.ping_round_sent >= a.ping_round.size() && now - a.ping_round_start >= a.ping_round_ms) start_round(now);
  const size_t n = a.ping_round.size();
  const DWORD elapsed = std::min(now - a.ping_round_start, a.ping_round_ms);
  const size_t due = a.ping_round_ms ? std::min(n, static_cast<size_t>(uint64_t{elapsed} * n / a.ping_round_ms) + 1) : n;
  while (a.ping_round_sent < due && a.pings_in_flight.size() < PINGS_IN_FLIGHT_MAX) {
    const WORD id = a.ping_round[a.ping_round_sent++];
    const ovmap::MapObject* o = object_by_id(id);
    if (!o || a.pings_in_flight.count(id)) continue;  // gone from the map, or its last ping still out
    const auto f = ovmap::read_record(o->record);
    if (!f.addresses_valid) continue;
    ST_SNMPIF_ADDRS addrs{};
    std::memcpy(addrs.ip, f.ip.data(), 4);
    if (ping(&addrs, 0, static_cast<WORD>(ping_timeout_ms()), a.main, MAPHOST_MSG_PING, id) == 0)
      a.pings_in_flight[id] = now;
  }
}

void on_ping_result(WPARAM code, LPARAM lp) {
  const auto* r = reinterpret_cast<const PINGREPLY_RECORD*>(lp);
  if (!r) return;
  DWORD id;
  std::memcpy(&id, &r->user_data, 4);
  app().pings_in_flight.erase(static_cast<WORD>(id));
  const ovmap::MapObject* o = object_by_id(static_cast<WORD>(id));
  if (!o) return;
  const ovmap::MapObject copy = *o;
  set_state(copy, code == 0 ? ovmap::CommState::Normal : ovmap::CommState::Unreachable);
}

}  // namespace maphost

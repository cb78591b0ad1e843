// SNMPIF's request slots: SEND_SNMP_REQUEST splits a request into packets and hands them to NETCORE
// (poll road), the retry pass resends what is unanswered, and the packet handler matches each
// response to its slot and packet and sends the reply window its messages (reply road).
#include <cstddef>
#include <cstring>

#include "netbytes.h"
#include "state.h"

namespace snmpif {

namespace {

bool all_zero(const BYTE* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

DWORD request_id(int slot, int packet, WORD counter) {
  return static_cast<DWORD>(slot) << 24 | static_cast<DWORD>(packet) << 16 | counter;
}

int packet_count(const RequestSlot& s) {
  int n = static_cast<int>(s.expansion.variables.size());
  return (n + s.per_packet - 1) / s.per_packet;
}

// The varbind a variable goes out as; a set carries the caller's value. A value that cannot go out as
// the variable's type gives a status, and the varbind is not to be sent.
WORD fill_varbind(VARBIND_RECORD& r, const Variable& v, WORD kind, WORD form, const std::vector<BYTE>& value) {
  std::memset(&r, 0, sizeof r);
  r.oid_length = v.oid_length;
  std::memcpy(r.oid, v.oid.data(), v.oid_length * sizeof(DWORD));
  LONG type = v.type;
  r.type = (type == SNMPIF_TYPE_OID_TAIL || type == SNMPIF_TYPE_ANY || type == SNMPIF_TYPE_TEXT)
               ? static_cast<BYTE>(SNMPIF_TYPE_OCTETSTRING)
               : static_cast<BYTE>(type);
  r.value_length = static_cast<WORD>(v.size > SNMP_MAX_VALUE ? SNMP_MAX_VALUE : v.size);
  if (kind != SNMPIF_KIND_SET) return 0;
  if (value.empty()) return SNMPIF_ERR_SET_NO_VALUE;
  netbytes::Reader in(value);
  switch (type) {
    case SNMPIF_TYPE_OID: {
      // Either form's sub-identifiers go to NETCORE as 32-bit words, every one of them: NETCORE
      // refuses what a message cannot carry.
      bool is_long = form == SNMPIF_FORM_LONG;
      DWORD count = is_long ? in.le32() : in.u8();
      if (in.failed()) return SNMPIF_ERR_SET_NO_VALUE;
      if (count > SNMPIF_MAX_SET_OID) return SNMPIF_ERR_SET_OID_TOO_LONG;
      for (DWORD n = 0; n < count; ++n) netbytes::put_le32(r.value + 4 * n, is_long ? in.le32() : in.u8());
      if (in.failed()) return SNMPIF_ERR_SET_NO_VALUE;
      r.value_length = static_cast<WORD>(count);
      return 0;
    }
    case SNMPIF_TYPE_OCTETSTRING:
    case SNMPIF_TYPE_OID_TAIL:
    case SNMPIF_TYPE_ANY: {
      BYTE n = in.u8();
      if (n > SNMP_MAX_VALUE) return SNMPIF_ERR_SET_TOO_LONG;
      auto bytes = in.take(n);
      if (in.failed()) return SNMPIF_ERR_SET_NO_VALUE;
      std::memcpy(r.value, bytes.data(), bytes.size());
      r.value_length = static_cast<WORD>(bytes.size());
      return 0;
    }
    case SNMPIF_TYPE_TEXT: {
      WORD n = 0;
      while (n < value.size() && n < SNMP_MAX_VALUE && value[n]) ++n;
      std::memcpy(r.value, value.data(), n);
      r.value_length = n;
      return 0;
    }
    default: {
      if (value.size() > SNMP_MAX_VALUE) return SNMPIF_ERR_SET_TOO_LONG;
      std::memcpy(r.value, value.data(), value.size());
      r.value_length = static_cast<WORD>(value.size());
      return 0;
    }
  }
}

DWORD netcore_send(WORD kind, WORD count, DEST_RECORD& dest, VARBIND_RECORD* vbs) {
  LowerStack& l = lower();
  switch (kind) {
    case SNMPIF_KIND_GETNEXT: return l.netcore_getnext(&count, &dest, vbs, 0, 0);
    case SNMPIF_KIND_SET: return l.netcore_set(&count, &dest, vbs, 0, 0);
    default: return l.netcore_get(&count, &dest, vbs, 0, 0);
  }
}

void arp_for(const BYTE* ip_wire) {
  if (lower().netcore_arp_send_request) lower().netcore_arp_send_request(ip_host_form(ip_wire));
}

// Sends the packets of a slot whose bits are in `mask`, with a fresh request counter. When the
// station address is unknown it asks ARP instead and the packets go out as soon as it answers.
WORD transmit(int slot_number, DWORD mask) {
  State& st = state();
  RequestSlot& s = st.slots[slot_number - 1];
  if (all_zero(s.mac, 6)) gate_address(s.ip, s.mac);
  if (all_zero(s.mac, 6)) {
    s.awaiting_arp = true;
    arp_for(s.ip);
    return 0;
  }
  s.awaiting_arp = false;
  s.counter = ++st.counter;
  DEST_RECORD dest{};
  std::memcpy(dest.community, s.community, sizeof dest.community);
  std::memcpy(dest.mac, s.mac, 6);
  std::memcpy(dest.ip, s.ip, 4);
  std::vector<VARBIND_RECORD> vbs(s.per_packet);
  int n = static_cast<int>(s.expansion.variables.size());
  for (int p = 1; p <= packet_count(s); ++p) {
    if (!(mask & (1u << (p - 1)))) continue;
    int first = (p - 1) * s.per_packet;
    int count = n - first < s.per_packet ? n - first : s.per_packet;
    for (int i = 0; i < count; ++i)
      if (WORD r = fill_varbind(vbs[i], s.expansion.variables[first + i], s.kind, s.form, s.set_value)) return r;
    dest.request_id = request_id(slot_number, p, s.counter);
    DWORD r = netcore_send(s.kind, static_cast<WORD>(count), dest, vbs.data());
    if (LOWORD(r)) return LOWORD(r);
  }
  return 0;
}

WORD retry_countdown(WORD kind) {
  WORD interval = background_interval();
  // A set waits at least 10 seconds before it is sent again.
  if (kind == SNMPIF_KIND_SET && interval < 10) interval = 10;
  return interval;
}

struct NewRequest {
  HWND reply;
  HINSTANCE module;
  WORD request_id;
  WORD kind;
  WORD per_packet;
  WORD form;
  const void* request_template;
  const DEST_RECORD* dest;
  std::vector<BYTE> set_value;
  std::vector<DWORD> instances;
  WORD tries;
};

bool is_resource_id(const void* t) { return reinterpret_cast<uintptr_t>(t) < 0x10000; }

WORD send_poll_packets(PollEntry& e) {
  for (auto& packet : e.packets) {
    DWORD r = netcore_send(SNMPIF_KIND_GET, static_cast<WORD>(packet.size()), e.dest, packet.data());
    if (LOWORD(r)) return LOWORD(r);
  }
  return 0;
}

WORD send_poll(const NewRequest& rq, const Expansion& ex) {
  State& st = state();
  size_t entry = st.polls.size();
  for (size_t i = 0; i < st.polls.size(); ++i)
    if (st.polls[i].in_use && st.polls[i].window == rq.reply && st.polls[i].request_id == rq.request_id) entry = i;
  if (entry == st.polls.size())
    for (size_t i = 0; i < st.polls.size(); ++i)
      if (!st.polls[i].in_use) {
        entry = i;
        break;
      }
  if (entry == st.polls.size()) st.polls.emplace_back();
  PollEntry& e = st.polls[entry];
  e = PollEntry{};
  e.dest = *rq.dest;
  e.dest.request_id = static_cast<DWORD>(SNMPIF_POLL_ID_HIGH) << 16 | static_cast<WORD>(entry + 1);
  // Every packet of the template goes out under the one poll id; the first answer ends the poll.
  for (size_t first = 0; first < ex.variables.size(); first += rq.per_packet) {
    size_t n = ex.variables.size() - first < rq.per_packet ? ex.variables.size() - first : rq.per_packet;
    auto& packet = e.packets.emplace_back(n);
    for (size_t i = 0; i < n; ++i) fill_varbind(packet[i], ex.variables[first + i], SNMPIF_KIND_GET, rq.form, {});
  }
  if (all_zero(e.dest.mac, 6)) gate_address(e.dest.ip, e.dest.mac);
  if (all_zero(e.dest.mac, 6)) {
    e.awaiting_arp = true;
    arp_for(e.dest.ip);
  } else if (WORD r = send_poll_packets(e)) {
    e = PollEntry{};
    return r;
  }
  e.in_use = true;
  e.window = rq.reply;
  e.request_id = rq.request_id;
  // An unanswered poll is forgotten after one retry interval: polls are never resent.
  e.countdown = background_interval();
  return 0;
}

WORD start_request(const NewRequest& rq) {
  State& st = state();
  std::vector<LONG> words;
  if (is_resource_id(rq.request_template))
    words = load_resource_template(rq.module, LOWORD(reinterpret_cast<uintptr_t>(rq.request_template)));
  else
    words = read_inline_template(rq.request_template, SNMPIF_FORM_LONG);
  if (words.empty()) return SNMPIF_ERR_TEMPLATE;
  Expansion ex;
  if (WORD r = expand(words, rq.form, rq.instances.data(), static_cast<WORD>(rq.instances.size()), ex)) return r;
  int n = static_cast<int>(ex.variables.size());
  if (rq.kind == SNMPIF_KIND_SET && n != 1) return SNMPIF_ERR_SET_MANY;
  int per = rq.per_packet == 0 || rq.per_packet > SNMP_MAX_VARBINDS ? SNMP_MAX_VARBINDS : rq.per_packet;
  int packets = (n + per - 1) / per;
  if (packets == 0) return SNMPIF_ERR_NO_VARIABLES;
  if (packets > SNMPIF_MAX_PACKETS) return SNMPIF_ERR_PACKETS;
  if (rq.kind == SNMPIF_KIND_SET) {
    // The value is checked before anything is sent or filed: it may go out only after ARP answers.
    VARBIND_RECORD probe;
    if (WORD r = fill_varbind(probe, ex.variables[0], rq.kind, rq.form, rq.set_value)) return r;
  }
  if (rq.kind == SNMPIF_KIND_POLL) {
    NewRequest poll = rq;
    poll.per_packet = static_cast<WORD>(per);
    return send_poll(poll, ex);
  }

  int slot_number = 0;
  for (int i = 0; i < SNMPIF_SLOTS; ++i)
    if (!st.slots[i].in_use) {
      slot_number = i + 1;
      break;
    }
  if (!slot_number) return SNMPIF_ERR_NO_SLOT;
  RequestSlot& s = st.slots[slot_number - 1];
  s = RequestSlot{};
  s.reply_window = rq.reply;
  s.module = rq.module;
  s.kind = rq.kind;
  s.per_packet = static_cast<WORD>(per);
  s.form = rq.form;
  s.template_id = is_resource_id(rq.request_template) ? static_cast<DWORD>(reinterpret_cast<uintptr_t>(rq.request_template)) : 0;
  if (!s.template_id) s.template_copy = words;
  s.tag = s.template_id ? LOWORD(s.template_id) : rq.request_id;
  s.instances = rq.instances;
  s.set_value = rq.set_value;
  std::memcpy(s.mac, rq.dest->mac, 6);
  std::memcpy(s.ip, rq.dest->ip, 4);
  std::memcpy(s.community, rq.dest->community, sizeof s.community);
  s.community[SNMP_COMMUNITY_SIZE - 1] = 0;
  s.expansion = std::move(ex);
  s.result.assign(s.expansion.result_bytes + 2, 0);
  s.packets = packets;
  s.unanswered = packets == 32 ? 0xFFFFFFFFu : ((1u << packets) - 1);
  s.tries = rq.tries ? rq.tries : background_trys();
  s.tries_left = s.tries;
  s.countdown = retry_countdown(rq.kind);
  WORD r = transmit(slot_number, s.unanswered);
  if (r) {
    s = RequestSlot{};
    return r;
  }
  s.in_use = true;
  return 0;
}

void send_reply(HWND window, UINT message, WORD tag, LPARAM lparam) {
  if (IsWindow(window)) SendMessage(window, message, tag, lparam);
}

// Ends a request with a failure message.
void fail(RequestSlot& s, UINT message, LPARAM code) {
  HWND w = s.reply_window;
  WORD tag = s.tag;
  release_slot(s);
  send_reply(w, message, tag, code);
}

// Copies one received value into its field of the result record; false on a type mismatch.
bool store_value(const Variable& v, const VARBIND_RECORD& r, WORD form, BYTE* field) {
  DWORD size = v.result_size;
  bool is_long = form == SNMPIF_FORM_LONG;
  auto sub = [&](int i) { return netbytes::le32(r.value + 4 * i); };
  switch (v.type) {
    case SNMPIF_TYPE_OID_TAIL: {
      DWORD n = static_cast<DWORD>(v.size) < r.oid_length ? static_cast<DWORD>(v.size) : r.oid_length;
      // The record is packed: sub-identifiers are copied out rather than read in place.
      const BYTE* tail_bytes =
          reinterpret_cast<const BYTE*>(&r) + offsetof(VARBIND_RECORD, oid) + sizeof(DWORD) * (r.oid_length - n);
      auto tail = [&](DWORD i) {
        DWORD v = 0;
        std::memcpy(&v, tail_bytes + sizeof(DWORD) * i, sizeof v);
        return v;
      };
      if (is_long) {
        netbytes::put_le32(field, n);
        for (DWORD i = 0; i < n; ++i) netbytes::put_le32(field + 4 + 4 * i, tail(i));
      } else {
        field[0] = static_cast<BYTE>(n);
        for (DWORD i = 0; i < n; ++i) field[1 + i] = static_cast<BYTE>(tail(i));
      }
      return true;
    }
    case SNMPIF_TYPE_ANY: {
      if (is_long && r.type == SNMPIF_TYPE_OID) {
        DWORD n = r.value_length < (size - 8) / 4 ? r.value_length : (size - 8) / 4;
        netbytes::put_le32(field, r.type);
        netbytes::put_le32(field + 4, n);
        for (DWORD i = 0; i < n; ++i) netbytes::put_le32(field + 8 + 4 * i, sub(i));
        return true;
      }
      netbytes::put_le16(field, r.type);
      DWORD room = size - 4;
      DWORD n = r.value_length < room ? r.value_length : room;
      netbytes::put_le16(field + 2, static_cast<WORD>(n));
      for (DWORD i = 0; i < n; ++i) field[4 + i] = r.type == SNMPIF_TYPE_OID ? static_cast<BYTE>(sub(i)) : r.value[i];
      return true;
    }
    case SNMPIF_TYPE_TEXT:
      if (r.type != SNMPIF_TYPE_OCTETSTRING) return false;
      std::memcpy(field, r.value, r.value_length < size ? r.value_length : size);
      return true;
    case SNMPIF_TYPE_OID: {
      if (r.type != SNMPIF_TYPE_OID) return false;
      // Count, then as many sub-identifiers as the field holds; the count says how many were kept.
      DWORD keep = static_cast<DWORD>(v.size) ? static_cast<DWORD>(v.size) - 1 : 0;
      DWORD n = r.value_length < keep ? r.value_length : keep;
      if (is_long) {
        netbytes::put_le32(field, n);
        for (DWORD i = 0; i < n; ++i) netbytes::put_le32(field + 4 + 4 * i, sub(i));
      } else if (size) {
        field[0] = static_cast<BYTE>(n);
        for (DWORD i = 0; i < n; ++i) field[1 + i] = static_cast<BYTE>(sub(i));
      }
      return true;
    }
    default:
      if (r.type != v.type || r.type == SNMPIF_TYPE_OID) return false;
      std::memcpy(field, r.value, r.value_length < size ? r.value_length : size);
      return true;
  }
}

int handle_response(NETCORE_REPLY_HEADER* header, WORD count, const DEST_RECORD* dest, VARBIND_RECORD* vbs) {
  State& st = state();
  DWORD id = dest->request_id;
  if (HIWORD(id) == SNMPIF_POLL_ID_HIGH) {
    size_t entry = static_cast<size_t>(LOWORD(id)) - 1;
    if (entry >= st.polls.size() || !st.polls[entry].in_use) return 0;
    PollEntry e = st.polls[entry];
    st.polls[entry] = PollEntry{};
    send_reply(e.window, SNMPIF_MSG_POLLREPLY, e.request_id, 0);
    return 0;
  }
  int slot_number = static_cast<int>(id >> 24);
  int packet = static_cast<int>((id >> 16) & 0xFF);
  if (slot_number < 1 || slot_number > SNMPIF_SLOTS || packet < 1 || packet > SNMPIF_MAX_PACKETS) return -1;
  RequestSlot& s = st.slots[slot_number - 1];
  if (!s.in_use) return -1;
  if (!IsWindow(s.reply_window)) {
    release_slot(s);
    return 0;
  }
  DWORD bit = 1u << (packet - 1);
  if (LOWORD(id) != s.counter || !(s.unanswered & bit)) return 0;  // stale or duplicate
  s.unanswered &= ~bit;

  int n = static_cast<int>(s.expansion.variables.size());
  int first = (packet - 1) * s.per_packet;
  int expected = n - first < s.per_packet ? n - first : s.per_packet;
  if (count != expected) {
    fail(s, SNMPIF_MSG_FAILURE, PACKET_COUNT_BAD);
    return 0;
  }
  LONG status = static_cast<LONG>(header->error_status);
  if (status == SNMP_TOOBIG) {
    if (expected == 1) {
      fail(s, SNMPIF_MSG_FAILURE, SNMP_TOOBIG);
      return 0;
    }
    NewRequest rq{s.reply_window, s.module, s.tag, s.kind, static_cast<WORD>(expected / 2), s.form,
                  s.template_id ? reinterpret_cast<const void*>(static_cast<uintptr_t>(s.template_id)) : nullptr,
                  nullptr, s.set_value, s.instances, s.tries};
    std::vector<LONG> words = s.template_copy;
    if (!s.template_id) rq.request_template = words.data();
    DEST_RECORD d{};
    std::memcpy(d.mac, s.mac, 6);
    std::memcpy(d.ip, s.ip, 4);
    std::memcpy(d.community, s.community, sizeof d.community);
    rq.dest = &d;
    HWND w = s.reply_window;
    WORD tag = s.tag;
    release_slot(s);
    if (start_request(rq)) send_reply(w, SNMPIF_MSG_FAILURE, tag, SNMP_TOOBIG);
    return 0;
  }
  if (status == SNMP_NOSUCHNAME || status == SNMP_GENERROR) {
    fail(s, s.kind == SNMPIF_KIND_SET ? SNMPIF_MSG_SETFAILED : SNMPIF_MSG_FAILURE, status);
    return 0;
  }
  if (status == SNMP_BADVALUE || status == SNMP_READONLY) {
    fail(s, SNMPIF_MSG_SETFAILED, status);
    return 0;
  }
  if (status != 0) {
    fail(s, SNMPIF_MSG_FAILURE, SNMP_UNKNOWN_ERROR);
    return 0;
  }

  // The packet's values in the request's form, before they are stored.
  PKTRESPONSE_RECORD pkt{count, static_cast<WORD>(first + 1), nullptr};
  std::vector<VARBIND_RECORD> long_copy;
  std::vector<VARBIND_RECORD16> short_copy;
  if (s.form == SNMPIF_FORM_LONG) {
    long_copy.assign(vbs, vbs + count);
    pkt.varbinds = long_copy.data();
  } else {
    short_copy.resize(count);
    for (int i = 0; i < count; ++i) to_short(vbs[i], short_copy[i]);
    pkt.varbinds = short_copy.data();
  }
  HWND window = s.reply_window;
  WORD tag = s.tag;
  send_reply(window, SNMPIF_MSG_PKTRESPONSE, tag, reinterpret_cast<LPARAM>(&pkt));
  if (!s.in_use || s.reply_window != window) return 0;  // the window ended the request meanwhile

  for (int i = 0; i < count; ++i) {
    const Variable& v = s.expansion.variables[first + i];
    if (!store_value(v, vbs[i], s.form, s.result.data() + v.result_offset)) {
      fail(s, SNMPIF_MSG_FAILURE, DATA_TYPE_MISMATCH);
      return 0;
    }
  }
  if (s.unanswered) {
    s.tries_left = s.tries;
    return 0;
  }
  std::vector<BYTE> result = std::move(s.result);
  release_slot(s);
  send_reply(window, SNMPIF_MSG_RECEIVEPKT, tag, reinterpret_cast<LPARAM>(result.data()));
  return 0;
}

}  // namespace

void release_slot(RequestSlot& slot) { slot = RequestSlot{}; }

void send_waiting(const BYTE* ip_wire) {
  State& st = state();
  for (int i = 0; i < SNMPIF_SLOTS; ++i) {
    RequestSlot& s = st.slots[i];
    if (!s.in_use || !s.awaiting_arp || (ip_wire && std::memcmp(s.ip, ip_wire, 4) != 0)) continue;
    if (!gate_address(s.ip, s.mac)) continue;
    // ARP has answered: the request goes out now, without waiting or spending a try.
    if (transmit(i + 1, s.unanswered))
      fail(s, s.kind == SNMPIF_KIND_SET ? SNMPIF_MSG_SETFAILED : SNMPIF_MSG_FAILURE, RETRY_FAILURE);
  }
  for (auto& e : st.polls) {
    if (!e.in_use || !e.awaiting_arp || (ip_wire && std::memcmp(e.dest.ip, ip_wire, 4) != 0)) continue;
    if (!gate_address(e.dest.ip, e.dest.mac)) continue;
    e.awaiting_arp = false;
    if (send_poll_packets(e)) e = PollEntry{};
  }
}

void station_learnt(DWORD ip_host) {
  const BYTE ip[4] = {static_cast<BYTE>(ip_host >> 24), static_cast<BYTE>(ip_host >> 16),
                      static_cast<BYTE>(ip_host >> 8), static_cast<BYTE>(ip_host)};
  try {
    if (state().started) send_waiting(ip);
  } catch (...) {
  }
}

}  // namespace snmpif

using namespace snmpif;

extern "C" {

WIN_EXPORT WORD SEND_SNMP_REQUEST(HWND reply, HINSTANCE module, WORD req_id, WORD kind, WORD per_packet, WORD form,
                                  const void* request_template, DEST_RECORD* dest, WORD slot, const void* set_value,
                                  const DWORD* instances, WORD tries, DWORD packet_mask) {
  try {
    if (kind != SNMPIF_KIND_GET && kind != SNMPIF_KIND_SET && kind != SNMPIF_KIND_GETNEXT && kind != SNMPIF_KIND_POLL)
      return SNMPIF_ERR_KIND;
    if (slot && packet_mask) {
      if (slot > SNMPIF_SLOTS || !state().slots[slot - 1].in_use) return SNMPIF_ERR_NO_SLOT;
      return transmit(slot, packet_mask & state().slots[slot - 1].unanswered);
    }
    if (!dest) return SNMPIF_ERR_NULL_ADDRESS;
    NewRequest rq{reply, module, req_id, kind, per_packet, form, request_template, dest, {}, {}, tries};
    // The instance copy and the set value are SNMPIF's own (the request calls made them).
    std::vector<LONG> words;
    if (!is_resource_id(request_template)) words = read_inline_template(request_template, SNMPIF_FORM_LONG);
    auto info = is_resource_id(request_template)
                    ? measure(load_resource_template(module, LOWORD(reinterpret_cast<uintptr_t>(request_template))))
                    : measure(words);
    if (!info) return SNMPIF_ERR_TEMPLATE;
    if (info->instances_needed) {
      if (!instances) return SNMPIF_ERR_INSTANCES;
      rq.instances.assign(instances, instances + info->instances_needed);
    }
    if (set_value && kind == SNMPIF_KIND_SET) {
      std::vector<LONG> res;
      if (is_resource_id(request_template))
        res = load_resource_template(module, LOWORD(reinterpret_cast<uintptr_t>(request_template)));
      Expansion ex;
      if (WORD r = expand(is_resource_id(request_template) ? std::span<const LONG>(res) : std::span<const LONG>(words),
                          form, rq.instances.data(), static_cast<WORD>(rq.instances.size()), ex))
        return r;
      if (!ex.variables.empty())
        if (WORD r = copy_set_value(set_value, form, ex.variables.back(), rq.set_value)) return r;
    }
    return start_request(rq);
  } catch (...) {
    return SNMPIF_ERR_NO_MEMORY;
  }
}

WIN_EXPORT WORD SNMPIF_RETRY_PKTS(void) {
  try {
    State& st = state();
    DWORD now = GetTickCount();
    if (!st.pass_clock_started) {
      st.pass_clock_started = true;
      st.last_pass = now;
      return 0;
    }
    if (now - st.last_pass < 1000) return 0;
    st.last_pass = now;
    send_waiting(nullptr);
    for (int i = 0; i < SNMPIF_SLOTS; ++i) {
      RequestSlot& s = st.slots[i];
      if (!s.in_use) continue;
      if (--s.countdown > 0) continue;
      s.countdown = retry_countdown(s.kind);
      if (!IsWindow(s.reply_window)) {
        release_slot(s);
        continue;
      }
      if (--s.tries_left == 0) {
        fail(s, SNMPIF_MSG_NORESPONSE, 0);
        continue;
      }
      gate_address(s.ip, s.mac);  // a route learnt meanwhile wins
      if (transmit(i + 1, s.unanswered))
        fail(s, s.kind == SNMPIF_KIND_SET ? SNMPIF_MSG_SETFAILED : SNMPIF_MSG_FAILURE, RETRY_FAILURE);
    }
    for (auto& e : st.polls) {
      if (!e.in_use) continue;
      if (--e.countdown == 0) e = PollEntry{};
    }
    return 0;
  } catch (...) {
    return 0;
  }
}

WIN_EXPORT WORD SNMPIF_DESTROY_WINDOW(HWND window) {
  WORD released = 0;
  for (auto& s : state().slots)
    if (s.in_use && s.reply_window == window) {
      release_slot(s);
      ++released;
    }
  return released;
}

WIN_EXPORT int _SNMPIF_PACKET_HANDLER(WORD kind, WORD count, NETCORE_REPLY_HEADER* header, DEST_RECORD* dest,
                                      VARBIND_RECORD* varbinds) {
  try {
    if (kind != 1 || !header || !dest) return -1;
    return handle_response(header, count, dest, varbinds);
  } catch (...) {
    return -1;
  }
}

}  // extern "C"

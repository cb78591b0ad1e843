// ICMP (layer 4, IP protocol 1): answers echo requests in place on the receive road, and runs the echo
// service behind _NETCORE_ICMP_ECHO_REQ: an echo waits for ARP when the next hop is unknown, is timed
// on NETCORE's timer list and reports exactly one status to SNMPIF's echo callback.
#include "ippaths/ippaths.h"
#include "layers.h"
#include "netbytes.h"
#include "netcore.h"

namespace netcore {

namespace {

constexpr WORD ECHO_BYTES = 64;
constexpr BYTE TYPE_ECHO_REPLY = 0, TYPE_UNREACHABLE = 3, TYPE_ECHO_REQUEST = 8, TYPE_TIME_EXCEEDED = 11;
constexpr BYTE PLAIN_PING_TTL = 255;
constexpr int ID_TRIES = 5;

struct PendingEcho {
  BYTE mac[6];
  BYTE ip[4];
  WORD waiting_for_arp;
  WORD ttl_exceeded;
  BYTE ttl;
  WORD sequence;
  WORD timeout;
  DWORD context;
};

bool zero_mac(const BYTE* m) {
  for (int i = 0; i < 6; ++i)
    if (m[i]) return false;
  return true;
}

// The record as the echo callback reads it (23 bytes, words low byte first).
void report(WORD status, const PendingEcho& e) {
  const NETCORE_ECHO_CALLBACK callback = snmp::echo_callback();
  if (!callback) return;
  BYTE record[NETCORE_ECHO_RECORD_BYTES] = {};
  std::memcpy(record, e.mac, 6);
  std::memcpy(record + 6, e.ip, 4);
  netbytes::put_le16(record + 10, e.waiting_for_arp);
  netbytes::put_le16(record + 12, e.ttl_exceeded);
  record[14] = e.ttl;
  netbytes::put_le16(record + 15, e.sequence);
  netbytes::put_le16(record + 17, e.timeout);
  netbytes::put_le32(record + 19, e.context);
  callback(status, record, e.context);
}

// For 1942 and 1943: the ten-byte MAC and IP of the router that reported.
void report_router(WORD status, const Endpoint& reporter, DWORD context) {
  const NETCORE_ECHO_CALLBACK callback = snmp::echo_callback();
  if (!callback) return;
  BYTE node[10];
  std::memcpy(node, reporter.mac, 6);
  std::memcpy(node + 6, reporter.ip, 4);
  callback(status, node, context);
}

WORD no_reply_status(const PendingEcho& e) { return e.ttl == PLAIN_PING_TTL ? NETCORE_ECHO_NO_REPLY : NETCORE_ECHO_NO_REPLY_TTL; }

PendingEcho* g_echoes_alive[TIMERS] = {};
void remember(PendingEcho* e) {
  for (auto& slot : g_echoes_alive)
    if (!slot) {
      slot = e;
      return;
    }
}
void forget(PendingEcho* e) {
  for (auto& slot : g_echoes_alive)
    if (slot == e) slot = nullptr;
}
bool alive(PendingEcho* e) {
  for (auto* slot : g_echoes_alive)
    if (slot && slot == e) return true;
  return false;
}

WORD send_echo(WORD id, const PendingEcho& e) {
  Layer* icmp = layer_at(LAYER_ICMP);
  if (!icmp) return NO_CODE;
  BYTE message[ECHO_BYTES] = {};
  message[0] = TYPE_ECHO_REQUEST;
  netbytes::put_be16(message + 4, id);
  netbytes::put_be16(message + 6, e.sequence);
  Chain chain(message, ECHO_BYTES);
  Endpoint source, destination;
  std::memcpy(destination.ip, e.ip, 4);
  std::memcpy(destination.mac, e.mac, 6);
  destination.ip_protocol = PROTOCOL_ICMP;
  if (e.ttl != PLAIN_PING_TTL) destination.ttl = e.ttl;
  std::memcpy(source.mac, station_mac(), 6);
  std::memcpy(source.ip, local_ip(), 4);
  return icmp->send(chain, ECHO_BYTES, &source, &destination);
}

DWORD host_of(const BYTE* ip) { return netbytes::be32(ip); }

void on_echo_timer(WORD id, void* context) {
  auto* e = static_cast<PendingEcho*>(context);
  if (e->ttl_exceeded) {
    report(NETCORE_ECHO_CLOSED_AFTER_TTL, *e);
  } else if (e->waiting_for_arp) {
    e->waiting_for_arp = 0;
    if (zero_mac(e->mac) && !GET_GATE_ADDRESS(host_of(e->ip), e->mac)) {
      report(no_reply_status(*e), *e);
    } else if (!timer_add(id, e->timeout, on_echo_timer, e) || send_echo(id, *e) != 0) {
      timer_remove(id);
      report(NETCORE_ECHO_COULD_NOT_SEND, *e);
    } else {
      return;  // sent: the next expiry reports
    }
  } else {
    report(no_reply_status(*e), *e);
  }
  forget(e);
  destroy(e);
}

// The pending echo an identifier names, when it is one of ours.
PendingEcho* echo_for(WORD id) {
  void* c = timer_context(id);
  return c ? static_cast<PendingEcho*>(c) : nullptr;
}

}  // namespace

void echoes_clear() {
  for (auto& slot : g_echoes_alive) {
    if (!slot) continue;
    PendingEcho* e = slot;
    slot = nullptr;
    destroy(e);
  }
}

Icmp::~Icmp() = default;

WORD Icmp::send(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  Layer* ip = layer_at(LAYER_IP);
  BYTE* m = chain.front(4);
  if (chain.empty() || !ip || !m) return 0;
  m[2] = m[3] = 0;
  BYTE whole[1480];
  const size_t n = chain.gather(whole, sizeof whole);
  netbytes::put_be16(m + 2, netbytes::internet_checksum({whole, n}));
  destination->ip_protocol = source->ip_protocol = PROTOCOL_ICMP;
  return ip->send(chain, length, source, destination);
}

WORD Icmp::receive(Chain& chain, WORD length, Endpoint* source, Endpoint* destination) {
  BYTE* m = chain.front(length);
  if (!m || length < 8) {
    count_drop(DROP_ICMP_SHORT);
    return NO_CODE;
  }
  switch (m[0]) {
    case TYPE_ECHO_REQUEST: {
      const WORD got = netbytes::be16(m + 2);
      m[2] = m[3] = 0;
      if (netbytes::internet_checksum({m, length}) != got) {
        count_drop(DROP_ICMP_CHECKSUM);
        return NO_CODE;
      }
      m[0] = TYPE_ECHO_REPLY;
      m[1] = 0;
      Endpoint to, from;
      to.copy_from(*source);
      to.ip_protocol = PROTOCOL_ICMP;
      std::memcpy(from.ip, local_ip(), 4);
      std::memcpy(from.mac, station_mac(), 6);
      chain.trim(length);
      return send(chain, length, &from, &to);
    }
    case TYPE_ECHO_REPLY: {
      PendingEcho* e = echo_for(netbytes::be16(m + 4));
      if (!e || !alive(e) || std::memcmp(source->ip, e->ip, 4) != 0) {
        count_drop(DROP_ICMP_NO_ECHO);
        return NO_CODE;
      }
      std::memcpy(e->mac, source->mac, 6);
      timer_remove(netbytes::be16(m + 4));
      report(e->ttl == PLAIN_PING_TTL ? NETCORE_ECHO_REPLY : NETCORE_ECHO_REPLY_TTL, *e);
      forget(e);
      destroy(e);
      return 0;
    }
    case TYPE_UNREACHABLE: {
      if (m[1] != 0 || length < 84) return NO_CODE;
      const WORD id = netbytes::be16(m + 32);
      PendingEcho* e = echo_for(id);
      if (!e || !alive(e)) return NO_CODE;
      timer_remove(id);
      report_router(NETCORE_ECHO_UNREACHABLE, *source, e->context);
      forget(e);
      destroy(e);
      return 0;
    }
    case TYPE_TIME_EXCEEDED: {
      if (m[1] != 0 || length <= 35) return NO_CODE;
      PendingEcho* e = echo_for(netbytes::be16(m + 32));
      if (!e || !alive(e)) return NO_CODE;
      e->ttl_exceeded = 1;
      report_router(NETCORE_ECHO_TTL_EXCEEDED, *source, e->context);
      return 0;
    }
    default:
      return NO_CODE;
  }
}

LONG echo_request(BYTE* address10, BYTE ttl, WORD timeout_ms, DWORD context) {
  if (!address10 || !layer_at(LAYER_ICMP)) return -1;
  auto* e = make<PendingEcho>();
  if (!e) return -1;
  std::memcpy(e->mac, address10, 6);
  std::memcpy(e->ip, address10 + 6, 4);
  e->ttl = ttl;
  e->timeout = timeout_ms;
  e->context = context;
  const DWORD ip = host_of(e->ip);
  if (GET_GATE_ADDRESS(ip, address10)) {
    std::memcpy(e->mac, address10, 6);
  } else {
    auto* arp = static_cast<Arp*>(layer_at(LAYER_ARP));
    if (!arp || arp->request(ip) != 0) {
      destroy(e);
      return NETCORE_ERR_NO_MAC;
    }
    e->waiting_for_arp = 1;
  }
  WORD id = static_cast<WORD>(GetTickCount());
  int tries = 0;
  while (tries < ID_TRIES && !timer_add(id, timeout_ms, on_echo_timer, e)) {
    ++tries;
    id = static_cast<WORD>(id + 1);
  }
  if (tries == ID_TRIES) {
    destroy(e);
    return -1;
  }
  remember(e);
  if (!zero_mac(e->mac)) {
    if (send_echo(id, *e) != 0) {
      timer_remove(id);
      forget(e);
      destroy(e);
      return -1;
    }
  }
  return 0;
}

}  // namespace netcore

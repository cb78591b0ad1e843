// A recorded agent for snmpsim, written from a table: the system group (MIB-II's three texts and
// sysServices only for a MIB-II agent), the interfaces, the address translation, IP address and EGP
// neighbour tables, the ICMP, TCP, UDP and SNMP scalars. Objects only MIB-II has are left out of a
// MIB-I agent. Writable objects carry the writecache variation, so sets change what the agent serves.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sim/records.h"

namespace sim::records::mib2 {

inline constexpr const char* SYS_DESCR = "Recorded agent";
inline constexpr const char* SYS_OBJECT = "1.3.6.1.4.1.52.3.9";

using Ip = std::array<unsigned, 4>;
using Mac = std::array<unsigned, 6>;

struct Interface {
  unsigned index;
  std::string descr;
  std::vector<unsigned> phys = {};  // its MAC address; empty: 02:00:4C:00:00:<index>
  unsigned type = 6;                // ifType
};

struct AtRow {
  unsigned if_index;
  Mac mac;
  Ip ip;
};

struct Neighbour {
  Ip addr;
  int state;
  unsigned as, in_msgs, in_errs, out_msgs, out_errs, in_err_msgs, out_err_msgs, ups, downs, hello, poll;
  int mode;     // 1 active, 2 passive
  int trigger;  // egpNeighEventTrigger: 1 start, 2 stop
  bool writable = true;  // false: the agent refuses sets of the trigger
};

struct Route {
  Ip dest, next_hop, mask;
  unsigned if_index;
  int type;  // 3 direct, 4 indirect
};

struct NetToMedia {
  unsigned if_index;
  Mac mac;
  Ip ip;
  int type = 3;  // 3 dynamic
};

struct TcpConnection {
  int state;  // 2 listen, 5 established
  Ip local;
  unsigned local_port;
  Ip remote;
  unsigned remote_port;
};

struct UdpListener {
  Ip local;
  unsigned port;
};

struct Agent {
  bool mib2 = true;
  std::vector<Interface> interfaces = {{1, "lo"}, {2, "eth0"}};
  int if_number = -1;  // ifNumber served; -1: the number of interfaces
  std::vector<AtRow> at;
  std::vector<Ip> addresses = {{127, 0, 0, 1}};  // ipAddrTable, on interface 1
  Ip address_mask = {255, 0, 0, 0};
  int tcp_rto = 4;
  bool egp = false;
  unsigned egp_as = 0;
  std::array<unsigned, 4> egp_counters{};  // egpInMsgs, egpInErrors, egpOutMsgs, egpOutErrors
  std::vector<Neighbour> neighbours;
  // Tables served only when given.
  std::vector<Route> routes;
  std::vector<NetToMedia> net_to_media;  // none: one probe row on 127.0.0.1
  std::vector<TcpConnection> connections;
  std::vector<UdpListener> listeners;
  std::string contact = "ops desk", name = "recorded", location = "rack 3";
  std::string descr = SYS_DESCR, object = SYS_OBJECT;
};

inline constexpr unsigned SYS_UPTIME = 8640000 * 2 + 360000 * 3 + 6000 * 4 + 100 * 5 + 6;  // 2 days 03:04:05.06

inline std::string dotted_ip(const Ip& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}


// The snmprec text of the agent, lines in OID order.
inline Recording records(const Agent& a) {
  Recording rec;
  auto add = [&](const std::string& oid, const std::string& rest) { rec.add("1.3.6.1.2.1." + oid, rest); };
  auto n = [](unsigned v) { return std::to_string(v); };
  add("1.1.0", "4|" + a.descr);
  add("1.2.0", "6|" + a.object);
  add("1.3.0", "67|" + n(SYS_UPTIME));
  if (a.mib2) {
    add("1.4.0", "4:writecache|value=" + a.contact);
    add("1.5.0", "4:writecache|value=" + a.name);
    add("1.6.0", "4:writecache|value=" + a.location);
    add("1.7.0", "2|72");
  }
  add("2.1.0", "2|" + std::to_string(a.if_number < 0 ? static_cast<int>(a.interfaces.size()) : a.if_number));
  for (const Interface& i : a.interfaces) {
    const std::string x = "." + n(i.index);
    add("2.2.1.1" + x, "2|" + n(i.index));
    add("2.2.1.2" + x, "4|" + i.descr);
    add("2.2.1.3" + x, "2|" + n(i.type));
    add("2.2.1.4" + x, "2|1500");
    add("2.2.1.5" + x, "66|10000000");
    add("2.2.1.6" + x, "4x|" + (i.phys.empty() ? hex_octets(Mac{0x02, 0, 0x4c, 0, 0, i.index & 0xFF}) : hex_octets(i.phys)));
    add("2.2.1.7" + x, "2:writecache|value=1");
    add("2.2.1.8" + x, "2|1");
    add("2.2.1.9" + x, "67|100");
    for (unsigned c = 10; c <= 20; ++c) add("2.2.1." + n(c) + x, "65|" + n(1000 * i.index + c));
    add("2.2.1.21" + x, "66|0");
    if (a.mib2) add("2.2.1.22" + x, "6|0.0");
  }
  for (const AtRow& r : a.at) {
    const std::string x = "." + n(r.if_index) + ".1." + dotted_ip(r.ip);
    add("3.1.1.1" + x, "2|" + n(r.if_index));
    add("3.1.1.2" + x, "4x|" + hex_octets(r.mac));
    add("3.1.1.3" + x, "64x|" + hex_octets(r.ip));
  }
  add("4.1.0", "2|2");
  add("4.2.0", "2:writecache|value=64");
  for (unsigned c = 3; c <= 19; ++c) add("4." + n(c) + ".0", (c == 13 ? "2|" : "65|") + n(c));
  for (const Ip& ip : a.addresses) {
    const std::string x = "." + dotted_ip(ip);
    add("4.20.1.1" + x, "64x|" + hex_octets(ip));
    add("4.20.1.2" + x, "2|1");
    add("4.20.1.3" + x, "64x|" + hex_octets(a.address_mask));
    add("4.20.1.4" + x, "2|1");
    if (a.mib2) add("4.20.1.5" + x, "2|65535");
  }
  for (const Route& r : a.routes) {
    const std::string x = "." + dotted_ip(r.dest);
    add("4.21.1.1" + x, "64x|" + hex_octets(r.dest));
    add("4.21.1.2" + x, "2:writecache|value=" + n(r.if_index));
    add("4.21.1.3" + x, "2:writecache|value=" + std::string(r.type == 3 ? "0" : "1"));
    for (unsigned c : {4u, 5u, 6u, 12u}) add("4.21.1." + n(c) + x, "2|-1");
    add("4.21.1.7" + x, "64x|" + hex_octets(r.next_hop));
    add("4.21.1.8" + x, "2:writecache|value=" + std::to_string(r.type));
    add("4.21.1.9" + x, "2|" + std::string(r.type == 3 ? "2" : "3"));
    add("4.21.1.10" + x, "2|" + std::string(r.type == 3 ? "0" : "120"));
    add("4.21.1.11" + x, "64x|" + hex_octets(r.mask));
    if (a.mib2) add("4.21.1.13" + x, "6|0.0");
  }
  // ipNetToMediaTable; without rows one row whose probe answers (a MIB-I agent still keeps item 710 grayed).
  if (a.net_to_media.empty()) add("4.22.1.1.1.127.0.0.1", "2|1");
  for (const NetToMedia& m : a.net_to_media) {
    const std::string x = "." + n(m.if_index) + "." + dotted_ip(m.ip);
    add("4.22.1.1" + x, "2|" + n(m.if_index));
    add("4.22.1.2" + x, "4x|" + hex_octets(m.mac));
    add("4.22.1.3" + x, "64x|" + hex_octets(m.ip));
    add("4.22.1.4" + x, "2:writecache|value=" + std::to_string(m.type));
  }
  for (unsigned c = 1; c <= 26; ++c) add("5." + n(c) + ".0", "65|" + n(c));
  add("6.1.0", "2|" + std::to_string(a.tcp_rto));
  add("6.2.0", "2|200");
  add("6.3.0", "2|120000");
  add("6.4.0", "2|-1");
  for (unsigned c = 5; c <= 12; ++c) add("6." + n(c) + ".0", (c == 9 ? "66|0" : "65|" + n(c)));
  if (a.mib2) {
    add("6.14.0", "65|14");
    add("6.15.0", "65|15");
  }
  for (const TcpConnection& t : a.connections) {
    const std::string x = "." + dotted_ip(t.local) + "." + n(t.local_port) + "." + dotted_ip(t.remote) + "." + n(t.remote_port);
    add("6.13.1.1" + x, "2|" + std::to_string(t.state));
    add("6.13.1.2" + x, "64x|" + hex_octets(t.local));
    add("6.13.1.3" + x, "2|" + n(t.local_port));
    add("6.13.1.4" + x, "64x|" + hex_octets(t.remote));
    add("6.13.1.5" + x, "2|" + n(t.remote_port));
  }
  for (unsigned c = 1; c <= 4; ++c) add("7." + n(c) + ".0", "65|" + n(c));
  for (const UdpListener& u : a.listeners) {
    const std::string x = "." + dotted_ip(u.local) + "." + n(u.port);
    add("7.5.1.1" + x, "64x|" + hex_octets(u.local));
    add("7.5.1.2" + x, "2|" + n(u.port));
  }
  if (a.egp) {
    for (unsigned c = 1; c <= 4; ++c) add("8." + n(c) + ".0", "65|" + n(a.egp_counters[c - 1]));
    for (const Neighbour& g : a.neighbours) {
      const std::string x = "." + dotted_ip(g.addr);
      add("8.5.1.1" + x, "2|" + std::to_string(g.state));
      add("8.5.1.2" + x, "64x|" + hex_octets(g.addr));
      const unsigned values[] = {g.as, g.in_msgs, g.in_errs, g.out_msgs, g.out_errs, g.in_err_msgs, g.out_err_msgs,
                                 g.ups, g.downs, g.hello, g.poll};
      for (unsigned c = 3; c <= 13; ++c) add("8.5.1." + n(c) + x, (c == 3 || c >= 12 ? "2|" : "65|") + n(values[c - 3]));
      add("8.5.1.14" + x, "2|" + std::to_string(g.mode));
      add("8.5.1.15" + x, (g.writable ? "2:writecache|value=" : "2|") + std::to_string(g.trigger));
    }
    add("8.6.0", "2|" + n(a.egp_as));
  }
  for (unsigned c = 1; c <= 29; ++c)
    if (c != 7 && c != 23) add("11." + n(c) + ".0", "65|" + n(c));
  if (a.mib2) add("11.30.0", "2:writecache|value=2");
  return rec;
}

inline std::string recording(const Agent& a) { return records(a).text(); }

}  // namespace sim::records::mib2

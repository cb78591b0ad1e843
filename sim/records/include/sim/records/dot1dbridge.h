// A recorded bridge for snmpsim: the system group, a chassis table naming one bridge and one agent
// component under the recording's community, dot1dBase, dot1dStp with its port table, dot1dTp with
// learned addresses, dot1dStatic, and the maker's protocol, date and time objects. The writable
// objects carry the writecache variation, so sets change what the agent serves.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "sim/records.h"

namespace sim::records::dot1dbridge {

inline std::string hex_of(const std::vector<unsigned>& octets) { return hex_octets(octets); }

inline std::string dotted(const std::vector<unsigned>& octets) {
  std::string out;
  for (unsigned o : octets) out += "." + std::to_string(o);
  return out;
}

struct StaticRow {
  std::vector<unsigned> mac;
  unsigned receive_port;
  std::vector<unsigned> mask;  // octets, printable ones other than ",", "=" and ":"
  int status;                  // 2 invalid (a row the test may bring to life), 3 permanent, 4 static, 5 dynamic
};

struct LearnedRow {
  std::vector<unsigned> mac;
  unsigned port;
  int status;  // 3 learned, 4 self
};

struct Bridge {
  int ports = 2;
  bool protocol_object = true;   // mvBridgeStpProtocolSpec served
  std::string date = "123126";   // deviceDate
  std::string time = "131041";   // deviceTime
  unsigned time_since_change = 1550;
  std::vector<StaticRow> statics;
  std::vector<LearnedRow> learned;
  std::set<std::string> refused;  // objects (dotted OIDs) whose sets the agent refuses
};

inline const std::vector<unsigned> BRIDGE_MAC = {0x00, 0x00, 0xa2, 0x0b, 0xc4, 0x01};
inline const std::vector<unsigned> ROOT_MAC = {0x00, 0x00, 0xa2, 0x01, 0x02, 0x03};

// The snmprec text of the bridge, lines in OID order.
inline Recording records(const Bridge& b, const std::string& community) {
  Recording rec;
  auto add = [&](const std::string& oid, const std::string& rest) { rec.add(oid, rest); };
  // A writable object: its current value kept by writecache; a refused one answers wrongValue to any set.
  auto writable = [&](const std::string& oid, const std::string& tag, const std::string& value) {
    const std::string refuse = b.refused.count(oid) ? ",vlist=gt:-1:wrongvalue:lt:0:wrongvalue" : "";
    add(oid, tag + ":writecache|value=" + value + refuse);
  };
  add("1.3.6.1.2.1.1.1.0", "4|Recorded bridge of " + std::to_string(b.ports) + " ports");
  add("1.3.6.1.2.1.1.2.0", "6|1.3.6.1.4.1.52.3.5");
  add("1.3.6.1.2.1.1.5.0", "4|bridge" + std::to_string(b.ports));
  add("1.3.6.1.2.1.1.6.0", "4|lab");
  add("1.3.6.1.2.1.2.2.1.6.1", "4x|" + hex_of(BRIDGE_MAC));
  add("1.3.6.1.2.1.4.20.1.2.10.79.0.1", "2|1");
  // The chassis: component 1 a bridge, 2 the agent, both under this community.
  for (unsigned c : {1u, 2u}) {
    const std::string i = ".1." + std::to_string(c);
    add("1.3.6.1.4.1.52.4.1.1.2.6.1.1" + i, "2|" + std::to_string(c));
    add("1.3.6.1.4.1.52.4.1.1.2.6.1.2" + i, c == 1 ? "2|4" : "2|7");
    add("1.3.6.1.4.1.52.4.1.1.2.6.1.5" + i, "4|" + community);
  }
  add("1.3.6.1.2.1.17.1.1.0", "4x|" + hex_of(BRIDGE_MAC));
  add("1.3.6.1.2.1.17.1.2.0", "2|" + std::to_string(b.ports));
  add("1.3.6.1.2.1.17.1.3.0", "2|2");
  std::vector<unsigned> root_id = {0x80, 0x00};
  root_id.insert(root_id.end(), ROOT_MAC.begin(), ROOT_MAC.end());
  std::vector<unsigned> own_id = {0x80, 0x00};
  own_id.insert(own_id.end(), BRIDGE_MAC.begin(), BRIDGE_MAC.end());
  add("1.3.6.1.2.1.17.2.1.0", "2|3");
  writable("1.3.6.1.2.1.17.2.2.0", "2", "32768");
  add("1.3.6.1.2.1.17.2.3.0", "67|" + std::to_string(b.time_since_change));
  add("1.3.6.1.2.1.17.2.4.0", "65|7");
  add("1.3.6.1.2.1.17.2.5.0", "4x|" + hex_of(root_id));
  add("1.3.6.1.2.1.17.2.6.0", "2|19");
  add("1.3.6.1.2.1.17.2.7.0", "2|1");
  add("1.3.6.1.2.1.17.2.8.0", "2|2000");
  add("1.3.6.1.2.1.17.2.9.0", "2|200");
  add("1.3.6.1.2.1.17.2.10.0", "2|100");
  add("1.3.6.1.2.1.17.2.11.0", "2|1500");
  writable("1.3.6.1.2.1.17.2.12.0", "2", "2000");
  writable("1.3.6.1.2.1.17.2.13.0", "2", "200");
  writable("1.3.6.1.2.1.17.2.14.0", "2", "1500");
  for (int n = 1; n <= b.ports; ++n) {
    const std::string p = "." + std::to_string(n);
    add("1.3.6.1.2.1.17.2.15.1.1" + p, "2|" + std::to_string(n));
    writable("1.3.6.1.2.1.17.2.15.1.2" + p, "2", std::to_string(128 + n % 16));
    add("1.3.6.1.2.1.17.2.15.1.3" + p, "2|5");
    add("1.3.6.1.2.1.17.2.15.1.4" + p, "2|1");
    writable("1.3.6.1.2.1.17.2.15.1.5" + p, "2", std::to_string(100 + n));
    add("1.3.6.1.2.1.17.2.15.1.6" + p, "4x|" + hex_of(root_id));
    add("1.3.6.1.2.1.17.2.15.1.7" + p, "2|" + std::to_string(10 * n));
    add("1.3.6.1.2.1.17.2.15.1.8" + p, "4x|" + hex_of(n == 1 ? root_id : own_id));
    add("1.3.6.1.2.1.17.2.15.1.9" + p, "4x|" + hex_of({0x80, static_cast<unsigned>(n)}));
    add("1.3.6.1.2.1.17.2.15.1.10" + p, "65|1");
  }
  add("1.3.6.1.2.1.17.4.1.0", "65|0");
  writable("1.3.6.1.2.1.17.4.2.0", "2", "300");
  for (const LearnedRow& r : b.learned) {
    const std::string i = dotted(r.mac);
    add("1.3.6.1.2.1.17.4.3.1.1" + i, "4x|" + hex_of(r.mac));
    add("1.3.6.1.2.1.17.4.3.1.2" + i, "2|" + std::to_string(r.port));
    add("1.3.6.1.2.1.17.4.3.1.3" + i, "2|" + std::to_string(r.status));
  }
  for (const StaticRow& r : b.statics) {
    const std::string i = dotted(r.mac) + "." + std::to_string(r.receive_port);
    add("1.3.6.1.2.1.17.5.1.1.1" + i, "4x|" + hex_of(r.mac));
    add("1.3.6.1.2.1.17.5.1.1.2" + i, "2|" + std::to_string(r.receive_port));
    // writecache serves its first value as text: the recorded masks are printable octets.
    writable("1.3.6.1.2.1.17.5.1.1.3" + i, "4", std::string(r.mask.begin(), r.mask.end()));
    writable("1.3.6.1.2.1.17.5.1.1.4" + i, "2", std::to_string(r.status));
  }
  if (b.protocol_object) writable("1.3.6.1.4.1.52.99.8.2.0", "2", "3");
  add("1.3.6.1.4.1.52.99.5.3.0", "4|" + b.date);
  add("1.3.6.1.4.1.52.99.5.4.0", "4|" + b.time);
  return rec;
}

inline std::string recording(const Bridge& b, const std::string& community) { return records(b, community).text(); }

}  // namespace sim::records::dot1dbridge

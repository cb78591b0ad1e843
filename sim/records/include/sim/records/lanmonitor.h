// A recorded LAN monitor: a small system group, a chassis naming the LAN monitor and the agent under
// the recording's community, the agent's clock, and the poll table whose rows name a destination and
// the station that owns it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sim/records.h"

namespace sim::records::lanmonitor {

inline const std::string POLL = "1.3.6.1.4.1.52.99.11.";

inline std::string dotted(const std::array<unsigned, 4>& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

// One poll-table entry as the agent holds it.
struct Entry {
  std::array<unsigned, 4> destination;
  std::array<unsigned, 4> owner;
  int type;       // 1 other, 2 invalid, 3 activate, 4 suspend
  int status;     // 1 inactive, 2 active, 3 lost contact, 4 alarm, 5 general failure
  int protocol;   // 1 ping, 2 SNMP
  unsigned contact = 0, alarm = 0;  // sysUpTime hundredths
  bool refuse_sets = false;
};

inline std::string instance_of(const Entry& e) { return "." + dotted(e.destination) + "." + dotted(e.owner); }

// The recording: system group, a chassis naming the LAN monitor (type 11, code 7) and the agent (type
// 7, code 2), the agent's clock (12/31/26 13:10:41, up 5000 s) and the poll table.
inline Recording records(const std::vector<Entry>& entries, const std::string& community) {
  Recording rec;
  rec.add("1.3.6.1.2.1.1.1.0", "4|Recorded LAN monitor");
  rec.add("1.3.6.1.2.1.1.2.0", "6|1.3.6.1.4.1.52.3.9");
  rec.add("1.3.6.1.2.1.1.3.0", "67|500000");
  rec.add("1.3.6.1.2.1.1.5.0", "4|monitor1");
  rec.add("1.3.6.1.2.1.1.6.0", "4|lab");
  rec.add("1.3.6.1.2.1.2.2.1.6.1", "4x|0000a20bc409");
  for (unsigned c : {1u, 2u}) {
    const std::string i = ".1." + std::to_string(c);
    rec.add("1.3.6.1.4.1.52.4.1.1.2.6.1.1" + i, "2|" + std::to_string(c));
    rec.add("1.3.6.1.4.1.52.4.1.1.2.6.1.2" + i, c == 1 ? "2|11" : "2|7");
    rec.add("1.3.6.1.4.1.52.4.1.1.2.6.1.5" + i, "4|" + community);
  }
  rec.add("1.3.6.1.4.1.52.99.5.3.0", "4|123126");
  rec.add("1.3.6.1.4.1.52.99.5.4.0", "4|131041");
  for (const Entry& e : entries) {
    const std::string i = instance_of(e);
    // The writable columns keep what is set (writecache); a refusing entry refuses every set of its type.
    auto writable = [&](const std::string& column, const std::string& tag, const std::string& value) {
      rec.add(POLL + column + i, tag + ":writecache|value=" + value);
    };
    writable("1", "2", "2");
    writable("2", "2", "30");
    writable("3", "4", "public");
    rec.add(POLL + "4" + i, "64|" + dotted(e.destination));
    writable("5", "2", "60");
    rec.add(POLL + "6" + i, "67|" + std::to_string(e.alarm));
    rec.add(POLL + "7" + i, "67|" + std::to_string(e.contact));
    rec.add(POLL + "8" + i, "4x|" + hex_octets(e.owner));  // the owner's four octets
    writable("9", "2", std::to_string(e.protocol));
    writable("10", "2", "3");
    rec.add(POLL + "11" + i, "2|" + std::to_string(e.status));
    writable("12", "64", "10.79.0.2");
    writable("13", "4", "public");
    writable("14", "2", std::to_string(e.type) + (e.refuse_sets ? ",vlist=gt:-1:wrongvalue:lt:0:wrongvalue" : ""));
  }
  return rec;
}

inline std::string recording(const std::vector<Entry>& entries, const std::string& community) {
  return records(entries, community).text();
}

}  // namespace sim::records::lanmonitor

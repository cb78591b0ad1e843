// A recorded 12/24-port repeater for snmpsim, written from a table: a small system group for the title
// strip, the chassis tables CMTYREFS walks (a repeater component and the agent), the port count, the
// lock state, the source-address table and per port (group 1) its name, type, states and counters. The names, the administrative
// states and the lock carry the writecache variation, so SETs change what the agent serves.
#pragma once

#include <string>
#include <vector>

#include "sim/records.h"

namespace sim::records::repeater24 {

struct Port {
  int admin = 2;    // 1 off, 2 on
  int link = 2;     // 1 no link, 2 link
  int segment = 1;  // 2 segmented
  unsigned packet_rate = 0, error_rate = 0;  // per second, 0: the counter stands
  bool writable = true;  // false: the agent refuses sets of the administrative state
  int type = 1;          // -1: not served
};

struct Source {
  std::string oid_suffix;  // the address as six decimal sub-identifiers, ".a.b.c.d.e.f"
  int port;
};

struct Repeater {
  std::vector<Port> ports;
  int lock = 1;  // 2 locked
  std::vector<Source> sources;  // the source-address table: where each address was seen
  bool repeater_community = true;  // the repeater component names its community
};

inline constexpr const char* COMMUNITY = "oskasim";
inline const std::string MORVA = "1.3.6.1.4.1.52.";

inline Recording records(const Repeater& r) {
  Recording rec;
  auto add = [&](const std::string& oid, const std::string& rest) { rec.add(oid, rest); };
  auto writable = [&](const std::string& oid, const std::string& value, bool refuse = false) {
    add(oid, "2:writecache|value=" + value + (refuse ? ",vlist=gt:-1:wrongvalue:lt:0:wrongvalue" : ""));
  };
  add("1.3.6.1.2.1.1.1.0", "4|Recorded repeater");
  add("1.3.6.1.2.1.1.2.0", "6|1.3.6.1.4.1.52.3.7");
  add("1.3.6.1.2.1.1.5.0", "4|rep24");
  add("1.3.6.1.2.1.1.6.0", "4|lab");
  add("1.3.6.1.2.1.2.2.1.6.1", "4x|0000a20b7702");
  add("1.3.6.1.2.1.4.20.1.2.10.79.0.1", "2|1");
  // The chassis: component 1 the repeater, 2 the agent; the repeater reads as channel A.
  for (unsigned c : {1u, 2u}) {
    const std::string i = ".1." + std::to_string(c);
    add(MORVA + "4.1.1.2.6.1.1" + i, "2|" + std::to_string(c));
    add(MORVA + "4.1.1.2.6.1.2" + i, c == 1 ? "2|2" : "2|7");
    if (c != 1 || r.repeater_community) add(MORVA + "4.1.1.2.6.1.5" + i, std::string("4|") + COMMUNITY);
  }
  add(MORVA + "1.2.1.1.2.0", "2|" + std::to_string(r.ports.size()));
  writable(MORVA + "1.2.2.5.1.0", std::to_string(r.lock));
  for (const Source& src : r.sources) add(MORVA + "1.2.2.5.2" + src.oid_suffix, "2|" + std::to_string(src.port));
  for (size_t p = 1; p <= r.ports.size(); ++p) {
    const Port& port = r.ports[p - 1];
    const std::string i = ".1." + std::to_string(p);
    add(MORVA + "1.2.2.4.1.2" + i, "4:writecache|value=port" + std::to_string(p));
    writable(MORVA + "1.2.2.4.1.3" + i, std::to_string(port.admin), !port.writable);
    if (port.type >= 0) add(MORVA + "1.2.2.4.1.4" + i, "2|" + std::to_string(port.type));
    add(MORVA + "1.2.2.4.2.2" + i, "2|" + std::to_string(port.link));
    add(MORVA + "1.2.2.4.2.3" + i, "2|" + std::to_string(port.segment));
    auto counter = [&](const std::string& column, unsigned rate) {
      add(MORVA + "1.2.2.4.2." + column + i, rate ? "65:numeric|min=0,initial=0,rate=" + std::to_string(rate) : "65|0");
    };
    counter("4", port.packet_rate);
    counter("9", port.error_rate);
    for (int column : {6, 8, 10, 11, 12}) counter(std::to_string(column), 0);
  }
  return rec;
}

inline std::string recording(const Repeater& r) { return records(r).text(); }

}  // namespace sim::records::repeater24

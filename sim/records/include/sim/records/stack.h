// A recorded stack of hubs for snmpsim, written from a table: a small system group for the title
// strip, the chassis tables CMTYREFS walks (a repeater component and the agent, the slots naming each
// hub's module type), the board map, and per hub its name and port count and per port its states,
// name, type and counters. The board map, the hub and port names, the administrative states, the
// ports-enable object and the counters carry the writecache variation, so SETs change what the agent
// serves.
#pragma once

#include <string>
#include <vector>

#include "sim/records.h"

namespace sim::records::stack {

struct Port {
  int admin = 2;    // 1 off, 2 on
  int link = 2;     // 1 no link, 2 link
  int segment = 1;  // 2 segmented
  unsigned packets = 0, errors = 0, bytes = 0;
  unsigned packet_rate = 0, error_rate = 0, crc_rate = 0, byte_rate = 0;  // per second, 0: the counter stands
  int type = 1;  // -1: not served
  bool writable = true;  // false: the agent refuses sets of the administrative state
};

struct Hub {
  std::string name;
  unsigned type = 7;  // last sub-identifier of the slot's module type
  bool count_served = true;  // false: the agent has no port count for the hub
  std::vector<Port> ports;
};

struct Stack {
  int map = -1;  // -1: one bit per hub
  std::vector<Hub> hubs;
  int repeater_type = 2;  // the chassis component type of the repeater (2; 16 is no type CMTYREFS knows)
};

inline constexpr const char* COMMUNITY = "towrsim";
inline constexpr const char* DESCR = "Recorded hub stack";
inline const std::string MORVA = "1.3.6.1.4.1.52.";

inline Recording records(const Stack& st) {
  Recording rec;
  auto add = [&](const std::string& oid, const std::string& rest) { rec.add(oid, rest); };
  auto writable = [&](const std::string& oid, const std::string& tag, const std::string& value, bool refuse = false) {
    add(oid, tag + ":writecache|value=" + value + (refuse ? ",vlist=gt:-1:wrongvalue:lt:0:wrongvalue" : ""));
  };
  add("1.3.6.1.2.1.1.1.0", std::string("4|") + DESCR);
  add("1.3.6.1.2.1.1.2.0", "6|1.3.6.1.4.1.52.3.9");
  add("1.3.6.1.2.1.1.5.0", "4|stack");
  add("1.3.6.1.2.1.1.6.0", "4|lab");
  add("1.3.6.1.2.1.2.2.1.6.1", "4x|0000a20b7701");
  add("1.3.6.1.2.1.4.20.1.2.10.79.0.1", "2|1");
  // The chassis: component 1 the repeater, 2 the agent; the slots belong to the agent's component, so
  // the repeater reads as channel A.
  for (unsigned c : {1u, 2u}) {
    const std::string i = ".1." + std::to_string(c);
    add(MORVA + "4.1.1.2.6.1.1" + i, "2|" + std::to_string(c));
    add(MORVA + "4.1.1.2.6.1.2" + i, c == 1 ? "2|" + std::to_string(st.repeater_type) : "2|7");
    add(MORVA + "4.1.1.2.6.1.5" + i, std::string("4|") + COMMUNITY);
  }
  int map = 0;
  for (size_t k = 1; k <= st.hubs.size(); ++k) {
    const Hub& hub = st.hubs[k - 1];
    const std::string h = "." + std::to_string(k);
    map |= 1 << (k - 1);
    add(MORVA + "4.1.1.2.5.1.1" + h + ".1", "2|" + std::to_string(k));
    add(MORVA + "4.1.1.2.5.1.2" + h + ".1", "2|2");
    add(MORVA + "4.1.1.2.5.1.4" + h + ".1", "6|1.3.6.1.4.1.52.3.9.2." + std::to_string(hub.type));
    writable(MORVA + "1.2.2.3.1.2" + h, "4", hub.name);
    if (hub.count_served) add(MORVA + "1.2.2.3.1.4" + h, "2|" + std::to_string(hub.ports.size()));
    writable(MORVA + "1.2.2.3.1.5" + h, "2", "1");
    for (size_t p = 1; p <= hub.ports.size(); ++p) {
      const Port& port = hub.ports[p - 1];
      const std::string i = h + "." + std::to_string(p);
      writable(MORVA + "1.2.2.4.1.2" + i, "4", "port" + std::to_string(p));
      writable(MORVA + "1.2.2.4.1.3" + i, "2", std::to_string(port.admin), !port.writable);
      if (port.type >= 0) add(MORVA + "1.2.2.4.1.4" + i, "2|" + std::to_string(port.type));
      writable(MORVA + "1.2.2.4.2.2" + i, "2", std::to_string(port.link));
      writable(MORVA + "1.2.2.4.2.3" + i, "2", std::to_string(port.segment));
      // A counter with a rate counts up with the agent's clock (snmpsim's numeric variation).
      auto counter = [&](const std::string& column, unsigned value, unsigned rate) {
        add(MORVA + "1.2.2.4.2." + column + i,
            rate ? "65:numeric|min=0,initial=" + std::to_string(value) + ",rate=" + std::to_string(rate) : "65|" + std::to_string(value));
      };
      counter("4", port.packets, port.packet_rate);
      counter("8", port.bytes, port.byte_rate);
      counter("9", port.errors, port.error_rate);
      counter("11", 0, port.crc_rate);
      for (int column : {6, 10, 12, 18, 19, 20, 21, 22, 23, 24}) add(MORVA + "1.2.2.4.2." + std::to_string(column) + i, "65|0");
    }
  }
  writable(MORVA + "1.2.1.1.4.0", "2", std::to_string(st.map < 0 ? map : st.map));
  return rec;
}

inline std::string recording(const Stack& st) { return records(st).text(); }

}  // namespace sim::records::stack

// A token-ring chassis: the system group, the chassis components (the agent, answering for the
// chassis, and the MAU), the device's date and time, the slot table with each board's module type,
// the station table naming the management board's slot, and per token-ring board its backplane
// connections, its port group (counts, speed, name, mode) and each port's states and mapped station. The date, time,
// backplane connections, port and board switches, board name and mode carry the writecache variation,
// so SETs change what the agent serves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/records.h"
#include "sim/records/tokenring.h"

namespace sim::records::tokenring_chassis {

using tokenring::Port;
using tokenring::RingPort;

struct Board {
  int slot;
  unsigned type;                // chSlotModuleType's last sub-identifier
  std::vector<Port> ports;      // station ports
  std::vector<RingPort> rings;  // ring ports, after the station ports
  unsigned speed = 16;
  unsigned left = 1, right = 1, bypass = 1;  // backplane: 2 connected / bypassed, 1 not
  std::string name = "";
  unsigned mode = 1;         // 1 management, 2 automatic
  unsigned speed_fault = 1;  // 1 none
};

struct Chassis {
  std::string name = "ring-chassis-3";
  std::string date = "123126", time = "235900";  // device form: MMDDYY, HHMMSS
  std::vector<Board> boards;
  int management_slot = 1;
  uint8_t mac[6] = {0x00, 0x00, 0xa2, 0xc4, 0x1e, 0x08};  // the agent's address, the station table's row of the agent
};

inline const std::string TR = tokenring::TR;

// A chassis in service: the management board in slot 1, two 12-port boards joined on the backplane
// in slots 2 and 3, a bypassed 8-port board in slot 5.
inline Chassis in_service() {
  Chassis c;
  Board mgmt{1, 184, {}, {}, 16, 1, 2, 1, "management"};
  Board a{2, 50, std::vector<Port>(12, Port{2, 2}), {{2, 3, 2}, {2, 3, 2}}, 16, 2, 2, 1, "floor 1"};
  a.ports[3] = {2, 1};
  a.ports[7] = {1, 1};
  Board b{3, 51, std::vector<Port>(12, Port{2, 2}), {{2, 1, 3}, {1, 1, 1}}, 16, 1, 2, 1, "floor 2"};
  Board d{5, 52, std::vector<Port>(8, Port{2, 2}), {{2, 3, 2}, {2, 3, 2}}, 4, 1, 1, 2, "lab"};
  d.mode = 2;
  d.speed_fault = 2;
  c.boards = {mgmt, a, b, d};
  return c;
}

inline Recording records(const Chassis& c, const std::string& community) {
  Recording rec;
  auto add = [&](const std::string& oid, const std::string& rest) { rec.add(oid, rest); };
  auto writable = [&](const std::string& oid, const std::string& tag, const std::string& value) {
    add(oid, tag + ":writecache|value=" + value);
  };
  add("1.3.6.1.2.1.1.1.0", "4|Recorded token-ring chassis");
  add("1.3.6.1.2.1.1.2.0", "6|1.3.6.1.4.1.52.3.21");
  add("1.3.6.1.2.1.1.3.0", "67|8640000");
  add("1.3.6.1.2.1.1.5.0", "4|" + c.name);
  add("1.3.6.1.2.1.1.6.0", "4|lab");
  add("1.3.6.1.2.1.2.2.1.6.1", "4x|" + tokenring::mac_hex(c.mac));
  add("1.3.6.1.2.1.4.20.1.2.10.79.0.1", "2|1");
  // Components: 1 the agent (the chassis community), 2 the MAU.
  const unsigned types[] = {7, 3};
  for (unsigned comp = 1; comp <= 2; ++comp) {
    const std::string i = ".1." + std::to_string(comp);
    add("1.3.6.1.4.1.52.4.1.1.2.6.1.1" + i, "2|" + std::to_string(comp));
    add("1.3.6.1.4.1.52.4.1.1.2.6.1.2" + i, "2|" + std::to_string(types[comp - 1]));
    add("1.3.6.1.4.1.52.4.1.1.2.6.1.5" + i, "4|" + community);
  }
  writable(TR + ".5.1.0", "4", c.date);
  writable(TR + ".5.2.0", "4", c.time);
  writable(TR + ".9.1.0", "2", "1");
  std::string mac_instance;
  for (uint8_t b : c.mac) mac_instance += "." + std::to_string(b);
  add(TR + ".1.5" + mac_instance, "2|" + std::to_string(c.management_slot));
  for (const Board& b : c.boards) {
    const std::string s = "." + std::to_string(b.slot);
    add("1.3.6.1.4.1.52.4.1.1.2.5.1.1" + s + ".1", "2|" + std::to_string(b.slot));
    add("1.3.6.1.4.1.52.4.1.1.2.5.1.4" + s + ".1", "6|1.3.6.1.4.1.52.3.21.2." + std::to_string(b.type));
    writable(TR + ".7.1" + s, "2", std::to_string(b.bypass));
    writable(TR + ".7.2" + s, "2", std::to_string(b.left));
    writable(TR + ".7.3" + s, "2", std::to_string(b.right));
    writable(TR + ".2.1" + s, "2", std::to_string(b.mode));
    writable(TR + ".2.2" + s, "4", b.name);
    add(TR + ".2.3" + s, "2|" + std::to_string(b.rings.size()));
    writable(TR + ".2.4" + s, "2", "1");
    unsigned rings_on = 0, stations_on = 0;
    for (const auto& r : b.rings) rings_on += r.admin == 2;
    for (const auto& p : b.ports) stations_on += p.admin == 2;
    add(TR + ".2.5" + s, "2|" + std::to_string(rings_on));
    add(TR + ".2.6" + s, "2|" + std::to_string(b.speed));
    add(TR + ".2.7" + s, "2|" + std::to_string(b.speed_fault));
    add(TR + ".2.8" + s, "2|" + std::to_string(b.ports.size()));
    writable(TR + ".2.9" + s, "2", "1");
    add(TR + ".2.10" + s, "2|" + std::to_string(stations_on));
    for (size_t p = 1; p <= b.ports.size(); ++p) {
      const std::string i = s + "." + std::to_string(p);
      writable(TR + ".3.1" + i, "2", std::to_string(b.ports[p - 1].admin));
      add(TR + ".3.4" + i, "2|" + std::to_string(b.ports[p - 1].link));
      // The station on a port with a link: 00-00-A2-20-slot-port.
      const uint8_t station[6] = {0x00, 0x00, 0xa2, 0x20, static_cast<uint8_t>(b.slot), static_cast<uint8_t>(p)};
      add(TR + ".3.5" + i, "4x|" + (b.ports[p - 1].link == 2 ? tokenring::mac_hex(station) : std::string("000000000000")));
    }
    for (size_t r = 0; r < b.rings.size(); ++r) {
      const std::string i = s + "." + std::to_string(b.ports.size() + 1 + r);
      writable(TR + ".3.1" + i, "2", std::to_string(b.rings[r].admin));
      add(TR + ".3.3" + i, "2|" + std::to_string(b.rings[r].phantom));
      add(TR + ".3.2" + i, "2|" + std::to_string(b.rings[r].fault));
    }
  }
  return rec;
}

inline std::string recording(const Chassis& c, const std::string& community) { return records(c, community).text(); }

}  // namespace sim::records::tokenring_chassis

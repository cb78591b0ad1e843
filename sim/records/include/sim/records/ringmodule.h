// A recorded token-ring management module for snmpsim, written from a table: the device group
// (device type 187 or 190), a small system group, and the ring's station table indexed by the
// stations' MACs (name, MAC and four numbers a station). The station names carry the writecache
// variation, so SETs change what the agent serves; a station may keep its name.
#pragma once

#include <string>
#include <vector>

#include "sim/records.h"

namespace sim::records::ringmodule {

struct Station {
  std::string mac;   // twelve hex digits
  std::string name;
  bool writable = true;  // false: the agent refuses sets of the name
};

struct RingModule {
  int type = 187;
  std::string name = "ring module";
  std::string mac = "02004c000201";
  std::vector<Station> stations;
};

inline const std::string MORVA = "1.3.6.1.4.1.52.";

// The dotted form of a MAC's twelve hex digits, as an instance.
inline std::string mac_instance(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += "." + std::to_string(std::stoul(hex.substr(i, 2), nullptr, 16));
  return out;
}

inline Recording records(const RingModule& r) {
  Recording rec;
  auto add = [&](const std::string& oid, const std::string& rest) { rec.add(MORVA + oid, rest); };
  rec.add("1.3.6.1.2.1.1.1.0", "4|Recorded token-ring module");
  rec.add("1.3.6.1.2.1.1.5.0", "4|" + r.name);
  rec.add("1.3.6.1.2.1.2.2.1.6.1", "4x|" + r.mac);
  add("1.1.1.1.0", "2|" + std::to_string(r.type));
  add("1.1.1.2.0", "4|" + r.name);
  add("1.1.1.6.0", "4x|" + r.mac);
  for (size_t i = 0; i < r.stations.size(); ++i) {
    const Station& s = r.stations[i];
    const std::string x = mac_instance(s.mac);
    const std::string t = "1.2.2.2.3.2.";
    add(t + "3" + x, (s.writable ? "4:writecache|value=" : "4|") + s.name);
    add(t + "4" + x, "2|" + std::to_string(i + 1));
    add(t + "5" + x, "2|4");
    add(t + "7" + x, "4x|" + s.mac);
    add(t + "9" + x, "2|1");
    add(t + "28" + x, "2|0");
  }
  return rec;
}

inline std::string recording(const RingModule& r) { return records(r).text(); }

}  // namespace sim::records::ringmodule

// A recorded token-ring repeater for snmpsim: the system group and a chassis whose component table
// names the agent (the chassis community) and the MAU component.
#pragma once

#include <string>

#include "snmprec.h"

namespace runa_test {

struct Repeater {
  std::string name = "ring-lab-7";  // sysName
  bool agent_community = true;      // the agent component names its community
};

inline std::string recording(const Repeater& r, const std::string& community) {
  peer_agent::Snmprec rec;
  auto add = [&](const std::string& oid, const std::string& rest) { rec.add(oid, rest); };
  add("1.3.6.1.2.1.1.1.0", "4|Recorded token-ring repeater");
  add("1.3.6.1.2.1.1.2.0", "6|1.3.6.1.4.1.52.3.44");
  add("1.3.6.1.2.1.1.3.0", "67|8640000");
  add("1.3.6.1.2.1.1.4.0", "4|ring admin");
  add("1.3.6.1.2.1.1.5.0", "4|" + r.name);
  add("1.3.6.1.2.1.1.6.0", "4|lab");
  add("1.3.6.1.2.1.1.7.0", "2|2");
  add("1.3.6.1.2.1.2.2.1.6.1", "4x|0000a2c41e07");
  add("1.3.6.1.2.1.4.20.1.2.10.79.0.1", "2|1");
  // Components: 1 the agent, 2 the MAU.
  const unsigned types[] = {7, 3};
  for (unsigned comp = 1; comp <= 2; ++comp) {
    const std::string i = ".1." + std::to_string(comp);
    add("1.3.6.1.4.1.52.4.1.1.2.6.1.1" + i, "2|" + std::to_string(comp));
    add("1.3.6.1.4.1.52.4.1.1.2.6.1.2" + i, "2|" + std::to_string(types[comp - 1]));
    if (comp != 1 || r.agent_community) add("1.3.6.1.4.1.52.4.1.1.2.6.1.5" + i, "4|" + community);
  }
  return rec.text();
}

}  // namespace runa_test

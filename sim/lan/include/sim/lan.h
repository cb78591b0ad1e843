// A simulated LAN: a description of its devices (one line each: name, symbol type, IPv4 and MAC
// address, community, table file) and the simulated SNMP agents it puts on an in-process segment.
// The same description lays out a map of those devices for the platform's map program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/snmpagent.h"
#include "wire/segment.h"

namespace sim {

struct LanDevice {
  std::string name;       // at most 32 characters
  uint16_t symbol = 0;    // the map's symbol type
  std::array<uint8_t, 4> ip{};
  std::array<uint8_t, 6> mac{};
  std::string community;  // the agent's read community, at most 32 characters
  std::string table;      // a plain file name beside the description
};

// Reads a description; on failure `error` says "line N: why" and nothing is returned.
std::optional<std::vector<LanDevice>> parse_lan(std::string_view text, std::string* error);
std::optional<std::vector<LanDevice>> read_lan_file(const std::string& path, std::string* error);

// The devices of a description as agents on a segment. Each agent answers from its table file; its
// sysName.0 is the device's name and ifPhysAddress.1 its MAC address. The device's community reads
// and writes, and so does "private". With a clock, the agents' moving counters move with it.
class SimulatedLan {
 public:
  // `dir` holds the table files; `names` is a MIB seed table for the table files' names ("" for none).
  static std::unique_ptr<SimulatedLan> start(wire::Segment& segment, const std::vector<LanDevice>& devices,
                                             const std::string& dir, const std::string& names, std::string* error,
                                             std::function<uint32_t()> clock = {});
  const std::vector<std::unique_ptr<SnmpAgent>>& agents() const { return m_agents; }

 private:
  std::vector<std::unique_ptr<SnmpAgent>> m_agents;
};

}  // namespace sim

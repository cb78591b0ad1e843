// The table files of a LAN description's devices, written from each device family's objects in
// sim/records (the same code the module tests' recordings come from). Each device's table is named by
// its TABLE column, which names its family: "repeater.tbl" is the Ethernet repeater family.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/lan.h"

namespace sim {

// The families a description may name, as table file names.
std::vector<std::string> table_families();
// The table text of a device of the LAN; nullopt with `error` when its table names no family.
std::optional<std::string> device_table(const LanDevice& device, const std::vector<LanDevice>& lan, std::string* error);
// Writes every device's table into `dir`; two devices naming one table share the first one's.
bool write_tables(const std::vector<LanDevice>& lan, const std::string& dir, std::string* error);

}  // namespace sim

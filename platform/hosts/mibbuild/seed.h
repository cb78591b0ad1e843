// Stand-in for the outside MIB importer: the seed table of MIB objects (dotted OID, name, type,
// access, description) that the MIB database builder turns into the DBMIB database the request
// engine reads. This part parses and checks the table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mibbuild {

inline constexpr size_t MAX_OID_IDS = 47;  // sub-identifiers an OID field holds
inline constexpr size_t MAX_NAME = 63;     // characters of a name

// MIB_DATA_TYPES codes and MIB_INT_FLAGS bits of the database records.
enum MibType : uint16_t {
  TYPE_NONE = 0,
  TYPE_NETWORKADDRESS = 1,
  TYPE_INTEGER = 2,
  TYPE_IPADDRESS = 3,
  TYPE_COUNTER = 4,
  TYPE_GAUGE = 5,
  TYPE_TIMETICKS = 6,
  TYPE_OCTETSTRING = 7,
  TYPE_DISPLAYSTRING = 8,
  TYPE_SEQUENCE = 9,
  TYPE_AGGREGATE = 10,
  TYPE_OBJECTID = 11,
};
enum MibFlags : uint16_t {
  FLAG_READABLE = 1,
  FLAG_WRITABLE = 2,
  FLAG_HAS_PREVIOUS = 16,
  FLAG_HAS_NEXT = 32,
  FLAG_HAS_CHILDREN = 64,
};

struct SeedObject {
  std::vector<uint32_t> oid;
  std::string name;
  uint16_t type = TYPE_NONE;
  uint16_t access = 0;  // FLAG_READABLE and FLAG_WRITABLE
  std::string description;
};

struct SeedTable {
  std::vector<SeedObject> objects;  // in OID order
  std::string error;                // "line N: reason" when the table was refused
};

// Parses a whole table. Lines starting with '#' and empty lines are skipped. The table is refused
// (error set, no objects) at the first malformed line, or when an OID or a name appears twice.
SeedTable parse_seed(std::string_view text);

std::optional<uint16_t> type_code(std::string_view word);
std::optional<std::vector<uint32_t>> parse_oid(std::string_view dotted);

}  // namespace mibbuild

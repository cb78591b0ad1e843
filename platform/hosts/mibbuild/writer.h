// Stand-in for the outside MIB importer: writes a seed table as the DBMIB database (its DBMIB.DBD
// dictionary and the records) through the network-model database library.
#pragma once

#include <string>

#include "seed.h"

namespace mibbuild {

inline constexpr int MIB_RECORD = 10000;
inline constexpr int MIB_DESCRIPTION = 10001;
inline constexpr int MIB_DESCRIPTIONOF = 20001;
inline constexpr size_t MIB_RECORD_SIZE = 278;
inline constexpr size_t DESCRIPTION_PIECE = 65;

// Writes <dir>/dbmib.dbd and the database beside it, replacing what was there. Returns an empty
// string on success, else what failed.
std::string write_dbmib(const SeedTable& table, const std::string& dir);

}  // namespace mibbuild

// The dictionaries the suite's databases use, as builder plans: the model database (QJ3DB), the
// request cache (DB_STORAGE), the MIB database (DBMIB) and the endpoint database. The file names
// carry the given database name, as a program that writes a dictionary out names them.
#pragma once

#include <string>

#include "dictionary.h"

namespace vista {

inline constexpr size_t QJ3DB_SIZE = 3072;
inline constexpr size_t DB_STORAGE_SIZE = 512;

DictionaryPlan model_dictionary_plan(const std::string& db_name = "qj3db");
DictionaryPlan request_cache_dictionary_plan(const std::string& db_name = "storage");
DictionaryPlan mib_dictionary_plan(const std::string& db_name = "dbmib");
DictionaryPlan endpoint_dictionary_plan(const std::string& db_name = "endpt");

}  // namespace vista

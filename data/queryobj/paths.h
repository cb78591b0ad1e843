// The platform's data directory, where the MIB database and the request cache lie: WIN.INI
// [Openview] ovinistring names the platform INI, whose [Openview] DefaultDataPath gives it.
#pragma once

#include <windows.h>

namespace queryobj {

inline constexpr int DATA_PATH_SIZE = 128;

// The data path with a trailing backslash, or empty when the platform INI has none.
void data_path(char (&out)[DATA_PATH_SIZE]);

// The platform INI's [openview] backgroundinterval, 15 when missing.
int background_interval();

// A QRX.INI [QueryObj] setting.
int queryobj_setting(const char* key, int default_value);

}  // namespace queryobj

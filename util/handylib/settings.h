// Where HANDYLIB finds the platform's settings: WIN.INI [Openview] ovinistring names the platform INI.
#pragma once

#include <string>

namespace handylib {

// The platform INI's DOS path as WIN.INI gives it (at most 256 characters), or the default.
std::string platform_ini_path(const char* default_path = "");
// A string of the platform INI's [Openview] section, at most max_chars characters.
std::string platform_setting(const char* key, const char* default_value, int max_chars);

}  // namespace handylib

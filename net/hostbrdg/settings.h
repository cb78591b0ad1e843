// HOSTBRDG's settings: the platform INI that WIN.INI [OpenView] ovinistring names, section [OpenView].
#pragma once

#include <string>

namespace hostbrdg {

std::string platform_string(const char* key, const char* def, int max_chars);
// The platform INI's file name, for the boxes that send the user there ("OVWIN.INI" when none is named).
std::string platform_ini_name();

}  // namespace hostbrdg

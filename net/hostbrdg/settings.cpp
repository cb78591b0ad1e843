// HOSTBRDG's settings, read at each set-up from the platform INI.
#include "settings.h"

#include <vector>

#include <windows.h>

namespace hostbrdg {

namespace {

// Looks the INI's name up in WIN.INI afresh for each call, so a changed entry counts from the next
// call on; while the name is empty, platform_string hands back its default without reading a file.
std::string platform_ini() {
  char path[260] = {};
  GetProfileString("OpenView", "ovinistring", "", path, sizeof path);
  return path;
}

}  // namespace

std::string platform_string(const char* key, const char* def, int max_chars) {
  const std::string ini = platform_ini();
  if (ini.empty()) return def;
  // One byte more than max_chars, for the closing zero.
  std::vector<char> text(static_cast<size_t>(max_chars) + 1, 0);
  GetPrivateProfileString("OpenView", key, def, text.data(), max_chars + 1, ini.c_str());
  return text.data();
}

std::string platform_ini_name() {
  const std::string ini = platform_ini();
  const size_t slash = ini.find_last_of("\\/:");
  const std::string name = slash == std::string::npos ? ini : ini.substr(slash + 1);
  return name.empty() ? "OVWIN.INI" : name;
}

}  // namespace hostbrdg

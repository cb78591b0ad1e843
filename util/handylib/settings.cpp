// HANDYLIB's reading of the platform INI, shared by the poll timer, the data path, help and the
// debug switch.
#include "settings.h"

#include <vector>

#include <windows.h>

namespace handylib {

std::string platform_ini_path(const char* default_path) {
  char buf[257];
  GetProfileString("Openview", "ovinistring", default_path, buf, sizeof buf);
  return buf;
}

std::string platform_setting(const char* key, const char* default_value, int max_chars) {
  const std::string ini = platform_ini_path();
  std::vector<char> buf(static_cast<size_t>(max_chars) + 1);
  GetPrivateProfileString("Openview", key, default_value, buf.data(), static_cast<int>(buf.size()), ini.c_str());
  return buf.data();
}

}  // namespace handylib

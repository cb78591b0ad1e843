// Fuzz target of the profile (INI file) reader: a file of any bytes lists its sections and keys and
// gives their values and numbers into buffers of any size without writing past them; a key written
// into it reads back as written, and the sections it had are still there.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#define FUZZ_SUPPORT_SESSION
#include "fuzz_support.h"

namespace {

const char kFile[] = "FUZZ.INI";
std::string g_root;

// The strings of a double-NUL list that GetPrivateProfileString returned, with its checks.
std::vector<std::string> listed(const char* buffer, int n, int size) {
  if (n < 0 || n > size - 2 || buffer[n] != 0) __builtin_trap();
  std::vector<std::string> out;
  for (int at = 0; at < n;) {
    out.emplace_back(buffer + at);
    at += static_cast<int>(out.back().size()) + 1;
  }
  return out;
}

// The section names. A last line ended by lone CRs gets a whole line end when a key is added, and
// its last CR is then no longer part of its name: names are compared without trailing CRs.
std::set<std::string> sections() {
  std::vector<char> buffer(1 << 16);
  const int n = GetPrivateProfileString(nullptr, nullptr, "", buffer.data(), static_cast<int>(buffer.size()), kFile);
  std::set<std::string> names;
  for (std::string name : listed(buffer.data(), n, static_cast<int>(buffer.size()))) {
    while (!name.empty() && name.back() == '\r') name.pop_back();
    names.insert(name);
  }
  return names;
}

void read_all(const std::set<std::string>& names) {
  int read = 0;
  for (const std::string& section : names) {
    std::vector<char> keys(4096);
    const int n = GetPrivateProfileString(section.c_str(), nullptr, "", keys.data(), static_cast<int>(keys.size()), kFile);
    for (const std::string& key : listed(keys.data(), n, static_cast<int>(keys.size()))) {
      if (++read > 16) return;
      // Every size from nothing up: the value is cut to the buffer, never past it.
      for (int size : {1, 3, 256}) {
        std::vector<char> value(static_cast<size_t>(size) + 1, '\x7F');
        const int got = GetPrivateProfileString(section.c_str(), key.c_str(), "", value.data(), size, kFile);
        if (got < 0 || got > size - 1 || value[static_cast<size_t>(got)] != 0 || value[static_cast<size_t>(size)] != '\x7F')
          __builtin_trap();
      }
      (void)GetPrivateProfileInt(section.c_str(), key.c_str(), -1, kFile);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_root = fuzz_support::scratch_directory("profile-fuzz");
  fuzz_support::start_session(g_root);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(g_root + "/c/windows/fuzz.ini", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  win::profile_recheck();
  const std::set<std::string> before = sections();
  read_all(before);
  if (!WritePrivateProfileString("Fuzz", "Written", "a value", kFile)) __builtin_trap();
  char back[32];
  if (GetPrivateProfileString("Fuzz", "Written", "", back, sizeof back, kFile) != 7 || std::strcmp(back, "a value") != 0)
    __builtin_trap();
  const std::set<std::string> after = sections();
  for (const std::string& s : before)
    if (!after.count(s)) __builtin_trap();
  return 0;
}

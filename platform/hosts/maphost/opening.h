// MAPHOST: opening a map object, the platform's side of the create entries. The module registered
// for the object's symbol type is loaded by name (and kept loaded while MAPHOST runs), its entry found
// by name and called in its argument form in MAPHOST's own task; a returned window is shown.
#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <string>

#include "registry.h"

namespace maphost {

// What a create entry is given about the object.
struct OpenTarget {
  WORD object_id = 0;
  std::array<BYTE, 4> ip{};  // first octet first
  std::string community;     // at most 32 characters
};

// The outcome of an open, for the caller's box and the tests.
enum class OpenResult { Shown, Refused, NoModule, NoEntry };

class ModuleCache {
 public:
  ModuleCache() = default;
  ~ModuleCache();
  ModuleCache(const ModuleCache&) = delete;
  ModuleCache& operator=(const ModuleCache&) = delete;
  // The entry's address, loading the module on first use; null with `result` set when missing.
  FARPROC find(const Entry& entry, OpenResult* result);
  // Frees every module loaded (after their windows are gone).
  void release();

 private:
  std::map<std::string, HINSTANCE> m_modules;
};

// Calls the entry in its form and shows the window it returns. `x`, `y` is where the window goes.
OpenResult call_create(FARPROC entry, Form form, WORD word, HINSTANCE instance, HWND parent, int x, int y,
                       const OpenTarget& target, HWND* shown);

// The text of the box for an entry that cannot be called ("" for Shown and Refused).
std::string open_failure_text(OpenResult result, const Entry& entry, const std::string& what);

}  // namespace maphost

// MAPHOST: the eight create-entry forms and the standard MIB windows' entry, called with what the map
// knows of an object (see opening.h).
#include "opening.h"

#include <cstring>

#include "create_entries.h"

namespace maphost {

namespace {

// The entry as the function type of its form (create_entries.h), which the module declares it with.
template <typename F>
F* as(FARPROC p) {
  return reinterpret_cast<F*>(p);
}

}  // namespace

ModuleCache::~ModuleCache() { release(); }

FARPROC ModuleCache::find(const Entry& entry, OpenResult* result) {
  HINSTANCE& h = m_modules[entry.module];
  if (h < 32) h = LoadLibrary(entry.module.c_str());
  if (h < 32) {
    m_modules.erase(entry.module);
    *result = OpenResult::NoModule;
    return nullptr;
  }
  FARPROC p = GetProcAddress(h, entry.entry.c_str());
  if (!p) *result = OpenResult::NoEntry;
  return p;
}

void ModuleCache::release() {
  for (auto& [name, h] : m_modules) FreeLibrary(h);
  m_modules.clear();
}

OpenResult call_create(FARPROC entry, Form form, WORD word, HINSTANCE instance, HWND parent, int x, int y,
                       const OpenTarget& target, HWND* shown) {
  // The entries read the address as four bytes behind a DWORD pointer, and may keep neither.
  DWORD ip = 0;
  std::memcpy(&ip, target.ip.data(), 4);
  BYTE ip4[4];
  std::memcpy(ip4, target.ip.data(), 4);
  char community[33] = {};
  std::memcpy(community, target.community.data(), std::min<size_t>(target.community.size(), 32));
  const WORD id = target.object_id;
  const auto x16 = static_cast<int16_t>(x), y16 = static_cast<int16_t>(y);
  HWND w = 0;
  switch (form) {
    case Form::ByIpaddr: w = as<CREATE_BY_IPADDR>(entry)(instance, parent, x16, y16, &ip, community); break;
    case Form::ByIpaddrModel: w = as<CREATE_BY_IPADDR_MODEL>(entry)(instance, parent, x16, y16, word, &ip, community); break;
    case Form::ByIpaddrFlag: w = as<CREATE_BY_IPADDR_FLAG>(entry)(instance, parent, word, x16, y16, &ip, community); break;
    case Form::ByIpaddrNoinst: w = as<CREATE_BY_IPADDR_NOINST>(entry)(parent, x16, y16, &ip, community); break;
    case Form::ByOvidInstlast: w = as<CREATE_BY_OVID_INSTLAST>(entry)(parent, instance, x16, y16, id); break;
    case Form::ByOvidNoinst: w = as<CREATE_BY_OVID_NOINST>(entry)(parent, id, x16, y16); break;
    case Form::ByOvid: w = as<CREATE_BY_OVID>(entry)(instance, parent, id, x16, y16); break;
    case Form::ByOvidNopos: w = as<CREATE_BY_OVID_NOPOS>(entry)(instance, parent, id); break;
    case Form::Mib2: w = as<CREATE_MIB2_WINDOWS>(entry)(instance, parent, x16, y16, community, ip4); break;
  }
  if (shown) *shown = w;
  if (!w || !IsWindow(w)) return OpenResult::Refused;
  ShowWindow(w, SW_SHOW);
  return OpenResult::Shown;
}

std::string open_failure_text(OpenResult result, const Entry& entry, const std::string& what) {
  switch (result) {
    case OpenResult::NoModule:
      return "The module " + entry.module + ", which opens " + what + ", is not installed.";
    case OpenResult::NoEntry: return "The module " + entry.module + " has no entry " + entry.entry + ".";
    default: return "";
  }
}

}  // namespace maphost

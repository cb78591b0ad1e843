// MAPHOST: the eight create-entry forms and the standard MIB windows' entry, called with what the map
// knows of an object (see opening.h).
#include "opening.h"

#include <cstring>

namespace maphost {

namespace {

using CreateByIpaddr = HWND (*)(HINSTANCE, HWND, int, int, const DWORD*, LPCSTR);
using CreateByIpaddrModel = HWND (*)(HINSTANCE, HWND, int, int, WORD, const DWORD*, LPCSTR);
using CreateByIpaddrFlag = HWND (*)(HINSTANCE, HWND, WORD, int, int, const DWORD*, LPCSTR);
using CreateByIpaddrNoinst = HWND (*)(HWND, int, int, const DWORD*, LPCSTR);
using CreateByOvidInstlast = HWND (*)(HWND, HINSTANCE, int, int, WORD);
using CreateByOvidNoinst = HWND (*)(HWND, WORD, int, int);
using CreateByOvid = HWND (*)(HINSTANCE, HWND, WORD, int, int);
using CreateByOvidNopos = HWND (*)(HINSTANCE, HWND, WORD);
using CreateMib2 = HWND (*)(HINSTANCE, HWND, int, int, LPSTR, BYTE*);

template <typename F>
F as(FARPROC p) {
  return reinterpret_cast<F>(p);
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
  HWND w = 0;
  switch (form) {
    case Form::ByIpaddr: w = as<CreateByIpaddr>(entry)(instance, parent, x, y, &ip, community); break;
    case Form::ByIpaddrModel: w = as<CreateByIpaddrModel>(entry)(instance, parent, x, y, word, &ip, community); break;
    case Form::ByIpaddrFlag: w = as<CreateByIpaddrFlag>(entry)(instance, parent, word, x, y, &ip, community); break;
    case Form::ByIpaddrNoinst: w = as<CreateByIpaddrNoinst>(entry)(parent, x, y, &ip, community); break;
    case Form::ByOvidInstlast: w = as<CreateByOvidInstlast>(entry)(parent, instance, x, y, id); break;
    case Form::ByOvidNoinst: w = as<CreateByOvidNoinst>(entry)(parent, id, x, y); break;
    case Form::ByOvid: w = as<CreateByOvid>(entry)(instance, parent, id, x, y); break;
    case Form::ByOvidNopos: w = as<CreateByOvidNopos>(entry)(instance, parent, id); break;
    case Form::Mib2: w = as<CreateMib2>(entry)(instance, parent, x, y, community, ip4); break;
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

// MAPHOST (stand-in for the management platform's map program): the registrations of its INI file,
// MAPHOST.INI beside the platform INI. Each symbol type of the map names the module, create entry,
// argument form and model or flag word that open it; further sections name the MIB-II, route-table,
// image-download and alert-gateway entries. Every value is checked as it is read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace maphost {

// The argument forms of the create entries the platform calls (their function types are in
// platform/hosts/include/create_entries.h).
enum class Form {
  ByIpaddr,         // (HINSTANCE, HWND parent, int16_t x, int16_t y, const DWORD* ip, LPCSTR community)
  ByIpaddrModel,    // (HINSTANCE, HWND parent, x, y, WORD model, ip, community)
  ByIpaddrFlag,     // (HINSTANCE, HWND parent, WORD flag, x, y, ip, community)
  ByIpaddrNoinst,   // (HWND parent, x, y, ip, community)
  ByOvidInstlast,   // (HWND parent, HINSTANCE, x, y, WORD object id)
  ByOvidNoinst,     // (HWND parent, WORD object id, x, y)
  ByOvid,           // (HINSTANCE, HWND parent, WORD object id, x, y)
  ByOvidNopos,      // (HINSTANCE, HWND parent, WORD object id)
  Mib2,             // the standard MIB windows: (HINSTANCE, HWND parent, x, y, LPCSTR community, const BYTE* ip4)
};

std::optional<Form> form_by_name(const std::string& name);
const char* form_name(Form form);

// A module's entry: module name, exported entry name.
struct Entry {
  std::string module;
  std::string entry;
  bool empty() const { return module.empty(); }
};

struct SymbolType {
  uint16_t symbol = 0;
  std::string label;
  Entry open;
  Form form = Form::ByIpaddr;
  uint16_t word = 0;  // the model or flag word of the forms that take one
};

struct Registry {
  std::map<uint16_t, SymbolType> symbols;
  Entry mib2;       // "MIB-II..."
  Entry route;      // "Route table..."
  Entry download;   // "Image download..."
  Entry alerts;     // the host alert gateway build's entry; empty: no forwarding
  std::vector<std::string> programs;  // the applications started with the platform's command line
  std::vector<std::string> problems;  // lines refused while reading, for the user
  const SymbolType* find(uint16_t symbol) const;
};

// Reads the registry from an INI file (a DOS path).
Registry read_registry(const std::string& ini);
// A module or entry name: letters, digits and '_' (1 to 64 of them).
bool plain_name(const std::string& name);

}  // namespace maphost

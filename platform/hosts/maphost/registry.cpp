// MAPHOST: reading and checking MAPHOST.INI (see registry.h and README.md).
#include "registry.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace maphost {

namespace {

// Turns the INI file into a Registry. read_registry walks the keys of [Symbols] and reads the
// section named by each key; it stores a symbol type only when its names, form and word all pass,
// and otherwise adds a line to problems and reads on. Values come trimmed from profile, are
// checked by word_of and plain_name, and the form text is matched against this table, which
// form_name reads the other way.
constexpr struct {
  Form form;
  const char* name;
} kForms[] = {
    {Form::ByIpaddr, "CREATE_BY_IPADDR"},
    {Form::ByIpaddrModel, "CREATE_BY_IPADDR_MODEL"},
    {Form::ByIpaddrFlag, "CREATE_BY_IPADDR_FLAG"},
    {Form::ByIpaddrNoinst, "CREATE_BY_IPADDR_NOINST"},
    {Form::ByOvidInstlast, "CREATE_BY_OVID_INSTLAST"},
    {Form::ByOvidNoinst, "CREATE_BY_OVID_NOINST"},
    {Form::ByOvid, "CREATE_BY_OVID"},
    {Form::ByOvidNopos, "CREATE_BY_OVID_NOPOS"},
    {Form::Mib2, "SNMP_GRP_CREATE_IP"},
};

std::string profile(const std::string& ini, const char* section, const char* key) {
  char buf[256];
  // A missing key reads as "", the same as a blank one; a value over 255 characters is cut to fit
  // the buffer.
  GetPrivateProfileString(section, key, "", buf, sizeof buf, ini.c_str());
  std::string s = buf;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t b = 0;
  while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  return s.substr(b);
}

// A decimal number from 0 to 65535, the whole text.
std::optional<uint16_t> word_of(const std::string& text) {
  // Five digits at most keep strtol far from overflow: 65536 gets past this test and is refused by
  // the range test, while 000001 is refused here.
  if (text.empty() || text.size() > 5) return std::nullopt;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(v);
}

// An optional entry section: Module and Entry both given and plain, or both missing.
Entry entry_of(const std::string& ini, const char* section, std::vector<std::string>* problems) {
  Entry e{profile(ini, section, "Module"), profile(ini, section, "Entry")};
  if (e.module.empty() && e.entry.empty()) return {};
  if (!plain_name(e.module) || !plain_name(e.entry)) {
    problems->push_back(std::string("[") + section + "]: Module and Entry must both be plain names");
    return {};
  }
  return e;
}

}  // namespace

std::optional<Form> form_by_name(const std::string& name) {
  // Case is ignored, so create_by_ovid_nopos finds Form::ByOvidNopos.
  for (const auto& f : kForms)
    if (lstrcmpi(f.name, name.c_str()) == 0) return f.form;
  return std::nullopt;
}

const char* form_name(Form form) {
  for (const auto& f : kForms)
    if (f.form == form) return f.name;
  return "?";
}

bool plain_name(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

const SymbolType* Registry::find(uint16_t symbol) const {
  // The pointer leads into the map, so it holds only while the registry and that element live.
  auto it = symbols.find(symbol);
  return it == symbols.end() ? nullptr : &it->second;
}

Registry read_registry(const std::string& ini) {
  Registry r;
  // [Symbols] lists "symbol type = label"; the section named by the number holds its entry.
  std::vector<char> keys(8192);
  // A null key asks for the section's key names, each ended by a NUL, with an empty name after the
  // last.
  const int n = GetPrivateProfileString("Symbols", nullptr, "", keys.data(), static_cast<int>(keys.size()), ini.c_str());
  for (const char* k = keys.data(); k < keys.data() + n && *k; k += std::strlen(k) + 1) {
    const std::string key = k;
    const auto symbol = word_of(key);
    if (!symbol) {
      r.problems.push_back("[Symbols] " + key + ": not a symbol type from 0 to 65535");
      continue;
    }
    SymbolType t;
    t.symbol = *symbol;
    t.label = profile(ini, "Symbols", key.c_str()).substr(0, 40);
    const std::string form = profile(ini, key.c_str(), "Form");
    const std::string word = profile(ini, key.c_str(), "Word");
    t.open = {profile(ini, key.c_str(), "Module"), profile(ini, key.c_str(), "Entry")};
    const auto f = form_by_name(form);
    // A missing Word counts as 0, but one that is present and malformed refuses the whole section.
    const auto w = word.empty() ? std::optional<uint16_t>(0) : word_of(word);
    if (!plain_name(t.open.module) || !plain_name(t.open.entry) || !f || !w) {
      r.problems.push_back("[" + key + "]: needs Module, Entry, a known Form and a Word from 0 to 65535");
      continue;
    }
    t.form = *f;
    t.word = *w;
    // Keys such as 1 and 01 give the same number; the later one replaces the earlier.
    r.symbols[t.symbol] = t;
  }
  r.mib2 = entry_of(ini, "MIB2", &r.problems);
  r.route = entry_of(ini, "RouteTable", &r.problems);
  r.download = entry_of(ini, "Download", &r.problems);
  r.alerts = entry_of(ini, "Alerts", &r.problems);
  // [Applications] Programs: program names separated by commas.
  const std::string programs = profile(ini, "Applications", "Programs");
  // For "AB, CD" the first pass takes 0 to 2 and moves to 3, the second takes " CD" and trims it.
  for (size_t at = 0; at < programs.size();) {
    size_t end = programs.find(',', at);
    if (end == std::string::npos) end = programs.size();
    std::string name = programs.substr(at, end - at);
    // For a name of blanks only, npos erases everything here, and npos + 1 wraps to 0 on the next
    // line, which is valid on an empty string.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (plain_name(name))
      r.programs.push_back(name);
    else if (!name.empty())
      r.problems.push_back("[Applications] Programs: " + name + " is not a program name");
    at = end + 1;
  }
  return r;
}

}  // namespace maphost

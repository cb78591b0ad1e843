// The readable table of request templates (the standard MIB's templates.table and the device modules'
// own), read into plain records, and a template's words in the request-template resource layout.
// Host code only.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace stdask {

inline const std::vector<long> MIB2_PREFIX = {1, 3, 6, 1, 2, 1};

struct Variable {
  std::vector<long> suffix;     // instance places hold the caller's value number
  std::vector<int> instances;   // positions in the suffix that are instance places
  long type = 0;
  long size = 0;
  bool mib2_only = false;
};

struct Template {
  uint16_t id = 0;
  std::vector<long> prefix = MIB2_PREFIX;
  std::vector<Variable> variables;
};

inline std::optional<long> type_code(const std::string& name) {
  static const std::map<std::string, long> codes = {{"int", 0},   {"octets", 1}, {"oid", 2},  {"ticks", 3}, {"counter", 4},
                                                    {"gauge", 5}, {"ipaddr", 6}, {"tail", 10}, {"any", 11}, {"text", 15}};
  auto it = codes.find(name);
  if (it == codes.end()) return std::nullopt;
  return it->second;
}

inline bool parse_oid(const std::string& text, Variable& v) {
  std::istringstream parts(text);
  std::string part;
  while (std::getline(parts, part, '.')) {
    if (part.empty()) return false;
    const bool instance = part[0] == '$';
    const std::string digits = instance ? part.substr(1) : part;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return false;
    if (instance) v.instances.push_back(static_cast<int>(v.suffix.size()));
    v.suffix.push_back(std::stol(digits));
  }
  return !v.suffix.empty();
}

// Reads the table; on a malformed line, nullopt and the line's number in `bad_line`. A line
// "prefix OID" sets the prefix of the templates after it (mib-2 until then).
inline std::optional<std::vector<Template>> read_table(std::istream& in, int* bad_line = nullptr) {
  std::vector<Template> out;
  std::vector<long> prefix = MIB2_PREFIX;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    bool ok = true;
    if (first == "prefix") {
      Variable v;
      std::string oid;
      ok = static_cast<bool>(words >> oid) && parse_oid(oid, v) && v.instances.empty();
      if (ok) prefix = v.suffix;
    } else if (first == "template") {
      Template t;
      t.prefix = prefix;
      long id = 0;
      ok = static_cast<bool>(words >> id) && id > 0 && id < 65536;
      t.id = static_cast<uint16_t>(id);
      out.push_back(t);
    } else {
      Variable v;
      std::string type, flag;
      ok = !out.empty() && parse_oid(first, v) && static_cast<bool>(words >> type >> v.size) && v.size > 0;
      const auto code = type_code(type);
      ok = ok && code.has_value();
      if (ok) v.type = *code;
      if (ok && words >> flag) ok = flag == "ii";
      v.mib2_only = flag == "ii";
      if (ok) out.back().variables.push_back(v);
    }
    if (!ok) {
      if (bad_line) *bad_line = number;
      return std::nullopt;
    }
  }
  return out;
}

inline std::optional<std::vector<Template>> read_table_file(const std::string& path, int* bad_line = nullptr) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  return read_table(in, bad_line);
}

// The template's words: prefix length, prefix, count, then per variable the suffix length (negative
// with instance places), the suffix, type, size and, with instance places, their count and positions
// counted from the end. `mib1` leaves out the variables MIB-I lacks.
inline std::vector<long> words_of(const Template& t, bool mib1) {
  std::vector<long> w = {static_cast<long>(t.prefix.size())};
  w.insert(w.end(), t.prefix.begin(), t.prefix.end());
  const size_t count_at = w.size();
  w.push_back(0);
  for (const Variable& v : t.variables) {
    if (mib1 && v.mib2_only) continue;
    ++w[count_at];
    const long n = static_cast<long>(v.suffix.size());
    w.push_back(v.instances.empty() ? n : -n);
    w.insert(w.end(), v.suffix.begin(), v.suffix.end());
    w.push_back(v.type);
    w.push_back(v.size);
    if (!v.instances.empty()) {
      w.push_back(static_cast<long>(v.instances.size()));
      for (int at : v.instances) w.push_back(at - n);
    }
  }
  return w;
}

}  // namespace stdask

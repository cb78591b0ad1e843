// Parser of the MIB seed table for the MIB database builder (a stand-in for the outside importer).
// Every field is checked before it is used: the table is outside input.
#include "seed.h"

#include <algorithm>
#include <array>
#include <set>

namespace mibbuild {

namespace {

// Turns the table's text into objects in OID order, or into one error that names the line.
// parse_seed cuts the text into lines and tab-separated fields and hands the fields to small
// checkers, which return an empty optional for a bad value. The first bad value ends the parse.
// Two sets, filled as lines are accepted, catch repeated OIDs and names.
constexpr std::array<std::string_view, 12> kTypeWords = {
    "none",    "NetworkAddress", "Integer",       "IPAddress", "Counter",   "Gauge",
    "TimeTicks", "OctetString",  "DisplayString", "Sequence",  "Aggregate", "ObjectID"};

std::optional<uint16_t> access_flags(std::string_view word) {
  if (word == "read-only") return FLAG_READABLE;
  if (word == "read-write") return FLAG_READABLE | FLAG_WRITABLE;
  // Zero is a valid answer here, and only nullopt means an unknown word.
  if (word == "not-accessible") return 0;
  return std::nullopt;
}

// A name is what the database's path walk reads as one name token: a letter, then letters,
// digits, '-' and '_'.
bool valid_name(std::string_view name) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  // The emptiness test must come before name[0]. The 63-character limit leaves a closing zero in
  // the record's 64-byte name field.
  if (name.empty() || name.size() > MAX_NAME || !letter(name[0])) return false;
  return std::all_of(name.begin(), name.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_'; });
}

std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    // Empty fields are kept, so a line ending in a tab still has its fifth field, an empty
    // description.
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

// The word's index is its code, so the order of kTypeWords must match MibType: "Counter" is at
// index 4, which is TYPE_COUNTER.
std::optional<uint16_t> type_code(std::string_view word) {
  for (size_t i = 0; i < kTypeWords.size(); ++i)
    if (kTypeWords[i] == word) return static_cast<uint16_t>(i);
  return std::nullopt;
}

std::optional<std::vector<uint32_t>> parse_oid(std::string_view dotted) {
  std::vector<uint32_t> ids;
  size_t i = 0;
  // The <= gives a trailing dot one more round: "1.3." finds no digits there and is refused, as
  // "1..3" and an empty string are.
  while (i <= dotted.size()) {
    uint64_t v = 0;
    size_t digits = 0;
    while (i < dotted.size() && dotted[i] >= '0' && dotted[i] <= '9') {
      v = v * 10 + static_cast<uint64_t>(dotted[i] - '0');
      // Tested after each digit, so the 64-bit value can't wrap: 4294967295 passes and 4294967296
      // is refused.
      if (v > UINT32_MAX) return std::nullopt;
      ++i;
      ++digits;
    }
    if (digits == 0 || ids.size() == MAX_OID_IDS) return std::nullopt;
    ids.push_back(static_cast<uint32_t>(v));
    if (i == dotted.size()) return ids;
    if (dotted[i] != '.') return std::nullopt;
    ++i;
  }
  return std::nullopt;
}

SeedTable parse_seed(std::string_view text) {
  SeedTable table;
  std::set<std::vector<uint32_t>> oids;
  std::set<std::string> names;
  size_t line_no = 0;
  auto refuse = [&](const std::string& why) {
    // Objects already accepted are dropped, so a refused table is never half filled.
    table.objects.clear();
    table.error = "line " + std::to_string(line_no) + ": " + why;
    return table;
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    // Counted before comments and blank lines are skipped, so the number matches the file.
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    auto f = split_tabs(line);
    if (f.size() != 5) return refuse("expected 5 tab-separated fields");
    SeedObject o;
    auto oid = parse_oid(f[0]);
    if (!oid) return refuse("bad OID");
    o.oid = std::move(*oid);
    if (!valid_name(f[1])) return refuse("bad name");
    o.name = f[1];
    auto type = type_code(f[2]);
    if (!type) return refuse("unknown type");
    o.type = *type;
    auto access = access_flags(f[3]);
    if (!access) return refuse("unknown access");
    o.access = *access;
    if (f[4].size() > UINT16_MAX) return refuse("description too long");
    o.description = f[4];
    // Compared as numbers, so "1.3" and "01.3" count as the same OID.
    if (!oids.insert(o.oid).second) return refuse("OID given twice");
    if (!names.insert(o.name).second) return refuse("name given twice");
    table.objects.push_back(std::move(o));
  }
  // Numeric order puts 2 before 10 and a prefix before its extensions. The writer's sibling links
  // rely on it.
  std::sort(table.objects.begin(), table.objects.end(),
            [](const SeedObject& a, const SeedObject& b) { return a.oid < b.oid; });
  return table;
}

}  // namespace mibbuild

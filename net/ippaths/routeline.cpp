// route.tbl's line reader (see routeline.h): decides the kind of a line by its first character that is
// not a blank and splits address records into their fields.
#include "routeline.h"

#include <cctype>
#include <vector>

namespace ippaths {

namespace {

// The cast keeps bytes above 0x7F non-negative; isspace is undefined for negative values other
// than EOF.
bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::vector<std::string> fields(std::string_view s, size_t* trailing_blanks_after_second) {
  std::vector<std::string> out;
  size_t i = 0;
  *trailing_blanks_after_second = 0;
  while (i < s.size()) {
    while (i < s.size() && blank(s[i])) ++i;
    if (i >= s.size()) {
      // Reached when blanks run to the end of the text: "a b " sets the flag, while "a b" leaves
      // by the loop condition with it still 0.
      if (out.size() == 2) *trailing_blanks_after_second = 1;
      break;
    }
    size_t j = i;
    while (j < s.size() && !blank(s[j])) ++j;
    out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

RouteLine read_route_line(std::string_view line, const AddressText& text) {
  RouteLine r;
  if (line.size() > ROUTE_LINE_MAX) line = line.substr(0, ROUTE_LINE_MAX);
  size_t first = 0;
  while (first < line.size() && blank(line[first])) ++first;
  if (first >= line.size()) return r;
  const char c = line[first];
  if (c == '#') {
    size_t at = first + 1;
    while (at < line.size() && blank(line[at])) ++at;
    size_t end = at;
    while (end < line.size() && !blank(line[end])) ++end;
    // The mask text ends at the next blank, so words after it are ignored; a lone "#" hands the
    // converter an empty string.
    const auto mask = text.ip(std::string(line.substr(at, end - at)));
    r.kind = mask ? RouteLine::Kind::Mask : RouteLine::Kind::BadMask;
    r.ip = mask.value_or(0);
    return r;
  }
  // The whole line is compared, so " RARP" falls through, and since R is no hex digit it ends as
  // Other.
  if (line == "RARP") {
    r.kind = RouteLine::Kind::RarpSection;
    return r;
  }
  if (!std::isxdigit(static_cast<unsigned char>(c))) return r;
  size_t trailing = 0;
  const auto f = fields(line, &trailing);
  if (f.size() < 2 || (f.size() == 2 && trailing)) return r;
  const auto ip = text.ip(f[0]);
  const auto station = text.station(f[1]);
  if (!ip || !station) return r;
  r.kind = RouteLine::Kind::Record;
  r.ip = *ip;
  r.station = *station;
  // fields() puts no empty string in its result, so f[2][0] exists. A third field that starts with
  // ";" is a comment and leaves the key empty.
  if (f.size() >= 3 && f[2][0] != ';') {
    const std::string& k = f[2];
    // Stops at ";" or after KEY_NAME_MAX characters: "boot;comment" gives n = 4, "abcdefghijkl"
    // gives n = 10.
    size_t n = 0;
    while (n < k.size() && k[n] != ';' && n < KEY_NAME_MAX) ++n;
    r.key = k.substr(0, n);
  }
  return r;
}

}  // namespace ippaths

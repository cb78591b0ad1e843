// Sections of a help text file (help_text.h).
#include "help_text.h"

#include <cctype>

namespace win::user {

namespace {

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

// Appends to out without clearing it. Sections that repeat the name are joined, and lines before
// the first header are skipped.
bool help_section(const std::string& text, const std::string& name, std::string* out) {
  bool in = false, found = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    // The size check keeps a lone "[" from matching as both brackets. Any bracketed line ends the
    // current section, whatever its name.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      in = same_name(line.substr(1, line.size() - 2), name);
      found = found || in;
      continue;
    }
    if (in) *out += line + "\r\n";
  }
  // "a\r\n\r\n" loses its last CR LF and keeps the one ending "a". The size 2 case empties a
  // section of blank lines only.
  auto blank_last = [&] {
    return out->size() == 2 ? *out == "\r\n" : out->size() >= 4 && out->compare(out->size() - 4, 4, "\r\n\r\n") == 0;
  };
  while (blank_last()) out->erase(out->size() - 2);
  return found;
}

}  // namespace win::user

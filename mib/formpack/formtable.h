// The readable table FORMPACK's forms and texts are written in (forms.table), read into plain
// records: by the generator that writes the resource script, and by the tests that compare the built
// resources with it. Host code only; no window system.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace formpack {

struct Child {
  uint16_t id = 0;
  std::string kind;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::string text;
};

struct Form {
  std::string name;  // a number, or a resource name
  int16_t width = 0, height = 0;
  std::string caption;
  std::vector<Child> children;
};

struct Text {
  uint16_t id = 0;
  std::string text;
};

struct Table {
  std::vector<Form> forms;
  std::vector<Text> texts;
};

// A child's window class and style (as the numbers of the window system).
struct ClassAndStyle {
  const char* class_name;
  uint32_t style;
  bool known;
};

inline ClassAndStyle class_of(const std::string& kind) {
  constexpr uint32_t child = 0x40000000, border = 0x00800000, vscroll = 0x00200000, tabstop = 0x00010000;
  if (kind == "label") return {"helvtext", child, true};
  if (kind == "value") return {"helvtext", child | 2, true};
  if (kind == "boxed") return {"helvtext", child | border | 2, true};
  if (kind == "heading") return {"helvtext", child | border | 1, true};
  if (kind == "button") return {"button", child | tabstop, true};
  if (kind == "radio") return {"button", child | tabstop | 4, true};        // BS_RADIOBUTTON
  if (kind == "group") return {"button", child | 7, true};                   // BS_GROUPBOX
  if (kind == "edit") return {"edit", child | border | tabstop | 0x80, true};  // ES_AUTOHSCROLL
  if (kind == "list") return {"listbox", child | border | vscroll | 0x81, true};      // LBS_NOTIFY, LBS_USETABSTOPS
  if (kind == "tablist") return {"listbox", child | border | 0x181, true};            // and LBS_NOINTEGRALHEIGHT
  if (kind == "scroll") return {"scrollbar", child, true};                   // SBS_HORZ
  if (kind == "shadow") return {"shadow", child, true};
  return {"", 0, false};
}

// The text a child is made with: value fields start with one blank.
inline std::string initial_text(const Child& c) { return c.text.empty() && (c.kind == "value" || c.kind == "boxed") ? " " : c.text; }

namespace detail {
// A quoted text with "" for one quote inside it; false when the quote is not closed.
inline bool read_quoted(std::istringstream& in, std::string& out) {
  in >> std::ws;
  if (in.peek() != '"') return false;
  in.get();
  out.clear();
  for (int c; (c = in.get()) != EOF;) {
    if (c == '"') {
      if (in.peek() != '"') return true;
      in.get();
    }
    out.push_back(static_cast<char>(c));
  }
  return false;
}
inline bool read_optional_quoted(std::istringstream& in, std::string& out) {
  in >> std::ws;
  out.clear();
  return in.peek() == EOF || read_quoted(in, out);
}
}  // namespace detail

// Reads the table; on a malformed line, nullopt and the line's number in `bad_line`.
inline std::optional<Table> read_table(std::istream& in, int* bad_line = nullptr) {
  Table t;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    bool ok = true;
    if (first == "form") {
      Form f;
      ok = static_cast<bool>(words >> f.name >> f.width >> f.height) && detail::read_quoted(words, f.caption);
      t.forms.push_back(std::move(f));
    } else if (first == "string") {
      Text s;
      ok = static_cast<bool>(words >> s.id) && detail::read_quoted(words, s.text);
      t.texts.push_back(std::move(s));
    } else {
      Child c;
      try {
        c.id = static_cast<uint16_t>(std::stoul(first));
      } catch (...) {
        ok = false;
      }
      ok = ok && !t.forms.empty() && static_cast<bool>(words >> c.kind >> c.x >> c.y >> c.cx >> c.cy) &&
           class_of(c.kind).known && detail::read_optional_quoted(words, c.text);
      if (ok) t.forms.back().children.push_back(std::move(c));
    }
    if (!ok) {
      if (bad_line) *bad_line = number;
      return std::nullopt;
    }
  }
  return t;
}

inline std::optional<Table> read_table_file(const std::string& path, int* bad_line = nullptr) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  return read_table(in, bad_line);
}

}  // namespace formpack

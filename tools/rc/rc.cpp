// The resource compiler: preprocessor, script parser and the Windows 3.x resource encoders.
#include "rc.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "pixmap.h"

namespace rc {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

struct Token {
  enum Kind { Ident, Number, String, Hex, Punct, Eof };
  Kind kind = Eof;
  std::string text;  // identifier, punctuator, string or hex bytes, number as written
  int64_t value = 0;
  bool is_long = false;
  int file = 0;
  int line = 0;
  bool space_before = true;
};

struct Failure {
  Error error;
};

struct Macro {
  bool function_like = false;
  std::vector<Token> body;
};

bool iequals(std::string_view a, std::string_view b) { return resformat::names_equal(a, b); }

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void put8(Bytes& v, uint8_t x) { v.push_back(x); }
void put16(Bytes& v, uint16_t x) { resformat::put16(v, x); }
void put32(Bytes& v, uint32_t x) { resformat::put32(v, x); }
void put_sz(Bytes& v, const std::string& s) {
  v.insert(v.end(), s.begin(), s.end());
  v.push_back(0);
}

// A name-or-ordinal field of a dialog template (menu, class, item text).
struct NameOrOrdinal {
  bool present = false;
  bool is_ordinal = false;
  uint16_t ordinal = 0;
  std::string name;
};

void put_name_or_ordinal(Bytes& v, const NameOrOrdinal& n) {
  if (!n.present) {
    put8(v, 0);
  } else if (n.is_ordinal) {
    put8(v, 0xFF);
    put16(v, n.ordinal);
  } else {
    put_sz(v, n.name);
  }
}

struct DialogItem {
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint16_t id = 0;
  uint32_t style = 0;
  uint8_t class_ordinal = 0;  // 0x80-0x85, or 0 with class_name
  std::string class_name;
  NameOrOrdinal text;
};

struct MenuNode {
  uint16_t flags = 0;
  uint16_t id = 0;
  std::string text;
  bool popup = false;
  std::vector<MenuNode> children;
};

constexpr uint32_t WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u, WS_VISIBLE = 0x10000000u,
                   WS_CAPTION = 0x00C00000u, WS_BORDER = 0x00800000u, WS_SYSMENU = 0x00080000u,
                   WS_GROUP = 0x00020000u, WS_TABSTOP = 0x00010000u, DS_SETFONT = 0x40u;

class Compiler {
 public:
  Compiler(const Options& options, Result& result) : options_(options), result_(result) {}

  void run(const std::string& text, const std::string& name) {
    int builtin = add_file("<builtin>");
    preprocess(kPrelude, builtin, true, 0);
    if (!options_.defines.empty()) {
      std::string text;
      for (auto& [n, v] : options_.defines) text += "#define " + n + " " + v + "\n";
      preprocess(text, add_file("<command line>"), false, 0);
    }
    int main_file = add_file(name);
    preprocess(text, main_file, false, 0);
    last_line_ = int(std::count(text.begin(), text.end(), '\n')) + 1;
    Token eof;
    eof.kind = Token::Eof;
    eof.file = main_file;
    eof.line = last_line_;
    toks_.push_back(eof);
    parse_script();
    emit_strings();
  }

  int add_file(const std::string& path) {
    files_.push_back(path);
    return int(files_.size() - 1);
  }

 private:
  const Options& options_;
  std::set<std::string> platform_seen_;  // platform headers already read
  Result& result_;
  std::vector<std::string> files_;
  std::map<std::string, Macro> macros_;
  std::vector<Token> toks_;
  size_t pos_ = 0;
  int last_line_ = 1;
  bool pp_mode_ = false;  // evaluating #if: unknown identifiers are 0
  std::map<uint16_t, std::string> strings_;
  uint16_t string_flags_ = resformat::RES_DEFAULT_FLAGS;
  bool have_strings_ = false;
  uint16_t next_icon_id_ = 1;
  uint16_t next_cursor_id_ = 1;

  [[noreturn]] void fail(int file, int line, const std::string& msg) {
    throw Failure{Error{files_.at(size_t(file)), line, msg}};
  }
  [[noreturn]] void fail(const Token& t, const std::string& msg) { fail(t.file, t.line, msg); }

  // ---- Preprocessor ------------------------------------------------------------------------------

  // Replaces comments by spaces (keeping newlines) outside string and character literals.
  static std::string strip_comments(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    size_t i = 0, n = in.size();
    while (i < n) {
      char c = in[i];
      if (c == '/' && i + 1 < n && in[i + 1] == '/') {
        while (i < n && in[i] != '\n') ++i;
        out.push_back(' ');
      } else if (c == '/' && i + 1 < n && in[i + 1] == '*') {
        i += 2;
        out.push_back(' ');
        while (i < n && !(in[i] == '*' && i + 1 < n && in[i + 1] == '/')) {
          if (in[i] == '\n') out.push_back('\n');
          ++i;
        }
        i = std::min(n, i + 2);
      } else if (c == '"' || c == '\'') {
        out.push_back(c);
        ++i;
        while (i < n && in[i] != '\n') {
          if (in[i] == '\\' && i + 1 < n && in[i + 1] != '\n') {
            out.push_back(in[i++]);
            out.push_back(in[i++]);
            continue;
          }
          if (in[i] == c) {
            if (c == '"' && i + 1 < n && in[i + 1] == '"') {  // "" inside a string
              out.push_back(in[i++]);
              out.push_back(in[i++]);
              continue;
            }
            break;
          }
          out.push_back(in[i++]);
        }
        if (i < n && in[i] == c) out.push_back(in[i++]);
      } else {
        out.push_back(c);
        ++i;
      }
    }
    return out;
  }

  static bool word_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '\\';
  }

  std::vector<Token> lex(const std::string& line, int file, int line_no) {
    std::vector<Token> out;
    size_t i = 0, n = line.size();
    bool space = true;
    while (i < n) {
      char c = line[i];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        space = true;
        ++i;
        continue;
      }
      Token t;
      t.file = file;
      t.line = line_no;
      t.space_before = space;
      space = false;
      if (c == '"' || ((c == 'L' || c == 'l') && i + 1 < n && line[i + 1] == '"')) {
        if (c != '"') ++i;
        ++i;
        t.kind = Token::String;
        bool closed = false;
        while (i < n) {
          char d = line[i];
          if (d == '"') {
            if (i + 1 < n && line[i + 1] == '"') {
              t.text.push_back('"');
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (d == '\\' && i + 1 < n) {
            ++i;
            char e = line[i++];
            switch (e) {
              case 'n': t.text.push_back('\n'); break;
              case 't': t.text.push_back('\t'); break;
              case 'r': t.text.push_back('\r'); break;
              case 'a': t.text.push_back('\a'); break;
              case 'b': t.text.push_back('\b'); break;
              case 'f': t.text.push_back('\f'); break;
              case 'v': t.text.push_back('\v'); break;
              case 'x':
              case 'X': {
                int v = 0, k = 0;
                while (k < 2 && i < n && std::isxdigit(static_cast<unsigned char>(line[i]))) {
                  v = v * 16 + (std::isdigit(static_cast<unsigned char>(line[i]))
                                    ? line[i] - '0'
                                    : std::tolower(static_cast<unsigned char>(line[i])) - 'a' + 10);
                  ++i;
                  ++k;
                }
                if (k == 0) fail(file, line_no, "\\x without hex digits");
                t.text.push_back(char(v));
                break;
              }
              default:
                if (e >= '0' && e <= '7') {
                  int v = e - '0', k = 1;
                  while (k < 3 && i < n && line[i] >= '0' && line[i] <= '7') {
                    v = v * 8 + (line[i++] - '0');
                    ++k;
                  }
                  t.text.push_back(char(v & 0xFF));
                } else {
                  t.text.push_back(e);  // \\ \" \' and anything else as itself
                }
            }
            continue;
          }
          t.text.push_back(d);
          ++i;
        }
        if (!closed) fail(file, line_no, "unterminated string");
      } else if (c == '\'') {
        ++i;
        t.kind = Token::Hex;
        std::string digits;
        bool closed = false;
        while (i < n) {
          if (line[i] == '\'') {
            ++i;
            closed = true;
            break;
          }
          digits.push_back(line[i++]);
        }
        if (!closed) fail(file, line_no, "unterminated hex byte string");
        std::istringstream in(digits);
        std::string byte;
        while (in >> byte) {
          if (byte.size() != 2 || !std::isxdigit(static_cast<unsigned char>(byte[0])) ||
              !std::isxdigit(static_cast<unsigned char>(byte[1])))
            fail(file, line_no, "bad byte '" + byte + "' in a hex byte string (two hex digits each)");
          t.text.push_back(char(std::stoi(byte, nullptr, 16)));
        }
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        t.kind = Token::Number;
        size_t start = i;
        int64_t v = 0;
        if (c == '0' && i + 1 < n && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
          i += 2;
          size_t digits = 0;
          while (i < n && std::isxdigit(static_cast<unsigned char>(line[i]))) {
            char d = line[i++];
            v = v * 16 + (std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                                                                       : std::tolower(static_cast<unsigned char>(d)) - 'a' + 10);
            v &= 0xFFFFFFFFll;
            ++digits;
          }
          if (!digits) fail(file, line_no, "0x without hex digits");
        } else {
          while (i < n && std::isdigit(static_cast<unsigned char>(line[i]))) {
            v = v * 10 + (line[i++] - '0');
            v &= 0xFFFFFFFFll;
          }
        }
        while (i < n && (line[i] == 'L' || line[i] == 'l' || line[i] == 'U' || line[i] == 'u')) {
          if (line[i] == 'L' || line[i] == 'l') t.is_long = true;
          ++i;
        }
        if (i < n && word_start(line[i])) fail(file, line_no, "bad number '" + line.substr(start, i + 1 - start) + "'");
        t.value = v;
        t.text = line.substr(start, i - start);
      } else if (word_start(c)) {
        t.kind = Token::Ident;
        size_t start = i;
        while (i < n && word_char(line[i])) ++i;
        t.text = line.substr(start, i - start);
      } else {
        t.kind = Token::Punct;
        static const char* two[] = {"<<", ">>", "&&", "||", "==", "!=", "<=", ">="};
        bool done = false;
        for (const char* op : two) {
          if (line.compare(i, 2, op) == 0) {
            t.text = op;
            i += 2;
            done = true;
            break;
          }
        }
        if (!done) {
          if (!std::strchr(",|&^+-*/%()~!<>={}.:#;[]?", c) || c == 0)
            fail(file, line_no, std::string("unexpected character '") + c + "'");
          t.text = std::string(1, c);
          ++i;
        }
      }
      out.push_back(std::move(t));
    }
    return out;
  }

  void expand(const std::vector<Token>& in, std::vector<Token>& out, std::set<std::string>& hidden, int file,
              int line) {
    for (size_t k = 0; k < in.size(); ++k) {
      const Token& t = in[k];
      if (t.kind == Token::Ident) {
        if (pp_mode_ && t.text == "defined") {  // keep defined(X) / defined X unexpanded
          out.push_back(t);
          size_t j = k + 1;
          if (j < in.size() && in[j].kind == Token::Punct && in[j].text == "(") {
            for (; j < in.size(); ++j) {
              out.push_back(in[j]);
              if (in[j].kind == Token::Punct && in[j].text == ")") break;
            }
          } else if (j < in.size()) {
            out.push_back(in[j]);
          }
          k = j;
          continue;
        }
        auto it = macros_.find(t.text);
        if (it != macros_.end() && !it->second.function_like && !hidden.count(t.text)) {
          hidden.insert(t.text);
          size_t first = out.size();
          expand(it->second.body, out, hidden, file, line);
          hidden.erase(t.text);
          for (size_t m = first; m < out.size(); ++m) {
            out[m].file = file;
            out[m].line = line;
          }
          if (first < out.size()) out[first].space_before = t.space_before;
          continue;
        }
      }
      out.push_back(t);
    }
  }

  std::optional<std::string> find_include(const std::string& name, bool angle, int from_file) {
    fs::path p(name);
    if (p.is_absolute()) return fs::exists(p) ? std::optional<std::string>(name) : std::nullopt;
    std::vector<fs::path> dirs;
    fs::path here = fs::path(files_[size_t(from_file)]).parent_path();
    if (!angle) dirs.push_back(here);
    for (auto& d : options_.include_dirs) dirs.push_back(d);
    if (angle) dirs.push_back(here);
    dirs.push_back(fs::current_path());
    for (auto& d : dirs) {
      fs::path full = d.empty() ? p : d / p;
      std::error_code ec;
      if (fs::is_regular_file(full, ec)) return full.lexically_normal().string();
    }
    return std::nullopt;
  }

  // A platform header by name: from the platform include directories, or beside the platform header
  // that includes it ("types.h" from win16/user.h).
  std::optional<std::string> find_platform_header(const std::string& name, int from_file) {
    std::vector<fs::path> dirs;
    const fs::path from(files_[size_t(from_file)]);
    if (platform_seen_.count(from.lexically_normal().string())) dirs.push_back(from.parent_path());
    for (auto& d : options_.platform_include_dirs) dirs.push_back(d);
    for (auto& d : dirs) {
      std::error_code ec;
      fs::path full = d / name;
      if (fs::is_regular_file(full, ec)) return full.lexically_normal().string();
    }
    return std::nullopt;
  }

  // Platform headers are read like any header, and are dependencies of the build like any other.
  std::string read_platform_header(const std::string& path, int file, int line) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(file, line, "cannot open '" + path + "'");
    std::ostringstream s;
    s << in.rdbuf();
    add_platform_dependency(path);
    return s.str();
  }

  // `__has_include("x")` and `__has_include(<x>)` in a condition, settled before it is evaluated.
  std::string settle_has_include(std::string text, int file) {
    const std::string key = "__has_include";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
      size_t open = text.find('(', at + key.size());
      size_t close = open == std::string::npos ? open : text.find(')', open);
      if (close == std::string::npos) break;
      std::string inner = text.substr(open + 1, close - open - 1);
      size_t a = inner.find_first_of("\"<"), b = inner.find_last_of("\">");
      bool found = false;
      if (a != std::string::npos && b != std::string::npos && b > a) {
        std::string name = inner.substr(a + 1, b - a - 1);
        found = find_platform_header(name, file).has_value() || find_include(name, inner[a] == '<', file).has_value();
      }
      text.replace(at, close + 1 - at, found ? "1" : "0");
    }
    return text;
  }

  static bool is_platform_header(std::string name) {
    name = lower(name);
    for (char& c : name)
      if (c == '\\') c = '/';
    static const char* known[] = {"windows.h", "windowsx.h", "winuser.h", "wingdi.h", "winbase.h", "windef.h",
                                  "winnt.h",   "winres.h",   "afxres.h",  "commctrl.h", "winver.h", "ver.h"};
    for (const char* k : known)
      if (name == k) return true;
    return name.rfind("win16/", 0) == 0;
  }

  std::string read_file(const std::string& path, int file, int line) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(file, line, "cannot open '" + path + "'");
    std::ostringstream s;
    s << in.rdbuf();
    add_dependency(path);
    return s.str();
  }

  void add_platform_dependency(const std::string& path) {
    std::string abs = fs::absolute(path).lexically_normal().string();
    auto& deps = result_.platform_dependencies;
    if (std::find(deps.begin(), deps.end(), abs) == deps.end()) deps.push_back(abs);
  }

  void add_dependency(const std::string& path) {
    std::string abs = fs::absolute(path).lexically_normal().string();
    if (std::find(result_.dependencies.begin(), result_.dependencies.end(), abs) == result_.dependencies.end())
      result_.dependencies.push_back(abs);
  }

  struct Cond {
    bool parent_active;
    bool taken;
    bool active;
    bool seen_else;
    int line;
  };

  bool eval_condition(const std::string& text, int file, int line) {
    std::vector<Token> raw = lex(text, file, line), expanded;
    std::set<std::string> hidden;
    pp_mode_ = true;
    expand(raw, expanded, hidden, file, line);
    Token eof;
    eof.kind = Token::Eof;
    eof.file = file;
    eof.line = line;
    expanded.push_back(eof);
    std::swap(toks_, expanded);
    size_t saved = pos_;
    pos_ = 0;
    int64_t v = 0;
    try {
      v = expr().v;
      if (peek().kind != Token::Eof) fail(peek(), "unexpected '" + peek().text + "' in #if");
    } catch (...) {
      std::swap(toks_, expanded);
      pos_ = saved;
      pp_mode_ = false;
      throw;
    }
    std::swap(toks_, expanded);
    pos_ = saved;
    pp_mode_ = false;
    return v != 0;
  }

  void preprocess(const std::string& text, int file, bool header_mode, int depth) {
    if (depth > 32) fail(file, 1, "#include nested too deeply");
    std::string clean = strip_comments(text);
    std::vector<std::pair<int, std::string>> lines;
    {
      int line_no = 1;
      size_t p = 0;
      std::string pending;
      int pending_line = 0;
      while (p <= clean.size()) {
        size_t nl = clean.find('\n', p);
        if (nl == std::string::npos) nl = clean.size();
        std::string l = clean.substr(p, nl - p);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (pending_line == 0) pending_line = line_no;
        if (!l.empty() && l.back() == '\\') {
          l.pop_back();
          pending += l;
          pending += ' ';
        } else {
          pending += l;
          lines.emplace_back(pending_line, pending);
          pending.clear();
          pending_line = 0;
        }
        ++line_no;
        if (nl == clean.size()) break;
        p = nl + 1;
      }
      if (pending_line) lines.emplace_back(pending_line, pending);
    }
    std::vector<Cond> conds;
    auto active = [&] { return conds.empty() || conds.back().active; };
    for (auto& [line_no, l] : lines) {
      size_t first = l.find_first_not_of(" \t");
      if (first == std::string::npos) continue;
      if (l[first] != '#') {
        if (active() && !header_mode) {
          std::vector<Token> raw = lex(l, file, line_no);
          std::set<std::string> hidden;
          expand(raw, toks_, hidden, file, line_no);
        }
        continue;
      }
      size_t d = l.find_first_not_of(" \t", first + 1);
      std::string directive, rest;
      if (d != std::string::npos) {
        size_t e = d;
        while (e < l.size() && (std::isalnum(static_cast<unsigned char>(l[e])) || l[e] == '_')) ++e;
        directive = l.substr(d, e - d);
        rest = l.substr(e);
      }
      auto trim = [](std::string s) {
        size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
      };
      rest = trim(rest);
      if (directive == "ifdef" || directive == "ifndef") {
        std::string name = rest.substr(0, rest.find_first_of(" \t"));
        if (active() && name.empty()) fail(file, line_no, "#" + directive + " without a name");
        bool def = macros_.count(name) > 0;
        bool v = directive == "ifdef" ? def : !def;
        bool pa = active();
        conds.push_back({pa, pa && v, pa && v, false, line_no});
      } else if (directive == "if") {
        bool pa = active();
        bool v = pa ? eval_condition(settle_has_include(rest, file), file, line_no) : false;
        conds.push_back({pa, pa && v, pa && v, false, line_no});
      } else if (directive == "elif") {
        if (conds.empty() || conds.back().seen_else) fail(file, line_no, "#elif without #if");
        Cond& c = conds.back();
        if (c.taken || !c.parent_active) {
          c.active = false;
        } else {
          bool v = eval_condition(settle_has_include(rest, file), file, line_no);
          c.active = v;
          c.taken = v;
        }
      } else if (directive == "else") {
        if (conds.empty() || conds.back().seen_else) fail(file, line_no, "#else without #if");
        Cond& c = conds.back();
        c.seen_else = true;
        c.active = c.parent_active && !c.taken;
        c.taken = true;
      } else if (directive == "endif") {
        if (conds.empty()) fail(file, line_no, "#endif without #if");
        conds.pop_back();
      } else if (!active()) {
        continue;
      } else if (directive == "define") {
        size_t e = 0;
        while (e < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[e])) || rest[e] == '_')) ++e;
        std::string name = rest.substr(0, e);
        if (name.empty() || !word_start(name[0])) fail(file, line_no, "#define without a name");
        Macro m;
        if (e < rest.size() && rest[e] == '(') {
          m.function_like = true;  // kept for #ifdef; not expanded
        } else {
          m.body = lex(rest.substr(e), file, line_no);
        }
        macros_[name] = std::move(m);
      } else if (directive == "undef") {
        macros_.erase(rest.substr(0, rest.find_first_of(" \t")));
      } else if (directive == "include") {
        std::string name;
        bool angle = false;
        if (!rest.empty() && rest[0] == '"') {
          size_t end = rest.find('"', 1);
          if (end == std::string::npos) fail(file, line_no, "bad #include");
          name = rest.substr(1, end - 1);
        } else if (!rest.empty() && rest[0] == '<') {
          size_t end = rest.find('>', 1);
          if (end == std::string::npos) fail(file, line_no, "bad #include");
          name = rest.substr(1, end - 1);
          angle = true;
        } else {
          name = rest;  // rc also takes a bare file name
        }
        if (name.empty()) fail(file, line_no, "#include without a file name");
        const bool in_platform_header =
            platform_seen_.count(fs::path(files_[size_t(file)]).lexically_normal().string()) > 0;
        if (is_platform_header(name) || in_platform_header) {
          // The platform's own headers give their #defines once; other Windows header names, and the
          // C++ library's headers they include, add nothing more.
          auto found = find_platform_header(name, file);
          if (!found || !platform_seen_.insert(*found).second) continue;
          std::string body = read_platform_header(*found, file, line_no);
          preprocess(body, add_file(*found), true, depth + 1);
          continue;
        }
        auto found = find_include(name, angle, file);
        if (!found) fail(file, line_no, "cannot open include file '" + name + "'");
        std::string body = read_file(*found, file, line_no);
        std::string ext = lower(fs::path(*found).extension().string());
        bool header = ext == ".h" || ext == ".hpp" || ext == ".hh" || ext == ".c" || ext == ".cpp";
        int inc = add_file(*found);
        preprocess(body, inc, header, depth + 1);
      } else if (directive == "error") {
        fail(file, line_no, "#error " + rest);
      } else if (directive == "pragma" || directive == "line" || directive.empty()) {
        continue;
      } else if (!header_mode) {
        fail(file, line_no, "unknown directive #" + directive);
      }
    }
    if (!conds.empty()) fail(file, conds.back().line, "#if without #endif");
  }

  // ---- Tokens ------------------------------------------------------------------------------------

  const Token& peek(size_t ahead = 0) const { return toks_[std::min(pos_ + ahead, toks_.size() - 1)]; }
  const Token& next() {
    const Token& t = toks_[pos_];
    if (pos_ + 1 < toks_.size()) ++pos_;
    return t;
  }
  bool is_punct(const Token& t, const char* p) const { return t.kind == Token::Punct && t.text == p; }
  bool is_kw(const Token& t, const char* k) const { return t.kind == Token::Ident && iequals(t.text, k); }
  bool accept(const char* p) {
    if (is_punct(peek(), p)) {
      next();
      return true;
    }
    return false;
  }
  bool accept_kw(const char* k) {
    if (is_kw(peek(), k)) {
      next();
      return true;
    }
    return false;
  }
  static std::string describe(const Token& t) {
    switch (t.kind) {
      case Token::Eof: return "end of file";
      case Token::String: return "string \"" + t.text + "\"";
      case Token::Hex: return "hex byte string";
      default: return "'" + t.text + "'";
    }
  }
  void expect(const char* p) {
    if (!accept(p)) fail(peek(), std::string("expected '") + p + "', found " + describe(peek()));
  }
  bool at_begin() const { return is_kw(peek(), "BEGIN") || is_punct(peek(), "{"); }
  bool at_end() const { return is_kw(peek(), "END") || is_punct(peek(), "}"); }
  void expect_begin() {
    if (!at_begin()) fail(peek(), "expected BEGIN, found " + describe(peek()));
    next();
  }
  void expect_end() {
    if (!at_end()) fail(peek(), "expected END, found " + describe(peek()));
    next();
  }

  // ---- Expressions -------------------------------------------------------------------------------

  struct Val {
    int64_t v = 0;
    bool is_long = false;
  };

  static int64_t wrap(int64_t v) { return int64_t(int32_t(uint32_t(uint64_t(v)))); }

  Val expr() { return logical_or(); }
  Val logical_or() {
    Val a = logical_and();
    while (accept("||")) {
      Val b = logical_and();
      a = {(a.v || b.v) ? 1 : 0, a.is_long || b.is_long};
    }
    return a;
  }
  Val logical_and() {
    Val a = bit_or();
    while (accept("&&")) {
      Val b = bit_or();
      a = {(a.v && b.v) ? 1 : 0, a.is_long || b.is_long};
    }
    return a;
  }
  Val bit_or() {
    Val a = bit_xor();
    while (accept("|")) {
      Val b = bit_xor();
      a = {wrap(a.v | b.v), a.is_long || b.is_long};
    }
    return a;
  }
  Val bit_xor() {
    Val a = bit_and();
    while (accept("^")) {
      Val b = bit_and();
      a = {wrap(a.v ^ b.v), a.is_long || b.is_long};
    }
    return a;
  }
  Val bit_and() {
    Val a = equality();
    while (accept("&")) {
      Val b = equality();
      a = {wrap(a.v & b.v), a.is_long || b.is_long};
    }
    return a;
  }
  Val equality() {
    Val a = relational();
    for (;;) {
      if (accept("==")) {
        Val b = relational();
        a = {a.v == b.v, a.is_long || b.is_long};
      } else if (accept("!=")) {
        Val b = relational();
        a = {a.v != b.v, a.is_long || b.is_long};
      } else {
        return a;
      }
    }
  }
  Val relational() {
    Val a = shift();
    for (;;) {
      const Token& t = peek();
      if (t.kind != Token::Punct) return a;
      std::string op = t.text;
      if (op != "<" && op != ">" && op != "<=" && op != ">=") return a;
      next();
      Val b = shift();
      bool r = op == "<" ? a.v < b.v : op == ">" ? a.v > b.v : op == "<=" ? a.v <= b.v : a.v >= b.v;
      a = {r, a.is_long || b.is_long};
    }
  }
  Val shift() {
    Val a = additive();
    for (;;) {
      if (accept("<<")) {
        Val b = additive();
        a = {wrap(int64_t(uint64_t(a.v) << (b.v & 31))), a.is_long || b.is_long};
      } else if (accept(">>")) {
        Val b = additive();
        a = {wrap(int64_t(uint32_t(a.v) >> (b.v & 31))), a.is_long || b.is_long};
      } else {
        return a;
      }
    }
  }
  Val additive() {
    Val a = multiplicative();
    for (;;) {
      if (accept("+")) {
        Val b = multiplicative();
        a = {wrap(a.v + b.v), a.is_long || b.is_long};
      } else if (accept("-")) {
        Val b = multiplicative();
        a = {wrap(a.v - b.v), a.is_long || b.is_long};
      } else {
        return a;
      }
    }
  }
  Val multiplicative() {
    Val a = unary();
    for (;;) {
      const Token& t = peek();
      if (!(is_punct(t, "*") || is_punct(t, "/") || is_punct(t, "%"))) return a;
      Token op = next();
      Val b = unary();
      if ((op.text == "/" || op.text == "%") && b.v == 0) fail(op, "division by zero");
      int64_t r = op.text == "*" ? a.v * b.v : op.text == "/" ? a.v / b.v : a.v % b.v;
      a = {wrap(r), a.is_long || b.is_long};
    }
  }
  Val unary() {
    if (accept("-")) {
      Val a = unary();
      return {wrap(-a.v), a.is_long};
    }
    if (accept("+")) return unary();
    if (accept("~")) {
      Val a = unary();
      return {wrap(~a.v), a.is_long};
    }
    if (accept("!")) {
      Val a = unary();
      return {!a.v, a.is_long};
    }
    return primary();
  }
  Val primary() {
    const Token& t = peek();
    if (t.kind == Token::Number) {
      next();
      return {wrap(t.value), t.is_long};
    }
    if (accept("(")) {
      Val v = expr();
      expect(")");
      return v;
    }
    if (t.kind == Token::Ident && pp_mode_) {
      Token id = next();
      if (id.text == "defined") {
        bool paren = accept("(");
        const Token& n = next();
        if (n.kind != Token::Ident) fail(n, "defined needs a name");
        bool def = macros_.count(n.text) > 0;
        if (paren) expect(")");
        return {def ? 1 : 0, false};
      }
      return {0, false};
    }
    if (t.kind == Token::Ident) fail(t, "undefined symbol '" + t.text + "'");
    fail(t, "expected a number, found " + describe(t));
  }

  int64_t int_expr() { return expr().v; }

  uint16_t word_expr(const char* what) {
    const Token& t = peek();
    int64_t v = int_expr();
    if (v < -32768 || v > 65535) fail(t, std::string(what) + " " + std::to_string(v) + " does not fit 16 bits");
    return uint16_t(v);
  }
  int16_t coord_expr() {
    const Token& t = peek();
    int64_t v = int_expr();
    if (v < -32768 || v > 65535) fail(t, "coordinate " + std::to_string(v) + " does not fit 16 bits");
    return int16_t(uint16_t(v));
  }

  // Style: `A | B | NOT C` over a default; NOT clears bits.
  uint32_t style_expr(uint32_t value) {
    do {
      bool clear = accept_kw("NOT");
      uint32_t v = uint32_t(bit_xor().v);
      value = clear ? (value & ~v) : (value | v);
    } while (accept("|"));
    return value;
  }

  // ---- Script ------------------------------------------------------------------------------------

  bool starts_expression(const Token& t) const {
    return t.kind == Token::Number || is_punct(t, "(") || is_punct(t, "-") || is_punct(t, "~") || is_punct(t, "+");
  }

  resformat::ResId parse_name(const char* what) {
    const Token& t = peek();
    if (starts_expression(t)) {
      int64_t v = int_expr();
      if (v <= 0 || v > 0xFFFF) fail(t, std::string(what) + " id " + std::to_string(v) + " out of range 1-65535");
      return resformat::ResId::ordinal(uint16_t(v));
    }
    if (t.kind == Token::String || t.kind == Token::Ident) {
      next();
      if (t.text.empty()) fail(t, std::string("empty ") + what + " name");
      if (t.text.size() > 255) fail(t, std::string(what) + " name longer than 255 characters");
      return resformat::ResId::named(t.text);
    }
    fail(t, std::string("expected a ") + what + " name or number, found " + describe(t));
  }

  uint16_t parse_memory_flags(uint16_t flags) {
    for (;;) {
      if (accept_kw("PRELOAD")) flags |= resformat::RES_PRELOAD;
      else if (accept_kw("LOADONCALL")) flags &= uint16_t(~resformat::RES_PRELOAD);
      else if (accept_kw("FIXED")) flags &= uint16_t(~resformat::RES_MOVEABLE);
      else if (accept_kw("MOVEABLE")) flags |= resformat::RES_MOVEABLE;
      else if (accept_kw("DISCARDABLE")) flags |= resformat::RES_DISCARDABLE;
      else if (accept_kw("NONDISCARDABLE")) flags &= uint16_t(~resformat::RES_DISCARDABLE);
      else if (accept_kw("PURE")) flags |= resformat::RES_PURE;
      else if (accept_kw("IMPURE")) flags &= uint16_t(~resformat::RES_PURE);
      else return flags;
    }
  }

  // A string, with adjacent string literals joined.
  std::string parse_string(const char* what) {
    const Token& t = peek();
    if (t.kind != Token::String) fail(t, std::string("expected ") + what + " (a string), found " + describe(t));
    std::string s = next().text;
    while (peek().kind == Token::String) s += next().text;
    return s;
  }

  // A file name: a string, or unquoted characters without spaces.
  std::pair<std::string, Token> parse_filename() {
    Token first = peek();
    if (first.kind == Token::String) {
      next();
      return {first.text, first};
    }
    if (first.kind == Token::Eof || at_begin()) fail(first, "expected a file name, found " + describe(first));
    std::string name = next().text;
    while (!peek().space_before && peek().line == first.line && peek().kind != Token::Eof &&
           peek().kind != Token::String && peek().file == first.file)
      name += next().text;
    return {name, first};
  }

  std::string resolve_file(const std::string& name, const Token& at) {
    fs::path p(name);
    for (char c : name)
      if (c == '\\') {
        std::string s = name;
        std::replace(s.begin(), s.end(), '\\', '/');
        p = fs::path(s);
        break;
      }
    std::error_code ec;
    if (p.is_absolute()) {
      if (fs::is_regular_file(p, ec)) return p.string();
    } else {
      std::vector<fs::path> dirs{fs::path(files_[size_t(at.file)]).parent_path()};
      for (auto& d : options_.include_dirs) dirs.push_back(d);
      dirs.push_back(fs::current_path());
      for (auto& d : dirs) {
        fs::path full = d.empty() ? p : d / p;
        if (fs::is_regular_file(full, ec)) return full.lexically_normal().string();
      }
    }
    fail(at, "cannot open resource file '" + name + "'");
  }

  void add(resformat::ResId type, resformat::ResId name, uint16_t flags, Bytes data) {
    resformat::Entry e;
    e.type = std::move(type);
    e.name = std::move(name);
    e.flags = flags;
    e.data = std::move(data);
    result_.entries.push_back(std::move(e));
  }

  void parse_script() {
    while (peek().kind != Token::Eof) {
      const Token& t = peek();
      if (is_kw(t, "STRINGTABLE")) {
        next();
        parse_stringtable();
        continue;
      }
      if (is_kw(t, "LANGUAGE") || is_kw(t, "VERSION") || is_kw(t, "CHARACTERISTICS"))
        fail(t, t.text + " is not part of the Windows 3.x script language");
      resformat::ResId name = parse_name("resource");
      const Token type = peek();
      if (type.kind == Token::Eof) fail(type, "resource without a type");
      if (is_kw(type, "DIALOG")) {
        next();
        parse_dialog(name);
      } else if (is_kw(type, "MENU")) {
        next();
        parse_menu(name);
      } else if (is_kw(type, "ACCELERATORS")) {
        next();
        parse_accelerators(name);
      } else if (is_kw(type, "RCDATA")) {
        next();
        parse_user(name, resformat::ResId::ordinal(resformat::kRtRcdata));
      } else if (is_kw(type, "ICON") || is_kw(type, "CURSOR") || is_kw(type, "BITMAP")) {
        next();
        parse_picture(name, lower(type.text));
      } else if (is_kw(type, "DIALOGEX") || is_kw(type, "MENUEX") || is_kw(type, "VERSIONINFO") ||
                 is_kw(type, "MESSAGETABLE") || is_kw(type, "FONT") || is_kw(type, "STRINGTABLE")) {
        fail(type, type.text + " resources are not supported");
      } else if (starts_expression(type)) {
        int64_t v = int_expr();
        if (v <= 0 || v > 0xFFFF) fail(type, "resource type " + std::to_string(v) + " out of range 1-65535");
        parse_user(name, resformat::ResId::ordinal(uint16_t(v)));
      } else if (type.kind == Token::Ident || type.kind == Token::String) {
        next();
        if (type.text.size() > 255) fail(type, "type name longer than 255 characters");
        parse_user(name, resformat::ResId::named(type.text));
      } else {
        fail(type, "expected a resource type, found " + describe(type));
      }
    }
  }

  // RCDATA and user-defined types: inline data or a file.
  void parse_user(resformat::ResId name, resformat::ResId type) {
    uint16_t flags = parse_memory_flags(resformat::RES_DEFAULT_FLAGS);
    Bytes data;
    if (at_begin()) {
      next();
      while (!at_end()) {
        const Token& t = peek();
        if (t.kind == Token::Eof) fail(t, "missing END");
        if (t.kind == Token::String) {
          std::string s = next().text;
          data.insert(data.end(), s.begin(), s.end());
        } else if (t.kind == Token::Hex) {
          std::string s = next().text;
          data.insert(data.end(), s.begin(), s.end());
        } else {
          Val v = expr();
          if (v.is_long) {
            put32(data, uint32_t(v.v));
          } else {
            if (v.v < -32768 || v.v > 65535)
              fail(t, "value " + std::to_string(v.v) + " does not fit 16 bits (write it with an L suffix)");
            put16(data, uint16_t(v.v));
          }
        }
        if (!at_end()) {
          if (!accept(",") && !(peek().kind == Token::String || peek().kind == Token::Hex))
            fail(peek(), "expected ',' or END, found " + describe(peek()));
        }
      }
      expect_end();
    } else {
      auto [fname, at] = parse_filename();
      std::string path = resolve_file(fname, at);
      std::string body = read_file(path, at.file, at.line);
      data.assign(body.begin(), body.end());
    }
    add(std::move(type), std::move(name), flags, std::move(data));
  }

  // ---- DIALOG ------------------------------------------------------------------------------------

  NameOrOrdinal parse_name_or_ordinal(const char* what) {
    NameOrOrdinal n;
    n.present = true;
    const Token& t = peek();
    if (starts_expression(t)) {
      n.is_ordinal = true;
      n.ordinal = word_expr(what);
    } else if (t.kind == Token::String || t.kind == Token::Ident) {
      n.name = next().text;
    } else {
      fail(t, std::string("expected ") + what + ", found " + describe(t));
    }
    return n;
  }

  void parse_dialog(resformat::ResId name) {
    uint16_t flags = parse_memory_flags(resformat::RES_DEFAULT_FLAGS);
    int16_t x = coord_expr();
    expect(",");
    int16_t y = coord_expr();
    expect(",");
    int16_t cx = coord_expr();
    expect(",");
    int16_t cy = coord_expr();
    uint32_t style = 0;
    bool got_style = false, got_caption = false, got_font = false;
    std::string caption, face;
    uint16_t points = 0;
    NameOrOrdinal menu, klass;
    for (;;) {
      const Token& t = peek();
      if (is_kw(t, "STYLE")) {
        next();
        style = style_expr(0);
        got_style = true;
      } else if (is_kw(t, "CAPTION")) {
        next();
        caption = parse_string("a caption");
        got_caption = true;
      } else if (is_kw(t, "MENU")) {
        next();
        menu = parse_name_or_ordinal("a menu name");
      } else if (is_kw(t, "CLASS")) {
        next();
        klass = parse_name_or_ordinal("a class name");
      } else if (is_kw(t, "FONT")) {
        next();
        points = word_expr("point size");
        expect(",");
        face = parse_string("a face name");
        got_font = true;
      } else if (is_kw(t, "EXSTYLE") || is_kw(t, "CHARACTERISTICS") || is_kw(t, "VERSION") ||
                 is_kw(t, "LANGUAGE")) {
        next();  // not part of a 16-bit template: read and dropped
        int_expr();
        if (accept(",")) int_expr();
      } else {
        break;
      }
    }
    if (!got_style) {
      style = WS_POPUP | WS_BORDER | WS_SYSMENU;
      if (got_caption) style |= WS_CAPTION;
    }
    if (got_font) style |= DS_SETFONT;
    expect_begin();
    std::vector<DialogItem> items;
    while (!at_end()) {
      if (peek().kind == Token::Eof) fail(peek(), "missing END of DIALOG");
      items.push_back(parse_control());
    }
    const Token end_tok = peek();
    expect_end();
    if (items.size() > 255) fail(end_tok, "more than 255 controls in a dialog");

    Bytes v;
    put32(v, style);
    put8(v, uint8_t(items.size()));
    put16(v, uint16_t(x));
    put16(v, uint16_t(y));
    put16(v, uint16_t(cx));
    put16(v, uint16_t(cy));
    put_name_or_ordinal(v, menu);
    put_name_or_ordinal(v, klass);
    put_sz(v, caption);
    if (style & DS_SETFONT) {
      if (!got_font) {
        points = 8;
        face = "Helv";
      }
      put16(v, points);
      put_sz(v, face);
    }
    for (const DialogItem& it : items) {
      put16(v, uint16_t(it.x));
      put16(v, uint16_t(it.y));
      put16(v, uint16_t(it.cx));
      put16(v, uint16_t(it.cy));
      put16(v, it.id);
      put32(v, it.style);
      if (it.class_ordinal)
        put8(v, it.class_ordinal);
      else
        put_sz(v, it.class_name);
      put_name_or_ordinal(v, it.text);
      put8(v, 0);  // no extra bytes
    }
    add(resformat::ResId::ordinal(resformat::kRtDialog), std::move(name), flags, std::move(v));
  }

  static uint8_t class_ordinal_of(const std::string& name) {
    static const char* names[] = {"button", "edit", "static", "listbox", "scrollbar", "combobox"};
    for (int i = 0; i < 6; ++i)
      if (iequals(name, names[i])) return uint8_t(0x80 + i);
    return 0;
  }

  NameOrOrdinal parse_control_text() {
    NameOrOrdinal n;
    n.present = true;
    const Token& t = peek();
    if (t.kind == Token::String) {
      n.name = parse_string("control text");
      if (n.name.empty()) n.present = false;  // an empty text is written as one NUL
    } else if (starts_expression(t)) {
      n.is_ordinal = true;
      n.ordinal = word_expr("control text ordinal");
    } else if (t.kind == Token::Ident) {
      n.name = next().text;
    } else {
      fail(t, "expected control text, found " + describe(t));
    }
    return n;
  }

  DialogItem parse_control() {
    const Token kw = next();
    if (kw.kind != Token::Ident) fail(kw, "expected a control statement, found " + describe(kw));
    std::string k = lower(kw.text);
    DialogItem it;
    constexpr uint32_t base = WS_CHILD | WS_VISIBLE;
    struct Kind {
      const char* name;
      uint8_t cls;
      uint32_t style;
      int form;  // 0 text-first, 1 id-first, 2 icon
    };
    static const Kind kinds[] = {
        {"ltext", 0x82, 0x00 | WS_GROUP, 0},         {"rtext", 0x82, 0x02 | WS_GROUP, 0},
        {"ctext", 0x82, 0x01 | WS_GROUP, 0},         {"pushbutton", 0x80, 0x00 | WS_TABSTOP, 0},
        {"defpushbutton", 0x80, 0x01 | WS_TABSTOP, 0}, {"checkbox", 0x80, 0x02 | WS_TABSTOP, 0},
        {"autocheckbox", 0x80, 0x03 | WS_TABSTOP, 0}, {"radiobutton", 0x80, 0x04 | WS_TABSTOP, 0},
        {"autoradiobutton", 0x80, 0x09, 0},          {"state3", 0x80, 0x05 | WS_TABSTOP, 0},
        {"auto3state", 0x80, 0x06 | WS_TABSTOP, 0},   {"groupbox", 0x80, 0x07, 0},
        {"edittext", 0x81, 0x00 | WS_BORDER | WS_TABSTOP, 1}, {"listbox", 0x83, 0x01 | WS_BORDER, 1},
        {"combobox", 0x85, 0x01 | WS_TABSTOP, 1},    {"scrollbar", 0x84, 0x00, 1},
        {"icon", 0x82, 0x03, 2},
    };
    if (k == "control") {
      it.text = parse_control_text();
      expect(",");
      it.id = word_expr("control id");
      expect(",");
      const Token& c = peek();
      if (c.kind == Token::String || c.kind == Token::Ident) {
        std::string cls = next().text;
        it.class_ordinal = class_ordinal_of(cls);
        if (!it.class_ordinal) it.class_name = cls;
      } else {
        uint16_t v = word_expr("class ordinal");
        if (v < 0x80 || v > 0x85) fail(c, "class ordinal must be 0x80-0x85");
        it.class_ordinal = uint8_t(v);
      }
      expect(",");
      it.style = style_expr(base);
      expect(",");
      it.x = coord_expr();
      expect(",");
      it.y = coord_expr();
      expect(",");
      it.cx = coord_expr();
      expect(",");
      it.cy = coord_expr();
      if (accept(",")) int_expr();  // extended style: not in a 16-bit template
      return it;
    }
    const Kind* kind = nullptr;
    for (const Kind& kk : kinds)
      if (k == kk.name) kind = &kk;
    if (!kind) fail(kw, "unknown control statement '" + kw.text + "'");
    it.class_ordinal = kind->cls;
    uint32_t style = base | kind->style;
    if (kind->form == 0 || kind->form == 2) {
      it.text = parse_control_text();
      expect(",");
    } else {
      it.text.present = false;
    }
    it.id = word_expr("control id");
    expect(",");
    it.x = coord_expr();
    expect(",");
    it.y = coord_expr();
    if (kind->form == 2) {
      if (accept(",")) {
        it.cx = coord_expr();
        expect(",");
        it.cy = coord_expr();
        if (accept(",")) {
          style = style_expr(style);
          if (accept(",")) int_expr();
        }
      }
    } else {
      expect(",");
      it.cx = coord_expr();
      expect(",");
      it.cy = coord_expr();
      if (accept(",")) {
        // A combo box's kind bits (simple, drop-down, drop-down list) exclude each other: a given kind
        // replaces the default simple one instead of being ORed into it.
        const bool combo = kind->cls == 0x85;
        style = style_expr(combo ? (style & ~0x3u) : style);
        if (combo && (style & 0x3u) == 0) style |= 0x1u;
        if (accept(",")) int_expr();
      }
    }
    it.style = style;
    return it;
  }

  // ---- MENU --------------------------------------------------------------------------------------

  uint16_t parse_item_flags() {
    uint16_t flags = 0;
    for (;;) {
      size_t save = pos_;
      accept(",");
      if (accept_kw("GRAYED")) flags |= 0x0001;
      else if (accept_kw("INACTIVE")) flags |= 0x0002;
      else if (accept_kw("CHECKED")) flags |= 0x0008;
      else if (accept_kw("MENUBARBREAK")) flags |= 0x0020;
      else if (accept_kw("MENUBREAK")) flags |= 0x0040;
      else if (accept_kw("HELP")) flags |= 0x4000;
      else {
        pos_ = save;
        return flags;
      }
    }
  }

  std::vector<MenuNode> parse_menu_body(const Token& owner) {
    expect_begin();
    std::vector<MenuNode> items;
    while (!at_end()) {
      const Token t = next();
      MenuNode node;
      if (is_kw(t, "MENUITEM")) {
        if (accept_kw("SEPARATOR")) {
          items.push_back(node);
          continue;
        }
        node.text = parse_string("menu item text");
        expect(",");
        node.id = word_expr("menu item id");
        node.flags = parse_item_flags();
      } else if (is_kw(t, "POPUP")) {
        node.popup = true;
        node.text = parse_string("pop-up text");
        node.flags = parse_item_flags();
        node.children = parse_menu_body(t);
      } else if (t.kind == Token::Eof) {
        fail(t, "missing END of MENU");
      } else {
        fail(t, "expected MENUITEM, POPUP or END, found " + describe(t));
      }
      items.push_back(std::move(node));
    }
    if (items.empty()) fail(peek(), std::string("empty ") + (is_kw(owner, "POPUP") ? "POPUP" : "MENU"));
    expect_end();
    return items;
  }

  static void put_menu_items(Bytes& v, const std::vector<MenuNode>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
      const MenuNode& n = items[i];
      uint16_t flags = n.flags;
      if (n.popup) flags |= 0x0010;
      if (i + 1 == items.size()) flags |= 0x0080;
      put16(v, flags);
      if (!n.popup) put16(v, n.id);
      put_sz(v, n.text);
      if (n.popup) put_menu_items(v, n.children);
    }
  }

  void parse_menu(resformat::ResId name) {
    uint16_t flags = parse_memory_flags(resformat::RES_DEFAULT_FLAGS);
    Token owner = peek();
    owner.text = "MENU";
    std::vector<MenuNode> items = parse_menu_body(owner);
    Bytes v;
    put16(v, 0);  // version
    put16(v, 0);  // header size
    put_menu_items(v, items);
    add(resformat::ResId::ordinal(resformat::kRtMenu), std::move(name), flags, std::move(v));
  }

  // ---- STRINGTABLE -------------------------------------------------------------------------------

  void parse_stringtable() {
    uint16_t flags = parse_memory_flags(resformat::RES_DEFAULT_FLAGS);
    if (!have_strings_) string_flags_ = flags;
    have_strings_ = true;
    expect_begin();
    while (!at_end()) {
      const Token t = peek();
      if (t.kind == Token::Eof) fail(t, "missing END of STRINGTABLE");
      int64_t id = int_expr();
      if (id < 0 || id > 0xFFFF) fail(t, "string id " + std::to_string(id) + " out of range 0-65535");
      accept(",");
      const Token st = peek();
      std::string s = parse_string("the string");
      if (s.size() > 255) fail(st, "string " + std::to_string(id) + " longer than 255 characters");
      if (!strings_.emplace(uint16_t(id), s).second) fail(t, "string id " + std::to_string(id) + " defined twice");
    }
    expect_end();
  }

  void emit_strings() {
    std::map<uint16_t, Bytes> blocks;
    for (auto& [id, s] : strings_) {
      uint16_t block = uint16_t((id >> 4) + 1);
      (void)s;
      blocks.emplace(block, Bytes{});
    }
    for (auto& [block, v] : blocks) {
      for (unsigned j = 0; j < 16; ++j) {
        uint16_t id = uint16_t(((block - 1) << 4) + j);
        auto it = strings_.find(id);
        if (it == strings_.end()) {
          put8(v, 0);
        } else {
          put8(v, uint8_t(it->second.size()));
          v.insert(v.end(), it->second.begin(), it->second.end());
        }
      }
      add(resformat::ResId::ordinal(resformat::kRtString), resformat::ResId::ordinal(block), string_flags_,
          std::move(v));
    }
  }

  // ---- ACCELERATORS ------------------------------------------------------------------------------

  void parse_accelerators(resformat::ResId name) {
    uint16_t flags = parse_memory_flags(resformat::RES_DEFAULT_FLAGS);
    expect_begin();
    struct Acc {
      uint8_t flags;
      uint16_t key, cmd;
    };
    std::vector<Acc> table;
    while (!at_end()) {
      const Token t = peek();
      if (t.kind == Token::Eof) fail(t, "missing END of ACCELERATORS");
      Acc a{0, 0, 0};
      bool is_char = false;
      if (t.kind == Token::String) {
        std::string s = next().text;
        if (s.size() == 2 && s[0] == '^') {
          char c = char(std::toupper(static_cast<unsigned char>(s[1])));
          if (c < '@' || c > '_') fail(t, "bad control character \"" + s + "\"");
          a.key = uint16_t(c - '@');
        } else if (s.size() == 1) {
          a.key = uint8_t(s[0]);
        } else {
          fail(t, "accelerator key must be one character or ^X");
        }
        is_char = true;
      } else {
        a.key = word_expr("key");
      }
      expect(",");
      a.cmd = word_expr("command id");
      bool virtkey = false, ascii = false;
      while (accept(",")) {
        const Token f = next();
        if (is_kw(f, "VIRTKEY")) virtkey = true, a.flags |= 0x01;
        else if (is_kw(f, "ASCII")) ascii = true;
        else if (is_kw(f, "NOINVERT")) a.flags |= 0x02;
        else if (is_kw(f, "SHIFT")) a.flags |= 0x04;
        else if (is_kw(f, "CONTROL")) a.flags |= 0x08;
        else if (is_kw(f, "ALT")) a.flags |= 0x10;
        else fail(f, "unknown accelerator option " + describe(f));
      }
      if (virtkey && ascii) fail(t, "an accelerator is VIRTKEY or ASCII, not both");
      if (virtkey && is_char && a.key >= 'a' && a.key <= 'z') a.key = uint16_t(a.key - 'a' + 'A');
      if (!virtkey && (a.flags & 0x1C) && !is_char) {
        // SHIFT, CONTROL and ALT need a virtual key in Windows 3.x; as rc, accept and keep them.
      }
      table.push_back(a);
    }
    const Token end_tok = peek();
    expect_end();
    if (table.empty()) fail(end_tok, "empty ACCELERATORS");
    Bytes v;
    for (size_t i = 0; i < table.size(); ++i) {
      put8(v, uint8_t(table[i].flags | (i + 1 == table.size() ? 0x80 : 0)));
      put16(v, table[i].key);
      put16(v, table[i].cmd);
    }
    add(resformat::ResId::ordinal(resformat::kRtAccelerator), std::move(name), flags, std::move(v));
  }

  // ---- ICON, CURSOR, BITMAP ----------------------------------------------------------------------

  void parse_picture(resformat::ResId name, const std::string& kind) {
    uint16_t flags = parse_memory_flags(resformat::RES_DEFAULT_FLAGS);
    auto [fname, at] = parse_filename();
    std::string path = resolve_file(fname, at);
    std::string body = read_file(path, at.file, at.line);
    std::string err;
    if (kind == "bitmap" && body.size() >= 14 && body[0] == 'B' && body[1] == 'M') {
      // A Windows .BMP file: the resource is the file without its BITMAPFILEHEADER.
      add(resformat::ResId::ordinal(resformat::kRtBitmap), std::move(name), flags,
          Bytes(body.begin() + 14, body.end()));
      return;
    }
    pixmap::ParseError perr;
    auto img = pixmap::parse_text(body, &perr);
    if (!img) throw Failure{Error{path, perr.line, perr.message}};
    if (kind == "bitmap") {
      std::vector<uint8_t> dib;
      if (img->has_mask()) throw Failure{Error{path, 1, "transparent or inverse pixels in a BITMAP"}};
      if (!pixmap::encode_bitmap(*img, dib, &err)) throw Failure{Error{path, 1, err}};
      add(resformat::ResId::ordinal(resformat::kRtBitmap), std::move(name), flags, Bytes(dib.begin(), dib.end()));
    } else if (kind == "icon") {
      std::vector<uint8_t> image;
      pixmap::Palette pal;
      if (!pixmap::encode_icon_image(*img, image, pal, &err)) throw Failure{Error{path, 1, err}};
      uint16_t id = next_icon_id_++;
      auto group = pixmap::icon_group(*img, pal, uint32_t(image.size()), id);
      add(resformat::ResId::ordinal(resformat::kRtIcon), resformat::ResId::ordinal(id), flags,
          Bytes(image.begin(), image.end()));
      add(resformat::ResId::ordinal(resformat::kRtGroupIcon), std::move(name), flags,
          Bytes(group.begin(), group.end()));
    } else {
      std::vector<uint8_t> image;
      pixmap::Palette pal;
      if (!pixmap::encode_cursor_image(*img, image, pal, &err)) throw Failure{Error{path, 1, err}};
      uint16_t id = next_cursor_id_++;
      auto group = pixmap::cursor_group(*img, pal, uint32_t(image.size()), id);
      add(resformat::ResId::ordinal(resformat::kRtCursor), resformat::ResId::ordinal(id), flags,
          Bytes(image.begin(), image.end()));
      add(resformat::ResId::ordinal(resformat::kRtGroupCursor), std::move(name), flags,
          Bytes(group.begin(), group.end()));
    }
  }
};

}  // namespace

bool compile_text(const std::string& text, const std::string& name, const Options& options, Result& result) {
  result = Result{};
  Compiler c(options, result);
  try {
    c.run(text, name);
  } catch (const Failure& f) {
    result.entries.clear();
    result.errors.push_back(f.error);
    return false;
  } catch (const std::exception& e) {
    result.entries.clear();
    result.errors.push_back(Error{name, 0, e.what()});
    return false;
  }
  return true;
}

bool compile_file(const std::string& path, const Options& options, Result& result) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result = Result{};
    result.errors.push_back(Error{path, 0, "cannot open the script"});
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  bool ok = compile_text(s.str(), path, options, result);
  std::string abs = fs::absolute(path).lexically_normal().string();
  result.dependencies.insert(result.dependencies.begin(), abs);
  return ok;
}

}  // namespace rc

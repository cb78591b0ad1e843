// The DOS path layer of the Windows stand-in: the session root, drive letters mapped to its
// directories (C:\ is <root>/c/), case-insensitive look-up of every component, and the session's
// current drive and directories. Every DOS file and profile call goes through here.
//
// There is one current drive, and one current directory per drive, for the whole session (all tasks
// share them, as if every program ran in the same DOS box); the session starts at C:\.
#include "paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <win16/session.h>

#include "kernel_internal.h"

namespace win::paths {
namespace {

struct PathState {
  std::mutex mutex;
  std::string root;  // host path, no trailing '/'
  char drive = 'C';
  std::array<std::vector<std::string>, 26> cwd;
};

PathState& state() {
  static PathState s;
  return s;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Characters DOS refuses in a name (besides control characters).
bool is_forbidden_char(unsigned char c) {
  if (c < 0x21) return true;  // control characters and the blank
  return std::strchr("\"*+,./:;<=>?[\\]|", c) != nullptr;
}

bool valid_field(const std::string& field, bool allow_wildcards) {
  for (unsigned char c : field) {
    if ((c == '*' || c == '?') && allow_wildcards) continue;
    if (is_forbidden_char(c)) return false;
  }
  return true;
}

// Cuts a component to 8.3 as DOS does ("LONGFILENAME.TEXT" -> "LONGFILE.TEX") and upper-cases it;
// empty when it cannot be a DOS name.
std::string cut_to_83(const std::string& token, bool allow_wildcards) {
  const size_t dot = token.find('.');
  std::string base = token.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : token.substr(dot + 1);
  if (base.empty() || ext.find('.') != std::string::npos) return {};
  if (!valid_field(base, allow_wildcards) || !valid_field(ext, allow_wildcards)) return {};
  if (base.size() > 8) base.resize(8);
  if (ext.size() > 3) ext.resize(3);
  std::string name = upper(base);
  if (!ext.empty()) name += "." + upper(ext);
  return name;
}

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool lstat_ok(const std::string& path, struct stat* st) { return ::lstat(path.c_str(), st) == 0; }

// The entry of a host directory that a DOS name names: the lower-case spelling when it exists, else
// the first (in byte order) entry equal to the name without regard to case.
std::optional<std::string> find_entry(const std::string& dir, const std::string& dos_name) {
  struct stat st;
  const std::string low = lower(dos_name);
  if (lstat_ok(dir + "/" + low, &st)) return low;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (name.size() != dos_name.size() || upper(name) != dos_name) continue;
    if (!best || name < *best) best = name;
  }
  ::closedir(d);
  return best;
}

bool inside(const std::string& path, const std::string& root) {
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

std::string real_path(const std::string& p) {
  char buf[PATH_MAX];
  if (!::realpath(p.c_str(), buf)) return {};
  return buf;
}

void set_error(unsigned* error, unsigned code) {
  if (error) *error = code;
}

}  // namespace

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string DosPath::text() const {
  std::string s;
  s += drive;
  s += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) s += '\\';
    s += parts[i];
  }
  return s;
}

DosPath DosPath::parent() const {
  DosPath p = *this;
  if (!p.parts.empty()) p.parts.pop_back();
  return p;
}

bool is_dos_name(const std::string& name, bool allow_wildcards) {
  if (name.empty() || name == "." || name == "..") return false;
  const size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return false;
  if (dot != std::string::npos && ext.empty()) return false;  // "NAME." is not how a host name looks
  return valid_field(base, allow_wildcards) && valid_field(ext, allow_wildcards);
}

// FCB matching: both sides are spread to 8 + 3 blank-padded fields; '*' fills the rest of its field
// with '?'; '?' matches any character, also the padding.
bool match_pattern(const std::string& pattern, const std::string& name) {
  auto spread = [](const std::string& s, bool is_pattern) {
    std::string fcb(11, ' ');
    const size_t dot = s.find('.');
    const std::string base = s.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    auto fill = [&](const std::string& field, size_t at, size_t width) {
      for (size_t i = 0; i < width && i < field.size(); ++i) {
        if (is_pattern && field[i] == '*') {
          for (size_t j = i; j < width; ++j) fcb[at + j] = '?';
          return;
        }
        fcb[at + i] = field[i];
      }
    };
    fill(upper(base), 0, 8);
    fill(upper(ext), 8, 3);
    return fcb;
  };
  const std::string p = spread(pattern, true);
  const std::string n = spread(name, false);
  for (size_t i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

std::string drive_directory(char drive) {
  std::string dir;
  append_drive_directory(&dir, drive);
  return dir;
}

void append_drive_directory(std::string* out, char drive) {
  std::lock_guard lock(state().mutex);
  if (state().root.empty()) return;
  *out += state().root;
  *out += '/';
  *out += static_cast<char>(std::tolower(static_cast<unsigned char>(drive)));
}

bool drive_exists(char drive) {
  drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  if (drive < 'A' || drive > 'Z') return false;
  const std::string dir = drive_directory(drive);
  if (dir.empty()) return false;
  if (drive == 'C') return true;
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

char current_drive() {
  std::lock_guard lock(state().mutex);
  return state().drive;
}

bool set_current_drive(char drive) {
  drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  if (!drive_exists(drive)) return false;
  std::lock_guard lock(state().mutex);
  state().drive = drive;
  return true;
}

DosPath current_directory(char drive) {
  drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  DosPath p;
  p.drive = drive;
  if (drive < 'A' || drive > 'Z') return p;
  std::lock_guard lock(state().mutex);
  p.parts = state().cwd[drive - 'A'];
  return p;
}

void set_current_directory(const DosPath& dir) {
  if (dir.drive < 'A' || dir.drive > 'Z') return;
  std::lock_guard lock(state().mutex);
  state().cwd[dir.drive - 'A'] = dir.parts;
}

std::optional<DosPath> parse(const char* dos_path, unsigned* error, bool allow_wildcards) {
  set_error(error, kErrPathNotFound);
  if (!dos_path || !*dos_path) return std::nullopt;
  if (std::strlen(dos_path) > kMaxDosPath) return std::nullopt;
  const char* p = dos_path;
  DosPath out;
  if (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
    out.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
    p += 2;
  } else {
    out.drive = current_drive();
  }
  if (!drive_exists(out.drive)) {
    set_error(error, kErrInvalidDrive);
    return std::nullopt;
  }
  if (is_separator(*p)) {
    ++p;
  } else {
    out.parts = current_directory(out.drive).parts;
  }
  std::vector<std::string> tokens;
  std::string token;
  for (; *p; ++p) {
    if (is_separator(*p)) {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += *p;
    }
  }
  if (!token.empty()) tokens.push_back(token);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == ".") continue;
    if (t == "..") {
      if (!out.parts.empty()) out.parts.pop_back();  // ".." at the root stays there, as in DOS
      continue;
    }
    const bool last = i + 1 == tokens.size();
    const std::string name = cut_to_83(t, allow_wildcards && last);
    if (name.empty()) return std::nullopt;
    out.parts.push_back(name);
  }
  if (out.text().size() > kMaxDosPath) return std::nullopt;
  set_error(error, kErrNone);
  return out;
}

std::optional<HostPath> to_host(const DosPath& path, unsigned* error) {
  set_error(error, kErrPathNotFound);
  if (!drive_exists(path.drive)) {
    set_error(error, kErrInvalidDrive);
    return std::nullopt;
  }
  for (const auto& part : path.parts)
    if (has_wildcard(part) || part.empty()) return std::nullopt;
  const std::string dir = drive_directory(path.drive);
  HostPath out;
  out.host = dir;
  struct stat st;
  bool found = ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  const std::string real_root = found ? real_path(dir) : std::string();
  if (found && real_root.empty()) return std::nullopt;
  bool parent_found = found;
  bool current_is_dir = found;
  for (size_t i = 0; i < path.parts.size(); ++i) {
    parent_found = found && current_is_dir;
    std::optional<std::string> entry;
    if (parent_found) entry = find_entry(out.host, path.parts[i]);
    if (!entry) {
      found = false;
      current_is_dir = false;
      out.host += "/" + lower(path.parts[i]);
      continue;
    }
    out.host += "/" + *entry;
    if (!lstat_ok(out.host, &st)) {
      found = false;
      current_is_dir = false;
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      // A link may point anywhere inside its drive's directory, never outside it; a dangling one
      // would let a create escape, so it is refused as well.
      const std::string target = real_path(out.host);
      if (target.empty() || !inside(target, real_root)) {
        set_error(error, kErrAccessDenied);
        return std::nullopt;
      }
      if (::stat(out.host.c_str(), &st) != 0) return std::nullopt;
    }
    current_is_dir = S_ISDIR(st.st_mode);
  }
  out.exists = found;
  out.parent_exists = path.parts.empty() ? found : parent_found;
  out.is_directory = found && current_is_dir;
  set_error(error, kErrNone);
  return out;
}

std::optional<Resolved> resolve(const char* dos_path, unsigned* error) {
  auto dos = parse(dos_path, error);
  if (!dos) return std::nullopt;
  auto host = to_host(*dos, error);
  if (!host) return std::nullopt;
  return Resolved{*dos, *host};
}

}  // namespace win::paths

namespace win {

void paths_set_root(const std::string& host_root) {
  std::string root = host_root;
  if (!root.empty()) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(root, ec);
    if (!ec) root = p.lexically_normal().string();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
  }
  std::lock_guard lock(paths::state().mutex);
  paths::state().root = root;
}

void paths_reset_current() {
  std::lock_guard lock(paths::state().mutex);
  paths::state().drive = 'C';
  for (auto& dir : paths::state().cwd) dir.clear();
}

// The root is set by session_start before any task runs and stays while the session lives.
const std::string& session_root() { return paths::state().root; }

std::string default_session_root() {
  if (const char* env = std::getenv("SUITE_ROOT"); env && *env) return env;
  std::string home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  } else {
    home = "/tmp";
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home + "/.lansuite";
}

std::optional<std::string> dos_to_host(const char* dos_path) {
  auto resolved = paths::resolve(dos_path);
  if (!resolved) return std::nullopt;
  return resolved->host.host;
}

std::optional<std::string> host_to_dos(const std::string& host_path) {
  std::string root;
  {
    std::lock_guard lock(paths::state().mutex);
    root = paths::state().root;
  }
  if (root.empty() || host_path.empty()) return std::nullopt;
  std::error_code ec;
  std::string p = std::filesystem::absolute(host_path, ec).lexically_normal().string();
  if (ec) return std::nullopt;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.size() < root.size() + 2 || p.compare(0, root.size(), root) != 0 || p[root.size()] != '/')
    return std::nullopt;
  const std::string rest = p.substr(root.size() + 1);  // "c/ov/x.ini"
  const char letter = rest[0];
  if (!std::isalpha(static_cast<unsigned char>(letter)) || (rest.size() > 1 && rest[1] != '/')) return std::nullopt;
  paths::DosPath dos;
  dos.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  size_t at = 2;
  while (at < rest.size()) {
    size_t next = rest.find('/', at);
    if (next == std::string::npos) next = rest.size();
    const std::string part = rest.substr(at, next - at);
    if (!paths::is_dos_name(part)) return std::nullopt;
    dos.parts.push_back(paths::upper(part));
    at = next + 1;
  }
  const std::string text = dos.text();
  if (text.size() > paths::kMaxDosPath) return std::nullopt;
  return text;
}

}  // namespace win

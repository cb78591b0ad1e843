// The DOS path layer of the Windows stand-in: parses DOS paths against the session's current drive and
// directory, and maps them to host paths under the session root. Used by the profile and file services.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace win::paths {

// DOS error codes the path and file services report.
enum DosError : unsigned {
  kErrNone = 0,
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrTooManyOpen = 4,
  kErrAccessDenied = 5,
  kErrInvalidHandle = 6,
  kErrInvalidDrive = 15,
  kErrCurrentDirectory = 16,
  kErrNotSameDevice = 17,
  kErrNoMoreFiles = 18,
  kErrSharingViolation = 32,
  kErrFileExists = 80,
};

// The longest full DOS path accepted: 127 characters, so that it fits a 128-byte buffer with its NUL
// (OFS_MAXPATHNAME).
constexpr size_t kMaxDosPath = 127;

// A normalised absolute DOS path: drive letter 'A'..'Z' and upper-case 8.3 components.
struct DosPath {
  char drive = 'C';
  std::vector<std::string> parts;

  std::string text() const;  // "C:\OV\OVWIN.INI", "C:\" for a root
  bool is_root() const { return parts.empty(); }
  std::string name() const { return parts.empty() ? std::string() : parts.back(); }
  DosPath parent() const;
};

// Parses a DOS path against the current drive and directory: "\" or "/" separators, drive-relative
// ("C:X") and directory-relative forms, "." and "..", a trailing separator; names are cut to 8.3 as
// DOS does. With allow_wildcards the last component may hold '*' and '?'. On failure sets *error
// (15 invalid drive, 3 bad or too long path).
std::optional<DosPath> parse(const char* dos_path, unsigned* error = nullptr, bool allow_wildcards = false);

// Host location of a parsed path. exists is whether the whole path exists on the host;
// parent_exists whether its directory does. Empty when the path would leave its drive's directory
// (a symbolic link pointing outside) or the drive does not exist.
struct HostPath {
  std::string host;
  bool exists = false;
  bool parent_exists = false;
  bool is_directory = false;
};
std::optional<HostPath> to_host(const DosPath& path, unsigned* error = nullptr);

// Parse and map in one step.
struct Resolved {
  DosPath dos;
  HostPath host;
};
std::optional<Resolved> resolve(const char* dos_path, unsigned* error = nullptr);

// Host directory of a drive (<root>/c), and whether the drive exists (its directory does; C always).
std::string drive_directory(char drive);
// The same, appended to *out (nothing when no root is set).
void append_drive_directory(std::string* out, char drive);
bool drive_exists(char drive);

// The session's one current drive ('C') and the current directory of each drive.
char current_drive();
bool set_current_drive(char drive);
DosPath current_directory(char drive);
void set_current_directory(const DosPath& dir);

// 8.3 names. A DOS name is valid when its base has 1 to 8 and its extension 0 to 3 characters of
// the DOS name set; is_dos_name() checks a host name as it is (no cutting).
bool is_dos_name(const std::string& name, bool allow_wildcards = false);
std::string upper(std::string s);
std::string lower(std::string s);
// DOS wildcard match of an upper-case 8.3 name against a pattern, field by field (FCB rules).
bool match_pattern(const std::string& pattern, const std::string& name);

// Fixed places of the session.
constexpr const char* kWindowsDirectory = "C:\\WINDOWS";
constexpr const char* kSystemDirectory = "C:\\WINDOWS\\SYSTEM";
constexpr const char* kTempDirectory = "C:\\TEMP";

}  // namespace win::paths

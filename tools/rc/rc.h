// The resource compiler: a .rc script (the usual Windows 3.x subset) into resource entries of the
// container defined in resformat.h. See README.md for the language and the binary layouts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "resformat.h"

namespace rc {

// Directories holding the platform's Windows headers (windows.h and win16/*.h), built in.
std::vector<std::string> default_platform_include_dirs();

struct Options {
  std::vector<std::string> include_dirs;  // searched after the including file's directory
  std::vector<std::pair<std::string, std::string>> defines;  // -D NAME=VALUE, before the script
  // Where windows.h and its win16/ headers are read from; every script sees their #defines.
  std::vector<std::string> platform_include_dirs = default_platform_include_dirs();
};

struct Error {
  std::string file;
  int line = 0;
  std::string message;
  std::string text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

struct Result {
  std::vector<resformat::Entry> entries;
  std::vector<std::string> dependencies;  // every file read: the script, headers, resource files
  std::vector<std::string> platform_dependencies;  // the platform's Windows headers read
  std::vector<Error> errors;              // empty on success
};

// Compiles a script file. Relative resource file names resolve against the script's directory,
// then the include directories.
bool compile_file(const std::string& path, const Options& options, Result& result);
// Compiles script text; `name` is the file name used in messages (and its directory for files).
bool compile_text(const std::string& text, const std::string& name, const Options& options, Result& result);

// What a script sees before its own text: the resource compiler's own names, then every #define of
// the platform's windows.h.
extern const char* const kPrelude;

}  // namespace rc

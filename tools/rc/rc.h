// The resource compiler: a .rc script (the usual Windows 3.x subset) into resource entries of the
// container defined in resformat.h. See README.md for the language and the binary layouts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "resformat.h"

namespace rc {

struct Options {
  std::vector<std::string> include_dirs;  // searched after the including file's directory
  std::vector<std::pair<std::string, std::string>> defines;  // -D NAME=VALUE, before the script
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
  std::vector<Error> errors;              // empty on success
};

// Compiles a script file. Relative resource file names resolve against the script's directory,
// then the include directories.
bool compile_file(const std::string& path, const Options& options, Result& result);
// Compiles script text; `name` is the file name used in messages (and its directory for files).
bool compile_text(const std::string& text, const std::string& name, const Options& options, Result& result);

// The Windows definitions every script sees (styles, ids, virtual keys), as #define lines.
extern const char* const kBuiltinDefines;

}  // namespace rc

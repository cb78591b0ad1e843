// Support of the fuzz targets (every target has this directory on its include path): a scratch
// directory that goes when the process ends, and the one session a target runs its inputs in.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz_support {

// A fresh directory, in memory where the machine has it (targets write a file for every input),
// removed at exit.
inline const std::string& scratch_directory(const char* name) {
  static std::vector<std::string>* made = [] {
    auto* v = new std::vector<std::string>;
    std::atexit([] {
      for (const auto& d : *made) std::filesystem::remove_all(d);
    });
    return v;
  }();
  std::string pattern = std::string(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + "/" + name +
                        "-XXXXXX";
  if (!::mkdtemp(pattern.data())) std::abort();
  made->push_back(pattern);
  return made->back();
}

}  // namespace fuzz_support

#ifdef FUZZ_SUPPORT_SESSION
#include <windows.h>
#include <win16/session.h>

namespace fuzz_support {

// Starts the session on `root` (hand-driven clock, no debug output). It lasts as long as the process:
// the session is not ended at exit, where the modules' statics may already be gone.
inline void start_session(const std::string& root, const std::string& module_path = {}) {
  win::SessionOptions o;
  o.root = root;
  o.clock = win::ClockMode::Manual;
  o.module_path = module_path;
  o.debug_output = "none";
  if (!win::session_start(o)) std::abort();
}

}  // namespace fuzz_support
#endif

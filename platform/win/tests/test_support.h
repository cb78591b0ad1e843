// Shared helpers of the Windows stand-in's tests: a temporary directory that removes itself, host file
// helpers, and a fixture that points the DOS path layer at a fresh session root without a session.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel_internal.h"

namespace win::test {

// A directory under $TMPDIR (else /tmp), removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/win16-test-XXXXXX";
    if (char* made = ::mkdtemp(pattern.data())) m_path = made;
  }
  ~TempDir() {
    if (m_path.empty()) return;
    std::error_code ec;
    // Read-only files and directories left by a test must not stop the clean-up.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& rel) const { return m_path + "/" + rel; }

 private:
  std::string m_path;
};

// Writes bytes to a host file, making its directories.
inline void write_file(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// A session root in a temporary directory with an empty C: drive (c/, c/windows/ and c/temp/), the
// path layer pointed at it and the current directory back at C:\. The session itself is not started.
class DosRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_root.path().empty());
    std::filesystem::create_directories(host("c/windows/system"));
    std::filesystem::create_directories(host("c/temp"));
    win::paths_set_root(m_root.path());
    win::paths_reset_current();
  }
  void TearDown() override {
    win::paths_set_root("");
    win::paths_reset_current();
  }

  // Host path of a file under the root ("c/windows/win.ini").
  std::string host(const std::string& rel) const { return m_root / rel; }
  const std::string& root() const { return m_root.path(); }

 private:
  TempDir m_root;
};

}  // namespace win::test

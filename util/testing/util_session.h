// Test support shared by the utility libraries' tests: a session with a hand-driven clock in a
// temporary root, the suite's modules on the module path, and typed access to a module's exports.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <windows.h>
#include <win16/session.h>

#include "test_support.h"

namespace util_test {

// Temporary directories and host files come from the platform's shared test support.
using win::test::TempDir;
inline void write_host_file(const std::string& path, const std::string& bytes) { win::test::write_file(path, bytes); }
inline std::string read_host_file(const std::string& path) { return win::test::read_file(path); }

// Each test runs in a fresh session: manual clock, its own root laid out with the defaults, and the
// suite's modules (and the tests' own resource modules) on the module path.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_root.path().empty());
    win::SessionOptions o;
    o.root = m_root.path();
    o.clock = win::ClockMode::Manual;
    o.module_path = std::string(SUITE_BIN_DIR) + ":" + SUITE_BIN_DIR "/utiltestmods";
    o.debug_output = "none";
    ASSERT_TRUE(win::session_start(o));
  }
  void TearDown() override {
    for (auto it = m_loaded.rbegin(); it != m_loaded.rend(); ++it) FreeLibrary(*it);
    m_loaded.clear();
    win::session_end();
  }

  const std::string& root() const { return m_root.path(); }
  std::string host(const std::string& rel) const { return m_root.path() + "/" + rel; }

  // Loads a module by name for the rest of the test; freed at tear-down.
  HINSTANCE load(const char* name) {
    HINSTANCE h = LoadLibrary(name);
    EXPECT_GE(h, 32) << name;
    if (h >= 32) m_loaded.push_back(h);
    return h;
  }

 private:
  TempDir m_root;
  std::vector<HINSTANCE> m_loaded;
};

// The export of a loaded module, typed after its declaration in the module's header.
template <typename F>
F* export_of(HINSTANCE module, const char* name) {
  FARPROC p = GetProcAddress(module, name);
  EXPECT_NE(p, nullptr) << name;
  return reinterpret_cast<F*>(p);
}

// A window class of the tests' own whose procedure is a plain function.
inline void register_class(const char* name, WNDPROC proc, int wnd_extra = 0) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc ? proc : DefWindowProc;
  wc.cbWndExtra = wnd_extra;
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

}  // namespace util_test

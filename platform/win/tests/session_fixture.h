// A fixture that runs each test inside a fresh session with a hand-driven clock, its root in a
// temporary directory and the test modules on the module path.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <win16/session.h>

#include "test_support.h"

namespace win::test {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_root.path().empty());
    ASSERT_TRUE(session_start(options()));
  }
  void TearDown() override { session_end(); }

  const std::string& root() const { return m_root.path(); }
  // What the test's session starts with (for a test that ends it and starts another).
  SessionOptions options() const {
    SessionOptions o;
    o.root = m_root.path();
    o.clock = ClockMode::Manual;
    o.module_path = WIN16_TESTMODS;
    o.debug_output = "none";
    return o;
  }

 private:
  TempDir m_root;
};

// Registers a window class for the session's own tests.
inline void register_test_class(const char* name, WNDPROC proc, int wnd_extra = 0, UINT style = 0) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = wnd_extra;
  wc.style = style;
  wc.lpszClassName = name;
  ASSERT_NE(RegisterClass(&wc), 0) << name;
}

}  // namespace win::test

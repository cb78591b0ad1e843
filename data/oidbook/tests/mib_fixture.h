// A headless session on the hand-driven clock whose data directory C:\OV\DATA holds the MIB
// database the build made from the seed table, as a fresh session root carries it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <windows.h>
#include <win16/session.h>

class MibSession : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/mib-session-XXXXXX";
    m_root = mkdtemp(tmpl);
    ASSERT_TRUE(win::session_root_init(m_root));
    for (const char* f : {"dbmib.dbd", "dbmib.vdb"})
      std::filesystem::copy_file(std::string(MIB_DATA_DIR) + "/" + f, m_root + "/c/ov/data/" + f,
                                 std::filesystem::copy_options::overwrite_existing);
    win::SessionOptions o;
    o.root = m_root;
    o.clock = win::ClockMode::Manual;
    o.debug_output = "none";
    ASSERT_TRUE(win::session_start(o));
    win::msgbox_clear();
  }
  void TearDown() override {
    win::session_end();
    std::filesystem::remove_all(m_root);
  }
  std::string m_root;
};

// Shared test fixture of the database engine: a scratch directory, a dictionary written into it and
// a task with that database open.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dictionary.h"
#include "known_dictionaries.h"
#include "library.h"
#include "le_bytes.h"

namespace vista::test {

class ScratchDir {
 public:
  ScratchDir() {
    char tmpl[] = "/tmp/vista-test-XXXXXX";
    m_path = mkdtemp(tmpl);
  }
  ~ScratchDir() { std::filesystem::remove_all(m_path); }
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An 18-byte task block that is opened on construction and closed on destruction.
struct TaskBlock {
  uint8_t block[TASK_BLOCK_SIZE] = {};
  TaskBlock() { EXPECT_EQ(Library::instance().opentask(block), S_OKAY); }
  ~TaskBlock() { Library::instance().closetask(block); }
  void* get() { return block; }
};

// Errors reported to the error procedure, for tests that check them.
struct ErrorLog {
  static std::vector<int>& codes() {
    static std::vector<int> c;
    return c;
  }
  static void proc(int code, char*) { codes().push_back(code); }
};

// A database of the given dictionary open as number 0 on a fresh task.
class DatabaseTest : public ::testing::Test {
 protected:
  void open_with(const DictionaryPlan& plan, const std::string& name, const char* mode = "s") {
    write_bytes(m_dir.file(name + ".DBD"), build_dictionary(plan));
    m_name = m_dir.file(name);
    ASSERT_EQ(lib().firstopen(m_name.c_str(), mode, task()), S_OKAY);
  }
  static Library& lib() { return Library::instance(); }
  void* task() { return m_task.get(); }

  // Record helpers on database 0.
  Dba fill(int type, const std::vector<uint8_t>& data) {
    EXPECT_EQ(lib().fillnew(type, data.data(), task(), 0), S_OKAY);
    return current();
  }
  Dba current() {
    int32_t dba = 0;
    lib().crget(&dba, task(), 0);
    return dba;
  }
  void make_current(Dba dba) { ASSERT_EQ(lib().crset(&dba, task(), 0), S_OKAY); }

  ScratchDir m_dir;
  TaskBlock m_task;
  std::string m_name;
};

// A record buffer of n zero bytes with a text at an offset.
inline std::vector<uint8_t> record_with_text(size_t n, size_t at, const std::string& text) {
  std::vector<uint8_t> r(n, 0);
  std::memcpy(r.data() + at, text.data(), std::min(text.size(), n - at));
  return r;
}

}  // namespace vista::test

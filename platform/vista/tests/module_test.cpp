// The VISTA module in a headless session: calls reached by ordinal as the endpoint programs make
// them, with a DOS path and database number -1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <windows.h>
#include <win16/session.h>

#include "known_dictionaries.h"
#include "vista/vista.h"

namespace {

// Runs the VISTA library as a loaded module inside a session rooted in a temporary directory.
// SetUp creates the directory, starts the session on it and loads VISTA.DLL, and TearDown undoes
// these in reverse order. The tests fetch entry points through GetProcAddress, first comparing
// numbers with names, then taking one database from opening to closing by number alone.
class VistaModule : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name into this array, so it cannot be a pointer to a string
    // literal.
    char tmpl[] = "/tmp/vista-module-XXXXXX";
    m_root = mkdtemp(tmpl);
    win::SessionOptions o;
    o.root = m_root;
    o.clock = win::ClockMode::Manual;
    o.debug_output = "none";
    ASSERT_TRUE(win::session_start(o));
    m_lib = LoadLibrary("VISTA.DLL");
    // LoadLibrary reports failure with a value below 32, so a nonzero handle alone proves nothing.
    ASSERT_GE(m_lib, 32);
  }
  void TearDown() override {
    FreeLibrary(m_lib);
    win::session_end();
    std::filesystem::remove_all(m_root);
  }
  template <typename F>
  F ordinal(int n) {
    // MAKEINTRESOURCE passes the number in place of a name pointer. The cast checks nothing, so F
    // must match the call's real signature.
    return reinterpret_cast<F>(GetProcAddress(m_lib, MAKEINTRESOURCE(n)));
  }
  std::string m_root;
  HINSTANCE m_lib = 0;
};

TEST_F(VistaModule, OrdinalsReachTheNamedCalls) {
  const std::pair<int, const char*> calls[] = {{1, "OPENTASK"}, {35, "RECNEXT"}, {39, "FILLNEW"}, {56, "KEYFIND"},
                                               {72, "FIRSTOPEN"}, {91, "SETERROR"}, {127, "INCRCLOSE"}};
  for (auto [n, name] : calls) {
    FARPROC by_number = GetProcAddress(m_lib, MAKEINTRESOURCE(n));
    EXPECT_NE(by_number, nullptr) << name;
    EXPECT_EQ(by_number, GetProcAddress(m_lib, name)) << name;
  }
}

TEST_F(VistaModule, EndpointCallsByOrdinalOnADosPath) {
  std::filesystem::create_directories(m_root + "/c/qj");
  auto bytes = vista::build_dictionary(vista::endpoint_dictionary_plan("endpt"));
  // The temporary stream closes at the end of this statement, which puts the whole dictionary on
  // disk before the calls below look for it.
  std::ofstream(m_root + "/c/qj/ENDPT.DBD", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  using TaskCall = int (*)(void*);
  using PathCall = int (*)(const char*, void*);
  using OpenCall = int (*)(const char*, const char*, void*);
  using FillCall = int (*)(int, void*, void*, int);
  using FindCall = int (*)(int32_t, void*, void*, int);
  uint8_t task[VISTA_TASK_BLOCK_SIZE];
  ASSERT_EQ(ordinal<TaskCall>(1)(task), 0);
  ASSERT_EQ(ordinal<PathCall>(28)("C:\\QJ\\ENDPT", task), 0);
  ASSERT_EQ(ordinal<PathCall>(29)("C:\\QJ\\ENDPT", task), 0);
  ASSERT_EQ(ordinal<OpenCall>(72)("C:\\QJ\\ENDPT", "s", task), 0);
  EXPECT_EQ(ordinal<int (*)(int, void*)>(71)(8, task), 0);
  // The buffer has the full data length of record 10008, 212 bytes, with zeros after the name. Its
  // key sits at the start, so the same buffer also serves as the key for field 8000 below.
  char server[212] = "SERVER1";
  EXPECT_EQ(ordinal<FillCall>(39)(10008, server, task, -1), vista::S_OKAY);
  EXPECT_EQ(ordinal<FillCall>(39)(10008, server, task, -1), vista::S_DUPLICATE);
  EXPECT_EQ(ordinal<FindCall>(56)(8000, server, task, -1), vista::S_OKAY);
  EXPECT_EQ(ordinal<TaskCall>(3)(task), 0);
  EXPECT_EQ(ordinal<TaskCall>(2)(task), 0);
  EXPECT_TRUE(std::filesystem::exists(m_root + "/c/qj/endpt.vdb"));
}

}  // namespace

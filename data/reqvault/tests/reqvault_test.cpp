// REQVAULT as a module loads it: its dictionary resource, found by name through its name table, is
// the request cache's dictionary; a cache made from it stores and loads requests; its error box.
#include <fstream>
#include <iterator>

#include "mib_fixture.h"
#include "reqcache.h"

namespace {

class ReqVault : public MibSession {
 protected:
  void SetUp() override {
    MibSession::SetUp();
    m_lib = LoadLibrary("REQVAULT.DLL");
    // LoadLibrary answers a value below 32 as an error code, so a handle from 32 up means the
    // module is loaded.
    ASSERT_GE(m_lib, 32);
  }
  void TearDown() override {
    // The library is freed before the session it was loaded in is taken down.
    FreeLibrary(m_lib);
    MibSession::TearDown();
  }
  // Reads the whole file as bytes; a file that cannot be opened gives an empty vector, which the
  // size and content checks below then refuse.
  static std::vector<BYTE> file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  HINSTANCE m_lib = 0;
};

TEST_F(ReqVault, CarriesTheCacheDictionaryUnderItsName) {
  HRSRC r = FindResource(m_lib, "DB_STORAGE", MAKEINTRESOURCE(1000));
  ASSERT_NE(r, 0);
  // The exact size also covers the 512-byte copy below and the read at offset 22.
  ASSERT_EQ(SizeofResource(m_lib, r), 512u);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(m_lib, r)));
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 512), file(REQCACHE_DBD));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes) + 22), "storage.d01");
}

TEST_F(ReqVault, MakesACacheNamedAfterTheDatabaseAndKeepsRequestsInIt) {
  reqcache::Store store;
  auto error = reinterpret_cast<VISTA_ERRORPROC>(GetProcAddress(m_lib, "DBERROR"));
  ASSERT_TRUE(store.open("CommRqDb", "C:\\OV\\DATA", "REQVAULT.DLL", error));
  const auto dbd = file(m_root + "/c/ov/data/commrqdb.dbd");
  ASSERT_EQ(dbd.size(), 512u);
  // The dictionary made for the database differs from the resource in its file names: storage.d01
  // at offset 22 has become CommRqDb.d01.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(dbd.data()) + 22), "CommRqDb.d01");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(dbd.data()) + 82), "CommRqDb.key");
  // The parts have fill bytes of their own, so a request and an xref taken for each other would
  // show in the comparisons.
  reqcache::Buffers b{std::vector<BYTE>(130, 7), std::vector<BYTE>(4, 1), std::vector<BYTE>(136, 2)};
  ASSERT_EQ(store.save("Title0001", b, false), 1);
  reqcache::Buffers back;
  WORD lengths[3];
  ASSERT_EQ(store.load("Title0001", back, lengths), 1);
  EXPECT_EQ(back.req, b.req);
  EXPECT_EQ(back.xref, b.xref);
  EXPECT_EQ(store.load("Title0002", back, lengths), 0);
  store.close();
}

TEST_F(ReqVault, ShowsDatabaseErrorsButTheIgnoredOne) {
  auto error = reinterpret_cast<VISTA_ERRORPROC>(GetProcAddress(m_lib, "DBERROR"));
  ASSERT_NE(error, nullptr);
  error(-35, const_cast<char*>("ignored"));
  error(-5, const_cast<char*>("KEYFIND: no such field"));
  auto boxes = win::msgbox_records();
  // Two errors were raised but one box is expected, because -35 is dropped without a box.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "(-5) KEYFIND: no such field");
  EXPECT_EQ(boxes[0].caption, "Comm Request Database Error");
}

}  // namespace

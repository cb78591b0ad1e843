// Tests of HANDYLIB's names and lookups: strings from libraries loaded by name, board, device and
// port-type names, the request index, request sizes, the address-and-community splitter and paths.
#include <cstring>
#include <string>
#include <vector>

#include "handylib_fixture.h"

namespace {

using handylib_test::HandyLibTest;

class NameLibraryTest : public HandyLibTest {
 protected:
  void SetUp() override {
    HandyLibTest::SetUp();
    HL(LOADKIBDEVNAMELIBS)();
  }
  void TearDown() override {
    HL(UNLOADKIBDEVNAMELIBS)();
    HandyLibTest::TearDown();
  }
};

TEST_F(NameLibraryTest, KibnameAndDevnamePickLibraryAndString) {
  struct Case {
    bool board;
    DWORD id;
    const char* name;
  };
  const Case cases[] = {
      {true, 5, "Test Board Five"},            // string 0xF005 of library 0
      {true, 0x7F, "Test Board 127"},
      {true, 0x1005, "Second Library Five"},   // string 5 of library 1
      {true, 0x00020007, "Third Library Seven"},
      {true, 0x00010007, "Second Library Seven"},
      {true, 0x00030001, "?"},
      {true, 6, "?"},
      {false, 5, "Test Device Five"},          // string 0xF805 of library 0
      {false, 0x805, "Second Library Five"},   // string 5 of library 1
      {false, 0x7FE, "?"},
      {false, 0x7FF, "Board Of Id 0xFFFF"},    // 0x7FF + 0xF800
      {false, 0x00020009, "Third Library Nine"},
  };
  for (const Case& c : cases) {
    const std::string got = c.board ? HL(KIBNAME)(c.id) : HL(DEVNAME)(c.id);
    EXPECT_EQ(got, c.name) << std::hex << c.id;
  }
  // 0xFFFF with a zero high word is not mapped: it is string 0xFFFF of library 0.
  EXPECT_STREQ(HL(KIBNAME)(0x0000FFFF), "Board Of Id 0xFFFF");
}

TEST_F(HandyLibTest, NamesAreQuestionMarksWithoutTheLibraries) {
  EXPECT_STREQ(HL(KIBNAME)(5), "?");
  EXPECT_STREQ(HL(DEVNAME)(0x805), "?");
}

std::vector<BYTE> oid_record(const std::vector<DWORD>& ids) {
  std::vector<BYTE> r(4 + 4 * ids.size());
  const DWORD n = static_cast<DWORD>(ids.size());
  std::memcpy(r.data(), &n, 4);
  std::memcpy(r.data() + 4, ids.data(), 4 * ids.size());
  return r;
}

TEST_F(NameLibraryTest, PortTypesFromTheOidsLastComponents) {
  struct Case {
    std::vector<DWORD> ids;
    const char* text;
  };
  const std::vector<DWORD> prefix10 = {1, 3, 6, 1, 4, 1, 99, 1, 2, 3};
  auto twelve = [&](DWORD kind, DWORD media) {
    auto v = prefix10;
    v.push_back(kind);
    v.push_back(media);
    return v;
  };
  const Case cases[] = {
      {twelve(1, 4), "NUXA RJ45"},       {twelve(1, 9), "NUXA HWAUI"},   {twelve(1, 12), "NUXA unknown"},
      {twelve(2, 1), "Port Internal"},   {twelve(2, 5), "Port 10 BT"},   {twelve(2, 11), "Port Unknown"},
      {twelve(2, 0), "Port unknown"},    {twelve(3, 1), "UNKNOWN"},
      {{1, 3, 6, 1, 1, 1, 1}, "Repeater TP"},       {{1, 3, 6, 1, 1, 2, 1}, "Bridge Fibre"},
      {{1, 3, 6, 1, 1, 3, 1}, "Router AUI"},        {{1, 3, 6, 1, 2, 1, 1}, "TokenRing STP"},
      {{1, 3, 6, 1, 2, 2, 1}, "Fddi UTP"},          {{1, 3, 6, 2, 3, 1}, " MMF"},
      {{1, 3, 6, 2, 1, 4, 1}, " Other"},            {{1, 2, 5, 1, 1}, "Other Other"},
      {{1, 2}, "UNKNOWN"},
  };
  for (const Case& c : cases) {
    char out[64];
    const auto rec = oid_record(c.ids);
    const int16_t n = HL(GETMORVAOIDSPORTTYPE)(rec.data(), out);
    EXPECT_STREQ(out, c.text);
    EXPECT_EQ(n, static_cast<int16_t>(std::strlen(out)));
  }
}

TEST_F(HandyLibTest, GetLibStringLoadsAndReleasesTheLibrary) {
  char buf[64] = "";
  EXPECT_EQ(HL(GETLIBSTRING)("utiltestres.dll", 100, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "Board text one hundred");
  EXPECT_EQ(GetModuleHandle("UTILTESTRES"), 0);
  EXPECT_EQ(HL(GETLIBSTRING)("utiltestres.dll", 999, buf, sizeof buf), 0);
  EXPECT_EQ(HL(GETLIBSTRING)("NOSUCHLIB.DLL", 100, buf, sizeof buf), 0);
  EXPECT_EQ(GetModuleHandle("UTILTESTRES"), 0);
  // A miss leaves the caller's text, also for an id beside the library's strings (103 shares their
  // block of sixteen, 999 has none).
  for (WORD missing : {103, 999}) {
    char fallback[16] = "Unknown";
    EXPECT_EQ(HL(GETLIBSTRING)("utiltestres.dll", missing, fallback, sizeof fallback), 0);
    EXPECT_STREQ(fallback, "Unknown") << missing;
  }
}

TEST_F(HandyLibTest, ReqTableIndexesByIdWithTheZeroEntryAsFallback) {
  REQTABLE_ENTRY entries[] = {{5, 7, 0}, {0, 0, 0}, {7, 9, 0}, {0, 5, 0}, {9, 5, 0}};
  REQTABLE table{};
  EXPECT_EQ(HL(REQTABLE_INIT)(&table, entries, 5), 1);
  EXPECT_EQ(table.zero_index, 3);  // the last entry with id 0
  EXPECT_EQ(HL(REQTABLE_INDEX)(&table, 7), 2);
  EXPECT_EQ(HL(REQTABLE_INDEX)(&table, 42), 3);
  EXPECT_EQ(entries[0].index, 2);  // key 7
  EXPECT_EQ(entries[2].index, 4);  // key 9
  EXPECT_EQ(entries[3].index, 0);  // key 5
  REQTABLE_ENTRY no_zero[] = {{1, 1, 0}, {2, 2, 0}};
  EXPECT_EQ(HL(REQTABLE_INIT)(&table, no_zero, 2), 1);
  EXPECT_EQ(HL(REQTABLE_INDEX)(&table, 3), 0);
}

TEST_F(HandyLibTest, MaxOidsPerSymbolType) {
  const std::pair<WORD, WORD> cases[] = {{4907, 16}, {9000, 16}, {8985, 6}, {9109, 4}, {1, 32}, {0, 32}};
  for (auto [type, n] : cases) EXPECT_EQ(HL(GET_MAX_OIDS)(type), n) << type;
}

TEST_F(HandyLibTest, AddressAndCommunitySplit) {
  struct Case {
    const char* text;
    DWORD address;
    const char* community;
  };
  const Case cases[] = {
      {"10.1.2.3  private", 0x0A010203, "private"},
      {"10.1.2.3", 0x0A010203, ""},
      {"10.1.2.3\nx", 0x0A010203, "\nx"},
      {"", 0, "public"},
      {"10.1.2", 0, "unchanged"},
      {"10.1.2.3.4.5.6.7.8.9.0 c", 0, "unchanged"},
  };
  for (const Case& c : cases) {
    char community[64] = "unchanged";
    EXPECT_EQ(HL(GETIPCMNTYNAME)(0, c.text, community), c.address) << c.text;
    EXPECT_STREQ(community, c.community) << c.text;
  }
  char community[HANDYLIB_COMMUNITY + 8];
  std::memset(community, '#', sizeof community);
  const std::string long_one = "1.2.3.4 " + std::string(100, 'c');
  EXPECT_EQ(HL(GETIPCMNTYNAME)(0, long_one.c_str(), community), 0x01020304u);
  EXPECT_EQ(std::strlen(community), static_cast<size_t>(HANDYLIB_COMMUNITY - 1));
  EXPECT_EQ(HL(GETIPCMNTYNAME)(0, nullptr, community), 0u);
  EXPECT_STREQ(community, "public");
}

TEST_F(HandyLibTest, MakeFilenameJoinsAndLowerCases) {
  struct Case {
    const char* dir;
    const char* name;
    const char* ext;
    const char* want;  // nullptr: refused
  };
  const std::string long_dir(120, 'd');
  const Case cases[] = {
      {"c:", "ROUTE", "tbl", "c:route.tbl"},
      {"C:\\DATA", "ROUTE", "tbl", "c:\\data\\route.tbl"},
      {"C:\\DATA\\", "ROUTE", ".TBL", "c:\\data\\route.tbl"},
      {nullptr, "Help", nullptr, "help"},
      {"", "x", "hlp", "x.hlp"},
      {"c:", "NINECHARS", "tbl", nullptr},
      {"c:", "", "tbl", nullptr},
      {"c:", nullptr, "tbl", nullptr},
      {"c:", "name", "longer", nullptr},
      {long_dir.c_str(), "12345678", "ab", nullptr},   // 130
      {long_dir.c_str(), "1234567", "ab", "x"},        // 129
  };
  for (const Case& c : cases) {
    char out[HANDYLIB_PATH] = "";
    const int16_t ok = HL(MAKE_FILENAME)(out, c.dir, c.name, c.ext);
    EXPECT_EQ(ok, c.want ? 1 : 0) << (c.name ? c.name : "(null)");
    if (c.want && std::string(c.want) != "x") {
      EXPECT_STREQ(out, c.want);
    }
  }
}

TEST_F(HandyLibTest, DefaultPathComesFromThePlatformIni) {
  char out[HANDYLIB_PATH];
  set_platform("DefaultDataPath", "C:\\OV\\DATA");
  EXPECT_EQ(HL(DEFAULT_PATH)(out), 1);
  EXPECT_STREQ(out, "C:\\OV\\DATA");
  set_platform("DefaultDataPath", nullptr);
  EXPECT_EQ(HL(DEFAULT_PATH)(out), 0);
  EXPECT_STREQ(out, "");
}

TEST_F(HandyLibTest, GlobalFreeUnlocksFirst) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
  GlobalLock(h);
  GlobalLock(h);
  const size_t before = win::memory_global_blocks();
  EXPECT_EQ(HL(ZNMEM_GLOBALFREE)(h), 0);
  EXPECT_EQ(win::memory_global_blocks(), before - 1);
  EXPECT_EQ(HL(ZNMEM_GLOBALFREE)(0), 0);
}

}  // namespace

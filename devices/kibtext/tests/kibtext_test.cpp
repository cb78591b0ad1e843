// KIBTEXT as its callers read it: a board type code gives the board's model name through HANDYLIB
// GETLIBSTRING (the library loaded and freed around each look-up), codes without a name give 0 and
// leave the caller's buffer as it was.
#include <cstring>
#include <set>
#include <string>

#include "handylib.h"
#include "util_session.h"

namespace {

struct Range {
  int first, last;
  const char* word;  // what every name of the range speaks of
};

// The board type codes that carry a name, by range, with the kind of board the range holds.
const Range kNamedRanges[] = {
    {0, 0, "FDDI"},          {1, 1, "Repeater"},      {2, 2, "Terminal Server"}, {3, 12, "Board"},
    {14, 14, "Router"},      {16, 16, "Thin-net"},    {32, 47, "FDDI"},          {48, 63, "Token Ring"},
    {64, 67, "10BASE-T"},    {80, 80, "Thin-net"},    {96, 99, "ports"},         {112, 117, "ports"},
    {128, 128, "Fibre"},     {144, 144, "FOIRL"},     {146, 148, "FOIRL"},       {150, 152, "FOIRL"},
    {154, 155, "FOIRL"},     {160, 160, "AUI"},       {176, 190, "Module"},      {192, 192, "Fibre"},
    {208, 208, "Twisted-pair"}, {224, 224, "Fibre"},  {240, 250, "WAN"},         {251, 254, "SNA"},
    {305, 305, "Token Ring"}, {307, 307, "Token Ring"}, {310, 312, "Token Ring"}, {314, 314, "Token Ring"},
    {318, 319, "Token Ring"}, {570, 570, "Token Ring Repeater"},
};

constexpr int kMaxName = 54;

class KibtextTest : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    m_handylib = load("HANDYLIB");
    ASSERT_GE(m_handylib, 32);
    m_getlibstring = util_test::export_of<decltype(GETLIBSTRING)>(m_handylib, "GETLIBSTRING");
  }
  int16_t lookup(WORD id, char* buffer, int16_t size) { return m_getlibstring("kibtext.dll", id, buffer, size); }

  HINSTANCE m_handylib = 0;
  decltype(GETLIBSTRING)* m_getlibstring = nullptr;
};

TEST_F(KibtextTest, EveryNamedCodeGivesItsBoardsNameAndNoOtherCodeGivesOne) {
  std::set<int> named;
  for (const Range& r : kNamedRanges) {
    for (int id = r.first; id <= r.last; ++id) {
      named.insert(id);
      char buf[100] = "";
      ASSERT_EQ(lookup(static_cast<WORD>(id), buf, sizeof buf), 1) << id;
      const std::string name = buf;
      EXPECT_FALSE(name.empty()) << id;
      EXPECT_LE(name.size(), static_cast<size_t>(kMaxName)) << id << " " << name;
      EXPECT_NE(name.find(r.word), std::string::npos) << id << " " << name;
    }
  }
  EXPECT_EQ(named.size(), 115u);
  for (int id = 0; id < 1200; ++id) {
    if (named.count(id)) continue;
    char buf[40] = "caller's fallback";
    EXPECT_EQ(lookup(static_cast<WORD>(id), buf, sizeof buf), 0) << id;
    EXPECT_STREQ(buf, "caller's fallback") << id;
  }
  char buf[40] = "Unknown";
  EXPECT_EQ(lookup(0xFFFF, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "Unknown");
}

TEST_F(KibtextTest, NamesAreDistinctAndCutToTheCallersBuffer) {
  std::set<std::string> names;
  size_t longest = 0;
  WORD longest_id = 0;
  for (const Range& r : kNamedRanges) {
    for (int id = r.first; id <= r.last; ++id) {
      char buf[100];
      ASSERT_EQ(lookup(static_cast<WORD>(id), buf, sizeof buf), 1);
      EXPECT_TRUE(names.insert(buf).second) << "two codes share the name " << buf;
      if (std::strlen(buf) > longest) longest = std::strlen(buf), longest_id = static_cast<WORD>(id);
    }
  }
  // The chassis window asks with 40 characters: a longer name comes back cut, with its zero.
  ASSERT_GT(longest, 39u);
  char full[100], cut[40];
  lookup(longest_id, full, sizeof full);
  EXPECT_EQ(lookup(longest_id, cut, sizeof cut), 1);
  EXPECT_EQ(std::string(cut), std::string(full).substr(0, 39));
}

TEST_F(KibtextTest, TheLibraryIsFreedAfterEachLookupAndReadsDirectlyToo) {
  char buf[100];
  ASSERT_EQ(lookup(570, buf, sizeof buf), 1);
  EXPECT_EQ(GetModuleHandle("KIBTEXT"), 0);
  HINSTANCE lib = load("kibtext.dll");
  ASSERT_GE(lib, 32);
  char direct[100];
  EXPECT_EQ(LoadString(lib, 570, direct, sizeof direct), static_cast<int>(std::strlen(buf)));
  EXPECT_STREQ(direct, buf);
  EXPECT_EQ(LoadString(lib, 13, direct, sizeof direct), 0);
}

}  // namespace

// The two template libraries against their table: every template is in both, word for word as the
// table writes it; the result layouts the MIB windows read (byte offsets of their values) hold; the
// MIB-I build leaves out only what MIB-I lacks. The table reader's refusals.
#include <sstream>

#include "asktable.h"
#include "template_resource.h"
#include "util_session.h"

namespace {

using stdask_test::resource_words;
using stdask_test::result_offsets;

// Loads both template libraries and the table, then compares the words stored in the resources
// with those words_of makes from the table. Words reach the tests through resource_words, and
// result_offsets turns them into byte positions for the layout checks. SetUp must succeed first,
// since the tests on the libraries use its handles and m_table. The TemplateTable tests need no
// library: they feed short texts to read_table and check the resulting words or the number of the
// refused line.
class StdaskTest : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    m_mib2 = load("stdaskII.dll");
    m_mib1 = load("stdask.dll");
    // In 16-bit Windows a handle below 32 is a load error code, so the test stops before looking
    // up resources with one.
    ASSERT_GE(m_mib2, 32);
    ASSERT_GE(m_mib1, 32);
    auto t = stdask::read_table_file(STDASK_TABLE);
    ASSERT_TRUE(t);
    m_table = *t;
  }
  const stdask::Template& find(WORD id) {
    for (const auto& t : m_table)
      if (t.id == id) return t;
    static const stdask::Template none;
    ADD_FAILURE() << "no template " << id;
    return none;
  }
  HINSTANCE m_mib2 = 0, m_mib1 = 0;
  std::vector<stdask::Template> m_table;
};

TEST_F(StdaskTest, BothLibrariesHoldEveryTemplateAsTheTableWritesIt) {
  EXPECT_EQ(m_table.size(), 59u);
  for (const auto& t : m_table) {
    // Vector equality covers the length too, so an extra or missing word fails just as a changed
    // one does.
    EXPECT_EQ(resource_words(m_mib2, t.id), stdask::words_of(t, false)) << t.id;
    EXPECT_EQ(resource_words(m_mib1, t.id), stdask::words_of(t, true)) << t.id;
    // With the six-number mib-2 prefix, word 0 is the prefix length, words 1 to 6 the prefix and
    // word 7 the variable count.
    EXPECT_GT(stdask::words_of(t, true)[7], 0) << t.id << ": the MIB-I build keeps a variable";
  }
  EXPECT_TRUE(resource_words(m_mib2, 1062).empty());
}

TEST_F(StdaskTest, ResultLayoutsAreTheOnesTheWindowsRead) {
  struct Case {
    WORD id;
    size_t value;
    long offset;
  };
  // Value numbers start at 0, and an offset is the sum of the widths before it. In 1020 the step
  // from value 9 to value 10 is 1040 - 786 = 254, the width result_offsets gives type 11.
  const Case cases[] = {
      {1012, 1, 192},                 // sysUpTime after sysObjectID's count and 47 sub-identifiers
      {1013, 1, 45}, {1013, 2, 90}, {1013, 3, 135},  // sysName, sysLocation, sysServices
      {1020, 3, 12}, {1020, 6, 774}, {1020, 9, 786}, {1020, 10, 1040}, {1020, 12, 1548},  // metric 2, next hop, age, mask, info
      {1051, 4, 16},                  // ipAdEntReasmMaxSize
      {1053, 2, 49}, {1053, 5, 61}, {1053, 6, 71}, {1053, 7, 75}, {1053, 13, 99}, {1053, 18, 119}, {1053, 19, 123},
      {1054, 1, 4}, {1054, 2, 10},
      {1070, 2, 10}, {1070, 3, 14},
  };
  for (const Case& c : cases) {
    const auto offsets = result_offsets(resource_words(m_mib2, c.id));
    // The list has one entry more than there are values, the end offset; this check keeps the
    // index below within it.
    ASSERT_GT(offsets.size(), c.value) << c.id;
    EXPECT_EQ(offsets[c.value], c.offset) << c.id << " value " << c.value;
  }
  EXPECT_EQ(result_offsets(resource_words(m_mib2, 2001)).size(), 29u) << "28 values of the snmp group";
  // The last entry is the size of the whole result, here 104 bytes.
  EXPECT_EQ(result_offsets(resource_words(m_mib2, 1050)).back(), 26 * 4);
  EXPECT_EQ(result_offsets(resource_words(m_mib2, 1055)).back(), 19 * 4);
}

TEST_F(StdaskTest, TheMibOneBuildLeavesOutTheTrailingMibTwoColumns) {
  struct Case {
    WORD id;
    size_t mib2, mib1;
  };
  // The 1 taken off is the end entry. 1055 keeps 19 in both builds, the case where nothing is left
  // out.
  for (const Case c : {Case{1053, 20, 19}, Case{1020, 13, 10}, Case{1051, 5, 4}, Case{1056, 14, 12}, Case{1055, 19, 19}}) {
    EXPECT_EQ(result_offsets(resource_words(m_mib2, c.id)).size() - 1, c.mib2) << c.id;
    EXPECT_EQ(result_offsets(resource_words(m_mib1, c.id)).size() - 1, c.mib1) << c.id;
  }
}

TEST(TemplateTable, APrefixLineHoldsForTheTemplatesAfterIt) {
  std::istringstream in("template 1\n1.3.0 int 4\nprefix 1.3.6.1.4.1.52\ntemplate 2\n1.1.0 int 4\ntemplate 3\n2.$1 int 4\n");
  auto t = stdask::read_table(in);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->size(), 3u);
  EXPECT_EQ(stdask::words_of((*t)[0], false), (std::vector<long>{6, 1, 3, 6, 1, 2, 1, 1, 3, 1, 3, 0, 0, 4}));
  EXPECT_EQ(stdask::words_of((*t)[1], false), (std::vector<long>{7, 1, 3, 6, 1, 4, 1, 52, 1, 3, 1, 1, 0, 0, 4}));
  // The suffix 2.$1 has two places, so its length is written as -2; the instance place at index 1
  // becomes 1 - 2 = -1.
  EXPECT_EQ(stdask::words_of((*t)[2], false), (std::vector<long>{7, 1, 3, 6, 1, 4, 1, 52, 1, -2, 2, 1, 0, 4, 1, -1}));
}

TEST(TemplateTable, InstancePlacesBecomeNegativeSuffixesWithTheirPositions) {
  std::istringstream in("template 7\n2.2.1.2.$0 octets 45\n1.3.0 ticks 4 ii\n");
  auto t = stdask::read_table(in);
  ASSERT_TRUE(t);
  EXPECT_EQ(stdask::words_of((*t)[0], false),
            (std::vector<long>{6, 1, 3, 6, 1, 2, 1, 2, -5, 2, 2, 1, 2, 0, 1, 45, 1, -1, 3, 1, 3, 0, 3, 4}));
  // Without the variable flagged ii the count drops from 2 to 1, and the words of the other one
  // stay the same.
  EXPECT_EQ(stdask::words_of((*t)[0], true), (std::vector<long>{6, 1, 3, 6, 1, 2, 1, 1, -5, 2, 2, 1, 2, 0, 1, 45, 1, -1}));
  struct Case {
    const char* what;
    const char* text;
    int line;
  };
  for (const Case c : {Case{"variable before a template", "1.3.0 ticks 4\n", 1},
                       Case{"unknown type", "template 1\n1.3.0 tick 4\n", 2},
                       Case{"empty sub-identifier", "template 1\n1..3 int 4\n", 2},
                       Case{"bad flag", "template 1\n1.3.0 int 4 iii\n", 2},
                       Case{"no size", "template 1\n# x\n1.3.0 int\n", 3},
                       Case{"id out of range", "template 70000\n", 1},
                       Case{"prefix with an instance place", "prefix 1.3.$0\n", 1},
                       Case{"prefix without an OID", "template 1\nprefix\n", 2}}) {
    std::istringstream bad(c.text);
    int line = 0;
    EXPECT_FALSE(stdask::read_table(bad, &line)) << c.what;
    EXPECT_EQ(line, c.line) << c.what;
  }
}

}  // namespace

// LUNEKIB's request templates as the module carries them: every id under the maker's prefix, the
// result layouts its windows read (byte offsets of the values), the value types of the SETs, and
// the instance places of the port and ring-station templates.
#include "template_resource.h"
#include "util_session.h"

namespace {

using stdask_test::resource_words;
using stdask_test::result_offsets;

class LunekibTemplates : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    m_lib = load("LUNEKIB");
    ASSERT_GE(m_lib, 32);
  }
  std::vector<long> words(WORD id) const { return resource_words(m_lib, id); }
  // Per variable: its value type, and its instance positions (empty for none).
  struct Variable {
    long type;
    std::vector<long> instances;
  };
  std::vector<Variable> variables(WORD id) const {
    const auto w = words(id);
    std::vector<Variable> out;
    size_t at = 1 + static_cast<size_t>(w[0]);
    const long count = w[at++];
    for (long v = 0; v < count; ++v) {
      const long n = w[at];
      at += 1 + static_cast<size_t>(n < 0 ? -n : n);
      Variable var{w[at], {}};
      at += 2;
      if (n < 0) {
        const long places = w[at++];
        var.instances.assign(w.begin() + static_cast<long>(at), w.begin() + static_cast<long>(at) + places);
        at += static_cast<size_t>(places);
      }
      out.push_back(var);
    }
    return out;
  }

  HINSTANCE m_lib = 0;
};

TEST_F(LunekibTemplates, EveryTemplateIsUnderTheMakersPrefix) {
  const std::vector<long> prefix = {7, 1, 3, 6, 1, 4, 1, 52};
  for (WORD id = 2100; id <= 2124; ++id) {
    const auto w = words(id);
    ASSERT_GT(w.size(), prefix.size()) << id;
    EXPECT_EQ(std::vector<long>(w.begin(), w.begin() + 8), prefix) << id;
  }
  EXPECT_TRUE(words(2099).empty());
  EXPECT_TRUE(words(2125).empty());
}

TEST_F(LunekibTemplates, ResultLayoutsAreTheOnesTheWindowsRead) {
  struct Case {
    WORD id;
    std::vector<long> offsets;  // each value's, then the end
  };
  const std::vector<long> title = {0, 33, 66, 74};
  auto with_counters = [&] {
    std::vector<long> o = title;
    for (long at : {80, 84, 88, 92, 96, 100}) o.push_back(at);
    return o;
  };
  const Case cases[] = {
      {2100, {0, 11}},
      {2101, {0, 33, 66, 74, 80}}, {2104, {0, 33, 66, 74, 80}}, {2110, {0, 33, 66, 74, 80}},
      {2102, {0, 17, 28, 32, 36, 40, 44, 53, 62}},
      {2103, {0, 11}},
      {2105, {0, 4, 8, 12, 16, 20}}, {2111, {0, 4, 8, 12, 16, 20}},
      {2106, {0, 4}}, {2107, {0, 4}}, {2108, {0, 17}}, {2109, {0, 33}},
      {2112, with_counters()}, {2113, with_counters()},
      {2114, {0, 9}}, {2115, {0, 9}},
      {2116, {0, 4, 10, 43, 60, 93, 101, 112}},
      {2117, {0, 4, 8, 12}},
      {2118, {0, 9, 18}}, {2119, {0, 33}}, {2120, {0, 17}}, {2121, {0, 4}}, {2122, {0, 4}}, {2123, {0, 33}},
      {2124, {0, 6, 10, 14, 20}},
  };
  for (const Case& c : cases) EXPECT_EQ(result_offsets(words(c.id)), c.offsets) << c.id;
}

TEST_F(LunekibTemplates, SetsOfTextAreZeroEndedAndInstancesComeFromTheirPlaces) {
  struct Case {
    WORD id;
    std::vector<long> types;
    std::vector<long> instances;  // of every variable
  };
  const std::vector<long> port = {-1}, station = {-7, -6, -5, -4, -3, -2, -1};
  const Case cases[] = {
      {2102, {15, 1, 4, 0, 0, 0, 1, 1}, {}},
      {2106, {0}, {}}, {2107, {0}, {}}, {2108, {15}, {}}, {2109, {15}, {}}, {2114, {15}, {}}, {2115, {15}, {}},
      {2103, {1}, port},
      {2111, {0, 0, 0, 0, 0}, port},
      {2116, {6, 1, 1, 15, 1, 1, 1}, {}},
      {2124, {1, 0, 0, 1}, station},
  };
  for (const Case& c : cases) {
    const auto vars = variables(c.id);
    ASSERT_EQ(vars.size(), c.types.size()) << c.id;
    for (size_t i = 0; i < vars.size(); ++i) {
      EXPECT_EQ(vars[i].type, c.types[i]) << c.id << " value " << i;
      EXPECT_EQ(vars[i].instances, c.instances) << c.id << " value " << i;
    }
  }
  // The port performance template: the title's four values without an instance, the port's five
  // with the port as the last sub-identifier.
  const auto graph = variables(2113);
  ASSERT_EQ(graph.size(), 9u);
  for (size_t i = 0; i < graph.size(); ++i) EXPECT_EQ(graph[i].instances, i < 4 ? std::vector<long>{} : port) << i;
}

}  // namespace

// Every MIB object a module of the suite asks for by name must be in the MIB database, which the
// build makes from the seed table: a name that is missing fails only at run time, on a device.
// Names are the string literals on the lines that hand a name to the request objects (attributes,
// sets) or to a module's own table of attribute names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::set<std::string> seed_names() {
  std::set<std::string> names;
  std::ifstream in(MIB_SEED);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string oid, name;
    if (std::getline(fields, oid, '\t') && std::getline(fields, name, '\t')) names.insert(name);
  }
  return names;
}

// A line that hands MIB names on: the request-object calls and the attribute tables around them.
bool names_mib_objects(const std::string& line) {
  static const std::regex calls(R"(\b(ADDATTRIBUTE|NEWATTRIBUTE|ask|ask_community)\s*\(|\{\s*ATTR_\w+\s*,)");
  return std::regex_search(line, calls);
}

struct Use {
  std::string name, where;
};

std::vector<Use> names_asked_for() {
  static const std::regex literal(R"re("([a-z][A-Za-z0-9]{2,})")re");
  std::vector<Use> uses;
  for (const char* area : {"util", "net", "data", "controls", "mib", "devices", "apps"}) {
    const std::filesystem::path root = std::filesystem::path(SUITE_SOURCE_DIR) / area;
    if (!std::filesystem::exists(root)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const auto& path = entry.path();
      if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
      const std::string text = path.string();
      if (text.find("/tests/") != std::string::npos || text.find("/fuzz/") != std::string::npos) continue;
      std::ifstream in(path);
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        if (!names_mib_objects(line)) continue;
        for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it)
          uses.push_back({(*it)[1], text.substr(std::string(SUITE_SOURCE_DIR).size() + 1) + ":" + std::to_string(number)});
      }
    }
  }
  return uses;
}

TEST(MibNames, EveryNameAModuleAsksForIsInTheMibDatabase) {
  const auto known = seed_names();
  ASSERT_GT(known.size(), 1000u) << "seed table not read";
  ASSERT_TRUE(known.count("hxlConnect")) << "the community walk polls it by name";
  const auto uses = names_asked_for();
  ASSERT_FALSE(uses.empty()) << "no module source was scanned";
  for (const Use& u : uses) EXPECT_TRUE(known.count(u.name)) << u.name << " (" << u.where << ") is not in the MIB database";
}

}  // namespace

// The chassis table file and its snmpsim recording hold the same objects with the same values, and
// the table answers the component and slot walks the community references make.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "sim/snmpagent.h"

namespace {

sim::OidTable chassis_table() {
  sim::OidTable t;
  EXPECT_TRUE(t.load_names(SIM_MIBSEED));
  std::string error;
  EXPECT_TRUE(t.load_file(std::string(SIM_TABLES_DIR) + "/chassis.tbl", &error)) << error;
  return t;
}

TEST(ChassisTable, TheSnmpsimRecordingHoldsTheSameObjects) {
  const sim::OidTable table = chassis_table();
  std::ifstream rec(std::string(SIM_TABLES_DIR) + "/chassis.snmprec");
  ASSERT_TRUE(rec);
  size_t lines = 0;
  std::string previous;
  for (std::string line; std::getline(rec, line); ++lines) {
    const size_t a = line.find('|'), b = line.find('|', a + 1);
    ASSERT_NE(b, std::string::npos) << line;
    const auto oid = sim::parse_oid(line.substr(0, a));
    ASSERT_TRUE(oid) << line;
    const auto* e = table.find(*oid);
    ASSERT_NE(e, nullptr) << line;
    const int tag = std::stoi(line.substr(a + 1, b - a - 1));
    const std::string value = line.substr(b + 1);
    EXPECT_EQ(tag, static_cast<int>(e->value.type)) << line;
    switch (e->value.type) {
      case sim::SnmpType::Integer: EXPECT_EQ(std::stoll(value), e->value.number) << line; break;
      case sim::SnmpType::OctetString:
        EXPECT_EQ(value, std::string(e->value.bytes.begin(), e->value.bytes.end())) << line;
        break;
      case sim::SnmpType::ObjectId: EXPECT_EQ("." + value, sim::format_oid(e->value.oid)) << line; break;
      default: ADD_FAILURE() << "a type the recording does not use: " << line;
    }
  }
  EXPECT_EQ(lines, table.size());
}

TEST(ChassisTable, ComponentsCoverEveryTypeAndEachHasACommunity) {
  const sim::OidTable table = chassis_table();
  std::set<int64_t> types;
  const auto type_column = *table.resolve("chCompType");
  for (const auto& [oid, e] : table.entries()) {
    if (oid.size() != type_column.size() + 2 || !std::equal(type_column.begin(), type_column.end(), oid.begin()))
      continue;
    types.insert(e.value.number);
    const std::string row = "." + std::to_string(oid[oid.size() - 2]) + "." + std::to_string(oid.back());
    EXPECT_TRUE(table.find(*table.resolve("chCompROCommStr" + row)) || table.find(*table.resolve("chCompRWCommStr" + row)) ||
                table.find(*table.resolve("chCompSUCommStr" + row)))
        << row;
  }
  for (int t = 1; t <= 15; ++t) EXPECT_TRUE(types.count(t)) << t;
}

}  // namespace

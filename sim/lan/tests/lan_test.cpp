// The simulated LAN's description and agents: lines that do not hold are refused with their number,
// every family's table file reads with the MIB seed table's names, and the demo LAN's agents answer
// with their own names and addresses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <win16/session.h>

#include "sim/demo_tables.h"
#include "sim/lan.h"
#include "test_support.h"

namespace {

using sim::Oid;
// Fourteen arcs, the common front of the entries the table test looks for; those entries carry two
// more arcs, so the 16 and the 14 used there must change together with this length.
const Oid CHASSIS_COMPONENT_COMMUNITY = {1, 3, 6, 1, 4, 1, 52, 4, 1, 1, 2, 6, 1, 5};

TEST(LanDescription, ReadsDevicesAndSkipsCommentsAndBlankLines) {
  std::string error;
  // The text mixes what the reader has to tolerate: CRLF and LF endings, leading and repeated
  // spaces, colons or hyphens between MAC bytes.
  const auto lan = sim::parse_lan(
      "# a comment\n\nhub-a 8986 10.1.0.10 02:00:4c:00:01:0A public repeater.tbl\r\n"
      "   ring  9109   10.1.0.11   02-00-4C-00-01-0B  secret  tokenring-repeater.tbl\n",
      &error);
  ASSERT_TRUE(lan) << error;
  // Fatal on purpose, since the checks below index entries 0 and 1.
  ASSERT_EQ(lan->size(), 2u);
  EXPECT_EQ((*lan)[0].name, "hub-a");
  EXPECT_EQ((*lan)[0].symbol, 8986);
  EXPECT_EQ((*lan)[0].ip, (std::array<uint8_t, 4>{10, 1, 0, 10}));
  EXPECT_EQ((*lan)[0].mac, (std::array<uint8_t, 6>{2, 0, 0x4C, 0, 1, 0x0A}));
  EXPECT_EQ((*lan)[1].community, "secret");
  EXPECT_EQ((*lan)[1].table, "tokenring-repeater.tbl");
}

TEST(LanDescription, RefusesLinesThatDoNotHold) {
  const std::string good = "a 1 10.0.0.1 02:00:00:00:00:01 public t.tbl\n";
  // A case departs from an acceptable device line in one field. The values sit near the limits:
  // 65536 is one more than 16 bits hold, and the overlong name and community have 33 characters
  // (26 letters and 7 digits).
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"b 1 10.0.0.2 02:00:00:00:00:02 public", "line 2: a device needs"},
      {"b 65536 10.0.0.2 02:00:00:00:00:02 public t.tbl", "line 2: the symbol type"},
      {"b 1 10.0.0.256 02:00:00:00:00:02 public t.tbl", "line 2: not an IPv4 address"},
      {"b 1 10.0.0 02:00:00:00:00:02 public t.tbl", "line 2: not an IPv4 address"},
      {"b 1 10.0.0.2 02:00:00:00:00 public t.tbl", "line 2: not a MAC address"},
      {"b 1 10.0.0.2 02:00:00:00:00:02 public ../etc/passwd", "line 2: the table must be a plain file name"},
      {"b 1 10.0.0.2 02:00:00:00:00:02 public /etc/passwd", "line 2: the table must be a plain file name"},
      {"b 1 10.0.0.1 02:00:00:00:00:02 public t.tbl", "line 2: address already used by a"},
      {"b 1 10.0.0.2 02:00:00:00:00:01 public t.tbl", "line 2: address already used by a"},
      {"b 1 10.0.0.2 02:00:00:00:00:02 abcdefghijklmnopqrstuvwxyz0123456 t.tbl", "line 2: the community is longer"},
      {"abcdefghijklmnopqrstuvwxyz0123456 1 10.0.0.2 02:00:00:00:00:02 public t.tbl", "line 2: the name is longer"},
  };
  for (const auto& c : cases) {
    std::string error;
    // One bad line refuses the whole description, even though the line before it is good.
    EXPECT_FALSE(sim::parse_lan(good + c.line + "\n", &error)) << c.line;
    // rfind from position 0 is a starts-with test, so a message may go on with further detail
    // after the expected text.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.line << " gave: " << error;
  }
}

TEST(LanTables, EveryFamilysTableReadsAndTheDemoLayoutHoldsTheTablesWrittenNow) {
  std::string error;
  const auto demo = sim::read_lan_file(SIM_DEMO_LAN, &error);
  ASSERT_TRUE(demo) << error;
  for (const std::string& family : sim::table_families()) {
    // A fresh copy for this pass keeps probes from piling up; a second one would repeat the first
    // one's IP and MAC.
    auto lan = *demo;
    lan.push_back({"probe", 1, {10, 0, 0, 9}, {2, 0, 0, 0, 0, 9}, "secret", family});
    // The family string is the probe's table file name, which is how device_table picks the
    // family. The probe is already in the list passed as the whole LAN.
    const auto text = sim::device_table(lan.back(), lan, &error);
    ASSERT_TRUE(text) << family << ": " << error;
    sim::OidTable t;
    EXPECT_TRUE(t.load_text(*text, &error)) << family << ": " << error;
    const auto* name = t.find({1, 3, 6, 1, 2, 1, 1, 5, 0});
    ASSERT_TRUE(name) << family;
    EXPECT_EQ(std::string(name->value.bytes.begin(), name->value.bytes.end()), "probe") << family;
    const auto* phys = t.find({1, 3, 6, 1, 2, 1, 2, 2, 1, 6, 1});
    ASSERT_TRUE(phys) << family;
    EXPECT_EQ(phys->value.bytes, (std::vector<uint8_t>{2, 0, 0, 0, 0, 9})) << family;
    // The address is part of the key: the last four arcs are 10, 0, 0, 9.
    EXPECT_TRUE(t.find({1, 3, 6, 1, 2, 1, 4, 20, 1, 2, 10, 0, 0, 9})) << family << ": its address names its interface";
    for (const auto& [oid, entry] : t.entries()) {
      const std::string community = "secret";
      // The size test must come first, because building the 14-arc prefix from a shorter OID would
      // read past its end. A family without such entries passes with nothing compared.
      if (oid.size() == 16 && Oid(oid.begin(), oid.begin() + 14) == CHASSIS_COMPONENT_COMMUNITY) {
        EXPECT_EQ(entry.value.bytes, std::vector<uint8_t>(community.begin(), community.end()))
            << family << ": a chassis component opens with the device's community";
      }
    }
  }
  // The stored tables must equal the generated text exactly, so a change to what a family writes
  // for a demo device also needs its stored table regenerated.
  for (const auto& d : *demo) {
    const auto text = sim::device_table(d, *demo, &error);
    ASSERT_TRUE(text) << error;
    EXPECT_TRUE(win::test::read_file(std::string(SIM_DEMO_TABLES) + "/" + d.table) == *text)
        << d.table << " in the demo layout is not what the families write now";
  }
  EXPECT_FALSE(sim::device_table({"x", 1, {}, {}, "public", "nosuch.tbl"}, *demo, &error));
  EXPECT_EQ(error, "x: no device family has the table nosuch.tbl");
}

TEST(SimulatedLan, TheDemoLansAgentsCarryTheirNamesAndAddresses) {
  std::string error;
  const auto devices = sim::read_lan_file(SIM_DEMO_LAN, &error);
  ASSERT_TRUE(devices) << error;
  // Declared before the LAN that is started on it, so it is destroyed after it.
  wire::Segment segment("simlan-test");
  auto lan = sim::SimulatedLan::start(segment, *devices, SIM_DEMO_TABLES, SIM_MIBSEED, &error);
  ASSERT_TRUE(lan) << error;
  // Agents are matched to devices by position below, so the counts must agree first.
  ASSERT_EQ(lan->agents().size(), devices->size());
  for (size_t i = 0; i < devices->size(); ++i) {
    auto& agent = *lan->agents()[i];
    const auto* name = agent.table().find({1, 3, 6, 1, 2, 1, 1, 5, 0});
    ASSERT_TRUE(name);
    EXPECT_EQ(std::string(name->value.bytes.begin(), name->value.bytes.end()), (*devices)[i].name);
    const auto* phys = agent.table().find({1, 3, 6, 1, 2, 1, 2, 2, 1, 6, 1});
    ASSERT_TRUE(phys);
    EXPECT_TRUE(std::equal(phys->value.bytes.begin(), phys->value.bytes.end(), (*devices)[i].mac.begin()));
    EXPECT_EQ(agent.ip(), (*devices)[i].ip);
    const auto& ip = (*devices)[i].ip;
    const auto* if_index = agent.table().find({1, 3, 6, 1, 2, 1, 4, 20, 1, 2, ip[0], ip[1], ip[2], ip[3]});
    ASSERT_TRUE(if_index) << "its address names its interface";
    // The 1 is also the last arc of the entry that held the MAC above, so address and MAC meet on
    // the same interface.
    EXPECT_EQ(if_index->value.number, 1);
  }
}

TEST(SimulatedLan, AMissingOrBadTableStopsTheStartNamingTheDevice) {
  // Parsing succeeds although the table does not exist: the parser checks only the form of the
  // file name, and the failure comes when the LAN starts.
  const auto devices = sim::parse_lan("gone 1 10.0.0.2 02:00:00:00:00:02 public missing.tbl\n", nullptr);
  ASSERT_TRUE(devices);
  wire::Segment segment("simlan-test2");
  std::string error;
  EXPECT_FALSE(sim::SimulatedLan::start(segment, *devices, SIM_DEMO_TABLES, SIM_MIBSEED, &error));
  EXPECT_EQ(error.rfind("gone: missing.tbl: ", 0), 0u) << error;
}

}  // namespace

namespace {

// bin/win --init demo: a fresh root with the demo LAN's map, description and tables; a file the user
// changed is kept, and layouts other than the built ones are refused.
TEST(DemoLayout, AddsTheDemoFilesAndKeepsTheUsersOwn) {
  win::test::TempDir root;
  // Written before the layout is added, so that the call meets a file already in place and has to
  // leave it alone while adding the others.
  win::test::write_file(root / "c/sim/demo.lan", "# my own LAN\n");
  ASSERT_TRUE(win::session_root_add_layout(root.path(), "demo"));
  EXPECT_EQ(win::test::read_file(root / "c/sim/demo.lan"), "# my own LAN\n");
  EXPECT_TRUE(win::test::exists(root / "c/sim/repeater.tbl"));
  EXPECT_TRUE(win::test::exists(root / "c/sim/mibseed.tsv"));
  EXPECT_TRUE(win::test::exists(root / "c/ov/data/ovmap.db"));
  EXPECT_TRUE(win::test::exists(root / "c/windows/win.ini")) << "the root is laid out as by --init";
  // Names must match exactly, including case: "demo" was accepted above and "Demo" is refused.
  for (const char* bad : {"nosuch", "../rootdata", "Demo", ""})
    EXPECT_FALSE(win::session_root_add_layout(root.path(), bad)) << bad;
}

}  // namespace

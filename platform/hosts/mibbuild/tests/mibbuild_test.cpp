// The seed-table parser (refusals by line, OID order) and the written DBMIB read back through the
// database library: tree links, sibling and child flags, the name-under-parent key, descriptions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "le_bytes.h"
#include "library.h"
#include "seed.h"
#include "writer.h"

namespace {

using mibbuild::parse_seed;

// Checks the parser on text in memory and on the committed table, then checks the writer by
// reading a small database back. The fixture writes five objects to a temporary directory and
// opens the result through the shared library instance. Its find helper selects a record by name,
// returns the bytes and leaves the address in m_dba. The link tests compare those addresses with
// numbers read at fixed offsets in the records.
TEST(SeedTable, RefusesMalformedLinesNamingTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"1.3\tx\tnone\tnot-accessible\n", "line 1: expected 5 tab-separated fields"},
      {"# c\n1..3\tx\tnone\tnot-accessible\t\n", "line 2: bad OID"},
      {"1.3.\tx\tnone\tnot-accessible\t\n", "line 1: bad OID"},
      {"1.4294967296\tx\tnone\tnot-accessible\t\n", "line 1: bad OID"},
      {"1.3\t9x\tnone\tnot-accessible\t\n", "line 1: bad name"},
      {"1.3\tx y\tnone\tnot-accessible\t\n", "line 1: bad name"},
      {"1.3\tx\tFloat\tnot-accessible\t\n", "line 1: unknown type"},
      {"1.3\tx\tnone\twrite-only\t\n", "line 1: unknown access"},
      {"1.3\tx\tnone\tread-only\t\n1.3\ty\tnone\tread-only\t\n", "line 2: OID given twice"},
      {"1.3\tx\tnone\tread-only\t\n1.4\tx\tnone\tread-only\t\n", "line 2: name given twice"},
  };
  for (const auto& c : cases) {
    auto t = parse_seed(c.text);
    EXPECT_EQ(t.error, c.error) << c.text;
    EXPECT_TRUE(t.objects.empty());
  }
  // One id plus 47 more makes 48, one over MAX_OID_IDS.
  std::string long_oid = "1";
  for (int i = 0; i < 47; ++i) long_oid += ".1";
  EXPECT_EQ(parse_seed(long_oid + "\tx\tnone\tread-only\t\n").error, "line 1: bad OID");
}

TEST(SeedTable, SortsByOidAndReadsTypeAndAccess) {
  // The rows are given in reverse order, and the first ends in CRLF: a description of exactly "d"
  // shows that the carriage return was removed.
  auto t = parse_seed("1.3.6.1.2\tb\tCounter\tread-write\td\r\n1.3.6.1\ta\tnone\tnot-accessible\t\n");
  ASSERT_EQ(t.error, "");
  ASSERT_EQ(t.objects.size(), 2u);
  EXPECT_EQ(t.objects[0].name, "a");
  EXPECT_EQ(t.objects[1].type, mibbuild::TYPE_COUNTER);
  EXPECT_EQ(t.objects[1].access, mibbuild::FLAG_READABLE | mibbuild::FLAG_WRITABLE);
  EXPECT_EQ(t.objects[1].description, "d");
}

TEST(SeedTable, CommittedTableParsesAndNamesTheModulesObjects) {
  // If the file can't be opened, the text is empty and parses without error, so it is the name
  // checks below that fail.
  std::ifstream in(MIBBUILD_SEED);
  std::stringstream s;
  s << in.rdbuf();
  auto t = parse_seed(s.str());
  ASSERT_EQ(t.error, "");
  std::set<std::string> names;
  for (const auto& o : t.objects) names.insert(o.name);
  for (const char* n : {"sysDescr", "ifInOctets", "ipRouteDest", "dot1dStpPortState", "dot1dSrPortHopCount",
                        "snmpFddiSMTConnectionPolicy", "charPortName", "rs232AsyncPortBits", "etherStatsPkts",
                        "rptrPortPktStatsPackets", "tRingStatsStnLineErrors", "chSlotModuleType", "basicPortStatus"})
    EXPECT_TRUE(names.count(n)) << n;
}

// Each test gets its own directory and database, but the library is one instance for the whole
// process, so a task left open would carry over into the next test.
class WrittenDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char tmpl[] = "/tmp/mibbuild-test-XXXXXX";
    m_dir = mkdtemp(tmpl);
    // The rows between internet and system are left out on purpose for the parent search, and 130
    // characters fill exactly two 65-byte description pieces.
    auto t = parse_seed(
        "1.3.6.1\tinternet\tnone\tnot-accessible\t\n"
        "1.3.6.1.2.1.1\tsystem\tnone\tnot-accessible\t\n"
        "1.3.6.1.2.1.1.1\tsysDescr\tDisplayString\tread-only\t" + std::string(130, 'd') + "\n"
        "1.3.6.1.2.1.1.2\tsysObjectID\tObjectID\tread-only\t\n"
        "1.3.6.1.2.1.1.5\tsysName\tDisplayString\tread-write\tname\n");
    ASSERT_EQ(t.error, "");
    ASSERT_EQ(mibbuild::write_dbmib(t, m_dir), "");
    m_lib.opentask(m_task);
    m_lib.firstpath(m_dir.c_str(), m_task);
    ASSERT_EQ(m_lib.firstopen("dbmib", "s", m_task), 0);
  }
  void TearDown() override {
    // The task is closed before its files are deleted.
    m_lib.closetask(m_task);
    std::filesystem::remove_all(m_dir);
  }
  std::vector<uint8_t> find(const std::string& name) {
    // The key is as wide as the record's name field and padded with zeros like it, so the name
    // must not exceed 64 bytes.
    uint8_t key[64] = {};
    std::memcpy(key, name.data(), name.size());
    std::vector<uint8_t> rec(mibbuild::MIB_RECORD_SIZE);
    EXPECT_EQ(m_lib.keyfind(1, key, m_task, 0), 0) << name;
    EXPECT_EQ(m_lib.recread(rec.data(), m_task, 0), 0);
    // Each find overwrites m_dba, so a test that needs several addresses copies each one before
    // the next call.
    m_lib.crget(&m_dba, m_task, 0);
    return rec;
  }
  vista::Library& m_lib = vista::Library::instance();
  uint8_t m_task[vista::TASK_BLOCK_SIZE] = {};
  vista::Dba m_dba = 0;
  std::string m_dir;
};

TEST_F(WrittenDatabase, LinksParentsChildrenAndSiblingsWithTheirFlags) {
  auto system = find("system");
  const auto system_dba = m_dba;
  auto descr = find("sysDescr");
  const auto descr_dba = m_dba;
  auto oid = find("sysObjectID");
  const auto oid_dba = m_dba;
  auto name = find("sysName");
  // system hangs under internet (the nearest prefix in the table).
  EXPECT_NE(vista::get_le32(&system[256]), 0u);
  EXPECT_EQ(vista::get_le32(&system[260]), static_cast<uint32_t>(descr_dba));
  // The flags must be exactly 64: system is internet's only child, so it has no sibling bits, and
  // not-accessible adds nothing.
  EXPECT_EQ(vista::get_le16(&system[272]), mibbuild::FLAG_HAS_CHILDREN);
  EXPECT_EQ(vista::get_le32(&descr[256]), static_cast<uint32_t>(system_dba));
  EXPECT_EQ(vista::get_le32(&descr[268]), static_cast<uint32_t>(oid_dba));
  EXPECT_EQ(vista::get_le16(&descr[272]), mibbuild::FLAG_READABLE | mibbuild::FLAG_HAS_NEXT);
  // The middle child has both neighbours: 1 + 32 + 16 = 49.
  EXPECT_EQ(vista::get_le16(&oid[272]), mibbuild::FLAG_READABLE | mibbuild::FLAG_HAS_NEXT | mibbuild::FLAG_HAS_PREVIOUS);
  EXPECT_EQ(vista::get_le16(&name[272]), mibbuild::FLAG_READABLE | mibbuild::FLAG_WRITABLE | mibbuild::FLAG_HAS_PREVIOUS);
  EXPECT_EQ(vista::get_le16(&name[274]), mibbuild::TYPE_DISPLAYSTRING);
  // The OID 1.3.6.1.2.1.1.5 has 8 ids. They start at offset 4, so the last one, 5, is at 4 + 4 * 7
  // = 32.
  EXPECT_EQ(vista::get_le32(&name[0]), 8u);
  EXPECT_EQ(vista::get_le32(&name[4 + 4 * 7]), 5u);
}

TEST_F(WrittenDatabase, FindsANameUnderItsParentAndReadsTheDescriptionInPieces) {
  // Called for its side effect: m_dba now holds the parent address needed for the key below.
  find("system");
  uint8_t key[68] = {};
  std::memcpy(key, "sysDescr", 8);
  // Key 9 joins the 64-byte name with the parent's address in the four bytes after it, 68 bytes in
  // all.
  vista::put_le32(key + 64, static_cast<uint32_t>(m_dba));
  EXPECT_EQ(m_lib.keyfind(9, key, m_task, 0), 0);
  // This makes sysDescr the current record again, and setor takes the current record as the owner
  // of the description set.
  auto descr = find("sysDescr");
  EXPECT_EQ(vista::get_le16(&descr[276]), 130u);
  ASSERT_EQ(m_lib.setor(mibbuild::MIB_DESCRIPTIONOF, m_task, 0), 0);
  std::string text;
  while (m_lib.findnm(mibbuild::MIB_DESCRIPTIONOF, m_task, 0) == 0) {
    uint8_t piece[mibbuild::DESCRIPTION_PIECE];
    ASSERT_EQ(m_lib.recread(piece, m_task, 0), 0);
    // Whole pieces are appended, which works because 130 is a multiple of 65. Another length would
    // bring in the last piece's zero padding.
    text.append(reinterpret_cast<char*>(piece), sizeof piece);
  }
  EXPECT_EQ(text, std::string(130, 'd'));
}

}  // namespace

// OIDBOOK over the MIB database built from the seed table: the name and number walk, look-up by
// OID, the tree steps and the readers of the current record.
#include <cstring>
#include <fstream>
#include <sstream>

#include "dbwrap.h"
#include "mib_fixture.h"
#include "oidbook.h"

namespace {

// Runs an OIDBOOK against the built MIB database, opened through a shared-mode task in the session
// of MibSession. The tests position the book with TRANSLATE, FIND or SET and then read the current
// record back, mostly through name() and GET(). key_of() serves both to obtain an address and to
// move the book, so calls that ignore its result are there for the move. Expected values come from
// the standard MIB tree and, for the description, from the seed table itself.
class Oidbook : public MibSession {
 protected:
  void SetUp() override {
    // The session has to run before the task makes its first library call; TearDown goes the
    // opposite way, with the book first, as it points into the task's database.
    MibSession::SetUp();
    m_task = new VISTATASK("s");
    m_task->SETPATHS("C:\\OV\\DATA", "C:\\OV\\DATA");
    m_db = m_task->GETDB("DBMIB");
    ASSERT_EQ(m_db->OPEN(), T_F_TRUE);
    m_book = new OIDBOOK(m_db);
  }
  void TearDown() override {
    delete m_book;
    delete m_task;
    MibSession::TearDown();
  }
  std::string name() {
    // GETNAME writes nothing when there is no current record, so "untouched" coming back means it
    // failed.
    char out[64] = "untouched";
    m_book->GETNAME(out);
    return out;
  }
  DWORD key_of(const char* path) {
    char oid[600];
    EXPECT_EQ(m_book->TRANSLATE(const_cast<char*>(path), oid), 1) << path;
    return m_book->GET();
  }
  VISTATASK* m_task = nullptr;
  VISTADB* m_db = nullptr;
  OIDBOOK* m_book = nullptr;
};

TEST_F(Oidbook, TranslatesPathsOfNamesAndNumbers) {
  // A null oid leaves the output unchecked; an empty one demands that the output was cleared.
  const struct {
    const char* path;
    int result;
    const char* oid;
  } cases[] = {
      {"1.3.6.1.2.1.1.1", 1, "1.3.6.1.2.1.1.1"},
      {"1.2.1.1.1", 1, "1.3.6.1.2.1.1.1"},       // numbers count under 1.3.6
      {"sysDescr", 1, "1.3.6.1.2.1.1.1"},
      {"system.sysDescr", 1, "1.3.6.1.2.1.1.1"},  // a later name among the children
      {"mib-2.1.1", 1, "1.3.6.1.2.1.1.1"},        // numbers appended to a name's OID
      {"ifTable.1.10", 1, "1.3.6.1.2.1.2.2.1.10"},
      {"rptrPortPktStatsPackets", 1, "1.3.6.1.4.1.52.1.2.2.4.2.4"},
      {"system.ifDescr", 0, nullptr},             // not a child of system
      {"noSuchObject", 0, ""},
      {"1.3.6", 0, nullptr},                      // 1.3.6.1, then 1.3.6.1.3, not in the database
      {"", 0, ""},
      {"..;", 0, ""},
  };
  for (const auto& c : cases) {
    // Starts non-empty, so the cases that expect "" prove that TRANSLATE emptied it.
    char oid[600] = "x";
    EXPECT_EQ(m_book->TRANSLATE(const_cast<char*>(c.path), oid), c.result) << c.path;
    if (c.oid) {
      EXPECT_STREQ(oid, c.oid) << c.path;
    }
  }
  char oid[600];
  ASSERT_EQ(m_book->TRANSLATE(const_cast<char*>("ifInOctets"), oid), 1);
  // The walk also leaves its last record current, ready for the readers.
  EXPECT_EQ(name(), "ifInOctets");
}

TEST_F(Oidbook, ThreeArgumentWalkNamesEveryRecordFromInternetDown) {
  char oid[600], names[600];
  ASSERT_EQ(m_book->TRANSLATE(const_cast<char*>("sysDescr"), oid, names), 1);
  EXPECT_STREQ(names, "internet.mgmt.mib-2.system.sysDescr");
  EXPECT_STREQ(oid, "1.3.6.1.2.1.1.1");
  // The dot after the name keeps the walk from being repeated over the OID, so only the record
  // itself is named.
  ASSERT_EQ(m_book->TRANSLATE(const_cast<char*>("sysDescr."), oid, names), 1);
  EXPECT_STREQ(names, "sysDescr");
  ASSERT_EQ(m_book->TRANSLATE(const_cast<char*>("1.2.1.1"), oid, names), 1);
  EXPECT_STREQ(names, "internet.mgmt.mib-2.system");
  // One character over the 129 that the three-argument form accepts.
  std::string long_path(130, 'a');
  EXPECT_EQ(m_book->TRANSLATE(long_path.data(), oid, names), 0);
}

TEST_F(Oidbook, FindsByOidBothWaysAndForgetsOnFailure) {
  ASSERT_EQ(m_book->FIND(const_cast<char*>("1.3.6.1.2.1.2.2.1.10")), 1);
  EXPECT_EQ(name(), "ifInOctets");
  const DWORD key = m_book->GET();
  // key_of() moves the book, but to the same record, so GETOID below still reads ifInOctets.
  EXPECT_EQ(key, key_of("ifInOctets"));
  char oid[600];
  ASSERT_EQ(m_book->GETOID(oid), 1);
  EXPECT_STREQ(oid, "1.3.6.1.2.1.2.2.1.10");
  EXPECT_EQ(m_book->FIND(const_cast<char*>("1.3.6.1.2.1.1.1.0")), 0);  // an instance is no record
  EXPECT_EQ(m_book->GET(), 0u);
  EXPECT_EQ(name(), "untouched");
  EXPECT_EQ(m_book->GETOID(oid), 0);
}

TEST_F(Oidbook, StepsThroughTheTreeLinks) {
  const DWORD descr = key_of("sysDescr");
  // lands_on is checked for failed steps too. The key_of("system") in the table moves the book
  // before the loop, which does no harm because SET starts from its own address.
  const struct {
    DWORD from;
    OIDBOOK::WHICHRECORD which;
    int result;
    const char* lands_on;
  } cases[] = {
      {descr, OIDBOOK::RECORD, 1, "sysDescr"},   {descr, OIDBOOK::PARENT, 1, "system"},
      {descr, OIDBOOK::NEXT, 1, "sysObjectID"},  {key_of("system"), OIDBOOK::CHILD, 1, "sysDescr"},
      {descr, OIDBOOK::PREVIOUS, 0, "sysDescr"},  // none: the record at dba stays current
      {descr, OIDBOOK::CHILD, 0, "sysDescr"},
      {descr, static_cast<OIDBOOK::WHICHRECORD>(7), 0, "sysDescr"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m_book->SET(c.from, c.which), c.result) << c.which;
    EXPECT_EQ(name(), c.lands_on) << c.which;
  }
  m_book->SET(descr, OIDBOOK::PREVIOUS);
  // name() reads only the record bytes; this checks the address kept beside them.
  EXPECT_EQ(m_book->GET(), descr);
  // Address 0 is turned down before anything changes, while the address below is tried, fails and
  // leaves no current record.
  EXPECT_EQ(m_book->SET(0, OIDBOOK::RECORD), 0);
  EXPECT_EQ(m_book->GET(), descr);
  EXPECT_EQ(m_book->SET(0x7FFFFF00, OIDBOOK::RECORD), 0);
  EXPECT_EQ(m_book->GET(), 0u);
}

TEST_F(Oidbook, ReadsTypeFlagsAndTheDescriptionInPieces) {
  key_of("sysDescr");
  MIB_DATA_TYPES type = MIB_NOTYPE;
  MIB_INT_FLAGS flags = static_cast<MIB_INT_FLAGS>(0);
  ASSERT_EQ(m_book->GETTYPE(type), 1);
  ASSERT_EQ(m_book->GETFLAGS(flags), 1);
  EXPECT_EQ(type, MIB_DISPLAYSTRING);
  // 1 + 32 = 33: sysDescr is the first child of system, so it has a next record but no previous
  // one.
  EXPECT_EQ(flags, ISREADABLE | HASNEXT);
  key_of("sysName");
  m_book->GETFLAGS(flags);
  EXPECT_EQ(flags, ISREADABLE | ISWRITABLE | HASPREVIOUS | HASNEXT);
  key_of("system");
  m_book->GETFLAGS(flags);
  EXPECT_TRUE(flags & HASCHILDREN);

  key_of("sysDescr");
  std::ifstream in(MIB_SEED);
  std::string line, description;
  while (std::getline(in, line))
    if (line.find("\tsysDescr\t") != std::string::npos) {
      // The description is the last tab-separated field of the seed line.
      description = line.substr(line.rfind('\t') + 1);
    }
  // More than two pieces of 65 bytes, so reading it whole takes at least three.
  ASSERT_GT(description.size(), 130u);
  EXPECT_EQ(m_book->GETDESCRIPTIONLENGTH(), description.size());
  char buf[400];
  std::memset(buf, 'x', sizeof buf);
  // Size 1 has room for the terminator only: no piece is copied and the result is 0. The byte
  // after it shows that nothing is written past size.
  EXPECT_EQ(m_book->GETDESCRIPTION(buf, 1), 0);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], 'x');
  std::memset(buf, 'x', sizeof buf);
  ASSERT_EQ(m_book->GETDESCRIPTION(buf, 100), 1);
  // 99 characters end inside the second piece, 65 + 34, with the last byte kept for the
  // terminator.
  EXPECT_EQ(std::string(buf), description.substr(0, 99));
  ASSERT_EQ(m_book->GETDESCRIPTION(buf, sizeof buf), 1);
  EXPECT_EQ(std::string(buf), description);
  EXPECT_EQ(name(), "sysDescr");  // reading the description leaves the current record
}

TEST_F(Oidbook, ReadersFailWithoutACurrentRecord) {
  // The book is new and stands on no record, so each reader must fail and leave the caller's
  // variable as it was.
  MIB_DATA_TYPES type = MIB_COUNTER;
  char buf[8] = "keep";
  EXPECT_EQ(m_book->GETTYPE(type), 0);
  EXPECT_EQ(type, MIB_COUNTER);
  EXPECT_EQ(m_book->GETDESCRIPTIONLENGTH(), 0u);
  EXPECT_EQ(m_book->GETDESCRIPTION(buf, sizeof buf), 0);
  // Unlike the call with size 1, this one returns before the buffer is zeroed.
  EXPECT_STREQ(buf, "keep");
}

}  // namespace

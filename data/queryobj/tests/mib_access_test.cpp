// The task slots and MIB access: STARTDB and STOPDB per task, look-ups by name, OID and tree step,
// and the readers of a record's name, OID, type and flags.
#include <filesystem>

#include "engine_fixture.h"

namespace engine_test {
namespace {

// Checks the per-task database calls of the engine and the look-ups in the MIB they open, inside
// the session the Engine fixture sets up. STARTDATABASE gives the calling task its MIB access and
// request cache, which GETMIBTHIS and GETREQVAULTTHIS then return; mib() does both steps for tests
// that only read records. A look-up by name, OID or tree step answers a key, and the readers of
// type, name, OID and text take that key.
class MibAccess : public Engine {
 protected:
  MIBACCESS* mib() {
    start_db();
    return GETMIBTHIS();
  }
};

TEST_F(MibAccess, StartDbOpensOnceAndStopDbEndsIt) {
  EXPECT_EQ(GETMIBTHIS(), nullptr);
  STARTDATABASE();
  MIBACCESS* first = GETMIBTHIS();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_open, 1);
  ASSERT_NE(GETREQVAULTTHIS(), nullptr);
  EXPECT_EQ(GETREQVAULTTHIS()->m_store.m_open, 1);
  EXPECT_TRUE(std::filesystem::exists(m_root + "/c/ov/data/commrqdb.dbd")) << "the cache was created";
  STARTDATABASE();
  EXPECT_EQ(GETMIBTHIS(), first);
  // One stop ends the access after two starts, so starts and stops are not counted in pairs.
  STOPDATABASE();
  EXPECT_EQ(GETMIBTHIS(), nullptr);
  EXPECT_EQ(GETREQVAULTTHIS(), nullptr);
  STARTDATABASE();
  EXPECT_NE(GETMIBTHIS(), nullptr);
}

TEST_F(MibAccess, NamesOidsAndTreeStepsFindTheSameRecords) {
  MIBACCESS* m = mib();
  const DWORD by_name = m->GETKEY("sysDescr");
  ASSERT_NE(by_name, 0u);
  const LONG oid[] = {1, 3, 6, 1, 2, 1, 1, 1};
  EXPECT_EQ(m->GETKEY(8, oid), by_name);
  EXPECT_EQ(m->GETKEY(m->GETKEY("system"), 2), m->GETKEY("sysDescr")) << "first child";
  // Step 1 leads to the parent and step 4 to the next sibling: from sysDescr, whose OID ends in 1,
  // to sysObjectID, whose OID ends in 2.
  EXPECT_EQ(m->GETKEY(by_name, 1), m->GETKEY("system"));
  EXPECT_EQ(m->GETKEY(by_name, 4), m->GETKEY("sysObjectID"));
  EXPECT_EQ(m->GETKEY("noSuchObject"), 0u);
  // Key 0 stands for no record, so the result of a failed look-up can be passed on and gives 0
  // again.
  EXPECT_EQ(m->GETKEY(0u, 0), 0u);
  EXPECT_EQ(m->GETMIBFLAGS(by_name) & 3, 1) << "read-only";
  EXPECT_EQ(m->GETMIBFLAGS(m->GETKEY("sysContact")) & 3, 3);
}

TEST_F(MibAccess, TypesMapToSnmpTypesAndSizes) {
  MIBACCESS* m = mib();
  const struct {
    const char* name;
    int16_t type, size;
  } cases[] = {{"sysDescr", 1, 250}, {"sysObjectID", 2, 62}, {"sysUpTime", 3, 4}, {"ifInOctets", 4, 4},
               {"ifSpeed", 5, 4},    {"ifIndex", 0, 4},      {"ipAdEntAddr", 6, 4}, {"system", 7, 0}};
  for (const auto& c : cases) {
    int16_t type = -1, size = -1;
    ASSERT_EQ(m->GETTYPE(m->GETKEY(c.name), type, size), 1) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(size, c.size) << c.name;
  }
  // The 99 shows that a failed call leaves the caller's type as it was.
  int16_t type = 99, size = 99;
  EXPECT_EQ(m->GETTYPE(0, type, size), 0);
  EXPECT_EQ(type, 99);
}

TEST_F(MibAccess, NamesAndOidsAreCutToTheCallersRoom) {
  MIBACCESS* m = mib();
  const DWORD key = m->GETKEY("sysDescr");
  char buf[16] = "untouched";
  // The size counts the terminator: 5 leaves room for four characters, and 9 just fits the eight
  // of sysDescr.
  EXPECT_EQ(m->GETATTRNAME(key, buf, 5), 0);
  EXPECT_STREQ(buf, "sysD");
  EXPECT_EQ(m->GETATTRNAME(key, buf, 9), 1);
  EXPECT_STREQ(buf, "sysDescr");
  LONG oid[9] = {};
  int16_t n = 0;
  EXPECT_EQ(m->GETOID(key, &n, oid, 8), 0) << "exactly max sub-identifiers answers 0";
  EXPECT_EQ(n, 8);
  // The last sub-identifier is written even though the answer was 0.
  EXPECT_EQ(oid[7], 1);
  EXPECT_EQ(m->GETOID(key, &n, oid, 9), 1);
  EXPECT_EQ(n, 8);
  char text[600] = {};
  EXPECT_GT(m->GETDISPLAYSIZE(key), 20);
  EXPECT_EQ(m->GETDISPLAY(key, text, sizeof text), 1);
  EXPECT_EQ(std::string(text).rfind("A textual description", 0), 0u);
}

TEST_F(MibAccess, WithoutADataPathTheTaskHasNoCache) {
  // A null value removes the key from its section.
  WritePrivateProfileString("OpenView", "DefaultDataPath", nullptr, "C:\\OV\\OVWIN.INI");
  STARTDATABASE();
  EXPECT_NE(GETMIBTHIS(), nullptr);
  EXPECT_EQ(GETREQVAULTTHIS(), nullptr);
  auto boxes = win::msgbox_records();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "Invalid Database path");
  EXPECT_EQ(boxes.back().caption, "Database Error");
}

TEST_F(MibAccess, ATaskWithoutStartDbCannotAddAttributes) {
  QUERYOBJ* q = object();
  q->NEWREQUEST(m_app, 1, nullptr, nullptr, 0, MSG_DONE, 0, 0, 0);
  EXPECT_EQ(q->ADDATTRIBUTE(1, 1, const_cast<char*>("sysDescr"), 0, 0, 0, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(q->SET(m_app, const_cast<char*>("sysContact"), 1, const_cast<char*>("a"), 0, nullptr, 1, 2, nullptr), 0);
}

}  // namespace
}  // namespace engine_test

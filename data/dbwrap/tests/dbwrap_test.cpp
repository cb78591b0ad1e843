// DBWRAP over the VISTA module in a headless session: numbering after closes, counted OPEN and
// CLOSE, the fifteenth database, the messages of ERROUTPUT and the forwarders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/session.h>

#include "dbwrap.h"
#include "dictionary.h"

namespace {

// The Dbwrap tests each run in a fresh session over a temporary root that holds three empty
// databases with the same dictionary. A test makes a task with task_with_paths(), takes databases
// from it with GETDB, opens and closes them, and compares results, statuses and list counts.
// Messages are checked through boxes(), which also empties the record, so a check covers only what
// was shown since the one before it. The task must be deleted inside the test body, while the
// session still runs; TearDown then ends the session and removes the root.
constexpr int ITEM = 10000;
constexpr LONG CODE = 0;

// A database dictionary of one record type ITEM {CODE long, unique key; TEXT c[12]}.
std::vector<uint8_t> item_dictionary() {
  vista::DictionaryPlan d;
  d.files = {{"x.d01", 'd'}, {"x.k01", 'k'}};
  // The fields take 4 + 12 = 16 bytes, which is the size of the record store() hands to FILLNEW; a
  // change to the fields here needs the same change there.
  d.records = {{"ITEM", 0, {{"CODE", 'l', 4, {0, 0, 0}, 'u', 1}, {"TEXT", 'c', 12, {12, 0, 0}}}}};
  return vista::build_dictionary(d);
}

class Dbwrap : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name into its argument, so this must be a writable array and not a
    // literal.
    char tmpl[] = "/tmp/dbwrap-test-XXXXXX";
    m_root = mkdtemp(tmpl);
    win::SessionOptions o;
    o.root = m_root;
    o.clock = win::ClockMode::Manual;
    o.debug_output = "none";
    ASSERT_TRUE(win::session_start(o));
    std::filesystem::create_directories(m_root + "/c/db");
    for (const char* name : {"a", "b", "c"}) make_db(name);
    // Drops boxes left from the start of the session, so that the first boxes() of a test sees
    // only the test's own.
    win::msgbox_clear();
  }
  void TearDown() override {
    win::session_end();
    std::filesystem::remove_all(m_root);
  }
  void make_db(const std::string& name) {
    auto bytes = item_dictionary();
    // The stream is a temporary that closes at the end of the statement, so the dictionary is
    // complete on disk before a test opens it.
    std::ofstream(m_root + "/c/db/" + name + ".dbd", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The texts of the boxes shown so far, each checked to be DBWRAP's.
  std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const auto& r : win::msgbox_records()) {
      EXPECT_EQ(r.caption, "DBWRAP Error");
      EXPECT_EQ(r.flags & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
      texts.push_back(r.text);
    }
    win::msgbox_clear();
    return texts;
  }
  // TEXT stays zero. The library's status is returned unchanged, so a second store of the same
  // code gives S_DUPLICATE.
  static int store(VISTADB* db, LONG code) {
    uint8_t rec[16] = {};
    std::memcpy(rec, &code, 4);  // the test's own host, little-endian
    return db->FILLNEW(ITEM, rec);
  }
  static int find(VISTADB* db, LONG code) { return db->KEYFIND(CODE, &code); }
  // The caller owns the task. C:\DB is the c/db directory that SetUp fills; mode "x" replaces the
  // default where a test needs exclusive opens.
  VISTATASK* task_with_paths(const char* mode = "s") {
    auto* t = new VISTATASK(mode);
    t->SETPATHS("C:\\DB", "C:\\DB");
    return t;
  }

  std::string m_root;
};

TEST_F(Dbwrap, NumbersFollowTheOpenListAcrossCloses) {
  std::unique_ptr<VISTATASK> t(task_with_paths());
  VISTADB* a = t->GETDB("a");
  VISTADB* b = t->GETDB("b");
  ASSERT_EQ(a->OPEN(), T_F_TRUE);
  ASSERT_EQ(b->OPEN(), T_F_TRUE);
  EXPECT_EQ(a->m_number, 0);
  EXPECT_EQ(b->m_number, 1);
  ASSERT_EQ(store(b, 7), vista::S_OKAY);
  ASSERT_EQ(a->CLOSE(), T_F_TRUE);
  // Closing place 0 moved b down from 1 to 0. A number copied before a close may therefore name
  // another database after it.
  EXPECT_EQ(b->m_number, 0);
  EXPECT_EQ(find(b, 7), vista::S_OKAY);  // number 0 now reaches b in the library too
  ASSERT_EQ(a->OPEN(), T_F_TRUE);        // through INCROPEN
  EXPECT_EQ(a->m_number, 1);
  // Code 7 was stored only in b, so not finding it shows that number 1 now reaches a.
  EXPECT_EQ(find(a, 7), vista::S_NOTFOUND);
  EXPECT_EQ(a->m_status, vista::S_NOTFOUND);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Dbwrap, OpenIsCountedAndCloseClosesOnTheLastOne) {
  std::unique_ptr<VISTATASK> t(task_with_paths());
  VISTADB* a = t->GETDB("a");
  ASSERT_EQ(a->OPEN(), T_F_TRUE);
  ASSERT_EQ(a->OPEN(), T_F_TRUE);
  // The first of two closes only lowers the count from 2 to 1. T_F_FALSE here means still open,
  // with no failure behind it, and the store below proves it.
  EXPECT_EQ(a->CLOSE(), T_F_FALSE);
  EXPECT_EQ(a->m_opened, 1);
  EXPECT_EQ(store(a, 1), vista::S_OKAY);
  EXPECT_EQ(a->CLOSE(), T_F_TRUE);
  EXPECT_EQ(a->m_opened, 0);
  EXPECT_EQ(t->m_open_count, 0);
  // A closed database is not deleted; it moves to the closed list and can be opened again.
  EXPECT_EQ(t->m_closed_count, 1);
}

TEST_F(Dbwrap, CloseOfADatabaseNeverOpenedMakesNoLibraryCall) {
  std::unique_ptr<VISTATASK> t(task_with_paths());
  VISTADB* a = t->GETDB("a");
  EXPECT_EQ(a->CLOSE(), T_F_TRUE);
  EXPECT_EQ(a->m_status, 0);  // an INCRCLOSE of nothing would have left an error here
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Dbwrap, GetdbFindsAKnownNameOpenOrClosedCaseSensitively) {
  std::unique_ptr<VISTATASK> t(task_with_paths());
  VISTADB* a = t->GETDB("a");
  // At this point a is in the closed list; after OPEN the same name must be found in the open
  // list.
  EXPECT_EQ(t->GETDB("a"), a);
  ASSERT_EQ(a->OPEN(), T_F_TRUE);
  EXPECT_EQ(t->GETDB("a"), a);
  VISTADB* upper = t->GETDB("A");
  EXPECT_NE(upper, a);
  // The one closed entry is "A": a is in the open list, and the repeated look-ups added nothing.
  EXPECT_EQ(t->m_closed_count, 1);
}

TEST_F(Dbwrap, AFifteenthDatabaseIsRefusedAndDeletingOneKeepsTheRestReachable) {
  std::unique_ptr<VISTATASK> t(task_with_paths());
  std::vector<VISTADB*> dbs;
  // These names have no dictionary on disk. GETDB needs none, since a missing one shows only at
  // OPEN.
  for (int i = 0; i < 14; ++i) dbs.push_back(t->GETDB(("db" + std::to_string(i)).c_str()));
  for (auto* db : dbs) ASSERT_NE(db, nullptr);
  EXPECT_EQ(t->GETDB("db14"), nullptr);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"VistaTask: Maximum Dbs exceeded\n", "GetDb Failed\n", "Swap Failed\n",
                                                "Error:Not found: trying to remove VistaDb from array\n"}));
  // A caller may delete a listed database itself; it leaves its list without a message, and 14
  // entries become 13.
  delete dbs[5];
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(t->m_closed_count, 13);
  for (int i = 0; i < 14; ++i) {
    // Asking for "db5" would create it anew and take the freed place, and "db14" below would then
    // be refused.
    if (i == 5) continue;
    EXPECT_EQ(t->GETDB(("db" + std::to_string(i)).c_str()), dbs[static_cast<size_t>(i)]) << i;
  }
  EXPECT_NE(t->GETDB("db14"), nullptr);
}

TEST_F(Dbwrap, OpenFailuresShowTheirMessageAndLeaveTheDatabaseClosed) {
  std::unique_ptr<VISTATASK> t(task_with_paths());
  VISTADB* missing = t->GETDB("nosuch");
  EXPECT_EQ(missing->OPEN(), T_F_FALSE);
  EXPECT_EQ(missing->m_status, vista::S_NODICTIONARY);
  // With no database open in the task the message speaks of a first open; once a is open, the same
  // failure is reported as an incremental one.
  EXPECT_EQ(boxes(), std::vector<std::string>{"First Open Failed\n"});
  // An empty name shows two boxes but still yields an object, which takes a place in the closed
  // list.
  VISTADB* unnamed = t->GETDB("");
  EXPECT_EQ(boxes(), (std::vector<std::string>{"VTask: No DbName given\n", "Error: No Name given to VistaDb()\n"}));
  EXPECT_EQ(unnamed->OPEN(), T_F_FALSE);
  EXPECT_EQ(boxes(), std::vector<std::string>{"First Open Failed\n"});
  VISTADB* a = t->GETDB("a");
  ASSERT_EQ(a->OPEN(), T_F_TRUE);
  EXPECT_EQ(missing->OPEN(), T_F_FALSE);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Incr Open Failed\n"});
  EXPECT_EQ(t->m_open_count, 1);
  // The two are missing and unnamed: a failed OPEN leaves a database in the closed list.
  EXPECT_EQ(t->m_closed_count, 2);
  EXPECT_EQ(missing->m_opened, 0);
}

TEST_F(Dbwrap, SetupdbAdoptsTheCallersObject) {
  std::unique_ptr<VISTATASK> t(task_with_paths());
  EXPECT_EQ(t->SETUPDB("a", nullptr), T_F_FALSE);
  auto* mine = new VISTADB();
  ASSERT_EQ(t->SETUPDB("a", mine), T_F_TRUE);
  // From here the object belongs to the task like one made by GETDB, so the test does not delete
  // it.
  EXPECT_EQ(t->GETDB("a"), mine);
  EXPECT_EQ(mine->OPEN(), T_F_TRUE);
  // The limit holds for each list by itself: mine is in the open list, so all 14 of these fit in
  // the closed one.
  for (int i = 0; i < 14; ++i) t->GETDB(("db" + std::to_string(i)).c_str());
  boxes();
  auto* extra = new VISTADB();
  EXPECT_EQ(t->SETUPDB("late", extra), T_F_FALSE);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"VistaTask: Maximum Dbs exceeded\n", "SetUpDb Failed\n"}));
  // A refused object stays the caller's to delete.
  delete extra;  // never in a list
  boxes();
}

TEST_F(Dbwrap, CloseWithAFullClosedListKeepsTheDatabaseOpenAndNumbered) {
  std::unique_ptr<VISTATASK> t(task_with_paths());
  VISTADB* a = t->GETDB("a");
  ASSERT_EQ(a->OPEN(), T_F_TRUE);
  for (int i = 0; i < 14; ++i) t->GETDB(("db" + std::to_string(i)).c_str());
  EXPECT_EQ(a->CLOSE(), T_F_FALSE);
  EXPECT_EQ(boxes(), std::vector<std::string>{"VistaTask: Maximum Dbs exceeded\n"});
  // The refused CLOSE leaves the count at 1, in step with the library, where the database is still
  // open.
  EXPECT_EQ(a->m_opened, 1);
  EXPECT_EQ(store(a, 3), vista::S_OKAY);  // still open in the library under its number
}

TEST_F(Dbwrap, DeletingTheTaskClosesEveryDatabase) {
  auto* t = task_with_paths("x");
  VISTADB* a = t->GETDB("a");
  VISTADB* b = t->GETDB("b");
  ASSERT_EQ(a->OPEN(), T_F_TRUE);
  ASSERT_EQ(b->OPEN(), T_F_TRUE);
  // Neither database was closed by the test, and both pointers are dead after this.
  delete t;
  EXPECT_TRUE(boxes().empty());
  VISTATASK again("x");
  again.SETPATHS("C:\\DB", "C:\\DB");
  EXPECT_EQ(again.GETDB("a")->OPEN(), T_F_TRUE);  // an exclusive open: nothing else holds it
  EXPECT_EQ(again.GETDB("b")->OPEN(), T_F_TRUE);
}

TEST_F(Dbwrap, ForwardersKeepTheStatusOfEveryCall) {
  std::unique_ptr<VISTATASK> t(task_with_paths());
  VISTADB* a = t->GETDB("a");
  ASSERT_EQ(a->OPEN(), T_F_TRUE);
  ASSERT_EQ(store(a, 1), vista::S_OKAY);
  EXPECT_EQ(store(a, 1), vista::S_DUPLICATE);
  EXPECT_EQ(a->m_status, vista::S_DUPLICATE);
  LONG dba = 0;
  // The rejected duplicate did not disturb the current record, so its address can still be read.
  ASSERT_EQ(a->CRGET(&dba), vista::S_OKAY);
  EXPECT_GT(dba, 0);
  EXPECT_EQ(a->MAKENEW(ITEM), vista::S_UNSUPPORTED);
  EXPECT_EQ(a->m_status, vista::S_UNSUPPORTED);
  EXPECT_EQ(a->RECLOCK(ITEM, const_cast<char*>("w")), vista::S_OKAY);
  uint8_t key[4] = {};
  // KEYREAD takes no field, so a key look-up has to come before it.
  ASSERT_EQ(find(a, 1), vista::S_OKAY);
  EXPECT_EQ(a->KEYREAD(key), vista::S_OKAY);
  EXPECT_EQ(key[0], 1);
}

// Uses no fixture, so it starts and ends its own session and reads the message records directly.
TEST(Errout, PrintfFormatsIntoABoundedBox) {
  char root[] = "/tmp/dbwrap-errout-XXXXXX";
  win::SessionOptions o;
  o.root = mkdtemp(root);
  o.debug_output = "none";
  ASSERT_TRUE(win::session_start(o));
  win::msgbox_clear();
  EXPECT_EQ(ERROUT.PRINTF("code %d: %s\n", -903, "io"), 1);
  std::string long_text(600, 'x');
  ERROUT.PRINTF("%s", long_text.c_str());
  auto records = win::msgbox_records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].text, "code -903: io\n");
  EXPECT_EQ(records[0].caption, "DBWRAP Error");
  // Of 600 characters 255 are shown: a long message is cut, not refused.
  EXPECT_EQ(records[1].text.size(), 255u);
  win::session_end();
  std::filesystem::remove_all(o.root);
}

}  // namespace

// The map store on its own: files that are not a sound map are set aside whole and an empty map
// takes their place, free ids, and a writer killed at any point leaves a map that reopens whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "mapstore.h"
#include "test_support.h"

namespace {

using ovmap::MapStore;
using win::test::TempDir;

// Only the name and community are set; the other fields keep the defaults of ObjectFields. The
// kill test reads both values back from the reopened map.
ovmap::Record named(const std::string& name) {
  ovmap::ObjectFields f;
  f.name = name;
  f.community = "public";
  return ovmap::make_record(f);
}

// Changes the file through its own SQLite connection, past MapStore's checks. It returns void
// because ASSERT_EQ needs that, and a failed open leaves only this helper, not the calling test.
void sql(const std::string& path, const char* text) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The whole text runs on one connection. The case of the short record needs this, since
  // ignore_check_constraints holds only for the connection that set it.
  EXPECT_EQ(sqlite3_exec(db, text, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(MapStore, FilesThatAreNotASoundMapAreSetAside) {
  // 65 letters where the community and its end belong.
  std::string letters;
  // Two hex digits per byte give a 381-byte blob in which bytes 2 to 66 are 0x41 and the rest
  // zero. The letters run right up to the object id at byte 67, so no zero ends the community.
  for (int i = 0; i < 381; ++i) letters += i >= 2 && i < 67 ? "41" : "00";
  // Must stay a named string that outlives the case table, which keeps only its c_str() pointer.
  const std::string unended_community = "UPDATE objects SET record = x'" + letters + "'";
  struct Case {
    const char* what;
    const char* sql;       // run on a good map with one object, or
    const char* contents;  // bytes that replace the file
  } cases[] = {
      {"not a database", nullptr, "this is a map of nothing at all, 64 bytes long, said the user.."},
      {"another program's database", "PRAGMA application_id=7", nullptr},
      {"a newer layout", "PRAGMA user_version=2", nullptr},
      {"a record cut short", "PRAGMA ignore_check_constraints=1; UPDATE objects SET record=x'00'", nullptr},
      {"a community without its end", unended_community.c_str(), nullptr},
  };
  for (const auto& c : cases) {
    // A new directory for each case, so the name ending in .damaged is still free and no number is
    // added to it.
    TempDir dir;
    const std::string path = dir / "ovmap.db";
    {
      auto store = MapStore::open(path);
      ASSERT_TRUE(store) << c.what;
      ASSERT_TRUE(store->write(5, 8986, named("kept")));
    }
    if (c.sql) sql(path, c.sql);
    if (c.contents) win::test::write_file(path, c.contents);
    // Taken after the damage and before open(), which moves the file away; it serves both as the
    // image to refuse and as the measure for the file set aside.
    const std::string before = win::test::read_file(path);
    auto image = MapStore::in_memory();
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->take_image(reinterpret_cast<const uint8_t*>(before.data()), before.size()))
        << c.what << ": the bytes alone are refused too";
    EXPECT_TRUE(image->all().empty()) << c.what;
    MapStore::Opened how;
    std::string aside;
    auto store = MapStore::open(path, &how, &aside);
    ASSERT_TRUE(store) << c.what;
    EXPECT_EQ(how, MapStore::Opened::SetAside) << c.what;
    EXPECT_EQ(aside, path + ".damaged") << c.what;
    // Compared with == inside EXPECT_TRUE so that a failure does not print the binary contents.
    EXPECT_TRUE(win::test::read_file(aside) == before) << c.what << ": the damaged file is kept as it was";
    EXPECT_TRUE(store->all().empty()) << c.what;
    EXPECT_TRUE(store->write(1, 8986, named("new"))) << c.what;
  }
}

TEST(MapStore, TheBytesOfASoundMapReadAsItsObjects) {
  TempDir dir;
  const std::string path = dir / "ovmap.db";
  {
    auto store = MapStore::open(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->write(5, 8986, named("five")));
    ASSERT_TRUE(store->write(7, 8996, named("seven")));
  }
  const std::string bytes = win::test::read_file(path);  // a file in write-ahead mode, its log folded in
  auto image = MapStore::in_memory();
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->take_image(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  const auto objects = image->all();
  ASSERT_EQ(objects.size(), 2u);
  // all() gives the objects in id order, so index 1 is object 7 after object 5.
  EXPECT_EQ(objects[1].id, 7);
  EXPECT_EQ(objects[1].symbol, 8996);
  EXPECT_EQ(image->free_id(), 1);
  EXPECT_FALSE(image->take_image(nullptr, 0)) << "no bytes: no map";
  EXPECT_TRUE(image->all().empty()) << "the map taken before is gone";
  EXPECT_TRUE(image->take_image(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << "and taken again";
}

TEST(MapStore, ASecondDamagedFileDoesNotOverwriteTheFirst) {
  TempDir dir;
  const std::string path = dir / "ovmap.db";
  // Each open() result is dropped at once, which closes the new empty map before the next round
  // writes junk over it. The second file finds .damaged taken and goes to .damaged1.
  for (const char* junk : {"first junk file, long enough to not be a database......", "second junk file......"}) {
    win::test::write_file(path, junk);
    MapStore::open(path);
  }
  EXPECT_EQ(win::test::read_file(path + ".damaged").substr(0, 5), "first");
  EXPECT_EQ(win::test::read_file(path + ".damaged1").substr(0, 6), "second");
}

TEST(MapStore, AMapInADirectoryThatIsNotThereCannotBeOpened) {
  TempDir dir;
  // Starts as a value other than the expected one, so Failed can only come from open().
  MapStore::Opened how = MapStore::Opened::Existing;
  EXPECT_EQ(MapStore::open(dir / "no/such/dir/ovmap.db", &how), nullptr);
  EXPECT_EQ(how, MapStore::Opened::Failed);
}

TEST(MapStore, FreeIdFillsTheFirstGap) {
  TempDir dir;
  auto store = MapStore::open(dir / "ovmap.db");
  ASSERT_TRUE(store);
  EXPECT_EQ(store->free_id(), 1);
  for (uint16_t id : {1, 2, 4}) ASSERT_TRUE(store->write(id, 8996, named("x")));
  EXPECT_EQ(store->free_id(), 3);
  ASSERT_TRUE(store->write(3, 8996, named("x")));
  EXPECT_EQ(store->free_id(), 5);
  // Ids 0 and 0xFFFF are refused, which leaves 1 to 0xFFFE as the range an object can have.
  EXPECT_FALSE(store->write(0, 8996, named("x")));
  EXPECT_FALSE(store->write(0xFFFF, 8996, named("x")));
  EXPECT_TRUE(store->write(0xFFFE, 8996, named("last")));
  EXPECT_FALSE(store->remove(77)) << "nothing to delete";
}

// A child process rewrites the map as fast as it can and is killed in the middle; every object of the
// reopened map is whole and the set is one the writer had committed.
TEST(MapStore, AWriterKilledAtAnyPointLeavesTheMapWhole) {
  TempDir dir;
  const std::string path = dir / "ovmap.db";
  // The rounds share one file, so each later writer starts on a map whose last writer was killed.
  // The parent's store ends with its round, so no open SQLite connection is carried across fork().
  for (int round = 0; round < 5; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      auto store = MapStore::open(path);
      for (uint32_t n = 0;; ++n) {
        // Each step writes one object of generation n; a full generation is 40 objects.
        const uint16_t id = static_cast<uint16_t>(1 + n % 40);
        // _exit() leaves without running the test program's exit handlers in the child. It also
        // makes the end a normal exit, which the parent tells from its own SIGKILL.
        if (!store || !store->write(id, 8986, named("gen" + std::to_string(n / 40)))) ::_exit(2);
        // Sent after the write of n = 60 has returned: ids 1 to 40 exist since n = 39, and id 21
        // has just been rewritten as gen1. The parent can therefore count on 40 objects.
        if (n == 60) (void)!::write(ready[1], "r", 1);
      }
    }
    ::close(ready[1]);
    char c;
    // Blocks until the byte comes. As the parent has closed its own write end, a child that dies
    // early gives end of file and a result of 0 instead of a hang.
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the writer never got going";
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(1000 * (round * 3)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

    MapStore::Opened how;
    auto store = MapStore::open(path, &how);
    ASSERT_TRUE(store);
    ASSERT_EQ(how, MapStore::Opened::Existing) << "round " << round << ": the map was taken for damaged";
    const auto objects = store->all();
    ASSERT_EQ(objects.size(), 40u) << "round " << round;
    for (const auto& o : objects) {
      const auto f = ovmap::read_record(o.record);
      // Only the prefix is checked, because a kill partway through a pass leaves objects with
      // different generation numbers.
      EXPECT_EQ(f.name.rfind("gen", 0), 0u) << o.id;
      EXPECT_EQ(f.community, "public") << o.id;
    }
  }
}

}  // namespace

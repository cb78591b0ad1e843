// OVLIB's calls as the upload/download program and MAPHOST make them, reached by ordinal in a session
// over a fixture map: keys, reads by key, the walk to its end, writes and deletes, error texts, the
// event log, and a damaged map set aside.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/session.h>

#include "mapstore.h"
#include "ovlib.h"
#include "test_support.h"

namespace {

using win::test::TempDir;

// Two fixture objects, written field by field at their offsets.
ovmap::Record fixture_record(const char* community, const char* name, std::vector<uint8_t> mac,
                             std::vector<uint8_t> ip, uint8_t flags, uint16_t state) {
  // Starts as all zeros, which is what ends the two strings: only their strlen() bytes are copied.
  // The object id and symbol type at bytes 67 to 70 also stay zero here.
  ovmap::Record r{};
  // Only the low byte of the state is stored; the fixtures use 0, 1 and 4.
  r[0] = static_cast<uint8_t>(state);
  std::memcpy(&r[2], community, std::strlen(community));
  // Six and four bytes are copied whatever the vectors hold, so callers must pass at least that
  // many.
  std::memcpy(&r[81], mac.data(), 6);
  std::memcpy(&r[87], ip.data(), 4);
  r[315] = flags;
  std::memcpy(&r[349], name, std::strlen(name));
  return r;
}

// Gives each test its own root directory, session and loaded library, so no map or event log
// passes from one test to the next. The calls are held as pointers found by ordinal, with their
// types taken from ovlib.h.
class Ovlib : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is prepared before the session starts in it, and the library is loaded only once
    // the session runs.
    win::session_root_init(m_root.path());
    win::SessionOptions o;
    o.root = m_root.path();
    // Time is set by the test itself, as the event log test does with clock_set_wall().
    o.clock = win::ClockMode::Manual;
    o.module_path = SUITE_BIN_DIR;
    o.debug_output = "none";
    ASSERT_TRUE(win::session_start(o));
    m_lib = LoadLibrary("OVLIB.DLL");
    // LoadLibrary reports failure as a value below 32, not only as 0.
    ASSERT_GE(m_lib, 32);
    open = ordinal<decltype(&OV_DBOPEN)>(6);
    close = ordinal<decltype(&OV_DBCLOSE)>(7);
    read = ordinal<decltype(&OV_DBREAD)>(8);
    write = ordinal<decltype(&OV_DBWRITE)>(9);
    next = ordinal<decltype(&OV_DBNEXT)>(10);
    remove = ordinal<decltype(&OV_DBDELETE)>(11);
    buildkey = ordinal<decltype(&OV_BUILDKEY)>(19);
    errortext = ordinal<decltype(&OV_ERRORTEXT)>(2);
    logevent = ordinal<decltype(&OV_LOGEVENT)>(3);
    // A missing ordinal gives a null pointer, so a gap in the exports stops the test here and not
    // in a call through null.
    ASSERT_TRUE(open && close && read && write && next && remove && buildkey && errortext && logevent);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped early; m_lib is then 0 or an error code and must not
    // be freed. The library goes before the session it was loaded in.
    if (m_lib >= 32) FreeLibrary(m_lib);
    win::session_end();
  }

  // The cast is unchecked: F has to be the type of the function that really has ordinal n.
  template <typename F>
  F ordinal(WORD n) {
    return reinterpret_cast<F>(GetProcAddress(m_lib, MAKEINTRESOURCE(n)));
  }
  // Builds keys for ids that no object may have as well: 0 and 0xFFFF give OV_OK here and are
  // refused only by the call that uses the key. A key passed as key(...).data() lives until that
  // call returns.
  std::vector<BYTE> key(WORD symbol, WORD id) {
    std::vector<BYTE> k(OV_KEY_SIZE);
    EXPECT_EQ(buildkey(symbol, id, k.data()), OV_OK);
    return k;
  }
  // The fixture map: object 3 (symbol 8986), object 7 (symbol 8985), object 12 (symbol 9109).
  WORD fixture_map() {
    // EXPECT is used throughout because a function that returns a value cannot hold ASSERT. The
    // null path opens the default map, c/ov/data/ovmap.db under the root.
    WORD db = 0;
    EXPECT_EQ(open(nullptr, OV_MODE_READWRITE, &db), OV_OK);
    EXPECT_EQ(write(db, key(8986, 3).data(), hub.data()), OV_OK);
    EXPECT_EQ(write(db, key(8985, 7).data(), chassis.data()), OV_OK);
    EXPECT_EQ(write(db, key(9109, 12).data(), ring.data()), OV_OK);
    return db;
  }
  std::string host(const char* rel) const { return m_root.path() + "/" + rel; }

  TempDir m_root;
  HINSTANCE m_lib = 0;
  // Inside the fixture these names hide the POSIX calls of the same name, which need a leading ::
  // to be reached.
  decltype(&OV_DBOPEN) open = nullptr;
  decltype(&OV_DBCLOSE) close = nullptr;
  decltype(&OV_DBREAD) read = nullptr;
  decltype(&OV_DBWRITE) write = nullptr;
  decltype(&OV_DBNEXT) next = nullptr;
  decltype(&OV_DBDELETE) remove = nullptr;
  decltype(&OV_BUILDKEY) buildkey = nullptr;
  decltype(&OV_ERRORTEXT) errortext = nullptr;
  decltype(&OV_LOGEVENT) logevent = nullptr;
  // The three records differ in name, address and state, so a read that returns the wrong object
  // shows in the byte comparison.
  const ovmap::Record hub = fixture_record("public", "hub-a", {2, 0, 0x4C, 0, 1, 0x0A}, {192, 168, 1, 10}, 1, 1);
  const ovmap::Record chassis =
      fixture_record("ring-secret", "chassis-b", {2, 0, 0x4C, 0, 1, 0x0B}, {192, 168, 1, 11}, 1, 0);
  const ovmap::Record ring = fixture_record("public", "no-address", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, 0, 4);
};

TEST_F(Ovlib, BuildKeyFillsSymbolIdAndCheckLittleEndian) {
  // 8985 is 0x2319, stored as 19 23, and id 7 as 07 00. The check bytes come to 0x19 ^ 0x07 ^ 0x56
  // = 0x48 and 0x23 ^ 0x4F = 0x6C.
  EXPECT_EQ(key(8985, 7), (std::vector<BYTE>{0x19, 0x23, 0x07, 0x00, 0x19 ^ 0x07 ^ 0x56, 0x23 ^ 0x4F}));
}

TEST_F(Ovlib, ReadByKeyGivesTheRecordByteForByte) {
  const WORD db = fixture_map();
  struct Case {
    WORD symbol, id;
    int16_t code;
    const ovmap::Record* record;
  } cases[] = {
      {8986, 3, OV_OK, &hub},
      {8985, 7, OV_OK, &chassis},
      {9109, 12, OV_OK, &ring},
      {1056, 7, OV_ERR_NOOBJECT, nullptr},  // the object exists under another symbol type
      {8986, 4, OV_ERR_NOOBJECT, nullptr},
  };
  for (const auto& c : cases) {
    BYTE got[ovmap::RECORD_SIZE];
    // The filler makes any byte that read() leaves unwritten show up in the comparison.
    std::memset(got, 0xEE, sizeof got);
    ASSERT_EQ(read(db, key(c.symbol, c.id).data(), got), c.code) << c.symbol << "/" << c.id;
    if (!c.record) continue;
    ovmap::Record expect = *c.record;
    expect[67] = static_cast<BYTE>(c.id);  // the store writes the object id and symbol type words
    // Low byte first: 8986 is 0x231A, so byte 69 is 0x1A and byte 70 is 0x23. The high byte of the
    // id, at 68, stays 0 for these small ids.
    expect[69] = static_cast<BYTE>(c.symbol);
    expect[70] = static_cast<BYTE>(c.symbol >> 8);
    EXPECT_EQ(0, std::memcmp(got, expect.data(), sizeof got)) << c.id;
  }
  EXPECT_EQ(close(db), OV_OK);
}

TEST_F(Ovlib, WalkGivesEveryObjectInIdOrderThenEnds) {
  const WORD db = fixture_map();
  std::vector<std::pair<WORD, WORD>> seen;
  // next() replaces id and symbol at each step and gets the last id back on the following call, so
  // the loop must not change id in between.
  WORD id = OV_WALK_START, symbol = 0;
  int16_t code;
  while ((code = next(db, &id, &symbol)) == OV_OK) seen.push_back({id, symbol});
  EXPECT_EQ(code, OV_ERR_END);
  EXPECT_EQ(seen, (std::vector<std::pair<WORD, WORD>>{{3, 8986}, {7, 8985}, {12, 9109}}));
  EXPECT_EQ(next(db, &id, &symbol), OV_ERR_END) << "the end stays the end";
  EXPECT_EQ(id, 12) << "an ended walk leaves the last id";
}

TEST_F(Ovlib, RefusesBadHandlesKeysRecordsAndSymbolChanges) {
  const WORD db = fixture_map();
  WORD ro = 0;
  ASSERT_EQ(open("", OV_MODE_READONLY, &ro), OV_OK);
  BYTE buf[ovmap::RECORD_SIZE] = {};
  std::vector<BYTE> bad = key(8986, 3);
  // Flips one bit of the first check byte and leaves the symbol and id as they were, so only the
  // check can refuse the key.
  bad[4] ^= 1;
  ovmap::Record unended = hub;
  // Fills bytes 2 to 66, the whole field up to the object id at 67, and so leaves no terminating
  // zero.
  std::memset(&unended[2], 'x', 65);  // the community does not end inside its field
  ovmap::Record unknown_state = hub;
  unknown_state[0] = 9;
  WORD id = OV_WALK_START, symbol;
  // 3 + 200 + 3 = 206 characters.
  const std::string long_path = "C:\\" + std::string(200, 'D') + ".DB";
  struct Case {
    const char* what;
    // The calls run while the table is being filled, from the top row down. That order matters: ro
    // has to be open for the write row and is closed only in the walk row, and the last row then
    // reuses it as the output of open().
    int16_t got, expect;
  } cases[] = {
      {"read on a handle never opened", read(99, key(8986, 3).data(), buf), OV_ERR_HANDLE},
      {"write on a read-only handle", write(ro, key(8986, 3).data(), hub.data()), OV_ERR_HANDLE},
      {"read with a damaged key", read(db, bad.data(), buf), OV_ERR_KEY},
      {"read of object id 0", read(db, key(8986, 0).data(), buf), OV_ERR_KEY},
      {"read of object id 0xFFFF", read(db, key(8986, 0xFFFF).data(), buf), OV_ERR_KEY},
      {"write of an unended community", write(db, key(8986, 5).data(), unended.data()), OV_ERR_RECORD},
      {"write of an unknown state", write(db, key(8986, 5).data(), unknown_state.data()), OV_ERR_RECORD},
      {"write under another symbol type", write(db, key(9109, 3).data(), hub.data()), OV_ERR_SYMBOL},
      {"delete under another symbol type", remove(db, key(9109, 3).data()), OV_ERR_NOOBJECT},
      {"walk on a closed handle", (close(ro), next(ro, &id, &symbol)), OV_ERR_HANDLE},
      {"open of a path too long for DOS", open(long_path.c_str(), OV_MODE_READWRITE, &ro), OV_ERR_OPEN},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expect) << c.what;
  ASSERT_EQ(read(db, key(8986, 3).data(), buf), OV_OK) << "refused writes changed nothing";
  // Seven bytes, so the zero that ends the community is compared too.
  EXPECT_EQ(0, std::memcmp(buf + 2, "public", 7));
}

TEST_F(Ovlib, ChangesReachEveryHandleAndOutliveTheLibrary) {
  const WORD a = fixture_map();
  WORD b = 0;
  // A second, read-only handle on the same map, opened before the delete; it has to see the change
  // without being reopened.
  ASSERT_EQ(open(nullptr, OV_MODE_READONLY, &b), OV_OK);
  ASSERT_EQ(remove(a, key(8985, 7).data()), OV_OK);
  BYTE buf[ovmap::RECORD_SIZE];
  EXPECT_EQ(read(b, key(8985, 7).data(), buf), OV_ERR_NOOBJECT);
  // Found by name, unlike the calls that SetUp finds by ordinal.
  auto newid = reinterpret_cast<decltype(&OV_DBNEWID)>(GetProcAddress(m_lib, "OV_DBNEWID"));
  ASSERT_TRUE(newid);
  WORD id = 0;
  ASSERT_EQ(newid(a, &id), OV_OK);
  // Objects 3 and 12 are left, so the lowest free id is 1 and not the 7 just deleted.
  EXPECT_EQ(id, 1);
  close(a);
  close(b);
  // With both handles closed and the library unloaded, what the next open() finds can only come
  // from the file. The new handle goes into m_lib so that TearDown frees the library loaded last.
  FreeLibrary(m_lib);
  m_lib = LoadLibrary("OVLIB.DLL");
  ASSERT_GE(m_lib, 32);
  ASSERT_EQ(open(nullptr, OV_MODE_READONLY, &b), OV_OK);
  EXPECT_EQ(read(b, key(8986, 3).data(), buf), OV_OK);
  EXPECT_EQ(read(b, key(8985, 7).data(), buf), OV_ERR_NOOBJECT);
  EXPECT_TRUE(win::test::exists(host("c/ov/data/ovmap.db")));
}

TEST_F(Ovlib, ErrorTextsAreCutToTheBufferAndEnded) {
  struct Case {
    // size counts the terminating zero: 15 leaves room for the 14 characters of "The applicatio",
    // and 1 for the empty text alone.
    int16_t code, size;
    const char* text;
  } cases[] = {
      {OV_ERR_END, 64, "No more objects in the map."},
      {OV_ERR_NOTWINDOW, 64, "The platform window is not a window."},
      {OV_ERR_INIT, 15, "The applicatio"},
      {4711, 64, "Unknown platform error 4711."},
      {OV_ERR_END, 1, ""},
  };
  for (const auto& c : cases) {
    char buf[64];
    // Without a terminating zero from the call, the comparison would run on into the z's and fail.
    std::memset(buf, 'z', sizeof buf);
    // The answer is the length of the text as cut, not of the full message.
    EXPECT_EQ(errortext(c.code, buf, c.size), static_cast<int16_t>(std::strlen(c.text))) << c.code;
    EXPECT_STREQ(buf, c.text) << c.code;
  }
}

TEST_F(Ovlib, EventLogLinesCannotBeForged) {
  win::clock_set_wall(1798761600000LL);  // 01/01/2027 00:00:00 UTC
  // The carriage return and the line feed inside the text must each become one space, or the rest
  // of the text would stand in the log as a line of its own.
  ASSERT_EQ(logevent("OVPEVA", "Building Device List", OV_SEVERITY_ERROR, "device: a\rb\nforged line"), OV_OK);
  ASSERT_EQ(logevent("MAPHOST", "Trap", OV_SEVERITY_INFO, "second"), OV_OK);
  const std::string log = win::test::read_file(host("c/ov/data/ovevents.log"));
  const size_t first = log.find("\r\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find("severity 3 OVPEVA [Building Device List] device: a b forged line\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("severity 1 MAPHOST [Trap] second\r\n", first), std::string::npos) << log;
  // Steps past the first and second line ends and expects no third. If the second were missing,
  // npos + 2 would wrap to 1, the outer search would find the first line end again, and the check
  // would still fail.
  EXPECT_EQ(log.find("\r\n", log.find("\r\n", first + 2) + 2), std::string::npos) << "two lines, no more: " << log;
}

TEST_F(Ovlib, DamagedMapIsSetAsideAndAnEmptyOneOpened) {
  win::test::write_file(host("c/ov/data/ovmap.db"), std::string(4096, 'G'));
  WORD db = 0;
  // OV_ERR_DAMAGED is a warning and not a refusal: the call still fills in db, and the rest of the
  // test works through that handle.
  EXPECT_EQ(open(nullptr, OV_MODE_READWRITE, &db), OV_ERR_DAMAGED);
  ASSERT_NE(db, 0) << "the handle is good after the warning";
  WORD id = OV_WALK_START, symbol;
  EXPECT_EQ(next(db, &id, &symbol), OV_ERR_END);
  EXPECT_EQ(win::test::read_file(host("c/ov/data/ovmap.db.damaged")), std::string(4096, 'G'));
  EXPECT_NE(win::test::read_file(host("c/ov/data/ovevents.log")).find("was damaged"), std::string::npos);
  EXPECT_EQ(write(db, key(8986, 3).data(), hub.data()), OV_OK);
}

}  // namespace

namespace {

// A session whose task writes the map through OVLIB as fast as it can is killed in the middle; the map
// reopens whole, holding one complete generation of every object.
TEST(OvlibKill, ASessionKilledWhileWritingLeavesTheMapWhole) {
  // Uses no fixture, as the session has to run in the child that is killed; the parent only
  // prepares the root and never starts one.
  TempDir root;
  win::session_root_init(root.path());
  for (int round = 0; round < 3; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      win::SessionOptions o;
      o.root = root.path();
      o.module_path = SUITE_BIN_DIR;
      o.debug_output = "none";
      // Each exit code marks a different step. The parent prints the raw wait status, in which the
      // code is the high byte: exit 4 shows as 1024.
      if (!win::session_start(o)) ::_exit(3);
      const HINSTANCE lib = LoadLibrary("OVLIB.DLL");
      auto open = reinterpret_cast<decltype(&OV_DBOPEN)>(GetProcAddress(lib, MAKEINTRESOURCE(6)));
      auto write = reinterpret_cast<decltype(&OV_DBWRITE)>(GetProcAddress(lib, MAKEINTRESOURCE(9)));
      auto buildkey = reinterpret_cast<decltype(&OV_BUILDKEY)>(GetProcAddress(lib, MAKEINTRESOURCE(19)));
      WORD db = 0;
      // Only OV_OK will do, so a map left damaged by the round before also ends the child here,
      // through OV_ERR_DAMAGED.
      if (lib < 32 || !open || open(nullptr, OV_MODE_READWRITE, &db) != OV_OK) ::_exit(4);
      for (uint32_t n = 0;; ++n) {
        ovmap::ObjectFields f;
        f.name = "gen" + std::to_string(n / 40);
        f.community = "public";
        BYTE key[OV_KEY_SIZE];
        buildkey(8986, static_cast<WORD>(1 + n % 40), key);
        if (write(db, key, ovmap::make_record(f).data()) != OV_OK) ::_exit(5);
        // By now 61 writes have returned, which cover all 40 ids, so the map is full before the
        // parent may kill. The leading :: is needed because the local write hides the POSIX one.
        if (n == 60) (void)!::write(ready[1], "r", 1);
      }
    }
    ::close(ready[1]);
    char c;
    // A child that exits early closes the last write end, so this returns 0 and fails instead of
    // waiting for ever. The kill then follows after 0, 2 or 4 ms, depending on the round.
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the writing session never got going";
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(2000 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    ovmap::MapStore::Opened how;
    // Opened directly through MapStore, so the parent needs neither a session nor OVLIB to check
    // the file.
    auto store = ovmap::MapStore::open(root / "c/ov/data/ovmap.db", &how);
    ASSERT_TRUE(store);
    EXPECT_EQ(how, ovmap::MapStore::Opened::Existing) << "round " << round;
    const auto objects = store->all();
    ASSERT_EQ(objects.size(), 40u) << "round " << round;
    for (const auto& o : objects) EXPECT_EQ(ovmap::read_record(o.record).name.rfind("gen", 0), 0u);
  }
}

}  // namespace

// The model database classes over the database stand-in in a headless session: the database made
// from the dictionary resource, the typed member walk, containers with parents, children and
// displays, devices with their owners and records, boards, ports, connections and owners.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/session.h>

#include "topostor.h"
#include "util_session.h"

// The library's CONNECT as DBWRAP reaches it, seen through this test program first: a test can make
// the next connects fail, as a connect that the library refuses (here S_NOOWNER) would.
int g_failing_connects = 0;
// Connects still let through before the failure. It is counted down only while g_failing_connects
// is above zero, so a leftover value here has no effect once the failure is disarmed.
int g_connects_before_failing = 0;

// The C name and the default visibility let the dynamic linker bind another module's call to this
// definition. Inside the anonymous namespace below, or with a mangled name, the real CONNECT would
// be called directly and the failure tests would make nothing fail.
extern "C" __attribute__((visibility("default"))) int CONNECT(int set, void* task, int dbn) {
  // RTLD_NEXT searches the objects loaded after this one. An ordinary lookup would find this
  // function again and recurse without end. The static keeps the pointer after the first call.
  static auto real = reinterpret_cast<int (*)(int, void*, int)>(dlsym(RTLD_NEXT, "CONNECT"));
  // The left test must come first: it stops the countdown from running while no failure is armed.
  // With a skip of 1 the first connect sees 1 and passes, the second sees 0 and is refused, and
  // g_failing_connects falls back to 0, so the third passes again.
  if (g_failing_connects > 0 && g_connects_before_failing-- <= 0) {
    --g_failing_connects;
    return vista::S_NOOWNER;
  }
  return real(set, task, dbn);
}

namespace {

// The next connect (after `skip` that succeed) fails.
struct FailingConnect {
  explicit FailingConnect(int skip = 0) {
    g_connects_before_failing = skip;
    g_failing_connects = 1;
  }
  // Disarms a failure that the scope never reached, which would otherwise strike a later,
  // unrelated connect.
  ~FailingConnect() { g_failing_connects = 0; }
};

// A file that can't be opened gives an empty vector and no error, so callers have to check the
// size before they index into the result.
std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A session whose C:\DB holds a new model database FDVDB, open in a shared task.
class Topostor : public util_test::SessionTest {
 protected:
  // The order matters: the base session must run before the module is loaded and root() is asked
  // for, and the database must be created before GETDB and OPEN. A failed ASSERT here makes the
  // test framework skip the test body but still run TearDown, where deleting a null m_task does no
  // harm.
  void SetUp() override {
    SessionTest::SetUp();
    // The classes are linked; loading the module by name lets it find its own resources.
    load("TOPOSTOR.DLL");
    m_root = root();
    // Under the session root, the host directory c/db is the session's C:\DB. It has to exist
    // before the dictionary is written into it.
    std::filesystem::create_directories(m_root + "/c/db");
    ASSERT_EQ(create("C:\\DB", "FDVDB"), 1);
    m_task = new VISTATASK("s");
    m_task->SETPATHS("C:\\DB\\", "C:\\DB\\");
    db = m_task->GETDB("FDVDB");
    ASSERT_TRUE(db && db->OPEN());
    win::msgbox_clear();
  }
  // The task is deleted while the session is still up. The db pointer was obtained from the task
  // and is not deleted separately, so tests must not use it after this.
  void TearDown() override {
    delete m_task;
    SessionTest::TearDown();
  }
  // Works through a task of its own, so the creation does not touch m_task. The scratch database
  // is not opened here; it is there because TOPOSTORCREATE answers 0 to an object built on a null
  // database.
  int create(const char* dir, const char* name) {
    VISTATASK scratch("x");
    DB_MODELUTILS u(scratch.GETDB("scratch"));
    return u.TOPOSTORCREATE(dir, name);
  }
  // Addresses of every record of a type, in creation order.
  std::vector<DWORD> records(int type) {
    // The walk ends at the first nonzero status, so a type without records gives an empty vector.
    // It moves the current record of db, which the classes under test share, so code that relies
    // on the current record must set it again afterwards.
    std::vector<DWORD> out;
    for (int s = db->RECFRST(type); s == 0; s = db->RECNEXT()) {
      LONG a = 0;
      db->CRGET(&a);
      out.push_back(static_cast<DWORD>(a));
    }
    return out;
  }
  // The members of an owner's set occurrence, as (type, address), in set order.
  std::vector<std::pair<int, DWORD>> members(DWORD owner, int set) {
    // CRSET makes the owner current and SETOR then makes that record the owner in the set, so the
    // two can't be swapped. If either fails the result is empty, the same as for an owner without
    // members.
    std::vector<std::pair<int, DWORD>> out;
    LONG o = static_cast<LONG>(owner);
    if (db->CRSET(&o) != 0 || db->SETOR(set) != 0) return out;
    for (int s = db->FINDFM(set); s == 0; s = db->FINDNM(set)) {
      int type = 0;
      LONG a = 0;
      db->CRTYPE(&type);
      db->CRGET(&a);
      out.push_back({type, static_cast<DWORD>(a)});
    }
    return out;
  }
  // Returns the new record's address, or 0 when the name is taken or does not fit. The record
  // outlives the temporary object, which holds no current container after CREATE.
  DWORD container(const char* name) {
    DB_CONTAINER c(db);
    return c.CREATE(name);
  }

  std::string m_root;
  VISTATASK* m_task = nullptr;
  VISTADB* db = nullptr;
};

// ---- Making the database --------------------------------------------------------------------------

TEST_F(Topostor, TheDictionaryIsTheResourceWithTheFileNamesChanged) {
  // Compares the dictionary file byte by byte with the resource: the nine file name fields must
  // have changed and everything outside them must be the same.
  const auto resource = read_file(TOPOSTOR_DBD);
  const auto written = read_file(m_root + "/c/db/fdvdb.dbd");
  ASSERT_EQ(resource.size(), 3072u);
  ASSERT_EQ(written.size(), resource.size());
  EXPECT_EQ(std::string(resource.begin(), resource.begin() + 6), std::string("V3.00\x1a"));
  const char* exts[9] = {".d01", ".d02", ".d03", ".d04", ".d05", ".d06", ".d07", ".k01", ".k02"};
  std::set<size_t> name_bytes;
  for (int i = 0; i < 9; ++i) {
    // File entries are 60 bytes apart and the first name begins at byte 22, so the names of files
    // 0, 1 and 8 begin at 22, 82 and 502.
    const size_t at = 22 + 60 * i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(resource.data() + at)), std::string("qj3db") + exts[i]);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.data() + at)), std::string("FDVDB") + exts[i]);
    // Each name field is 48 bytes. The nine fields make 432 bytes that are left out of the
    // comparison below, which leaves 2640 of the 3072 bytes to match exactly.
    for (size_t k = at; k < at + 48; ++k) {
      name_bytes.insert(k);
      // "FDVDB.d01" is nine characters long, so the rest of the field, from at + 9 on, must be
      // zero. A different database name length would need a different offset here.
      if (k >= at + 9) {
        EXPECT_EQ(written[k], 0) << "name field of file " << i << " zero-filled";
      }
    }
  }
  for (size_t k = 0; k < resource.size(); ++k)
    if (!name_bytes.count(k)) {
      ASSERT_EQ(written[k], resource[k]) << "byte " << k;
    }
}

TEST_F(Topostor, ANewDatabaseHoldsNoRecords) {
  // RECFRST answers 2 for a type without records. The loop counts through the type numbers, so it
  // relies on REC_PORT and REC_OBJECTOWNER being the two ends of the range.
  for (int type = REC_PORT; type <= REC_OBJECTOWNER; ++type) EXPECT_EQ(db->RECFRST(type), 2) << type;
}

TEST_F(Topostor, CreationPathsAndRefusals) {
  std::filesystem::create_directories(m_root + "/c/other");
  // A directory works with or without its closing backslash, and an empty one puts the files in
  // the root of C:. The expected host paths are in lower case although the names are given in
  // upper case.
  const struct {
    std::string dir;
    std::string name;
    int result;
    const char* dbd;  // the dictionary written, under the root, or nullptr
  } cases[] = {
      {"C:\\OTHER\\", "TRAIL", 1, "c/other/trail.dbd"},
      {"C:\\OTHER", "PLAIN", 1, "c/other/plain.dbd"},
      {"", "BARE", 1, "c/bare.dbd"},
      {"C:\\OTHER", std::string(43, 'n'), 1, nullptr},  // 43 + ".d01" fits the 48 bytes
      {"C:\\OTHER", std::string(44, 'n'), 0, nullptr},  // 44 + ".d01" leaves no terminator
      {"C:\\OTHER", "", 0, nullptr},
      {std::string(120, 'd'), "LONGPATH", 0, nullptr},  // the path does not fit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(create(c.dir.c_str(), c.name.c_str()), c.result) << c.dir << " " << c.name;
    if (c.dbd) {
      EXPECT_TRUE(std::filesystem::exists(m_root + "/" + c.dbd)) << c.dbd;
    }
  }
  // With no database the call must refuse before it writes anything, which is why the absence of
  // the file is checked along with the result.
  DB_MODELUTILS none(nullptr);
  EXPECT_EQ(none.TOPOSTORCREATE("C:\\OTHER", "NODB"), 0);
  EXPECT_FALSE(std::filesystem::exists(m_root + "/c/other/nodb.dbd"));
}

// ---- The typed member walk -------------------------------------------------------------------------

TEST_F(Topostor, FindTypeWalksOnlyMembersOfTheType) {
  DB_DEVICE d(db);
  // The qualified call makes a plain container. The device's own CREATE takes an address and a MAC
  // as well, and would add a device record as a member of top, ahead of the children.
  const DWORD top = d.DB_CONTAINER::CREATE("top");
  ASSERT_TRUE(d.SET(top));
  // CONTAINEROF of top: child containers a, b, c with a display between a and b.
  DB_CONTAINER c(db);
  ASSERT_TRUE(c.SET(top));
  std::vector<DWORD> kids;
  LONG t = static_cast<LONG>(top);
  // Puts a container directly into top's set. The owner must be fixed with SETOR before the second
  // CRSET, because CRSET replaces the current record and CONNECT joins whatever is current to the
  // set's owner. ADOPTCONTAINER would not do here: it joins two containers through a separate link
  // record.
  auto member = [&](DWORD dba) {
    LONG a = static_cast<LONG>(dba);
    db->CRSET(&t);
    db->SETOR(SET_CONTAINEROF);
    db->CRSET(&a);
    ASSERT_EQ(db->CONNECT(SET_CONTAINEROF), 0);
  };
  kids.push_back(container("a"));
  member(kids.back());
  // Writing an icon name creates the display record. Done between a and b, it gives the member
  // order a, display, b, c, so a walk by type has something to step over.
  ASSERT_TRUE(c.SETICONNAME("icon"));
  const DWORD display = c.m_utils->FINDTYPE(WHICH_FIRST, top, 0, REC_CONTAINERDISPLAY, SET_CONTAINEROF);
  ASSERT_NE(display, 0u);
  kids.push_back(container("b"));
  member(kids.back());
  kids.push_back(container("c"));
  member(kids.back());
  DB_MODELUTILS u(db);
  // A cursor of 0 makes WHICH_NEXT start at the first match and WHICH_PREVIOUS at the last. From
  // a, the next container is b because the display between them is skipped; from b, the previous
  // one is a for the same reason. Past either end the answer is 0.
  const struct {
    WHICHONE which;
    DWORD cursor;
    int type;
    DWORD want;
  } cases[] = {
      {WHICH_FIRST, 0, REC_CONTAINER, kids[0]},        {WHICH_LAST, 0, REC_CONTAINER, kids[2]},
      {WHICH_NEXT, 0, REC_CONTAINER, kids[0]},         {WHICH_PREVIOUS, 0, REC_CONTAINER, kids[2]},
      {WHICH_NEXT, kids[0], REC_CONTAINER, kids[1]},   {WHICH_PREVIOUS, kids[1], REC_CONTAINER, kids[0]},
      {WHICH_NEXT, kids[2], REC_CONTAINER, 0},         {WHICH_PREVIOUS, kids[0], REC_CONTAINER, 0},
      {WHICH_CURRENT, kids[1], REC_CONTAINER, kids[1]}, {WHICH_CURRENT, 0, REC_CONTAINER, kids[0]},
      {WHICH_CURRENT, display, REC_CONTAINER, kids[0]},  // another type: from the first member
      {WHICH_NEXT, kids[0], REC_CONTAINERDISPLAY, display}, {WHICH_FIRST, 0, REC_CONTAINERDISPLAY, display},
      {WHICH_FIRST, 0, REC_DEVICE, 0},                 // members of other types only
      {static_cast<WHICHONE>(7), 0, REC_CONTAINER, 0},
      {WHICH_NEXT, top, REC_CONTAINER, 0},             // a cursor that is no member
  };
  for (const auto& k : cases)
    EXPECT_EQ(u.FINDTYPE(k.which, top, k.cursor, k.type, SET_CONTAINEROF), k.want)
        << "which " << k.which << " cursor " << k.cursor << " type " << k.type;
  EXPECT_EQ(u.FINDTYPE(WHICH_FIRST, 0, 0, REC_CONTAINER, SET_CONTAINEROF), 0u) << "no owner";
  EXPECT_EQ(DB_MODELUTILS(nullptr).FINDTYPE(WHICH_FIRST, top, 0, REC_CONTAINER, SET_CONTAINEROF), 0u);
}

// ---- Containers ------------------------------------------------------------------------------------

TEST_F(Topostor, ContainersAreCreatedFoundAndNamed) {
  DB_CONTAINER c(db);
  const DWORD a = c.CREATE("IP Device");
  ASSERT_NE(a, 0u);
  // CREATE returns an address but selects nothing. Callers must pass that address to SET before
  // they use the calls that work on the current container.
  EXPECT_EQ(c.GETID(), 0u) << "the current container stays";
  EXPECT_EQ(c.CREATE("IP Device"), 0u);
  EXPECT_EQ(c.m_status, 3) << "a name already used";
  // A name field holds 64 bytes with its terminator, so 63 characters is the longest name. A
  // longer name is refused and not cut, unlike captions, because two long names could otherwise
  // become the same.
  EXPECT_EQ(c.CREATE(std::string(63, 'x').c_str()) != 0, true);
  EXPECT_EQ(c.CREATE(std::string(64, 'y').c_str()), 0u) << "64 characters do not fit the name";
  EXPECT_EQ(c.CREATE(nullptr), 0u);
  // The two records are "IP Device" and the name of 63 characters; the refused calls have added
  // none.
  EXPECT_EQ(records(REC_CONTAINER).size(), 2u);

  ASSERT_EQ(c.FIND("IP Device"), 1);
  EXPECT_EQ(c.GETID(), a);
  char name[64] = "junk";
  EXPECT_EQ(c.GETNAME(name), 1);
  EXPECT_STREQ(name, "IP Device");
  EXPECT_EQ(c.FIND("nobody"), 0);
  EXPECT_EQ(c.GETID(), a) << "a failed find leaves the current container";
  EXPECT_EQ(c.FIND(std::string(70, 'z').c_str()), 0);

  // SET(0) returns 0 like a failure but does clear the current container, whereas a refused
  // nonzero address leaves it as it was. The calls after it must then fail, and GETNAME must empty
  // the caller's buffer so that the earlier name does not linger.
  EXPECT_EQ(c.SET(0), 0);
  EXPECT_EQ(c.GETID(), 0u);
  EXPECT_EQ(c.GETNAME(name), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(c.WHATISIT(), 0);
  EXPECT_EQ(c.DELETE(), 0);
  EXPECT_EQ(c.GETCHILDID(WHICH_FIRST), 0u);
  EXPECT_EQ(c.SETCAPTION("x"), 0);
  EXPECT_EQ(DB_CONTAINER(nullptr).CREATE("x"), 0u);
}

TEST_F(Topostor, SetRefusesAnAddressThatIsNotAContainer) {
  DB_CONTAINER c(db);
  const DWORD a = c.CREATE("a");
  ASSERT_TRUE(c.SET(a));
  ASSERT_TRUE(c.SETCAPTION(std::string(100, 'C').c_str()));
  const DWORD display = c.m_utils->FINDTYPE(WHICH_FIRST, a, 0, REC_CONTAINERDISPLAY, SET_CONTAINEROF);
  ASSERT_NE(display, 0u);
  EXPECT_EQ(c.SET(display), 0) << "a display record is 152 bytes, no container";
  EXPECT_EQ(c.GETID(), a);
  EXPECT_EQ(c.SET(999999), 0) << "no record";
  char name[64];
  ASSERT_EQ(c.GETNAME(name), 1);
  EXPECT_STREQ(name, "a");
  char caption[64];
  ASSERT_EQ(c.GETCAPTION(caption), 1);
  EXPECT_EQ(std::string(caption), std::string(63, 'C')) << "texts are cut at 63";
}

TEST_F(Topostor, ParentsAndChildrenAreWalkedBothWays) {
  const DWORD p1 = container("p1"), p2 = container("p2"), kid = container("kid");
  const DWORD k1 = container("k1"), k2 = container("k2"), k3 = container("k3");
  DB_CONTAINER c(db);
  ASSERT_TRUE(c.SET(p1));
  for (DWORD k : {kid, k1, k2, k3}) ASSERT_EQ(c.ADOPTCONTAINER(k), 1);
  ASSERT_TRUE(c.SET(p2));
  ASSERT_EQ(c.ADOPTCONTAINER(kid), 1);
  EXPECT_EQ(c.ADOPTCONTAINER(0), 0);

  // Setting the container again drops the walk's cursor, so the first WHICH_NEXT below starts at
  // the first child. Running off the end returns 0 but keeps the cursor on k3, which is why the
  // following WHICH_PREVIOUS gives k2.
  ASSERT_TRUE(c.SET(p1));
  const struct {
    WHICHONE which;
    DWORD want;
  } child_walk[] = {{WHICH_NEXT, kid},     {WHICH_NEXT, k1},     {WHICH_CURRENT, k1}, {WHICH_NEXT, k2},
                    {WHICH_NEXT, k3},      {WHICH_NEXT, 0},      {WHICH_CURRENT, k3},  // stays on the last
                    {WHICH_PREVIOUS, k2},  {WHICH_FIRST, kid},   {WHICH_LAST, k3},     {WHICH_PREVIOUS, k2},
                    {static_cast<WHICHONE>(9), 0}};
  for (const auto& w : child_walk) EXPECT_EQ(c.GETCHILDID(w.which), w.want) << "which " << w.which;

  ASSERT_TRUE(c.SET(kid));
  EXPECT_EQ(c.GETPARENTID(WHICH_PREVIOUS), p2) << "no cursor: the last parent";
  EXPECT_EQ(c.GETPARENTID(WHICH_PREVIOUS), p1);
  EXPECT_EQ(c.GETPARENTID(WHICH_PREVIOUS), 0u);
  // The walk back past p1 returned 0 without moving the cursor, so the current parent is still p1.
  EXPECT_EQ(c.GETPARENTID(WHICH_CURRENT), p1);

  // Disowning takes one link away; the other parent keeps the child.
  ASSERT_TRUE(c.SET(p1));
  EXPECT_EQ(c.DISOWNCONTAINER(kid), 1);
  EXPECT_EQ(c.DISOWNCONTAINER(kid), 0) << "no link left";
  EXPECT_EQ(c.GETCHILDID(WHICH_FIRST), k1);
  ASSERT_TRUE(c.SET(kid));
  EXPECT_EQ(c.GETPARENTID(WHICH_FIRST), p2);
  EXPECT_EQ(c.GETPARENTID(WHICH_NEXT), 0u);
  // Five adoptions made five link records, four under p1 and one under p2, and the one successful
  // disowning removed one.
  EXPECT_EQ(records(REC_CONTAINERINTERSECT).size(), 4u);
}

TEST_F(Topostor, KindIsTheFirstTypedMember) {
  DB_DEVICE d(db);
  DB_BOARD b(db);
  DB_PORT p(db);
  const BYTE mac[6] = {2, 0, 0, 0, 0, 1};
  const DWORD dev = d.CREATE("dev", 0x0100000a, mac), board = b.CREATE("board"), port = p.CREATE("port");
  const DWORD plain = container("plain");
  // A board record added to a container before a device record: the container is a board.
  const DWORD mixed = b.CREATE("mixed");
  LONG m = static_cast<LONG>(mixed);
  BYTE dev_record[TOPO_DEVICE_SIZE] = {9};
  // The board's container is made the set owner before FILLNEW, because FILLNEW makes the new
  // device record current and CONNECT then joins that record. The members end up as board, then
  // device, and the first one decides the kind.
  ASSERT_EQ(db->CRSET(&m), 0);
  ASSERT_EQ(db->SETOR(SET_CONTAINEROF), 0);
  ASSERT_EQ(db->FILLNEW(REC_DEVICE, dev_record), 0);
  ASSERT_EQ(db->CONNECT(SET_CONTAINEROF), 0);
  DB_CONTAINER c(db);
  // A container with no device, board or port record among its members answers 1, as "plain" does.
  const struct {
    DWORD dba;
    int kind;
  } cases[] = {{dev, 2}, {board, 3}, {port, 4}, {plain, 1}, {mixed, 3}};
  for (const auto& k : cases) {
    ASSERT_TRUE(c.SET(k.dba));
    EXPECT_EQ(c.WHATISIT(), k.kind) << k.dba;
  }
}

TEST_F(Topostor, DisplaysAreWrittenIntoOneRecord) {
  DB_CONTAINER c(db);
  // CREATE returns 0 on failure and SET refuses 0, so this one assertion covers both calls.
  ASSERT_TRUE(c.SET(c.CREATE("a")));
  EXPECT_EQ(c.CANDISPLAY(), 0);
  int x = 5, y = 5;
  // Without a display record the call fails and must still zero both outputs, hence the starting
  // value of 5 in each.
  EXPECT_EQ(c.GETPOSXY(x, y), 0);
  EXPECT_EQ(x + y, 0);
  ASSERT_EQ(c.SETICONNAME("hub.ico"), 1);
  ASSERT_EQ(c.SETCAPTION("Hub 1"), 1);
  ASSERT_EQ(c.SETPOSXY(-3, 400), 1);
  EXPECT_EQ(c.CANDISPLAY(), 1);
  EXPECT_EQ(records(REC_CONTAINERDISPLAY).size(), 1u);
  char text[64];
  ASSERT_EQ(c.GETICONNAME(text), 1);
  EXPECT_STREQ(text, "hub.ico");
  ASSERT_EQ(c.GETCAPTION(text), 1);
  EXPECT_STREQ(text, "Hub 1");
  ASSERT_EQ(c.GETPOSXY(x, y), 1);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 400);

  // A second container's new display starts empty, not with the first one's texts.
  DB_CONTAINER other(db);
  ASSERT_TRUE(other.SET(other.CREATE("b")));
  ASSERT_EQ(other.GETCAPTION(text), 0);
  // Fills the second object's buffer with the first container's texts while "b" has no display
  // record. SETPOSXY then has to create one, and it must clear the buffer first or "hub.ico" and
  // "Hub 1" would be stored for "b".
  std::memcpy(other.m_display, c.m_display, sizeof c.m_display);
  ASSERT_EQ(other.SETPOSXY(1, 2), 1);
  ASSERT_EQ(other.GETICONNAME(text), 1);
  EXPECT_STREQ(text, "");
  ASSERT_EQ(other.GETCAPTION(text), 1);
  EXPECT_STREQ(text, "");
}

TEST_F(Topostor, DeletingAContainerDeletesWhatItOwns) {
  DB_DEVICE d(db);
  const BYTE mac[6] = {2, 0, 0, 0, 0, 7};
  const DWORD top = container("top"), dev = d.CREATE("dev", 0x0700000a, mac);
  const DWORD kid = container("kid");
  // The device gets a display, a driver record, a community, a link to a child, a link to a parent
  // and a link to a connection, so that the deletion meets records it owns, records it shares and
  // links from both sides.
  ASSERT_TRUE(d.SET(dev));
  ASSERT_TRUE(d.SETCAPTION("caption"));
  ASSERT_TRUE(d.SETREMOTNICDRV("drv"));
  ASSERT_TRUE(d.SETCOMMUNITY("public"));
  ASSERT_EQ(d.ADOPTCONTAINER(kid), 1);
  DB_CONTAINER t(db);
  ASSERT_TRUE(t.SET(top));
  ASSERT_EQ(t.ADOPTCONTAINER(dev), 1);
  DB_CONNECTION conn(db);
  ASSERT_TRUE(conn.SET(conn.CREATE("link")));
  ASSERT_EQ(conn.ATTACHTOCONTAINER(dev), 1);

  ASSERT_EQ(d.DELETE(), 1);
  EXPECT_EQ(d.GETID(), 0u);
  EXPECT_EQ(records(REC_DEVICE).size(), 0u);
  EXPECT_EQ(records(REC_CONTAINERDISPLAY).size(), 0u);
  EXPECT_EQ(records(REC_REMOTNICDRV).size(), 0u);
  EXPECT_EQ(records(REC_CONTAINERINTERSECT).size(), 0u) << "its parent and child links";
  EXPECT_EQ(records(REC_CONNECTIONINTERSECT).size(), 0u);
  EXPECT_EQ(records(REC_COMMUNITY).size(), 1u) << "the community stays";
  // Deleting the device removes its links but not the containers at their other ends: its parent
  // and its child both stay.
  EXPECT_EQ((std::vector<DWORD>{top, kid}), records(REC_CONTAINER));
  EXPECT_EQ(t.GETCHILDID(WHICH_FIRST), 0u);
  EXPECT_EQ(conn.GETCONTAINERID(WHICH_FIRST), 0u);
  DB_DEVICE finder(db);
  // Looks the address up from a fresh object, which shows that it can no longer be found through
  // the key either.
  EXPECT_EQ(finder.FINDIP(0x0700000a), 0);
}

// ---- Devices ---------------------------------------------------------------------------------------

TEST_F(Topostor, DevicesAreFoundByAddressAndKeepTheirFields) {
  DB_DEVICE d(db);
  const BYTE mac1[6] = {0, 0, 0x1d, 1, 2, 3}, mac2[6] = {0, 0, 0x1d, 9, 9, 9};
  const DWORD a = d.CREATE("10.0.0.1", 0x0100000a, mac1);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(d.CREATE("10.0.0.1", 0x0200000a, mac2), 0u) << "name used";
  // The name "again" is free here, so only the address stands in the way. The count that follows
  // shows that no container was left under that name.
  EXPECT_EQ(d.CREATE("again", 0x0100000a, mac2), 0u) << "address used";
  EXPECT_EQ(records(REC_CONTAINER).size(), 1u) << "a failed create leaves no container";
  ASSERT_EQ(d.FINDIP(0x0100000a), 1);
  EXPECT_EQ(d.GETID(), a);
  // The flags use the top bit of 32 and the port count is the largest 16-bit value, so a narrowing
  // or a sign extension on the way to the record and back would show.
  ASSERT_TRUE(d.SETFLAGS(0x80000001));
  ASSERT_TRUE(d.SETPOLLINTERVAL(300));
  ASSERT_TRUE(d.SETMAXPACKETSIZE(1472));
  ASSERT_TRUE(d.SETPROTOCOL(3));
  ASSERT_TRUE(d.SETNUMBEROFBOARDS(12));
  ASSERT_TRUE(d.SETNUMBEROFPORTS(0xffff));

  // A device made after reading a full one carries none of its fields.
  const DWORD b = d.CREATE("10.0.0.2", 0x0200000a, mac2);
  ASSERT_NE(b, 0u);
  DB_DEVICE r(db);
  // The outputs start at 9, so a getter that reports success without writing its output makes the
  // sum of zeros below fail.
  DWORD ip = 0, flags = 9, poll = 9;
  unsigned maxp = 9, proto = 9, boards = 9, ports = 9;
  BYTE mac[6];
  ASSERT_EQ(r.FINDETHER(mac2), 1);
  EXPECT_EQ(r.GETID(), b);
  ASSERT_EQ(r.GETIPADDRESS(ip), 1);
  EXPECT_EQ(ip, 0x0200000au);
  EXPECT_EQ(r.GETFLAGS(flags) + r.GETPOLLINTERVAL(poll) + r.GETMAXPACKETSIZE(maxp) + r.GETPROTOCOL(proto) +
                r.GETNUMBEROFBOARDS(boards) + r.GETNUMBEROFPORTS(ports),
            6);
  EXPECT_EQ(flags + poll + maxp + proto + boards + ports, 0u);

  ASSERT_EQ(r.FINDIP(0x0100000a), 1);
  ASSERT_EQ(r.GETETHERADDRESS(mac), 1);
  EXPECT_EQ(std::memcmp(mac, mac1, 6), 0);
  r.GETFLAGS(flags);
  r.GETPOLLINTERVAL(poll);
  r.GETMAXPACKETSIZE(maxp);
  r.GETPROTOCOL(proto);
  r.GETNUMBEROFBOARDS(boards);
  r.GETNUMBEROFPORTS(ports);
  EXPECT_EQ(flags, 0x80000001u);
  EXPECT_EQ(poll, 300u);
  EXPECT_EQ(maxp, 1472u);
  EXPECT_EQ(proto, 3u);
  EXPECT_EQ(boards, 12u);
  EXPECT_EQ(ports, 0xffffu);
  EXPECT_EQ(r.FINDIP(0x0300000a), 0);
  // A failed search leaves the current device as it was.
  EXPECT_EQ(r.GETID(), a);

  // Two devices with one MAC: the first in key order.
  const DWORD c = d.CREATE("10.0.0.3", 0x0300000a, mac1);
  ASSERT_NE(c, 0u);
  ASSERT_EQ(r.FINDETHER(mac1), 1);
  EXPECT_EQ(r.GETID(), a);

  // A plain container is no device: the device calls answer 0.
  DB_DEVICE plain(db);
  // SET accepts a plain container in a device object, so a successful SET does not prove that a
  // device record exists. The device calls find that out themselves and answer 0.
  ASSERT_TRUE(plain.SET(container("plain")));
  EXPECT_EQ(plain.GETIPADDRESS(ip), 0);
  EXPECT_EQ(ip, 0u);
  EXPECT_EQ(plain.SETFLAGS(1), 0);
}

TEST_F(Topostor, CommunityAndImageOwnersAreSharedAndReplaced) {
  DB_DEVICE d(db), e(db);
  const BYTE mac[6] = {};
  ASSERT_TRUE(d.SET(d.CREATE("d", 1, mac)));
  ASSERT_TRUE(e.SET(e.CREATE("e", 2, mac)));
  char out[64] = "junk";
  EXPECT_EQ(d.GETCOMMUNITY(out), 0);
  EXPECT_STREQ(out, "");
  ASSERT_EQ(d.SETCOMMUNITY("public"), 1);
  ASSERT_EQ(e.SETCOMMUNITY("public"), 1);
  // Giving d another community must take it out of the old one's set and leave e there. Changing
  // the text of the shared "public" record instead would have changed e's community as well.
  ASSERT_EQ(d.SETCOMMUNITY("secret"), 1);
  ASSERT_EQ(d.GETCOMMUNITY(out), 1);
  EXPECT_STREQ(out, "secret");
  ASSERT_EQ(e.GETCOMMUNITY(out), 1);
  EXPECT_STREQ(out, "public");
  EXPECT_EQ(records(REC_COMMUNITY).size(), 2u);
  // The first community record is "public", since it was created first. With d gone, e is its one
  // member.
  const auto publics = members(records(REC_COMMUNITY)[0], SET_COMMUNITYOF);
  ASSERT_EQ(publics.size(), 1u) << "d left its former community";
  EXPECT_EQ(d.SETCOMMUNITY(std::string(64, 'c').c_str()), 0);

  ASSERT_EQ(d.SETBINARYIMAGE("hub.img"), 1);
  ASSERT_EQ(d.GETBINARYIMAGE(out), 1);
  EXPECT_STREQ(out, "hub.img");
  EXPECT_EQ(e.GETBINARYIMAGE(out), 0);

  DB_DEVICE any(db);
  // The community is deleted by name for every device that shares it: e has none afterwards, while
  // d keeps "secret".
  EXPECT_EQ(any.DELETECOMMUNITY("public"), 1) << "no current container needed";
  EXPECT_EQ(any.DELETECOMMUNITY("public"), 0);
  EXPECT_EQ(e.GETCOMMUNITY(out), 0);
  ASSERT_EQ(d.GETCOMMUNITY(out), 1);
  EXPECT_EQ(d.DELETEBINARYIMAGE("hub.img"), 1);
  EXPECT_EQ(d.GETBINARYIMAGE(out), 0);
}

TEST_F(Topostor, RouteAndDriverRecordsAreRewrittenInPlace) {
  DB_DEVICE d(db);
  const BYTE mac[6] = {};
  ASSERT_TRUE(d.SET(d.CREATE("d", 1, mac)));
  BYTE route[34], back[34] = {};
  // The bytes run from 1 to 34, so none is zero and a copy that stops early shows against the
  // zeroed buffer.
  for (int i = 0; i < 34; ++i) route[i] = static_cast<BYTE>(i + 1);
  EXPECT_EQ(d.GETSOURCEROUTE(back), 0);
  ASSERT_EQ(d.SETSOURCEROUTE(route), 1);
  ASSERT_EQ(d.SETREMOTNICDRV("COM1:9600"), 1);
  // The second write replaces "COM1:9600" in the same record, and 80 characters are cut to 63 plus
  // the terminator.
  ASSERT_EQ(d.SETREMOTNICDRV(std::string(80, 'r').c_str()), 1);
  ASSERT_EQ(d.GETSOURCEROUTE(back), 1);
  EXPECT_EQ(std::memcmp(route, back, 34), 0);
  char text[64];
  ASSERT_EQ(d.GETREMOTNICDRV(text), 1);
  EXPECT_EQ(std::string(text), std::string(63, 'r'));
  EXPECT_EQ(records(REC_REMOTNICDRV).size(), 1u);
  EXPECT_EQ(records(REC_SOURCEROUTE).size(), 1u);
}

// ---- Boards and ports ------------------------------------------------------------------------------

TEST_F(Topostor, BoardsKeepPortCountAndSlot) {
  DB_BOARD b(db);
  const DWORD board = b.CREATE("slot 3");
  ASSERT_NE(board, 0u);
  ASSERT_TRUE(b.SET(board));
  unsigned ports = 9, slot = 9;
  ASSERT_EQ(b.GETNUMBEROFPORTS(ports), 1);
  EXPECT_EQ(ports, 0u);
  ASSERT_TRUE(b.SETNUMBEROFPORTS(24));
  ASSERT_TRUE(b.SETSLOTNUMBER(3));
  ASSERT_EQ(b.GETNUMBEROFPORTS(ports) + b.GETSLOTNUMBER(slot), 2);
  EXPECT_EQ(ports, 24u);
  EXPECT_EQ(slot, 3u);
  EXPECT_EQ(b.CREATE("slot 3"), 0u);
  // Deleting through the board object removes the board record and the container that holds it.
  ASSERT_EQ(b.DELETE(), 1);
  EXPECT_EQ(records(REC_BOARD).size(), 0u);
  EXPECT_EQ(records(REC_CONTAINER).size(), 0u);

  DB_PORT p(db);
  ASSERT_TRUE(p.SET(p.CREATE("port 1")));
  EXPECT_EQ(records(REC_PORT).size(), 1u);
  ASSERT_EQ(p.DELETE(), 1);
  EXPECT_EQ(records(REC_PORT).size(), 0u);
}

// ---- Connections -----------------------------------------------------------------------------------

TEST_F(Topostor, ConnectionsJoinContainersAndKeepTheirFields) {
  DB_CONNECTION c(db);
  const DWORD link = c.CREATE("backbone");
  ASSERT_NE(link, 0u);
  EXPECT_EQ(c.GET(), 0u);
  EXPECT_EQ(c.CREATE("backbone"), 0u);
  EXPECT_EQ(c.CREATE(std::string(64, 'b').c_str()), 0u);
  ASSERT_EQ(c.FIND("backbone"), 1);
  EXPECT_EQ(c.GET(), link);
  // 10000000 does not fit 16 bits and -2 needs a sign, so the three fields check width and
  // signedness as well as storage.
  ASSERT_TRUE(c.SETBANDWIDTH(10000000) && c.SETPHYSICAL(-2) && c.SETFLAGS(5));
  DWORD bw = 0, flags = 0;
  int phys = 0;
  char name[64];
  ASSERT_EQ(c.GETNAME(name) + c.GETBANDWIDTH(bw) + c.GETPHYSICAL(phys) + c.GETFLAGS(flags), 4);
  EXPECT_STREQ(name, "backbone");
  EXPECT_EQ(bw, 10000000u);
  EXPECT_EQ(phys, -2);
  EXPECT_EQ(flags, 5u);

  const DWORD a = container("a"), b = container("b");
  ASSERT_EQ(c.ATTACHTOCONTAINER(a), 1);
  ASSERT_EQ(c.ATTACHTOCONTAINER(b), 1);
  // Two links exist at this point. The refused attachments must leave that count unchanged,
  // although a link has two sides to be joined.
  const size_t links_before = records(REC_CONNECTIONINTERSECT).size();
  EXPECT_EQ(c.ATTACHTOCONTAINER(link), 0) << "a connection is no container";
  EXPECT_EQ(c.ATTACHTOCONTAINER(0), 0);
  EXPECT_EQ(records(REC_CONNECTIONINTERSECT).size(), links_before) << "no link left behind";
  EXPECT_EQ(c.GETCONTAINERID(WHICH_FIRST), a);
  EXPECT_EQ(c.GETCONTAINERID(WHICH_NEXT), b);
  EXPECT_EQ(c.GETCONTAINERID(WHICH_NEXT), 0u);
  // The walk ended with 0, but its cursor stays on the last container found.
  EXPECT_EQ(c.GETCONTAINERID(WHICH_CURRENT), b);
  DB_CONTAINER ca(db);
  ASSERT_TRUE(ca.SET(a));
  // The same link record is read from the container's side, where it leads back to the connection.
  EXPECT_EQ(ca.GETCONNECTIONID(WHICH_FIRST), link);
  EXPECT_EQ(ca.GETCONNECTIONID(WHICH_NEXT), 0u);

  // SET refuses what is not a connection (an 80-byte read of a 152-byte record).
  DB_CONNECTION other(db);
  ASSERT_TRUE(other.SET(link));
  EXPECT_EQ(other.SET(a), 0);
  EXPECT_EQ(other.GET(), link);

  // The cursor stands on the link to b when that link is deleted. It has to be dropped, so
  // WHICH_CURRENT falls back to the first remaining link, to a, and nothing follows it.
  ASSERT_EQ(c.DISCONNECTFROMCONTAINER(b), 1);
  EXPECT_EQ(c.DISCONNECTFROMCONTAINER(b), 0);
  EXPECT_EQ(c.GETCONTAINERID(WHICH_CURRENT), a) << "the deleted link is no cursor any more";
  EXPECT_EQ(c.GETCONTAINERID(WHICH_NEXT), 0u);
}

TEST_F(Topostor, ConnectionDisplaysAreFoundOnceAttached) {
  DB_CONNECTION c(db);
  ASSERT_TRUE(c.SET(c.CREATE("wire")));
  const DWORD box = container("box");
  // This call creates a display that becomes the current one but belongs to no connection yet.
  // Until ATTACHDISPLAYTOCONNECTION joins it, GETDISPLAYINFO finds nothing, returns 0 and zeroes
  // its outputs.
  ASSERT_EQ(c.SETDISPLAYINFO(WHICH_FIRST, 0xff00, 1, 2, 3, 4, 5, 6, 7, 8, 1), 1);
  const DWORD display = c.GETDISPLAY();
  ASSERT_NE(display, 0u);
  DWORD rgb = 1;
  int p[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(c.GETDISPLAYINFO(WHICH_FIRST, rgb, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]), 0);
  EXPECT_EQ(rgb, 0u);
  EXPECT_EQ(p[7], 0);
  ASSERT_EQ(c.ATTACHDISPLAYTOCONNECTION(), 1);
  EXPECT_EQ(c.ATTACHDISPLAYTOCONNECTION(), 0) << "already a member";
  ASSERT_EQ(c.GETDISPLAYINFO(WHICH_FIRST, rgb, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]), 1);
  EXPECT_EQ(rgb, 0xff00u);
  EXPECT_EQ((std::vector<int>(p, p + 8)), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // With 0 as its last argument the call rewrites the current display in place. The single
  // deletion at the end would not empty the type if this had added a second record.
  ASSERT_EQ(c.SETDISPLAYINFO(WHICH_CURRENT, 7, -1, -2, -3, -4, 0, 0, 0, 0, 0), 1);
  ASSERT_EQ(c.GETDISPLAYINFO(WHICH_CURRENT, rgb, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]), 1);
  EXPECT_EQ(rgb, 7u);
  EXPECT_EQ(p[3], -4);

  EXPECT_EQ(c.SETDISPLAY(box), 0);
  EXPECT_EQ(c.GETDISPLAY(), display) << "the cursor stays";
  // One display can belong to a connection and a container at the same time. The container then
  // reads 7, the colour last written through the connection.
  ASSERT_EQ(c.ATTACHDISPLAYTOCONTAINER(box), 1);
  DB_CONTAINER b(db);
  ASSERT_TRUE(b.SET(box));
  ASSERT_EQ(b.GETCONNDISPLAYINFO(WHICH_FIRST, rgb, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]), 1);
  EXPECT_EQ(rgb, 7u);
  ASSERT_EQ(c.DISCONNECTDISPLAYFROMCONTAINER(), 1);
  EXPECT_EQ(b.GETCONNDISPLAYINFO(WHICH_FIRST, rgb, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]), 0);
  ASSERT_EQ(c.DISCONNECTDISPLAYFROMCONNECTION(), 1);
  EXPECT_EQ(c.DISCONNECTDISPLAYFROMCONNECTION(), 0);
  // Taking the display out of both sets does not delete it. Its address is still valid for SET,
  // and it takes DELETEDISPLAY to remove the record and clear the cursor.
  ASSERT_EQ(c.SETDISPLAY(display), 1);
  ASSERT_EQ(c.DELETEDISPLAY(), 1);
  EXPECT_EQ(c.GETDISPLAY(), 0u);
  EXPECT_EQ(records(REC_CONNECTIONDISPLAY).size(), 0u);
}

TEST_F(Topostor, DeletingAConnectionRemovesItsLinksAndDisplaysAndCursors) {
  DB_CONNECTION c(db);
  ASSERT_TRUE(c.SET(c.CREATE("wire")));
  const DWORD a = container("a"), b = container("b");
  ASSERT_EQ(c.ATTACHTOCONTAINER(a) + c.ATTACHTOCONTAINER(b), 2);
  ASSERT_EQ(c.SETDISPLAYINFO(WHICH_FIRST, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1), 1);
  ASSERT_EQ(c.ATTACHDISPLAYTOCONNECTION(), 1);
  ASSERT_EQ(c.DELETE(), 1);
  EXPECT_EQ(c.GET(), 0u);
  EXPECT_EQ(c.GETDISPLAY(), 0u) << "no cursor on a deleted display";
  EXPECT_EQ(c.DELETEDISPLAY(), 0);
  EXPECT_EQ(records(REC_CONNECTION).size(), 0u);
  EXPECT_EQ(records(REC_CONNECTIONINTERSECT).size(), 0u);
  EXPECT_EQ(records(REC_CONNECTIONDISPLAY).size(), 0u);
  // The link records were members of the containers' sets, so both sets must be empty once the
  // connection is gone.
  EXPECT_TRUE(members(a, SET_CONTAINEROF).empty());
  EXPECT_TRUE(members(b, SET_CONTAINEROF).empty());
}

// ---- Failed connects leave nothing behind ----------------------------------------------------------

TEST_F(Topostor, AFailedConnectLeavesNoRecordBehind) {
  const DWORD a = container("a"), b = container("b");
  DB_CONTAINER c(db);
  ASSERT_TRUE(c.SET(a));
  {
    // A link is joined to two sets. The first connect, on the child's side, succeeds and the
    // second is refused, so the method has to undo the half that worked: neither the link record
    // nor its place in b's set may remain.
    FailingConnect second(1);
    EXPECT_EQ(c.ADOPTCONTAINER(b), 0) << "the parent's CHILDOF refuses the link";
  }
  EXPECT_TRUE(records(REC_CONTAINERINTERSECT).empty());
  EXPECT_TRUE(members(b, SET_CONTAINERPARENTOF).empty());

  DB_CONNECTION conn(db);
  ASSERT_TRUE(conn.SET(conn.CREATE("wire")));
  {
    FailingConnect second(1);
    EXPECT_EQ(conn.ATTACHTOCONTAINER(a), 0) << "the connection's CONNECTIONOF refuses the link";
  }
  EXPECT_TRUE(records(REC_CONNECTIONINTERSECT).empty());
  EXPECT_TRUE(members(a, SET_CONTAINEROF).empty());
  EXPECT_EQ(conn.GETCONTAINERID(WHICH_FIRST), 0u);

  // Each entry makes a record that needs one connect to reach its container. The display entry
  // works on c, which is still set to a; the others use a fresh object and create a container of
  // their own first.
  const struct {
    const char* what;
    std::function<bool()> make;
    int type;
  } typed[] = {
      {"a device", [&] { return DB_DEVICE(db).CREATE("dev", 5, nullptr) != 0; }, REC_DEVICE},
      {"a board", [&] { return DB_BOARD(db).CREATE("board") != 0; }, REC_BOARD},
      {"a port", [&] { return DB_PORT(db).CREATE("port") != 0; }, REC_PORT},
      {"a display", [&] { return c.SETCAPTION("caption") != 0; }, REC_CONTAINERDISPLAY},
  };
  for (const auto& t : typed) {
    // Armed anew in each round and disarmed at its end, so one entry's failure can't carry over
    // into the next.
    FailingConnect first;
    EXPECT_FALSE(t.make()) << t.what;
    EXPECT_TRUE(records(t.type).empty()) << t.what;
  }
  EXPECT_EQ(records(REC_CONTAINER), (std::vector<DWORD>{a, b})) << "no container of a failed creation stays";
  DB_DEVICE d(db);
  // Uses the name and the address of the device that failed above. This succeeds only if that
  // attempt left neither of them in use.
  ASSERT_TRUE(d.SET(d.CREATE("dev", 5, nullptr)));
  {
    FailingConnect first;
    EXPECT_EQ(d.SETREMOTNICDRV("drv"), 0);
  }
  EXPECT_TRUE(records(REC_REMOTNICDRV).empty());
}

// ---- Owners ----------------------------------------------------------------------------------------

TEST_F(Topostor, OwnersAreRewrittenAdoptAndDisown) {
  DB_OWNER o(db);
  ASSERT_EQ(o.PUT("Net Ops", "1 Main St", "Floor 2", "Springfield", "555-0100"), 1);
  const DWORD owner = o.m_current;
  // PUT finds the owner by name and rewrites it. A null text is stored as empty, and a text of 70
  // characters is cut to 63, whereas the name of 64 characters below is refused.
  ASSERT_EQ(o.PUT("Net Ops", "2 Side St", nullptr, std::string(70, 'a').c_str(), "555-0199"), 1);
  EXPECT_EQ(records(REC_OBJECTOWNER).size(), 1u) << "the name is rewritten, not added";
  EXPECT_EQ(o.PUT(std::string(64, 'n').c_str(), "", "", "", ""), 0);
  char name[64], a1[64], a2[64] = "junk", a3[64], phone[64];
  // The refused PUT has not moved the current owner, so this still reads "Net Ops".
  ASSERT_EQ(o.GET(name, a1, a2, a3, phone), 1);
  EXPECT_STREQ(name, "Net Ops");
  EXPECT_STREQ(a1, "2 Side St");
  EXPECT_STREQ(a2, "");
  EXPECT_EQ(std::string(a3), std::string(63, 'a'));
  EXPECT_STREQ(phone, "555-0199");

  const DWORD box1 = container("box1"), box2 = container("box2");
  DB_CONNECTION c(db);
  const DWORD wire = c.CREATE("wire");
  // The connection is adopted between the two containers, so the walk over owned containers has to
  // step across it to get from box1 to box2.
  ASSERT_EQ(o.ADOPT(box1) + o.ADOPT(wire) + o.ADOPT(box2), 3);
  DB_OWNER other(db);
  ASSERT_EQ(other.PUT("Other", "", "", "", ""), 1);
  EXPECT_EQ(other.ADOPT(box1), 0) << "box1 has an owner";
  DB_CONTAINER b(db);
  ASSERT_TRUE(b.SET(box1));
  EXPECT_EQ(b.GETOWNERID(), owner);
  ASSERT_TRUE(c.SET(wire));
  EXPECT_EQ(c.GETOWNERID(), owner);

  // FIND selects the owner afresh, so the WHICH_NEXT that follows begins at its first container.
  ASSERT_EQ(o.FIND("Net Ops"), 1);
  EXPECT_EQ(o.GETOWNEDCONTAINER(WHICH_NEXT), box1);
  EXPECT_EQ(o.GETOWNEDCONTAINER(WHICH_NEXT), box2);
  EXPECT_EQ(o.GETOWNEDCONTAINER(WHICH_NEXT), 0u);
  EXPECT_EQ(o.GETOWNEDCONNECTION(WHICH_FIRST), wire);
  EXPECT_EQ(o.GETOWNEDCONNECTION(WHICH_NEXT), 0u);

  ASSERT_EQ(o.DISOWN(box1), 1);
  EXPECT_EQ(b.GETOWNERID(), 0u);
  EXPECT_EQ(o.GETOWNEDCONTAINER(WHICH_FIRST), box2);
  // Deleting an owner releases what it still owns, box2 and the connection, without deleting
  // either.
  ASSERT_EQ(o.DELETE(), 1);
  EXPECT_EQ(o.GET(name, a1, a2, a3, phone), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(c.GETOWNERID(), 0u) << "the connection stays, without owner";
  EXPECT_EQ(records(REC_CONTAINER).size(), 2u);
  EXPECT_EQ(o.FIND("Net Ops"), 0);
}

// ---- Units of work ---------------------------------------------------------------------------------

TEST_F(Topostor, AUnitOfWorkKeepsEverythingOrNothing) {
  DB_CONTAINER group(db);
  const DWORD parent = group.CREATE("Devices");
  ASSERT_NE(parent, 0u);
  const BYTE mac[6] = {2, 0, 0, 0, 0, 1};
  // The dropped round comes first and both rounds use the same name and address, so the second
  // CREATE could not succeed if the first round had left anything behind.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "dropped");
    DB_DEVICE d(db);
    // The unit ends when this object goes out of scope at the end of the round. Without a call to
    // KEEP before that, its changes are dropped.
    DB_WORK work(db);
    ASSERT_TRUE(work.BEGUN());
    const DWORD made = d.CREATE("hub", 0x0a000001, mac);
    ASSERT_NE(made, 0u);
    ASSERT_EQ(d.SET(made), 1);
    ASSERT_EQ(d.SETCOMMUNITY("public"), 1);
    // The group object outlives the rounds, so its current container is set again inside the unit.
    ASSERT_EQ(group.SET(parent), 1);
    ASSERT_EQ(group.ADOPTCONTAINER(made), 1);
    if (keep) {
      EXPECT_EQ(work.KEEP(), 1);
    }
  }
  // The dropped unit left nothing, not even its community: one device, one community.
  EXPECT_EQ(records(REC_CONTAINER).size(), 2u);
  EXPECT_EQ(records(REC_DEVICE).size(), 1u);
  EXPECT_EQ(records(REC_COMMUNITY).size(), 1u);
  EXPECT_EQ(records(REC_CONTAINERINTERSECT).size(), 1u);
  DB_WORK none(nullptr);
  EXPECT_EQ(none.KEEP(), 0);
}

// A program killed at any moment while it makes devices leaves only whole ones: each container a
// device with its record, display, community, binary image and parent, and every device it reported.
TEST_F(Topostor, AWriterKilledAtAnyMomentLeavesOnlyWholeDevices) {
  DB_CONTAINER group(db);
  const DWORD parent = group.CREATE("Devices");
  ASSERT_NE(parent, 0u);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // The writer needs a while to start its session: some kills come before its first device.
  std::uniform_int_distribution<int> delay_ms(20, 300);
  // The group container counts as checked from the start, because it has no device record and
  // would fail the checks below.
  std::set<DWORD> reported, checked = {parent};  // devices reported, containers seen whole
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Each round gets its own range of 100000 numbers: round 0 starts at 1 and round 29 at
    // 2900001. The writer uses the number as name and as address, so overlapping ranges would make
    // it stop on a duplicate.
    const std::string first = std::to_string(round * 100000 + 1);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      execl(TOPOSTOR_DEVICE_WRITER, TOPOSTOR_DEVICE_WRITER, root().c_str(), first.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit leaves at once, without running the exit handlers or
      // flushing the buffers that the child copied from the test.
      _exit(127);
    }
    // The parent must give up its copy of the write end, or the read loop below would never see
    // the end of the pipe and would hang.
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(rng)));
    // SIGKILL can't be caught, so the writer gets no chance to finish or undo the device in
    // progress.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit means the writer gave up by itself: 1 for a failed start or device, 2 for
    // wrong arguments, 3 for a failed report, 127 if it was not started.
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with " << WEXITSTATUS(status);
    std::string out;
    char buf[4096];
    // What the writer reported before it died stays in the pipe until it is read here. It writes
    // each line in one small call, so a line is there whole or not at all.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    std::istringstream lines(out);
    char kind;
    DWORD n;
    DB_DEVICE d(db);
    while (lines >> kind >> n) {
      reported.insert(n);
      // The writer reports a device after KEEP, so a reported one must exist. The reverse is not
      // checked, since the kill can fall between KEEP and the report. The number doubles as the
      // device's address, which is why FINDIP can look it up.
      EXPECT_EQ(d.FINDIP(n), 1) << "reported device " << n << " lost";
    }
    // Earlier rounds' containers were whole and nobody changes them: the new ones are looked at.
    for (DWORD c : records(REC_CONTAINER)) {
      if (!checked.insert(c).second) continue;
      ASSERT_EQ(d.SET(c), 1);
      char name[64], caption[64], community[64], image[64];
      d.GETNAME(name);
      SCOPED_TRACE(name);
      EXPECT_EQ(d.WHATISIT(), 2) << "a container without its device record";
      EXPECT_EQ(d.GETCAPTION(caption), 1);
      // The writer uses the device's name as its caption, so the two can be compared without
      // knowing the number.
      EXPECT_STREQ(caption, name);
      EXPECT_EQ(d.GETCOMMUNITY(community), 1);
      EXPECT_EQ(d.GETBINARYIMAGE(image), 1);
      EXPECT_EQ(d.GETPARENTID(WHICH_FIRST), parent) << "a device without its parent";
    }
    // The one container without a device record is the group "Devices".
    EXPECT_EQ(records(REC_DEVICE).size(), records(REC_CONTAINER).size() - 1);
  }
  // Guards against an empty success: if the kills came before the writer made anything, the checks
  // above would have had nothing to look at.
  EXPECT_GT(reported.size(), 20u) << "the writer barely ran";
}

}  // namespace

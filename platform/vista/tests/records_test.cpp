// Records, keys, opening and the task calls of the engine, through the library's call interface.
#include <gtest/gtest.h>

#include <set>

#include "inventory.h"
#include "vista_fixture.h"

namespace vista {
namespace {

using test::DatabaseTest;
using test::ErrorLog;
using test::TaskBlock;
using namespace vista::test;

// Drives the engine through the Library singleton and checks returned statuses, the current record
// and key order. The Records fixture opens one inventory database per test and adds helpers that
// read codes back, so a whole key can be compared as a list of codes. Opening tests make their own
// dictionaries in a scratch directory and open them with their own task blocks, since paths, modes
// and database numbers are what they examine. Work reuses the Records fixture for units of work,
// where key lists before and after a commit or abort show what was kept.
class Records : public DatabaseTest {
 protected:
  void SetUp() override { open_with(inventory_plan(), "inv"); }
  // Reads the whole record because recread fills all 48 bytes, then takes CODE from the first
  // four. If the read fails, the expectation is recorded and the result is 0 from the zeroed
  // buffer, so the caller goes on.
  int32_t code_of_current() {
    std::vector<uint8_t> r(ITEM_SIZE);
    EXPECT_EQ(lib().recread(r.data(), task(), 0), S_OKAY);
    return static_cast<int32_t>(get_le32(&r[0]));
  }
  // Codes met walking a key from its first entry.
  std::vector<int32_t> key_order(int32_t field) {
    std::vector<int32_t> codes;
    // The walk stops at the first status other than S_OKAY, so an error shortens the list just as
    // the end does. Reading each record between the steps must not move the place in the key.
    for (int st = lib().keyfrst(field, task(), 0); st == S_OKAY; st = lib().keynext(field, task(), 0))
      codes.push_back(code_of_current());
    return codes;
  }
  // Codes are passed as four little-endian bytes, the form in which the record stores them. The
  // status is returned unchecked because several tests expect the search to fail.
  int find_code(int32_t code) {
    uint8_t k[4];
    put_le32(k, static_cast<uint32_t>(code));
    return lib().keyfind(CODE, k, task(), 0);
  }
};

TEST_F(Records, FillnewStoresTheRecordAndMakesItCurrent) {
  auto data = item(7, "router", mac_of(1), 3);
  Dba dba = fill(ITEM, data);
  EXPECT_GT(dba, 0);
  std::vector<uint8_t> back(ITEM_SIZE);
  ASSERT_EQ(lib().recread(back.data(), task(), 0), S_OKAY);
  EXPECT_EQ(back, data);
  int type = 0;
  EXPECT_EQ(lib().crtype(&type, task(), 0), S_OKAY);
  EXPECT_EQ(type, ITEM);
}

// The second case has a new code and clashes only on MAC, the third field. CODE and NAME could
// already have been entered by then, so finding only item 1 in both keys shows that a refused
// store takes back its earlier entries.
TEST_F(Records, UniqueKeyRefusesASecondRecordAndKeepsTheFirst) {
  struct Case {
    const char* what;
    std::vector<uint8_t> second;
  };
  const Case cases[] = {{"same code", item(1, "other", mac_of(9))}, {"same MAC", item(2, "other", mac_of(5))}};
  Dba first = fill(ITEM, item(1, "first", mac_of(5)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lib().fillnew(ITEM, c.second.data(), task(), 0), S_DUPLICATE);
    EXPECT_EQ(current(), first);
    EXPECT_EQ(key_order(CODE), std::vector<int32_t>{1});
    EXPECT_EQ(key_order(NAME), std::vector<int32_t>{1});  // no key of the refused record stays behind
  }
}

TEST_F(Records, DuplicateKeysComeBackInInsertionOrderThenTheNextValue) {
  const std::vector<std::pair<int32_t, const char*>> rows = {{1, "b"}, {2, "a"}, {3, "b"}, {4, "c"}, {5, "b"}};
  for (auto [code, name] : rows) fill(ITEM, item(code, name, mac_of(static_cast<uint8_t>(code))));
  // By name the order is a (2), b (1, 3, 5), c (4). The three b entries keep the order in which
  // they were stored.
  EXPECT_EQ(key_order(NAME), (std::vector<int32_t>{2, 1, 3, 5, 4}));
  char b[] = "b";
  // A search on a repeated value lands on its earliest entry, so KEYNEXT can go through all the
  // equal ones.
  ASSERT_EQ(lib().keyfind(NAME, b, task(), 0), S_OKAY);
  EXPECT_EQ(code_of_current(), 1);
  std::vector<int32_t> after;
  while (lib().keynext(NAME, task(), 0) == S_OKAY) after.push_back(code_of_current());
  EXPECT_EQ(after, (std::vector<int32_t>{3, 5, 4}));
  // At the end the place stays on the last entry, so KEYPREV steps back from it.
  EXPECT_EQ(code_of_current(), 4);
  EXPECT_EQ(lib().keyprev(NAME, task(), 0), S_OKAY);
  EXPECT_EQ(code_of_current(), 5);
  EXPECT_EQ(lib().keyprev(NAME, task(), 0), S_OKAY);
  EXPECT_EQ(code_of_current(), 3);
}

TEST_F(Records, BinaryKeysCompareEveryByteIncludingLeadingZeros) {
  // Four of the five addresses begin with a zero byte and would all look like the empty string if
  // they were compared as text.
  const std::vector<std::pair<int32_t, std::array<uint8_t, 6>>> rows = {
      {1, {0, 0, 0, 0, 0, 1}}, {2, {0, 0, 0, 0, 0, 0}}, {3, {0, 0, 1, 0, 0, 0}}, {4, {0, 0, 0, 0, 0, 2}},
      {5, {0xFF, 0, 0, 0, 0, 0}}};
  for (const auto& [code, mac] : rows) fill(ITEM, item(code, "x", mac));
  for (const auto& [code, mac] : rows) {
    ASSERT_EQ(lib().keyfind(MAC, mac.data(), task(), 0), S_OKAY) << code;
    EXPECT_EQ(code_of_current(), code);
  }
  // Bytes compare from the first one on and as unsigned values: item 3 has a 1 in the third byte
  // and sorts after item 4, whose 2 is in the last, and 0xFF sorts at the very end.
  EXPECT_EQ(key_order(MAC), (std::vector<int32_t>{2, 1, 4, 3, 5}));
  std::array<uint8_t, 6> absent = {0, 0, 0, 0, 0, 3};
  EXPECT_EQ(lib().keyfind(MAC, absent.data(), task(), 0), S_NOTFOUND);
}

TEST_F(Records, TextKeysEndAtTheirTerminator) {
  // NAME starts at offset 4, so the terminator of "abc" is at 7 and the 'z' goes to 8.
  auto data = item(1, "abc");
  data[4 + 4] = 'z';  // bytes after the terminator are not part of the key
  fill(ITEM, data);
  char shorter_buffer[] = "abc";  // the key buffer may be shorter than the field
  EXPECT_EQ(lib().keyfind(NAME, shorter_buffer, task(), 0), S_OKAY);
  // A longer text, a shorter one and an empty one must all miss, so neither side of the comparison
  // may match as a prefix of the other.
  const char* misses[] = {"abcd", "ab", ""};
  for (const char* m : misses) EXPECT_EQ(lib().keyfind(NAME, m, task(), 0), S_NOTFOUND) << m;
}

TEST_F(Records, NumericKeysOrderBySignedValue) {
  const std::vector<std::pair<int32_t, int16_t>> rows = {{3, 5}, {-1000, -2}, {70000, 300}, {0, -300}, {-5, 0}};
  // MAC is a unique key as well, so each row needs its own address. It is built from the low bytes
  // of code and count; -1000 gives 24 and 70000 gives 112 as the last byte.
  for (auto [code, count] : rows) fill(ITEM, item(code, "n", mac_of(static_cast<uint8_t>(code & 0xFF), count & 0xFF), count));
  EXPECT_EQ(key_order(CODE), (std::vector<int32_t>{-1000, -5, 0, 3, 70000}));
  // The counts behind this order are -300, -2, 0, 5 and 300. Unsigned comparison would put the
  // negative ones at the end.
  EXPECT_EQ(key_order(COUNT), (std::vector<int32_t>{0, -1000, -5, 3, 70000}));
}

TEST_F(Records, KeynextAfterAFailedFindGivesTheNextGreaterKey) {
  for (int32_t code : {10, 20, 30}) fill(ITEM, item(code, "k", mac_of(static_cast<uint8_t>(code))));
  Dba before = current();
  // The failed search leaves two separate things behind: the current record stays on 30, the last
  // one stored, while the place in the key now lies between 10 and 20. KEYNEXT therefore gives 20
  // and does not continue from the current record.
  EXPECT_EQ(find_code(15), S_NOTFOUND);
  EXPECT_EQ(current(), before);
  ASSERT_EQ(lib().keynext(CODE, task(), 0), S_OKAY);
  EXPECT_EQ(code_of_current(), 20);
  ASSERT_EQ(find_code(30), S_OKAY);
  EXPECT_EQ(lib().keynext(CODE, task(), 0), S_NOTFOUND);
}

TEST_F(Records, CrsetRefusesAddressesThatNameNoRecord) {
  Dba kept = fill(ITEM, item(1, "kept", mac_of(1)));
  Dba gone = fill(ITEM, item(2, "gone", mac_of(2)));
  // fill leaves the new record current, so this deletes "gone" and turns its address into one that
  // was valid once.
  ASSERT_EQ(lib().disdel(task(), 0), S_OKAY);
  make_current(kept);
  // The log is shared by all tests that use it, so old entries must go before the count below
  // means anything.
  ErrorLog::codes().clear();
  lib().seterror(&ErrorLog::proc, task());
  // The four addresses are zero, a negative one, a deleted record's and one beyond any given out.
  // Each must be refused and leave the current record as it was.
  for (int32_t bad : {0, -1, gone, gone + 1000}) {
    EXPECT_EQ(lib().crset(&bad, task(), 0), S_BADADDRESS) << bad;
    EXPECT_EQ(current(), kept);
  }
  // One report for each refused call, with no repeats and none left out.
  EXPECT_EQ(ErrorLog::codes(), std::vector<int>(4, S_BADADDRESS));
  lib().seterror(nullptr, task());
}

TEST_F(Records, AddressesSurviveReopenAndDeletedOnesAreNeverGivenAgain) {
  Dba a = fill(ITEM, item(1, "a", mac_of(1)));
  Dba b = fill(ITEM, item(2, "b", mac_of(2)));
  Dba c = fill(ITEM, item(3, "c", mac_of(3)));
  ASSERT_EQ(lib().disdel(task(), 0), S_OKAY);  // c, the highest address
  // Closing and reopening drops what the engine held in memory for this task. That c's address
  // stays used up must therefore come from the stored database; taking the highest remaining
  // address plus one would hand it out again.
  ASSERT_EQ(lib().closeall(task()), S_OKAY);
  ASSERT_EQ(lib().firstopen(m_name.c_str(), "s", task()), S_OKAY);
  for (auto [dba, code] : {std::pair{a, 1}, std::pair{b, 2}}) {
    make_current(dba);
    EXPECT_EQ(code_of_current(), code);
  }
  EXPECT_EQ(lib().crset(&c, task(), 0), S_BADADDRESS);
  Dba d = fill(ITEM, item(4, "d", mac_of(4)));
  // The new address must lie above the deleted one. A program that kept c's address then gets an
  // error and not a different record.
  EXPECT_GT(d, c);
}

TEST_F(Records, RecwriteMovesChangedKeysAndRefusesADuplicate) {
  Dba one = fill(ITEM, item(1, "one", mac_of(1)));
  fill(ITEM, item(2, "two", mac_of(2)));
  make_current(one);
  auto changed = item(10, "one", mac_of(1));
  ASSERT_EQ(lib().recwrite(changed.data(), task(), 0), S_OKAY);
  EXPECT_EQ(find_code(1), S_NOTFOUND);
  ASSERT_EQ(find_code(10), S_OKAY);
  // A changed key moves only the key entry. The record keeps its address, so links and saved
  // addresses to it still hold.
  EXPECT_EQ(current(), one);
  // Code 10 is this record's own value and must not count as a clash with itself. The address
  // belongs to item 2 and is the real duplicate.
  auto clash = item(10, "one", mac_of(2));
  EXPECT_EQ(lib().recwrite(clash.data(), task(), 0), S_DUPLICATE);
  std::vector<uint8_t> back(ITEM_SIZE);
  ASSERT_EQ(lib().recread(back.data(), task(), 0), S_OKAY);
  EXPECT_EQ(back, changed);
  // Two entries remain, one for each item, so the refused rewrite neither lost a MAC entry nor
  // added one.
  EXPECT_EQ(key_order(MAC).size(), 2u);
}

TEST_F(Records, CrreadAndCrwriteWorkOnOneFieldOfTheCurrentRecord) {
  fill(ITEM, item(1, "one", mac_of(1)));
  uint8_t code[4];
  put_le32(code, 77);
  // Writing a key field on its own must update the key too, which the search for 77 then proves.
  ASSERT_EQ(lib().crwrite(CODE, code, task(), 0), S_OKAY);
  EXPECT_EQ(find_code(77), S_OKAY);
  char name[16] = {};
  ASSERT_EQ(lib().crread(NAME, name, task(), 0), S_OKAY);
  EXPECT_STREQ(name, "one");
  // Field 1000 exists but belongs to NOTE while the current record is an ITEM. Field 5 lies just
  // past ITEM's last field and does not exist, so the two get different statuses.
  EXPECT_EQ(lib().crread(NOTE_TEXT, name, task(), 0), S_WRONGTYPE);
  EXPECT_EQ(lib().crread(5, name, task(), 0), S_BADFIELD);
}

TEST_F(Records, RecordScanWalksATypeInCreationOrderAndRecsetRestoresIt) {
  // The codes are out of numeric order on purpose: a scan that followed the CODE key would give 3,
  // 5, 9.
  for (int32_t code : {5, 3, 9}) fill(ITEM, item(code, "r", mac_of(static_cast<uint8_t>(code))));
  std::vector<uint8_t> note(20, 0);
  ASSERT_EQ(lib().fillnew(NOTE, note.data(), task(), 0), S_OKAY);
  ASSERT_EQ(lib().recfrst(ITEM, task(), 0), S_OKAY);
  EXPECT_EQ(code_of_current(), 5);
  Dba saved = current();
  ASSERT_EQ(lib().recfrst(NOTE, task(), 0), S_OKAY);  // another scan moves the scan place
  make_current(saved);
  // RECSET puts the scan place on the current record, here code 5, so RECNEXT goes on with 3 and
  // 9. Without it the scan would still stand on the NOTE found by the other RECFRST.
  ASSERT_EQ(lib().recset(ITEM, task(), 0), S_OKAY);
  std::vector<int32_t> rest;
  while (lib().recnext(task(), 0) == S_OKAY) rest.push_back(code_of_current());
  EXPECT_EQ(rest, (std::vector<int32_t>{3, 9}));
  // The current record is still an ITEM after the scan has run out, so it cannot set the place for
  // a NOTE scan.
  EXPECT_EQ(lib().recset(NOTE, task(), 0), S_WRONGTYPE);
  EXPECT_EQ(lib().recfrst(10005, task(), 0), S_BADRECORD);
}

TEST_F(Records, DeleteRefusesARecordInASetWhileDisdelTakesItOut) {
  Dba owner = fill(ITEM, item(1, "owner", mac_of(1)));
  // SETOR makes the current ITEM the owner in the set. It has to come before the NOTE is stored,
  // because storing the NOTE makes that the current record, and CONNECT then links it to the owner
  // chosen here.
  ASSERT_EQ(lib().setor(ITEMNOTES, task(), 0), S_OKAY);
  std::vector<uint8_t> note(20, 0);
  ASSERT_EQ(lib().fillnew(NOTE, note.data(), task(), 0), S_OKAY);
  ASSERT_EQ(lib().connect(ITEMNOTES, task(), 0), S_OKAY);
  // The note is current and linked as a member. After make_current the owner is tried as well, so
  // both ends of a link block a plain delete.
  EXPECT_EQ(lib().d_delete(task(), 0), S_LINKED);
  make_current(owner);
  EXPECT_EQ(lib().d_delete(task(), 0), S_LINKED);
  // Removing the owner must release its members but not delete them: the note is still found
  // below, in no set.
  EXPECT_EQ(lib().disdel(task(), 0), S_OKAY);
  EXPECT_EQ(find_code(1), S_NOTFOUND);
  ASSERT_EQ(lib().recfrst(NOTE, task(), 0), S_OKAY);
  EXPECT_EQ(lib().ismember(ITEMNOTES, task(), 0), S_NOTFOUND);
  EXPECT_EQ(lib().d_delete(task(), 0), S_OKAY);  // now in no set
  EXPECT_EQ(lib().recfrst(NOTE, task(), 0), S_NOTFOUND);
}

TEST_F(Records, KeyreadCopiesTheKeyOfTheLastFoundRecord) {
  fill(ITEM, item(1, "alpha", mac_of(1)));
  char k[] = "alpha";
  ASSERT_EQ(lib().keyfind(NAME, k, task(), 0), S_OKAY);
  char out[16] = {};
  // KEYREAD takes neither a field nor a database number; what it copies is settled by the search
  // before it.
  ASSERT_EQ(lib().keyread(out, task()), S_OKAY);
  EXPECT_STREQ(out, "alpha");
}

TEST_F(Records, InitializeEmptiesTheDatabase) {
  fill(ITEM, item(1, "x", mac_of(1)));
  ASSERT_EQ(lib().initialize(task(), 0), S_OKAY);
  EXPECT_EQ(lib().recfrst(ITEM, task(), 0), S_NOTFOUND);
  EXPECT_EQ(find_code(1), S_NOTFOUND);
  // Emptying the database also ends the current record, so CRGET answers S_NOCURRENT and not an
  // address that no longer exists.
  int32_t none = 0;
  EXPECT_EQ(lib().crget(&none, task(), 0), S_NOCURRENT);
}

TEST_F(Records, ErrorProcedureHearsEveryNegativeStatusAndNothingElse) {
  std::vector<std::pair<int, std::string>> heard;
  // The error procedure is a plain function pointer, so the lambda cannot capture and reaches the
  // list only through a static. It is set again on the next line because a static initializer
  // would run only once.
  static std::vector<std::pair<int, std::string>>* sink;
  sink = &heard;
  lib().seterror([](int code, char* text) { sink->emplace_back(code, text); }, task());
  fill(ITEM, item(1, "x", mac_of(1)));
  auto dup = item(1, "y", mac_of(2));
  EXPECT_EQ(lib().fillnew(ITEM, dup.data(), task(), 0), S_DUPLICATE);
  EXPECT_EQ(find_code(2), S_NOTFOUND);
  EXPECT_EQ(lib().fillnew(10009, dup.data(), task(), 0), S_BADRECORD);
  EXPECT_EQ(lib().recread(nullptr, task(), 0), S_NULLARG);
  EXPECT_EQ(lib().keyfind(4, dup.data(), task(), 0), S_NOTKEY);
  // Five calls fail but only three are heard. S_DUPLICATE and S_NOTFOUND are ordinary answers, not
  // negative statuses, and go only to the caller.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].first, S_BADRECORD);
  EXPECT_EQ(heard[0].second, "FILLNEW: invalid record type");
  EXPECT_EQ(heard[1].first, S_NULLARG);
  EXPECT_EQ(heard[2].first, S_NOTKEY);
  // The procedure must be removed before the local list dies, or a later error would write through
  // a dangling pointer.
  lib().seterror(nullptr, task());
}

TEST_F(Records, TwoTasksShareCommitsButNotCurrency) {
  TaskBlock other;
  ASSERT_EQ(lib().firstopen(m_name.c_str(), "s", other.get()), S_OKAY);
  Dba mine = fill(ITEM, item(1, "mine", mac_of(1)));
  uint8_t k[4];
  put_le32(k, 1);
  // The second task finds the record at once although it was stored after that task had opened the
  // database.
  ASSERT_EQ(lib().keyfind(CODE, k, other.get(), 0), S_OKAY);
  auto theirs = item(2, "theirs", mac_of(2));
  ASSERT_EQ(lib().fillnew(ITEM, theirs.data(), other.get(), 0), S_OKAY);
  // The other task's store makes its own new record current and leaves this task's where it was.
  EXPECT_EQ(current(), mine);
  EXPECT_EQ(find_code(2), S_OKAY);
}

// ---- Opening, numbering, modes ------------------------------------------------------------------

class Opening : public ::testing::Test {
 protected:
  static Library& lib() { return Library::instance(); }
  // Writes NAME.DBD and returns the path without the extension, the form the open calls take.
  // Calling it again with the same name replaces the dictionary and leaves the database file
  // alone.
  std::string make_db(const std::string& name, const DictionaryPlan& plan = inventory_plan()) {
    test::write_bytes(m_dir.file(name + ".DBD"), build_dictionary(plan));
    return m_dir.file(name);
  }
  test::ScratchDir m_dir;
};

TEST_F(Opening, NeedsOnlyTheDictionaryAndRefusesABadOne) {
  TaskBlock t;
  std::string fresh = make_db("fresh");
  EXPECT_EQ(lib().firstopen(fresh.c_str(), "x", t.get()), S_OKAY);
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("fresh.vdb")));
  lib().closeall(t.get());
  EXPECT_EQ(lib().firstopen(m_dir.file("absent").c_str(), "s", t.get()), S_NODICTIONARY);
  // Five correct magic bytes with nothing after them: the file exists, so the answer must be a bad
  // dictionary and not a missing one.
  test::write_bytes(m_dir.file("junk.DBD"), {'V', '3', '.', '0', '0'});
  EXPECT_EQ(lib().firstopen(m_dir.file("junk").c_str(), "s", t.get()), S_BADDICTIONARY);
  EXPECT_EQ(lib().firstopen(fresh.c_str(), "w", t.get()), S_BADMODE);
  // A mode must be exactly one known letter. "sx" begins with a valid one and is still refused.
  EXPECT_EQ(lib().firstopen(fresh.c_str(), "sx", t.get()), S_BADMODE);
  EXPECT_EQ(lib().firstopen("", "s", t.get()), S_BADPATH);
}

TEST_F(Opening, BareNamesUseThePathSettingAndFullPathsWin) {
  std::string full = make_db("pathdb");
  TaskBlock t;
  ASSERT_EQ(lib().firstpath(m_dir.path().c_str(), t.get()), S_OKAY);
  ASSERT_EQ(lib().secondpath(m_dir.path().c_str(), t.get()), S_OKAY);
  EXPECT_EQ(lib().firstopen("pathdb", "s", t.get()), S_OKAY);
  EXPECT_EQ(lib().incropen("pathdb.DBD", t.get()), S_OKAY);
  // Only the first path changes while the second still names the right directory. The bare name
  // then fails with S_NODICTIONARY, which shows that the dictionary is looked up through the first
  // path. The full path opens as before.
  ASSERT_EQ(lib().firstpath("/nonexistent", t.get()), S_OKAY);
  EXPECT_EQ(lib().incropen(full.c_str(), t.get()), S_OKAY);
  EXPECT_EQ(lib().incropen("pathdb", t.get()), S_NODICTIONARY);
}

TEST_F(Opening, NumbersAreDenseAndFollowCloses) {
  std::string a = make_db("a"), b = make_db("b");
  TaskBlock t;
  ASSERT_EQ(lib().firstopen(a.c_str(), "s", t.get()), S_OKAY);
  // FIRSTOPEN serves only a task with nothing open; further databases are added with INCROPEN,
  // which gives b number 1.
  EXPECT_EQ(lib().firstopen(b.c_str(), "s", t.get()), S_ALREADYOPEN);
  ASSERT_EQ(lib().incropen(b.c_str(), t.get()), S_OKAY);
  auto in_b = item(2, "in b", mac_of(2));
  ASSERT_EQ(lib().fillnew(ITEM, in_b.data(), t.get(), 1), S_OKAY);
  uint8_t k[4];
  put_le32(k, 2);
  EXPECT_EQ(lib().keyfind(CODE, k, t.get(), CURRENT_DATABASE), S_OKAY);  // -1: the highest number, b
  EXPECT_EQ(lib().keyfind(CODE, k, t.get(), 0), S_NOTFOUND);
  EXPECT_EQ(lib().keyfind(CODE, k, t.get(), 2), S_BADDBN);
  // Closing number 0 moves b down from 1 to 0, so a number kept from before the close now means
  // another database. When a is opened again it gets number 1, the next free one.
  ASSERT_EQ(lib().incrclose(t.get(), 0), S_OKAY);  // a closes, b becomes 0
  EXPECT_EQ(lib().keyfind(CODE, k, t.get(), 0), S_OKAY);
  EXPECT_EQ(lib().keyfind(CODE, k, t.get(), 1), S_BADDBN);
  ASSERT_EQ(lib().incropen(a.c_str(), t.get()), S_OKAY);
  EXPECT_EQ(lib().keyfind(CODE, k, t.get(), 1), S_NOTFOUND);
}

TEST_F(Opening, AFifteenthDatabaseOfATaskIsRefused) {
  TaskBlock t;
  std::vector<std::string> names;
  for (int i = 0; i < 15; ++i) names.push_back(make_db("db" + std::to_string(i)));
  ASSERT_EQ(lib().firstopen(names[0].c_str(), "s", t.get()), S_OKAY);
  // Numbers 0 to 13 are now in use, which is the limit of 14 for one task. Closing number 13 frees
  // a place, and the open that was refused then succeeds.
  for (int i = 1; i < 14; ++i) ASSERT_EQ(lib().incropen(names[static_cast<size_t>(i)].c_str(), t.get()), S_OKAY) << i;
  EXPECT_EQ(lib().incropen(names[14].c_str(), t.get()), S_TOOMANYDBS);
  EXPECT_EQ(lib().incrclose(t.get(), 13), S_OKAY);
  EXPECT_EQ(lib().incropen(names[14].c_str(), t.get()), S_OKAY);
}

TEST_F(Opening, ExclusiveAndSharedOpensExcludeEachOther) {
  std::string db = make_db("modes");
  TaskBlock one, two;
  ASSERT_EQ(lib().firstopen(db.c_str(), "s", one.get()), S_OKAY);
  // Both tasks live in the same process, so the modes must be checked between tasks and not only
  // between processes.
  EXPECT_EQ(lib().firstopen(db.c_str(), "x", two.get()), S_LOCKED);
  ASSERT_EQ(lib().firstopen(db.c_str(), "s", two.get()), S_OKAY);
  // Both shared users have to close before the exclusive open can succeed.
  lib().closeall(one.get());
  lib().closeall(two.get());
  ASSERT_EQ(lib().firstopen(db.c_str(), "x", one.get()), S_OKAY);
  EXPECT_EQ(lib().firstopen(db.c_str(), "s", two.get()), S_LOCKED);
  lib().closeall(one.get());
  EXPECT_EQ(lib().firstopen(db.c_str(), "s", two.get()), S_OKAY);
}

TEST_F(Opening, AChangedDictionaryAllowsOnlyInitializeUntilDone) {
  std::string db = make_db("changing");
  TaskBlock t;
  ASSERT_EQ(lib().firstopen(db.c_str(), "s", t.get()), S_OKAY);
  auto r = item(1, "old", mac_of(1));
  ASSERT_EQ(lib().fillnew(ITEM, r.data(), t.get(), 0), S_OKAY);
  lib().closeall(t.get());
  // The note text grows from 20 to 40 bytes, which no longer fits the NOTE records the database
  // was made for. The file is replaced while the database is closed.
  make_db("changing", inventory_plan(40));
  ASSERT_EQ(lib().firstopen(db.c_str(), "s", t.get()), S_OKAY);
  // ITEM itself did not change, yet storing and scanning it are refused too: the whole database
  // counts as out of date, not just the altered type.
  EXPECT_EQ(lib().fillnew(ITEM, r.data(), t.get(), 0), S_STALE);
  EXPECT_EQ(lib().recfrst(ITEM, t.get(), 0), S_STALE);
  ASSERT_EQ(lib().initialize(t.get(), 0), S_OKAY);
  std::vector<uint8_t> note(40, 'n');
  EXPECT_EQ(lib().fillnew(NOTE, note.data(), t.get(), 0), S_OKAY);
}

TEST_F(Opening, CallsOnAnUnopenedOrClosedTaskAreRefused) {
  uint8_t never[TASK_BLOCK_SIZE] = {};
  // The dictionary exists here, so the block that never went through OPENTASK is the only thing
  // left to refuse.
  EXPECT_EQ(lib().firstopen(make_db("t").c_str(), "s", never), S_BADTASK);
  EXPECT_EQ(lib().recnext(nullptr, 0), S_BADTASK);
  // This block is deliberately left unset, since OPENTASK has to accept memory with any contents.
  // After CLOSETASK the same block must be refused again.
  uint8_t block[TASK_BLOCK_SIZE];
  ASSERT_EQ(lib().opentask(block), S_OKAY);
  EXPECT_EQ(lib().opentask(block), S_TASKOPEN);
  ASSERT_EQ(lib().closetask(block), S_OKAY);
  EXPECT_EQ(lib().recnext(block, 0), S_BADTASK);
  EXPECT_EQ(lib().closetask(block), S_BADTASK);
}

TEST_F(Opening, InitfileEmptiesOnlyTheRecordsOfThatFile) {
  std::string db = make_db("endpt", endpoint_dictionary_plan());
  TaskBlock t;
  ASSERT_EQ(lib().firstopen(db.c_str(), "x", t.get()), S_OKAY);
  // Builds a zeroed record of the given size with its key text at key_at. The key comes first in
  // most types, but 10006 has it at 782.
  auto rec = [&](int type, size_t size, size_t key_at, const std::string& key) {
    auto r = test::record_with_text(size, key_at, key);
    EXPECT_EQ(lib().fillnew(type, r.data(), t.get(), 0), S_OKAY);
  };
  rec(10008, 212, 0, "SERVER1");
  rec(10007, 337, 0, "00:00:00:00:00:01");
  rec(10006, 818, 782, "00:00:00:00:00:01");
  for (int type = 10000; type <= 10005; ++type) rec(type, 278, 0, "00:00:00:00:00:01");
  // Data files and their key files are emptied one by one, so the list must name both kinds.
  for (int file : {2, 3, 4, 10, 11, 12, 13, 14, 15}) ASSERT_EQ(lib().initfile(file, t.get(), 0), S_OKAY) << file;
  // File numbers are zero-based and this dictionary has 16 files, so 15 is the last one and 16
  // names none.
  EXPECT_EQ(lib().initfile(16, t.get(), 0), S_BADFILE);
  for (int type = 10000; type <= 10006; ++type) EXPECT_EQ(lib().recfrst(type, t.get(), 0), S_NOTFOUND) << type;
  // The key for this address is gone from 6022, while the same text under 7000 and the server's
  // record are still found. This shows that the emptying was limited to the listed files.
  EXPECT_EQ(lib().keyfind(6022, "00:00:00:00:00:01", t.get(), 0), S_NOTFOUND);
  EXPECT_EQ(lib().keyfind(7000, "00:00:00:00:00:01", t.get(), 0), S_OKAY);
  EXPECT_EQ(lib().keyfind(8000, "SERVER1", t.get(), 0), S_OKAY);
}

}  // namespace
}  // namespace vista

namespace vista {
namespace {

// Adds nothing of its own; it gives the unit-of-work tests their own suite name over the same
// opened inventory database.
class Work : public Records {};

TEST_F(Work, AUnitOfWorkIsKeptOrDroppedWhole) {
  // Items 1 and 2 in a unit that ends as each case says; item 9 outside it, before.
  const struct {
    const char* what;
    bool commit;
    std::vector<int32_t> left;
  } cases[] = {{"committed", true, {1, 2, 9}}, {"aborted", false, {9}}};
  fill(ITEM, item(9, "before", mac_of(9)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(lib().txbegin(task(), 0), S_OKAY);
    fill(ITEM, item(1, "one", mac_of(1)));
    // A call that fails inside the unit changes nothing and leaves the unit going.
    EXPECT_EQ(lib().fillnew(ITEM, item(1, "again", mac_of(3)).data(), task(), 0), S_DUPLICATE);
    fill(ITEM, item(2, "two", mac_of(2)));
    EXPECT_EQ(c.commit ? lib().txcommit(task(), 0) : lib().txabort(task(), 0), S_OKAY);
    // Seen after the unit has ended: {1, 2, 9} when committed, {9} when aborted. MAC must give the
    // same list, since each address was made from the code, so records and keys were kept or
    // dropped together.
    EXPECT_EQ(key_order(CODE), c.left);
    EXPECT_EQ(key_order(MAC), c.left) << "keys agree with the records";
    // The committed items are deleted so that the aborted case starts with item 9 alone. Otherwise
    // its store of item 1 would be refused as a duplicate.
    if (c.commit) {
      for (int32_t code : {1, 2}) {
        ASSERT_EQ(find_code(code), S_OKAY);
        ASSERT_EQ(lib().disdel(task(), 0), S_OKAY);
      }
    }
  }
  EXPECT_EQ(lib().txcommit(task(), 0), S_NOTRANSACTION);
  EXPECT_EQ(lib().txabort(task(), 0), S_NOTRANSACTION);
}

TEST_F(Work, UnitsNestAndAnOpenUnitIsDroppedWithItsDatabase) {
  ASSERT_EQ(lib().txbegin(task(), 0), S_OKAY);
  fill(ITEM, item(1, "outer", mac_of(1)));
  ASSERT_EQ(lib().txbegin(task(), 0), S_OKAY);
  fill(ITEM, item(2, "inner", mac_of(2)));
  // Only the inner unit is dropped. Item 1 stays pending in the outer unit, and the next inner
  // unit can still be kept.
  ASSERT_EQ(lib().txabort(task(), 0), S_OKAY);
  ASSERT_EQ(lib().txbegin(task(), 0), S_OKAY);
  fill(ITEM, item(3, "kept inner", mac_of(3)));
  // Committing an inner unit hands its changes to the outer one; only the outer commit below makes
  // them final.
  ASSERT_EQ(lib().txcommit(task(), 0), S_OKAY);
  EXPECT_EQ(key_order(CODE), (std::vector<int32_t>{1, 3})) << "the outer unit sees its own changes";
  ASSERT_EQ(lib().txcommit(task(), 0), S_OKAY);
  EXPECT_EQ(key_order(CODE), (std::vector<int32_t>{1, 3}));

  ASSERT_EQ(lib().txbegin(task(), 0), S_OKAY);
  fill(ITEM, item(4, "never committed", mac_of(4)));
  // Closing with a unit still open must drop item 4 rather than commit it. The task itself stays
  // open, so the same block is used for the next open.
  lib().closeall(task());
  ASSERT_EQ(lib().firstopen(m_name.c_str(), "s", task()), S_OKAY);
  EXPECT_EQ(key_order(CODE), (std::vector<int32_t>{1, 3}));

  // Another task of this process does not wait for the unit: it cannot end while the call waits.
  TaskBlock other;
  ASSERT_EQ(lib().firstopen(m_name.c_str(), "s", other.get()), S_OKAY);
  ASSERT_EQ(lib().txbegin(task(), 0), S_OKAY);
  EXPECT_EQ(lib().fillnew(ITEM, item(5, "other", mac_of(5)).data(), other.get(), 0), S_LOCKED);
  ASSERT_EQ(lib().txcommit(task(), 0), S_OKAY);
  // The very same store now succeeds, so the locked attempt left no record or key of item 5 behind
  // that would count as a duplicate.
  EXPECT_EQ(lib().fillnew(ITEM, item(5, "other", mac_of(5)).data(), other.get(), 0), S_OKAY);
  lib().closeall(other.get());
}

}  // namespace
}  // namespace vista

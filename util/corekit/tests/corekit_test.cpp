// Tests of COREKIT's list, main loop, INI accessor, splitter and string duplicate.
#include <cstdlib>
#include <string>
#include <vector>

#include "corekit.h"
#include "util_session.h"

namespace {

// The link sits behind another member, so its address differs from the record's and a walk has to
// convert every node back.
struct Record {
  int value;
  GNODE link;
};

// Steps back from the embedded link by its offset in Record. The node must be the link of a
// Record: a list sentinel has no record around it, so the result must not be read for one.
Record* record_of(GNODE* n) {
  return reinterpret_cast<Record*>(reinterpret_cast<char*>(n) - offsetof(Record, link));
}

std::vector<int> values(GLIST& list) {
  std::vector<int> out;
  // An empty list gives a null head. Otherwise the walk stops at the trailing sentinel, the one
  // node whose next is null, before record_of is applied to it.
  for (GNODE* n = list.GET_HEAD(); n && n->next(); n = n->next()) out.push_back(record_of(n)->value);
  return out;
}

TEST(GList, AppendCountAndIndex) {
  GLIST list;
  EXPECT_EQ(list.GET_HEAD(), nullptr);
  EXPECT_EQ(list.GET_NODE_COUNT(), 0);
  EXPECT_EQ(list.GET_NODE(1), nullptr);
  Record a{1, {}}, b{2, {}}, c{3, {}};
  a.link.ADD(list.LAST());
  EXPECT_EQ(list.GET_NODE(1), &a.link);
  EXPECT_EQ(list.GET_NODE(2), nullptr);
  // LAST() has to be asked again for each append: it is now a's link, where for the first append
  // it was the leading sentinel.
  b.link.ADD(list.LAST());
  c.link.ADD(list.LAST());
  EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.GET_NODE_COUNT(), 3);
  EXPECT_EQ(list.GET_NODE(3), &c.link);
  EXPECT_EQ(list.GET_NODE(0), nullptr);
  EXPECT_EQ(list.GET_NODE(-1), nullptr);
  EXPECT_EQ(list.GET_NODE(4), nullptr);
}

TEST(GList, AddMovesANodeAndRemUnlinks) {
  GLIST list;
  Record a{1, {}}, b{2, {}}, c{3, {}};
  for (Record* r : {&a, &b, &c}) r->link.ADD(list.LAST());
  // ADD takes the node out of its old place first, so 1, 2, 3 becomes 2, 3, 1 with no second entry
  // for a.
  a.link.ADD(&c.link);  // moves a behind c
  EXPECT_EQ(values(list), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(b.link.REM(), &b.link);
  EXPECT_EQ(values(list), (std::vector<int>{3, 1}));
  EXPECT_EQ(b.link.next(), &b.link);
  EXPECT_EQ(b.link.prev(), &b.link);
  EXPECT_EQ(b.link.REM(), &b.link);  // an unlinked node stays as it is
  EXPECT_EQ(values(list), (std::vector<int>{3, 1}));
  a.link.REM();
  c.link.REM();
  EXPECT_EQ(list.GET_HEAD(), nullptr);
  // A removed node can be linked again without any preparation.
  a.link.ADD(list.LAST());
  EXPECT_EQ(values(list), (std::vector<int>{1}));
}

TEST(GList, DestructorUnlinksEveryNode) {
  // The records are declared outside the block so that their links can still be read after the
  // list is gone.
  Record a{1, {}}, b{2, {}};
  {
    GLIST list;
    a.link.ADD(list.LAST());
    b.link.ADD(list.LAST());
  }
  // Inside the block a's next was b and b's previous was a, so both self-links come from the
  // list's destructor.
  EXPECT_EQ(a.link.next(), &a.link);
  EXPECT_EQ(b.link.prev(), &b.link);
}

TEST(StrArgs, SplitsAtRunsOfSeparators) {
  char text[] = "a,,b";
  STRARGS args(text, ",");
  EXPECT_STREQ(args.GETFIRSTARG(), "a");
  EXPECT_STREQ(args.GETNEXTARG(), "b");
  EXPECT_STREQ(args.GETNEXTARG(), "a");
  EXPECT_STREQ(text, "a,,b");  // the caller's text is not touched
  // Separators at either end and mixed runs of blanks and tabs must not yield empty tokens.
  char line[] = "  -f  x.ini\t-v ";
  STRARGS words(line, " \t");
  EXPECT_STREQ(words.GETFIRSTARG(), "-f");
  EXPECT_STREQ(words.GETNEXTARG(), "x.ini");
  EXPECT_STREQ(words.GETNEXTARG(), "-v");
}

TEST(StrArgs, KeepsAtMost32Tokens) {
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "w" + std::to_string(i) + " ";
  STRARGS args(forty.data(), " ");
  EXPECT_STREQ(args.GETFIRSTARG(), "w0");
  std::string last;
  // With w0 already fetched, 31 more calls reach w31. The next call wraps to w0, which shows that
  // w32 to w39 were dropped.
  for (int i = 1; i < 32; ++i) last = args.GETNEXTARG();
  EXPECT_EQ(last, "w31");
  EXPECT_STREQ(args.GETNEXTARG(), "w0");
}

TEST(StrArgs, EmptyInputsHoldNoTokens) {
  char empty[] = "";
  char text[] = "a b";
  char seps_only[] = ",,,";
  for (STRARGS* args : {new STRARGS(empty, " "), new STRARGS(text, ""), new STRARGS(nullptr, " "),
                        new STRARGS(seps_only, ",")}) {
    EXPECT_EQ(args->GETFIRSTARG(), nullptr);
    EXPECT_EQ(args->GETNEXTARG(), nullptr);
    delete args;
  }
}

TEST(ZkStrDup, CopiesIntoTheCAllocator) {
  char* copy = ZKSTRDUP("probe");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "probe");
  std::free(copy);
  EXPECT_EQ(ZKSTRDUP(nullptr), nullptr);
}

class ProfileTest : public util_test::SessionTest {};

TEST_F(ProfileTest, NextStringWalksNumberedKeys) {
  char ini[] = "C:\\FINDDEV.INI";
  // Each value equals its key, so a returned string tells which key was read.
  for (const char* key : {"Dev1", "Dev2", "Dev3", "Ent1"}) WritePrivateProfileString("DEVICES", key, key, ini);
  PROFILE p(ini);
  char section[] = "DEVICES", dev[] = "Dev", ent[] = "Ent";
  EXPECT_STREQ(p.GETNEXTSTRING(section, dev, 1), "Dev1");
  // The start number is still 1, yet the second key comes back: the position is kept in the
  // object, and the argument counts only when a walk begins.
  EXPECT_STREQ(p.GETNEXTSTRING(section, dev, 1), "Dev2");
  EXPECT_STREQ(p.GETNEXTSTRING(section, dev, 1), "Dev3");
  EXPECT_EQ(p.GETNEXTSTRING(section, dev, 1), nullptr);  // Dev4 is missing
  // The walk begins anew here after both a failed lookup and a change of prefix, so this line
  // alone does not tell which of the two restarts it.
  EXPECT_STREQ(p.GETNEXTSTRING(section, ent, 1), "Ent1");
  p.RESET();
  // Without the RESET this call would go on to Ent2, which was not written.
  EXPECT_STREQ(p.GETNEXTSTRING(section, ent, 1), "Ent1");
  p.RESET();
  EXPECT_STREQ(p.GETNEXTSTRING(section, dev, 2), "Dev2");
}

TEST_F(ProfileTest, StringsAndNumbers) {
  char ini[] = "C:\\APP.INI", section[] = "S", key[] = "K", num[] = "N", value[] = "v1", missing[] = "X";
  PROFILE p(ini);
  EXPECT_NE(p.SETSTRING(section, key, value), 0);
  EXPECT_STREQ(p.GETSTRING(section, key), "v1");
  EXPECT_EQ(p.GETSTRING(section, missing), nullptr);
  char seven[] = "17";
  p.SETSTRING(section, num, seven);
  // The default differs from the stored number, so 17 can only have come from the file.
  EXPECT_EQ(p.GETINT(section, num, 3), 17);
  EXPECT_EQ(p.GETINT(section, missing, 3), 3);
}

class Counter : public MAINPGM {
 public:
  // The third idle call posts the quit message. Its 42 becomes the wParam of WM_QUIT and so the
  // result of MESSAGELOOP.
  void IDLE() override {
    if (++m_idles == 3) PostQuitMessage(42);
  }
  int m_idles = 0;
};

TEST_F(ProfileTest, MessageLoopRunsIdleUntilQuit) {
  Counter app;
  EXPECT_EQ(app.MESSAGELOOP(), 42);
  // A lower bound is enough, since the test does not fix how many idle calls come before the loop
  // takes WM_QUIT.
  EXPECT_GE(app.m_idles, 3);
}

}  // namespace

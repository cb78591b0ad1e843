// MIB objects from the database, the tree control and the tree group's search.
#include <cstring>
#include <string>
#include <vector>

#include "oidtools_fixture.h"

namespace {

// One message as the parent window got it. The text is copied while the message is being handled,
// so a test never has to follow the pointer in lp afterwards.
struct Notice {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  std::string text;
};
// Shared by the window procedure and the tests. The fixtures clear it in SetUp, and tests clear it
// again between steps so that fixed indexes such as g_notices[2] hold.
std::vector<Notice> g_notices;

// Records the tree's notices and the group's reports and answers them with 0. Other messages get
// the default handling.
LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= TREE_NOTIFY_NAME && msg <= TREE_NOTIFY_TYPE) {
    Notice n{msg, wp, lp, ""};
    if (msg == TREE_NOTIFY_NAME) n.text = reinterpret_cast<const char*>(lp);
    if (msg == TREE_NOTIFY_OID) {
      // Room for the count and a full set of sub-identifiers. The copy takes the whole block
      // whatever the count says, so the sender must pass a block of that full size.
      DWORD p[1 + OIDTOOLS_RECORD_SUBIDS];
      std::memcpy(p, reinterpret_cast<const void*>(lp), sizeof p);
      // p[0] is the count and the numbers follow it: 3, 1, 3, 6 reads as "1.3.6".
      for (DWORD i = 0; i < p[0]; ++i) n.text += (i ? "." : "") + std::to_string(p[1 + i]);
    }
    g_notices.push_back(n);
    return 0;
  }
  if (msg == TREEGROUP_REPORT) {
    g_notices.push_back(Notice{msg, wp, lp, reinterpret_cast<const char*>(lp)});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// Gives each test a parent window that records what the tree controls tell it.
class MibTools : public OidTools {
 protected:
  void SetUp() override {
    OidTools::SetUp();
    g_notices.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = "MibToolsParent";
    RegisterClass(&wc);
    parent = CreateWindow("MibToolsParent", "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 500, 0, 0, 0, nullptr);
  }
  // Looks an object up from a record holding only its name. A miss is noted with EXPECT, since
  // ASSERT cannot be used in a function that returns a value, and the record is returned all the
  // same.
  MIB_OBJECT_RECORD named(const char* name) {
    MIB_OBJECT_RECORD r{};
    std::strcpy(r.name, name);
    EXPECT_TRUE(OT(GET_OBJECT)(&r, MOVE_BY_NAME)) << name;
    return r;
  }
  // Picks the texts of one message in order of arrival, so comparing with a one-element vector
  // also proves that the message came only once.
  std::vector<std::string> names_of(UINT msg) {
    std::vector<std::string> out;
    for (const Notice& n : g_notices)
      if (n.msg == msg) out.push_back(n.text);
    return out;
  }
  HWND parent = 0;
};

std::string dotted(const MIB_OBJECT_RECORD& r) {
  std::string s;
  for (DWORD i = 0; i < r.count; ++i) s += (i ? "." : "") + std::to_string(r.oid[i]);
  return s;
}

TEST_F(MibTools, GetObjectMovesThroughTheTree) {
  auto get = OT(GET_OBJECT);
  MIB_OBJECT_RECORD r = named("sysContact");
  EXPECT_EQ(dotted(r), "1.3.6.1.2.1.1.4");
  EXPECT_EQ(+r.type, MIB_TYPE_DISPLAYSTRING);  // + reads the packed field by value
  // The mask leaves other flags out of the comparison.
  EXPECT_EQ(r.flags & (MIB_FLAG_READ | MIB_FLAG_WRITE), MIB_FLAG_READ | MIB_FLAG_WRITE);
  struct Step {
    int16_t move;
    const char* name;
  } steps[] = {{MOVE_NEXT_SIBLING, "sysName"}, {MOVE_PREV_SIBLING, "sysContact"}, {MOVE_PARENT, "system"},
               {MOVE_FIRST_CHILD, "sysDescr"}, {MOVE_PARENT, "system"}};
  // Each step starts from the record the previous one left in r, so the order of the table
  // matters: sysContact, sysName, back to sysContact, then up to system.
  for (const Step& s : steps) {
    ASSERT_TRUE(get(&r, s.move)) << s.name;
    EXPECT_STREQ(r.name, s.name);
  }
  MIB_OBJECT_RECORD by_oid{};
  by_oid.count = 9;
  const DWORD oid[] = {1, 3, 6, 1, 2, 1, 2, 2, 1};
  std::memcpy(by_oid.oid, oid, sizeof oid);
  ASSERT_TRUE(get(&by_oid, MOVE_BY_OID));
  EXPECT_STREQ(by_oid.name, "ifEntry");
  // One more than the longest OID allowed, while the sub-identifiers themselves stay those of
  // ifEntry.
  by_oid.count = 34;
  EXPECT_FALSE(get(&by_oid, MOVE_BY_OID)) << "look-ups by OID take at most 33 sub-identifiers";
  MIB_OBJECT_RECORD none{};
  std::strcpy(none.name, "noSuchObjectAnywhere");
  EXPECT_FALSE(get(&none, MOVE_BY_NAME));
  MIB_OBJECT_RECORD leaf = named("sysDescr");
  EXPECT_FALSE(get(&leaf, MOVE_FIRST_CHILD));
  // Move 6: a child by name under the record's own OID.
  MIB_OBJECT_RECORD child = named("system");
  // Only the name is overwritten. The OID is still that of system, so the record names the parent
  // by OID and the child by name, and the result has the child's OID.
  std::strcpy(child.name, "sysName");
  ASSERT_TRUE(get(&child, MOVE_BY_PARENT_AND_NAME));
  EXPECT_EQ(dotted(child), "1.3.6.1.2.1.1.5");
  MIB_OBJECT_RECORD elsewhere = named("interfaces");
  std::strcpy(elsewhere.name, "sysName");
  EXPECT_FALSE(get(&elsewhere, MOVE_BY_PARENT_AND_NAME)) << "sysName is not under interfaces";
}

TEST_F(MibTools, ARebuiltGroupHasANewTreeThatStillOpens) {
  HWND group = OT(TREEGROUPCLASSCREATE)(parent, 0, 9, 0, 0, 400, 400, nullptr, 20);
  // Both handles are read through the same control id, before and after the rebuild, so the new
  // tree must take over the old one's id.
  const HWND before = GetDlgItem(group, TREEGROUP_TREE);
  SendMessage(group, TREEGROUP_REBUILD, 0, 0);
  const HWND after = GetDlgItem(group, TREEGROUP_TREE);
  EXPECT_NE(after, 0);
  EXPECT_FALSE(IsWindow(before));
  RECT r{};
  GetWindowRect(after, &r);
  EXPECT_EQ(r.right - r.left, 400) << "the new tree takes the old one's place";
  // Sent to the group and not to the tree, so it also shows that the group passes the request on
  // to its new tree.
  EXPECT_EQ(SendMessage(group, TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("ifType")), 1);
}

// The longest known prefix gives the name and whatever follows it becomes the instance. In the
// last case the database knows 1.3.6.1.6.3 as snmpModules, so the instance begins at 16.
TEST_F(MibTools, FindOidNameSplitsTheKnownPrefixFromTheInstance) {
  struct Case {
    const char* oid;
    const char* name;
    const char* instance;
  } cases[] = {
      {"1.3.6.1.2.1.1.5.0", "sysName", "0"},
      {"1.3.6.1.2.1.2.2.1.10.3", "ifInOctets", "3"},
      {"1.3.6.1.2.1.1", "system", ""},
      {"1.3.6.1.6.3.16.1.5.2.1.4.25.101.118.101.114.121.116.104.105.110.103.116.104.101.97.103.101.110.116.107.110.111."
       "119.115.97.98.1.1",
       "snmpModules", "16.1.5.2.1.4.25.101.118.101.114.121.116.104.105.110.103.116.104.101.97.103.101.110.116.107.110."
                      "111.119.115.97.98.1.1"},
  };
  auto find = OT(MIBFINDOIDNAME);
  for (const Case& c : cases) {
    char name[64] = {}, instance[600] = {};
    // The result is the length of the name, so 7 for sysName, and 0 further down means that no
    // prefix is known.
    EXPECT_EQ(find(c.oid, name, instance), static_cast<int16_t>(std::strlen(c.name))) << c.oid;
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(instance, c.instance);
  }
  // Starts as "x" to show that a miss empties the name instead of leaving the old text.
  char name[64] = "x", instance[8] = "x";
  EXPECT_EQ(find("2.999", name, instance), 0);
  EXPECT_STREQ(name, "");
}

TEST_F(MibTools, FindNameOidGivesCountAndSubidentifiers) {
  // The words are really a 32-bit count followed by 32-bit sub-identifiers. Ten of them need 44
  // bytes, or 22 of these 80 elements.
  int16_t out[80] = {};
  EXPECT_EQ(OT(MIBFINDNAMEOID)(out, "ifDescr"), 10);
  DWORD words[11];
  // Copied out instead of cast, so the 32-bit values are read from an array of their own type.
  // words[10] is the tenth sub-identifier, the final 2 of ifDescr.
  std::memcpy(words, out, sizeof words);
  EXPECT_EQ(words[0], 10u);
  EXPECT_EQ(words[10], 2u);
  EXPECT_EQ(OT(MIBFINDNAMEOID)(out, "notAName"), 0);
}

// Children decide between a folder and a leaf, and the type then refines it. Without children, a
// missing type makes the node blank. With children, only a sequence counts as a table, and an
// aggregate stays a plain folder.
TEST_F(MibTools, NodeKindsFollowChildrenAndType) {
  struct Case {
    WORD flags;
    int16_t type;
    int16_t kind;
  } cases[] = {
      {0, MIB_TYPE_NONE, NODE_BLANK},
      {0, MIB_TYPE_INTEGER, NODE_LEAF},
      {MIB_FLAG_CHILDREN, MIB_TYPE_NONE, NODE_CLOSED},
      {MIB_FLAG_CHILDREN, MIB_TYPE_SEQUENCE, NODE_TABLE_CLOSED},
      {MIB_FLAG_CHILDREN, MIB_TYPE_AGGREGATE, NODE_CLOSED},
  };
  for (const Case& c : cases) {
    MIB_OBJECT_RECORD r{};
    r.flags = c.flags;
    r.type = c.type;
    EXPECT_EQ(OT(TREENODETYPE)(&r), c.kind) << c.flags << "/" << c.type;
  }
  const MIB_OBJECT_RECORD table = named("ifTable");
  EXPECT_EQ(OT(TREENODETYPE)(&table), NODE_TABLE_CLOSED);
}

TEST_F(MibTools, TreeOpensAtANameAndTellsItsParent) {
  HWND tree = OT(TREECLASSCREATE)(parent, 0, 7, 0, 0, 300, 400, nullptr);
  ASSERT_NE(tree, 0);
  EXPECT_EQ(SendMessage(tree, TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("ifDescr")), 1);
  // Reduced to message numbers to check the order first, because the indexes used below depend on
  // it. No messages are pumped in between, so the notices must have arrived before SendMessage
  // returned.
  const std::vector<UINT> order = [] {
    std::vector<UINT> o;
    for (const Notice& n : g_notices) o.push_back(n.msg);
    return o;
  }();
  EXPECT_EQ(order, (std::vector<UINT>{TREE_NOTIFY_NAME, TREE_NOTIFY_OID, TREE_NOTIFY_KIND, TREE_NOTIFY_FLAGS,
                                      TREE_NOTIFY_TYPE}));
  EXPECT_EQ(names_of(TREE_NOTIFY_NAME), std::vector<std::string>{"ifDescr"});
  EXPECT_EQ(names_of(TREE_NOTIFY_OID), std::vector<std::string>{"1.3.6.1.2.1.2.2.1.2"});
  // Index 2 is the kind, carried in lp, and index 4 is the type, carried in wp.
  EXPECT_EQ(g_notices[2].lp, NODE_LEAF);
  EXPECT_EQ(g_notices[4].wp, MIB_TYPE_DISPLAYSTRING);
  g_notices.clear();
  EXPECT_EQ(SendMessage(tree, TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("1.3.6.1.2.1.1.4")), 1);
  EXPECT_EQ(names_of(TREE_NOTIFY_NAME), std::vector<std::string>{"sysContact"});
  g_notices.clear();
  EXPECT_EQ(SendMessage(tree, TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("notInTheDatabase")), 0);
  // A known prefix is not enough here: 1.3.6.1.2.1 is in the database, but the whole OID has to
  // match.
  EXPECT_EQ(SendMessage(tree, TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("1.3.6.1.2.1.99.7")), 0);
  EXPECT_TRUE(g_notices.empty()) << "a miss selects nothing";
}

TEST_F(MibTools, ClickOnAFolderPictureOpensItAndClickOnTheNameOnlySelects) {
  HWND tree = OT(TREECLASSCREATE)(parent, 0, 7, 0, 0, 300, 400, nullptr);
  // Rows: internet (open), then its children directory, mgmt, experimental, private, ...
  win::pump_messages();
  g_notices.clear();
  // Each level indents by 24 pixels and each row is 18 high below a margin of 2. mgmt is at level
  // 1 in row 2, so the click lands at (74, 47), with the 9 aiming at the middle of the row.
  win::click_client(tree, 24 * 1 + 50, 2 + 18 * 2 + 9);  // mgmt's name
  ASSERT_EQ(names_of(TREE_NOTIFY_NAME), std::vector<std::string>{"mgmt"});
  EXPECT_EQ(g_notices[2].lp, NODE_CLOSED);
  g_notices.clear();
  // Thirty pixels further left, at x = 44, the click meets the picture, which selects the object
  // and also toggles it.
  win::click_client(tree, 24 * 1 + 20, 2 + 18 * 2 + 9);  // mgmt's picture
  ASSERT_EQ(names_of(TREE_NOTIFY_NAME), std::vector<std::string>{"mgmt"});
  EXPECT_EQ(g_notices[2].lp, NODE_OPEN);
  g_notices.clear();
  // Opening mgmt has put its child in row 3 at level 2, hence the click at (98, 65).
  win::click_client(tree, 24 * 2 + 50, 2 + 18 * 3 + 9);  // the row below mgmt is its first child
  EXPECT_EQ(names_of(TREE_NOTIFY_NAME), std::vector<std::string>{"mib-2"});
  g_notices.clear();
  win::click_client(tree, 24 * 1 + 20, 2 + 18 * 2 + 9);  // closes mgmt again
  EXPECT_EQ(g_notices[2].lp, NODE_CLOSED);
  g_notices.clear();
  // With mgmt closed, row 3 belongs to level 1 again, and experimental has moved back up into it.
  win::click_client(tree, 24 * 1 + 50, 2 + 18 * 3 + 9);
  EXPECT_EQ(names_of(TREE_NOTIFY_NAME), std::vector<std::string>{"experimental"});
}

// Adds a tree group with its edit field, buttons and hit list. Notices from its creation are
// dropped, so tests see only what their own search causes.
class TreeGroup : public MibTools {
 protected:
  void SetUp() override {
    MibTools::SetUp();
    group = OT(TREEGROUPCLASSCREATE)(parent, 0, 9, 0, 0, 400, 400, nullptr, 20);
    ASSERT_NE(group, 0);
    g_notices.clear();
  }
  // Acts as a press of the find button would. SendMessage returns when the command has been
  // handled, so the hits can be read at once.
  void find(const char* text) {
    SetWindowText(GetDlgItem(group, TREEGROUP_EDIT), text);
    SendMessage(group, WM_COMMAND, TREEGROUP_FIND, 0);
  }
  int hits() { return static_cast<int>(SendMessage(GetDlgItem(group, TREEGROUP_LIST), LB_GETCOUNT, 0, 0)); }
  // LB_GETTEXT is not told the buffer's size, so a hit line must fit in 127 characters and a null.
  // The buffer starts zeroed, so an index without an entry gives an empty string.
  std::string hit(int i) {
    char line[128] = {};
    SendMessage(GetDlgItem(group, TREEGROUP_LIST), LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
    return line;
  }
  HWND group = 0;
};

TEST_F(TreeGroup, APrefixWithAStarListsEveryObjectItBegins) {
  find("ifO*");
  // Stops the test early, since the checks below read hit(0) and need more than one hit for the
  // list button to be enabled.
  ASSERT_GE(hits(), 2);
  // rfind with position 0 can match only at the start, so a result of 0 means that the line begins
  // with "ifO".
  for (int i = 0; i < hits(); ++i) EXPECT_EQ(hit(i).rfind("ifO", 0), 0u) << hit(i);
  EXPECT_EQ(hit(0), "ifOperStatus=1.3.6.1.2.1.2.2.1.8");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(group, TREEGROUP_LISTBTN)));
  // Several hits only enable the button. The list stays hidden until the button is pressed.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(group, TREEGROUP_LIST)));
  EXPECT_EQ(names_of(TREE_NOTIFY_NAME), std::vector<std::string>{"ifOperStatus"}) << "the first hit is opened";
  SendMessage(group, WM_COMMAND, TREEGROUP_LISTBTN, 0);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(group, TREEGROUP_LIST)));
}

TEST_F(TreeGroup, ASingleHitOpensTheTreeWithoutTheList) {
  find("sysUpTim*");
  EXPECT_EQ(hits(), 1);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(group, TREEGROUP_LISTBTN)));
  EXPECT_EQ(names_of(TREE_NOTIFY_NAME), std::vector<std::string>{"sysUpTime"});
  char edit[256] = {};
  GetWindowText(GetDlgItem(group, TREEGROUP_EDIT), edit, sizeof edit);
  // The search text "sysUpTim*" has been replaced by the full line of the hit.
  EXPECT_STREQ(edit, "sysUpTime=1.3.6.1.2.1.1.3");
}

TEST_F(TreeGroup, TheSearchIsCaseSensitiveAndReportsAMiss) {
  find("IFO*");
  EXPECT_EQ(hits(), 0);
  EXPECT_EQ(names_of(TREEGROUP_REPORT), std::vector<std::string>{"Can't find: IFO*"});
  // Drops the first report, so the comparison below sees only the second.
  g_notices.clear();
  SendMessage(group, TREEGROUP_COMPILING_ON, 0, 0);
  // The same text finds objects in the first test of this group, so only the compiling state can
  // be what stops it here.
  find("ifO*");
  EXPECT_EQ(names_of(TREEGROUP_REPORT), std::vector<std::string>{"Sorry, can't search while compiling."});
}

}  // namespace

// OIDBROWS against net-snmp's agent in a network namespace over TAP: started with its command line,
// it walks the system, interfaces and SNMP-module subtrees (the latter with OIDs of up to 40
// sub-identifiers) and shows what snmpwalk -v1 shows; sets sysContact and reads it back; copies an
// answer; saves, reopens and prints the view; and turns the agent bar red for a silent address.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "browser_fixture.h"
#include "peer_agent.h"
#include "test_support.h"

namespace {

using browser_test::Browser;
using namespace peer_agent;

// A view whose name is long enough to make vacmViewTreeFamilyTable's OIDs 40 sub-identifiers long.
const char LONG_VIEW[] = "everythingtheagentknowsab";

// Ticks are hundredths of a second, 8640000 to a day, and the fraction of a second is dropped. For
// 9006100 ticks, days is 1 and the remaining 366100 give 3661 seconds, so the text is "1 day
// 01:01:01".
std::string ticks_text(unsigned long ticks) {
  const unsigned long days = ticks / 8640000ul, s = ticks % 8640000ul / 100;
  char out[48];
  // Just the count 1 takes "day"; 0 gives "0 days". Both formats consume the same four arguments.
  std::snprintf(out, sizeof out, days == 1 ? "%lu day %02lu:%02lu:%02lu" : "%lu days %02lu:%02lu:%02lu", days, s / 3600,
                s / 60 % 60, s % 60);
  return out;
}

unsigned long ticks_seconds(const std::string& text) {  // "D days HH:MM:SS" back to seconds
  unsigned long d = 0, h = 0, m = 0, s = 0;
  // Takes "day" or "days", which is read and then ignored; %7s leaves room for the terminator.
  // Fields that fail to parse stay 0.
  char word[8];
  std::sscanf(text.c_str(), "%lu %7s %lu:%lu:%lu", &d, word, &h, &m, &s);
  return d * 86400 + h * 3600 + m * 60 + s;
}

// One answer of snmpwalk, as the browser shows it, and its number when it has one.
struct Answer {
  std::string text;
  bool numeric = false;
  unsigned long long number = 0;  // ticks for Timeticks
  bool ticks = false;
};

// Turns the type and value text printed by snmpwalk into the text the browser is expected to show.
// The comparison in expect_walk_as_snmpwalk rests on these rules, so a change in how the browser
// formats a type has to be matched here.
Answer browser_form(const std::string& type, std::string rest) {
  Answer a;
  if (type == "STRING" || type == "Hex-STRING") {
    std::string bytes;
    if (type == "STRING") {
      // The quotes go only as a pair; the size check keeps a lone quote from counting as both
      // ends.
      if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
      // A backslash gives way to the character after it, so \" becomes a plain quote. A backslash
      // at the very end has nothing to escape and is kept.
      for (size_t i = 0; i < rest.size(); ++i) bytes += rest[i] == '\\' && i + 1 < rest.size() ? rest[++i] : rest[i];
    } else {
      std::istringstream in(rest);
      for (std::string h; in >> h;) bytes += static_cast<char>(std::strtoul(h.c_str(), nullptr, 16));
    }
    bool printable = true;
    // The last byte is left out of the test, so a string that ends in a NUL still counts as
    // printable. An empty value skips the loop and stays printable, which gives empty text.
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
      const unsigned char c = bytes[i];
      printable = printable && (std::isalnum(c) || std::isspace(c) || std::ispunct(c));
    }
    // More than 6 bytes are shown as text whatever they hold, cut at the first NUL. Six or fewer
    // with an unprintable byte before the last become dotted hex: 52 54 00 12 34 56 fails on the
    // 00 and gives "52.54.00.12.34.56".
    if (bytes.size() > 6 || printable) {
      a.text = bytes.substr(0, std::strlen(bytes.c_str()));
    } else {
      char h[4];
      for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(h, sizeof h, "%02x", static_cast<unsigned char>(bytes[i]));
        a.text += (i ? "." : "") + std::string(h);
      }
    }
  } else if (type == "OID") {
    // rfind with position 0 tests for a prefix only; ".1.3.6" becomes "1.3.6", the form without
    // leading dot that the map keys use too.
    a.text = rest.substr(rest.rfind('.', 0) == 0 ? 1 : 0);
  } else if (type == "Timeticks") {
    // The value looks like "(12345) 0:02:03.45"; the + 1 steps over the bracket and parsing stops
    // at the closing one. The clock text after it is ignored and built anew from the ticks, here
    // "0 days 00:02:03".
    a.number = std::strtoull(rest.c_str() + 1, nullptr, 10);
    a.text = ticks_text(static_cast<unsigned long>(a.number));
    a.numeric = a.ticks = true;
  } else {
    a.text = rest;
    // Only these types may differ between two walks and be checked as a range. For the others the
    // number is parsed as well but not used.
    a.numeric = type == "INTEGER" || type == "Counter32" || type == "Gauge32";
    a.number = std::strtoull(rest.c_str(), nullptr, 10);
  }
  return a;
}

// Runs the browser on a simulated card whose wire is a TAP device, with snmpd at the other end in
// its own namespace. Each test starts with the browser in contact with the agent under the
// community "public".
class BrowserPeer : public ::testing::Test {
 protected:
  // These lines of agent configuration create the row with the long name. Its OID has 12
  // sub-identifiers up to the column, 1 for the name's length, 25 for its characters, and 1 + 1
  // for the length and content of the subtree .1, which makes 40.
  BrowserPeer()
      : ns(std::string("view ") + LONG_VIEW + " included .1\nrocommunity browse default -V " + LONG_VIEW + "\n") {}
  void SetUp() override {
    std::string why = skip_reason();
    if (why.empty() && !have("snmpwalk")) why = "needs snmpwalk (scripts/setup.sh installs it)";
    // The skip leaves SetUp here, but googletest still calls TearDown, which then finds s and b
    // null.
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    s = std::make_unique<net_test::StackSession>(net_test::Build::Card3c503, nic);
    ASSERT_TRUE(s->started());
    // The settings are written before APPENROL is loaded and the browser started, so that both
    // find them in place.
    WritePrivateProfileString("OpenView", "ip_address", SUITE_IP, "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundInterval", "5", "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundTrys", "3", "C:\\OV\\OVWIN.INI");
    ASSERT_GE(s->load("APPENROL"), 32);
    ASSERT_EQ(s->proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1);
    // Set only after the registration succeeded, so that TearDown undoes nothing that was not
    // done.
    m_registered = true;
    // The device is handed over only once the session on its wire is running, and the agent is
    // started after that.
    ASSERT_TRUE(ns.adopt(device));
    ASSERT_TRUE(ns.start_agent()) << "snmpd did not answer in the namespace";
    b = std::make_unique<Browser>(*s);
    ASSERT_TRUE(b->start(std::string(LINUX_IP) + " public"));
    // Waiting for contact here spares the tests from racing the first poll.
    ASSERT_TRUE(b->run_until([&] { return b->bar_status() == "Contact"; }, 30000)) << b->bar_status();
  }
  void TearDown() override {
    // The browser refers to the session and goes first. Unregistering calls into APPENROL through
    // the session, so it has to come before s is released.
    b.reset();
    // After a skip or an early failure s may be null; the flag keeps it from being used.
    if (m_registered) s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
    s.reset();
  }

  // snmpwalk -v1 of a subtree: OID (without the leading dot) -> the answer as the browser shows it.
  std::map<std::string, Answer> snmpwalk(const std::string& oid) {
    // An answer is stored only when the next one begins, because a long Hex-STRING runs on over
    // several lines. Until then last, type and rest hold the one being gathered.
    std::map<std::string, Answer> out;
    const std::string text = output_of(ns.exec("snmpwalk -v1 -On -c public " + std::string(LINUX_IP) + " " + oid));
    std::istringstream in(text);
    std::string last, type, rest;
    for (std::string line; std::getline(in, line);) {
      const size_t eq = line.find(" = ");
      if (line.rfind(".1.", 0) == 0 && eq != std::string::npos) {
        if (!last.empty()) out[last] = browser_form(type, rest);
        // From ".1.3.6.1.2.1.1.5.0 = STRING: "peerhost"" the key is "1.3.6.1.2.1.1.5.0", the type
        // STRING and the rest the quoted name.
        last = line.substr(1, eq - 1);
        const std::string value = line.substr(eq + 3);
        const size_t colon = value.find(": ");
        type = colon == std::string::npos ? value : value.substr(0, colon);
        rest = colon == std::string::npos ? "" : value.substr(colon + 2);
        // An empty string is printed as two bare quotes without a type, so the quotes land in type
        // and are turned into an empty STRING.
        if (type == "\"\"") type = "STRING", rest = "";
      } else if (!last.empty() && type == "Hex-STRING") {
        rest += " " + line;
      }
    }
    // The last answer has no successor to store it; with no output at all the map stays empty.
    if (!last.empty()) out[last] = browser_form(type, rest);
    return out;
  }

  // Walks a node with the browser between two snmpwalks and compares every answer: values that did
  // not change between the two walks must be equal, counters and clocks that did must lie between.
  void expect_walk_as_snmpwalk(const char* node, const std::string& oid, size_t* longest = nullptr) {
    const auto before = snmpwalk(oid);
    const std::vector<std::string> lines = b->walk(node);
    const auto after = snmpwalk(oid);
    const std::vector<std::string> oids = b->response_oids();
    // An ASSERT in this helper leaves only the helper, and the calling test goes on with its next
    // line.
    ASSERT_EQ(lines.size(), oids.size());
    // The two frame lines and at least one answer.
    ASSERT_GE(lines.size(), 3u) << node;
    EXPECT_EQ(lines.front(), std::string("------------- Begin Query: ") + node + " ------------");
    EXPECT_EQ(lines.back(), std::string("-------------  End Query:  ") + node + " ------------");
    std::map<std::string, std::string> ours;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
      const size_t tab = lines[i].find("  \t");
      ASSERT_NE(tab, std::string::npos) << lines[i];
      // The separator is three characters, two spaces and a tab, and lines and OIDs share their
      // index.
      ours[oids[i]] = lines[i].substr(tab + 3);
      // Sub-identifiers are the dots plus one: "1.3.6" has two dots and counts 3.
      if (longest) *longest = std::max(*longest, static_cast<size_t>(std::count(oids[i].begin(), oids[i].end(), '.') + 1));
    }
    // An OID shown twice would fall together in the map and lower the count. Equal sizes, together
    // with the lookup of each OID below, mean the browser shows the same set, with nothing extra.
    EXPECT_EQ(ours.size(), before.size()) << node;
    for (const auto& [o, a] : before) {
      auto it = ours.find(o);
      if (it == ours.end()) {
        ADD_FAILURE() << node << ": the browser has no answer for " << o;
        continue;
      }
      auto later = after.find(o);
      // Without a later value to compare, or when the value did not change or is no number, the
      // browser must match the first walk exactly.
      if (later == after.end() || later->second.text == a.text || !a.numeric) {
        EXPECT_EQ(it->second, a.text) << o;
      } else if (a.ticks) {
        // The browser's text has whole seconds, so the ticks are cut to seconds too. With 12345
        // before and 12890 after, the text must lie between 123 and 128 seconds.
        const unsigned long s = ticks_seconds(it->second);
        EXPECT_GE(s, a.number / 100) << o;
        EXPECT_LE(s, later->second.number / 100) << o;
      } else {
        // The first walk gives the lower bound and the second the upper, which supposes a value
        // that rises in between.
        const unsigned long long v = std::strtoull(it->second.c_str(), nullptr, 10);
        EXPECT_GE(v, a.number) << o;
        EXPECT_LE(v, later->second.number) << o;
      }
    }
  }

  AgentNamespace ns;
  std::string device = device_name();
  std::unique_ptr<net_test::StackSession> s;
  std::unique_ptr<Browser> b;
  bool m_registered = false;
};

TEST_F(BrowserPeer, WalksShowWhatSnmpwalkShowsIncludingLongIdentifiers) {
  char caption[160] = {};
  GetWindowText(b->window(), caption, sizeof caption);
  // Only the start is compared, since the rest of the agent's description depends on the host.
  EXPECT_EQ(std::string(caption).rfind("Morvane OidBrows -- Linux", 0), 0u) << caption;
  expect_walk_as_snmpwalk("system", ".1.3.6.1.2.1.1");
  expect_walk_as_snmpwalk("interfaces", ".1.3.6.1.2.1.2");
  size_t longest = 0;
  expect_walk_as_snmpwalk("snmpModules", ".1.3.6.1.6.3", &longest);
  EXPECT_GE(longest, 40u) << "the long view's rows";
  // Pictures are taken only when the variable names a directory; nothing in this block is checked.
  if (const char* dir = std::getenv("OIDBROWS_SCREENSHOT_DIR")) {
    b->walk("ifEntry");
    b->choose(3);
    win::screenshot_png(std::string(dir) + "/oidbrows-walk.png");
    const HWND group = b->item(IDC_TREEGROUP);
    SetWindowText(GetDlgItem(group, TREEGROUP_EDIT), "ifIn*");
    SendMessage(group, WM_COMMAND, TREEGROUP_FIND, 0);
    SendMessage(group, WM_COMMAND, TREEGROUP_LISTBTN, 0);
    // The condition is never true, so this simply lets the program run for the full 100 ms before
    // the picture.
    b->run_until([] { return false; }, 100);
    win::screenshot_png(std::string(dir) + "/oidbrows-search.png");
  }
}

// A walk of the whole agent from "internet": the routes of an IPv6 network in inetCidrRouteTable have
// names of more than 48 sub-identifiers, which the walk steps past (the status line counts them), and
// it goes on through icmp, tcp and udp to the snmp group, where the user stops it.
TEST_F(BrowserPeer, AWalkOfInternetStepsPastLongNamesAndReachesTheSnmpGroup) {
  // nodad skips duplicate address detection, so the address and its route are usable at once.
  ASSERT_TRUE(run(ns.exec("ip -6 addr add fd00:79::1/64 dev " + device + " nodad")));
  const std::string routes = output_of(ns.exec("snmpwalk -v1 -On -c public " + std::string(LINUX_IP) + " .1.3.6.1.2.1.4.24.7"));
  // After column 7 come the address type 2 for IPv6, the length 16 and the first bytes of
  // fd00:79::, that is fd 00 00 79 or 253.0.0.121. Without this route the walk would have no long
  // names to step past.
  ASSERT_NE(routes.find(".1.3.6.1.2.1.4.24.7.1.7.2.16.253.0.0.121"), std::string::npos) << "the IPv6 route is served";
  win::msgbox_clear();
  b->command(IDC_CLEAR);
  SendMessage(b->item(IDC_TREEGROUP), TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("internet"));
  b->command(IDC_QUERY);
  // The objects the walk has shown so far, read line by line as they come.
  std::set<std::string> shown;
  // Kept outside the lambda so that each call goes on where the last one stopped and reads no line
  // twice.
  int read = 0;
  auto look = [&] {
    for (const int n = b->response_count(); read < n; ++read) {
      // A line without the separator, such as the Begin line, goes in whole, because substr then
      // runs to its end.
      const std::string line = b->response(read);
      shown.insert(line.substr(0, line.find("  \t")));
    }
    return shown.count("snmpInPkts.0") > 0;
  };
  // Stopped as soon as the snmp group shows: the host resources after it take snmpd long to read.
  ASSERT_TRUE(b->run_until([&] { return look() || b->query_ended(); }, 600000) && look())
      << read << " lines, the last " << b->response(read - 1);
  // The query need not be over when the command returns, so its end is waited for separately.
  b->command(IDC_STOP);
  ASSERT_TRUE(b->run_until([&] { return b->query_ended(); }, 120000))
      << b->response_count() << " lines, the last " << b->response(b->response_count() - 1);
  auto has = [&](const char* object) { return shown.count(object) > 0; };
  // In OID order: icmp, tcp, udp and snmp come after the route table, so their objects show that
  // the walk got past the long names.
  for (const char* object : {"ipForwarding.0", "icmpInMsgs.0", "tcpRtoAlgorithm.0", "udpInDatagrams.0", "snmpInPkts.0"})
    EXPECT_TRUE(has(object)) << object;
  // The streamed text is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(win::msgbox_records().empty()) << win::msgbox_records().front().text;
  EXPECT_EQ(b->text(IDC_WALK_STATUS).rfind("Skipped ", 0), 0u) << b->text(IDC_WALK_STATUS);
  if (const char* dir = std::getenv("OIDBROWS_SCREENSHOT_DIR")) win::screenshot_png(std::string(dir) + "/oidbrows-internet.png");
}

TEST_F(BrowserPeer, ALeafsQueryGivesItsInstancesAndStopsAtTheNodesEnd) {
  // sysLocation follows sysName directly in the agent, so a walk that missed the node's end would
  // show more than three lines.
  const auto lines = b->walk("sysName");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "sysName.0  \tpeerhost");
}

TEST_F(BrowserPeer, ASetOfSysContactIsReadBackAndTheAnswerCopied) {
  ASSERT_TRUE(OIDTOOLS_CALL(MIBTITLECOMMUNESET)(b->bar(), "private"));
  SendMessage(b->item(IDC_TREEGROUP), TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("sysContact"));
  EXPECT_EQ(b->text(IDC_OBJECT), "sysContact");
  EXPECT_TRUE(IsWindowEnabled(b->item(IDC_SET)));
  // Opening the node fills in the name without an instance; the set is made on the scalar's
  // instance .0.
  SetWindowText(b->item(IDC_OBJECT), "sysContact.0");
  SetWindowText(b->item(IDC_VALUE), "front desk");
  win::msgbox_clear();
  b->command(IDC_SET);
  // The message box marks the arrival of the reply, so the list is cleared before each command.
  ASSERT_TRUE(b->run_until([] { return !win::msgbox_records().empty(); }, 20000));
  EXPECT_EQ(win::msgbox_records()[0].text, "Successfully Set:  sysContact.0  to:  front desk");
  // Asked of the agent by snmpget, so the check does not depend on the browser's own display.
  EXPECT_EQ(ns.snmpget(".1.3.6.1.2.1.1.4.0"), "STRING: \"front desk\"");
  const auto lines = b->walk("sysContact");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "sysContact.0  \tfront desk");

  // A set whose name is not the chosen line's object is refused before anything is sent.
  b->choose(1);
  SetWindowText(b->item(IDC_OBJECT), "sysName.0");
  win::msgbox_clear();
  b->command(IDC_SET);
  // No waiting here, unlike for the other sets: the refusal has to be there when the command
  // returns.
  ASSERT_EQ(win::msgbox_records().size(), 1u);
  EXPECT_EQ(win::msgbox_records()[0].text, "The Mib Object Name is Unknown or Ambiguous.");
  EXPECT_EQ(ns.snmpget(".1.3.6.1.2.1.1.5.0"), "STRING: \"peerhost\"");

  // The agent refuses a set of an object its configuration fixes.
  SendMessage(b->item(IDC_TREEGROUP), TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("sysName"));
  SetWindowText(b->item(IDC_OBJECT), "sysName.0");
  SetWindowText(b->item(IDC_VALUE), "elsewhere");
  win::msgbox_clear();
  b->command(IDC_SET);
  ASSERT_TRUE(b->run_until([] { return !win::msgbox_records().empty(); }, 20000));
  // Error status 2 is noSuchName in SNMPv1.
  EXPECT_EQ(win::msgbox_records()[0].text, "SNMP set failure [2], OID unknown or invalid instance.");
  EXPECT_TRUE(IsWindowEnabled(b->item(IDC_SET)));

  b->walk("sysContact");
  b->choose(1);
  b->command(IDM_COPY);
  ASSERT_TRUE(OpenClipboard(0));
  HANDLE text = GetClipboardData(CF_TEXT);
  ASSERT_NE(text, 0);
  // The plain text holds the object's name alone; instance and value travel in the record read
  // back below.
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "sysContact");
  // The handle belongs to the clipboard, so it is unlocked but not freed.
  GlobalUnlock(text);
  CloseClipboard();
  OIDTOOLS_VIEWREC v{};
  ASSERT_TRUE(OIDTOOLS_CALL(MIBCLIPPASTEFROMBOARD)(0, &v));
  EXPECT_STREQ(v.mibRec.name, "sysContact");
  EXPECT_STREQ(v.szInstance, "0");
  EXPECT_STREQ(v.szValue, "front desk");
  // sysContact.0 is 1.3.6.1.2.1.1.4.0, nine sub-identifiers with the instance 0 at index 8.
  EXPECT_EQ(+v.mibRec.count, 9u);  // + reads the packed fields by value
  EXPECT_EQ(+v.mibRec.oid[8], 0u);
  EXPECT_EQ(+v.mibRec.type, MIB_TYPE_DISPLAYSTRING);
}

TEST_F(BrowserPeer, ATreeFileRestoresAgentNodeAndLinesAndTheViewPrints) {
  const auto lines = b->walk("system");
  win::filedlg_push_answer("C:\\WALK.TRE");
  b->command(IDM_SAVEAS);
  const std::string saved = win::test::read_file(s->host("c/walk.tre"));
  EXPECT_EQ(saved.rfind("C:\\WALK.TRE\r\n" + std::string(LINUX_IP) + "   public\r\nsystem\r\n", 0), 0u) << saved;
  // Lines, node, community and address are all changed before reopening, so that nothing can match
  // merely because it was left over.
  b->command(IDC_CLEAR);
  SendMessage(b->item(IDC_TREEGROUP), TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("ifTable"));
  OIDTOOLS_CALL(MIBTITLECOMMUNESET)(b->bar(), "other");
  // The user types another agent's address.
  const HWND typed = GetDlgItem(GetDlgItem(b->bar(), MIBTITLE_COMBO), 1001);
  SetWindowText(typed, "10.79.0.77");
  SendMessage(typed, WM_CHAR, VK_RETURN, 0);
  win::filedlg_push_answer("C:\\WALK.TRE");
  b->command(IDM_OPEN);
  EXPECT_EQ(b->responses(), lines);
  EXPECT_EQ(b->text(IDC_RESPONSE_COUNT), "0") << "the count is not restored";
  char community[64] = {};
  OIDTOOLS_CALL(MIBTITLECOMMUNEGET)(b->bar(), community);
  EXPECT_STREQ(community, "public");
  char edit[256] = {};
  GetWindowText(GetDlgItem(b->item(IDC_TREEGROUP), TREEGROUP_EDIT), edit, sizeof edit);
  EXPECT_EQ(std::string(edit), "system=1.3.6.1.2.1.1");
  EXPECT_EQ(b->walk("sysName").size(), 3u) << "the walk goes to the restored agent";
  // The walk of sysName changed the view, so the file is opened again and the print has the saved
  // lines.
  b->command(IDC_CLEAR);
  win::filedlg_push_answer("C:\\WALK.TRE");
  b->command(IDM_OPEN);

  const std::string pdf = s->host("c/oidbrows.pdf");
  win::printdlg_set_output(pdf);
  // The answer is queued before the command because the dialog is served while the command runs.
  win::printdlg_push_answer(true);
  b->command(IDM_PRINT);
  const std::string bytes = win::test::read_file(pdf);
  EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
  // The tree on the first page, the agent and the answers on the second.
  if (have("pdfinfo")) {
    // The line end in the pattern keeps a count such as 20 from matching.
    EXPECT_NE(output_of("pdfinfo " + pdf).find("Pages:           2\n"), std::string::npos);
  }
  if (const char* dir = std::getenv("OIDBROWS_SCREENSHOT_DIR"))
    std::filesystem::copy_file(pdf, std::string(dir) + "/oidbrows-print.pdf",
                               std::filesystem::copy_options::overwrite_existing);
}

TEST_F(BrowserPeer, ASilentAddressTurnsTheLightRedAndTheCaptionPlain) {
  ASSERT_TRUE(OIDTOOLS_CALL(MIBTITLEIPSET)(b->bar(), "10.79.0.77"));
  // Checked without waiting: the status changes within the call itself.
  EXPECT_EQ(b->bar_status(), "Calling...");
  ASSERT_TRUE(b->run_until([&] { return b->bar_status() == "Contact?"; }, 120000)) << b->bar_status();
  char caption[160] = {};
  GetWindowText(b->window(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Morvane OidBrows");
  char community[64] = {};
  OIDTOOLS_CALL(MIBTITLECOMMUNEGET)(b->bar(), community);
  EXPECT_STREQ(community, "public") << "the community shown is the one in use";
  if (const char* dir = std::getenv("OIDBROWS_SCREENSHOT_DIR"))
    win::screenshot_png(std::string(dir) + "/oidbrows-no-contact.png");
  // Going back to the agent shows that the lost contact is not final.
  ASSERT_TRUE(OIDTOOLS_CALL(MIBTITLEIPSET)(b->bar(), LINUX_IP));
  EXPECT_TRUE(b->run_until([&] { return b->bar_status() == "Contact"; }, 30000));
}

TEST_F(BrowserPeer, AWrongCommunityThatTheDefaultRepairsIsShownAndUsed) {
  ASSERT_TRUE(OIDTOOLS_CALL(MIBTITLECOMMUNESET)(b->bar(), "wrong"));
  // Both must hold in the same pass: the bar shows "public" again and is in contact.
  ASSERT_TRUE(b->run_until([&] {
    char c[64] = {};
    OIDTOOLS_CALL(MIBTITLECOMMUNEGET)(b->bar(), c);
    return std::string(c) == "public" && b->bar_status() == "Contact";
  }, 60000)) << b->bar_status();
  EXPECT_EQ(b->walk("sysName").size(), 3u) << "the walk uses the community the bar shows";
}

}  // namespace

// The MIB windows against net-snmp's snmpd in a namespace over TAP: the System Group window probes
// the agent and shows its system group, every group window opened from its menu shows what snmpget
// and snmpwalk read, and the SETs the agent accepts are read back with snmpget.
#include <algorithm>
#include <sstream>

#include "mib2win.h"
#include "mib_peer.h"
#include "prompt_ids.h"

namespace {

using namespace mib_test;

using Mib2winPeer = MibPeer;

TEST_F(Mib2winPeer, TheSystemGroupShowsTheAgentsSystemGroup) {
  HWND sys = open_system();
  ASSERT_NE(sys, 0);
  ASSERT_TRUE(probed(sys)) << field(sys, 3) << "|" << field(sys, 12) << "|" << ns.snmpget(".1.3.6.1.2.1.1.4.0") << "|"
                           << ns.snmpget(".1.3.6.1.2.1.1.5.0") << "|" << ns.snmpget(".1.3.6.1.2.1.1.6.0") << "|"
                           << ns.snmpget(".1.3.6.1.2.1.1.7.0");
  std::string oid = agent(".1.3.6.1.2.1.1.2.0");
  if (!oid.empty() && oid[0] == '.') oid.erase(0, 1);
  EXPECT_EQ(field(sys, 1), oid);
  EXPECT_EQ(field(sys, 9), agent(".1.3.6.1.2.1.1.4.0").substr(0, 44));
  EXPECT_EQ(field(sys, 12), agent(".1.3.6.1.2.1.1.5.0").substr(0, 44));
  EXPECT_EQ(field(sys, 15), agent(".1.3.6.1.2.1.1.6.0").substr(0, 44));
  EXPECT_EQ(field(sys, 18), "Transport, Application  ");
  EXPECT_NE(field(sys, 3).find(" days "), std::string::npos);
  shot(sys, "system-group");
}

TEST_F(Mib2winPeer, EveryGroupWindowShowsWhatTheAgentHolds) {
  HWND sys = open_system();
  ASSERT_NE(sys, 0);
  ASSERT_TRUE(probed(sys));
  struct Case {
    WORD item;
    const char* cls;
    const char* shot;
    int field;        // a field that fills once the window has read the agent
    std::string want;  // what it shows then; empty: any text
  };
  const std::string ttl = agent(".1.3.6.1.2.1.4.2.0");
  const std::string lo = agent(".1.3.6.1.2.1.2.2.1.2.1");
  const Case cases[] = {
      {MIB2WIN_CMD_INTERFACE, "ifgroup", "interface-group", 200, lo},
      {MIB2WIN_CMD_IP, "ipgroup", "ip-group", 240, ttl},
      {MIB2WIN_CMD_ICMP, "ICMPGroup", "icmp-group", 205, ""},
      {MIB2WIN_CMD_TCP, "tcpgroup", "tcp-group", 207, agent(".1.3.6.1.2.1.6.4.0")},
      {MIB2WIN_CMD_UDP, "udpGroup", "udp-group", 201, ""},
      {MIB2WIN_CMD_SNMP, "SNMP screen", "snmp-group", 254, agent(".1.3.6.1.2.1.11.30.0") == "1" ? "Enabled" : "Disabled"},
      {MIB2WIN_CMD_IPADDR, "ipaddressTable", "ip-address-table", 202, ""},
      {MIB2WIN_CMD_NETTOMEDIA, "NettoMedia", "net-to-media", 0, ""},
      {MIB2WIN_CMD_ROUTE, "ipRoutGroup", "ip-routing-table", 201, ""},
      {MIB2WIN_CMD_AT, "addressTrn", "address-translation", 204, ""},
  };
  // snmpd has no EGP group: its item stays grayed.
  HMENU menu = static_cast<HMENU>(GetWindowWord(sys, 4));
  ASSERT_NE(menu, 0);
  EXPECT_TRUE(GetMenuState(menu, MIB2WIN_CMD_EGP, MF_BYCOMMAND) & MF_GRAYED);
  for (const Case& c : cases) EXPECT_FALSE(GetMenuState(menu, c.item, MF_BYCOMMAND) & MF_GRAYED) << c.item;
  EXPECT_EQ(GetWindowWord(sys, 8), 2) << "a MIB-II agent";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    net_test::boxes().clear();
    HWND w = open_item(sys, c.item, c.cls);
    ASSERT_NE(w, 0);
    EXPECT_TRUE(IsWindowVisible(w));
    if (!c.field) {
      EXPECT_TRUE(run_until([&] { return SendDlgItemMessage(w, 205, LB_GETCOUNT, 0, 0) > 0; }, 20000));
    } else {
      EXPECT_TRUE(run_until([&] { return !field(w, c.field).empty() && field(w, c.field) != " " &&
                                         (c.want.empty() || field(w, c.field) == c.want); }, 20000))
          << "'" << field(w, c.field) << "' want '" << c.want << "'";
    }
    run_until([] { return false; }, 1500);
    EXPECT_TRUE(win::msgbox_records().empty()) << win::msgbox_records().back().text;
    win::msgbox_clear();
    shot(w, c.shot);
    DestroyWindow(w);
  }
}

}  // namespace

namespace {

using namespace mib_test;

class Mib2winSets : public Mib2winPeer {
 protected:
  // The user answers the next prompt with `text` (OK).
  static void answer_prompt(const std::string& text) {
    win::dialog_push_script([text](HWND dlg) {
      HWND edit = GetDlgItem(dlg, PROMPT_ID_EDIT);
      SetWindowText(edit, text.c_str());
      SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
  }
};

TEST_F(Mib2winSets, TheSystemTextsAreSetAndReadBack) {
  HWND sys = open_system();
  ASSERT_NE(sys, 0);
  ASSERT_TRUE(probed(sys));
  struct Case {
    int button, field;
    const char* oid;
    std::string text;
  };
  const Case cases[] = {{10, 9, ".1.3.6.1.2.1.1.4.0", "ops desk, room 12"},
                        {13, 12, ".1.3.6.1.2.1.1.5.0", "hub-lab-7"},
                        {16, 15, ".1.3.6.1.2.1.1.6.0", std::string(45, 'L')}};
  for (const Case& c : cases) {
    answer_prompt(c.text);
    SendMessage(sys, WM_COMMAND, c.button, 0);
    EXPECT_TRUE(run_until([&] { return field(sys, c.field) == c.text; }, 20000)) << field(sys, c.field);
    EXPECT_EQ(agent(c.oid), c.text);
  }
  EXPECT_TRUE(win::msgbox_records().empty());
}

TEST_F(Mib2winSets, TwoWindowsEditingAtOnceKeepTheirOwnText) {
  HWND a = open_system(), b = open_system();
  ASSERT_TRUE(probed(a));
  ASSERT_TRUE(probed(b));
  // The second window edits the same text while the first window's SET is on its way: each shows
  // the text it set when its own SET is answered.
  answer_prompt("first contact");
  SendMessage(a, WM_COMMAND, 10, 0);
  answer_prompt("second contact");
  SendMessage(b, WM_COMMAND, 10, 0);
  EXPECT_TRUE(run_until([&] { return field(a, 9) == "first contact" && field(b, 9) == "second contact"; }, 20000))
      << field(a, 9) << "|" << field(b, 9);
  EXPECT_EQ(agent(".1.3.6.1.2.1.1.4.0"), "second contact");
}

TEST_F(Mib2winSets, TimeToLiveAndAuthenticationTrapsAreSetAndReadBack) {
  HWND sys = open_system();
  ASSERT_TRUE(probed(sys));
  SendMessage(sys, WM_COMMAND, MIB2WIN_CMD_IP, 0);
  HWND ip = FindWindow("ipgroup", nullptr);
  ASSERT_NE(ip, 0);
  ASSERT_TRUE(run_until([&] { return field(ip, 240) == agent(".1.3.6.1.2.1.4.2.0"); }, 20000));
  // A refused answer reopens the prompt; the second answer is sent. snmpd refuses ipDefaultTTL
  // (genErr): "Set Failed." and the agent keeps its value.
  const std::string before = agent(".1.3.6.1.2.1.4.2.0");
  answer_prompt("256");
  answer_prompt("77");
  SendMessage(ip, WM_COMMAND, 301, 0);
  EXPECT_TRUE(run_until([&] { return win::msgbox_records().size() == 2; }, 20000));
  ASSERT_EQ(win::msgbox_records().size(), 2u);
  EXPECT_EQ(win::msgbox_records()[0].text, "Must be integer between 0 - 255!!!");
  EXPECT_EQ(win::msgbox_records()[1].text, "Set Failed.");
  EXPECT_EQ(agent(".1.3.6.1.2.1.4.2.0"), before);
  win::msgbox_clear();

  SendMessage(sys, WM_COMMAND, MIB2WIN_CMD_SNMP, 0);
  HWND snmp = FindWindow("SNMP screen", nullptr);
  ASSERT_NE(snmp, 0);
  const std::string first = agent(".1.3.6.1.2.1.11.30.0");
  ASSERT_TRUE(run_until([&] { return field(snmp, 254) == (first == "1" ? "Enabled" : "Disabled"); }, 20000));
  for (const char* want : {first == "1" ? "2" : "1", first.c_str()}) {
    win::msgbox_push_answer(IDOK);
    SendMessage(snmp, WM_COMMAND, 254, 0);
    EXPECT_EQ(field(snmp, 254), std::string(want) == "1" ? "Enabled" : "Disabled") << "shown before the reply";
    EXPECT_TRUE(run_until([&] { return agent(".1.3.6.1.2.1.11.30.0") == want; }, 20000)) << want;
  }
}

TEST_F(Mib2winSets, InterfacesWithSparseIndexesAndIndexesAbove255AreReached) {
  ASSERT_TRUE(ns.add_veth("mibv0", "mibv1"));
  const long v1 = ns.ifindex("mibv1");
  ASSERT_GT(v1, 0);
  // The last row: an interface of the test's own with an index above 255 and above the TAP's, which
  // lies far above the others on a machine that has made many links, and low on a fresh one.
  const long high = std::max(ns.ifindex(device), 255L) + 1;
  ASSERT_TRUE(peer_agent::run(ns.exec("ip link add name mibhi index " + std::to_string(high) +
                                      " type veth peer name mibhj")));
  ASSERT_EQ(ns.ifindex("mibhi"), high);
  ASSERT_GT(interfaces_known(), 0);
  HWND sys = open_system();
  ASSERT_TRUE(probed(sys));
  SendMessage(sys, WM_COMMAND, MIB2WIN_CMD_INTERFACE, 0);
  HWND w = FindWindow("ifgroup", nullptr);
  ASSERT_NE(w, 0);
  ASSERT_TRUE(run_until([&] { return field(w, 239) == agent(".1.3.6.1.2.1.2.1.0") && field(w, 200) != " "; }, 20000));
  // Row by row in table order until the veth's row.
  const int rows = std::stoi(field(w, 239));
  int found = 1;
  for (int p = 2; p <= rows && field(w, 200) != "mibv1"; ++p) {
    const std::string shown = field(w, 237);
    SendMessage(w, WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_TRUE(run_until([&] { return field(w, 237) != shown; }, 20000)) << "row " << p;
    found = p;
  }
  ASSERT_EQ(field(w, 200), "mibv1");
  SendMessage(w, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_TRUE(run_until([&] { return field(w, 200) == "mibhi"; }, 20000)) << "the last row: index " << high;
  EXPECT_EQ(field(w, 237), std::to_string(high));
  SendMessage(w, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(found, 0));
  ASSERT_TRUE(run_until([&] { return field(w, 200) == "mibv1"; }, 20000)) << field(w, 200);
  EXPECT_EQ(field(w, 237), std::to_string(v1));
  EXPECT_EQ(agent(".1.3.6.1.2.1.2.2.1.7." + std::to_string(v1)), "2") << "made down";
  // "Disable" answered with Cancel sends nothing.
  win::msgbox_push_answer(IDCANCEL);
  SendMessage(w, WM_COMMAND, 502, 0);
  ASSERT_EQ(win::msgbox_records().size(), 1u);
  EXPECT_EQ(win::msgbox_records()[0].caption, "Admin. Status");
  run_until([] { return false; }, 2000);
  EXPECT_EQ(win::msgbox_records().size(), 1u) << "no SET, so no answer and no box";
}

// The agent is stopped and started again.
class Mib2winRestarts : public Mib2winPeer {
 protected:
  bool start_peer() override { return ns.adopt(device) && agent_up.start(ns, std::string(peer_agent::LINUX_IP) + ":161"); }
  OwnAgent agent_up;
};

// The SNMP Group window keeps polling through failures: an agent that stops answering gives one box
// for the whole run of failed polls, and the next good reply re-arms it for the next run.
TEST_F(Mib2winRestarts, TheSnmpGroupShowsOneBoxPerRunOfFailures) {
  HWND sys = open_system();
  ASSERT_TRUE(probed(sys));
  SendMessage(sys, WM_COMMAND, MIB2WIN_CMD_SNMP, 0);
  HWND snmp = FindWindow("SNMP screen", nullptr);
  ASSERT_NE(snmp, 0);
  // The System Group window would show its own box (and stop); the group window lives on without it.
  DestroyWindow(sys);
  ASSERT_TRUE(run_until([&] { return field(snmp, 203).find_first_of("0123456789") != std::string::npos; }, 20000));
  win::msgbox_clear();
  // Datagrams to the agent's closed port, as the namespace's UDP counters count them.
  auto no_ports = [&] {
    const std::string t = peer_agent::output_of(ns.exec("cat /proc/net/snmp"));
    const size_t head = t.find("Udp: "), values = t.find("Udp: ", head + 1);
    if (head == std::string::npos || values == std::string::npos) return -1L;
    std::istringstream names(t.substr(head + 5, t.find('\n', head) - head - 5)), numbers(t.substr(values + 5));
    for (std::string name; names >> name;) {
      long v = 0;
      numbers >> v;
      if (name == "NoPorts") return v;
    }
    return -1L;
  };
  for (size_t run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    agent_up.stop();
    const long before = no_ports();
    ASSERT_GE(before, 0);
    // Three polls fail (two requests each, three transmissions a request).
    int look = 0;
    bool failed = false;
    ASSERT_TRUE(run_until([&] { return failed = failed || (++look % 50 == 0 && no_ports() >= before + 18); }, 240000))
        << no_ports() - before;
    ASSERT_TRUE(run_until([&] { return win::msgbox_records().size() >= run; }, 20000));
    EXPECT_EQ(win::msgbox_records().size(), run);
    EXPECT_EQ(win::msgbox_records().back().text, "Device not responding.");
    // The agent answers again: the window shows its counters and is re-armed.
    ASSERT_TRUE(agent_up.start(ns, std::string(peer_agent::LINUX_IP) + ":161"));
    const std::string shown = field(snmp, 203);
    ASSERT_TRUE(run_until([&] { return field(snmp, 203) != shown; }, 60000));
  }
  EXPECT_EQ(win::msgbox_records().size(), 2u);
  SendMessage(snmp, WM_COMMAND, 256, 0);
  EXPECT_FALSE(IsWindow(snmp));
}

}  // namespace

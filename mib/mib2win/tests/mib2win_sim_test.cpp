// The MIB windows against agents snmpd does not give: snmpsim serving a recording written by the test
// (a MIB-I agent, an EGP router, odd values), and a namespace where nothing answers at all. Over the
// whole road: TAP, the stack, SNMPIF. Needs root and snmpsim.
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "mib_peer.h"
#include "mib_recording.h"
#include "prompt_ids.h"

namespace {

using namespace mib_test;

constexpr const char* SIM_COMMUNITY = "mibsim";

class MibSim : public SnmpsimPeer {
 protected:
  MibSim() { community = SIM_COMMUNITY; }

  // snmpsim serving the agent; true once it answers.
  bool serve(const Agent& a) {
    const std::string file = sim.dir() + "/data/" + SIM_COMMUNITY + ".snmprec";
    net_test::write_host_file(file, recording(a));
    ::chmod(file.c_str(), 0644);
    return sim.start_snmpsim(SIM_COMMUNITY, ".1.3.6.1.2.1.1.1.0");
  }
  // The System Group window of the agent, served by snmpsim, once its probes are done; 0 when not.
  HWND probed_system(const Agent& a) {
    if (!serve(a)) return 0;
    HWND sys = open_system();
    return sys && probed(sys) ? sys : 0;
  }
  // The value snmpget reads from the recorded agent, without its type.
  std::string sim_get(const std::string& oid) const {
    std::string v = peer_agent::output_of(sim.exec(std::string("snmpget -v1 -On -Oqv -c ") + SIM_COMMUNITY + " " +
                                                   peer_agent::LINUX_IP + " " + oid));
    while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
    return v;
  }
  std::vector<std::string> list_lines(HWND w, int id) const {
    std::vector<std::string> out;
    const LRESULT n = SendDlgItemMessage(w, id, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char line[320] = {};
      SendDlgItemMessage(w, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
      out.push_back(line);
    }
    return out;
  }
  // Lets replies and timers run a while (for what must not happen).
  void idle(DWORD ms) {
    run_until([] { return false; }, ms);
  }
  // A value text that shows nothing (the forms' value texts start as one blank).
  static bool blank(const std::string& s) { return s.empty() || s == " "; }
};

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) out.push_back(f);
  return out;
}

TEST_F(MibSim, AMibOneAgentShowsItsTextsAsNotAvailableAndKeepsThemReadOnly) {
  Agent a;
  a.mib2 = false;
  HWND sys = probed_system(a);
  ASSERT_NE(sys, 0);
  EXPECT_EQ(GetWindowWord(sys, 8), 1) << "a MIB-I agent";
  EXPECT_EQ(field(sys, 1), SYS_OBJECT);
  EXPECT_EQ(field(sys, 3), "2 days 03:04:05.06");
  for (int id : {9, 12, 15, 18}) EXPECT_EQ(field(sys, id), "Not avail. in device") << id;
  EXPECT_TRUE(win::msgbox_records().empty()) << "noSuchName on the texts is no failure";
  shot(sys, "system-group-mib1");
  HMENU menu = static_cast<HMENU>(GetWindowWord(sys, 4));
  ASSERT_NE(menu, 0);
  // The Net To Media and SNMP probes answered, yet a MIB-I agent keeps both items grayed; the agent
  // has no EGP group, no address translation and no routing table.
  for (WORD item : {MIB2WIN_CMD_NETTOMEDIA, MIB2WIN_CMD_SNMP, MIB2WIN_CMD_EGP, MIB2WIN_CMD_AT, MIB2WIN_CMD_ROUTE})
    EXPECT_TRUE(GetMenuState(menu, item, MF_BYCOMMAND) & MF_GRAYED) << item;
  for (WORD item : {MIB2WIN_CMD_INTERFACE, MIB2WIN_CMD_IP, MIB2WIN_CMD_ICMP, MIB2WIN_CMD_TCP, MIB2WIN_CMD_UDP,
                    MIB2WIN_CMD_IPADDR})
    EXPECT_FALSE(GetMenuState(menu, item, MF_BYCOMMAND) & MF_GRAYED) << item;

  // The edit buttons open no prompt.
  win::dialog_set_handler([](HWND dlg) { SendMessage(dlg, WM_COMMAND, IDCANCEL, 0); });
  for (int button : {10, 13, 16}) SendMessage(sys, WM_COMMAND, button, 0);
  EXPECT_TRUE(win::dialog_records().empty());
  win::dialog_scripts_clear();

  // The SNMP Group window is for MIB-II agents only.
  SendMessage(sys, WM_COMMAND, MIB2WIN_CMD_SNMP, 0);
  EXPECT_EQ(FindWindow("SNMP screen", nullptr), 0);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Can't create window."});
  win::msgbox_clear();

  // Group windows opened at level 1 read the MIB-I library and show what MIB-I lacks as not available.
  HWND iface = open_item(sys, MIB2WIN_CMD_INTERFACE, "ifgroup");
  ASSERT_NE(iface, 0);
  ASSERT_TRUE(run_until([&] { return field(iface, 200) == "lo"; }, 20000)) << field(iface, 200);
  EXPECT_EQ(field(iface, 220), "Not avail. in device");
  EXPECT_EQ(field(iface, 218), "1010");
  HWND tcp = open_item(sys, MIB2WIN_CMD_TCP, "tcpgroup");
  ASSERT_NE(tcp, 0);
  ASSERT_TRUE(run_until([&] { return field(tcp, 205) == "120000"; }, 20000)) << field(tcp, 205);
  EXPECT_EQ(field(tcp, 225), "Not avail. in device");
  EXPECT_EQ(field(tcp, 227), "Not avail. in device");
  EXPECT_TRUE(win::msgbox_records().empty()) << box_texts().front();
}

Agent egp_router() {
  Agent a;
  a.egp = true;
  a.egp_as = 65010;
  a.egp_counters = {1200, 3, 1190, 1};
  a.neighbours = {
      {{10, 1, 1, 1}, 4, 65001, 500, 2, 498, 1, 7, 6, 3, 1, 30, 120, 1, 1, true},
      {{10, 1, 1, 2}, 6, 65002, 40, 0, 41, 0, 0, 0, 1, 1, 60, 180, 2, 2, false},
      {{192, 168, 7, 9}, 2, 65123, 123456, 9, 76543, 8, 5, 4, 12, 11, 15, 60, 1, 2, true},
  };
  return a;
}

TEST_F(MibSim, TheEgpWindowListsTheNeighboursAndItsDetailWindowShowsAndTriggersOne) {
  const Agent a = egp_router();
  HWND sys = probed_system(a);
  ASSERT_NE(sys, 0);
  HMENU menu = static_cast<HMENU>(GetWindowWord(sys, 4));
  ASSERT_FALSE(GetMenuState(menu, MIB2WIN_CMD_EGP, MF_BYCOMMAND) & MF_GRAYED);
  HWND egp = open_item(sys, MIB2WIN_CMD_EGP, "egpgroup");
  ASSERT_NE(egp, 0);
  ASSERT_TRUE(run_until([&] { return list_lines(egp, 215).size() == a.neighbours.size() && field(egp, 213) == "65010"; },
                        20000))
      << list_lines(egp, 215).size() << " '" << field(egp, 213) << "'";
  for (int k = 0; k < 4; ++k) EXPECT_EQ(field(egp, 205 + 2 * k), std::to_string(a.egp_counters[k])) << k;
  // Address, State, InErrs, OutErrs, in table order.
  const std::vector<std::vector<std::string>> want = {
      {"10.1.1.1", "Up", "2", "1"}, {"10.1.1.2", "NoNeighbor", "0", "0"}, {"192.168.7.9", "Acquisition", "9", "8"}};
  const auto lines = list_lines(egp, 215);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(fields_of(lines[i]), want[i]) << lines[i];
  idle(1500);
  EXPECT_TRUE(win::msgbox_records().empty()) << box_texts().front();
  shot(egp, "egp-group");

  // "Detail" without a selected line.
  SendMessage(egp, WM_COMMAND, 203, 0);
  ASSERT_EQ(win::msgbox_records().size(), 1u);
  EXPECT_EQ(win::msgbox_records()[0].text, "Select Item First");
  EXPECT_EQ(other_window("egpgroup", egp), 0);
  win::msgbox_clear();

  // A double click on a line opens its detail window too.
  SendDlgItemMessage(egp, 215, LB_SETCURSEL, 1, 0);
  SendMessage(egp, WM_COMMAND, 215, MAKELPARAM(GetDlgItem(egp, 215), LBN_DBLCLK));
  HWND clicked = other_window("egpgroup", egp);
  ASSERT_NE(clicked, 0);
  EXPECT_TRUE(run_until([&] { return list_lines(clicked, 215).size() == 1; }, 20000));
  EXPECT_EQ(fields_of(list_lines(clicked, 215).at(0)).at(0), "10.1.1.2");
  DestroyWindow(clicked);

  struct Case {
    int line;
    std::vector<std::string> shown;  // every column, in heading order
    const char* trigger;             // the button before the toggle
    bool refused;
  };
  const Case cases[] = {
      {2, {"192.168.7.9", "Acquisition", "9", "8", "65123", "123456", "76543", "5", "4", "12", "11", "15", "60",
           "Active"},
       "Stop", false},
      {0, {"10.1.1.1", "Up", "2", "1", "65001", "500", "498", "7", "6", "3", "1", "30", "120", "Active"}, "Start", false},
      {1, {"10.1.1.2", "NoNeighbor", "0", "0", "65002", "40", "41", "0", "0", "1", "1", "60", "180", "Passive"}, "Stop",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SendDlgItemMessage(egp, 215, LB_SETCURSEL, static_cast<WPARAM>(c.line), 0);
    SendMessage(egp, WM_COMMAND, 203, 0);
    HWND detail = other_window("egpgroup", egp);
    ASSERT_NE(detail, 0);
    EXPECT_EQ(GetWindow(detail, GW_OWNER), egp);
    char caption[80] = {};
    GetWindowText(detail, caption, sizeof caption);
    EXPECT_STREQ(caption, "EGP Group Neighbor Table Detail");
    ASSERT_TRUE(run_until([&] { return list_lines(detail, 215).size() == 1 && !field(detail, 241).empty(); }, 20000));
    EXPECT_EQ(fields_of(list_lines(detail, 215)[0]), c.shown) << list_lines(detail, 215)[0];
    EXPECT_EQ(field(detail, 242), "Event Trigger :  ");
    EXPECT_EQ(field(detail, 241), c.trigger);
    if (c.line == 2) shot(detail, "egp-neighbour-detail");

    // The toggle: the new state shows when the SET is sent; the agent keeps it, or refuses it and the
    // old state shows again.
    const std::string oid = ".1.3.6.1.2.1.8.5.1.15." + c.shown[0];
    const std::string before = sim_get(oid);
    const std::string flipped = c.trigger == std::string("Start") ? "Stop" : "Start";
    win::msgbox_push_answer(IDOK);
    SendMessage(detail, WM_COMMAND, 241, 0);
    ASSERT_GE(win::msgbox_records().size(), 1u);
    EXPECT_EQ(win::msgbox_records()[0].text, "Toggle EGP Event Trigger?");
    EXPECT_EQ(win::msgbox_records()[0].caption, "EGP Group Event Trigger");
    EXPECT_EQ(field(detail, 241), flipped);
    if (c.refused) {
      ASSERT_TRUE(run_until([&] { return win::msgbox_records().size() == 2; }, 20000));
      EXPECT_EQ(win::msgbox_records()[1].text, "Set Failed.");
      EXPECT_EQ(sim_get(oid), before);
      EXPECT_EQ(field(detail, 241), c.trigger) << "the agent's own again";
    } else {
      EXPECT_TRUE(run_until([&] { return sim_get(oid) == (flipped == "Start" ? "1" : "2"); }, 20000)) << sim_get(oid);
      idle(500);
      EXPECT_EQ(win::msgbox_records().size(), 1u) << box_texts().back();
    }
    win::msgbox_clear();
    // Cancel on the toggle sends nothing.
    win::msgbox_push_answer(IDCANCEL);
    SendMessage(detail, WM_COMMAND, 241, 0);
    EXPECT_EQ(field(detail, 241), c.refused ? c.trigger : flipped);
    win::msgbox_clear();
    SendMessage(detail, WM_COMMAND, 202, 0);
    EXPECT_FALSE(IsWindow(detail));
  }
}

TEST_F(MibSim, AnEgpGroupWithoutNeighboursListsNothing) {
  Agent a;
  a.egp = true;
  a.egp_as = 7;
  HWND sys = probed_system(a);
  ASSERT_NE(sys, 0);
  HWND egp = open_item(sys, MIB2WIN_CMD_EGP, "egpgroup");
  ASSERT_NE(egp, 0);
  ASSERT_TRUE(run_until([&] { return field(egp, 213) == "7"; }, 20000)) << field(egp, 213);
  idle(3000);
  EXPECT_TRUE(list_lines(egp, 215).empty());
  EXPECT_TRUE(win::msgbox_records().empty()) << box_texts().front();
  SendMessage(egp, WM_COMMAND, 203, 0);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Select Item First"});
  EXPECT_EQ(other_window("egpgroup", egp), 0);
}

TEST_F(MibSim, ARetransmissionAlgorithmOutsideOneToFourIsAnIllegalValue) {
  Agent a;
  a.tcp_rto = 5;
  HWND sys = probed_system(a);
  ASSERT_NE(sys, 0);
  HWND tcp = open_item(sys, MIB2WIN_CMD_TCP, "tcpgroup");
  ASSERT_NE(tcp, 0);
  ASSERT_TRUE(run_until([&] { return field(tcp, 205) == "120000"; }, 20000)) << field(tcp, 205);
  EXPECT_EQ(field(tcp, 201), "Illegal Value");
  EXPECT_EQ(field(tcp, 207), "-1") << "tcpMaxConn is signed";
  EXPECT_EQ(field(tcp, 225), "14");
  idle(1000);
  EXPECT_TRUE(win::msgbox_records().empty()) << box_texts().front();
}

TEST_F(MibSim, AnAddressTranslationRowOnAnUnknownInterfaceIsMarkedAndTheWalkEnds) {
  Agent a;
  a.interfaces = {{1, "lo"}, {5, "far0"}};  // sparse: 5 is an interface though ifNumber is 2
  a.at = {{1, {0x02, 0, 0, 0, 0, 0x01}, {10, 0, 0, 1}},
          {5, {0x02, 0, 0, 0, 0, 0x02}, {10, 0, 0, 2}},
          {9, {0x02, 0, 0, 0, 0, 0x09}, {10, 0, 0, 9}}};  // no interface 9
  HWND sys = probed_system(a);
  ASSERT_NE(sys, 0);
  HWND at = open_item(sys, MIB2WIN_CMD_AT, "addressTrn");
  ASSERT_NE(at, 0);
  struct Row {
    const char *descr, *mac, *ip;
  };
  const Row rows[] = {{"lo", "02-00-00-00-00-01", "10.0.0.1"},
                      {"far0", "02-00-00-00-00-02", "10.0.0.2"},
                      {"INVALID INTERFACE", "02-00-00-00-00-09", "10.0.0.9"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ip);
    if (&r != rows) {
      ASSERT_TRUE(IsWindowEnabled(GetDlgItem(at, 206)));
      SendMessage(at, WM_COMMAND, 206, 0);
    }
    ASSERT_TRUE(run_until([&] { return field(at, 204) == r.ip && field(at, 200) == r.descr; }, 20000))
        << field(at, 204) << " " << field(at, 200);
    EXPECT_EQ(field(at, 203), r.mac);
  }
  // The walk went on past the last row and ended: "Next" disabled, no box, the last row kept.
  ASSERT_TRUE(run_until([&] { return !IsWindowEnabled(GetDlgItem(at, 206)); }, 20000));
  idle(3000);
  EXPECT_TRUE(win::msgbox_records().empty()) << box_texts().front();
  EXPECT_EQ(field(at, 204), "10.0.0.9");
  EXPECT_EQ(field(at, 200), "INVALID INTERFACE");
  // "Restart" reads ifNumber again and starts at the first row.
  SendMessage(at, WM_COMMAND, 205, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(at, 206)));
  EXPECT_TRUE(run_until([&] { return field(at, 204) == "10.0.0.1" && field(at, 200) == "lo"; }, 20000));
}

TEST_F(MibSim, AnAgentWithoutInterfacesShowsNoAddressRows) {
  Agent a;
  a.interfaces = {};
  a.addresses = {{10, 0, 0, 1}, {10, 0, 0, 2}};  // more addresses than interfaces
  HWND sys = probed_system(a);
  ASSERT_NE(sys, 0);
  HWND addr = open_item(sys, MIB2WIN_CMD_IPADDR, "ipaddressTable");
  ASSERT_NE(addr, 0);
  HWND iface = open_item(sys, MIB2WIN_CMD_INTERFACE, "ifgroup");
  ASSERT_NE(iface, 0);
  ASSERT_TRUE(run_until([&] { return field(iface, 239) == "0"; }, 20000)) << field(iface, 239);
  idle(5000);
  EXPECT_TRUE(blank(field(addr, 202))) << field(addr, 202);
  EXPECT_TRUE(blank(field(addr, 209))) << field(addr, 209);
  SendMessage(addr, WM_COMMAND, 211, 0);
  SendMessage(iface, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessage(iface, WM_VSCROLL, SB_BOTTOM, 0);
  idle(3000);
  EXPECT_TRUE(blank(field(addr, 202))) << field(addr, 202);
  EXPECT_TRUE(blank(field(iface, 200))) << field(iface, 200);
  EXPECT_TRUE(blank(field(iface, 237))) << field(iface, 237);
  EXPECT_TRUE(win::msgbox_records().empty()) << box_texts().front();
}

// Nothing listens in the agent's namespace (its port answers unreachable): every request goes unanswered.
class NoAgent : public MibSim {
 protected:
  std::string skip_why() const override { return peer_agent::skip_reason(); }
};

TEST_F(NoAgent, TheWindowsSayTheDeviceIsNotRespondingOnceAndStopPolling) {
  HWND sys = open_system();
  ASSERT_NE(sys, 0);
  ASSERT_TRUE(run_until([&] { return !win::msgbox_records().empty(); }, 120000)) << "no failure shown";
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Device not responding."});
  HMENU menu = static_cast<HMENU>(GetWindowWord(sys, 4));
  for (WORD item : {MIB2WIN_CMD_INTERFACE, MIB2WIN_CMD_IP, MIB2WIN_CMD_EGP, MIB2WIN_CMD_SNMP})
    EXPECT_TRUE(GetMenuState(menu, item, MF_BYCOMMAND) & MF_GRAYED) << item;
  for (int id : {1, 3, 9, 12, 15, 18}) EXPECT_TRUE(blank(field(sys, id))) << id << " " << field(sys, id);
  win::msgbox_clear();
  // A group window opened before the level is known (0): the IP Group reads the MIB-I library.
  HWND ip = open_item(sys, MIB2WIN_CMD_IP, "ipgroup");
  ASSERT_NE(ip, 0);
  ASSERT_TRUE(run_until([&] { return !win::msgbox_records().empty(); }, 120000)) << "no failure shown";
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Device not responding."});
  // Both windows stopped: the timers send nothing more, so no further box comes.
  idle(30000);
  EXPECT_EQ(win::msgbox_records().size(), 1u) << box_texts().back();
  win::msgbox_clear();
  // A window that needs the level to choose its library does not open with level 0.
  SendMessage(sys, WM_COMMAND, MIB2WIN_CMD_TCP, 0);
  EXPECT_EQ(FindWindow("tcpgroup", nullptr), 0);
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"Load(resource)Library call failed!", "Can't create window."}));
  EXPECT_TRUE(blank(field(ip, 240))) << field(ip, 240);
  SendMessage(ip, WM_COMMAND, 242, 0);
  SendMessage(sys, WM_COMMAND, 5, 0);
  EXPECT_FALSE(IsWindow(ip));
  EXPECT_FALSE(IsWindow(sys));
}

// An address on the agent's network that nobody has: not even ARP is answered.
TEST_F(NoAgent, AnAddressNobodyHasGivesOneDeviceNotRespondingBox) {
  const BYTE nobody[4] = {10, 79, 0, 9};
  HWND sys = proc<decltype(&SNMP_GRP_CREATE_IP)>("SNMP_GRP_CREATE_IP")(0, owner, 10, 10, "public", nobody);
  ASSERT_NE(sys, 0);
  ShowWindow(sys, SW_SHOW);
  ASSERT_TRUE(run_until([&] { return !win::msgbox_records().empty(); }, 120000)) << "no failure shown";
  idle(20000);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Device not responding."});
  SendMessage(sys, WM_COMMAND, 5, 0);
  EXPECT_FALSE(IsWindow(sys));
}

}  // namespace

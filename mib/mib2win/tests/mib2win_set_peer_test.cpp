// The MIB windows' SETs against net-snmp's snmpd in a namespace over TAP (interface admin status, a
// route, ARP entries: what the agent takes read back with snmpget and ip, what it refuses shown as
// refused), and the TCP window paging through more connections than its first store held.
#include <algorithm>
#include <regex>
#include <sstream>
#include <vector>

#include "mib2win.h"
#include "mib_peer.h"
#include "prompt_ids.h"

namespace {

using namespace mib_test;

class Mib2winSetPeer : public MibPeer {
 protected:
  explicit Mib2winSetPeer(const std::string& extra_conf = "") : MibPeer(extra_conf) {}
  // The group window of the System Group window's menu item, once the system window has probed.
  HWND open_group(WORD item, const char* cls) {
    HWND sys = proc<decltype(&SNMP_GRP_CREATE_IP)>("SNMP_GRP_CREATE_IP")(0, owner, 10, 10, "private", peer_agent::LINUX_IP4);
    if (!sys) return 0;
    ShowWindow(sys, SW_SHOW);
    if (!run_until([&] { return !field(sys, 3).empty() && !field(sys, 12).empty(); }, 30000)) return 0;
    SendMessage(sys, WM_COMMAND, item, 0);
    return FindWindow(cls, nullptr);
  }
  bool in_ns(const std::string& command) const { return peer_agent::run(ns.exec(command)); }
  std::string ns_output(const std::string& command) const { return peer_agent::output_of(ns.exec(command)); }
  // The static ARP entry 10.79.8.5 made on an interface of index 1000 (its description is fetched by
  // its own index) and the Net To Media window opened on the agent: the entry's row, or -1.
  int open_arp_entry(HWND& w) {
    if (!in_ns("ip link add name mibn0 index 1000 type veth peer name mibn1") || !in_ns("ip link set mibn0 up") ||
        !in_ns("ip neigh add 10.79.8.5 lladdr 02:00:4c:00:08:05 dev mibn0 nud permanent"))
      return -1;
    w = open_group(MIB2WIN_CMD_NETTOMEDIA, "NettoMedia");
    if (!w) return -1;
    int row = -1;
    run_until([&] {
      for (int i = 0; row < 0 && i < SendDlgItemMessage(w, 205, LB_GETCOUNT, 0, 0); ++i)
        if (arp_line(w, i).find("\t10.79.8.5\t") != std::string::npos) row = i;
      return row >= 0;
    }, 20000);
    EXPECT_EQ(row < 0 ? "" : arp_line(w, row), "mibn0\t02-00-4C-00-08-05\t10.79.8.5\tstatic");
    return row;
  }
  static std::string arp_line(HWND w, int row) {
    char line[200] = {};
    SendDlgItemMessage(w, 205, LB_GETTEXT, row, reinterpret_cast<LPARAM>(line));
    return line;
  }
  static constexpr char MAC_WARNING[] =
      "Change MAC Address?: Warning:  Changing the Physical Address(MAC Address) will change the ARP (Address "
      "Resolution Protocol) Table. If you wish to do so, press 'OK'...";
  static constexpr char IP_WARNING[] =
      "Change Net Address?: Warning:  Changing the Net Address(IP Address) will change the ARP (Address Resolution "
      "Protocol) Table. If you wish to do so, press 'OK'...";
  struct ArpChange {
    int field;          // the edit typed into (its warning answered OK), or 0
    const char* text;
    int button;         // the mapping type chosen, or 0
    std::vector<std::string> boxes;
    const char* line;   // the entry's line afterwards
  };
  // The user selects the row, makes the change and presses "Set"; the boxes and the line are checked.
  void change_arp_entry(HWND w, int row, const ArpChange& c) {
    win::msgbox_clear();
    SendDlgItemMessage(w, 205, LB_SETCURSEL, row, 0);
    SendMessage(w, WM_COMMAND, 205, MAKELPARAM(GetDlgItem(w, 205), LBN_SELCHANGE));
    if (c.field) {
      SetDlgItemText(w, c.field, c.text);
      SendDlgItemMessage(w, c.field, EM_SETMODIFY, 1, 0);
      win::msgbox_push_answer(IDOK);
    }
    if (c.button) SendMessage(w, WM_COMMAND, c.button, 0);
    SendMessage(w, WM_COMMAND, 216, 0);
    ASSERT_TRUE(boxes_reach(c.boxes.size())) << testing::PrintToString(box_texts());
    EXPECT_EQ(box_texts(), c.boxes);
    EXPECT_EQ(arp_line(w, row), c.line);
  }
  // Runs a python3 program in the namespace that does `setup` (with socket imported, its objects kept
  // in `kept`) and then stays until the test ends; true once the setup is done.
  bool hold_in_ns(const std::string& setup) {
    const std::string name = m_dir.path() + "/hold" + std::to_string(m_held.size());
    net_test::write_host_file(name + ".py", "import socket, time\nkept = []\n" + setup + "open('" + name +
                                                ".ready', 'w').close()\ntime.sleep(3600)\n");
    m_held.push_back(std::make_unique<peer_agent::NsProgram>(ns, "/usr/bin/python3 " + name + ".py"));
    for (int i = 0; i < 1200 && !std::filesystem::exists(name + ".ready"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::filesystem::exists(name + ".ready");
  }
  // Presses a paging button past the last row until the window disables it.
  bool press_until_disabled(HWND w, int button) {
    HWND b = GetDlgItem(w, button);
    for (int tries = 0; tries < 20 && IsWindowEnabled(b); ++tries) {
      SendMessage(w, WM_COMMAND, button, 0);
      run_until([&] { return !IsWindowEnabled(b); }, 3000);
    }
    return !IsWindowEnabled(b);
  }
  // The values snmpwalk reads of a table column, without their types, in the agent's order.
  std::vector<std::string> column_values(const std::string& oid) const {
    std::vector<std::string> out;
    std::istringstream lines(walk(oid));
    for (std::string l; std::getline(lines, l);)
      if (const size_t at = l.find(": "); at != std::string::npos) out.push_back(l.substr(at + 2));
    return out;
  }
  // Presses a paging button once and waits for the window to show `row` (a press while a request is
  // on its way waits for it).
  template <typename Shown, typename Row>
  bool press_until(HWND w, int button, Shown shown, const Row& row) {
    SendMessage(w, WM_COMMAND, button, 0);
    return run_until([&] { return shown() == row; }, 20000);
  }
  // The texts of the boxes shown since the last clear.
  static std::vector<std::string> box_texts() {
    std::vector<std::string> out;
    for (const auto& b : win::msgbox_records()) out.push_back(b.caption + ": " + b.text);
    return out;
  }
  // Waits until the window has shown the boxes and nothing more comes for a while.
  bool boxes_reach(size_t n) {
    if (!run_until([&] { return win::msgbox_records().size() >= n; }, 20000)) return false;
    run_until([] { return false; }, 1500);
    return win::msgbox_records().size() == n;
  }

 private:
  net_test::TempDir m_dir;
  std::vector<std::unique_ptr<peer_agent::NsProgram>> m_held;  // ended before the namespace goes
};

// Interfaces with indexes 256, 300 and 1000 are shown in table order, and the admin status the
// window sets is the interface's own: read back with snmpget and in the kernel's link flags.
TEST_F(Mib2winSetPeer, AdminStatusOfInterfacesWithIndexesAbove255IsSetAndReadBack) {
  const long indexes[] = {256, 300, 1000};
  for (long i : indexes) {
    const std::string n = std::to_string(i);
    ASSERT_TRUE(in_ns("ip link add name mibi" + n + " index " + n + " type veth peer name mibp" + n));
    ASSERT_TRUE(in_ns("ip link set mibp" + n + " up"));
    ASSERT_TRUE(in_ns("ip link set mibi" + n + " up"));
  }
  ASSERT_GT(interfaces_known(), 0);
  HWND w = open_group(MIB2WIN_CMD_INTERFACE, "ifgroup");
  ASSERT_NE(w, 0);
  ASSERT_TRUE(run_until([&] { return field(w, 239) == agent(".1.3.6.1.2.1.2.1.0") && field(w, 200) != " "; }, 20000));
  // Row by row: every interface made here appears with its own index and description.
  const int rows = std::stoi(field(w, 239));
  std::vector<std::string> seen{field(w, 237) + " " + field(w, 200)};
  for (int p = 2; p <= rows; ++p) {
    const std::string shown = field(w, 237);
    SendMessage(w, WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_TRUE(run_until([&] { return field(w, 237) != shown; }, 20000)) << "row " << p;
    seen.push_back(field(w, 237) + " " + field(w, 200));
  }
  for (long i : indexes) {
    const std::string n = std::to_string(i);
    EXPECT_NE(std::find(seen.begin(), seen.end(), n + " mibi" + n), seen.end()) << n;
  }
  // Back to the row of index 1000 (rows are in index order: the TAP's index is above it).
  const int row = static_cast<int>(std::find(seen.begin(), seen.end(), "1000 mibi1000") - seen.begin()) + 1;
  SendMessage(w, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(row, 0));
  ASSERT_TRUE(run_until([&] { return field(w, 200) == "mibi1000"; }, 20000)) << field(w, 200);
  // The row's values as snmpget reads them (ifType 6, a veth's speed in whole megabits).
  EXPECT_EQ(field(w, 203), agent(".1.3.6.1.2.1.2.2.1.4.1000") + " Bytes/IP Datagram (max)");
  EXPECT_EQ(agent(".1.3.6.1.2.1.2.2.1.3.1000"), "6");
  EXPECT_EQ(field(w, 204), "ethernet-csmacd");
  EXPECT_EQ(field(w, 205), std::to_string(std::stoul(agent(".1.3.6.1.2.1.2.2.1.5.1000")) / 1000000) + " MBits/Sec");
  std::string mac = agent(".1.3.6.1.2.1.2.2.1.6.1000").substr(0, 17);  // "Hex-STRING: " dropped: "5A 0E ..."
  std::replace(mac.begin(), mac.end(), ' ', '-');
  EXPECT_EQ(field(w, 202), mac);

  const std::string admin = ".1.3.6.1.2.1.2.2.1.7.1000";
  auto link_up = [&] {
    const std::string flags = ns_output("ip -o link show mibi1000");
    const size_t open = flags.find('<'), close = flags.find('>');
    return std::regex_search(flags.substr(open, close - open), std::regex("[<,]UP[,>]"));
  };
  ASSERT_EQ(agent(admin), "1");
  ASSERT_TRUE(link_up());
  win::msgbox_clear();
  win::msgbox_push_answer(IDOK);  // the warning before "Disable"
  SendMessage(w, WM_COMMAND, 502, 0);
  EXPECT_TRUE(run_until([&] { return agent(admin) == "2"; }, 20000)) << agent(admin);
  EXPECT_FALSE(link_up());
  SendMessage(w, WM_COMMAND, 501, 0);
  EXPECT_TRUE(run_until([&] { return agent(admin) == "1"; }, 20000)) << agent(admin);
  EXPECT_TRUE(link_up());
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Admin. Status: Warning:  Selection of 'Disable' will disable this "
                                                  "device. If you wish to do so, press 'OK'..."});
  // snmpd refuses "testing" (genErr): "Set Failed.", the interface stays up.
  win::msgbox_clear();
  SendMessage(w, WM_COMMAND, 503, 0);
  ASSERT_TRUE(boxes_reach(1)) << testing::PrintToString(box_texts());
  EXPECT_EQ(win::msgbox_records()[0].text, "Set Failed.");
  EXPECT_EQ(agent(admin), "1");
  EXPECT_TRUE(link_up());
}

// One tcpConnTable row as the TCP window shows it: state text, local address and port, remote
// address and port.
using TcpRow = std::vector<std::string>;

TEST_F(Mib2winSetPeer, TcpWindowPagesThroughMoreThan64Connections) {
  // 45 connections to a listener of the namespace's own address: 91 rows with the listener.
  ASSERT_TRUE(hold_in_ns(std::string("l = socket.socket()\n"
                                      "l.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
                                      "l.bind(('") + peer_agent::LINUX_IP + "', 7001))\n"
                                      "l.listen(100)\n"
                                      "for i in range(45):\n"
                                      "    kept.append(socket.create_connection(('" + peer_agent::LINUX_IP + "', 7001)))\n"
                                      "    kept.append(l.accept()[0])\n"))
      << "the connections were not made";

  // The table as snmpwalk reads it, from the index of each tcpConnState.
  const char* const states[] = {"No Connection", "closed", "listen", "synSent", "synReceived", "established",
                                "finWait1", "finWait2", "closeWait", "lastAck", "closing", "timeWait"};
  std::vector<TcpRow> want;
  const std::regex line(R"(\.1\.3\.6\.1\.2\.1\.6\.13\.1\.1\.(\d+\.\d+\.\d+\.\d+)\.(\d+)\.(\d+\.\d+\.\d+\.\d+)\.(\d+) = INTEGER: (\d+))");
  std::istringstream lines(walk(".1.3.6.1.2.1.6.13.1.1"));
  for (std::string l; std::getline(lines, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) continue;
    const int st = std::stoi(m[5]);
    want.push_back({st >= 1 && st <= 11 ? states[st] : states[0], m[1], m[2], m[3], m[4]});
  }
  ASSERT_GE(want.size(), 91u);

  HWND w = open_group(MIB2WIN_CMD_TCP, "tcpgroup");
  ASSERT_NE(w, 0);
  auto shown = [&] { return TcpRow{field(w, 229), field(w, 231), field(w, 233), field(w, 235), field(w, 237)}; };
  ASSERT_TRUE(run_until([&] { return shown() == want[0]; }, 20000)) << testing::PrintToString(shown());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, 238))) << "no row before the first";
  ASSERT_TRUE(run_until([&] { return IsWindowEnabled(GetDlgItem(w, 239)); }, 20000));
  for (size_t r = 1; r < want.size(); ++r)
    ASSERT_TRUE(press_until(w, 239, shown, want[r])) << "row " << r + 1 << ": " << testing::PrintToString(shown());
  // Past the last row "Next" goes out; the last row stays.
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(w, 239)));
  EXPECT_TRUE(press_until_disabled(w, 239));
  EXPECT_EQ(shown(), want.back());
  // Back past row 64 from the rows kept.
  for (size_t r = want.size() - 1; r-- > 60;)
    ASSERT_TRUE(press_until(w, 238, shown, want[r])) << "row " << r + 1 << ": " << testing::PrintToString(shown());
  EXPECT_TRUE(win::msgbox_records().empty()) << win::msgbox_records().back().text;
  shot(w, "tcp-group-row-61");
  // Presses given while a request is on its way are each taken once it is answered.
  for (int k = 0; k < 3; ++k) SendMessage(w, WM_COMMAND, 238, 0);
  EXPECT_TRUE(run_until([&] { return shown() == want[57]; }, 20000)) << testing::PrintToString(shown());
  run_until([] { return false; }, 2000);
  EXPECT_EQ(shown(), want[57]) << "three rows back, no more";
}

// Routes made in the namespace, one of them through an interface of index 300, paged with "Next"
// to the end and back with "Prev": each shows what snmpwalk reads of it.
TEST_F(Mib2winSetPeer, RoutesArePagedAsSnmpwalkReadsThem) {
  ASSERT_TRUE(in_ns("ip link add name mibr300 index 300 type veth peer name mibq300"));
  ASSERT_TRUE(in_ns("ip link set mibq300 up"));
  ASSERT_TRUE(in_ns("ip link set mibr300 up"));
  ASSERT_TRUE(in_ns("ip addr add 10.81.0.1/24 dev mibr300"));
  for (int k = 1; k <= 4; ++k)
    ASSERT_TRUE(in_ns("ip route add 10.82." + std::to_string(k) + ".0/24 via 10.81.0.9 dev mibr300"));
  // Each route's dest, next hop, ifIndex, type button, protocol text and mask, from the agent's columns.
  const char* const protos[] = {"other", "local", "netngmt", "icmp", "egp", "ggp", "hello", "rip", "is-is", "es-is",
                                "ciscoIgrp", "bbnSpfIgp", "oigp"};
  auto column = [&](int c) { return column_values(".1.3.6.1.2.1.4.21.1." + std::to_string(c)); };
  const auto dest = column(1), ifindex = column(2), hop = column(7), type = column(8), proto = column(9), mask = column(11);
  ASSERT_GE(dest.size(), 6u);
  for (const auto* c : {&ifindex, &hop, &type, &proto, &mask}) ASSERT_EQ(c->size(), dest.size());
  std::vector<std::vector<std::string>> want;
  for (size_t i = 0; i < dest.size(); ++i) {
    const int p = std::stoi(proto[i]);
    want.push_back({dest[i], hop[i], ifindex[i], std::to_string(229 + std::stoi(type[i])),
                    p >= 1 && p <= 13 ? protos[p - 1] : protos[0], mask[i]});
  }
  HWND w = open_group(MIB2WIN_CMD_ROUTE, "ipRoutGroup");
  ASSERT_NE(w, 0);
  auto shown = [&] {
    std::string button = "none";
    for (int b = 230; b <= 233; ++b)
      if (IsDlgButtonChecked(w, b)) button = std::to_string(b);
    return std::vector<std::string>{field(w, 201), field(w, 203), field(w, 215), button, field(w, 209), field(w, 207)};
  };
  ASSERT_TRUE(run_until([&] { return shown() == want[0] && IsWindowEnabled(GetDlgItem(w, 235)); }, 20000))
      << testing::PrintToString(shown());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, 234))) << "no route before the first";
  bool via300 = false;
  for (size_t r = 1; r < want.size(); ++r) {
    ASSERT_TRUE(press_until(w, 235, shown, want[r])) << "route " << r + 1 << ": " << testing::PrintToString(shown());
    if (want[r][2] == "300") {
      EXPECT_TRUE(run_until([&] { return field(w, 213) == "mibr300"; }, 20000)) << field(w, 213);
      via300 = true;
    }
  }
  EXPECT_TRUE(via300);
  // Past the last route "Next" goes out without a box.
  SendMessage(w, WM_COMMAND, 235, 0);
  EXPECT_TRUE(run_until([&] { return !IsWindowEnabled(GetDlgItem(w, 235)); }, 20000));
  EXPECT_EQ(shown(), want.back());
  for (size_t r = want.size() - 1; r-- > 0;)
    ASSERT_TRUE(press_until(w, 234, shown, want[r])) << "route " << r + 1 << ": " << testing::PrintToString(shown());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, 234)));
  EXPECT_TRUE(win::msgbox_records().empty()) << win::msgbox_records().back().text;
}

// snmpd serves ipRouteTable read-only (v1: noSuchName to every SET): the window's SETs of the shown
// route are each refused with "Set Failed." and the namespace's routes stay as they were.
TEST_F(Mib2winSetPeer, RouteSetsAreRefusedBySnmpdOneBoxEach) {
  HWND w = open_group(MIB2WIN_CMD_ROUTE, "ipRoutGroup");
  ASSERT_NE(w, 0);
  ASSERT_TRUE(run_until([&] { return field(w, 201).find('.') != std::string::npos && field(w, 213) != ""; }, 20000));
  const std::string dest = field(w, 201), routes = ns_output("ip route");
  const std::string hop = ".1.3.6.1.2.1.4.21.1.7." + dest, hop_before = agent(hop);
  EXPECT_EQ(field(w, 203), hop_before);
  struct Case {
    const char* next_hop;
    std::vector<std::string> boxes;  // after the question
  };
  const Case cases[] = {
      // The next hop, the interface and the route type: three SETs, three refusals.
      {"10.79.0.9", {"Set Failed.", "Set Failed.", "Set Failed."}},
      // A next hop that does not parse is left out; the interface and type SETs still go.
      {"10.79.0.300", {"Invalid IP Address 10.79.0.300", "Set Failed.", "Set Failed."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next_hop);
    win::msgbox_clear();
    SetDlgItemText(w, 203, c.next_hop);
    SendDlgItemMessage(w, 203, EM_SETMODIFY, 1, 0);  // as typed by the user
    win::msgbox_push_answer(IDYES);
    SendMessage(w, WM_COMMAND, 236, 0);
    ASSERT_TRUE(boxes_reach(1 + c.boxes.size())) << testing::PrintToString(box_texts());
    const auto shown = win::msgbox_records();
    EXPECT_EQ(shown[0].caption + ": " + shown[0].text, "Set Device: Set Device with Changes?");
    for (size_t i = 0; i < c.boxes.size(); ++i) EXPECT_EQ(shown[1 + i].text, c.boxes[i]) << i;
    EXPECT_EQ(agent(hop), hop_before);
    EXPECT_EQ(ns_output("ip route"), routes);
  }
}

// snmpd serves ipNetToMediaTable read-only too: each of the three SETs of a static entry made in the
// namespace is refused with the window's noSuchName box, and the kernel's entry stays. The line
// shows what was set as soon as the SET goes, and the entry as the agent has it once it refuses.
TEST_F(Mib2winSetPeer, NetToMediaSetsAreRefusedBySnmpd) {
  HWND w = 0;
  const int row = open_arp_entry(w);
  ASSERT_GE(row, 0);
  const std::string neigh = ns_output("ip neigh show 10.79.8.5");
  const std::string refused = "Device Set Error: NO SUCH NAME RESPONSE FROM DEVICE.";
  const char* const kept = "mibn0\t02-00-4C-00-08-05\t10.79.8.5\tstatic";
  const ArpChange cases[] = {
      {0, "", 213, {refused}, kept},
      {208, "02-00-4C-00-08-09", 0, {MAC_WARNING, refused}, kept},
      {210, "10.79.8.6", 0, {IP_WARNING, refused}, kept},
  };
  for (const ArpChange& c : cases) {
    SCOPED_TRACE(c.text);
    change_arp_entry(w, row, c);
    EXPECT_EQ(ns_output("ip neigh show 10.79.8.5"), neigh);
  }
  EXPECT_EQ(agent(".1.3.6.1.2.1.4.22.1.4.1000.10.79.8.5"), "4");
}

// snmpd with writable ipRouteTable and ipNetToMediaTable of the test's (table_pass.py, ahead of
// snmpd's own read-only ones): the namespace's routes and ARP entries, changed with `ip route` and
// `ip neigh` when a SET comes.
std::string table_pass_conf() {
  std::string conf;
  for (int column = 1; column <= 13; ++column)
    conf += "pass -p 1 .1.3.6.1.2.1.4.21.1." + std::to_string(column) + " /usr/bin/python3 " MIB_TABLE_PASS "\n";
  for (int column = 1; column <= 4; ++column)
    conf += "pass -p 1 .1.3.6.1.2.1.4.22.1." + std::to_string(column) + " /usr/bin/python3 " MIB_TABLE_PASS "\n";
  return conf;
}

class Mib2winTableSets : public Mib2winSetPeer {
 protected:
  Mib2winTableSets() : Mib2winSetPeer(table_pass_conf()) {}
};

// "Set" on a route through an interface of index 300 (beyond ifNumber, where the scroll bar cannot
// go): the next hop changed and the route made invalid are the namespace's route changed and
// removed; the interface SET that goes with them keeps the route's own interface.
TEST_F(Mib2winTableSets, TheShownRouteIsChangedAndRemoved) {
  ASSERT_TRUE(in_ns("ip link add name mibr300 index 300 type veth peer name mibq300"));
  ASSERT_TRUE(in_ns("ip link set mibq300 up"));
  ASSERT_TRUE(in_ns("ip link set mibr300 up"));
  ASSERT_TRUE(in_ns("ip addr add 10.81.0.1/24 dev mibr300"));
  ASSERT_TRUE(in_ns("ip route add 10.82.1.0/24 via 10.81.0.9 dev mibr300"));
  const std::vector<std::string> dests = column_values(".1.3.6.1.2.1.4.21.1.1");
  const auto target = std::find(dests.begin(), dests.end(), "10.82.1.0");
  ASSERT_NE(target, dests.end()) << walk(".1.3.6.1.2.1.4.21.1.1");
  ASSERT_GT(std::stoi(agent(".1.3.6.1.2.1.2.1.0")), 0);
  ASSERT_LT(std::stoi(agent(".1.3.6.1.2.1.2.1.0")), 300) << "the interface lies beyond ifNumber";

  HWND w = open_group(MIB2WIN_CMD_ROUTE, "ipRoutGroup");
  ASSERT_NE(w, 0);
  auto dest = [&] { return field(w, 201); };
  ASSERT_TRUE(run_until([&] { return dest() == dests[0] && IsWindowEnabled(GetDlgItem(w, 235)); }, 20000)) << dest();
  for (size_t r = 1; r <= static_cast<size_t>(target - dests.begin()); ++r) ASSERT_TRUE(press_until(w, 235, dest, dests[r]));
  ASSERT_TRUE(run_until([&] { return field(w, 213) == "mibr300"; }, 20000)) << field(w, 213);
  EXPECT_EQ(field(w, 215), "300");
  EXPECT_EQ(field(w, 203), "10.81.0.9");
  EXPECT_TRUE(IsDlgButtonChecked(w, 233)) << "indirect";
  shot(w, "ip-routing-interface-300");

  struct Case {
    const char* what;
    int edit;          // the field typed into, or 0
    const char* text;
    int button;        // the route type pressed, or 0
    std::string route;  // `ip route show 10.82.1.0/24` afterwards
  };
  const Case cases[] = {
      {"next hop", 203, "10.81.0.7", 0, "10.82.1.0/24 via 10.81.0.7 dev mibr300 \n"},
      {"invalid", 0, "", 231, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win::msgbox_clear();
    if (c.edit) {
      SetDlgItemText(w, c.edit, c.text);
      SendDlgItemMessage(w, c.edit, EM_SETMODIFY, 1, 0);
    }
    if (c.button) SendMessage(w, WM_COMMAND, c.button, 0);
    win::msgbox_push_answer(IDYES);
    SendMessage(w, WM_COMMAND, 236, 0);
    EXPECT_TRUE(run_until([&] { return ns_output("ip route show 10.82.1.0/24") == c.route; }, 20000))
        << ns_output("ip route show 10.82.1.0/24");
    EXPECT_TRUE(boxes_reach(1)) << testing::PrintToString(box_texts());
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Set Device: Set Device with Changes?"});
  }
  EXPECT_EQ(walk(".1.3.6.1.2.1.4.21.1.1").find("10.82.1.0"), std::string::npos);
}

// The three SETs of an ARP entry on an interface of index 1000, taken: the kernel's entry follows
// each, and the window says so.
TEST_F(Mib2winTableSets, TheSelectedArpEntryIsChanged) {
  HWND w = 0;
  const int row = open_arp_entry(w);
  ASSERT_GE(row, 0);
  const std::string done = "CHANGE ipNetToMedia  TABLE: Set for ipnettomedia table complete. ";
  struct Case {
    ArpChange change;
    const char* neigh;  // the start of `ip neigh show dev mibn0` afterwards
    const char* agent_oid, *agent_value;
  };
  const Case cases[] = {
      {{208, "02-00-4C-00-08-09", 0, {MAC_WARNING, done}, "mibn0\t02-00-4C-00-08-09\t10.79.8.5\tstatic"},
       "10.79.8.5 lladdr 02:00:4c:00:08:09 PERMANENT", ".1.3.6.1.2.1.4.22.1.2.1000.10.79.8.5",
       "Hex-STRING: 02 00 4C 00 08 09 "},
      {{210, "10.79.8.6", 0, {IP_WARNING, done}, "mibn0\t02-00-4C-00-08-09\t10.79.8.6\tstatic"},
       "10.79.8.6 lladdr 02:00:4c:00:08:09 PERMANENT", ".1.3.6.1.2.1.4.22.1.3.1000.10.79.8.6", "IpAddress: 10.79.8.6"},
      {{0, "", 213, {done}, "mibn0\t02-00-4C-00-08-09\t10.79.8.6\tdynamic"}, "10.79.8.6 lladdr 02:00:4c:00:08:09 ",
       ".1.3.6.1.2.1.4.22.1.4.1000.10.79.8.6", "INTEGER: 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change.line);
    change_arp_entry(w, row, c.change);
    const std::string neigh = ns_output("ip neigh show dev mibn0");
    EXPECT_EQ(neigh.rfind(c.neigh, 0), 0u) << neigh;
    EXPECT_EQ(neigh.find('\n'), neigh.size() - 1) << "one entry: " << neigh;
    EXPECT_EQ(ns.snmpget(c.agent_oid), c.agent_value);
  }
  shot(w, "net-to-media-changed");
}

// 70 UDP listeners in the namespace, ports below and above 255 among them: the UDP window walks
// udpTable in the agent's order (a port of 256 or more no longer repeats rows) and keeps the first 64,
// which its scroll bar shows a list-full at a time.
TEST_F(Mib2winSetPeer, UdpWindowListsTheFirst64ListenersInTableOrder) {
  ASSERT_TRUE(hold_in_ns(std::string("for port in [7, 200, 255, 256, 300, 1000] + list(range(40000, 40064)):\n"
                                      "    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
                                      "    s.bind(('") + peer_agent::LINUX_IP + "', port))\n"
                                      "    kept.append(s)\n"))
      << "the listeners were not made";
  std::vector<std::string> want;
  const std::regex line(R"(\.1\.3\.6\.1\.2\.1\.7\.5\.1\.2\.(\d+\.\d+\.\d+\.\d+)\.(\d+) = INTEGER: \d+)");
  std::istringstream lines(walk(".1.3.6.1.2.1.7.5.1.2"));
  for (std::string l; std::getline(lines, l);)
    if (std::smatch m; std::regex_match(l, m, line)) want.push_back(m[1].str() + "\t" + m[2].str());
  ASSERT_GT(want.size(), 70u);

  HWND w = open_group(MIB2WIN_CMD_UDP, "udpGroup");
  ASSERT_NE(w, 0);
  HWND list = GetDlgItem(w, 211);
  ASSERT_TRUE(run_until([&] { return SendMessage(list, LB_GETCOUNT, 0, 0) > 0; }, 30000));
  const int visible = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  ASSERT_LT(visible, 64);
  auto shown = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
      char text[60] = {};
      SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  };
  // Every first row from the top to the last that fills the list (63 and beyond stop there).
  for (int first : {0, 1, 2, 3, 4, 5, 6, 30, 64 - visible, 63, 70}) {
    SCOPED_TRACE(first);
    SendMessage(w, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(first, 0));
    const int from = std::min(first, 64 - visible);
    EXPECT_EQ(shown(), std::vector<std::string>(want.begin() + from, want.begin() + from + visible));
  }
  EXPECT_EQ(shown().back(), want[63]) << "the 65th listener ends the walk";
}

// More addresses than interfaces (six on a veth of index 300): the IP Address Table window pages
// through the first ifNumber rows as snmpwalk reads them, each with its interface's description; the
// rows beyond ifNumber are not reached.
TEST_F(Mib2winSetPeer, IpAddressTableRowsUpToIfNumberAreShownAsSnmpwalkReadsThem) {
  ASSERT_TRUE(in_ns("ip link add name mibr300 index 300 type veth peer name mibq300"));
  ASSERT_TRUE(in_ns("ip link set mibr300 up"));
  for (int k = 1; k <= 6; ++k) ASSERT_TRUE(in_ns("ip addr add 10.83.0." + std::to_string(k) + "/24 dev mibr300"));
  auto column = [&](int c) { return column_values(".1.3.6.1.2.1.4.20.1." + std::to_string(c)); };
  const int interfaces = interfaces_known();
  ASSERT_GT(interfaces, 0);
  const auto addr = column(1), ifindex = column(2), mask = column(3), bcast = column(4);
  ASSERT_GT(static_cast<int>(addr.size()), interfaces) << "more addresses than interfaces";
  std::vector<std::vector<std::string>> want;
  for (int r = 0; r < interfaces; ++r)
    want.push_back({std::to_string(r + 1), addr[r], mask[r], bcast[r], agent(".1.3.6.1.2.1.2.2.1.2." + ifindex[r])});

  HWND w = open_group(MIB2WIN_CMD_IPADDR, "ipaddressTable");
  ASSERT_NE(w, 0);
  auto shown = [&] { return std::vector<std::string>{field(w, 209), field(w, 202), field(w, 204), field(w, 206), field(w, 200)}; };
  ASSERT_TRUE(run_until([&] { return shown() == want[0]; }, 20000)) << testing::PrintToString(shown());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, 210)));
  for (int r = 1; r < interfaces; ++r)
    ASSERT_TRUE(press_until(w, 211, shown, want[r])) << "row " << r + 1 << ": " << testing::PrintToString(shown());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, 211))) << "row ifNumber is the last";
  for (int r = interfaces - 1; r-- > 0;)
    ASSERT_TRUE(press_until(w, 210, shown, want[r])) << "row " << r + 1 << ": " << testing::PrintToString(shown());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, 210)));
  EXPECT_TRUE(win::msgbox_records().empty()) << win::msgbox_records().back().text;
}

// The Address Translation window steps with "Next" through atTable as snmpwalk reads it (ARP entries on
// an interface of index 1000 among them), stops past the last row without a box, and "Restart" begins
// again at the first.
TEST_F(Mib2winSetPeer, AddressTranslationStepsThroughAtTableAndRestarts) {
  ASSERT_TRUE(in_ns("ip link add name mibn0 index 1000 type veth peer name mibn1"));
  ASSERT_TRUE(in_ns("ip link set mibn0 up"));
  for (int k = 5; k <= 7; ++k)
    ASSERT_TRUE(in_ns("ip neigh add 10.79.8." + std::to_string(k) + " lladdr 02:00:4c:00:08:0" + std::to_string(k) +
                      " dev mibn0 nud permanent"));
  ASSERT_GT(interfaces_known(), 0);
  HWND w = open_group(MIB2WIN_CMD_AT, "addressTrn");
  ASSERT_NE(w, 0);
  auto shown = [&] { return std::vector<std::string>{field(w, 200), field(w, 203), field(w, 204)}; };
  // The table once the suite has spoken to the agent (the namespace then has an ARP entry for it too).
  ASSERT_TRUE(run_until([&] { return field(w, 204).find('.') != std::string::npos; }, 20000));
  const auto index = column_values(".1.3.6.1.2.1.3.1.1.1"), mac = column_values(".1.3.6.1.2.1.3.1.1.2"),
             address = column_values(".1.3.6.1.2.1.3.1.1.3");
  ASSERT_GE(index.size(), 3u);
  ASSERT_EQ(mac.size(), index.size());
  ASSERT_EQ(address.size(), index.size());
  std::vector<std::vector<std::string>> want;
  for (size_t i = 0; i < index.size(); ++i) {
    std::string text = mac[i].substr(0, 17);  // "02 00 4C 00 08 05" as the window writes it
    std::replace(text.begin(), text.end(), ' ', '-');
    want.push_back({agent(".1.3.6.1.2.1.2.2.1.2." + index[i]), text, address[i]});
  }
  EXPECT_NE(std::find(want.begin(), want.end(), std::vector<std::string>{"mibn0", "02-00-4C-00-08-06", "10.79.8.6"}),
            want.end());

  ASSERT_TRUE(run_until([&] { return shown() == want[0]; }, 20000)) << testing::PrintToString(shown());
  for (size_t r = 1; r < want.size(); ++r)
    ASSERT_TRUE(press_until(w, 206, shown, want[r])) << "row " << r + 1 << ": " << testing::PrintToString(shown());
  EXPECT_TRUE(press_until_disabled(w, 206)) << "past the last row";
  EXPECT_EQ(shown(), want.back());
  SendMessage(w, WM_COMMAND, 205, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, 206)));
  EXPECT_TRUE(run_until([&] { return shown() == want[0]; }, 20000)) << testing::PrintToString(shown());
  EXPECT_TRUE(win::msgbox_records().empty()) << win::msgbox_records().back().text;
}

// snmpd behind a front of the test's (readonly_proxy.py) that answers every SET readOnly, as agents
// of the time did for objects they serve read-only; every other request goes to snmpd.
class Mib2winReadOnly : public Mib2winSetPeer {
 protected:
  bool start_peer() override {
    if (!ns.adopt(device) || !m_snmpd.start(ns, "127.0.0.1:1161")) return false;
    m_front.start(ns, std::string("/usr/bin/python3 " MIB_READONLY_PROXY " ") + peer_agent::LINUX_IP + " 127.0.0.1:1161");
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60); std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(50)))
      if (peer_agent::run(ns.exec(std::string("snmpget -v1 -c public -t 0.5 -r 0 ") + peer_agent::LINUX_IP +
                                  " .1.3.6.1.2.1.1.5.0")))
        return true;
    return false;
  }
  // Waits for `n` boxes and then for a while that nothing more comes.
  bool exactly(size_t n) { return boxes_reach(n); }

 private:
  OwnAgent m_snmpd;
  peer_agent::NsProgram m_front;
};

// Each window that sets shows "DEVICE READ ONLY" once per refused SET, system-modal, and keeps showing
// what the agent has.
TEST_F(Mib2winReadOnly, RefusedSetsShowDeviceReadOnlyAndKeepTheAgentsValue) {
  const std::string read_only = "Device Set Error: DEVICE READ ONLY";
  {
    SCOPED_TRACE("Net To Media: the mapping type");
    HWND w = 0;
    const int row = open_arp_entry(w);
    ASSERT_GE(row, 0);
    change_arp_entry(w, row, {0, "", 213, {read_only}, "mibn0\t02-00-4C-00-08-05\t10.79.8.5\tstatic"});
    EXPECT_TRUE(win::msgbox_records()[0].flags & MB_SYSTEMMODAL);
    DestroyWindow(w);
  }
  {
    SCOPED_TRACE("System Group: the contact");
    HWND sys = proc<decltype(&SNMP_GRP_CREATE_IP)>("SNMP_GRP_CREATE_IP")(0, owner, 10, 10, "private", peer_agent::LINUX_IP4);
    ASSERT_NE(sys, 0);
    ShowWindow(sys, SW_SHOW);
    ASSERT_TRUE(probed(sys));
    const std::string contact = field(sys, 9);
    win::msgbox_clear();
    win::dialog_push_script([](HWND dlg) {
      SetWindowText(GetDlgItem(dlg, PROMPT_ID_EDIT), "refused contact");
      SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    SendMessage(sys, WM_COMMAND, 10, 0);
    ASSERT_TRUE(exactly(1)) << testing::PrintToString(box_texts());
    EXPECT_EQ(box_texts()[0], read_only);
    EXPECT_TRUE(win::msgbox_records()[0].flags & MB_ICONEXCLAMATION);
    EXPECT_EQ(field(sys, 9), contact);
    EXPECT_EQ(agent(".1.3.6.1.2.1.1.4.0"), contact);
    DestroyWindow(sys);
  }
  {
    SCOPED_TRACE("IP Routing Table: the next hop, the interface and the type");
    HWND w = open_group(MIB2WIN_CMD_ROUTE, "ipRoutGroup");
    ASSERT_NE(w, 0);
    ASSERT_TRUE(run_until([&] { return field(w, 201).find('.') != std::string::npos && field(w, 213) != ""; }, 20000));
    const std::string hop = field(w, 203);
    win::msgbox_clear();
    SetDlgItemText(w, 203, "10.79.0.9");
    SendDlgItemMessage(w, 203, EM_SETMODIFY, 1, 0);
    win::msgbox_push_answer(IDYES);
    SendMessage(w, WM_COMMAND, 236, 0);
    ASSERT_TRUE(exactly(4)) << testing::PrintToString(box_texts());
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Set Device: Set Device with Changes?", read_only, read_only, read_only}));
    EXPECT_EQ(agent(".1.3.6.1.2.1.4.21.1.7." + field(w, 201)), hop);
  }
  {
    SCOPED_TRACE("SNMP Group: the trap switch");
    HWND w = open_group(MIB2WIN_CMD_SNMP, "SNMP screen");
    ASSERT_NE(w, 0);
    ASSERT_TRUE(run_until([&] { return field(w, 254) == "Enabled" || field(w, 254) == "Disabled"; }, 20000));
    const std::string state = field(w, 254);
    win::msgbox_clear();
    win::msgbox_push_answer(IDOK);
    SendMessage(w, WM_COMMAND, 254, 0);
    EXPECT_NE(field(w, 254), state) << "shown when the SET goes";
    ASSERT_TRUE(exactly(2)) << testing::PrintToString(box_texts());
    EXPECT_EQ(win::msgbox_records()[1].text, "Set Failed.");
    EXPECT_EQ(field(w, 254), state) << "the agent's own again";
  }
}

}  // namespace

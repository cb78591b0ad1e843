// The SNMP road against net-snmp's agent and tools, over a TAP device moved into a network namespace
// each test makes (and removes): SNMPIF's get, get-next, set and packet splitting answered by snmpd,
// its refusals, silence, snmptrap's traps and ping, and SNMPQ run by the launcher, with both NICDRV
// builds. Needs root; traffic goes nowhere but the namespace.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "appenrol/appenrol.h"
#include "net_session.h"
#include "netbytes.h"
#include "peer_namespace.h"
#include "peer_watch.h"
#include "road_fixture.h"
#include "snmpif.h"

namespace {

using namespace road_test;
using net_test::Build;

const char* const LINUX_IP = "10.78.0.1";
const char* const SUITE_IP = "10.78.0.2";
const BYTE LINUX_IP4[4] = {10, 78, 0, 1};

using net_test::output_of;
using net_test::run;

std::string skip_reason() { return net_test::peer_skip_reason({"ip", "snmpd", "snmpget", "snmpwalk", "snmptrap"}); }

std::string device_name() { return net_test::tap_name("stap"); }

// A network namespace with net-snmp's agent bound to its address.
class AgentNamespace : public net_test::SnmpdNamespace {
 public:
  AgentNamespace()
      : SnmpdNamespace("snmppeer", LINUX_IP,
                       "rocommunity public default\nrwcommunity private default\n"
                       "sysName peerhost\nsysLocation lab\n") {}
};

// ---- SNMPIF in this process, the host started by a registration --------------------------------

class Peer : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    if (const std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    s = std::make_unique<net_test::StackSession>(GetParam(), nic);
    ASSERT_TRUE(s->started());
    clear_replies();
    WritePrivateProfileString("OpenView", "ip_address", SUITE_IP, "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundInterval", "60", "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundTrys", "3", "C:\\OV\\OVWIN.INI");
    ASSERT_GE(s->load("APPENROL"), 32);
    ASSERT_EQ(s->proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1)
        << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    registered = true;
    ASSERT_GE(s->load("SNMPIF"), 32);
    ASSERT_TRUE(watch.attach());
    ASSERT_TRUE(ns.adopt(device));
    if (!agent_config().empty()) ns.configure(agent_config());
    ASSERT_TRUE(ns.start_agent()) << "snmpd did not answer in the namespace";
    reply = reply_window();
  }
  // The agent's configuration when it is not the namespace's own.
  virtual std::string agent_config() const { return {}; }
  void TearDown() override {
    if (registered) {
      s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
      step(50);
    }
    s.reset();
  }

  // Once nothing is in flight to the agent, frames from the TAP device reach the card; the host's
  // ticks run; this task answers the host.
  void step(DWORD ms = 10, bool sleep = true) {
    watch.settle();
    s->poll();
    win::clock_advance(ms);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
    if (sleep) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  template <typename Done>
  bool run_until(Done done, int real_ms = 60000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(real_ms);
    while (!done() && std::chrono::steady_clock::now() < end) step();
    return done();
  }
  template <typename F>
  F call(const char* name) {
    return s->proc<F>("SNMPIF", name);
  }
  ST_SNMPIF_ADDRS linux_addrs() const {
    ST_SNMPIF_ADDRS a{};
    std::memcpy(a.ip, LINUX_IP4, 4);
    return a;
  }
  // One request of an inline template; true when it ended (its messages are in g_replies).
  bool request(WORD kind, const std::vector<LONG>& t, const char* community = "public", WORD per_packet = 0,
               const void* value = nullptr) {
    clear_replies();
    g_result_bytes = 0;
    auto a = linux_addrs();
    WORD r = 0;
    if (kind == SNMPIF_KIND_SET)
      r = call<decltype(&SNMPIF_SET_32)>("SNMPIF_SET_32")(1, 0, reply, per_packet, &a, community, t.data(), value,
                                                          nullptr, 0);
    else
      r = call<decltype(&SNMPIF_GET_32)>(kind == SNMPIF_KIND_GET ? "SNMPIF_GET_32" : "SNMPIF_GETNEXT_32")(
          1, 0, reply, per_packet, &a, community, t.data(), nullptr, 0);
    EXPECT_EQ(r, 0);
    return r == 0 && run_until([] { return finished(); });
  }
  static std::string text(const VARBIND_RECORD& vb) {
    return std::string(reinterpret_cast<const char*>(vb.value), vb.value_length);
  }
  static std::string dotted(const VARBIND_RECORD& vb) {
    std::string out;
    for (int i = 0; i < vb.oid_length; ++i) out += "." + std::to_string(vb.oid[i]);
    return out;
  }

  AgentNamespace ns;
  std::string device = device_name();
  std::unique_ptr<net_test::StackSession> s;
  net_test::PeerWatch watch;
  bool registered = false;
  HWND reply = 0;
};


TEST_P(Peer, GetAnswersAsSnmpgetReadsIt) {
  ASSERT_TRUE(request(SNMPIF_KIND_GET, inline_template({1, 3, 6, 1, 2, 1, 1}, {{{5, 0}, SNMPIF_TYPE_ANY, 254},
                                                                               {{1, 0}, SNMPIF_TYPE_ANY, 254}})));
  auto pkt = replies(SNMPIF_MSG_PKTRESPONSE);
  ASSERT_EQ(pkt.size(), 1u) << "message " << g_replies.back().message << " lParam " << g_replies.back().lparam;
  EXPECT_EQ(text(pkt[0]->varbinds[0]), "peerhost");
  EXPECT_EQ(ns.snmpget("public", ".1.3.6.1.2.1.1.1.0"), ".1.3.6.1.2.1.1.1.0 = STRING: \"" + text(pkt[0]->varbinds[1]) + "\"\n");
  EXPECT_EQ(replies(SNMPIF_MSG_RECEIVEPKT).size(), 1u);
}

TEST_P(Peer, GetNextWalksTheSystemGroupAsSnmpwalkDoes) {
  std::string walked;
  std::vector<DWORD> at = {1, 3, 6, 1, 2, 1, 1};
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(request(SNMPIF_KIND_GETNEXT, inline_template(at, {{{}, SNMPIF_TYPE_ANY, 254}})));
    auto pkt = replies(SNMPIF_MSG_PKTRESPONSE);
    ASSERT_EQ(pkt.size(), 1u);
    const VARBIND_RECORD& vb = pkt[0]->varbinds[0];
    if (vb.oid_length < 7 || vb.oid[6] != 1) break;
    walked += dotted(vb) + "\n";
    at.assign(vb.oid, vb.oid + vb.oid_length);
  }
  std::string expected;
  std::istringstream lines(ns.snmpwalk("public", ".1.3.6.1.2.1.1"));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '.') expected += line.substr(0, line.find(' ')) + "\n";
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(walked, expected);
}

TEST_P(Peer, SetOfSysContactIsReadBack) {
  const std::string contact = "ops desk";
  std::vector<BYTE> value = {static_cast<BYTE>(contact.size())};
  value.insert(value.end(), contact.begin(), contact.end());
  const auto t = inline_template({1, 3, 6, 1, 2, 1, 1, 4, 0}, {{{}, SNMPIF_TYPE_OCTETSTRING, 32}});
  ASSERT_TRUE(request(SNMPIF_KIND_SET, t, "private", 0, value.data()));
  ASSERT_EQ(replies(SNMPIF_MSG_RECEIVEPKT).size(), 1u) << "message " << g_replies.back().message;
  EXPECT_EQ(ns.snmpget("public", ".1.3.6.1.2.1.1.4.0"), ".1.3.6.1.2.1.1.4.0 = STRING: \"ops desk\"\n");
  ASSERT_TRUE(request(SNMPIF_KIND_GET, t));
  ASSERT_EQ(replies(SNMPIF_MSG_PKTRESPONSE).size(), 1u);
  EXPECT_EQ(text(replies(SNMPIF_MSG_PKTRESPONSE)[0]->varbinds[0]), contact);
}

TEST_P(Peer, ThirtyThreeVariablesAreSplitIntoTwoPackets) {
  std::vector<TemplateVariable> vars;
  for (DWORD k = 1; k <= 6; ++k) vars.push_back({{1, k, 0}, SNMPIF_TYPE_ANY, 254});         // system
  for (DWORD k = 1; k <= 22; ++k) vars.push_back({{2, 2, 1, k, 1}, SNMPIF_TYPE_ANY, 254});  // ifEntry of lo
  for (DWORD k = 1; k <= 5; ++k) vars.push_back({{4, k, 0}, SNMPIF_TYPE_ANY, 254});         // ip
  ASSERT_EQ(vars.size(), 33u);
  ASSERT_TRUE(request(SNMPIF_KIND_GET, inline_template({1, 3, 6, 1, 2, 1}, vars)));
  auto pkt = replies(SNMPIF_MSG_PKTRESPONSE);
  ASSERT_EQ(pkt.size(), 2u) << "message " << g_replies.back().message << " lParam " << g_replies.back().lparam;
  EXPECT_EQ(pkt[0]->varbinds.size(), 32u);
  EXPECT_EQ(pkt[1]->varbinds.size(), 1u);
  EXPECT_EQ(pkt[1]->first_variable, 33);
  EXPECT_EQ(dotted(pkt[1]->varbinds[0]), ".1.3.6.1.2.1.4.5.0");
  EXPECT_EQ(text(pkt[0]->varbinds[4]), "peerhost");
  EXPECT_EQ(replies(SNMPIF_MSG_RECEIVEPKT).size(), 1u);
}

TEST_P(Peer, NoSuchNameEndsAGetAndASet) {
  struct Case {
    const char* what;
    WORD kind;
    std::vector<DWORD> oid;
    const char* community;
    UINT message;
  } cases[] = {
      {"get of a missing object", SNMPIF_KIND_GET, {1, 3, 6, 1, 2, 1, 1, 99, 0}, "public", SNMPIF_MSG_FAILURE},
      {"set of a missing object", SNMPIF_KIND_SET, {1, 3, 6, 1, 2, 1, 1, 99, 0}, "private", SNMPIF_MSG_SETFAILED},
      {"set of a read-only object", SNMPIF_KIND_SET, {1, 3, 6, 1, 2, 1, 1, 1, 0}, "private", SNMPIF_MSG_SETFAILED},
  };
  const BYTE value[] = {1, 'x'};
  for (const auto& c : cases) {
    ASSERT_TRUE(request(c.kind, inline_template(c.oid, {{{}, SNMPIF_TYPE_OCTETSTRING, 8}}), c.community, 0, value))
        << c.what;
    ASSERT_EQ(g_replies.size(), 1u) << c.what;
    EXPECT_EQ(g_replies[0].message, c.message) << c.what;
    EXPECT_EQ(g_replies[0].lparam, SNMP_NOSUCHNAME) << c.what;
  }
}

TEST_P(Peer, AnUnknownCommunityIsMetWithSilenceAndEndsInNoResponse) {
  clear_replies();
  auto a = linux_addrs();
  const auto t = inline_template({1, 3, 6, 1, 2, 1, 1, 5, 0}, {{{}, SNMPIF_TYPE_ANY, 254}});
  ASSERT_EQ(call<decltype(&SNMPIF_GET_32)>("SNMPIF_GET_32")(1, 0, reply, 0, &a, "guess", t.data(), nullptr, 0), 0);
  // Each try stands the clock still until the agent's silence is plain; the 3 x 60 s go by on the
  // hand-driven clock.
  run_until([] { return false; }, 300);
  for (int second = 0; second < 176; ++second) step(1000, false);
  EXPECT_TRUE(g_replies.empty());
  for (int second = 0; second < 6 && g_replies.empty(); ++second) step(1000, false);
  ASSERT_EQ(g_replies.size(), 1u);
  EXPECT_EQ(g_replies[0].message, SNMPIF_MSG_NORESPONSE);
}

TEST_P(Peer, SnmptrapReachesTheRegisteredWindowsAndTheUnclaimedOne) {
  HWND trap_window = reply_window(), unclaimed = reply_window();
  ASSERT_EQ(call<decltype(&SNMPIF_REGISTER_TRAP_WIN_32)>("SNMPIF_REGISTER_TRAP_WIN_32")(trap_window), 0);
  ASSERT_EQ(call<decltype(&SNMPIF_REGISTER_UNUSED_TRAP_WIN_32)>("SNMPIF_REGISTER_UNUSED_TRAP_WIN_32")(unclaimed), 0);
  struct Case {
    const char* what;
    LRESULT answer;
    size_t unclaimed;
  } cases[] = {{"handled", 0, 0}, {"not handled", 1, 1}};
  for (const auto& c : cases) {
    clear_replies();
    g_trap_answer[trap_window] = c.answer;
    const std::string trap = std::string("snmptrap -v 1 -c traps ") + SUITE_IP + " .1.3.6.1.4.1.8072.2.3 " + LINUX_IP +
                             " 6 17 4242 .1.3.6.1.2.1.1.5.0 s hello";
    std::thread sender([&] { run(ns.exec(trap)); });
    const bool got = run_until([] { return !replies(SNMPIF_MSG_TRAP).empty(); });
    sender.join();
    ASSERT_TRUE(got) << c.what;
    run_until([] { return false; }, 100);
    const Reply& r = *replies(SNMPIF_MSG_TRAP, trap_window)[0];
    EXPECT_STREQ(r.trap.community, "traps") << c.what;
    // The record is packed: its members are read by value, never bound to a reference.
    EXPECT_EQ(+r.trap.enterprise_length, 9) << c.what;
    EXPECT_EQ(+r.trap.enterprise[6], 8072u) << c.what;
    EXPECT_EQ(std::memcmp(r.trap.agent, LINUX_IP4, 4), 0) << c.what;
    EXPECT_EQ(+r.trap.generic_trap, 6) << c.what;
    EXPECT_EQ(+r.trap.specific_trap, 17) << c.what;
    EXPECT_EQ(+r.trap.time_stamp, 4242u) << c.what;
    ASSERT_EQ(r.varbinds.size(), 1u) << c.what;
    EXPECT_EQ(text(r.varbinds[0]), "hello") << c.what;
    EXPECT_EQ(replies(SNMPIF_MSG_UNUSEDTRAP, unclaimed).size(), c.unclaimed) << c.what;
  }
}

TEST_P(Peer, PingThroughSnmpifIsAnsweredByLinux) {
  auto a = linux_addrs();
  clear_replies();
  ASSERT_EQ(call<decltype(&SNMPIF_PING)>("SNMPIF_PING")(&a, 0, 2000, reply, PING_MESSAGE, 77), 0);
  ASSERT_TRUE(run_until([] { return !replies(PING_MESSAGE).empty(); }));
  const Reply& r = *replies(PING_MESSAGE)[0];
  EXPECT_EQ(r.wparam, 0) << "echo reply";
  EXPECT_EQ(r.user_data, 77u);
  EXPECT_EQ(std::memcmp(r.node.data() + 6, LINUX_IP4, 4), 0);
}

TEST_P(Peer, SetThroughAnInstanceTemplateIsReadBackWithSnmpget) {
  // 1.3.6.1.2.1.1 with the suffix 4.0 whose last sub-identifier is instance value 0 (here 0):
  // sysContact.0, in both forms.
  const std::vector<LONG> t = {7, 1, 3, 6, 1, 2, 1, 1, 1, -2, 4, 0, SNMPIF_TYPE_OCTETSTRING, 32, 1, -1};
  const std::vector<int16_t> t16(t.begin(), t.end());
  struct {
    bool long_form;
    const char* contact;
  } cases[] = {{true, "desk by the window"}, {false, "second floor"}};
  for (const auto& c : cases) {
    const std::string contact = c.contact;
    std::vector<BYTE> value = {static_cast<BYTE>(contact.size())};
    value.insert(value.end(), contact.begin(), contact.end());
    clear_replies();
    road_test::g_short_records = !c.long_form;  // the short form's replies carry 307-byte records
    auto a = linux_addrs();
    const DWORD instances32[] = {0};
    const BYTE instances8[] = {0};
    const WORD r = c.long_form ? call<decltype(&SNMPIF_SET_32)>("SNMPIF_SET_32")(1, 0, reply, 0, &a, "private", t.data(),
                                                                               value.data(), instances32, 0)
                               : call<decltype(&SNMPIF_SET)>("SNMPIF_SET")(1, 0, reply, 0, &a, "private", t16.data(),
                                                                         value.data(), instances8, 0);
    ASSERT_EQ(r, 0) << c.contact;
    ASSERT_TRUE(run_until([] { return finished(); })) << c.contact;
    ASSERT_EQ(replies(SNMPIF_MSG_RECEIVEPKT).size(), 1u) << "message " << g_replies.back().message;
    EXPECT_EQ(ns.snmpget("public", ".1.3.6.1.2.1.1.4.0"), ".1.3.6.1.2.1.1.4.0 = STRING: \"" + contact + "\"\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Snmpd, Peer, ::testing::Values(Build::Card3c503, Build::PacketDriver), net_test::build_label);

// ---- SNMPQ walking snmpd's whole MIB inside this process's session -----------------------------

// Dotted OIDs in numeric order (".1.3.6.1.2.1.10" after ".1.3.6.1.2.1.9").
bool oid_less(const std::string& a, const std::string& b) {
  const char *p = a.c_str(), *q = b.c_str();
  while (*p == '.' && *q == '.') {
    char *pe, *qe;
    const unsigned long x = std::strtoul(p + 1, &pe, 10), y = std::strtoul(q + 1, &qe, 10);
    if (x != y) return x < y;
    p = pe;
    q = qe;
  }
  return *p != '.' && *q == '.';
}

// snmpd's view leaves out the host-resources group only: its process tables change between two
// walks, and its software table is the machine's package list (thousands of rows).
class PeerWalk : public Peer {
 protected:
  std::string agent_config() const override {
    return "view walk included .1\nview walk excluded .1.3.6.1.2.1.25\nrocommunity public default -V walk\n"
           "sysName peerhost\nsysLocation lab\n";
  }
  // snmpwalk's object names, one a line.
  std::string snmpwalk_names() const {
    std::string names;
    std::istringstream lines(ns.snmpwalk("public", ".1"));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line[0] == '.') names += line.substr(0, line.find(" = ")) + "\n";
    return names;
  }
};

TEST_P(PeerWalk, SnmpqWalksTheWholeMibAsSnmpwalkListsIt) {
  // Linux learns the suite's address first (its ARP tables list it), then the namespace settles
  // (the device's IPv6 address and its routes come a moment after it is up): two walks of snmpwalk
  // list the same objects.
  ASSERT_TRUE(request(SNMPIF_KIND_GET, inline_template({1, 3, 6, 1, 2, 1, 1, 5, 0}, {{{}, SNMPIF_TYPE_ANY, 254}})));
  std::string before = snmpwalk_names(), now;
  for (int i = 0; i < 20 && (now = snmpwalk_names()) != before; ++i) {
    before = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ASSERT_EQ(now, before) << "the agent's objects did not settle";
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  bool ended = false;
  int exit = -1;
  const HINSTANCE h = win::session_start_program("SNMPQ", std::string("walk ") + LINUX_IP + " public .1", SW_HIDE, out,
                                                 err, [&](int code) {
                                                   exit = code;
                                                   ended = true;
                                                 });
  ASSERT_GE(h, 32) << win::load_error_text(h);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  while (!ended && std::chrono::steady_clock::now() < end) step(10, false);
  ASSERT_TRUE(ended) << "the walk did not end";
  const std::string printed = net_test::read_and_close(out), errors = net_test::read_and_close(err);
  EXPECT_EQ(exit, 0) << errors;
  const std::string after = snmpwalk_names();
  // snmpwalk's names as SNMPQ prints them: one longer than 48 sub-identifiers as its first 48 and a
  // note (of several that share those 48, SNMPQ lists the first).
  int long_names = 0, shared = 0;
  auto as_snmpq_prints = [&](const std::string& walk, bool count) {
    std::vector<std::string> names;
    std::string last;
    std::istringstream lines(walk);
    for (std::string name; std::getline(lines, name);) {
      if (std::count(name.begin(), name.end(), '.') > 48) {
        if (count) ++long_names;
        size_t at = 0;
        for (int dots = 0; dots < 48; ++dots) at = name.find('.', at + 1);
        name = name.substr(0, at) + " (first 48 sub-identifiers of a longer OID)";
        if (name == last) {
          if (count) ++shared;
          continue;
        }
      }
      names.push_back(name);
      last = name;
    }
    return names;
  };
  const auto walked_before = as_snmpq_prints(now, false), walked_after = as_snmpq_prints(after, true);
  std::vector<std::string> ours;
  std::istringstream printed_lines(printed);
  for (std::string line; std::getline(printed_lines, line);)
    if (!line.empty() && line[0] == '.') ours.push_back(line.substr(0, line.find(" = ")));
  EXPECT_GT(long_names, 0) << "snmpd lists routes keyed by IPv6 addresses";
  EXPECT_EQ(shared, 0) << "no two long names share their first 48 sub-identifiers here";
  // The agent's own rows may change while the walks run (its sockets, ICMP message counts): every
  // name both of snmpwalk's walks list is in ours, in order, and ours lists nothing neither did.
  const std::set<std::string> in_before(walked_before.begin(), walked_before.end());
  const std::set<std::string> in_after(walked_after.begin(), walked_after.end());
  const std::set<std::string> in_ours(ours.begin(), ours.end());
  for (const auto& name : walked_after) {
    if (!in_before.count(name)) continue;
    EXPECT_TRUE(in_ours.count(name)) << name << " missing from the walk";
  }
  for (const auto& name : ours)
    EXPECT_TRUE(in_before.count(name) || in_after.count(name)) << name << " listed by neither snmpwalk";
  EXPECT_TRUE(std::is_sorted(ours.begin(), ours.end(), [](const std::string& a, const std::string& b) {
    return oid_less(a, b);
  })) << "in the agent's order";
  EXPECT_NE(printed.find("End of MIB"), std::string::npos);
  RecordProperty("objects", static_cast<int>(ours.size()));
  RecordProperty("long_names", long_names);
}

INSTANTIATE_TEST_SUITE_P(Snmpd, PeerWalk, ::testing::Values(Build::Card3c503, Build::PacketDriver),
                         net_test::build_label);

// ---- SNMPQ as `bin/win --root DIR SNMPQ ...` -----------------------------------------------------

struct LauncherRun {
  int exit = -1;
  std::string out, err;
};

class PeerSnmpq : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    if (const std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    ASSERT_TRUE(win::session_root_init(root.path()));
    // A short interval: the first ARP request of each run may go out before the device is moved in.
    std::string ini = net_test::read_host_file(root.path() + "/c/ov/ovwin.ini");
    for (auto [key, value] : {std::pair{"ip_address=", SUITE_IP}, std::pair{"BackgroundInterval=", "2"}}) {
      for (size_t at = ini.find(key); at != std::string::npos; at = ini.find(key, at + 1))
        ini.replace(at, ini.find('\r', at) - at, std::string(key) + value);
    }
    net_test::write_host_file(root.path() + "/c/ov/ovwin.ini", ini);
    net_test::write_host_file(root.path() + "/machine.ini",
                              std::string("[nic]\nkind=") + net_test::build_name(GetParam()) +
                                  "\nmac=02:00:4C:00:00:01\nbase=0x300\nirq=3\nint=0x60\nwire=tap:" + device + "\n");
    // The device, and the namespace's address with it, lives only as long as a run: the agent
    // listens on every address of the namespace, and the tests compare with it over loopback.
    ASSERT_TRUE(ns.start_agent("0.0.0.0", "127.0.0.1")) << "snmpd did not answer in the namespace";
  }

  // Runs the launcher; each run is its own session whose host opens the TAP device anew, which is
  // moved into the namespace as soon as it appears.
  LauncherRun snmpq(const std::string& verb, const std::string& community, const std::string& oid,
                    const std::string& value = "") {
    LauncherRun r;
    net_test::TempDir io;
    const std::string out = io.path() + "/out", err = io.path() + "/err";
    std::vector<std::string> args = {SUITE_WIN_LAUNCHER, "--root", root.path(), "SNMPQ", verb, LINUX_IP, community, oid};
    std::istringstream words(value);
    for (std::string w; words >> w;) args.push_back(w);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::freopen(out.c_str(), "w", stdout);
      ::freopen(err.c_str(), "w", stderr);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(SUITE_WIN_LAUNCHER, argv.data());
      ::_exit(127);
    }
    bool adopted = false;
    int status = 0;
    // A generous bound: under load the launcher's session may take long to start and to answer.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (!adopted && run("ip link show " + device)) adopted = ns.adopt(device);
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(adopted) << "the host opened its TAP device";
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = net_test::read_host_file(out);
    r.err = net_test::read_host_file(err);
    return r;
  }

  AgentNamespace ns;
  net_test::TempDir root;
  std::string device = device_name();
};

TEST_P(PeerSnmpq, GetGetnextAndSetPrintAsNetSnmpsToolsDo) {
  struct Case {
    const char* verb;
    const char* community;
    const char* oid;
    const char* value;
    const char* compare_with;  // the OID whose snmpget line SNMPQ's output must equal
  } cases[] = {
      {"get", "public", ".1.3.6.1.2.1.1.5.0", "", ".1.3.6.1.2.1.1.5.0"},
      {"get", "public", ".1.3.6.1.2.1.1.2.0", "", ".1.3.6.1.2.1.1.2.0"},
      {"get", "public", ".1.3.6.1.2.1.2.2.1.2.1", "", ".1.3.6.1.2.1.2.2.1.2.1"},
      {"getnext", "public", ".1.3.6.1.2.1.1.5", "", ".1.3.6.1.2.1.1.5.0"},
      {"set", "private", ".1.3.6.1.2.1.1.4.0", "s front desk", ".1.3.6.1.2.1.1.4.0"},
      {"set", "private", ".1.3.6.1.2.1.1.4.0", "x 6F 70 73", ".1.3.6.1.2.1.1.4.0"},
  };
  for (const auto& c : cases) {
    const LauncherRun r = snmpq(c.verb, c.community, c.oid, c.value);
    EXPECT_EQ(r.exit, 0) << c.verb << " " << c.oid << ": " << r.err;
    EXPECT_EQ(r.out, ns.snmpget("public", c.compare_with)) << c.verb << " " << c.oid;
  }
  const LauncherRun missing = snmpq("get", "public", ".1.3.6.1.2.1.1.99.0");
  EXPECT_EQ(missing.exit, 4);
  EXPECT_EQ(missing.err, "SNMPQ: SNMPIF_MSG_FAILURE: SNMP_NOSUCHNAME (2) for .1.3.6.1.2.1.1.99.0\n");
}

INSTANTIATE_TEST_SUITE_P(Snmpd, PeerSnmpq, ::testing::Values(Build::Card3c503, Build::PacketDriver),
                         net_test::build_label);

}  // namespace

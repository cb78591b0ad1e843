// Community-name references against real agents: snmpsim serving the chassis recording (and copies
// of it under other communities), or net-snmp's snmpd with a view that hides the chassis MIB, in a
// network namespace the test makes, reached over TAP through APPHOST, the stack, SNMPIF and the
// request objects. Covers the component walk with its slot and backplane paths, references answered
// from one walk, the queue of pending references, updates, an unreadable chassis and a silent
// agent. Needs root.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "appenrol/appenrol.h"
#include "cmtyrefs.h"
#include "net_session.h"
#include "peer_agent.h"
#include "queryfns.h"
#include "vcn_callers.h"

namespace {

using namespace peer_agent;
using net_test::Build;
using namespace vcn_test;

// ---- The agents ------------------------------------------------------------------------------------

// The agent namespace of the request engine's peer tests, its address served by snmpsim (data files
// named after their communities) or by snmpd with a configuration of the test's.
// The chassis recording served by snmpsim under each community a test names, or snmpd with a
// configuration of the test's.
class ChassisNamespace : public ProgramAgent {
 public:
  // `changes` maps a community to the recording's lines it has instead (an OID, "|" and the new tag
  // and value; an empty one drops the object).
  // A line tagged "TYPE:repeat|VALUE" answers a get-next with the OID asked for instead of its own,
  // as an agent whose get-next repeats a row does.
  bool start_snmpsim(const std::vector<std::string>& communities,
                     const std::map<std::string, std::map<std::string, std::string>>& changes = {}) {
    for (const auto& c : communities) {
      const std::string to = dir() + "/data/" + c + ".snmprec";
      std::ifstream in(CHASSIS_RECORDING);
      std::ofstream out(to);
      const auto change = changes.find(c);
      for (std::string line; std::getline(in, line);) {
        const std::string oid = line.substr(0, line.find('|'));
        if (change != changes.end() && change->second.count(oid)) {
          const std::string& instead = change->second.at(oid);
          if (!instead.empty()) out << oid << "|" << instead << "\n";
          continue;
        }
        out << line << "\n";
      }
      out.close();
      ::chmod(to.c_str(), 0644);
    }
    const std::string modules = dir() + "/variation";
    std::filesystem::create_directories(modules);
    net_test::write_host_file(modules + "/repeat.py",
                              "def init(**context):\n    pass\n"
                              "def variate(oid, tag, value, **context):\n"
                              "    return (context['origOid'] if context['nextFlag'] else oid), tag, value\n"
                              "def shutdown(**context):\n    pass\n");
    ::chmod(modules.c_str(), 0755);
    ::chmod((modules + "/repeat.py").c_str(), 0644);
    return start("snmpsimd --data-dir=" + dir() + "/data --cache-dir=" + dir() + "/cache --variation-modules-dir=" +
                     modules + " --agent-udpv4-endpoint=" + LINUX_IP +
                     ":161 --process-user=nobody --process-group=nogroup --logging-method=null",
                 communities.front());
  }
  // snmpd answering `community` for the system group only.
  bool start_snmpd_system_view(const std::string& community) {
    net_test::write_host_file(dir() + "/snmpd.conf", "view systemonly included .1.3.6.1.2.1.1\nrocommunity " + community +
                                                         " default -V systemonly\nsysName chassis\n");
    return start("snmpd -f -C -c " + dir() + "/snmpd.conf -Lo -p " + dir() + "/snmpd.pid udp:" + LINUX_IP + ":161",
                 community);
  }
};

// ---- The bench -------------------------------------------------------------------------------------

class VcnPeer : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    if (const std::string why = snmpsim_skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    s = std::make_unique<net_test::StackSession>(GetParam(), nic);
    ASSERT_TRUE(s->started());
    ASSERT_TRUE(watch.attach());
    g_notes.clear();
    WritePrivateProfileString("OpenView", "ip_address", SUITE_IP, "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundInterval", "2", "C:\\OV\\OVWIN.INI");
    ASSERT_GE(s->load("APPENROL"), 32);
    ASSERT_EQ(s->proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1);
    m_registered = true;
    ASSERT_GE(s->load("QUERYFNS"), 32);
    s->proc<decltype(&STARTDB)>("QUERYFNS", "STARTDB")();
    m_db = true;
    ASSERT_GE(s->load("CMTYREFS"), 32);
    ASSERT_TRUE(vcn.bind());
    ASSERT_TRUE(ns.adopt(device));
  }
  void TearDown() override {
    if (m_db) s->proc<decltype(&STOPDB)>("QUERYFNS", "STOPDB")();
    if (m_registered) {
      s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
      run_for(50);
    }
    s.reset();
  }

  HWND caller() { return VcnCalls::caller(); }
  int16_t reference(HWND w, const char* community) { return vcn.reference(w, LINUX_IP4, community); }
  void step() {
    watch.settle();  // the clock stands still while a request is on its way
    s->poll();
    win::clock_advance(10);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void run_for(DWORD ms) {
    for (DWORD t = 0; t < ms; t += 10) step();
  }
  // Steps until `w` has been told n times in all (a generous bound of the hand-driven clock).
  bool told(HWND w, size_t n, DWORD ms = 120000) {
    for (DWORD t = 0; t < ms && notes_of(w).size() < n; t += 10) step();
    return notes_of(w).size() >= n;
  }
  std::string community_of(HWND w, WORD code) { return vcn.community_of(w, code); }
  void expect_chassis(HWND w, const char* why) { vcn.expect_chassis(w, why); }

  ChassisNamespace ns;
  std::string device = device_name();
  std::unique_ptr<net_test::StackSession> s;
  net_test::PeerWatch watch;
  VcnCalls vcn;

 private:
  bool m_registered = false;
  bool m_db = false;
};

TEST_P(VcnPeer, TheWalkGivesEachComponentItsCommunity) {
  ASSERT_TRUE(ns.start_snmpsim({"chassis"}));
  HWND a = caller();
  ASSERT_EQ(reference(a, "chassis"), VCN_OK);
  EXPECT_EQ(community_of(a, 1), "(110)") << "no chassis until the walk is over";
  ASSERT_TRUE(told(a, 1));
  const auto n = notes_of(a);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].msg, MSG_COMPLETE);
  EXPECT_EQ(n[0].wp, 1);
  EXPECT_EQ(n[0].chassis, "c7-rw") << "the chassis is ready when its window is told";
  expect_chassis(a, "the walk");
  char kept[VCN_COMMUNITY + 1] = "kept";
  EXPECT_EQ(vcn.getname(a, 0, kept), VCN_ERR_COMPONENT_RANGE);
  EXPECT_EQ(vcn.getname(a, 21, kept), VCN_ERR_COMPONENT_RANGE);
  EXPECT_STREQ(kept, "kept");
  EXPECT_EQ(vcn.getname(a, 20, kept), VCN_ERR_NO_COMPONENT);
  EXPECT_STREQ(kept, "");

  // A window sharing the reference reads the same chassis; dropping one keeps it for the other.
  HWND b = caller();
  ASSERT_EQ(vcn.share(b, a), VCN_OK);
  EXPECT_EQ(community_of(b, 6), "c1-su");
  EXPECT_EQ(vcn.drop(a), VCN_OK);
  EXPECT_EQ(community_of(a, 6), "(112)");
  EXPECT_EQ(community_of(b, 6), "c1-su");
  EXPECT_EQ(vcn.drop(b), VCN_OK);
  EXPECT_EQ(vcn.drop(b), VCN_ERR_NO_WINDOW);
}

TEST_P(VcnPeer, PendingReferencesAreServedInOrderAndOneWalkServesOneDevice) {
  ASSERT_TRUE(ns.start_snmpsim({"chassis", "other"}));
  HWND a = caller(), b = caller(), c = caller(), d = caller();
  ASSERT_EQ(reference(a, "chassis"), VCN_OK);
  ASSERT_EQ(reference(b, "other"), VCN_OK);
  ASSERT_EQ(reference(c, "chassis"), VCN_OK);
  ASSERT_EQ(reference(d, "other"), VCN_OK);
  ASSERT_TRUE(told(d, 1));
  ASSERT_TRUE(told(a, 1) && told(b, 1) && told(c, 1));
  const DWORD at_a = notes_of(a)[0].at, at_b = notes_of(b)[0].at, at_c = notes_of(c)[0].at, at_d = notes_of(d)[0].at;
  EXPECT_LT(at_a, at_b) << "first come, first served";
  EXPECT_LE(at_b, at_c);
  // c's chassis was walked for a and d's for b: each is answered in the step that ended the walk
  // before it (the next pending reference is served from a posted message), with no walk of its own.
  EXPECT_LE(at_c - at_b, 10u) << "c";
  EXPECT_LE(at_d - at_c, 10u) << "d";
  for (HWND w : {a, b, c, d}) {
    EXPECT_EQ(notes_of(w)[0].msg, MSG_COMPLETE);
    expect_chassis(w, "queued");
  }
  // A further reference for a walked device is answered at once, inside the call.
  HWND e = caller();
  ASSERT_EQ(reference(e, "chassis"), VCN_OK);
  ASSERT_EQ(notes_of(e).size(), 1u);
  EXPECT_EQ(notes_of(e)[0].wp, 1);
}

TEST_P(VcnPeer, AnUpdateWalksAgainAndMovesEveryWindow) {
  ASSERT_TRUE(ns.start_snmpsim({"chassis"}));
  HWND a = caller(), b = caller();
  ASSERT_EQ(reference(a, "chassis"), VCN_OK);
  ASSERT_TRUE(told(a, 1));
  ASSERT_EQ(vcn.share(b, a), VCN_OK);
  ASSERT_EQ(vcn.update(a), VCN_OK);
  EXPECT_EQ(community_of(a, 6), "c1-su") << "the old chassis serves while the update walks";
  ASSERT_TRUE(told(a, 2) && told(b, 1));
  EXPECT_EQ(notes_of(a)[1].msg, MSG_COMPLETE);
  EXPECT_EQ(notes_of(b)[0].msg, MSG_COMPLETE);
  EXPECT_EQ(notes_of(b)[0].chassis, "c7-rw") << "moved to the new chassis before it is told";
  expect_chassis(a, "updated");
  expect_chassis(b, "updated");
  EXPECT_EQ(vcn.drop(a), VCN_OK);
  EXPECT_EQ(vcn.drop(b), VCN_OK);

  // An update whose walk fails keeps the old chassis and tells its windows why.
  HWND c = caller();
  ASSERT_EQ(reference(c, "chassis"), VCN_OK);
  ASSERT_TRUE(told(c, 1));
  ns.stop();
  ASSERT_TRUE(ns.start_snmpd_system_view("chassis"));
  ASSERT_EQ(vcn.update(c), VCN_OK);
  ASSERT_TRUE(told(c, 2));
  EXPECT_EQ(notes_of(c)[1].msg, MSG_ERROR);
  EXPECT_EQ(notes_of(c)[1].wp, VCN_ERR_DESCRIBE);
  expect_chassis(c, "after a failed update");
}

TEST_P(VcnPeer, AChassisTheDescribeCommunityCannotReadIsRefusedWith115) {
  ASSERT_TRUE(ns.start_snmpd_system_view("public"));
  HWND a = caller();
  char empty[] = "";
  DWORD ip;
  std::memcpy(&ip, LINUX_IP4, 4);
  ASSERT_EQ(vcn.newref(a, ip, empty, MSG_COMPLETE, MSG_ERROR), VCN_OK);
  EXPECT_STREQ(empty, "") << "the default community is CMTYREFS' own copy";
  ASSERT_TRUE(told(a, 1));
  EXPECT_EQ(notes_of(a)[0].msg, MSG_ERROR);
  EXPECT_EQ(notes_of(a)[0].wp, VCN_ERR_DESCRIBE);
  EXPECT_EQ(community_of(a, 2), "(112)") << "the failed reference left nothing behind";
  // The next reference is served: the queue did not stall on the failed walk.
  HWND b = caller();
  ASSERT_EQ(reference(b, "public"), VCN_OK);
  ASSERT_TRUE(told(b, 1));
  EXPECT_EQ(notes_of(b)[0].wp, VCN_ERR_DESCRIBE);
}

TEST_P(VcnPeer, ASilentAgentLeavesTheDescribeCommunityForEveryComponent) {
  ASSERT_TRUE(ns.start_snmpsim({"chassis"}));
  HWND a = caller();
  ASSERT_EQ(reference(a, "nobody"), VCN_OK);  // snmpsim serves no such community: no answer at all
  ASSERT_TRUE(told(a, 1));
  EXPECT_EQ(notes_of(a)[0].msg, MSG_COMPLETE);
  EXPECT_EQ(notes_of(a)[0].wp, 1);
  for (WORD code = VCN_CODE_FIRST; code < VCN_CODE_LAST; ++code) EXPECT_EQ(community_of(a, code), "nobody") << code;
  EXPECT_EQ(community_of(a, 20), "(109)");
}

TEST_P(VcnPeer, AWalkThatCannotFinishTellsTheCallerAndTheQueueGoesOn) {
  const std::string comp = "1.3.6.1.4.1.52.4.1.1.2.6.1.";
  ASSERT_TRUE(ns.start_snmpsim(
      {"chassis", "badtype", "nocmty"},
      {{"badtype", {{comp + "2.1.3", "2|99"}}},                                             // type 99
       {"nocmty", {{comp + "3.1.4", ""}, {comp + "4.1.4", ""}, {comp + "5.1.4", ""}}}}));  // no community
  HWND bad = caller(), none = caller(), good = caller();
  ASSERT_EQ(reference(bad, "badtype"), VCN_OK);
  ASSERT_EQ(reference(none, "nocmty"), VCN_OK);
  ASSERT_EQ(reference(good, "chassis"), VCN_OK);
  ASSERT_TRUE(told(good, 1));
  const struct {
    HWND window;
    WPARAM code;
  } failed[] = {{bad, VCN_ERR_COMPONENT_TYPE}, {none, VCN_ERR_DESCRIBE}};
  for (const auto& f : failed) {
    ASSERT_EQ(notes_of(f.window).size(), 1u) << f.code;
    EXPECT_EQ(notes_of(f.window)[0].msg, MSG_ERROR) << f.code;
    EXPECT_EQ(notes_of(f.window)[0].wp, f.code);
    EXPECT_EQ(community_of(f.window, 1), "(112)") << f.code << ": no half-built chassis is kept";
  }
  EXPECT_EQ(notes_of(good)[0].msg, MSG_COMPLETE);
  expect_chassis(good, "after two failed walks");
  // A dummy reference's caller hears of a failure through 1639.
  HWND quiet = caller();
  DWORD ip;
  std::memcpy(&ip, LINUX_IP4, 4);
  ASSERT_EQ(vcn.dummy(quiet, ip, const_cast<char*>("nocmty"), MSG_COMPLETE), VCN_OK);
  ASSERT_TRUE(told(quiet, 1));
  EXPECT_EQ(notes_of(quiet)[0].msg, CMTYREFS_MSG_DUMMYERROR);
  EXPECT_EQ(notes_of(quiet)[0].wp, VCN_ERR_DESCRIBE);
  // A new reference for the failed device walks again (and fails again), it is not "complete".
  HWND again = caller();
  ASSERT_EQ(reference(again, "badtype"), VCN_OK);
  ASSERT_TRUE(told(again, 1));
  EXPECT_EQ(notes_of(again)[0].wp, VCN_ERR_COMPONENT_TYPE);
}

TEST_P(VcnPeer, AnAgentThatDoesNotWalkForwardEndsTheWalkWith117) {
  const std::string comp = "1.3.6.1.4.1.52.4.1.1.2.6.1.";
  ASSERT_TRUE(ns.start_snmpsim(
      {"chassis", "repeat", "samecomp"},
      {{"repeat", {{comp + "1.1.4", "2:repeat|4"}, {comp + "2.1.4", "2:repeat|4"}}},  // get-next of row 3 gives row 3
       {"samecomp", {{comp + "1.1.5", "2|3"}}}}));                                   // row 5 is component 3 again
  for (const char* bad : {"repeat", "samecomp"}) {
    g_notes.clear();
    // Behind the walk wait a reference for the same agent and one for a sound one.
    HWND a = caller(), again = caller(), good = caller();
    ASSERT_EQ(reference(a, bad), VCN_OK) << bad;
    ASSERT_EQ(reference(again, bad), VCN_OK) << bad;
    ASSERT_EQ(reference(good, "chassis"), VCN_OK) << bad;
    ASSERT_TRUE(told(good, 1)) << bad;
    for (HWND w : {a, again}) {
      ASSERT_EQ(notes_of(w).size(), 1u) << bad;
      EXPECT_EQ(notes_of(w)[0].msg, MSG_ERROR) << bad;
      EXPECT_EQ(notes_of(w)[0].wp, VCN_ERR_WALK) << bad;
      EXPECT_EQ(community_of(w, 1), "(112)") << bad << ": no half-built chassis is kept";
    }
    EXPECT_EQ(notes_of(good)[0].msg, MSG_COMPLETE) << bad;
    expect_chassis(good, bad);
    vcn.drop(good);
  }
}

INSTANTIATE_TEST_SUITE_P(Agents, VcnPeer, ::testing::Values(Build::Card3c503, Build::PacketDriver), net_test::build_label);

}  // namespace

// Community references against the simulated agent serving the chassis table on an in-process
// segment, through APPHOST, the stack, SNMPIF and the request objects, on the hand-driven clock:
// the walk gives the chassis the snmpsim recording gives, and an agent that falls silent in the
// middle of a walk ends that reference with an error while the next one is served.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appenrol/appenrol.h"
#include "net_session.h"
#include "queryfns.h"
#include "sim/snmpagent.h"
#include "vcn_callers.h"

namespace {

using net_test::Build;
using namespace vcn_test;

const wire::Mac AGENT_MAC = {0x02, 0x00, 0x00, 0x00, 0x00, 0x52};
const wire::Ipv4 AGENT_IP = {10, 1, 0, 2};


class VcnSim : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.started());
    WritePrivateProfileString("OpenView", "ip_address", "10.1.0.1", "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundInterval", "2", "C:\\OV\\OVWIN.INI");
    agent = std::make_unique<sim::SnmpAgent>(s.segment(), "chassis", AGENT_MAC, AGENT_IP);
    ASSERT_TRUE(agent->table().load_names(SIM_MIBSEED));
    std::string error;
    ASSERT_TRUE(agent->table().load_file(std::string(SIM_TABLES_DIR) + "/chassis.tbl", &error)) << error;
    agent->set_communities("chassis", "private");
    ASSERT_GE(s.load("APPENROL"), 32);
    ASSERT_EQ(s.proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1);
    ASSERT_GE(s.load("QUERYFNS"), 32);
    s.proc<decltype(&STARTDB)>("QUERYFNS", "STARTDB")();
    ASSERT_GE(s.load("CMTYREFS"), 32);
    ASSERT_TRUE(vcn.bind());
  }
  void TearDown() override {
    if (auto stop = s.proc<decltype(&STOPDB)>("QUERYFNS", "STOPDB")) stop();
    if (auto unreg = s.proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")) {
      unreg();
      run_ms(50);
    }
  }
  void run_ms(DWORD ms) {
    for (DWORD t = 0; t < ms; t += 10) {
      s.poll();
      win::clock_advance(10);
      agent->pump();
      MSG m;
      while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
    }
  }
  template <typename Done>
  bool run_until(Done done, DWORD ms = 120000) {
    for (DWORD t = 0; t < ms && !done(); t += 10) run_ms(10);
    return done();
  }
  bool told(HWND w, size_t n) {
    return run_until([&] { return notes_of(w).size() >= n; });
  }

  net_test::StackSession s{GetParam()};
  std::unique_ptr<sim::SnmpAgent> agent;
  VcnCalls vcn;
};

TEST_P(VcnSim, TheSimulatedChassisGivesTheRecordingsCommunities) {
  HWND a = VcnCalls::caller();
  ASSERT_EQ(vcn.reference(a, AGENT_IP.data(), "chassis"), VCN_OK);
  ASSERT_TRUE(told(a, 1));
  EXPECT_EQ(notes_of(a)[0].msg, MSG_COMPLETE);
  EXPECT_EQ(notes_of(a)[0].chassis, "c7-rw") << "the chassis is ready when its window is told";
  vcn.expect_chassis(a, "simulated agent");
}

TEST_P(VcnSim, AnAgentFallingSilentEndsTheWalkAndTheQueueGoesOn) {
  // The agent answers the request naming `after` first, then falls silent.
  const struct {
    const char* what;
    const char* after;
    WPARAM code;
  } cases[] = {
      // The repeater of component 16 is in no slot: its walk reads row 3, the next row goes unanswered.
      {"in the slot walk", "chSlotID.1.2", VCN_ERR_WALK},
      // The row of component 4 is answered, none of its three community requests.
      {"in a component's community requests", "chCompID.1.3", VCN_ERR_DESCRIBE},
  };
  for (const auto& c : cases) {
    g_notes.clear();
    agent->clear_seen();
    agent->set_silent(false);
    HWND a = VcnCalls::caller(), b = VcnCalls::caller();
    ASSERT_EQ(vcn.reference(a, AGENT_IP.data(), "chassis"), VCN_OK) << c.what;
    ASSERT_EQ(vcn.reference(b, AGENT_IP.data(), "chassis"), VCN_OK) << c.what;
    const sim::Oid after = *agent->table().resolve(c.after);
    ASSERT_TRUE(run_until([&] {
      for (const auto& r : agent->seen())
        if (!r.names.empty() && r.names[0] == after) return true;
      return false;
    })) << c.what;
    agent->set_silent(true);
    ASSERT_TRUE(told(a, 1)) << c.what;
    EXPECT_EQ(notes_of(a)[0].msg, MSG_ERROR) << c.what;
    EXPECT_EQ(notes_of(a)[0].wp, c.code) << c.what;
    EXPECT_EQ(vcn.community_of(a, 1), "(112)") << c.what;
    // b waited behind a; its own walk runs once the agent answers again.
    agent->set_silent(false);
    ASSERT_TRUE(told(b, 1)) << c.what;
    EXPECT_EQ(notes_of(b)[0].msg, MSG_COMPLETE) << c.what;
    vcn.expect_chassis(b, c.what);
    EXPECT_EQ(vcn.drop(b), VCN_OK);
    vcn.drop(a);
  }
}

TEST_P(VcnSim, AHiddenWindowDestroyedMidWalkEndsItsWalkAndIsMadeAgain) {
  HWND a = VcnCalls::caller();
  ASSERT_EQ(vcn.reference(a, AGENT_IP.data(), "chassis"), VCN_OK);
  const sim::Oid slots = *agent->table().resolve("chSlotID.1.2");
  ASSERT_TRUE(run_until([&] {
    for (const auto& r : agent->seen())
      if (!r.names.empty() && r.names[0] == slots) return true;
    return false;
  }));
  HWND hidden = FindWindow("VcnHidden", "VCN Hidden Window");
  ASSERT_NE(hidden, 0);
  DestroyWindow(hidden);
  ASSERT_EQ(notes_of(a).size(), 1u) << "the walk ended with the window";
  EXPECT_EQ(notes_of(a)[0].msg, MSG_ERROR);
  EXPECT_EQ(notes_of(a)[0].wp, VCN_ERR_WALK);
  HWND b = VcnCalls::caller();
  ASSERT_EQ(vcn.reference(b, AGENT_IP.data(), "chassis"), VCN_OK);
  ASSERT_TRUE(told(b, 1));
  EXPECT_EQ(notes_of(b)[0].msg, MSG_COMPLETE);
  vcn.expect_chassis(b, "a new hidden window");
}

TEST_P(VcnSim, AChassisOfMoreRowsThanAnyHasEndsTheWalkWith117) {
  // Bridges without end, each with its super-user community: the walk stops at its bound.
  std::string rows = "sysName.0 string ro chassis\n";
  for (int i = 1; i <= 300; ++i) {
    const std::string row = ".1." + std::to_string(i);
    rows += "chCompID" + row + " integer rw " + std::to_string(i) + "\nchCompType" + row + " integer rw 4\n" +
            "chCompSUCommStr" + row + " string rw su\n";
  }
  agent = std::make_unique<sim::SnmpAgent>(s.segment(), "many", AGENT_MAC, AGENT_IP);
  ASSERT_TRUE(agent->table().load_names(SIM_MIBSEED));
  std::string error;
  ASSERT_TRUE(agent->table().load_text(rows, &error)) << error;
  agent->set_communities("chassis", "private");
  HWND a = VcnCalls::caller();
  ASSERT_EQ(vcn.reference(a, AGENT_IP.data(), "chassis"), VCN_OK);
  ASSERT_TRUE(told(a, 1));
  EXPECT_EQ(notes_of(a)[0].msg, MSG_ERROR);
  EXPECT_EQ(notes_of(a)[0].wp, VCN_ERR_WALK);
}

INSTANTIATE_TEST_SUITE_P(SimulatedAgent, VcnSim, ::testing::Values(Build::Card3c503, Build::PacketDriver),
                         net_test::build_label);

}  // namespace

// A probe of the system description and object id, as the discovery program makes it, against
// net-snmp's snmpd in a network namespace over TAP: the context's template and patch array go to
// SNMPIF_GET through the whole road, its result record back into the context, and the values it
// answers are those snmpget reads. Needs root.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "appenrol/appenrol.h"
#include "net_session.h"
#include "peer_agent.h"
#include "probectx.h"
#include "road_fixture.h"
#include "snmpif/snmpif.h"

namespace {

using namespace peer_agent;
using net_test::Build;

class ProbePeer : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    if (const std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    s = std::make_unique<net_test::StackSession>(GetParam(), nic);
    ASSERT_TRUE(s->started());
    ASSERT_TRUE(watch.attach());
    road_test::clear_replies();
    road_test::g_short_records = true;  // SNMPIF_GET's replies carry 307-byte records
    WritePrivateProfileString("OpenView", "ip_address", SUITE_IP, "C:\\OV\\OVWIN.INI");
    ASSERT_GE(s->load("APPENROL"), 32);
    ASSERT_EQ(s->proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1);
    registered = true;
    ASSERT_GE(s->load("SNMPIF"), 32);
    ASSERT_TRUE(ns.adopt(device));
    ASSERT_TRUE(ns.start_agent()) << "snmpd did not answer in the namespace";
    reply = road_test::reply_window();
  }
  void TearDown() override {
    if (registered) {
      s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
      step();
    }
    s.reset();
  }
  void step() {
    watch.settle();  // the clock stands still while a request is on its way
    s->poll();
    win::clock_advance(10);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  bool finished(int real_ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(real_ms);
    while (!road_test::finished() && std::chrono::steady_clock::now() < end) step();
    return road_test::finished();
  }

  AgentNamespace ns;
  std::string device = device_name();
  std::unique_ptr<net_test::StackSession> s;
  net_test::PeerWatch watch;
  bool registered = false;
  HWND reply = 0;
};

TEST_P(ProbePeer, SystemDescriptionAndObjectIdAreTheAgentsValues) {
  COMMCONTEXT ctx;
  ctx.SETTOP(nullptr);
  ctx.ADDATTRIBUTE("1.3.6.1.2.1.1.1", 1, 48, nullptr);
  ctx.ADDATTRIBUTE("1.3.6.1.2.1.1.2", 2, 48, nullptr);
  ctx.REGISTERCATTRNAME("descr", "1.3.6.1.2.1.1.1", nullptr);
  ctx.REGISTERCATTRNAME("object", "1.3.6.1.2.1.1.2", nullptr);
  const int16_t* request = ctx.GETATTRINTARRAY();
  ASSERT_NE(request, nullptr);
  ST_SNMPIF_ADDRS a{};
  std::memcpy(a.ip, LINUX_IP4, 4);
  road_test::g_result_bytes = 2 * PROBECTX_FIELD + 2;
  auto get = s->proc<decltype(&SNMPIF_GET)>("SNMPIF", "SNMPIF_GET");
  ASSERT_EQ(get(7, 0, reply, 0, &a, "public", request, reinterpret_cast<const BYTE*>(ctx.GETPATCHARRAY()), 0), 0);
  ASSERT_TRUE(finished());
  const auto results = road_test::replies(SNMPIF_MSG_RECEIVEPKT);
  ASSERT_EQ(results.size(), 1u) << "message " << road_test::g_replies.back().message << " lParam "
                                << road_test::g_replies.back().lparam;
  EXPECT_EQ(results[0]->wparam, 7);
  ctx.SETRECEIVEDATA(results[0]->result.data());
  EXPECT_TRUE(net_test::boxes().empty()) << "the types agree";

  DATA_TYPE d{};
  ASSERT_EQ(ctx.GETDATA("descr", &d), 1);
  EXPECT_EQ(d.type, 1);
  // The description is cut at the attribute's 48 bytes and ends there.
  const std::string descr(reinterpret_cast<const char*>(d.value));
  const std::string agent = ns.snmpget(".1.3.6.1.2.1.1.1.0");
  ASSERT_EQ(agent.rfind("STRING: \"", 0), 0u) << agent;
  EXPECT_EQ(d.length, 48);
  EXPECT_EQ(descr, agent.substr(9, std::min<size_t>(48, agent.size() - 10)));

  // The object id arrives in the short form: one byte per sub-identifier, its low byte.
  ASSERT_EQ(ctx.GETDATA("object", &d), 1);
  EXPECT_EQ(d.type, 2);
  const std::string oid = ns.snmpget(".1.3.6.1.2.1.1.2.0");
  ASSERT_EQ(oid.rfind("OID: .", 0), 0u) << oid;
  std::vector<BYTE> want;
  for (size_t at = 5; at < oid.size() && oid[at] == '.'; at = oid.find('.', at + 1)) {
    want.push_back(static_cast<BYTE>(std::stoul(oid.substr(at + 1)) & 0xff));
    if (oid.find('.', at + 1) == std::string::npos) break;
  }
  ASSERT_GE(want.size(), 7u);
  EXPECT_EQ(std::vector<BYTE>(d.value, d.value + want.size()), want);
  EXPECT_EQ(d.value[want.size()], 0) << "nothing after the sub-identifiers";
}

INSTANTIATE_TEST_SUITE_P(Snmpd, ProbePeer, ::testing::Values(Build::Card3c503, Build::PacketDriver), net_test::build_label);

}  // namespace

// The SNMP road end to end on an in-process segment: a program's requests through SNMPIF, the
// APPHOST stand-in and the whole stack (both NICDRV builds) to the simulated agent and back, on a
// session whose clock the test moves by hand; traps from the agent, ping, and the SNMPQ program.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appenrol/appenrol.h"
#include "net_session.h"
#include "netbytes.h"
#include "sim/snmpagent.h"
#include "road_fixture.h"
#include "snmpif.h"

namespace {

using namespace road_test;

using net_test::Build;

// Drives the request, trap and ping calls, and then the SNMPQ program, against a simulated agent,
// and checks both what the windows receive and what the agent saw. The EndToEnd fixture holds the
// session, the agent and a reply window; Snmpq adds running a program and collecting its output.
// Nothing moves by itself: run_ms and run_until step the clock, pump the agent and dispatch
// messages, so a call that sends something must be followed by one of them. Replies gather in
// g_replies, which tests clear between steps, and g_result_bytes must be set before a request
// whose result is read.
const wire::Mac AGENT_MAC = {0x02, 0x00, 0x00, 0x00, 0x00, 0x42};
const wire::Ipv4 AGENT_IP = {10, 1, 0, 2};
const wire::Ipv4 SUITE_IP = {10, 1, 0, 1};
// SetUp writes both numbers to the INI and the tests compute their waits from them, so the two
// cannot drift apart.
constexpr int INTERVAL_S = 60;
constexpr int TRIES = 3;

// The order of the objects and their ro or rw marks matter: GETNEXT from sysUpTime must land on
// sysContact, and the refused SETs aim at read-only rows.
const char* const TABLE = R"(sysDescr.0     string    ro "Simulated repeater"
sysObjectID.0  oid       ro 1.3.6.1.4.1.52.3.1
sysUpTime.0    timeticks ro 123456
sysContact.0   string    rw nobody
sysName.0      string    rw sim
sysServices.0  integer   ro 72
)";

const std::vector<DWORD> SYSTEM = {1, 3, 6, 1, 2, 1, 1};
// Table column filled in SetUp; its rows 1 to 33 hold 1001 to 1033.
const sim::Oid IF_IN_OCTETS = {1, 3, 6, 1, 2, 1, 2, 2, 1, 10};

class EndToEnd : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.started());
    clear_replies();
    // Written before APPENROL and SNMPIF are loaded, so that the start finds the address and the
    // retry settings.
    WritePrivateProfileString("OpenView", "ip_address", "10.1.0.1", "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundInterval", std::to_string(INTERVAL_S).c_str(), "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundTrys", std::to_string(TRIES).c_str(), "C:\\OV\\OVWIN.INI");
    agent = std::make_unique<sim::SnmpAgent>(s.segment(), "agent", AGENT_MAC, AGENT_IP);
    ASSERT_TRUE(agent->table().load_names(SIM_MIBSEED));
    std::string error;
    ASSERT_TRUE(agent->table().load_text(TABLE, &error)) << error;
    // 33 rows are one more than the 32 variables one packet carries, which forces a second packet
    // where all are asked for.
    for (DWORD k = 1; k <= 33; ++k) {
      sim::Oid oid = IF_IN_OCTETS;
      oid.push_back(k);
      agent->table().put(oid, {sim::SnmpType::Counter, 1000 + k}, false);
    }
    // The agent reads the session's clock, so its time moves only as the test moves it.
    agent->set_clock([] { return static_cast<uint32_t>(win::clock_now()); });

    // Handles below 32 are load errors.
    ASSERT_GE(s.load("APPENROL"), 32);
    // A failed registration shows its reason in a message box, so the last box's text is put into
    // the failure message.
    ASSERT_EQ(s.proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1)
        << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    ASSERT_GE(s.load("SNMPIF"), 32);
    reply = reply_window();
  }
  // The extra 50 ms let the host act on the unregistration before the session is destroyed.
  void TearDown() override {
    if (auto unreg = s.proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")) {
      unreg();
      run_ms(50);
    }
  }

  // F is the export's pointer type, taken with decltype from its declaration, so arguments are
  // checked at compile time although the function is found by name at run time.
  template <typename F>
  F call(const char* name) {
    return s.proc<F>("SNMPIF", name);
  }
  // The clock moves in the host's 10 ms ticks; frames cross the segment and this task answers what the
  // host sends its windows.
  // Long waits may take longer steps: the host's ticks still run one by one inside each.
  void run_ms(DWORD ms, DWORD step = 10) {
    // Advances in whole steps, so 25 ms at a step of 10 moves the clock 30. In each step the agent
    // is pumped after the clock has moved, and messages are dispatched last, so an answer can
    // arrive in the same step.
    for (DWORD t = 0; t < ms; t += step) {
      s.poll();
      win::clock_advance(step);
      agent->pump();
      // PM_NOYIELD keeps PeekMessage from handing control to other tasks; they get their turn in
      // s.poll().
      MSG m;
      while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
    }
  }
  // The limit is session time, not real time. done is asked once more after the last step, so a
  // condition met just then still counts.
  template <typename Done>
  bool run_until(Done done, DWORD ms = 5000, DWORD step = 10) {
    for (DWORD t = 0; t < ms && !done(); t += step) run_ms(step, step);
    return done();
  }
  // Only the IP is filled in and the rest stays zero, so the agent's station has to be found
  // through ARP.
  ST_SNMPIF_ADDRS agent_addrs() const {
    ST_SNMPIF_ADDRS a{};
    std::memcpy(a.ip, AGENT_IP.data(), 4);
    return a;
  }
  // Sends with request id 7 and no instances. A return of 0 only means the request was accepted;
  // the outcome arrives later in the reply window. With tries at 0 the INI's number applies.
  WORD get(const std::vector<LONG>& t, WORD per_packet = 0, LPCSTR community = "public", WORD tries = 0) {
    auto a = agent_addrs();
    return call<decltype(&SNMPIF_GET_32)>("SNMPIF_GET_32")(7, 0, reply, per_packet, &a, community, t.data(), nullptr,
                                                           tries);
  }
  // Built from the length, so it does not depend on a closing zero byte in the value.
  std::string text(const VARBIND_RECORD& vb) const {
    return std::string(reinterpret_cast<const char*>(vb.value), vb.value_length);
  }

  // Declared before agent, so it is destroyed after it: the agent is attached to this session's
  // segment.
  net_test::StackSession s{GetParam()};
  std::unique_ptr<sim::SnmpAgent> agent;
  HWND reply = 0;
};

TEST_P(EndToEnd, GetFillsTheResultRecordFromTheAgentsTable) {
  const auto t = inline_template(SYSTEM, {{{1, 0}, SNMPIF_TYPE_OCTETSTRING, 40},
                                          {{2, 0}, SNMPIF_TYPE_OID, 10},
                                          {{3, 0}, SNMPIF_TYPE_TIMETICKS, 4},
                                          {{7, 0}, SNMPIF_TYPE_INTEGER, 4}});
  // An OID of size 10 takes 4 * 10 bytes in the long form; the last 2 are the record's spare
  // bytes.
  g_result_bytes = 40 + 40 + 4 + 4 + 2;
  ASSERT_EQ(get(t), 0);
  ASSERT_TRUE(run_until([&] { return finished(); }));
  auto done = replies(SNMPIF_MSG_RECEIVEPKT);
  ASSERT_EQ(done.size(), 1u) << "first failure message: " << (g_replies.empty() ? 0 : g_replies.back().message);
  EXPECT_EQ(done[0]->wparam, 7) << "an inline template's tag is the caller's request id";
  // The fields start at 0, 40, 80 and 84, in template order.
  const BYTE* r = done[0]->result.data();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r)), "Simulated repeater");
  EXPECT_EQ(netbytes::le32(r + 40), 9u) << "sysObjectID keeps its 9 sub-identifiers";
  // The OID field starts at 40 with its count, 9. The sub-identifiers follow from 44, so 40 + 36 =
  // 76 is the ninth, the closing 1 of 1.3.6.1.4.1.52.3.1.
  EXPECT_EQ(netbytes::le32(r + 40 + 4 * 9), 1u);
  EXPECT_EQ(netbytes::le32(r + 80), 123456u);
  EXPECT_EQ(netbytes::le32(r + 84), 72u);
  EXPECT_EQ(agent->stats().answered, 1u) << "one packet, sent once, once ARP had answered";
}

TEST_P(EndToEnd, AResourceTemplateIsMeasuredAndSentThroughTheHost) {
  // ASKLIST 100 is sysUpTime.0 (TimeTicks, 4): the host answers SNMPIF_MSG_REQUESTINFO, then
  // SNMPIF_MSG_SENDREQUEST.
  g_result_bytes = 4;
  // SNMPIF_GET is the short-form call, so the fixture has to read its replies as short records.
  g_short_records = true;
  auto a = agent_addrs();
  ASSERT_EQ(call<decltype(&SNMPIF_GET)>("SNMPIF_GET")(5, 0, reply, 0, &a, nullptr, MAKEINTRESOURCE(100), nullptr, 0), 0);
  ASSERT_TRUE(run_until([&] { return finished(); }));
  auto done = replies(SNMPIF_MSG_RECEIVEPKT);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]->wparam, 100) << "a resource template's tag is its id";
  EXPECT_EQ(netbytes::le32(done[0]->result.data()), 123456u);
  // template_module stays 0, which means ASKLIST.
  SNMPIF_INFO_RECORD info{};
  info.template_id = 2002;
  EXPECT_EQ(SendMessage(FindWindow("AppHostWindow", nullptr), SNMPIF_MSG_REQUESTINFO, 0, reinterpret_cast<LPARAM>(&info)),
            0);
  EXPECT_EQ(info.variables, 2);
  // Highest instance index plus one, so template 2002 uses index 1 at the most.
  EXPECT_EQ(info.instances_needed, 2);
}

TEST_P(EndToEnd, GetNextAnswersTheFollowingObjectAndItsTail) {
  const auto t = inline_template(SYSTEM, {{{3, 0}, SNMPIF_TYPE_OID_TAIL, 3}});
  // A tail of 3 takes a count and three sub-identifiers, 4 + 3 * 4 = 16 bytes, and 2 spare bytes
  // follow.
  g_result_bytes = 16 + 2;
  auto a = agent_addrs();
  ASSERT_EQ(call<decltype(&SNMPIF_GETNEXT_32)>("SNMPIF_GETNEXT_32")(1, 0, reply, 0, &a, "public", t.data(), nullptr, 0),
            0);
  ASSERT_TRUE(run_until([&] { return finished(); }));
  auto pkt = replies(SNMPIF_MSG_PKTRESPONSE);
  ASSERT_EQ(pkt.size(), 1u);
  // The name that comes back is 1.3.6.1.2.1.1.4.0: index 7 holds the 4 of sysContact.
  ASSERT_EQ(pkt[0]->varbinds[0].oid_length, 9);
  EXPECT_EQ(+pkt[0]->varbinds[0].oid[7], 4u) << "sysContact follows sysUpTime";
  EXPECT_EQ(text(pkt[0]->varbinds[0]), "nobody");
  auto done = replies(SNMPIF_MSG_RECEIVEPKT);
  ASSERT_EQ(done.size(), 1u);
  const BYTE* r = done[0]->result.data();
  // The tail holds the last three sub-identifiers of that name: the count 3, then 1, 4, 0.
  EXPECT_EQ(netbytes::le32(r), 3u);
  EXPECT_EQ(netbytes::le32(r + 4), 1u);
  EXPECT_EQ(netbytes::le32(r + 8), 4u);
  EXPECT_EQ(netbytes::le32(r + 12), 0u);
}

TEST_P(EndToEnd, SetChangesTheAgentsValueAndRefusalsReachTheWindow) {
  // Each refusal is expected to carry the agent's error status in lparam; for the read-only and
  // the missing object alike that is SNMP_NOSUCHNAME.
  struct Case {
    const char* what;
    std::vector<DWORD> suffix;
    const char* value;
    UINT message;
    LPARAM lparam;
  } cases[] = {
      {"a writable object", {4, 0}, "ops desk", SNMPIF_MSG_RECEIVEPKT, 0},
      {"a read-only object", {1, 0}, "x", SNMPIF_MSG_SETFAILED, SNMP_NOSUCHNAME},
      {"a missing object", {99, 0}, "x", SNMPIF_MSG_SETFAILED, SNMP_NOSUCHNAME},
  };
  for (const auto& c : cases) {
    g_replies.clear();
    const auto t = inline_template(SYSTEM, {{c.suffix, SNMPIF_TYPE_OCTETSTRING, 32}});
    g_result_bytes = 32;
    // A string value is passed with its length in front: "ops desk" goes in as the byte 8 and
    // eight characters.
    std::vector<BYTE> value = {static_cast<BYTE>(std::strlen(c.value))};
    value.insert(value.end(), c.value, c.value + std::strlen(c.value));
    auto a = agent_addrs();
    ASSERT_EQ(call<decltype(&SNMPIF_SET_32)>("SNMPIF_SET_32")(1, 0, reply, 0, &a, "private", t.data(), value.data(),
                                                              nullptr, 0),
              0)
        << c.what;
    ASSERT_TRUE(run_until([&] { return finished(); })) << c.what;
    // The last message is the one that ends the request, so it decides the case.
    ASSERT_EQ(g_replies.back().message, c.message) << c.what;
    if (c.message != SNMPIF_MSG_RECEIVEPKT) {
      EXPECT_EQ(g_replies.back().lparam, c.lparam) << c.what;
    }
  }
  // Looks into the agent's own table first; the GET below then shows that the new value also
  // travels back.
  const auto* contact = agent->table().find({1, 3, 6, 1, 2, 1, 1, 4, 0});
  EXPECT_EQ(std::string(contact->value.bytes.begin(), contact->value.bytes.end()), "ops desk");
  g_replies.clear();
  g_result_bytes = 32;
  ASSERT_EQ(get(inline_template(SYSTEM, {{{4, 0}, SNMPIF_TYPE_OCTETSTRING, 32}})), 0);
  ASSERT_TRUE(run_until([&] { return finished(); }));
  ASSERT_EQ(replies(SNMPIF_MSG_RECEIVEPKT).size(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(replies(SNMPIF_MSG_RECEIVEPKT)[0]->result.data())), "ops desk");
}

TEST_P(EndToEnd, ThirtyThreeVariablesGoInTwoPacketsAndEndInOneResult) {
  std::vector<TemplateVariable> vars;
  // The suffix is the row number alone, since the prefix already names the column.
  for (DWORD k = 1; k <= 33; ++k) vars.push_back({{k}, SNMPIF_TYPE_COUNTER, 4});
  const auto t = inline_template({IF_IN_OCTETS.begin(), IF_IN_OCTETS.end()}, vars);
  g_result_bytes = 33 * 4;
  ASSERT_EQ(get(t), 0);
  ASSERT_TRUE(run_until([&] { return finished(); }));
  auto pkt = replies(SNMPIF_MSG_PKTRESPONSE);
  ASSERT_EQ(pkt.size(), 2u);
  EXPECT_EQ(pkt[0]->varbinds.size(), 32u);
  EXPECT_EQ(pkt[1]->varbinds.size(), 1u);
  // first_variable counts from 1, so the second packet begins at 33, right after the 32 of the
  // first.
  EXPECT_EQ(pkt[1]->first_variable, 33);
  auto done = replies(SNMPIF_MSG_RECEIVEPKT);
  ASSERT_EQ(done.size(), 1u);
  // Row k lies at 4 * (k - 1): row 33 at offset 128, with 1033.
  for (DWORD k = 1; k <= 33; ++k) EXPECT_EQ(netbytes::le32(done[0]->result.data() + 4 * (k - 1)), 1000 + k) << k;
  ASSERT_EQ(agent->seen().size(), 2u);
  // The agent's record confirms the split on the wire, not only in what the window was told.
  EXPECT_EQ(agent->seen()[0].names.size(), 32u);
  EXPECT_EQ(agent->seen()[1].names.size(), 1u);
}

TEST_P(EndToEnd, TooBigIsSentAgainInHalvesAndASingleVariableTooBigFails) {
  std::vector<TemplateVariable> vars;
  for (DWORD k = 1; k <= 16; ++k) vars.push_back({{k}, SNMPIF_TYPE_COUNTER, 4});
  const auto t = inline_template({IF_IN_OCTETS.begin(), IF_IN_OCTETS.end()}, vars);
  g_result_bytes = 16 * 4;
  // Refuses requests of more than 5 names, so 16 and 8 are too many and 4 is the first size to
  // pass.
  agent->too_big_above(5);
  ASSERT_EQ(get(t, 16), 0);
  ASSERT_TRUE(run_until([&] { return finished(); }));
  ASSERT_EQ(replies(SNMPIF_MSG_RECEIVEPKT).size(), 1u);
  std::vector<size_t> sizes;
  for (const auto& r : agent->seen()) sizes.push_back(r.names.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{16, 8, 8, 4, 4, 4, 4}))
      << "16; 8 + 8; the first tooBig of those sends all again as 4 x 4, the second is stale";
  // Offset 60 is the 16th counter, which shows that the last of the four packets landed in its
  // place.
  EXPECT_EQ(netbytes::le32(replies(SNMPIF_MSG_RECEIVEPKT)[0]->result.data() + 60), 1016u);

  g_replies.clear();
  agent->too_big_above(0);
  // 40 bytes cannot hold sysDescr's 18 characters along with its name and the message around them.
  // A single variable cannot be halved, so the request has to end in a failure.
  agent->set_max_message(40);
  ASSERT_EQ(get(inline_template(SYSTEM, {{{1, 0}, SNMPIF_TYPE_OCTETSTRING, 40}})), 0);
  ASSERT_TRUE(run_until([&] { return finished(); }));
  ASSERT_EQ(replies(SNMPIF_MSG_FAILURE).size(), 1u);
  EXPECT_EQ(replies(SNMPIF_MSG_FAILURE)[0]->lparam, SNMP_TOOBIG);
}

TEST_P(EndToEnd, DuplicateAndStaleRepliesAreIgnored) {
  std::vector<TemplateVariable> vars = {{{1}, SNMPIF_TYPE_COUNTER, 4}, {{2}, SNMPIF_TYPE_COUNTER, 4}};
  const auto t = inline_template({IF_IN_OCTETS.begin(), IF_IN_OCTETS.end()}, vars);
  g_result_bytes = 8;
  // One variable per packet makes two answers, and each is sent twice.
  agent->duplicate_next(2);
  ASSERT_EQ(get(t, 1), 0);
  ASSERT_TRUE(run_until([&] { return finished(); }));
  // Gives the second copies time to arrive before the messages are counted.
  run_ms(100);
  EXPECT_EQ(replies(SNMPIF_MSG_PKTRESPONSE).size(), 2u) << "each packet reported once";
  EXPECT_EQ(replies(SNMPIF_MSG_RECEIVEPKT).size(), 1u);
  // Two packet reports and one final result; a duplicate let through would make it more.
  EXPECT_EQ(g_replies.size(), 3u);

  // The first answer comes after the resend: it carries the old counter and is ignored.
  g_replies.clear();
  // Capturing shows that the late answer really crossed the segment, so its absence from the
  // replies means that it was ignored.
  s.segment().set_capture(true);
  // 65 seconds against an interval of 60: the request is sent again 5 seconds before its first
  // answer is due.
  agent->set_delay_ms((INTERVAL_S + 5) * 1000);
  ASSERT_EQ(get(inline_template(SYSTEM, {{{5, 0}, SNMPIF_TYPE_OCTETSTRING, 8}})), 0);
  // Two requests came from the first half of the test, so the third is this one. Only after the
  // agent has taken it may the delay be lifted, or the first answer would not be late.
  ASSERT_TRUE(run_until([&] { return agent->stats().requests == 3; }));
  agent->set_delay_ms(0);
  // 62 seconds cover the resend at about 60, which is answered at once.
  ASSERT_TRUE(run_until([&] { return finished(); }, (INTERVAL_S + 2) * 1000, 100));
  // Moves past the 65th second, when the delayed answer arrives for a request that has already
  // ended.
  run_ms(10 * 1000, 100);
  size_t answers = 0;
  // Counts the agent's UDP frames: byte 12 is the high byte of the EtherType, 8 for IPv4, and byte
  // 23, after 14 bytes of Ethernet header and 9 of IP, is the protocol, 17 for UDP.
  for (const auto& f : s.segment().captured())
    if (f.from == "agent" && f.frame.size() > 23 && f.frame[12] == 8 && f.frame[23] == 17) ++answers;
  EXPECT_EQ(answers, 2u) << "the resend's answer and, later, the delayed first one";
  EXPECT_EQ(replies(SNMPIF_MSG_RECEIVEPKT).size(), 1u);
  EXPECT_EQ(replies(SNMPIF_MSG_PKTRESPONSE).size(), 1u);
  // One packet report and one result, both from the resend.
  EXPECT_EQ(g_replies.size(), 2u);
}

TEST_P(EndToEnd, ASilentAgentEndsInNoResponseAfterTriesTimesInterval) {
  // The two cases are silent in different ways: in the first the agent answers nothing, in the
  // second it is awake but drops a community it does not know. The caller must see the same end.
  struct Case {
    const char* what;
    bool silent;
    const char* community;
    WORD tries;
  } cases[] = {
      {"a silent agent, the INI's tries", true, "public", 0},
      {"a community the agent does not know, two tries", false, "guess", 2},
  };
  for (const auto& c : cases) {
    g_replies.clear();
    // The agent's list is counted for each case, so requests from the case before must go.
    agent->clear_seen();
    agent->set_silent(c.silent);
    const int tries = c.tries ? c.tries : TRIES;
    ASSERT_EQ(get(inline_template(SYSTEM, {{{5, 0}, SNMPIF_TYPE_OCTETSTRING, 8}}), 0, c.community, c.tries), 0);
    // Stops 2 seconds before the last interval runs out. With three tries that is 178 seconds:
    // sends near 0, 60 and 120 are all made, and nothing may be reported before 180.
    run_ms(tries * INTERVAL_S * 1000 - 2000, 1000);
    EXPECT_TRUE(g_replies.empty()) << c.what;
    EXPECT_EQ(agent->seen().size(), static_cast<size_t>(tries)) << c.what;
    run_ms(5000, 1000);  // the pass that finds ARP answered spends no countdown
    ASSERT_EQ(g_replies.size(), 1u) << c.what;
    EXPECT_EQ(g_replies[0].message, SNMPIF_MSG_NORESPONSE) << c.what;
    // Still the same count: giving up sends nothing more.
    EXPECT_EQ(agent->seen().size(), static_cast<size_t>(tries)) << c.what;
  }
}

TEST_P(EndToEnd, TrapsReachTheRegisteredWindowsAndTheUnclaimedOne) {
  HWND long_form = reply_window(), short_form = reply_window(), unclaimed = reply_window();
  // Marks the window registered for the short form, so that its traps are read as 16-bit records.
  SetProp(short_form, "short", 1);
  ASSERT_EQ(call<decltype(&SNMPIF_REGISTER_TRAP_WIN_32)>("SNMPIF_REGISTER_TRAP_WIN_32")(long_form), 0);
  ASSERT_EQ(call<decltype(&SNMPIF_REGISTER_TRAP_WIN)>("SNMPIF_REGISTER_TRAP_WIN")(short_form), 0);
  ASSERT_EQ(call<decltype(&SNMPIF_REGISTER_UNUSED_TRAP_WIN_32)>("SNMPIF_REGISTER_UNUSED_TRAP_WIN_32")(unclaimed), 0);
  sim::SnmpTrap trap;
  trap.community = "traps";
  trap.enterprise = {1, 3, 6, 1, 4, 1, 52, 3};
  // Generic trap 6 is SNMP's enterpriseSpecific, the one kind for which the specific number
  // carries the meaning.
  trap.generic = 6;
  trap.specific = 17;
  trap.time_stamp = 999;
  trap.varbinds.push_back({{1, 3, 6, 1, 2, 1, 1, 5, 0}, {sim::SnmpType::OctetString, 0, {'s', 'i', 'm'}}});
  // A window answers 0 to claim a trap and 1 to leave it. Only when both leave it does the third
  // window get it, so the expected count is 0, then 1.
  struct Case {
    const char* what;
    LRESULT answer;
    size_t unclaimed;
  } cases[] = {{"handled by a window", 0, 0}, {"handled by none", 1, 1}};
  for (const auto& c : cases) {
    g_replies.clear();
    g_trap_answer[long_form] = g_trap_answer[short_form] = c.answer;
    agent->send_trap(SUITE_IP, trap);
    ASSERT_TRUE(run_until([&] { return replies(SNMPIF_MSG_TRAP).size() == 2; })) << c.what;
    // Waits on after both windows have answered, so that an unclaimed report sent by mistake would
    // still be seen.
    run_ms(50);
    EXPECT_EQ(replies(SNMPIF_MSG_UNUSEDTRAP, unclaimed).size(), c.unclaimed) << c.what;
  }
  // g_replies was cleared at the start of each round, so entry 0 belongs to the last trap sent.
  const Reply& l = *replies(SNMPIF_MSG_TRAP, long_form)[0];
  EXPECT_STREQ(l.trap.community, "traps");
  EXPECT_EQ(+l.trap.enterprise_length, 8);
  EXPECT_EQ(+l.trap.enterprise[7], 3u);
  EXPECT_EQ(std::memcmp(l.trap.agent, AGENT_IP.data(), 4), 0);
  EXPECT_EQ(l.trap.generic_trap, 6);
  EXPECT_EQ(l.trap.specific_trap, 17);
  EXPECT_EQ(l.trap.time_stamp, 999u);
  ASSERT_EQ(l.varbinds.size(), 1u);
  EXPECT_EQ(text(l.varbinds[0]), "sim");
  const Reply& sh = *replies(SNMPIF_MSG_TRAP, short_form)[0];
  EXPECT_STREQ(sh.trap16.community, "traps");
  // Sub-identifiers are single bytes in the short form; 52 fits unchanged.
  EXPECT_EQ(sh.trap16.enterprise[6], 52);
  EXPECT_EQ(sh.trap16.specific_trap, 17);

  // The unclaimed window stays registered, so its message is the sign that the trap arrived and
  // found no other taker.
  g_replies.clear();
  call<decltype(&SNMPIF_UNREGISTER_TRAP_WIN_32)>("SNMPIF_UNREGISTER_TRAP_WIN_32")(long_form);
  call<decltype(&SNMPIF_UNREGISTER_TRAP_WIN)>("SNMPIF_UNREGISTER_TRAP_WIN")(short_form);
  agent->send_trap(SUITE_IP, trap);
  ASSERT_TRUE(run_until([&] { return !replies(SNMPIF_MSG_UNUSEDTRAP).empty(); }));
  EXPECT_TRUE(replies(SNMPIF_MSG_TRAP).empty()) << "no window is registered";
}

TEST_P(EndToEnd, PingThroughSnmpifReportsTheAnswerAndTheSilence) {
  auto a = agent_addrs();
  auto ping = call<decltype(&SNMPIF_PING)>("SNMPIF_PING");
  // The last argument comes back unchanged as user_data, by which a caller can tell its pings
  // apart.
  ASSERT_EQ(ping(&a, 0, 1000, reply, PING_MESSAGE, 0xC0FFEE), 0);
  ASSERT_TRUE(run_until([&] { return !replies(PING_MESSAGE).empty(); }));
  const Reply& r = *replies(PING_MESSAGE)[0];
  EXPECT_EQ(r.wparam, 0) << "echo reply";
  EXPECT_EQ(r.user_data, 0xC0FFEEu);
  // The node is ten bytes, the 6 of the MAC and then the 4 of the IP in wire order.
  EXPECT_EQ(std::vector<BYTE>(r.node.begin(), r.node.begin() + 6), std::vector<BYTE>(AGENT_MAC.begin(), AGENT_MAC.end()));
  EXPECT_EQ(std::vector<BYTE>(r.node.begin() + 6, r.node.end()), std::vector<BYTE>(AGENT_IP.begin(), AGENT_IP.end()));
  EXPECT_EQ(agent->stats().pings, 1u);

  g_replies.clear();
  agent->set_answer_ping(false);
  ASSERT_EQ(ping(&a, 0, 1000, reply, PING_MESSAGE, 2), 0);
  // 3 seconds are well beyond the 1000 ms the ping itself waits, so the message must come from its
  // timeout.
  ASSERT_TRUE(run_until([&] { return !replies(PING_MESSAGE).empty(); }, 3000));
  EXPECT_EQ(replies(PING_MESSAGE)[0]->wparam, 1) << "no reply";
}

// ---- SNMPQ, started as a program of the session --------------------------------------------------

struct ProgramRun {
  // Stays -1 until the program's end is reported, so a program that did not finish in time matches
  // no expected code.
  int exit = -1;
  std::string out, err;
};

// Programs run beside the fixture's own registration, so a host is already up when they start.
class Snmpq : public EndToEnd {
 protected:
  // max_ms is session time. Tests that wait through retries pass a longer limit and a coarser
  // step.
  ProgramRun snmpq(const std::string& args, DWORD max_ms = 5000, DWORD step = 10) {
    ProgramRun r;
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    bool ended = false;
    const HINSTANCE h = win::session_start_program("SNMPQ", args, SW_HIDE, out, err, [&](int code) {
      r.exit = code;
      ended = true;
    });
    EXPECT_GE(h, 32) << win::load_error_text(h);
    // The program advances only while the session is polled, so this loop is what runs it; after a
    // failed start there is nothing to wait for.
    if (h >= 32) run_until([&] { return ended; }, max_ms, step);
    // Read only after the run, when the output is complete.
    r.out = net_test::read_and_close(out);
    r.err = net_test::read_and_close(err);
    return r;
  }
};

TEST_P(Snmpq, PrintsEachVariableAsNetSnmpDoesAndFailuresByName) {
  // The rows run in order against one agent and build on each other: sysContact is set to "front
  // desk" and read back by later rows, then set again with blanks that must survive. Exit code 0
  // is success, 1 a command line that is refused, 4 an error from the agent. 123456 timeticks are
  // hundredths of a second, 1234.56 seconds, printed as 0:20:34.56.
  struct Case {
    const char* args;
    int exit;
    const char* out;
    const char* err;
  } cases[] = {
      {"get 10.1.0.2 public .1.3.6.1.2.1.1.5.0", 0, ".1.3.6.1.2.1.1.5.0 = STRING: \"sim\"\n", ""},
      {"get 10.1.0.2 public 1.3.6.1.2.1.1.3.0", 0, ".1.3.6.1.2.1.1.3.0 = Timeticks: (123456) 0:20:34.56\n", ""},
      {"getnext 10.1.0.2 public .1.3.6.1.2.1.1.1.0", 0, ".1.3.6.1.2.1.1.2.0 = OID: .1.3.6.1.4.1.52.3.1\n", ""},
      {"set 10.1.0.2 private .1.3.6.1.2.1.1.4.0 s front desk", 0, ".1.3.6.1.2.1.1.4.0 = STRING: \"front desk\"\n", ""},
      {"get 10.1.0.2 public .1.3.6.1.2.1.1.4.0", 0, ".1.3.6.1.2.1.1.4.0 = STRING: \"front desk\"\n", ""},
      {"set 10.1.0.2 private .1.3.6.1.2.1.1.7.0 i 5", 4, "",
       "SNMPQ: SNMPIF_MSG_SETFAILED: SNMP_NOSUCHNAME (2) for .1.3.6.1.2.1.1.7.0\n"},
      {"get 10.1.0.2 public .1.3.6.1.2.1.1.99.0", 4, "",
       "SNMPQ: SNMPIF_MSG_FAILURE: SNMP_NOSUCHNAME (2) for .1.3.6.1.2.1.1.99.0\n"},
      {"walk 10.1.0.2 public .1.3.6.1.2.1.1.4", 0, ".1.3.6.1.2.1.1.4.0 = STRING: \"front desk\"\n", ""},
      {"set 10.1.0.2 private .1.3.6.1.2.1.1.4.0 s   two  blanks ", 0,
       ".1.3.6.1.2.1.1.4.0 = STRING: \"  two  blanks \"\n", ""},
      {"get 10.1.0.2 public .1.3.6.1.2.1.1.5.0 .1.3.6.1.2.1.1.4.0", 0,
       ".1.3.6.1.2.1.1.5.0 = STRING: \"sim\"\n.1.3.6.1.2.1.1.4.0 = STRING: \"  two  blanks \"\n", ""},
      {"get 10.1.0.2 public .1.3.6.1.2.1.1.5.0 .1.3.6.1.2.1.1.99.0", 4, "",
       "SNMPQ: SNMPIF_MSG_FAILURE: SNMP_NOSUCHNAME (2) for .1.3.6.1.2.1.1.5.0 .1.3.6.1.2.1.1.99.0\n"},
      {"walk 10.1.0.2 public .1.3.6.1.2.1.1.5.0", 0, ".1.3.6.1.2.1.1.5.0 = STRING: \"sim\"\n", ""},
      {"walk 10.1.0.2 public .1.3.6.1.2.1.1.99", 0, "", ""},
      {"set 10.1.0.2 private .1.3.6.1.2.1.1.4.0 q 1", 1, "", "SNMPQ: unknown type letter (i u c t a o s x): 1\n"},
      {"get 10.1.0.300 public .1.3", 1, "", "SNMPQ: the agent is an IPv4 address, not 10.1.0.300\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun r = snmpq(c.args);
    // Compared in full, so a failing command must also leave its standard output empty.
    EXPECT_EQ(r.exit, c.exit) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
}

TEST_P(Snmpq, AWalkEndsAtTheEndOfTheAgentsMibOrOfItsSubtree) {
  std::string counters;
  for (int k = 1; k <= 33; ++k)
    counters += ".1.3.6.1.2.1.2.2.1.10." + std::to_string(k) + " = Counter32: " + std::to_string(1000 + k) + "\n";
  // The counters are the last objects in the agent's table, so this walk runs off its end and says
  // so.
  ProgramRun r = snmpq("walk 10.1.0.2 public .1.3.6.1.2.1.2");
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out, counters + "End of MIB\n");
  r = snmpq("walk 10.1.0.2 public .1.3.6.1.2.1.1.5");
  EXPECT_EQ(r.exit, 0);
  // Here an object does follow, but outside the subtree, so the walk stops without the closing
  // line.
  EXPECT_EQ(r.out, ".1.3.6.1.2.1.1.5.0 = STRING: \"sim\"\n") << "sysServices.0 is outside the subtree";
}

TEST_P(Snmpq, AWalkPassesNamesLongerThanFortyEightSubidentifiersAndSaysSo) {
  // Two rows of 52 sub-identifiers that differ before the 48th, and an object after them.
  const sim::Oid column = {1, 3, 6, 1, 2, 1, 4, 24, 7, 1, 7};
  // Expected names as printed, cut to 48 sub-identifiers.
  std::vector<std::string> names;
  for (DWORD row : {1u, 2u}) {
    sim::Oid oid = column;
    while (oid.size() < 40) oid.push_back(0);
    // The row number lands at index 40, inside the 48 that are kept, so the two cut names still
    // differ.
    oid.push_back(row);
    while (oid.size() < 52) oid.push_back(9);
    // In SNMP order the cut name sorts before its own row, so a GETNEXT from it would find that
    // same row again; the walk has to step past it.
    agent->table().put(oid, {sim::SnmpType::Integer, row}, false);
    std::string name;
    for (size_t i = 0; i < 48; ++i) name += "." + std::to_string(oid[i]);
    names.push_back(name);
  }
  // A short name after the long ones shows that the walk goes on normally behind them.
  agent->table().put({1, 3, 6, 1, 2, 1, 4, 24, 8, 0}, {sim::SnmpType::Integer, 3}, false);
  // Opaque, type 0x44, is a kind whose value is not printed; being last in the table, it also
  // brings the end-of-MIB line.
  agent->table().put({1, 3, 6, 1, 2, 1, 4, 24, 9, 0}, {sim::SnmpType::Opaque, 0, {1, 2}}, false);
  const ProgramRun r = snmpq("walk 10.1.0.2 public .1.3.6.1.2.1.4.24");
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, names[0] + " (first 48 sub-identifiers of a longer OID) = INTEGER: 1\n" + names[1] +
                       " (first 48 sub-identifiers of a longer OID) = INTEGER: 2\n" +
                       ".1.3.6.1.2.1.4.24.8.0 = INTEGER: 3\n"
                       ".1.3.6.1.2.1.4.24.9.0 = (type 0x44, value not kept)\nEnd of MIB\n");
}

TEST_P(Snmpq, TwoProgramsRegisteringTogetherShareOneHost) {
  // No host runs: the fixture's registration is given back and its host ends.
  auto unreg = s.proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION");
  ASSERT_EQ(unreg(), 1);
  // The host ends some time after the unregistration, so the test waits until its window is gone;
  // otherwise the programs would find the old host.
  ASSERT_TRUE(run_until([] { return !FindWindow("AppHostWindow", nullptr); }));
  // Boxes are checked at the end, so only those of the two programs may remain.
  win::msgbox_clear();
  // Both start before either has run: the second registers while the first waits for the host.
  struct Run {
    bool ended = false;
    int exit = -1;
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
  } runs[2];
  // No time passes between the two starts, which is what makes the registrations overlap.
  for (auto& r : runs) {
    const HINSTANCE h = win::session_start_program("SNMPQ", "get 10.1.0.2 public .1.3.6.1.2.1.1.5.0", SW_HIDE, r.out,
                                                   r.err, [&r](int code) {
                                                     r.exit = code;
                                                     r.ended = true;
                                                   });
    ASSERT_GE(h, 32) << win::load_error_text(h);
  }
  // One loop drives both programs, as each may need the other to move on.
  EXPECT_TRUE(run_until([&] { return runs[0].ended && runs[1].ended; }));
  for (auto& r : runs) {
    EXPECT_EQ(r.exit, 0) << net_test::read_and_close(r.err);
    EXPECT_EQ(net_test::read_and_close(r.out), ".1.3.6.1.2.1.1.5.0 = STRING: \"sim\"\n");
  }
  // A second host or a failed registration would announce itself in a message box.
  EXPECT_TRUE(net_test::boxes().empty()) << net_test::boxes().front();
  // The fixture's tear-down unregisters once more: register again so that it finds a registration.
  ASSERT_EQ(s.proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1);
}

TEST_P(Snmpq, ASilentAgentEndsWithNoResponse) {
  agent->set_silent(true);
  // Three tries of 60 seconds and 5 to spare, 185 seconds in steps of one second.
  const ProgramRun r = snmpq("get 10.1.0.2 public .1.3.6.1.2.1.1.5.0", (TRIES * INTERVAL_S + 5) * 1000, 1000);
  // Silence has a code of its own, apart from the 4 of an agent that answers with an error.
  EXPECT_EQ(r.exit, 5);
  EXPECT_EQ(r.err, "SNMPQ: SNMPIF_MSG_NORESPONSE: no answer for .1.3.6.1.2.1.1.5.0\n");
}

// Runs each EndToEnd test once per NICDRV build. The derived fixture needs its own line below, and
// that one runs only the Snmpq tests, not the inherited ones again.
INSTANTIATE_TEST_SUITE_P(Stack, EndToEnd, ::testing::Values(Build::Card3c503, Build::PacketDriver), net_test::build_label);
INSTANTIATE_TEST_SUITE_P(Stack, Snmpq, ::testing::Values(Build::Card3c503, Build::PacketDriver), net_test::build_label);

}  // namespace

// The request engine on the hand-driven clock against a double of SNMPIF: requests built from MIB
// names, the send loop and its shared packet limit, repeats, replies decoded into attributes and
// the caller's messages, composites and thresholds, one-shot SETs, the posted mode and the cache.
#include <array>

#include "engine_fixture.h"

namespace engine_test {
namespace {

// Adds to the engine bench a started database, a standard three-attribute request and a reply that
// fits it. Tests drive a cycle by hand: poll_system sends, answer delivers the reply, and advance
// moves the clock to the next send.
class Requests : public Engine {
 protected:
  void SetUp() override {
    Engine::SetUp();
    start_db();
  }
  // A request of sysUpTime (1), sysDescr (2) and ifInOctets.1 (3), started.
  QUERYOBJ* poll_system(int interval, int notify = 0, int delta = 0, QUERYOBJ* q = nullptr) {
    // Uses the object passed in, or makes one that the fixture deletes at the end. notify reaches
    // the three attributes, but delta goes to the two numeric ones alone; sysDescr is always added
    // with 0.
    q = q ? q : object();
    // Starts at -1 so that the 0 expected below must have been written by NEWREQUEST.
    int16_t loaded = -1;
    EXPECT_EQ(q->NEWREQUEST(m_app, 7, &loaded, nullptr, interval, MSG_DONE, MSG_VALUE, MSG_TICK, MSG_ERROR), 1);
    EXPECT_EQ(loaded, 0);
    LONG one = 1;
    EXPECT_EQ(q->ADDATTRIBUTE(7, 1, const_cast<char*>("sysUpTime"), notify, delta, 0, nullptr, 0, 0, nullptr), 1);
    EXPECT_EQ(q->ADDATTRIBUTE(7, 2, const_cast<char*>("sysDescr"), notify, 0, 0, nullptr, 0, 0, nullptr), 1);
    EXPECT_EQ(q->ADDATTRIBUTE(7, 3, const_cast<char*>("ifInOctets"), notify, delta, 1, &one, 1, 0, nullptr), 1);
    EXPECT_EQ(q->STARTREQUEST(7, nullptr, 0), 1);
    // Tells the window procedure that attribute 2 points at a length and bytes; otherwise it would
    // copy the first four bytes as a number. It has to be set before the first reply.
    m_octet_attrs = {2};
    return q;
  }
  // Values stand in the order in which the attributes were added, which is also their order in the
  // template.
  std::vector<Value> system_values(DWORD ticks, const std::string& descr, DWORD octets) {
    return {integer(SYS_UPTIME, SNMPIF_TYPE_TIMETICKS, ticks), text(SYS_DESCR, descr),
            integer(if_in_octets(1), SNMPIF_TYPE_COUNTER, octets)};
  }
};

TEST_F(Requests, BuildsTheTemplateFromMibNames) {
  poll_system(2);
  ASSERT_EQ(sent().size(), 1u);
  const SentRequest& s = sent()[0];
  // Entry 1 counts three attributes. A positive length such as 9 precedes a complete OID, followed
  // by type and size. The -11 marks an OID whose eleventh part, 0, is an index into the instance
  // values, so the instance can change without the template being rebuilt.
  const std::vector<LONG> want = {0, 3,
                                  9, 1, 3, 6, 1, 2, 1, 1, 3, 0, SNMPIF_TYPE_TIMETICKS, 4,
                                  9, 1, 3, 6, 1, 2, 1, 1, 1, 0, SNMPIF_TYPE_OCTETSTRING, 250,
                                  -11, 1, 3, 6, 1, 2, 1, 2, 2, 1, 10, 0, SNMPIF_TYPE_COUNTER, 4, 1, -1};
  EXPECT_EQ(s.req, want);
  EXPECT_EQ(s.instances, std::vector<LONG>{1});
  EXPECT_EQ(s.kind, SNMPIF_KIND_GET);
  EXPECT_EQ(s.community, "public");
  EXPECT_EQ(s.id, 7);
}

TEST_F(Requests, ReportsValuesThenTickAndDoneEveryInterval) {
  QUERYOBJ* q = poll_system(2);
  // The first reply has no earlier cycle to measure against, so it brings values and the done
  // message but no tick.
  answer(sent()[0], system_values(100, "box", 5000));
  auto values = take(MSG_VALUE);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].number, 100u);
  EXPECT_EQ(values[1].octets, "box");
  EXPECT_EQ(values[2].number, 5000u);
  EXPECT_TRUE(take(MSG_TICK).empty()) << "no tick after the first cycle";
  EXPECT_EQ(take(MSG_DONE).size(), 1u);
  // GETATTRIBUTE returns a 32-bit value in the pointer itself. For a string it returns a real
  // pointer to a 16-bit length and the bytes, hence the + 2 in the next check.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(q->GETATTRIBUTE(7, 3)), 5000u);
  EXPECT_EQ(std::string(static_cast<const char*>(q->GETATTRIBUTE(7, 2)) + 2, 3), "box");

  // With an interval of 2 seconds nothing may go out after the first second; the second one makes
  // the repeat due.
  advance(1000);
  EXPECT_EQ(sent().size(), 1u);
  advance(1000);
  ASSERT_EQ(sent().size(), 2u);
  answer(sent()[1], system_values(300, "box", 5100));
  EXPECT_EQ(take(MSG_VALUE).size(), 3u) << "every value without notify-on-change";
  auto ticks = take(MSG_TICK);
  ASSERT_EQ(ticks.size(), 1u);
  // The tick carries the milliseconds since the previous cycle.
  EXPECT_EQ(ticks[0].lp, 2000);
  EXPECT_EQ(order(), std::vector<UINT>{MSG_DONE}) << "done comes last";
}

TEST_F(Requests, AValuePointerKeptByTheCallerStaysValidAcrossCycles) {
  QUERYOBJ* q = poll_system(2);
  answer(sent()[0], system_values(100, "box", 5000));
  const auto* kept = static_cast<const char*>(q->GETATTRIBUTE(7, 2));
  take(MSG_VALUE);
  advance(2000);
  // The new text has 20 characters against 3 before. The buffer must therefore have room for the
  // longer value from the start, since growing it could move it and break the caller's pointer.
  answer(sent()[1], system_values(300, "a longer description", 5100));
  EXPECT_EQ(static_cast<const char*>(q->GETATTRIBUTE(7, 2)), kept);
  EXPECT_EQ(std::string(kept + 2, 20), "a longer description");
}

TEST_F(Requests, SixtyFourBitCountersComeAsTheirBytesNotAsA32BitCount) {
  QUERYOBJ* q = object();
  int16_t loaded = -1;
  ASSERT_EQ(q->NEWREQUEST(m_app, 8, &loaded, nullptr, 0, MSG_DONE, MSG_VALUE, MSG_TICK, MSG_ERROR), 1);
  LONG one = 1;
  ASSERT_EQ(q->ADDATTRIBUTE(8, 1, const_cast<char*>("ifHCInOctets"), 0, 0, 1, &one, 1, 0, nullptr), 1);
  ASSERT_EQ(q->STARTREQUEST(8, nullptr, 0), 1);
  m_octet_attrs = {1};
  // Both halves are nonzero, so a value cut down to 32 bits would show. The reply's type is
  // SNMPIF_TYPE_OTHER, and the eight bytes arrive like an octet string, with their length in
  // front.
  const std::vector<BYTE> counter64 = {0, 0, 0, 1, 0, 0, 0, 2};
  answer(sent()[0], {Value{{1, 3, 6, 1, 2, 1, 31, 1, 1, 1, 6, 1}, SNMPIF_TYPE_OTHER, counter64}});
  auto values = take(MSG_VALUE);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].octets, std::string(counter64.begin(), counter64.end()));
}

TEST_F(Requests, ARequestsOwnAddressAndCommunityAreUsedAndItsStationAddressLearnt) {
  QUERYOBJ* q = poll_system(2);
  // On a little-endian machine 0x0900000A lies in memory as the bytes 10, 0, 0, 9. The first
  // request is already out, so the new address and community show from the second one on.
  const LONG other = 0x0900000A;  // 10.0.0.9 in memory order
  ASSERT_EQ(q->SETREQADDRESS(7, other, nullptr), 1);
  ASSERT_EQ(q->SETREQCOMMUNITYNAME(7, const_cast<char*>("private")), 1);
  // Completing this reply is what makes the engine look up the station address, which the double
  // answers with 2, 0, 0, 0, 0, 9. The next request must already carry it.
  answer(sent()[0], system_values(100, "box", 5000));
  advance(2000);
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[1].community, "private");
  EXPECT_EQ(std::vector<BYTE>(sent()[1].addrs.ip, sent()[1].addrs.ip + 4), (std::vector<BYTE>{10, 0, 0, 9}));
  EXPECT_EQ(std::vector<BYTE>(sent()[1].addrs.mac, sent()[1].addrs.mac + 6), (std::vector<BYTE>{2, 0, 0, 0, 0, 9}))
      << "the station address of the request's own address, learnt at the reply";
  EXPECT_EQ(std::vector<BYTE>(q->GETREQHWADDRESS(7), q->GETREQHWADDRESS(7) + 6), (std::vector<BYTE>{2, 0, 0, 0, 0, 9}));
  // Once the request's own address is resolved, a later reply also resolves the object's.
  answer(sent()[1], system_values(300, "box", 5100));
  EXPECT_EQ(std::vector<BYTE>(reinterpret_cast<BYTE*>(q->GETHWADDRESS()), reinterpret_cast<BYTE*>(q->GETHWADDRESS()) + 6),
            (std::vector<BYTE>{2, 0, 0, 0, 0, 9}));
}

TEST_F(Requests, InstancesChangePerAttributeAndPerRequest) {
  QUERYOBJ* q = poll_system(2);
  answer(sent()[0], system_values(100, "box", 5000));
  LONG five = 5;
  // Replaces the instance of attribute 3 between two cycles; the change shows in the next send's
  // instance values.
  ASSERT_EQ(q->SETATTRIBUTEINSTANCE(7, 3, 1, &five, 0), 1);
  advance(2000);
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[1].instances, std::vector<LONG>{5});
  WORD n = 0;
  LONG got[4] = {};
  ASSERT_EQ(q->GETATTRIBUTEINSTANCE(7, 3, &n, got, 4), 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(got[0], 5);
  // The reply names instance 5, to agree with what was just asked for.
  answer(sent()[1], {integer(SYS_UPTIME, SNMPIF_TYPE_TIMETICKS, 1), text(SYS_DESCR, "box"),
                     integer(if_in_octets(5), SNMPIF_TYPE_COUNTER, 1)});
  LONG nine = 9;
  // Takes no attribute id: the instance is set for the request as a whole. Here a single attribute
  // has an instance, so the list sent becomes {9}.
  ASSERT_EQ(q->SETREQUESTINSTANCE(7, 1, &nine, 0), 1);
  advance(2000);
  ASSERT_EQ(sent().size(), 3u);
  EXPECT_EQ(sent()[2].instances, std::vector<LONG>{9});
  // The last argument is the room in the caller's array; with 0 the call is refused instead of
  // writing the one instance it has.
  EXPECT_EQ(q->GETATTRIBUTEINSTANCE(7, 3, &n, got, 0), 0) << "no room";
}

TEST_F(Requests, StopRequestEndsTheRepeatsUntilStartedAgain) {
  QUERYOBJ* q = poll_system(2);
  answer(sent()[0], system_values(100, "box", 5000));
  ASSERT_EQ(q->STOPREQUEST(7), 1);
  // Five intervals pass without a send. Starting the request again then sends at once, without
  // waiting for the interval.
  advance(10000);
  EXPECT_EQ(sent().size(), 1u);
  ASSERT_EQ(q->STARTREQUEST(7, nullptr, 0), 1);
  EXPECT_EQ(sent().size(), 2u);
  EXPECT_EQ(q->STOPREQUEST(99), 0);
}

TEST_F(Requests, ObjectIdentifierAndIpAddressValues) {
  QUERYOBJ* q = object();
  ASSERT_EQ(q->NEWREQUEST(m_app, 9, nullptr, nullptr, 0, MSG_DONE, MSG_VALUE, MSG_TICK, MSG_ERROR), 1);
  LONG addr[4] = {10, 0, 0, 2};
  ASSERT_EQ(q->ADDATTRIBUTE(9, 1, const_cast<char*>("sysObjectID"), 0, 0, 0, nullptr, 0, 0, nullptr), 1);
  ASSERT_EQ(q->ADDATTRIBUTE(9, 2, const_cast<char*>("ipAdEntAddr"), 0, 0, 4, addr, 0, 0, nullptr), 1);
  ASSERT_EQ(q->STARTREQUEST(9, nullptr, 0), 1);
  m_octet_attrs = {2};
  // An OID value travels as 32-bit sub-identifiers. The engine stores their count in front, so the
  // last of the seven, 52, lies at byte 4 x 7.
  std::vector<BYTE> oid_bytes;
  for (DWORD id : {1u, 3u, 6u, 1u, 4u, 1u, 52u}) {
    BYTE b[4];
    reqcache::put_le32(b, id);
    oid_bytes.insert(oid_bytes.end(), b, b + 4);
  }
  Value oid_value{{1, 3, 6, 1, 2, 1, 1, 2, 0}, SNMPIF_TYPE_OID, oid_bytes};
  Value ip_value{{1, 3, 6, 1, 2, 1, 4, 20, 1, 1, 10, 0, 0, 2}, SNMPIF_TYPE_IPADDRESS, {10, 0, 0, 2}};
  answer(sent()[0], {oid_value, ip_value});
  const auto* oid = static_cast<const BYTE*>(q->GETATTRIBUTE(9, 1));
  ASSERT_NE(oid, nullptr);
  EXPECT_EQ(reqcache::le32(oid), 7u) << "count of sub-identifiers, then the sub-identifiers";
  EXPECT_EQ(reqcache::le32(oid + 4 * 7), 52u);
  auto values = take(MSG_VALUE);
  ASSERT_EQ(values.size(), 2u);
  // The explicit length is needed because the address contains zero bytes, at which a plain C
  // string would end.
  EXPECT_EQ(values[1].octets, std::string("\x0a\x00\x00\x02", 4));
}

TEST_F(Requests, NotifyOnChangeReportsOnlyChangedValues) {
  poll_system(2, 1);
  // No earlier values exist yet, so the three count as changed. In the next cycle the counter
  // alone moves, from 5000 to 5001, and is the single one reported.
  answer(sent()[0], system_values(100, "box", 5000));
  EXPECT_EQ(take(MSG_VALUE).size(), 3u);
  advance(2000);
  answer(sent()[1], system_values(100, "box", 5001));
  auto values = take(MSG_VALUE);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].wp, 3u);
  EXPECT_EQ(values[0].number, 5001u);
}

TEST_F(Requests, DeltaModeIsSilentInTheFirstCycleThenReportsChanges) {
  QUERYOBJ* q = poll_system(2, 0, 1);
  // A difference needs two readings, so the delta attributes stay silent here and sysDescr, which
  // has no delta, is reported.
  answer(sent()[0], system_values(100, "box", 5000));
  auto first = take(MSG_VALUE);
  ASSERT_EQ(first.size(), 1u) << "only the attribute without delta";
  EXPECT_EQ(first[0].wp, 2u);
  advance(2000);
  // The differences are 350 - 100 = 250 and 5040 - 5000 = 40. GETATTRIBUTE must return the
  // difference too, not the raw counter.
  answer(sent()[1], system_values(350, "box", 5040));
  auto values = take(MSG_VALUE);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].number, 250u);
  EXPECT_EQ(values[2].number, 40u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(q->GETATTRIBUTE(7, 3)), 40u);
}

TEST_F(Requests, IntervalsRunOnceOrRepeat) {
  // Interval 0 sends once, a positive one repeats after that many seconds, and -1 takes the
  // interval from the platform's INI file, here 7 seconds.
  const struct {
    const char* ini;  // platform INI BackgroundInterval
    int interval;
    DWORD first_repeat;  // ms after the reply, 0: never
  } cases[] = {{nullptr, 0, 0}, {nullptr, 3, 3000}, {"7", -1, 7000}};
  for (const auto& c : cases) {
    SnmpDouble::get().sent.clear();
    if (c.ini) WritePrivateProfileString("OpenView", "BackgroundInterval", c.ini, "C:\\OV\\OVWIN.INI");
    QUERYOBJ* q = object();
    q->NEWREQUEST(m_app, 1, nullptr, nullptr, c.interval, MSG_DONE, 0, 0, 0);
    q->ADDATTRIBUTE(1, 1, const_cast<char*>("sysUpTime"), 0, 0, 0, nullptr, 0, 0, nullptr);
    q->STARTREQUEST(1, nullptr, 0);
    answer(sent()[0], {integer(SYS_UPTIME, SNMPIF_TYPE_TIMETICKS, 1)});
    if (c.first_repeat) {
      // Stops one second short of the due time, so that a repeat that comes early is caught as
      // well as one that comes late.
      advance(c.first_repeat - 1000);
      EXPECT_EQ(sent().size(), 1u) << c.interval;
      advance(1000);
      EXPECT_EQ(sent().size(), 2u) << c.interval;
    } else {
      advance(30000);
      EXPECT_EQ(sent().size(), 1u) << "interval 0 sends once";
    }
    // The object lives on until the fixture is torn down, so its request has to go now; otherwise
    // its repeats would be counted in the next case.
    q->DELETEREQUEST(1);
  }
}

TEST_F(Requests, MaxPacketsLimitsRequestsOfAllObjectsTogether) {
  // The setting is written before the objects are created. Two objects with two requests each then
  // compete for three places, and the second request of b has to wait.
  setting("MaxPackets", "3");
  QUERYOBJ* a = object();
  QUERYOBJ* b = object();
  for (QUERYOBJ* q : {a, b})
    for (int id = 1; id <= 2; ++id) {
      q->NEWREQUEST(m_app, id, nullptr, nullptr, 0, MSG_DONE, 0, 0, 0);
      q->ADDATTRIBUTE(id, 1, const_cast<char*>("sysUpTime"), 0, 0, 0, nullptr, 0, 0, nullptr);
      q->STARTREQUEST(id, nullptr, 0);
    }
  EXPECT_EQ(sent().size(), 3u);
  EXPECT_EQ(queryobj::in_flight(), 3);
  // The reply goes to the window of a and frees a place, but b learns of it when its own window
  // next handles a message. The WM_NULL below provides that message.
  answer(sent()[0], {integer(SYS_UPTIME, SNMPIF_TYPE_TIMETICKS, 1)});
  SendMessage(sent().back().reply, WM_NULL, 0, 0);  // any message of the waiting object runs its send loop
  EXPECT_EQ(sent().size(), 4u);
  EXPECT_EQ(queryobj::in_flight(), 3);
}

TEST_F(Requests, RefusalsKeepOrDropTheRequest) {
  QUERYOBJ* q = object();
  q->NEWREQUEST(m_app, 1, nullptr, nullptr, 2, MSG_DONE, 0, 0, 0);
  q->ADDATTRIBUTE(1, 1, const_cast<char*>("sysUpTime"), 0, 0, 0, nullptr, 0, 0, nullptr);
  // The double records a call even when it refuses it, so sent() counts attempts here, while
  // in_flight() counts the requests that were accepted.
  SnmpDouble::get().status = SNMPIF_ERR_NO_SLOT;
  q->STARTREQUEST(1, nullptr, 0);
  EXPECT_EQ(queryobj::in_flight(), 0);
  SnmpDouble::get().status = 0;
  SendMessage(sent()[0].reply, WM_NULL, 0, 0);
  EXPECT_EQ(sent().size(), 2u) << "no free slot: sent again at the next pass";
  EXPECT_EQ(queryobj::in_flight(), 1);
  answer(sent()[1], {integer(SYS_UPTIME, SNMPIF_TYPE_TIMETICKS, 1)});

  // This refusal is of the other kind: the error is kept for GETCOMMRESULT and the request is not
  // tried again, even after the double accepts calls once more.
  SnmpDouble::get().status = SNMPIF_ERR_SERVER_WINDOW;
  advance(2000);
  EXPECT_EQ(sent().size(), 3u);
  EXPECT_EQ(q->GETCOMMRESULT(), SNMPIF_ERR_SERVER_WINDOW);
  EXPECT_EQ(queryobj::in_flight(), 0);
  SnmpDouble::get().status = 0;
  advance(10000);
  EXPECT_EQ(sent().size(), 3u) << "another refusal leaves the request inactive";
}

TEST_F(Requests, FailuresAndSilenceGiveTheErrorMessageAndPollingGoesOn) {
  poll_system(2);
  // A failure passes its SNMP error code on in lParam, and silence passes 0. Both give back the
  // place in flight, and both leave the 2-second interval running.
  reply(sent()[0], SNMPIF_MSG_FAILURE, SNMP_NOSUCHNAME);
  auto errors = take(MSG_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].lp, SNMP_NOSUCHNAME);
  EXPECT_EQ(queryobj::in_flight(), 0);
  advance(2000);
  ASSERT_EQ(sent().size(), 2u);
  reply(sent()[1], SNMPIF_MSG_NORESPONSE, 0);
  errors = take(MSG_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].lp, 0);
  advance(2000);
  EXPECT_EQ(sent().size(), 3u);
}

TEST_F(Requests, GetNextFollowsTheTableAndReportsLeavingIt) {
  QUERYOBJ* q = object();
  q->NEWREQUEST(m_app, 1, nullptr, nullptr, 0, MSG_DONE, MSG_VALUE, 0, MSG_ERROR);
  LONG zero = 0;
  q->ADDATTRIBUTE(1, 1, const_cast<char*>("ifInOctets"), 0, 0, 1, &zero, 0, 0, nullptr);
  q->STARTREQUEST(1, nullptr, 1);
  ASSERT_EQ(sent().back().kind, SNMPIF_KIND_GETNEXT);
  // The reply's OID ends in 4, and that becomes the stored instance from which the next get-next
  // continues.
  answer(sent().back(), {integer(if_in_octets(4), SNMPIF_TYPE_COUNTER, 77)});
  EXPECT_EQ(take(MSG_VALUE).size(), 1u);
  WORD n = 0;
  LONG inst = -1;
  ASSERT_EQ(q->GETATTRIBUTEINSTANCE(1, 1, &n, &inst, 1), 1);
  EXPECT_EQ(inst, 4) << "the next step continues after the reply's instance";
  EXPECT_TRUE(take(MSG_ERROR).empty());

  take(MSG_DONE);
  q->STARTREQUEST(1, nullptr, 1);
  EXPECT_EQ(sent().back().instances, std::vector<LONG>{4});
  // Column 11 follows column 10 in the table, so the walk has left ifInOctets. The value is held
  // back, and the error message carries -1 instead of an SNMP code.
  answer(sent().back(), {integer({1, 3, 6, 1, 2, 1, 2, 2, 1, 11, 1}, SNMPIF_TYPE_COUNTER, 9)});
  EXPECT_TRUE(take(MSG_VALUE).empty());
  auto errors = take(MSG_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].lp, -1);
}

TEST_F(Requests, WhatANoticesHandlerDoesToItsRequestTakesEffectOnceTheNoticesAreOut) {
  // A get-next step started again from inside its own done or error notice is sent at once (a walk
  // that steps from its notices); a polled request started from inside its done notice keeps its
  // interval; one deleted there is freed.
  const struct {
    const char* what;
    int get_next, interval;
    UINT reply;  // how the first request ends: 0 answered, else this SNMPIF message
    UINT handled;
    bool delete_it;
    size_t sent_after;  // requests sent once the notice is handled
  } cases[] = {
      {"get-next restarted from its done notice", 1, 0, 0, MSG_DONE, false, 2},
      {"get-next restarted from its error notice (no answer)", 1, 0, SNMPIF_MSG_NORESPONSE, MSG_ERROR, false, 2},
      {"get-next restarted from its error notice (failure)", 1, 0, SNMPIF_MSG_FAILURE, MSG_ERROR, false, 2},
      {"once restarted from its done notice", 0, 0, 0, MSG_DONE, false, 2},
      {"polled request restarted from its done notice", 0, 3, 0, MSG_DONE, false, 1},
      {"deleted from its done notice", 1, 0, 0, MSG_DONE, true, 1},
  };
  for (const auto& c : cases) {
    SnmpDouble::get().sent.clear();
    QUERYOBJ* q = object();
    q->NEWREQUEST(m_app, 1, nullptr, nullptr, c.interval, MSG_DONE, MSG_VALUE, 0, MSG_ERROR);
    LONG zero = 0;
    q->ADDATTRIBUTE(1, 1, const_cast<char*>("ifInOctets"), 0, 0, 1, &zero, 0, 0, nullptr);
    ASSERT_EQ(q->STARTREQUEST(1, nullptr, c.get_next), 1) << c.what;
    ASSERT_EQ(sent().size(), 1u) << c.what;
    int handled = 0;
    m_on_message = [&](const Received& r) {
      // Acts on the first matching notice and counts further ones, so the check for 1 below also
      // shows that the notice came exactly once.
      if (r.msg != c.handled || handled++) return;
      if (c.delete_it) EXPECT_EQ(q->DELETEREQUEST(1), 1) << c.what;
      else EXPECT_EQ(q->STARTREQUEST(1, nullptr, c.get_next), 1) << c.what;
    };
    if (c.reply) reply(sent()[0], c.reply, c.reply == SNMPIF_MSG_FAILURE ? SNMP_GENERROR : 0);
    else answer(sent()[0], {integer(if_in_octets(4), SNMPIF_TYPE_COUNTER, 77)});
    // The lambda holds references to this round's q, c and handled, so it must be gone before they
    // are.
    m_on_message = nullptr;
    EXPECT_EQ(handled, 1) << c.what;
    EXPECT_EQ(sent().size(), c.sent_after) << c.what;
    // Of the restarted steps, this picks the one that got an answer. Its reply named instance 4,
    // so the second request has to start from there; after an error there is no new instance to
    // follow.
    if (c.sent_after == 2 && c.get_next && !c.reply) {
      EXPECT_EQ(sent()[1].instances, std::vector<LONG>{4}) << c.what << ": the step after the reply's instance";
    }
    // The start made inside the notice sent nothing at once; the second request comes when the 3
    // seconds are over.
    if (c.interval > 0) {
      advance(c.interval * 1000);
      EXPECT_EQ(sent().size(), 2u) << c.what << ": polled again at its interval";
    }
    if (c.delete_it) {
      int16_t loaded = -1;
      // The deletion inside the notice has taken effect by now: the id can't be started, and a new
      // request may take it.
      EXPECT_EQ(q->STARTREQUEST(1, nullptr, 1), 0) << c.what << ": it is gone";
      EXPECT_EQ(q->NEWREQUEST(m_app, 1, &loaded, nullptr, 0, MSG_DONE, 0, 0, 0), 1) << c.what;
    }
    q->DELETEREQUEST(1);
    m_received.clear();
  }
}

TEST_F(Requests, CompositeProgramsOfTheDeviceModules) {
  // {attrs 1 (a counter) and 2 (a status)}; each program is a composite attribute.
  const struct {
    std::vector<int16_t> program;
    DWORD status;
    double want;
  } cases[] = {
      // a rate: counter x 200 / (ms x 25)
      {{int16_t(0xFF06), 1, int16_t(0xFF07), int16_t(0xFF0D), int16_t(0xFF12), 10, 1, int16_t(0xFF06), 200,
        int16_t(0xFF04), int16_t(0xFF07), int16_t(0xFF06), 25, int16_t(0xFF04), int16_t(0xFF05), int16_t(0xFF01)},
       1, 500.0 * 200 / (2000.0 * 25)},
      // a status mapped to a display code
      {{2, int16_t(0xFF06), 1, int16_t(0xFF0E), int16_t(0xFF09), int16_t(0xFF12), 4, int16_t(0xFF06), 3,
        int16_t(0xFF11), 34, int16_t(0xFF06), 0, int16_t(0xFF01)},
       1, 3},
      {{2, int16_t(0xFF06), 1, int16_t(0xFF0E), int16_t(0xFF09), int16_t(0xFF12), 4, int16_t(0xFF06), 3,
        int16_t(0xFF11), 34, int16_t(0xFF06), 0, int16_t(0xFF01)},
       2, 0},
      // a bit of the status
      {{2, int16_t(0xFF17), 1, int16_t(0xFF01)}, 2, 1},
  };
  m_double_attrs = {10};
  for (const auto& c : cases) {
    SnmpDouble::get().sent.clear();
    QUERYOBJ* q = object();
    q->NEWREQUEST(m_app, 1, nullptr, nullptr, 2, MSG_DONE, MSG_VALUE, 0, 0);
    LONG one = 1;
    q->ADDATTRIBUTE(1, 1, const_cast<char*>("ifInOctets"), 0, 0, 1, &one, 0, 0, nullptr);
    q->ADDATTRIBUTE(1, 2, const_cast<char*>("ifOperStatus"), 0, 0, 1, &one, 0, 0, nullptr);
    ASSERT_EQ(q->ADDCOMPOSITATTRIBUTE(1, 10, const_cast<int16_t*>(c.program.data()), 0, 0), 1);
    q->STARTREQUEST(1, nullptr, 0);
    answer(sent().back(), {integer(if_in_octets(1), SNMPIF_TYPE_COUNTER, 500),
                           integer({1, 3, 6, 1, 2, 1, 2, 2, 1, 8, 1}, SNMPIF_TYPE_INTEGER, c.status)});
    // The rate divides by the time between two cycles, so a second reply 2000 ms later is needed
    // and the messages of the first are thrown away.
    advance(2000);
    m_received.clear();
    answer(sent().back(), {integer(if_in_octets(1), SNMPIF_TYPE_COUNTER, 500),
                           integer({1, 3, 6, 1, 2, 1, 2, 2, 1, 8, 1}, SNMPIF_TYPE_INTEGER, c.status)});
    auto values = take(MSG_VALUE);
    // The two plain attributes come first and the composite after them, since it is computed from
    // their values.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[2].wp, 10u);
    EXPECT_DOUBLE_EQ(values[2].real, c.want) << c.program.size();
    EXPECT_EQ(q->GETATTRIBUTE(1, 10), nullptr) << "a composite's value comes only with its message";
  }
}

TEST_F(Requests, ThresholdMessagesOnChangesOfBand) {
  QUERYOBJ* q = poll_system(1);
  // Gives the attribute a value of 5 before the limits are set, so the step to 5 below stays in
  // the same band.
  answer(sent()[0], system_values(5, "box", 5));
  ASSERT_EQ(q->SETTHRESHOLDS(7, 1, 10, 20, MSG_THRESHOLD), 1);
  // Limits 10 and 20 make three bands. 15 enters the middle one and 16 stays there, 25 enters the
  // upper one, and 3 drops past the middle to the lowest with a single message.
  const struct {
    DWORD value;
    bool message;
  } steps[] = {{5, false}, {15, true}, {16, false}, {25, true}, {3, true}};
  for (const auto& s : steps) {
    advance(1000);
    answer(sent().back(), system_values(s.value, "box", 5));
    auto t = take(MSG_THRESHOLD);
    EXPECT_EQ(t.size(), s.message ? 1u : 0u) << s.value;
    if (!t.empty()) {
      EXPECT_EQ(t[0].number, s.value);
    }
  }
}

TEST_F(Requests, DefinitionsThatCannotBeSentAreRefused) {
  QUERYOBJ* q = object();
  q->NEWREQUEST(m_app, 1, nullptr, nullptr, 0, MSG_DONE, 0, 0, 0);
  LONG many[17] = {};
  EXPECT_EQ(q->ADDATTRIBUTE(1, 1, const_cast<char*>("ifInOctets"), 0, 0, 17, many, 0, 0, nullptr), 0);
  EXPECT_EQ(q->ADDATTRIBUTE(1, 1, const_cast<char*>("noSuchObject"), 0, 0, 0, nullptr, 0, 0, nullptr), 0);
  // Succeeds with attrId 1 although two additions under that id were refused before: a refused
  // addition must not use up its id.
  EXPECT_EQ(q->ADDATTRIBUTE(1, 1, const_cast<char*>("sysUpTime"), 0, 0, 0, nullptr, 0, 0, nullptr), 1);
  EXPECT_EQ(q->ADDATTRIBUTE(1, 1, const_cast<char*>("sysDescr"), 0, 0, 0, nullptr, 0, 0, nullptr), 0) << "attrId used";
  // 6000 entries without an end token make sure that the search for the end gives up at a limit of
  // its own, before it leaves this array.
  std::vector<int16_t> no_end(6000, 1);
  EXPECT_EQ(q->ADDCOMPOSITATTRIBUTE(1, 20, no_end.data(), 0, 0), 0) << "a program without its end token";
  int16_t program[] = {1, int16_t(0xFF01)};
  EXPECT_EQ(q->ADDCOMPOSITATTRIBUTE(1, 20, program, 0, 0), 1);
  EXPECT_EQ(q->ADDATTRIBUTE(1, 2, const_cast<char*>("sysDescr"), 0, 0, 0, nullptr, 0, 0, nullptr), 0)
      << "a plain attribute after a composite would land inside the template";
  // One plain attribute, composite 20 and these 62 make 64, the largest count a request can have.
  for (WORD id = 30; id < 30 + 62; ++id)
    EXPECT_EQ(q->ADDCOMPOSITATTRIBUTE(1, id, program, 0, 0), 1) << id;
  EXPECT_EQ(q->ADDCOMPOSITATTRIBUTE(1, 200, program, 0, 0), 0) << "the 65th attribute";
  EXPECT_EQ(q->GETATTRIBUTE(1, 1), nullptr) << "nothing before the request is started";
  std::vector<std::string> boxes;
  for (auto& b : win::msgbox_records()) boxes.push_back(b.caption + ": " + b.text);
  // Four boxes for the four refused ADDATTRIBUTE calls; the refused composites return 0 without
  // showing one.
  EXPECT_EQ(boxes, (std::vector<std::string>{"Error - Can't lookup attribute.: ifInOctets",
                                             "Error - Can't lookup attribute.: noSuchObject",
                                             "Error - Can't lookup attribute.: sysDescr",
                                             "Error - Can't lookup attribute.: sysDescr"}));
}

TEST_F(Requests, DeletingARequestInFlightFreesItAtItsReply) {
  QUERYOBJ* q = poll_system(2);
  EXPECT_EQ(q->DELETEREQUEST(7), 1);
  int16_t loaded = -1;
  EXPECT_EQ(q->NEWREQUEST(m_app, 7, &loaded, nullptr, 2, MSG_DONE, 0, 0, 0), 1) << "the id is free again";
  // The late reply carries id 7, which now also belongs to a new request that wants MSG_DONE. No
  // message may reach the window, yet the place in flight must be given back.
  answer(sent()[0], system_values(1, "x", 1));
  EXPECT_TRUE(take(MSG_VALUE).empty());
  EXPECT_TRUE(take(MSG_DONE).empty());
  EXPECT_EQ(queryobj::in_flight(), 0);
}

TEST_F(Requests, SetsReportTheirOwnOutcomeIncludingSilence) {
  QUERYOBJ* q = object();
  // An octet string is passed by pointer with its length, 3, and is sent with that length in
  // front. The integer in the next call is passed as the pointer's own value with length 0, and
  // goes out as four bytes, low byte first.
  ASSERT_EQ(q->SET(m_app, const_cast<char*>("sysContact"), 3, const_cast<char*>("abc"), 0, nullptr, MSG_SETOK,
                   MSG_SETFAIL, nullptr),
            1);
  ASSERT_EQ(q->SET(m_app, const_cast<char*>("ifAdminStatus"), 0, reinterpret_cast<void*>(2), 1,
                   std::array<LONG, 1>{3}.data(), MSG_SETOK, MSG_SETFAIL, const_cast<char*>("private")),
            1);
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[0].id, static_cast<WORD>(-510));
  EXPECT_EQ(sent()[0].set_value, (std::vector<BYTE>{3, 'a', 'b', 'c'}));
  EXPECT_EQ(sent()[1].id, static_cast<WORD>(-509));
  EXPECT_EQ(sent()[1].set_value, (std::vector<BYTE>{2, 0, 0, 0}));
  EXPECT_EQ(sent()[1].community, "private");
  EXPECT_EQ(sent()[1].instances, std::vector<LONG>{3});
  EXPECT_EQ(queryobj::in_flight(), 2);

  BYTE result[8] = {};
  // Answers in reverse order, so each outcome has to be matched by its id: -509 succeeds while
  // -510, the older one, times out.
  reply(sent()[1], SNMPIF_MSG_RECEIVEPKT, reinterpret_cast<LPARAM>(result));  // the newer first
  reply(sent()[0], SNMPIF_MSG_NORESPONSE, 0);
  // Each SET gives two messages, first the notice with the fixed QUERYOBJ_SET_NOTICE and then the
  // caller's own message with the id of the SET.
  ASSERT_EQ(m_received.size(), 4u);
  EXPECT_EQ(m_received[0].msg, SNMPIF_MSG_RECEIVEPKT);
  EXPECT_EQ(m_received[0].wp, QUERYOBJ_SET_NOTICE);
  EXPECT_EQ(m_received[1].msg, MSG_SETOK);
  EXPECT_EQ(static_cast<int16_t>(m_received[1].wp), -509);
  EXPECT_EQ(m_received[2].msg, SNMPIF_MSG_SETFAILED) << "a SET that timed out is reported";
  EXPECT_EQ(m_received[2].wp, QUERYOBJ_SET_NOTICE);
  EXPECT_EQ(m_received[3].msg, MSG_SETFAIL);
  EXPECT_EQ(static_cast<int16_t>(m_received[3].wp), -510);
  EXPECT_EQ(queryobj::in_flight(), 0);

  m_received.clear();
  q->SET(m_app, const_cast<char*>("sysContact"), 1, const_cast<char*>("z"), 0, nullptr, MSG_SETOK, MSG_SETFAIL, nullptr);
  EXPECT_EQ(sent().back().id, static_cast<WORD>(-510)) << "ids start again once none is pending";
  // The length given is 251 but the buffer holds a single character, so the refusal has to come
  // before the value is copied.
  EXPECT_EQ(q->SET(m_app, const_cast<char*>("sysContact"), 251, const_cast<char*>("z"), 0, nullptr, MSG_SETOK,
                   MSG_SETFAIL, nullptr),
            0);
}

TEST_F(Requests, PostedNotificationsCarryTheirOwnValues) {
  setting("UsePostMessage", "1");
  QUERYOBJ* q = poll_system(2);
  answer(sent()[0], system_values(100, "first", 5000));
  EXPECT_TRUE(m_received.empty()) << "posted, not yet handled";
  // The notifications must hold copies: a pointer into the request would refer to freed storage
  // when they are handled below.
  q->DELETEREQUEST(7);  // the request's storage goes before the notifications are handled
  pump();
  // A message to the object's window releases one waiting notification, and pump delivers it.
  // Three values and the done message are waiting, so ten rounds are more than enough.
  for (int i = 0; i < 10; ++i) SendMessage(sent()[0].reply, WM_NULL, 0, 0), pump();
  auto values = take(MSG_VALUE);
  ASSERT_EQ(values.size(), 3u) << "one per flush, oldest first";
  EXPECT_EQ(values[0].number, 100u);
  EXPECT_EQ(values[1].octets, "first");
  EXPECT_EQ(values[2].number, 5000u);
  EXPECT_EQ(take(MSG_DONE).size(), 1u);
}

TEST_F(Requests, BuiltRequestsAreLoadedFromTheCacheByName) {
  QUERYOBJ* a = object();
  a->NEWREQUEST(m_app, 5, nullptr, const_cast<char*>("SysPoll"), 2, MSG_DONE, MSG_VALUE, 0, 0);
  LONG one = 1;
  // Notify-on-change is set here and delta on the next attribute. Both have to survive storing and
  // loading, as the last cycle of this test checks.
  a->ADDATTRIBUTE(5, 1, const_cast<char*>("sysUpTime"), 1, 0, 0, nullptr, 0, 0, nullptr);
  a->ADDATTRIBUTE(5, 2, const_cast<char*>("ifInOctets"), 0, 1, 1, &one, 0, 0, nullptr);
  int16_t program[] = {2, int16_t(0xFF06), 2, int16_t(0xFF04), int16_t(0xFF01)};
  a->ADDCOMPOSITATTRIBUTE(5, 3, program, 0, 0);
  a->STARTREQUEST(5, const_cast<char*>("SysPoll"), 0);
  // Taken as a copy, because later sends append to the vector and could leave a reference
  // dangling.
  const SentRequest built = sent().back();
  {
    // The stored composite record is type 0, as every field of a composite but its flags.
    int16_t lengths[3] = {};
    void* bufs[3] = {};
    // The key is the name followed by the request id in four digits. LOADREQUEST hands over the
    // three buffers, which are released with free below.
    ASSERT_EQ(GETREQVAULTTHIS()->LOADREQUEST(const_cast<char*>("SysPoll0005"), lengths[0], &bufs[0], lengths[1],
                                             &bufs[1], lengths[2], &bufs[2]),
              1);
    ASSERT_EQ(lengths[2] / QUERYOBJ_XREF_RECORD, 4) << "two plain, one composite, the terminator";
    const BYTE* composite = static_cast<const BYTE*>(bufs[2]) + 2 * QUERYOBJ_XREF_RECORD;
    EXPECT_EQ(reqcache::le16(composite + 44), 1) << "composite flag";
    EXPECT_EQ(reqcache::le16(composite + 6), 0) << "type";
    for (void* b : bufs) free(b);
  }

  QUERYOBJ* b = object();
  int16_t loaded = 0;
  ASSERT_EQ(b->NEWREQUEST(m_app, 5, &loaded, const_cast<char*>("SysPoll"), 2, MSG_DONE, MSG_VALUE, 0, 0), 1);
  EXPECT_EQ(loaded, 1);
  // No attribute was added to b and no name is given: what goes out comes entirely from the stored
  // request.
  b->STARTREQUEST(5, nullptr, 0);
  EXPECT_EQ(sent().back().req, built.req);
  EXPECT_EQ(sent().back().instances, built.instances);
  m_double_attrs = {3};
  answer(sent().back(), {integer(SYS_UPTIME, SNMPIF_TYPE_TIMETICKS, 9), integer(if_in_octets(1), 4, 10)});
  advance(2000);
  m_received.clear();
  // sysUpTime stays at 9 and is not reported. The counter gives 16 - 10 = 6, and the composite
  // multiplies that difference by 2 to give 12.
  answer(sent().back(), {integer(SYS_UPTIME, SNMPIF_TYPE_TIMETICKS, 9), integer(if_in_octets(1), 4, 16)});
  auto values = take(MSG_VALUE);
  ASSERT_EQ(values.size(), 2u) << "notify-on-change and delta came back with the request";
  EXPECT_EQ(values[0].number, 6u);
  EXPECT_DOUBLE_EQ(values[1].real, 12.0);

  int16_t again = -1;
  // The two results differ here: the call returns 0 because id 5 is in use, while the flag still
  // reports the request as loaded.
  EXPECT_EQ(b->NEWREQUEST(m_app, 5, &again, const_cast<char*>("SysPoll"), 2, 0, 0, 0, 0), 0);
  EXPECT_EQ(again, 1) << "an existing id reports itself loaded";
  int16_t other = -1;
  EXPECT_EQ(b->NEWREQUEST(m_app, 6, &other, const_cast<char*>("SysPoll"), 2, 0, 0, 0, 0), 1);
  EXPECT_EQ(other, 0) << "the key carries the request id";
}

TEST_F(Requests, ACacheRecordThatIsNotARequestIsBuiltAnew) {
  COMMREQSTORAGE* cache = GETREQVAULTTHIS();
  ASSERT_NE(cache, nullptr);
  // Read as two entries, low byte first, this is 0 and an attribute count of 65, one more than
  // allowed. The store takes it as it is, so the check has to happen when NEWREQUEST reads it
  // back.
  std::vector<BYTE> req = {0, 0, 0, 0, 65, 0, 0, 0};  // 65 attributes
  std::vector<BYTE> xref(68, 0);
  ASSERT_EQ(cache->SAVEREQUEST(const_cast<char*>("Bad0005"), 8, req.data(), 0, nullptr, 68, xref.data()), 1);
  QUERYOBJ* q = object();
  int16_t loaded = -1;
  // A rejected record is no error for the caller: the request is created empty with the loaded
  // flag at 0, and attributes can be added as if nothing had been stored.
  ASSERT_EQ(q->NEWREQUEST(m_app, 5, &loaded, const_cast<char*>("Bad"), 2, MSG_DONE, 0, 0, 0), 1);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(q->ADDATTRIBUTE(5, 1, const_cast<char*>("sysUpTime"), 0, 0, 0, nullptr, 0, 0, nullptr), 1);
}

TEST_F(Requests, DestroyingAnObjectGivesBackItsRequestsInFlight) {
  QUERYOBJ* q = poll_system(2);
  EXPECT_EQ(queryobj::in_flight(), 1);
  // The double reports one request still pending for the window being destroyed. The destructor
  // has to take that number off the count shared by all objects, or the place would stay lost to
  // the others.
  SnmpDouble::get().destroyed = 1;
  delete q;
  // The object is already deleted, so it must leave the list or TearDown would delete it a second
  // time.
  m_objects.clear();
  EXPECT_EQ(queryobj::in_flight(), 0);
}

}  // namespace
}  // namespace engine_test

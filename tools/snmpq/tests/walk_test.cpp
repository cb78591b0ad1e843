// The walk of several cursors against a version-1 agent of our own (get-next of several variables,
// noSuchName for the whole request past the end of its MIB, replies too large for a datagram lost):
// the listing and its end are those of a walk of one object at a time, in fewer rounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "format.h"
#include "walk.h"

namespace {

using Oid = std::vector<DWORD>;
using snmpq::Walk;

struct Object {
  BYTE type = SNMPIF_TYPE_INTEGER;
  std::string value;  // a string's bytes; an integer's decimal text
};

size_t tlv(size_t content) { return 1 + (content < 128 ? 1 : content < 256 ? 2 : 3) + content; }

size_t oid_content(const Oid& oid) {
  size_t n = 0;
  for (size_t i = 1; i < oid.size(); ++i) {
    DWORD v = i == 1 ? oid[0] * 40 + oid[1] : oid[i];
    do ++n;
    while (v >>= 7);
  }
  return n;
}

VARBIND_RECORD record(const Oid& name, const Object& o) {
  VARBIND_RECORD r{};
  const size_t kept = std::min<size_t>(name.size(), SNMP_MAX_SUBIDS);
  r.oid_length = name.size() > SNMP_MAX_SUBIDS ? 0 : static_cast<WORD>(name.size());
  std::memcpy(reinterpret_cast<BYTE*>(&r) + offsetof(VARBIND_RECORD, oid), name.data(), kept * sizeof(DWORD));
  r.type = o.type;
  if (o.type == SNMPIF_TYPE_OCTETSTRING) {
    r.value_length = static_cast<WORD>(std::min<size_t>(o.value.size(), SNMP_MAX_VALUE));
    std::memcpy(r.value, o.value.data(), r.value_length);
  } else {
    const DWORD v = static_cast<DWORD>(std::stoul(o.value));
    r.value_length = 4;
    std::memcpy(r.value, &v, 4);
  }
  return r;
}

// A version-1 agent over an ordered MIB, as the walk meets one through SNMPIF.
struct Agent {
  enum Result { ANSWER, NO_SUCH_NAME, GEN_ERR, NO_RESPONSE };
  std::map<Oid, Object> mib;
  size_t datagram = 1472;    // a larger reply is lost (the stack takes no fragments)
  Oid broken;                // answering this object is a genErr
  Oid turns_back;            // asked for this object, the agent answers its first one instead
  size_t answers_left = ~size_t{0};
  size_t requests = 0, lost = 0, most_variables = 0;

  Result answer(const std::vector<Oid>& asked, std::vector<VARBIND_RECORD>* out) {
    ++requests;
    most_variables = std::max(most_variables, asked.size());
    if (answers_left == 0) return NO_RESPONSE;
    --answers_left;
    out->clear();
    size_t list = 0;
    for (const Oid& at : asked) {
      auto next = mib.upper_bound(at);
      if (next == mib.end()) return NO_SUCH_NAME;
      if (next->first == broken) return GEN_ERR;
      if (!turns_back.empty() && next->first == turns_back) next = mib.begin();
      out->push_back(record(next->first, next->second));
      const size_t value = next->second.type == SNMPIF_TYPE_OCTETSTRING ? tlv(next->second.value.size()) : tlv(4);
      list += tlv(tlv(oid_content(next->first)) + value);
    }
    // version, community "public", request id, error status and index around the list.
    if (tlv(3 + tlv(6) + tlv(tlv(4) + 3 + 3 + tlv(list))) > datagram) {
      ++lost;
      return NO_RESPONSE;
    }
    return ANSWER;
  }
};

struct Listing {
  std::string lines;
  Walk::Stop stop;
  bool end_of_mib = false;
  size_t rounds = 0;
};

Listing walk(Agent& agent, const Oid& root) {
  Walk w(root);
  Listing l;
  std::vector<VARBIND_RECORD> vbs;
  while (!w.done() && l.rounds < 100000) {
    ++l.rounds;
    for (const Walk::Request& r : w.round()) {
      switch (agent.answer(r.oids, &vbs)) {
        case Agent::ANSWER: w.answered(r, vbs); break;
        case Agent::NO_SUCH_NAME: w.end_of_mib(r); break;
        case Agent::GEN_ERR: w.failed(r, SNMPIF_MSG_FAILURE, SNMP_GENERROR); break;
        case Agent::NO_RESPONSE: w.failed(r, SNMPIF_MSG_NORESPONSE, 0); break;
      }
    }
    l.lines += w.take_lines();
  }
  l.lines += w.take_lines();
  l.stop = w.stop();
  l.end_of_mib = w.reached_end_of_mib();
  return l;
}

bool under(const Oid& oid, const Oid& root) {
  return oid.size() >= root.size() && std::equal(root.begin(), root.end(), oid.begin());
}

// What a walk of one object at a time lists from the root (before `stop_at`, when given).
std::string listed(const Agent& agent, const Oid& root, const Oid& stop_at = {}) {
  std::string s;
  for (const auto& [oid, o] : agent.mib) {
    if (!stop_at.empty() && oid >= stop_at) break;
    if (under(oid, root) && oid != root) s += snmpq::format_varbind(record(oid, o)) + "\n";
  }
  return s;
}

Oid operator+(Oid a, const Oid& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A host agent's shape: a group of scalars, tables of one and of several index parts, a column of
// nine hundred rows, and groups after them up to the end of the MIB.
Agent host_agent() {
  Agent a;
  const Oid mib2 = {1, 3, 6, 1, 2, 1};
  for (DWORD s = 1; s <= 7; ++s) a.mib[mib2 + Oid{1, s, 0}] = {SNMPIF_TYPE_OCTETSTRING, "system " + std::to_string(s)};
  for (DWORD row = 1; row <= 10; ++row) {
    a.mib[mib2 + Oid{1, 9, 1, 2, row}] = {SNMPIF_TYPE_INTEGER, std::to_string(row)};
    a.mib[mib2 + Oid{1, 9, 1, 3, row}] = {SNMPIF_TYPE_OCTETSTRING, std::string(80, 'd')};
  }
  a.mib[mib2 + Oid{2, 1, 0}] = {SNMPIF_TYPE_INTEGER, "3"};
  for (DWORD col = 1; col <= 22; ++col)
    for (DWORD row = 1; row <= 3; ++row) a.mib[mib2 + Oid{2, 2, 1, col, row}] = {SNMPIF_TYPE_INTEGER, "7"};
  for (DWORD col = 4; col <= 6; ++col)
    for (DWORD ifx = 1; ifx <= 3; ++ifx)
      for (DWORD host = 1; host <= 4; ++host)
        a.mib[mib2 + Oid{4, 35, 1, col, ifx, 1, 4, 10, 0, ifx, host}] = {SNMPIF_TYPE_INTEGER, "1"};
  for (DWORD col = 1; col <= 5; ++col)
    for (DWORD row = 1; row <= 900; ++row)
      a.mib[mib2 + Oid{25, 6, 3, 1, col, row}] = {SNMPIF_TYPE_OCTETSTRING, "package-" + std::to_string(row) + "_1.0"};
  for (DWORD s = 1; s <= 3; ++s) a.mib[{1, 3, 6, 1, 4, 1, 8072, 1, s, 0}] = {SNMPIF_TYPE_INTEGER, "1"};
  // An object where a range the walk cuts begins (the sibling of an answer's ancestor).
  a.mib[{1, 3, 6, 1, 4, 1, 8072, 1, 4, 5, 0}] = {SNMPIF_TYPE_INTEGER, "4"};
  a.mib[{1, 3, 6, 1, 4, 1, 8072, 1, 5}] = {SNMPIF_TYPE_INTEGER, "5"};
  for (DWORD s = 1; s <= 4; ++s) a.mib[{1, 3, 6, 1, 6, 3, 10, 2, 1, s, 0}] = {SNMPIF_TYPE_INTEGER, "2"};
  return a;
}

TEST(SnmpqWalk, ListsWhatAWalkOfOneObjectAtATimeListsAndEndsAsItDoes) {
  const Agent shape = host_agent();
  struct {
    const char* what;
    Oid root;
    bool end_of_mib;
  } cases[] = {
      {"the whole MIB", {1}, true},
      {"a group of tables", {1, 3, 6, 1, 2, 1, 2}, false},
      {"one column", {1, 3, 6, 1, 2, 1, 25, 6, 3, 1, 2}, false},
      {"a table of several index parts", {1, 3, 6, 1, 2, 1, 4, 35}, false},
      {"one scalar's node", {1, 3, 6, 1, 2, 1, 1, 5}, false},
      {"an instance (nothing below it)", {1, 3, 6, 1, 2, 1, 1, 5, 0}, false},
      {"nothing there", {1, 3, 6, 1, 2, 1, 99}, false},
      {"the last group", {1, 3, 6, 1, 6}, true},
      {"past the last object", {1, 3, 6, 1, 6, 3, 10, 2, 1, 4, 0}, true},
  };
  for (const auto& c : cases) {
    Agent agent = shape;
    const Listing l = walk(agent, c.root);
    EXPECT_EQ(l.lines, listed(agent, c.root)) << c.what;
    EXPECT_EQ(l.end_of_mib, c.end_of_mib) << c.what;
    EXPECT_EQ(l.stop.kind, Walk::Stop::NONE) << c.what;
    EXPECT_EQ(agent.lost, 0u) << c.what;
  }
}

TEST(SnmpqWalk, KeepsSeveralCursorsGoingWithEveryReplyInADatagram) {
  Agent agent = host_agent();
  const Listing l = walk(agent, {1});
  ASSERT_EQ(l.lines, listed(agent, {1}));
  const size_t objects = agent.mib.size();
  // The five columns of nine hundred rows go side by side: about nine hundred rounds, not 4,600.
  EXPECT_LT(l.rounds, objects / 4) << objects << " objects";
  EXPECT_LT(agent.requests, objects / 3);
  EXPECT_GT(agent.most_variables, 4u);
  EXPECT_LE(agent.most_variables, static_cast<size_t>(SNMP_MAX_VARBINDS));
  EXPECT_EQ(agent.lost, 0u);
}

TEST(SnmpqWalk, AReplyTooLargeForADatagramIsAskedAgainOneCursorARequest) {
  // Datagrams of 300 bytes: replies packed for the Ethernet's are lost, each cursor alone fits.
  Agent agent = host_agent();
  agent.datagram = 300;
  const Listing l = walk(agent, {1});
  EXPECT_GT(agent.lost, 0u) << "the case did not arise";
  EXPECT_EQ(l.lines, listed(agent, {1}));
  EXPECT_EQ(l.stop.kind, Walk::Stop::NONE);
  EXPECT_TRUE(l.end_of_mib);
}

TEST(SnmpqWalk, StopsAfterTheLinesBeforeAFailureAsAWalkOfOneObjectAtATimeDoes) {
  const Oid broken = {1, 3, 6, 1, 2, 1, 25, 6, 3, 1, 3, 450};
  const Oid first = {1, 3, 6, 1, 2, 1, 1, 1, 0};
  struct {
    const char* what;
    Oid broken, turns_back;
    size_t answers;
    Walk::Stop::Kind kind;
    LPARAM code;
  } cases[] = {
      {"an object the agent cannot read", broken, {}, ~size_t{0}, Walk::Stop::REQUEST_FAILED, SNMP_GENERROR},
      {"an answer before the OID asked", {}, broken, ~size_t{0}, Walk::Stop::NOT_INCREASING, 0},
  };
  for (const auto& c : cases) {
    Agent agent = host_agent();
    agent.broken = c.broken;
    agent.turns_back = c.turns_back;
    const Listing l = walk(agent, {1});
    EXPECT_EQ(l.lines, listed(agent, {1}, broken)) << c.what;
    EXPECT_EQ(l.stop.kind, c.kind) << c.what;
    EXPECT_FALSE(l.end_of_mib) << c.what;
    if (c.kind == Walk::Stop::REQUEST_FAILED) {
      EXPECT_EQ(l.stop.code, c.code) << c.what;
      // What was asked last is just before the object that failed.
      EXPECT_EQ(agent.mib.upper_bound(l.stop.at)->first, broken) << c.what;
    } else {
      EXPECT_EQ(l.stop.name, snmpq::format_oid(first.data(), first.size())) << c.what;
    }
  }
}

TEST(SnmpqWalk, AnAgentThatFallsSilentEndsTheWalkAfterWhatItListed) {
  Agent agent = host_agent();
  const std::string all = listed(agent, {1});
  agent.answers_left = 200;
  const Listing l = walk(agent, {1});
  EXPECT_EQ(l.stop.kind, Walk::Stop::REQUEST_FAILED);
  EXPECT_EQ(l.stop.message, SNMPIF_MSG_NORESPONSE);
  EXPECT_FALSE(l.end_of_mib);
  ASSERT_GT(l.lines.size(), 0u);
  EXPECT_EQ(all.substr(0, l.lines.size()), l.lines) << "the lines are the start of the listing";
  // What was asked last comes right after the last line listed.
  const size_t lines = static_cast<size_t>(std::count(l.lines.begin(), l.lines.end(), '\n'));
  ASSERT_LT(lines, agent.mib.size());
  EXPECT_EQ(agent.mib.upper_bound(l.stop.at), std::next(agent.mib.begin(), static_cast<std::ptrdiff_t>(lines)));
}

TEST(SnmpqWalk, NamesLongerThanARecordHoldsAreListedInTheirPlace) {
  // Rows of 52 sub-identifiers that differ before the 48th, and objects around them.
  Agent agent;
  const Oid column = {1, 3, 6, 1, 2, 1, 4, 24, 7, 1, 7};
  for (DWORD row = 1; row <= 3; ++row) {
    Oid oid = column;
    while (oid.size() < 40) oid.push_back(0);
    oid.push_back(row);
    while (oid.size() < 52) oid.push_back(9);
    agent.mib[oid] = {SNMPIF_TYPE_INTEGER, std::to_string(row)};
  }
  agent.mib[{1, 3, 6, 1, 2, 1, 4, 24, 6, 0}] = {SNMPIF_TYPE_INTEGER, "5"};
  agent.mib[{1, 3, 6, 1, 2, 1, 4, 24, 8, 0}] = {SNMPIF_TYPE_INTEGER, "3"};
  const Listing l = walk(agent, {1, 3, 6, 1, 2, 1, 4, 24});
  EXPECT_EQ(l.lines, listed(agent, {1, 3, 6, 1, 2, 1, 4, 24}));
  EXPECT_NE(l.lines.find("(first 48 sub-identifiers of a longer OID)"), std::string::npos);
  EXPECT_TRUE(l.end_of_mib);
}

}  // namespace

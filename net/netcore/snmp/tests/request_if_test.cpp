// The request interface and the manager over a captured UDP layer: the checks and codes of the
// request calls, what goes out, and how received responses and traps reach SNMPIF's callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win16/session.h>

#include "hexbytes.h"
#include "manager.h"
#include "netcore_snmp.h"

using namespace netcore::snmp;

namespace {

struct Sent {
  std::vector<BYTE> bytes;
  UdpEndpoint src, dst;
};

// Takes the place of the UDP layer and keeps what it is given. The chain is gathered into a vector
// of its own during the call, so a test can look at the bytes after the request has returned.
class CapturedUdp : public UdpService {
 public:
  WORD send(const Chain& chain, WORD length, const UdpEndpoint& s, const UdpEndpoint& d) override {
    Sent x;
    x.bytes.resize(chain.total());
    chain.gather(x.bytes);
    // The length announced by the caller must agree with the sum of the chain's pieces.
    EXPECT_EQ(x.bytes.size(), length);
    x.src = s;
    x.dst = d;
    sent.push_back(x);
    return 0;
  }
  void bind(WORD port) override { bound.push_back(port); }
  std::vector<Sent> sent;
  std::vector<WORD> bound;
};

// Holds copies of what the callbacks were given, not pointers, so the checks do not depend on how
// long the records live.
struct Seen {
  WORD count = 0;
  DWORD error_status = 0;
  WORD error_index = 0;
  DEST_RECORD dest{};
  std::vector<VARBIND_RECORD> varbinds;
  NETCORE_TRAP_RECORD trap{};
  int responses = 0, traps = 0;
};
// The callbacks are plain functions without a context argument, so they can report only through a
// global. It has to be reset before each delivery that a test wants to count.
Seen g_seen;

int on_response(WORD kind, WORD count, NETCORE_REPLY_HEADER* h, DEST_RECORD* d, VARBIND_RECORD* v) {
  EXPECT_EQ(kind, 1);
  ++g_seen.responses;
  g_seen.count = count;
  g_seen.error_status = h->error_status;
  g_seen.error_index = h->error_index;
  // The destination and the varbinds arrive twice, as arguments and through the header, and both
  // must lead to the same records.
  EXPECT_EQ(h->dest, d);
  EXPECT_EQ(h->varbinds, v);
  g_seen.dest = *d;
  g_seen.varbinds.assign(v, v + count);
  return 0;
}
int on_trap(WORD kind, WORD count, NETCORE_TRAP_RECORD* t, VARBIND_RECORD* v) {
  ++g_seen.traps;
  g_seen.count = count;
  g_seen.trap = *t;
  g_seen.varbinds.assign(v, v + count);
  return 0;
}
// Does nothing, but has to exist: an init record without an echo callback is refused.
int on_echo(WORD, const BYTE*, DWORD) { return 0; }

const BYTE kLocalIp[4] = {10, 0, 0, 1};
const BYTE kLocalMac[6] = {0x02, 0, 0, 0, 0, 1};
const BYTE kPeerIp[4] = {10, 0, 0, 2};
const BYTE kPeerMac[6] = {0x02, 0, 0, 0, 0, 2};

// Without known_mac the MAC stays all zero, which makes a request return success without sending.
// A community that fills the whole field would be left without a terminator by strncpy.
DEST_RECORD dest_to(const char* community, bool known_mac = true) {
  DEST_RECORD d{};
  std::strncpy(d.community, community, sizeof d.community);
  if (known_mac) std::memcpy(d.mac, kPeerMac, 6);
  std::memcpy(d.ip, kPeerIp, 4);
  d.request_id = 0x01020003;
  // A marker that differs from request_id, so a test can see whether a request wrote this field.
  d.sent_request_id = 0xDEADBEEF;
  return d;
}

// Sets value_length to the number of bytes. For an OID value the field counts sub-identifiers of
// four bytes, so callers that build one overwrite it afterwards: 12 bytes become 3. Neither copy
// is checked against the record's arrays.
VARBIND_RECORD record(std::vector<DWORD> oid, BYTE type = SNMPIF_TYPE_INTEGER, std::vector<BYTE> value = {}) {
  VARBIND_RECORD r{};
  r.oid_length = static_cast<WORD>(oid.size());
  std::copy(oid.begin(), oid.end(), r.oid);
  r.type = type;
  r.value_length = static_cast<WORD>(value.size());
  std::copy(value.begin(), value.end(), r.value);
  return r;
}

// Writes the shortest BER length up to 65535. Sizes below 128 take one byte, 200 becomes 81 C8 and
// 300 becomes 82 01 2C. The low byte is common to all three forms and is pushed last.
std::vector<BYTE> tlv(BYTE tag, std::vector<BYTE> c) {
  std::vector<BYTE> out = {tag};
  if (c.size() >= 256) {
    out.push_back(0x82);
    out.push_back(static_cast<BYTE>(c.size() >> 8));
  } else if (c.size() >= 128) {
    out.push_back(0x81);
  }
  out.push_back(static_cast<BYTE>(c.size()));
  out.insert(out.end(), c.begin(), c.end());
  return out;
}
std::vector<BYTE> cat(std::initializer_list<std::vector<BYTE>> parts) {
  std::vector<BYTE> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
std::vector<BYTE> message(BYTE version, const std::string& community, std::vector<BYTE> pdu) {
  return tlv(0x30, cat({tlv(2, {version}), tlv(4, std::vector<BYTE>(community.begin(), community.end())), pdu}));
}
// The request id takes four bytes even when it is small, and the error index is fixed at 1, which
// the callback test expects back. Another tag turns the same body into a different PDU, such as a
// GetRequest.
std::vector<BYTE> response(DWORD id, BYTE status, std::vector<BYTE> varbinds, BYTE tag = 0xA2) {
  std::vector<BYTE> idb = {static_cast<BYTE>(id >> 24), static_cast<BYTE>(id >> 16), static_cast<BYTE>(id >> 8),
                           static_cast<BYTE>(id)};
  return tlv(tag, cat({tlv(2, idb), tlv(2, {status}), tlv(2, {1}), tlv(0x30, varbinds)}));
}
// Nine sub-identifiers, 1.3.6.1.2.1.1.3.0, in eight bytes, because the first two share one: 1 * 40
// + 3 = 43 (2B).
const std::vector<BYTE> kSysUpTime = {0x2B, 6, 1, 2, 1, 1, 3, 0};

class RequestInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine();
    g_seen = Seen{};
    // The UDP layer is attached before the init call because that call binds the ports on it.
    attach_udp(&m_udp);
    // The lambda reads m_port when it is called, so a test can change the port after SetUp.
    set_destination_port_reader([this] { return m_port; });
    NETCORE_INIT_RECORD init{on_response, on_trap, on_echo, {10, 0, 0, 1}, {0x02, 0, 0, 0, 0, 1}};
    ASSERT_EQ(_NETCORE_INIT(&init), 0);
  }
  // The engine was given the address of m_udp and a lambda that holds this, and neither may be
  // used once the fixture is gone.
  void TearDown() override { reset_engine(); }

  // One datagram through the receiver and the delivery that follows it.
  WORD deliver(WORD port, const std::vector<BYTE>& payload, const BYTE* dst_ip = kLocalIp) {
    // The datagram appears to come from the peer's port 161. Receiving only fills in the result,
    // and the callback runs in deliver_result. That is called even after an error code, so the
    // cases that drop a datagram also show that no callback follows.
    UdpEndpoint src, dst;
    std::memcpy(src.ip, kPeerIp, 4);
    std::memcpy(src.mac, kPeerMac, 6);
    src.port = 161;
    std::memcpy(dst.ip, dst_ip, 4);
    dst.port = port;
    NETCORE_RESULT_RECORD result{};
    WORD code = receive_datagram(port, payload, src, dst, &result);
    deliver_result(result);
    return code;
  }

  CapturedUdp m_udp;
  WORD m_port = 161;
};

TEST_F(RequestInterfaceTest, InitBindsBothPortsAndChecksItsRecordInOrder) {
  EXPECT_EQ(m_udp.bound, (std::vector<WORD>{161, 162}));
  // Each record has a single flaw, so the code returned names the check that caught it. A null
  // record has a code of its own.
  struct {
    const char* what;
    NETCORE_INIT_RECORD rec;
    WORD code;
  } cases[] = {
      {"zero MAC", {on_response, on_trap, on_echo, {10, 0, 0, 1}, {}}, NETCORE_ERR_NO_MAC},
      {"zero IP", {on_response, on_trap, on_echo, {}, {2, 0, 0, 0, 0, 1}}, NETCORE_ERR_NO_LOCAL_IP},
      {"no trap callback", {on_response, nullptr, on_echo, {10, 0, 0, 1}, {2, 0, 0, 0, 0, 1}}, NETCORE_ERR_NULL_TRAP_CALLBACK},
      {"no response callback", {nullptr, on_trap, on_echo, {10, 0, 0, 1}, {2, 0, 0, 0, 0, 1}}, NETCORE_ERR_NULL_RESPONSE_CALLBACK},
      {"no echo callback", {on_response, on_trap, nullptr, {10, 0, 0, 1}, {2, 0, 0, 0, 0, 1}}, NETCORE_ERR_NULL_ECHO_CALLBACK},
  };
  for (auto& c : cases) EXPECT_EQ(_NETCORE_INIT(&c.rec), c.code) << c.what;
  EXPECT_EQ(_NETCORE_INIT(nullptr), NETCORE_ERR_NULL_INIT);
}

// Does not use the fixture, since its SetUp would initialise the engine. The first request has
// good arguments, which leaves the missing init as its only reason to fail.
TEST(RequestInterfaceUninitialised, RefusesRequestsAndConvertsNothing) {
  reset_engine();
  WORD count = 1;
  auto d = dest_to("public");
  auto v = record({1, 3, 6, 1, 2, 1, 1, 3, 0});
  EXPECT_EQ(_NETCORE_GET(&count, &d, &v, 0, 0), NETCORE_ERR_NOT_INITIALISED);
  // An init that fails its checks builds the manager but keeps no callback.
  CapturedUdp udp;
  attach_udp(&udp);
  NETCORE_INIT_RECORD init{on_response, nullptr, on_echo, {10, 0, 0, 1}, {2, 0, 0, 0, 0, 1}};
  EXPECT_EQ(_NETCORE_INIT(&init), NETCORE_ERR_NULL_TRAP_CALLBACK);
  g_seen = Seen{};
  NETCORE_RESULT_RECORD result{};
  UdpEndpoint src, dst;
  auto bytes = message(0, "public", response(7, 0, tlv(0x30, cat({tlv(6, kSysUpTime), tlv(5, {})}))));
  // Reception itself succeeds with 0. The missing callback shows up only in that nothing is
  // delivered.
  EXPECT_EQ(receive_datagram(161, bytes, src, dst, &result), 0);
  deliver_result(result);
  EXPECT_EQ(g_seen.responses, 0);
  // The engine still has the address of udp, which ends with this test.
  reset_engine();
}

TEST_F(RequestInterfaceTest, RequestChecksComeInOrderAndSendNothing) {
  auto v = record({1, 3, 6, 1, 2, 1, 1, 3, 0});
  // One sub-identifier more than the 48 a name may have.
  VARBIND_RECORD longoid = record(std::vector<DWORD>(49, 1));
  VARBIND_RECORD badtype = record({1, 3}, 8);
  VARBIND_RECORD longset = record({1, 3}, SNMPIF_TYPE_OCTETSTRING, std::vector<BYTE>(250, 'a'));
  // The value has 250 bytes but the length claims 251, so it is the length field that the check
  // goes by.
  longset.value_length = 251;
  VARBIND_RECORD longoidset = record({1, 3}, SNMPIF_TYPE_OID, std::vector<BYTE>(49 * 4, 1));
  longoidset.value_length = 49;
  auto good = dest_to("public");
  auto flagged = dest_to("public");
  flagged.flags = 1;
  auto empty = dest_to("");
  auto full = dest_to("");
  std::memset(full.community, 'c', sizeof full.community);
  WORD zero = 0, one = 1, many = 33;
  // Rows with a bad count also pass null for the destination and the varbinds, and still get the
  // count's code, which shows that the count is looked at first. The destination records are
  // shared between rows, so a request that altered one would disturb those after it.
  struct {
    const char* what;
    bool set;
    WORD* count;
    DEST_RECORD* dest;
    VARBIND_RECORD* vb;
    DWORD code;
  } cases[] = {
      {"null count", false, nullptr, &good, &v, NETCORE_ERR_NULL_COUNT},
      {"count 0", false, &zero, nullptr, nullptr, NETCORE_ERR_BAD_COUNT},
      {"count 33 before anything else", false, &many, nullptr, nullptr, NETCORE_ERR_BAD_COUNT},
      {"null varbinds", false, &one, &good, nullptr, NETCORE_ERR_NULL_VARBINDS},
      {"OID of 49", false, &one, &good, &longoid, NETCORE_ERR_TOO_LONG},
      {"type 8", false, &one, &good, &badtype, NETCORE_ERR_BAD_TYPE},
      {"set value of 251 bytes", true, &one, &good, &longset, NETCORE_ERR_TOO_LONG},
      {"set OID value of 49", true, &one, &good, &longoidset, NETCORE_ERR_TOO_LONG},
      {"null destination", false, &one, nullptr, &v, NETCORE_ERR_NULL_DEST},
      {"flag word 1", false, &one, &flagged, &v, NETCORE_ERR_DEST_FLAGS},
      {"empty community", false, &one, &empty, &v, NETCORE_ERR_EMPTY_COMMUNITY},
      {"community without terminator", false, &one, &full, &v, NETCORE_ERR_EMPTY_COMMUNITY},
  };
  for (auto& c : cases) {
    // Some rows have no destination, so the field is read only when there is one.
    DWORD before = c.dest ? c.dest->sent_request_id : 0;
    DWORD r = c.set ? _NETCORE_SET(c.count, c.dest, c.vb, 0, 0) : _NETCORE_GET(c.count, c.dest, c.vb, 0, 0);
    EXPECT_EQ(r, c.code) << c.what;
    if (c.dest) {
      EXPECT_EQ(c.dest->sent_request_id, before) << c.what << ": a failed request leaves +44";
    }
  }
  EXPECT_TRUE(m_udp.sent.empty());
}

TEST_F(RequestInterfaceTest, GetGoesOutFromPort161ToTheConfiguredPort) {
  m_port = 1161;
  WORD count = 1;
  auto d = dest_to("public");
  auto v = record({1, 3, 6, 1, 2, 1, 1, 3, 0});
  ASSERT_EQ(_NETCORE_GET(&count, &d, &v, 3, 60), 0u);
  ASSERT_EQ(m_udp.sent.size(), 1u);
  const Sent& s = m_udp.sent[0];
  EXPECT_EQ(s.src.port, 161);
  EXPECT_EQ(s.dst.port, 1161);
  EXPECT_EQ(0, std::memcmp(s.src.ip, kLocalIp, 4));
  EXPECT_EQ(0, std::memcmp(s.dst.mac, kPeerMac, 6));
  // The record was built with type INTEGER, but a Get sends Null (05 00) as the value whatever the
  // type says.
  auto pdu = tlv(0xA0, cat({tlv(2, {1, 2, 0, 3}), tlv(2, {0}), tlv(2, {0}),
                            tlv(0x30, tlv(0x30, cat({tlv(6, kSysUpTime), tlv(5, {})})))}));
  EXPECT_EQ(to_hex(s.bytes), to_hex(message(0, "public", pdu)));
  // The marker has been replaced by the caller's own id.
  EXPECT_EQ(d.sent_request_id, d.request_id);
}

// A return of 0 therefore does not prove that a datagram left: with no MAC to send to, the request
// is accepted, its id is reported and the UDP layer is not called.
TEST_F(RequestInterfaceTest, ZeroMacSendsNothingAndStillReportsTheId) {
  WORD count = 1;
  auto d = dest_to("public", false);
  auto v = record({1, 3, 6, 1, 2, 1, 1, 3, 0});
  EXPECT_EQ(_NETCORE_GETNEXT(&count, &d, &v, 0, 0), 0u);
  EXPECT_TRUE(m_udp.sent.empty());
  EXPECT_EQ(d.sent_request_id, d.request_id);
}

TEST_F(RequestInterfaceTest, SetEncodesEachValueType) {
  // Records hold numbers low byte first and the wire has them high byte first in the fewest bytes.
  // FE FF FF FF is -2 and shrinks to FE. TimeTicks of 80000000 get a leading zero so that they do
  // not read as negative. In the OID 1.3.300, the 300 is 2 * 128 + 44, hence 82 2C.
  struct {
    BYTE type;
    std::vector<BYTE> value;
    const char* wire;  // the value element sent
  } cases[] = {
      {SNMPIF_TYPE_INTEGER, {0xFE, 0xFF, 0xFF, 0xFF}, "02 01 FE"},
      {SNMPIF_TYPE_OCTETSTRING, {'o', 'k'}, "04 02 6F 6B"},
      {SNMPIF_TYPE_OID, {1, 0, 0, 0, 3, 0, 0, 0, 44, 1, 0, 0}, "06 03 2B 82 2C"},
      {SNMPIF_TYPE_TIMETICKS, {0, 0, 0, 0x80}, "43 05 00 80 00 00 00"},
      {SNMPIF_TYPE_COUNTER, {1, 0, 0, 0}, "41 01 01"},
      {SNMPIF_TYPE_GAUGE, {0, 1, 0, 0}, "42 02 01 00"},
      {SNMPIF_TYPE_IPADDRESS, {10, 0, 0, 9}, "40 04 0A 00 00 09"},
      {SNMPIF_TYPE_OTHER, {}, "05 00"},
  };
  for (auto& c : cases) {
    m_udp.sent.clear();
    WORD count = 1;
    auto d = dest_to("private");
    auto v = record({1, 3, 6, 1, 2, 1, 1, 4, 0}, c.type, c.value);
    if (c.type == SNMPIF_TYPE_OID) v.value_length = 3;
    ASSERT_EQ(_NETCORE_SET(&count, &d, &v, 0, 0), 0u) << int(c.type);
    ASSERT_EQ(m_udp.sent.size(), 1u);
    std::string all = to_hex(m_udp.sent[0].bytes);
    // The value is the last element of the only varbind, so the message has to end with it.
    EXPECT_EQ(all.substr(all.size() - std::strlen(c.wire)), c.wire) << int(c.type);
    EXPECT_NE(all.find(" A3 "), std::string::npos);
  }
}

TEST_F(RequestInterfaceTest, ResponseReachesTheCallbackAsRecords) {
  std::vector<BYTE> vbs = cat({
      tlv(0x30, cat({tlv(6, kSysUpTime), tlv(0x43, {0x00, 0x80, 0, 0, 0})})),
      tlv(0x30, cat({tlv(6, {0x2B, 6, 1, 2, 1, 1, 1, 0}), tlv(4, {'h', 'i'})})),
      tlv(0x30, cat({tlv(6, {0x2B, 6, 1, 2, 1, 1, 2, 0}), tlv(6, {0x2B, 6, 1, 4, 1, 0xBF, 0x08})})),
      tlv(0x30, cat({tlv(6, {0x2B, 6, 1, 2, 1, 4, 20, 1, 1, 10, 0, 0, 2}), tlv(0x40, {10, 0, 0, 2})})),
      tlv(0x30, cat({tlv(6, {0x2B, 6, 1, 2, 1, 2, 1, 0}), tlv(2, {0xFF})})),
      tlv(0x30, cat({tlv(6, {0x2B, 6, 1, 2, 1, 2, 2, 1, 10, 1}), tlv(0x41, {0x01, 0x00})})),
      tlv(0x30, cat({tlv(6, {0x2B, 6, 1, 2, 1, 2, 2, 1, 5, 1}), tlv(0x42, {0x10})})),
      tlv(0x30, cat({tlv(6, {0x2B, 6, 1, 2, 1, 1, 9, 0}), tlv(0x44, {1, 2})})),
  });
  EXPECT_EQ(deliver(161, message(0, "public", response(0x05010042, 0, vbs))), 0);
  ASSERT_EQ(g_seen.responses, 1);
  ASSERT_EQ(g_seen.count, 8);
  // EXPECT_EQ takes its arguments by reference. The unary plus hands it a copy, since fields in
  // these records need not be aligned.
  EXPECT_EQ(+g_seen.dest.sent_request_id, 0x05010042u);
  EXPECT_EQ(+g_seen.dest.request_id, 0x05010042u);
  EXPECT_EQ(+g_seen.dest.caller_value, 0u);
  EXPECT_STREQ(g_seen.dest.community, "public");
  EXPECT_EQ(0, std::memcmp(g_seen.dest.ip, kPeerIp, 4));
  EXPECT_EQ(0, std::memcmp(g_seen.dest.mac, kPeerMac, 6));
  EXPECT_EQ(g_seen.error_index, 1);
  // Integers are widened to four bytes, low byte first: a single FF becomes -1 with all four bytes
  // FF, and 01 00 becomes 0, 1, 0, 0. The comparison covers just the bytes listed, so the OID row
  // checks three of its seven sub-identifiers.
  struct {
    BYTE type;
    WORD length;
    std::vector<BYTE> value;
  } want[] = {
      {SNMPIF_TYPE_TIMETICKS, 4, {0, 0, 0, 0x80}},
      {SNMPIF_TYPE_OCTETSTRING, 2, {'h', 'i'}},
      {SNMPIF_TYPE_OID, 7, {1, 0, 0, 0, 3, 0, 0, 0, 6, 0, 0, 0}},
      {SNMPIF_TYPE_IPADDRESS, 4, {10, 0, 0, 2}},
      {SNMPIF_TYPE_INTEGER, 4, {0xFF, 0xFF, 0xFF, 0xFF}},
      {SNMPIF_TYPE_COUNTER, 4, {0, 1, 0, 0}},
      {SNMPIF_TYPE_GAUGE, 4, {0x10, 0, 0, 0}},
      {SNMPIF_TYPE_OTHER, 0, {0, 0x44, 2, 1, 2}},  // tag, kept length, content behind a zero byte
  };
  for (int i = 0; i < 8; ++i) {
    const auto& r = g_seen.varbinds[i];
    EXPECT_EQ(+r.type, want[i].type) << i;
    EXPECT_EQ(+r.value_length, want[i].length) << i;
    EXPECT_EQ(0, std::memcmp(r.value, want[i].value.data(), want[i].value.size())) << i;
  }
  EXPECT_EQ(+g_seen.varbinds[0].oid_length, 9);
  EXPECT_EQ(+g_seen.varbinds[2].value[4 * 5], 1);
}

TEST_F(RequestInterfaceTest, LongNamesArriveWithLengthZeroAndTheRestOfTheResponseIntact) {
  // 1.3 followed by 2, 3, ... up to `total` sub-identifiers.
  auto long_oid = [](int total) {
    // The first byte stands for 1.3, and each later sub-identifier equals its own index. One byte
    // apiece is enough while they stay below 128, so total must not exceed 128.
    std::vector<BYTE> b = {0x2B};
    for (int i = 2; i < total; ++i) b.push_back(static_cast<BYTE>(i));
    return b;
  };
  std::vector<BYTE> vbs = cat({
      tlv(0x30, cat({tlv(6, long_oid(48)), tlv(2, {1})})),
      tlv(0x30, cat({tlv(6, long_oid(49)), tlv(2, {2})})),
      tlv(0x30, cat({tlv(6, long_oid(52)), tlv(6, long_oid(70))})),
      tlv(0x30, cat({tlv(6, kSysUpTime), tlv(2, {4})})),
  });
  EXPECT_EQ(deliver(161, message(0, "public", response(0x01010001, 0, vbs))), 0);
  ASSERT_EQ(g_seen.responses, 1) << "the message is not dropped";
  ASSERT_EQ(g_seen.count, 4);
  // A name of 48 is the longest that keeps its length; 49 and 52 arrive as 0. The OID value of 70
  // is cut to 62, which take 248 bytes at four each. The last row shows that decoding stays in
  // step after the long ones.
  struct {
    WORD oid_length;
    DWORD value;  // low byte of the INTEGER, or the OID value's length
  } want[] = {{48, 1}, {0, 2}, {0, 62}, {9, 4}};
  for (int i = 0; i < 4; ++i) {
    const auto& r = g_seen.varbinds[i];
    EXPECT_EQ(+r.oid_length, want[i].oid_length) << i;
    EXPECT_EQ(r.type == SNMPIF_TYPE_OID ? DWORD(r.value_length) : DWORD(r.value[0]), want[i].value) << i;
  }
  // A long name keeps its first 48 sub-identifiers behind the length 0.
  DWORD last = 0;
  // Skips the two-byte length and 47 sub-identifiers to reach the 48th, whose value is its index,
  // 47. It is copied out because that address is not aligned for a DWORD.
  std::memcpy(&last, reinterpret_cast<const BYTE*>(&g_seen.varbinds[2]) + 2 + 4 * 47, 4);
  EXPECT_EQ(last, 47u);
  EXPECT_EQ(+g_seen.varbinds[2].type, SNMPIF_TYPE_OID);
  EXPECT_EQ(+g_seen.varbinds[2].value[4 * 61], 61) << "a long OID value keeps what its field holds";
}

TEST_F(RequestInterfaceTest, ReceiveRoadDropsWhatIsNotForIt) {
  auto vb = tlv(0x30, cat({tlv(6, kSysUpTime), tlv(5, {})}));
  const BYTE broadcast[4] = {255, 255, 255, 255};
  const BYTE other[4] = {10, 9, 9, 9};
  std::string community32(32, 'x');
  // The destination address matters only in part: a response sent to some other host's IP is still
  // delivered, while one sent to the broadcast address is refused. The port decides which PDU is
  // accepted, so a sound response is turned away on 162.
  struct {
    const char* what;
    WORD port;
    std::vector<BYTE> bytes;
    const BYTE* dst;
    WORD code;
    int responses;
  } cases[] = {
      {"response to the local IP", 161, message(0, "public", response(1, 0, vb)), kLocalIp, 0, 1},
      {"response to another IP", 161, message(0, "public", response(1, 0, vb)), other, 0, 1},
      {"response to the broadcast address", 161, message(0, "public", response(1, 0, vb)), broadcast, SNMPMGR_BAD_MESSAGE, 0},
      {"version 1", 161, message(1, "public", response(1, 0, vb)), kLocalIp, SNMPMGR_BAD_PDU, 0},
      {"a GetRequest", 161, message(0, "public", response(1, 0, vb, 0xA0)), kLocalIp, SNMPMGR_WRONG_PDU, 0},
      {"a response on the trap port", 162, message(0, "public", response(1, 0, vb)), kLocalIp, SNMPMGR_WRONG_PDU, 0},
      {"not BER", 161, {1, 2, 3}, kLocalIp, SNMPMGR_BAD_MESSAGE, 0},
  };
  for (auto& c : cases) {
    g_seen = Seen{};
    EXPECT_EQ(deliver(c.port, c.bytes, c.dst), c.code) << c.what;
    EXPECT_EQ(g_seen.responses, c.responses) << c.what;
  }
  g_seen = Seen{};
  deliver(161, message(0, community32, response(1, 0, vb)));
  ASSERT_EQ(g_seen.responses, 1);
  EXPECT_STREQ(g_seen.dest.community, "") << "a community of 32 characters arrives empty";
}

TEST_F(RequestInterfaceTest, TrapReachesTheCallbackWithItsFields) {
  auto trap_pdu = [](std::vector<BYTE> agent, BYTE agent_tag) {
    return tlv(0xA4, cat({tlv(6, {0x2B, 6, 1, 4, 1, 52}), tlv(agent_tag, agent), tlv(2, {6}), tlv(2, {1, 0, 1}),
                          tlv(0x43, {0x30, 0x39}), tlv(0x30, tlv(0x30, cat({tlv(6, kSysUpTime), tlv(2, {5})})))}));
  };
  // The agent address always ends up as four bytes: a longer one is cut, a shorter one is filled
  // with zeros, and the tag is not held against it.
  struct {
    std::vector<BYTE> agent;
    BYTE tag;
    const char* expect;
  } cases[] = {
      {{10, 0, 0, 7}, 0x40, "0A 00 00 07"},
      {{10, 0, 0, 7, 8, 9}, 0x40, "0A 00 00 07"},
      {{10, 0}, 0x40, "0A 00 00 00"},
      {{10, 0, 0, 7}, 0x04, "0A 00 00 07"},
  };
  const BYTE broadcast[4] = {255, 255, 255, 255};
  for (auto& c : cases) {
    g_seen = Seen{};
    // Unlike a response on port 161, a trap sent to the broadcast address is accepted.
    EXPECT_EQ(deliver(162, message(0, "traps", trap_pdu(c.agent, c.tag)), broadcast), 0);
    ASSERT_EQ(g_seen.traps, 1);
    EXPECT_EQ(to_hex(g_seen.trap.agent, 4), c.expect);
  }
  // From here on g_seen holds the trap of the last row. The fields checked are the same in all
  // rows.
  EXPECT_STREQ(g_seen.trap.community, "traps");
  EXPECT_EQ(+g_seen.trap.enterprise_length, 7);
  EXPECT_EQ(+g_seen.trap.enterprise[6], 52u);
  EXPECT_EQ(+g_seen.trap.generic_trap, 6);
  EXPECT_EQ(+g_seen.trap.specific_trap, 1) << "the low 16 bits of 65537";
  EXPECT_EQ(+g_seen.trap.time_stamp, 12345u);
  EXPECT_EQ(+g_seen.trap.varbind_count, 1);
  EXPECT_EQ(0, std::memcmp(g_seen.trap.mac, kPeerMac, 6));
  EXPECT_EQ(+g_seen.varbinds[0].value[0], 5);
}

// Adds nothing to the fixture, but gives its test a suite name of its own, by which it can be
// selected or left out.
class RequestInterfaceSessionTest : public RequestInterfaceTest {};

TEST_F(RequestInterfaceSessionTest, NoCallbackWhenTheLocalHeapCannotHoldTheRecords) {
  std::vector<BYTE> vbs;
  // Thirty-two varbinds is the most a list holds, so this asks for the largest set of records.
  for (int i = 0; i < 32; ++i) vbs = cat({vbs, tlv(0x30, cat({tlv(6, kSysUpTime), tlv(2, {BYTE(i)})}))});
  auto bytes = message(0, "public", response(1, 0, vbs));
  win::memory_inject_failure(win::MemoryFault::LocalAlloc, 0, 1);
  UdpEndpoint src, dst;
  NETCORE_RESULT_RECORD result{};
  // Running out of local heap is not reported by the return code, which is still 0. It shows in
  // the result's kind and in a count of 0, and deliver_result must then make no callback.
  EXPECT_EQ(receive_datagram(161, bytes, src, dst, &result), 0);
  EXPECT_EQ(result.kind, NETCORE_RESULT_FAILED);
  EXPECT_EQ(result.count, 0);
  deliver_result(result);
  EXPECT_EQ(g_seen.responses, 0);
  // Ends the forced failure. The same bytes are then delivered in full, which proves that the
  // datagram was not the cause, and later tests can allocate again.
  win::memory_inject_failure(win::MemoryFault::LocalAlloc, 0, 0);
  EXPECT_EQ(deliver(161, bytes), 0);
  ASSERT_EQ(g_seen.responses, 1);
  EXPECT_EQ(g_seen.count, 32);
}

}  // namespace

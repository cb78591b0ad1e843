// SNMP messages: the exact bytes of a request, responses and traps taken apart (some built by
// net-snmp's library), the decoder's edge cases, and a decode of every truncation of a datagram.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "hexbytes.h"
#include "message.h"

#ifdef HAVE_NETSNMP
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/snmp_impl.h>
#endif

using namespace netcore::snmp;

namespace {

// Builds an entry whose tag is taken from the value itself, so the two cannot disagree. A value
// still in the monostate has no tag() and gets 0. The name is copied without a length check, so it
// must fit e.name.
VarBindEntry entry(std::vector<DWORD> name, VarBindValue value) {
  VarBindEntry e;
  std::copy(name.begin(), name.end(), e.name.begin());
  e.name_count = static_cast<WORD>(name.size());
  e.tag = std::visit([](const auto& v) -> BYTE {
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) return 0;
    else return v.tag();
  }, value);
  e.value = std::move(value);
  return e;
}

// Constructs the value type with the given tag, then sets it. The same Integer class thus serves
// INTEGER, Counter, Gauge and TimeTicks, which differ in the tag alone.
template <class T>
VarBindValue make(BYTE tag, auto value) {
  T e(tag);
  e.set(value);
  return e;
}

// Encodes a message with the given PDU (GetRequest family or GetResponse) and gathers it.
std::vector<BYTE> encode(const char* community, Pdu& pdu) {
  // The PDU is encoded first because the message header in front of it has to state its size.
  WORD pdu_size = pdu.encode();
  Message m;
  m.set_field(0, community);
  WORD size = m.encode(pdu_size);
  Chain chain;
  // Link order is wire order: the message header and community go in before the PDU. The gathered
  // byte count must then match the size that encode announced.
  m.link(chain);
  pdu.link(chain);
  std::vector<BYTE> out(chain.total());
  EXPECT_EQ(chain.gather(out), size);
  return out;
}

struct Decoded {
  Message message;
  std::unique_ptr<Pdu> pdu = std::make_unique<Pdu>();
  bool ok = false;
};

// Decodes the message wrapper, which leaves pdu positioned on the PDU inside it, and then the PDU
// itself. If the wrapper fails, the PDU is not attempted and ok stays false. Some callers pass a
// temporary vector and read the values after it is gone, so decoded values must not point into the
// input bytes.
std::unique_ptr<Decoded> decode_response(const std::vector<BYTE>& bytes) {
  auto d = std::make_unique<Decoded>();
  BerReader in(bytes);
  BerReader pdu;
  d->ok = d->message.decode(in, pdu) && d->pdu->decode(pdu);
  return d;
}

// The lengths nest: the varbind list takes 16 bytes with its header, and with 6 + 3 + 3 bytes of
// integers the PDU content is 28 (1C). Its 30 bytes, the version's 3 and the community's 8 make 41
// (29). The community bytes are above 7F to show that they go out unchanged.
TEST(SnmpMessage, EncodesAGetRequestExactly) {
  auto pdu = std::make_unique<Pdu>(PDU_GET);
  pdu->set_field(FIELD_REQUEST_ID, 16777216);
  pdu->set_field(FIELD_ERROR_STATUS, 0);
  pdu->set_field(FIELD_ERROR_INDEX, 0);
  auto e = entry({1, 3, 6, 1, 2, 1, 1, 3, 0}, Null());
  pdu->varbinds().add(0, e);
  auto bytes = encode("\xc1\xc2\xc3\xc4\xc5\xc6", *pdu);
  EXPECT_EQ(to_hex(bytes), to_hex(hex("30 29 02 01 00 04 06 c1 c2 c3 c4 c5 c6 A0 1C 02 04 01 00 00 00 02 01 00 02 01 00 "
                                      "30 0E 30 0C 06 08 2B 06 01 02 01 01 03 00 05 00")));
}

// A varbind here takes 14 bytes: 2 of header, 10 of name and 2 of Null. Thirty-two of them make
// 448 (01C0), which does not fit in one length byte. The 33rd add is refused with -1 and must
// leave the first 32 as they were.
TEST(SnmpMessage, ThirtyTwoVarbindsTakeTheLongListLength) {
  auto pdu = std::make_unique<Pdu>(PDU_GETNEXT);
  for (int i = 0; i < 33; ++i) {
    auto e = entry({1, 3, 6, 1, 2, 1, 1, static_cast<DWORD>(i), 0}, Null());
    EXPECT_EQ(pdu->varbinds().add(i, e), i < 32 ? 0 : -1);
  }
  auto bytes = encode("public", *pdu);
  auto d = decode_response(bytes);
  ASSERT_TRUE(d->ok);
  EXPECT_EQ(d->pdu->varbinds().count(), 32);
  EXPECT_EQ(d->pdu->kind(), PDU_GETNEXT);
  // message header (4), version (3), community (8), PDU header (4), three integers (9): the list
  // header follows in the 0x82 form.
  EXPECT_EQ(to_hex(bytes.data() + 28, 2), "30 82");
}

// A response of every value kind, encoded here and read back here and by net-snmp.
TEST(SnmpMessage, GetResponseOfEveryKindRoundTripsAndNetSnmpReadsIt) {
  auto pdu = std::make_unique<Pdu>(PDU_RESPONSE);
  pdu->set_field(FIELD_REQUEST_ID, 0x01020003);
  pdu->set_field(FIELD_ERROR_STATUS, 0);
  pdu->set_field(FIELD_ERROR_INDEX, 0);
  std::vector<DWORD> objid = {1, 3, 6, 1, 4, 1, 8072, 3, 2, 10};
  const BYTE ip[] = {10, 1, 2, 3};
  OctetString str;
  str.set_text("Linux box");
  ObjectId oidv;
  oidv.set(objid);
  std::vector<VarBindEntry> entries;
  entries.push_back(entry({1, 3, 6, 1, 2, 1, 1, 1, 0}, str));
  entries.push_back(entry({1, 3, 6, 1, 2, 1, 1, 2, 0}, oidv));
  // 4000000000 is above the largest signed 32-bit value, so it comes back right only through
  // unsigned_value().
  entries.push_back(entry({1, 3, 6, 1, 2, 1, 1, 3, 0}, make<Integer>(TAG_TIMETICKS, DWORD(4000000000u))));
  // DWORD(-5) wraps to FFFFFFFB, and value() must read the same bits back as a signed -5.
  entries.push_back(entry({1, 3, 6, 1, 2, 1, 2, 1, 0}, make<Integer>(TAG_INTEGER, DWORD(-5))));
  entries.push_back(entry({1, 3, 6, 1, 2, 1, 2, 2, 1, 10, 1}, make<Integer>(TAG_COUNTER, DWORD(0xFFFFFFFF))));
  entries.push_back(entry({1, 3, 6, 1, 2, 1, 2, 2, 1, 5, 1}, make<Integer>(TAG_GAUGE, DWORD(100000000))));
  // An IpAddress is an octet string under another tag, so it is held in an OctetString rather than
  // in a class of its own.
  OctetString addr(TAG_IPADDRESS);
  addr.set(ip);
  entries.push_back(entry({1, 3, 6, 1, 2, 1, 4, 20, 1, 1, 10, 1, 2, 3}, addr));
  entries.push_back(entry({1, 3, 6, 1, 2, 1, 1, 9, 0}, Null()));
  for (size_t i = 0; i < entries.size(); ++i) pdu->varbinds().add(static_cast<int>(i), entries[i]);
  auto bytes = encode("public", *pdu);

  auto d = decode_response(bytes);
  ASSERT_TRUE(d->ok);
  const auto& list = d->pdu->varbinds();
  ASSERT_EQ(list.count(), 8);
  EXPECT_STREQ(std::get<OctetString>(list.at(0).value()).text(), "Linux box");
  auto got = std::get<ObjectId>(list.at(1).value()).subids();
  EXPECT_EQ(std::vector<DWORD>(got.begin(), got.end()), objid);
  EXPECT_EQ(std::get<Integer>(list.at(2).value()).unsigned_value(), 4000000000u);
  EXPECT_EQ(std::get<Integer>(list.at(3).value()).value(), -5);
  EXPECT_EQ(list.at(4).kind(), TAG_COUNTER);
  EXPECT_EQ(std::get<Integer>(list.at(4).value()).unsigned_value(), 0xFFFFFFFFu);
  EXPECT_EQ(list.at(6).kind(), TAG_IPADDRESS);
  EXPECT_EQ(list.at(7).kind(), TAG_NULL);

#ifdef HAVE_NETSNMP
  // The library's parser takes pointers to writable bytes, so it works on a copy and leaves the
  // encoded datagram alone.
  std::vector<u_char> copy(bytes.begin(), bytes.end());
  u_char community[64];
  size_t community_len = sizeof community, len = copy.size();
  long version = -1;
  // Returns the position just after the community and lowers len to what remains. Both go straight
  // into snmp_pdu_parse, so neither may be changed in between. Version 0 on the wire means SNMPv1.
  u_char* p = snmp_comstr_parse(copy.data(), &len, community, &community_len, &version);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(version, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(community), community_len), "public");
  netsnmp_pdu* ns = snmp_pdu_create(SNMP_MSG_RESPONSE);
  ns->version = SNMP_VERSION_1;
  ASSERT_EQ(snmp_pdu_parse(ns, p, &len), 0);
  EXPECT_EQ(ns->command, SNMP_MSG_RESPONSE);
  EXPECT_EQ(ns->reqid, 0x01020003);
  int n = 0;
  // Walks the library's list beside ours by index. The types compare directly because both sides
  // use the BER tag as the kind.
  for (netsnmp_variable_list* v = ns->variables; v; v = v->next_variable, ++n) {
    const VarBind& mine = list.at(n);
    EXPECT_EQ(v->type, mine.kind()) << n;
    ASSERT_EQ(v->name_length, mine.name().count()) << n;
    for (size_t i = 0; i < v->name_length; ++i) EXPECT_EQ(static_cast<DWORD>(v->name[i]), mine.name().subids()[i]);
  }
  EXPECT_EQ(n, 8);
  netsnmp_variable_list* v = ns->variables;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(v->val.string), v->val_len), "Linux box");
  // Steps over the object identifier in second place to reach the TimeTicks value in third.
  v = v->next_variable->next_variable;
  // The library keeps integers in a long, which may be wider than 32 bits, so unsigned values are
  // cut to a DWORD before they are compared.
  EXPECT_EQ(static_cast<DWORD>(*v->val.integer), 4000000000u);
  v = v->next_variable;
  EXPECT_EQ(*v->val.integer, -5);
  v = v->next_variable;
  EXPECT_EQ(static_cast<DWORD>(*v->val.integer), 0xFFFFFFFFu);
  snmp_free_pdu(ns);
#endif
}

#ifdef HAVE_NETSNMP
// A response built by net-snmp's library, taken apart here.
TEST(SnmpMessage, DecodesAResponseBuiltByNetSnmp) {
  netsnmp_session session;
  snmp_sess_init(&session);
  session.version = SNMP_VERSION_1;
  static u_char community[] = "private";
  session.community = community;
  session.community_len = 7;
  netsnmp_pdu* ns = snmp_pdu_create(SNMP_MSG_RESPONSE);
  ns->version = SNMP_VERSION_1;
  ns->community = reinterpret_cast<u_char*>(strdup("private"));  // freed with the PDU
  ns->community_len = 7;
  ns->reqid = 0x05060007;
  ns->errstat = 2;
  ns->errindex = 1;
  oid name[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
  snmp_pdu_add_variable(ns, name, 9, ASN_OCTET_STR, "router-7", 8);
  // The last sub-identifier is the largest that 32 bits can hold. In base 128 it needs five bytes,
  // the longest form the name decoder has to accept.
  oid name2[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 10, 4294967295u};
  u_long counter = 123456789;
  snmp_pdu_add_variable(ns, name2, 11, ASN_COUNTER, &counter, sizeof counter);
  oid name3[] = {1, 3, 6, 1, 2, 1, 4, 20, 1, 1, 10, 0, 0, 1};
  // Network byte order puts 0A 00 00 01 in memory on a host of either byte order, and those are
  // the bytes expected back.
  in_addr_t a = htonl(0x0A000001);
  snmp_pdu_add_variable(ns, name3, 14, ASN_IPADDRESS, &a, 4);
  u_char* pkt = nullptr;
  size_t pkt_len = 0, offset = 0;
  // With a null packet and zero length the library allocates the buffer itself. It belongs to the
  // caller afterwards, so the bytes are copied out before it is freed.
  ASSERT_EQ(snmp_build(&pkt, &pkt_len, &offset, &session, ns), 0);
  // net-snmp builds backwards: the message ends at pkt + pkt_len, `offset` bytes long.
  std::vector<BYTE> bytes(pkt + pkt_len - offset, pkt + pkt_len);
  free(pkt);
  snmp_free_pdu(ns);

  auto d = decode_response(bytes);
  ASSERT_TRUE(d->ok);
  DWORD v;
  d->pdu->get_field(FIELD_REQUEST_ID, v);
  EXPECT_EQ(v, 0x05060007u);
  d->pdu->get_field(FIELD_ERROR_STATUS, v);
  EXPECT_EQ(v, 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->message.community().data()), d->message.community().size()),
            "private");
  const auto& list = d->pdu->varbinds();
  ASSERT_EQ(list.count(), 3);
  EXPECT_STREQ(std::get<OctetString>(list.at(0).value()).text(), "router-7");
  EXPECT_EQ(list.at(1).name().subids()[10], 4294967295u);
  EXPECT_EQ(std::get<Integer>(list.at(1).value()).unsigned_value(), 123456789u);
  EXPECT_EQ(to_hex(std::get<OctetString>(list.at(2).value()).value()), "0A 00 00 01");
}
#endif

TEST(SnmpMessage, DecoderEdgeCases) {
  // The rows are variations on one response with community "public". In the shortest, the content
  // is 3 + 8 + 13 = 24 bytes (18). The failing rows break one thing each: the outer tag, an outer
  // length of 127 over those 24 bytes, a list length of 5 with nothing behind it, or a varbind
  // that ends after its name. The count matters only where ok is true.
  struct {
    const char* name;
    const char* bytes;
    bool ok;
    int count;
  } cases[] = {
      {"empty list gives one empty varbind", "30 18 02 01 00 04 06 70 75 62 6C 69 63 A2 0B 02 01 01 02 01 00 02 01 00 30 00", true, 1},
      {"IpAddress of six bytes", "30 2C 02 01 00 04 06 70 75 62 6C 69 63 A2 1F 02 01 01 02 01 00 02 01 00 30 14 30 12 06 08 2B 06 01 02 01 01 03 00 40 06 01 02 03 04 05 06", true, 1},
      {"Opaque value kept by its length", "30 35 02 01 00 04 06 70 75 62 6C 69 63 A2 28 02 01 01 02 01 00 02 01 00 30 1D 30 0E 06 08 2B 06 01 02 01 01 03 00 44 02 AB CD 30 0B 06 07 2B 06 01 02 01 01 02 05 00", true, 2},
      {"message tag not SEQUENCE", "31 18 02 01 00 04 06 70 75 62 6C 69 63 A2 0B 02 01 01 02 01 00 02 01 00 30 00", false, 0},
      {"message length beyond the datagram", "30 7F 02 01 00 04 06 70 75 62 6C 69 63 A2 0B 02 01 01 02 01 00 02 01 00 30 00", false, 0},
      {"list length beyond the PDU", "30 18 02 01 00 04 06 70 75 62 6C 69 63 A2 0B 02 01 01 02 01 00 02 01 00 30 05", false, 0},
      {"varbind without a value", "30 24 02 01 00 04 06 70 75 62 6C 69 63 A2 17 02 01 01 02 01 00 02 01 00 30 0C 30 0A 06 08 2B 06 01 02 01 01 03 00", false, 0},
  };
  for (const auto& c : cases) {
    auto bytes = hex(c.bytes);
    auto d = decode_response(bytes);
    EXPECT_EQ(d->ok, c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(d->pdu->varbinds().count(), c.count) << c.name;
    }
  }
  // The rows are picked by position, so one inserted above them would shift these indexes.
  auto six = decode_response(hex(cases[1].bytes));
  EXPECT_EQ(std::get<OctetString>(six->pdu->varbinds().at(0).value()).length(), 6);
  auto opaque = decode_response(hex(cases[2].bytes));
  EXPECT_EQ(opaque->pdu->varbinds().at(0).kind(), TAG_OPAQUE);
  const auto& kept = std::get<OctetString>(opaque->pdu->varbinds().at(0).value());
  EXPECT_EQ(kept.tag(), TAG_OPAQUE);
  EXPECT_EQ(std::vector<BYTE>(kept.value().begin(), kept.value().end()), (std::vector<BYTE>{0xAB, 0xCD}));
  // The Null varbind behind the Opaque one decodes properly, which shows that exactly the two
  // content bytes were consumed.
  EXPECT_EQ(opaque->pdu->varbinds().at(1).kind(), TAG_NULL);
}

// The datagram is built from the inside out because each header needs the size of what it
// encloses: 33 varbinds of 15 bytes are 495, the PDU content is 9 + 4 + 495 = 508, and the message
// content is 11 + 4 + 508 = 523. All three need the 82 form with two length bytes.
TEST(SnmpMessage, ResponseOfThirtyThreeVarbindsYieldsTheFirstThirtyTwo) {
  std::vector<BYTE> list;
  for (int i = 0; i < 33; ++i) {
    auto vb = hex("30 0C 06 08 2B 06 01 02 01 01 03 00 02 01");
    // The value is the varbind's own index, so the last check can tell that the first 32 were kept
    // in order and that the one dropped was the 33rd.
    vb.push_back(static_cast<BYTE>(i));
    vb[1] = 0x0D;  // name (10) and INTEGER (3)
    list.insert(list.end(), vb.begin(), vb.end());
  }
  auto pdu = hex("02 01 01 02 01 00 02 01 00");
  std::vector<BYTE> body = {0x30, 0x82, static_cast<BYTE>(list.size() >> 8), static_cast<BYTE>(list.size())};
  body.insert(body.end(), list.begin(), list.end());
  pdu.insert(pdu.end(), body.begin(), body.end());
  std::vector<BYTE> pdu_hdr = {0xA2, 0x82, static_cast<BYTE>(pdu.size() >> 8), static_cast<BYTE>(pdu.size())};
  pdu_hdr.insert(pdu_hdr.end(), pdu.begin(), pdu.end());
  auto msg = hex("02 01 00 04 06 70 75 62 6C 69 63");
  msg.insert(msg.end(), pdu_hdr.begin(), pdu_hdr.end());
  std::vector<BYTE> bytes = {0x30, 0x82, static_cast<BYTE>(msg.size() >> 8), static_cast<BYTE>(msg.size())};
  bytes.insert(bytes.end(), msg.begin(), msg.end());
  auto d = decode_response(bytes);
  ASSERT_TRUE(d->ok);
  ASSERT_EQ(d->pdu->varbinds().count(), 32);
  EXPECT_EQ(std::get<Integer>(d->pdu->varbinds().at(31).value()).value(), 31);
}

TEST(SnmpMessage, TrapTakesAgentAddrAndTimeStampWhateverTheirTags) {
  // enterprise 1.3.6.1.4.1.8072, agent-addr tagged 04, generic 6, specific 65537, time-stamp tagged 02
  auto trap = hex("A4 28 06 07 2B 06 01 04 01 BF 08 04 04 0A 00 00 02 02 01 06 02 03 01 00 01 02 02 01 F4 "
                  "30 0B 30 09 06 05 2B 06 01 02 01 05 00");
  // The reader starts at the trap PDU's own tag, with no message wrapper around it.
  BerReader in(trap);
  auto t = std::make_unique<TrapPdu>();
  ASSERT_TRUE(t->decode(in));
  EXPECT_EQ(t->get_size(TRAP_ENTERPRISE), 7);
  EXPECT_EQ(to_hex(t->agent_addr()), "0A 00 00 02");
  DWORD v;
  t->get_field(TRAP_SPECIFIC, v);
  // 01 00 01 is 65537, so the PDU keeps the full specific code and does not cut it to 16 bits.
  EXPECT_EQ(v, 65537u);
  t->get_field(TRAP_TIME_STAMP, v);
  EXPECT_EQ(v, 500u);
  EXPECT_EQ(t->varbinds().count(), 1);
}

TEST(SnmpMessage, EncodedTrapDecodesBack) {
  auto t = std::make_unique<TrapPdu>();
  std::vector<DWORD> ent = {1, 3, 6, 1, 4, 1, 52};
  const BYTE agent[] = {192, 168, 1, 9};
  t->set(ent, agent, 6, 12, 99);
  auto e = entry({1, 3, 6, 1, 2, 1, 1, 5, 0}, make<Integer>(TAG_INTEGER, DWORD(7)));
  t->varbinds().add(0, e);
  // Encoding comes before linking, as in the helper for the other PDUs. No Message is linked,
  // since TrapPdu::decode starts at the PDU.
  t->encode();
  Chain chain;
  t->link(chain);
  std::vector<BYTE> bytes(chain.total());
  chain.gather(bytes);
  BerReader in(bytes);
  auto back = std::make_unique<TrapPdu>();
  ASSERT_TRUE(back->decode(in));
  EXPECT_EQ(to_hex(back->agent_addr()), "C0 A8 01 09");
  DWORD v;
  back->get_field(TRAP_GENERIC, v);
  EXPECT_EQ(v, 6u);
  EXPECT_EQ(std::get<Integer>(back->varbinds().at(0).value()).value(), 7);
}

// Every truncation of a valid datagram, and every single-byte corruption, decodes or fails cleanly
// (the sanitizer build checks that nothing is read outside the bytes).
TEST(SnmpMessage, TruncatedAndCorruptedDatagramsNeverReadPastTheirEnd) {
  auto good = hex("30 2C 02 01 00 04 06 70 75 62 6C 69 63 A2 1F 02 01 01 02 01 00 02 01 00 30 14 30 12 06 08 2B 06 01 "
                  "02 01 01 03 00 40 06 01 02 03 04 05 06");
  // The outer length asks for 44 bytes after a two-byte header, so a prefix shorter than the full
  // 46 cannot satisfy it and must fail.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<BYTE> part(good.begin(), good.begin() + n);
    EXPECT_FALSE(decode_response(part)->ok) << n;
  }
  for (size_t i = 0; i < good.size(); ++i)
    for (int b : {0x00, 0x7F, 0x80, 0x81, 0x82, 0xFF}) {
      auto bad = good;
      bad[i] = static_cast<BYTE>(b);
      auto heap = std::make_unique<std::vector<BYTE>>(bad);  // exact-size buffer for the sanitizer
      // The result is not checked because some of these changes still give a valid message, for
      // example one in the last address byte.
      decode_response(*heap);
    }
}

}  // namespace

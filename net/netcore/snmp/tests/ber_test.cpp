// BER elements against tables of encodings: integers, unsigned application types, lengths, OIDs,
// strings and NULL, each table also decoded by net-snmp's library where it is present.
#include <gtest/gtest.h>

#include <vector>

#include "ber.h"
#include "hexbytes.h"

#ifdef HAVE_NETSNMP
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#endif

using namespace netcore::snmp;

namespace {

// Checks the BER elements against fixed encodings written as hex text. The integer and OID tables
// serve both directions, so each row must hold exactly the bytes the encoder produces; input that
// is only decoded, or must be refused, has tables inside its own test. Where HAVE_NETSNMP is
// defined, net-snmp parses the same bytes as a second opinion. The tests share only the constant
// tables and can run in any order.
struct IntCase {
  BYTE tag;
  DWORD value;
  const char* bytes;
};

// Contents are the shortest two's complement form. 128 needs a leading 00 because 80 alone reads
// as -128, and -129 needs FF 7F. The application types are unsigned, so a value with the top bit
// set takes five octets: 4294967295 is 00 FF FF FF FF.
const IntCase kIntegers[] = {
    {TAG_INTEGER, 0, "02 01 00"},
    {TAG_INTEGER, 127, "02 01 7F"},
    {TAG_INTEGER, 128, "02 02 00 80"},
    {TAG_INTEGER, 256, "02 02 01 00"},
    {TAG_INTEGER, static_cast<DWORD>(-1), "02 01 FF"},
    {TAG_INTEGER, static_cast<DWORD>(-128), "02 01 80"},
    {TAG_INTEGER, static_cast<DWORD>(-129), "02 02 FF 7F"},
    {TAG_INTEGER, 2147483647, "02 04 7F FF FF FF"},
    {TAG_INTEGER, 0x80000000u, "02 04 80 00 00 00"},
    {TAG_INTEGER, 0x00800000u, "02 04 00 80 00 00"},
    {TAG_COUNTER, 0, "41 01 00"},
    {TAG_COUNTER, 128, "41 02 00 80"},
    {TAG_COUNTER, 4294967295u, "41 05 00 FF FF FF FF"},
    {TAG_GAUGE, 0x7FFF, "42 02 7F FF"},
    {TAG_GAUGE, 65536, "42 03 01 00 00"},
    {TAG_TIMETICKS, 2147483648u, "43 05 00 80 00 00 00"},
};

TEST(BerInteger, EncodesMinimalForms) {
  for (const auto& c : kIntegers) {
    Integer e(c.tag);
    e.set(c.value);
    WORD n = e.encode();
    EXPECT_EQ(to_hex(e.written()), to_hex(hex(c.bytes))) << c.bytes;
    // encode() returns the size of the whole element, header included: 4 for 02 02 00 80.
    EXPECT_EQ(n, hex(c.bytes).size());
  }
}

TEST(BerInteger, DecodesTheSameBytesBack) {
  for (const auto& c : kIntegers) {
    auto bytes = hex(c.bytes);
    BerReader in(bytes);
    Integer e;
    ASSERT_TRUE(e.decode(in, c.tag)) << c.bytes;
    EXPECT_TRUE(in.empty());
    EXPECT_EQ(e.unsigned_value(), c.value) << c.bytes;
#ifdef HAVE_NETSNMP
    u_char type;
    // net-snmp takes the number of bytes available in len and updates it, so it is set afresh for
    // each row.
    size_t len = bytes.size();
    if (c.tag == TAG_INTEGER) {
      long v = 0;
      ASSERT_NE(asn_parse_int(bytes.data(), &len, &type, &v, sizeof v), nullptr);
      // long can be wider than 32 bits, so both sides are narrowed to LONG before they are
      // compared.
      EXPECT_EQ(static_cast<LONG>(v), static_cast<LONG>(c.value)) << c.bytes;
    } else {
      u_long v = 0;
      ASSERT_NE(asn_parse_unsigned_int(bytes.data(), &len, &type, &v, sizeof v), nullptr);
      EXPECT_EQ(static_cast<DWORD>(v), c.value) << c.bytes;
    }
#endif
  }
}

// The decoder accepts forms the encoder does not write. In 01 00 00 00 02 the leading 01 is
// shifted out of the 32 bits, which leaves 2.
TEST(BerInteger, DecodesUnusualContents) {
  struct {
    const char* bytes;
    LONG value;
  } cases[] = {
      {"02 00", 0},                      // zero length reads as 0
      {"02 01 FF", -1},                  // sign taken from the first octet
      {"02 05 01 00 00 00 02", 2},       // longer than four octets keeps the low 32 bits
      {"02 03 FF FF FE", -2},
  };
  for (const auto& c : cases) {
    auto bytes = hex(c.bytes);
    BerReader in(bytes);
    Integer e;
    ASSERT_TRUE(e.decode(in, TAG_INTEGER)) << c.bytes;
    EXPECT_EQ(e.value(), c.value) << c.bytes;
  }
}

TEST(BerInteger, RefusesWrongTagAndShortContent) {
  // In order: a wrong tag, one content octet where two are announced, a missing length, no input,
  // and a long form whose length octet is missing.
  for (const char* bad : {"04 01 00", "02 02 01", "02", "", "02 81"}) {
    auto bytes = hex(bad);
    BerReader in(bytes);
    Integer e;
    EXPECT_FALSE(e.decode(in, TAG_INTEGER)) << bad;
  }
}

// 127 is the last length that fits in one octet. From 128 a count octet comes first: 300 is
// 0x012C, written 82 01 2C.
TEST(BerLength, WritesShortAndLongForms) {
  struct {
    WORD length;
    const char* bytes;
  } cases[] = {{0, "04 00"},       {127, "04 7F"},       {128, "04 81 80"}, {200, "04 81 C8"},
               {255, "04 81 FF"}, {256, "04 82 01 00"}, {300, "04 82 01 2C"}};
  for (const auto& c : cases) {
    BYTE out[MAX_HEADER];
    int n = write_header(out, TAG_OCTET_STRING, c.length);
    EXPECT_EQ(to_hex(out, n), to_hex(hex(c.bytes))) << c.length;
    // header_size must agree with what write_header really writes, here 2, 3 or 4 bytes.
    EXPECT_EQ(n, header_size(c.length));
  }
}

TEST(BerLength, ReadsDefiniteFormsAndChecksThemAgainstWhatWasReceived) {
  struct {
    const char* header;
    size_t content;  // bytes that follow the header
    bool ok;
    WORD length;
  } cases[] = {
      {"04 05", 5, true, 5},
      {"04 81 80", 128, true, 128},
      {"04 82 01 00", 256, true, 256},
      {"04 80", 4, false, 0},          // indefinite form
      {"04 83 00 00 01", 1, false, 0}, // three length octets
      {"04 81", 0, false, 0},          // length octet missing
      {"04 05", 4, false, 0},          // one byte short of the length
      {"04 82 01 00", 255, false, 0},
  };
  for (const auto& c : cases) {
    auto bytes = hex(c.header);
    // Adds filler content after the header, so each row sets how many bytes were received apart
    // from the length it announces.
    bytes.resize(bytes.size() + c.content, 0xAA);
    BerReader in(bytes);
    BYTE tag;
    WORD length;
    BerReader content;
    EXPECT_EQ(in.read_header(tag, length, content), c.ok) << c.header << " +" << c.content;
    if (c.ok) {
      EXPECT_EQ(length, c.length);
      // The content reader covers exactly the announced bytes, while the outer reader has moved
      // past them.
      EXPECT_EQ(content.remaining(), c.length);
      EXPECT_TRUE(in.empty());
    } else {
      EXPECT_EQ(in.remaining(), bytes.size()) << "a refused header moves nothing";
    }
  }
}

struct OidCase {
  std::vector<DWORD> subids;
  const char* bytes;
};

// The first two sub-identifiers share one value, 40 * 1 + 3 = 43 = 2B, and {2, 39} gives 119 = 77.
// The others use 7 bits per octet with the top bit set on all but the last: 300 = 2 * 128 + 44 is
// 82 2C.
const OidCase kOids[] = {
    {{1, 3, 6, 1, 2, 1}, "06 05 2B 06 01 02 01"},
    {{1, 3, 6, 1, 2, 1, 1, 3, 0}, "06 08 2B 06 01 02 01 01 03 00"},
    {{1, 3, 300}, "06 03 2B 82 2C"},
    {{1, 3, 16384}, "06 04 2B 81 80 00"},
    {{1, 3, 2097151}, "06 04 2B FF FF 7F"},
    {{1, 3, 4294967295u}, "06 06 2B 8F FF FF FF 7F"},
    {{2, 39}, "06 01 77"},
};

TEST(BerObjectId, EncodesSubidentifiersBase128) {
  for (const auto& c : kOids) {
    ObjectId e;
    ASSERT_EQ(e.set(c.subids), 0);
    e.encode();
    EXPECT_EQ(to_hex(e.written()), to_hex(hex(c.bytes)));
  }
}

TEST(BerObjectId, DecodesTheSameBytesBack) {
  for (const auto& c : kOids) {
    auto bytes = hex(c.bytes);
    BerReader in(bytes);
    ObjectId e;
    ASSERT_TRUE(e.decode(in)) << c.bytes;
    EXPECT_EQ(std::vector<DWORD>(e.subids().begin(), e.subids().end()), c.subids) << c.bytes;
#ifdef HAVE_NETSNMP
    oid out[MAX_OID_LEN];
    size_t n = MAX_OID_LEN, len = bytes.size();
    u_char type;
    ASSERT_NE(asn_parse_objid(bytes.data(), &len, &type, out, &n), nullptr);
    ASSERT_EQ(n, c.subids.size());
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(static_cast<DWORD>(out[i]), c.subids[i]);
#endif
  }
}

// The first value is divided by 40 even above 119: 81 34 is 128 + 52 = 180, which gives 4 and a
// rest of 20.
TEST(BerObjectId, SplitsTheFirstValueAndHandlesEdges) {
  struct {
    const char* bytes;
    bool ok;
    std::vector<DWORD> subids;
  } cases[] = {
      {"06 01 78", true, {3, 0}},       // 120 splits as 3.0
      {"06 02 81 34", true, {4, 20}},   // 180 splits as 4.20
      {"06 00", true, {0}},             // empty contents: the single sub-identifier 0
      {"06 01 81", false, {}},          // the content ends inside a value
      {"05 01 2B", false, {}},          // wrong tag
  };
  for (const auto& c : cases) {
    auto bytes = hex(c.bytes);
    BerReader in(bytes);
    ObjectId e;
    ASSERT_EQ(e.decode(in), c.ok) << c.bytes;
    if (c.ok) {
      EXPECT_EQ(std::vector<DWORD>(e.subids().begin(), e.subids().end()), c.subids) << c.bytes;
    }
  }
}

// Separates three numbers: total() counts what was received, too_long() turns true above 48, and
// count() stops at the 62 that are kept.
TEST(BerObjectId, ReadsAnyLengthAndMarksWhatIsLongerThanFortyEight) {
  struct {
    int total;
    bool too_long;
    int kept;
  } cases[] = {{48, false, 48}, {49, true, 49}, {62, true, 62}, {63, true, 62}, {120, true, 62}};
  for (const auto& c : cases) {
    // 1.3.2.3.4 ... total, one byte per sub-identifier, then a byte after the element.
    std::vector<BYTE> bytes = {TAG_OBJECT_ID, static_cast<BYTE>(c.total - 1), 0x2B};
    for (int i = 2; i < c.total; ++i) bytes.push_back(static_cast<BYTE>(i));
    bytes.push_back(0xEE);
    BerReader in(bytes);
    ObjectId e;
    ASSERT_TRUE(e.decode(in)) << c.total;
    EXPECT_EQ(e.total(), c.total);
    EXPECT_EQ(e.too_long(), c.too_long) << c.total;
    ASSERT_EQ(e.count(), c.kept) << c.total;
    EXPECT_EQ(e.subids()[0], 1u);
    // From the third on, each sub-identifier equals its index, so the last one kept must be count
    // - 1: 61 for a total of 120.
    EXPECT_EQ(e.subids()[c.kept - 1], static_cast<DWORD>(c.kept - 1)) << c.total;
    BYTE after = 0;
    ASSERT_TRUE(in.next_byte(after)) << "the reader moves past the whole element";
    EXPECT_EQ(after, 0xEE);
  }
}

TEST(BerObjectId, SetTakesFortyEightSubidentifiersAndNoMore) {
  // One more than the limit. The set of two before it gives the refused call something it could
  // have damaged.
  std::vector<DWORD> too_many(49, 1);
  ObjectId e;
  std::vector<DWORD> two = {1, 3};
  ASSERT_EQ(e.set(two), 0);
  EXPECT_EQ(e.set(too_many), -1);
  EXPECT_EQ(e.count(), 2) << "a refused set leaves the element unchanged";
  EXPECT_FALSE(e.too_long());
}

// The first octet needs two sub-identifiers, so a single one is accepted by set() but encoded with
// empty contents.
TEST(BerObjectId, EncodesFewerThanTwoAsEmpty) {
  ObjectId e;
  std::vector<DWORD> one = {1};
  e.set(one);
  e.encode();
  EXPECT_EQ(to_hex(e.written()), "06 00");
}

TEST(BerOctetString, KeepsTwoHundredFiftyBytesAndMovesPastTheRest) {
  // The length octets 01 2C announce 300 bytes, 50 more than the element keeps.
  std::vector<BYTE> bytes = {TAG_OCTET_STRING, 0x82, 0x01, 0x2C};
  for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<BYTE>(i));
  // A NULL element follows the string. It decodes only if the reader has also skipped the 50 bytes
  // that were not kept.
  bytes.push_back(0x05);
  bytes.push_back(0x00);
  BerReader in(bytes);
  OctetString s;
  ASSERT_TRUE(s.decode(in, TAG_OCTET_STRING));
  EXPECT_EQ(s.length(), 250);
  EXPECT_EQ(s.value()[249], 249);
  Null n;
  EXPECT_TRUE(n.decode(in)) << "decoding continues after the whole string";
}

TEST(BerOctetString, EncodesTwoHundredFiftyWithTheLongLength) {
  // set() cuts 260 bytes to 250 instead of refusing them as ObjectId does. 250 is FA, above 127,
  // so the header takes 3 bytes and the element 253.
  std::vector<BYTE> value(260, 'x');
  OctetString s;
  s.set(value);
  EXPECT_EQ(s.length(), 250);
  WORD n = s.encode();
  EXPECT_EQ(n, 253);
  EXPECT_EQ(to_hex(s.written().first(3)), "04 81 FA");
  EXPECT_STREQ(OctetString().text(), "");
}

TEST(BerOctetString, DecodesIpAddressAndStringsWithNetSnmpAgreeing) {
  for (const char* text : {"04 00", "04 03 61 62 63", "40 04 0A 00 00 01"}) {
    auto bytes = hex(text);
    BerReader in(bytes);
    OctetString s;
    // The first byte serves as the expected tag, so one loop covers octet strings (04) and IP
    // addresses (40). The lengths are short, so the content starts at the third byte.
    ASSERT_TRUE(s.decode(in, bytes[0])) << text;
    EXPECT_EQ(to_hex(s.value()), to_hex(std::vector<BYTE>(bytes.begin() + 2, bytes.end())));
#ifdef HAVE_NETSNMP
    u_char out[16];
    size_t n = sizeof out, len = bytes.size();
    u_char type;
    ASSERT_NE(asn_parse_string(bytes.data(), &len, &type, out, &n), nullptr);
    EXPECT_EQ(to_hex(out, n), to_hex(s.value()));
#endif
  }
}

TEST(BerNull, EncodesAndRefusesContent) {
  Null n;
  EXPECT_EQ(n.encode(), 2);
  EXPECT_EQ(to_hex(n.written()), "05 00");
  // A NULL with one content octet, then a wrong tag with an otherwise fitting zero length.
  for (const char* bad : {"05 01 00", "04 00"}) {
    auto bytes = hex(bad);
    BerReader in(bytes);
    EXPECT_FALSE(Null().decode(in)) << bad;
  }
}

}  // namespace

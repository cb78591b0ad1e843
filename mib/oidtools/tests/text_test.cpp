// OID and value texts: the parser, the value texts by type and the set-value encoder.
#include <cstring>
#include <string>
#include <vector>

#include "oidtools_fixture.h"

namespace {

// A value record of `type` with the given value bytes.
std::vector<BYTE> value(WORD type, std::vector<BYTE> bytes) {
  // Four header bytes, then a data area of 256 whatever the length. Values may hold up to 256
  // bytes, and what lies behind a short one is zero.
  std::vector<BYTE> r(4 + 256, 0);
  // Type and length are 16-bit words with the low byte first.
  r[0] = static_cast<BYTE>(type);
  r[1] = static_cast<BYTE>(type >> 8);
  r[2] = static_cast<BYTE>(bytes.size());
  r[3] = static_cast<BYTE>(bytes.size() >> 8);
  if (!bytes.empty()) std::memcpy(r.data() + 4, bytes.data(), bytes.size());
  return r;
}

std::vector<BYTE> le32(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

// Builds the data of an OID value: a 32-bit count, then each sub-identifier in 32 bits.
std::vector<BYTE> oid_value(WORD type, std::vector<DWORD> subids) {
  std::vector<BYTE> b = le32(static_cast<DWORD>(subids.size()));
  for (DWORD s : subids) {
    auto w = le32(s);
    b.insert(b.end(), w.begin(), w.end());
  }
  auto r = value(type, {});
  // Sized before the copy so that the data fits: five sub-identifiers take 24 bytes and make a
  // record of 36, the last 8 of them spare zeros.
  r.resize(4 + b.size() + 8);
  std::memcpy(r.data() + 4, b.data(), b.size());
  return r;  // length word 0, as SNMPIF's 32-bit type word leaves it
}

// Only borrows the vector's bytes. With a temporary, as in rec(value(...)), the pointer is good
// until the end of the full expression, so it must be used within the same call.
const SNMP_VALUE_RECORD* rec(const std::vector<BYTE>& v) { return reinterpret_cast<const SNMP_VALUE_RECORD*>(v.data()); }

// A quoted run gives one element per character, so 'ab' counts as two. Numbers over 255 are
// refused, and so is 0255, though its value would fit.
TEST_F(OidTools, OidParseCountsElementsAndNamesEachFault) {
  struct Case {
    const char* text;
    int result;
    std::vector<int16_t> elements;
  } cases[] = {
      {"1.2.3.4", 4, {1, 2, 3, 4}},
      {"1.256", OID_PARSE_BIG_NUMBER, {}},
      {"1.0255", OID_PARSE_BIG_NUMBER, {}},
      {"77777777777777.1", OID_PARSE_BIG_NUMBER, {}},  // no overflow on the way to the refusal
      {"1.2x", OID_PARSE_BAD_SEPARATOR, {}},
      {"'ab'", 2, {'a', 'b'}},
      {"1.\"xy\".2", 4, {1, 'x', 'y', 2}},
      {"'ab", OID_PARSE_OPEN_QUOTE, {}},
      {"'ab'c", OID_PARSE_BAD_SEPARATOR, {}},
      {"", OID_PARSE_EMPTY, {}},
      {"a", OID_PARSE_BAD_CHAR, {}},
      {"10.0.0.255", 4, {10, 0, 0, 255}},
  };
  auto parse = OT(OID_PARSE);
  for (const Case& c : cases) {
    int16_t out[OIDTOOLS_MAX_SUBIDS + 8] = {};
    EXPECT_EQ(parse(out, c.text), c.result) << c.text;
    // Only the listed elements are compared, so for a refused text the result code alone is
    // checked.
    for (size_t i = 0; i < c.elements.size(); ++i) EXPECT_EQ(out[i], c.elements[i]) << c.text << " element " << i;
  }
}

TEST_F(OidTools, OidParseStopsAtItsRoomOf48Elements) {
  auto parse = OT(OID_PARSE);
  std::string t = "1";
  // Starts at 1 because t already holds the first element, which makes 48 in all.
  for (int i = 1; i < 48; ++i) t += ".1";
  // The filler value makes a write to element 48 or beyond visible, and the spare room keeps such
  // a write inside the vector.
  std::vector<int16_t> out(60, 0x7777);
  EXPECT_EQ(parse(out.data(), t.c_str()), 48);
  EXPECT_EQ(parse(out.data(), (t + ".1").c_str()), OID_PARSE_TOO_MANY);
  EXPECT_EQ(out[48], 0x7777) << "nothing is written past the room";
  // The quoted text has 49 characters, one more than the room, so the limit holds inside quotes
  // too.
  EXPECT_EQ(parse(out.data(), "'0123456789012345678901234567890123456789012345678'"), OID_PARSE_TOO_MANY);
}

TEST_F(OidTools, StringToOidTakesEveryDigitRunUpToTheRecordsRoom) {
  auto to_oid = OT(MIBSTRINGTOOID);
  DWORD out[40] = {};
  EXPECT_EQ(to_oid("1.3.6.1", out), 4);
  EXPECT_EQ(out[3], 1u);
  // Anything that is not a digit separates the runs, so letters are skipped and the numbers are 12
  // and 345.
  EXPECT_EQ(to_oid("ab12cd345", out), 2);
  EXPECT_EQ(out[0], 12u);
  EXPECT_EQ(out[1], 345u);
  EXPECT_EQ(to_oid("", out), 0);
  EXPECT_EQ(to_oid(nullptr, out), 0);
  EXPECT_EQ(to_oid("4294967295", out), 1);
  EXPECT_EQ(out[0], 4294967295u);
  EXPECT_LT(to_oid("4294967296", out), 0) << "a sub-identifier over 32 bits";
  std::string t = "1";
  for (int i = 1; i < 33; ++i) t += ".2";
  // Marks the first element past the room, to show that the refused 34th number was not stored.
  out[33] = 0xABCD;
  EXPECT_EQ(to_oid(t.c_str(), out), 33);
  EXPECT_LT(to_oid((t + ".3").c_str(), out), 0);
  EXPECT_EQ(out[33], 0xABCDu) << "nothing is written past 33 sub-identifiers";
}

// Ticks are hundredths of a second, 8640000 to the day. After two days, 366100 ticks are 3661
// seconds, or 01:01:01. The largest value gives 497 days and 887295 ticks, which is 8872 full
// seconds or 02:27:52, with the fraction dropped.
TEST_F(OidTools, TimeTicksReadAsDaysAndTime) {
  struct Case {
    DWORD ticks;
    const char* text;
  } cases[] = {
      {8640000, "1 day 00:00:00"},
      {0, "0 days 00:00:00"},
      {8640000 * 2 + 366100, "2 days 01:01:01"},
      {8639999, "0 days 23:59:59"},
      {4294967295u, "497 days 02:27:52"},
  };
  auto ticks = OT(TIMETICKTOASCII);
  for (const Case& c : cases) {
    char out[64] = {};
    EXPECT_EQ(ticks(c.ticks, out), static_cast<int16_t>(std::strlen(c.text)));
    EXPECT_STREQ(out, c.text) << c.ticks;
  }
}

TEST_F(OidTools, ValueTextsByType) {
  struct Case {
    std::vector<BYTE> v;
    BOOL bits;
    const char* text;
    // Follows the value's length word and not the text's length: six octets shown as hex give 6,
    // though the text has 17 characters. The OID records carry a length of 0 and give 0, as does
    // the unknown type.
    int result;
  } cases[] = {
      {value(0, le32(static_cast<DWORD>(-5))), 0, "-5", 4},
      {value(4, le32(4000000000u)), 0, "4000000000", 4},
      {value(5, le32(7)), 0, "7", 4},
      {value(1, {0, 1, 2, 0xfe, 0x80, 0x7f}), 0, "00.01.02.fe.80.7f", 6},
      {value(1, {1, 2, 3, 4, 5, 6, 7}), 0, "\x01\x02\x03\x04\x05\x06\x07", 7},
      {value(1, {'h', 'u', 'b'}), 0, "hub", 3},
      {value(1, {}), 0, "", 0},
      {value(6, {10, 79, 0, 1}), 0, "10.79.0.1", 4},
      {value(3, le32(8640000)), 0, "1 day 00:00:00", 4},
      {value(15, {'a', 'b', 0}), 0, "ab", 3},
      {value(1, {0x80, 0x01}), 1, "%b1000000000000001", 2},
      {value(9, {1}), 0, "<Error> = [9], Length = [1]", 0},
      {oid_value(2, {1, 3, 6, 1, 4294967295u}), 0, "1.3.6.1.4294967295", 0},
      {oid_value(10, {1, 3}), 0, "1.3", 0},
  };
  auto text = OT(MIBDCITORESULTSTRING);
  for (const Case& c : cases) {
    char out[2003] = {};
    EXPECT_EQ(text(out, rec(c.v), c.bits, sizeof out), c.result) << c.text;
    EXPECT_STREQ(out, c.text);
  }
}

TEST_F(OidTools, ValueTextsObeyTheCallersRoom) {
  auto text = OT(MIBDCITORESULTSTRING);
  std::vector<BYTE> octets(250, 0xAA);
  char big[2100];
  std::memset(big, 'x', sizeof big);
  text(big, rec(value(1, octets)), TRUE, sizeof big);
  // Eight digits for each of 250 octets plus the two characters of "%b".
  EXPECT_EQ(std::strlen(big), 2002u) << "250 octets as bits";
  char small[20];
  std::memset(small, 'x', sizeof small);
  // A room of 18 leaves 17 characters and the null. The prefix and one octet take 10, and a second
  // octet would need 18, so it is left out whole.
  text(small, rec(value(1, octets)), TRUE, 18);
  EXPECT_STREQ(small, "%b10101010") << "whole octets only";
  EXPECT_EQ(small[18], 'x');
  std::vector<DWORD> subids(48, 4294967295u);
  char oid[40];
  std::memset(oid, 'x', sizeof oid);
  text(oid, rec(oid_value(2, subids)), FALSE, 30);
  // Unlike the bits, an OID text is filled up to the last character the room allows: 29 and the
  // null.
  EXPECT_EQ(std::strlen(oid), 29u);
  EXPECT_EQ(oid[30], 'x');
  // With no room at all there is not even space for a null, and the result is 0.
  EXPECT_EQ(text(small, rec(value(0, le32(1))), FALSE, 0), 0);
}

TEST_F(OidTools, SixOctetsShowAsHexUnlessPrintable) {
  auto all_alpha = OT(ALL_ALPHA);
  // The null at the end does no harm, since the check stops before the last octet.
  EXPECT_TRUE(all_alpha(rec(value(1, {'a', 'b', ' ', '.', '9', 0}))));
  EXPECT_FALSE(all_alpha(rec(value(1, {'a', 1, 'b'}))));
  EXPECT_TRUE(all_alpha(rec(value(1, {'a', 'b', 1}))) ) << "the last octet is not looked at";
  char out[64];
  OT(MIBOIDTOHEX)(out, rec(value(1, {0x0a, 0xff})));
  EXPECT_STREQ(out, "0a.ff");
  OT(MIBOIDSTRING)(out, rec(value(6, {192, 168, 0, 1})));
  EXPECT_STREQ(out, "192.168.0.1");
}

TEST_F(OidTools, SetValuesByTypeAndPrefix) {
  struct Case {
    const char* text;
    int16_t type;
    int result;
    // The bytes expected at the start of the output. Strings and the prefixed forms begin with a
    // length byte, addresses and numbers do not, and an OID begins with a 32-bit count. Refused
    // texts list none.
    std::vector<BYTE> bytes;
  } cases[] = {
      {"%b10000000", MIB_TYPE_OCTETSTRING, 1, {1, 0x80}},
      {"%B111100001", MIB_TYPE_OCTETSTRING, 2, {2, 0xF0, 0x80}},
      {"%m00-11-22-aa-bb-cc", MIB_TYPE_OCTETSTRING, 6, {6, 0x00, 0x11, 0x22, 0xaa, 0xbb, 0xcc}},
      {"%mzz", MIB_TYPE_OCTETSTRING, 0, {}},
      {"10.1.2.3", MIB_TYPE_IPADDRESS, 4, {10, 1, 2, 3}},
      {"10.1.2", MIB_TYPE_IPADDRESS, MIBSET_NOT_SETTABLE, {}},
      {"5", MIB_TYPE_SEQUENCE, MIBSET_NOT_SETTABLE, {}},
      {"5", MIB_TYPE_NONE, MIBSET_NOT_SETTABLE, {}},
      {"front desk", MIB_TYPE_DISPLAYSTRING, 10, {10, 'f', 'r', 'o', 'n', 't', ' ', 'd', 'e', 's', 'k'}},
      {"1.3.6", MIB_TYPE_OBJECTID, 3, {3, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 6, 0, 0, 0}},
      {"-2", MIB_TYPE_INTEGER, 4, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"300", MIB_TYPE_GAUGE, 4, {0x2C, 0x01, 0, 0}},
      {"1", 12, 0, {}},
  };
  auto set = OT(MIBDCISETVALUE);
  for (const Case& c : cases) {
    // Fresh and zeroed for each case, so no byte can pass because an earlier case left it there.
    BYTE out[300] = {};
    EXPECT_EQ(set(c.text, out, c.type), c.result) << c.text;
    for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(out[i], c.bytes[i]) << c.text << " byte " << i;
  }
}

TEST_F(OidTools, SetValuesRefuseWhatTheLengthByteCannotCarry) {
  auto set = OT(MIBDCISETVALUE);
  std::vector<BYTE> out(600, 0);
  EXPECT_EQ(set(std::string(255, 'a').c_str(), out.data(), MIB_TYPE_OCTETSTRING), 255);
  EXPECT_EQ(set(std::string(256, 'a').c_str(), out.data(), MIB_TYPE_DISPLAYSTRING), MIBSET_TOO_LONG);
  // 2040 digits fill exactly 255 octets. The single digit more in the next check would open a
  // 256th and is refused.
  EXPECT_EQ(set(("%b" + std::string(255 * 8, '1')).c_str(), out.data(), MIB_TYPE_OCTETSTRING), 255);
  EXPECT_EQ(set(("%b" + std::string(255 * 8 + 1, '1')).c_str(), out.data(), MIB_TYPE_OCTETSTRING), MIBSET_TOO_LONG);
}

TEST_F(OidTools, ConvertTypeMapsMibTypesToRequestTypes) {
  // Indexed by MIB type from 0 to 12, so the 13 entries and the loop's bound must change together.
  const int16_t want[] = {7, 6, 0, 6, 4, 5, 3, 1, 1, 4, 4, 2, 7};
  auto convert = OT(MIBCONVERTTYPE);
  for (int16_t t = 0; t <= 12; ++t) EXPECT_EQ(convert(t), want[t]) << "MIB type " << t;
}

}  // namespace

// Tests of CONVERT's value converter: what each asked kind gives of each kind held.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "convert.h"

namespace {

// Each test puts a value into a STRCONVERT, asks for it in some kind, and checks both the result
// code and what was written to the output. Outputs are often filled with marker values first, so
// that a buffer left alone can be told from one that was written. The struct mirrors the OID
// layout the converter copies: a count followed by 47 sub-identifiers, 192 bytes.
struct Oid {
  DWORD count;
  DWORD ids[47];
};

// PUT takes a plain void pointer, hence the const_cast; it copies the text, so the returned object
// does not depend on the argument. Text over 254 characters would fail the expectation.
STRCONVERT holding_text(const std::string& text) {
  STRCONVERT c;
  EXPECT_EQ(c.PUT(const_cast<char*>(text.c_str()), STRCONVERT::TEXT), 1);
  return c;
}

TEST(StrConvert, LongTextIsCutTo254AndReportedAsCut) {
  std::string text(300, 'x');
  STRCONVERT c;
  EXPECT_EQ(c.PUT(text.data(), STRCONVERT::TEXT), 0);
  char out[255];
  EXPECT_EQ(c.GET(out, STRCONVERT::TEXT), 1);
  EXPECT_EQ(std::string(out), std::string(254, 'x'));
}

TEST(StrConvert, UnknownKindIsRefusedAndKeepsTheValue) {
  STRCONVERT c = holding_text("abc");
  int junk = 0;
  // 9 matches no enumerator, so PUT takes its default branch and the earlier text must survive.
  EXPECT_EQ(c.PUT(&junk, static_cast<STRCONVERT::THINGS>(9)), 0);
  char out[255];
  c.GET(out, STRCONVERT::TEXT);
  EXPECT_STREQ(out, "abc");
}

TEST(StrConvert, BinaryKindsAsText) {
  struct Case {
    STRCONVERT::THINGS kind;
    std::vector<BYTE> value;
    const char* text;
    int result;
  };
  // MIB type codes are two bytes, low byte first: {11, 0} is the last named code and {12, 0} lies
  // just past it. The last column fixes that MIB types and numbers give 0 even where text is
  // written.
  const Case cases[] = {
      {STRCONVERT::IPADDRESS, {10, 1, 2, 255}, "10.1.2.255", 1},
      {STRCONVERT::STATIONADDRESS, {0x00, 0x80, 0xFF, 0x01, 0x02, 0x03}, "00:80:FF:01:02:03", 1},
      {STRCONVERT::MIBTYPE, {4, 0}, "Counter", 0},
      {STRCONVERT::MIBTYPE, {11, 0}, "ObjectID", 0},
      {STRCONVERT::MIBTYPE, {12, 0}, "", 0},
      {STRCONVERT::ULONGVALUE, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295", 0},
  };
  for (const Case& c : cases) {
    STRCONVERT v;
    std::vector<BYTE> value = c.value;
    value.resize(255);
    ASSERT_EQ(v.PUT(value.data(), c.kind), 1);
    char out[255];
    // The marker shows that code 12 really writes an empty string.
    std::strcpy(out, "untouched");
    EXPECT_EQ(v.GET(out, STRCONVERT::TEXT), c.result) << c.text;
    EXPECT_STREQ(out, c.text);
  }
}

TEST(StrConvert, RawBufferHasNoTextForm) {
  BYTE raw[255] = {'a', 'b', 0};
  STRCONVERT v;
  ASSERT_EQ(v.PUT(raw, STRCONVERT::RAWBUFFER), 1);
  char out[255] = "untouched";
  EXPECT_EQ(v.GET(out, STRCONVERT::TEXT), 0);
  EXPECT_STREQ(out, "untouched");
  // With nothing held, GET also returns 0 but does empty the output, unlike the raw buffer above.
  STRCONVERT empty;
  EXPECT_EQ(empty.GET(out, STRCONVERT::TEXT), 0);
  EXPECT_STREQ(out, "");
}

TEST(StrConvert, TextToIpv4StopsAtTheFirstBadNumber) {
  // The nines show how far the conversion got: 256 is refused, so the fourth byte keeps its 9.
  BYTE ip[4] = {9, 9, 9, 9};
  EXPECT_EQ(holding_text("10.1.2.256").GET(ip, STRCONVERT::IPADDRESS), 0);
  EXPECT_EQ(ip[0], 10);
  EXPECT_EQ(ip[1], 1);
  EXPECT_EQ(ip[2], 2);
  EXPECT_EQ(ip[3], 9);
  EXPECT_EQ(holding_text("ip 192 : 168 - 0 / 1").GET(ip, STRCONVERT::IPADDRESS), 1);
  EXPECT_EQ(ip[0], 192);
  EXPECT_EQ(ip[3], 1);
  EXPECT_EQ(holding_text("1.2.3").GET(ip, STRCONVERT::IPADDRESS), 0);
}

TEST(StrConvert, TextToStationAddressReadsHexNumbers) {
  BYTE mac[6] = {};
  EXPECT_EQ(holding_text("00-80-ff-01-02-0A").GET(mac, STRCONVERT::STATIONADDRESS), 1);
  const BYTE want[6] = {0x00, 0x80, 0xFF, 0x01, 0x02, 0x0A};
  EXPECT_EQ(std::memcmp(mac, want, 6), 0);
  // "100" is hexadecimal for 256, one more than a byte holds, so the third number fails.
  EXPECT_EQ(holding_text("00-80-100-01-02-03").GET(mac, STRCONVERT::STATIONADDRESS), 0);
}

TEST(StrConvert, TextToOidCountsTheNumbers) {
  Oid oid{};
  EXPECT_EQ(holding_text("1.3.6.1.2.1").GET(&oid, STRCONVERT::OID), 1);
  EXPECT_EQ(oid.count, 6u);
  EXPECT_EQ(oid.ids[1], 3u);
  EXPECT_EQ(oid.ids[5], 1u);

  // A stale count shows that text without numbers stores a count of 0, and does not merely leave
  // the struct alone.
  oid.count = 99;
  EXPECT_EQ(holding_text("no digits").GET(&oid, STRCONVERT::OID), 1);
  EXPECT_EQ(oid.count, 0u);

  std::string many;
  // The 60 numbers and their dots take 171 characters, under the 254 limit, so the cut to 47 is
  // made by GET and not by PUT.
  for (int i = 1; i <= 60; ++i) many += std::to_string(i) + ".";
  EXPECT_EQ(holding_text(many).GET(&oid, STRCONVERT::OID), 1);
  EXPECT_EQ(oid.count, 47u);
  EXPECT_EQ(oid.ids[46], 47u);
}

TEST(StrConvert, OidRoundTripsThroughText) {
  Oid oid{};
  oid.count = 9;
  // Includes the largest DWORD and a final 0, which must count as a sub-identifier.
  const DWORD ids[9] = {1, 3, 6, 1, 2, 1, 1, 4294967295u, 0};
  std::memcpy(oid.ids, ids, sizeof ids);
  STRCONVERT v;
  ASSERT_EQ(v.PUT(&oid, STRCONVERT::OID), 1);
  char text[255];
  ASSERT_EQ(v.GET(text, STRCONVERT::TEXT), 1);
  EXPECT_STREQ(text, "1.3.6.1.2.1.1.4294967295.0");
  Oid back{};
  EXPECT_EQ(holding_text(text).GET(&back, STRCONVERT::OID), 1);
  // Compares the count and the nine sub-identifiers in use.
  EXPECT_EQ(std::memcmp(&back, &oid, 4 + 9 * 4), 0);
}

TEST(StrConvert, LongestOidTextStaysInside255Bytes) {
  Oid oid{};
  oid.count = 47;
  // Ten digits each, so the whole text would need 47 * 10 + 46 = 516 characters.
  for (DWORD& id : oid.ids) id = 4000000000u;
  STRCONVERT v;
  ASSERT_EQ(v.PUT(&oid, STRCONVERT::OID), 1);
  char text[300];
  std::memset(text, '#', sizeof text);
  EXPECT_EQ(v.GET(text, STRCONVERT::TEXT), 1);
  EXPECT_LT(std::strlen(text), 255u);
  EXPECT_EQ(text[299], '#');
}

TEST(StrConvert, UnsignedFromAnyKindReadsTheFirstNumber) {
  // Starts at 7 so that the 0 expected after "none" must have been written by GET.
  DWORD v = 7;
  EXPECT_EQ(holding_text("count: 1234 of 99").GET(&v, STRCONVERT::ULONGVALUE), 1);
  EXPECT_EQ(v, 1234u);
  EXPECT_EQ(holding_text("none").GET(&v, STRCONVERT::ULONGVALUE), 0);
  EXPECT_EQ(v, 0u);
}

TEST(StrConvert, KindsWithoutAConversionFail) {
  BYTE out[255];
  STRCONVERT ip;
  BYTE addr[4] = {1, 2, 3, 4};
  ip.PUT(addr, STRCONVERT::IPADDRESS);
  EXPECT_EQ(ip.GET(out, STRCONVERT::STATIONADDRESS), 0);
  // Raw buffer and MIB type have no case of their own in GET and end in its default, whatever is
  // held.
  EXPECT_EQ(ip.GET(out, STRCONVERT::RAWBUFFER), 0);
  EXPECT_EQ(ip.GET(out, STRCONVERT::MIBTYPE), 0);
  EXPECT_EQ(ip.GET(out, STRCONVERT::OID), 0);
}

}  // namespace

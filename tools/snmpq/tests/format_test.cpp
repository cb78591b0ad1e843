// SNMPQ's text for what SNMPIF hands over: names longer than a record holds, values kept without
// their content, strings that fill the field, and where a walk goes on from each.
#include <gtest/gtest.h>

#include <cstring>

#include "format.h"

namespace {

// The length is stored as given and not taken from the name, so a case can pass 48 sub-identifiers
// with length 0, the form a name too long for the record has. The copy is not bounded: a name must
// fit the record's oid field.
VARBIND_RECORD record(const std::vector<DWORD>& name, WORD length) {
  VARBIND_RECORD r{};
  r.oid_length = length;
  // An empty vector's data() may be null, which memcpy does not accept even for zero bytes.
  if (!name.empty())
    std::memcpy(reinterpret_cast<BYTE*>(&r) + offsetof(VARBIND_RECORD, oid), name.data(), name.size() * sizeof(DWORD));
  r.type = SNMPIF_TYPE_INTEGER;
  r.value_length = 4;
  r.value[0] = 5;
  return r;
}

// 1.3.6.1 and then 2, 3, ... up to n sub-identifiers.
std::vector<DWORD> counting(size_t n, DWORD start = 2) {
  // The loop only adds, so n below 4 still gives these four. counting(48) adds 44 more, 2 to 45,
  // so its last sub-identifier is 45.
  std::vector<DWORD> ids = {1, 3, 6, 1};
  while (ids.size() < n) ids.push_back(start++);
  return ids;
}

std::string dotted(const std::vector<DWORD>& ids) { return snmpq::format_oid(ids.data(), ids.size()); }

TEST(SnmpqFormat, ValuesKeptWithoutTheirContentPrintByWhatTheStackKept) {
  struct {
    const char* what;
    std::vector<BYTE> behind;  // value bytes from +1: tag, kept length, content
    const char* printed;
  } cases[] = {
      {"Counter64", {0x46, 5, 0x01, 0x00, 0x00, 0x00, 0x00}, "Counter64: 4294967296"},
      {"Counter64 with a leading zero", {0x46, 9, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       "Counter64: 18446744073709551615"},
      {"Opaque", {0x44, 2, 0xAB, 0xCD}, "(type 0x44, value not kept)"},
      {"nothing known", {}, "(type 0x00, value not kept)"},
  };
  for (const auto& c : cases) {
    VARBIND_RECORD r = record({1, 3, 6, 1}, 4);
    r.type = SNMPIF_TYPE_OTHER;
    r.value_length = 0;
    // record() left a 5 in the first byte; with it cleared, only the case's own bytes can decide
    // the text.
    std::memset(r.value, 0, sizeof r.value);
    // The tag lands in value[1], the kept length in value[2] and the content from value[3], while
    // value_length stays 0. For the first case the content 01 00 00 00 00 is big-endian 2^32,
    // hence 4294967296.
    if (!c.behind.empty()) std::memcpy(r.value + 1, c.behind.data(), c.behind.size());
    EXPECT_EQ(snmpq::format_varbind(r), std::string(".1.3.6.1 = ") + c.printed) << c.what;
    std::string text;
    EXPECT_FALSE(snmpq::is_exception(r, &text)) << c.what;
  }
}

TEST(SnmpqFormat, VersionTwoExceptionsAreTold) {
  for (BYTE tag : {0x80, 0x81, 0x82}) {
    VARBIND_RECORD r = record({1, 3, 6, 1}, 4);
    r.type = SNMPIF_TYPE_OTHER;
    r.value_length = 0;
    r.value[0] = 0;
    r.value[1] = tag;
    r.value[2] = 0;
    std::string text;
    EXPECT_TRUE(snmpq::is_exception(r, &text)) << int(tag);
    EXPECT_FALSE(text.empty());
  }
}

TEST(SnmpqFormat, AStringThatFillsTheFieldSaysItMayHaveBeenLonger) {
  for (WORD length : {249, 250}) {
    VARBIND_RECORD r = record({1, 3, 6, 1}, 4);
    r.type = SNMPIF_TYPE_OCTETSTRING;
    r.value_length = length;
    std::memset(r.value, 'a', length);
    const std::string line = snmpq::format_varbind(r);
    // Both sides are bools, so one line checks that the note is there at 250 and absent at 249.
    EXPECT_EQ(line.find("(250 bytes kept; the value may be longer)") != std::string::npos, length == 250) << length;
  }
}

TEST(SnmpqFormat, LongNamesPrintTheirFirstFortyEightAndAWalkGoesPastThem) {
  const auto long_name = counting(48);
  std::vector<DWORD> carry = long_name;
  carry[46] = 7;
  // The largest DWORD cannot be raised, so the successor drops it and raises the one before: 7
  // becomes 8 and 47 sub-identifiers remain.
  carry[47] = 0xFFFFFFFFu;
  std::vector<DWORD> carried(carry.begin(), carry.end() - 1);
  carried.back() = 8;
  // The same 48 with the last raised from 45 to 46, which sorts after every longer name that
  // begins with long_name.
  std::vector<DWORD> past(long_name.begin(), long_name.end() - 1);
  past.push_back(long_name.back() + 1);
  struct {
    const char* what;
    std::vector<DWORD> name;
    WORD length;
    std::vector<DWORD> at;
    std::optional<std::vector<DWORD>> next;
  } cases[] = {
      {"an ordinary name after the one asked", {1, 3, 6, 1, 2}, 5, {1, 3, 6, 1}, std::vector<DWORD>{1, 3, 6, 1, 2}},
      {"an ordinary name not after it", {1, 3, 6, 1}, 4, {1, 3, 6, 1}, std::nullopt},
      {"a long name beginning with the one asked", long_name, 0, {1, 3, 6, 1}, past},
      {"a long name whose 48 are the one asked", long_name, 0, long_name, past},
      {"a long name whose 48 are before the one asked", long_name, 0, past, std::nullopt},
      {"a long name ending in the largest sub-identifier", carry, 0, {1, 3}, carried},
  };
  for (const auto& c : cases) {
    const VARBIND_RECORD r = record(c.name, c.length);
    EXPECT_EQ(snmpq::walk_successor(r, c.at), c.next) << c.what;
    const std::string want = dotted(c.name) + (c.length ? "" : " (first 48 sub-identifiers of a longer OID)");
    EXPECT_EQ(snmpq::format_name(r), want) << c.what;
    EXPECT_TRUE(snmpq::name_is_under(r, {1, 3, 6})) << c.what;
  }
  // Length 0 alone does not mean a long name: here the oid field is all zeros too, and no note may
  // be printed.
  EXPECT_EQ(snmpq::format_name(record({}, 0)), "") << "an empty name is not a long one";
}

}  // namespace

// The bridge windows' rules and texts: the entry checks with their bounds, port labels, bridge
// identifiers, the last-change line through HANDYLIB's date routines, and the port-mask octets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sptext.h"
#include "util_session.h"

namespace {

using namespace spanview;

// Returns a reference into FIELD_RULES itself, found by a linear search. A field without a rule
// throws, so a mistyped number in a case ends the test instead of being checked against some other
// rule.
const FieldRule& rule_of(WORD field) {
  for (const FieldRule& r : FIELD_RULES)
    if (r.field == field) return r;
  throw std::runtime_error("no rule");
}

// Fields with a lower and an upper bound are tried at both ends and one step outside: 222 takes 1
// and 10 and refuses 0 and 11. Fields 207 and 307 read hexadecimal, so "80" gives 0x80, while 222
// reads decimal and "10" gives 10. An empty text passes as 0 for 207 but is refused for 222. The
// long row of nines does not fit in 32 bits and has to be refused, not wrapped into the range.
TEST(SpTreeChecks, EachFieldTakesItsRangeAndRefusesTheRest) {
  struct Case {
    WORD field;
    const char* text;
    bool passes;
    long value;
  };
  const Case cases[] = {
      {207, "", true, 0},        {207, "FFFF", true, 0xFFFF}, {207, "8000", true, 0x8000}, {207, "10000", false, 0},
      {207, "12G", false, 0},    {207, "-1", false, 0},       {207, "ab", true, 0xAB},
      {222, "0", false, 0},      {222, "1", true, 1},         {222, "10", true, 10},       {222, "11", false, 0},
      {222, "", false, 0},       {222, "2x", false, 0},       {222, "-2", false, 0},
      {225, "5", false, 0},      {225, "6", true, 6},         {225, "40", true, 40},       {225, "41", false, 0},
      {228, "3", false, 0},      {228, "4", true, 4},         {228, "30", true, 30},       {228, "31", false, 0},
      {307, "FF", true, 0xFF},   {307, "100", false, 0},      {307, "0", true, 0},         {307, "80", true, 0x80},
      {309, "0", false, 0},      {309, "1", true, 1},         {309, "65535", true, 65535}, {309, "65536", false, 0},
      {309, "99999999999", false, 0},
  };
  for (const Case& c : cases) {
    // No passing case expects -1, so a check that returns true without storing a value is caught
    // below.
    long v = -1;
    EXPECT_EQ(check_field(rule_of(c.field), c.text, v), c.passes) << c.field << " '" << c.text << "'";
    if (c.passes) {
      EXPECT_EQ(v, c.value) << c.field << " " << c.text;
    }
  }
}

TEST(SpTreeChecks, TheFieldsAreCheckedInTheWindowsOrderWithTheirTexts) {
  const WORD order[] = {207, 222, 225, 228, 307, 309};
  const WORD texts[] = {1323, 1324, 1326, 1325, 1327, 1329};
  // The arrays are matched to the table by position and the loop runs to the table's size, so a
  // rule added to FIELD_RULES needs its entry in both arrays. The text numbers do not simply rise:
  // 225 goes with 1326 and 228 with 1325.
  for (size_t i = 0; i < std::size(FIELD_RULES); ++i) {
    EXPECT_EQ(FIELD_RULES[i].field, order[i]);
    EXPECT_EQ(FIELD_RULES[i].text, texts[i]);
  }
}

// Kind 2 numbers its ports. The other kinds tried here use letters counted from A, so port 5 of
// kind 4 is "Port E ", except that kinds 3 and 4 have names of their own for ports 1 and 2. Short
// labels are padded to seven characters, and "Port 12 " runs to eight.
TEST(SpTreeTexts, PortLabelsByKind) {
  struct Case {
    int kind, port;
    const char* label;
  };
  for (const Case& c : {Case{2, 1, "Port 1 "}, Case{2, 12, "Port 12 "}, Case{3, 1, "FDDI   "}, Case{3, 2, "ENET   "},
                        Case{3, 3, "Port C "}, Case{4, 1, "Station"}, Case{4, 2, "HXL    "}, Case{4, 5, "Port E "},
                        Case{0, 1, "Port A "}, Case{7, 2, "Port B "}})
    EXPECT_EQ(port_label(c.kind, c.port), c.label) << c.kind << "/" << c.port;
}

TEST(SpTreeTexts, ABridgeIdentifierGivesItsMacPartOnlyWhenItIsWhole) {
  struct Case {
    WORD len;
    bool whole;
  };
  for (const Case& c : {Case{8, true}, Case{9, true}, Case{7, false}, Case{2, false}, Case{0, false}}) {
    BYTE value[2 + 9] = {};
    // The value starts with its length as a WORD, followed by the octets. All nine octets are
    // written whatever the length says, so the length alone decides the result. The first two
    // octets are skipped and the next six are the MAC; with length 9 the last octet, 0x44, is
    // ignored.
    std::memcpy(value, &c.len, 2);
    const BYTE id[9] = {0x80, 0x00, 0x00, 0x00, 0xa2, 0x11, 0x22, 0x33, 0x44};
    std::memcpy(value + 2, id, 9);
    // The nines show whether the output was touched: an identifier shorter than eight octets must
    // leave the caller's buffer as it was.
    BYTE mac[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(bridge_id_mac(value, mac), c.whole) << c.len;
    const BYTE want[6] = {0x00, 0x00, 0xa2, 0x11, 0x22, 0x33};
    const BYTE kept[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(std::memcmp(mac, c.whole ? want : kept, 6), 0) << c.len;
  }
}

// The size is ports divided by eight, rounded up, and at least one octet: 8 ports take 1, 9 take
// 2, 41 take 6, and 0 ports still take 1.
TEST(FdbMasks, TheMaskCarriesOneBitAPortRoundedUpToOctets) {
  struct Case {
    long ports;
    size_t octets;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{8, 1}, Case{9, 2}, Case{16, 2}, Case{17, 3}, Case{32, 4},
                        Case{33, 5}, Case{40, 5}, Case{41, 6}})
    EXPECT_EQ(mask_octets(c.ports), c.octets) << c.ports;
}

// The date routines are HANDYLIB's, loaded in a session.
class LastChange : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    HINSTANCE h = load("HANDYLIB");
    ASSERT_GE(h, 32);
    // The three routines are placed by position, so their order has to follow the members of
    // DateFns.
    fns = {util_test::export_of<decltype(DEVICEDATETIME2STRUCT)>(h, "DEVICEDATETIME2STRUCT"),
           util_test::export_of<decltype(DATETIMETOSECS)>(h, "DATETIMETOSECS"),
           util_test::export_of<decltype(SECSTODATETIME)>(h, "SECSTODATETIME")};
  }
  DateFns fns{};
};

// Ticks are hundredths of a second and the part below a second is dropped: 1550 ticks take 15
// seconds from 13:10:41 and give 13:10:26. 360000 ticks are one hour and 8640000 one day, which
// takes 03/01/00 back to 02/29/00. In the last row the date itself is valid, but ten seconds
// before 00:00:05 on 01/01/70 falls in 1969, so there is no line.
TEST_F(LastChange, TheLineGoesBackByTheTimeSinceTheChange) {
  struct Case {
    const char* date;
    const char* time;
    DWORD ticks;
    const char* line;  // nullptr: no line
  };
  const Case cases[] = {
      {"123126", "131041", 0, "Last Changed On 12/31/26 at 13:10:41"},
      {"123126", "131041", 1550, "Last Changed On 12/31/26 at 13:10:26"},
      {"010127", "000010", 2000, "Last Changed On 12/31/26 at 23:59:50"},  // across the year's end
      {"030100", "000000", 8640000, "Last Changed On 02/29/00 at 00:00:00"},  // 2000 is a leap year
      {"060199", "120000", 360000, "Last Changed On 06/01/99 at 11:00:00"},  // 1999 on the other side of the pivot
      {"069999", "120000", 0, nullptr},   // day 99
      {"130126", "120000", 0, nullptr},   // month 13
      {"123126", "126000", 0, nullptr},   // minute 60
      {"12312", "131041", 0, nullptr},    // too short
      {"12-31-", "131041", 0, nullptr},   // not digits
      {"010170", "000005", 1000, nullptr},  // before 1970
  };
  for (const Case& c : cases) {
    // A refused date must leave the buffer alone, which the "kept" text makes visible.
    char out[64] = "kept";
    const bool made = last_change_line(c.date, c.time, c.ticks, fns, out, sizeof out);
    EXPECT_EQ(made, c.line != nullptr) << c.date << " " << c.time;
    EXPECT_STREQ(out, c.line ? c.line : "kept") << c.date << " " << c.time;
  }
}

// Whatever follows the sixth character is ignored in both texts, and 100 ticks take one second
// off, from 41 to 40.
TEST_F(LastChange, ALongDeviceTextIsReadForItsFirstSixCharacters) {
  char out[64] = {};
  ASSERT_TRUE(last_change_line("123126 and more text", "131041 trailing", 100, fns, out, sizeof out));
  EXPECT_STREQ(out, "Last Changed On 12/31/26 at 13:10:40");
}

}  // namespace

// Collected listing and audit lines turned into records: where each part of a line goes, and what a
// short, long or damaged line gives.
#include <gtest/gtest.h>

#include <string>

#include "collect_format.h"

namespace {

using namespace endpoint;
using namespace endscan;

// 17 characters, so with the " : " separator the text of a listing line starts at offset 20.
constexpr const char* kMac = "00-00-0C-11-22-33";

std::string line_text(const LineRecord& r) { return field_text(r.data(), LINE_WIDTHS, LINE_TEXT); }
std::string line_mac(const LineRecord& r) { return field_text(r.data(), LINE_WIDTHS, LINE_MAC); }
// Joins the two sequence bytes low byte first, whatever the byte order of the host.
uint16_t line_sequence(const LineRecord& r) {
  return static_cast<uint16_t>(r[LINE_SEQUENCE_OFFSET] | r[LINE_SEQUENCE_OFFSET + 1] << 8);
}

TEST(ListingLine, FillsTheMacTheSequenceAndUpTo80CharactersOfText) {
  struct Case {
    std::string line;
    std::string mac, text;
  };
  const std::string long_text(100, 'L');
  // The text field takes 80 characters and the end of line counts among them: 79 characters keep
  // their "\n", while 80 fill the field and push it out.
  const Case cases[] = {
      {std::string(kMac) + " : @ECHO OFF\n", kMac, "@ECHO OFF\n"},        // the end of line stays in
      {std::string(kMac) + " : " + long_text + "\n", kMac, std::string(80, 'L')},
      {std::string(kMac) + " : " + std::string(80, 'x') + "\n", kMac, std::string(80, 'x')},
      {std::string(kMac) + " : " + std::string(79, 'x') + "\n", kMac, std::string(79, 'x') + "\n"},
      {std::string(kMac) + " : x", kMac, "x"},                             // the last line, no end of line
      {std::string(kMac) + " :\n", kMac, ""},                              // 20 characters: no text
      {std::string(kMac) + "\n", kMac, ""},
      {"00-00-0C\n", "00-00-0C", ""},                                      // shorter than a MAC
  };
  for (const Case& c : cases) {
    LineRecord r;
    // The filler makes any byte that make_line_record leaves unwritten show up in the zero checks
    // below.
    r.fill(0xAA);
    // 513 is 0x0201, so its two bytes differ; stored in the wrong order they would read back as
    // 258.
    ASSERT_TRUE(make_line_record(c.line, 513, r)) << c.line;
    EXPECT_EQ(line_mac(r), c.mac) << c.line;
    EXPECT_EQ(line_text(r), c.text) << c.line;
    EXPECT_EQ(line_sequence(r), 513);
    // Nothing of the buffer's old content survives.
    for (size_t i = c.mac.size(); i < LINE_SEQUENCE_OFFSET; ++i) ASSERT_EQ(r[i], 0) << c.line;
    // Everything behind the text up to the end of the record must be zero, which also covers the
    // terminator.
    for (size_t i = LINE_TEXT_OFFSET + c.text.size(); i < LINE_SIZE; ++i) ASSERT_EQ(r[i], 0) << c.line;
  }
}

TEST(ListingLine, AnEmptyLineGivesNoRecord) {
  for (const char* line : {"", "\n", "\r\n"}) {
    LineRecord r;
    r.fill(0xAA);
    // A refused line must leave the record alone, so the filler is still in its first byte
    // afterwards.
    EXPECT_FALSE(make_line_record(line, 1, r)) << line;
    EXPECT_EQ(r[0], 0xAA);
  }
}

// Builds a line of 26 tokens: 17 single values, five that make up the date and time, and four for
// the display and BIOS. The doubled spaces around the weekday check that a run of spaces separates
// tokens just as one does.
std::string audit_line(const std::string& mac, const std::string& user) {
  return mac + " " + user + " NetOS_3.11 IPX_3.10 80486 33 A7 640K 3072K 6.20 256K 2 1 A14 A15 A16 A17"
         "  Mon  Mar 4 10:22:05 1996 80x25 VGA Color BIOS_1.02\n";
}

TEST(AuditLine, TwentySixTokensFillTheirFields) {
  AuditRecord r;
  r.fill(0xAA);
  ASSERT_TRUE(make_audit_record(audit_line(kMac, "pdoe"), "FS1", r));
  // The 26 tokens fill 22 fields, because the five date tokens are joined with single spaces into
  // AUDIT_TIME. The 23rd field, SERVER_NAME, comes from the argument and not from the line.
  const std::pair<AuditField, const char*> want[] = {
      {AUDIT_MAC, kMac},          {USER_NAME, "pdoe"},   {NET_OS, "NetOS_3.11"},  {TRANSPORT, "IPX_3.10"},
      {CPU_TYPE, "80486"},        {CPU_SPEED, "33"},       {AUDIT_ITEM7, "A7"},       {CONV_MEMORY, "640K"},
      {EXT_MEMORY, "3072K"},      {OS_VERSION, "6.20"},    {VIDEO_MEMORY, "256K"},    {SERIAL_PORTS, "2"},
      {PRINTER_PORTS, "1"},       {AUDIT_ITEM14, "A14"},   {AUDIT_ITEM15, "A15"},     {AUDIT_ITEM16, "A16"},
      {AUDIT_ITEM17, "A17"},      {AUDIT_TIME, "Mon Mar 4 10:22:05 1996"},            {TEXT_MODE, "80x25"},
      {VIDEO_CARD, "VGA"},        {MONITOR, "Color"},      {BIOS, "BIOS_1.02"},   {SERVER_NAME, "FS1"},
  };
  for (auto [field, text] : want) EXPECT_EQ(field_text(r.data(), AUDIT_WIDTHS, field), text) << field;
}

TEST(AuditLine, TokensLongerThanTheirFieldsAreCut) {
  // Serial ports are 5 wide, the MAC 36, the time 40; a long server name is cut to 39.
  std::string line = audit_line(std::string(50, 'M'), "u");
  // Each width includes the terminator, so 5 leaves room for four digits. PRINTER_PORTS is checked
  // too, to show that the overlong token does not spill into its neighbour.
  line.replace(line.find(" 2 1 "), 5, " 22222222 1 ");
  line.replace(line.find("Mon"), 3, std::string(30, 'D'));
  AuditRecord r;
  ASSERT_TRUE(make_audit_record(line, std::string(60, 'S'), r));
  EXPECT_EQ(field_text(r.data(), AUDIT_WIDTHS, AUDIT_MAC), std::string(35, 'M'));
  EXPECT_EQ(field_text(r.data(), AUDIT_WIDTHS, SERIAL_PORTS), "2222");
  EXPECT_EQ(field_text(r.data(), AUDIT_WIDTHS, PRINTER_PORTS), "1");
  // The joined time is cut at 39 characters as a whole, not token by token: 30 of the long weekday
  // and the 9 of " Mar 4 10".
  EXPECT_EQ(field_text(r.data(), AUDIT_WIDTHS, AUDIT_TIME), std::string(30, 'D') + " Mar 4 10");
  EXPECT_EQ(field_text(r.data(), AUDIT_WIDTHS, SERVER_NAME), std::string(39, 'S'));
}

TEST(AuditLine, ALineOfAnyOtherTokenCountIsRefused) {
  const std::string good = audit_line(kMac, "pdoe");
  const std::string cases[] = {
      "", "\n", "   \t \n",
      good.substr(0, good.rfind(' ')) + "\n",          // 25 tokens
      good.substr(0, good.size() - 1) + " EXTRA\n",    // 27 tokens
      good.substr(0, 40),                               // cut off
  };
  // A count of 25 or 27 is refused as firmly as an empty line, since one token too few or too many
  // would shift values into the wrong fields. The record must stay untouched.
  for (const std::string& line : cases) {
    AuditRecord r;
    r.fill(0xAA);
    EXPECT_FALSE(make_audit_record(line, "FS1", r)) << line;
    EXPECT_EQ(r[0], 0xAA);
  }
}

}  // namespace

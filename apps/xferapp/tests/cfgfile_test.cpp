// The configuration file as the upload writes it and the download reads it back: the lines of each
// kind, round trips of whole files, files edited by hand, damaged lines, and the chunks a large file
// is read in. Address text goes through HANDYLIB, loaded by name as the program loads it.
#include <string>
#include <vector>

#include "cfgfile.h"
#include "handylib.h"
#include "util_session.h"

namespace {

using namespace xferapp;
using Kind = ReadLine::Kind;

// Includes zero bytes, so a conversion that treated the address as a zero-ended string would show
// up in the tests.
const BYTE kMac[6] = {0x02, 0x00, 0x00, 0x01, 0x02, 0x03};

// Puts seven sub-identifiers before the tail. A tail of five therefore makes the count of 12 seen
// in the DeviceName lines.
std::vector<DWORD> oid_of(std::initializer_list<DWORD> tail) {
  std::vector<DWORD> oid = {1, 3, 6, 1, 4, 1, 52};
  oid.insert(oid.end(), tail);
  return oid;
}

Value number(SNMPIF_TYPE type, DWORD n) { return Value{type, n, ""}; }

// A key line read back: its OID, the SET's type and size, and the value that type carries.
void expect_key(const ReadLine& r, const std::vector<DWORD>& oid, SNMPIF_TYPE type, WORD size, DWORD number,
                const std::string& octets) {
  // ASSERT leaves only this helper, not the calling test, but it keeps the key fields from being
  // compared on a line of another kind.
  ASSERT_EQ(r.kind, ReadLine::Kind::Key) << r.text;
  EXPECT_EQ(r.key.oid, oid) << r.text;
  EXPECT_EQ(r.key.type, type) << r.text;
  EXPECT_EQ(r.key.size, size) << r.text;
  // A key carries either text or a number depending on its type, so only the member that belongs
  // to the type is compared.
  if (type == SNMPIF_TYPE_OCTETSTRING)
    EXPECT_EQ(r.key.octets, octets) << r.text;
  else
    EXPECT_EQ(r.key.number, number) << r.text;
}
Value octets(std::string s) { return Value{SNMPIF_TYPE_OCTETSTRING, 0, std::move(s)}; }

class CfgFileTest : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    HINSTANCE h = load("HANDYLIB");
    // Module handles below 32 are error codes in 16-bit Windows. A failure here stops the set-up,
    // and the test body does not run without the address functions.
    ASSERT_GE(h, 32);
    m_text.ethertoa = util_test::export_of<decltype(ETHERTOA)>(h, "ETHERTOA");
    m_text.iptoa = util_test::export_of<decltype(IPTOA)>(h, "IPTOA");
    m_text.atoether = util_test::export_of<decltype(ATOETHER)>(h, "ATOETHER");
    m_text.atoip = util_test::export_of<decltype(ATOIP)>(h, "ATOIP");
  }
  std::string key(std::string_view word, const std::vector<DWORD>& oid, const Value& v) {
    auto line = key_line(word, oid, v, m_text);
    // A refused line fails the test here, and value_or then gives an empty string, so the empty
    // optional is not read.
    EXPECT_TRUE(line) << word;
    return line.value_or("");
  }
  // Every line of a chunk with a '#', in order, up to the first damaged one.
  std::vector<ReadLine> read_all(std::string_view chunk, size_t pos, bool station_form) {
    std::vector<ReadLine> lines;
    while (true) {
      // read_line moves pos on with each call, which is what ends the loop. The parameter is a
      // copy, so the caller's start position stays as it was.
      ReadLine r = read_line(chunk, pos, station_form, m_text);
      if (r.kind == Kind::End) break;
      lines.push_back(r);
      // The damaged line is kept as the last entry, so a test that checks the count or kind of the
      // lines notices it.
      if (r.kind == Kind::Damaged) break;
    }
    return lines;
  }
  ReadLine read_one(const std::string& text, bool station_form = false) {
    size_t pos = 0;
    ReadLine r = read_line(text, pos, station_form, m_text);
    // Text and position are copied into the fixture, so a test can still compare them after
    // passing a temporary string.
    m_last_text = std::string(r.text);
    m_last_pos = pos;
    return r;
  }
  // The four address conversions, filled in by SetUp and handed to the functions that write or
  // read address text.
  AddressText m_text{};
  std::string m_last_text;
  size_t m_last_pos = 0;
};

TEST_F(CfgFileTest, KindsNameTheirWordsExtensionsAndLineForms) {
  struct Case {
    BYTE kind;
    const char* word;
    const char* extension;
    bool stations;
  };
  // Kinds 187 and 190 share both word and extension, while kind 5 shares only the extension with
  // them. The extension alone therefore does not tell the kind.
  const Case cases[] = {{5, "RUNA", ".VSK", true},     {32, "OSKA", ".OSK", false}, {176, "KRUM2", ".KRM", false},
                        {177, "KRUMX", ".KRX", false}, {187, "VOSK", ".VSK", true}, {190, "VOSK", ".VSK", true}};
  for (const Case& c : cases) {
    const DeviceKindInfo* info = device_kind_info(c.kind);
    ASSERT_NE(info, nullptr) << int(c.kind);
    EXPECT_STREQ(info->word, c.word);
    EXPECT_STREQ(info->extension, c.extension);
    EXPECT_EQ(has_station_lines(c.kind), c.stations) << int(c.kind);
  }
  // Values next to known kinds, such as 33 after 32 and 178 after 177, show that kinds are matched
  // one by one and not by range.
  for (BYTE kind : {0, 1, 33, 178, 255}) {
    EXPECT_EQ(device_kind_info(kind), nullptr) << int(kind);
    EXPECT_FALSE(header_lines(kind, kMac, 0, m_text)) << int(kind);
    // The text starts with a valid word, so the refusal can only come from the unknown kind.
    EXPECT_FALSE(check_header("VOSK   MAC=", kind)) << int(kind);
  }
}

TEST_F(CfgFileTest, HeaderAndSectionLines) {
  // The address number is written from its highest byte down: 0xC0, 0x09, 0xC8, 0x07 become
  // 192.9.200.7. A blank line closes the header.
  EXPECT_EQ(header_lines(187, kMac, 0xC009C807, m_text), "VOSK   MAC=02-00-00-01-02-03   IP=192.9.200.7\r\n\r\n");
  // Bytes of 0x0A and 0x00 check that each byte is written as two digits, and the letters check
  // for upper case.
  const BYTE high[6] = {0xAB, 0xCD, 0xEF, 0x0A, 0xFF, 0x00};
  EXPECT_EQ(header_lines(176, high, 0x0A000001, m_text), "KRUM2   MAC=AB-CD-EF-0A-FF-00   IP=10.0.0.1\r\n\r\n");

  EXPECT_EQ(board_section(1), "Board Level Info - Board 1:\r\n");
  EXPECT_EQ(board_section(8), "Board Level Info - Board 8:\r\n");
  EXPECT_EQ(port_section(3), "Port Level Info - Port 3  :\r\n");  // one digit leaves the blank
  EXPECT_EQ(port_section(24), "Port Level Info - Port 24 :\r\n");
  // The circuit text has no line end, so the key line that follows it shares its line in the file.
  EXPECT_EQ(circuit_section(2), "Circuit 2: ");
  EXPECT_EQ(circuit_section(12), "Circuit 12: ");
}

TEST_F(CfgFileTest, KeyLinesAsWritten) {
  struct Case {
    const char* key;
    std::vector<DWORD> oid;
    Value value;
    const char* line;
  };
  // The number after the first '#' counts the sub-identifiers, 7 from the prefix plus the tail: 12
  // for DeviceName, 16 for the port thresholds. For text the length field keeps the full size even
  // when the value is cut, so "a$b" is written as 3 with only "a" between the signs.
  const Case cases[] = {
      {"DeviceName", oid_of({1, 1, 1, 2, 0}), octets("hub-north"),
       "DeviceName#12,1,3,6,1,4,1,52,1,1,1,2,0,#TYPE_OCTET,9,DATA=$hub-north$\r\n"},
      // An empty value leaves the length field empty.
      {"BoardName", oid_of({1, 2, 2, 3, 1, 2, 1}), octets(""),
       "BoardName#14,1,3,6,1,4,1,52,1,2,2,3,1,2,1,#TYPE_OCTET,,DATA=$$\r\n"},
      // The length is the one returned; the value ends at its first zero byte.
      {"Name", oid_of({1, 2, 1, 8, 4, 3}), octets(std::string("ab\0cd", 5)),
       "Name#13,1,3,6,1,4,1,52,1,2,1,8,4,3,#TYPE_OCTET,5,DATA=$ab$\r\n"},
      // '$' and line ends would end the value or the line early when read: the value stops there.
      {"Name", oid_of({1, 2, 1, 8, 4, 1}), octets("a$b"), "Name#13,1,3,6,1,4,1,52,1,2,1,8,4,1,#TYPE_OCTET,3,DATA=$a$\r\n"},
      {"Name", oid_of({1, 2, 1, 8, 4, 1}), octets("up\r\n#1,1,#TYPE_INT,4,DATA=$9$"),
       "Name#13,1,3,6,1,4,1,52,1,2,1,8,4,1,#TYPE_OCTET,29,DATA=$up$\r\n"},
      {"DeviceTimeBase", oid_of({1, 2, 1, 1, 24, 0}), number(SNMPIF_TYPE_INTEGER, 4294967295u),
       "DeviceTimeBase#13,1,3,6,1,4,1,52,1,2,1,1,24,0,#TYPE_INT,4,DATA=$4294967295$\r\n"},
      {"DeviceAgeTime", oid_of({1, 2, 1, 1, 26, 0}), number(SNMPIF_TYPE_TIMETICKS, 0),
       "DeviceAgeTime#13,1,3,6,1,4,1,52,1,2,1,1,26,0,#TYPE_TIMETICK,4,DATA=$0$\r\n"},
      {"PortTrafficThreshold", oid_of({1, 2, 1, 9, 3, 1, 2, 7, 255}), number(SNMPIF_TYPE_COUNTER, 100),
       "PortTrafficThreshold#16,1,3,6,1,4,1,52,1,2,1,9,3,1,2,7,255,#TYPE_COUNTER,4,DATA=$100$\r\n"},
      {"PortErrorSource", oid_of({1, 2, 1, 9, 3, 3, 3, 1, 10}), number(SNMPIF_TYPE_GAUGE, 65536),
       "PortErrorSource#16,1,3,6,1,4,1,52,1,2,1,9,3,3,3,1,10,#TYPE_GAUGE,4,DATA=$65536$\r\n"},
      {"RedundTestTod", oid_of({1, 2, 1, 8, 2, 0}), number(SNMPIF_TYPE_IPADDRESS, 0xC0A80A01),
       "RedundTestTod#13,1,3,6,1,4,1,52,1,2,1,8,2,0,#TYPE_IPADDR,4,DATA=$192.168.10.1$\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(key(c.key, c.oid, c.value), c.line) << c.key;
}

TEST_F(CfgFileTest, ValuesAndNamesTheFileCannotCarryAreRefused) {
  const auto oid = oid_of({1, 1, 1, 2, 0});
  // These two types have no form in the file, so the writer gives no line for them.
  EXPECT_FALSE(key_line("DeviceName", oid, number(SNMPIF_TYPE_OID, 1), m_text));
  EXPECT_FALSE(key_line("DeviceName", oid, number(SNMPIF_TYPE_OTHER, 1), m_text));
  EXPECT_FALSE(key_line("DeviceName", {}, octets("x"), m_text));
  // Brackets the limit on the OID: 48 sub-identifiers are written, 49 are refused, and so is an
  // empty OID.
  EXPECT_FALSE(key_line("DeviceName", std::vector<DWORD>(49, 1), octets("x"), m_text));
  EXPECT_TRUE(key_line("DeviceName", std::vector<DWORD>(48, 1), octets("x"), m_text));
  // Brackets the limit on the value: 250 characters are written and 251 refused, not cut.
  EXPECT_FALSE(key_line("DeviceName", oid, octets(std::string(251, 'a')), m_text));
  EXPECT_TRUE(key_line("DeviceName", oid, octets(std::string(250, 'a')), m_text));
  // Each of these names is empty or holds a character that separates fields or ends a line or
  // value, so the line could not be read back in the same parts.
  for (const char* bad : {"", "Dev#Name", "Dev,Name", "Dev$", "Dev\r\n"})
    EXPECT_FALSE(key_line(bad, oid, octets("x"), m_text)) << bad;
}

TEST_F(CfgFileTest, StationLinesAsWritten) {
  EXPECT_EQ(station_line(StationTable::Ring, "ring-host-7", kMac, m_text), "TRStationName#ring-host-7,02-00-00-01-02-03\r\n");
  EXPECT_EQ(station_line(StationTable::Management, "mgr", kMac, m_text), "tRingMgmtStnName#mgr,02-00-00-01-02-03\r\n");
  // The writer keeps 21 characters, a to u, one more than the reader keeps of a station name.
  EXPECT_EQ(station_line(StationTable::Ring, "abcdefghijklmnopqrstuvwxyz", kMac, m_text),
            "TRStationName#abcdefghijklmnopqrstu,02-00-00-01-02-03\r\n");
  // A ',' or a line end in the name would move the MAC or start another line: the name stops there.
  EXPECT_EQ(station_line(StationTable::Ring, "one,two", kMac, m_text), "TRStationName#one,02-00-00-01-02-03\r\n");
  EXPECT_EQ(station_line(StationTable::Ring, "a\r\nTRStationName#", kMac, m_text), "TRStationName#a,02-00-00-01-02-03\r\n");
  // An empty name is allowed. The comma still stands, so the address keeps its place.
  EXPECT_EQ(station_line(StationTable::Ring, "", kMac, m_text), "TRStationName#,02-00-00-01-02-03\r\n");
}

TEST_F(CfgFileTest, AnUploadedRepeaterFileReadsBackLineByLine) {
  // Holds what goes into the file next to what must come out, since the two differ: "ckt$one" has
  // size 7 on reading but only the text "ckt".
  struct Object {
    const char* key;
    std::vector<DWORD> oid;
    Value value;
    SNMPIF_TYPE type;
    WORD size;
    std::string read_octets;
  };
  const std::string mac_text = "02-00-00-01-02-03";
  const std::vector<Object> objects = {
      {"DeviceName", oid_of({1, 1, 1, 2, 0}), octets("lab hub 3"), SNMPIF_TYPE_OCTETSTRING, 9, "lab hub 3"},
      {"DeviceTimeBase", oid_of({1, 2, 1, 1, 24, 0}), number(SNMPIF_TYPE_INTEGER, 0xFFFFFFFF), SNMPIF_TYPE_INTEGER, 4, ""},
      {"DeviceAgeTime", oid_of({1, 2, 1, 1, 26, 0}), number(SNMPIF_TYPE_TIMETICKS, 360000), SNMPIF_TYPE_TIMETICKS, 4, ""},
      {"BoardName", oid_of({1, 2, 2, 3, 1, 2, 2}), octets(""), SNMPIF_TYPE_OCTETSTRING, 0, ""},
      {"BoardTrafficThreshHold", oid_of({1, 2, 1, 9, 2, 1, 2, 2}), number(SNMPIF_TYPE_COUNTER, 7), SNMPIF_TYPE_COUNTER, 4, ""},
      {"PortCollsThreshold", oid_of({1, 2, 1, 9, 3, 2, 2, 2, 12}), number(SNMPIF_TYPE_GAUGE, 12), SNMPIF_TYPE_GAUGE, 4, ""},
      {"RedundTestTod", oid_of({1, 2, 1, 8, 2, 0}), number(SNMPIF_TYPE_IPADDRESS, 0x0A010203), SNMPIF_TYPE_IPADDRESS, 4, ""},
      {"Name", oid_of({1, 2, 1, 8, 4, 1}), octets("ckt$one"), SNMPIF_TYPE_OCTETSTRING, 7, "ckt"},
      // The circuit's address line: a MAC text of length 6 goes back as its six bytes.
      {"MacAddrAdd", oid_of({1, 2, 1, 8, 13, 1, 1}), Value{SNMPIF_TYPE_OCTETSTRING, 0, mac_text},
       SNMPIF_TYPE_OCTETSTRING, 17, mac_text},
  };
  std::string file = *header_lines(176, kMac, 0xC009C807, m_text);
  // Section lines hold no '#', so the reader must pass over them and they add nothing to the
  // expected line count.
  file += board_section(2) + port_section(12);
  for (const Object& o : objects) {
    if (std::string_view(o.key) == "MacAddrAdd") file += circuit_section(1);
    file += key(o.key, o.oid, o.value);
  }
  // The upload writes the address with its computed length 6.
  file += circuit_section(2) + "MacAddrAdd#14,1,3,6,1,4,1,52,1,2,1,8,13,2,1,#TYPE_OCTET,6,DATA=$" + mac_text + "$\r\n";

  const auto start = check_header(file, 176);
  ASSERT_TRUE(start);
  // The start is the position just after the word, and KRUM2 has five characters.
  EXPECT_EQ(*start, 5u);
  const auto lines = read_all(file, *start, false);
  // The one extra line is the hand-written address. Checking the count first keeps the indexing
  // below within range.
  ASSERT_EQ(lines.size(), objects.size() + 1);
  for (size_t i = 0; i < objects.size(); ++i) {
    const Object& o = objects[i];
    const ReadLine& r = lines[i];
    expect_key(r, o.oid, o.type, o.size, o.value.number, o.read_octets);
    // The word is worked out from the OID that was read, so this checks that the table of objects
    // agrees with the names the file was written with.
    EXPECT_EQ(key_word_of(r.key.oid), std::string_view(o.key));
    EXPECT_TRUE(r.text.find(o.key) != std::string_view::npos) << r.text;
  }
  const ReadLine& address = lines.back();
  ASSERT_EQ(address.kind, Kind::Key);
  EXPECT_EQ(address.key.size, 6);
  EXPECT_EQ(address.key.octets, std::string(reinterpret_cast<const char*>(kMac), 6));
  // The text starts at the beginning of the line, before the key word, so the circuit's number is
  // still in it.
  EXPECT_EQ(address.text.substr(0, 12), "Circuit 2: M") << "the log shows the whole line";
}

TEST_F(CfgFileTest, StationFilesReadBackWithNamesCutToTwenty) {
  const BYTE other[6] = {0x10, 0x00, 0x5A, 0xAB, 0xCD, 0xEF};
  std::string file = *header_lines(190, kMac, 0x0A000002, m_text);
  file += station_line(StationTable::Ring, "station-one", kMac, m_text);
  file += station_line(StationTable::Ring, "twenty-one-character", other, m_text);  // 20
  // This name fits the writer's 21 characters and goes into the file whole, so the cut to 20 can
  // only happen when it is read.
  file += station_line(StationTable::Ring, "twenty-one-characters", other, m_text);  // 21
  file += station_line(StationTable::Management, "", other, m_text);
  // The file was written for kind 190 and is accepted for 187, because the check compares only the
  // word, which both share.
  const auto start = check_header(file, 187);
  ASSERT_TRUE(start);
  const auto lines = read_all(file, *start, true);
  ASSERT_EQ(lines.size(), 4u);
  for (const ReadLine& r : lines) ASSERT_EQ(r.kind, Kind::Station) << r.text;
  EXPECT_EQ(lines[0].station.name, "station-one");
  EXPECT_EQ(lines[0].station.mac_text, "02-00-00-01-02-03");
  EXPECT_EQ(std::vector<BYTE>(lines[0].station.mac.begin(), lines[0].station.mac.end()), std::vector<BYTE>(kMac, kMac + 6));
  EXPECT_EQ(lines[1].station.name, "twenty-one-character");
  // A name of exactly 20 characters fits and must not be marked as cut. The next line gives the
  // same 20 characters, and only the mark tells them apart.
  EXPECT_FALSE(lines[1].station.name_cut);
  EXPECT_EQ(lines[2].station.name, "twenty-one-character");
  EXPECT_TRUE(lines[2].station.name_cut);
  EXPECT_EQ(lines[3].station.name, "");
  EXPECT_EQ(lines[3].station.mac[5], 0xEF);
}

TEST_F(CfgFileTest, TheHeadersFirstWordMustBeTheKindsWord) {
  struct Case {
    const char* file;
    BYTE kind;
    std::optional<size_t> start;
  };
  // A start of 4 or 5 is the length of the word that was matched. The word must end at a blank, a
  // tab, a line end or the end of the text, so VOSKA does not pass for VOSK, and neither another
  // case nor a leading blank is accepted.
  const Case cases[] = {
      {"VOSK   MAC=02-00-00-01-02-03   IP=1.2.3.4\r\n", 187, 4},
      {"VOSK   MAC=02-00-00-01-02-03   IP=1.2.3.4\r\n", 190, 4},
      {"VOSK   MAC=02-00-00-01-02-03   IP=1.2.3.4\r\n", 5, std::nullopt},  // a token-ring repeater's is RUNA
      {"RUNA\r\n\r\nTRStationName#a,02-00-00-01-02-03\r\n", 5, 4},
      {"KRUMX\tMAC=", 177, 5},
      {"KRUM2   MAC=", 177, std::nullopt},
      {"VOSKA   MAC=", 187, std::nullopt},
      {"vosk   MAC=", 187, std::nullopt},
      {" VOSK   MAC=", 187, std::nullopt},
      {"VOSK", 187, 4},
      {"", 187, std::nullopt},
      {"OSKAOSKAOSKA", 32, std::nullopt},  // the word is cut at 10 characters
  };
  for (const Case& c : cases) EXPECT_EQ(check_header(c.file, c.kind), c.start) << c.file;
}

TEST_F(CfgFileTest, HandEditedLinesRead) {
  struct Case {
    const char* line;
    std::vector<DWORD> oid;
    SNMPIF_TYPE type;
    WORD size;
    DWORD number;
    std::string octets;
  };
  // Numbers are compared as 32-bit patterns, so -1 must read as 0xFFFFFFFF and -2147483648 as
  // 0x80000000. For the numeric types the size comes from the type and not from the length field:
  // a GAUGE with 99 still gives 4, and TYPE_NETADDR gives an IPADDRESS of size 6.
  const Case cases[] = {
      // The key word is not read; any text before the first '#' goes.
      {"Renamed by hand#3,1,2,3,#TYPE_INT,4,DATA=$5$", {1, 2, 3}, SNMPIF_TYPE_INTEGER, 4, 5, ""},
      {"#1,0,#TYPE_INT,4,DATA=$ 42 $ trailing text", {0}, SNMPIF_TYPE_INTEGER, 4, 42, ""},
      {"X#2,1,65535,#TYPE_INT,,DATA=$-1$", {1, 65535}, SNMPIF_TYPE_INTEGER, 4, 0xFFFFFFFF, ""},
      {"X#1,7,#TYPE_INT,4,DATA=$-2147483648$", {7}, SNMPIF_TYPE_INTEGER, 4, 0x80000000, ""},
      {"X#1,7,#TYPE_GAUGE,99,DATA=$4294967295$", {7}, SNMPIF_TYPE_GAUGE, 4, 0xFFFFFFFF, ""},
      {"X#1,7,#TYPE_COUNTER,4,DATA=$0$", {7}, SNMPIF_TYPE_COUNTER, 4, 0, ""},
      {"X#1,7,#TYPE_TIMETICK,4,DATA=$100$", {7}, SNMPIF_TYPE_TIMETICKS, 4, 100, ""},
      {"X#1,7,#TYPE_IPADDR,4,DATA=$10.1.2.3$", {7}, SNMPIF_TYPE_IPADDRESS, 4, 0x0A010203, ""},
      {"X#1,7,#TYPE_NETADDR,4,DATA=$192.9.200.7$", {7}, SNMPIF_TYPE_IPADDRESS, 6, 0xC009C807, ""},
      // A text of length 6 that is no MAC stays text; a MAC text of another length stays text.
      {"X#1,7,#TYPE_OCTET,6,DATA=$abcdef$", {7}, SNMPIF_TYPE_OCTETSTRING, 6, 0, "abcdef"},
      {"X#1,7,#TYPE_OCTET,6,DATA=$0a:0b:0c:0d:0e:0f$", {7}, SNMPIF_TYPE_OCTETSTRING, 6, 0,
       std::string("\x0a\x0b\x0c\x0d\x0e\x0f", 6)},
      {"X#1,7,#TYPE_OCTET,17,DATA=$0a:0b:0c:0d:0e:0f$", {7}, SNMPIF_TYPE_OCTETSTRING, 17, 0, "0a:0b:0c:0d:0e:0f"},
      // The value's text is sent as it stands, whatever the length says.
      {"X#1,7,#TYPE_OCTET,2,DATA=$a longer name$", {7}, SNMPIF_TYPE_OCTETSTRING, 2, 0, "a longer name"},
      {"X#1,7,#TYPE_OCTET,,DATA=$$", {7}, SNMPIF_TYPE_OCTETSTRING, 0, 0, ""},
      {"X#1,7,#TYPE_OCTET,3,DATA=$a#b$", {7}, SNMPIF_TYPE_OCTETSTRING, 3, 0, "a#b"},
      // An unknown type word asks for an INTEGER of no size; its value is not read.
      {"X#1,7,#TYPE_FLOAT,4,DATA=$not a number$", {7}, SNMPIF_TYPE_INTEGER, 0, 0, ""},
  };
  for (const Case& c : cases) {
    // Each line must read the same with both line ends and as the unfinished last line of a file.
    for (const char* end : {"\r\n", "\n", ""}) {
      // Two lines without a '#' come first, so each case also checks that the reader skips to the
      // key line.
      const std::string text = std::string("Board Level Info - Board 1:\r\nno key here\r\n") + c.line + end;
      size_t pos = 0;
      const ReadLine r = read_line(text, pos, false, m_text);
      expect_key(r, c.oid, c.type, c.size, c.number, c.octets);
      // The text is the key line alone, without the skipped lines before it or its line end.
      EXPECT_EQ(r.text, c.line);
      // A second read must find nothing more and leave the position at the end, or a loop over the
      // lines would not stop.
      EXPECT_EQ(read_line(text, pos, false, m_text).kind, Kind::End) << c.line;
      EXPECT_EQ(pos, text.size());
    }
  }
}

TEST_F(CfgFileTest, DamagedLinesAreRefusedWithTheirText) {
  const std::string long_value(251, 'v');
  // The count says 49 and 49 numbers follow, so the line agrees with itself and only the limit of
  // 48 can refuse it.
  const std::string forty_nine = "X#49," + [] {
    std::string s;
    for (int i = 0; i < 49; ++i) s += "1,";
    return s;
  }() + "#TYPE_INT,4,DATA=$1$";
  // Each line is broken in one place, so a reader that stops checking a rule fails on the line for
  // that rule. The number limits are tried one step outside the range: 4294967296 and -2147483649.
  const std::string key_cases[] = {
      "X#3,1,2,#TYPE_INT,4,DATA=$1$",        // fewer sub-identifiers than counted
      "X#1,1,2,#TYPE_INT,4,DATA=$1$",        // more
      "X#0,#TYPE_INT,4,DATA=$1$",            // none
      forty_nine,                            // over 48
      "X#1,65536,#TYPE_INT,4,DATA=$1$",      // over a template word
      "X#2,1,,#TYPE_INT,4,DATA=$1$",         // an empty number
      "X#2,1,a,#TYPE_INT,4,DATA=$1$",
      "X#2,1,2#TYPE_INT,4,DATA=$1$",         // no ",#"
      "X#1,1,#TYPE_INT",                     // no length
      "X#1,1,#TYPE_INT,4",                   // no value
      "X#1,1,#TYPE_INT,four,DATA=$1$",
      "X#1,1,#TYPE_INT,4,DATA=1$",
      "X#1,1,#TYPE_INT,4, DATA=$1$",
      "X#1,1,#TYPE_INT,4,DATA=$1",           // no closing '$' on the line
      "X#1,1,#TYPE_INT,4,DATA=$$",
      "X#1,1,#TYPE_INT,4,DATA=$12a$",
      "X#1,1,#TYPE_INT,4,DATA=$4294967296$",
      "X#1,1,#TYPE_INT,4,DATA=$-2147483649$",
      "X#1,1,#TYPE_INT,4,DATA=$--1$",
      "X#1,1,#TYPE_IPADDR,4,DATA=$1.2.3$",
      "X#1,1,#TYPE_IPADDR,4,DATA=$1.2.3.256$",
      "X#1,1,#TYPE_OCTET,251,DATA=$a$",      // more than a value holds
      "X#1,1,#TYPE_OCTET,1,DATA=$" + long_value + "$",
  };
  for (const std::string& line : key_cases) {
    // A good line follows the damaged one. A reader that skipped the damage would return that line
    // as a key and fail the check on the kind.
    const ReadLine r = read_one(line + "\r\nX#1,1,#TYPE_INT,4,DATA=$1$\r\n");
    EXPECT_EQ(r.kind, Kind::Damaged) << line;
    EXPECT_EQ(m_last_text, line);
    // The position stops at the line's end, before the CR LF.
    EXPECT_EQ(m_last_pos, line.size()) << "the position moves past the line";
  }
  // The second address has five bytes instead of six, and the last line has a comma but nothing
  // after it.
  for (const std::string line : {"TRStationName#no comma", "TRStationName#name,02-00-00-01-02",
                                  "TRStationName#name,not a mac", "TRStationName#name,"}) {
    EXPECT_EQ(read_one(line + "\r\n", true).kind, Kind::Damaged) << line;
    EXPECT_EQ(m_last_text, line);
  }
  // A key line read in the station form is no station line.
  EXPECT_EQ(read_one("DeviceName#12,1,3,6,1,4,1,52,1,1,1,2,0,#TYPE_OCTET,1,DATA=$a$\r\n", true).kind, Kind::Damaged);
}

TEST_F(CfgFileTest, LargeFilesAreReadInChunksEndingAtLineEnds) {
  const std::string line = key(
      "DeviceName", oid_of({1, 1, 1, 2, 0}), octets("a name of some length for the chunk test"));
  std::string body;
  while (body.size() + line.size() <= CFG_CHUNK_MAX) body += line;
  // Blanks fill the rest up to the exact limit, so the text ends without a line end. A text that
  // fits in one chunk is taken whole and needs none.
  body.append(CFG_CHUNK_MAX - body.size(), ' ');
  ASSERT_EQ(body.size(), CFG_CHUNK_MAX);
  EXPECT_EQ(chunk_length(body), CFG_CHUNK_MAX) << "exactly one chunk";

  const std::string file = body + line;  // over one chunk
  const auto first = chunk_length(file);
  ASSERT_TRUE(first);
  // One line over the limit forces a cut. It falls after the last line end that fits, so the
  // filling blanks move into the second chunk.
  EXPECT_LT(*first, CFG_CHUNK_MAX);
  EXPECT_EQ(file[*first - 1], '\n');
  const auto second = chunk_length(std::string_view(file).substr(*first));
  ASSERT_TRUE(second);
  // The two chunks must cover the file without a gap or an overlap.
  EXPECT_EQ(*first + *second, file.size());
  size_t lines = 0;
  for (size_t offset = 0; offset < file.size();) {
    // Each chunk starts where the one before ended, as a caller reading a large file would go
    // through it.
    const std::string_view chunk = std::string_view(file).substr(offset, *chunk_length(std::string_view(file).substr(offset)));
    for (const ReadLine& r : read_all(chunk, 0, false)) {
      ASSERT_EQ(r.kind, Kind::Key) << r.text;
      ++lines;
    }
    offset += chunk.size();
  }
  // The body holds as many whole lines as fit in a chunk, and one was added. The blanks before
  // that last line are text before its '#' and do not spoil it.
  EXPECT_EQ(lines, CFG_CHUNK_MAX / line.size() + 1);

  // A line longer than a chunk has no place to be cut.
  EXPECT_FALSE(chunk_length(std::string(CFG_CHUNK_MAX + 1, 'x')));
  std::string cr_only(CFG_CHUNK_MAX + 1, 'x');
  // A lone CR also counts as a line end and belongs to the chunk it closes, so a CR at index 100
  // gives a length of 101.
  cr_only[100] = '\r';
  EXPECT_EQ(chunk_length(cr_only), 101u);
}

TEST_F(CfgFileTest, KeyWordsOfObjectInstances) {
  struct Case {
    std::vector<DWORD> oid;
    const char* key;
  };
  // An OID has a word only as a complete instance: a single object ends in 0, a board's in its
  // number. The station objects end in the six address bytes, here 2,0,0,1,2,3. A part too few or
  // too many, or another prefix, gives no word.
  const Case cases[] = {
      {oid_of({1, 1, 1, 2, 0}), "DeviceName"},
      {oid_of({1, 2, 2, 3, 1, 2, 3}), "BoardName"},
      {oid_of({1, 2, 1, 9, 3, 3, 3, 2, 5}), "PortErrorSource"},
      {oid_of({1, 2, 1, 8, 1, 0}), "RedundPollInterval"},
      {oid_of({1, 2, 1, 8, 4, 7}), "Name"},
      {oid_of({1, 2, 1, 8, 13, 1, 4}), "MacAddrAdd"},
      {oid_of({1, 2, 2, 2, 3, 2, 3, 2, 0, 0, 1, 2, 3}), "TRStationName"},
      {oid_of({4, 1, 2, 1, 1, 1, 1, 2, 1, 1, 2, 2, 0, 0, 1, 2, 3}), "tRingMgmtStnName"},
      {oid_of({1, 2, 2, 3, 1, 2}), nullptr},        // the column without its board
      {oid_of({1, 2, 2, 3, 1, 2, 3, 1}), nullptr},  // an instance too many
      {oid_of({1, 1, 1, 2, 1}), nullptr},
      {{1, 3, 6, 1, 4, 1, 53, 1, 1, 1, 2, 0}, nullptr},
      {{1, 3, 6}, nullptr},
  };
  for (const Case& c : cases) {
    const char* got = key_word_of(c.oid);
    // A null result is turned into text, so a missing word compares equal to an expected null and
    // reads clearly in a failure message.
    EXPECT_STREQ(got ? got : "(none)", c.key ? c.key : "(none)");
  }
}

}  // namespace

namespace {

TEST(CfgFileLog, TheLogLiesBesideTheFileInUpperCase) {
  // Only the part after the last dot of the file name is replaced, so HUB.V1 keeps its first dot.
  // The whole path is put in upper case, and a name without an extension gets one.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"C:\\OV\\DATA\\hub3.krm", "C:\\OV\\DATA\\HUB3.LOG"},
      {"C:\\OV\\DATA\\ring.VSK", "C:\\OV\\DATA\\RING.LOG"},
      {"C:\\OV\\DATA\\hub.v1.osk", "C:\\OV\\DATA\\HUB.V1.LOG"},
      {"C:\\OV\\DATA.D\\hub", "C:\\OV\\DATA.D\\HUB.LOG"},  // a dot in a directory is no extension
      {"a:x", "A:X.LOG"},
      // The log of a file named .LOG would be the file itself, emptied.
      {"C:\\OV\\DATA\\saved.log", std::nullopt},
      {"C:\\OV\\DATA\\SAVED.LOG", std::nullopt},
  };
  for (const auto& [config, log] : cases) EXPECT_EQ(xferapp::log_path(config), log) << config;
}

TEST(CfgFileLog, EntriesAndTheFailedAddressList) {
  // The message and the line it is about are parted by a bare LF, while the entry itself ends in
  // CR LF.
  EXPECT_EQ(xferapp::log_entry("Incorrect data in config file", "X#3,1,2,#TYPE_INT,4,DATA=$1$"),
            "Incorrect data in config file\nX#3,1,2,#TYPE_INT,4,DATA=$1$\r\n");
  EXPECT_EQ(xferapp::missing_text_message(1221), "Out of memory 1221");

  xferapp::FailedAddresses failed;
  const std::string heading = "Failed to set the following addresses:\r\n";
  // The heading is there before any address is added, so an empty list is told by the count and
  // not by the text.
  EXPECT_EQ(failed.text(), heading);
  EXPECT_EQ(failed.count(), 0u);
  failed.add("02-00-00-01-02-03");
  failed.add("10-00-5A-AB-CD-EF");
  EXPECT_EQ(failed.text(), heading + "02-00-00-01-02-03\r\n10-00-5A-AB-CD-EF\r\n");
  EXPECT_EQ(failed.count(), 2u);
  // A long run of refusals fills the list to its room and no further; every one is counted.
  for (int i = 0; i < 400; ++i) failed.add("02-00-00-01-02-03");
  EXPECT_EQ(failed.count(), 402u);
  EXPECT_LT(failed.text().size(), xferapp::FAILED_ADDRESSES_ROOM);
  // An entry takes 19 characters, 17 for the address and 2 for its line end. The list must be so
  // full that one more would not fit with a byte kept for the end.
  EXPECT_GT(failed.text().size() + 19, xferapp::FAILED_ADDRESSES_ROOM - 1);
  // The last entry is whole, so the list stops between entries and not in the middle of an
  // address.
  EXPECT_EQ(failed.text().substr(failed.text().size() - 2), "\r\n");
  failed.clear();
  EXPECT_EQ(failed.text(), heading);
  EXPECT_EQ(failed.count(), 0u);
}

}  // namespace

namespace {

// Reads a line and builds the request from it, so the reader's type and size and the bytes to be
// sent are checked together.
TEST_F(CfgFileTest, EachKeyLineMakesTheSetOfItsObjectWithItsValue) {
  const struct {
    std::string line;
    std::vector<WORD> request_template;  // after the prefix length and the count
    std::vector<BYTE> value;
  } cases[] = {
      {"A#3,1,3,6,#TYPE_INT,4,DATA=$258$", {3, 1, 3, 6, SNMPIF_TYPE_INTEGER, 4}, {2, 1, 0, 0}},
      {"A#2,1,3,#TYPE_GAUGE,4,DATA=$4294967295$", {2, 1, 3, SNMPIF_TYPE_GAUGE, 4}, {255, 255, 255, 255}},
      {"A#2,1,3,#TYPE_OCTET,3,DATA=$abc$", {2, 1, 3, SNMPIF_TYPE_OCTETSTRING, 3}, {3, 'a', 'b', 'c'}},
      {"A#2,1,3,#TYPE_OCTET,0,DATA=$$", {2, 1, 3, SNMPIF_TYPE_OCTETSTRING, 0}, {0}},
      // A MAC text of length 6 is sent as the address's six bytes.
      {"A#2,1,3,#TYPE_OCTET,6,DATA=$02-00-4C-00-00-A1$", {2, 1, 3, SNMPIF_TYPE_OCTETSTRING, 6},
       {6, 0x02, 0x00, 0x4C, 0x00, 0x00, 0xA1}},
      {"A#2,1,3,#TYPE_IPADDR,4,DATA=$10.79.0.1$", {2, 1, 3, SNMPIF_TYPE_IPADDRESS, 4}, {10, 79, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ReadLine r = read_one(c.line);
    ASSERT_EQ(r.kind, Kind::Key);
    const SetRequest set = set_request(r.key);
    // The template opens with a prefix length of 0 and a count of 1; the OID that follows is
    // therefore given in full, for one object.
    std::vector<WORD> expected = {0, 1};
    expected.insert(expected.end(), c.request_template.begin(), c.request_template.end());
    EXPECT_EQ(set.request_template, expected);
    EXPECT_EQ(set.value, c.value);
  }
}

TEST_F(CfgFileTest, AChunkIsCheckedWholeBeforeAnythingIsSent) {
  // The plain line between the two keys shows that text without a '#' does not count as damage.
  const std::string good = "A#2,1,3,#TYPE_INT,4,DATA=$1$\r\nsection\r\nB#2,1,4,#TYPE_INT,4,DATA=$2$\r\n";
  EXPECT_FALSE(first_damaged(good, 0, false, m_text));
  // The damaged line counts three sub-identifiers but gives two. It stands between good lines, so
  // the check has to go on past the first ones to find it.
  const std::string bad = good + "C#3,1,4,#TYPE_INT,4,DATA=$2$\r\n" + good;
  const auto damaged = first_damaged(bad, 0, false, m_text);
  ASSERT_TRUE(damaged);
  // The result is the text of the damaged line itself, ready to be shown or logged.
  EXPECT_EQ(*damaged, "C#3,1,4,#TYPE_INT,4,DATA=$2$");
}

}  // namespace

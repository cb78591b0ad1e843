// Tests of HANDYLIB's address, number and value text.
#include <cstring>
#include <string>
#include <vector>

#include "handylib_fixture.h"

namespace {

using handylib_test::HandyLibTest;

TEST_F(HandyLibTest, AtoipParsesDottedTextIntoHostForm) {
  struct Case {
    const char* text;
    int ok;
    DWORD value;
  };
  const Case cases[] = {
      {"10.1.2.3", 1, 0x0A010203},     {"10-1-2-3", 1, 0x0A010203},      {"10:1:2:3", 1, 0x0A010203},
      {"10.1-2:3", 1, 0x0A010203},     {"  \t10.1.2.3", 1, 0x0A010203},  {"10.1.2.3;more text", 1, 0x0A010203},
      {"10.1.2.3=x", 1, 0x0A010203},   {"255.255.255.255 ", 1, 0xFFFFFFFF},
      {"10.1.2.256", 0, 0},            {"10.1.2", 0, 0},                 {"10.1.2.3x", 0, 0},
      {"10. 1.2.3", 0, 0},             {"", 0, 0},                       {"10.1.2.99999999999", 0, 0},
  };
  for (const Case& c : cases) {
    DWORD v = 0;
    EXPECT_EQ(HL(ATOIP)(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(HL(ISIP)(c.text), c.ok) << c.text;
  }
}

TEST_F(HandyLibTest, IpFormsConvertBothWays) {
  char out[16];
  EXPECT_STREQ(HL(IPTOA)(0x0A010203, out), "10.1.2.3");
  const BYTE wire[4] = {192, 168, 0, 254};
  EXPECT_STREQ(HL(IPADDR_IPTOSZ)(wire, out), "192.168.0.254");
  EXPECT_EQ(HL(IPADDRTOLONG)(wire), 0xC0A800FEu);
  EXPECT_EQ(HL(IP_SWAP_LONG)(0x0A010203), 0x0302010Au);
  EXPECT_EQ(HL(IPSWAPLONG)(0x0A010203), 0x0302010Au);
  EXPECT_EQ(HL(IPSWAPSHORT)(0x1234), 0x3412);
}

TEST_F(HandyLibTest, IpaddrDisplaySetsTheWindowText) {
  util_test::register_class("IpShown", nullptr);
  HWND dlg = CreateWindow("IpShown", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  HWND item = CreateWindow("IpShown", "", WS_CHILD, 0, 0, 10, 10, dlg, 7, 0, nullptr);
  const BYTE ip[4] = {10, 0, 0, 1};
  EXPECT_EQ(HL(IPADDR_DLGDISPLAY)(ip, dlg, 7), 1);
  char text[20];
  GetWindowText(item, text, sizeof text);
  EXPECT_STREQ(text, "10.0.0.1");
  DestroyWindow(dlg);
  EXPECT_EQ(HL(IPADDR_DISPLAY)(ip, dlg), 0);
  EXPECT_EQ(HL(IPADDR_DLGDISPLAY)(ip, dlg, 7), 0);
}

TEST_F(HandyLibTest, AtoetherAcceptsSeparatedOrRunTogetherBytes) {
  const std::vector<BYTE> want = {0x00, 0x00, 0x0C, 0x12, 0x34, 0x56};
  const std::vector<BYTE> short_last = {0x00, 0x00, 0x0C, 0x12, 0x34, 0x05};
  struct Case {
    const char* text;
    int16_t consumed;  // 0: refused
    const std::vector<BYTE>* mac;
  };
  const Case cases[] = {
      {"00-00-0c-12-34-56", 17, &want},   {"00:00:0C:12:34:56", 17, &want},  {"0:0:c:12:34:56 ", 14, &want},
      {"0:0:c:12:34:56", 14, &want},      {"00000c123456", 12, &want},       {"00.00-0c:12 34-56", 17, &want},
      {"00-00-0c-12-34-56;x", 17, &want}, {"00-00-0c-12-34-56\t", 17, &want}, {"00-00-0c-12-34-5 ", 16, &short_last},
      {"00-00-0c-12-34-5", 0, nullptr},   {"0000-0c-12-34-56", 0, nullptr},  {"00--00-0c-12-34-56", 0, nullptr},
      {"00-00-0c-12-34-56x", 0, nullptr}, {"00-00-0c-12-34", 0, nullptr},    {"", 0, nullptr},
      {"x0-00-0c-12-34-56", 0, nullptr},  {"0000c123456", 0, nullptr},
  };
  for (const Case& c : cases) {
    BYTE mac[6] = {};
    EXPECT_EQ(HL(ATOETHER)(c.text, mac), c.consumed) << c.text;
    if (c.mac) {
      EXPECT_EQ(std::vector<BYTE>(mac, mac + 6), *c.mac) << c.text;
    }
  }
}

TEST_F(HandyLibTest, EtherPredicates) {
  BYTE mac[6];
  EXPECT_NE(HL(ATOETHER)("00-00-00-00-00-00", mac), 0);
  EXPECT_EQ(HL(ISETHER)("00-00-00-00-00-00"), 0);
  EXPECT_EQ(HL(ISETHER)("00-00-0c-12-34-56"), 1);
  struct Case {
    BYTE mac[6];
    int null, unknown, reserved;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, 1, 1, 0},
      {{0x00, 0x00, 0xF8, 0, 0, 0}, 0, 1, 0},
      {{0x09, 0x00, 0x2B, 0x01, 0x00, 0x01}, 0, 0, 1},
      {{0x01, 0x80, 0xC2, 0x00, 0x00, 0x00}, 0, 0, 1},
      {{0x01, 0x80, 0xC2, 0x00, 0x00, 0x0E}, 0, 0, 1},
      {{0x01, 0x80, 0xC2, 0x00, 0x00, 0x10}, 0, 0, 0},
      {{0x00, 0x00, 0x0C, 0x12, 0x34, 0x56}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HL(ETHER_ISNULL)(c.mac), c.null);
    EXPECT_EQ(HL(ETHER_ISUNKNOWN)(c.mac), c.unknown);
    EXPECT_EQ(HL(ETHER_IS_RESERVED)(c.mac), c.reserved) << int(c.mac[5]);
    EXPECT_EQ(HL(ETHER_ISEQUAL)(c.mac, c.mac), 1);
  }
  const BYTE a[6] = {1, 2, 3, 4, 5, 6}, b[6] = {1, 2, 3, 4, 5, 7};
  EXPECT_EQ(HL(ETHER_ISEQUAL)(a, b), 0);
}

TEST_F(HandyLibTest, EthertoaWritesUpperCasePairs) {
  const BYTE mac[6] = {0x00, 0x00, 0x0c, 0xab, 0xcd, 0xef};
  char out[HANDYLIB_ETHER_TEXT + 2];
  std::memset(out, '#', sizeof out);
  LPSTR last = HL(ETHERTOA)(mac, out);
  EXPECT_STREQ(out, "00-00-0C-AB-CD-EF");
  EXPECT_EQ(*last, 'F');
  EXPECT_EQ(out[18], '#');
}

TEST_F(HandyLibTest, CheckEtherAddrComplainsInABox) {
  EXPECT_EQ(HL(CHECK_ETHER_ADDR)("00-00-0c-12-34-56"), 1);
  EXPECT_TRUE(win::msgbox_records().empty());
  EXPECT_EQ(HL(CHECK_ETHER_ADDR)("nonsense"), 0);
  auto boxes = win::msgbox_records();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Invalid Ethernet Address");
  EXPECT_EQ(boxes[0].caption, "Find Source Address");
}

TEST_F(HandyLibTest, NumberReaders) {
  EXPECT_EQ(HL(ATOI_FAR)("  \t-123x"), -123);
  EXPECT_EQ(HL(ATOI_FAR)("+42"), 42);
  EXPECT_EQ(HL(ATOI_FAR)("abc"), 0);
  EXPECT_EQ(HL(ATOI_FAR)("40000"), static_cast<int16_t>(40000));  // wraps
  EXPECT_EQ(HL(ATOL_FAR)(" 2147483647"), 2147483647);
  EXPECT_EQ(HL(ATOL_FAR)("-2000000000"), -2000000000);
  EXPECT_EQ(HL(ATOX_FAR)("aF3g"), 0xAF3);
  EXPECT_EQ(HL(ATOX_FAR)(" 12"), 0);
  EXPECT_EQ(HL(ATOLX_FAR)("DEADbeef"), 0xDEADBEEFu);
  EXPECT_EQ(HL(ISNUM)(""), 1);
  EXPECT_EQ(HL(ISNUM)("0123"), 1);
  EXPECT_EQ(HL(ISNUM)("12a"), 0);
  EXPECT_EQ(HL(ISXNUM)("12aF"), 1);
  EXPECT_EQ(HL(ISXNUM)("12g"), 0);
  EXPECT_EQ(HL(ISXNUM)(""), 1);
}

TEST_F(HandyLibTest, NumberWriters) {
  char out[8];
  EXPECT_STREQ(HL(XTOA_FAR)(0xaf, out), "00AF");
  EXPECT_STREQ(HL(XTOA_FAR)(0xBEEF, out), "BEEF");
  struct Case {
    int16_t value, width;
    const char* text;
  };
  const Case cases[] = {{42, 4, "0042"}, {42, 7, "00042"}, {12345, 3, "345"}, {7, 1, "7"}, {7, 0, ""}, {0, 2, "00"}};
  for (const Case& c : cases) EXPECT_STREQ(HL(ITOA_FAR)(c.value, out, c.width), c.text) << c.value << "/" << c.width;
}

TEST_F(HandyLibTest, StrnicmpFoldsLettersOnly) {
  struct Case {
    const char* a;
    const char* b;
    WORD n;
    int sign;
  };
  const Case cases[] = {
      {"Hello", "hELLO", 5, 0}, {"abc", "abd", 3, -1}, {"abc", "abd", 2, 0}, {"abc", "ab", 5, 1},
      {"@", "`", 1, -1},        {"[", "{", 1, -1},     {"1", "Q", 1, -1},    {"", "", 4, 0},
      {"ZZ", "zz", 2, 0},
  };
  for (const Case& c : cases) {
    const int16_t r = HL(STRNICMP_FAR)(c.a, c.b, c.n);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST_F(HandyLibTest, FarStringFunctionsBehaveAsTheStandardOnes) {
  char buf[32] = "";
  HL(STRCPY_FAR)(buf, "abc");
  HL(STRCAT_FAR)(buf, "def");
  HL(STRNCAT_FAR)(buf, "ghijk", 2);
  EXPECT_STREQ(buf, "abcdefgh");
  EXPECT_EQ(HL(STRLEN_FAR)(buf), 8);
  EXPECT_LT(HL(STRCMP_FAR)("abc", "abd"), 0);
  EXPECT_EQ(HL(STRNCMP_FAR)("abc", "abd", 2), 0);
  HL(MEMSET_FAR)(buf, 'x', 3);
  EXPECT_EQ(std::string(buf), "xxxdefgh");
  HL(MEMCPY_FAR)(buf, "AB", 2);
  EXPECT_EQ(HL(MEMCMP_FAR)(buf, "ABxd", 4), 0);
  HL(STRNCPY_FAR)(buf, "zz", 5);
  EXPECT_STREQ(buf, "zz");
}

TEST_F(HandyLibTest, FormatOidJoinsAtMost48SubIdentifiers) {
  const DWORD sys_descr[9] = {1, 3, 6, 1, 2, 1, 1, 1, 0};
  char out[HANDYLIB_OID_TEXT];
  EXPECT_STREQ(HL(FORMAT_OID)(sys_descr, out, 8), "1.3.6.1.2.1.1.1.0");
  EXPECT_STREQ(HL(FORMAT_OID)(sys_descr, out, 0), "1");
  EXPECT_STREQ(HL(FORMAT_OID)(sys_descr, out, -1), "");
  std::vector<DWORD> many(64, 4294967295u);
  // Exactly the documented room: the sanitizer build sees any write past it.
  std::vector<char> room(HANDYLIB_OID_TEXT, '#');
  HL(FORMAT_OID)(many.data(), room.data(), 60);
  const std::string text(room.data(), strnlen(room.data(), room.size()));
  EXPECT_EQ(std::count(text.begin(), text.end(), '.'), 47);
  EXPECT_EQ(text.size(), 48u * 10 + 47);
}

// A value record as SNMPIF hands it: a 16-bit length, then the bytes.
std::vector<BYTE> value_record(const std::vector<BYTE>& bytes) {
  std::vector<BYTE> r(2 + bytes.size() + 4, 0);
  r[0] = static_cast<BYTE>(bytes.size() & 0xFF);
  r[1] = static_cast<BYTE>(bytes.size() >> 8);
  std::copy(bytes.begin(), bytes.end(), r.begin() + 2);
  return r;
}

TEST_F(HandyLibTest, ConvertDataByKind) {
  char out[HANDYLIB_CONVERTDATA_OUT + 8];
  std::vector<BYTE> long_text(100, 'a');
  long_text[0] = 'S';
  EXPECT_EQ(std::string(HL(CONVERTDATA)(1, value_record(long_text).data(), out)), "S" + std::string(78, 'a'));
  EXPECT_STREQ(HL(CONVERTDATA)(1, value_record({}).data(), out), "");
  const BYTE counter[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
  EXPECT_STREQ(HL(CONVERTDATA)(2, counter, out), "4294967295");
  EXPECT_STREQ(HL(CONVERTDATA)(3, value_record({10, 1, 2, 3}).data(), out), "10.1.2.3");
  EXPECT_STREQ(HL(CONVERTDATA)(3, value_record({}).data(), out), "");
  std::strcpy(out, "keep");
  HL(CONVERTDATA)(9, value_record({1}).data(), out);
  EXPECT_STREQ(out, "keep");
  std::memset(out, '#', sizeof out);
  HL(CONVERTDATA)(4, value_record({'r', 'a', 'w'}).data(), out);
  EXPECT_EQ(std::string(out, 4), "raw#");
}

TEST_F(HandyLibTest, ConvertDataNeverWritesPastItsBound) {
  std::vector<BYTE> bytes(1000, 255);
  std::vector<char> out(HANDYLIB_CONVERTDATA_OUT + 64, '#');
  HL(CONVERTDATA)(3, value_record(bytes).data(), out.data());
  EXPECT_LT(std::strlen(out.data()), static_cast<size_t>(HANDYLIB_CONVERTDATA_OUT));
  std::fill(out.begin(), out.end(), '#');
  HL(CONVERTDATA)(4, value_record(bytes).data(), out.data());
  EXPECT_EQ(out[HANDYLIB_CONVERTDATA_OUT], '#');
}

TEST_F(HandyLibTest, LoadRatios) {
  struct Case {
    DWORD a, b;
    WORD load;
  };
  // ETHER_LOAD_PERDECAMILLE: count x 200 / (interval x 25), saturating instead of overflowing.
  const Case loads[] = {{1000, 100, 80},          {0, 100, 0},          {1000, 0, 0},
                        {1000, 0x10000, 0},       {100000000, 3000, 0xFFFF},
                        {5000000, 5000, 8000},    {1000, 0x10064, 80}};
  for (const Case& c : loads) EXPECT_EQ(HL(ETHER_LOAD_PERDECAMILLE)(c.a, c.b), c.load) << c.a << "/" << c.b;
  const Case shares[] = {{300, 100, 2500}, {0, 100, 0}, {100, 0, 0}, {0x8000, 0x8000, 0}};
  for (const Case& c : shares) EXPECT_EQ(HL(ETHER_PERDECAMILLE)(c.a, c.b), c.load) << c.a << "/" << c.b;
}

}  // namespace

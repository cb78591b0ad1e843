// IPPATHS: route.tbl's line kinds, the tables built from it, address classes and subnets, and what
// ARP learns into the routing table.
#include <cstring>

#include "ippaths/ippaths.h"
#include "net_session.h"
#include "routeline.h"

namespace {

using net_test::StackSession;

constexpr DWORD ip(int a, int b, int c, int d) { return DWORD(a) << 24 | DWORD(b) << 16 | DWORD(c) << 8 | DWORD(d); }

// ---- The line reader, with converters that accept what the test means ---------------------------

std::optional<uint32_t> test_ip(const std::string& t) {
  // Exact matches stand in for real parsing, so a row of the table below succeeds only if the
  // reader cut the field at the right characters. A stray blank or ";" in it would give nullopt.
  if (t == "130.1.5.1") return ip(130, 1, 5, 1);
  if (t == "255.255.255.0") return ip(255, 255, 255, 0);
  return std::nullopt;
}
std::optional<std::array<uint8_t, 6>> test_station(const std::string& t) {
  if (t == "AA") return std::array<uint8_t, 6>{0xAA, 0, 0, 0, 0, 1};
  return std::nullopt;
}

TEST(RouteLine, KindsAndFields) {
  using K = ippaths::RouteLine::Kind;
  struct Case {
    const char* line;
    K kind;
    const char* key;
  };
  const Case cases[] = {
      {"130.1.5.1 AA", K::Record, ""},
      {"  \t130.1.5.1\tAA  boot", K::Record, "boot"},
      {"130.1.5.1 AA boot;comment", K::Record, "boot"},
      {"130.1.5.1 AA ;comment", K::Record, ""},
      {"130.1.5.1 AA abcdefghijkl", K::Record, "abcdefghij"},
      {"130.1.5.1 AA ", K::Other, ""},   // blanks after the second field and nothing else
      {"130.1.5.1", K::Other, ""},
      {"130.1.5.9 AA", K::Other, ""},    // address does not convert
      {"130.1.5.1 BB", K::Other, ""},
      {"# 255.255.255.0", K::Mask, ""},
      {"#255.255.255.0", K::Mask, ""},
      {"# 255.255.0", K::BadMask, ""},
      {"RARP", K::RarpSection, ""},
      {" RARP", K::Other, ""},
      {"; a comment", K::Other, ""},
      {"", K::Other, ""},
      {"xyz 1 2", K::Other, ""},
  };
  for (const auto& c : cases) {
    // Kind and key are compared for each row; a refused line must also leave the key empty.
    const auto r = ippaths::read_route_line(c.line, ippaths::AddressText{test_ip, test_station});
    EXPECT_EQ(r.kind, c.kind) << c.line;
    EXPECT_EQ(r.key, c.key) << c.line;
  }
}

// ---- The module in a session ---------------------------------------------------------------------

class Ippaths : public ::testing::Test {
 protected:
  // IPPATHS is loaded here but not started, so that each test can write its own local address and
  // route.tbl before it calls startup().
  void SetUp() override {
    ASSERT_TRUE(s.started());
    ASSERT_GE(s.load("IPPATHS"), 32);
  }
  void route_tbl(const std::string& text) { net_test::write_host_file(s.host("c/ov/data/route.tbl"), text); }
  void local_ip(const char* text) { WritePrivateProfileString("OpenView", "ip_address", text, "C:\\OV\\OVWIN.INI"); }
  template <typename F>
  F p(const char* name) {
    return s.proc<F>("IPPATHS", name);
  }
  int16_t startup() { return p<decltype(&IPPATHS_STARTUP_NOTIFY)>("IPPATHS_STARTUP_NOTIFY")(0); }
  int16_t create() { return p<decltype(&CREATE_ROUTE_TABLE)>("CREATE_ROUTE_TABLE")(); }
  // The return value tells a found entry from a missing one; a found entry may still hold a
  // station of zeros, as after IPPATHS_INIT_ENTRY.
  std::optional<std::array<BYTE, 6>> gate(DWORD a) {
    std::array<BYTE, 6> m{};
    if (!p<decltype(&GET_GATE_ADDRESS)>("GET_GATE_ADDRESS")(a, m.data())) return std::nullopt;
    return m;
  }
  WORD routes() { return p<decltype(&IPPATHS_ROUTE_COUNT)>("IPPATHS_ROUTE_COUNT")(); }

  StackSession s{net_test::Build::Card3c503};
};

TEST_F(Ippaths, AddressClasses) {
  auto net = p<decltype(&IP_NET_ADDRESS)>("IP_NET_ADDRESS");
  // The first octet sets the class: below 128 one octet is kept, from 128 to 191 two, from 192
  // three. 127 and 191 test the upper edges of the first two ranges.
  EXPECT_EQ(net(ip(10, 1, 2, 3)), ip(10, 0, 0, 0));
  EXPECT_EQ(net(ip(127, 255, 2, 3)), ip(127, 0, 0, 0));
  EXPECT_EQ(net(ip(130, 1, 2, 3)), ip(130, 1, 0, 0));
  EXPECT_EQ(net(ip(191, 1, 2, 3)), ip(191, 1, 0, 0));
  EXPECT_EQ(net(ip(200, 1, 2, 3)), ip(200, 1, 2, 0));
  // 230 lies above the class-C range and still keeps three octets.
  EXPECT_EQ(net(ip(230, 1, 2, 3)), ip(230, 1, 2, 0));
}

TEST_F(Ippaths, SubnetsFollowTheMaskOnlyInsideTheLocalNetwork) {
  local_ip("130.1.2.3");
  route_tbl("# 255.255.255.0\n130.1.2.9 02-00-00-00-00-09\n");
  ASSERT_EQ(startup(), 1);
  auto sublocal = p<decltype(&IS_SUBLOCAL_IP)>("IS_SUBLOCAL_IP");
  auto netlocal = p<decltype(&IS_NETLOCAL_IP)>("IS_NETLOCAL_IP");
  auto subnet = p<decltype(&IP_SUBNET_ADDRESS)>("IP_SUBNET_ADDRESS");
  EXPECT_TRUE(sublocal(ip(130, 1, 2, 77)));
  EXPECT_FALSE(sublocal(ip(130, 1, 3, 5)));
  EXPECT_TRUE(netlocal(ip(130, 1, 3, 5)));
  EXPECT_EQ(subnet(ip(130, 1, 3, 5)), ip(130, 1, 3, 0));
  EXPECT_EQ(subnet(ip(140, 1, 3, 5)), ip(140, 1, 0, 0)) << "outside the local network: its class";
  // Destroying the table drops the mask with it, so the same address that was outside the subnet
  // now counts as local.
  p<decltype(&DESTROY_ROUTE_TABLE)>("DESTROY_ROUTE_TABLE")();
  EXPECT_TRUE(sublocal(ip(130, 1, 3, 5))) << "without a mask the whole class-B network is local";
}

TEST_F(Ippaths, ALineOverTheLimitIsReadAsLinesOf1024WithoutLosingACharacter) {
  local_ip("140.1.2.3");
  // A comment of 1024 characters runs straight into a record; then a record of its own line.
  route_tbl("# 255.255.255.0\n" + std::string(1024, ';') + "130.1.2.9 02-00-00-00-00-09\n" +
            "131.1.2.9 02-00-00-00-00-0A\n");
  ASSERT_EQ(startup(), 1);
  EXPECT_EQ(gate(ip(130, 1, 2, 9)), (std::array<BYTE, 6>{2, 0, 0, 0, 0, 9})) << "the second piece, whole";
  EXPECT_FALSE(gate(ip(30, 1, 2, 9))) << "no character lost between the pieces";
  EXPECT_EQ(gate(ip(131, 1, 2, 9)), (std::array<BYTE, 6>{2, 0, 0, 0, 0, 0x0A})) << "the next line";
}

TEST_F(Ippaths, AMissingRouteTableFailsTheStartUpWithBothBoxes) {
  std::remove(s.host("c/ov/data/route.tbl").c_str());
  EXPECT_EQ(startup(), 0);
  // The table builder reports the file it could not open first, then the start-up reports its own
  // failure.
  const auto b = net_test::boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0], "IP Routing Table|Can't open file:\nc:\\ov\\data\\route.tbl");
  EXPECT_EQ(b[1], "Terminal Application Error|Error in the IPPATHS DLL creating the routing table.");
}

TEST_F(Ippaths, TheFreshRootsRouteTableStartsAndBuildsNothing) {
  EXPECT_EQ(startup(), 1);
  EXPECT_TRUE(net_test::boxes().empty());
  EXPECT_FALSE(gate(ip(192, 168, 1, 7)));
  // Start-up succeeds with a table file that yields no routes, while a direct call to build the
  // table reports 0.
  EXPECT_EQ(create(), 0) << "tries again";
}

TEST_F(Ippaths, RoutesGoUnderTheirNetworkAndDuplicatesAreRefused) {
  local_ip("192.168.1.1");
  route_tbl("130.1.5.1 02-00-00-00-00-0A\n130.1.9.9 02-00-00-00-00-0B\n10.9.9.9 02-00-00-00-00-0C\n");
  ASSERT_EQ(startup(), 1);
  EXPECT_EQ(routes(), 2);
  const auto b = net_test::boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], "IP Routing Table|Duplicate Record IP[130.1.9.9], Ether[02-00-00-00-00-0B] Ignored");
  // Any host of the network finds the route, and the station is that of the first record, not of
  // the refused one.
  EXPECT_EQ(gate(ip(130, 1, 200, 1)), (std::array<BYTE, 6>{2, 0, 0, 0, 0, 0x0A}));
  EXPECT_EQ(gate(ip(10, 0, 0, 1)), (std::array<BYTE, 6>{2, 0, 0, 0, 0, 0x0C}));
  EXPECT_FALSE(gate(ip(11, 0, 0, 1)));
}

TEST_F(Ippaths, ClientsGoToBootpAndRarpTables) {
  local_ip("192.168.1.1");
  // The first record has a key of 12 characters, to be cut to 10. The second has network 0, which
  // both client tables refuse. The record after "RARP" belongs to the RARP table alone, and the
  // second "RARP" is reported.
  route_tbl("10.1.2.3 02-00-00-00-00-01 abcdefghijkl\n0.1.2.3 02-00-00-00-00-02 key\nRARP\n"
            "10.1.2.4 02-00-00-00-00-04\nRARP\n");
  ASSERT_EQ(startup(), 1);
  const auto b = net_test::boxes();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0], "RARP Table|Invalid Record IP[0.1.2.3], Ether[02-00-00-00-00-02] Ignored");
  EXPECT_EQ(b[1], "IP Bootp Table|Invalid Record IP[0.1.2.3], Ether[02-00-00-00-00-02] Ignored");
  EXPECT_EQ(b[2], "RARP Table|Duplicate RARP section");
  BYTE ip4[4] = {};
  const BYTE client[6] = {2, 0, 0, 0, 0, 1}, rarp_only[6] = {2, 0, 0, 0, 0, 4};
  EXPECT_EQ(p<decltype(&GET_IP_ADDRESS)>("GET_IP_ADDRESS")(client, ip4), 1);
  // The address comes back as four bytes in network order, highest octet first.
  EXPECT_EQ(0, std::memcmp(ip4, "\x0A\x01\x02\x03", 4));
  EXPECT_EQ(p<decltype(&_GET_RARP_IP_ADDRESS)>("_GET_RARP_IP_ADDRESS")(rarp_only, ip4), 1);
  EXPECT_EQ(p<decltype(&GET_IP_ADDRESS)>("GET_IP_ADDRESS")(rarp_only, ip4), 0);
  char key[10];
  EXPECT_EQ(p<decltype(&GET_KEYNAME)>("GET_KEYNAME")(client, key), 1);
  // Built with an explicit length, since a key of ten characters fills the buffer and leaves no
  // room for a terminator.
  EXPECT_EQ(std::string(key, 10), "abcdefghij");
  EXPECT_FALSE(gate(ip(10, 1, 2, 3))) << "clients are no routes";
}

TEST_F(Ippaths, LearntAddressesUpdateInPlaceAndStayBounded) {
  local_ip("192.168.1.1");
  ASSERT_EQ(startup(), 1);
  auto update = p<decltype(&_ROUTE_TABLE_UPDATE)>("_ROUTE_TABLE_UPDATE");
  auto route = p<decltype(&_GET_SOURCE_ROUTE)>("_GET_SOURCE_ROUTE");
  const BYTE a[6] = {2, 0, 0, 0, 0, 0xA};
  BYTE r[33] = {0x02, 0x80};
  ASSERT_EQ(update(ip(192, 168, 1, 7), a, r), 1);
  EXPECT_EQ(gate(ip(192, 168, 1, 7)), (std::array<BYTE, 6>{2, 0, 0, 0, 0, 0xA}));
  BYTE got[33] = {};
  ASSERT_EQ(route(ip(192, 168, 1, 7), got), 1);
  EXPECT_EQ(got[1], 0x80);
  // The two null arguments act differently: a null station leaves the stored one, a null route
  // overwrites the stored one with zeros.
  ASSERT_EQ(update(ip(192, 168, 1, 7), nullptr, nullptr), 1);
  EXPECT_EQ(gate(ip(192, 168, 1, 7)), (std::array<BYTE, 6>{2, 0, 0, 0, 0, 0xA})) << "a null address keeps the old one";
  ASSERT_EQ(route(ip(192, 168, 1, 7), got), 1);
  EXPECT_EQ(got[1], 0) << "and the route is zeroed";
  // 0 means the entry was found and its station cleared. The entry itself stays, so gate() returns
  // six zero bytes instead of nullopt; an unknown address gives 1.
  EXPECT_EQ(p<decltype(&IPPATHS_INIT_ENTRY)>("IPPATHS_INIT_ENTRY")(ip(192, 168, 1, 7)), 0);
  EXPECT_EQ(gate(ip(192, 168, 1, 7)), (std::array<BYTE, 6>{}));
  EXPECT_EQ(p<decltype(&IPPATHS_INIT_ENTRY)>("IPPATHS_INIT_ENTRY")(ip(192, 168, 1, 8)), 1);

  // The index is spread over the last two octets to make each address distinct: i = 300 gives
  // 10.0.1.44. Going 100 past the limit forces evictions.
  for (int i = 0; i < IPPATHS_MAX_LEARNT + 100; ++i)
    ASSERT_EQ(update(ip(10, 0, i / 256, i % 256), a, nullptr), 1) << i;
  // Every update reports success although the table is full, so the count is what shows the bound.
  EXPECT_EQ(routes(), IPPATHS_MAX_LEARNT);
  EXPECT_FALSE(gate(ip(10, 0, 0, 0)).has_value()) << "the oldest learnt route is evicted";
  EXPECT_TRUE(gate(ip(10, 0, (IPPATHS_MAX_LEARNT + 99) / 256, (IPPATHS_MAX_LEARNT + 99) % 256))) << "the newest stays";
}

TEST_F(Ippaths, LocalAddressNeedsAtLeastFourCharacters) {
  // Three characters are too few for an address, so the local address stays 0 even though the call
  // returns 1.
  local_ip("1.2");
  EXPECT_EQ(p<decltype(&RT_SET_LOCAL_IP)>("RT_SET_LOCAL_IP")(), 1);
  EXPECT_EQ(p<decltype(&IP_LOCAL_ADDRESS)>("IP_LOCAL_ADDRESS")(), 0u);
  local_ip("10.0.0.5");
  // Read without another RT_SET_LOCAL_IP: while the address is still 0, asking for it picks up the
  // new INI entry.
  EXPECT_EQ(p<decltype(&IP_LOCAL_ADDRESS)>("IP_LOCAL_ADDRESS")(), ip(10, 0, 0, 5));
}

TEST_F(Ippaths, BootFileComesFromQrxIni) {
  WritePrivateProfileString("bootp", "abcdefghij", "C:\\BOOT\\IMG.BIN", "QRX.INI");
  char buffer[256];
  auto check = p<decltype(&CHECKFORVALIDFILENAME)>("CHECKFORVALIDFILENAME");
  // Ten characters at most form the key, so the "XYZ" after them does not stop the lookup from
  // finding the entry.
  EXPECT_STREQ(check("abcdefghijXYZ", buffer), "C:\\BOOT\\IMG.BIN");
  // A key with no entry gives a null pointer, not an empty name.
  EXPECT_EQ(check("nokey", buffer), nullptr);
}

}  // namespace

// Tests of the LAN builds' datagram without a session: NetViewNetParams read into the host's address,
// and both forms of the datagram byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "datagram.h"
#include "netbytes.h"

namespace {

using namespace hostbrdg;

// Checks the address parser and the datagram builder as plain functions, with no stack loaded. The
// first test runs parse_host_address over accepted and refused texts; the second builds a datagram
// for each form, puts an alert in and compares the result with bytes spelled out through hex().
TEST(HostAddress, ReadsStationIpAndPortOrRefusesTheText) {
  struct Case {
    const char* text;
    bool valid;
    std::array<BYTE, 6> station;
    DWORD ip;
    WORD port;
  };
  const Case cases[] = {
      {"02-00-5A-00-00-09,10.77.0.1,7777", true, {0x02, 0, 0x5A, 0, 0, 9}, 0x0A4D0001, 7777},
      {"2:0:5a:0:0:9,10.77.0.1,162", true, {0x02, 0, 0x5A, 0, 0, 9}, 0x0A4D0001, 162},
      {"02-00-5A-00-00-09,192.168.1.200,+162", true, {0x02, 0, 0x5A, 0, 0, 9}, 0xC0A801C8, 162},
      {"junk", false, {}, 0, 0},
      {"", false, {}, 0, 0},
      {"1-2-3-4-5,1", false, {}, 0, 0},
      {"02-00-5A-00-00-09,10.77.0.1", false, {}, 0, 0},
      {"02-00-5A-00-00,10.77.0.1,7777", false, {}, 0, 0},
      {"02-00-5A-00-00-09-01,10.77.0.1,7777", false, {}, 0, 0},
      {"02-00-5A-00-00-XY,10.77.0.1,7777", false, {}, 0, 0},
      {"02-00-5A-00-00-123,10.77.0.1,7777", false, {}, 0, 0},
  };
  for (const auto& c : cases) {
    const auto host = parse_host_address(c.text);
    ASSERT_EQ(host.has_value(), c.valid) << c.text;
    // A refused text leaves no address to dereference.
    if (!host) continue;
    EXPECT_EQ(host->station, c.station) << c.text;
    EXPECT_EQ(host->ip, c.ip) << c.text;
    EXPECT_EQ(host->port, c.port) << c.text;
  }
}

// Reads digit pairs and skips spaces between them; a space inside a pair would break the reading.
std::vector<BYTE> hex(const char* text) {
  std::vector<BYTE> out;
  for (const char* p = text; p[0] && p[1];) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    out.push_back(static_cast<BYTE>(std::stoi(std::string(p, 2), nullptr, 16)));
    p += 2;
  }
  return out;
}

TEST(Datagram, BothFormsByteForByte) {
  const HostAddress host{{0x02, 0x00, 0x5A, 0x00, 0x00, 0x09}, 0x0A4D0001, 162};
  const std::array<BYTE, 6> source = {0x02, 0x00, 0xB8, 0x00, 0x00, 0x01};
  // The values 0 to 197 are distinct, so a shifted or swapped byte shows.
  std::vector<BYTE> alert_bytes(198);
  for (size_t i = 0; i < alert_bytes.size(); ++i) alert_bytes[i] = static_cast<BYTE>(i);
  const std::vector<BYTE>& alert = alert_bytes;
  // IPv4: total 244, id 0, DF, TTL 30, UDP, checksum, 10.77.0.2 -> 10.77.0.1; UDP 162 -> 162, length 224.
  const std::vector<BYTE> ip_udp = hex("4500 00F4 0000 4000 1E11 475D 0A4D0002 0A4D0001 00A2 00A2 00E0 0000");
  const std::vector<BYTE> mark = hex("484F535442524447 00");
  struct Case {
    Form form;
    std::vector<BYTE> link;
    size_t length;
  };
  // 244 bytes of IP (20 header, 8 UDP, 9 mark, 198 alert, 9 mark) follow a link header of 14 or
  // 20.
  const Case cases[] = {
      {Form::Ethernet, hex("02005A000009 0200B8000001 0800"), 258},
      {Form::TokenRing, hex("02005A000009 0200B8000001 AAAA03000000 0800"), 264},
  };
  for (const auto& c : cases) {
    Datagram d = build_datagram(host, source, 0x0A4D0002, c.form);
    put_alert(d, alert.data());
    std::vector<BYTE> expected = c.link;
    for (const std::vector<BYTE>* part : {&ip_udp, &mark, &alert, &mark})
      expected.insert(expected.end(), part->begin(), part->end());
    ASSERT_EQ(expected.size(), c.length);
    EXPECT_EQ(std::vector<BYTE>(d.bytes.begin(), d.bytes.begin() + d.length), expected)
        << (c.form == Form::Ethernet ? "Ethernet" : "token ring");
    // Summed with its own checksum field, a correct header gives 0.
    EXPECT_EQ(netbytes::internet_checksum({&d.bytes[c.link.size()], 20}), 0);
  }
}

}  // namespace

// The LAN builds' datagram: the settings text read into the host's address, and the frame built once
// per set-up around the alert record.
#include "datagram.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "netbytes.h"

namespace hostbrdg {

namespace {

// Splits the settings text at its commas, with parse_station able to reject it and parse_dotted
// not, then lays out a frame whose headers stay fixed while records change. build_datagram notes
// in alert_at where the record belongs, and put_alert writes there. A default Datagram has
// alert_at 0, so put_alert would overwrite its headers.
constexpr char MARK[9] = {'H', 'O', 'S', 'T', 'B', 'R', 'D', 'G', 0};
constexpr BYTE TOKEN_RING_SNAP[8] = {0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00};
// 20 bytes of IP header plus UDP_LENGTH, which is 8 of header, 9 of mark, 198 of record and 9 of
// mark.
constexpr WORD IP_TOTAL = 244;
constexpr WORD UDP_LENGTH = 224;

bool parse_station(const std::string& text, std::array<BYTE, 6>* out) {
  size_t at = 0;
  for (int i = 0; i < 6; ++i) {
    while (at < text.size() && text[at] == ' ') ++at;
    size_t digits = 0;
    unsigned value = 0;
    // At most two digits a number: "2-0-4C" is accepted, but a third digit fails the check that
    // follows.
    while (at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])) && digits < 2) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
      value = value << 4 | static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
      ++at;
      ++digits;
    }
    if (digits == 0) return false;
    (*out)[i] = static_cast<BYTE>(value);
    while (at < text.size() && text[at] == ' ') ++at;
    if (i < 5) {
      if (at >= text.size() || (text[at] != '-' && text[at] != ':')) return false;
      ++at;
    }
  }
  return at == text.size();
}

}  // namespace

DWORD parse_dotted(const char* text) {
  DWORD ip = 0;
  const char* p = text;
  for (int i = 0; i < 4; ++i) {
    // strtoul moves p to where it stopped; without digits p stays and the part is 0. "10.1" gives
    // 0x0A010000, and 256 wraps to 0.
    const unsigned long part = std::strtoul(p, const_cast<char**>(&p), 10);
    ip = ip << 8 | (part & 0xFF);
    if (*p == '.') ++p;
  }
  return ip;
}

std::optional<HostAddress> parse_host_address(const char* text) {
  const std::string s = text ? text : "";
  const size_t first = s.find(',');
  const size_t second = first == std::string::npos ? std::string::npos : s.find(',', first + 1);
  if (s.size() < 10 || second == std::string::npos) return std::nullopt;
  HostAddress host;
  if (!parse_station(s.substr(0, first), &host.station)) return std::nullopt;
  host.ip = parse_dotted(s.substr(first + 1, second - first - 1).c_str());
  host.port = static_cast<WORD>(std::atoi(s.c_str() + second + 1));
  return host;
}

Datagram build_datagram(const HostAddress& host, const std::array<BYTE, 6>& source, DWORD source_ip, Form form) {
  Datagram d;
  BYTE* f = d.bytes.data();
  std::memcpy(f, host.station.data(), 6);
  std::memcpy(f + 6, source.data(), 6);
  WORD ip_at = 14;
  if (form == Form::TokenRing) {
    std::memcpy(f + 12, TOKEN_RING_SNAP, sizeof TOKEN_RING_SNAP);
    ip_at = 20;
  } else {
    f[12] = 0x08;
    f[13] = 0x00;
  }
  BYTE* ip = f + ip_at;
  ip[0] = 0x45;
  netbytes::put_be16(ip + 2, IP_TOTAL);
  ip[6] = 0x40;
  ip[8] = TIME_TO_LIVE;
  ip[9] = 17;
  netbytes::put_be32(ip + 12, source_ip);
  netbytes::put_be32(ip + 16, host.ip);
  // Comes after the other header fields, with its own two bytes still zero. The UDP checksum stays
  // zero, meaning none in IPv4, so a new record needs no recomputing.
  netbytes::put_be16(ip + 10, netbytes::internet_checksum({ip, 20}));
  BYTE* udp = ip + 20;
  netbytes::put_be16(udp, host.port);
  netbytes::put_be16(udp + 2, host.port);
  netbytes::put_be16(udp + 4, UDP_LENGTH);
  std::memcpy(udp + 8, MARK, sizeof MARK);
  // Ethernet: 14 + 28 + 9 = 51, length 258. Token ring: 20 + 28 + 9 = 57, length 264.
  d.alert_at = static_cast<WORD>(ip_at + 28 + sizeof MARK);
  std::memcpy(f + d.alert_at + 198, MARK, sizeof MARK);
  d.length = static_cast<WORD>(d.alert_at + 198 + sizeof MARK);
  return d;
}

void put_alert(Datagram& datagram, const BYTE* record) { std::memcpy(&datagram.bytes[datagram.alert_at], record, 198); }

}  // namespace hostbrdg

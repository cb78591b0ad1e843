// The LAN builds' alert datagram: the host's address from NetViewNetParams, and the fixed frame
// (Ethernet II, or LLC/SNAP for the token-ring form, IPv4, UDP, two "HOSTBRDG" marks) into which
// each alert record is copied.
#pragma once

#include <array>
#include <optional>

#include <windows.h>

namespace hostbrdg {

constexpr WORD ETHERNET_DATAGRAM = 258;
constexpr WORD TOKEN_RING_DATAGRAM = 264;
constexpr BYTE TIME_TO_LIVE = 30;

struct HostAddress {
  std::array<BYTE, 6> station{};
  DWORD ip = 0;  // host form
  WORD port = 0;
};

// "station,ip,port": six hexadecimal numbers separated by '-' or ':', the IP in dotted decimal, the
// port in decimal with an optional sign. nullopt when the text is shorter than 10 characters, has
// fewer than two commas or no six address numbers.
std::optional<HostAddress> parse_host_address(const char* text);
// Four decimal numbers separated by '.', read as far as they go (missing ones are 0).
DWORD parse_dotted(const char* text);

enum class Form { Ethernet, TokenRing };

struct Datagram {
  std::array<BYTE, TOKEN_RING_DATAGRAM> bytes{};
  WORD length = 0;
  WORD alert_at = 0;
};
Datagram build_datagram(const HostAddress& host, const std::array<BYTE, 6>& source, DWORD source_ip, Form form);
// Copies the 198 bytes of an alert record into the datagram.
void put_alert(Datagram& datagram, const BYTE* record);

}  // namespace hostbrdg

// The LAN builds' gateway (token ring and Ethernet): each call sets the datagram up from the settings
// again, so that a setting fixed while the platform runs takes effect at the next alert; the settings
// box shows once until a set-up succeeds.
#include "gateway.h"

#include <cstdlib>
#include <string>

#include "datagram.h"
#include "framebuf/framebuf.h"
#include "nicdrv/nicdrv.h"
#include "settings.h"

namespace hostbrdg {

namespace {

constexpr BYTE TOKEN_RING_MARK = 0xB8;  // third byte of a station address on the token-ring adapter

struct LanState {
  Datagram datagram;
  WORD adapter_id = 0;
  bool box_shown = false;
};
LanState g_lan;

WORD parse_hex(const std::string& text) { return static_cast<WORD>(std::strtoul(text.c_str(), nullptr, 16)); }

bool set_up(bool token_ring_build) {
  const std::string params = platform_string("NetViewNetParams", "junk", 119);
  const auto host = parse_host_address(params.c_str());
  if (!host) {
    if (!g_lan.box_shown) {
      const std::string text = "Error reading settings in the " + platform_ini_name() +
                               " file.\nFix the 'NetViewNetParams' settings\nand restart QUORVEL\\Windows.";
      MessageBox(GetFocus(), text.c_str(), "NetView Gateway Error!", MB_OK | MB_ICONEXCLAMATION);
      g_lan.box_shown = true;
    }
    return false;
  }
  g_lan.box_shown = false;
  g_lan.adapter_id = parse_hex(platform_string("ether_base", "300", 31));
  std::array<BYTE, 6> station{};
  _GET_ADAPTER_ADDRESS(g_lan.adapter_id, station.data());
  const DWORD source_ip = parse_dotted(platform_string("ip_address", "1.1.1.1", 31).c_str());
  const Form form = token_ring_build && station[2] == TOKEN_RING_MARK ? Form::TokenRing : Form::Ethernet;
  g_lan.datagram = build_datagram(*host, station, source_ip, form);
  return true;
}

}  // namespace

void lan_reset() { g_lan = LanState{}; }

int16_t lan_call(bool token_ring_build, int16_t code, BYTE* record) {
  switch (code) {
    case HOSTBRDG_SETUP:
      return set_up(token_ring_build) ? 0 : HOSTBRDG_FAILED;
    case HOSTBRDG_SEND:
      if (!set_up(token_ring_build) || !record) return HOSTBRDG_FAILED;
      put_alert(g_lan.datagram, record);
      return _SENDPACKET(g_lan.adapter_id, g_lan.datagram.bytes.data(), g_lan.datagram.length) == 0 ? 0
                                                                                                   : HOSTBRDG_FAILED;
    default:
      return 0;
  }
}

}  // namespace hostbrdg

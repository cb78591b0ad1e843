// NICDRV's settings and boxes, shared by the programmed-I/O and packet-driver builds.
#include "settings.h"

#include <cstdlib>
#include <strings.h>

#include "hextext.h"

namespace nicdrv {

std::optional<std::string> platform_ini() {
  char path[260] = {};
  GetProfileString("OpenView", "ovinistring", "", path, sizeof path);
  if (!path[0]) return std::nullopt;
  return std::string(path);
}

WORD parse_hex(const char* text) { return netbytes::parse_hex_word(text); }

std::optional<AdapterSettings> read_adapter_settings() {
  const auto ini = platform_ini();
  if (!ini) return std::nullopt;
  AdapterSettings s;
  s.channel = static_cast<int16_t>(GetPrivateProfileInt("OpenView", "ether_channel", 1, ini->c_str()));
  s.irq = static_cast<int16_t>(GetPrivateProfileInt("OpenView", "ether_level", 1, ini->c_str()));
  char text[32] = {};
  GetPrivateProfileString("OpenView", "ether_trans", "DIX", text, sizeof text, ini->c_str());
  s.bnc = strncasecmp(text, "BNC", 3) == 0;
  GetPrivateProfileString("OpenView", "ether_base", "300", text, sizeof text, ini->c_str());
  s.base = parse_hex(text);
  return s;
}

void show_box(HWND owner, const char* text) {
  MessageBox(owner, text, BOX_CAPTION, MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
}

}  // namespace nicdrv

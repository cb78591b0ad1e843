// Stand-in PC: the machine settings of a session (machine.ini [nic]) as values, read through a key
// look-up so that this part needs no INI reader of its own: kind (3c503 | pktdrv), mac, base, irq,
// int, class (pktdrv: 1 DIX or 3 IEEE 802.5) and wire (segment:NAME | tap:DEVICE).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pc/nic3c503.h"

namespace pc {

struct NicSettings {
  enum class Kind { Card3c503, PacketDriver };
  enum class Wire { Segment, Tap };
  Kind kind = Kind::Card3c503;
  MacAddress mac = {0x02, 0x00, 0x4C, 0x00, 0x00, 0x01};
  uint16_t base = 0x300;
  int irq = 3;
  uint8_t software_interrupt = 0x60;
  uint8_t if_class = 1;
  Wire wire = Wire::Segment;
  std::string wire_name = "lan0";
};

struct NicSettingsRead {
  NicSettings settings;              // defaults where a key is missing or bad
  std::vector<std::string> problems; // one line per key that could not be used
};

// get(key) answers the key's text, or nullopt when the key is missing.
NicSettingsRead read_nic_settings(const std::function<std::optional<std::string>(const std::string& key)>& get);

}  // namespace pc

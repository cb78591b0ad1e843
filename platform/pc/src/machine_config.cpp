// Stand-in PC: reading machine.ini [nic] into NicSettings (see machine_config.h).
#include "pc/machine_config.h"

#include <cctype>
#include <cstdlib>

#include "wire/frame.h"

namespace pc {

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// "300", "0x300", "300h": hexadecimal, as the platform INI writes I/O bases.
std::optional<long> hex(const std::string& text) {
  std::string t = lower(trim(text));
  if (t.starts_with("0x")) t = t.substr(2);
  if (!t.empty() && t.back() == 'h') t.pop_back();
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 16);
  if (*end != '\0') return std::nullopt;
  return v;
}

std::optional<long> decimal(const std::string& text) {
  const std::string t = trim(text);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  if (*end != '\0') return std::nullopt;
  return v;
}

}  // namespace

NicSettingsRead read_nic_settings(const std::function<std::optional<std::string>(const std::string&)>& get) {
  NicSettingsRead out;
  NicSettings& s = out.settings;
  auto problem = [&out](const std::string& key, const std::string& value, const char* why) {
    out.problems.push_back("[nic] " + key + "=" + value + ": " + why);
  };
  if (auto v = get("kind")) {
    const std::string k = lower(trim(*v));
    if (k == "3c503")
      s.kind = NicSettings::Kind::Card3c503;
    else if (k == "pktdrv")
      s.kind = NicSettings::Kind::PacketDriver;
    else
      problem("kind", *v, "not 3c503 or pktdrv");
  }
  if (auto v = get("mac")) {
    if (auto mac = wire::parse_mac(trim(*v)))
      s.mac = *mac;
    else
      problem("mac", *v, "not six hexadecimal bytes");
  }
  if (auto v = get("base")) {
    auto b = hex(*v);
    if (b && el2::base_config_bit(static_cast<uint16_t>(*b)) != 0)
      s.base = static_cast<uint16_t>(*b);
    else
      problem("base", *v, "not one of the 3C503's jumpered bases");
  }
  if (auto v = get("irq")) {
    auto irq = decimal(*v);
    if (irq && *irq >= 0 && *irq <= 7)
      s.irq = static_cast<int>(*irq);
    else
      problem("irq", *v, "not a master 8259 line (0..7)");
  }
  if (auto v = get("int")) {
    auto n = hex(*v);
    if (n && *n >= 0x60 && *n <= 0x80)
      s.software_interrupt = static_cast<uint8_t>(*n);
    else
      problem("int", *v, "not a packet-driver interrupt (0x60..0x80)");
  }
  if (auto v = get("class")) {
    auto c = decimal(*v);
    if (c && (*c == 1 || *c == 3))
      s.if_class = static_cast<uint8_t>(*c);
    else
      problem("class", *v, "not 1 (DIX) or 3 (IEEE 802.5)");
  }
  if (auto v = get("wire")) {
    const std::string w = trim(*v);
    const auto colon = w.find(':');
    const std::string kind = lower(w.substr(0, colon));
    const std::string name = colon == std::string::npos ? std::string() : w.substr(colon + 1);
    if (kind == "segment" && !name.empty()) {
      s.wire = NicSettings::Wire::Segment;
      s.wire_name = name;
    } else if (kind == "tap" && !name.empty()) {
      s.wire = NicSettings::Wire::Tap;
      s.wire_name = name;
    } else {
      problem("wire", *v, "not segment:NAME or tap:DEVICE");
    }
  }
  return out;
}

}  // namespace pc

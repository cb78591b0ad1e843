// Value texts of the MIB windows.
#include "texts.h"

#include <cstdio>

namespace mib2win {

namespace {
// Formats raw MIB values as text and maps enumerated values to ids. The id functions share
// in_range, which adds the value to a base and gives the fall-back outside low..high. The base is
// the id of value 0, so tcpState 11 gives 960 + 11 = 971. Nothing here keeps state.
uint16_t in_range(int32_t v, int32_t low, int32_t high, uint16_t base, uint16_t fallback) {
  return v >= low && v <= high ? static_cast<uint16_t>(base + v) : fallback;
}
}  // namespace

std::string uptime_text(uint32_t ticks) {
  // 24 * 60 * 60 * 100 hundredths make a day.
  const uint32_t day = 8640000, rest = ticks % day;
  char text[48];
  std::snprintf(text, sizeof text, "%u days %02u:%02u:%02u.%02u", ticks / day, rest / 360000, rest / 6000 % 60,
                rest / 100 % 60, rest % 100);
  return text;
}

std::string services_text(uint32_t services, const std::string (&layers)[7]) {
  std::string out;
  for (int bit = 0; bit < 7; ++bit)
    if (services & (1u << bit)) out += layers[bit] + ", ";
  // The text ends in ", ", so the comma is at size - 2.
  if (!out.empty()) out.replace(out.size() - 2, 1, " ");
  return out;
}

std::string speed_text(uint32_t bps) {
  char text[32];
  if (bps / 1000000 >= 1) std::snprintf(text, sizeof text, "%u MBits/Sec", bps / 1000000);
  else std::snprintf(text, sizeof text, "%u KBits/Sec", bps / 1000);
  return text;
}

uint16_t iftype_text_id(int32_t type) { return in_range(type, 1, 22, 850, 850); }
// Value 1 maps to 899 + 1 = 900, which is also the fall-back.
uint16_t route_proto_text_id(int32_t proto) { return in_range(proto, 1, 13, 899, 900); }
uint16_t rto_text_id(int32_t algorithm) { return in_range(algorithm, 1, 4, 950, 950); }
uint16_t tcp_state_text_id(int32_t state) { return in_range(state, 1, 11, 960, 960); }
uint16_t ntm_type_text_id(int32_t type) { return in_range(type, 1, 4, 1249, 1250); }
uint16_t egp_state_text_id(int32_t state) { return in_range(state, 1, 5, 1000, 1000); }
uint16_t route_type_button(int32_t type) { return in_range(type, 1, 4, 229, 0); }

const char* forwarding_text(int32_t forwarding) {
  return forwarding == 1 ? "Gateway" : forwarding == 2 ? "Host" : "Illegal Value";
}

int ttl_of(const std::string& text) {
  // Six digits at most keep std::stoi from overflowing and throwing.
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int v = std::stoi(text);
  return v >= 1 && v <= 255 ? v : -1;
}

}  // namespace mib2win

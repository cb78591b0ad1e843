// The texts the MIB windows make of values: pure functions, and the FORMPACK text ids of enumerated
// values with their fall-backs.
#pragma once

#include <cstdint>
#include <string>

namespace mib2win {

// sysUpTime (hundredths of a second) as "%d days HH:MM:SS.hh".
std::string uptime_text(uint32_t ticks);
// The layers whose bits are set in sysServices (bit 0 "Physical" ...), given the layer names.
std::string services_text(uint32_t services, const std::string (&layers)[7]);
// ifSpeed as "%d MBits/Sec" or "%d KBits/Sec".
std::string speed_text(uint32_t bits_per_second);

// FORMPACK ids of enumerated values; out-of-range values take the fall-back id.
uint16_t iftype_text_id(int32_t type);       // 851..872, else 850
uint16_t route_proto_text_id(int32_t proto);  // 900..912, else 900
uint16_t rto_text_id(int32_t algorithm);      // 951..954, else 950
uint16_t tcp_state_text_id(int32_t state);    // 961..971, else 960
uint16_t ntm_type_text_id(int32_t type);      // 1250..1253, else 1250
uint16_t egp_state_text_id(int32_t state);    // 1001..1005, else 1000

// The radio button of ipRouteType 1..4 (230..233), 0 for any other value.
uint16_t route_type_button(int32_t type);

// "Gateway", "Host" or "Illegal Value" for ipForwarding.
const char* forwarding_text(int32_t forwarding);

// A time-to-live answer: digits only, 1 to 255; -1 otherwise.
int ttl_of(const std::string& text);

}  // namespace mib2win

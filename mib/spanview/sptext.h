// The spanning-tree window's texts and checks, free of windows: the entry rules, port labels, bridge
// identifiers, the last-change line and the port-mask octets the filtering database writes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "handylib.h"

namespace spanview {

// ---- Entry checks --------------------------------------------------------------------------------

enum class Rule { Hex16, Hex8, Decimal };

struct FieldRule {
  WORD field;    // edit id
  Rule rule;
  long low, high;
  WORD text;     // string id of the refusal
};

// In the order the window checks them.
inline constexpr FieldRule FIELD_RULES[] = {
    {207, Rule::Hex16, 0, 0xFFFF, 1323}, {222, Rule::Decimal, 1, 10, 1324},    {225, Rule::Decimal, 6, 40, 1326},
    {228, Rule::Decimal, 4, 30, 1325},   {307, Rule::Hex8, 0, 0xFF, 1327},     {309, Rule::Decimal, 1, 65535, 1329},
};

// A hexadecimal field: every character a hex digit, at most four of them (an empty field is 0).
inline bool hex_value(const char* text, long& out) {
  const size_t n = std::strlen(text);
  if (n > 4) return false;
  long v = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + d;
  }
  out = v;
  return true;
}

// A decimal field: digits only, no sign, no trailing text.
inline bool decimal_value(const char* text, long& out) {
  const size_t n = std::strlen(text);
  if (n == 0 || n > 9) return false;
  long v = 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  out = v;
  return true;
}

// True with the value when the text passes the rule.
inline bool check_field(const FieldRule& r, const char* text, long& out) {
  long v = 0;
  const bool read = r.rule == Rule::Decimal ? decimal_value(text, v) : hex_value(text, v);
  if (!read || v < r.low || v > r.high) return false;
  out = v;
  return true;
}

// ---- Port labels ---------------------------------------------------------------------------------

inline std::string port_label(int kind, int port) {
  char text[16];
  const char letter = static_cast<char>('A' + port - 1);
  if (kind == 2) std::snprintf(text, sizeof text, "Port %d ", port);
  else if (kind == 3 && port == 1) return "FDDI   ";
  else if (kind == 3 && port == 2) return "ENET   ";
  else if (kind == 4 && port == 1) return "Station";
  else if (kind == 4 && port == 2) return "HXL    ";
  else std::snprintf(text, sizeof text, "Port %c ", letter);
  return text;
}

// ---- Bridge identifiers --------------------------------------------------------------------------

// The MAC part of a bridge identifier value (16-bit length, then 2 priority octets and 6 MAC octets);
// false for a value shorter than 8 octets.
inline bool bridge_id_mac(const void* value, BYTE mac[6]) {
  WORD len;
  std::memcpy(&len, value, sizeof len);
  if (len < 8) return false;
  std::memcpy(mac, static_cast<const BYTE*>(value) + 2 + 2, 6);
  return true;
}

// ---- The last-change line ------------------------------------------------------------------------

struct DateFns {
  void (*to_struct)(LPCSTR, LPCSTR, DATETIME*);
  DWORD (*to_secs)(DWORD*, DATETIME);
  void (*from_secs)(DWORD, DATETIME*);
};

// "Last Changed On MM/DD/YY at HH:MM:SS" for device date "MMDDYY", time "HHMMSS" and the time since the
// change in hundredths; false when the texts do not make a valid date or the change would lie before 1970.
inline bool last_change_line(const char* date, const char* time, DWORD ticks, const DateFns& f, char* out, size_t n) {
  char d[7] = {}, t[7] = {};
  std::strncpy(d, date, 6);
  std::strncpy(t, time, 6);
  if (std::strlen(d) < 6 || std::strlen(t) < 6) return false;
  for (int i = 0; i < 6; ++i)
    if (d[i] < '0' || d[i] > '9' || t[i] < '0' || t[i] > '9') return false;
  DATETIME dt{};
  f.to_struct(d, t, &dt);
  if (dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.day > 31 || dt.hour > 24 || dt.minute > 59 || dt.second > 59)
    return false;
  DWORD secs = 0;
  f.to_secs(&secs, dt);
  if (secs < ticks / 100) return false;
  f.from_secs(secs - ticks / 100, &dt);
  std::snprintf(out, n, "Last Changed On %2.2u/%2.2u/%2.2u at %2.2u:%2.2u:%2.2u", dt.month, dt.day, dt.year % 100u, dt.hour,
                dt.minute, dt.second);
  return true;
}

// ---- Port masks ----------------------------------------------------------------------------------

// dot1dStaticAllowedToGoTo octets for a bridge of `ports` ports (at least one).
inline size_t mask_octets(long ports) { return ports <= 8 ? 1 : static_cast<size_t>((ports + 7) / 8); }

}  // namespace spanview

// SNMPQ's text: the printed form of a variable, as net-snmp's tools print it with numeric OIDs and no
// MIB, the set values of the command line, and the names of SNMPIF's codes.
#include "format.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "netbytes.h"

namespace snmpq {

namespace {

template <typename T>
std::optional<T> number(std::string_view s) {
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

bool printable(const BYTE* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const BYTE c = p[i];
    if (!(c >= 0x20 && c < 0x7F) && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

std::string ticks(DWORD t) {
  const DWORD days = t / 8640000;
  const DWORD hours = t / 360000 % 24, minutes = t / 6000 % 60, seconds = t / 100 % 60, centi = t % 100;
  char buf[96];
  if (days == 0)
    std::snprintf(buf, sizeof buf, "Timeticks: (%u) %u:%02u:%02u.%02u", t, hours, minutes, seconds, centi);
  else
    std::snprintf(buf, sizeof buf, "Timeticks: (%u) %u day%s, %u:%02u:%02u.%02u", t, days, days == 1 ? "" : "s", hours,
                  minutes, seconds, centi);
  return buf;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

SetValue integer_value(BYTE type, DWORD v) {
  SetValue s{type, 4, std::vector<BYTE>(4)};
  netbytes::put_le32(s.block.data(), v);
  return s;
}

}  // namespace

std::optional<std::vector<DWORD>> parse_oid(std::string_view text) {
  if (!text.empty() && text.front() == '.') text.remove_prefix(1);
  std::vector<DWORD> oid;
  while (!text.empty()) {
    const size_t dot = text.find('.');
    auto sub = number<DWORD>(text.substr(0, dot));
    if (!sub || oid.size() == SNMP_MAX_SUBIDS) return std::nullopt;
    oid.push_back(*sub);
    if (dot == std::string_view::npos) return oid;
    text.remove_prefix(dot + 1);
    if (text.empty()) return std::nullopt;
  }
  return std::nullopt;
}

std::string format_oid(const DWORD* subids, size_t count) {
  // The sub-identifiers may sit unaligned in a packed record: each is copied out before use.
  const BYTE* bytes = reinterpret_cast<const BYTE*>(subids);
  std::string s;
  for (size_t i = 0; i < count; ++i) {
    DWORD v;
    std::memcpy(&v, bytes + sizeof(DWORD) * i, sizeof v);
    s += "." + std::to_string(v);
  }
  return s;
}

Name name_of(const VARBIND_RECORD& vb) {
  Name n;
  const bool longer = vb.oid_length == 0;
  const size_t length = longer ? SNMP_MAX_SUBIDS : std::min<size_t>(vb.oid_length, SNMP_MAX_SUBIDS);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&vb) + offsetof(VARBIND_RECORD, oid);
  n.ids.resize(length);
  std::memcpy(n.ids.data(), bytes, length * sizeof(DWORD));
  // An empty name has nothing behind its length 0.
  n.longer = longer && std::any_of(n.ids.begin(), n.ids.end(), [](DWORD v) { return v != 0; });
  if (longer && !n.longer) n.ids.clear();
  return n;
}

std::string format_name(const VARBIND_RECORD& vb) {
  const Name n = name_of(vb);
  std::string s = format_oid(n.ids.data(), n.ids.size());
  return n.longer ? s + " (first 48 sub-identifiers of a longer OID)" : s;
}

bool name_is_under(const VARBIND_RECORD& vb, const std::vector<DWORD>& root) {
  const Name n = name_of(vb);
  return n.ids.size() >= root.size() && std::equal(root.begin(), root.end(), n.ids.begin());
}

std::optional<std::vector<DWORD>> walk_successor(const VARBIND_RECORD& vb, const std::vector<DWORD>& at) {
  Name n = name_of(vb);
  if (!n.longer) {
    if (!std::lexicographical_compare(at.begin(), at.end(), n.ids.begin(), n.ids.end())) return std::nullopt;
    return n.ids;
  }
  // The whole name is longer than its 48 kept: it is after `at` when those are not before it.
  if (std::lexicographical_compare(n.ids.begin(), n.ids.end(), at.begin(), at.end())) return std::nullopt;
  while (!n.ids.empty() && n.ids.back() == 0xFFFFFFFFu) n.ids.pop_back();
  if (n.ids.empty()) return std::nullopt;
  ++n.ids.back();
  return n.ids;
}

bool is_exception(const VARBIND_RECORD& vb, std::string* text) {
  if (vb.type != SNMPIF_TYPE_OTHER) return false;
  switch (vb.value[1]) {
    case 0x80: *text = "No Such Object available on this agent at this OID"; return true;
    case 0x81: *text = "No Such Instance currently exists at this OID"; return true;
    case 0x82: *text = "No more variables left in this MIB View (It is past the end of the MIB tree)"; return true;
    default: return false;
  }
}

std::string format_varbind(const VARBIND_RECORD& vb) {
  std::string line = format_name(vb) + " = ";
  const size_t length = vb.value_length < SNMP_MAX_VALUE ? vb.value_length : SNMP_MAX_VALUE;
  const DWORD word = netbytes::le32(vb.value);
  char buf[32];
  switch (vb.type) {
    case SNMPIF_TYPE_INTEGER:
      return line + "INTEGER: " + std::to_string(static_cast<int32_t>(word));
    case SNMPIF_TYPE_OCTETSTRING: {
      if (length == 0) return line + "\"\"";
      // The stack keeps 250 bytes of a string: one that fills them may have been longer.
      const char* cut = length == SNMP_MAX_VALUE ? " (250 bytes kept; the value may be longer)" : "";
      if (printable(vb.value, length)) {
        line += "STRING: \"";
        for (size_t i = 0; i < length; ++i) {
          const char c = static_cast<char>(vb.value[i]);
          if (c == '"' || c == '\\') line += '\\';
          line += c;
        }
        return line + "\"" + cut;
      }
      line += "Hex-STRING: ";
      for (size_t i = 0; i < length; ++i) {
        std::snprintf(buf, sizeof buf, "%02X ", vb.value[i]);
        line += buf;
        if (i % 16 == 15 && i + 1 < length) line += "\n";
      }
      return line + cut;
    }
    case SNMPIF_TYPE_OID: {
      std::vector<DWORD> subids;
      for (size_t i = 0; i < length && 4 * i + 4 <= SNMP_MAX_VALUE; ++i) subids.push_back(netbytes::le32(vb.value + 4 * i));
      return line + "OID: " + format_oid(subids.data(), subids.size());
    }
    case SNMPIF_TYPE_TIMETICKS:
      return line + ticks(word);
    case SNMPIF_TYPE_COUNTER:
      return line + "Counter32: " + std::to_string(word);
    case SNMPIF_TYPE_GAUGE:
      return line + "Gauge32: " + std::to_string(word);
    case SNMPIF_TYPE_IPADDRESS:
      std::snprintf(buf, sizeof buf, "IpAddress: %u.%u.%u.%u", vb.value[0], vb.value[1], vb.value[2], vb.value[3]);
      return line + buf;
    default: {
      // Kept with no value; the tag and the content (when it was kept) sit behind a zero byte.
      const BYTE tag = vb.value[1];
      const BYTE n = vb.value[2];
      if (tag == 0x46 && n >= 1 && n <= 9) {
        uint64_t v = 0;
        for (BYTE i = 0; i < n; ++i) v = v << 8 | vb.value[3 + i];
        return line + "Counter64: " + std::to_string(v);
      }
      std::snprintf(buf, sizeof buf, "(type 0x%02X, value not kept)", tag);
      return line + buf;
    }
  }
}

std::optional<SetValue> parse_set_value(std::string_view type, std::string_view value, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<SetValue> {
    *error = std::string(why) + ": " + std::string(value);
    return std::nullopt;
  };
  if (type.size() != 1) return fail("unknown type letter (i u c t a o s x)");
  switch (type[0]) {
    case 'i': {
      auto n = number<int32_t>(value);
      if (!n) return fail("not a 32-bit integer");
      return integer_value(SNMPIF_TYPE_INTEGER, static_cast<DWORD>(*n));
    }
    case 'u':
    case 'c':
    case 't': {
      auto n = number<DWORD>(value);
      if (!n) return fail("not an unsigned 32-bit number");
      return integer_value(type[0] == 'u' ? SNMPIF_TYPE_GAUGE : type[0] == 'c' ? SNMPIF_TYPE_COUNTER : SNMPIF_TYPE_TIMETICKS,
                           *n);
    }
    case 'a': {
      SetValue s{SNMPIF_TYPE_IPADDRESS, 4, {}};
      std::string_view rest = value;
      for (int i = 0; i < 4; ++i) {
        const size_t dot = rest.find('.');
        auto octet = number<uint8_t>(rest.substr(0, dot));
        if (!octet || (i < 3) == (dot == std::string_view::npos)) return fail("not an IPv4 address");
        s.block.push_back(*octet);
        rest.remove_prefix(dot == std::string_view::npos ? rest.size() : dot + 1);
      }
      return s;
    }
    case 'o': {
      auto oid = parse_oid(value);
      if (!oid) return fail("not an OBJECT IDENTIFIER of at most 48 sub-identifiers");
      SetValue s{SNMPIF_TYPE_OID, static_cast<LONG>(oid->size() + 1), std::vector<BYTE>(4 * (oid->size() + 1))};
      netbytes::put_le32(s.block.data(), static_cast<DWORD>(oid->size()));
      for (size_t i = 0; i < oid->size(); ++i) netbytes::put_le32(s.block.data() + 4 * (i + 1), (*oid)[i]);
      return s;
    }
    case 's':
    case 'x': {
      std::vector<BYTE> bytes;
      if (type[0] == 's') {
        bytes.assign(value.begin(), value.end());
      } else {
        int high = -1;
        for (char c : value) {
          if (c == ' ' || c == ':') continue;
          const int d = hex_digit(c);
          if (d < 0) return fail("not hex digits");
          if (high < 0) {
            high = d;
          } else {
            bytes.push_back(static_cast<BYTE>(high << 4 | d));
            high = -1;
          }
        }
        if (high >= 0) return fail("an odd number of hex digits");
      }
      if (bytes.size() > SNMP_MAX_VALUE) return fail("longer than 250 bytes");
      SetValue s{SNMPIF_TYPE_OCTETSTRING, static_cast<LONG>(bytes.size()), {static_cast<BYTE>(bytes.size())}};
      s.block.insert(s.block.end(), bytes.begin(), bytes.end());
      return s;
    }
    default:
      return fail("unknown type letter (i u c t a o s x)");
  }
}

std::string reply_code_name(LPARAM code) {
  static const char* const names[] = {"SNMP_NOERROR",  "SNMP_TOOBIG",   "SNMP_NOSUCHNAME",      "SNMP_BADVALUE",
                                      "SNMP_READONLY", "SNMP_GENERROR", nullptr,                nullptr,
                                      nullptr,         nullptr,         "DATA_TYPE_MISMATCH",   "SNMP_UNKNOWN_ERROR",
                                      "PACKET_COUNT_BAD", "RETRY_FAILURE"};
  const char* name = code >= 0 && code < LPARAM(std::size(names)) ? names[code] : nullptr;
  return std::string(name ? name : "UNKNOWN") + " (" + std::to_string(code) + ")";
}

std::string status_name(WORD status) {
  struct Name {
    WORD code;
    const char* name;
  };
  static const Name names[] = {
      {SNMPIF_ERR_NULL_ADDRESS, "SNMPIF_ERR_NULL_ADDRESS"},
      {SNMPIF_ERR_NO_MEMORY, "SNMPIF_ERR_NO_MEMORY"},
      {SNMPIF_ERR_LOCK, "SNMPIF_ERR_LOCK"},
      {SNMPIF_ERR_TEMPLATE, "SNMPIF_ERR_TEMPLATE"},
      {SNMPIF_ERR_KIND, "SNMPIF_ERR_KIND"},
      {SNMPIF_ERR_NO_SLOT, "SNMPIF_ERR_NO_SLOT"},
      {SNMPIF_ERR_SET_MANY, "SNMPIF_ERR_SET_MANY"},
      {SNMPIF_ERR_NO_VARIABLES, "SNMPIF_ERR_NO_VARIABLES"},
      {SNMPIF_ERR_INSTANCES, "SNMPIF_ERR_INSTANCES"},
      {SNMPIF_ERR_PACKETS, "SNMPIF_ERR_PACKETS"},
      {SNMPIF_ERR_SET_TOO_LONG, "SNMPIF_ERR_SET_TOO_LONG"},
      {SNMPIF_ERR_FREE, "SNMPIF_ERR_FREE"},
      {SNMPIF_ERR_UNLOCK, "SNMPIF_ERR_UNLOCK"},
      {SNMPIF_ERR_NOT_STARTED, "SNMPIF_ERR_NOT_STARTED"},
      {SNMPIF_ERR_SERVER_WINDOW, "SNMPIF_ERR_SERVER_WINDOW"},
      {SNMPIF_ERR_SET_NO_VALUE, "SNMPIF_ERR_SET_NO_VALUE"},
      {SNMPIF_ERR_SET_OID_TOO_LONG, "SNMPIF_ERR_SET_OID_TOO_LONG"},
      {SNMPIF_ERR_COMMUNITY_TOO_LONG, "SNMPIF_ERR_COMMUNITY_TOO_LONG"},
      {NETCORE_ERR_BAD_COUNT, "NETCORE_ERR_BAD_COUNT"},
      {NETCORE_ERR_TOO_LONG, "NETCORE_ERR_TOO_LONG"},
      {NETCORE_ERR_BAD_TYPE, "NETCORE_ERR_BAD_TYPE"},
      {NETCORE_ERR_DEST_FLAGS, "NETCORE_ERR_DEST_FLAGS"},
      {NETCORE_ERR_EMPTY_COMMUNITY, "NETCORE_ERR_EMPTY_COMMUNITY"},
      {NETCORE_ERR_NO_LOCAL_IP, "NETCORE_ERR_NO_LOCAL_IP"},
      {NETCORE_ERR_NO_MAC, "NETCORE_ERR_NO_MAC"},
      {NETCORE_ERR_NO_MEMORY, "NETCORE_ERR_NO_MEMORY"},
      {NETCORE_ERR_NOT_INITIALISED, "NETCORE_ERR_NOT_INITIALISED"},
  };
  for (const auto& n : names)
    if (n.code == status) return std::string(n.name) + " (" + std::to_string(status) + ")";
  return "status " + std::to_string(status);
}

}  // namespace snmpq

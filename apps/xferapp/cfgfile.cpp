// Writer and reader of the upload/download configuration file. Lines end with CR LF; the reader
// finds each line by its first '#' and takes every field between fixed separators, so that a file
// edited by hand reads as long as those separators stand.
#include "cfgfile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace xferapp {

namespace {

constexpr DeviceKindInfo kKinds[] = {
    {KIND_TOKEN_RING_REPEATER, "RUNA", ".VSK"},    {KIND_ETHERNET_REPEATER, "OSKA", ".OSK"},
    {KIND_REPEATER_MODULE, "KRUM2", ".KRM"},       {KIND_REPEATER_BRIDGE, "KRUMX", ".KRX"},
    {KIND_TOKEN_RING_MODULE, "VOSK", ".VSK"},      {KIND_TOKEN_RING_MODULE_BRIDGE, "VOSK", ".VSK"},
};

constexpr KeyObject kKeyObjects[] = {
    {"DeviceName", "1.1.1.2.0", 0},
    {"DeviceTimeBase", "1.2.1.1.24.0", 0},
    {"DeviceAgeTime", "1.2.1.1.26.0", 0},
    {"DeviceDiscoveryLock", "1.2.1.1.28.0", 0},
    {"DeviceTrafficEnable", "1.2.1.9.1.1.1.0", 0},
    {"DeviceTrafficThreshHold", "1.2.1.9.1.1.2.0", 0},
    {"DeviceCollisionEnable", "1.2.1.9.1.2.1.0", 0},
    {"DeviceCollisionThreshHold", "1.2.1.9.1.2.2.0", 0},
    {"DeviceErrorEnable", "1.2.1.9.1.3.1.0", 0},
    {"DeviceErrorThreshHold", "1.2.1.9.1.3.2.0", 0},
    {"DeviceErrorSource", "1.2.1.9.1.3.3.0", 0},
    {"PortAssociation", "1.5.1.1.2.0", 0},
    {"BoardName", "1.2.2.3.1.2", 1},
    {"BoardTrafficEnable", "1.2.1.9.2.1.1", 1},
    {"BoardTrafficThreshHold", "1.2.1.9.2.1.2", 1},
    {"BoardCollisionEnable", "1.2.1.9.2.2.1", 1},
    {"BoardCollisionThreshHold", "1.2.1.9.2.2.2", 1},
    {"BoardErrorEnable", "1.2.1.9.2.3.1", 1},
    {"BoardErrorThreshHold", "1.2.1.9.2.3.2", 1},
    {"BoardErrorSource", "1.2.1.9.2.3.3", 1},
    {"PortTrafficEnable", "1.2.1.9.3.1.1", 2},
    {"PortTrafficThreshold", "1.2.1.9.3.1.2", 2},
    {"PortCollsEnable", "1.2.1.9.3.2.1", 2},
    {"PortCollsThreshold", "1.2.1.9.3.2.2", 2},
    {"PortErrorEnable", "1.2.1.9.3.3.1", 2},
    {"PortErrorThreshold", "1.2.1.9.3.3.2", 2},
    {"PortErrorSource", "1.2.1.9.3.3.3", 2},
    {"PortAdminState", "1.2.2.4.1.3", 2},
    {"RedundPollInterval", "1.2.1.8.1.0", 0},
    {"RedundTestTod", "1.2.1.8.2.0", 0},
    {"Name", "1.2.1.8.4", 1},
    {"CircuitRetryCount", "1.2.1.8.5", 1},
    {"PortRdnCrt", "1.2.2.4.2.15", 2},
    {"PortRdnType", "1.2.2.4.2.16", 2},
    {"MacAddrAdd", "1.2.1.8.13", 2},
    {"RdnCircuitEnable", "1.2.1.8.14", 1},
    {"TRStationName", "1.2.2.2.3.2.3", 6},
    {"tRingMgmtStnName", "4.1.2.1.1.1.1.2.1.1.2", 6},
};

constexpr DWORD kMakerPrefix[] = {1, 3, 6, 1, 4, 1, 52};

constexpr const char* kStationKeys[] = {"TRStationName#", "tRingMgmtStnName#"};

// The type words of the file and the SET each one asks for; the value size 0 marks the OCTET
// STRING, whose size is the line's length field.
struct TypeWord {
  std::string_view word;
  SNMPIF_TYPE type;
  WORD size;
};
constexpr TypeWord kTypeWords[] = {
    {"TYPE_INT", SNMPIF_TYPE_INTEGER, 4},       {"TYPE_NETADDR", SNMPIF_TYPE_IPADDRESS, 6},
    {"TYPE_IPADDR", SNMPIF_TYPE_IPADDRESS, 4},  {"TYPE_COUNTER", SNMPIF_TYPE_COUNTER, 4},
    {"TYPE_GAUGE", SNMPIF_TYPE_GAUGE, 4},       {"TYPE_TIMETICK", SNMPIF_TYPE_TIMETICKS, 4},
    {"TYPE_OCTET", SNMPIF_TYPE_OCTETSTRING, 0},
};

// What the writer puts out for a value type; nullptr for a type the file cannot carry.
const char* type_word_of(SNMPIF_TYPE type) {
  switch (type) {
    case SNMPIF_TYPE_INTEGER: return "TYPE_INT";
    case SNMPIF_TYPE_TIMETICKS: return "TYPE_TIMETICK";
    case SNMPIF_TYPE_COUNTER: return "TYPE_COUNTER";
    case SNMPIF_TYPE_GAUGE: return "TYPE_GAUGE";
    case SNMPIF_TYPE_OCTETSTRING: return "TYPE_OCTET";
    case SNMPIF_TYPE_IPADDRESS: return "TYPE_IPADDR";
    default: return nullptr;
  }
}

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Octets of a returned value as the file can carry them: up to the first zero byte, '$' (the end of
// the value) or line end (the reader's and the chunking's end of a line).
std::string_view writable_part(std::string_view s) {
  const size_t end = s.find_first_of(std::string_view("\0$\r\n", 4));
  return s.substr(0, end);
}

std::vector<DWORD> dotted(std::string_view text) {
  std::vector<DWORD> ids;
  DWORD v = 0;
  for (char c : text) {
    if (c == '.') {
      ids.push_back(v);
      v = 0;
    } else {
      v = v * 10 + static_cast<DWORD>(c - '0');
    }
  }
  ids.push_back(v);
  return ids;
}

// A decimal number of at most `max`, digits only (an empty text is not one).
std::optional<DWORD> unsigned_number(std::string_view t, DWORD max) {
  if (t.empty() || t.size() > 10) return std::nullopt;
  uint64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return std::nullopt;
  return static_cast<DWORD>(v);
}

// The value of the integer family: decimal between optional blanks, a minus sign allowed for the
// signed range; a number that does not fit 32 bits is refused rather than wrapped.
std::optional<DWORD> value_number(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  const bool negative = !t.empty() && t.front() == '-';
  if (negative) t.remove_prefix(1);
  auto v = unsigned_number(t, negative ? 0x80000000u : 0xFFFFFFFFu);
  if (!v) return std::nullopt;
  return negative ? static_cast<DWORD>(0u - *v) : *v;
}

ReadLine damaged(ReadLine r) {
  r.kind = ReadLine::Kind::Damaged;
  return r;
}

ReadLine read_key(ReadLine r, std::string_view body, const AddressText& text) {
  const size_t oid_end = body.find(",#");
  if (oid_end == std::string_view::npos) return damaged(r);
  std::string_view numbers = body.substr(0, oid_end);
  std::optional<DWORD> count;
  while (true) {
    const size_t comma = numbers.find(',');
    const auto n = unsigned_number(numbers.substr(0, comma), count ? CFG_SUBID_MAX : CFG_OID_MAX);
    if (!n) return damaged(r);
    if (!count) {
      count = *n;
    } else if (r.key.oid.size() < CFG_OID_MAX) {
      r.key.oid.push_back(*n);
    } else {
      return damaged(r);
    }
    if (comma == std::string_view::npos) break;
    numbers.remove_prefix(comma + 1);
  }
  if (*count == 0 || r.key.oid.size() != *count) return damaged(r);

  std::string_view rest = body.substr(oid_end + 2);
  const size_t type_end = rest.find(',');
  if (type_end == std::string_view::npos) return damaged(r);
  const std::string_view word = rest.substr(0, type_end);
  rest.remove_prefix(type_end + 1);
  const size_t length_end = rest.find(',');
  if (length_end == std::string_view::npos) return damaged(r);
  const std::string_view length_text = rest.substr(0, length_end);
  std::optional<DWORD> length = length_text.empty() ? std::optional<DWORD>(0) : unsigned_number(length_text, 0xFFFF);
  if (!length) return damaged(r);
  rest.remove_prefix(length_end + 1);
  constexpr std::string_view kData = "DATA=$";
  if (!rest.starts_with(kData)) return damaged(r);
  rest.remove_prefix(kData.size());
  const size_t value_end = rest.find('$');
  if (value_end == std::string_view::npos || value_end > CFG_VALUE_MAX) return damaged(r);
  const std::string value(rest.substr(0, value_end));

  const TypeWord* known = nullptr;
  for (const TypeWord& t : kTypeWords)
    if (t.word == word) known = &t;
  if (!known) {  // an unknown type word asks for an INTEGER of no size
    r.key.type = SNMPIF_TYPE_INTEGER;
    r.key.size = 0;
    r.kind = ReadLine::Kind::Key;
    return r;
  }
  r.key.type = known->type;
  r.key.size = known->size;
  if (known->type == SNMPIF_TYPE_OCTETSTRING) {
    if (*length > CFG_VALUE_MAX) return damaged(r);
    r.key.size = static_cast<WORD>(*length);
    BYTE mac[6];
    if (r.key.size == 6 && text.atoether(value.c_str(), mac))
      r.key.octets.assign(reinterpret_cast<const char*>(mac), 6);
    else
      r.key.octets = value;
  } else if (known->type == SNMPIF_TYPE_IPADDRESS) {
    if (!text.atoip(value.c_str(), &r.key.number)) return damaged(r);
  } else {
    const auto n = value_number(value);
    if (!n) return damaged(r);
    r.key.number = *n;
  }
  r.kind = ReadLine::Kind::Key;
  return r;
}

ReadLine read_station(ReadLine r, std::string_view body, const AddressText& text) {
  const size_t comma = body.find(',');
  if (comma == std::string_view::npos) return damaged(r);
  std::string_view name = body.substr(0, comma);
  if (name.size() > CFG_STATION_NAME_READ) {
    r.station.name_cut = true;
    name = name.substr(0, CFG_STATION_NAME_READ);
  }
  r.station.name = std::string(name);
  std::string_view mac = body.substr(comma + 1);
  while (!mac.empty() && (mac.back() == ' ' || mac.back() == '\t')) mac.remove_suffix(1);
  r.station.mac_text = std::string(mac);
  if (!text.atoether(r.station.mac_text.c_str(), r.station.mac.data())) return damaged(r);
  r.kind = ReadLine::Kind::Station;
  return r;
}

}  // namespace

const DeviceKindInfo* device_kind_info(BYTE kind) {
  for (const DeviceKindInfo& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

bool has_station_lines(BYTE kind) {
  return kind == KIND_TOKEN_RING_REPEATER || kind == KIND_TOKEN_RING_MODULE || kind == KIND_TOKEN_RING_MODULE_BRIDGE;
}

std::span<const KeyObject> key_objects() { return kKeyObjects; }

const char* key_word_of(std::span<const DWORD> oid) {
  constexpr size_t prefix = std::size(kMakerPrefix);
  if (oid.size() <= prefix || !std::equal(kMakerPrefix, kMakerPrefix + prefix, oid.begin())) return nullptr;
  const auto tail = oid.subspan(prefix);
  for (const KeyObject& k : kKeyObjects) {
    const auto object = dotted(k.object);
    if (tail.size() == object.size() + static_cast<size_t>(k.instances) &&
        std::equal(object.begin(), object.end(), tail.begin()))
      return k.key;
  }
  return nullptr;
}

std::optional<std::string> header_lines(BYTE kind, const BYTE mac[6], DWORD ip_host_form, const AddressText& text) {
  const DeviceKindInfo* info = device_kind_info(kind);
  if (!info) return std::nullopt;
  char mac_text[24] = "", ip_text[24] = "";
  text.ethertoa(mac, mac_text);
  text.iptoa(ip_host_form, ip_text);
  return std::string(info->word) + "   MAC=" + mac_text + "   IP=" + ip_text + "\r\n\r\n";
}

std::string board_section(unsigned board) { return "Board Level Info - Board " + std::to_string(board) + ":\r\n"; }

std::string port_section(unsigned port) {
  char line[48];
  std::snprintf(line, sizeof line, "Port Level Info - Port %-2u :\r\n", port);
  return line;
}

std::string circuit_section(unsigned circuit) { return "Circuit " + std::to_string(circuit) + ": "; }

std::optional<std::string> key_line(std::string_view key, std::span<const DWORD> oid, const Value& value,
                                    const AddressText& text) {
  const char* type = type_word_of(value.type);
  if (!type || oid.empty() || oid.size() > CFG_OID_MAX || key.empty() ||
      key.find_first_of(std::string_view("#$,\r\n\0", 6)) != std::string_view::npos)
    return std::nullopt;
  std::string line(key);
  line += '#' + std::to_string(oid.size()) + ',';
  for (DWORD id : oid) line += std::to_string(id) + ',';
  line += '#';
  line += type;
  line += ',';
  if (value.type == SNMPIF_TYPE_OCTETSTRING) {
    if (value.octets.size() > CFG_VALUE_MAX) return std::nullopt;
    if (!value.octets.empty()) line += std::to_string(value.octets.size());
    line += ",DATA=$";
    line += writable_part(value.octets);
  } else if (value.type == SNMPIF_TYPE_IPADDRESS) {
    char ip_text[24] = "";
    text.iptoa(value.number, ip_text);
    line += "4,DATA=$";
    line += ip_text;
  } else {
    line += "4,DATA=$" + std::to_string(value.number);
  }
  line += "$\r\n";
  return line;
}

std::string station_line(StationTable table, std::string_view name, const BYTE mac[6], const AddressText& text) {
  name = name.substr(0, std::min(name.size(), CFG_STATION_NAME_WRITTEN));
  name = name.substr(0, name.find_first_of(std::string_view("\0,\r\n", 4)));
  char mac_text[24] = "";
  text.ethertoa(mac, mac_text);
  std::string line = kStationKeys[table == StationTable::Ring ? 0 : 1];
  line += name;
  line += ',';
  line += mac_text;
  line += "\r\n";
  return line;
}

std::optional<size_t> check_header(std::string_view file, BYTE kind) {
  const DeviceKindInfo* info = device_kind_info(kind);
  if (!info) return std::nullopt;
  size_t n = 0;
  while (n < file.size() && n < CFG_KIND_WORD_MAX && file[n] != ' ' && file[n] != '\t' && !is_line_end(file[n])) ++n;
  if (file.substr(0, n) != info->word) return std::nullopt;
  return n;
}

std::optional<size_t> chunk_length(std::string_view rest) {
  if (rest.size() <= CFG_CHUNK_MAX) return rest.size();
  const size_t last_end = rest.substr(0, CFG_CHUNK_MAX).find_last_of("\r\n");
  if (last_end == std::string_view::npos) return std::nullopt;
  return last_end + 1;
}

ReadLine read_line(std::string_view chunk, size_t& pos, bool station_form, const AddressText& text) {
  ReadLine r;
  if (pos >= chunk.size()) return r;
  const size_t hash = chunk.find('#', pos);
  if (hash == std::string_view::npos) {
    pos = chunk.size();
    return r;
  }
  const size_t before = chunk.substr(0, hash).find_last_of("\r\n");
  const size_t start = before == std::string_view::npos ? pos : std::max(pos, before + 1);
  size_t end = chunk.find_first_of("\r\n", hash);
  if (end == std::string_view::npos) end = chunk.size();
  r.text = chunk.substr(start, end - start);
  pos = end;
  const std::string_view body = chunk.substr(hash + 1, end - hash - 1);
  return station_form ? read_station(r, body, text) : read_key(r, body, text);
}

std::optional<std::string> log_path(std::string_view config_path) {
  const auto upper = [](std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
  };
  const size_t separator = config_path.find_last_of("\\/:");
  const size_t name_start = separator == std::string_view::npos ? 0 : separator + 1;
  const size_t dot = config_path.rfind('.');
  const size_t stem_end = dot != std::string_view::npos && dot >= name_start ? dot : config_path.size();
  std::string path = upper(config_path.substr(0, stem_end)) + ".LOG";
  if (path == upper(config_path)) return std::nullopt;  // creating it anew would empty the configuration
  return path;
}

std::string log_entry(std::string_view message, std::string_view line) {
  std::string entry(message);
  entry += '\n';
  entry += line;
  entry += "\r\n";
  return entry;
}

std::string missing_text_message(int text_id) { return "Out of memory " + std::to_string(text_id); }

FailedAddresses::FailedAddresses() { clear(); }

void FailedAddresses::add(std::string_view mac_text) {
  ++m_count;
  if (m_text.size() + mac_text.size() + 2 < FAILED_ADDRESSES_ROOM) {
    m_text += mac_text;
    m_text += "\r\n";
  }
}

void FailedAddresses::clear() {
  m_text = "Failed to set the following addresses:\r\n";
  m_count = 0;
}

SetRequest set_request(const KeyLine& k) {
  SetRequest r;
  r.request_template = {0, 1, static_cast<WORD>(k.oid.size())};
  for (DWORD sub : k.oid) r.request_template.push_back(static_cast<WORD>(sub));
  r.request_template.push_back(k.type);
  r.request_template.push_back(k.size);
  switch (k.type) {
    case SNMPIF_TYPE_OCTETSTRING:
      r.value.push_back(static_cast<BYTE>(k.octets.size()));
      r.value.insert(r.value.end(), k.octets.begin(), k.octets.end());
      break;
    case SNMPIF_TYPE_IPADDRESS:
      r.value.assign(k.size < 4 ? 4 : k.size, 0);
      for (int i = 0; i < 4; ++i) r.value[static_cast<size_t>(i)] = static_cast<BYTE>(k.number >> (24 - 8 * i));
      break;
    default:
      for (int i = 0; i < 4; ++i) r.value.push_back(static_cast<BYTE>(k.number >> (8 * i)));
      break;
  }
  return r;
}

std::optional<std::string_view> first_damaged(std::string_view chunk, size_t pos, bool station_form,
                                              const AddressText& text) {
  for (;;) {
    const ReadLine r = read_line(chunk, pos, station_form, text);
    if (r.kind == ReadLine::Kind::End) return std::nullopt;
    if (r.kind == ReadLine::Kind::Damaged) return r.text;
  }
}

}  // namespace xferapp

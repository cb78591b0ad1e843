// The endpoint database as its programs and HANDYLIB's viewer see it: record types, key fields, the
// byte layout of every record, the database files a collection run empties, and the settings file
// endkeep.ini that names the database. The dictionary that declares these records is VISTA's
// endpoint dictionary (vista_mkdbd endpoint); the tests hold the two together.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace endpoint {

// Record types.
inline constexpr int AUTOEXEC_LINE = 10000;
inline constexpr int CONFIG_LINE = 10001;
inline constexpr int WININI_LINE = 10002;
inline constexpr int SYSTEMINI_LINE = 10003;
inline constexpr int SHELLCFG_LINE = 10004;
inline constexpr int NETCFG_LINE = 10005;
inline constexpr int AUDIT = 10006;
inline constexpr int LOCATION = 10007;
inline constexpr int SERVER = 10008;

// A field's number as the library takes it: (record type - 10000) * 1000 + its index in the record.
constexpr int32_t field_number(int type, int index) { return (type - AUTOEXEC_LINE) * 1000 + index; }

// Record sizes; every record is read and written as one buffer of its size.
inline constexpr size_t LINE_SIZE = 278;
inline constexpr size_t AUDIT_SIZE = 818;
inline constexpr size_t LOCATION_SIZE = 337;
inline constexpr size_t SERVER_SIZE = 212;

// Field widths in field order; every field but the line's sequence number is a zero-terminated text
// whose width counts the terminator.
inline constexpr std::array<size_t, 3> LINE_WIDTHS = {36, 2, 240};
inline constexpr std::array<size_t, 23> AUDIT_WIDTHS = {40, 30, 32, 30, 20, 20, 20, 50, 140, 20, 20, 40,
                                                        10, 5,  5,  5,  5,  140, 40, 40, 40, 30, 36};
inline constexpr std::array<size_t, 14> LOCATION_WIDTHS = {36, 36, 20, 20, 20, 35, 35, 35, 35, 10, 15, 10, 10, 20};
inline constexpr std::array<size_t, 4> SERVER_WIDTHS = {40, 36, 36, 100};

// The byte offset of a field: the widths before it.
template <size_t N>
constexpr size_t field_offset(const std::array<size_t, N>& widths, size_t index) {
  size_t at = 0;
  for (size_t i = 0; i < index; ++i) at += widths[i];
  return at;
}

enum LineField { LINE_MAC = 0, LINE_SEQUENCE = 1, LINE_TEXT = 2 };
enum AuditField {
  AUDIT_TIME = 0, CPU_TYPE = 1, CPU_SPEED = 2, AUDIT_ITEM7 = 3, CONV_MEMORY = 4, EXT_MEMORY = 5, OS_VERSION = 6,
  BIOS = 7, AUDIT_ITEM17 = 8, TEXT_MODE = 9, VIDEO_CARD = 10, MONITOR = 11, VIDEO_MEMORY = 12, SERIAL_PORTS = 13,
  PRINTER_PORTS = 14, AUDIT_ITEM14 = 15, AUDIT_ITEM15 = 16, AUDIT_ITEM16 = 17, NET_OS = 18, SERVER_NAME = 19,
  TRANSPORT = 20, USER_NAME = 21, AUDIT_MAC = 22,
};
enum LocationField {
  LOC_MAC = 0, LOC_COUNTRY = 1, LOC_STATE = 2, LOC_COUNTY = 3, LOC_CITY = 4, LOC_ADDRESS = 5, LOC_DEPARTMENT = 6,
  LOC_SYSTEMS = 7, LOC_BUILDING = 8, LOC_FLOOR = 9, LOC_MAILSTOP = 10, LOC_FIRST = 11, LOC_LAST = 12,
  LOC_PHONE = 13,
};
enum ServerField { SRV_NAME = 0, SRV_NODE = 1, SRV_OS = 2, SRV_PATH = 3 };

inline constexpr size_t MAC_WIDTH = LINE_WIDTHS[LINE_MAC];
inline constexpr size_t SERVER_NAME_WIDTH = SERVER_WIDTHS[SRV_NAME];
inline constexpr size_t LINE_TEXT_OFFSET = field_offset(LINE_WIDTHS, LINE_TEXT);
inline constexpr size_t LINE_SEQUENCE_OFFSET = field_offset(LINE_WIDTHS, LINE_SEQUENCE);

// Key fields: the MAC address of each line type (duplicates allowed), of the audit and location
// records (unique), and the server name (unique).
constexpr int32_t line_key(int type) { return field_number(type, LINE_MAC); }
inline constexpr int32_t AUDIT_KEY = field_number(AUDIT, AUDIT_MAC);
inline constexpr int32_t LOCATION_KEY = field_number(LOCATION, LOC_MAC);
inline constexpr int32_t SERVER_KEY = field_number(SERVER, SRV_NAME);

// The database files that hold the audit and line records and their keys, emptied in this order at
// the start of every collection run; servers and locations live in other files and stay.
inline constexpr std::array<int, 9> COLLECTED_FILES = {2, 3, 4, 10, 11, 12, 13, 14, 15};

static_assert(field_offset(LINE_WIDTHS, LINE_WIDTHS.size()) == LINE_SIZE);
static_assert(field_offset(AUDIT_WIDTHS, AUDIT_WIDTHS.size()) == AUDIT_SIZE);
static_assert(field_offset(LOCATION_WIDTHS, LOCATION_WIDTHS.size()) == LOCATION_SIZE);
static_assert(field_offset(SERVER_WIDTHS, SERVER_WIDTHS.size()) == SERVER_SIZE);
static_assert(AUDIT_KEY == 6022 && LOCATION_KEY == 7000 && SERVER_KEY == 8000 && line_key(NETCFG_LINE) == 5000);

// A text field of a record buffer, up to its terminator or its width.
template <size_t N>
std::string field_text(const uint8_t* record, const std::array<size_t, N>& widths, size_t index) {
  const char* at = reinterpret_cast<const char*>(record + field_offset(widths, index));
  return std::string(at, strnlen(at, widths[index]));
}

// Stores a text into a field: cut to the width less the terminator, the rest of the field zeroed.
template <size_t N>
void set_field_text(uint8_t* record, const std::array<size_t, N>& widths, size_t index, std::string_view text) {
  uint8_t* at = record + field_offset(widths, index);
  const size_t n = std::min(text.size(), widths[index] - 1);
  std::memcpy(at, text.data(), n);
  std::memset(at + n, 0, widths[index] - n);
}

// A key value in a buffer of the key field's width, cut to fit and zero-filled.
template <size_t W>
std::array<char, W> key_buffer(const char* key) {
  std::array<char, W> k{};
  if (key) std::strncpy(k.data(), key, W - 1);
  return k;
}

// The settings file and its keys. The database is QJDB_PATH (a directory written with its trailing
// backslash) and QJDB_NAME joined without a separator.
inline constexpr const char* SETTINGS_FILE = "endkeep.ini";
inline constexpr const char* SETTINGS_SECTION = "QuorvelDatabaseSection";
inline constexpr const char* SETTINGS_PATH_KEY = "QJDB_PATH";
inline constexpr const char* SETTINGS_NAME_KEY = "QJDB_NAME";

struct DatabaseName {
  std::string directory;  // QJDB_PATH as written
  std::string name;       // QJDB_NAME
  std::string joined() const { return directory + name; }
};

// Reads the two settings through the caller's profile reader (GetPrivateProfileString's
// signature). A value longer than the program reads (path_max, name_max characters) is refused
// rather than cut, since a cut name would open another database; so is an empty name.
template <typename ProfileReader>
std::optional<DatabaseName> read_database_name(ProfileReader read, size_t path_max, size_t name_max) {
  char path[512] = {};
  char name[512] = {};
  const size_t path_len = static_cast<size_t>(
      read(SETTINGS_SECTION, SETTINGS_PATH_KEY, "", path, static_cast<int>(sizeof path), SETTINGS_FILE));
  const size_t name_len = static_cast<size_t>(
      read(SETTINGS_SECTION, SETTINGS_NAME_KEY, "", name, static_cast<int>(sizeof name), SETTINGS_FILE));
  if (name_len == 0 || path_len > path_max || name_len > name_max) return std::nullopt;
  return DatabaseName{std::string(path, path_len), std::string(name, name_len)};
}

}  // namespace endpoint

// The configuration file of the upload and download windows: a text file of one MIB object instance
// per line, written by the upload from a device's replies and read back by the download, which sends
// one SET per line. Writer and reader are pure functions of their input; address text goes through
// the converters the caller gives (HANDYLIB's), so that the file reads and writes as the windows show
// addresses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "netcore/snmp/netcore_snmp.h"

namespace xferapp {

// `UPLOAD_DEVICE_KIND` values and what names their files.
inline constexpr BYTE KIND_TOKEN_RING_REPEATER = 5;
inline constexpr BYTE KIND_ETHERNET_REPEATER = 32;
inline constexpr BYTE KIND_REPEATER_MODULE = 176;
inline constexpr BYTE KIND_REPEATER_BRIDGE = 177;
inline constexpr BYTE KIND_TOKEN_RING_MODULE = 187;
inline constexpr BYTE KIND_TOKEN_RING_MODULE_BRIDGE = 190;

struct DeviceKindInfo {
  BYTE kind;
  const char* word;       // the header's first word
  const char* extension;  // with its dot
};

// The kind word and extension of a device kind; nullptr for a kind without a configuration file.
const DeviceKindInfo* device_kind_info(BYTE kind);
// Token-ring kinds keep station lines; the others key lines.
bool has_station_lines(BYTE kind);

inline constexpr size_t CFG_KIND_WORD_MAX = 10;     // characters of the header's first word compared
inline constexpr size_t CFG_OID_MAX = SNMP_MAX_SUBIDS;
inline constexpr DWORD CFG_SUBID_MAX = 0xFFFF;      // the inline request template's word
inline constexpr size_t CFG_VALUE_MAX = SNMP_MAX_VALUE;
inline constexpr size_t CFG_STATION_NAME_WRITTEN = 21;
inline constexpr size_t CFG_STATION_NAME_READ = 20;
inline constexpr size_t CFG_CHUNK_MAX = 64000;      // bytes the download reads at a time

// HANDYLIB's address converters, by their exported signatures.
struct AddressText {
  LPSTR (*ethertoa)(const BYTE* mac, LPSTR out);  // six upper-case pairs joined by hyphens
  LPSTR (*iptoa)(DWORD host_form, LPSTR out);     // dotted decimal, high byte first
  int16_t (*atoether)(LPCSTR text, BYTE* out);    // non-zero when six pairs parse
  int16_t (*atoip)(LPCSTR text, DWORD* out);      // 1 when dotted decimal parses
};

// The key words of the file and the objects they carry (under 1.3.6.1.4.1.52), with the count of
// instance sub-identifiers after the object (board, port, circuit, address, or a station's MAC).
struct KeyObject {
  const char* key;     // without its '#'
  const char* object;  // dotted, under the maker's prefix
  int instances;
};
std::span<const KeyObject> key_objects();
// The key word of an object instance; nullptr when no key word carries it.
const char* key_word_of(std::span<const DWORD> oid);

// ---- Writing -----------------------------------------------------------------------------------

// A value as the upload has it from a reply: its SNMPIF type, the number of the integer family
// (IpAddress: first octet in the high byte), or the octets of an OCTET STRING as returned.
struct Value {
  SNMPIF_TYPE type = SNMPIF_TYPE_INTEGER;
  DWORD number = 0;
  std::string octets;
};

// The header (kind word, MAC and IP) and the empty line after it; nullopt for a kind without a file.
std::optional<std::string> header_lines(BYTE kind, const BYTE mac[6], DWORD ip_host_form, const AddressText& text);

// "Board Level Info - Board X:" and "Port Level Info - Port X  :" lines; "Circuit xx: " opens the
// line that its address key line ends.
std::string board_section(unsigned board);
std::string port_section(unsigned port);
std::string circuit_section(unsigned circuit);

// One key line: key word, '#', the OID as count and sub-identifiers, '#', the type word, the length,
// the value between "DATA=$" and "$", CR LF (an IpAddress as "TYPE_IPADDR"). nullopt for a value the file cannot carry (a type other
// than the integer family, OCTET STRING and IpAddress), an OID of no or more than 48 sub-identifiers,
// or a key word that holds a separator.
std::optional<std::string> key_line(std::string_view key, std::span<const DWORD> oid, const Value& value,
                                    const AddressText& text);

// Which station table a station line belongs to.
enum class StationTable { Ring, Management };
// "TRStationName#" (or "tRingMgmtStnName#"), the name, ',', the station MAC, CR LF.
std::string station_line(StationTable table, std::string_view name, const BYTE mac[6], const AddressText& text);

// ---- Reading -----------------------------------------------------------------------------------

// Where parsing starts: after the header's first word, when it is the kind's word; nullopt otherwise.
std::optional<size_t> check_header(std::string_view file, BYTE kind);

// Bytes of the next chunk of a file from `rest` (the file from the chunk's offset): all of it up to
// CFG_CHUNK_MAX, else cut back to the end of the last whole line; nullopt when a line is longer than
// a chunk.
std::optional<size_t> chunk_length(std::string_view rest);

// A key line read back: the OID, the SET's type and value size, and its value.
struct KeyLine {
  std::vector<DWORD> oid;
  SNMPIF_TYPE type = SNMPIF_TYPE_INTEGER;
  WORD size = 0;        // value size of the request template
  DWORD number = 0;     // integer family and IpAddress
  std::string octets;   // OCTET STRING: the value's characters, or the six bytes of a MAC text of size 6
};

struct StationLine {
  std::string name;     // at most CFG_STATION_NAME_READ characters
  bool name_cut = false;
  std::array<BYTE, 6> mac{};
  std::string mac_text;
};

struct ReadLine {
  enum class Kind { End, Key, Station, Damaged } kind = Kind::End;
  std::string_view text;  // the line in work, for the error log
  KeyLine key;
  StationLine station;
};

// Reads the next line with a '#' from `pos` (skipping the lines without one) and moves `pos` past it.
// End: no '#' left. Damaged: the line does not hold what its form needs.
ReadLine read_line(std::string_view chunk, size_t& pos, bool station_form, const AddressText& text);

// The SET a key line sends: the inline request template (16-bit words: prefix length 0, one
// variable, its sub-identifiers, type and size) and the value in SNMPIF's short-form layout (an
// OCTET STRING as a length byte and its octets, an IpAddress first octet first, the integer family
// as 32 bits).
struct SetRequest {
  std::vector<WORD> request_template;
  std::vector<BYTE> value;
};
SetRequest set_request(const KeyLine& line);

// Reads a whole chunk from `pos` without sending: nullopt when every line holds what its form
// needs, else the first damaged line's text.
std::optional<std::string_view> first_damaged(std::string_view chunk, size_t pos, bool station_form,
                                              const AddressText& text);

// ---- Error log and failed station addresses ---------------------------------------------------

// The download's error log beside a configuration file: the same path, its extension (or, without
// one, a new one) "LOG", all in upper case. nullopt when that is the configuration file itself.
std::optional<std::string> log_path(std::string_view config_path);
// One entry: the message, a line feed, the offending line (or the step's own message), CR LF.
std::string log_entry(std::string_view message, std::string_view line);
// The message of an entry whose text could not be loaded.
std::string missing_text_message(int text_id);

inline constexpr size_t FAILED_ADDRESSES_ROOM = 4572;  // bytes of the list, with its zero
inline constexpr size_t FAILED_ADDRESSES_SHOWN_MAX = 10;  // more go to a file
inline constexpr const char* FAILED_ADDRESSES_FILE = "\\addr_err.txt";

// The stations whose names the device refused: a heading, then one MAC text and CR LF each, in a
// list of at most FAILED_ADDRESSES_ROOM bytes; what does not fit is counted but not listed.
class FailedAddresses {
 public:
  FailedAddresses();
  void add(std::string_view mac_text);
  void clear();
  size_t count() const { return m_count; }
  const std::string& text() const { return m_text; }

 private:
  std::string m_text;
  size_t m_count = 0;
};

}  // namespace xferapp

// The files that endpoints leave in a server's collection directory, turned into endpoint records:
// a line of a configuration-file listing into a line record, a line of the audit file into an audit
// record. Both stay within the record layouts whatever the text holds.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <endpoint/endpoint_db.h>

namespace endscan {

// Characters of a listing line read at a time; the rest of a longer line is not a line of its own.
inline constexpr size_t LINE_READ_MAX = 199;
// The most characters of an audit line looked at; a longer line is damaged and skipped.
inline constexpr size_t AUDIT_LINE_MAX = 4096;
inline constexpr size_t AUDIT_TOKENS = 26;

// Collection files in the order a server is visited, each with the record type it fills.
struct CollectionFile {
  const char* name;
  int type;
};
inline constexpr std::array<CollectionFile, 7> COLLECTION_FILES = {{
    {"dos_cfg1.dta", endpoint::AUTOEXEC_LINE},
    {"dos_cfg2.dta", endpoint::CONFIG_LINE},
    {"win_cfg1.dta", endpoint::WININI_LINE},
    {"win_cfg2.dta", endpoint::SYSTEMINI_LINE},
    {"net_cfg1.dta", endpoint::SHELLCFG_LINE},
    {"net_cfg2.dta", endpoint::NETCFG_LINE},
    {"pcmib.dta", endpoint::AUDIT},
}};

using LineRecord = std::array<uint8_t, endpoint::LINE_SIZE>;
using AuditRecord = std::array<uint8_t, endpoint::AUDIT_SIZE>;

// A listing line (as read, with its end-of-line character when it has one): characters 1 to 17 the
// MAC address, 18 to 20 a separator, from 21 on the configuration-file line, of which 80 characters
// are kept (with the end-of-line character when the line is shorter). False for a line without a
// MAC address (an empty line); the record is then untouched.
bool make_line_record(std::string_view line, uint16_t sequence, LineRecord& record);

// An audit line: 26 tokens separated by white space fill the audit record (tokens 18 to 22 joined
// by single blanks into the audit time; each token cut to its field), with the server's name.
// False, the record untouched, for a line of any other number of tokens.
bool make_audit_record(std::string_view line, std::string_view server_name, AuditRecord& record);

}  // namespace endscan

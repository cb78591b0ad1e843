// SNMPQ's text: variables printed one a line as "OID = TYPE: VALUE", set values read from the
// command line into SNMPIF's long form, and the names of SNMPIF's messages and codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snmpif/snmpif.h"

namespace snmpq {

// ".1.3.6.1" or "1.3.6.1" into sub-identifiers (at most 48); nullopt otherwise.
std::optional<std::vector<DWORD>> parse_oid(std::string_view text);
std::string format_oid(const DWORD* subids, size_t count);

// A variable's name as SNMPIF hands it over: a name longer than 48 sub-identifiers arrives with
// length 0 and its first 48 kept.
struct Name {
  std::vector<DWORD> ids;
  bool longer = false;  // ids are the first 48 of a longer name
};
Name name_of(const VARBIND_RECORD& vb);
std::string format_name(const VARBIND_RECORD& vb);
bool name_is_under(const VARBIND_RECORD& vb, const std::vector<DWORD>& root);
// Where a walk that asked get-next of `at` and got `vb` goes on; nullopt when vb is not after `at`.
// A longer name goes on after everything that begins with its first 48 sub-identifiers.
std::optional<std::vector<DWORD>> walk_successor(const VARBIND_RECORD& vb, const std::vector<DWORD>& at);

// One variable as a line (without the newline).
std::string format_varbind(const VARBIND_RECORD& vb);
// A version-2 exception (noSuchObject, noSuchInstance, endOfMibView) in place of a value, with its
// text as net-snmp's tools print it.
bool is_exception(const VARBIND_RECORD& vb, std::string* text);

// A set value: the template's type and size, and the value block in SNMPIF's long form.
struct SetValue {
  BYTE type = 0;
  LONG size = 0;
  std::vector<BYTE> block;
};
// TYPE is one of i (INTEGER), u (Gauge), c (Counter), t (TimeTicks), a (IpAddress), o (OBJECT
// IDENTIFIER), s (OCTET STRING of the text), x (OCTET STRING of hex digits); nullopt with `error` set
// when the value does not read.
std::optional<SetValue> parse_set_value(std::string_view type, std::string_view value, std::string* error);

// "SNMP_NOSUCHNAME (2)", "SNMPIF_ERR_NO_SLOT (20490)", "NETCORE_ERR_TOO_LONG (65284)".
std::string reply_code_name(LPARAM code);
std::string status_name(WORD status);

}  // namespace snmpq

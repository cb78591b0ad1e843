// Object identifiers and SNMP values as text (values as agents send them: a fuzz target reads them).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "text.h"

namespace oidtools {

// Converts between text and the binary forms used here, OID records and SNMP value records. The
// parsers go from text to sub-identifiers: parse_subids takes runs of digits whatever stands
// between them, while OID_PARSE also takes quoted characters and reports by a code what it
// refused. In the other direction the text is built as a std::string and passed to copy_bounded,
// which cuts it to the caller's room and ends it with a zero. Lengths and counts found in records
// are limited before they steer a loop over the octets.
int parse_subids(const char* text, DWORD* out, int room) {
  if (!text) return 0;
  int n = 0;
  for (const char* p = text; *p;) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
      ++p;
      continue;
    }
    unsigned long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
      v = v * 10 + static_cast<unsigned>(*p - '0');
      // v is 64 bits wide, so one more digit on a 32-bit value cannot wrap before this test sees
      // it.
      if (v > 0xFFFFFFFFull) return -1;
    }
    if (n >= room) return -1;
    out[n++] = static_cast<DWORD>(v);
  }
  return n;
}

DWORD subid_at(const void* oid, int i) {
  DWORD v;
  std::memcpy(&v, static_cast<const BYTE*>(oid) + sizeof(DWORD) * static_cast<size_t>(i), sizeof v);
  return v;
}

std::string dotted(const void* oid, int n) {
  std::string s;
  char part[16];
  for (int i = 0; i < n; ++i) {
    std::snprintf(part, sizeof part, i ? ".%lu" : "%lu", static_cast<unsigned long>(subid_at(oid, i)));
    s += part;
  }
  return s;
}

int copy_bounded(char* out, int room, const std::string& text) {
  if (!out || room <= 0) return 0;
  const int n = static_cast<int>(text.size()) < room - 1 ? static_cast<int>(text.size()) : room - 1;
  std::memcpy(out, text.data(), static_cast<size_t>(n));
  out[n] = 0;
  return n;
}

namespace {

DWORD le32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

// Octets of a value record, at most the stack's 250.
int value_length(const SNMP_VALUE_RECORD* v) { return v->length > 250 ? 250 : v->length; }

// The record starts with a 16-bit count, low byte first, and its sub-identifiers follow at offset
// 4, four bytes each. A count beyond the array is cut to the array's size.
std::string oid_record_text(const OID_RECORD* oid) {
  const BYTE* p = reinterpret_cast<const BYTE*>(oid);
  int n = p[0] | p[1] << 8;
  if (n > OIDTOOLS_MAX_SUBIDS) n = OIDTOOLS_MAX_SUBIDS;
  DWORD subids[OIDTOOLS_MAX_SUBIDS];
  for (int i = 0; i < n; ++i) subids[i] = le32(p + 4 + 4 * i);
  return dotted(subids, n);
}

std::string joined_octets(const SNMP_VALUE_RECORD* v, const char* format) {
  std::string s;
  char part[8];
  for (int i = 0; i < value_length(v); ++i) {
    std::snprintf(part, sizeof part, format, v->value[i]);
    if (i) s += '.';
    s += part;
  }
  return s;
}

std::string ticks_text(DWORD ticks) {
  // Ticks are hundredths of a second, 8640000 to a day: 8646100 gives one day and 61 seconds,
  // written 1 day 00:01:01.
  const unsigned long days = ticks / 8640000ul;
  const unsigned long seconds = (ticks % 8640000ul) / 100;
  char out[48];
  std::snprintf(out, sizeof out, days == 1 ? "%lu day %02lu:%02lu:%02lu" : "%lu days %02lu:%02lu:%02lu", days,
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return out;
}

}  // namespace
}  // namespace oidtools

using namespace oidtools;

extern "C" {

// For the text 1.3.'ab' it stores 1, 3, 97, 98 and returns 4. Unless the text is empty, out must
// have room for OIDTOOLS_MAX_SUBIDS entries.
int16_t OID_PARSE(int16_t* out, LPCSTR text) {
  if (!text || !*text) {
    if (out) out[0] = 0;
    return OID_PARSE_EMPTY;
  }
  int n = 0;
  auto put = [&](int v) {
    if (n >= OIDTOOLS_MAX_SUBIDS) return false;
    out[n++] = static_cast<int16_t>(v);
    return true;
  };
  const char* p = text;
  while (*p) {
    if (std::isdigit(static_cast<unsigned char>(*p))) {
      int v = 0, digits = 0;
      for (; std::isdigit(static_cast<unsigned char>(*p)); ++p, ++digits)
        if (digits < 4) v = v * 10 + (*p - '0');  // past 3 digits the number is refused anyway
      // The digits are counted as well as the value, so 007 passes as 7 but 0007 is refused.
      if (digits > 3 || v > 255) return OID_PARSE_BIG_NUMBER;
      if (!put(v)) return OID_PARSE_TOO_MANY;
    } else if (*p == '\'' || *p == '"') {
      const char quote = *p++;
      const char* end = std::strchr(p, quote);
      if (!end) return OID_PARSE_OPEN_QUOTE;
      for (; p < end; ++p)
        if (!put(static_cast<unsigned char>(*p))) return OID_PARSE_TOO_MANY;
      ++p;
    } else {
      out[0] = 0;
      return OID_PARSE_BAD_CHAR;
    }
    // One dot may end the text, so 1.3. reads like 1.3; a second dot in a row meets the
    // bad-character branch.
    if (*p == '.')
      ++p;
    else if (*p)
      return OID_PARSE_BAD_SEPARATOR;
  }
  return static_cast<int16_t>(n);
}

// The results are the type numbers that MIBDCITORESULTSTRING switches on; 7 has no case there and
// gives its error text.
int16_t MIBCONVERTTYPE(int16_t mib_type) {
  switch (mib_type) {
    case MIB_TYPE_NETADDRESS:
    case MIB_TYPE_IPADDRESS: return 6;
    case MIB_TYPE_INTEGER: return 0;
    case MIB_TYPE_COUNTER:
    case MIB_TYPE_SEQUENCE:
    case MIB_TYPE_AGGREGATE: return 4;
    case MIB_TYPE_GAUGE: return 5;
    case MIB_TYPE_TIMETICKS: return 3;
    case MIB_TYPE_OCTETSTRING:
    case MIB_TYPE_DISPLAYSTRING: return 1;
    case MIB_TYPE_OBJECTID: return 2;
    default: return 7;
  }
}

// The last octet is not looked at, so text with a closing zero still passes: 61 62 00 does, 61 00
// 62 does not. Records of one octet or none pass too.
BOOL ALL_ALPHA(const SNMP_VALUE_RECORD* value) {
  if (!value) return FALSE;
  const int n = value_length(value);
  for (int i = 0; i + 1 < n; ++i) {
    const unsigned char c = value->value[i];
    if (!std::isalnum(c) && !std::isspace(c) && !std::ispunct(c)) return FALSE;
  }
  return TRUE;
}

int16_t MIBOIDTOHEX(LPSTR out, const SNMP_VALUE_RECORD* value) {
  const std::string s = joined_octets(value, "%02x");
  return static_cast<int16_t>(copy_bounded(out, VALUE_TEXT, s));
}

int16_t MIBOIDSTRING(LPSTR out, const SNMP_VALUE_RECORD* value) {
  const std::string s = joined_octets(value, "%d");
  return static_cast<int16_t>(copy_bounded(out, VALUE_TEXT, s));
}

int16_t MIBOIDTOSTRING(LPSTR out, const OID_RECORD* oid) {
  if (!out) return 0;
  if (!oid) {
    out[0] = 0;
    return 0;
  }
  return static_cast<int16_t>(copy_bounded(out, OID_TEXT, oid_record_text(oid)));
}

int16_t MIBSTRINGTOOID(LPCSTR text, DWORD* out) {
  if (!text || !*text) return 0;
  return static_cast<int16_t>(parse_subids(text, out, OIDTOOLS_RECORD_SUBIDS));
}

int16_t TIMETICKTOASCII(DWORD ticks, LPSTR out) {
  return static_cast<int16_t>(copy_bounded(out, 48, ticks_text(ticks)));
}

// Returns the record's length, not that of the text; no value, no room and an unknown type give 0.
int16_t MIBDCITORESULTSTRING(LPSTR out, const SNMP_VALUE_RECORD* value, BOOL bits, int16_t out_size) {
  if (!out || out_size <= 0) return 0;
  out[0] = 0;
  if (!value) return 0;
  const int n = value_length(value);
  std::string s;
  if (bits) {
    // Each octet adds eight characters to these two, and one byte is kept for the zero: an
    // out_size of 19 holds two octets, 18 just one.
    s = "%b";
    // Whole octets only: a cut bit string would read as another value.
    for (int i = 0; i < n && static_cast<int>(s.size()) + 8 < out_size; ++i)
      for (int b = 7; b >= 0; --b) s += (value->value[i] >> b & 1) ? '1' : '0';
    copy_bounded(out, out_size, s);
    return value->length;
  }
  const BYTE* v = value->value;
  char number[16];
  switch (value->type) {
    case 0:
      // Goes through int32_t, so ff ff ff ff prints as -1 even where long has 64 bits.
      std::snprintf(number, sizeof number, "%ld", static_cast<long>(static_cast<int32_t>(le32(v))));
      s = number;
      break;
    case 1:
      // Up to six octets that are not plain text print as hex, which suits a MAC address: 00 1a 2b
      // 3c 4d 5e gives 00.1a.2b.3c.4d.5e.
      if (n > 6 || ALL_ALPHA(value)) {
        s.assign(reinterpret_cast<const char*>(v), static_cast<size_t>(n));
        s.resize(std::strlen(s.c_str()));
      } else {
        s = joined_octets(value, "%02x");
      }
      break;
    case 2:
    case 10: s = oid_record_text(reinterpret_cast<const OID_RECORD*>(v)); break;
    case 3: s = ticks_text(le32(v)); break;
    case 4:
    case 5:
      std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(le32(v)));
      s = number;
      break;
    case 6: s = joined_octets(value, "%d"); break;
    case 15: s.assign(reinterpret_cast<const char*>(v), strnlen(reinterpret_cast<const char*>(v), 250)); break;
    default: {
      char err[64];
      std::snprintf(err, sizeof err, "<Error> = [%i], Length = [%i]", value->type, value->length);
      copy_bounded(out, out_size, err);
      return 0;
    }
  }
  copy_bounded(out, out_size, s);
  return value->length;
}

}  // extern "C"

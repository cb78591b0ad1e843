// CONVERT's one class: the value buffer and its conversions between text, IPv4 and station
// addresses, OIDs, MIB type codes and unsigned numbers.
#include "convert.h"

#include "../common/libstart.h"

#include <cstdio>
#include <cstring>

namespace {

// Holds one value as raw bytes in a 255-byte buffer beside a kind, and converts only when the
// value is read. PUT copies in the number of bytes its kind calls for and records the kind; GET
// chooses first by the kind asked and then, for most kinds, by the kind held. Text becomes
// addresses, OIDs and numbers through two scanners that step over whatever is not a digit, so
// separators are free. A new object holds nothing until the first PUT.
constexpr const char* kMibTypeNames[] = {nullptr,      "NetworkAddress", "Integer",       "IPAddress",
                                         "Counter",    "Gauge",          "TimeTicks",     "OctetString",
                                         "DisplayString", "Sequence",    "Aggregate",     "ObjectID"};

// Goes through memcpy because the DWORDs lie in byte buffers that need not be aligned for direct
// access; the byte order is the machine's own.
DWORD load_dword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void store_dword(BYTE* p, DWORD v) { std::memcpy(p, &v, sizeof v); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the next decimal number at or after p (other characters skipped); false when none is left.
bool next_decimal(const char*& p, const char* end, DWORD& value) {
  while (p < end && *p && !is_digit(*p)) ++p;
  if (p >= end || !*p) return false;
  value = 0;
  while (p < end && is_digit(*p)) value = value * 10 + static_cast<DWORD>(*p++ - '0');
  return true;
}

// Unlike in next_decimal, the letters a to f are digits here, so a word such as "bad" reads as the
// single number 0xBAD.
bool next_hex(const char*& p, const char* end, DWORD& value) {
  while (p < end && *p && hex_value(*p) < 0) ++p;
  if (p >= end || !*p) return false;
  value = 0;
  while (p < end && hex_value(*p) >= 0) value = value * 16 + static_cast<DWORD>(hex_value(*p++));
  return true;
}

// Four (IPv4) or six (station) numbers below 256 into bytes; the bytes before a failure stay written.
int bytes_from_text(const char* text, BYTE* out, int count, bool hex) {
  const char* p = text;
  // The scan may run to the full buffer size, so text has to be the start of a STRCONVERT buffer
  // or end in a NUL before that.
  const char* end = text + STRCONVERT::BUFFER_SIZE;
  for (int i = 0; i < count; ++i) {
    DWORD v = 0;
    if (!(hex ? next_hex(p, end, v) : next_decimal(p, end, v)) || v >= 256) return 0;
    out[i] = static_cast<BYTE>(v);
  }
  return 1;
}

}  // namespace

STRCONVERT::STRCONVERT() : m_kind(NOTHING) { std::memset(m_buffer, 0, sizeof m_buffer); }

// The caller must own as many bytes as the kind reads: 2 for a MIB type, 4 or 6 for an address,
// the full 255 for a raw buffer.
int STRCONVERT::PUT(void* value, THINGS kind) {
  if (!value) return 0;
  const BYTE* v = static_cast<const BYTE*>(value);
  switch (kind) {
    case TEXT: {
      const size_t n = strnlen(reinterpret_cast<const char*>(v), BUFFER_SIZE);
      const size_t kept = n > MAX_TEXT ? MAX_TEXT : n;
      std::memcpy(m_buffer, v, kept);
      m_buffer[kept] = 0;
      m_kind = TEXT;
      // A length of 255 means no NUL was found in the first 255 bytes. The first 254 characters
      // are held as TEXT all the same, so 0 here reports the cut and not a refusal.
      return n >= BUFFER_SIZE ? 0 : 1;
    }
    case IPADDRESS: std::memcpy(m_buffer, v, 4); break;
    case STATIONADDRESS: std::memcpy(m_buffer, v, 6); break;
    case RAWBUFFER: std::memcpy(m_buffer, v, BUFFER_SIZE); break;
    case OID: {
      DWORD count = load_dword(v);
      // Clamping comes before the copy, so that 4 + 47 * 4 = 192 bytes is the most written; a
      // count of 60 is stored as 47.
      if (count > MAX_OID_IDS) count = MAX_OID_IDS;
      // Clears the unused sub-identifiers, since GET hands out all 192 bytes whatever the count.
      std::memset(m_buffer, 0, OID_BYTES);
      store_dword(m_buffer, count);
      std::memcpy(m_buffer + 4, v + 4, count * 4);
      break;
    }
    case MIBTYPE: std::memcpy(m_buffer, v, 2); break;
    case ULONGVALUE: std::memcpy(m_buffer, v, 4); break;
    default: return 0;
  }
  // Reached only by the kinds that break out of the switch; an unknown kind has returned already,
  // leaving buffer and kind as they were.
  m_kind = kind;
  return 1;
}

int STRCONVERT::GET(void* out, THINGS kind) {
  if (!out) return 0;
  char* text = static_cast<char*>(out);
  BYTE* bytes = static_cast<BYTE*>(out);
  switch (kind) {
    case TEXT:
      switch (m_kind) {
        case TEXT: std::memcpy(text, m_buffer, strnlen(reinterpret_cast<char*>(m_buffer), MAX_TEXT) + 1); return 1;
        case IPADDRESS:
          std::snprintf(text, BUFFER_SIZE, "%u.%u.%u.%u", m_buffer[0], m_buffer[1], m_buffer[2], m_buffer[3]);
          return 1;
        case STATIONADDRESS:
          std::snprintf(text, BUFFER_SIZE, "%02X:%02X:%02X:%02X:%02X:%02X", m_buffer[0], m_buffer[1], m_buffer[2],
                        m_buffer[3], m_buffer[4], m_buffer[5]);
          return 1;
        // Returns before touching out, whereas the default case below writes an empty string.
        case RAWBUFFER: return 0;
        case OID: {
          DWORD count = load_dword(m_buffer);
          if (count > MAX_OID_IDS) count = MAX_OID_IDS;
          // 47 numbers of at most 10 digits and their dots fit the 255 bytes only partly: stop at the room.
          size_t used = 0;
          text[0] = 0;
          for (DWORD i = 0; i < count; ++i) {
            int n = std::snprintf(text + used, BUFFER_SIZE - used, i ? ".%u" : "%u",
                                  static_cast<unsigned>(load_dword(m_buffer + 4 + 4 * i)));
            // The number that did not fit may be partly written, so the text is ended again where
            // the last whole one stopped. With 47 ten-digit numbers, 23 fit: 10 + 22 * 11 = 252
            // characters.
            if (n < 0 || used + static_cast<size_t>(n) >= BUFFER_SIZE) {
              text[used] = 0;
              break;
            }
            used += static_cast<size_t>(n);
          }
          return 1;
        }
        case MIBTYPE: {
          WORD code;
          std::memcpy(&code, m_buffer, 2);
          text[0] = 0;
          // Codes outside 1 to 11 have no name and leave the text empty; the test also keeps index
          // 0, a null pointer, away from strcpy.
          if (code >= 1 && code <= 11) std::strcpy(text, kMibTypeNames[code]);
          return 0;
        }
        case ULONGVALUE: std::snprintf(text, BUFFER_SIZE, "%u", static_cast<unsigned>(load_dword(m_buffer))); return 0;
        default: text[0] = 0; return 0;
      }
    case IPADDRESS:
      if (m_kind == TEXT) return bytes_from_text(reinterpret_cast<const char*>(m_buffer), bytes, 4, false);
      if (m_kind == IPADDRESS) return std::memcpy(bytes, m_buffer, 4), 1;
      return 0;
    case STATIONADDRESS:
      if (m_kind == TEXT) return bytes_from_text(reinterpret_cast<const char*>(m_buffer), bytes, 6, true);
      if (m_kind == STATIONADDRESS) return std::memcpy(bytes, m_buffer, 6), 1;
      return 0;
    case OID:
      if (m_kind == TEXT) {
        std::memset(bytes, 0, OID_BYTES);
        const char* p = reinterpret_cast<const char*>(m_buffer);
        const char* end = p + BUFFER_SIZE;
        DWORD count = 0, v = 0;
        while (next_decimal(p, end, v)) {
          // Numbers past the 47th are still read but dropped. The third number, with count at 2,
          // goes to byte 12.
          if (count < MAX_OID_IDS) store_dword(bytes + 4 + 4 * count++, v);
        }
        // The count is written last; when no number was found it stays 0 from the memset, and the
        // call still returns 1.
        if (count) store_dword(bytes, count);
        return 1;
      }
      if (m_kind == OID) return std::memcpy(bytes, m_buffer, OID_BYTES), 1;
      return 0;
    case ULONGVALUE: {
      const char* p = reinterpret_cast<const char*>(m_buffer);
      DWORD v = 0;
      const bool found = next_decimal(p, p + BUFFER_SIZE, v);
      // Out is written even on failure, as 0.
      store_dword(bytes, found ? v : 0);
      return found ? 1 : 0;
    }
    default: return 0;
  }
}

int LibMain(HINSTANCE, WORD, WORD heap_size, LPSTR) { return util_common::library_may_start(heap_size, "CONVERT"); }

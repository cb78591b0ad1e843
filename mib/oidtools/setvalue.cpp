// Text to a value for a set, by the object's MIB type or a "%b" (bits) or "%m" (MAC) prefix.
#include <cstring>

#include "handylib.h"
#include "text.h"

namespace {

// Shifting out one byte at a time gives low byte first and needs no alignment of p: 300 becomes 2C
// 01 00 00.
void put_le32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

extern "C" {

int16_t MIBDCISETVALUE(LPCSTR text, BYTE* out, int16_t mib_type) {
  if (!text || !out) return 0;
  if (text[0] == '%' && (text[1] == 'b' || text[1] == 'B')) {
    int count = 0, bit = 0;
    // The first character other than 0 or 1 ends the digits, and the rest of the text is ignored.
    for (const char* p = text + 2; *p == '0' || *p == '1'; ++p) {
      if (bit == 0) {
        // Tested before a new octet is opened, so the count stays within the limit and in its
        // length byte.
        if (count == OIDTOOLS_SET_TEXT) return MIBSET_TOO_LONG;
        out[1 + count++] = 0;
      }
      // count has already moved on, so out[count] is the octet being filled, highest bit first:
      // "111100001" gives F0 80 and a count of 2.
      if (*p == '1') out[count] |= static_cast<BYTE>(0x80 >> bit);
      bit = (bit + 1) % 8;
    }
    out[0] = static_cast<BYTE>(count);
    return static_cast<int16_t>(count);
  }
  if (text[0] == '%' && (text[1] == 'm' || text[1] == 'M')) {
    if (!ATOETHER(text + 2, out + 1)) return 0;
    out[0] = 6;
    return 6;
  }
  switch (mib_type) {
    case MIB_TYPE_NETADDRESS:
    case MIB_TYPE_IPADDRESS: {
      int16_t elements[OIDTOOLS_MAX_SUBIDS];
      if (OID_PARSE(elements, text) != 4) return MIBSET_NOT_SETTABLE;
      // An address is four bare bytes, with no length byte in front.
      for (int i = 0; i < 4; ++i) out[i] = static_cast<BYTE>(elements[i]);
      return 4;
    }
    case MIB_TYPE_NONE:
    case MIB_TYPE_SEQUENCE:
    case MIB_TYPE_AGGREGATE: return MIBSET_NOT_SETTABLE;
    case MIB_TYPE_OCTETSTRING:
    case MIB_TYPE_DISPLAYSTRING: {
      const size_t n = std::strlen(text);
      if (n > static_cast<size_t>(OIDTOOLS_SET_TEXT)) return MIBSET_TOO_LONG;
      out[0] = static_cast<BYTE>(n);
      std::memcpy(out + 1, text, n);
      return static_cast<int16_t>(n);
    }
    case MIB_TYPE_OBJECTID: {
      DWORD subids[OIDTOOLS_RECORD_SUBIDS];
      const int n = MIBSTRINGTOOID(text, subids);
      if (n <= 0) return MIBSET_BAD_VALUE;
      // A 32-bit count precedes the sub-identifiers, so "1.3.6" fills 16 bytes while the result is
      // 3.
      put_le32(out, static_cast<DWORD>(n));
      for (int i = 0; i < n; ++i) put_le32(out + 4 + 4 * i, subids[i]);
      return static_cast<int16_t>(n);
    }
    default:
      if (mib_type > MIB_TYPE_OBJECTID) return 0;
      put_le32(out, static_cast<DWORD>(ATOL_FAR(text)));
      return 4;
  }
}

}  // extern "C"

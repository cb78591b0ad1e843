// Numbers and strings on far pointers: the decimal and hexadecimal readers and writers and the
// standard string functions that every module calls across module boundaries.
#include <cctype>
#include <cstring>

#include "handylib.h"
#include "text.h"

using handylib::hex_value;
using handylib::is_digit;
using handylib::is_space;

namespace {

// Decimal reader of ATOI_FAR and ATOL_FAR; overflow wraps.
uint32_t read_decimal(const char* p) {
  while (is_space(*p)) ++p;
  bool negative = false;
  // One sign at most is taken, so "+-5" stops at the second sign and gives 0.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint32_t v = 0;
  while (is_digit(*p)) v = v * 10u + static_cast<uint32_t>(*p++ - '0');
  // Unsigned negation wraps cleanly: "-1" becomes 0xFFFFFFFF, which the callers' casts turn back
  // into -1.
  return negative ? 0u - v : v;
}

// Skips no leading spaces and stops at the first character that is no hex digit. Past eight digits
// the high ones are shifted out, so "123456789" gives 0x23456789.
uint32_t read_hex(const char* p) {
  uint32_t v = 0;
  while (hex_value(*p) >= 0) v = v * 16u + static_cast<uint32_t>(hex_value(*p++));
  return v;
}

char fold_letter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// The C comparisons promise only a sign, and cutting their int to 16 bits could lose it: 0x10000
// would become 0, which means equal.
int16_t sign_of(int v) { return static_cast<int16_t>(v < 0 ? -1 : v > 0 ? 1 : 0); }

}  // namespace

extern "C" {

// The value is cut to 16 bits, so "65535" gives -1.
int16_t ATOI_FAR(LPCSTR text) { return text ? static_cast<int16_t>(read_decimal(text)) : 0; }
LONG ATOL_FAR(LPCSTR text) { return text ? static_cast<LONG>(read_decimal(text)) : 0; }
WORD ATOX_FAR(LPCSTR text) { return text ? static_cast<WORD>(read_hex(text)) : 0; }
DWORD ATOLX_FAR(LPCSTR text) { return text ? read_hex(text) : 0; }

// A null or empty text passes as a number; a sign or a space does not.
int16_t ISNUM(LPCSTR text) {
  for (const char* p = text; p && *p; ++p)
    if (!is_digit(*p)) return 0;
  return 1;
}

int16_t ISXNUM(LPCSTR text) {
  for (const char* p = text; p && *p; ++p)
    if (hex_value(*p) < 0) return 0;
  return 1;
}

// Writes four digits with leading zeros, so out needs five bytes: 0x1F gives "001F".
LPSTR XTOA_FAR(WORD value, LPSTR out) {
  static const char digits[] = "0123456789ABCDEF";
  for (int i = 0; i < 4; ++i) out[i] = digits[(value >> (12 - 4 * i)) & 0xF];
  out[4] = 0;
  return out;
}

// Writes exactly the clamped width, filled from the right, and a NUL. 42 in width 5 gives "00042",
// and 123 in width 2 keeps only "23". The value is taken as unsigned, so -1 in width 5 gives
// "65535".
LPSTR ITOA_FAR(int16_t value, LPSTR out, int16_t width) {
  int n = width > 5 ? 5 : width < 0 ? 0 : width;
  unsigned v = static_cast<WORD>(value);
  out[n] = 0;
  while (n-- > 0) {
    out[n] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return out;
}

LPSTR STRCPY_FAR(LPSTR dst, LPCSTR src) { return std::strcpy(dst, src); }
// As with strncpy, no NUL is written when src has n or more characters.
LPSTR STRNCPY_FAR(LPSTR dst, LPCSTR src, WORD n) { return std::strncpy(dst, src, n); }
LPSTR STRCAT_FAR(LPSTR dst, LPCSTR src) { return std::strcat(dst, src); }
LPSTR STRNCAT_FAR(LPSTR dst, LPCSTR src, WORD n) { return std::strncat(dst, src, n); }
int16_t STRCMP_FAR(LPCSTR a, LPCSTR b) { return sign_of(std::strcmp(a, b)); }
int16_t STRNCMP_FAR(LPCSTR a, LPCSTR b, WORD n) { return sign_of(std::strncmp(a, b, n)); }
WORD STRLEN_FAR(LPCSTR s) { return static_cast<WORD>(std::strlen(s)); }
int16_t MEMCMP_FAR(const void* a, const void* b, WORD n) { return sign_of(std::memcmp(a, b, n)); }
void* MEMCPY_FAR(void* dst, const void* src, WORD n) { return std::memcpy(dst, src, n); }
void* MEMSET_FAR(void* dst, int16_t c, WORD n) { return std::memset(dst, c, n); }

// Letters compare without regard to case; no other characters are folded.
int16_t STRNICMP_FAR(LPCSTR a, LPCSTR b, WORD n) {
  for (WORD i = 0; i < n; ++i) {
    const char ca = fold_letter(a[i]);
    const char cb = fold_letter(b[i]);
    // Returns the difference of the folded characters, not just a sign: "a" against "C" gives -2.
    if (ca != cb) return static_cast<int16_t>(static_cast<unsigned char>(ca) - static_cast<unsigned char>(cb));
    if (a[i] == 0) break;
  }
  return 0;
}

}  // extern "C"

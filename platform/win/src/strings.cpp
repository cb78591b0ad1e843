// Strings and formatting of the Windows 3.1 stand-in: wsprintf with the Win16 rules, the lstr calls and the
// ANSI character set (Windows 3.1's Latin-1: letters are a-z, A-Z and 0xC0-0xFF except 0xD7 and 0xF7).
//
// wsprintf / wvsprintf, format [flags][width][.precision][size]type:
// - flags '-' (left-justify; a '0' is then ignored), '0' (zero-pad numbers to the width, after the sign and
//   the 0x), '#' (0x / 0X before hexadecimal, also before 0, as Windows does); in any order.
// - width pads with blanks; precision is the least number of digits of a number (zero-filled: "%2.2u" of 5
//   gives "05"; no number prints without a digit) and the most characters of a string (0 sets no limit).
// - size: none or 'h' = 16 bits (%d %i %u %x %X print the low word of the argument, %d and %i as signed);
//   'l' = 32 bits; 'F' (far) and 'N' (near) are accepted before 's' and mean nothing here.
// - types c (nothing is written for character 0, as Windows does), d, i, u, x, X, s (NULL prints "(null)").
//   "%%" gives '%'. A character after '%' that is not a type is written as it is and takes no argument.
// - Every numeric argument is read as an int (C promotes WORD, SHORT and int; LONG and DWORD are 32 bits), so
//   a caller passes a 16- or 32-bit value, never a pointer-sized one.
// - The output holds at most 1024 bytes, terminator included: 1023 characters, as Windows caps it. The
//   result is the number of characters written, without the terminator.
//
// lstrcmp compares by byte value (Windows compares by its collation; for the suite's ASCII texts only the
// order of punctuation against letters can differ); lstrcmpi compares the ANSI lower-case forms. NULL
// strings count as empty where Windows would have faulted: the lstr calls never crash on NULL.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include <windows.h>

namespace {

constexpr int kWsprintfMax = 1024;  // bytes, terminator included

unsigned char ansi_lower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  return c;
}

unsigned char ansi_upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  return c;
}

bool ansi_is_upper(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }
bool ansi_is_lower(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7); }

// Output buffer of wvsprintf, bounded to kWsprintfMax - 1 characters.
class Out {
 public:
  explicit Out(char* buffer) : buffer_(buffer) {}
  void put(char c) {
    if (length_ < kWsprintfMax - 1) buffer_[length_++] = c;
  }
  void put(const char* s, int n) {
    for (int i = 0; i < n; ++i) put(s[i]);
  }
  void pad(char c, int n) {
    for (int i = 0; i < n; ++i) put(c);
  }
  bool full() const { return length_ >= kWsprintfMax - 1; }
  int finish() {
    buffer_[length_] = '\0';
    return length_;
  }

 private:
  char* buffer_;
  int length_ = 0;
};

struct Spec {
  bool left = false;
  bool zero = false;
  bool prefix = false;
  bool is_long = false;
  int width = 0;
  int precision = -1;  // -1: none given
};

// Digits of `value` in base 10 or 16, most significant first; returns their number.
int digits(uint32_t value, bool hex, bool upper, char* out) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char tmp[16];
  int n = 0;
  do {
    tmp[n++] = set[value % (hex ? 16 : 10)];
    value /= hex ? 16 : 10;
  } while (value != 0);
  for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  return n;
}

void put_number(Out& out, const Spec& spec, char type, int raw) {
  const bool is_signed = type == 'd' || type == 'i';
  const bool hex = type == 'x' || type == 'X';
  uint32_t magnitude;
  bool negative = false;
  if (spec.is_long) {
    if (is_signed && raw < 0) {
      negative = true;
      magnitude = static_cast<uint32_t>(0) - static_cast<uint32_t>(raw);
    } else {
      magnitude = static_cast<uint32_t>(raw);
    }
  } else {
    auto word = static_cast<uint16_t>(raw);
    if (is_signed && static_cast<int16_t>(word) < 0) {
      negative = true;
      magnitude = static_cast<uint32_t>(-static_cast<int32_t>(static_cast<int16_t>(word)));
    } else {
      magnitude = word;
    }
  }
  char body[16];
  int n = digits(magnitude, hex, type == 'X', body);
  const int zeros_for_precision = spec.precision > n ? spec.precision - n : 0;
  const char* lead = negative ? "-" : (hex && spec.prefix ? (type == 'X' ? "0X" : "0x") : "");
  const int lead_len = static_cast<int>(std::strlen(lead));
  int total = lead_len + zeros_for_precision + n;
  int fill = spec.width > total ? spec.width - total : 0;
  if (!spec.left && !spec.zero) out.pad(' ', fill);
  out.put(lead, lead_len);
  if (!spec.left && spec.zero) out.pad('0', fill);
  out.pad('0', zeros_for_precision);
  out.put(body, n);
  if (spec.left) out.pad(' ', fill);
}

void put_string(Out& out, const Spec& spec, const char* s) {
  if (s == nullptr) s = "(null)";
  int n = 0;
  // A precision of 0 ("%.0s", "%.s") sets no limit, as in Windows.
  while (s[n] != '\0' && (spec.precision <= 0 || n < spec.precision) && n < kWsprintfMax) ++n;
  int fill = spec.width > n ? spec.width - n : 0;
  if (!spec.left) out.pad(' ', fill);
  out.put(s, n);
  if (spec.left) out.pad(' ', fill);
}

}  // namespace

extern "C" {

int wvsprintf(LPSTR lpszOutput, LPCSTR lpszFormat, va_list args) {
  if (lpszOutput == nullptr) return 0;
  Out out(lpszOutput);
  const char* p = lpszFormat != nullptr ? lpszFormat : "";
  while (*p != '\0' && !out.full()) {
    if (*p != '%') {
      out.put(*p++);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.put(*p++);
      continue;
    }
    Spec spec;
    for (;; ++p) {
      if (*p == '-') spec.left = true;
      else if (*p == '0') spec.zero = true;
      else if (*p == '#') spec.prefix = true;
      else break;
    }
    while (*p >= '0' && *p <= '9') spec.width = std::min(spec.width * 10 + (*p++ - '0'), kWsprintfMax);
    if (*p == '.') {
      ++p;
      spec.precision = 0;
      while (*p >= '0' && *p <= '9') spec.precision = std::min(spec.precision * 10 + (*p++ - '0'), kWsprintfMax);
    }
    for (;; ++p) {
      if (*p == 'l') spec.is_long = true;
      else if (*p == 'h' || *p == 'F' || *p == 'N') continue;
      else break;
    }
    if (spec.left) spec.zero = false;
    switch (*p) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
        put_number(out, spec, *p, va_arg(args, int));
        ++p;
        break;
      case 'c': {
        char c = static_cast<char>(va_arg(args, int));
        if (c != '\0') {
          int fill = spec.width > 1 ? spec.width - 1 : 0;
          if (!spec.left) out.pad(' ', fill);
          out.put(c);
          if (spec.left) out.pad(' ', fill);
        }
        ++p;
        break;
      }
      case 's':
        put_string(out, spec, va_arg(args, const char*));
        ++p;
        break;
      default:
        // Not a type: the character is written as plain text by the loop (the end of the format stops it).
        break;
    }
  }
  return out.finish();
}

int wsprintf(LPSTR lpszOutput, LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  int n = wvsprintf(lpszOutput, lpszFormat, args);
  va_end(args);
  return n;
}

LPSTR lstrcpy(LPSTR lpszString1, LPCSTR lpszString2) {
  if (lpszString1 == nullptr) return nullptr;
  if (lpszString2 == nullptr) lpszString2 = "";
  std::memmove(lpszString1, lpszString2, std::strlen(lpszString2) + 1);
  return lpszString1;
}

// Copies at most cChars - 1 characters and always terminates (cChars 0 or less writes nothing).
LPSTR lstrcpyn(LPSTR lpszString1, LPCSTR lpszString2, int cChars) {
  if (lpszString1 == nullptr) return nullptr;
  if (cChars <= 0) return lpszString1;
  if (lpszString2 == nullptr) lpszString2 = "";
  int n = 0;
  while (n < cChars - 1 && lpszString2[n] != '\0') ++n;
  std::memmove(lpszString1, lpszString2, static_cast<size_t>(n));
  lpszString1[n] = '\0';
  return lpszString1;
}

LPSTR lstrcat(LPSTR lpszString1, LPCSTR lpszString2) {
  if (lpszString1 == nullptr) return nullptr;
  if (lpszString2 == nullptr) return lpszString1;
  std::memmove(lpszString1 + std::strlen(lpszString1), lpszString2, std::strlen(lpszString2) + 1);
  return lpszString1;
}

int lstrlen(LPCSTR lpszString) { return lpszString == nullptr ? 0 : static_cast<int>(std::strlen(lpszString)); }

int lstrcmp(LPCSTR lpszString1, LPCSTR lpszString2) {
  const auto* a = reinterpret_cast<const unsigned char*>(lpszString1 != nullptr ? lpszString1 : "");
  const auto* b = reinterpret_cast<const unsigned char*>(lpszString2 != nullptr ? lpszString2 : "");
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

int lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2) {
  const auto* a = reinterpret_cast<const unsigned char*>(lpszString1 != nullptr ? lpszString1 : "");
  const auto* b = reinterpret_cast<const unsigned char*>(lpszString2 != nullptr ? lpszString2 : "");
  while (*a != 0 && ansi_lower(*a) == ansi_lower(*b)) ++a, ++b;
  unsigned char x = ansi_lower(*a);
  unsigned char y = ansi_lower(*b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// A pointer whose high word is 0 is no string but one character in the low byte (Windows' convention for
// AnsiLower and AnsiUpper); the result is then that character converted, in the low word.
LPSTR AnsiLower(LPSTR lpszString) {
  if (IS_INTRESOURCE(lpszString)) {
    auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(lpszString) & 0xFF);
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(ansi_lower(c)));
  }
  for (char* p = lpszString; *p != '\0'; ++p) *p = static_cast<char>(ansi_lower(static_cast<unsigned char>(*p)));
  return lpszString;
}

LPSTR AnsiUpper(LPSTR lpszString) {
  if (IS_INTRESOURCE(lpszString)) {
    auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(lpszString) & 0xFF);
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(ansi_upper(c)));
  }
  for (char* p = lpszString; *p != '\0'; ++p) *p = static_cast<char>(ansi_upper(static_cast<unsigned char>(*p)));
  return lpszString;
}

// Converts exactly cbString bytes (NULs included). Windows 3.1 takes 0 for 64 KB; here 0 converts nothing.
UINT AnsiLowerBuff(LPSTR lpszString, UINT cbString) {
  if (lpszString == nullptr) return 0;
  for (UINT i = 0; i < cbString; ++i)
    lpszString[i] = static_cast<char>(ansi_lower(static_cast<unsigned char>(lpszString[i])));
  return cbString;
}

UINT AnsiUpperBuff(LPSTR lpszString, UINT cbString) {
  if (lpszString == nullptr) return 0;
  for (UINT i = 0; i < cbString; ++i)
    lpszString[i] = static_cast<char>(ansi_upper(static_cast<unsigned char>(lpszString[i])));
  return cbString;
}

// The ANSI character set has one byte per character.
LPSTR AnsiNext(LPCSTR lpchCurrentChar) {
  if (lpchCurrentChar == nullptr) return nullptr;
  return const_cast<LPSTR>(*lpchCurrentChar != '\0' ? lpchCurrentChar + 1 : lpchCurrentChar);
}

LPSTR AnsiPrev(LPCSTR lpchStart, LPCSTR lpchCurrentChar) {
  if (lpchCurrentChar == nullptr) return nullptr;
  return const_cast<LPSTR>(lpchCurrentChar > lpchStart ? lpchCurrentChar - 1 : lpchStart);
}

BOOL IsCharAlpha(char chTest) {
  auto c = static_cast<unsigned char>(chTest);
  return ansi_is_upper(c) || ansi_is_lower(c);
}

BOOL IsCharAlphaNumeric(char chTest) { return IsCharAlpha(chTest) || (chTest >= '0' && chTest <= '9'); }

BOOL IsCharUpper(char chTest) { return ansi_is_upper(static_cast<unsigned char>(chTest)); }

BOOL IsCharLower(char chTest) { return ansi_is_lower(static_cast<unsigned char>(chTest)); }

}  // extern "C"

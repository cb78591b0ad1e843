// wsprintf with the Win16 rules, the lstr calls and the ANSI character set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// Formats into a buffer larger than wsprintf's 1024-byte limit and checks on every call that the
// returned count equals the length up to the terminator. The '#' fill keeps leftover zero bytes
// from passing for a terminator.
template <typename... Args>
std::string format(const char* fmt, Args... args) {
  char buffer[1100];
  std::memset(buffer, '#', sizeof buffer);
  int n = wsprintf(buffer, fmt, args...);
  EXPECT_EQ(n, lstrlen(buffer)) << fmt;
  return buffer;
}

// The result is held as a std::string because format's buffer is gone once it returns; this also
// makes the comparison with want one of contents, not of pointers.
struct Case {
  std::string got;
  const char* want;
};

TEST(Wsprintf, Win16Forms) {
  const WORD w = 0xBEEF;
  const SHORT minus_two = -2;
  const char* null_string = nullptr;
  // 70000 is 65536 + 4464, so %d prints 4464, while %ld prints it whole; 0x18000 keeps 0x8000,
  // which is -32768 when signed. Width counts the sign (%05d of -42 is -0042) but precision counts
  // digits only (%.3d of -5 is -005), and the - flag cancels zero padding. Unlike C's printf, %.0u
  // of 0 still prints 0, %c of 0 adds nothing, and an unknown form such as %q prints its letter.
  const std::vector<Case> cases = {
      // 16-bit forms print the low word of what is passed; %d reads it as signed.
      {format("%d", 1234), "1234"},
      {format("%d", minus_two), "-2"},
      {format("%d", 0xFFFF), "-1"},
      {format("%d", 70000), "4464"},
      {format("%i", -32768), "-32768"},
      {format("%u", w), "48879"},
      {format("%u", -1), "65535"},
      {format("%x", 0x12345), "2345"},
      {format("%X", w), "BEEF"},
      {format("%04X", 0xAB), "00AB"},
      {format("%02x", 5), "05"},
      {format("%02X", 0x1C), "1C"},
      {format("%02X", 0x123), "123"},
      {format("%2.2u", 5), "05"},
      {format("%2.2u", 123), "123"},
      {format("%3u", 7), "  7"},
      {format("%-3u|", 7), "7  |"},
      {format("%05d", -42), "-0042"},
      {format("%-05d|", -42), "-42  |"},
      {format("%.3d", -5), "-005"},
      {format("%#x", 255), "0xff"},
      {format("%#06X", 255), "0X00FF"},
      {format("%hd", 0x18000), "-32768"},
      // 32-bit forms.
      {format("%ld", static_cast<LONG>(-100000)), "-100000"},
      {format("%lu", static_cast<DWORD>(4000000000u)), "4000000000"},
      {format("%lX", static_cast<DWORD>(0xDEADBEEF)), "DEADBEEF"},
      {format("%lx", static_cast<DWORD>(0xCAFE)), "cafe"},
      {format("%08lX", static_cast<DWORD>(0x1234)), "00001234"},
      {format("%5ld", static_cast<LONG>(42)), "   42"},
      {format("%li", static_cast<LONG>(-7)), "-7"},
      // Characters and strings.
      {format("%c%c", 'O', 'K'), "OK"},
      {format("[%c]", 0), "[]"},
      {format("%3c|", 'x'), "  x|"},
      {format("%s", "text"), "text"},
      {format("%Fs and %Ns", "far", "near"), "far and near"},
      {format("%s", null_string), "(null)"},
      {format("%1.128s", "abc"), "abc"},
      {format("%.2s", "abc"), "ab"},
      {format("%.0s|%.0u", "abc", 0), "abc|0"},
      {format("%6s|%-6s|", "ab", "cd"), "    ab|cd    |"},
      // The rest.
      {format("100%%"), "100%"},
      {format("%q", 1), "q"},
      {format("%d:%s:%ld", 3, "x", static_cast<LONG>(70000)), "3:x:70000"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Wsprintf, PrecisionOfStringsCutsAtItsLimit) {
  std::string long_text(200, 'a');
  EXPECT_EQ(format("%1.128s", long_text.c_str()), std::string(128, 'a'));
}

// The result counts the characters stored, not those wanted as snprintf does: 3000 z's fill all
// 1023 places and "tail" is dropped.
TEST(Wsprintf, OutputIsCappedAt1024BytesWithTheTerminator) {
  std::string long_text(3000, 'z');
  char buffer[2000];
  EXPECT_EQ(wsprintf(buffer, "%s%s", long_text.c_str(), "tail"), 1023);
  EXPECT_EQ(std::string(buffer), std::string(1023, 'z'));
  // Here the long text is the format itself, so the limit covers literal characters as well as
  // arguments.
  EXPECT_EQ(wsprintf(buffer, long_text.c_str()), 1023);
}

TEST(Lstr, CopyConcatenateLengthAndCompare) {
  char buffer[16];
  EXPECT_EQ(lstrcpy(buffer, "hello"), buffer);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_STREQ(lstrcat(buffer, " you"), "hello you");
  EXPECT_EQ(lstrlen(buffer), 9);
  EXPECT_EQ(lstrlen(nullptr), 0);

  // The fill shows how far lstrcpyn writes: with n = 3 it stores 'h', 'e' and the terminator in
  // bytes 0 to 2, and byte 3 keeps its 'x'.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_STREQ(lstrcpyn(buffer, "hello", 3), "he");  // at most n - 1 characters, then the terminator
  EXPECT_EQ(buffer[3], 'x');
  EXPECT_STREQ(lstrcpyn(buffer, "hi", 10), "hi");
  EXPECT_STREQ(lstrcpyn(buffer, "hi", 1), "");

  EXPECT_EQ(lstrcmp("abc", "abc"), 0);
  EXPECT_LT(lstrcmp("abc", "abd"), 0);
  EXPECT_GT(lstrcmp("abc", "ab"), 0);
  // 'a' is 0x61 and 'B' is 0x42, so the case-sensitive order puts 'B' first; lstrcmpi below folds
  // case and reverses that.
  EXPECT_GT(lstrcmp("a", "B"), 0);  // byte order
  EXPECT_EQ(lstrcmpi("OpenView", "OPENVIEW"), 0);
  EXPECT_LT(lstrcmpi("a", "B"), 0);
  EXPECT_EQ(lstrcmpi("\xC9T\xC9", "\xE9t\xE9"), 0);  // Latin-1 letters too
  // A null pointer compares as an empty string, just as lstrlen gives it length 0.
  EXPECT_EQ(lstrcmp(nullptr, ""), 0);
}

TEST(Ansi, CaseConversionOfStringsBuffersAndSingleCharacters) {
  // \xE9 has a capital, \xC9. \xF7 is the division sign and \xFF has no capital in Latin-1, so
  // both stay as they are.
  char text[] = "Mixed Case \xE9\xF7\xFF 1";
  EXPECT_EQ(AnsiUpper(text), text);
  EXPECT_STREQ(text, "MIXED CASE \xC9\xF7\xFF 1");
  EXPECT_STREQ(AnsiLower(text), "mixed case \xE9\xF7\xFF 1");

  char buffer[] = {'a', 'b', 0, 'c', 'd'};
  EXPECT_EQ(AnsiUpperBuff(buffer, 4), 4u);  // NULs do not stop it
  // The length 5 is needed because the expected text holds a NUL. The 'd' lies past the 4 bytes
  // converted and stays lower case.
  EXPECT_EQ(std::string(buffer, 5), std::string("AB\0Cd", 5));
  EXPECT_EQ(AnsiLowerBuff(buffer, 2), 2u);
  EXPECT_EQ(buffer[0], 'a');

  // A character in the low word, high word 0: converted and returned the same way.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t{'q'}))), uintptr_t{'Q'});
  // Latin-1 capitals lie 0x20 below their small letters, so 0xC0 becomes 0xE0.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiLower(reinterpret_cast<LPSTR>(uintptr_t{0xC0}))), uintptr_t{0xE0});
}

TEST(Ansi, NextAndPrevious) {
  const char* s = "ab";
  EXPECT_EQ(AnsiNext(s), s + 1);
  EXPECT_EQ(AnsiNext(s + 2), s + 2);  // stays on the terminator
  EXPECT_EQ(AnsiPrev(s, s + 2), s + 1);
  // At the start of the string it stays put and never steps in front of it.
  EXPECT_EQ(AnsiPrev(s, s), s);
}

// The high rows are the edges of the Latin-1 letter ranges: 0xD7 and 0xF7 are signs in the midst
// of letters, while 0xDF and 0xFF are lower case although they have no capital in the set.
TEST(Ansi, CharacterClasses) {
  struct {
    unsigned char c;
    bool alpha, upper, lower;
  } table[] = {
      {'a', true, false, true},    {'Z', true, true, false},    {'5', false, false, false},
      {'_', false, false, false},  {0xC0, true, true, false},   {0xD7, false, false, false},
      {0xDE, true, true, false},   {0xDF, true, false, true},   {0xF7, false, false, false},
      {0xFF, true, false, true},   {0xA9, false, false, false},
  };
  for (const auto& row : table) {
    // Where char is signed, 0xDF arrives as -33 and must still be classified as 0xDF.
    const char c = static_cast<char>(row.c);
    // The calls return a BOOL, an int in which any non-zero value means true, so it is reduced to
    // a bool before comparing.
    EXPECT_EQ(IsCharAlpha(c) != 0, row.alpha) << int(row.c);
    EXPECT_EQ(IsCharUpper(c) != 0, row.upper) << int(row.c);
    EXPECT_EQ(IsCharLower(c) != 0, row.lower) << int(row.c);
  }
  EXPECT_TRUE(IsCharAlphaNumeric('7'));
  EXPECT_TRUE(IsCharAlphaNumeric('x'));
  EXPECT_FALSE(IsCharAlphaNumeric('-'));
}

}  // namespace

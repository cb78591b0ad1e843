// Numbers in dialog items and bytes in window words, for the suite's dialogs and controls.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "handylib.h"
#include "text.h"

using handylib::hex_value;
using handylib::is_digit;

namespace {

constexpr int kItemText = 80;  // characters of an item's text that are read

void set_ok(int16_t* ok, bool value) {
  if (ok) *ok = value ? 1 : 0;
}

// The item's text; false when it is longer than 80 characters.
bool item_text(HWND dlg, int16_t id, char (&text)[kItemText + 2]) {
  // A missing item thus reads as an empty text, which the number readers refuse because it has no
  // digit.
  text[0] = 0;
  HWND item = GetDlgItem(dlg, id);
  // The buffer has room for 81 characters and the NUL, so a text over the limit shows up with
  // length 81.
  if (item) GetWindowText(item, text, sizeof text);
  return std::strlen(text) <= kItemText;
}

void set_item_text(HWND dlg, int16_t id, const char* text) {
  if (HWND item = GetDlgItem(dlg, id)) SetWindowText(item, text);
}

// The same bits print either way: -1 gives "-1" when signed and "4294967295" when not.
void format_long(char* out, size_t size, LONG value, int16_t is_signed) {
  if (is_signed) {
    std::snprintf(out, size, "%" PRId32, value);
  } else {
    std::snprintf(out, size, "%" PRIu32, static_cast<DWORD>(value));
  }
}

}  // namespace

extern "C" {

void SETDLGITEMLONG(HWND dlg, int16_t id, LONG value, int16_t is_signed) {
  char text[16];
  format_long(text, sizeof text, value, is_signed);
  set_item_text(dlg, id, text);
}

LONG GETDLGITEMLONG(HWND dlg, int16_t id, int16_t* ok, int16_t negative_allowed) {
  char text[kItemText + 2];
  // Failure is set first, so each early return below reports it; only a text read to its end sets
  // success.
  set_ok(ok, false);
  if (!item_text(dlg, id, text)) return 0;
  const char* p = text;
  while (*p == ' ') ++p;
  const bool negative = *p == '-';
  if (negative) {
    ++p;
    while (*p == ' ') ++p;
  }
  if (!is_digit(*p)) return 0;
  uint32_t v = 0;
  while (is_digit(*p)) v = v * 10u + static_cast<uint32_t>(*p++ - '0');
  // Anything after the digits, even a space, makes the text invalid. "-0" counts as negative too.
  if (*p || (negative && !negative_allowed)) return 0;
  set_ok(ok, true);
  // Negating in unsigned arithmetic lets "-2147483648" give the lowest LONG without signed
  // overflow.
  return static_cast<LONG>(negative ? 0u - v : v);
}

DWORD GETDLGITEMULONG(HWND dlg, int16_t id, int16_t* ok) {
  char text[kItemText + 2];
  set_ok(ok, false);
  if (!item_text(dlg, id, text)) return 0;
  const char* p = text;
  while (*p == ' ') ++p;
  if (!is_digit(*p)) return 0;
  uint64_t v = 0;
  while (is_digit(*p)) {
    v = v * 10u + static_cast<uint64_t>(*p++ - '0');
    // Checked after each digit, so the 64-bit value cannot overflow: it is at most 4294967295 * 10
    // + 9 here. "4294967296" is refused, not wrapped as in GETDLGITEMLONG.
    if (v > 0xFFFFFFFFu) return 0;
  }
  if (*p) return 0;
  set_ok(ok, true);
  return static_cast<DWORD>(v);
}

void UPDATEDLGITEMLONG(HWND dlg, int16_t id, LONG value, int16_t is_signed) {
  char text[16];
  format_long(text, sizeof text, value, is_signed);
  UPDATEDLGITEMTEXT(dlg, id, text);
}

// Returns 1 only when the item was written. An item that already shows the text is left alone and
// so does not redraw.
int16_t UPDATEDLGITEMTEXT(HWND dlg, int16_t id, LPCSTR text) {
  HWND item = GetDlgItem(dlg, id);
  if (!item || !text) return 0;
  char shown[kItemText + 1];
  GetWindowText(item, shown, sizeof shown);
  if (std::strncmp(shown, text, kItemText) == 0) return 0;
  SetWindowText(item, text);
  return 1;
}

WORD GETDLGITEMHEX(HWND dlg, int16_t id, int16_t* ok) {
  char text[kItemText + 2];
  set_ok(ok, false);
  item_text(dlg, id, text);
  const char* p = text;
  while (*p == ' ') ++p;
  if (hex_value(*p) < 0) return 0;
  // Only the low 16 bits are kept: "12345" gives 0x2345.
  WORD v = 0;
  while (hex_value(*p) >= 0) v = static_cast<WORD>(v * 16 + hex_value(*p++));
  if (*p) return 0;
  set_ok(ok, true);
  return v;
}

WORD GETWINDOWBYTE(HWND hwnd, int16_t offset) { return GetWindowWord(hwnd, offset); }

// Replaces the low byte of the window word and keeps the high one: with 0x1234 stored, the value
// 0x56 leaves 0x1256 and returns 0x34.
BYTE SETWINDOWBYTE(HWND hwnd, int16_t offset, BYTE value) {
  const WORD old = GetWindowWord(hwnd, offset);
  SetWindowWord(hwnd, offset, static_cast<WORD>((old & 0xFF00) | value));
  return static_cast<BYTE>(old & 0xFF);
}

}  // extern "C"

// Address and value text of HANDYLIB: IPv4 and Ethernet addresses, OIDs, SNMP values and the two
// load ratios, as the windows of the suite show and edit them.
#include <cstdio>
#include <cstring>

#include "handylib.h"
#include "text.h"

using handylib::is_digit;
using handylib::hex_value;

namespace {

bool ends_ip(char c) { return c == 0 || c == ' ' || c == ';' || c == '\t' || c == '\n' || c == '='; }
bool ip_separator(char c) { return c == '.' || c == '-' || c == ':'; }
bool ether_separator(char c) { return c == ' ' || c == '-' || c == '.' || c == ':'; }
bool ends_ether(char c) { return c == 0 || c == '\t' || c == '=' || c == ' ' || c == ';'; }

const BYTE kUnknownEther[6] = {0x00, 0x00, 0xF8, 0x00, 0x00, 0x00};
const BYTE kReservedEther[6] = {0x09, 0x00, 0x2B, 0x01, 0x00, 0x01};
const BYTE kBridgeGroup[5] = {0x01, 0x80, 0xC2, 0x00, 0x00};

// Appends to out without passing its end; false when the piece did not fit whole.
bool append(char* out, size_t& used, size_t room, const char* piece) {
  const size_t n = std::strlen(piece);
  if (used + n >= room) return false;
  std::memcpy(out + used, piece, n + 1);
  used += n;
  return true;
}

}  // namespace

extern "C" {

int16_t ATOIP(LPCSTR text, DWORD* out) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  DWORD octets[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (!is_digit(*p)) return 0;
    DWORD v = 0;
    while (is_digit(*p)) {
      v = v * 10 + static_cast<DWORD>(*p++ - '0');
      if (v >= 256) return 0;
    }
    octets[i] = v;
    if (out) *out = (*out & ~(0xFFu << (24 - 8 * i))) | (v << (24 - 8 * i));
    if (i < 3) {
      if (!ip_separator(*p)) return 0;
      ++p;
    } else if (!ends_ip(*p)) {
      return 0;
    }
  }
  if (out) *out = octets[0] << 24 | octets[1] << 16 | octets[2] << 8 | octets[3];
  return 1;
}

int16_t ISIP(LPCSTR text) {
  DWORD scratch = 0;
  return ATOIP(text, &scratch);
}

LPSTR IPTOA(DWORD v, LPSTR out) {
  std::sprintf(out, "%u.%u.%u.%u", (v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  return out;
}

LPSTR IPADDR_IPTOSZ(const BYTE* ip, LPSTR out) {
  std::sprintf(out, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
  return out;
}

int16_t IPADDR_DISPLAY(const BYTE* ip, HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  char text[16];
  SetWindowText(hwnd, IPADDR_IPTOSZ(ip, text));
  return 1;
}

int16_t IPADDR_DLGDISPLAY(const BYTE* ip, HWND dlg, int16_t id) {
  if (!IsWindow(dlg)) return 0;
  return IPADDR_DISPLAY(ip, GetDlgItem(dlg, id));
}

DWORD IPADDRTOLONG(const BYTE* ip) {
  return static_cast<DWORD>(ip[0]) << 24 | static_cast<DWORD>(ip[1]) << 16 | static_cast<DWORD>(ip[2]) << 8 | ip[3];
}

DWORD IP_SWAP_LONG(DWORD v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

DWORD IPSWAPLONG(DWORD v) { return IP_SWAP_LONG(v); }

WORD IPSWAPSHORT(WORD v) { return static_cast<WORD>((v >> 8) | (v << 8)); }

int16_t ATOETHER(LPCSTR text, BYTE* out) {
  if (!text || !out || hex_value(*text) < 0) return 0;
  const char* p = text;
  bool separated = false;
  bool one_digit = false;
  for (int i = 0; i < 6; ++i) {
    if (hex_value(*p) < 0) return 0;
    int v = hex_value(*p++);
    one_digit = hex_value(*p) < 0;
    if (!one_digit) v = v * 16 + hex_value(*p++);
    out[i] = static_cast<BYTE>(v);
    if (i == 5) break;
    if (i == 0) separated = ether_separator(*p);
    if (separated) {
      if (!ether_separator(*p)) return 0;
      ++p;  // a second separator fails at the next byte's first digit
    } else if (one_digit) {
      return 0;
    }
  }
  if (one_digit ? *p != ' ' : !ends_ether(*p)) return 0;
  return static_cast<int16_t>(p - text);
}

int16_t ISETHER(LPCSTR text) {
  BYTE mac[6];
  return ATOETHER(text, mac) != 0 && !ETHER_ISNULL(mac);
}

LPSTR ETHERTOA(const BYTE* mac, LPSTR out) {
  std::sprintf(out, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return out + 16;
}

int16_t ETHER_ISNULL(const BYTE* mac) {
  for (int i = 0; i < 6; ++i)
    if (mac[i]) return 0;
  return 1;
}

int16_t ETHER_ISEQUAL(const BYTE* a, const BYTE* b) { return std::memcmp(a, b, 6) == 0; }

int16_t ETHER_ISUNKNOWN(const BYTE* mac) { return ETHER_ISNULL(mac) || ETHER_ISEQUAL(mac, kUnknownEther); }

int16_t ETHER_IS_RESERVED(const BYTE* mac) {
  if (ETHER_ISEQUAL(mac, kReservedEther)) return 1;
  return std::memcmp(mac, kBridgeGroup, 5) == 0 && (mac[5] & 0xF0) == 0;
}

int16_t CHECK_ETHER_ADDR(LPCSTR text) {
  if (ISETHER(text)) return 1;
  MessageBox(GetActiveWindow(), "Invalid Ethernet Address", "Find Source Address", MB_OK);
  return 0;
}

LPSTR FORMAT_OID(const DWORD* ids, LPSTR out, int16_t last) {
  out[0] = 0;
  if (last < 0 || !ids) return out;
  const int count = last + 1 > 48 ? 48 : last + 1;
  // 48 numbers of 10 digits with their dots fill HANDYLIB_OID_TEXT with the terminator.
  size_t used = 0;
  for (int i = 0; i < count; ++i) {
    char piece[12];
    std::snprintf(piece, sizeof piece, i ? ".%u" : "%u", static_cast<unsigned>(ids[i]));
    if (!append(out, used, HANDYLIB_OID_TEXT, piece)) break;
  }
  return out;
}

LPSTR CONVERTDATA(int16_t kind, const void* value, LPSTR out) {
  if (!value || !out) return out;
  const BYTE* rec = static_cast<const BYTE*>(value);
  WORD length;
  std::memcpy(&length, rec, sizeof length);
  const BYTE* bytes = rec + 2;
  switch (kind) {
    case 1: {
      char text[80];
      const size_t n = length > 79 ? 79 : length;
      std::memcpy(text, bytes, n);
      text[n] = 0;
      std::strcpy(out, text);
      break;
    }
    case 2: {
      DWORD v;
      std::memcpy(&v, rec, sizeof v);
      std::sprintf(out, "%u", static_cast<unsigned>(v));
      break;
    }
    case 3: {
      out[0] = 0;
      size_t used = 0;
      for (WORD i = 0; i < length; ++i) {
        char piece[8];
        std::sprintf(piece, i ? ".%d" : "%d", bytes[i]);
        if (!append(out, used, HANDYLIB_CONVERTDATA_OUT, piece)) break;
      }
      break;
    }
    case 4: std::memcpy(out, bytes, length > HANDYLIB_CONVERTDATA_OUT ? HANDYLIB_CONVERTDATA_OUT : length); break;
    default: break;
  }
  return out;
}

WORD ETHER_LOAD_PERDECAMILLE(DWORD bytes, DWORD interval) {
  const uint64_t ticks = interval & 0xFFFF;
  if (!ticks) return 0;
  const uint64_t load = static_cast<uint64_t>(bytes) * 200u / (ticks * 25u);
  return load > 0xFFFF ? 0xFFFF : static_cast<WORD>(load);
}

WORD ETHER_PERDECAMILLE(DWORD a, DWORD b) {
  const WORD sum = static_cast<WORD>((a & 0xFFFF) + (b & 0xFFFF));
  if ((a & 0xFFFF) == 0 || sum == 0) return 0;
  return static_cast<WORD>(static_cast<DWORD>(b * 10000u) / sum);
}

}  // extern "C"

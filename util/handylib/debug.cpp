// Developer aids of HANDYLIB: lines for the debug terminal, INI comparisons and the debug box that
// shows only on a machine whose platform INI holds the debug switch.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "handylib.h"
#include "settings.h"

namespace {

// The value of the platform INI's [Openview] debug key that turns the debug box on.
constexpr const char* kDebugValue = "qv7Rk2dbgX";

void newlines(int16_t count) {
  for (int16_t i = 0; i < count; ++i) OutputDebugString("\n\r");
}

void print_long(LONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "%" PRId32 "  ", value);
  OutputDebugString(text);
}

const char* snmp_status_name(LONG status) {
  switch (status) {
    case 0: return "SNMP_NOERROR";
    case 1: return "SNMP_TOOBIG";
    case 2: return "SNMP_NOSUCHNAME";
    case 3: return "SNMP_BADVALUE";
    case 4: return "SNMP_READONLY";
    case 5: return "SNMP_GENERROR";
    case 10: return "DATA_TYPE_MISMATCH";
    case 11: return "SNMP_UNKNOWN_ERROR";
    case 12: return "PACKET_COUNT_BAD";
    case 13: return "RETRY_FAILURE";
    default: return nullptr;
  }
}

HWND debug_box_owner() {
  if (HWND map = FindWindow("topology", nullptr)) return map;
  return FindWindow("VcnHidden", nullptr);
}

}  // namespace

extern "C" {

void DBG_PSTR(LPCSTR text, int16_t count) {
  if (text) OutputDebugString(text);
  newlines(count);
}

void DBG_PETHADDR(const BYTE* mac, int16_t count) {
  char text[20];
  std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  OutputDebugString(text);
  newlines(count);
}

void DBG_PINT(LONG value, int16_t count) {
  print_long(value);
  newlines(count);
}

void DBG_PHEX(LONG value, int16_t count) {
  char text[16];
  std::snprintf(text, sizeof text, "%" PRIX32 "  ", static_cast<DWORD>(value));
  OutputDebugString(text);
  newlines(count);
}

void DBG_PRECT(const RECT* r) {
  OutputDebugString("  rect left, top, right, bottom: ");
  print_long(r->left);
  print_long(r->top);
  print_long(r->right);
  print_long(r->bottom);
  newlines(1);
}

void DBG_PWRECT(const WINRECT* wr) {
  OutputDebugString("  winrect x,y,w,h: ");
  print_long(wr->x);
  print_long(wr->y);
  print_long(wr->w);
  print_long(wr->h);
  newlines(1);
}

void DBG_PPOINT(const POINT* pt, int16_t count) {
  OutputDebugString("  point x, y ");
  print_long(pt->x);
  print_long(pt->y);
  newlines(count);
}

void DBG_PSNMPERR(LONG status) {
  if (const char* name = snmp_status_name(status)) {
    OutputDebugString(name);
  } else {
    print_long(status);
    OutputDebugString("unknown SNMP error number ");
  }
  newlines(1);
}

void DBG_CLRSCR(void) { newlines(25); }

void DEBUGSTRING(LPCSTR, int16_t) {}

int16_t BCHECKPROFILE(LPCSTR ini, LPCSTR section, LPCSTR key, LPCSTR value) {
  if (!value) return 0;
  char text[129];
  GetPrivateProfileString(section, key, "", text, sizeof text, ini);
  return std::strcmp(text, value) == 0;
}

int16_t BCHECKOVWIN(LPCSTR key, LPCSTR value) {
  const std::string ini = handylib::platform_ini_path();
  return BCHECKPROFILE(ini.c_str(), "Openview", key, value);
}

int16_t BDEBUGYES(LPCSTR value) { return BCHECKOVWIN("debug", value ? value : kDebugValue); }

int16_t DEBUGBOX(LPCSTR text, LPCSTR caption, int16_t line, LPCSTR file) {
  if (!BDEBUGYES(nullptr)) return 0;
  const HWND owner = debug_box_owner();
  const char* title = caption ? caption : "DebugBox";
  const char* source = file ? file : "";
  std::string box(64 + std::strlen(source) + (text ? std::strlen(text) : 0), '\0');
  if (std::strlen(title) > 128) {
    std::snprintf(box.data(), box.size(), "Over Range of title \nline %d file %s", line, source);
    return static_cast<int16_t>(MessageBox(owner, box.c_str(), "DebugBox Error", MB_OK | MB_ICONSTOP));
  }
  if (text && std::strlen(text) > 200) {
    std::snprintf(box.data(), box.size(), "Over Range \nline %d file %s", line, source);
    return static_cast<int16_t>(MessageBox(owner, box.c_str(), title, MB_OK | MB_ICONSTOP));
  }
  std::snprintf(box.data(), box.size(), "%s \nline %d file %s", text ? text : "", line, source);
  return static_cast<int16_t>(MessageBox(owner, box.c_str(), title, MB_OK));
}

}  // extern "C"

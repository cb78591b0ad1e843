// LUNEKIB's steps shared by its windows: a failed creation, showing the children, a coloured value and
// a reply's integers, the bridge's state texts and colours, the device title's target, the start of a
// poll cycle, SETs, renaming, the title refresh and a window's end.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "faultbox.h"
#include "handylib.h"
#include "snmpif.h"
#include "status.h"
#include "widgets.h"

namespace lunekib {

controls_common::OpenWindows& open_windows() {
  static controls_common::OpenWindows open;
  return open;
}

bool end_window(HWND h) {
  if (!open_windows().has(h)) return false;
  POLLTIMER_DESTROY(h);
  HELP_END(h, LUNEKIB_HELP_NAME);
  SNMPIF_DESTROY_WINDOW(h);
  open_windows().remove(h);
  return true;
}

HWND abandon_window(HWND h, WORD text) {
  if (text) WOOPSBOX(g_instance, text, h);
  DestroyWindow(h);
  return 0;
}

void show_children(HWND h, int first, int last) {
  for (int c = first; c <= last; ++c)
    if (HWND child = GetDlgItem(h, c)) ShowWindow(child, SW_SHOWNA);
}

void show_text(HWND h, int id, const char* text, COLORREF colour) {
  UPDATEDLGITEMTEXT(h, static_cast<int16_t>(id), text);
  HELVTEXT_COLOR_SET(GetDlgItem(h, id), colour);
}

int32_t i32(const BYTE* values, int at) {
  int32_t v;
  std::memcpy(&v, values + at, 4);
  return v;
}

const char* mode_text(int32_t mode) { return mode == 1 ? "Encapsulation" : "Translation"; }

COLORREF status_colour(const char* status) {
  switch (status[0]) {
    case 'S': case 's': return MAGENTA;
    case 'D': case 'd': return RED;
    case 'O': case 'o': return GREEN;
    default: return BLACK;
  }
}

Shown ring_config(int32_t state) {
  static constexpr Shown SHOWN[] = {{"Isolated", RED},   {"Wrap-A", RED},     {"Wrap-B", RED},      {"Wrap-AB", RED},
                                    {"Through-A", GREEN}, {"Through-B", GREEN}, {"Through-AB", GREEN}, {"Wrap-S", RED}};
  return state >= 0 && state < static_cast<int32_t>(std::size(SHOWN)) ? SHOWN[state] : Shown{"Unknown", RED};
}

Shown ring_management(int32_t state) {
  static constexpr Shown SHOWN[] = {{"Isolated", RED},     {"Non-Op", RED},        {"Ring-Op", GREEN}, {"Detect", BLUE},
                                    {"Non-Op-Dup", RED},   {"Ring-Op-Dup", OLIVE}, {"Directed", GREEN}, {"Trace", GREEN}};
  return state >= 0 && state < static_cast<int32_t>(std::size(SHOWN)) ? SHOWN[state] : Shown{"Unknown", RED};
}

void uptime_text(DWORD seconds, char* out) {
  char clock[16] = {};
  TIME_L2A(seconds % 86400, clock);
  std::snprintf(out, 32, "%5ld days %s", static_cast<long>(seconds / 86400), clock);
}

bool title_target(HWND title, BYTE addrs[10], char community[64]) {
  std::memset(addrs, 0, 10);
  std::memset(community, 0, 64);
  if (!IsWindow(title)) return false;
  DEVTITLE_ETHER_GET(title, addrs);
  const DWORD ip = IP_SWAP_LONG(DEVTITLE_IP_GET(title));
  if (ip == 0) return false;
  std::memcpy(addrs + 6, &ip, 4);
  GET_CMTY_NAME(DEVTITLE_OVID_GET(title), community);
  community[63] = 0;
  if (!community[0]) std::strcpy(community, SNMPIF_DEFAULT_COMMUNITY);
  return true;
}

void send_poll_request(HWND h, HWND title, const PollWords& words, WORD t, const BYTE* instance, bool next) {
  BYTE addrs[10];
  char community[64];
  WORD result = SNMPIF_ERR_NULL_ADDRESS;
  if (title_target(title, addrs, community)) {
    const auto* to = reinterpret_cast<const ST_SNMPIF_ADDRS*>(addrs);
    const BYTE no_instance = 0;
    if (!instance) instance = &no_instance;
    result = next ? SNMPIF_GETNEXT(0, g_instance, h, 32, to, community, MAKEINTRESOURCE(t), instance, 0)
                  : SNMPIF_GET(0, g_instance, h, 32, to, community, MAKEINTRESOURCE(t), instance, 0);
  }
  if (result == 0) {
    SetWindowWord(h, words.outstanding, static_cast<WORD>(GetWindowWord(h, words.outstanding) + 1));
    return;
  }
  SetWindowWord(h, words.poll, words.idle);
  if (GetWindowWord(h, words.refused)) return;
  SetWindowWord(h, words.refused, 1);
  WOOPSBOX(g_instance, LUNEKIB_ERR_SEND, h);
}

bool start_cycle(HWND h, int poll, int outstanding, WORD last, WORD first) {
  if (static_cast<WORD>(GetWindowWord(h, poll)) <= last || GetWindowWord(h, outstanding) != 0) return false;
  SetWindowWord(h, poll, first);
  return true;
}

WORD send_set(HWND reply, HWND title, WORD id, const void* value, BYTE instance, WORD caption) {
  BYTE addrs[10];
  char community[64];
  WORD result = SNMPIF_ERR_NULL_ADDRESS;
  if (title_target(title, addrs, community))
    result = SNMPIF_SET(0, g_instance, reply, 32, reinterpret_cast<const ST_SNMPIF_ADDRS*>(addrs), community,
                        MAKEINTRESOURCE(id), value, &instance, 0);
  if (result != 0) OOPSBOX(g_instance, LUNEKIB_ERR_SEND, caption);
  return result;
}

WORD rename(HWND reply, HWND title) {
  char name[title_reply::NAME_SIZE] = {};
  DEVTITLE_NAME_GET(title, name, sizeof name);
  name[sizeof name - 1] = 0;
  BYTE addrs[10];
  char community[64];
  if (!title_target(title, addrs, community)) return SNMPIF_ERR_NULL_ADDRESS;
  const BYTE no_instance = 0;
  return SNMPIF_SET(0, g_instance, reply, 32, reinterpret_cast<const ST_SNMPIF_ADDRS*>(addrs), community,
                    MAKEINTRESOURCE(LUNEKIB_T_NAME), name, &no_instance, 0);
}

void refresh_title(HWND title, const BYTE* values) {
  if (!IsWindow(title)) return;
  auto text = [&](int at, int size, char* out) {
    std::memcpy(out, values + at, static_cast<size_t>(size));
    out[size] = 0;
  };
  char name[title_reply::NAME_SIZE + 1], type[title_reply::TYPE_SIZE + 1], version[title_reply::VERSION_SIZE + 1];
  text(title_reply::NAME, title_reply::NAME_SIZE, name);
  text(title_reply::TYPE, title_reply::TYPE_SIZE, type);
  text(title_reply::VERSION, title_reply::VERSION_SIZE, version);
  DEVTITLE_NAME_SET(title, name);
  DEVTITLE_TYPE_SET(title, type);
  DEVTITLE_VERSION_STR_SET(title, version);
  BYTE mac[6];
  DEVTITLE_ETHER_GET(title, mac);
  if (ETHER_ISNULL(mac)) DEVTITLE_ETHER_SET(title, values + title_reply::MAC);
}

}  // namespace lunekib

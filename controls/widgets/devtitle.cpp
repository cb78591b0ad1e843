// The device title ("devtitle"): the strip at the top of a device window with the device's name,
// MAC and IP address, type and software version, and the rename and new-IP buttons. It asks the
// registered answering windows for a device's addresses and community, and changes the device's IP
// address with an SNMP set of request template 500.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <span>

#include "handylib.h"
#include "internal.h"
#include "snmpif.h"

namespace {

// Window words.
constexpr int DT_OVID = 0;
constexpr int DT_CHILDREN = 2;
constexpr int DT_NAME_LIMIT = 4;
constexpr int FULL_CHILDREN = 8, SHORT_CHILDREN = 4;
constexpr int FIELD_READ_CHARS = 20;  // the MAC, IP and version fields are read this far
constexpr int IP_FIELD_CHARS = 15;

// The registry of answering windows, shared by every program that loads WIDGETS.
struct Registry {
  HWND slots[DEVTITLE_ANSWERING_WINDOWS] = {};
  bool first_use = true;
};
Registry g_registry;
DEVTITLE_ADDRS g_creation_record;  // the record of the questions asked at creation

// Slots whose window has gone are freed, so that a gone window neither keeps its slot nor is
// asked again under a handle that a new window may reuse.
void forget_gone_windows() {
  for (HWND& h : g_registry.slots)
    if (h && !IsWindow(h)) h = 0;
}

template <typename F>
void for_each_answering_window(F f) {
  forget_gone_windows();
  for (HWND h : g_registry.slots)
    if (h && IsWindow(h)) f(h);
}

struct Child {
  WORD id;
  LPCSTR cls;
  DWORD style;
  int x, y, cx, cy;
};
constexpr DWORD BORDERED = WS_CHILD | WS_BORDER;
const Child kFull[] = {
    {DEVTITLE_ID_NAME, WIDGETS_CLASS_HELVTEXT, BORDERED, 2, 2, 206, 16},
    {DEVTITLE_ID_MAC, WIDGETS_CLASS_HELVTEXT, BORDERED, 2, 20, 113, 16},
    {DEVTITLE_ID_IP, WIDGETS_CLASS_HELVTEXT, BORDERED, 116, 20, 92, 16},
    {DEVTITLE_ID_RENAME, nullptr, 0, 208, 2, 9, 16},
    {DEVTITLE_ID_NEWIP, nullptr, 0, 208, 20, 9, 16},
    {DEVTITLE_ID_TYPE, WIDGETS_CLASS_HELVTEXT, WS_CHILD, 2, 38, 107, 16},
    {DEVTITLE_ID_VERSION, WIDGETS_CLASS_HELVTEXT, WS_CHILD | 2, 110, 38, 107, 16},
};
const Child kShort[] = {
    {DEVTITLE_ID_NAME, WIDGETS_CLASS_HELVTEXT, BORDERED, 2, 2, 215, 16},
    {DEVTITLE_ID_MAC, WIDGETS_CLASS_HELVTEXT, BORDERED, 2, 20, 113, 16},
    {DEVTITLE_ID_IP, WIDGETS_CLASS_HELVTEXT, BORDERED, 116, 20, 101, 16},
};

std::string field(HWND hwnd, WORD id, int chars) {
  HWND child = GetDlgItem(hwnd, id);
  return child ? widgets::window_text(child, chars) : std::string();
}

void show_mac(HWND hwnd, const BYTE* mac) {
  // The upper-case form the other title strips and the map write.
  char text[HANDYLIB_ETHER_TEXT];
  ETHERTOA(mac, text);
  SetDlgItemText(hwnd, DEVTITLE_ID_MAC, text);
}

void show_ip(HWND hwnd, DWORD host_form) {
  char text[20];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", static_cast<unsigned>(HIBYTE(HIWORD(host_form))),
                static_cast<unsigned>(LOBYTE(HIWORD(host_form))), static_cast<unsigned>(HIBYTE(LOWORD(host_form))),
                static_cast<unsigned>(LOBYTE(LOWORD(host_form))));
  SetDlgItemText(hwnd, DEVTITLE_ID_IP, text);
}

void wire_form(DWORD host_form, BYTE* out) {
  out[0] = static_cast<BYTE>(host_form >> 24);
  out[1] = static_cast<BYTE>(host_form >> 16);
  out[2] = static_cast<BYTE>(host_form >> 8);
  out[3] = static_cast<BYTE>(host_form);
}

void ask_addresses(HWND hwnd, WORD ovid) {
  for_each_answering_window([&](HWND answering) {
    if (SendMessage(answering, DEVTITLE_ASK_ADDRESS, ovid, reinterpret_cast<LPARAM>(&g_creation_record)) != 0) return;
    if (!IsWindow(hwnd)) return;
    show_mac(hwnd, g_creation_record.mac);
    show_ip(hwnd, g_creation_record.ip);
  });
}

HWND create_title(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y, bool full) {
  HWND hwnd = CreateWindow(WIDGETS_CLASS_DEVTITLE, "", WS_CHILD, x, y, DEVTITLE_WIDTH(),
                           full ? DEVTITLE_HEIGHT() : GENTITLE_HEIGHT(), parent, static_cast<HMENU>(id), inst, nullptr);
  if (!hwnd) return 0;
  SetWindowWord(hwnd, DT_OVID, ovid);
  SetWindowWord(hwnd, DT_CHILDREN, full ? FULL_CHILDREN : SHORT_CHILDREN);
  SetWindowWord(hwnd, DT_NAME_LIMIT, DEVTITLE_NAME_LIMIT);
  for (const Child& c : full ? std::span<const Child>(kFull) : std::span<const Child>(kShort)) {
    if (c.cls) {
      CreateWindow(c.cls, "", c.style, c.x, c.y, c.cx, c.cy, hwnd, static_cast<HMENU>(c.id), inst, nullptr);
    } else {
      ICONBTN_CREATE(inst, hwnd, "poptext", static_cast<int16_t>(c.id), static_cast<int16_t>(c.x),
                     static_cast<int16_t>(c.y), static_cast<int16_t>(c.cx), static_cast<int16_t>(c.cy));
    }
  }
  ask_addresses(hwnd, ovid);
  return hwnd;
}

void rename_device(HWND hwnd) {
  const int limit = static_cast<int16_t>(GetWindowWord(hwnd, DT_NAME_LIMIT));
  HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, static_cast<UINT>(limit + 1));
  if (!block) {
    MessageBox(hwnd, "Couldn't alloc memory for name change.", "Local Alloc Error", MB_OK | MB_ICONINFORMATION);
    return;
  }
  auto* name = static_cast<char*>(LocalLock(block));
  if (!name) {
    MessageBox(hwnd, "Couldn't lock memory for name change.", "Local Local Error", MB_OK | MB_ICONINFORMATION);
    LocalFree(block);
    return;
  }
  const std::string current = field(hwnd, DEVTITLE_ID_NAME, limit);
  std::memcpy(name, current.c_str(), current.size() + 1);
  PROMPT_BOX_LIMIT(hwnd, static_cast<int16_t>(limit));
  if (PROMPT_BOX(hwnd, "Device Name", "name:", name) == 1 && IsWindow(hwnd)) {
    SetDlgItemText(hwnd, DEVTITLE_ID_NAME, name);
    SendMessage(GetParent(hwnd), DEVTITLE_NOTIFY_RENAMED, 0, 0);
  }
  LocalUnlock(block);
  LocalFree(block);
}

void set_failed(HWND hwnd) { SendMessage(GetParent(hwnd), SNMPIF_MSG_SETFAILED, DEVTITLE_IPSET_REQUEST, 0); }

void change_ip(HWND hwnd) {
  DWORD new_ip = 0;
  for (;;) {
    char text[DEVTITLE_IP_PROMPT_LIMIT + 1] = {};
    const std::string current = field(hwnd, DEVTITLE_ID_IP, IP_FIELD_CHARS);
    std::memcpy(text, current.c_str(), current.size() + 1);
    PROMPT_BOX_LIMIT(hwnd, DEVTITLE_IP_PROMPT_LIMIT);
    if (PROMPT_BOX(hwnd, "IP Address", "IP Addr:", text) != 1 || !IsWindow(hwnd)) return;
    if (ATOIP(text, &new_ip)) break;
    MessageBox(0, "Invalid IP Address", nullptr, MB_OK);
  }
  ST_SNMPIF_ADDRS addrs{};
  const std::string mac = field(hwnd, DEVTITLE_ID_MAC, FIELD_READ_CHARS);
  if (!ATOETHER(mac.c_str(), addrs.mac)) std::memset(addrs.mac, 0, sizeof addrs.mac);
  // The device's present address: without one there is nothing to send the set to.
  DWORD device_ip = 0;
  if (!ATOIP(field(hwnd, DEVTITLE_ID_IP, FIELD_READ_CHARS).c_str(), &device_ip)) {
    set_failed(hwnd);
    return;
  }
  wire_form(device_ip, addrs.ip);
  char community[DEVTITLE_COMMUNITY_BUFFER] = {};
  GET_CMTY_NAME(GetWindowWord(hwnd, DT_OVID), community);
  BYTE value[4];
  wire_form(new_ip, value);
  const WORD status = SNMPIF_SET(0, win_module_instance, hwnd, 1, &addrs, community,
                                 reinterpret_cast<const void*>(static_cast<uintptr_t>(DEVTITLE_IPSET_REQUEST)), value,
                                 nullptr, 0);
  if (status != 0) set_failed(hwnd);
}

void ip_changed(HWND hwnd, const BYTE* result) {
  const WORD ovid = GetWindowWord(hwnd, DT_OVID);
  show_ip(hwnd, MAKELONG(MAKEWORD(result[3], result[2]), MAKEWORD(result[1], result[0])));
  DWORD shown = 0;
  ATOIP(field(hwnd, DEVTITLE_ID_IP, FIELD_READ_CHARS).c_str(), &shown);
  SETNIOIPADDRESS(ovid, reinterpret_cast<LPARAM>(&shown));
  for_each_answering_window([&](HWND answering) { SendMessage(answering, DEVTITLE_TELL_IPCHANGED, ovid, 0); });
  if (IsWindow(hwnd)) SendMessage(GetParent(hwnd), DEVTITLE_NOTIFY_IPCHANGED, 0, static_cast<LPARAM>(shown));
}

void set_version(HWND hwnd, WORD bcd) {
  char text[24];
  std::snprintf(text, sizeof text, "Version %1u%1u.%1u%1u", (bcd >> 12) & 0xFu, (bcd >> 8) & 0xFu, (bcd >> 4) & 0xFu,
                bcd & 0xFu);
  SetDlgItemText(hwnd, DEVTITLE_ID_VERSION, text);
}

WORD read_version(HWND hwnd) {
  const std::string text = field(hwnd, DEVTITLE_ID_VERSION, FIELD_READ_CHARS);
  size_t at = 0;
  while (at < text.size() && !std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  if (at == text.size()) return 0;
  auto two_at = [&](size_t pos) {
    char digits[3] = {};
    if (pos < text.size()) text.copy(digits, 2, pos);
    return static_cast<WORD>(ATOI_FAR(digits));
  };
  return static_cast<WORD>(two_at(at) * 256 + two_at(at + 3));
}

LRESULT copy_field(HWND hwnd, WORD id, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) return 0;
  return GetDlgItemText(hwnd, id, out, static_cast<int>(size));
}

LRESULT send_if_window(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return IsWindow(hwnd) ? SendMessage(hwnd, msg, wp, lp) : 0;
}

}  // namespace

namespace widgets {

void reset_devtitle_registry() { g_registry = Registry{}; }

bool register_devtitle_class() {
  return register_widget_class({WIDGETS_CLASS_DEVTITLE, DEVTITLEWINDPROC, 6, static_cast<HBRUSH>(COLOR_WINDOW + 1)});
}

}  // namespace widgets

extern "C" {

LRESULT DEVTITLEWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SHOWWINDOW:
      if (wp) {
        const int children = GetWindowWord(hwnd, DT_CHILDREN);
        for (int id = 1; id <= children; ++id)
          if (HWND child = GetDlgItem(hwnd, id)) ShowWindow(child, SW_SHOWNA);
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_COMMAND:
      if (HIWORD(lp) == 0 && wp == DEVTITLE_ID_RENAME) rename_device(hwnd);
      else if (HIWORD(lp) == 0 && wp == DEVTITLE_ID_NEWIP) change_ip(hwnd);
      return 0;
    case SNMPIF_MSG_SETFAILED:
      set_failed(hwnd);
      return 0;
    case SNMPIF_MSG_RECEIVEPKT:
      if (wp == DEVTITLE_IPSET_REQUEST && lp) ip_changed(hwnd, reinterpret_cast<const BYTE*>(lp));
      return 0;
    case DEVTITLE_MSG_NAME_SET:
      UPDATEDLGITEMTEXT(hwnd, DEVTITLE_ID_NAME, reinterpret_cast<LPCSTR>(lp));
      return 0;
    case DEVTITLE_MSG_ETHER_SET:
      show_mac(hwnd, reinterpret_cast<const BYTE*>(lp));
      return 1;
    case DEVTITLE_MSG_IP_SET:
      show_ip(hwnd, static_cast<DWORD>(lp));
      return 1;
    case DEVTITLE_MSG_TYPE_SET:
      SetDlgItemText(hwnd, DEVTITLE_ID_TYPE, reinterpret_cast<LPCSTR>(lp));
      return 0;
    case DEVTITLE_MSG_VERSION_SET:
      if (wp) set_version(hwnd, wp);
      return 0;
    case DEVTITLE_MSG_VERSION_STR_SET:
      SetDlgItemText(hwnd, DEVTITLE_ID_VERSION, (std::string("Version ") + reinterpret_cast<LPCSTR>(lp)).c_str());
      return 0;
    case DEVTITLE_MSG_NAME_GET:
      return copy_field(hwnd, DEVTITLE_ID_NAME, wp, lp);
    case DEVTITLE_MSG_TYPE_GET:
      return copy_field(hwnd, DEVTITLE_ID_TYPE, wp, lp);
    case DEVTITLE_MSG_ETHER_GET: {
      BYTE mac[6];
      if (ATOETHER(field(hwnd, DEVTITLE_ID_MAC, FIELD_READ_CHARS).c_str(), mac))
        std::memcpy(reinterpret_cast<BYTE*>(lp), mac, sizeof mac);
      return 0;
    }
    case DEVTITLE_MSG_IP_GET: {
      DWORD ip = 0;
      return ATOIP(field(hwnd, DEVTITLE_ID_IP, FIELD_READ_CHARS).c_str(), &ip) ? static_cast<LRESULT>(ip) : 0;
    }
    case DEVTITLE_MSG_VERSION_GET:
      return read_version(hwnd);
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

HWND DEVTITLE_CREATE(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y) {
  return create_title(inst, parent, id, ovid, x, y, true);
}
HWND GENTITLE_CREATE(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y) {
  return create_title(inst, parent, id, ovid, x, y, false);
}
int16_t DEVTITLE_WIDTH() { return 218; }
int16_t DEVTITLE_HEIGHT() { return 56; }
int16_t GENTITLE_WIDTH() { return 218; }
int16_t GENTITLE_HEIGHT() { return 40; }

WORD DEVTITLE_OVID_GET(HWND hwnd) { return IsWindow(hwnd) ? GetWindowWord(hwnd, DT_OVID) : 0; }
int16_t DEVTITLE_NAMESIZE_GET(HWND hwnd) {
  return IsWindow(hwnd) ? static_cast<int16_t>(GetWindowWord(hwnd, DT_NAME_LIMIT)) : 0;
}
int16_t DEVTITLE_NAMESIZE_SET(HWND hwnd, int16_t limit) {
  if (!IsWindow(hwnd)) return 1;
  SetWindowWord(hwnd, DT_NAME_LIMIT, static_cast<WORD>(limit));
  return 0;
}

int16_t DEVTITLE_NAME_SET(HWND hwnd, LPCSTR name) {
  send_if_window(hwnd, DEVTITLE_MSG_NAME_SET, 0, reinterpret_cast<LPARAM>(name));
  return 1;
}
LRESULT DEVTITLE_ETHER_SET(HWND hwnd, const BYTE* mac) {
  return send_if_window(hwnd, DEVTITLE_MSG_ETHER_SET, 0, reinterpret_cast<LPARAM>(mac));
}
LRESULT DEVTITLE_IP_SET(HWND hwnd, DWORD ip) { return send_if_window(hwnd, DEVTITLE_MSG_IP_SET, 0, ip); }
int16_t DEVTITLE_TYPE_SET(HWND hwnd, LPCSTR type) {
  send_if_window(hwnd, DEVTITLE_MSG_TYPE_SET, 0, reinterpret_cast<LPARAM>(type));
  return 1;
}
int16_t DEVTITLE_VERSION_SET(HWND hwnd, WORD bcd) {
  send_if_window(hwnd, DEVTITLE_MSG_VERSION_SET, bcd, 0);
  return 1;
}
int16_t DEVTITLE_VERSION_STR_SET(HWND hwnd, LPCSTR text) {
  send_if_window(hwnd, DEVTITLE_MSG_VERSION_STR_SET, 0, reinterpret_cast<LPARAM>(text));
  return 1;
}
LRESULT DEVTITLE_NAME_GET(HWND hwnd, LPSTR out, int16_t size) {
  return send_if_window(hwnd, DEVTITLE_MSG_NAME_GET, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(out));
}
int16_t DEVTITLE_ETHER_GET(HWND hwnd, BYTE* out) {
  send_if_window(hwnd, DEVTITLE_MSG_ETHER_GET, 0, reinterpret_cast<LPARAM>(out));
  return 1;
}
DWORD DEVTITLE_IP_GET(HWND hwnd) { return static_cast<DWORD>(send_if_window(hwnd, DEVTITLE_MSG_IP_GET, 0, 0)); }
int16_t DEVTITLE_TYPE_GET(HWND hwnd, LPSTR out, int16_t size) {
  send_if_window(hwnd, DEVTITLE_MSG_TYPE_GET, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(out));
  return 1;
}
WORD DEVTITLE_VERSION_GET(HWND hwnd) {
  return static_cast<WORD>(send_if_window(hwnd, DEVTITLE_MSG_VERSION_GET, 0, 0));
}

void DEVTITLE_REGISTER(HWND answering) {
  if (g_registry.first_use) {
    g_registry = Registry{};
    g_registry.first_use = false;
  }
  if (!answering) return;
  forget_gone_windows();
  int free_slot = -1;
  for (int i = 0; i < DEVTITLE_ANSWERING_WINDOWS; ++i) {
    if (g_registry.slots[i] == answering) return;
    if (!g_registry.slots[i] && free_slot < 0) free_slot = i;
  }
  if (free_slot >= 0) g_registry.slots[free_slot] = answering;
}

int16_t GET_CMTY_NAME(WORD ovid, LPSTR buffer) {
  forget_gone_windows();
  for (HWND h : g_registry.slots) {
    if (h && IsWindow(h)) SendMessage(h, DEVTITLE_ASK_COMMUNITY, ovid, reinterpret_cast<LPARAM>(buffer));
    if (const int differs = lstrcmp(buffer, SNMPIF_DEFAULT_COMMUNITY)) return differs < 0 ? -1 : 1;
  }
  return 0;
}

int16_t DEVTITLE_GET_IP(WORD ovid, DWORD* out) {
  for_each_answering_window([&](HWND answering) {
    DEVTITLE_ADDRS record{};
    SendMessage(answering, DEVTITLE_ASK_ADDRESS, ovid, reinterpret_cast<LPARAM>(&record));
    *out = record.ip;
  });
  return 1;
}

LRESULT SETNIOIPADDRESS(WORD ovid, LPARAM address) {
  for_each_answering_window([&](HWND answering) { SendMessage(answering, DEVTITLE_TELL_IP, ovid, address); });
  return 0;
}

}  // extern "C"

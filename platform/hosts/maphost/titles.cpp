// MAPHOST: the device-title answering window. The title controls of the suite ask it, by object id,
// for a device's addresses (1177) and community (1178), and tell it of a new address (1179, written to
// the map) and of the end of that change (1195). It registers with the title modules that are built.
#include <cstring>

#include "app.h"
#include "maphost.h"

namespace maphost {

namespace {

// The 10-byte answer: the MAC, then the IPv4 address as a 32-bit value with the first octet high.
void fill_addresses(const ovmap::ObjectFields& f, BYTE* out) {
  std::memcpy(out, f.mac.data(), 6);
  const DWORD ip = (DWORD{f.ip[0]} << 24) | (DWORD{f.ip[1]} << 16) | (DWORD{f.ip[2]} << 8) | f.ip[3];
  std::memcpy(out + 6, &ip, 4);
}

LRESULT CALLBACK titles_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case MAPHOST_ASK_ADDRESS: {
      const ovmap::MapObject* o = object_by_id(wp);
      if (!o || !lp) return 1;
      fill_addresses(ovmap::read_record(o->record), reinterpret_cast<BYTE*>(lp));
      return 0;
    }
    case MAPHOST_ASK_COMMUNITY: {
      const ovmap::MapObject* o = object_by_id(wp);
      if (!o || !lp) return 1;
      const std::string c = ovmap::read_record(o->record).community.substr(0, MAPHOST_COMMUNITY_MAX);
      std::memcpy(reinterpret_cast<char*>(lp), c.c_str(), c.size() + 1);
      return 0;
    }
    case MAPHOST_TELL_IP: {
      const ovmap::MapObject* o = object_by_id(wp);
      if (!o || !lp) return 1;
      DWORD ip;
      std::memcpy(&ip, reinterpret_cast<const void*>(lp), 4);
      const WORD id = o->id, symbol = o->symbol;
      ovmap::Record r = o->record;
      const BYTE bytes[4] = {static_cast<BYTE>(ip >> 24), static_cast<BYTE>(ip >> 16), static_cast<BYTE>(ip >> 8),
                             static_cast<BYTE>(ip)};
      std::memcpy(r.data() + ovmap::OFF_IP, bytes, 4);
      r[ovmap::OFF_FLAGS] |= ovmap::FLAG_ADDRESSES_VALID;
      return save_object(id, symbol, r) ? 0 : 1;
    }
    case MAPHOST_TELL_IPCHANGED: return object_by_id(wp) ? 0 : 1;
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace

bool register_title_class(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.lpfnWndProc = titles_proc;
  wc.hInstance = instance;
  wc.lpszClassName = MAPHOST_TITLES_CLASS;
  return RegisterClass(&wc) != 0;
}

HWND create_title_window() {
  App& a = app();
  a.titles = CreateWindow(MAPHOST_TITLES_CLASS, "", WS_POPUP, 0, 0, 0, 0, a.main, 0, a.instance, nullptr);
  return a.titles;
}

// WIDGETS keeps up to five answering windows, CAPTBAR one; both are kept loaded while MAPHOST runs so
// that their registries stay.
void register_with_title_modules() {
  App& a = app();
  a.widgets = LoadLibrary("WIDGETS");
  if (a.widgets >= 32) {
    if (auto reg = reinterpret_cast<void (*)(HWND)>(GetProcAddress(a.widgets, "DEVTITLE_REGISTER"))) reg(a.titles);
  } else {
    a.widgets = 0;
  }
  a.captbar = LoadLibrary("CAPTBAR");
  if (a.captbar >= 32) {
    if (auto reg = reinterpret_cast<HWND (*)(HWND)>(GetProcAddress(a.captbar, "TITLEREGISTER"))) reg(a.titles);
  } else {
    a.captbar = 0;
  }
}

}  // namespace maphost

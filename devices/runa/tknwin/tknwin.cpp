// TKNWIN's windows: one class whose windows name the device, the community and the port or station
// they were opened for.
#include "tknwin.h"

#include <cstdio>
#include <string>

#include "../../../controls/common/control_class.h"

namespace {

// Set by LibMain and used for every window and child created here; the HINSTANCE that callers pass
// to the entries is ignored.
HINSTANCE g_instance = 0;

// A null address becomes "?" so a window can still open. The longest result, 15 characters and the
// terminator, fits in t.
std::string dotted(const BYTE* ip) {
  if (!ip) return "?";
  char t[20];
  std::snprintf(t, sizeof t, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
  return t;
}

// Reads six bytes with no null test, so m must point at a whole address. Bytes 0, 1, 2, 3, 4, 10
// give "00010203040A".
std::string mac_text(const BYTE* m) {
  char t[20];
  std::snprintf(t, sizeof t, "%02X%02X%02X%02X%02X%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  return t;
}

// Either both the frame and its text exist or 0 comes back with nothing left behind. The frame
// lacks WS_VISIBLE, so the caller has to show it; the text has the style and appears along with
// the frame.
HWND open(HWND owner, const char* title, int x, int y, const BYTE* ip, LPCSTR community, const std::string& detail) {
  HWND w = CreateWindow(TKNWIN_CLASS, title, WS_POPUPWINDOW | WS_CAPTION, x, y, 300, 90, owner, 0, g_instance, nullptr);
  if (!w) return 0;
  std::string text = "Device " + dotted(ip) + ", community " + (community ? community : "") + detail;
  if (!CreateWindow("static", text.c_str(), WS_CHILD | WS_VISIBLE, 5, 5, 285, 40, w, static_cast<HMENU>(TKNWIN_C_DETAILS),
                    g_instance, nullptr)) {
    DestroyWindow(w);
    return 0;
  }
  return w;
}

}  // namespace

// Returning 0 makes the library load fail when the class cannot be registered, since open could
// not create a window without it.
int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  g_instance = instance;
  return controls_common::register_control_class(TKNWIN_CLASS, TKNWINWNDPROC, 0, instance) ? 1 : 0;
}

int WEP(int) { return 1; }

extern "C" {

// Keeps no state; DefWindowProc also answers WM_CLOSE by destroying the window.
LRESULT TKNWINWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

HWND TKNWIN_ALARMS(HWND owner, HINSTANCE, const BYTE* ip, int16_t, int16_t, LPCSTR community) {
  return open(owner, "Token Ring Alarm Limits", 20, 20, ip, community, "");
}

// Both ip and mac are read through addrs, so a null addrs opens nothing, unlike the entries that
// take ip directly and show "?".
HWND TKNWIN_CONFIG(HINSTANCE, HWND owner, int16_t x, int16_t y, const ST_SNMPIF_ADDRS* addrs, LPCSTR community) {
  return addrs ? open(owner, "Token Ring Configuration", x, y, addrs->ip, community, ", MAC " + mac_text(addrs->mac)) : 0;
}

HWND TKNWIN_NETINFO(HWND owner, HINSTANCE, int16_t x, int16_t y, const BYTE* ip, LPCSTR community) {
  return open(owner, "Token Ring Network Info", x, y, ip, community, "");
}

HWND TKNWIN_STATS(HWND owner, HINSTANCE, const BYTE* ip, LPCSTR community) {
  return open(owner, "Token Ring Statistics", 20, 20, ip, community, "");
}

HWND TKNWIN_STATIONS(HWND owner, int16_t x, int16_t y, int16_t mode, const ST_SNMPIF_ADDRS* addrs, LPCSTR community) {
  // Tested before addrs is read; past this line a mode other than 4 can only be 3.
  if (!addrs || (mode != 3 && mode != 4)) return 0;
  return open(owner, mode == 4 ? "Token Ring Station List" : "Token Ring Station Map", x, y, addrs->ip, community, "");
}

HWND TKNWIN_PORTSTATS(HWND owner, HINSTANCE, TKNWIN_MAC station, const BYTE* ip, LPCSTR community) {
  return open(owner, "Token Ring Station Statistics", 20, 20, ip, community, ", station " + mac_text(station.b));
}

HWND TKNWIN_TIMERSTATS(HINSTANCE, HWND owner, int16_t x, int16_t y, TKNWIN_MAC station, int16_t kind, const BYTE* ip,
                       LPCSTR community) {
  if (kind != 0 && kind != 2) return 0;
  return open(owner, "Token Ring Timer Statistics", x, y, ip, community,
              (kind == 0 ? ", device " : ", station ") + mac_text(station.b));
}

HWND TKNWIN_FRAMESIZE(HWND owner, HINSTANCE, int16_t x, int16_t y, const BYTE* ip, LPCSTR community) {
  return open(owner, "Token Ring Frame Size", x, y, ip, community, "");
}

HWND TKNWIN_PROTOCOL(HWND owner, HINSTANCE, int16_t x, int16_t y, const BYTE* ip, LPCSTR community) {
  return open(owner, "Token Ring Protocol", x, y, ip, community, "");
}

// The unnamed int16_t is ignored. Board 2 and port 5 end the text with ", board 2, port 5".
HWND TKNWIN_RINGPORT(HWND owner, HINSTANCE, int16_t x, int16_t y, int16_t board, int16_t port, int16_t, const BYTE* ip,
                     LPCSTR community) {
  return open(owner, "Token Ring Port Status", x, y, ip, community,
              ", board " + std::to_string(board) + ", port " + std::to_string(port));
}

}  // extern "C"

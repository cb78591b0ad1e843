// LUNEKIB's FDDI ring window: the bridge's addresses, modes, location and ring state above a LOOPDRAW
// ring map or list, the poll cycle of the ring templates and the walk of the ring station table that
// pushes each station to the control.
#include <cstdio>
#include <cstring>

#include "faultbox.h"
#include "handylib.h"
#include "loopdraw.h"
#include "ring_station.h"
#include "snmpif.h"
#include "status.h"
#include "widgets.h"

namespace lunekib {
namespace {

HWND title_of(HWND h) { return GetDlgItem(h, RING_C_TITLE); }
HWND control_of(HWND h) { return static_cast<HWND>(GetWindowWord(h, RING_WW_CONTROL)); }
WORD word(HWND h, int at) { return static_cast<WORD>(GetWindowWord(h, at)); }
void set_word(HWND h, int at, int v) { SetWindowWord(h, at, static_cast<WORD>(v)); }

namespace ring_reply {
inline constexpr int MAC = 4, LOCATION = 43, STATUS = 101, LOCATION_SIZE = 17, STATUS_SIZE = 11;
inline constexpr int MODE = 4, MGMT = 8, LONG_STATUS_SIZE = 33;
inline constexpr int FLAGS = 6, MARK = 10, STATION = 14;
}  // namespace ring_reply

struct Text {
  int id;
  const char* text;
  int x, y, cx;
};
// The Helv font here is wider than the one the window was drawn for: the labels are 92 wide, the
// values beside them start at 96 (left) and 314 (right), the MAC forms are 194 wide.
constexpr Text TEXTS[] = {
    {1, "Bridge Address:", 4, 53, 92}, {2, "", 96, 53, 122},         {3, "", 220, 53, 194},
    {4, "FDDI Port:", 4, 67, 92},      {5, "", 96, 67, 122},         {6, "", 220, 67, 194},
    {11, "Mode:", 4, 81, 92},          {12, "", 96, 81, 122},        {17, "Address Mode:", 220, 81, 92},
    {18, "", 314, 81, 100},            {7, "Location:", 4, 95, 92},  {8, "", 96, 95, 122},
    {13, "Ring State:", 220, 95, 92},  {14, "", 314, 95, 100},       {9, "Ring Uptime:", 4, 109, 92},
    {10, "", 96, 109, 122},            {15, "Status:", 220, 109, 92}, {16, "", 314, 109, 100},
};

// The address as received, and with each byte's bits reversed plus " (MAC)" while that stays under
// 26 characters.
void show_address(HWND h, int received_id, int mac_id, const BYTE* address) {
  char text[HANDYLIB_ETHER_TEXT] = {};
  ETHERTOA(address, text);  // returns the text's last character
  UPDATEDLGITEMTEXT(h, static_cast<int16_t>(received_id), text);
  BYTE reversed[6];
  for (int i = 0; i < 6; ++i) reversed[i] = reversed_bits(address[i]);
  char shown[32] = {};
  ETHERTOA(reversed, shown);
  if (std::strlen(shown) + std::strlen(" (MAC)") < 26) std::strcat(shown, " (MAC)");
  UPDATEDLGITEMTEXT(h, static_cast<int16_t>(mac_id), shown);
}

void show_management(HWND h, int32_t v) {
  static constexpr Shown SHOWN[] = {{"Isolated", RED}, {"Non_Op", RED},     {"Ring_Op", GREEN},  {"Detect", BLACK},
                                    {"Non_Op_Dup", RED}, {"Ring_Op_Dup", RED}, {"Directed", BLACK}, {"Trace", BLACK}};
  if (v < 0 || v > 7) return;
  show_text(h, RING_C_MGMT, SHOWN[v].text, SHOWN[v].colour);
  const int isolated = v == 0;
  if (isolated == word(h, RING_WW_ISOLATED)) return;
  set_word(h, RING_WW_ISOLATED, isolated);
  SendMessage(control_of(h), LOOPDRAW_MSG_SETISOLATED, static_cast<WPARAM>(isolated), 0);
}

void instance(HWND h, BYTE out[8]) {
  const LONG a = GetWindowLong(h, RING_WL_INSTANCE), b = GetWindowLong(h, RING_WL_INSTANCE + 4);
  std::memcpy(out, &a, 4);
  std::memcpy(out + 4, &b, 4);
}

void set_instance(HWND h, const BYTE in[8]) {
  LONG a, b;
  std::memcpy(&a, in, 4);
  std::memcpy(&b, in + 4, 4);
  SetWindowLong(h, RING_WL_INSTANCE, a);
  SetWindowLong(h, RING_WL_INSTANCE + 4, b);
}

void restart_walk(HWND h) {
  SendMessage(control_of(h), LOOPDRAW_MSG_BEGINWALK, 0, 0);
  set_word(h, RING_WW_OUTSTANDING, 0);
  set_word(h, RING_WW_STATIONS, 0);
  set_word(h, RING_WW_ENDED, 0);
  const BYTE zero[8] = {};
  set_instance(h, zero);
}

void add_station(HWND h, const BYTE* values) {
  const int n = word(h, RING_WW_STATIONS);
  const BYTE* address = values + ring_reply::STATION;
  if (n == 0) show_address(h, RING_C_PORT, RING_C_PORT_MAC, address);
  LOOPDRAW_STATION station{};
  std::memcpy(station.address, address, 6);
  station.mask = station_mask(n == 0, ETHER_ISUNKNOWN(address) != 0, i32(values, ring_reply::FLAGS), i32(values, ring_reply::MARK));
  BYTE next[8] = {static_cast<BYTE>(n + 1)};
  std::memcpy(next + 1, address, 6);
  set_instance(h, next);
  set_word(h, RING_WW_STATIONS, n + 1);
  SendMessage(control_of(h), LOOPDRAW_MSG_ADDSTATION, 0, reinterpret_cast<LPARAM>(&station));
}

// The reply of template `t`; the next poll state.
WORD reply(HWND h, WORD t, const BYTE* values) {
  using namespace ring_reply;
  switch (t) {
    case LUNEKIB_T_RING_TITLE: refresh_title(title_of(h), values); return LUNEKIB_T_RING_DEVICE;
    case LUNEKIB_T_RING_DEVICE: {
      show_address(h, RING_C_BRIDGE, RING_C_BRIDGE_MAC, values + MAC);
      char location[LOCATION_SIZE];
      std::memcpy(location, values + LOCATION, LOCATION_SIZE);
      location[LOCATION_SIZE - 1] = 0;
      UPDATEDLGITEMTEXT(h, RING_C_LOCATION, location);
      char status[STATUS_SIZE + 1] = {};
      std::memcpy(status, values + STATUS, STATUS_SIZE);
      show_text(h, RING_C_STATUS, status, status_colour(status));
      return LUNEKIB_T_RING_STATES;
    }
    case LUNEKIB_T_RING_STATES:
      show_text(h, RING_C_MODE, mode_text(i32(values, MODE)), BLUE);
      show_management(h, i32(values, MGMT));
      return LUNEKIB_T_RING_UPTIME;
    case LUNEKIB_T_RING_UPTIME: {
      DWORD u;
      std::memcpy(&u, values, 4);
      char text[32];
      uptime_text(u, text);
      UPDATEDLGITEMTEXT(h, RING_C_UPTIME, text);
      const bool restarted = u < static_cast<DWORD>(GetWindowLong(h, RING_WL_UPTIME));
      SetWindowLong(h, RING_WL_UPTIME, static_cast<LONG>(u));
      if (!restarted) return LUNEKIB_T_RING_MGMT;
      restart_walk(h);
      return LUNEKIB_T_RING_WALK;
    }
    case LUNEKIB_T_RING_MGMT: show_management(h, i32(values, 0)); return LUNEKIB_T_RING_STATUS;
    case LUNEKIB_T_RING_STATUS: {
      char status[LONG_STATUS_SIZE + 1] = {};
      std::memcpy(status, values, LONG_STATUS_SIZE);
      UPDATEDLGITEMTEXT(h, RING_C_STATUS, status);
      return LUNEKIB_T_RING_WALK;
    }
    case LUNEKIB_T_RING_WALK: add_station(h, values); return LUNEKIB_T_RING_WALK;
    default: return word(h, RING_WW_POLL);
  }
}

// Sends the template of the poll state; the walk template asks after the last station reached.
void send_poll(HWND h) {
  const WORD t = word(h, RING_WW_POLL);
  if (t > LUNEKIB_T_RING_WALK) return;
  BYTE next[8];
  instance(h, next);
  send_poll_request(h, title_of(h), {RING_WW_POLL, LUNEKIB_T_RING_IDLE, RING_WW_OUTSTANDING, RING_WW_REFUSED}, t,
                    t == LUNEKIB_T_RING_WALK ? next : nullptr, t == LUNEKIB_T_RING_WALK);
}

void on_reply(HWND h, WORD t, const BYTE* values) {
  if (t < LUNEKIB_T_RING_TITLE || t > LUNEKIB_T_RING_WALK) return;
  set_word(h, RING_WW_POLL, reply(h, t, values));
  set_word(h, RING_WW_REFUSED, 0);
  const WORD out = word(h, RING_WW_OUTSTANDING);
  if (out) set_word(h, RING_WW_OUTSTANDING, out - 1);
  send_poll(h);
}

void on_failure(HWND h, WORD t, LPARAM code) {
  if (t != LUNEKIB_T_RING_WALK || code != DATA_TYPE_MISMATCH) {
    WOOPSBOX(g_instance, LUNEKIB_ERR_RECEIVE, h);
    return;
  }
  // The get-next left the station table: the walk is over until the ring restarts.
  set_word(h, RING_WW_POLL, LUNEKIB_T_RING_IDLE);
  set_word(h, RING_WW_STATIONS, 0);
  set_word(h, RING_WW_OUTSTANDING, 0);
  if (word(h, RING_WW_ENDED)) return;
  set_word(h, RING_WW_ENDED, 1);
  SendMessage(control_of(h), LOOPDRAW_MSG_ENDWALK, 0, 0);
}

// Cancel in the bottom-right corner, Help left of it, Address Mode left of Help.
void place_buttons(HWND h) {
  WNDRECT_MOVEHC(h, RING_C_HELP, RING_C_CANCEL, 2);
  RECT help{};
  GetWindowRect(GetDlgItem(h, RING_C_HELP), &help);
  POINT at{help.left, help.top};
  ScreenToClient(h, &at);
  HWND mode = GetDlgItem(h, RING_C_ADDRESS_MODE);
  RECT r{};
  GetWindowRect(mode, &r);
  MoveWindow(mode, at.x - (r.right - r.left), at.y, r.right - r.left, r.bottom - r.top, TRUE);
}

bool add_children(HWND h, WORD ovid) {
  for (const Text& t : TEXTS)
    if (!CreateWindow(HT_GET(), t.text, WS_CHILD, t.x, t.y, t.cx, 14, h, static_cast<HMENU>(t.id), g_instance, nullptr))
      return false;
  if (!CREATEWHPUSHBUTTON(h, "Help", 0, 0, 60, 20, RING_C_HELP, BS_PUSHBUTTON) ||
      !CREATEWHPUSHBUTTON(h, "Cancel", 0, 0, 60, 20, RING_C_CANCEL, BS_PUSHBUTTON) ||
      !CREATEWHPUSHBUTTON(h, "Address Mode", 0, 0, 110, 20, RING_C_ADDRESS_MODE, BS_PUSHBUTTON))
    return false;
  const int width = DEVTITLE_WIDTH();
  const int left = LUNEKIB_RING_WIDTH > width ? LUNEKIB_RING_WIDTH - width : width - LUNEKIB_RING_WIDTH;
  HWND title = DEVTITLE_CREATE(g_instance, h, RING_C_TITLE, ovid, static_cast<int16_t>(left / 2), 0);
  if (!title) return false;
  DEVTITLE_NAMESIZE_SET(title, 32);
  place_buttons(h);
  return true;
}

void command(HWND h, WORD id) {
  switch (id) {
    case RING_C_HELP: HELP(h, LUNEKIB_HELP_RING, LUNEKIB_HELP_NAME); return;
    case RING_C_CANCEL: DestroyWindow(h); return;
    case RING_C_ADDRESS_MODE: {
      const bool mac = word(h, RING_WW_ADDRESS_MODE) == 1;
      UPDATEDLGITEMTEXT(h, RING_C_ADDRESS_MODE_TEXT, mac ? "Canonical" : "MAC");
      set_word(h, RING_WW_ADDRESS_MODE, mac ? 0 : 1);
      SendMessage(control_of(h), LOOPDRAW_MSG_ADDRFORMAT, mac ? 0 : 1, 0);
      return;
    }
    default: return;
  }
}

int logical(HDC dc, int y) {
  POINT p{0, y};
  DPtoLP(dc, &p, 1);
  return p.y;
}

}  // namespace

HWND open_ring(HWND parent, HINSTANCE inst, int x, int y, WORD ovid, int kind) {
  HDC dc = GetDC(parent);
  const int menu = logical(dc, GetSystemMetrics(SM_CYMENU));
  POINT frame{GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)};
  DPtoLP(dc, &frame, 1);
  ReleaseDC(parent, dc);
  const bool map = kind == LOOPDRAW_KIND_MAP;
  if (!map) kind = LOOPDRAW_KIND_LIST;
  HWND h = CreateWindow(LUNEKIB_RING_CLASS, map ? "FDDI Ring Map" : "FDDI Ring List",
                        map ? WS_OVERLAPPEDWINDOW : WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, LUNEKIB_RING_WIDTH,
                        map ? 385 : RLIST_GETDEPTH() + menu + 151, parent, 0, inst, nullptr);
  if (!h) return 0;
  set_word(h, RING_WW_KIND, kind);
  RMAP_PLACE place{4, 125, static_cast<int16_t>(410 - frame.x), static_cast<int16_t>(236 - menu - frame.y)};
  if (!map) {
    RECT client{};
    GetClientRect(h, &client);
    place = {0, 125, static_cast<int16_t>(client.right), RLIST_GETDEPTH()};
  }
  HWND control = RMAP_WINCREATE(h, &place, static_cast<int16_t>(kind), 500, static_cast<int16_t>(map ? -1 : 1));
  if (!control) return abandon_window(h, 0);
  set_word(h, RING_WW_CONTROL, control);
  SendMessage(control, LOOPDRAW_MSG_ADDRFORMAT, 1, 0);
  if (!add_children(h, ovid)) return abandon_window(h, LUNEKIB_ERR_CHILD);
  if (POLLTIMER_CREATE(h) != 0) return abandon_window(h, LUNEKIB_ERR_TIMER);
  set_word(h, RING_WW_FONT, HELVTEXT_CREATE_FONT());
  SendMessage(h, WM_TIMER, 0, 0);
  if (!IsWindow(h)) return 0;
  WNDRECT_WINONSCREEN(h);
  return h;
}

}  // namespace lunekib

using namespace lunekib;

extern "C" {

WIN_EXPORT LRESULT FDDILOOPDRAWWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const auto id = static_cast<WORD>(wp);
  switch (msg) {
    case WM_CREATE: {
      for (int at = 0; at < LUNEKIB_RING_EXTRA; at += 2) set_word(h, at, 0);
      set_word(h, RING_WW_POLL, LUNEKIB_T_RING_IDLE);
      set_word(h, RING_WW_ADDRESS_MODE, 1);
      open_windows().add(h);
      return 0;
    }
    case WM_TIMER:
      if (start_cycle(h, RING_WW_POLL, RING_WW_OUTSTANDING, LUNEKIB_T_RING_WALK, LUNEKIB_T_RING_TITLE)) send_poll(h);
      return 0;
    case SNMPIF_MSG_RECEIVEPKT: on_reply(h, id, reinterpret_cast<const BYTE*>(lp)); return 0;
    // Failures keep the outstanding count: the window keeps its last values and polls no more.
    case SNMPIF_MSG_FAILURE: on_failure(h, id, lp); return 0;
    case SNMPIF_MSG_NORESPONSE: WOOPSBOX(g_instance, LUNEKIB_ERR_NORESPONSE, h); return 0;
    case SNMPIF_MSG_SETFAILED: OOPSBOX(g_instance, LUNEKIB_ERR_SET, LUNEKIB_TXT_CAPTION); return 0;
    case DEVTITLE_NOTIFY_RENAMED:
      if (rename(h, title_of(h)) != 0) OOPSBOX(g_instance, LUNEKIB_ERR_SEND, LUNEKIB_TXT_GRAPH);
      return 0;
    case WM_COMMAND:
      if (HIWORD(lp) == 0) command(h, id);
      return 0;
    case WM_SHOWWINDOW:
      if (wp) {
        show_children(h, 1, RING_C_TITLE);
        UPDATEDLGITEMTEXT(h, RING_C_ADDRESS_MODE_TEXT, word(h, RING_WW_ADDRESS_MODE) ? "MAC" : "Canonical");
        ShowWindow(control_of(h), SW_SHOW);
      }
      break;
    case WM_SIZE:
      if (GetDlgItem(h, RING_C_ADDRESS_MODE)) place_buttons(h);
      SendMessage(control_of(h), LOOPDRAW_MSG_RESIZE, wp, lp);
      break;
    case WM_QUERYENDSESSION:
    case WM_DESTROY:
      if (!end_window(h)) break;
      if (HFONT font = static_cast<HFONT>(word(h, RING_WW_FONT))) DeleteObject(font);
      break;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"

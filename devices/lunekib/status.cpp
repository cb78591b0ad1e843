// LUNEKIB's status window: the create entry the platform calls, the children, the poll cycle of the
// title and status templates, the status display, the pop-up menus with their SETs and the windows
// they open, and the error boxes.
#include <cstring>

#include "faultbox.h"
#include "handylib.h"
#include "mib2win.h"
#include "open_windows.h"
#include "prompt.h"
#include "snmpif.h"
#include "status.h"
#include "widgets.h"

namespace lunekib {

HINSTANCE g_instance = 0;

namespace {

HWND title_of(HWND h) { return GetDlgItem(h, LUNEKIB_C_TITLE); }

// The Helv font here is wider than the one the board's windows were drawn for: the state row, the
// uptime, the clock, the labels and the device box are wider than they were, the window 300 pixels wide.
struct Child {
  int id;
  const char* text;
  int x, y, cx, cy;
  DWORD style;  // helvtext style bits
};
constexpr Child TEXTS[] = {
    {LUNEKIB_C_STATUS, "", 5, 98, 60, 16, 0},
    {LUNEKIB_C_MODE, "", 67, 98, 82, 16, 0},
    {LUNEKIB_C_RING_MGMT, "", 151, 98, 72, 16, 0},
    {LUNEKIB_C_RING_CONFIG, "", 225, 98, 70, 16, 0},
    {LUNEKIB_C_UPTIME_LABEL, "Device Uptime:", 10, 55, 88, 16, 0},
    {LUNEKIB_C_UPTIME, "", 100, 55, 130, 16, 0},
    {LUNEKIB_C_LOCATION, "", 53, 75, 120, 16, WS_BORDER},
    {LUNEKIB_C_DATE, "", 5, 168, 58, 16, WS_BORDER},
    {LUNEKIB_C_TIME, "", 5, 188, 58, 16, WS_BORDER},
    {LUNEKIB_C_PORTS_LABEL, "Port Functions", 20, 115, 90, 18, 0},
    {LUNEKIB_C_DEVICE_LABEL, "Device", 205, 115, 40, 18, 0},
};
struct Icon {
  int id;
  const char* icon;
  int x, y, cx, cy;
};
constexpr Icon ICONS[] = {
    {LUNEKIB_C_EDIT_LOCATION, "POPTEXT", 173, 75, 9, 16},
    {LUNEKIB_C_EDIT_DATE, "popdate", 65, 166, 24, 19},
    {LUNEKIB_C_EDIT_TIME, "poptime", 65, 186, 18, 19},
};
// The shadow boxes (their text is centred) that drop the menus.
constexpr Child BOXES[] = {
    {LUNEKIB_C_DEVICE, "LUNEKIB", 190, 135, 70, 18, 0},
    {LUNEKIB_C_ENET, "ENET", 10, 135, 45, 18, 0},
    {LUNEKIB_C_FDDI, "FDDI", 59, 135, 45, 18, 0},
};

bool add_children(HWND h, WORD ovid) {
  HWND title = DEVTITLE_CREATE(g_instance, h, LUNEKIB_C_TITLE, ovid,
                               static_cast<int16_t>((LUNEKIB_STATUS_WIDTH - DEVTITLE_WIDTH()) / 2), 0);
  if (!title) return false;
  DEVTITLE_NAMESIZE_SET(title, 32);
  if (!CREATEPUSHBUTTON(h, "Help", 230, 166, LUNEKIB_C_HELP, BS_PUSHBUTTON)) return false;
  if (!CREATEPUSHBUTTON(h, "Cancel", 230, 186, LUNEKIB_C_CANCEL, BS_PUSHBUTTON)) return false;
  for (const Child& c : TEXTS)
    if (!CreateWindow(HT_GET(), c.text, WS_CHILD | c.style, c.x, c.y, c.cx, c.cy, h, static_cast<HMENU>(c.id), g_instance,
                      nullptr))
      return false;
  for (const Icon& i : ICONS)
    if (!ICONBTN_CREATE(g_instance, h, i.icon, static_cast<int16_t>(i.id), static_cast<int16_t>(i.x), static_cast<int16_t>(i.y),
                        static_cast<int16_t>(i.cx), static_cast<int16_t>(i.cy)))
      return false;
  for (const Child& b : BOXES)
    if (!SHADOW_CREATE(g_instance, h, b.text, static_cast<int16_t>(b.id), static_cast<int16_t>(b.x), static_cast<int16_t>(b.y),
                       static_cast<int16_t>(b.cx), static_cast<int16_t>(b.cy)))
      return false;
  // Made hidden: shown with the window.
  for (int c = LUNEKIB_C_TITLE; c <= LUNEKIB_C_DEVICE_LABEL; ++c)
    if (HWND child = GetDlgItem(h, c)) ShowWindow(child, SW_HIDE);
  return true;
}

void show_status(HWND h, const BYTE* values) {
  using namespace status_reply;
  char location[LOCATION_SIZE];
  std::memcpy(location, values + LOCATION, LOCATION_SIZE);
  location[LOCATION_SIZE - 1] = 0;
  UPDATEDLGITEMTEXT(h, LUNEKIB_C_LOCATION, location);
  show_text(h, LUNEKIB_C_MODE, mode_text(i32(values, MODE)), BLUE);
  char status[STATUS_SIZE + 1] = {};
  std::memcpy(status, values + STATUS, STATUS_SIZE);
  show_text(h, LUNEKIB_C_STATUS, status, status_colour(status));
  const Shown config = ring_config(i32(values, RING_CONFIG));
  show_text(h, LUNEKIB_C_RING_CONFIG, config.text, config.colour);
  const Shown mgmt = ring_management(i32(values, RING_MGMT));
  show_text(h, LUNEKIB_C_RING_MGMT, mgmt.text, mgmt.colour);
  char uptime[32];
  DWORD seconds;
  std::memcpy(&seconds, values + UPTIME, 4);
  uptime_text(seconds, uptime);
  UPDATEDLGITEMTEXT(h, LUNEKIB_C_UPTIME, uptime);
  char device[CLOCK_SIZE + 1] = {}, shown[32] = {};
  std::memcpy(device, values + TIME, CLOCK_SIZE);
  UPDATEDLGITEMTEXT(h, LUNEKIB_C_TIME, TIME_DEV2A(device, shown));
  std::memset(shown, 0, sizeof shown);
  std::memcpy(device, values + DATE, CLOCK_SIZE);
  UPDATEDLGITEMTEXT(h, LUNEKIB_C_DATE, DATE_DEV2A(device, shown));
}

// Sends the template in word 0 and moves word 0 on.
void send_poll(HWND h) {
  const WORD t = static_cast<WORD>(GetWindowWord(h, LUNEKIB_WW_POLL));
  if (t > LUNEKIB_T_STATUS) return;
  SetWindowWord(h, LUNEKIB_WW_POLL, static_cast<WORD>(t + 1));
  send_poll_request(h, title_of(h), {LUNEKIB_WW_POLL, LUNEKIB_T_IDLE, LUNEKIB_WW_OUTSTANDING, LUNEKIB_WW_REFUSED}, t, nullptr, false);
}

void on_reply(HWND h, WORD id, const BYTE* values) {
  if (id == LUNEKIB_T_TITLE)
    refresh_title(title_of(h), values);
  else if (id == LUNEKIB_T_STATUS)
    show_status(h, values);
  else
    return;
  SetWindowWord(h, LUNEKIB_WW_REFUSED, 0);
  const WORD out = static_cast<WORD>(GetWindowWord(h, LUNEKIB_WW_OUTSTANDING));
  if (out) SetWindowWord(h, LUNEKIB_WW_OUTSTANDING, static_cast<WORD>(out - 1));
  send_poll(h);
}

void set_value(HWND h, WORD id, const void* value) {
  send_set(h, title_of(h), id, value, 0, LUNEKIB_TXT_CAPTION);
}

void set_integer(HWND h, WORD id, DWORD value) { set_value(h, id, &value); }

void edit_location(HWND h) {
  char text[PROMPT_TEXT_BYTES] = {};
  GetDlgItemText(h, LUNEKIB_C_LOCATION, text, status_reply::LOCATION_SIZE + 1);
  PROMPT_BOX_LIMIT(h, status_reply::LOCATION_SIZE);
  if (PROMPT_BOX(h, "Enter New Bridge Location", "Bridge Location:", text) != 1 || !IsWindow(h)) return;
  text[status_reply::LOCATION_SIZE] = 0;
  set_value(h, LUNEKIB_T_LOCATION, text);
}

// The date or time dialog from the field's text; on OK the device form is set with the template.
void edit_clock(HWND h, bool date) {
  char text[32] = {}, device[16] = {};
  GetDlgItemText(h, date ? LUNEKIB_C_DATE : LUNEKIB_C_TIME, text, date ? 10 : 9);
  const int16_t ok = date ? EDITDATE(0, h, text, "Current Date") : EDITTIME(0, h, text, "Current Time");
  if (ok != 1 || !IsWindow(h)) return;
  if (date)
    DATE_A2DEV(text, device);
  else
    TIME_A2DEV(text, device);
  set_value(h, date ? LUNEKIB_T_DATE : LUNEKIB_T_TIME, device);
}

void help(HWND h) {
  char type[20] = {};
  DEVTITLE_TYPE_GET(title_of(h), type, sizeof type);
  HELP(h, std::strncmp(type, "LUNEKIB", 7) == 0 ? LUNEKIB_HELP_BOARD : LUNEKIB_HELP_OTHER, LUNEKIB_HELP_NAME);
}

void show_or_report(HWND h, HWND w) {
  if (w)
    ShowWindow(w, SW_SHOW);
  else
    WOOPSBOX(g_instance, LUNEKIB_ERR_CREATE, h);
}

void open_system_group(HWND h) {
  const POINT at = NEWWINDOWPOSITION();
  show_or_report(h, SNMP_GRP_CREATE(g_instance, GetWindow(h, GW_OWNER), DEVTITLE_OVID_GET(title_of(h)),
                                    static_cast<int16_t>(at.x), static_cast<int16_t>(at.y)));
}

void open_ring_window(HWND h, int kind) {
  const POINT at = NEWWINDOWPOSITION();
  show_or_report(h, open_ring(GetWindow(h, GW_OWNER), g_instance, at.x, at.y, DEVTITLE_OVID_GET(title_of(h)), kind));
}

void open_summary(HWND h) {
  const POINT at = NEWWINDOWPOSITION();
  show_or_report(h, open_summary_statistics(GetWindow(h, GW_OWNER), g_instance, at.x, at.y, DEVTITLE_OVID_GET(title_of(h))));
}

void open_port(HWND h, int port) {
  const POINT at = NEWWINDOWPOSITION();
  if (HWND w = open_port_statistics(g_instance, GetWindow(h, GW_OWNER), at.x, at.y, DEVTITLE_OVID_GET(title_of(h)), port))
    ShowWindow(w, SW_SHOW);
}

void open_graph(HWND h, WORD id) {
  const POINT at = NEWWINDOWPOSITION();
  const WORD ovid = DEVTITLE_OVID_GET(title_of(h));
  HWND owner = GetWindow(h, GW_OWNER);
  show_or_report(h, id == LUNEKIB_CMD_GRAPH ? open_device_graph(owner, ovid, at.x, at.y)
                                            : open_port_graph(owner, ovid, at.x, at.y, id == LUNEKIB_CMD_PORT1_GRAPH ? 1 : 2));
}

void command(HWND h, WORD id) {
  switch (id) {
    case LUNEKIB_C_HELP: help(h); return;
    case LUNEKIB_C_CANCEL: SendMessage(h, WM_CLOSE, 0, 0); return;
    case LUNEKIB_C_EDIT_LOCATION: edit_location(h); return;
    case LUNEKIB_C_EDIT_DATE: edit_clock(h, true); return;
    case LUNEKIB_C_EDIT_TIME: edit_clock(h, false); return;
    case LUNEKIB_C_DEVICE: POPDOWNMENU(g_instance, GetDlgItem(h, id), h, "lunekib_status"); return;
    case LUNEKIB_C_ENET: POPDOWNMENU(g_instance, GetDlgItem(h, id), h, "lunekib_port1_statistics"); return;
    case LUNEKIB_C_FDDI: POPDOWNMENU(g_instance, GetDlgItem(h, id), h, "lunekib_port2_statistics"); return;
    case LUNEKIB_CMD_RESET: set_integer(h, LUNEKIB_T_RESET, 1); return;
    case LUNEKIB_CMD_DISABLE: set_integer(h, LUNEKIB_T_BRIDGE, 1); return;
    case LUNEKIB_CMD_ENABLE: set_integer(h, LUNEKIB_T_BRIDGE, 2); return;
    case LUNEKIB_CMD_SYSTEM_GROUP: open_system_group(h); return;
    case LUNEKIB_CMD_SUMMARY: open_summary(h); return;
    // The port statistics windows are opened without a report.
    case LUNEKIB_CMD_PORT1_STATS: case LUNEKIB_CMD_PORT2_STATS: open_port(h, id == LUNEKIB_CMD_PORT1_STATS ? 1 : 2); return;
    case LUNEKIB_CMD_GRAPH: case LUNEKIB_CMD_PORT1_GRAPH: case LUNEKIB_CMD_PORT2_GRAPH: open_graph(h, id); return;
    case LUNEKIB_CMD_RING_MAP: case LUNEKIB_CMD_RING_LIST: open_ring_window(h, id == LUNEKIB_CMD_RING_MAP ? 1 : 2); return;
    default: return;
  }
}

}  // namespace

void destroy_windows() {
  open_windows().destroy_all();
}

}  // namespace lunekib

using namespace lunekib;

extern "C" {

WIN_EXPORT HWND LUNEKIBSTATUSCREATE(HWND parent, HINSTANCE inst, int16_t x, int16_t y, WORD ovid) {
  HWND h = CreateWindow(LUNEKIB_STATUS_CLASS, "LUNEKIB Status", WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, LUNEKIB_STATUS_WIDTH,
                        LUNEKIB_STATUS_HEIGHT, parent, 0, inst, nullptr);
  if (!h) return 0;
  if (!add_children(h, ovid)) return abandon_window(h, LUNEKIB_ERR_CHILD);
  if (POLLTIMER_CREATE(h) != 0) return abandon_window(h, LUNEKIB_ERR_TIMER);
  SendMessage(h, WM_TIMER, 0, 0);
  return IsWindow(h) ? h : 0;
}

WIN_EXPORT LRESULT LUNEKIBSTATUSPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const auto id = static_cast<WORD>(wp);
  switch (msg) {
    case WM_CREATE:
      SetWindowWord(h, LUNEKIB_WW_OUTSTANDING, 0);
      SetWindowWord(h, LUNEKIB_WW_POLL, LUNEKIB_T_IDLE);
      SetWindowWord(h, LUNEKIB_WW_REFUSED, 0);
      open_windows().add(h);
      return 0;
    case WM_TIMER:
      if (start_cycle(h, LUNEKIB_WW_POLL, LUNEKIB_WW_OUTSTANDING, LUNEKIB_T_STATUS, LUNEKIB_T_TITLE)) send_poll(h);
      return 0;
    case SNMPIF_MSG_RECEIVEPKT: on_reply(h, id, reinterpret_cast<const BYTE*>(lp)); return 0;
    // Failures keep the outstanding count: the window keeps its last values and polls no more.
    case SNMPIF_MSG_FAILURE: WOOPSBOX(g_instance, LUNEKIB_ERR_RECEIVE, h); return 0;
    case SNMPIF_MSG_SETFAILED: WOOPSBOX(g_instance, LUNEKIB_ERR_SET, h); return 0;
    case SNMPIF_MSG_NORESPONSE: WOOPSBOX(g_instance, LUNEKIB_ERR_NORESPONSE, h); return 0;
    case DEVTITLE_NOTIFY_RENAMED:
      if (rename(h, title_of(h)) != 0) WOOPSBOX(g_instance, LUNEKIB_ERR_SEND, h);
      return 0;
    case WM_COMMAND:
      if (HIWORD(lp) == 0) command(h, id);
      return 0;
    case WM_SHOWWINDOW:
      if (wp)
        show_children(h, LUNEKIB_C_TITLE, LUNEKIB_C_DEVICE_LABEL);
      break;
    case WM_QUERYENDSESSION:
    case WM_DESTROY: end_window(h); break;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"

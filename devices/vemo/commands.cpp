// VEMO's commands: the buttons and the "Network" menu, the board and port menus of the board controls,
// the backplane editor, the date and time, and the windows of TKNWIN and MIB2WIN they open.
#include <cstring>

#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "internal.h"
#include "kord.h"
#include "mib2win.h"
#include "tknwin.h"
#include "title.h"
#include "widgets.h"

namespace vemo {

namespace {

// What a window opened from the menus needs: the device's addresses, the chassis community and the
// next cascade position.
struct Target {
  explicit Target(HWND h) {
    if (State* s = state_of(h)) device_window::title_addresses(s->title, addrs);
    VCNGETCMTYNAME(h, E_VCN_CHASSIS, community);
    at = NEWWINDOWPOSITION();
  }
  ST_SNMPIF_ADDRS addrs{};
  char community[VCN_COMMUNITY + 32] = {};
  POINT at{};
  int16_t x() const { return static_cast<int16_t>(at.x); }
  int16_t y() const { return static_cast<int16_t>(at.y); }
};

void shown(HWND h, HWND w) {
  if (w) ShowWindow(w, SW_SHOW);
  else WOOPSBOX(g_instance, VEMO_ERR_CREATE, h);
}

void edit_clock(HWND h, bool date) {
  char text[32] = {};
  GetDlgItemText(h, date ? VEMO_C_DATE : VEMO_C_TIME, text, 11);
  const int16_t ok = date ? EDITDATE(0, h, text, "New KORD Date:") : EDITTIME(0, h, text, "New KORD Time:");
  if (ok != 1 || !IsWindow(h)) return;
  char device[32] = {};
  if (date) DATE_A2DEV(text, device);
  else TIME_A2DEV(text, device);
  set_text(h, E_VCN_CHASSIS, date ? "comDeviceDate" : "comDeviceTime", device, 0, nullptr);
}

// The backplane editor for a slot: the record of the slot and its neighbours from the board
// controls; on OK and any answer but No, the slot's three states are sent.
void edit_backplane(HWND h, int slot) {
  State* s = state_of(h);
  if (!s || slot < 1 || slot > VEMO_SLOTS) return;
  int16_t rec[KORD_HXLCONN_WORDS] = {};
  rec[0] = static_cast<int16_t>(slot);
  auto fill = [&](int at, int neighbour) {
    if (neighbour < 1 || neighbour > VEMO_SLOTS) return;
    const Slot& b = s->slots[neighbour];
    if (!b.occupied || !b.token_ring || !b.left) return;
    rec[at] = static_cast<int16_t>(b.left);
    rec[at + 1] = static_cast<int16_t>(b.right);
    rec[at + 2] = static_cast<int16_t>(b.bypass);
  };
  fill(1, slot + 1);
  fill(4, slot);
  fill(7, slot - 1);
  auto picture = [&](int at) {
    if (!rec[at + 2]) return int16_t{0};
    if (rec[at + 2] == 2) return int16_t{1};
    const bool l = rec[at] == 2, r = rec[at + 1] == 2;
    return static_cast<int16_t>(l && r ? 2 : l ? 3 : r ? 4 : 1);
  };
  rec[10] = picture(1);
  rec[11] = picture(4);
  rec[12] = picture(7);
  rec[13] = rec[3] != 0;
  rec[14] = rec[9] != 0;
  const int16_t before[3] = {rec[4], rec[5], rec[6]};
  if (EDITHXLCONNECTIONS(g_instance, h, rec) != 1 || !IsWindow(h)) return;
  if (MessageBox(h, "Change HXL configuration?", "Warning", MB_YESNO | MB_ICONQUESTION) == IDNO) return;
  const LONG at[1] = {slot};
  // Only the edited board's states (words 4-6) go to the device, the changed ones.
  if (rec[6] != before[2]) set_integer(h, E_VCN_CHASSIS, "mvHxlBypass", static_cast<DWORD>(rec[6]), 1, at);
  if (rec[4] != before[0]) set_integer(h, E_VCN_CHASSIS, "mvHxlConnectLeft", static_cast<DWORD>(rec[4]), 1, at);
  if (rec[5] != before[1]) set_integer(h, E_VCN_CHASSIS, "mvHxlConnectRight", static_cast<DWORD>(rec[5]), 1, at);
}

void open_window(HWND h, WORD id) {
  Target t(h);
  const BYTE* ip = t.addrs.ip;
  switch (id) {
    case VEMO_CMD_STATISTICS: shown(h, TKNWIN_STATS(h, g_instance, ip, t.community)); return;
    case VEMO_CMD_TIMER_STATS: {
      TKNWIN_MAC device{};
      std::memcpy(device.b, t.addrs.mac, 6);
      shown(h, TKNWIN_TIMERSTATS(g_instance, h, t.x(), t.y(), device, 0, ip, t.community));
      return;
    }
    case VEMO_CMD_FRAME_SIZE: shown(h, TKNWIN_FRAMESIZE(h, g_instance, t.x(), t.y(), ip, t.community)); return;
    case VEMO_CMD_PROTOCOL: shown(h, TKNWIN_PROTOCOL(h, g_instance, t.x(), t.y(), ip, t.community)); return;
    case VEMO_CMD_NETWORK_INFO: shown(h, TKNWIN_NETINFO(h, g_instance, t.x(), t.y(), ip, t.community)); return;
    case VEMO_CMD_SYSTEM_GROUP: shown(h, SNMP_GRP_CREATE_IP(g_instance, GetParent(h), t.x(), t.y(), t.community, ip)); return;
    case VEMO_C_STATION_LIST: shown(h, TKNWIN_STATIONS(h, t.x(), t.y(), 4, &t.addrs, t.community)); return;
    case VEMO_C_STATION_MAP: shown(h, TKNWIN_STATIONS(h, t.x(), t.y(), 3, &t.addrs, t.community)); return;
    default: return;
  }
}

void network_menu(HWND h) {
  HMENU m = MENULOAD(g_instance, "VOSKMenu");
  HWND button = GetDlgItem(h, VEMO_C_NETWORK);
  if (!m || !button) {
    if (m) DestroyMenu(m);
    return;
  }
  RECT r;
  GetWindowRect(button, &r);
  TrackPopupMenu(m, TPM_LEFTALIGN | TPM_LEFTBUTTON, r.left, r.bottom, 0, h, nullptr);
  DestroyMenu(m);
}

}  // namespace

void on_control(HWND h, WORD id) {
  switch (id) {
    case VEMO_C_NETWORK: network_menu(h); return;
    case VEMO_C_POPDATE: edit_clock(h, true); return;
    case VEMO_C_POPTIME: edit_clock(h, false); return;
    case VEMO_C_STATUS: case VEMO_C_LOAD: case VEMO_C_ERRORS:
      CheckRadioButton(h, VEMO_C_STATUS, VEMO_C_ERRORS, id);
      set_board_modes(h);
      return;
    case VEMO_C_STATION_LIST: case VEMO_C_STATION_MAP: open_window(h, id); return;
    case VEMO_C_HELP: HELP(h, 1, VEMO_HELP_NAME); return;
    case VEMO_C_CANCEL: SendMessage(h, WM_CLOSE, 0, 0); return;
    default: return;
  }
}

void on_menu(HWND h, WORD id) {
  switch (id) {
    case VEMO_CMD_RESTART: set_integer(h, E_VCN_CHASSIS, "mvDLInitiateColdBoot", 1, 0, nullptr); return;
    default: open_window(h, id); return;
  }
}

void on_board_notify(HWND h, WORD command, int16_t port, int16_t board) {
  State* s = state_of(h);
  if (!s) return;
  const LONG slot[1] = {board};
  const LONG at[2] = {board, port + 1};
  switch (command) {
    case VEMO_CMD_HXL: edit_backplane(h, board); return;
    case VEMO_CMD_BOARD_STATUS: shown(h, open_board_status(h, board)); return;
    case VEMO_CMD_STATIONS_ON: case VEMO_CMD_STATIONS_OFF:
      set_integer(h, E_VCN_MAU, "tRingPortGrpStnPortsEnable", command == VEMO_CMD_STATIONS_ON ? 2 : 1, 1, slot);
      return;
    case VEMO_CMD_RINGS_ON: case VEMO_CMD_RINGS_OFF:
      set_integer(h, E_VCN_MAU, "tRingPortGrpRingPortsEnable", command == VEMO_CMD_RINGS_ON ? 2 : 1, 1, slot);
      return;
    case VEMO_CMD_AUTOMODE:
      if (MessageBox(h, "Do you want to set board to AUTOMODE ?", "Board AUTOMODE", MB_YESNO | MB_ICONQUESTION) == IDYES)
        set_integer(h, E_VCN_MAU, "tRingPortGrpMode", 2, 1, slot);
      return;
    case VEMO_CMD_PORT_ENABLE: case VEMO_CMD_PORT_DISABLE:
      if (port >= 0) set_integer(h, E_VCN_MAU, "tRingPortMgmtPortAdminState", command == VEMO_CMD_PORT_ENABLE ? 2 : 1, 2, at);
      return;
    case VEMO_CMD_PORT_STATS: case VEMO_CMD_PORT_TIMER: {
      if (port < 0) return;
      s->pending_command = command;
      s->pending_slot = board;
      s->pending_port = port + 1;
      const int16_t id = command == VEMO_CMD_PORT_STATS ? REQ_PORTSTATS_ADDR : REQ_TIMER_ADDR;
      open_request(h, s->q, id, E_VCN_MAU, 0, false, 0, MSG_ADDR_VALUE, MSG_ADDR_ERROR,
                   {{static_cast<WORD>(id == REQ_PORTSTATS_ADDR ? 15 : 16), "tRingPortStnPortMappedMacAddr"}}, 2, at);
      return;
    }
    case VEMO_CMD_RING_STATUS: {
      if (port < 0) return;
      Target t(h);
      shown(h, TKNWIN_RINGPORT(h, g_instance, t.x(), t.y(), board, static_cast<int16_t>(port + 1), 1, t.addrs.ip, t.community));
      return;
    }
    default: return;
  }
}

// The station address of the port whose statistics were asked for: TKNWIN's port or timer window.
void station_address(HWND h, const void* value) {
  State* s = state_of(h);
  if (!s || !value || !s->pending_command) return;
  WORD len = 0;
  std::memcpy(&len, value, sizeof len);
  TKNWIN_MAC station{};
  std::memcpy(station.b, static_cast<const BYTE*>(value) + 2, len < 6 ? len : 6);
  const WORD command = s->pending_command;
  s->pending_command = 0;
  Target t(h);
  if (command == VEMO_CMD_PORT_STATS) shown(h, TKNWIN_PORTSTATS(h, g_instance, station, t.addrs.ip, t.community));
  else shown(h, TKNWIN_TIMERSTATS(g_instance, h, t.x(), t.y(), station, 2, t.addrs.ip, t.community));
}

}  // namespace vemo

// RUNA's menu commands: the token-ring windows of TKNWIN, the System Group window of MIB2WIN, the
// display modes and the port SETs.
#include <cstring>

#include "../common/device_window.h"
#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "mib2win.h"
#include "slotview.h"
#include "status.h"
#include "title.h"
#include "tknwin.h"

namespace runa {

namespace {

// What a window opened from the menus needs: the device's addresses, the community and the next
// cascade position.
struct Target {
  Target(HWND h, bool strip_community) {
    HWND strip = strip_community ? GetDlgItem(h, RUNA_C_TITLE) : static_cast<HWND>(GetWindowWord(h, RUNA_WW_TITLE));
    device_window::title_addresses(strip, addrs);
    if (strip_community) {
      if (strip) TITLEGETCMNTYNAME(strip, community);
    } else {
      VCNGETCMTYNAME(h, E_VCN_CHASSIS, community);
    }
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
  else WOOPSBOX(g_instance, RUNA_ERR_CREATE, h);
}

// The station on the current port; false when none is known.
bool current_station(HWND h, TKNWIN_MAC& mac) { return station_on_port(h, word_of(h, RUNA_WW_PORT), mac.b); }

void open_window(HWND h, WORD id) {
  const bool strip_community = id == RUNA_CMD_CONFIG || id == RUNA_CMD_SYSTEM_GROUP;
  Target t(h, strip_community);
  const BYTE* ip = t.addrs.ip;
  TKNWIN_MAC station{};
  switch (id) {
    case RUNA_CMD_CONFIG: shown(h, TKNWIN_CONFIG(g_instance, h, t.x(), t.y(), &t.addrs, t.community)); return;
    case RUNA_CMD_STATION_LIST: shown(h, TKNWIN_STATIONS(h, 10, 10, 4, &t.addrs, t.community)); return;
    case RUNA_CMD_STATION_MAP: shown(h, TKNWIN_STATIONS(h, 10, 10, 3, &t.addrs, t.community)); return;
    case RUNA_CMD_NETWORK_INFO: shown(h, TKNWIN_NETINFO(h, g_instance, 10, 10, ip, t.community)); return;
    case RUNA_CMD_FRAME_SIZE: shown(h, TKNWIN_FRAMESIZE(h, g_instance, t.x(), t.y(), ip, t.community)); return;
    case RUNA_CMD_PROTOCOL: shown(h, TKNWIN_PROTOCOL(h, g_instance, t.x(), t.y(), ip, t.community)); return;
    case RUNA_CMD_PORT_STATS:
      if (current_station(h, station)) TKNWIN_PORTSTATS(h, g_instance, station, ip, t.community);
      return;
    case RUNA_CMD_DEVICE_STATS: TKNWIN_STATS(h, g_instance, ip, t.community); return;
    case RUNA_CMD_ALARMS: TKNWIN_ALARMS(h, g_instance, ip, 0, 0, t.community); return;
    case RUNA_CMD_PORT_TIMER:
      if (current_station(h, station)) TKNWIN_TIMERSTATS(g_instance, h, 20, 20, station, 2, ip, t.community);
      return;
    case RUNA_CMD_DEVICE_TIMER:
      std::memcpy(station.b, t.addrs.mac, 6);
      TKNWIN_TIMERSTATS(g_instance, h, 20, 20, station, 0, ip, t.community);
      return;
    case RUNA_CMD_RING_STATUS:
      shown(h, TKNWIN_RINGPORT(h, g_instance, t.x(), t.y(), 1, static_cast<int16_t>(word_of(h, RUNA_WW_PORT)), 0, ip,
                               t.community));
      return;
    case RUNA_CMD_SYSTEM_GROUP:
      shown(h, SNMP_GRP_CREATE_IP(g_instance, GetParent(h), t.x(), t.y(), t.community, ip));
      return;
    default: return;
  }
}

}  // namespace

void on_menu_command(HWND h, WORD id) {
  switch (id) {
    case RUNA_CMD_CONFIG: case RUNA_CMD_STATION_LIST: case RUNA_CMD_STATION_MAP: case RUNA_CMD_NETWORK_INFO:
    case RUNA_CMD_FRAME_SIZE: case RUNA_CMD_PROTOCOL: case RUNA_CMD_PORT_STATS: case RUNA_CMD_DEVICE_STATS:
    case RUNA_CMD_ALARMS: case RUNA_CMD_PORT_TIMER: case RUNA_CMD_DEVICE_TIMER: case RUNA_CMD_RING_STATUS:
    case RUNA_CMD_SYSTEM_GROUP:
      open_window(h, id);
      return;
    case RUNA_CMD_RESTART: return;  // no action
    case RUNA_CMD_ENABLE_PORT: set_port_admin(h, word_of(h, RUNA_WW_PORT), 2); return;
    case RUNA_CMD_DISABLE_PORT: set_port_admin(h, word_of(h, RUNA_WW_PORT), 1); return;
    case RUNA_CMD_ENABLE_STATIONS: enable_station_ports(h); return;
    case RUNA_CMD_ADMIN_LINK: set_display_mode(h, SLOTVIEW_MODE_STATE, "Admin/Link"); return;
    case RUNA_CMD_ADMIN: set_display_mode(h, SLOTVIEW_MODE_STATE, "Admin"); return;
    default: set_statistic_mode(h, id); return;
  }
}

}  // namespace runa

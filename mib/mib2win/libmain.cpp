// MIB2WIN's start: the twelve window classes, and the menu entries of the System Group window.
#include "frame.h"
#include "groups.h"
#include "mib2win.h"

namespace mib2win {

HWND open_group_entry(WORD item, HWND owner, int16_t x, int16_t y, int level, LPCSTR community, const BYTE* ip4) {
  const auto l = static_cast<int16_t>(level);
  switch (item) {
    case MIB2WIN_CMD_INTERFACE: return INTERFACEGROUPCREATE(owner, x, y, l, community, ip4);
    case MIB2WIN_CMD_AT: return address_translation_create(owner, x, y, l, community, ip4);
    case MIB2WIN_CMD_IP: return IPGROUPCREATE(owner, x, y, l, community, ip4);
    case MIB2WIN_CMD_IPADDR: return IPADDRESSTABLECREATE(owner, x, y, l, community, ip4);
    case MIB2WIN_CMD_ROUTE: return IPROUTCREATE(owner, x, y, l, community, ip4);
    case MIB2WIN_CMD_ICMP: return ICMPGROUPCREATE(owner, x, y, l, community, ip4);
    case MIB2WIN_CMD_TCP: return TCPGROUPCREATE(owner, x, y, l, community, ip4);
    case MIB2WIN_CMD_UDP: return UDPCREATE(owner, x, y, l, community, ip4);
    case MIB2WIN_CMD_EGP: return EGPGROUPCREATE(owner, x, y, l, community, ip4);
    case MIB2WIN_CMD_NETTOMEDIA: return IPNETTOMEDIACREATE(owner, x, y, l, community, ip4);
    case MIB2WIN_CMD_SNMP: return snmp_group_create(owner, x, y, l, community, ip4);
    default: return 0;
  }
}

}  // namespace mib2win

int LibMain(HINSTANCE instance, WORD, WORD heap_size, LPSTR) {
  mib2win::g_instance = instance;
  const UINT redraw = CS_HREDRAW | CS_VREDRAW;
  const struct {
    const char* name;
    WNDPROC proc;
    int extra;
    UINT style;
  } classes[] = {
      {"snmpgrpstatus", SNMPGRPWINDPROC, 12, CS_GLOBALCLASS | redraw},
      {"ifgroup", INTERFACEGROUPWNDPROC, 16, CS_GLOBALCLASS | redraw},
      {"addressTrn", ADDRESSTRNWNDPROC, 16, CS_GLOBALCLASS | redraw},
      {"ipgroup", IPGROUPWNDPROC, 10, CS_GLOBALCLASS | redraw},
      {"ipaddressTable", IPADDRESSTABLEWNDPROC, 16, CS_GLOBALCLASS | redraw},
      {"ipRoutGroup", IPROUTWNDPROC, 26, CS_GLOBALCLASS | redraw},
      {"NettoMedia", IPNETTOMEDIAWNDPROC, 28, CS_GLOBALCLASS | redraw},
      {"ICMPGroup", ICMPGROUPWNDPROC, 8, redraw},
      {"tcpgroup", TCPGROUPWNDPROC, 14, CS_GLOBALCLASS | redraw},
      {"udpGroup", UDPWNDPROC, 20, CS_GLOBALCLASS | redraw},
      {"egpgroup", EGPGROUPWNDPROC, 22, CS_GLOBALCLASS | redraw},
      {"SNMP screen", SNMPWNDPROC, 8, CS_GLOBALCLASS | redraw},
  };
  for (const auto& c : classes) {
    WNDCLASS wc{};
    wc.style = c.style;
    wc.lpfnWndProc = c.proc;
    wc.cbWndExtra = c.extra;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = c.name;
    if (!RegisterClass(&wc)) return 0;
  }
  if (heap_size != 0) UnlockData(0);
  return 1;
}

// Windows that outlive the library's last user (the TCP window belongs to nobody when its System
// Group window's owner is a top-level window) are destroyed while their procedures still exist.
int WEP(int) {
  mib2win::destroy_windows();
  return 1;
}

// SNMPIF as a module: binds its calls into the lower stack to NETCORE, IPPATHS and NICDRV, and
// refuses to load without a local heap.
#include <windows.h>

#include "ippaths/ippaths.h"
#include "nicdrv/nicdrv.h"
#include "state.h"

extern "C" {
int16_t _NETCORE_ARP_SEND_REQUEST(DWORD ip);
int16_t _NETCORE_ICMP_ECHO_REQ(BYTE* address, BYTE ttl, WORD timeout_ms, DWORD context);
}

int LibMain(HINSTANCE, WORD, WORD heap_size, LPSTR) {
  if (heap_size == 0) {
    MessageBox(0, "Internal Error -- no local heap.", "NETCORE Interface", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    return 0;
  }
  snmpif::LowerStack& l = snmpif::lower();
  l.netcore_get = _NETCORE_GET;
  l.netcore_getnext = _NETCORE_GETNEXT;
  l.netcore_set = _NETCORE_SET;
  l.netcore_init = _NETCORE_INIT;
  l.netcore_set_local_ip = _NETCORE_SET_LOCAL_IP;
  l.netcore_arp_send_request = _NETCORE_ARP_SEND_REQUEST;
  l.netcore_station_notify = _NETCORE_STATION_NOTIFY;
  l.netcore_icmp_echo_req = _NETCORE_ICMP_ECHO_REQ;
  l.get_gate_address = GET_GATE_ADDRESS;
  l.ip_local_address = IP_LOCAL_ADDRESS;
  l.ippaths_init_entry = IPPATHS_INIT_ENTRY;
  l.rt_set_local_ip = RT_SET_LOCAL_IP;
  l.destroy_route_table = DESTROY_ROUTE_TABLE;
  l.create_route_table = CREATE_ROUTE_TABLE;
  l.get_adapter_address = _GET_ADAPTER_ADDRESS;
  UnlockData(0);
  return 1;
}

// Test support: SNMPIF's lower stack on NETCORE's own SNMP entries, with local address 10.0.0.1 and
// adapter station 02:00:00:00:00:01; the caller sets ARP and the gateway lookup it needs.
#pragma once

#include <cstring>

#include "netcore/snmp/netcore_snmp.h"
#include "state.h"

namespace snmpif_test {

inline snmpif::LowerStack& netcore_lower() {
  snmpif::LowerStack& l = snmpif::lower();
  l.netcore_get = _NETCORE_GET;
  l.netcore_getnext = _NETCORE_GETNEXT;
  l.netcore_set = _NETCORE_SET;
  l.netcore_init = _NETCORE_INIT;
  l.netcore_set_local_ip = _NETCORE_SET_LOCAL_IP;
  l.ip_local_address = [] { return DWORD(0x0A000001); };
  l.get_adapter_address = [](WORD, BYTE* mac) -> int16_t {
    const BYTE m[6] = {2, 0, 0, 0, 0, 1};
    std::memcpy(mac, m, 6);
    return 0;
  };
  return l;
}

}  // namespace snmpif_test

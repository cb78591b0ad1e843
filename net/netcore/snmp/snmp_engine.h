// The seam between NETCORE's protocol framework and its SNMP side: how the SNMP manager sends a
// request through the UDP layer (poll road) and how the UDP layer hands it datagrams for ports 161
// and 162, whose responses and traps reach SNMPIF once the frame's delivery is done (reply road).
#pragma once

#include <functional>
#include <span>

#include "ber.h"
#include "netcore_snmp.h"

namespace netcore::snmp {

struct UdpEndpoint {
  WORD port = 0;
  BYTE ip[4] = {};
  BYTE mac[6] = {};
};

// What the SNMP manager needs of NETCORE's UDP layer (slot 3 of the layer switch).
class UdpService {
 public:
  virtual ~UdpService() = default;
  // Sends one datagram made of the chain's pieces, `length` bytes in all; 0 or the UDP layer's code.
  virtual WORD send(const Chain& chain, WORD length, const UdpEndpoint& source, const UdpEndpoint& destination) = 0;
  // Binds a port to the manager's receiver: its datagrams come back through receive_datagram().
  virtual void bind(WORD port) = 0;
};

// The UDP layer as it is built (and null when it goes). The SNMP manager is made by the first
// _NETCORE_INIT that finds one.
void attach_udp(UdpService* udp);
// Reads QRX.INI [SNMP] DestinationUDPPort (default 161); replaced by tests.
void set_destination_port_reader(std::function<WORD()> reader);

// The receiver bound under 161 and 162: one datagram for `port`. A response or trap is converted
// into `result` (the record of the frame's delivery; nothing is done when it is null). Returns the
// manager's code (0 when passed on).
WORD receive_datagram(WORD port, std::span<const BYTE> payload, const UdpEndpoint& source,
                      const UdpEndpoint& destination, NETCORE_RESULT_RECORD* result);
// ARP learnt a station on the receive road: its callback runs once the delivery is done.
void station_learnt(DWORD ip_host);
// Once the layers have returned: tells of the stations ARP learnt, then calls SNMPIF's callback for what the delivery produced, then frees
// the record's blocks and clears it.
void deliver_result(NETCORE_RESULT_RECORD& result);

// The local addresses that _NETCORE_INIT and _NETCORE_SET_LOCAL_IP keep (IP in wire order).
const BYTE* local_ip();
const BYTE* local_mac();
// SNMPIF's ping callback, for the echo service; null until an init has passed its checks.
NETCORE_ECHO_CALLBACK echo_callback();

// Forgets the manager, callbacks and addresses (a module's unload, and tests).
void reset_engine();

}  // namespace netcore::snmp

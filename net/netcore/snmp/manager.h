// NETCORE's SNMP version 1 manager: sends each request as one datagram from port 161 at once, and
// takes apart the datagrams that reach ports 161 and 162 into a target context and their PDU.
#pragma once

#include <functional>
#include <span>

#include "message.h"
#include "snmp_engine.h"

namespace netcore::snmp {

// One peer and one request, or one received PDU.
struct TargetContext {
  BYTE ip[4] = {};
  BYTE mac[6] = {};
  char community[SNMP_COMMUNITY_SIZE] = {};
  DWORD request_id = 0;
  DWORD generic_trap = 0, specific_trap = 0, time_stamp = 0;
  WORD error_status = 0, error_index = 0;
  DWORD caller_request_id = 0, caller_value = 0;
  WORD user_index = 0;  // the service user that handles it: SNMPIF's, always 0

  // Takes a text of at most 31 characters; a longer one is not taken and the field stays as it is.
  void set_community(const char* text, size_t length);
};

// What a received response or trap is handed to.
class ReceiveSink {
 public:
  virtual ~ReceiveSink() = default;
  virtual void on_response(const TargetContext& target, const Pdu& pdu) = 0;
  virtual void on_trap(const TargetContext& target, const TrapPdu& trap) = 0;
};

class Manager {
 public:
  Manager(UdpService& udp, std::function<WORD()> destination_port);
  // Sends a GetRequest, GetNextRequest or SetRequest whose varbinds the caller has filled, with the
  // target's request id, as one datagram now or not at all.
  WORD send(Pdu& pdu, const TargetContext& target, const BYTE* local_ip, const BYTE* local_mac);
  WORD receive(WORD port, std::span<const BYTE> payload, const UdpEndpoint& source, const UdpEndpoint& destination,
               ReceiveSink& sink);

 private:
  UdpService& m_udp;
  std::function<WORD()> m_destination_port;
  WORD m_port = 0;
};

}  // namespace netcore::snmp

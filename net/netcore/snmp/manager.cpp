// The SNMP manager on NETCORE's UDP layer: the last step of the poll road before UDP, and the first
// SNMP step of the reply road after it.
#include "manager.h"

#include <cstring>
#include <memory>

namespace netcore::snmp {

void TargetContext::set_community(const char* text, size_t length) {
  if (length >= SNMP_COMMUNITY_SIZE) return;
  // Clearing the whole field removes the tail of a longer earlier text and keeps a terminating
  // zero: 31 characters fill bytes 0 to 30.
  std::memset(community, 0, sizeof community);
  if (length) std::memcpy(community, text, length);
}

Manager::Manager(UdpService& udp, std::function<WORD()> destination_port)
    : m_udp(udp), m_destination_port(std::move(destination_port)) {
  m_udp.bind(SNMP_PORT);
  m_udp.bind(SNMP_TRAP_PORT);
}

// Encoding runs from the inside out because each header carries the length of what it wraps: the
// PDU first, then the message around pdu_size bytes. Request id, error status and error index are
// overwritten, so values left in a reused Pdu do not go out.
WORD Manager::send(Pdu& pdu, const TargetContext& target, const BYTE* local_ip, const BYTE* local_mac) {
  pdu.set_field(FIELD_REQUEST_ID, target.request_id);
  pdu.set_field(FIELD_ERROR_STATUS, 0);
  pdu.set_field(FIELD_ERROR_INDEX, 0);
  WORD pdu_size = pdu.encode();

  Message message;
  char community[SNMP_COMMUNITY_SIZE];
  std::memcpy(community, target.community, sizeof community);
  // The target's array is public and may have been filled without a terminator, while set_field
  // takes a plain text pointer.
  community[SNMP_COMMUNITY_SIZE - 1] = 0;
  message.set_field(0, community);
  WORD size = message.encode(pdu_size);
  if (size == 0) return SNMPMGR_NO_MESSAGE;

  static const BYTE zero_mac[6] = {};
  if (std::memcmp(target.mac, zero_mac, 6) == 0) return 0;  // no station address yet: nothing goes out

  Chain chain;
  // Pieces are sent in the order they are appended, so the message's header, version and community
  // must come before the PDU.
  message.link(chain);
  pdu.link(chain);
  // The port is asked for once, at the first send that gets this far, and then kept; a later
  // change in the callback's answer has no effect. No callback, or an answer of 0, gives
  // SNMP_PORT.
  if (m_port == 0) m_port = m_destination_port ? m_destination_port() : SNMP_PORT;
  if (m_port == 0) m_port = SNMP_PORT;
  UdpEndpoint src, dst;
  src.port = SNMP_PORT;
  std::memcpy(src.ip, local_ip, 4);
  std::memcpy(src.mac, local_mac, 6);
  dst.port = m_port;
  std::memcpy(dst.ip, target.ip, 4);
  std::memcpy(dst.mac, target.mac, 6);
  return m_udp.send(chain, size, src, dst);
}

// Returns 0 only after the sink has been called once. The context and the PDU live no longer than
// this call, so a sink must copy whatever it wants to keep.
WORD Manager::receive(WORD port, std::span<const BYTE> payload, const UdpEndpoint& source,
                      const UdpEndpoint& destination, ReceiveSink& sink) {
  Message message;
  BerReader in(payload);
  BerReader pdu_bytes;
  if (!message.decode(in, pdu_bytes)) return SNMPMGR_BAD_MESSAGE;
  if (message.version() != 0) return SNMPMGR_BAD_PDU;

  TargetContext target;
  auto community = message.community();
  target.set_community(reinterpret_cast<const char*>(community.data()), community.size());
  std::memcpy(target.mac, source.mac, 6);

  if (port == SNMP_PORT) {
    static const BYTE broadcast[4] = {255, 255, 255, 255};
    if (std::memcmp(destination.ip, broadcast, 4) == 0) return SNMPMGR_BAD_MESSAGE;
    // The tag is checked before decoding because Pdu::decode accepts any tag and simply makes it
    // the kind.
    if (Message::peek_tag(pdu_bytes) != PDU_RESPONSE) return SNMPMGR_WRONG_PDU;
    auto pdu = std::make_unique<Pdu>();
    if (!pdu->decode(pdu_bytes)) return SNMPMGR_BAD_PDU;
    DWORD v;
    pdu->get_field(FIELD_REQUEST_ID, v);
    target.request_id = v;
    target.caller_request_id = v;
    pdu->get_field(FIELD_ERROR_STATUS, v);
    target.error_status = static_cast<WORD>(v);
    pdu->get_field(FIELD_ERROR_INDEX, v);
    target.error_index = static_cast<WORD>(v);
    std::memcpy(target.ip, source.ip, 4);
    sink.on_response(target, *pdu);
    return 0;
  }
  if (port == SNMP_TRAP_PORT) {
    if (Message::peek_tag(pdu_bytes) != PDU_TRAP) return SNMPMGR_WRONG_PDU;
    auto trap = std::make_unique<TrapPdu>();
    if (!trap->decode(pdu_bytes)) return SNMPMGR_BAD_PDU;
    trap->get_field(TRAP_GENERIC, target.generic_trap);
    trap->get_field(TRAP_SPECIFIC, target.specific_trap);
    trap->get_field(TRAP_TIME_STAMP, target.time_stamp);
    auto agent = trap->agent_addr();
    // For a trap the IP is the agent address inside the PDU, while the MAC is that of the
    // datagram's sender, so the two may belong to different machines. An address of 2 bytes fills
    // ip[0] and ip[1] and leaves the rest zero.
    std::memcpy(target.ip, agent.data(), agent.size() < 4 ? agent.size() : 4);
    sink.on_trap(target, *trap);
    return 0;
  }
  return SNMPMGR_WRONG_PDU;
}

}  // namespace netcore::snmp

// Simulated devices: the scripted station (see sim/station.h).
#include "sim/station.h"

#include <algorithm>

namespace sim {

ScriptedStation::ScriptedStation(wire::Segment& segment, std::string name, const wire::Mac& mac,
                                 std::optional<wire::Ipv4> ip)
    : m_segment(segment), m_station(segment.attach(std::move(name))), m_mac(mac), m_ip(ip) {
  m_station.set_receiver([this](std::span<const uint8_t> f) { on_receive(f); });
}

ScriptedStation::~ScriptedStation() { m_segment.detach(m_station); }

void ScriptedStation::send(std::span<const uint8_t> frame) { m_station.send(frame); }

wire::Frame ScriptedStation::frame_to(const wire::Mac& dst, uint16_t type, std::span<const uint8_t> payload) const {
  if (medium() == wire::Medium::Ethernet) return wire::ethernet_frame(dst, m_mac, type, payload);
  wire::Frame llc = wire::snap_header(type);
  llc.insert(llc.end(), payload.begin(), payload.end());
  return wire::token_ring_frame(dst, m_mac, {}, llc);
}

void ScriptedStation::send_arp_request(const wire::Ipv4& target) {
  wire::Arp a;
  a.hardware = medium() == wire::Medium::Ethernet ? 1 : 6;
  a.op = 1;
  a.sender_mac = m_mac;
  a.sender_ip = m_ip.value_or(wire::Ipv4{});
  a.target_ip = target;
  send(frame_to(medium() == wire::Medium::Ethernet ? wire::BROADCAST : wire::TR_BROADCAST, wire::ETHERTYPE_ARP,
                wire::arp_payload(a)));
}

std::optional<wire::Arp> ScriptedStation::arp_in(std::span<const uint8_t> frame) const {
  if (medium() == wire::Medium::Ethernet) {
    auto eth = wire::parse_ethernet(frame);
    if (!eth || eth->type != wire::ETHERTYPE_ARP) return std::nullopt;
    return wire::parse_arp(eth->payload);
  }
  auto tr = wire::parse_token_ring(frame);
  if (!tr || tr->payload.size() < wire::SNAP_HEADER) return std::nullopt;
  const wire::Frame snap = wire::snap_header(wire::ETHERTYPE_ARP);
  if (!std::equal(snap.begin(), snap.end(), tr->payload.begin())) return std::nullopt;
  return wire::parse_arp(tr->payload.subspan(wire::SNAP_HEADER));
}

bool ScriptedStation::answer_arp(std::span<const uint8_t> frame) {
  if (!m_answer_arp || !m_ip) return false;
  auto arp = arp_in(frame);
  if (!arp || arp->op != 1 || arp->target_ip != *m_ip) return false;
  wire::Arp reply;
  reply.hardware = arp->hardware;
  reply.op = 2;
  reply.sender_mac = m_mac;
  reply.sender_ip = *m_ip;
  reply.target_mac = arp->sender_mac;
  reply.target_ip = arp->sender_ip;
  if (medium() == wire::Medium::Ethernet) {
    send(frame_to(arp->sender_mac, wire::ETHERTYPE_ARP, wire::arp_payload(reply)));
  } else {
    // Back along the route it came by: same routing field, direction bit turned round.
    auto tr = wire::parse_token_ring(frame);
    wire::Frame routing(tr->routing.begin(), tr->routing.end());
    if (routing.size() >= 2) {
      routing[0] &= 0x1F;  // a specifically routed answer, not a broadcast
      routing[1] ^= 0x80;
    }
    wire::Frame llc = wire::snap_header(wire::ETHERTYPE_ARP);
    const wire::Frame body = wire::arp_payload(reply);
    llc.insert(llc.end(), body.begin(), body.end());
    send(wire::token_ring_frame(tr->src, m_mac, routing, llc));
  }
  ++m_arp_answers;
  return true;
}

void ScriptedStation::on_receive(std::span<const uint8_t> frame) {
  m_received.emplace_back(frame.begin(), frame.end());
  for (auto& rule : m_rules)
    if (rule(frame, *this)) return;
  answer_arp(frame);
}

std::optional<wire::Frame> ScriptedStation::expect(const Match& match) {
  auto it = std::find_if(m_received.begin(), m_received.end(), [&](const wire::Frame& f) { return match(f); });
  if (it == m_received.end()) return std::nullopt;
  wire::Frame f = std::move(*it);
  m_received.erase(it);
  return f;
}

size_t ScriptedStation::count(const Match& match) const {
  return static_cast<size_t>(std::count_if(m_received.begin(), m_received.end(), [&](const wire::Frame& f) { return match(f); }));
}

}  // namespace sim

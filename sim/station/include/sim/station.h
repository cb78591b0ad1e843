// Simulated devices: a scripted station on an in-process segment (Ethernet or token ring) for tests.
// It sends what the test gives it, keeps every frame it receives for the test to expect, answers ARP
// for its own IP address, and runs scripted rules that answer frames as a device would.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wire/frame.h"
#include "wire/segment.h"

namespace sim {

class ScriptedStation {
 public:
  using Match = std::function<bool(std::span<const uint8_t> frame)>;
  // A rule sees every received frame first; true when it has answered (ARP is then not tried).
  using Rule = std::function<bool(std::span<const uint8_t> frame, ScriptedStation& self)>;

  ScriptedStation(wire::Segment& segment, std::string name, const wire::Mac& mac,
                  std::optional<wire::Ipv4> ip = std::nullopt);
  ~ScriptedStation();
  ScriptedStation(const ScriptedStation&) = delete;
  ScriptedStation& operator=(const ScriptedStation&) = delete;

  const wire::Mac& mac() const { return m_mac; }
  const std::optional<wire::Ipv4>& ip() const { return m_ip; }
  wire::Medium medium() const { return m_segment.medium(); }

  void send(std::span<const uint8_t> frame);
  // A frame of this station's medium: Ethernet II with `type`, or token ring with LLC/SNAP and `type`.
  wire::Frame frame_to(const wire::Mac& dst, uint16_t type, std::span<const uint8_t> payload) const;
  void send_arp_request(const wire::Ipv4& target);

  void set_answer_arp(bool on) { m_answer_arp = on; }
  void add_rule(Rule rule) { m_rules.push_back(std::move(rule)); }

  // Everything received, oldest first. expect() takes the first frame that matches out of it.
  const std::vector<wire::Frame>& received() const { return m_received; }
  std::optional<wire::Frame> expect(const Match& match);
  size_t count(const Match& match) const;
  void clear() { m_received.clear(); }
  uint64_t arp_answers() const { return m_arp_answers; }

  // The ARP message a frame of this medium carries, if any.
  std::optional<wire::Arp> arp_in(std::span<const uint8_t> frame) const;

 private:
  void on_receive(std::span<const uint8_t> frame);
  bool answer_arp(std::span<const uint8_t> frame);

  wire::Segment& m_segment;
  wire::Station& m_station;
  wire::Mac m_mac;
  std::optional<wire::Ipv4> m_ip;
  bool m_answer_arp = true;
  std::vector<Rule> m_rules;
  std::vector<wire::Frame> m_received;
  uint64_t m_arp_answers = 0;
};

}  // namespace sim

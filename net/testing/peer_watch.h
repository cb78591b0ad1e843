// Test support of the stack against real peers: what the session's PC has sent through its TAP
// device that expects an answer (an ARP request, a UDP datagram, an echo request) and has not had one
// yet. Peer tests on the hand-driven clock call settle() before each advance, so the clock stands
// still while a request is on its way to the Linux side, however slow the machine is.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/session_glue.h"
#include "wire/frame.h"

namespace net_test {

class PeerWatch {
 public:
  using Clock = std::chrono::steady_clock;
  // A request unanswered this long (in real time) is taken to have met silence: the test goes on.
  static constexpr std::chrono::seconds SILENCE{3};

  // Watches the TAP device of the session's PC; false when the PC has none.
  bool attach() {
    pc::SessionPc* pc = pc::session_pc();
    if (!pc || !pc->tap()) return false;
    pc->tap()->set_monitor([state = m_state](bool outgoing, std::span<const uint8_t> frame) {
      state->seen(outgoing, frame);
    });
    return true;
  }

  // Waits until nothing sent is in flight, or until a frame has come in since the last call (the
  // peer may need the stack's answer, to an ARP request for instance, before it answers).
  void settle() { m_state->settle(); }

  // What `frame` asks of, or answers to, a peer: an ARP look-up, a UDP exchange, an echo. Frames
  // that neither ask nor answer give nothing.
  static std::optional<std::string> request_of(std::span<const uint8_t> frame) { return key(frame, true); }
  static std::optional<std::string> answer_of(std::span<const uint8_t> frame) { return key(frame, false); }

 private:
  static std::string ip(std::span<const uint8_t> b, size_t at) {
    return std::to_string(b[at]) + "." + std::to_string(b[at + 1]) + "." + std::to_string(b[at + 2]) + "." +
           std::to_string(b[at + 3]);
  }
  static std::string udp(const std::string& far, uint16_t far_port, uint16_t near_port) {
    return "udp " + far + ":" + std::to_string(far_port) + " from " + std::to_string(near_port);
  }
  // The IPv4 datagram at `b`: its header length, or 0 when it is not a whole first fragment.
  static size_t ip_header(std::span<const uint8_t> b) {
    if (b.size() < 20 || b[0] >> 4 != 4) return 0;
    const size_t length = static_cast<size_t>(b[0] & 0x0F) * 4;
    if (length < 20 || b.size() < length + 8 || (wire::be16(b, 6) & 0x1FFF) != 0) return 0;
    return length;
  }
  static std::optional<std::string> key(std::span<const uint8_t> frame, bool outgoing) {
    const auto eth = wire::parse_ethernet(frame);
    if (!eth) return std::nullopt;
    if (eth->type == wire::ETHERTYPE_ARP) {
      const auto arp = wire::parse_arp(eth->payload);
      if (!arp || arp->op != (outgoing ? 1 : 2)) return std::nullopt;
      return "arp " + ip(outgoing ? arp->target_ip : arp->sender_ip, 0);
    }
    if (eth->type != wire::ETHERTYPE_IP) return std::nullopt;
    const std::span<const uint8_t> d = eth->payload;
    const size_t h = ip_header(d);
    if (!h) return std::nullopt;
    const std::string far = ip(d, outgoing ? 16 : 12);
    const std::span<const uint8_t> t = d.subspan(h);
    if (d[9] == 17)
      return outgoing ? udp(far, wire::be16(t, 2), wire::be16(t, 0)) : udp(far, wire::be16(t, 0), wire::be16(t, 2));
    if (d[9] != 1) return std::nullopt;
    if (t[0] == (outgoing ? 8 : 0))
      return "echo " + far + " " + std::to_string(wire::be16(t, 4)) + " " + std::to_string(wire::be16(t, 6));
    // An unreachable message answers the UDP datagram it quotes.
    if (!outgoing && t[0] == 3) {
      const std::span<const uint8_t> quoted = t.subspan(8);
      const size_t qh = ip_header(quoted);
      if (qh && quoted[9] == 17)
        return udp(ip(quoted, 16), wire::be16(quoted, qh + 2), wire::be16(quoted, qh));
    }
    return std::nullopt;
  }

  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, Clock::time_point>> pending;  // oldest first
    uint64_t arrivals = 0, settled = 0;

    void seen(bool outgoing, std::span<const uint8_t> frame) {
      const auto k = outgoing ? request_of(frame) : answer_of(frame);
      std::lock_guard lock(mutex);
      if (outgoing) {
        if (k) pending.emplace_back(*k, Clock::now());
        return;
      }
      ++arrivals;
      if (k) {
        for (auto it = pending.begin(); it != pending.end(); ++it)
          if (it->first == *k) {
            pending.erase(it);
            break;
          }
      }
      changed.notify_all();
    }
    void settle() {
      std::unique_lock lock(mutex);
      for (;;) {
        const auto now = Clock::now();
        std::erase_if(pending, [&](const auto& p) { return now - p.second >= SILENCE; });
        if (pending.empty() || arrivals != settled) break;
        changed.wait_until(lock, pending.front().second + SILENCE);
      }
      settled = arrivals;
    }
  };
  std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace net_test

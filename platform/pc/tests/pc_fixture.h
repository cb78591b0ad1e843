// Tests of the stand-in PC: a machine on a hand-driven clock, and a 3C503 card on an in-process segment
// with one peer station that records what it receives.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "pc/nic3c503.h"
#include "wire/segment.h"

namespace pc_test {

inline constexpr pc::MacAddress CARD_MAC = {0x02, 0x60, 0x8C, 0x12, 0x34, 0x56};
inline constexpr wire::Mac PEER_MAC = {0x02, 0x00, 0x00, 0x00, 0x00, 0x99};

struct HandClock {
  uint32_t now = 0;
  int64_t wall = 0;
  pc::MachineClock machine_clock() {
    return pc::MachineClock{[this] { return now; }, [this] { return wall; }};
  }
};

// A frame to the card from the peer: `size` bytes, a pattern that tells frames and positions apart.
inline wire::Frame frame_to(const pc::MacAddress& dst, size_t size, uint8_t tag) {
  wire::Frame f(size);
  for (size_t i = 0; i < size; ++i) f[i] = static_cast<uint8_t>(tag + i * 7);
  std::copy(dst.begin(), dst.end(), f.begin());
  std::copy(PEER_MAC.begin(), PEER_MAC.end(), f.begin() + 6);
  return f;
}

class CardOnSegment : public ::testing::Test {
 protected:
  CardOnSegment() : machine(clock.machine_clock()), segment("test", wire::Medium::Ethernet, [this] { return clock.now; }) {
    card.attach(machine);
    card.set_transmit([this](std::span<const uint8_t> f) { card_port.send(f); });
    card_port.set_receiver([this](std::span<const uint8_t> f) { card.receive(f); });
    peer.set_receiver([this](std::span<const uint8_t> f) { peer_received.emplace_back(f.begin(), f.end()); });
    machine.add_poller([this](uint32_t) { segment.deliver(); });
  }

  // The peer sends; poll() hands it over (and lets the card's interrupt in).
  void peer_sends(const wire::Frame& f) {
    peer.send(f);
    machine.poll();
  }

  HandClock clock;
  pc::Machine machine;
  wire::Segment segment;
  pc::Nic3c503 card{0x300, CARD_MAC};
  wire::Station& card_port = segment.attach("card");
  wire::Station& peer = segment.attach("peer");
  std::vector<wire::Frame> peer_received;
};

}  // namespace pc_test

// The discovery program's walk over an address range: addresses as four octets in wire order
// (first octet first), the step to the next address, and the request id of a probe.
#pragma once

#include <array>
#include <cstdint>

namespace finddev {

using Address = std::array<uint8_t, 4>;

inline bool is_zero(const Address& a) { return a == Address{}; }

// An address as one number, first octet highest, for comparing places on the walk.
inline uint32_t address_number(const Address& a) {
  return static_cast<uint32_t>(a[0]) << 24 | a[1] << 16 | a[2] << 8 | a[3];
}

// The address probed after `current` on the way to `last`: all zero when `current` is the last one,
// or when the step passes over it (a last address the walk never generates, one with an octet 0).
// No octet 0 is ever generated: after x.y.z.255 comes x.y.(z+1).1, and `wrapped` is set, since a
// new block begins. After 255.255.255.255 the walk goes on at 1.1.1.1, so a last address below the
// first is met on the way round.
inline Address next_address(const Address& current, const Address& last, bool* wrapped) {
  if (current == last) return Address{};
  auto [a, b, c, d] = current;
  Address next;
  if (d < 255)
    next = {a, b, c, static_cast<uint8_t>(d + 1)};
  else if (c < 255)
    next = {a, b, static_cast<uint8_t>(c + 1), 1};
  else if (b < 255)
    next = {a, static_cast<uint8_t>(b + 1), 1, 1};
  else if (a < 255)
    next = {static_cast<uint8_t>(a + 1), 1, 1, 1};
  else
    next = {1, 1, 1, 1};
  const uint32_t from = address_number(current), to = address_number(next), end = address_number(last);
  const bool passed = from < to ? from < end && end < to : from < end || end < to;
  if (passed) return Address{};
  if (d == 255) *wrapped = true;
  return next;
}

// A probe's request id is the address's last octet, unique within one block. Octet 0 (only a first
// address can have it) gets 256, since 0 marks a free slot.
inline uint16_t request_id(const Address& a) { return a[3] ? a[3] : 256; }

// The address a reply names: the block of `current` with the request id's octet.
inline Address reply_address(const Address& current, uint16_t id) {
  return {current[0], current[1], current[2], static_cast<uint8_t>(id & 0xFF)};
}

// An address as the parent's message carries it: the first octet in the lowest byte.
inline uint32_t message_address(const Address& a) {
  return a[0] | a[1] << 8 | a[2] << 16 | static_cast<uint32_t>(a[3]) << 24;
}

}  // namespace finddev

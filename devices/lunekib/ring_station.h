// The mask LUNEKIB gives a ring station from its place in the walk, its address, flag bits and mark
// value, and the address with each byte's bit order reversed (the MAC form of a canonical address).
#pragma once

#include <cstdint>

#include <windows.h>

namespace lunekib {

// `first`: the first station of a walk (the bridge's own FDDI port); `unknown`: an address of all
// zeros or 00-00-F8-00-00-00.
inline DWORD station_mask(bool first, bool unknown, int32_t flags, int32_t mark) {
  const bool own = flags & 1, other = flags & 0xC;
  DWORD colour = unknown ? 0x40 : (own || other) ? 0x10 : first ? 8 : 0x20;
  DWORD flag = 0;
  if (!unknown) flag = own ? (other ? 0x1800 : 0x800) : (other ? 0x1000 : 0);
  DWORD marks = first ? 0x2200 : mark == 0 ? 0x400 : mark == 1 ? 0x2200 : 0;
  return colour | flag | marks | (first ? 0x8000 : 0);
}

inline BYTE reversed_bits(BYTE b) {
  BYTE r = 0;
  for (int i = 0; i < 8; ++i)
    if (b & (1 << i)) r = static_cast<BYTE>(r | (0x80 >> i));
  return r;
}

}  // namespace lunekib

// Received management frames for MORVAP's tests, built by hand from the wire layout.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "netbytes.h"

namespace morvap_test {

struct Incoming {
  uint16_t type = 0x0002;
  uint16_t body_length = 60;  // as body offset 12 (and frame offset 88) say
  size_t frame_length = 0;    // 0: the body and the 64 zeros; otherwise cut or padded to this
  uint8_t command = 20;
  uint16_t flags6 = 2;
  uint16_t window = 0x0101;
  std::array<uint8_t, 6> destination{0x02, 0x00, 0x4C, 0x00, 0x00, 0x01};
  std::array<uint8_t, 6> source{0x02, 0x00, 0x1D, 0x00, 0x00, 0x07};
  std::string text;  // at frame offset 129
};

inline std::vector<uint8_t> incoming(const Incoming& in) {
  const size_t natural = 90 + in.body_length + 64;
  std::vector<uint8_t> f(std::max<size_t>({natural, in.frame_length, 129 + in.text.size()}), 0);
  std::memcpy(&f[0], in.destination.data(), 6);
  std::memcpy(&f[6], in.source.data(), 6);
  netbytes::put_be16(&f[12], static_cast<uint16_t>(f.size() - 14));
  std::memcpy(&f[78], "Morva", 6);
  netbytes::put_le16(&f[84], in.type);
  f[86] = 3;
  netbytes::put_le16(&f[88], in.body_length);
  uint8_t* b = &f[90];
  b[0] = in.command;
  netbytes::put_le16(b + 6, in.flags6);
  netbytes::put_le16(b + 12, in.body_length);
  netbytes::put_le16(b + 37, in.window);
  std::memcpy(&f[129], in.text.data(), in.text.size());
  if (in.frame_length) f.resize(in.frame_length);
  return f;
}

}  // namespace morvap_test

// A recorded Ethernet repeater for snmpsim, written from a table: the device group, the board mask and
// counters, up to three boards with their ports (states and counters), and a small system group for
// the title strip, and the image loader that a download window probes and sets. The port administrative
// states, the board names and port counts, the mask, the restart and reset objects and the loader's
// download objects carry the writecache variation, so SETs change what the agent serves.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sim/records.h"

namespace sim::records::repeater {

struct Port {
  int admin = 2;      // 1 off, 2 on
  int link = 2;       // 1 no link
  int segmented = 1;  // 1 normal, 2 segmented
  unsigned packets = 0, collisions_a = 0, collisions_b = 0;
  bool writable = true;  // false: the agent refuses sets of the administrative state
};

struct Board {
  bool present = false;
  int number = 0;
  std::string name;
  int type = 1;
  unsigned packets = 0, collisions_a = 0, collisions_b = 0;
  std::vector<Port> ports;
  bool name_writable = true;  // false: the agent refuses sets of the name
};

struct Repeater {
  std::string name = "lab repeater";
  int mask = -1;  // -1: the present boards
  unsigned device_packets = 5000;
  unsigned packet_rate = 0;  // above 0: the device's packet counter grows by this much a second
  std::array<Board, 3> boards;
  std::string loader = "image loader";  // what the image loader names itself
};

inline constexpr const char* COMMUNITY = "oskasim";
inline constexpr const char* DESCR = "Recorded repeater";
inline const std::string MORVA = "1.3.6.1.4.1.52.";
inline const std::string LOADER = MORVA + "4.1.5.8.1.";  // the image loader's objects

inline int mask_of(const Repeater& r) {
  if (r.mask >= 0) return r.mask;
  int m = 0;
  for (int b = 0; b < 3; ++b)
    if (r.boards[b].present) m |= 1 << b;
  return m;
}

inline Recording records(const Repeater& r) {
  Recording rec;
  auto n = [](unsigned v) { return std::to_string(v); };
  auto add = [&](const std::string& oid, const std::string& rest) { rec.add(MORVA + oid, rest); };
  rec.add("1.3.6.1.2.1.1.1.0", std::string("4|") + DESCR);
  rec.add("1.3.6.1.2.1.1.2.0", "6|1.3.6.1.4.1.52.3.1");
  rec.add("1.3.6.1.2.1.1.3.0", "67|1000");
  rec.add("1.3.6.1.2.1.1.5.0", "4|" + r.name);
  rec.add("1.3.6.1.2.1.1.6.0", "4|lab");
  rec.add("1.3.6.1.2.1.2.1.0", "2|1");
  rec.add("1.3.6.1.2.1.2.2.1.6.1", "4x|02004c000001");
  add("1.1.1.1.0", "2|7");
  add("1.1.1.2.0", "4|" + r.name);
  add("1.1.1.3.0", "64x|0a4f0001");
  add("1.1.1.6.0", "4x|02004c000001");
  add("1.2.1.1.4.0", "2:writecache|value=" + std::to_string(mask_of(r)));
  add("1.2.1.1.7.0", r.packet_rate ? "65:numeric|initial=" + n(r.device_packets) + ",rate=" + n(r.packet_rate)
                                    : "65|" + n(r.device_packets));
  add("1.2.1.1.9.0", "65|30");
  add("1.2.1.1.10.0", "65|20");
  add("1.2.1.1.18.0", "2:writecache|value=1");
  add("1.2.1.1.19.0", "2:writecache|value=1");
  for (int b = 0; b < 3; ++b) {
    const Board& board = r.boards[b];
    if (!board.present) continue;
    const std::string x = "." + n(b + 1);
    add("1.2.2.3.1.1" + x, "2|" + std::to_string(board.number));
    add("1.2.2.3.1.2" + x, (board.name_writable ? "4:writecache|value=" : "4|") + board.name);
    add("1.2.2.3.1.3" + x, "2|" + std::to_string(board.type));
    add("1.2.2.3.1.4" + x, "2:writecache|value=" + n(static_cast<unsigned>(board.ports.size())));
    add("1.2.2.3.2.1" + x, "65|" + n(board.packets));
    add("1.2.2.3.2.3" + x, "65|" + n(board.collisions_a));
    add("1.2.2.3.2.4" + x, "65|" + n(board.collisions_b));
    for (size_t i = 0; i < board.ports.size(); ++i) {
      const Port& p = board.ports[i];
      const std::string y = x + "." + n(static_cast<unsigned>(i + 1));
      add("1.2.2.4.1.1" + y, "2|" + n(static_cast<unsigned>(i + 1)));
      add("1.2.2.4.1.3" + y, (p.writable ? "2:writecache|value=" : "2|") + std::to_string(p.admin));
      add("1.2.2.4.2.2" + y, "2|" + std::to_string(p.link));
      add("1.2.2.4.2.3" + y, "2|" + std::to_string(p.segmented));
      add("1.2.2.4.2.4" + y, "65|" + n(p.packets));
      add("1.2.2.4.2.6" + y, "65|" + n(p.collisions_a));
      add("1.2.2.4.2.7" + y, "65|" + n(p.collisions_b));
    }
  }
  // The image loader: its name, and the download enable, commit, start, server address and file path
  // a download window sets.
  for (const char* k : {"1.0", "2.0", "3.0"}) rec.add(LOADER + k, "2:writecache|value=0");
  rec.add(LOADER + "4.0", "64:writecache|value=0.0.0.0");
  rec.add(LOADER + "5.0", "4:writecache|value=");
  rec.add(LOADER + "6.0", "4|" + r.loader);
  return rec;
}

inline std::string recording(const Repeater& r) { return records(r).text(); }

}  // namespace sim::records::repeater

// A recorded small hub for snmpsim, written from a table: the device group, the hub identity and
// counters, the board table (.37, three columns a board) and the port table (.38, three columns a
// port) for two boards of four ports, the interface group and a small system group. The interface's
// and the ports' administrative states carry the writecache variation, so SETs change what the agent
// serves.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/records.h"

namespace sim::records::hub {

struct HubPort {
  int admin = 2;  // 1 off
  int link = 2;   // 1 link only, 2 on
  bool writable = true;
};

// A board's row: .37.1 the board it names, .37.2 and .37.3 two more columns the window reads and does
// not show (1 each by default, so that a value read from the wrong column shows as a port "OFF").
struct HubBoard {
  int index;
  int second = 1, third = 1;
};

struct Hub {
  std::string name = "bench hub";
  std::string user = "Alma Vantree", location = "Room 4 rack 2", application = "Floor hub", driver = "QW3.12 beta";
  std::string comment = "spare uplink on port 4";
  int board = 1, port = 3, memory = 512;
  int boards = 1;           // what the hub reports
  std::array<HubBoard, 2> board_rows{{{1}, {2}}};
  std::array<std::array<HubPort, 4>, 2> ports{};
  int if_number = 1, if_oper = 1, if_admin = 1;
  unsigned tx[11] = {1001, 64000, 12, 13, 0, 18, 19, 20, 21, 22, 23};  // .13 to .23
  unsigned rx[11] = {2024, 96000, 26, 27, 28, 29, 30, 31, 32, 33, 35};  // .24 to .33, .35
};

inline constexpr const char* COMMUNITY = "qwilsim";
inline const std::string MORVA = "1.3.6.1.4.1.52.";
inline const std::string HUB = MORVA + "2.2.1.1.1.";

inline Recording records(const Hub& h) {
  Recording rec;
  auto n = [](long v) { return std::to_string(v); };
  rec.add("1.3.6.1.2.1.1.1.0", "4|Recorded small hub");
  rec.add("1.3.6.1.2.1.1.2.0", "6|1.3.6.1.4.1.52.3.9");
  rec.add("1.3.6.1.2.1.1.3.0", "67|1000");
  rec.add("1.3.6.1.2.1.1.4.0", "4|lab");
  rec.add("1.3.6.1.2.1.1.5.0", "4|" + h.name);
  rec.add("1.3.6.1.2.1.1.6.0", "4|lab");
  rec.add("1.3.6.1.2.1.1.7.0", "2|2");
  rec.add("1.3.6.1.2.1.2.1.0", "2|" + n(h.if_number));
  const std::string ifx = "." + n(h.if_number);
  rec.add("1.3.6.1.2.1.2.2.1.7" + ifx, "2:writecache|value=" + n(h.if_admin));
  rec.add("1.3.6.1.2.1.2.2.1.8" + ifx, "2|" + n(h.if_oper));
  rec.add(MORVA + "1.1.1.2.0", "4|" + h.name);
  rec.add(MORVA + "1.1.1.6.0", "4x|02004c00a001");
  rec.add(HUB + "1.0", "4|" + h.name);
  rec.add(HUB + "2.0", "2|1");
  rec.add(HUB + "3.0", "4|" + h.user);
  rec.add(HUB + "4.0", "4|" + h.location);
  rec.add(HUB + "5.0", "4x|02004c00a0ff");
  auto octet = [](int v) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", v & 0xFF);
    return std::string("4x|") + hex;
  };
  rec.add(HUB + "6.0", octet(h.board));
  rec.add(HUB + "7.0", octet(h.port));
  rec.add(HUB + "8.0", "4|" + h.application);
  rec.add(HUB + "9.0", "4|" + h.driver);
  rec.add(HUB + "10.0", "2|" + n(h.memory));
  rec.add(HUB + "11.0", "4|" + h.comment);
  rec.add(HUB + "12.0", "4x|000000000000");
  for (int k = 0; k < 11; ++k) rec.add(HUB + n(13 + k) + ".0", "65|" + n(h.tx[k]));
  for (int k = 0; k < 11; ++k) rec.add(HUB + n(k < 10 ? 24 + k : 35) + ".0", "65|" + n(h.rx[k]));
  rec.add(HUB + "36.0", "2|" + n(h.boards));
  // Rows of boards 1 and 2 are always served: a hub reporting no board still answers for board 1.
  for (int b = 1; b <= 2; ++b) {
    const HubBoard& row = h.board_rows[b - 1];
    rec.add(HUB + "37.1." + n(b), "2|" + n(row.index));
    rec.add(HUB + "37.2." + n(b), "2|" + n(row.second));
    rec.add(HUB + "37.3." + n(b), "2|" + n(row.third));
    for (int p = 1; p <= 4; ++p) {
      const HubPort& port = h.ports[b - 1][p - 1];
      const std::string x = "." + n(b) + "." + n(p);
      rec.add(HUB + "38.1" + x, "2|" + n(p));
      rec.add(HUB + "38.2" + x, (port.writable ? "2:writecache|value=" : "2|") + n(port.admin));
      rec.add(HUB + "38.3" + x, "2|" + n(port.link));
    }
  }
  return rec;
}

inline std::string recording(const Hub& h) { return records(h).text(); }

}  // namespace sim::records::hub

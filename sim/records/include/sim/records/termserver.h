// A recorded terminal server board: a small system group, each character port's operational state,
// and the maker's objects the menus' windows probe.
#pragma once

#include <map>
#include <string>

#include "sim/records.h"

namespace sim::records::termserver {

inline const std::string CHAR_PORT_OPER = "1.3.6.1.2.1.19.2.1.7.";
inline const std::string PRIVATE = "1.3.6.1.4.1.52.99.";

// The board as the agent holds it: each port's charPortOperStatus (ports missing are not in the
// recording) and whether it has the objects the menus' windows show.
struct Board {
  std::map<int, int> status;
  bool telnet = true;
};

inline Recording records(const Board& b) {
  Recording rec;
  rec.add("1.3.6.1.2.1.1.1.0", "4|Recorded terminal server");
  rec.add("1.3.6.1.2.1.1.2.0", "6|1.3.6.1.4.1.52.3.9");
  rec.add("1.3.6.1.2.1.1.3.0", "67|500000");
  rec.add("1.3.6.1.2.1.1.4.0", "4|lab staff");
  rec.add("1.3.6.1.2.1.1.5.0", "4|termsrv7");
  rec.add("1.3.6.1.2.1.1.6.0", "4|north closet");
  rec.add("1.3.6.1.2.1.1.7.0", "2|2");
  rec.add("1.3.6.1.2.1.2.2.1.6.1", "4x|02004c00a107");
  for (const auto& [port, status] : b.status) rec.add(CHAR_PORT_OPER + std::to_string(port), "2|" + std::to_string(status));
  rec.add(PRIVATE + "20.9.1", "2|1");
  rec.add(PRIVATE + "20.14.1", "2|2");
  rec.add(PRIVATE + "20.19.1", "65|12");
  rec.add(PRIVATE + "20.24.1", "2|1");
  rec.add(PRIVATE + "21.7.0", "4|loader");
  if (b.telnet) rec.add(PRIVATE + "22.3.1", "2|23");
  return rec;
}

inline std::string recording(const Board& b) { return records(b).text(); }

}  // namespace sim::records::termserver

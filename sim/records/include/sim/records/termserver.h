// A recorded terminal server board: a small system group, each character port's operational state,
// and the maker's objects its windows show: per port the counters, access and session status, the
// characteristics, enabled features and telnet settings; for the server its load, resources,
// names and boot addresses. Writable objects carry the writecache variation (a refused port's
// settable objects are read-only), so SETs change what is served.
#pragma once

#include <map>
#include <set>
#include <string>

#include "sim/records.h"

namespace sim::records::termserver {

inline const std::string CHAR_PORT = "1.3.6.1.2.1.19.2.1.";
inline const std::string CHAR_PORT_OPER = CHAR_PORT + "7.";
inline const std::string RS232_PORT = "1.3.6.1.2.1.10.33.2.1.";
inline const std::string RS232_ASYNC = "1.3.6.1.2.1.10.33.3.1.";
inline const std::string PRIVATE = "1.3.6.1.4.1.52.99.";
inline const std::string BASIC = PRIVATE + "20.";
inline const std::string SYSTEM = PRIVATE + "21.";
inline const std::string TELNET = PRIVATE + "22.";

// The board as the agent holds it: each port's charPortOperStatus (ports missing are not in the
// recording), whether it has the telnet, TN3270 and LAT objects, and the ports whose sets fail.
struct Board {
  std::map<int, int> status;
  bool telnet = true;
  bool tn3270 = true;
  bool lat = true;
  bool kerberos = true;  // false: the board lacks the Kerberos feature's object
  std::set<int> refused;
  std::string name = "TS7";
  std::string ident = "Terminal server in the north closet";
  int loader_type = 4;  // sysLoaderAddressType: 1 unknown, 2 non-standard, 3 none, 4 IP, 6 Ethernet
  int dumper_type = 3;
  int sessions_limit = 64;
};

// The objects of the enabled features, in the order the features window lists them (value 2 on, 1
// off; the menu's object is 1 off, 2 menu, 3 privileged menu).
inline const char* const FEATURES[31] = {
    "1.3.6.1.2.1.10.33.3.1.5", "1.3.6.1.4.1.52.99.20.5",  "1.3.6.1.4.1.52.99.20.6",  "1.3.6.1.4.1.52.99.23.2",
    "1.3.6.1.4.1.52.99.20.7",  "1.3.6.1.4.1.52.99.20.8",  "1.3.6.1.4.1.52.99.25.1",  "1.3.6.1.4.1.52.99.20.16",
    "1.3.6.1.4.1.52.99.20.28", "1.3.6.1.4.1.52.99.20.29", "1.3.6.1.4.1.52.99.20.18", "1.3.6.1.4.1.52.99.22.1",
    "1.3.6.1.4.1.52.99.20.31", "1.3.6.1.4.1.52.99.25.2",  "1.3.6.1.4.1.52.99.20.33", "1.3.6.1.4.1.52.99.20.34",
    "1.3.6.1.4.1.52.99.20.20", "1.3.6.1.4.1.52.99.20.21", "1.3.6.1.4.1.52.99.20.22", "1.3.6.1.4.1.52.99.20.37",
    "1.3.6.1.4.1.52.99.20.38", "1.3.6.1.4.1.52.99.20.39", "1.3.6.1.4.1.52.99.25.3",  "1.3.6.1.4.1.52.99.24.3",
    "1.3.6.1.4.1.52.99.23.3",  "1.3.6.1.4.1.52.99.25.4",  "1.3.6.1.4.1.52.99.20.32", "1.3.6.1.4.1.52.99.20.40",
    "1.3.6.1.4.1.52.99.25.5",  "1.3.6.1.4.1.52.99.20.25", "1.3.6.1.4.1.52.99.25.6"};
inline constexpr int MENU_FEATURE = 22;
inline int feature_value(int p, int entry) {
  if (entry == MENU_FEATURE) return 1 + p % 3;
  return (entry + p) % 3 == 0 ? 2 : 1;
}

// The counters and states of port p, distinct for each port.
inline unsigned counter(int p, unsigned k) { return 1000u * k + 7u * static_cast<unsigned>(p); }
inline int port_access(int p) { return 1 + (p - 1) % 4; }
inline int port_session(int p) { return 1 + (p * 5) % 38; }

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
  for (int p = 1; p <= 16; ++p) {
    const std::string i = "." + std::to_string(p);
    const bool refused = b.refused.count(p) != 0;
    // A refused port serves its settable objects read-only: the agent answers their SETs with an error.
    auto rw = [&](const std::string& tag, const std::string& value) {
      return refused ? tag + "|" + value : tag + ":writecache|value=" + value;
    };
    auto rw_hex = [&](const std::string& octets) { return refused ? "4x|" + octets : "4:writecache|hexvalue=" + octets; };
    // Counters.
    rec.add(BASIC + "17" + i, "2|" + std::to_string(counter(p, 1)));
    rec.add(RS232_ASYNC + "7" + i, "65|" + std::to_string(counter(p, 2)));
    rec.add(RS232_ASYNC + "8" + i, "65|" + std::to_string(counter(p, 3)));
    rec.add(RS232_ASYNC + "6" + i, "65|" + std::to_string(counter(p, 4)));
    rec.add(BASIC + "19" + i, "65|" + std::to_string(counter(p, 5)));
    rec.add(BASIC + "23" + i, "65|" + std::to_string(counter(p, 6)));
    rec.add(CHAR_PORT + "13" + i, "65|" + std::to_string(counter(p, 7) * 100));
    rec.add(CHAR_PORT + "14" + i, "65|" + std::to_string(counter(p, 8) * 100));
    // Access and session status; the default service.
    rec.add(CHAR_PORT + "15" + i, rw("2", std::to_string(port_access(p))));
    rec.add(BASIC + "24" + i, "2|" + std::to_string(port_session(p)));
    rec.add(BASIC + "9" + i, rw("2", p % 2 ? "1" : "2"));
    rec.add(BASIC + "14" + i, rw("2", "2"));
    // Characteristics.
    rec.add(CHAR_PORT + "2" + i, rw("4", "port" + std::to_string(p)));
    rec.add(BASIC + "15" + i, rw("4", "user" + std::to_string(p)));
    rec.add(BASIC + "36" + i, rw("2", p % 2 ? "2" : "1"));
    rec.add(RS232_ASYNC + "2" + i, rw("2", p % 3 ? "8" : "7"));
    rec.add(RS232_ASYNC + "4" + i, rw("2", std::to_string(1 + p % 4)));
    rec.add(RS232_PORT + "5" + i, rw("2", p == 16 ? "57600" : p % 2 ? "9600" : "2400"));
    rec.add(CHAR_PORT + "16" + i, rw("2", "4"));
    rec.add(BASIC + "41" + i, rw("2", std::to_string(1 + p % 3)));
    rec.add(BASIC + "30" + i, rw("2", "6"));   // forward switch ^F
    rec.add(BASIC + "26" + i, rw("2", "2"));   // backward switch ^B
    rec.add(BASIC + "35" + i, rw("2", "0"));   // no local switch
    rec.add(BASIC + "27" + i, rw("2", std::to_string(1 + p % 3)));
    rec.add(BASIC + "13" + i, rw("2", "1"));   // default service: LAT
    rec.add(BASIC + "12" + i, rw("4", "hosts"));
    rec.add(BASIC + "10" + i, rw("4", "node" + std::to_string(p)));
    rec.add(BASIC + "11" + i, rw("4", "lp" + std::to_string(p)));
    for (int e = 0; e < 31; ++e)
      if (b.kerberos || e != 13) rec.add(FEATURES[e] + i, rw("2", std::to_string(feature_value(p, e))));
    // Telnet.
    if (b.telnet) {
      rec.add(TELNET + "3" + i, rw("2", std::to_string(p == 1 ? 23 : 2000 + p)));
      rec.add(TELNET + "4" + i, "2|23");
      // The special characters, each one octet (none: empty): interrupt ^C, query ^T, abort output ^O.
      rec.add(TELNET + "8" + i, rw_hex("03"));
      rec.add(TELNET + "9" + i, rw_hex("14"));
      rec.add(TELNET + "5" + i, rw_hex("0f"));
      rec.add(TELNET + "6" + i, rw("4", ""));
      rec.add(TELNET + "2" + i, rw("2", "1"));
      rec.add(TELNET + "7" + i, rw("2", p % 2 ? "1" : "2"));
      rec.add(TELNET + "10" + i, rw("2", "2"));
      if (b.tn3270) {
        rec.add(TELNET + "11" + i, rw("4", "IBM-3278-" + std::to_string(2 + p % 4)));
        rec.add(TELNET + "12" + i, rw("2", "2"));
      }
    }
  }
  rec.add(PRIVATE + "20.14.1", "2|2");  // basicPortDefaultProtocol, a probe of the status window
  // The server.
  rec.add(SYSTEM + "8.0", "4:writecache|value=" + b.name);
  rec.add(SYSTEM + "3.0", "4:writecache|value=" + b.ident);
  rec.add(BASIC + "1.0", "2|5");  // active ports, then their highest
  rec.add(BASIC + "2.0", "2|9");
  rec.add(BASIC + "3.0", "2|4");  // active users, then their highest
  rec.add(BASIC + "4.0", "2|8");
  rec.add(PRIVATE + "24.1.0", "2|6");  // queueHigh
  rec.add(PRIVATE + "24.2.0", "2|1");  // queueNumber
  rec.add(BASIC + "42.0", "65|7");
  rec.add(BASIC + "43.0", "65|12");
  rec.add(BASIC + "44.0", "2:writecache|value=" + std::to_string(b.sessions_limit));
  rec.add(SYSTEM + "9.0", "2|3");
  rec.add(SYSTEM + "4.0", "2|30");
  rec.add(SYSTEM + "7.0", "4|loader");
  rec.add(SYSTEM + "6.0", "2|" + std::to_string(b.loader_type));
  rec.add(SYSTEM + "5.0", "64|10.79.0.2");
  rec.add(SYSTEM + "2.0", "2|" + std::to_string(b.dumper_type));
  rec.add(SYSTEM + "1.0", "64|0.0.0.0");
  if (b.lat) rec.add(PRIVATE + "23.1.0", "65|17");
  rec.add(PRIVATE + "26.1.1", "2|23");
  rec.add(PRIVATE + "26.2.1", "2|71");
  rec.add(PRIVATE + "26.1.2", "2|40");
  rec.add(PRIVATE + "26.2.2", "2|58");
  return rec;
}

inline std::string recording(const Board& b) { return records(b).text(); }

}  // namespace sim::records::termserver

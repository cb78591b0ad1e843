// simtables LANFILE DIR: writes the table file of every device of a LAN description into DIR, from
// the device families' objects (sim/records).
#include <cstdio>
#include <string>

#include "sim/demo_tables.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: simtables LANFILE DIR\n");
    return 2;
  }
  std::string error;
  const auto lan = sim::read_lan_file(argv[1], &error);
  if (!lan || !sim::write_tables(*lan, argv[2], &error)) {
    std::fprintf(stderr, "simtables: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

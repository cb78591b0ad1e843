// simmap: writes the map of a LAN description (sim/lan) for the platform's map program, so that a
// demo root lists the simulated devices. Usage: simmap LANFILE MAPFILE (the map is made anew).
#include <cstdio>
#include <filesystem>

#include "mapstore.h"
#include "sim/lan.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: simmap LANFILE MAPFILE\n");
    return 2;
  }
  std::string error;
  const auto devices = sim::read_lan_file(argv[1], &error);
  if (!devices) {
    std::fprintf(stderr, "simmap: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::error_code ec;
  for (const char* tail : {"", "-wal", "-shm"}) std::filesystem::remove(std::string(argv[2]) + tail, ec);
  std::filesystem::create_directories(std::filesystem::path(argv[2]).parent_path(), ec);
  auto map = ovmap::MapStore::open(argv[2]);
  if (!map) {
    std::fprintf(stderr, "simmap: cannot make %s\n", argv[2]);
    return 1;
  }
  uint16_t id = ovmap::FIRST_OBJECT_ID;
  for (const auto& d : *devices) {
    if (!map->write(id++, d.symbol, ovmap::device_record(d.name, d.community, d.ip, d.mac))) {
      std::fprintf(stderr, "simmap: cannot write %s\n", d.name.c_str());
      return 1;
    }
  }
  return 0;
}

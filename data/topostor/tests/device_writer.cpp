// Writer of the model database's kill test: makes devices the way the discovery program does (the
// device, its caption, community, icon and binary image, then its adoption by the group container
// "Devices") in one unit of work each, in the session root ROOT's C:\DB\FDVDB, and reports each on
// stdout once it is kept. Usage: topostor_device_writer ROOT FIRST. Runs until killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>
#include <win16/session.h>

#include "topostor.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  win::SessionOptions o;
  o.root = argv[1];
  o.clock = win::ClockMode::Manual;
  o.module_path = SUITE_BIN_DIR;
  o.debug_output = "none";
  if (!win::session_start(o) || LoadLibrary("TOPOSTOR.DLL") < 32) return 1;
  VISTATASK task("s");
  task.SETPATHS("C:\\DB\\", "C:\\DB\\");
  VISTADB* db = task.GETDB("FDVDB");
  if (!db || !db->OPEN()) return 1;
  DB_CONTAINER group(db);
  DB_DEVICE device(db);
  if (!group.FIND("Devices")) return 1;
  const DWORD parent = group.GETID();
  for (long n = std::atol(argv[2]);; ++n) {
    const std::string name = "dev" + std::to_string(n);
    const BYTE mac[6] = {2, 0, static_cast<BYTE>(n >> 24), static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 8),
                         static_cast<BYTE>(n)};
    DB_WORK work(db);
    const DWORD made = device.CREATE(name.c_str(), static_cast<DWORD>(n), mac);
    if (!made || !device.SET(made) || !device.SETCAPTION(name.c_str()) || !device.SETCOMMUNITY("public") ||
        !device.SETICONNAME("1.3.6.1.4.1.52") || !device.SETBINARYIMAGE("SNMP Device") || !group.SET(parent) ||
        !group.ADOPTCONTAINER(made) || !work.KEEP()) {
      std::fprintf(stderr, "topostor_device_writer: device %ld failed (status %d)\n", n, device.m_status);
      return 1;
    }
    char line[32];
    const int len = std::snprintf(line, sizeof line, "D %ld\n", n);
    if (::write(1, line, static_cast<size_t>(len)) != len) return 3;
  }
}

// libFuzzer target: route.tbl of any bytes loaded by IPPATHS' table builder in a session, then the
// lookups of every table: the routing entries, the subnet mask, the BootP and RARP records and their
// key names. Each input replaces the file and the tables are built again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#define FUZZ_SUPPORT_SESSION
#include "fuzz_support.h"
#include "ippaths.h"

namespace {

template <typename F>
F proc(HINSTANCE module, const char* name) {
  auto p = reinterpret_cast<F>(GetProcAddress(module, name));
  if (!p) std::abort();
  return p;
}

struct Tables {
  Tables() {
    root = fuzz_support::scratch_directory("route-table-fuzz");
    if (!win::session_root_init(root)) std::abort();
    fuzz_support::start_session(root, FUZZ_BIN_DIR);
    WritePrivateProfileString("OpenView", "ip_address", "130.1.2.3", "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("bootp", "hub", "C:\\FW\\HUB.BIN", "QRX.INI");
    const HINSTANCE m = LoadLibrary("IPPATHS");
    if (m < 32) std::abort();
    create = proc<decltype(&CREATE_ROUTE_TABLE)>(m, "CREATE_ROUTE_TABLE");
    destroy = proc<decltype(&DESTROY_ROUTE_TABLE)>(m, "DESTROY_ROUTE_TABLE");
    gate = proc<decltype(&GET_GATE_ADDRESS)>(m, "GET_GATE_ADDRESS");
    route = proc<decltype(&_GET_SOURCE_ROUTE)>(m, "_GET_SOURCE_ROUTE");
    bootp_ip = proc<decltype(&GET_IP_ADDRESS)>(m, "GET_IP_ADDRESS");
    rarp_ip = proc<decltype(&_GET_RARP_IP_ADDRESS)>(m, "_GET_RARP_IP_ADDRESS");
    key = proc<decltype(&GET_KEYNAME)>(m, "GET_KEYNAME");
    local = proc<decltype(&IS_LOCAL_IP)>(m, "IS_LOCAL_IP");
    mask = proc<decltype(&IPPATHS_SUBNET_MASK)>(m, "IPPATHS_SUBNET_MASK");
  }
  std::string root;
  decltype(&CREATE_ROUTE_TABLE) create;
  decltype(&DESTROY_ROUTE_TABLE) destroy;
  decltype(&GET_GATE_ADDRESS) gate;
  decltype(&_GET_SOURCE_ROUTE) route;
  decltype(&GET_IP_ADDRESS) bootp_ip;
  decltype(&_GET_RARP_IP_ADDRESS) rarp_ip;
  decltype(&GET_KEYNAME) key;
  decltype(&IS_LOCAL_IP) local;
  decltype(&IPPATHS_SUBNET_MASK) mask;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tables t;
  {
    std::ofstream f(t.root + "/c/ov/data/route.tbl", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  t.destroy();
  t.create();
  // Addresses and stations from the input itself, so that lookups meet the records it holds.
  uint8_t bytes[8] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  const DWORD ips[] = {DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | bytes[3],
                       0x82010203, 0x8201034D, 0x0A090909, 0};
  for (DWORD ip : ips) {
    BYTE station[6], source_route[33];
    t.gate(ip, station);
    t.route(ip, source_route);
    (void)t.local(ip);
  }
  const BYTE stations[][6] = {{bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]}, {2, 0, 0, 0, 0, 0x20}};
  for (const auto& s : stations) {
    BYTE ip[4];
    char name[10];
    t.bootp_ip(s, ip);
    t.rarp_ip(s, ip);
    t.key(s, name);
  }
  (void)t.mask();
  win::msgbox_clear();
  return 0;
}

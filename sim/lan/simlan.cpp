// SIMLAN, a session program of the simulated LAN: `SIMLAN [LANFILE [PROGRAM ARGS...]]` puts the
// devices of a LAN description (a DOS path, default C:\SIM\DEMO.LAN) as simulated SNMP agents on the
// session's in-process segment (machine.ini [nic] wire=segment:NAME), with the names of the MIB seed
// table MIBSEED.TSV beside the description. Three seconds after the start every device sends a
// coldStart trap to the PC (the platform INI's ip_address), as devices do when they come up. With a
// program after it, SIMLAN starts that program and ends with it; otherwise it runs until the session
// ends.
#include <cstdio>
#include <optional>
#include <string>

#include <windows.h>
#include <win16/session.h>

#include "sim/lan.h"

namespace {

constexpr UINT TRAP_DELAY_MS = 3000;

// The PC's address, where the devices send their traps.
std::optional<wire::Ipv4> manager_address() {
  char ini[144], ip[32];
  GetProfileString("OpenView", "ovinistring", "C:\\OV\\OVWIN.INI", ini, sizeof ini);
  GetPrivateProfileString("OpenView", "ip_address", "", ip, sizeof ip, ini);
  const auto devices = sim::parse_lan(std::string("pc 0 ") + ip + " 00:00:00:00:00:00 public none", nullptr);
  if (!devices || devices->empty()) return std::nullopt;
  return (*devices)[0].ip;
}

void say(const std::string& text) { MessageBox(0, text.c_str(), "SIMLAN", MB_OK | MB_ICONEXCLAMATION); }

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int show) {
  std::string args = command_line ? command_line : "";
  while (!args.empty() && args.front() == ' ') args.erase(0, 1);
  const size_t space = args.find(' ');
  const std::string lan_dos = args.empty() ? "C:\\SIM\\DEMO.LAN" : args.substr(0, space);
  const std::string program = space == std::string::npos ? "" : args.substr(space + 1);

  const std::string wire = win::machine_setting("nic", "wire", "segment:lan0");
  if (wire.rfind("segment:", 0) != 0) {
    say("The simulated LAN needs an in-process segment (machine.ini [nic] wire=segment:NAME), not " + wire + ".");
    return 1;
  }
  const auto lan_host = win::dos_to_host(lan_dos.c_str());
  std::string error;
  const auto devices = lan_host ? sim::read_lan_file(*lan_host, &error) : std::nullopt;
  if (!devices) {
    say("The LAN description " + lan_dos + " cannot be used: " + (lan_host ? error : "not a DOS path"));
    return 1;
  }
  const std::string dir = lan_host->substr(0, lan_host->find_last_of('/'));
  const std::string names = dir + "/mibseed.tsv";
  std::FILE* probe = std::fopen(names.c_str(), "r");
  if (probe) std::fclose(probe);
  auto lan = sim::SimulatedLan::start(wire::named_segment(wire.substr(8)), *devices, dir, probe ? names : "", &error,
                                      [] { return static_cast<uint32_t>(win::clock_now()); });
  if (!lan) {
    say("The simulated LAN cannot start: " + error);
    return 1;
  }
  OutputDebugString(("SIMLAN: " + std::to_string(lan->agents().size()) + " devices on " + wire + "\n").c_str());

  if (!program.empty()) {
    // SIMLAN ends with the program it started: that program's end posts SIMLAN a WM_QUIT.
    const HTASK self = GetCurrentTask();
    const size_t cut = program.find(' ');
    const HINSTANCE started = win::session_start_program(
        program.substr(0, cut), cut == std::string::npos ? "" : program.substr(cut + 1), show, nullptr, nullptr,
        [self](int) { PostAppMessage(self, WM_QUIT, 0, 0); });
    if (started < 32) {
      say("SIMLAN cannot start " + program + ": " + win::load_error_text(started));
      return 1;
    }
  }
  const UINT trap_timer = SetTimer(0, 0, TRAP_DELAY_MS, nullptr);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    if (msg.message == WM_TIMER && msg.wParam == trap_timer) {
      KillTimer(0, trap_timer);
      if (const auto manager = manager_address()) {
        sim::SnmpTrap cold;
        cold.generic = 0;
        for (const auto& agent : lan->agents()) agent->send_trap(*manager, cold);
      }
    }
    DispatchMessage(&msg);
  }
  return 0;
}

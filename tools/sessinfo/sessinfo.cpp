// SESSINFO: prints what a program of the session sees of it: the Windows directory, the platform INI
// named by WIN.INI, its adapter and address settings, and the emulated machine's [nic] settings.
// With "--hold MS" it stays in its message loop for MS milliseconds, so other programs can join.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>
#include <win16/session.h>

namespace {

std::string private_string(const char* section, const char* key, const char* file) {
  char buf[256];
  GetPrivateProfileString(section, key, "", buf, sizeof buf, file);
  return buf;
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPSTR cmd, int) {
  FILE* out = win::task_stdout();
  char windir[144];
  GetWindowsDirectory(windir, sizeof windir);
  char platform_ini[144];
  GetProfileString("OpenView", "ovinistring", "", platform_ini, sizeof platform_ini);
  std::fprintf(out, "session root: %s\n", win::session_root().c_str());
  std::fprintf(out, "process: %d\n", static_cast<int>(getpid()));
  std::fprintf(out, "windows directory: %s\n", windir);
  std::fprintf(out, "platform ini: %s\n", platform_ini);
  for (const char* key : {"ether_base", "ether_level", "ether_trans", "ip_address", "DefaultDataPath",
                          "BackgroundInterval", "BackgroundTrys"})
    std::fprintf(out, "  %s = %s\n", key, private_string("OpenView", key, platform_ini).c_str());
  std::fprintf(out, "machine nic:");
  for (const char* key : {"kind", "mac", "base", "irq", "int", "wire"})
    std::fprintf(out, " %s=%s", key, win::machine_setting("nic", key).c_str());
  std::fprintf(out, "\n");
  std::fflush(out);

  const char* hold = std::strstr(cmd, "--hold");
  if (!hold) return 0;
  const UINT ms = static_cast<UINT>(std::strtoul(hold + 6, nullptr, 10));
  if (!SetTimer(0, 0, ms ? ms : 1, [](HWND, UINT, UINT, DWORD) { PostQuitMessage(0); })) return 1;
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  return 0;
}

// PROGMAN: answers DDE connections to the service and topic "PROGMAN" and appends each execute
// command it receives, as one line, to C:\WINDOWS\PROGMAN.LOG (the record tests and users read).
// Every command is acknowledged; "[ExitProgman(...)]" also ends the program once recorded.
#include <cstdio>
#include <cstring>
#include <string>

#include <ddeml.h>
#include <windows.h>
#include <win16/session.h>

namespace {

constexpr char LOG_FILE[] = "C:\\WINDOWS\\PROGMAN.LOG";
DWORD g_inst = 0;
HSZ g_name = 0;

bool is_progman(HSZ hsz) {
  char text[16] = {};
  DdeQueryString(g_inst, hsz, text, sizeof text, CP_WINANSI);
  return lstrcmpi(text, "PROGMAN") == 0;
}

void record(const std::string& command) {
  const auto path = win::dos_to_host(LOG_FILE);
  if (!path) return;
  if (FILE* f = std::fopen(path->c_str(), "ab")) {
    std::fprintf(f, "%s\r\n", command.c_str());
    std::fclose(f);
  }
}

HDDEDATA callback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, DWORD, DWORD) {
  switch (type) {
    case XTYP_CONNECT: return is_progman(hsz1) && is_progman(hsz2) ? 1 : 0;
    case XTYP_EXECUTE: {
      DWORD size = 0;
      const BYTE* bytes = DdeAccessData(data, &size);
      std::string command(reinterpret_cast<const char*>(bytes), bytes ? size : 0);
      DdeUnaccessData(data);
      command.resize(std::strlen(command.c_str()));  // up to the terminating zero
      record(command);
      if (command.rfind("[ExitProgman(", 0) == 0) PostQuitMessage(0);
      return DDE_FACK;
    }
    default: return 0;
  }
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE previous, LPSTR, int) {
  if (previous) return 1;
  if (DdeInitialize(&g_inst, callback, APPCLASS_STANDARD, 0) != DMLERR_NO_ERROR) return 1;
  g_name = DdeCreateStringHandle(g_inst, "PROGMAN", CP_WINANSI);
  DdeNameService(g_inst, g_name, 0, DNS_REGISTER);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  DdeNameService(g_inst, 0, 0, DNS_UNREGISTER);
  DdeFreeStringHandle(g_inst, g_name);
  DdeUninitialize(g_inst);
  return 0;
}

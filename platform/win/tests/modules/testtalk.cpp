// Test program for the launcher: "lines N" prints N numbered lines; "count" prints the session's
// number of tasks; "wait" prints "waiting" and runs
// its message loop until it is ended; "ini" prints "writing" and rewrites a key of C:\TEMP\TALK.INI
// (a large value, two by turns) until it is asked to end, then ends with code 3.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>
#include <win16/session.h>

namespace {

bool quit_asked() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
    if (msg.message == WM_QUIT) return true;
  return false;
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPSTR cmd, int) {
  FILE* out = win::task_stdout();
  if (std::strncmp(cmd, "lines ", 6) == 0) {
    const long n = std::strtol(cmd + 6, nullptr, 10);
    for (long i = 1; i <= n; ++i) {
      std::fprintf(out, "line %ld\n", i);
      Yield();
    }
    return 0;
  }
  if (std::strcmp(cmd, "count") == 0) {
    std::fprintf(out, "tasks %d\n", GetNumTasks());
    return 0;
  }
  if (std::strcmp(cmd, "wait") == 0) {
    std::fprintf(out, "waiting\n");
    std::fflush(out);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
    return 0;
  }
  if (std::strcmp(cmd, "ini") == 0) {
    const char* ini = "C:\\TEMP\\TALK.INI";
    const std::string a(200000, 'a'), b(150000, 'b');
    for (long round = 0;; ++round) {
      WritePrivateProfileString("talk", "value", (round % 2) ? b.c_str() : a.c_str(), ini);
      if (round == 0) {
        std::fprintf(out, "writing\n");
        std::fflush(out);
      }
      if (quit_asked()) return 3;
    }
  }
  return 2;
}

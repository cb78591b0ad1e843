// Test program: registers a class when it is the first instance, opens a window, reports to the
// window named on its command line, and ends with the exit code given there.
#include <cstdlib>
#include <cstring>

#include <windows.h>

namespace {

LRESULT prog_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 1) {
    PostQuitMessage(static_cast<int>(wp));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

// Command line: "<report hwnd> <exit code>"; the program sends the report window WM_USER+7 with its own
// window and hPrevInstance, then runs until it gets WM_USER+1.
int WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmd, int show) {
  if (!prev) {
    WNDCLASS wc{};
    wc.lpfnWndProc = prog_proc;
    wc.hInstance = inst;
    wc.lpszClassName = "TestProgClass";
    if (!RegisterClass(&wc)) return 90;
  }
  char* end = nullptr;
  HWND report = static_cast<HWND>(std::strtoul(cmd, &end, 10));
  int code = static_cast<int>(std::strtol(end, nullptr, 10));
  HWND w = CreateWindow("TestProgClass", "Test program", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, inst, nullptr);
  if (!w) return 91;
  ShowWindow(w, show);
  SendMessage(report, WM_USER + 7, w, MAKELPARAM(prev, code));
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return code + static_cast<int>(msg.wParam);
}

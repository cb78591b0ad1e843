// SHOTS, a session program for demonstrations: `SHOTS WAIT_MS FILE.png [END]` waits WAIT_MS
// milliseconds of the session's clock (the other programs run meanwhile), writes the screen as PNG to
// the host path FILE.png and, with END, asks every top-level window to close (so that the programs end
// and with them the session).
#include <cstdlib>
#include <sstream>
#include <string>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>

int WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  std::istringstream in(command_line ? command_line : "");
  long wait = -1;
  std::string file, end;
  in >> wait >> file >> end;
  if (wait < 0 || wait > 600000 || file.empty()) {
    OutputDebugString("SHOTS: usage: SHOTS WAIT_MS FILE.png [END]\n");
    return 2;
  }
  const UINT timer = SetTimer(0, 0, static_cast<UINT>(std::max(1L, wait)), nullptr);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0) && !(msg.message == WM_TIMER && msg.wParam == timer)) DispatchMessage(&msg);
  KillTimer(0, timer);
  win::screen_refresh();
  const bool written = win::screenshot_png(file);
  if (!written) OutputDebugString(("SHOTS: cannot write " + file + "\n").c_str());
  if (end == "END")
    EnumWindows([](HWND w, LPARAM) -> BOOL {
      PostMessage(w, WM_CLOSE, 0, 0);
      return TRUE;
    }, 0);
  return written ? 0 : 1;
}

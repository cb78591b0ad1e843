// FWLOADER's start: the download window's class.
#include "loader.h"

int LibMain(HINSTANCE instance, WORD, WORD heap_size, LPSTR) {
  fwloader::g.instance = instance;
  if (heap_size != 0) UnlockData(0);
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TFTPDOWNLOADWNDPROC;
  wc.cbWndExtra = FWLOADER_EXTRA;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = FWLOADER_CLASS;
  RegisterClass(&wc);
  return 1;
}

// A window still open when the library is freed goes while its procedure exists.
int WEP(int) {
  while (HWND w = FindWindow(FWLOADER_CLASS, nullptr)) DestroyWindow(w);
  return 1;
}

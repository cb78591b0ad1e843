// APPENROL: registration of the programs that talk to devices. The first registration starts the
// communications host APPHOST (which runs the whole stack) and waits for its window; the last
// unregistration tells the host to end.
#pragma once

#include <windows.h>

// How long a registration waits for a newly started host to report its window.
constexpr DWORD APPENROL_HOST_WAIT_MS = 30000;

extern "C" {
WIN_EXPORT int16_t COMM_REGISTER_APPLICATION(void);
WIN_EXPORT int16_t COMM_UNREGISTER_APPLICATION(void);
WIN_EXPORT int16_t REG_APPHOST_WND_HANDLE(HWND hwnd);
}

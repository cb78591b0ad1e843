// HWNDKEEP: three window handles in one shared data segment, so that separate programs find each
// other's statistics-log and token-ring windows.
#pragma once

#include <windows.h>

extern "C" {

WIN_EXPORT void SAVESTATLOGMAINHWND(HWND hwnd);
WIN_EXPORT HWND GETSTATLOGMAINHWND(HWND* out);
WIN_EXPORT void SAVETOKENRINGHWND(HWND hwnd);
WIN_EXPORT HWND GETTOKENRINGHWND(HWND* out);
WIN_EXPORT void SAVESTATLOGHWND(HWND hwnd);
WIN_EXPORT HWND GETSTATLOGHWND(HWND* out);

}  // extern "C"

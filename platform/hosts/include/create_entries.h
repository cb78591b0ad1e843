// The entries the management platform calls in the suite's modules, one function type for each
// argument form. A module declares its entry with its form's type (`WIN_EXPORT CREATE_BY_IPADDR
// OSKASTATUS_CREATE;`), so a definition that differs from the form does not compile, and the platform
// (MAPHOST) calls the entry through the same type. int is Windows 3.1's 16-bit int: int16_t.
#pragma once

#include <windows.h>

extern "C" {

// Create entries: the module's new top-level window, hidden, or 0. ip points to the four bytes of the
// IPv4 address, first octet first.
using CREATE_BY_IPADDR = HWND(HINSTANCE instance, HWND parent, int16_t x, int16_t y, const DWORD* ip, LPCSTR community);
using CREATE_BY_IPADDR_MODEL = HWND(HINSTANCE instance, HWND parent, int16_t x, int16_t y, WORD model, const DWORD* ip,
                                    LPCSTR community);
using CREATE_BY_IPADDR_FLAG = HWND(HINSTANCE instance, HWND parent, WORD flag, int16_t x, int16_t y, const DWORD* ip,
                                   LPCSTR community);
using CREATE_BY_IPADDR_NOINST = HWND(HWND parent, int16_t x, int16_t y, const DWORD* ip, LPCSTR community);
using CREATE_BY_OVID_INSTLAST = HWND(HWND parent, HINSTANCE instance, int16_t x, int16_t y, WORD object_id);
using CREATE_BY_OVID_NOINST = HWND(HWND parent, WORD object_id, int16_t x, int16_t y);
using CREATE_BY_OVID = HWND(HINSTANCE instance, HWND parent, WORD object_id, int16_t x, int16_t y);
using CREATE_BY_OVID_NOPOS = HWND(HINSTANCE instance, HWND parent, WORD object_id);

// The standard MIB windows' entry ("MIB-II..."): the System Group window of the address and community.
using CREATE_MIB2_WINDOWS = HWND(HINSTANCE caller, HWND parent, int16_t x, int16_t y, LPCSTR community, const BYTE* ip4);

// The image download window ("Image download..."): 1 when opened.
using CREATE_DOWNLOAD = int16_t(HWND parent, WORD object_id);

}  // extern "C"

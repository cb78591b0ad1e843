// HOSTBRDG: the alert gateway to the NetView host. Three modules of one source, one entry each:
// HOSTTKR (TKRFUNC, the token-ring build) and HOSTLAN (NETFUNC, the LAN build) send each alert record
// in a UDP datagram through FRAMEBUF _SENDPACKET; HOSTCOM (ASYNCFUNC, the serial build) writes it to a
// serial port.
#pragma once

#include <windows.h>

// Operation codes of the three entries.
enum : int16_t { HOSTBRDG_SETUP = 1, HOSTBRDG_SEND = 2, HOSTBRDG_CLOSE = 4 };
constexpr int16_t HOSTBRDG_FAILED = -1;

constexpr WORD HOSTBRDG_ALERT_BYTES = 198;  // ALERT_RECORD, built by the caller and carried unchanged

extern "C" {
WIN_EXPORT int16_t TKRFUNC(int16_t code, BYTE* record, WORD word);
WIN_EXPORT int16_t NETFUNC(int16_t code, BYTE* record, WORD word);
WIN_EXPORT int16_t ASYNCFUNC(int16_t code, BYTE* buffer, WORD word);
}

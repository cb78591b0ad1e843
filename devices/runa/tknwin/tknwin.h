// TKNWIN: the token-ring MIB windows the device modules open. Each entry opens one window about the
// device (and a port or station where it names one) and returns it hidden, or 0.
//
// Entry               ordinal  window
// TKNWIN_ALARMS          2     alarm limits
// TKNWIN_CONFIG          4     configuration
// TKNWIN_NETINFO         6     network information
// TKNWIN_STATS           8     device statistics
// TKNWIN_STATIONS       10     station list (mode 4) or station map (mode 3)
// TKNWIN_PORTSTATS      12     a station's statistics
// TKNWIN_TIMERSTATS     14     timer statistics of the device (kind 0) or of a station (kind 2)
// TKNWIN_FRAMESIZE      16     frame sizes
// TKNWIN_PROTOCOL       18     protocols
// TKNWIN_RINGPORT       20     a ring port's status
#pragma once

#include <cstdint>

#include <windows.h>

#include "snmpif.h"

// A station address passed by value.
struct TKNWIN_MAC {
  BYTE b[6];
};

inline constexpr char TKNWIN_CLASS[] = "TknWinView";
inline constexpr WORD TKNWIN_C_DETAILS = 1;  // the text naming what the window shows

extern "C" {
WIN_EXPORT HWND TKNWIN_ALARMS(HWND owner, HINSTANCE caller, const BYTE* ip, int16_t, int16_t, LPCSTR community);
WIN_EXPORT HWND TKNWIN_CONFIG(HINSTANCE caller, HWND owner, int16_t x, int16_t y, const ST_SNMPIF_ADDRS* addrs,
                              LPCSTR community);
WIN_EXPORT HWND TKNWIN_NETINFO(HWND owner, HINSTANCE caller, int16_t x, int16_t y, const BYTE* ip, LPCSTR community);
WIN_EXPORT HWND TKNWIN_STATS(HWND owner, HINSTANCE caller, const BYTE* ip, LPCSTR community);
WIN_EXPORT HWND TKNWIN_STATIONS(HWND owner, int16_t x, int16_t y, int16_t mode, const ST_SNMPIF_ADDRS* addrs,
                                LPCSTR community);
WIN_EXPORT HWND TKNWIN_PORTSTATS(HWND owner, HINSTANCE caller, TKNWIN_MAC station, const BYTE* ip, LPCSTR community);
WIN_EXPORT HWND TKNWIN_TIMERSTATS(HINSTANCE caller, HWND owner, int16_t x, int16_t y, TKNWIN_MAC station, int16_t kind,
                                  const BYTE* ip, LPCSTR community);
WIN_EXPORT HWND TKNWIN_FRAMESIZE(HWND owner, HINSTANCE caller, int16_t x, int16_t y, const BYTE* ip, LPCSTR community);
WIN_EXPORT HWND TKNWIN_PROTOCOL(HWND owner, HINSTANCE caller, int16_t x, int16_t y, const BYTE* ip, LPCSTR community);
WIN_EXPORT HWND TKNWIN_RINGPORT(HWND owner, HINSTANCE caller, int16_t x, int16_t y, int16_t board, int16_t port, int16_t,
                                const BYTE* ip, LPCSTR community);
WIN_EXPORT LRESULT TKNWINWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

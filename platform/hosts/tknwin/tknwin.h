// TKNWIN stands in for the outside token-ring MIB window module: the token-ring windows the device
// modules open. Each entry opens one window on the token-ring MIB of the device (and a station or ring
// port where it names one), polling it through QUERYFNS, and returns it hidden, or 0.
//
// Entry               ordinal  window
// TKNWIN_ALARMS          2     each station's error counters
// TKNWIN_CONFIG          4     the ring's configuration
// TKNWIN_NETINFO         6     the ring and its stations
// TKNWIN_STATS           8     each station's frames and errors
// TKNWIN_STATIONS       10     the ring list (mode 4) or ring map (mode 3), through LOOPDRAW
// TKNWIN_PORTSTATS      12     a station's statistics
// TKNWIN_TIMERSTATS     14     the device's ring (kind 0) or a station's error counters (kind 2)
// TKNWIN_FRAMESIZE      16     each station's frames
// TKNWIN_PROTOCOL       18     each station's protocol errors
// TKNWIN_RINGPORT       20     a ring port's status
// TKNWIN_STATION        22     a station's details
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
inline constexpr WORD TKNWIN_C_ROWS = 2;     // the list of values (every window but the ring's)
inline constexpr WORD TKNWIN_C_RING = 3;     // the LOOPDRAW ring list or map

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
WIN_EXPORT HWND TKNWIN_STATION(HWND owner, HINSTANCE caller, TKNWIN_MAC station, const BYTE* ip, LPCSTR community);
WIN_EXPORT LRESULT TKNWINWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

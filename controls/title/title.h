// TITLE: the device title strip ("titleClass") at the head of the older device modules' status
// windows and the MIB group windows: a device's name, location, IP and MAC address, and a board's and a
// port's number and name, polled by the strip itself through a request object.
#pragma once

#include <windows.h>

inline constexpr const char* TITLE_CLASS = "titleClass";
inline constexpr int TITLE_WIDTH = 208;
inline constexpr int TITLE_COMMUNITY_CHARS = 32;  // the longest community the strip keeps and hands out

// Field ids.
enum : WORD {
  TITLE_FIELD_IP = 1,
  TITLE_FIELD_MAC = 2,
  TITLE_FIELD_NAME = 3,
  TITLE_FIELD_LOCATION = 4,
  TITLE_FIELD_BOARDNUM = 5,
  TITLE_FIELD_BOARDNAME = 6,
  TITLE_FIELD_PORTNUM = 7,
  TITLE_FIELD_PORTNAME = 8,
};

// The request object's reply messages.
enum : WORD { TITLE_MSG_DONE = 2024, TITLE_MSG_TICK = 2025, TITLE_MSG_ERROR = 2026, TITLE_MSG_VALUE = 2027 };

// Status codes of the exports (0 is success).
enum : WORD {
  TITLE_OK = 0,
  TITLE_ERR_LOCK = 513,
  TITLE_ERR_NAMEFIELD = 514,
  TITLE_ERR_LOCFIELD = 515,
  TITLE_ERR_BRDNUMFIELD = 516,
  TITLE_ERR_BRDNAMEFIELD = 517,
  TITLE_ERR_PRTNUMFIELD = 518,
  TITLE_ERR_PRTNAMEFIELD = 519,
  TITLE_ERR_IPFIELD = 520,
  TITLE_ERR_MACFIELD = 521,
  TITLE_ERR_NOQUERYOBJ = 522,
  TITLE_ERR_NOTWINDOW = 523,
  TITLE_ERR_BADARG = 528,
  TITLE_ERR_NOBLOCK = 529,
};

extern "C" {
WIN_EXPORT HWND TITLECREATE(HINSTANCE inst, HWND parent, LONG user_ref, int16_t x, int16_t y, int16_t id, const BYTE* ip,
                            const BYTE* mac, LPCSTR community, LPCSTR name_object);
WIN_EXPORT HWND TITLECREATENOLOC(HINSTANCE inst, HWND parent, LONG user_ref, int16_t x, int16_t y, int16_t id,
                                 const BYTE* ip, const BYTE* mac, LPCSTR community, LPCSTR name_object);
WIN_EXPORT HWND TITLECREATEBRD(HINSTANCE inst, HWND parent, LONG user_ref, int16_t x, int16_t y, int16_t id,
                               const BYTE* ip, const BYTE* mac, LPCSTR community, LPCSTR name_object,
                               LPCSTR board_community, int16_t board, LPCSTR board_object);
WIN_EXPORT HWND TITLECREATEPRT(HINSTANCE inst, HWND parent, LONG user_ref, int16_t x, int16_t y, int16_t id,
                               const BYTE* ip, const BYTE* mac, LPCSTR community, LPCSTR name_object,
                               LPCSTR board_community, int16_t board, LPCSTR board_object, LPCSTR port_community,
                               int16_t port, LPCSTR port_object);
WIN_EXPORT WORD TITLEGETADDRS(HWND strip, BYTE* out);
WIN_EXPORT WORD TITLESETETHER(HWND strip, const BYTE* mac);
WIN_EXPORT WORD TITLEGETCMNTYNAME(HWND strip, LPSTR out);
WIN_EXPORT WORD TITLEGETDEVNAME(HWND strip, LPSTR out, int16_t size);
WIN_EXPORT LONG TITLEGETUSERREF(HWND strip);
WIN_EXPORT WORD TITLESETNAME(HWND strip, LPCSTR text);
WIN_EXPORT LRESULT TITLEWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

// CAPTBAR: the caption title strip ("Title") of the newer device modules: made from a platform object
// id, it asks the registered answering window for the device's addresses and community (the device
// title's questions 1177 and 1178) and polls sysName, ifPhysAddress, sysLocation and the board and port
// names through a request object.
#pragma once

#include <windows.h>

inline constexpr const char* CAPTBAR_CLASS = "Title";
inline constexpr int CAPTBAR_WIDTH = 208;
inline constexpr const char* CAPTBAR_CACHE_NAME = "_TITLE";

inline constexpr UINT CAPTBAR_MSG_SETIP = WM_USER + 295;        // 1319
inline constexpr UINT CAPTBAR_MSG_GETNAME = WM_USER + 298;      // 1322
inline constexpr UINT CAPTBAR_MSG_GETADDRS = WM_USER + 299;     // 1323
inline constexpr UINT CAPTBAR_MSG_SETNAME = WM_USER + 300;      // 1324
inline constexpr UINT CAPTBAR_MSG_SETBRDNAME = WM_USER + 301;   // 1325
inline constexpr UINT CAPTBAR_MSG_SETPRTNAME = WM_USER + 302;   // 1326
inline constexpr UINT CAPTBAR_MSG_SETBRDNUM = WM_USER + 303;    // 1327
inline constexpr UINT CAPTBAR_MSG_SETPRTNUM = WM_USER + 304;    // 1328
inline constexpr UINT CAPTBAR_MSG_SETETHER = WM_USER + 305;     // 1329
inline constexpr UINT CAPTBAR_MSG_SETLOCATION = WM_USER + 306;  // 1330
inline constexpr UINT CAPTBAR_MSG_GETLOCATION = WM_USER + 307;  // 1331

// The kinds of TITLECREATE.
enum : LONG { CAPTBAR_KIND_DEVICE = 0, CAPTBAR_KIND_BOARD = 1, CAPTBAR_KIND_PORT = 2 };

// Where ETITLECREATE's per-channel communities (selectors 1 to 3) are read: the terminal-server
// module's settings, C:\WINDOWS\TSERVMOD.INI [Communities] Channel1 .. Channel3.
inline constexpr const char* CAPTBAR_CHANNEL_INI = "TSERVMOD.INI";
inline constexpr const char* CAPTBAR_CHANNEL_SECTION = "Communities";

extern "C" {
WIN_EXPORT ATOM TITLEINIT(HINSTANCE inst);
WIN_EXPORT HWND TITLEREGISTER(HWND answering);
WIN_EXPORT HWND TITLECREATEDEV(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y);
WIN_EXPORT HWND TITLECREATEBRD(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y);
WIN_EXPORT HWND TITLECREATEPRT(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y);
WIN_EXPORT HWND TITLECREATE(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y, int16_t board,
                            LPCSTR board_object, int16_t port, LPCSTR port_object, LONG kind);
WIN_EXPORT HWND ETITLECREATE(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y, int16_t board,
                             LPCSTR board_object, int16_t port, LPCSTR port_object, LONG kind, int16_t selector,
                             const BYTE* ip);
WIN_EXPORT WORD TITLEOVIDGET(HWND strip);
WIN_EXPORT int16_t TITLEETHERIPGET(HWND strip, BYTE* out);
WIN_EXPORT LRESULT TITLEGETCMTYNAME(WORD ovid, LPSTR buffer);
WIN_EXPORT LRESULT TITLESETNIOIPADDRESS(WORD ovid, LPARAM lp);
WIN_EXPORT LRESULT TITLEDEVNAMEGET(HWND strip, LPSTR buffer, int16_t size);
WIN_EXPORT LRESULT TITLELOCATIONGET(HWND strip, LPSTR buffer, int16_t size);
WIN_EXPORT int16_t TITLEDEVNAMESET(HWND strip, LPCSTR text);
WIN_EXPORT int16_t TITLEBRDNAMESET(HWND strip, LPCSTR text);
WIN_EXPORT int16_t TITLEPRTNAMESET(HWND strip, LPCSTR text);
WIN_EXPORT int16_t TITLELOCATIONSET(HWND strip, LPCSTR text);
WIN_EXPORT int16_t TITLEBRDNUMSET(HWND strip, int16_t board);
WIN_EXPORT int16_t TITLEPRTNUMSET(HWND strip, int16_t port);
WIN_EXPORT LRESULT TITLEIPSET(HWND strip, DWORD ip);
WIN_EXPORT LRESULT TITLEETHERSET(HWND strip, const BYTE* mac);
WIN_EXPORT int16_t TITLEHEIGHT(HWND strip);
WIN_EXPORT int16_t TITLEWIDTH(HWND strip);
WIN_EXPORT LRESULT TITLEWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

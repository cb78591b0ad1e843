// IMGFEED: the file service behind NETCORE's TFTP and BootP servers. It keeps one open transfer per
// TFTP transfer (20 at most), reads or writes the file in 512-byte blocks, tells the windows that
// registered for a device how its transfers go, and gives the BootP server a station's address and
// boot file. NETCORE loads it by name and asks for its entries in lower case ("request_file").
#pragma once

#include <windows.h>

// Addresses of devices (REQUEST_FILE's requester, FLSRV_REGISTER_CALLBACK's device) are the four wire
// bytes of the address, first octet first, stored in the DWORD as they are in memory.
constexpr UINT IMGFEED_MSG_STATUS = WM_USER + 281;  // 1305
constexpr int IMGFEED_TRANSFERS = 20;
constexpr int IMGFEED_REGISTRATIONS = 10;
constexpr WORD IMGFEED_BLOCK = 512;
constexpr int IMGFEED_BOOT_FILE = 256;  // GET_BOOTP_INFO's buffer

enum : WORD {
  IMGFEED_OK = 0,
  IMGFEED_UNKNOWN_TRANSFER = 300,
  IMGFEED_CANNOT_OPEN = 301,  // also a file the requester may not have
  IMGFEED_IN_USE = 303,       // transfer id in use, no free slot, or (writing) the file exists
  IMGFEED_SHORT_WRITE = 304,
  IMGFEED_WRONG_BLOCK = 305,
  IMGFEED_CANNOT_LOCK = 307,
  IMGFEED_NO_MEMORY = 308,
  IMGFEED_BAD_MODE = 309,
  IMGFEED_UNKNOWN_STATION = 310,
  IMGFEED_NO_BOOT_FILE = 312,
  IMGFEED_REGISTRATIONS_FULL = 314,
};
enum : BYTE { IMGFEED_READ = 0, IMGFEED_WRITE = 1 };

extern "C" {
WIN_EXPORT WORD REQUEST_FILE(BYTE mode, LPCSTR path, WORD transfer_id, DWORD requester_ip);
// The block's bytes stay valid until the next call for this transfer.
WIN_EXPORT WORD GET_NEXT_BLOCK(WORD transfer_id, WORD block, WORD* length, BYTE** data);
WIN_EXPORT WORD GIVE_NEXT_BLOCK(WORD transfer_id, WORD block, WORD count, const BYTE* data);
// code: -1 after the last block was acknowledged, the peer's error code, or 0.
WIN_EXPORT WORD RELEASE_FILE(WORD transfer_id, int16_t code);
// ip4: the address in wire order (filled from the BootP table when 0); file: IMGFEED_BOOT_FILE bytes.
WIN_EXPORT WORD GET_BOOTP_INFO(BYTE* ip4, const BYTE* station6, LPSTR file);
WIN_EXPORT WORD FLSRV_REGISTER_CALLBACK(HWND window, DWORD device_ip);
// The file the window's download gives its registered devices (the last offer counts): 0, or 301 when
// the window has no registration or the path is not one a device may be given.
WIN_EXPORT WORD FLSRV_OFFER_FILE(HWND window, LPCSTR path);
WIN_EXPORT WORD FLSRV_UNREGISTER_CALLBACK(HWND window);
}

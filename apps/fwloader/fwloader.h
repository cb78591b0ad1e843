// FWLOADER: the image download window. The user picks an image file; SETs tell the device where to
// fetch it (the PC's address and the file's path); the device fetches it from IMGFEED over TFTP while
// the window counts the blocks served, then the window polls the device until it answers again.
#pragma once

#include <windows.h>

#include "create_entries.h"

inline constexpr char FWLOADER_CLASS[] = "tftp_download";
inline constexpr int FWLOADER_EXTRA = 22;
inline constexpr char FWLOADER_TEXT_LIBRARY[] = "fwtext.dll";

// Request templates of the first family; the second family's are FWLOADER_FAMILY2 higher.
enum : WORD {
  FW_T_IDENTITY = 2000,  // sysDescr.0, ifPhysAddress.1
  FW_T_IDENTITY_IDLE = 2001,
  FW_T_IDENTITY_STOPPED = 2002,
  FW_T_PROBE = 2003,
  FW_T_IFNUMBER = 2010,
  FW_T_ADDRESS = 2011,    // get-next of ipAdEntAddr after the instance address
  FW_T_ENABLE = 2020,     // 1 before a transfer, 0 after
  FW_T_SERVER = 2021,     // the TFTP server's address (the PC)
  FW_T_PATH = 2022,       // the image file's path
  FW_T_COMMIT = 2023,     // commit the image to flash
  FW_T_START = 2024,      // 1 starts the download
  FW_T_START_IDLE = 2025,
  FW_T_RESET_IDLE = 2022,
};
inline constexpr WORD FWLOADER_FAMILY2 = 2000;

// Window words.
enum : int {
  FW_WW_IDENTITY = 0,
  FW_WW_START = 2,
  FW_WW_RESET = 4,
  FW_WW_IDENTITY_OUT = 6,
  FW_WW_START_OUT = 8,
  FW_WW_RESET_OUT = 10,
  FW_WW_IFNUMBER = 14,
  FW_WW_ADDRESSES = 16,
  FW_WW_TABLE = 18,  // global block of ifNumber + 2 addresses, first octet in the high byte
  FW_WW_FAMILY = 20,
};

// Children.
enum : int {
  FW_C_TITLE = 0,
  FW_C_BLANK = 1,
  FW_C_LABEL = 2,
  FW_C_NAME = 3,
  FW_C_FILES = 5,
  FW_C_DOWNLOAD = 6,
  FW_C_CANCEL = 7,
  FW_C_DIRECTORY = 8,
  FW_C_STATUS = 9,
  FW_C_PROGRESS = 10,
  FW_C_BLOCKS = 11,
};
inline constexpr WORD FW_CMD_ENTER = 22;  // Enter in the name or the list
inline constexpr int FW_NAME_LIMIT = 255;
inline constexpr int FW_PATH_FIELD = 32;  // the device's path object, its terminator included
inline constexpr int FW_POLL_TICKS = 10;  // ticks after a transfer before the window gives up
inline constexpr int FW_FETCH_TICKS = 10;  // ticks after the start SET without a block before it gives up

// Texts of FWTEXT: the caption, the window's own failures, and one text per file-server code (the
// code is the text's id; 65535 is the end of a transfer).
enum : WORD {
  FW_TXT_CAPTION = 1024,
  FW_TXT_NO_ANSWER = 1025,
  FW_TXT_STEP_FAILED = 1026,
  FW_TXT_NO_DIRECTORY = 1027,   // the image directory cannot be listed
  FW_TXT_PATH_TOO_LONG = 1028,  // the file's path does not fit the device's path object
  FW_TXT_NO_LOCAL_IP = 1029,    // the PC has no IP address to name as the server
  FW_TXT_NOT_REGISTERED = 1030, // the file server refused the device's addresses
  FW_TXT_NOT_FETCHED = 1031,    // the device took the SETs but never asked for the file
  FW_TXT_NO_FAMILY = 1032,
};

extern "C" {
WIN_EXPORT CREATE_DOWNLOAD DL_CREATE;
WIN_EXPORT LRESULT TFTPDOWNLOADWNDPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT LRESULT DLEDITWINDOWPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT LRESULT DLLISTBOXWNDPROC(HWND, UINT, WPARAM, LPARAM);
}

// XFERAPP, the upload/download program: what the platform and the tests meet of it (its texts, menu
// commands and the names it registers).
#pragma once

#include <windows.h>

// Menu commands the program adds for its symbol types.
inline constexpr WORD XFERAPP_CMD_UPLOAD = 33;
inline constexpr WORD XFERAPP_CMD_DOWNLOAD = 34;

// The hidden command window's class: this prefix and the instance number of the command line.
inline constexpr const char* XFERAPP_COMM_CLASS_PREFIX = "XFERAPPcomm";
inline constexpr const char* XFERAPP_UPLOAD_CLASS = "UploadProcess";
inline constexpr const char* XFERAPP_DOWNLOAD_CLASS = "DownloadProcess";
inline constexpr const char* XFERAPP_TEMPLATES = "xferask.dll";
inline constexpr const char* XFERAPP_DESCRIPTION = "Quorvel/Windows 2.06.00 - Upload Download";

// String table ids.
inline constexpr WORD IDS_GLOBALLOCK_FAILED = 272;
inline constexpr WORD IDS_GLOBALALLOC_FAILED = 273;
inline constexpr WORD IDS_LOG_FAILED = 285;
inline constexpr WORD IDS_NO_DEVICE_NAME = 286;
inline constexpr WORD IDS_COMMWINDPROC = 320;
inline constexpr WORD IDS_NO_WINDOW = 321;
inline constexpr WORD IDS_NOT_ESTABLISHED = 327;
inline constexpr WORD IDS_BUILDING_LIST = 570;
inline constexpr WORD IDS_NO_LIST = 571;
inline constexpr WORD IDS_CHILD_INIT_CAPTION = 640;
inline constexpr WORD IDS_CHILD_INIT = 641;

extern "C" {
WIN_EXPORT LRESULT COMMWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}

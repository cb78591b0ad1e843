// FAULTBOX: the error-box client. Modules hand each error text and caption to the error-box server
// FAULTSRV, which shows them without blocking the caller's message loop.
#pragma once

#include <windows.h>

// Messages to the server window.
constexpr UINT FAULTBOX_MSG_SHOW = WM_USER + 1;  // lParam: FAULTBOX_RECORD*, valid only during the call
constexpr UINT FAULTBOX_MSG_LOCK = WM_USER + 2;  // wParam: the caller's lock flag

constexpr int FAULTBOX_TEXT = 254;  // bytes of text and of caption, with the NUL

struct FAULTBOX_RECORD {
  WORD reserved;  // always 0
  char text[FAULTBOX_TEXT];
  char caption[FAULTBOX_TEXT];
};

extern "C" {

WIN_EXPORT LRESULT FAULTSRV(LPCSTR text, LPCSTR caption);
WIN_EXPORT LRESULT OOPSBOX(HINSTANCE module, WORD text_id, WORD caption_id);
WIN_EXPORT LRESULT WOOPSBOX(HINSTANCE module, WORD text_id, HWND hwnd);
WIN_EXPORT int16_t RESOURCEOOPSBOX(LPCSTR library, WORD text_id, WORD caption_id);
WIN_EXPORT int16_t SYSMODALOOPSBOX(HINSTANCE module, WORD text_id, WORD caption_id);
WIN_EXPORT int16_t FAULTSRV_INIT(WORD unused);
WIN_EXPORT LRESULT FAULTSRV_CLOSE(void);
WIN_EXPORT int16_t FAULTSRV_REGISTER(HWND server);
WIN_EXPORT void FAULTSRV_UNREGISTER(HWND server);
WIN_EXPORT LRESULT FAULTSRV_LOCK(int16_t flag);

}  // extern "C"

// MORVAP: the maker's management frames. A request frame carries a command, its parameters and the
// window that wants the answer; the device echoes that window and MORVAP sends it the reply. The
// devices' unsolicited frames go to one registered trap window. Frames leave through FRAMEBUF
// _SENDPACKET and arrive through DISPATCH selector 0.
#pragma once

#include <windows.h>

constexpr UINT MORVAP_MSG_REPLY = WM_USER + 2;  // wParam: frame type word; lParam: the body
constexpr UINT MORVAP_MSG_TRAP = WM_USER + 3;   // wParam: 0; lParam: MORVAP_TRAP_INFO*

// Request kinds of NIOLOGSENDPACKET.
enum : int16_t { MORVAP_KIND_0 = 0, MORVAP_KIND_1 = 1, MORVAP_KIND_2 = 2, MORVAP_KIND_3 = 3 };

// Results of NIOLOGSENDPACKET besides 0 (sent): the code of a _SENDPACKET that failed, the result of
// an error box, or this refusal (no target, or data that does not fit one frame); nothing is sent.
constexpr int16_t MORVAP_REFUSED = -1;

// The caller's target: station address, then the IP address in host form (0 = none).
struct MORVAP_TARGET {
  BYTE station[6];
  DWORD ip;
};

// What a trap window is told; both records are valid only during the message.
struct MORVAP_TRAP_SENDER {
  BYTE station[6];
  WORD zero1;
  WORD zero2;
};
struct MORVAP_TRAP_INFO {
  MORVAP_TRAP_SENDER* sender;
  LPSTR text;  // at most 88 characters, zero-ended
};

extern "C" {
WIN_EXPORT int16_t MORVAP_STARTUP_NOTIFY(HWND owner);
WIN_EXPORT int16_t MORVAP_SHUTDOWN_NOTIFY(HWND owner);
WIN_EXPORT int16_t NIOLOGSENDPACKET(HWND reply, int16_t kind, const MORVAP_TARGET* target, int16_t command,
                                    int16_t flag, int16_t param1, int16_t param2, const BYTE* data, WORD length,
                                    WORD log);
WIN_EXPORT int16_t NIOSENDPACKET(HWND reply, int16_t kind, const MORVAP_TARGET* target, int16_t command,
                                 int16_t flag, int16_t param1, int16_t param2, const BYTE* data, WORD length);
WIN_EXPORT int NIORELIEVEQUEUE(WORD length, BYTE* frame);
WIN_EXPORT HWND MORVAP_REGISTER_TRAP_WIN(HWND window);
WIN_EXPORT void MORVAP_UNREGISTER_TRAP_WIN(void);
// Accessors of the frame being delivered, valid only while a reply or trap message is handled.
WIN_EXPORT const BYTE* NIOSOURCEADDRESS(void);
WIN_EXPORT BYTE NIOVERSION(void);
WIN_EXPORT BYTE NIOREVISION(void);
WIN_EXPORT DWORD NIOIPSOURCEADDRESS(void);
WIN_EXPORT WORD NIOPACKETTYPE(void);
// Settings and this station.
WIN_EXPORT WORD NIOETHERBASE(void);
WIN_EXPORT DWORD NIOREADIP(void);
WIN_EXPORT const BYTE* NIOADAPTERADDRESS(void);
}

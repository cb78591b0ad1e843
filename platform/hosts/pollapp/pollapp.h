// POLLAPP (stand-in for the outside LAN-monitor polling application): the window class it registers
// with TESKPOLL and the messages and record of TESKPOLL's polling-application interface it answers.
#pragma once

#include <windows.h>

inline constexpr const char* POLLAPP_CLASS = "PollAppTargets";
inline constexpr const char* POLLAPP_DESCRIPTION = "LAN-monitor polling application";

// TESK_MSG_POLLTABLE: wParam the operation, lParam the 40-byte record; the answers.
inline constexpr UINT POLLAPP_MSG_POLLTABLE = WM_USER + 64;
inline constexpr WPARAM POLLAPP_OP_ADD = 1, POLLAPP_OP_DELETE_TARGET = 2, POLLAPP_OP_DELETE_AGENT = 5;
inline constexpr LRESULT POLLAPP_ACCEPTED = 1, POLLAPP_NOT_HELD = -1;
// The record: agent's four octets (first octet first) at 0, its text at 4; the target's at 20 and 24.
inline constexpr size_t POLLAPP_REC_AGENT = 0, POLLAPP_REC_TARGET = 20;
// TESK_MSG_TARGETSTATE: wParam 1 answers, 0xFFFF (-1) in alarm; lParam the address, first octet high.
inline constexpr UINT POLLAPP_MSG_TARGETSTATE = WM_USER + 63;
inline constexpr WORD POLLAPP_TARGET_ANSWERS = 1, POLLAPP_TARGET_ALARM = 0xFFFF;

// NETCORE, the protocol engine, as its own callers see it: the start-up and shut-down notifications,
// the frame handler DISPATCH calls on the receive road, the periodic time-out pass, ARP requests and
// the echo service. The SNMP request interface is in snmp/netcore_snmp.h.
#pragma once

#include <windows.h>

#include "snmp/netcore_snmp.h"

// NETCORE_ECHO_STATUS: what reaches the echo callback, exactly once per echo.
enum : WORD {
  NETCORE_ECHO_REPLY = 1939,          // plain ping
  NETCORE_ECHO_NO_REPLY = 1940,       // plain ping
  NETCORE_ECHO_COULD_NOT_SEND = 1941,
  NETCORE_ECHO_UNREACHABLE = 1942,
  NETCORE_ECHO_TTL_EXCEEDED = 1943,
  NETCORE_ECHO_REPLY_TTL = 1944,      // ping with a time to live
  NETCORE_ECHO_NO_REPLY_TTL = 1945,
  NETCORE_ECHO_CLOSED_AFTER_TTL = 1946,
};
// NETCORE_ECHO_RECORD as the callback gets it: MAC (6), IP (4, wire order), waiting-for-ARP (16),
// TTL-exceeded (16), time to live (8; 255 a plain ping), sequence (16), time-out ms (16), context (32);
// words low byte first.
constexpr int NETCORE_ECHO_RECORD_BYTES = 23;
constexpr WORD NETCORE_MAX_FRAME = 1514;

extern "C" {
WIN_EXPORT int16_t _NETCORE_STARTUP_NOTIFY(HWND owner);
WIN_EXPORT int16_t _NETCORE_SHUTDOWN_NOTIFY(void);
WIN_EXPORT int16_t _NETCORE_CHECK_TIME_OUTS(void);
WIN_EXPORT int PM_DELIVER_THREAD(WORD length, BYTE* frame);
// ip: host form (first octet in the high byte). 0 sent, -1 no ARP layer or no memory, else the link code.
WIN_EXPORT LONG _NETCORE_ARP_SEND_REQUEST(DWORD ip);
// address: MAC (6) then IP (4, wire order). 0 started, -1 failed, 0xFF0C when the ARP request failed.
WIN_EXPORT LONG _NETCORE_ICMP_ECHO_REQ(BYTE* address, BYTE ttl, WORD timeout_ms, DWORD context);
// Plain UDP for users other than the SNMP manager: a receiver per bound local port, and sends to a
// station (MAC 6, IP 4 wire order) and port. Bind: 0, 1300 bound already, 1301 table full.
using NETCORE_UDP_RECEIVER = int (*)(WORD local_port, const BYTE* from_mac_ip, WORD from_port, const BYTE* data,
                                     WORD length);
WIN_EXPORT WORD _NETCORE_UDP_BIND(WORD port, NETCORE_UDP_RECEIVER receiver);
WIN_EXPORT WORD _NETCORE_UDP_UNBIND(WORD port);
WIN_EXPORT WORD _NETCORE_UDP_SEND(const BYTE* to_mac_ip, WORD to_port, WORD from_port, const BYTE* data, WORD length);
// Receive-road drops for one reason (netcore::Drop), and the bytes NETCORE holds of its heap.
WIN_EXPORT DWORD _NETCORE_DROP_COUNT(WORD reason);
WIN_EXPORT DWORD _NETCORE_BYTES_IN_USE(void);
}

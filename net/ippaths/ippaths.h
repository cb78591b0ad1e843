// IPPATHS: where an IP datagram goes on the LAN. The routing table (next hop and token-ring source
// route per network or host, also the ARP cache), the BootP and RARP tables, loaded from route.tbl, and
// the subnet tests. NETCORE's link, ARP, RARP and IP layers look up and learn through it on both roads.
// Its route table editor edits route.tbl and puts the checked tables in place on Save.
#pragma once

#include <windows.h>

// IP addresses are host form (the first dotted octet in the most significant byte) unless a call says
// wire order.
constexpr int IPPATHS_ROUTE_BYTES = 33;
constexpr int IPPATHS_KEY_BYTES = 10;
constexpr WORD IPPATHS_MAX_ENTRIES = 1236;  // what one 64 KB block holds
constexpr WORD IPPATHS_MAX_LEARNT = 512;    // entries ARP may add beyond those of route.tbl

struct ROUTE_ENTRY {
  DWORD address;
  BYTE station[6];
  BYTE source_route[IPPATHS_ROUTE_BYTES];
  char key_name[IPPATHS_KEY_BYTES];  // not terminated when all 10 are used
};

extern "C" {
WIN_EXPORT int16_t IPPATHS_STARTUP_NOTIFY(HWND owner);
WIN_EXPORT int16_t IPPATHS_SHUTDOWN_NOTIFY(void);
WIN_EXPORT int16_t CREATE_ROUTE_TABLE(void);
WIN_EXPORT int16_t DESTROY_ROUTE_TABLE(void);
WIN_EXPORT int16_t GET_GATE_ADDRESS(DWORD ip, BYTE* station6);
WIN_EXPORT int16_t _GET_SOURCE_ROUTE(DWORD ip, BYTE* route33);
WIN_EXPORT int16_t _ROUTE_TABLE_UPDATE(DWORD ip, const BYTE* station6, const BYTE* route33);
WIN_EXPORT int16_t IPPATHS_INIT_ENTRY(DWORD ip);
WIN_EXPORT int16_t GET_IP_ADDRESS(const BYTE* station6, BYTE* ip4_wire);
WIN_EXPORT int16_t _GET_RARP_IP_ADDRESS(const BYTE* station6, BYTE* ip4_wire);
WIN_EXPORT int16_t GET_KEYNAME(const BYTE* station6, char* key10);
WIN_EXPORT LPSTR CHECKFORVALIDFILENAME(LPCSTR key_name, LPSTR buffer256);
WIN_EXPORT DWORD IP_LOCAL_ADDRESS(void);
WIN_EXPORT int16_t RT_SET_LOCAL_IP(void);
WIN_EXPORT DWORD IP_NET_ADDRESS(DWORD ip);
WIN_EXPORT DWORD IP_SUBNET_ADDRESS(DWORD ip);
WIN_EXPORT int16_t IS_SUBLOCAL_IP(DWORD ip);
WIN_EXPORT int16_t IS_LOCAL_IP(DWORD ip);
WIN_EXPORT int16_t IS_NETLOCAL_IP(DWORD ip);
// The route table editor: its class (0 registered, 1 failed), a new editor window (0 after a box), and
// its window procedure.
WIN_EXPORT int16_t ROUTE_TABLE_INIT(HINSTANCE instance);
WIN_EXPORT HWND ROUTE_TABLE_EDIT(void);
WIN_EXPORT LRESULT CALLBACK ROUTE_TABLE_WIND_PROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Entries in the routing table (learnt ones included), for the tests and the editor.
WIN_EXPORT WORD IPPATHS_ROUTE_COUNT(void);
WIN_EXPORT DWORD IPPATHS_SUBNET_MASK(void);
}

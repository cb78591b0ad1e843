// SNMPIF: the SNMP request interface every program reaches devices through. Its request calls start
// the poll road (through the communications host to NETCORE); its reply messages end the reply road.
#pragma once

#include <cstddef>

#include <windows.h>

#include "netcore/snmp/netcore_snmp.h"

// ---- Reply messages -------------------------------------------------------------------------------
inline constexpr UINT SNMPIF_MSG_FAILURE = WM_USER + 201;      // 1225
inline constexpr UINT SNMPIF_MSG_SETFAILED = WM_USER + 202;    // 1226
inline constexpr UINT SNMPIF_MSG_RECEIVEPKT = WM_USER + 203;   // 1227
inline constexpr UINT SNMPIF_MSG_POLLREPLY = WM_USER + 204;    // 1228
inline constexpr UINT SNMPIF_MSG_NORESPONSE = WM_USER + 205;   // 1229
inline constexpr UINT SNMPIF_MSG_TRAP = WM_USER + 206;         // 1230
inline constexpr UINT SNMPIF_MSG_UNUSEDTRAP = WM_USER + 207;   // 1231
inline constexpr UINT SNMPIF_MSG_PKTRESPONSE = WM_USER + 208;  // 1232
// To the host's server window.
inline constexpr UINT SNMPIF_MSG_SENDREQUEST = WM_USER + 209;  // 1233
inline constexpr UINT SNMPIF_MSG_REQUESTINFO = WM_USER + 210;  // 1234

// lParam codes of SNMPIF_MSG_FAILURE besides an SNMP error-status.
inline constexpr LPARAM SNMP_NOERROR = 0;
inline constexpr LPARAM SNMP_TOOBIG = 1;
inline constexpr LPARAM SNMP_NOSUCHNAME = 2;
inline constexpr LPARAM SNMP_BADVALUE = 3;
inline constexpr LPARAM SNMP_READONLY = 4;
inline constexpr LPARAM SNMP_GENERROR = 5;
inline constexpr LPARAM DATA_TYPE_MISMATCH = 10;
inline constexpr LPARAM SNMP_UNKNOWN_ERROR = 11;
inline constexpr LPARAM PACKET_COUNT_BAD = 12;
inline constexpr LPARAM RETRY_FAILURE = 13;

// ---- SNMPIF_STATUS: results of the calls (0 is success) ---------------------------------------------
enum SNMPIF_STATUS : WORD {
  SNMPIF_OK = 0,
  SNMPIF_ERR_NULL_ADDRESS = 20482,
  SNMPIF_ERR_NO_MEMORY = 20484,
  SNMPIF_ERR_LOCK = 20485,
  SNMPIF_ERR_NO_MAC = 20486,
  SNMPIF_ERR_NO_IP = 20487,
  SNMPIF_ERR_TEMPLATE = 20488,
  SNMPIF_ERR_KIND = 20489,
  SNMPIF_ERR_NO_SLOT = 20490,
  SNMPIF_ERR_SET_MANY = 20491,
  SNMPIF_ERR_NO_VARIABLES = 20492,
  SNMPIF_ERR_INSTANCES = 20493,
  SNMPIF_ERR_PACKETS = 20494,
  SNMPIF_ERR_SET_TOO_LONG = 20495,
  SNMPIF_ERR_FREE = 20496,
  SNMPIF_ERR_TRAP_TABLE = 20497,
  SNMPIF_ERR_UNLOCK = 20498,
  SNMPIF_ERR_NOT_UNUSED_TRAP_WIN = 20499,
  SNMPIF_ERR_NOT_STARTED = 20500,
  SNMPIF_ERR_ROUTING_ENTRY = 20501,
  SNMPIF_ERR_LOCAL_IP = 20502,
  SNMPIF_ERR_SERVER_WINDOW = 20503,
  SNMPIF_ERR_NULL_INFO = 20504,
  SNMPIF_ERR_SET_NO_VALUE = 20505,
  SNMPIF_ERR_SET_OID_TOO_LONG = 20506,
  SNMPIF_ERR_PING_DELIVERY = 20507,
  SNMPIF_ERR_TTL_255 = 20508,
  // This interface's own addition: a community longer than the 31 characters the record holds.
  SNMPIF_ERR_COMMUNITY_TOO_LONG = 20509,
};

inline constexpr WORD SNMPIF_KIND_GET = 0;
inline constexpr WORD SNMPIF_KIND_SET = 1;
inline constexpr WORD SNMPIF_KIND_GETNEXT = 2;
inline constexpr WORD SNMPIF_KIND_POLL = 99;
inline constexpr WORD SNMPIF_FORM_SHORT = 0;
inline constexpr WORD SNMPIF_FORM_LONG = 1;
inline constexpr int SNMPIF_SLOTS = 250;
inline constexpr int SNMPIF_MAX_PACKETS = 32;
inline constexpr int SNMPIF_TRAP_WINDOWS = 8;
inline constexpr int SNMPIF_TEMPLATE_CACHE = 32;
inline constexpr WORD SNMPIF_TEMPLATE_TYPE = 10;  // RCDATA
inline constexpr WORD SNMPIF_POLL_ID_HIGH = 0xEFFF;
inline constexpr char SNMPIF_DEFAULT_COMMUNITY[] = "public";

#pragma pack(push, 1)
// A device's addresses (10 bytes).
struct ST_SNMPIF_ADDRS {
  BYTE mac[6];  // all zero: not known
  BYTE ip[4];   // wire order
};
static_assert(sizeof(ST_SNMPIF_ADDRS) == 10);

// Short form of a varbind (307 bytes), for the calls without _32.
struct VARBIND_RECORD16 {
  WORD oid_length;
  BYTE oid[SNMP_MAX_SUBIDS];
  BYTE type;
  WORD value_length;
  BYTE value[SNMP_MAX_VALUE];
  DWORD reserved;
};
static_assert(sizeof(VARBIND_RECORD16) == 307);

struct TRAP_RECORD {
  char community[SNMP_COMMUNITY_SIZE];
  WORD enterprise_length;
  DWORD enterprise[SNMP_MAX_SUBIDS];
  BYTE agent[4];
  BYTE mac[6];
  WORD generic_trap;
  WORD specific_trap;
  DWORD time_stamp;
  char date[12];  // MM/DD/YYYY
  char time[10];  // HH:MM:SS
};
static_assert(sizeof(TRAP_RECORD) == 266);

struct TRAP_RECORD16 {
  char community[SNMP_COMMUNITY_SIZE];
  WORD enterprise_length;
  BYTE enterprise[SNMP_MAX_SUBIDS];
  BYTE agent[4];
  BYTE mac[6];
  WORD generic_trap;
  WORD specific_trap;
  DWORD time_stamp;
  char date[12];
  char time[10];
};
static_assert(sizeof(TRAP_RECORD16) == 122);
#pragma pack(pop)

// lParam of SNMPIF_MSG_SENDREQUEST, in the order of SEND_SNMP_REQUEST's arguments.
struct SNMPIF_REQUEST_RECORD {
  HWND reply_window;
  HINSTANCE template_module;  // 0: ASKLIST
  WORD request_id;
  WORD kind;
  WORD per_packet;
  WORD form;
  const void* request_template;  // a resource id (below 0x10000), or SNMPIF's long-form copy
  DEST_RECORD* dest;
  const void* set_value;
  const DWORD* instances;
  WORD tries;
};

#pragma pack(push, 1)
// lParam of SNMPIF_MSG_REQUESTINFO and argument of SNMPIF_GET_REQUEST_INFO (16 bytes).
struct SNMPIF_INFO_RECORD {
  WORD template_bytes;   // out: size of the long-form template
  WORD variables;        // out
  WORD result_bytes;     // out: sum of the variables' result sizes
  WORD last_type;        // out
  WORD instances_needed; // out
  DWORD template_id;     // in: resource id, high word 0
  HINSTANCE template_module;  // in
};
static_assert(sizeof(SNMPIF_INFO_RECORD) == 16 && offsetof(SNMPIF_INFO_RECORD, template_id) == 10 &&
              offsetof(SNMPIF_INFO_RECORD, template_module) == 14);
#pragma pack(pop)

// lParam of SNMPIF_MSG_PKTRESPONSE.
struct PKTRESPONSE_RECORD {
  WORD count;
  WORD first_variable;  // 1-based
  const void* varbinds; // VARBIND_RECORDs (long form) or VARBIND_RECORD16s (short form)
};

// lParam of SNMPIF_MSG_TRAP and SNMPIF_MSG_UNUSEDTRAP.
struct TRAPMSG_RECORD {
  WORD count;
  const void* trap;      // TRAP_RECORD or TRAP_RECORD16, by the window's form
  const void* varbinds;  // VARBIND_RECORD or VARBIND_RECORD16
};

// lParam of a ping result.
struct PINGREPLY_RECORD {
  const BYTE* address;  // MAC (6) and IP (4) of the answering node
  DWORD user_data;
};

extern "C" {
WIN_EXPORT WORD SNMPIF_GET(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet, const ST_SNMPIF_ADDRS* addrs,
                           LPCSTR community, const void* request_template, const BYTE* instances, WORD tries);
WIN_EXPORT WORD SNMPIF_GET_32(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet,
                              const ST_SNMPIF_ADDRS* addrs, LPCSTR community, const void* request_template,
                              const DWORD* instances, WORD tries);
WIN_EXPORT WORD SNMPIF_GETNEXT(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet,
                               const ST_SNMPIF_ADDRS* addrs, LPCSTR community, const void* request_template,
                               const BYTE* instances, WORD tries);
WIN_EXPORT WORD SNMPIF_GETNEXT_32(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet,
                                  const ST_SNMPIF_ADDRS* addrs, LPCSTR community, const void* request_template,
                                  const DWORD* instances, WORD tries);
WIN_EXPORT WORD SNMPIF_SET(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet, const ST_SNMPIF_ADDRS* addrs,
                           LPCSTR community, const void* request_template, const void* value, const BYTE* instances,
                           WORD tries);
WIN_EXPORT WORD SNMPIF_SET_32(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet,
                              const ST_SNMPIF_ADDRS* addrs, LPCSTR community, const void* request_template,
                              const void* value, const DWORD* instances, WORD tries);
WIN_EXPORT WORD SNMPIF_POLL(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet, const ST_SNMPIF_ADDRS* addrs,
                            LPCSTR community, const void* request_template);
WIN_EXPORT WORD SNMPIF_GET_PHYSICAL_ADDRESS(DWORD ip, BYTE* mac);

WIN_EXPORT WORD SEND_SNMP_REQUEST(HWND reply, HINSTANCE module, WORD req_id, WORD kind, WORD per_packet, WORD form,
                                  const void* request_template, DEST_RECORD* dest, WORD slot, const void* set_value,
                                  const DWORD* instances, WORD tries, DWORD packet_mask);
WIN_EXPORT WORD SNMPIF_RETRY_PKTS(void);
WIN_EXPORT WORD SNMPIF_DESTROY_WINDOW(HWND window);

WIN_EXPORT int _SNMPIF_PACKET_HANDLER(WORD kind, WORD count, NETCORE_REPLY_HEADER* header, DEST_RECORD* dest,
                                      VARBIND_RECORD* varbinds);
WIN_EXPORT int _SNMPIF_TRAP_HANDLER(WORD kind, WORD count, NETCORE_TRAP_RECORD* trap, VARBIND_RECORD* varbinds);

WIN_EXPORT const void* REQUEST_GET(HINSTANCE module, WORD id);
WIN_EXPORT void REQUEST_FREE(HINSTANCE module, WORD id);
WIN_EXPORT WORD SNMPIF_GET_REQUEST_INFO(SNMPIF_INFO_RECORD* info);

WIN_EXPORT WORD SNMPIF_REGISTER_TRAP_WIN(HWND window);
WIN_EXPORT WORD SNMPIF_REGISTER_TRAP_WIN_32(HWND window);
WIN_EXPORT WORD SNMPIF_UNREGISTER_TRAP_WIN(HWND window);
WIN_EXPORT WORD SNMPIF_UNREGISTER_TRAP_WIN_32(HWND window);
WIN_EXPORT WORD SNMPIF_REGISTER_UNUSED_TRAP_WIN(HWND window);
WIN_EXPORT WORD SNMPIF_REGISTER_UNUSED_TRAP_WIN_32(HWND window);
WIN_EXPORT WORD SNMPIF_UNREGISTER_UNUSED_TRAP_WIN(HWND window);
WIN_EXPORT WORD SNMPIF_UNREGISTER_UNUSED_TRAP_WIN_32(HWND window);
WIN_EXPORT WORD SNMPIF_PING(const ST_SNMPIF_ADDRS* addrs, WORD unused, WORD timeout_ms, HWND window, UINT message,
                            DWORD user_data);
WIN_EXPORT WORD SNMPIF_TTL_PING(const ST_SNMPIF_ADDRS* addrs, BYTE ttl, WORD unused, WORD timeout_ms, HWND window,
                                UINT message, DWORD user_data);

WIN_EXPORT int16_t SNMPIF_STARTUP_NOTIFY(HWND host);
WIN_EXPORT int16_t SNMPIF_SHUTDOWN_NOTIFY(void);
WIN_EXPORT int16_t SNMPIF_SET_SERVER_WINDOW(HWND window);
WIN_EXPORT WORD SNMPIF_INIT_ROUTING_ENTRY(DWORD ip);
WIN_EXPORT WORD SNMPIF_SET_LOCAL_IP(DWORD ip);
}

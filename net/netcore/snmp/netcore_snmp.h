// NETCORE's SNMP interface as SNMPIF sees it: the records that carry a request down the poll road
// and a response or trap up the reply road, the callbacks, the status codes and the exported calls.
#pragma once

#include <cstddef>

#include <windows.h>

// ---- Status codes of the request calls (low word of the result; 0 is success) -------------------
inline constexpr WORD NETCORE_ERR_NULL_COUNT = 0xFF01;
inline constexpr WORD NETCORE_ERR_BAD_COUNT = 0xFF02;
inline constexpr WORD NETCORE_ERR_NULL_VARBINDS = 0xFF03;
inline constexpr WORD NETCORE_ERR_TOO_LONG = 0xFF04;
inline constexpr WORD NETCORE_ERR_BAD_TYPE = 0xFF05;
inline constexpr WORD NETCORE_ERR_NULL_DEST = 0xFF07;
inline constexpr WORD NETCORE_ERR_DEST_FLAGS = 0xFF08;
inline constexpr WORD NETCORE_ERR_EMPTY_COMMUNITY = 0xFF09;
inline constexpr WORD NETCORE_ERR_NULL_INIT = 0xFF0A;
inline constexpr WORD NETCORE_ERR_NO_LOCAL_IP = 0xFF0B;
inline constexpr WORD NETCORE_ERR_NO_MAC = 0xFF0C;
inline constexpr WORD NETCORE_ERR_NULL_TRAP_CALLBACK = 0xFF0D;
inline constexpr WORD NETCORE_ERR_NULL_RESPONSE_CALLBACK = 0xFF0E;
inline constexpr WORD NETCORE_ERR_NO_MEMORY = 0xFF0F;
inline constexpr WORD NETCORE_ERR_NOT_INITIALISED = 0xFF10;
inline constexpr WORD NETCORE_ERR_NULL_ECHO_CALLBACK = 0xFF12;

// ---- Codes of the SNMP manager (requests, and the receive road) --------------------------------
inline constexpr WORD SNMPMGR_NO_MESSAGE = 4253;
inline constexpr WORD SNMPMGR_NO_UDP = 4255;
inline constexpr WORD SNMPMGR_BAD_MESSAGE = 4256;
inline constexpr WORD SNMPMGR_BAD_PDU = 4259;
inline constexpr WORD SNMPMGR_WRONG_PDU = 4260;
inline constexpr WORD SNMPMGR_NO_ENDPOINT = 4261;
inline constexpr WORD SNMPMGR_NO_GET_PDU = 4263;
inline constexpr WORD SNMPMGR_NO_SET_PDU = 4264;
inline constexpr WORD SNMPMGR_NO_CONTEXT = 4266;
inline constexpr WORD SNMPMGR_NO_LIST = 4267;

inline constexpr WORD SNMP_PORT = 161;
inline constexpr WORD SNMP_TRAP_PORT = 162;
inline constexpr int SNMP_MAX_VARBINDS = 32;
inline constexpr int SNMP_MAX_SUBIDS = 48;
inline constexpr int SNMP_MAX_VALUE = 250;
inline constexpr int SNMP_COMMUNITY_SIZE = 32;  // 31 characters and a terminator

// ---- SNMPIF_TYPE: value types of a varbind, and the template-only types -----------------------
enum SNMPIF_TYPE : BYTE {
  SNMPIF_TYPE_INTEGER = 0,
  SNMPIF_TYPE_OCTETSTRING = 1,
  SNMPIF_TYPE_OID = 2,
  SNMPIF_TYPE_TIMETICKS = 3,
  SNMPIF_TYPE_COUNTER = 4,
  SNMPIF_TYPE_GAUGE = 5,
  SNMPIF_TYPE_IPADDRESS = 6,
  SNMPIF_TYPE_OTHER = 7,
  SNMPIF_TYPE_OID_TAIL = 10,
  SNMPIF_TYPE_ANY = 11,
  SNMPIF_TYPE_TEXT = 15,
};

#pragma pack(push, 1)
// One variable, long form (451 bytes). Values of the integer family are 4 bytes, low byte first;
// an OID value is 32-bit sub-identifiers and its value length counts them.
struct VARBIND_RECORD {
  WORD oid_length;
  DWORD oid[SNMP_MAX_SUBIDS];
  BYTE type;
  WORD value_length;
  BYTE value[SNMP_MAX_VALUE];
  DWORD reserved;
};
static_assert(sizeof(VARBIND_RECORD) == 451);
static_assert(offsetof(VARBIND_RECORD, type) == 194 && offsetof(VARBIND_RECORD, value) == 197);

// One request's destination (56 bytes), built by SNMPIF and read by the request calls.
struct DEST_RECORD {
  WORD flags;                       // always 0
  char community[SNMP_COMMUNITY_SIZE];
  BYTE mac[6];
  BYTE ip[4];                       // wire order
  DWORD sent_request_id;            // written by the request call when it returns 0
  DWORD request_id;                 // slot, packet and counter (SNMPIF)
  DWORD caller_value;
};
static_assert(sizeof(DEST_RECORD) == 56 && offsetof(DEST_RECORD, request_id) == 48);

// A received trap as NETCORE hands it to SNMPIF (250 bytes): TRAP_RECORD's layout up to its time
// stamp, then the varbind count.
struct NETCORE_TRAP_RECORD {
  char community[SNMP_COMMUNITY_SIZE];
  WORD enterprise_length;
  DWORD enterprise[SNMP_MAX_SUBIDS];
  BYTE agent[4];
  BYTE mac[6];
  WORD generic_trap;
  WORD specific_trap;
  DWORD time_stamp;
  WORD varbind_count;
  BYTE spare[4];
};
static_assert(sizeof(NETCORE_TRAP_RECORD) == 250 && offsetof(NETCORE_TRAP_RECORD, generic_trap) == 236);
#pragma pack(pop)

// Built for each response: the header that SNMPIF's packet handler reads.
struct NETCORE_REPLY_HEADER {
  WORD varbind_count;
  VARBIND_RECORD* varbinds;
  DWORD error_status;  // the 16-bit value, sign-extended
  WORD error_index;
  DEST_RECORD* dest;
};

using NETCORE_RESPONSE_CALLBACK = int (*)(WORD kind, WORD count, NETCORE_REPLY_HEADER* header, DEST_RECORD* dest,
                                          VARBIND_RECORD* varbinds);
using NETCORE_TRAP_CALLBACK = int (*)(WORD kind, WORD count, NETCORE_TRAP_RECORD* trap, VARBIND_RECORD* varbinds);
// status: the echo status (1939..1946); node: MAC (6) and IP (4) of the answering node; context: the
// caller's 32-bit context.
using NETCORE_ECHO_CALLBACK = int (*)(WORD status, const BYTE* node, DWORD context);

struct NETCORE_INIT_RECORD {
  NETCORE_RESPONSE_CALLBACK response;
  NETCORE_TRAP_CALLBACK trap;
  NETCORE_ECHO_CALLBACK echo;
  BYTE ip[4];   // wire order
  BYTE mac[6];
};

// What one frame's delivery produced for SNMPIF: filled on the receive road, handed to the callback
// by the frame delivery once the layers have returned. Blocks are moveable local blocks, locked
// while held.
inline constexpr int16_t NETCORE_RESULT_NONE = 0;
inline constexpr int16_t NETCORE_RESULT_TRAP = 1;
inline constexpr int16_t NETCORE_RESULT_RESPONSE = 2;
inline constexpr int16_t NETCORE_RESULT_FAILED = -1;
struct NETCORE_RESULT_RECORD {
  int16_t kind;
  WORD count;
  HLOCAL header_handle, dest_handle, varbinds_handle, trap_handle;
  NETCORE_REPLY_HEADER* header;
  DEST_RECORD* dest;
  VARBIND_RECORD* varbinds;
  NETCORE_TRAP_RECORD* trap;
};

extern "C" {
WIN_EXPORT WORD _NETCORE_INIT(NETCORE_INIT_RECORD* init);
// tries and interval are carried for the caller and not read.
WIN_EXPORT DWORD _NETCORE_GET(WORD* count, DEST_RECORD* dest, VARBIND_RECORD* varbinds, WORD tries, WORD interval);
WIN_EXPORT DWORD _NETCORE_GETNEXT(WORD* count, DEST_RECORD* dest, VARBIND_RECORD* varbinds, WORD tries,
                                  WORD interval);
WIN_EXPORT DWORD _NETCORE_SET(WORD* count, DEST_RECORD* dest, VARBIND_RECORD* varbinds, WORD tries, WORD interval);
WIN_EXPORT WORD _NETCORE_SET_LOCAL_IP(DWORD ip);
// Whom to tell that an ARP reply taught a station's address (ip: host form, first octet in the high
// byte), once the frame's delivery is done; null stops it. The interface's own addition: a request
// waiting for ARP goes out as soon as the answer is in.
using NETCORE_STATION_CALLBACK = void (*)(DWORD ip);
WIN_EXPORT void _NETCORE_STATION_NOTIFY(NETCORE_STATION_CALLBACK callback);
}

// QUERYFNS: the request engine as plain exported functions, for modules that poll devices by MIB
// object names without the classes (the title strips, CMTYREFS, the device modules). A request
// object is an opaque handle checked on every call; the MIB queries use the calling task's MIB
// access, which STARTDB opens.
#pragma once

#include <windows.h>

#include "snmpif.h"

using QUERYFNS_HANDLE = void*;

// The reply-message roles of NEWREQUEST's four numbers and the SET notices (the numbers are the
// caller's; these name the roles).
enum QUERYFNS_MESSAGE_ROLE { QUERYFNS_MSG_DONE, QUERYFNS_MSG_VALUE, QUERYFNS_MSG_TICK, QUERYFNS_MSG_ERROR,
                             // The enumerators run from 0 to 5 and must not be passed as message
                             // numbers. The test, for example, gives NEWREQUEST 2024, 2025, 2026
                             // and 2027 for done, value, tick and error.
                             QUERYFNS_MSG_SETOK, QUERYFNS_MSG_SETFAIL };

extern "C" {
WIN_EXPORT void STARTDB(void);
// From here on the MIB queries of the task answer 0 again, as they did before STARTDB.
WIN_EXPORT void STOPDB(void);

// Gives NULL when the object cannot be made, for instance when no timer is left. Otherwise the
// caller owns the handle and ends it with DELETEQUERYOBJ.
WIN_EXPORT QUERYFNS_HANDLE NEWQUERYOBJ(HINSTANCE instance, LONG ip, LPSTR community, LPSTR mac);
WIN_EXPORT QUERYFNS_HANDLE NEWQUERYOBJSTRUCT(HINSTANCE instance, LPSTR community, ST_SNMPIF_ADDRS* addrs);
// The handle is dead afterwards: a later call with it does nothing, shows a message box and
// returns 0 or NULL.
WIN_EXPORT int16_t DELETEQUERYOBJ(QUERYFNS_HANDLE h);

WIN_EXPORT int16_t SETCOMMUNITYNAME(QUERYFNS_HANDLE h, LPSTR community);
WIN_EXPORT int16_t SETREQCOMMUNITYNAME(QUERYFNS_HANDLE h, int16_t req_id, LPSTR community);
WIN_EXPORT int16_t SETADDRESS(QUERYFNS_HANDLE h, LONG ip, LPSTR mac);
WIN_EXPORT int16_t SETADDRESSSTRUCT(QUERYFNS_HANDLE h, ST_SNMPIF_ADDRS* addrs);
WIN_EXPORT LPSTR GETHWADDRESS(QUERYFNS_HANDLE h);
WIN_EXPORT int16_t SETREQADDRESS(QUERYFNS_HANDLE h, int16_t req_id, LONG ip, LPSTR mac);
WIN_EXPORT int16_t SETREQADDRESSSTRUCT(QUERYFNS_HANDLE h, int16_t req_id, ST_SNMPIF_ADDRS* addrs);
WIN_EXPORT LPSTR GETREQHWADDRESS(QUERYFNS_HANDLE h, int16_t req_id);
// Nonzero after SNMPIF has refused a request. A refused handle gives 0 too, so 0 means something
// only for a live handle.
WIN_EXPORT int16_t GETCOMMRESULT(QUERYFNS_HANDLE h);

// Comes first for a req_id; the attributes are then added under the same id and STARTREQUEST sets
// it going. With no cache name, *loaded is set to 0.
WIN_EXPORT int16_t NEWREQUEST(QUERYFNS_HANDLE h, HWND app, int16_t req_id, int16_t* loaded, LPSTR cache_name,
                              int16_t interval, WORD msg_done, WORD msg_value, WORD msg_tick, WORD msg_error);
// inst_count is the number of entries in instances. A scalar such as sysUpTime goes with 0 and
// NULL, a table column with its index, as 1 and a pointer to the interface number.
WIN_EXPORT int16_t ADDATTRIBUTE(QUERYFNS_HANDLE h, int16_t req_id, WORD attr_id, LPSTR mib_name,
                                int16_t notify_on_change, int16_t delta, WORD inst_count, LONG* instances,
                                DWORD match_mask, int16_t oid_value);
WIN_EXPORT int16_t ADDCOMPOSITATTRIBUTE(QUERYFNS_HANDLE h, int16_t req_id, WORD attr_id, int16_t* program,
                                        int16_t notify_on_change, int16_t delta);
WIN_EXPORT void* GETATTRIBUTE(QUERYFNS_HANDLE h, int16_t req_id, WORD attr_id);
WIN_EXPORT int16_t SETATTRIBUTEINSTANCE(QUERYFNS_HANDLE h, int16_t req_id, WORD attr_id, WORD n, LONG* instance,
                                        DWORD match_mask);
WIN_EXPORT int16_t GETATTRIBUTEINSTANCE(QUERYFNS_HANDLE h, int16_t req_id, WORD attr_id, WORD* n, LONG* instance,
                                        int16_t max);
WIN_EXPORT int16_t SETATTRIBUTEMODE(QUERYFNS_HANDLE h, int16_t req_id, WORD attr_id, int16_t notify_on_change,
                                    int16_t delta, int16_t oid_value);
WIN_EXPORT int16_t SETREQUESTMODE(QUERYFNS_HANDLE h, int16_t req_id, int16_t notify_on_change, int16_t delta,
                                  int16_t oid_value);
WIN_EXPORT int16_t SETTHRESHOLDS(QUERYFNS_HANDLE h, int16_t req_id, WORD attr_id, DWORD low, DWORD high, WORD msg);
WIN_EXPORT int16_t SETREQUESTINSTANCE(QUERYFNS_HANDLE h, int16_t req_id, WORD n, LONG* instance, DWORD match_mask);
// Returns 0 for a req_id that was not created with NEWREQUEST.
WIN_EXPORT int16_t STARTREQUEST(QUERYFNS_HANDLE h, int16_t req_id, LPSTR cache_name, int16_t get_next);
WIN_EXPORT int16_t STOPREQUEST(QUERYFNS_HANDLE h, int16_t req_id);
WIN_EXPORT int16_t DELETEREQUEST(QUERYFNS_HANDLE h, int16_t req_id);
WIN_EXPORT int16_t SET(QUERYFNS_HANDLE h, HWND app, LPSTR mib_name, WORD len, void* value, WORD inst_count,
                       LONG* instances, WORD msg_ok, WORD msg_fail, LPSTR community);

// Start here or with GETKEYBYOID: the other queries take the key these return. 0 means no key,
// also when the task has not called STARTDB.
WIN_EXPORT DWORD GETKEYBYNAME(LPSTR name);
WIN_EXPORT DWORD GETKEYBYOID(int16_t n, LONG* oid);
// With `which` 1 the key of sysDescr leads to the key of system, the group above it.
WIN_EXPORT DWORD GETKEYBYKEY(DWORD key, int16_t which);
WIN_EXPORT int16_t GETMIBNAME(DWORD key, LPSTR buf, int16_t len);
// The number of parts goes to *n, and max is the room in oid, counted in LONGs. sysDescr is
// 1.3.6.1.2.1.1.1, so *n becomes 8, without an instance at the end.
WIN_EXPORT int16_t GETMIBOID(DWORD key, int16_t* n, LONG* oid, int16_t max);
WIN_EXPORT int16_t GETMIBTYPE(DWORD key);
WIN_EXPORT int16_t GETMIBFLAGS(DWORD key);
WIN_EXPORT int16_t GETDESCRIPTIONSIZE(DWORD key);
WIN_EXPORT int16_t GETDESCRIPTION(DWORD key, LPSTR buf, int16_t len);
}

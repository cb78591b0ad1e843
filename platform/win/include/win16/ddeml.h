// The DDE management library of the stand-in: client and server instances, string handles,
// conversations and data handles. Server callbacks run on the server instance's own task (the
// transaction is sent to a hidden window of that task), so a stand-in server behaves as a program.
#pragma once

#include "types.h"

extern "C" {

// Declares a C interface in which DWORD handles tie the calls together. DdeInitialize yields the
// instance value that later calls take. String handles made under it name the service and topic
// for DdeConnect, whose conversation handle then goes to DdeClientTransaction. Since the handle
// types are all plain DWORDs, the compiler accepts one kind in place of another.
typedef DWORD HCONV;
typedef DWORD HSZ;
typedef DWORD HDDEDATA;
// The signature has no user-data pointer, so a callback must find its own state from the handles
// or from globals. The one return type carries a data handle, a BOOL or DDE_F* flags, depending on
// the XCLASS_* bit in type.
typedef HDDEDATA (*PFNCALLBACK)(UINT type, UINT fmt, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, DWORD data1,
                                DWORD data2);

struct CONVCONTEXT {
  UINT cb;
  UINT wFlags;
  UINT wCountryID;
  int iCodePage;
  DWORD dwLangID;
  DWORD dwSecurity;
};

#define CP_WINANSI 1004

#define APPCLASS_STANDARD 0x00000000L
#define APPCMD_CLIENTONLY 0x00000010L
#define APPCMD_FILTERINITS 0x00000020L
// These bits share the flags argument of DdeInitialize with the APPCMD_* values and overlap none
// of them, so they can be ORed together.
#define CBF_FAIL_SELFCONNECTIONS 0x00001000L
#define CBF_FAIL_CONNECTIONS 0x00002000L
#define CBF_FAIL_ADVISES 0x00004000L
#define CBF_FAIL_EXECUTES 0x00008000L
#define CBF_FAIL_POKES 0x00010000L
#define CBF_FAIL_REQUESTS 0x00020000L
// Union of the six CBF_FAIL_* bits above, 0x1000 through 0x20000; a new fail bit would have to be
// added here too.
#define CBF_FAIL_ALLSVRXACTIONS 0x0003f000L
#define CBF_SKIP_CONNECT_CONFIRMS 0x00040000L
#define CBF_SKIP_REGISTRATIONS 0x00080000L
#define CBF_SKIP_UNREGISTRATIONS 0x00100000L
#define CBF_SKIP_DISCONNECTS 0x00200000L
#define CBF_SKIP_ALLNOTIFICATIONS 0x003c0000L

#define XCLASS_BOOL 0x1000
#define XCLASS_DATA 0x2000
#define XCLASS_FLAGS 0x4000
#define XCLASS_NOTIFICATION 0x8000
#define XTYPF_NOBLOCK 0x0002
// The class bits are part of the value, so compare whole constants: XTYP_CONNECT is 0x0060 |
// 0x1000 | 0x0002 = 0x1062.
#define XTYP_EXECUTE (0x0050 | XCLASS_FLAGS)
#define XTYP_CONNECT (0x0060 | XCLASS_BOOL | XTYPF_NOBLOCK)
#define XTYP_CONNECT_CONFIRM (0x0070 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_POKE (0x0090 | XCLASS_FLAGS)
#define XTYP_REGISTER (0x00A0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_REQUEST (0x00B0 | XCLASS_DATA)
#define XTYP_DISCONNECT (0x00C0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_UNREGISTER (0x00D0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)

#define DDE_FACK 0x8000
#define DDE_FBUSY 0x4000
#define DDE_FNOTPROCESSED 0x0000

#define DNS_REGISTER 0x0001
#define DNS_UNREGISTER 0x0002

#define DMLERR_NO_ERROR 0
#define DMLERR_DLL_USAGE 0x4004
#define DMLERR_EXECACKTIMEOUT 0x4005
#define DMLERR_INVALIDPARAMETER 0x4006
#define DMLERR_NOTPROCESSED 0x4009
#define DMLERR_NO_CONV_ESTABLISHED 0x400a
#define DMLERR_SYS_ERROR 0x400f

UINT DdeInitialize(DWORD* inst, PFNCALLBACK callback, DWORD flags, DWORD reserved);
BOOL DdeUninitialize(DWORD inst);
UINT DdeGetLastError(DWORD inst);
HSZ DdeCreateStringHandle(DWORD inst, LPCSTR text, int code_page);
BOOL DdeFreeStringHandle(DWORD inst, HSZ hsz);
DWORD DdeQueryString(DWORD inst, HSZ hsz, LPSTR out, DWORD max, int code_page);
int DdeCmpStringHandles(HSZ a, HSZ b);
HDDEDATA DdeNameService(DWORD inst, HSZ service, HSZ reserved, UINT command);
HCONV DdeConnect(DWORD inst, HSZ service, HSZ topic, CONVCONTEXT* context);
BOOL DdeDisconnect(HCONV conv);
HDDEDATA DdeClientTransaction(void* data, DWORD size, HCONV conv, HSZ item, UINT format, UINT type, DWORD timeout_ms,
                              DWORD* result);
HDDEDATA DdeCreateDataHandle(DWORD inst, void* data, DWORD size, DWORD offset, HSZ item, UINT format, UINT flags);
DWORD DdeGetData(HDDEDATA data, void* out, DWORD max, DWORD offset);
// Pair with DdeUnaccessData when finished with the pointer; DdeGetData instead copies into the
// caller's buffer.
BYTE* DdeAccessData(HDDEDATA data, DWORD* size);
BOOL DdeUnaccessData(HDDEDATA data);
BOOL DdeFreeDataHandle(HDDEDATA data);

}  // extern "C"

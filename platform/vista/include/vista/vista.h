// Exports of the VISTA module, the stand-in network-model database library. Every call takes its
// own arguments, then the 18-byte task block, then the database number (CURRENT_DATABASE, -1, for
// the task's highest-numbered open database), and returns a status of vista_status.h. The calls are
// also reached by ordinal (VISTA_ORD_*).
#pragma once

#include <cstdint>

#include "vista_status.h"

#if defined(WIN_EXPORT)
// The test is made once, where this header is first included, so a build that supplies WIN_EXPORT
// must define it before that point.
#define VISTA_API WIN_EXPORT
#else
// Keeps the exports in the dynamic symbol table even when the library is built with hidden
// visibility as its default.
#define VISTA_API __attribute__((visibility("default")))
#endif

extern "C" {

// Declared inside extern "C", so the pointer type has C linkage. The procedure runs inside the
// failing call, before the caller sees the negative status; S_NOTFOUND (2) and S_DUPLICATE (3) are
// normal outcomes, not errors.
typedef void (*VISTA_ERRORPROC)(int code, char* text);

// An entry of the array LOCK takes: a record type or set number and the lock wanted ('r', 'w', 'x').
struct LOCK_REQUEST {
  int item;
  // A single letter, not a string, unlike the char* that KEYLOCK and RECLOCK take. With a 4-byte
  // int an entry is 8 bytes long, three of them padding after this field.
  char type;
};

#define VISTA_TASK_BLOCK_SIZE 18
// With databases 0, 1 and 2 open, -1 selects number 2, so code that opens further databases should
// keep explicit numbers. The parentheses keep the minus sign with the number inside a larger
// expression.
#define VISTA_CURRENT_DATABASE (-1)

// Has to come before the other calls on a block, which otherwise fail with S_BADTASK. A block that
// is already open is refused with S_TASKOPEN.
VISTA_API int OPENTASK(void* task);
VISTA_API int CLOSETASK(void* task);
VISTA_API int CLOSEALL(void* task);
VISTA_API int CMSTAT(int set, void* task, int dbn);
VISTA_API int CMTYPE(int set, int* type, void* task, int dbn);
VISTA_API int CONNECT(int set, void* task, int dbn);
VISTA_API int COSTAT(int set, void* task, int dbn);
VISTA_API int COTYPE(int set, int* type, void* task, int dbn);
// Stores the current record's address in *dba, to be handed to CRSET later. 0 is never a valid
// address, so callers can use it for "no record".
VISTA_API int CRGET(int32_t* dba, void* task, int dbn);
VISTA_API int CRREAD(int32_t field, void* value, void* task, int dbn);
VISTA_API int CRSET(int32_t* dba, void* task, int dbn);
VISTA_API int CRSTAT(void* task, int dbn);
VISTA_API int CRTYPE(int* type, void* task, int dbn);
VISTA_API int CRWRITE(int32_t field, void* value, void* task, int dbn);
VISTA_API int CSMGET(int set, int32_t* dba, void* task, int dbn);
VISTA_API int CSMREAD(int set, int32_t field, void* value, void* task, int dbn);
VISTA_API int CSMSET(int set, int32_t* dba, void* task, int dbn);
VISTA_API int CSMWRITE(int set, int32_t field, void* value, void* task, int dbn);
VISTA_API int CSOGET(int set, int32_t* dba, void* task, int dbn);
VISTA_API int CSOREAD(int set, int32_t field, void* value, void* task, int dbn);
VISTA_API int CSOSET(int set, int32_t* dba, void* task, int dbn);
VISTA_API int CSOWRITE(int set, int32_t field, void* value, void* task, int dbn);
VISTA_API int CSSTAT(int set, void* task, int dbn);
VISTA_API int CTSCM(int set, uint32_t* stamp, void* task, int dbn);
VISTA_API int CTSCO(int set, uint32_t* stamp, void* task, int dbn);
VISTA_API int CTSCR(uint32_t* stamp, void* task, int dbn);
VISTA_API int FIRSTPATH(const char* dir, void* task);
VISTA_API int SECONDPATH(const char* dir, void* task);
VISTA_API int SHAREPATH(const char* dir, void* task);
// Takes no task block, unlike the other calls here, so its effect cannot be limited to one task.
VISTA_API int SHAREPATHALL(const char* dir);
VISTA_API int USERID(const char* id, void* task);
// Refuses with S_LINKED while the record is still an owner or member in a set; DISDEL is the call
// for such records.
VISTA_API int D_DELETE(void* task, int dbn);
VISTA_API int DISDEL(void* task, int dbn);
VISTA_API int RECNEXT(void* task, int dbn);
VISTA_API int RECPREV(void* task, int dbn);
VISTA_API int DISCON(int set, void* task, int dbn);
// On S_DUPLICATE no record was added, so the caller must not go on as if a new record were
// current.
VISTA_API int FILLNEW(int type, void* data, void* task, int dbn);
VISTA_API int FINDCO(int set, void* task, int dbn);
VISTA_API int FINDFM(int set, void* task, int dbn);
VISTA_API int FINDLM(int set, void* task, int dbn);
VISTA_API int FINDNM(int set, void* task, int dbn);
VISTA_API int FINDPM(int set, void* task, int dbn);
VISTA_API int GTSCM(int set, uint32_t* stamp, void* task, int dbn);
VISTA_API int GTSCO(int set, uint32_t* stamp, void* task, int dbn);
VISTA_API int GTSCR(uint32_t* stamp, void* task, int dbn);
VISTA_API int GTSCS(int set, uint32_t* stamp, void* task, int dbn);
VISTA_API int INITIALIZE(void* task, int dbn);
VISTA_API int INITFILE(int file, void* task, int dbn);
VISTA_API int ISMEMBER(int set, void* task, int dbn);
VISTA_API int ISOWNER(int set, void* task, int dbn);
VISTA_API int KEYDEL(int32_t field, void* task, int dbn);
VISTA_API int KEYEXIST(int32_t field, void* task, int dbn);
// The key is passed by address and without a length, in the byte form the record stores. For a
// 4-byte integer key, code 7 is the bytes 07 00 00 00.
VISTA_API int KEYFIND(int32_t field, void* key, void* task, int dbn);
VISTA_API int KEYFREE(int32_t field, void* task, int dbn);
VISTA_API int KEYFRST(int32_t field, void* task, int dbn);
VISTA_API int KEYLAST(int32_t field, void* task, int dbn);
VISTA_API int KEYLOCK(int32_t field, char* type, void* task, int dbn);
VISTA_API int KEYLSTAT(int32_t field, char* type, void* task, int dbn);
VISTA_API int KEYNEXT(int32_t field, void* task, int dbn);
VISTA_API int KEYPREV(int32_t field, void* task, int dbn);
VISTA_API int KEYREAD(void* key, void* task);
VISTA_API int KEYSTORE(int32_t field, void* task, int dbn);
VISTA_API int LOCK(int count, LOCK_REQUEST* requests, void* task, int dbn);
VISTA_API int MAKENEW(int type, void* task, int dbn);
VISTA_API int MEMBERS(int set, int32_t* count, void* task, int dbn);
VISTA_API int OPTION70(int value, void* task);
VISTA_API int OPTION71(int value, void* task);
// Opens the first database of a task only: with one already open it returns S_ALREADYOPEN, and
// INCROPEN adds the others, up to 14 in all. The mode is the string "s" or "x".
VISTA_API int FIRSTOPEN(const char* name, const char* mode, void* task);
VISTA_API int RECFREE(int type, void* task, int dbn);
VISTA_API int RECFRST(int type, void* task, int dbn);
VISTA_API int RECLAST(int type, void* task, int dbn);
VISTA_API int RECLOCK(int type, char* lock, void* task, int dbn);
VISTA_API int RECLSTAT(int type, char* lock, void* task, int dbn);
VISTA_API int RECREAD(void* data, void* task, int dbn);
// Sets the position from which RECNEXT and RECPREV go on to the current record. A scan that looks
// up other records on the way needs it, after CRSET, before its next step.
VISTA_API int RECSET(int type, void* task, int dbn);
VISTA_API int RECWRITE(void* data, void* task, int dbn);
VISTA_API int RLBCLR(void* task, int dbn);
VISTA_API int RLBSET(void* task, int dbn);
VISTA_API int RLBTST(void* task, int dbn);
VISTA_API int SETERROR(VISTA_ERRORPROC proc, void* task);
VISTA_API int SETFREE(int set, void* task, int dbn);
VISTA_API int SETKEY(int32_t field, void* key, void* task, int dbn);
VISTA_API int SETLOCK(int set, void* lock, void* task, int dbn);
VISTA_API int SETLSTAT(int set, void* lock, void* task, int dbn);
// In the calls with two sets the one being changed comes first and the one read from second. Both
// are plain ints, so the compiler does not notice a swap.
VISTA_API int SETMM(int to, int from, void* task, int dbn);
VISTA_API int SETMO(int to, int from, void* task, int dbn);
VISTA_API int SETMR(int set, void* task, int dbn);
VISTA_API int SETOM(int to, int from, void* task, int dbn);
VISTA_API int SETOO(int to, int from, void* task, int dbn);
VISTA_API int SETOR(int set, void* task, int dbn);
VISTA_API int SETRM(int set, void* task, int dbn);
VISTA_API int SETRO(int set, void* task, int dbn);
VISTA_API int STSCM(int set, uint32_t stamp, void* task, int dbn);
VISTA_API int STSCO(int set, uint32_t stamp, void* task, int dbn);
VISTA_API int STSCR(uint32_t stamp, void* task, int dbn);
VISTA_API int STSCS(int set, uint32_t stamp, void* task, int dbn);
VISTA_API int UTSCM(int set, uint32_t* stamp, void* task, int dbn);
VISTA_API int UTSCO(int set, uint32_t* stamp, void* task, int dbn);
VISTA_API int UTSCR(uint32_t* stamp, void* task, int dbn);
VISTA_API int UTSCS(int set, uint32_t* stamp, void* task, int dbn);
VISTA_API int OPTION122(int value, void* task);
VISTA_API int KEYBUILD(void* task, int dbn);
VISTA_API int INCROPEN(const char* name, void* task);
VISTA_API int INCRCLOSE(void* task, int dbn);
VISTA_API int CURKEY(void* task, int dbn);

// Units of work, the stand-in's own (no ordinal): the changes between TXBEGIN and TXCOMMIT are kept
// together or not at all (TXABORT, a failed commit, a close, a killed program). They nest.
VISTA_API int TXBEGIN(void* task, int dbn);
// Each TXBEGIN needs its own TXCOMMIT or TXABORT; one more than that gives S_NOTRANSACTION.
VISTA_API int TXCOMMIT(void* task, int dbn);
VISTA_API int TXABORT(void* task, int dbn);

}  // extern "C"

// The VISTA module: exports the network-model database library by name and by ordinal and hands
// every call to the engine, whose paths it resolves as DOS paths under the session root.
#include <windows.h>
#include <win16/module.h>
#include <win16/session.h>

#include "library.h"
#include "vista/vista.h"

using vista::Library;

namespace {

// The exports share this one Library, so the state behind a task block is found again on the next
// call, whichever export it comes through.
Library& lib() { return Library::instance(); }

// DOS paths ("C:\OV\DBMIB.DBD", "endpt", "..\DATA\X") become host paths under the session root.
struct ResolveDosPaths {
  // Runs while the module's static objects are initialized at load, so the resolver is in place
  // before a program can call an export and pass it a path.
  ResolveDosPaths() {
    // The lambda captures nothing and so depends on no object's lifetime. The library keeps
    // working with host paths and needs no knowledge of DOS names or the session root.
    lib().set_path_resolver([](const std::string& dos) { return win::dos_to_host(dos.c_str()); });
  }
} resolve_dos_paths;

}  // namespace

// The numbers are a binary contract: a program that imports by ordinal names no function, so
// renumbering an entry would send its calls to another one. Gaps such as 24, 37 and 73 to 75 must
// stay gaps rather than be closed up. Each string has to match an export's name exactly, and
// TXBEGIN, TXCOMMIT and TXABORT are absent because they have no ordinal.
WIN_ORDINALS({1, "OPENTASK"}, {2, "CLOSETASK"}, {3, "CLOSEALL"}, {4, "CMSTAT"}, {5, "CMTYPE"}, {6, "CONNECT"},
             {7, "COSTAT"}, {8, "COTYPE"}, {9, "CRGET"}, {10, "CRREAD"}, {11, "CRSET"}, {12, "CRSTAT"},
             {13, "CRTYPE"}, {14, "CRWRITE"}, {15, "CSMGET"}, {16, "CSMREAD"}, {17, "CSMSET"}, {18, "CSMWRITE"},
             {19, "CSOGET"}, {20, "CSOREAD"}, {21, "CSOSET"}, {22, "CSOWRITE"}, {23, "CSSTAT"}, {25, "CTSCM"},
             {26, "CTSCO"}, {27, "CTSCR"}, {28, "FIRSTPATH"}, {29, "SECONDPATH"}, {30, "SHAREPATH"},
             {31, "SHAREPATHALL"}, {32, "USERID"}, {33, "D_DELETE"}, {34, "DISDEL"}, {35, "RECNEXT"},
             {36, "RECPREV"}, {38, "DISCON"}, {39, "FILLNEW"}, {40, "FINDCO"}, {41, "FINDFM"}, {42, "FINDLM"},
             {43, "FINDNM"}, {44, "FINDPM"}, {46, "GTSCM"}, {47, "GTSCO"}, {48, "GTSCR"}, {49, "GTSCS"},
             {50, "INITIALIZE"}, {51, "INITFILE"}, {52, "ISMEMBER"}, {53, "ISOWNER"}, {54, "KEYDEL"},
             {55, "KEYEXIST"}, {56, "KEYFIND"}, {57, "KEYFREE"}, {58, "KEYFRST"}, {59, "KEYLAST"},
             {60, "KEYLOCK"}, {61, "KEYLSTAT"}, {62, "KEYNEXT"}, {63, "KEYPREV"}, {64, "KEYREAD"},
             {65, "KEYSTORE"}, {66, "LOCK"}, {67, "MAKENEW"}, {69, "MEMBERS"}, {70, "OPTION70"}, {71, "OPTION71"},
             {72, "FIRSTOPEN"}, {76, "RECFREE"}, {77, "RECFRST"}, {78, "RECLAST"}, {79, "RECLOCK"},
             {80, "RECLSTAT"}, {82, "RECREAD"}, {83, "RECSET"}, {85, "RECWRITE"}, {88, "RLBCLR"}, {89, "RLBSET"},
             {90, "RLBTST"}, {91, "SETERROR"}, {93, "SETFREE"}, {94, "SETKEY"}, {95, "SETLOCK"}, {96, "SETLSTAT"},
             {97, "SETMM"}, {98, "SETMO"}, {99, "SETMR"}, {100, "SETOM"}, {101, "SETOO"}, {102, "SETOR"},
             {103, "SETRM"}, {104, "SETRO"}, {105, "STSCM"}, {106, "STSCO"}, {107, "STSCR"}, {108, "STSCS"},
             {113, "UTSCM"}, {114, "UTSCO"}, {115, "UTSCR"}, {116, "UTSCS"}, {122, "OPTION122"},
             {123, "KEYBUILD"}, {126, "INCROPEN"}, {127, "INCRCLOSE"}, {129, "CURKEY"});

extern "C" {

// ---- Tasks, paths and opening ----
int OPENTASK(void* task) { return lib().opentask(task); }
// These definitions take their export attribute from the declarations in vista.h. With C linkage
// there are no overloads, so a parameter list that differs from the header is a compile error
// instead of a second function.
int CLOSETASK(void* task) { return lib().closetask(task); }
int CLOSEALL(void* task) { return lib().closeall(task); }
int FIRSTPATH(const char* dir, void* task) { return lib().firstpath(dir, task); }
int SECONDPATH(const char* dir, void* task) { return lib().secondpath(dir, task); }
int SHAREPATH(const char* dir, void* task) { return lib().sharepath(dir, task); }
int SHAREPATHALL(const char* dir) { return lib().sharepathall(dir); }
int USERID(const char* id, void* task) { return lib().userid(id, task); }
// OPTION70, OPTION71 and OPTION122 all end in the same option() call. Only the value is passed on,
// not the option's number, so the library treats the three alike.
int OPTION70(int value, void* task) { return lib().option(value, task); }
int OPTION71(int value, void* task) { return lib().option(value, task); }
int OPTION122(int value, void* task) { return lib().option(value, task); }
int SETERROR(VISTA_ERRORPROC proc, void* task) { return lib().seterror(proc, task); }
// The name carries no extension: "crash" finds the dictionary crash.DBD and keeps its data in
// crash.vdb. The data file is created on first use, and an open waits for another program that is
// holding the file.
int FIRSTOPEN(const char* name, const char* mode, void* task) { return lib().firstopen(name, mode, task); }
int INCROPEN(const char* name, void* task) { return lib().incropen(name, task); }
int INCRCLOSE(void* task, int dbn) { return lib().incrclose(task, dbn); }
// The one call still allowed after S_STALE, when the dictionary has changed under existing data.
int INITIALIZE(void* task, int dbn) { return lib().initialize(task, dbn); }
int INITFILE(int file, void* task, int dbn) { return lib().initfile(file, task, dbn); }

// ---- Units of work (the stand-in's own; callers reach them by name) ----
int TXBEGIN(void* task, int dbn) { return lib().txbegin(task, dbn); }
// A failed commit keeps none of the unit's changes, so a caller has to check this status before it
// reports the work as stored.
int TXCOMMIT(void* task, int dbn) { return lib().txcommit(task, dbn); }
int TXABORT(void* task, int dbn) { return lib().txabort(task, dbn); }

// ---- Records ----
int FILLNEW(int type, void* data, void* task, int dbn) { return lib().fillnew(type, data, task, dbn); }
// Reads the whole current record, so a find or a scan step must have succeeded first; otherwise
// the status is S_NOCURRENT. No length is passed, and the buffer must hold the full record of that
// type.
int RECREAD(void* data, void* task, int dbn) { return lib().recread(data, task, dbn); }
int RECWRITE(void* data, void* task, int dbn) { return lib().recwrite(data, task, dbn); }
int CRREAD(int32_t field, void* value, void* task, int dbn) { return lib().crread(field, value, task, dbn); }
// Field access goes by the dictionary's field number and touches the current record, where
// RECWRITE takes a complete record image.
int CRWRITE(int32_t field, void* value, void* task, int dbn) { return lib().crwrite(field, value, task, dbn); }
int D_DELETE(void* task, int dbn) { return lib().d_delete(task, dbn); }
int DISDEL(void* task, int dbn) { return lib().disdel(task, dbn); }
int CRGET(int32_t* dba, void* task, int dbn) { return lib().crget(dba, task, dbn); }
// Makes the record at *dba current. An address of 0, one never given out or that of a deleted
// record gives S_BADADDRESS. The scan position of the record type is a separate matter, which
// RECSET handles.
int CRSET(int32_t* dba, void* task, int dbn) { return lib().crset(dba, task, dbn); }
int CRTYPE(int* type, void* task, int dbn) { return lib().crtype(type, task, dbn); }
// Starts a scan: RECFRST, then RECNEXT while the status is S_OKAY. For three records that is one
// RECFRST and three RECNEXT calls, the last returning S_NOTFOUND; an empty type returns it at
// once.
int RECFRST(int type, void* task, int dbn) { return lib().recfrst(type, task, dbn); }
int RECLAST(int type, void* task, int dbn) { return lib().reclast(type, task, dbn); }
int RECNEXT(void* task, int dbn) { return lib().recnext(task, dbn); }
int RECPREV(void* task, int dbn) { return lib().recprev(task, dbn); }
int RECSET(int type, void* task, int dbn) { return lib().recset(type, task, dbn); }

// ---- Keys ----
int KEYFIND(int32_t field, void* key, void* task, int dbn) { return lib().keyfind(field, key, task, dbn); }
int KEYFRST(int32_t field, void* task, int dbn) { return lib().keyfrst(field, task, dbn); }
int KEYLAST(int32_t field, void* task, int dbn) { return lib().keylast(field, task, dbn); }
// Running off the end of the key gives S_NOTFOUND, a positive status, so a loop should go on while
// the result is S_OKAY and not merely while it is not negative.
int KEYNEXT(int32_t field, void* task, int dbn) { return lib().keynext(field, task, dbn); }
int KEYPREV(int32_t field, void* task, int dbn) { return lib().keyprev(field, task, dbn); }
// Passes neither field nor database number, so which key is read depends wholly on what the
// library remembers for the task from earlier calls.
int KEYREAD(void* key, void* task) { return lib().keyread(key, task); }

// ---- Sets ----
int SETOR(int set, void* task, int dbn) { return lib().setor(set, task, dbn); }
int SETMR(int set, void* task, int dbn) { return lib().setmr(set, task, dbn); }
int SETRO(int set, void* task, int dbn) { return lib().setro(set, task, dbn); }
int SETRM(int set, void* task, int dbn) { return lib().setrm(set, task, dbn); }
// The order (to, from) is kept unchanged down to the library; all four calls of this shape rely on
// it.
int SETOO(int to, int from, void* task, int dbn) { return lib().setoo(to, from, task, dbn); }
int SETOM(int to, int from, void* task, int dbn) { return lib().setom(to, from, task, dbn); }
int SETMO(int to, int from, void* task, int dbn) { return lib().setmo(to, from, task, dbn); }
int SETMM(int to, int from, void* task, int dbn) { return lib().setmm(to, from, task, dbn); }
int CSOGET(int set, int32_t* dba, void* task, int dbn) { return lib().csoget(set, dba, task, dbn); }
int CSOSET(int set, int32_t* dba, void* task, int dbn) { return lib().csoset(set, dba, task, dbn); }
int CSMGET(int set, int32_t* dba, void* task, int dbn) { return lib().csmget(set, dba, task, dbn); }
int CSMSET(int set, int32_t* dba, void* task, int dbn) { return lib().csmset(set, dba, task, dbn); }
// Needs a current owner in the set and a current record of a type the set accepts as member.
// Connecting a record twice gives S_CONNECTED.
int CONNECT(int set, void* task, int dbn) { return lib().connect(set, task, dbn); }
int DISCON(int set, void* task, int dbn) { return lib().discon(set, task, dbn); }
int FINDCO(int set, void* task, int dbn) { return lib().findco(set, task, dbn); }
// Works from the set's current owner, so SETOR usually comes just before it: find the item, SETOR,
// FINDFM, then RECREAD reads the member found. A set without members gives S_NOTFOUND.
int FINDFM(int set, void* task, int dbn) { return lib().findfm(set, task, dbn); }
int FINDLM(int set, void* task, int dbn) { return lib().findlm(set, task, dbn); }
int FINDNM(int set, void* task, int dbn) { return lib().findnm(set, task, dbn); }
int FINDPM(int set, void* task, int dbn) { return lib().findpm(set, task, dbn); }
// The answer comes as a status: S_OKAY for yes and S_NOTFOUND for no. Testing it as a boolean
// would turn the answer round, since yes is 0.
int ISOWNER(int set, void* task, int dbn) { return lib().isowner(set, task, dbn); }
int ISMEMBER(int set, void* task, int dbn) { return lib().ismember(set, task, dbn); }
int MEMBERS(int set, int32_t* count, void* task, int dbn) { return lib().members(set, count, task, dbn); }
int CMTYPE(int set, int* type, void* task, int dbn) { return lib().cmtype(set, type, task, dbn); }
int COTYPE(int set, int* type, void* task, int dbn) { return lib().cotype(set, type, task, dbn); }

// ---- Locks: SQLite locks every change, so these only check the task ----
int KEYFREE(int32_t, void* task, int) { return lib().no_op(task); }
// The lock letter, the field and the database number are dropped, so a wrong one among them goes
// unnoticed here; only the task block can make the call fail.
int KEYLOCK(int32_t, char*, void* task, int) { return lib().no_op(task); }
// The status calls write nothing through their pointer, so the caller's buffer keeps what it held
// before.
int KEYLSTAT(int32_t, char*, void* task, int) { return lib().no_op(task); }
// Neither the count nor the array is looked at. Callers that need several changes kept together
// must use TXBEGIN and TXCOMMIT, since a LOCK holds nothing.
int LOCK(int, LOCK_REQUEST*, void* task, int) { return lib().no_op(task); }
int RECFREE(int, void* task, int) { return lib().no_op(task); }
int RECLOCK(int, char*, void* task, int) { return lib().no_op(task); }
int RECLSTAT(int, char*, void* task, int) { return lib().no_op(task); }
int SETFREE(int, void* task, int) { return lib().no_op(task); }
int SETLOCK(int, void*, void* task, int) { return lib().no_op(task); }
int SETLSTAT(int, void*, void* task, int) { return lib().no_op(task); }
int RLBCLR(void* task, int) { return lib().no_op(task); }
int RLBSET(void* task, int) { return lib().no_op(task); }
int RLBTST(void* task, int) { return lib().no_op(task); }

// ---- Not provided: time stamps, optional keys, field access through a set ----
int CMSTAT(int, void* task, int) { return lib().unsupported("CMSTAT", task); }
// The name is passed as text to tell the library which call was made. It is typed by hand in each
// line, so a copied line needs both names changed.
int COSTAT(int, void* task, int) { return lib().unsupported("COSTAT", task); }
int CRSTAT(void* task, int) { return lib().unsupported("CRSTAT", task); }
int CSSTAT(int, void* task, int) { return lib().unsupported("CSSTAT", task); }
int CSMREAD(int, int32_t, void*, void* task, int) { return lib().unsupported("CSMREAD", task); }
int CSMWRITE(int, int32_t, void*, void* task, int) { return lib().unsupported("CSMWRITE", task); }
int CSOREAD(int, int32_t, void*, void* task, int) { return lib().unsupported("CSOREAD", task); }
int CSOWRITE(int, int32_t, void*, void* task, int) { return lib().unsupported("CSOWRITE", task); }
int CTSCM(int, uint32_t*, void* task, int) { return lib().unsupported("CTSCM", task); }
int CTSCO(int, uint32_t*, void* task, int) { return lib().unsupported("CTSCO", task); }
int CTSCR(uint32_t*, void* task, int) { return lib().unsupported("CTSCR", task); }
// The stamp is never written, so a caller must check the status before using the variable it
// passed.
int GTSCM(int, uint32_t*, void* task, int) { return lib().unsupported("GTSCM", task); }
int GTSCO(int, uint32_t*, void* task, int) { return lib().unsupported("GTSCO", task); }
int GTSCR(uint32_t*, void* task, int) { return lib().unsupported("GTSCR", task); }
int GTSCS(int, uint32_t*, void* task, int) { return lib().unsupported("GTSCS", task); }
int STSCM(int, uint32_t, void* task, int) { return lib().unsupported("STSCM", task); }
int STSCO(int, uint32_t, void* task, int) { return lib().unsupported("STSCO", task); }
int STSCR(uint32_t, void* task, int) { return lib().unsupported("STSCR", task); }
int STSCS(int, uint32_t, void* task, int) { return lib().unsupported("STSCS", task); }
int UTSCM(int, uint32_t*, void* task, int) { return lib().unsupported("UTSCM", task); }
int UTSCO(int, uint32_t*, void* task, int) { return lib().unsupported("UTSCO", task); }
int UTSCR(uint32_t*, void* task, int) { return lib().unsupported("UTSCR", task); }
int UTSCS(int, uint32_t*, void* task, int) { return lib().unsupported("UTSCS", task); }
int KEYDEL(int32_t, void* task, int) { return lib().unsupported("KEYDEL", task); }
int KEYEXIST(int32_t, void* task, int) { return lib().unsupported("KEYEXIST", task); }
int KEYSTORE(int32_t, void* task, int) { return lib().unsupported("KEYSTORE", task); }
// New records are made with FILLNEW, which takes the complete contents at once.
int MAKENEW(int, void* task, int) { return lib().unsupported("MAKENEW", task); }
int SETKEY(int32_t, void*, void* task, int) { return lib().unsupported("SETKEY", task); }
int KEYBUILD(void* task, int) { return lib().unsupported("KEYBUILD", task); }
// Exported in spite of being unsupported, so that programs importing it by name or as ordinal 129
// still link and get a status back.
int CURKEY(void* task, int) { return lib().unsupported("CURKEY", task); }

}  // extern "C"

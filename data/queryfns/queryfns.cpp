// QUERYFNS: the flat interface at the start of the poll road. Each handle is checked against the
// objects this library made and has not deleted, then the call goes to the QUERYOBJ method of the
// same name; the MIB queries go to the calling task's MIBACCESS.
#include "queryfns.h"

#include <cstdio>
#include <new>
#include <set>

#include <win16/module.h>

#include "queryobj.h"

namespace {

// The objects handed out and not yet deleted, for every task (one data segment for all).
std::set<QUERYOBJ*>& live() {
  // Built on the first call, so it is ready however early an export is used. The set holds plain
  // pointers and owns nothing: an object stays alive until DELETEQUERYOBJ, and every insert or
  // erase here must go with its creation or deletion.
  static std::set<QUERYOBJ*> s;
  return s;
}

// A handle passes only when it is a live object of this library. A refused handle other than NULL
// is shown; NULL too while QRX.INI [QueryObj] MemoryCheck is set.
QUERYOBJ* check(QUERYFNS_HANDLE h) {
  // The cast reads nothing through the handle and the lookup compares addresses only, so a pointer
  // to a deleted object can be tested without touching its memory. Any use of q has to come after
  // this test.
  auto* q = static_cast<QUERYOBJ*>(h);
  if (q && live().count(q)) return q;
  // The test stops at a non-NULL q, so the INI file is read only for a NULL handle. Its default of
  // 0 keeps NULL quiet.
  if (q || GetPrivateProfileInt("QueryObj", "MemoryCheck", 0, "QRX.INI")) {
    char text[64];
    // The casts keep the low 32 bits, printed as eight digits: NULL gives 00000000. The text takes
    // 17 + 8 characters and the closing zero, 26 of the 64 bytes.
    std::snprintf(text, sizeof text, "Bad this pointer %08lX",
                  static_cast<unsigned long>(static_cast<DWORD>(reinterpret_cast<uintptr_t>(h))));
    MessageBox(0, text, "QueryFns Memory Error", MB_OK);
  }
  return nullptr;
}

// Last step of both creating exports. It takes over q: either q enters the live set and becomes
// the caller's handle, or it is deleted and the caller gets NULL. A constructor has no return
// value, so its failure is read from created_ok().
QUERYFNS_HANDLE made(QUERYOBJ* q) {
  if (!q) return nullptr;
  if (!q->created_ok()) {
    delete q;
    return nullptr;
  }
  // The insert allocates and can throw. The caller then gets no handle, so the object must be
  // deleted here or nobody could reach it again.
  try {
    live().insert(q);
  } catch (...) {
    delete q;
    return nullptr;
  }
  return q;
}

// Runs a method of a checked handle; a refused handle, or a failure inside, gives `none`.
template <typename R, typename F>
R with(QUERYFNS_HANDLE h, R none, F f) {
  // check runs inside the try as well, and catch (...) keeps exceptions from leaving through the
  // extern "C" functions into callers that cannot handle them. R is named by the caller, so `none`
  // and the method's result end up as one type: with<int16_t>(h, 0, ...) turns a stale handle into
  // 0.
  try {
    if (QUERYOBJ* q = check(h)) return static_cast<R>(f(q));
  } catch (...) {
  }
  return none;
}

// Counterpart of `with` for calls that have no handle. The task's MIBACCESS is asked for on each
// call and not kept, since it differs from task to task and goes away with STOPDB. Without one the
// answer is `none`, and no message box appears.
template <typename R, typename F>
R with_mib(R none, F f) {
  try {
    if (MIBACCESS* m = GETMIBTHIS()) return static_cast<R>(f(m));
  } catch (...) {
  }
  return none;
}

}  // namespace

extern "C" {

WIN_EXPORT void STARTDB(void) { STARTDBASE(); }
WIN_EXPORT void STOPDB(void) { STOPDBASE(); }

// The address comes as ip and mac here, so the constructor's address structure is NULL;
// NEWQUERYOBJSTRUCT does the reverse with 0 and NULL. The try covers `new` and the constructor,
// and NULL is the one sign of failure.
WIN_EXPORT QUERYFNS_HANDLE NEWQUERYOBJ(HINSTANCE instance, LONG ip, LPSTR community, LPSTR mac) {
  try {
    return made(new QUERYOBJ(instance, ip, community, mac, nullptr));
  } catch (...) {
    return nullptr;
  }
}

WIN_EXPORT QUERYFNS_HANDLE NEWQUERYOBJSTRUCT(HINSTANCE instance, LPSTR community, ST_SNMPIF_ADDRS* addrs) {
  try {
    return made(new QUERYOBJ(instance, 0, community, nullptr, addrs));
  } catch (...) {
    return nullptr;
  }
}

// The result is 0 for a deleted object and for a refused handle alike, so it tells the caller
// nothing.
WIN_EXPORT int16_t DELETEQUERYOBJ(QUERYFNS_HANDLE h) {
  QUERYOBJ* q = check(h);
  if (!q) return 0;
  // Erased before the delete, so a call that comes in with this handle while the destructor runs
  // is refused, and the entry is gone even if the destructor throws.
  live().erase(q);
  try {
    delete q;
  } catch (...) {
  }
  return 0;
}

// The lambdas here capture by reference, which holds because `with` runs them before it returns.
WIN_EXPORT int16_t SETCOMMUNITYNAME(QUERYFNS_HANDLE h, LPSTR c) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->SETCOMMUNITYNAME(c); });
}
WIN_EXPORT int16_t SETREQCOMMUNITYNAME(QUERYFNS_HANDLE h, int16_t r, LPSTR c) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->SETREQCOMMUNITYNAME(r, c); });
}
WIN_EXPORT int16_t SETADDRESS(QUERYFNS_HANDLE h, LONG ip, LPSTR mac) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->SETADDRESS(ip, mac); });
}
WIN_EXPORT int16_t SETADDRESSSTRUCT(QUERYFNS_HANDLE h, ST_SNMPIF_ADDRS* a) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->SETADDRESSSTRUCT(a); });
}
WIN_EXPORT LPSTR GETHWADDRESS(QUERYFNS_HANDLE h) {
  return with<LPSTR>(h, nullptr, [&](QUERYOBJ* q) { return q->GETHWADDRESS(); });
}
WIN_EXPORT int16_t SETREQADDRESS(QUERYFNS_HANDLE h, int16_t r, LONG ip, LPSTR mac) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->SETREQADDRESS(r, ip, mac); });
}
WIN_EXPORT int16_t SETREQADDRESSSTRUCT(QUERYFNS_HANDLE h, int16_t r, ST_SNMPIF_ADDRS* a) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->SETREQADDRESSSTRUCT(r, a); });
}
WIN_EXPORT LPSTR GETREQHWADDRESS(QUERYFNS_HANDLE h, int16_t r) {
  return with<LPSTR>(h, nullptr, [&](QUERYOBJ* q) { return q->GETREQHWADDRESS(r); });
}
WIN_EXPORT int16_t GETCOMMRESULT(QUERYFNS_HANDLE h) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->GETCOMMRESULT(); });
}

WIN_EXPORT int16_t NEWREQUEST(QUERYFNS_HANDLE h, HWND app, int16_t r, int16_t* loaded, LPSTR cache, int16_t interval,
                              WORD done, WORD value, WORD tick, WORD error) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->NEWREQUEST(app, r, loaded, cache, interval, done, value, tick, error); });
}
// The method takes one more argument than this export offers; it is passed as nullptr.
WIN_EXPORT int16_t ADDATTRIBUTE(QUERYFNS_HANDLE h, int16_t r, WORD a, LPSTR name, int16_t notify, int16_t delta,
                                WORD n, LONG* inst, DWORD mask, int16_t oid_value) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->ADDATTRIBUTE(r, a, name, notify, delta, n, inst, mask, oid_value, nullptr); });
}
WIN_EXPORT int16_t ADDCOMPOSITATTRIBUTE(QUERYFNS_HANDLE h, int16_t r, WORD a, int16_t* program, int16_t notify,
                                        int16_t delta) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->ADDCOMPOSITATTRIBUTE(r, a, program, notify, delta); });
}
WIN_EXPORT void* GETATTRIBUTE(QUERYFNS_HANDLE h, int16_t r, WORD a) {
  return with<void*>(h, nullptr, [&](QUERYOBJ* q) { return q->GETATTRIBUTE(r, a); });
}
WIN_EXPORT int16_t SETATTRIBUTEINSTANCE(QUERYFNS_HANDLE h, int16_t r, WORD a, WORD n, LONG* inst, DWORD mask) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->SETATTRIBUTEINSTANCE(r, a, n, inst, mask); });
}
WIN_EXPORT int16_t GETATTRIBUTEINSTANCE(QUERYFNS_HANDLE h, int16_t r, WORD a, WORD* n, LONG* inst, int16_t max) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->GETATTRIBUTEINSTANCE(r, a, n, inst, max); });
}
WIN_EXPORT int16_t SETATTRIBUTEMODE(QUERYFNS_HANDLE h, int16_t r, WORD a, int16_t notify, int16_t delta,
                                    int16_t oid_value) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->SETATTRIBUTEMODE(r, a, notify, delta, oid_value); });
}
WIN_EXPORT int16_t SETREQUESTMODE(QUERYFNS_HANDLE h, int16_t r, int16_t notify, int16_t delta, int16_t oid_value) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->SETREQUESTMODE(r, notify, delta, oid_value); });
}
WIN_EXPORT int16_t SETTHRESHOLDS(QUERYFNS_HANDLE h, int16_t r, WORD a, DWORD low, DWORD high, WORD msg) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->SETTHRESHOLDS(r, a, low, high, msg); });
}
WIN_EXPORT int16_t SETREQUESTINSTANCE(QUERYFNS_HANDLE h, int16_t r, WORD n, LONG* inst, DWORD mask) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->SETREQUESTINSTANCE(r, n, inst, mask); });
}
// The result speaks of the request, not of the sending: it can be 1 while GETCOMMRESULT reports a
// refusal by SNMPIF.
WIN_EXPORT int16_t STARTREQUEST(QUERYFNS_HANDLE h, int16_t r, LPSTR cache, int16_t get_next) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->STARTREQUEST(r, cache, get_next); });
}
WIN_EXPORT int16_t STOPREQUEST(QUERYFNS_HANDLE h, int16_t r) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->STOPREQUEST(r); });
}
WIN_EXPORT int16_t DELETEREQUEST(QUERYFNS_HANDLE h, int16_t r) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->DELETEREQUEST(r); });
}
WIN_EXPORT int16_t SET(QUERYFNS_HANDLE h, HWND app, LPSTR name, WORD len, void* value, WORD n, LONG* inst, WORD ok,
                       WORD fail, LPSTR community) {
  return with<int16_t>(h, 0, [&](QUERYOBJ* q) { return q->SET(app, name, len, value, n, inst, ok, fail, community); });
}

// The three key lookups share the overloaded GETKEY; C linkage allows no overloads, hence a name
// for each. A key of 0 means none.
WIN_EXPORT DWORD GETKEYBYNAME(LPSTR name) {
  return with_mib<DWORD>(0, [&](MIBACCESS* m) { return m->GETKEY(name); });
}
WIN_EXPORT DWORD GETKEYBYOID(int16_t n, LONG* oid) {
  return with_mib<DWORD>(0, [&](MIBACCESS* m) { return m->GETKEY(static_cast<int>(n), oid); });
}
WIN_EXPORT DWORD GETKEYBYKEY(DWORD key, int16_t which) {
  return with_mib<DWORD>(0, [&](MIBACCESS* m) { return m->GETKEY(key, static_cast<int>(which)); });
}
WIN_EXPORT int16_t GETMIBNAME(DWORD key, LPSTR buf, int16_t len) {
  return with_mib<int16_t>(0, [&](MIBACCESS* m) { return m->GETATTRNAME(key, buf, len); });
}
WIN_EXPORT int16_t GETMIBOID(DWORD key, int16_t* n, LONG* oid, int16_t max) {
  return with_mib<int16_t>(0, [&](MIBACCESS* m) { return m->GETOID(key, n, oid, max); });
}
WIN_EXPORT int16_t GETMIBTYPE(DWORD key) {
  return with_mib<int16_t>(0, [&](MIBACCESS* m) { return m->GETMIBTYPE(key); });
}
WIN_EXPORT int16_t GETMIBFLAGS(DWORD key) {
  return with_mib<int16_t>(0, [&](MIBACCESS* m) { return m->GETMIBFLAGS(key); });
}
// The names part here: a description in this interface is a display text in MIBACCESS, for the
// size and for the text.
WIN_EXPORT int16_t GETDESCRIPTIONSIZE(DWORD key) {
  return with_mib<int16_t>(0, [&](MIBACCESS* m) { return m->GETDISPLAYSIZE(key); });
}
WIN_EXPORT int16_t GETDESCRIPTION(DWORD key, LPSTR buf, int16_t len) {
  return with_mib<int16_t>(0, [&](MIBACCESS* m) { return m->GETDISPLAY(key, buf, len); });
}

}  // extern "C"

// A nonzero heap size means the startup code has set up a local heap and left the data segment
// locked, so it is unlocked here. Returning 0 would make the load fail.
int LibMain(HINSTANCE, WORD, WORD heap, LPSTR) {
  if (heap) UnlockData(0);
  return 1;
}

// Called at unload. It deletes no objects; that is left to DELETEQUERYOBJ.
int WEP(int) { return 1; }

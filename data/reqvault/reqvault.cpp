// REQVAULT's CommReqStorage: the request cache of the poll road's first step as a module of its
// own, over the storage shared with the request engine (reqcache.h).
#include "reqvault.h"

#include <cstdlib>
#include <cstring>

#include <win16/module.h>

#include "reqcache.h"

namespace {

constexpr const char* kModuleFile = "REQVAULT.DLL";

// Copies a buffer handed out to the caller, who frees it with free().
void* hand_out(const std::vector<BYTE>& bytes) {
  // An empty buffer still gets one byte, so a null result means only that memory ran out.
  void* p = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (p && !bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

std::vector<BYTE> take(int len, const void* data) {
  // A null pointer counts as an empty buffer, whatever length comes with it.
  if (len <= 0 || !data) return {};
  const auto* p = static_cast<const BYTE*>(data);
  return std::vector<BYTE>(p, p + len);
}

}  // namespace

// The constructor hands this to the store as its VISTA error procedure.
extern "C" WIN_EXPORT void DBERROR(int code, char* text) { reqcache::show_error(code, text, "Comm Request Database Error"); }

// A constructor has no result to give: if the open fails, SAVEREQUEST and LOADREQUEST return 0.
CommReqStorage::CommReqStorage(char* db_name, char* path) { m_store.open(db_name, path, kModuleFile, DBERROR); }

CommReqStorage::~CommReqStorage() { m_store.close(); }

// Works without the object's own store, through a VISTA task that create_database makes and
// deletes.
int CommReqStorage::DBCREATE(char* path, char* db_name) { return reqcache::create_database(kModuleFile, path, db_name); }

int CommReqStorage::SAVEREQUEST(char* key, int req_len, void* req, int patch_len, void* patch, int xref_len,
                                void* xref) {
  // Negative lengths are refused here because take would turn them into empty buffers and they
  // would be stored.
  if (req_len < 0 || patch_len < 0 || xref_len < 0) return 0;
  reqcache::Buffers b{take(req_len, req), take(patch_len, patch), take(xref_len, xref)};
  return m_store.save(key, b, false);
}

int CommReqStorage::LOADREQUEST(char* key, int16_t& req_len, void** req, int16_t& patch_len, void** patch,
                                int16_t& xref_len, void** xref) {
  req_len = patch_len = xref_len = 0;
  void** outs[3] = {req, patch, xref};
  // The outputs are nulled before anything can fail, so a failed call leaves no stale pointer.
  for (void** o : outs)
    if (o) *o = nullptr;
  reqcache::Buffers b;
  WORD lengths[3] = {};
  const int r = m_store.load(key, b, lengths);
  // After a successful load the largest possible length is 21704, which fits in 16 signed bits.
  req_len = static_cast<int16_t>(lengths[0]);
  patch_len = static_cast<int16_t>(lengths[1]);
  xref_len = static_cast<int16_t>(lengths[2]);
  if (!r || !req || !patch || !xref) return 0;
  *req = hand_out(b.req);
  *patch = hand_out(b.patch);
  *xref = hand_out(b.xref);
  // All three copies are handed out or none; free ignores the ones that are null.
  if (!*req || !*patch || !*xref) {
    for (void** o : outs) {
      std::free(*o);
      *o = nullptr;
    }
    return 0;
  }
  return 1;
}

int LibMain(HINSTANCE, WORD, WORD heap, LPSTR) {
  // In Win16 the data segment is left locked when the module has a local heap, and this unlocks it
  // so that it can move.
  if (heap) UnlockData(0);
  return 1;
}

int WEP(int) { return 1; }

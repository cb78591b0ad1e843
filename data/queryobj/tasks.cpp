// The request engine's per-task databases: ten task slots, shared by every task of the session,
// each holding the task's MIB access and request cache from STARTDB to STOPDB. Also the settings
// the engine reads and the library's shared state.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "links.h"
#include "paths.h"
#include "queryobj.h"
#include "xref.h"

namespace queryobj {

namespace {

struct TaskSlot {
  WORD task = 0;  // 0: free
  int16_t started = 0;
  COMMREQSTORAGE* cache = nullptr;
  MIBACCESS* mib = nullptr;
};

TaskSlot g_slots[QUERYOBJ_TASK_SLOTS];
int16_t g_in_flight = 0;
Links g_links{};

WORD current_task_id() { return static_cast<WORD>(GetCurrentTask()); }

TaskSlot* own_slot() {
  const WORD me = current_task_id();
  for (auto& s : g_slots)
    if (me && s.task == me) return &s;
  return nullptr;
}

void platform_ini(char (&ini)[256]) { GetProfileString("Openview", "ovinistring", " ", ini, sizeof ini); }

}  // namespace

void bind(const Links& links) { g_links = links; }
const Links& links() { return g_links; }
int16_t& in_flight() { return g_in_flight; }

void clear_slots() {
  for (auto& s : g_slots) s = TaskSlot{};
}

void data_path(char (&out)[DATA_PATH_SIZE]) {
  char ini[256];
  platform_ini(ini);
  GetPrivateProfileString("Openview", "DefaultDataPath", "", out, DATA_PATH_SIZE, ini);
  const size_t n = std::strlen(out);
  if (n > 0 && out[n - 1] != '\\') {
    if (n + 1 < static_cast<size_t>(DATA_PATH_SIZE)) {
      out[n] = '\\';
      out[n + 1] = 0;
    } else {
      out[0] = 0;  // no room for the backslash: a cut path would name another directory
    }
  }
}

int background_interval() {
  char ini[256];
  platform_ini(ini);
  return static_cast<int16_t>(GetPrivateProfileInt("openview", "backgroundinterval", 15, ini));
}

int queryobj_setting(const char* key, int default_value) {
  return static_cast<int16_t>(GetPrivateProfileInt("QueryObj", key, default_value, "QRX.INI"));
}

}  // namespace queryobj

using namespace queryobj;

// ---- COMMREQSTORAGE -------------------------------------------------------------------------------

COMMREQSTORAGE::COMMREQSTORAGE(char* db_name, char* path) {
  m_store.open(db_name, path, links().module_file ? links().module_file : "QUERYOBJ.DLL", OIDBOOKERROR);
}

COMMREQSTORAGE::~COMMREQSTORAGE() { m_store.close(); }

int COMMREQSTORAGE::DBCREATE(char* path, char* db_name) {
  return reqcache::create_database(links().module_file ? links().module_file : "QUERYOBJ.DLL", path, db_name);
}

int COMMREQSTORAGE::SAVEREQUEST(char* key, int req_len, void* req, int patch_len, void* patch, int xref_len,
                                void* xref) {
  if (req_len < 0 || patch_len < 0 || xref_len < 0) return 0;
  auto take = [](int len, const void* p) {
    const auto* b = static_cast<const BYTE*>(p);
    return len > 0 && b ? std::vector<BYTE>(b, b + len) : std::vector<BYTE>();
  };
  reqcache::Buffers b{take(req_len, req), take(patch_len, patch), take(xref_len, xref)};
  return m_store.save(key, b, true);
}

int COMMREQSTORAGE::LOADREQUEST(char* key, int16_t& req_len, void** req, int16_t& patch_len, void** patch,
                                int16_t& xref_len, void** xref) {
  void** outs[3] = {req, patch, xref};
  for (void** o : outs)
    if (o) *o = nullptr;
  reqcache::Buffers b;
  WORD lengths[3] = {};
  const int r = m_store.load(key, b, lengths);
  req_len = static_cast<int16_t>(lengths[0]);
  patch_len = static_cast<int16_t>(lengths[1]);
  xref_len = static_cast<int16_t>(lengths[2]);
  if (!r || !req || !patch || !xref) return 0;
  const std::vector<BYTE>* parts[3] = {&b.req, &b.patch, &b.xref};
  for (int i = 0; i < 3; ++i) {
    *outs[i] = std::malloc(parts[i]->empty() ? 1 : parts[i]->size());
    if (*outs[i] && !parts[i]->empty()) std::memcpy(*outs[i], parts[i]->data(), parts[i]->size());
  }
  if (!*req || !*patch || !*xref) {
    for (void** o : outs) {
      std::free(*o);
      *o = nullptr;
    }
    return 0;
  }
  return 1;
}

// ---- Exports --------------------------------------------------------------------------------------

extern "C" {

WIN_EXPORT void OIDBOOKERROR(int code, char* text) { reqcache::show_error(code, text, "Database Error"); }

WIN_EXPORT void STARTDATABASE(void) {
  try {
    TaskSlot* slot = own_slot();
    if (!slot) {
      for (auto& s : g_slots)
        if (!s.task) {
          slot = &s;
          break;
        }
      if (!slot) return;
      *slot = TaskSlot{};
      slot->task = current_task_id();
    }
    if (slot->started) return;
    slot->mib = new MIBACCESS("");
    char path[DATA_PATH_SIZE];
    data_path(path);
    if (path[0]) {
      slot->cache = new COMMREQSTORAGE(const_cast<char*>(reqcache::DATABASE_NAME), path);
    } else {
      MessageBox(0, "Invalid Database path", "Database Error", MB_OK);
    }
    slot->started = 1;
  } catch (...) {
  }
}

WIN_EXPORT void STOPDATABASE(void) {
  TaskSlot* slot = own_slot();
  if (!slot || !slot->started) return;
  delete slot->mib;
  delete slot->cache;
  *slot = TaskSlot{};
}

WIN_EXPORT void STARTDBASE(void) { STARTDATABASE(); }
WIN_EXPORT void STOPDBASE(void) { STOPDATABASE(); }

WIN_EXPORT MIBACCESS* GETMIBTHIS(void) {
  TaskSlot* slot = own_slot();
  return slot ? slot->mib : nullptr;
}

WIN_EXPORT COMMREQSTORAGE* GETREQVAULTTHIS(void) {
  TaskSlot* slot = own_slot();
  return slot ? slot->cache : nullptr;
}

}  // extern "C"

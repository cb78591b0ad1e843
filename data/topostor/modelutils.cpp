// The model database's utilities: making a new database from the dictionary resource TOPOSTOR
// carries, and the typed member walk every model class positions its cursors with.
#include <cstdio>
#include <cstring>
#include <vector>

#include "topostor.h"

namespace {

constexpr size_t FILE_TABLE = 22;
constexpr size_t FILE_ENTRY = 60;
constexpr size_t FILE_NAME_FIELD = 50;

// The dictionary with each file's stored name replaced by `name` and the stored extension; empty
// when a new name would not fit the entry with a terminator.
std::vector<BYTE> renamed(const BYTE* bytes, DWORD size, const char* name) {
  std::vector<BYTE> out(bytes, bytes + size);
  if (out.size() < FILE_TABLE) return {};
  const WORD files = static_cast<WORD>(out[8] | out[9] << 8);
  for (WORD i = 0; i < files; ++i) {
    BYTE* entry = out.data() + FILE_TABLE + FILE_ENTRY * i;
    if (entry + FILE_ENTRY > out.data() + out.size()) return {};
    char stored[FILE_NAME_FIELD + 1] = {};
    std::memcpy(stored, entry, FILE_NAME_FIELD);
    const char* dot = std::strchr(stored, '.');
    const size_t n = std::strlen(name), e = dot ? std::strlen(dot) : 0;
    if (n + e >= static_cast<size_t>(TOPOSTOR_FILE_NAME)) return {};
    std::memset(entry, 0, TOPOSTOR_FILE_NAME);
    std::memcpy(entry, name, n);
    std::memcpy(entry + n, dot ? dot : "", e);
  }
  return out;
}

// "dir\name.ext" (no backslash after an empty directory or one that ends in one); false when the
// path would not fit.
bool join(char (&out)[TOPOSTOR_PATH], const char* dir, const char* name, const char* ext) {
  const size_t n = std::strlen(dir);
  const char* sep = n && dir[n - 1] != '\\' ? "\\" : "";
  const int written = std::snprintf(out, sizeof out, "%s%s%s%s", dir, sep, name, ext);
  return written >= 0 && written < static_cast<int>(sizeof out);
}

}  // namespace

DB_MODELUTILS::DB_MODELUTILS(VISTADB* db) : m_db(db), m_status(0) {}

int DB_MODELUTILS::TOPOSTORCREATE(const char* directory, const char* name) {
  if (!m_db || !name || !*name) return 0;
  const char* dir = directory ? directory : "";
  char dbd[TOPOSTOR_PATH], dir_path[TOPOSTOR_PATH];
  if (!join(dbd, dir, name, ".DBD") || !join(dir_path, dir, "", "")) return 0;

  HINSTANCE module = GetModuleHandle("TOPOSTOR.DLL");
  HRSRC found = module ? FindResource(module, TOPOSTOR_DICTIONARY, MAKEINTRESOURCE(TOPOSTOR_DICTIONARY_TYPE)) : 0;
  HGLOBAL loaded = found ? LoadResource(module, found) : 0;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  std::vector<BYTE> dictionary;
  if (bytes) dictionary = renamed(static_cast<const BYTE*>(bytes), SizeofResource(module, found), name);
  if (loaded) FreeResource(loaded);
  if (dictionary.empty()) return 0;

  HFILE f = _lcreat(dbd, 0);
  if (f == HFILE_ERROR) return 0;
  const UINT wrote = _lwrite(f, dictionary.data(), static_cast<UINT>(dictionary.size()));
  _lclose(f);
  if (wrote != dictionary.size()) return 0;

  auto* task = new VISTATASK("x");
  task->SETPATHS(dir_path, dir_path);
  SHAREPATHALL(dir_path);
  SHAREPATH(dir_path, task->m_task_block);
  USERID("temp", task->m_task_block);
  int initialized = -1;
  if (VISTADB* db = task->GETDB(name)) {
    if (db->OPEN()) {
      initialized = db->INITIALIZE();
      db->CLOSE();
    }
    delete db;
  }
  delete task;
  return initialized == 0 ? 1 : 0;
}

DWORD DB_MODELUTILS::FINDTYPE(WHICHONE which, DWORD owner, DWORD cursor, int record_type, int set) {
  if (!m_db || !owner) return 0;
  VISTADB& db = *m_db;
  LONG o = static_cast<LONG>(owner), c = static_cast<LONG>(cursor);
  if (db.CRSET(&o) != 0 || db.ISOWNER(set) != 0 || db.SETOR(set) != 0) return 0;
  bool forward = true;
  int status;
  switch (which) {
    case WHICH_CURRENT:
      if (cursor) {
        status = db.CRSET(&c);
        // The scan begins at the cursor; the set has no current member, so a cursor of another
        // type makes the steps begin at the set's first member.
        if (status == 0) status = db.ISMEMBER(set);
        break;
      }
      [[fallthrough]];
    case WHICH_FIRST: status = db.FINDFM(set); break;
    case WHICH_LAST:
      status = db.FINDLM(set);
      forward = false;
      break;
    case WHICH_NEXT:
    case WHICH_PREVIOUS:
      forward = which == WHICH_NEXT;
      if (cursor) {
        status = db.CRSET(&c);
        if (status == 0) status = db.ISMEMBER(set);
        if (status == 0) status = db.SETMR(set);
        if (status == 0) status = forward ? db.FINDNM(set) : db.FINDPM(set);
      } else {
        status = forward ? db.FINDFM(set) : db.FINDLM(set);
      }
      break;
    default: return 0;
  }
  while (status == 0) {
    int type = 0;
    if (db.CRTYPE(&type) != 0) return 0;
    if (type == record_type) {
      LONG found = 0;
      return db.CRGET(&found) == 0 ? static_cast<DWORD>(found) : 0;
    }
    status = forward ? db.FINDNM(set) : db.FINDPM(set);
  }
  return 0;
}

DB_WORK::DB_WORK(VISTADB* db) : m_db(db), m_status(0), m_begun(0) {
  if (!m_db) return;
  m_status = static_cast<int16_t>(TXBEGIN(m_db->m_task_block, m_db->m_number));
  m_begun = m_status == 0;
}

DB_WORK::~DB_WORK() {
  if (m_begun) TXABORT(m_db->m_task_block, m_db->m_number);
}

int DB_WORK::KEEP() {
  if (!m_begun) return 0;
  m_begun = 0;
  m_status = static_cast<int16_t>(TXCOMMIT(m_db->m_task_block, m_db->m_number));
  return m_status == 0 ? 1 : 0;
}

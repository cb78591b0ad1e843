// The request cache's storage on the poll road's first step: STARTREQUEST saves a built request
// here and NEWREQUEST loads it back. One DATAHEAD per key owns, in set OWNERSEGMENT, the 59-byte
// pieces of the three buffers in the order they were written.
#include "reqcache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace reqcache {

namespace {

// The order is that of Head::lengths, MAX_LENGTHS and the parts arrays in save and load; one index
// i selects the same buffer in all of them, so they must change together.
constexpr int SEGMENT_TYPES[3] = {REQSEGMENT, PATCHSEGMENT, XREFSEGMENT};
constexpr size_t FILE_TABLE = 22;
constexpr size_t FILE_ENTRY = 60;
constexpr size_t FILE_NAME = 48;  // of the 50-byte name field, the part a new name may take

// The directory with a trailing backslash, bounded to the 128 characters the cache holds.
bool with_backslash(const char* path, char (&out)[PATH_SIZE]) {
  if (!path) return false;
  const size_t n = std::strlen(path);
  // An empty path stays empty, because a lone backslash would mean the root directory.
  const bool add = n > 0 && path[n - 1] != '\\';
  // Room is kept for the terminator: 127 characters fit if the last is a backslash, but not if one
  // has to be added.
  if (n + (add ? 1 : 0) >= PATH_SIZE) return false;
  std::memcpy(out, path, n);
  if (add) out[n] = '\\';
  out[n + (add ? 1 : 0)] = 0;
  return true;
}

bool key_fits(const char* key) { return key && std::strlen(key) < static_cast<size_t>(KEY_SIZE); }

}  // namespace

std::array<BYTE, HEAD_SIZE> encode_head(const Head& head) {
  std::array<BYTE, HEAD_SIZE> out{};
  std::memcpy(out.data(), head.key, KEY_SIZE);
  // Forcing the last key byte to 0 guarantees the terminator that decode_head looks for.
  out[KEY_SIZE - 1] = 0;
  for (int i = 0; i < 3; ++i) put_le16(out.data() + KEY_SIZE + 2 * i, head.lengths[i]);
  return out;
}

std::optional<Head> decode_head(std::span<const BYTE> bytes) {
  if (bytes.size() < static_cast<size_t>(HEAD_SIZE)) return std::nullopt;
  Head head{};
  // Without a terminator inside the field, the strcmp in load would run on into the lengths.
  if (!std::memchr(bytes.data(), 0, KEY_SIZE)) return std::nullopt;
  std::memcpy(head.key, bytes.data(), KEY_SIZE);
  for (int i = 0; i < 3; ++i) head.lengths[i] = le16(bytes.data() + KEY_SIZE + 2 * i);
  return head;
}

void show_error(int code, const char* text, const char* caption) {
  if (code == -35) return;
  char line[300];
  std::snprintf(line, sizeof line, "(%d) %s", code, text ? text : "");
  MessageBox(0, line, caption, MB_OK);
}

std::vector<BYTE> renamed_dictionary(std::span<const BYTE> resource, const char* db_name) {
  std::vector<BYTE> out(resource.begin(), resource.end());
  if (out.size() < FILE_TABLE || !db_name) return out;
  const WORD files = le16(out.data() + 8);
  for (WORD i = 0; i < files; ++i) {
    const size_t at = FILE_TABLE + FILE_ENTRY * i;
    // The file count comes from the resource itself, so an entry that would run past the end stops
    // the renaming.
    if (at + FILE_ENTRY > out.size()) break;
    BYTE* name = out.data() + at;
    // One byte more than the name field keeps the copy terminated even when all 50 bytes are used.
    char stored[51] = {};
    std::memcpy(stored, name, 50);
    const char* dot = std::strchr(stored, '.');
    char fresh[FILE_NAME + 1] = {};
    std::snprintf(fresh, sizeof fresh, "%s%s", db_name, dot ? dot : "");
    // Clearing first removes the tail of a longer old name. With db_name "CommRqDb", a stored
    // "old.d01" becomes "CommRqDb.d01".
    std::memset(name, 0, FILE_NAME);
    std::memcpy(name, fresh, std::strlen(fresh));
  }
  return out;
}

int create_database(const char* module_file, const char* path, const char* db_name) {
  if (!db_name || !*db_name) return 0;
  HINSTANCE module = LoadLibrary(module_file);
  // In Win16 a LoadLibrary result below 32 is an error code, not a handle, so there is nothing to
  // free.
  if (module < 32) return 0;
  int result = 0;
  std::vector<BYTE> dictionary;
  if (HRSRC found = FindResource(module, DICTIONARY_NAME, MAKEINTRESOURCE(DICTIONARY_TYPE))) {
    const DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    if (const void* bytes = loaded ? LockResource(loaded) : nullptr)
      dictionary = renamed_dictionary({static_cast<const BYTE*>(bytes), size}, db_name);
    // The dictionary is already a copy of its own, so the resource can go before the file is
    // written.
    if (loaded) FreeResource(loaded);
  }
  char dbd[PATH_SIZE + 64];
  const char* dir = path ? path : "";
  const size_t n = std::strlen(dir);
  std::snprintf(dbd, sizeof dbd, "%s%s%s.DBD", dir, n && dir[n - 1] != '\\' ? "\\" : "", db_name);
  if (!dictionary.empty()) {
    HFILE f = _lcreat(dbd, 0);
    if (f != HFILE_ERROR) {
      const UINT wrote = _lwrite(f, dictionary.data(), static_cast<UINT>(dictionary.size()));
      _lclose(f);
      // A short write, as on a full disk, leaves the result 0 and the database is not initialised
      // from a partial dictionary.
      if (wrote == dictionary.size()) {
        auto* task = new VISTATASK("x");
        USERID("temp", task->m_task_block);
        task->SETPATHS(path, path);
        SHAREPATHALL(path);
        SHAREPATH(path, task->m_task_block);
        if (VISTADB* db = task->GETDB(db_name)) {
          if (db->OPEN()) {
            result = db->INITIALIZE() == 0 ? 1 : 0;
            db->CLOSE();
          }
        }
        delete task;
      }
    }
  }
  FreeLibrary(module);
  return result;
}

bool Store::open(const char* db_name, const char* path, const char* module_file, VISTA_ERRORPROC error_proc) {
  char dir[PATH_SIZE];
  if (!with_backslash(path ? path : "", dir)) return false;
  // The pointer is overwritten here, so a store that is already open must be closed before it is
  // opened again.
  m_task = new VISTATASK("s");
  SETERROR(error_proc, m_task->m_task_block);
  m_task->SETPATHS(dir, dir);
  SHAREPATH(dir, m_task->m_task_block);
  SHAREPATHALL(dir);
  char user[16];
  std::snprintf(user, sizeof user, "%lu", static_cast<unsigned long>(GetTickCount()));
  USERID(user, m_task->m_task_block);
  m_db = m_task->GETDB(db_name);
  char dbd[PATH_SIZE + 64];
  std::snprintf(dbd, sizeof dbd, "%s%s.DBD", dir, db_name ? db_name : "");
  OFSTRUCT of{};
  // OF_EXIST only tests for the file. Creation needs the dictionary to be absent from the
  // directory; whether the store opens is decided by OPEN below.
  if (OpenFile(dbd, &of, OF_EXIST | OF_READ) == HFILE_ERROR) create_database(module_file, dir, db_name);
  if (m_db && m_db->OPEN()) {
    m_open = 1;
    return true;
  }
  // Dropping the task here leaves the pointers null and m_open 0, so save and load return 0 after
  // a failed open.
  close();
  return false;
}

// May be called repeatedly: a closed store has m_open 0 and a null task. The database is closed
// before the task that owns it is deleted.
void Store::close() {
  if (m_open && m_db) m_db->CLOSE();
  m_open = 0;
  delete m_task;  // deletes its databases
  m_task = nullptr;
  m_db = nullptr;
}

int Store::save(const char* key, const Buffers& buffers, bool reopen) {
  if (!m_open || !key_fits(key)) return 0;
  const std::vector<BYTE>* parts[3] = {&buffers.req, &buffers.patch, &buffers.xref};
  // All sizes are checked before the database is touched, so an oversized request leaves the
  // record already stored under the key intact.
  for (int i = 0; i < 3; ++i)
    if (parts[i]->size() > MAX_LENGTHS[i]) return 0;
  char name[KEY_SIZE] = {};
  std::memcpy(name, key, std::strlen(key));
  if (m_db->KEYFIND(FIELD_NAME, name) == 0) {
    LONG dba = 0;
    // The head's address is kept because walking its set moves the current record. The segments
    // are deleted first, then the head is made current again and deleted.
    m_db->CRGET(&dba);
    m_db->SETOR(OWNERSEGMENT);
    while (m_db->FINDNM(OWNERSEGMENT) == 0) m_db->DISDEL();
    m_db->CRSET(&dba);
    m_db->DISDEL();
  }
  Head head{};
  std::memcpy(head.key, name, KEY_SIZE);
  for (int i = 0; i < 3; ++i) head.lengths[i] = static_cast<WORD>(parts[i]->size());
  auto head_bytes = encode_head(head);
  if (m_db->FILLNEW(DATAHEAD, head_bytes.data()) != 0) return 0;
  // The new head becomes the set's owner, so the CONNECT calls below attach the segments to it.
  m_db->SETOR(OWNERSEGMENT);
  int result = 1;
  for (int i = 0; i < 3; ++i) {
    const std::vector<BYTE>& buffer = *parts[i];
    // A buffer of 150 bytes becomes segments of 59, 59 and 32 bytes, the last padded with zeros.
    // An empty buffer writes none.
    for (size_t at = 0; at < buffer.size(); at += PIECE) {
      BYTE segment[SEGMENT_SIZE] = {};
      std::memcpy(segment, buffer.data() + at, std::min<size_t>(PIECE, buffer.size() - at));
      if (m_db->FILLNEW(SEGMENT_TYPES[i], segment) != 0) {
        result = 0;
        break;
      }
      m_db->CONNECT(OWNERSEGMENT);
    }
  }
  if (result && reopen) {
    m_db->CLOSE();
    // If the reopening fails, later saves and loads return 0; this save still reports success,
    // since its records were written.
    if (!m_db->OPEN()) m_open = 0;
  }
  return result;
}

int Store::load(const char* key, Buffers& buffers, WORD (&lengths)[3]) {
  // Clearing the outputs first means the early returns below leave empty buffers.
  buffers = Buffers{};
  lengths[0] = lengths[1] = lengths[2] = 0;
  if (!m_open || !key_fits(key)) return 0;
  char name[KEY_SIZE] = {};
  std::memcpy(name, key, std::strlen(key));
  if (m_db->KEYFIND(FIELD_NAME, name) != 0) return 0;
  BYTE head_bytes[HEAD_SIZE + 2] = {};
  if (m_db->RECREAD(head_bytes) != 0) return 0;
  const auto head = decode_head(head_bytes);
  if (!head) return 0;
  std::vector<BYTE>* parts[3] = {&buffers.req, &buffers.patch, &buffers.xref};
  // The lengths are passed out before they are judged, so a caller can see them even when the load
  // is refused.
  for (int i = 0; i < 3; ++i) lengths[i] = head->lengths[i];
  // A record that names another key, or lengths no request can have, is not trusted.
  bool sound = std::strcmp(head->key, name) == 0;
  for (int i = 0; i < 3; ++i) sound = sound && head->lengths[i] <= MAX_LENGTHS[i];
  if (!sound) return 0;
  for (int i = 0; i < 3; ++i) parts[i]->reserve(head->lengths[i]);
  m_db->SETOR(OWNERSEGMENT);
  while (m_db->FINDNM(OWNERSEGMENT) == 0) {
    int type = 0;
    BYTE segment[SEGMENT_SIZE] = {};
    // A read error just ends the walk; the length check after the loop then finds any buffer left
    // short.
    if (m_db->CRTYPE(&type) != 0 || m_db->RECREAD(segment) != 0) break;
    for (int i = 0; i < 3; ++i) {
      if (type != SEGMENT_TYPES[i]) continue;
      const size_t room = head->lengths[i] - parts[i]->size();
      // The stored length decides how much of a segment counts. For 150 bytes the takes are 59, 59
      // and 32, which drops the padding, and a surplus segment adds 0.
      const size_t take = std::min<size_t>(PIECE, room);
      parts[i]->insert(parts[i]->end(), segment, segment + take);
    }
  }
  for (int i = 0; i < 3; ++i) {
    // One short buffer discards all three, because a request is usable only as a whole. lengths
    // keeps its values.
    if (parts[i]->size() != head->lengths[i]) {
      buffers = Buffers{};
      return 0;
    }
  }
  return 1;
}

}  // namespace reqcache

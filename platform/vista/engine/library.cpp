// Tasks, open databases and currency over the store; the rules the callers rely on: the find calls,
// KEYFIND, FILLNEW and CRSET make their record current, the find calls in a set also make it that
// set's current member, and a set keeps its place when its current member is disconnected or
// deleted, so that FINDNM then gives the next member.
#include "library.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "le_bytes.h"

namespace vista {

namespace {

// Carries out the database calls for tasks, each of which owns its open databases and a private
// set of places in them. A call takes the library lock, finds the task from the caller's block,
// picks a database, checks its arguments, lets the store do the work and then moves the places.
// The places are the current record, an owner and member for each set, one place for each key
// field and one record scan; address 0 means none. The mutex is not recursive, so code shared
// between calls sits in helpers that do not lock.
constexpr uint8_t TASK_MAGIC[4] = {'V', 'T', 'S', 'K'};
constexpr size_t MAX_PATH_TEXT = 260;

// A block holds the four magic bytes and then the task id in little-endian order. It carries an id
// and no pointer, so a closed task's block is found out by the map lookup; 0 stands for a block
// that was not opened.
uint32_t block_id(const void* block) {
  auto p = static_cast<const uint8_t*>(block);
  if (!p || std::memcmp(p, TASK_MAGIC, 4) != 0) return 0;
  return get_le32(p + 4);
}

// The colon counts too, so C:NAME splits into the drive C: and NAME, and join puts no backslash
// between them.
bool is_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return is_separator(dir.back()) ? dir + name : dir + "\\" + name;
}

bool ends_with_dbd(const std::string& s) {
  if (s.size() < 4) return false;
  std::string tail = s.substr(s.size() - 4);
  for (auto& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tail == ".DBD";
}

// Used for the data file's name, so that QJ3DB and qj3db lead to the same one.
std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Text arguments come from callers' buffers: bounded copy, nullopt when unterminated within limit.
std::optional<std::string> bounded_text(const char* s, size_t limit = MAX_PATH_TEXT) {
  // Null and overlong text both give nullopt, so callers look at the pointer again to choose
  // between S_NULLARG and S_BADPATH.
  if (!s) return std::nullopt;
  // The bound is inclusive: 260 characters with the terminator at index 260 pass, and 261
  // characters are refused.
  for (size_t i = 0; i <= limit; ++i)
    if (s[i] == 0) return std::string(s, i);
  return std::nullopt;
}

}  // namespace

// Gives the text that the error procedure receives after the call's name. A new status code needs
// a case here, or it is reported as unknown.
const char* status_text(int status) {
  switch (status) {
    case S_OKAY: return "success";
    case S_NOTFOUND: return "not found";
    case S_DUPLICATE: return "duplicate unique key";
    case S_BADDBN: return "no open database of that number";
    case S_BADTASK: return "task block not opened";
    case S_BADRECORD: return "invalid record type";
    case S_BADSET: return "invalid set";
    case S_BADFIELD: return "invalid field";
    case S_NOTKEY: return "field is not a key";
    case S_NOCURRENT: return "no current record";
    case S_NOOWNER: return "set has no current owner";
    case S_NOMEMBER: return "set has no current member";
    case S_BADADDRESS: return "invalid database address";
    case S_WRONGTYPE: return "record type not allowed here";
    case S_CONNECTED: return "record already connected to the set";
    case S_NULLARG: return "null argument";
    case S_BADMODE: return "open mode must be \"s\" or \"x\"";
    case S_TOOMANYDBS: return "too many open databases";
    case S_ALREADYOPEN: return "task already has a database open";
    case S_BADFILE: return "invalid file number";
    case S_BADPATH: return "invalid path or name";
    case S_LINKED: return "record still connected to a set";
    case S_TASKOPEN: return "task already open";
    case S_STALE: return "dictionary changed: database must be initialized";
    case S_NOTRANSACTION: return "no transaction begun";
    case S_UNSUPPORTED: return "function not supported";
    case S_NODICTIONARY: return "dictionary file cannot be read";
    case S_BADDICTIONARY: return "dictionary file is invalid";
    case S_DATAFILE: return "database file cannot be opened";
    case S_IO: return "database file read or write failed";
    case S_NOMEMORY: return "out of memory";
    case S_CORRUPT: return "database file is inconsistent";
    case S_FULL: return "database addresses exhausted";
    case S_LOCKED: return "database in use by another program";
    default: return "unknown status";
  }
}

// Holds the library lock for one call and reports a negative status to the task's error procedure
// after releasing it, so that the procedure may call the library or yield to other tasks.
class Library::Call {
 public:
  // Members are initialized in the order they are declared, so the lock is held before find_task
  // reads the task map. Keep m_lock declared first.
  Call(Library& lib, const char* name, void* block) : m_lock(lib.m_mutex), m_name(name), m_task(lib.find_task(block)) {}
  Task* task() const { return m_task; }
  Database& db() const { return *m_db; }
  // Selects the database for the call and must succeed before db() is used, since m_db is null
  // until then. CURRENT_DATABASE means the one opened last: with three open it becomes number 2.
  // With none open the result is S_BADDBN.
  int begin(int dbn) {
    if (!m_task) return S_BADTASK;
    auto& dbs = m_task->dbs;
    if (dbn == CURRENT_DATABASE && !dbs.empty()) dbn = static_cast<int>(dbs.size()) - 1;
    if (dbn < 0 || static_cast<size_t>(dbn) >= dbs.size()) return S_BADDBN;
    m_db = dbs[static_cast<size_t>(dbn)].get();
    return S_OKAY;
  }
  // Must come before the task is destroyed, because done reads the error procedure through m_task.
  void drop_task() { m_task = nullptr; }
  int done(int status) {
    // The procedure is copied while the lock is held; once it is released, another thread may
    // close the task. After this point nothing here touches the task again.
    ErrorProc proc = m_task ? m_task->error : nullptr;
    m_lock.unlock();
    if (status < 0 && proc) {
      char text[160];
      // A longer message is cut to fit the buffer and still terminated.
      std::snprintf(text, sizeof text, "%s: %s", m_name, status_text(status));
      proc(status, text);
    }
    return status;
  }

 private:
  std::unique_lock<std::mutex> m_lock;
  const char* m_name;
  Task* m_task;
  Database* m_db = nullptr;
};

// Removes a deleted record from the places that name it. A set that loses its owner loses its
// whole place, but one that loses only its member keeps owner and position, so stepping can go on
// from there. The scan and key places are not changed.
void Library::Database::forget(Dba dba) {
  if (current == dba) current = 0;
  for (auto& s : sets) {
    if (s.owner == dba) s = SetCurrency{};
    if (s.member == dba) s.member = 0;
  }
}

// Empties the places but keeps the sets vector at its size, because calls index it by set number
// without a further bounds check.
void Library::Database::reset() {
  current = 0;
  std::fill(sets.begin(), sets.end(), SetCurrency{});
  keys.clear();
  scan_type = 0;
  scan = 0;
}

// The one library shared by the whole process; C++ makes the first construction of a local static
// safe between threads.
Library& Library::instance() {
  static Library lib;
  return lib;
}

Library::Library() {
  // The default mapping only turns backslashes into slashes, so C:\DATA\X becomes C:/DATA/X; the
  // drive prefix stays in the name.
  m_resolver = [](const std::string& dos) -> std::optional<std::string> {
    std::string host = dos;
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
  };
}

Library::~Library() = default;

void Library::set_path_resolver(PathResolver resolver) {
  std::lock_guard<std::mutex> g(m_mutex);
  m_resolver = std::move(resolver);
}

// Runs with the library lock held during an open, so a resolver that calls back into the library
// would deadlock.
std::optional<std::string> Library::resolve(const std::string& dos) const { return m_resolver(dos); }

// Returns null for a null block, a block without the magic bytes, or an id no longer in the map;
// Call::begin turns that into S_BADTASK.
Library::Task* Library::find_task(const void* block) {
  uint32_t id = block_id(block);
  if (!id) return nullptr;
  auto it = m_tasks.find(id);
  return it == m_tasks.end() ? nullptr : it->second.get();
}

// ---- Tasks, paths, opening -------------------------------------------------------------------

int Library::opentask(void* block) {
  // No task exists yet, so the null block means that failures here are returned but reach no error
  // procedure.
  Call c(*this, "OPENTASK", nullptr);
  if (!block) return c.done(S_NULLARG);
  // Opening a live block again would overwrite its id and leave the first task with no way to be
  // closed.
  if (find_task(block)) return c.done(S_TASKOPEN);
  auto t = std::make_unique<Task>();
  t->id = m_next_id++;
  auto p = static_cast<uint8_t*>(block);
  // The caller's block must have room for TASK_BLOCK_SIZE bytes, as all of them are cleared before
  // the magic and id go in.
  std::memset(p, 0, TASK_BLOCK_SIZE);
  std::memcpy(p, TASK_MAGIC, 4);
  put_le32(p + 4, t->id);
  m_tasks.emplace(t->id, std::move(t));
  return c.done(S_OKAY);
}

// Ends the task and wipes its block, so that later calls with it fail with S_BADTASK.
int Library::closetask(void* block) {
  Call c(*this, "CLOSETASK", block);
  Task* t = c.task();
  if (!t) return c.done(S_BADTASK);
  c.drop_task();
  m_tasks.erase(t->id);  // closes its databases
  std::memset(block, 0, TASK_BLOCK_SIZE);
  return c.done(S_OKAY);
}

// Closes the databases but keeps the task with its paths, mode and error procedure, so FIRSTOPEN
// can be called again at once.
int Library::closeall(void* block) {
  Call c(*this, "CLOSEALL", block);
  if (!c.task()) return c.done(S_BADTASK);
  c.task()->dbs.clear();
  // The last key found belonged to a database that is now gone; KEYREAD must not follow it.
  c.task()->key_db = nullptr;
  return c.done(S_OKAY);
}

namespace {
// Leaves the old text in place when the new one is refused. An empty string is accepted and clears
// the setting.
int set_text(std::string& out, const char* in) {
  auto s = bounded_text(in);
  if (!s) return in ? S_BADPATH : S_NULLARG;
  out = *s;
  return S_OKAY;
}
}  // namespace

int Library::firstpath(const char* dir, void* block) {
  Call c(*this, "FIRSTPATH", block);
  if (!c.task()) return c.done(S_BADTASK);
  return c.done(set_text(c.task()->first_path, dir));
}

int Library::secondpath(const char* dir, void* block) {
  Call c(*this, "SECONDPATH", block);
  if (!c.task()) return c.done(S_BADTASK);
  return c.done(set_text(c.task()->second_path, dir));
}

int Library::sharepath(const char* dir, void* block) {
  Call c(*this, "SHAREPATH", block);
  if (!c.task()) return c.done(S_BADTASK);
  return c.done(set_text(c.task()->share_path, dir));
}

// The setting belongs to the library and not to a task, so no block is taken and no error
// procedure hears of a failure.
int Library::sharepathall(const char* dir) {
  Call c(*this, "SHAREPATHALL", nullptr);
  return c.done(set_text(m_share_all, dir));
}

int Library::userid(const char* id, void* block) {
  Call c(*this, "USERID", block);
  if (!c.task()) return c.done(S_BADTASK);
  return c.done(set_text(c.task()->user, id));
}

// The option value is ignored; only the task block is checked.
int Library::option(int, void* block) {
  Call c(*this, "OPTION", block);
  return c.done(c.task() ? S_OKAY : S_BADTASK);
}

// A null procedure turns reporting off, since Call::done tests for one before calling it.
int Library::seterror(ErrorProc proc, void* block) {
  Call c(*this, "SETERROR", block);
  if (!c.task()) return c.done(S_BADTASK);
  c.task()->error = proc;
  return c.done(S_OKAY);
}

int Library::no_op(void* block) {
  Call c(*this, "LOCK", block);
  return c.done(c.task() ? S_OKAY : S_BADTASK);
}

// The given name is what the error procedure sees, so one method can answer for several calls.
int Library::unsupported(const char* name, void* block) {
  Call c(*this, name, block);
  return c.done(c.task() ? S_UNSUPPORTED : S_BADTASK);
}

// Opens one database and appends it to the task, so its number is the count before the call.
// Expects the lock to be held. The task changes only in the last step; a failure earlier leaves it
// as it was.
int Library::open_database(Task& t, const char* name_arg, OpenMode mode) {
  auto name = bounded_text(name_arg);
  if (!name) return name_arg ? S_BADPATH : S_NULLARG;
  if (name->empty()) return S_BADPATH;
  if (t.dbs.size() >= MAX_DATABASES) return S_TOOMANYDBS;
  // A name with a directory is a full path and wins over the path settings.
  std::string base = *name, dict_dir = t.first_path, data_dir = t.second_path.empty() ? t.first_path : t.second_path;
  auto sep = std::find_if(name->rbegin(), name->rend(), is_separator);
  if (sep != name->rend()) {
    size_t at = static_cast<size_t>(name->rend() - sep);  // one past the separator
    base = name->substr(at);
    dict_dir = data_dir = name->substr(0, at);
  }
  // The extension is optional in the argument. With it removed, the example above opens QJ3DB.DBD
  // and qj3db.vdb in the same directory.
  if (ends_with_dbd(base)) base.resize(base.size() - 4);
  // Catches names that end in a separator or consist of the extension alone.
  if (base.empty()) return S_BADPATH;
  auto dbd = resolve(join(dict_dir, base + ".DBD"));
  auto data = resolve(join(data_dir, lower(base) + ".vdb"));
  if (!dbd || !data) return S_BADPATH;
  auto db = std::make_unique<Database>();
  if (int st = Store::open(*dbd, *data, mode, db->store); st) return st;
  // One place for each set of the dictionary, so that set number minus SET_BASE is a valid index
  // once the dictionary has accepted the number.
  db->sets.resize(db->store->dictionary().sets.size());
  t.dbs.push_back(std::move(db));
  return S_OKAY;
}

// Opens the first database of a task and fixes the mode INCROPEN uses for later ones. The mode
// must be a single letter in either case, so "sx" is refused.
int Library::firstopen(const char* name, const char* mode, void* block) {
  Call c(*this, "FIRSTOPEN", block);
  Task* t = c.task();
  if (!t) return c.done(S_BADTASK);
  if (!mode) return c.done(S_NULLARG);
  OpenMode m;
  if ((mode[0] == 's' || mode[0] == 'S') && mode[1] == 0) m = OpenMode::Shared;
  else if ((mode[0] == 'x' || mode[0] == 'X') && mode[1] == 0) m = OpenMode::Exclusive;
  else return c.done(S_BADMODE);
  if (!t->dbs.empty()) return c.done(S_ALREADYOPEN);
  int st = open_database(*t, name, m);
  // Stored only on success, so a failed open does not change the task's mode.
  if (st == S_OKAY) t->mode = m;
  return c.done(st);
}

int Library::incropen(const char* name, void* block) {
  Call c(*this, "INCROPEN", block);
  Task* t = c.task();
  if (!t) return c.done(S_BADTASK);
  return c.done(open_database(*t, name, t->mode));
}

// Closes one database. Those after it move down by one: when 0 of 0, 1 and 2 is closed, the old 1
// becomes 0, so callers must adjust the numbers they hold.
int Library::incrclose(void* block, int dbn) {
  Call c(*this, "INCRCLOSE", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  auto& dbs = c.task()->dbs;
  auto it = std::find_if(dbs.begin(), dbs.end(), [&](const auto& p) { return p.get() == &c.db(); });
  // Must happen before the erase, which destroys the database that key_db points to.
  if (c.task()->key_db == &c.db()) c.task()->key_db = nullptr;
  dbs.erase(it);
  return c.done(S_OKAY);
}

// The places are dropped whatever the store returns, whereas INITFILE drops them only when the
// file was cleared.
int Library::initialize(void* block, int dbn) {
  Call c(*this, "INITIALIZE", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  int st = c.db().store->initialize();
  c.db().reset();
  return c.done(st);
}

int Library::initfile(int file, void* block, int dbn) {
  Call c(*this, "INITFILE", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  // Checked before the cast to 16 bits, which would turn 65536 into file 0 and clear the wrong
  // one.
  if (file < 0 || file > 0xFFFF) return c.done(S_BADFILE);
  int st = c.db().store->clear_file(static_cast<uint16_t>(file));
  // Places in other files go too, as they are not sorted by file; the caller has to find its
  // records again.
  if (st == S_OKAY) c.db().reset();
  return c.done(st);
}

// ---- Records ---------------------------------------------------------------------------------

int Library::txbegin(void* block, int dbn) {
  Call c(*this, "TXBEGIN", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  return c.done(c.db().store->begin_work());
}

// Commit and abort use the same store call, and the flag says whether the work is kept. Neither
// touches the places, so they do not go back to where they were at TXBEGIN.
int Library::txcommit(void* block, int dbn) {
  Call c(*this, "TXCOMMIT", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  return c.done(c.db().store->end_work(true));
}

int Library::txabort(void* block, int dbn) {
  Call c(*this, "TXABORT", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  return c.done(c.db().store->end_work(false));
}

// Stores a new record from a buffer in the record's field layout and makes it current, so CONNECT
// can follow directly. It joins no set by itself.
int Library::fillnew(int type, const void* data, void* block, int dbn) {
  Call c(*this, "FILLNEW", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  const RecordType* rt = c.db().store->dictionary().record(type);
  if (!rt) return c.done(S_BADRECORD);
  if (!data) return c.done(S_NULLARG);
  Dba dba = 0;
  int st = c.db().store->create(*rt, static_cast<const uint8_t*>(data), dba);
  if (st == S_OKAY) c.db().current = dba;
  return c.done(st);
}

// Copies the whole data part of the current record, so the caller's buffer must hold that record
// type's full length: 72 bytes for COMMUNITY in the model plan. Use CRTYPE first when the type is
// not known.
int Library::recread(void* data, void* block, int dbn) {
  Call c(*this, "RECREAD", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  if (!data) return c.done(S_NULLARG);
  if (!c.db().current) return c.done(S_NOCURRENT);
  int type;
  std::vector<uint8_t> bytes;
  int st = c.db().store->read(c.db().current, type, bytes);
  if (st == S_OKAY) std::memcpy(data, bytes.data(), bytes.size());
  return c.done(st);
}

int Library::recwrite(const void* data, void* block, int dbn) {
  Call c(*this, "RECWRITE", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  if (!data) return c.done(S_NULLARG);
  if (!c.db().current) return c.done(S_NOCURRENT);
  return c.done(c.db().store->write(c.db().current, static_cast<const uint8_t*>(data)));
}

int Library::crread(int32_t field, void* value, void* block, int dbn) {
  Call c(*this, "CRREAD", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  const Field* f = c.db().store->dictionary().field(field);
  if (!f) return c.done(S_BADFIELD);
  if (!value) return c.done(S_NULLARG);
  if (!c.db().current) return c.done(S_NOCURRENT);
  int type;
  std::vector<uint8_t> bytes;
  if (int st = c.db().store->read(c.db().current, type, bytes); st) return c.done(st);
  // The field must belong to the current record's type. Field 2001 has record index 2, so it fits
  // a record of type 10002 and no other.
  if (type - RECORD_BASE != f->record_index) return c.done(S_WRONGTYPE);
  std::memcpy(value, bytes.data() + f->data_offset, f->length);
  return c.done(S_OKAY);
}

// Reads the whole record, replaces the bytes of one field and writes the record back, so a change
// to a key field takes the same path through the store as RECWRITE.
int Library::crwrite(int32_t field, const void* value, void* block, int dbn) {
  Call c(*this, "CRWRITE", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  const Field* f = c.db().store->dictionary().field(field);
  if (!f) return c.done(S_BADFIELD);
  if (!value) return c.done(S_NULLARG);
  if (!c.db().current) return c.done(S_NOCURRENT);
  int type;
  std::vector<uint8_t> bytes;
  if (int st = c.db().store->read(c.db().current, type, bytes); st) return c.done(st);
  if (type - RECORD_BASE != f->record_index) return c.done(S_WRONGTYPE);
  std::memcpy(bytes.data() + f->data_offset, value, f->length);
  return c.done(c.db().store->write(c.db().current, bytes.data()));
}

// Deletes the current record only when the store reports no set links for it; DISDEL omits that
// check.
int Library::d_delete(void* block, int dbn) {
  Call c(*this, "D_DELETE", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  if (!d.current) return c.done(S_NOCURRENT);
  int type;
  if (int st = d.store->type_of(d.current, type); st) return c.done(st);
  bool linked;
  if (int st = d.store->is_linked(d.current, type, linked); st) return c.done(st);
  if (linked) return c.done(S_LINKED);
  // Copied because forget sets current to 0, and the same address must still be compared with each
  // set.
  Dba gone = d.current;
  int st = d.store->erase(gone);
  if (st == S_OKAY) d.forget(gone);
  return c.done(st);
}

int Library::disdel(void* block, int dbn) {
  Call c(*this, "DISDEL", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  if (!d.current) return c.done(S_NOCURRENT);
  Dba gone = d.current;
  int st = d.store->erase(gone);
  if (st == S_OKAY) d.forget(gone);
  return c.done(st);
}

// Hands out the database address of the current record, which CRSET can take back later to return
// to it.
int Library::crget(int32_t* dba, void* block, int dbn) {
  Call c(*this, "CRGET", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  if (!dba) return c.done(S_NULLARG);
  if (!c.db().current) return c.done(S_NOCURRENT);
  *dba = c.db().current;
  return c.done(S_OKAY);
}

int Library::crset(const int32_t* dba, void* block, int dbn) {
  Call c(*this, "CRSET", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  if (!dba) return c.done(S_NULLARG);
  int type;
  // Looking up the type shows whether the address names a record before it becomes current. Set
  // and scan places stay where they were.
  int st = c.db().store->type_of(*dba, type);
  if (st == S_OKAY) c.db().current = *dba;
  return c.done(st);
}

int Library::crtype(int* type, void* block, int dbn) {
  Call c(*this, "CRTYPE", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  if (!type) return c.done(S_NULLARG);
  if (!c.db().current) return c.done(S_NOCURRENT);
  return c.done(c.db().store->type_of(c.db().current, *type));
}

namespace {
// Starts a scan at either end of one record type by stepping from address 0. When there is no such
// record, the earlier scan and current record stay.
int scan_first(Store& s, int type, bool forward, Dba& current, int& scan_type, Dba& scan) {
  if (!s.dictionary().record(type)) return S_BADRECORD;
  Dba dba;
  int st = s.step_record(type, 0, forward, dba);
  if (st == S_OKAY) current = scan = dba, scan_type = type;
  return st;
}
}  // namespace

int Library::recfrst(int type, void* block, int dbn) {
  Call c(*this, "RECFRST", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  return c.done(scan_first(*d.store, type, true, d.current, d.scan_type, d.scan));
}

int Library::reclast(int type, void* block, int dbn) {
  Call c(*this, "RECLAST", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  return c.done(scan_first(*d.store, type, false, d.current, d.scan_type, d.scan));
}

namespace {
// Without a scan place the current record serves as one.
int scan_step(Store& s, bool forward, Dba& current, int& scan_type, Dba& scan) {
  // Type numbers start at 10000, so 0 can mean that no scan has begun.
  if (!scan_type) {
    if (!current) return S_NOCURRENT;
    if (int st = s.type_of(current, scan_type); st) return st;
    scan = current;
  }
  // The step starts from the scan place and not from the current record, so a caller may visit
  // other records between two RECNEXT calls without losing its way.
  Dba dba;
  int st = s.step_record(scan_type, scan, forward, dba);
  if (st == S_OKAY) current = scan = dba;
  return st;
}
}  // namespace

int Library::recnext(void* block, int dbn) {
  Call c(*this, "RECNEXT", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  return c.done(scan_step(*d.store, true, d.current, d.scan_type, d.scan));
}

int Library::recprev(void* block, int dbn) {
  Call c(*this, "RECPREV", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  return c.done(scan_step(*d.store, false, d.current, d.scan_type, d.scan));
}

// Moves the scan to the current record, for going on from a record reached by key or set. The type
// argument must match that record.
int Library::recset(int type, void* block, int dbn) {
  Call c(*this, "RECSET", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  if (!d.store->dictionary().record(type)) return c.done(S_BADRECORD);
  if (!d.current) return c.done(S_NOCURRENT);
  int actual;
  if (int st = d.store->type_of(d.current, actual); st) return c.done(st);
  if (actual != type) return c.done(S_WRONGTYPE);
  d.scan_type = type;
  d.scan = d.current;
  return c.done(S_OKAY);
}

// ---- Keys ------------------------------------------------------------------------------------

namespace {
int key_field(const Store& s, int32_t number, const Field*& f) {
  f = s.dictionary().field(number);
  if (!f) return S_BADFIELD;
  return f->is_key() ? S_OKAY : S_NOTKEY;
}
}  // namespace

// Looks up an exact key value. On a hit the record becomes current; on a miss the current record
// stays, but the key place still moves.
int Library::keyfind(int32_t field, const void* key, void* block, int dbn) {
  Call c(*this, "KEYFIND", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  const Field* f;
  if (int st = key_field(*d.store, field, f); st) return c.done(st);
  if (!key) return c.done(S_NULLARG);
  // A text key may sit in a buffer shorter than the field: read it only up to its terminator.
  auto p = static_cast<const uint8_t*>(key);
  std::vector<uint8_t> value;
  // The text "public" in a 64-byte field gives a 6-byte value, and a value that fills the field
  // needs no terminator. The other kinds use the full field, so their buffer must be that long.
  if (f->compare == KeyCompare::Text) {
    size_t n = 0;
    while (n < f->length && p[n]) ++n;
    value.assign(p, p + n);
  } else {
    value = Store::key_value(*f, p);
  }
  Dba dba = 0;
  KeyPlace place;
  int st = d.store->key_find(*f, value, dba, place);
  // A miss is remembered too, so KEYNEXT and KEYPREV can go on from where the value would have
  // been.
  if (st == S_OKAY || st == S_NOTFOUND) d.keys[field] = std::move(place);
  if (st == S_OKAY) {
    d.current = dba;
    // KEYREAD takes no database number, so the task keeps which database, field and record the
    // last successful key call reached.
    c.task()->key_db = &d, c.task()->key_field = field, c.task()->key_dba = dba;
  }
  return c.done(st);
}

namespace {
enum class KeyMove { First, Last, Next, Prev };
}

// The four moves differ only in direction and starting place. Next and Prev without a stored place
// pass null and so act as First and Last. A failed step stores nothing: after KEYNEXT runs off the
// end, the place is still on the last key and KEYPREV gives the one before it. Each key field has
// its own place.
#define VISTA_KEY_MOVE(method, NAME, mv)                                               \
  int Library::method(int32_t field, void* block, int dbn) {                             \
    Call c(*this, NAME, block);                                                          \
    if (int st = c.begin(dbn); st) return c.done(st);                                    \
    Database& d = c.db();                                                                \
    const Field* f;                                                                      \
    if (int st = key_field(*d.store, field, f); st) return c.done(st);                   \
    bool forward = mv == KeyMove::First || mv == KeyMove::Next;                      \
    const KeyPlace* from = nullptr;                                                      \
    if (mv == KeyMove::Next || mv == KeyMove::Prev) {                                \
      auto it = d.keys.find(field);                                                      \
      if (it != d.keys.end()) from = &it->second;                                        \
    }                                                                                    \
    Dba dba = 0;                                                                         \
    KeyPlace place;                                                                      \
    int st = d.store->key_step(*f, from, forward, dba, place);                           \
    if (st == S_OKAY) {                                                                  \
      d.keys[field] = std::move(place);                                                  \
      d.current = dba;                                                                   \
      c.task()->key_db = &d, c.task()->key_field = field, c.task()->key_dba = dba;       \
    }                                                                                    \
    return c.done(st);                                                                   \
  }

VISTA_KEY_MOVE(keyfrst, "KEYFRST", KeyMove::First)
VISTA_KEY_MOVE(keylast, "KEYLAST", KeyMove::Last)
VISTA_KEY_MOVE(keynext, "KEYNEXT", KeyMove::Next)
VISTA_KEY_MOVE(keyprev, "KEYPREV", KeyMove::Prev)
#undef VISTA_KEY_MOVE

int Library::keyread(void* key, void* block) {
  Call c(*this, "KEYREAD", block);
  Task* t = c.task();
  if (!t) return c.done(S_BADTASK);
  if (!key) return c.done(S_NULLARG);
  // The pointer is only compared with the open databases, and is followed through the list entry
  // once it is found there.
  auto it = std::find_if(t->dbs.begin(), t->dbs.end(), [&](const auto& p) { return p.get() == t->key_db; });
  if (!t->key_db || it == t->dbs.end()) return c.done(S_NOCURRENT);
  Store& s = *(*it)->store;
  const Field* f = s.dictionary().field(t->key_field);
  int type;
  std::vector<uint8_t> bytes;
  if (int st = s.read(t->key_dba, type, bytes); st) return c.done(st);
  // The address may by now hold a record of another type, in which case the field's offset would
  // be meaningless.
  if (!f || type - RECORD_BASE != f->record_index) return c.done(S_CORRUPT);
  std::memcpy(key, bytes.data() + f->data_offset, f->length);
  return c.done(S_OKAY);
}

// ---- Sets ------------------------------------------------------------------------------------

namespace {
// The set and the type of the current record, checked for a set call that needs both.
int set_and_current(Store& s, int set, Dba current, const SetType*& st_out, int& type) {
  st_out = s.dictionary().set(set);
  if (!st_out) return S_BADSET;
  if (!current) return S_NOCURRENT;
  return s.type_of(current, type);
}
}  // namespace

// Makes the current record the owner of the set and clears member and position, so the next FINDNM
// starts at the first member and FINDPM at the last.
int Library::setor(int set, void* block, int dbn) {
  Call c(*this, "SETOR", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  const SetType* s;
  int type;
  if (int st = set_and_current(*d.store, set, d.current, s, type); st) return c.done(st);
  if (!d.store->dictionary().may_own(*s, type)) return c.done(S_WRONGTYPE);
  d.sets[static_cast<size_t>(set - SET_BASE)] = SetCurrency{d.current, 0, false, 0};
  return c.done(S_OKAY);
}

namespace {
// Makes dba the set's current member, and its owner the set's owner. S_NOTFOUND when not a member.
template <typename Cur>
int make_member(Store& s, const SetType& set, Dba dba, Cur& cur) {
  // The place is written only after all the checks, so a failure leaves the set's former owner and
  // member. The template lets this free function take the place without naming its type.
  int type;
  if (int st = s.type_of(dba, type); st) return st;
  if (!s.dictionary().may_belong(set, type)) return S_WRONGTYPE;
  Dba owner;
  int64_t pos;
  if (int st = s.owner_of(set, dba, owner, pos); st) return st;
  cur.owner = owner, cur.member = dba, cur.has_pos = true, cur.pos = pos;
  return S_OKAY;
}
}  // namespace

// Takes the current record as member and looks up its owner, so the set can be entered from below
// without SETOR.
int Library::setmr(int set, void* block, int dbn) {
  Call c(*this, "SETMR", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  const SetType* s = d.store->dictionary().set(set);
  if (!s) return c.done(S_BADSET);
  if (!d.current) return c.done(S_NOCURRENT);
  return c.done(make_member(*d.store, *s, d.current, d.sets[static_cast<size_t>(set - SET_BASE)]));
}

// Makes the set's owner the current record. The type lookup confirms that the address still names
// a record; the set's own place is not moved.
int Library::setro(int set, void* block, int dbn) {
  Call c(*this, "SETRO", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  if (!d.store->dictionary().set(set)) return c.done(S_BADSET);
  Dba owner = d.sets[static_cast<size_t>(set - SET_BASE)].owner;
  if (!owner) return c.done(S_NOOWNER);
  int type;
  int st = d.store->type_of(owner, type);
  if (st == S_OKAY) d.current = owner;
  return c.done(st);
}

int Library::setrm(int set, void* block, int dbn) {
  Call c(*this, "SETRM", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  if (!d.store->dictionary().set(set)) return c.done(S_BADSET);
  Dba member = d.sets[static_cast<size_t>(set - SET_BASE)].member;
  if (!member) return c.done(S_NOMEMBER);
  int type;
  int st = d.store->type_of(member, type);
  if (st == S_OKAY) d.current = member;
  return c.done(st);
}

namespace {
enum class Side { Owner, Member };
}

// Copies an owner or member of one set into the owner or member of another.
#define VISTA_SET_COPY(method, NAME, to_side, from_side)                                            \
  int Library::method(int to, int from, void* block, int dbn) {                                    \
    Call c(*this, NAME, block);                                                                    \
    if (int st = c.begin(dbn); st) return c.done(st);                                              \
    Database& d = c.db();                                                                          \
    const Dictionary& dict = d.store->dictionary();                                                \
    const SetType* ts = dict.set(to);                                                              \
    if (!ts || !dict.set(from)) return c.done(S_BADSET);                                           \
    SetCurrency& src = d.sets[static_cast<size_t>(from - SET_BASE)];                               \
    Dba dba = from_side == Side::Owner ? src.owner : src.member;                                   \
    if (!dba) return c.done(from_side == Side::Owner ? S_NOOWNER : S_NOMEMBER);                    \
    SetCurrency& dst = d.sets[static_cast<size_t>(to - SET_BASE)];                                 \
    if (to_side == Side::Member) return c.done(make_member(*d.store, *ts, dba, dst));              \
    int type;                                                                                      \
    if (int st = d.store->type_of(dba, type); st) return c.done(st);                               \
    if (!dict.may_own(*ts, type)) return c.done(S_WRONGTYPE);                                      \
    dst = SetCurrency{dba, 0, false, 0};                                                           \
    return c.done(S_OKAY);                                                                         \
  }

// The first letter after SET names what is written in the first set, the second what is read from
// the other. With a connection as member of OBJECTSOF, setom(20004, 20000) makes it the owner of
// CONNECTIONOF, ready for FINDFM one level down. The current record does not change.
VISTA_SET_COPY(setoo, "SETOO", Side::Owner, Side::Owner)
VISTA_SET_COPY(setom, "SETOM", Side::Owner, Side::Member)
VISTA_SET_COPY(setmo, "SETMO", Side::Member, Side::Owner)
VISTA_SET_COPY(setmm, "SETMM", Side::Member, Side::Member)
#undef VISTA_SET_COPY

int Library::csoget(int set, int32_t* dba, void* block, int dbn) {
  Call c(*this, "CSOGET", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  if (!c.db().store->dictionary().set(set)) return c.done(S_BADSET);
  if (!dba) return c.done(S_NULLARG);
  Dba owner = c.db().sets[static_cast<size_t>(set - SET_BASE)].owner;
  if (!owner) return c.done(S_NOOWNER);
  *dba = owner;
  return c.done(S_OKAY);
}

// Does what SETOR does, but from a given address, so the current record is neither needed nor
// changed.
int Library::csoset(int set, const int32_t* dba, void* block, int dbn) {
  Call c(*this, "CSOSET", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  const SetType* s = d.store->dictionary().set(set);
  if (!s) return c.done(S_BADSET);
  if (!dba) return c.done(S_NULLARG);
  int type;
  if (int st = d.store->type_of(*dba, type); st) return c.done(st);
  if (!d.store->dictionary().may_own(*s, type)) return c.done(S_WRONGTYPE);
  d.sets[static_cast<size_t>(set - SET_BASE)] = SetCurrency{*dba, 0, false, 0};
  return c.done(S_OKAY);
}

int Library::csmget(int set, int32_t* dba, void* block, int dbn) {
  Call c(*this, "CSMGET", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  if (!c.db().store->dictionary().set(set)) return c.done(S_BADSET);
  if (!dba) return c.done(S_NULLARG);
  Dba member = c.db().sets[static_cast<size_t>(set - SET_BASE)].member;
  if (!member) return c.done(S_NOMEMBER);
  *dba = member;
  return c.done(S_OKAY);
}

// Finding the member also sets the owner it is connected to, replacing one set earlier.
int Library::csmset(int set, const int32_t* dba, void* block, int dbn) {
  Call c(*this, "CSMSET", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  const SetType* s = d.store->dictionary().set(set);
  if (!s) return c.done(S_BADSET);
  if (!dba) return c.done(S_NULLARG);
  return c.done(make_member(*d.store, *s, *dba, d.sets[static_cast<size_t>(set - SET_BASE)]));
}

// Joins the current record to the set's current owner, so an owner must have been chosen first.
// The new member does not become the set's current member; SETMR does that.
int Library::connect(int set, void* block, int dbn) {
  Call c(*this, "CONNECT", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  const SetType* s = d.store->dictionary().set(set);
  if (!s) return c.done(S_BADSET);
  if (!d.current) return c.done(S_NOCURRENT);
  Dba owner = d.sets[static_cast<size_t>(set - SET_BASE)].owner;
  if (!owner) return c.done(S_NOOWNER);
  return c.done(d.store->connect(*s, owner, d.current));
}

// Takes the current record out of the set; it stays in the database and stays current. If it was B
// of the members A, B and C, the kept position lets FINDNM give C next.
int Library::discon(int set, void* block, int dbn) {
  Call c(*this, "DISCON", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  const SetType* s;
  int type;
  if (int st = set_and_current(*d.store, set, d.current, s, type); st) return c.done(st);
  if (!d.store->dictionary().may_belong(*s, type)) return c.done(S_WRONGTYPE);
  int st = d.store->disconnect(*s, d.current);
  SetCurrency& cur = d.sets[static_cast<size_t>(set - SET_BASE)];
  if (st == S_OKAY && cur.member == d.current) cur.member = 0;  // the place stays for FINDNM
  return c.done(st);
}

// Climbs from the current record to its owner. In a set whose owner and member share a type, such
// as CONTAINEROF, repeated calls go up the tree until the record has no owner.
int Library::findco(int set, void* block, int dbn) {
  Call c(*this, "FINDCO", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  const SetType* s = d.store->dictionary().set(set);
  if (!s) return c.done(S_BADSET);
  if (!d.current) return c.done(S_NOCURRENT);
  SetCurrency& cur = d.sets[static_cast<size_t>(set - SET_BASE)];
  int st = make_member(*d.store, *s, d.current, cur);
  if (st == S_OKAY) d.current = cur.owner;
  return c.done(st);
}

namespace {
enum class MemberMove { First, Last, Next, Prev };
}

// Moves through the members of the current owner. The stored position is the starting point, not
// the member, so stepping works after that member was disconnected. With no position Next and Prev
// act as First and Last, and a failed step leaves set and current record alone, so a loop can end
// on it and still use the last member.
#define VISTA_MEMBER_MOVE(method, NAME, mv)                                                 \
  int Library::method(int set, void* block, int dbn) {                                        \
    Call c(*this, NAME, block);                                                               \
    if (int st = c.begin(dbn); st) return c.done(st);                                         \
    Database& d = c.db();                                                                     \
    const SetType* s = d.store->dictionary().set(set);                                        \
    if (!s) return c.done(S_BADSET);                                                          \
    SetCurrency& cur = d.sets[static_cast<size_t>(set - SET_BASE)];                           \
    if (!cur.owner) return c.done(S_NOOWNER);                                                 \
    bool forward = mv == MemberMove::First || mv == MemberMove::Next;                     \
    bool from_place = (mv == MemberMove::Next || mv == MemberMove::Prev) && cur.has_pos;  \
    Dba member;                                                                               \
    int64_t pos;                                                                              \
    int st = d.store->step_member(*s, cur.owner, from_place ? &cur.pos : nullptr, forward,    \
                                  member, pos);                                               \
    if (st == S_OKAY) {                                                                       \
      cur.member = member, cur.has_pos = true, cur.pos = pos;                                 \
      d.current = member;                                                                     \
    }                                                                                         \
    return c.done(st);                                                                        \
  }

VISTA_MEMBER_MOVE(findfm, "FINDFM", MemberMove::First)
VISTA_MEMBER_MOVE(findlm, "FINDLM", MemberMove::Last)
VISTA_MEMBER_MOVE(findnm, "FINDNM", MemberMove::Next)
VISTA_MEMBER_MOVE(findpm, "FINDPM", MemberMove::Prev)
#undef VISTA_MEMBER_MOVE

int Library::isowner(int set, void* block, int dbn) {
  Call c(*this, "ISOWNER", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  const SetType* s;
  int type;
  if (int st = set_and_current(*d.store, set, d.current, s, type); st) return c.done(st);
  return c.done(d.store->dictionary().may_own(*s, type) ? S_OKAY : S_NOTFOUND);
}

// Unlike ISOWNER this needs a real link: the type must be allowed and the store must find an
// owner. Owner and position are discarded, so the set's place does not move.
int Library::ismember(int set, void* block, int dbn) {
  Call c(*this, "ISMEMBER", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  const SetType* s;
  int type;
  if (int st = set_and_current(*d.store, set, d.current, s, type); st) return c.done(st);
  if (!d.store->dictionary().may_belong(*s, type)) return c.done(S_NOTFOUND);
  Dba owner;
  int64_t pos;
  return c.done(d.store->owner_of(*s, d.current, owner, pos));
}

// Counts the members of the set's current owner, whichever record is current, and moves no place.
int Library::members(int set, int32_t* count, void* block, int dbn) {
  Call c(*this, "MEMBERS", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  const SetType* s = d.store->dictionary().set(set);
  if (!s) return c.done(S_BADSET);
  if (!count) return c.done(S_NULLARG);
  Dba owner = d.sets[static_cast<size_t>(set - SET_BASE)].owner;
  if (!owner) return c.done(S_NOOWNER);
  return c.done(d.store->count_members(*s, owner, *count));
}

// Tells which record type the current member has without making it current, which helps in sets
// with mixed members such as CONTAINEROF.
int Library::cmtype(int set, int* type, void* block, int dbn) {
  Call c(*this, "CMTYPE", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  if (!d.store->dictionary().set(set)) return c.done(S_BADSET);
  if (!type) return c.done(S_NULLARG);
  Dba member = d.sets[static_cast<size_t>(set - SET_BASE)].member;
  if (!member) return c.done(S_NOMEMBER);
  return c.done(d.store->type_of(member, *type));
}

int Library::cotype(int set, int* type, void* block, int dbn) {
  Call c(*this, "COTYPE", block);
  if (int st = c.begin(dbn); st) return c.done(st);
  Database& d = c.db();
  if (!d.store->dictionary().set(set)) return c.done(S_BADSET);
  if (!type) return c.done(S_NULLARG);
  Dba owner = d.sets[static_cast<size_t>(set - SET_BASE)].owner;
  if (!owner) return c.done(S_NOOWNER);
  return c.done(d.store->type_of(owner, *type));
}

}  // namespace vista

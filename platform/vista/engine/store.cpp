// SQLite side of a database: the schema, the prepared statements and the record, key and set
// operations. Addresses come from an AUTOINCREMENT rowid, so a deleted address is never given out
// again; one key table holds every key, ordered by value and then by insertion.
#include "store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "le_bytes.h"
#include "vista/vista_status.h"

namespace vista {

namespace {

// A dictionary of exactly 1048576 bytes is still accepted; one byte more makes load_dictionary
// answer S_BADDICTIONARY.
constexpr size_t MAX_DICTIONARY_SIZE = 1 << 20;
// How long a call waits for another program that holds the files (making them, or writing) before it
// answers S_LOCKED: far longer than any transaction takes, also on a loaded machine. SUITE_DB_WAIT_MS
// sets another bound (tests of a program that meets a held database).
constexpr auto BUSY_BOUND = std::chrono::seconds(60);

// The whole text must be a non-negative decimal number: "250" gives 250 ms and "0" gives up at the
// first check, while an empty text, "5s" or "-1" falls back to BUSY_BOUND.
std::chrono::steady_clock::duration busy_bound() {
  const char* text = std::getenv("SUITE_DB_WAIT_MS");
  char* end = nullptr;
  const long ms = text ? std::strtol(text, &end, 10) : -1;
  if (!text || end == text || *end || ms < 0) return BUSY_BOUND;
  return std::chrono::milliseconds(ms);
}
// Between two tries for the lock. SQLite's own wait sleeps up to 100 ms between tries, and a program
// that commits back to back takes the lock again in the moment between two of them each time.
constexpr auto BUSY_RETRY = std::chrono::microseconds(500);

// Every statement is IF NOT EXISTS, so setup can run the text again on a file that already has the
// tables. The partial index key_unique compares only rows with uniq = 1, so other fields may hold
// equal values. The primary key of member gives a record at most one owner in each set, though it
// may belong to several sets.
const char* const SCHEMA =
    "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY, value BLOB);"
    "CREATE TABLE IF NOT EXISTS record(dba INTEGER PRIMARY KEY AUTOINCREMENT, type INTEGER NOT NULL,"
    " data BLOB NOT NULL);"
    "CREATE INDEX IF NOT EXISTS record_by_type ON record(type);"
    "CREATE TABLE IF NOT EXISTS keyentry(id INTEGER PRIMARY KEY, field INTEGER NOT NULL, value BLOB NOT NULL,"
    " dba INTEGER NOT NULL, uniq INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS key_order ON keyentry(field, value, id);"
    "CREATE UNIQUE INDEX IF NOT EXISTS key_unique ON keyentry(field, value) WHERE uniq = 1;"
    "CREATE TABLE IF NOT EXISTS member(set_no INTEGER NOT NULL, member INTEGER NOT NULL, owner INTEGER NOT NULL,"
    " pos INTEGER NOT NULL, PRIMARY KEY(set_no, member)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS member_order ON member(set_no, owner, pos);";

}  // namespace

// Each value is both the index of its text in STMT_SQL and the index of its prepared statement in
// m_stmts. A new statement needs its name and its text at the same position in both lists, before
// STMT_COUNT.
enum Store::StmtId : int {
  BEGIN,
  COMMIT,
  ROLLBACK,
  INSERT_RECORD,
  SELECT_RECORD,
  SELECT_TYPE,
  UPDATE_RECORD,
  DELETE_RECORD,
  NEXT_RECORD,
  PREV_RECORD,
  INSERT_KEY,
  DELETE_KEY,
  FIND_KEY,
  NEXT_KEY,
  PREV_KEY,
  FIRST_KEY,
  LAST_KEY,
  OWNER_OF,
  MAX_POS,
  INSERT_MEMBER,
  DELETE_MEMBER,
  DELETE_MEMBERS_OF,
  NEXT_MEMBER,
  PREV_MEMBER,
  COUNT_MEMBERS,
  HAS_MEMBERS,
  STMT_COUNT
};

namespace {

// The order must match StmtId; the static_assert in stmt() checks the count, not the order. BEGIN
// IMMEDIATE takes the write lock at once, so what a call reads inside its transaction cannot be
// changed by another program before it writes. The row comparisons on (value, id) walk duplicates
// one at a time: after value A with id 4 comes A with id 9, and only then value B.
const char* const STMT_SQL[] = {
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "INSERT INTO record(type, data) VALUES(?1, ?2)",
    "SELECT type, data FROM record WHERE dba = ?1",
    "SELECT type FROM record WHERE dba = ?1",
    "UPDATE record SET data = ?2 WHERE dba = ?1",
    "DELETE FROM record WHERE dba = ?1",
    "SELECT dba FROM record WHERE type = ?1 AND dba > ?2 ORDER BY dba LIMIT 1",
    "SELECT dba FROM record WHERE type = ?1 AND dba < ?2 ORDER BY dba DESC LIMIT 1",
    "INSERT INTO keyentry(field, value, dba, uniq) VALUES(?1, ?2, ?3, ?4)",
    "DELETE FROM keyentry WHERE field = ?1 AND value = ?2 AND dba = ?3",
    "SELECT id, dba FROM keyentry WHERE field = ?1 AND value = ?2 ORDER BY id LIMIT 1",
    "SELECT id, dba, value FROM keyentry WHERE field = ?1 AND (value, id) > (?2, ?3) ORDER BY value, id LIMIT 1",
    ("SELECT id, dba, value FROM keyentry WHERE field = ?1 AND (value, id) < (?2, ?3) ORDER BY value DESC, id DESC"
     " LIMIT 1"),
    "SELECT id, dba, value FROM keyentry WHERE field = ?1 ORDER BY value, id LIMIT 1",
    "SELECT id, dba, value FROM keyentry WHERE field = ?1 ORDER BY value DESC, id DESC LIMIT 1",
    "SELECT owner, pos FROM member WHERE set_no = ?1 AND member = ?2",
    "SELECT COALESCE(MAX(pos), 0) FROM member WHERE set_no = ?1 AND owner = ?2",
    "INSERT INTO member(set_no, member, owner, pos) VALUES(?1, ?2, ?3, ?4)",
    "DELETE FROM member WHERE set_no = ?1 AND member = ?2",
    "DELETE FROM member WHERE set_no = ?1 AND owner = ?2",
    "SELECT member, pos FROM member WHERE set_no = ?1 AND owner = ?2 AND pos > ?3 ORDER BY pos LIMIT 1",
    "SELECT member, pos FROM member WHERE set_no = ?1 AND owner = ?2 AND pos < ?3 ORDER BY pos DESC LIMIT 1",
    "SELECT COUNT(*) FROM member WHERE set_no = ?1 AND owner = ?2",
    "SELECT 1 FROM member WHERE set_no = ?1 AND owner = ?2 LIMIT 1",
};

}  // namespace

// Binds, steps and resets one cached statement; the reset happens however the scope is left.
class Store::Stmt {
 public:
  // All uses of one id share a single sqlite3_stmt, so two Stmt objects with the same id must not
  // be alive at once on a store. ok() is false when preparing failed and has to be asked before
  // bind or step.
  Stmt(Store& store, StmtId id) : m_s(store.stmt(id)) {}
  // The reset ends a SELECT that stopped on its first row, which would otherwise stay active and
  // keep its read open. Clearing the bindings keeps one call's values from reaching the next use.
  ~Stmt() {
    if (m_s) {
      sqlite3_reset(m_s);
      sqlite3_clear_bindings(m_s);
    }
  }
  bool ok() const { return m_s != nullptr; }
  Stmt& bind(int i, int64_t v) {
    sqlite3_bind_int64(m_s, i, v);
    return *this;
  }
  Stmt& bind(int i, const std::vector<uint8_t>& v) { return bind(i, v.data(), v.size()); }
  Stmt& bind(int i, const uint8_t* p, size_t n) {
    // A zero-length blob must still bind as a blob, not NULL, so that it compares as a value.
    static const uint8_t empty = 0;
    // SQLITE_TRANSIENT makes SQLite copy the bytes now. Callers depend on it: they pass
    // temporaries such as the result of key_value, which are gone before step() runs.
    sqlite3_bind_blob(m_s, i, n ? p : &empty, static_cast<int>(n), SQLITE_TRANSIENT);
    return *this;
  }
  int step() { return sqlite3_step(m_s); }
  int64_t i64(int col) { return sqlite3_column_int64(m_s, col); }
  // SQLite returns a null pointer for a zero-length blob, which becomes an empty vector here.
  std::vector<uint8_t> blob(int col) {
    auto p = static_cast<const uint8_t*>(sqlite3_column_blob(m_s, col));
    int n = sqlite3_column_bytes(m_s, col);
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>{};
  }

 private:
  sqlite3_stmt* m_s;
};

// One call's change: BEGIN IMMEDIATE on construction, ROLLBACK unless commit() succeeded. Inside a
// caller's unit of work it is a savepoint instead, so that a failed call still changes nothing while
// the work goes on.
class Transaction {
 public:
  // Callers check status() before doing anything else. Outside a unit of work a second Transaction
  // on the same store would fail, since BEGIN does not nest, so the methods that open one do not
  // call each other.
  explicit Transaction(Store& s) : m_store(s), m_nested(s.m_work_depth > 0) {
    if (m_nested) {
      m_status = s.exec("SAVEPOINT call");
    } else {
      Store::Stmt b(s, Store::BEGIN);
      m_status = b.ok() ? (b.step() == SQLITE_DONE ? S_OKAY : s.fail(sqlite3_errcode(s.m_db))) : S_NOMEMORY;
    }
    // After a failed start there is nothing to undo, and the destructor must not roll back.
    m_open = m_status == S_OKAY;
  }
  // Runs on every early return of a method that declared a Transaction. Statements declared after
  // it are destroyed first, so they are already reset when the rollback starts.
  ~Transaction() {
    if (!m_open) return;
    if (m_nested) {
      // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack; the RELEASE
      // takes it off.
      m_store.exec("ROLLBACK TO call; RELEASE call");
      return;
    }
    Store::Stmt r(m_store, Store::ROLLBACK);
    if (r.ok()) r.step();
  }
  int status() const { return m_status; }
  // On failure m_open stays true, so the destructor still rolls back. A caller should therefore
  // hand out results only after this returned S_OKAY.
  int commit() {
    if (m_nested) {
      if (int st = m_store.exec("RELEASE call"); st) return st;
      m_open = false;
      return S_OKAY;
    }
    Store::Stmt c(m_store, Store::COMMIT);
    if (!c.ok()) return S_NOMEMORY;
    int rc = c.step();
    if (rc != SQLITE_DONE) return m_store.fail(rc);
    m_open = false;
    return S_OKAY;
  }

 private:
  Store& m_store;
  bool m_nested;
  int m_status;
  bool m_open = false;
};

// Counts the stores of this process that have a unit of work open, not the nesting levels: a store
// three levels deep adds 1. on_busy compares it with the store's own share.
std::atomic<int> Store::s_open_work{0};

// The outermost level is a real transaction and deeper ones are savepoints named after their
// depth: three calls in a row run BEGIN IMMEDIATE, SAVEPOINT work1 and SAVEPOINT work2. The depth
// grows only when the statement succeeded, so a failed call needs no end_work.
int Store::begin_work() {
  if (m_stale) return S_STALE;
  const std::string savepoint = "SAVEPOINT work" + std::to_string(m_work_depth);
  if (int st = exec(m_work_depth == 0 ? "BEGIN IMMEDIATE" : savepoint.c_str()); st) return st;
  if (m_work_depth++ == 0) ++s_open_work;
  return S_OKAY;
}

// Ends the innermost level only. With depth 3 it works on work2 and leaves depth 2; kept changes
// then belong to the enclosing level and last only if the outermost level commits. Without an open
// level it answers S_NOTRANSACTION.
int Store::end_work(bool keep) {
  if (m_work_depth == 0) return S_NOTRANSACTION;
  const int depth = m_work_depth - 1;
  int st;
  if (depth > 0) {
    const std::string name = "work" + std::to_string(depth);
    st = exec((keep ? "RELEASE " + name : "ROLLBACK TO " + name + "; RELEASE " + name).c_str());
  } else {
    // A failed COMMIT can leave the transaction open, for instance when SQLite answers busy.
    // Autocommit is off exactly while one is open, which is what the next check asks.
    st = exec(keep ? "COMMIT" : "ROLLBACK");
    // A commit that failed leaves nothing half done: the work is rolled back.
    if (st && keep && !sqlite3_get_autocommit(m_db)) exec("ROLLBACK");
  }
  m_work_depth = depth;
  if (depth == 0) --s_open_work;
  return st;
}

// Reads the whole file, then parses it. The output is assigned only on success, and why may be
// null when the caller does not want the parser's message.
int load_dictionary(const std::string& dbd_path, Dictionary& out, std::string* why) {
  int fd = ::open(dbd_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return S_NODICTIONARY;
  std::vector<uint8_t> bytes;
  uint8_t buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0 && bytes.size() <= MAX_DICTIONARY_SIZE) bytes.insert(bytes.end(), buf, buf + n);
  ::close(fd);
  // A read error ends the loop like the end of the file does; only the sign of n tells them apart.
  if (n < 0) return S_NODICTIONARY;
  if (bytes.size() > MAX_DICTIONARY_SIZE) return S_BADDICTIONARY;
  auto parsed = parse_dictionary(bytes);
  if (!parsed.dictionary) {
    if (why) *why = parsed.error;
    return S_BADDICTIONARY;
  }
  out = std::move(*parsed.dictionary);
  return S_OKAY;
}

// The order is lock, dictionary, database, setup. Everything hangs on the local Store, so each
// early return closes what was opened so far through the destructor, and out is set only for a
// store that is ready. A store with m_stale set also counts as success, so that initialize() can
// be called on it.
int Store::open(const std::string& dbd_path, const std::string& data_path, OpenMode mode,
                std::unique_ptr<Store>& out) {
  std::unique_ptr<Store> s(new Store());
  s->m_lock_fd = ::open(dbd_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (s->m_lock_fd < 0) return S_NODICTIONARY;
  // The flock on the dictionary file carries the open mode: shared openers coexist, an exclusive
  // one excludes all others, and LOCK_NB answers at once instead of waiting. The lock belongs to
  // this descriptor, so load_dictionary opening and closing the same file does not release it, and
  // a second open in the same process conflicts like one from another program.
  if (::flock(s->m_lock_fd, (mode == OpenMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
    return errno == EWOULDBLOCK ? S_LOCKED : S_IO;
  if (int st = load_dictionary(dbd_path, s->m_dict); st != S_OKAY) return st;
  s->m_signature = s->m_dict.layout_signature();
  if (sqlite3_open_v2(data_path.c_str(), &s->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK)
    return S_DATAFILE;
  if (int st = s->setup(mode); st != S_OKAY) return st;
  out = std::move(s);
  return S_OKAY;
}

Store::~Store() {
  // Work not ended is dropped with the connection.
  if (m_work_depth > 0) --s_open_work;
  // Statements go before the connection, because sqlite3_close refuses to close while any is
  // unfinalized. The lock goes last, so that no other opener gets in while the connection still
  // exists.
  for (auto* st : m_stmts)
    if (st) sqlite3_finalize(st);
  if (m_db) sqlite3_close(m_db);
  if (m_lock_fd >= 0) ::close(m_lock_fd);  // releases the flock
}

// Runs several statements separated by semicolons and stops at the first that fails, so a
// multi-statement text needs a surrounding transaction to be all or nothing.
int Store::exec(const char* sql) {
  int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? S_OKAY : fail(rc);
}

// The low byte of an extended SQLite code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, is 2 *
// 256 + 5 and becomes SQLITE_BUSY, 5. Codes without a case of their own become S_IO.
int Store::fail(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return S_LOCKED;
    case SQLITE_NOMEM:
      return S_NOMEMORY;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return S_CORRUPT;
    case SQLITE_CANTOPEN:
      return S_DATAFILE;
    default:
      return S_IO;
  }
}

// Turning a new file to WAL needs it to itself for a moment, and SQLite does not wait for that: while
// another program creates the same database the switch answers busy, or leaves the old mode. Retry
// within the busy time-out.
int Store::enter_wal() {
  const auto give_up = std::chrono::steady_clock::now() + busy_bound();
  for (;;) {
    sqlite3_stmt* q = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &q, nullptr);
    bool wal = false;
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(q);
      if (rc == SQLITE_ROW) {
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        wal = mode && std::strcmp(mode, "wal") == 0;
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(q);
    if (wal) return S_OKAY;
    const int kind = rc & 0xFF;
    const bool busy = rc == SQLITE_OK || kind == SQLITE_BUSY || kind == SQLITE_LOCKED;
    // The time is checked after a try, so even a bound of zero makes one attempt. When time runs
    // out without an error code, the old mode was still in force and the answer is S_LOCKED.
    if (!busy || std::chrono::steady_clock::now() > give_up) return rc == SQLITE_OK ? S_LOCKED : fail(rc);
    std::this_thread::sleep_for(BUSY_RETRY);
  }
}

// SQLite calls this while a lock is held elsewhere: 1 means try again, 0 makes the statement fail
// with SQLITE_BUSY, which fail() turns into S_LOCKED. The store's own work is subtracted: if only
// this store has work open, 1 > 1 is false and it waits; if another store has work too, 2 > 1
// gives up.
int Store::on_busy(void* store, int tries) {
  auto* s = static_cast<Store*>(store);
  // The holder is a unit of work of this process, which cannot end while this call waits inside
  // the library: answer at once.
  if (s_open_work > (s->m_work_depth > 0 ? 1 : 0)) return 0;
  const auto now = std::chrono::steady_clock::now();
  // SQLite counts tries from 0 for each new wait, so the clock and the bound are set afresh here
  // and hold for that wait only.
  if (tries == 0) {
    s->m_busy_since = now;
    s->m_busy_bound = busy_bound();
  }
  if (now - s->m_busy_since > s->m_busy_bound) return 0;
  std::this_thread::sleep_for(BUSY_RETRY);
  return 1;
}

// In a new file the table meta does not exist, so preparing fails and the answer is false; setup
// then creates the schema. No write lock is needed for this question.
bool Store::layout_is_current() {
  sqlite3_stmt* q = nullptr;
  bool same = false;
  if (sqlite3_prepare_v2(m_db, "SELECT value FROM meta WHERE name = 'layout'", -1, &q, nullptr) == SQLITE_OK &&
      sqlite3_step(q) == SQLITE_ROW) {
    auto p = static_cast<const uint8_t*>(sqlite3_column_blob(q, 0));
    const size_t n = static_cast<size_t>(sqlite3_column_bytes(q, 0));
    // An empty stored value comes back as a null pointer, which must not reach memcmp.
    same = n == m_signature.size() && (n == 0 || std::memcmp(p, m_signature.data(), n) == 0);
  }
  sqlite3_finalize(q);
  return same;
}

// The order matters: the busy handler comes first so that the later statements can wait, and
// m_stmts gets its size before the Transaction, which already uses a cached statement.
int Store::setup(OpenMode) {
  sqlite3_busy_handler(m_db, &Store::on_busy, this);
  // WAL with synchronous NORMAL: a commit is in the log before the call returns, so a program that
  // is killed loses nothing it was told was done; a power failure may lose the last commits but
  // never leaves the file inconsistent.
  if (int st = enter_wal(); st) return st;
  if (int st = exec("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF;"); st) return st;
  m_stmts.assign(STMT_COUNT, nullptr);
  // A database made before with this layout is opened without writing: only a new file, or one of
  // another layout, takes the write lock here.
  if (layout_is_current()) return S_OKAY;
  // From here the write lock is held. The layout is read again because another program may have
  // created the database between the first look and this point.
  Transaction t(*this);
  if (t.status()) return t.status();
  if (int st = exec(SCHEMA); st) return st;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(m_db, "SELECT value FROM meta WHERE name = 'layout'", -1, &q, nullptr) != SQLITE_OK)
    return fail(sqlite3_errcode(m_db));
  bool have = false, same = false;
  if (sqlite3_step(q) == SQLITE_ROW) {
    have = true;
    auto p = static_cast<const uint8_t*>(sqlite3_column_blob(q, 0));
    size_t n = static_cast<size_t>(sqlite3_column_bytes(q, 0));
    same = n == m_signature.size() && (n == 0 || std::memcmp(p, m_signature.data(), n) == 0);
  }
  sqlite3_finalize(q);
  // A file without a layout, or with another layout but no records, takes on the current one. If
  // it holds records, they are left untouched and the store is marked stale: the record, key, set
  // and unit-of-work calls then answer S_STALE until initialize() empties it.
  if (!same) {
    bool empty = true;
    if (have) {
      sqlite3_stmt* c = nullptr;
      if (sqlite3_prepare_v2(m_db, "SELECT 1 FROM record LIMIT 1", -1, &c, nullptr) != SQLITE_OK)
        return fail(sqlite3_errcode(m_db));
      empty = sqlite3_step(c) != SQLITE_ROW;
      sqlite3_finalize(c);
    }
    if (empty) {
      sqlite3_stmt* w = nullptr;
      if (sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO meta(name, value) VALUES('layout', ?1)", -1, &w, nullptr) !=
          SQLITE_OK)
        return fail(sqlite3_errcode(m_db));
      sqlite3_bind_blob(w, 1, m_signature.data(), static_cast<int>(m_signature.size()), SQLITE_TRANSIENT);
      int rc = sqlite3_step(w);
      sqlite3_finalize(w);
      if (rc != SQLITE_DONE) return fail(rc);
    } else {
      m_stale = true;
    }
  }
  return t.commit();
}

// Statements are prepared at first use, not when opening, because those on the tables cannot be
// prepared before setup has created them. A failure leaves the slot null, so the next use tries
// again.
sqlite3_stmt* Store::stmt(StmtId id) {
  static_assert(sizeof(STMT_SQL) / sizeof(STMT_SQL[0]) == STMT_COUNT);
  sqlite3_stmt*& s = m_stmts[static_cast<size_t>(id)];
  if (!s && sqlite3_prepare_v3(m_db, STMT_SQL[id], -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) s = nullptr;
  return s;
}

// Turns a field into bytes whose plain blob order is the order of the key, since SQLite compares
// blobs byte by byte. Insertion, deletion and search must all use this same form, or entries are
// not found again. It reads up to f.length bytes from p.
std::vector<uint8_t> Store::key_value(const Field& f, const uint8_t* p) {
  switch (f.compare) {
    // Text ends at the first NUL or at the full field length, so bytes after the NUL do not count:
    // a 5-byte field holding A, B, NUL, x, y gives the two bytes AB.
    case KeyCompare::Text: {
      const void* nul = std::memchr(p, 0, f.length);
      size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : f.length;
      return std::vector<uint8_t>(p, p + n);
    }
    case KeyCompare::Bytes:
      return std::vector<uint8_t>(p, p + f.length);
    case KeyCompare::Int16: {
      // Big-endian with the sign bit flipped, so that byte order is numeric order.
      uint16_t v = static_cast<uint16_t>(get_le16(p) ^ 0x8000u);
      return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    }
    case KeyCompare::Int32: {
      uint32_t v = get_le32(p) ^ 0x80000000u;
      return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
              static_cast<uint8_t>(v)};
    }
  }
  return {};
}

// The record's fields lie together in the dictionary, starting at first_field. Keys inserted
// before a duplicate turns up stay in the table until the caller's Transaction is rolled back, so
// this must run inside one.
int Store::insert_keys(const RecordType& rt, Dba dba, const uint8_t* data) {
  for (size_t i = rt.first_field; i < static_cast<size_t>(rt.first_field) + rt.field_count; ++i) {
    const Field& f = m_dict.fields[i];
    if (!f.is_key()) continue;
    Stmt s(*this, INSERT_KEY);
    if (!s.ok()) return S_NOMEMORY;
    s.bind(1, f.number).bind(2, key_value(f, data + f.data_offset)).bind(3, dba).bind(4, f.is_unique() ? 1 : 0);
    int rc = s.step();
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) return S_DUPLICATE;
    if (rc != SQLITE_DONE) return fail(rc);
  }
  return S_OKAY;
}

// Recomputes the key values from data, so it must get the record's stored content, not new
// content. The address is part of the condition, so equal keys of other records stay.
int Store::delete_keys(const RecordType& rt, Dba dba, const uint8_t* data) {
  for (size_t i = rt.first_field; i < static_cast<size_t>(rt.first_field) + rt.field_count; ++i) {
    const Field& f = m_dict.fields[i];
    if (!f.is_key()) continue;
    Stmt s(*this, DELETE_KEY);
    if (!s.ok()) return S_NOMEMORY;
    s.bind(1, f.number).bind(2, key_value(f, data + f.data_offset)).bind(3, dba);
    if (int rc = s.step(); rc != SQLITE_DONE) return fail(rc);
  }
  return S_OKAY;
}

// data must hold rt.data_length() bytes. The new address is written to dba only after the commit,
// so the caller never sees one whose record was rolled back.
int Store::create(const RecordType& rt, const uint8_t* data, Dba& dba) {
  if (m_stale) return S_STALE;
  Transaction t(*this);
  if (t.status()) return t.status();
  int64_t rowid;
  {
    Stmt s(*this, INSERT_RECORD);
    if (!s.ok()) return S_NOMEMORY;
    s.bind(1, rt.number).bind(2, data, rt.data_length());
    if (int rc = s.step(); rc != SQLITE_DONE) return fail(rc);
    // Must be read before insert_keys, whose inserts into keyentry change the last rowid of the
    // connection.
    rowid = sqlite3_last_insert_rowid(m_db);
  }
  // Addresses are handed out as 32-bit values. A rowid beyond INT32_MAX answers S_FULL, and the
  // inserted row goes away with the rollback.
  if (rowid <= 0 || rowid > INT32_MAX) return S_FULL;
  if (int st = insert_keys(rt, static_cast<Dba>(rowid), data); st) return st;
  if (int st = t.commit(); st) return st;
  dba = static_cast<Dba>(rowid);
  return S_OKAY;
}

// An address that is zero or negative and one whose record is gone both answer S_BADADDRESS.
int Store::type_of(Dba dba, int& type) {
  if (m_stale) return S_STALE;
  if (dba <= 0) return S_BADADDRESS;
  Stmt s(*this, SELECT_TYPE);
  if (!s.ok()) return S_NOMEMORY;
  s.bind(1, dba);
  int rc = s.step();
  if (rc == SQLITE_DONE) return S_BADADDRESS;
  if (rc != SQLITE_ROW) return fail(rc);
  type = static_cast<int>(s.i64(0));
  return S_OKAY;
}

int Store::read(Dba dba, int& type, std::vector<uint8_t>& data) {
  if (m_stale) return S_STALE;
  if (dba <= 0) return S_BADADDRESS;
  Stmt s(*this, SELECT_RECORD);
  if (!s.ok()) return S_NOMEMORY;
  s.bind(1, dba);
  int rc = s.step();
  if (rc == SQLITE_DONE) return S_BADADDRESS;
  if (rc != SQLITE_ROW) return fail(rc);
  type = static_cast<int>(s.i64(0));
  data = s.blob(1);
  const RecordType* rt = m_dict.record(type);
  // write and erase rely on this check: after S_OKAY the type is in the dictionary and data has
  // its full length, so they can use the record type and the field offsets without testing again.
  if (!rt || data.size() != rt->data_length()) return S_CORRUPT;
  return S_OKAY;
}

// data must hold the full length of the type the record already has; a write cannot change the
// type. The old content is read first to find out which keys differ.
int Store::write(Dba dba, const uint8_t* data) {
  if (m_stale) return S_STALE;
  Transaction t(*this);
  if (t.status()) return t.status();
  int type;
  std::vector<uint8_t> old;
  if (int st = read(dba, type, old); st) return st;
  const RecordType& rt = *m_dict.record(type);
  // Only keys whose value changes are replaced, so an unchanged duplicate keeps its place.
  for (size_t i = rt.first_field; i < static_cast<size_t>(rt.first_field) + rt.field_count; ++i) {
    const Field& f = m_dict.fields[i];
    if (!f.is_key()) continue;
    auto before = key_value(f, old.data() + f.data_offset), after = key_value(f, data + f.data_offset);
    // A key that is deleted and inserted again gets a new id and moves behind its equals. With
    // equal keys at ids 3, 5 and 8, rewriting the first would send it to the end of that group.
    if (before == after) continue;
    {
      Stmt d(*this, DELETE_KEY);
      if (!d.ok()) return S_NOMEMORY;
      d.bind(1, f.number).bind(2, before).bind(3, dba);
      if (int rc = d.step(); rc != SQLITE_DONE) return fail(rc);
    }
    Stmt s(*this, INSERT_KEY);
    if (!s.ok()) return S_NOMEMORY;
    s.bind(1, f.number).bind(2, after).bind(3, dba).bind(4, f.is_unique() ? 1 : 0);
    int rc = s.step();
    // The old entry is already deleted here, so a conflict is with another record. The rollback on
    // return brings back that entry and any keys changed before it.
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) return S_DUPLICATE;
    if (rc != SQLITE_DONE) return fail(rc);
  }
  {
    Stmt u(*this, UPDATE_RECORD);
    if (!u.ok()) return S_NOMEMORY;
    u.bind(1, dba).bind(2, data, rt.data_length());
    if (int rc = u.step(); rc != SQLITE_DONE) return fail(rc);
  }
  return t.commit();
}

// One set can allow a type as owner and as member, so both checks run for each set. As owner the
// record only lets its members go: their links are deleted, the member records stay.
int Store::unlink_all(const RecordType& rt, Dba dba) {
  for (const auto& s : m_dict.sets) {
    if (m_dict.may_belong(s, rt.number)) {
      Stmt d(*this, DELETE_MEMBER);
      if (!d.ok()) return S_NOMEMORY;
      d.bind(1, s.number).bind(2, dba);
      if (int rc = d.step(); rc != SQLITE_DONE) return fail(rc);
    }
    if (m_dict.may_own(s, rt.number)) {
      Stmt d(*this, DELETE_MEMBERS_OF);
      if (!d.ok()) return S_NOMEMORY;
      d.bind(1, s.number).bind(2, dba);
      if (int rc = d.step(); rc != SQLITE_DONE) return fail(rc);
    }
  }
  return S_OKAY;
}

// The content is read first because the key entries can only be found from the field values. Keys,
// links and record go in one transaction, so no key or link is left pointing to a missing record.
int Store::erase(Dba dba) {
  if (m_stale) return S_STALE;
  Transaction t(*this);
  if (t.status()) return t.status();
  int type;
  std::vector<uint8_t> data;
  if (int st = read(dba, type, data); st) return st;
  const RecordType& rt = *m_dict.record(type);
  if (int st = delete_keys(rt, dba, data.data()); st) return st;
  if (int st = unlink_all(rt, dba); st) return st;
  {
    Stmt d(*this, DELETE_RECORD);
    if (!d.ok()) return S_NOMEMORY;
    d.bind(1, dba);
    if (int rc = d.step(); rc != SQLITE_DONE) return fail(rc);
  }
  return t.commit();
}

// Stops at the first link found, as owner or as member. S_NOTFOUND from owner_of is the normal
// answer for an unconnected record and not an error here.
int Store::is_linked(Dba dba, int type, bool& linked) {
  linked = false;
  for (const auto& s : m_dict.sets) {
    if (m_dict.may_belong(s, type)) {
      Dba owner;
      int64_t pos;
      int st = owner_of(s, dba, owner, pos);
      if (st == S_OKAY) linked = true;
      else if (st != S_NOTFOUND) return st;
    }
    if (m_dict.may_own(s, type)) {
      Stmt h(*this, HAS_MEMBERS);
      if (!h.ok()) return S_NOMEMORY;
      h.bind(1, s.number).bind(2, dba);
      int rc = h.step();
      if (rc == SQLITE_ROW) linked = true;
      else if (rc != SQLITE_DONE) return fail(rc);
    }
    if (linked) return S_OKAY;
  }
  return S_OKAY;
}

// A from of 0 means no place yet: forward starts at the lowest address of the type, backward at
// the highest. The comparison is strict and needs no record at from, so a scan goes on after that
// record was deleted: from 7 forward finds 8 or higher.
int Store::step_record(int type, Dba from, bool forward, Dba& dba) {
  if (m_stale) return S_STALE;
  Stmt s(*this, forward ? NEXT_RECORD : PREV_RECORD);
  if (!s.ok()) return S_NOMEMORY;
  s.bind(1, type).bind(2, from ? static_cast<int64_t>(from) : (forward ? 0 : INT64_MAX));
  int rc = s.step();
  if (rc == SQLITE_DONE) return S_NOTFOUND;
  if (rc != SQLITE_ROW) return fail(rc);
  dba = static_cast<Dba>(s.i64(0));
  return S_OKAY;
}

int Store::key_find(const Field& f, const std::vector<uint8_t>& value, Dba& dba, KeyPlace& place) {
  if (m_stale) return S_STALE;
  Stmt s(*this, FIND_KEY);
  if (!s.ok()) return S_NOMEMORY;
  s.bind(1, f.number).bind(2, value);
  int rc = s.step();
  place.value = value;
  if (rc == SQLITE_DONE) {
    // Ids are positive, so -1 puts the place just before any entry with this value. After a failed
    // search for C among B and D, key_step gives D forward and B backward.
    place.seq = -1;
    return S_NOTFOUND;
  }
  if (rc != SQLITE_ROW) return fail(rc);
  place.seq = s.i64(0);
  dba = static_cast<Dba>(s.i64(1));
  return S_OKAY;
}

// A null from starts at the first or last key of the field. The values of from are copied when
// bound and place is written only after a hit, so both may be the same object, and at either end
// the place stays as it was.
int Store::key_step(const Field& f, const KeyPlace* from, bool forward, Dba& dba, KeyPlace& place) {
  if (m_stale) return S_STALE;
  Stmt s(*this, from ? (forward ? NEXT_KEY : PREV_KEY) : (forward ? FIRST_KEY : LAST_KEY));
  if (!s.ok()) return S_NOMEMORY;
  s.bind(1, f.number);
  if (from) s.bind(2, from->value).bind(3, from->seq);
  int rc = s.step();
  if (rc == SQLITE_DONE) return S_NOTFOUND;
  if (rc != SQLITE_ROW) return fail(rc);
  place.seq = s.i64(0);
  dba = static_cast<Dba>(s.i64(1));
  place.value = s.blob(2);
  return S_OKAY;
}

int Store::owner_of(const SetType& set, Dba member, Dba& owner, int64_t& pos) {
  if (m_stale) return S_STALE;
  Stmt s(*this, OWNER_OF);
  if (!s.ok()) return S_NOMEMORY;
  s.bind(1, set.number).bind(2, member);
  int rc = s.step();
  if (rc == SQLITE_DONE) return S_NOTFOUND;
  if (rc != SQLITE_ROW) return fail(rc);
  owner = static_cast<Dba>(s.i64(0));
  pos = s.i64(1);
  return S_OKAY;
}

// Appends the member at the end of the owner's list. Both records must exist and have types the
// set allows. A member that already has an owner in this set answers S_CONNECTED, even if it is
// the same owner.
int Store::connect(const SetType& set, Dba owner, Dba member) {
  if (m_stale) return S_STALE;
  Transaction t(*this);
  if (t.status()) return t.status();
  int otype, mtype;
  if (int st = type_of(owner, otype); st) return st;
  if (int st = type_of(member, mtype); st) return st;
  if (!m_dict.may_own(set, otype) || !m_dict.may_belong(set, mtype)) return S_WRONGTYPE;
  Dba current_owner;
  int64_t pos;
  int st = owner_of(set, member, current_owner, pos);
  if (st == S_OKAY) return S_CONNECTED;
  if (st != S_NOTFOUND) return st;
  // The new position is the highest in use plus one, and 1 for an owner without members. Gaps are
  // not filled: after the middle one of positions 1, 2 and 3 leaves, the next member gets 4.
  int64_t last;
  {
    Stmt m(*this, MAX_POS);
    if (!m.ok()) return S_NOMEMORY;
    m.bind(1, set.number).bind(2, owner);
    if (int rc = m.step(); rc != SQLITE_ROW) return fail(rc);
    last = m.i64(0);
  }
  {
    Stmt i(*this, INSERT_MEMBER);
    if (!i.ok()) return S_NOMEMORY;
    i.bind(1, set.number).bind(2, member).bind(3, owner).bind(4, last + 1);
    if (int rc = i.step(); rc != SQLITE_DONE) return fail(rc);
  }
  return t.commit();
}

// A single DELETE is atomic by itself, so no Transaction is needed. The number of changed rows
// tells a removed link from a record that was not in the set.
int Store::disconnect(const SetType& set, Dba member) {
  if (m_stale) return S_STALE;
  Stmt d(*this, DELETE_MEMBER);
  if (!d.ok()) return S_NOMEMORY;
  d.bind(1, set.number).bind(2, member);
  if (int rc = d.step(); rc != SQLITE_DONE) return fail(rc);
  return sqlite3_changes(m_db) ? S_OKAY : S_NOTFOUND;
}

// A null pos means from the start or the end. Only the position is compared, so stepping works
// from a place whose member has left: with 1 and 3 remaining, forward from 2 finds 3 and backward
// finds 1.
int Store::step_member(const SetType& set, Dba owner, const int64_t* pos, bool forward, Dba& member,
                       int64_t& member_pos) {
  if (m_stale) return S_STALE;
  Stmt s(*this, forward ? NEXT_MEMBER : PREV_MEMBER);
  if (!s.ok()) return S_NOMEMORY;
  s.bind(1, set.number).bind(2, owner).bind(3, pos ? *pos : (forward ? INT64_MIN : INT64_MAX));
  int rc = s.step();
  if (rc == SQLITE_DONE) return S_NOTFOUND;
  if (rc != SQLITE_ROW) return fail(rc);
  member = static_cast<Dba>(s.i64(0));
  member_pos = s.i64(1);
  return S_OKAY;
}

int Store::count_members(const SetType& set, Dba owner, int32_t& count) {
  if (m_stale) return S_STALE;
  Stmt s(*this, COUNT_MEMBERS);
  if (!s.ok()) return S_NOMEMORY;
  s.bind(1, set.number).bind(2, owner);
  if (int rc = s.step(); rc != SQLITE_ROW) return fail(rc);
  count = static_cast<int32_t>(s.i64(0));
  return S_OKAY;
}

// Does not test m_stale, because this is the call that makes a stale store usable: it empties the
// tables and records the current layout. The flag is cleared only after the commit. A plain DELETE
// does not reset the AUTOINCREMENT counter, so old addresses do not come back.
int Store::initialize() {
  Transaction t(*this);
  if (t.status()) return t.status();
  if (int st = exec("DELETE FROM keyentry; DELETE FROM member; DELETE FROM record;"); st) return st;
  sqlite3_stmt* w = nullptr;
  if (sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO meta(name, value) VALUES('layout', ?1)", -1, &w, nullptr) !=
      SQLITE_OK)
    return fail(sqlite3_errcode(m_db));
  sqlite3_bind_blob(w, 1, m_signature.data(), static_cast<int>(m_signature.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(w);
  sqlite3_finalize(w);
  if (rc != SQLITE_DONE) return fail(rc);
  if (int st = t.commit(); st) return st;
  m_stale = false;
  return S_OKAY;
}

int Store::clear_file(uint16_t file) {
  if (m_stale) return S_STALE;
  if (file >= m_dict.files.size()) return S_BADFILE;
  // Keys are kept with the records they index: emptying a key file changes nothing, and emptying a
  // data file takes its records' keys and set links with them.
  if (m_dict.files[file].kind != 'd') return S_OKAY;
  Transaction t(*this);
  if (t.status()) return t.status();
  for (const auto& rt : m_dict.records) {
    if (rt.file != file) continue;
    sqlite3_stmt* q = nullptr;
    // The record rows must go last, because the three deletes before them find their addresses
    // through that table. Links are removed from both sides, as member and as owner, so records in
    // other files may lose their connection.
    const char* const steps[] = {
        "DELETE FROM keyentry WHERE dba IN (SELECT dba FROM record WHERE type = ?1)",
        "DELETE FROM member WHERE member IN (SELECT dba FROM record WHERE type = ?1)",
        "DELETE FROM member WHERE owner IN (SELECT dba FROM record WHERE type = ?1)",
        "DELETE FROM record WHERE type = ?1",
    };
    for (const char* step : steps) {
      if (sqlite3_prepare_v2(m_db, step, -1, &q, nullptr) != SQLITE_OK) return fail(sqlite3_errcode(m_db));
      sqlite3_bind_int64(q, 1, rt.number);
      int rc = sqlite3_step(q);
      sqlite3_finalize(q);
      if (rc != SQLITE_DONE) return fail(rc);
    }
  }
  return t.commit();
}

}  // namespace vista

// Stand-in map database: objects kept in SQLite (see mapstore.h).
#include "mapstore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace ovmap {

namespace {

// Keeps map objects as rows of one SQLite table and lets a row out only after its ranges, blob
// size and record fields have been checked. open() connects, then either checks a file that has
// content or builds the schema in a new one; a file that fails the check is renamed and open()
// runs once more on the free path. in_memory() and take_image() send a byte buffer through the
// same check. The later calls share the one connection in m_db, each with its own short-lived
// statement.
constexpr int SCHEMA_VERSION = 1;
constexpr int APPLICATION_ID = 0x4F564D50;  // "OVMP"

// The literals repeat FIRST_OBJECT_ID, LAST_OBJECT_ID and RECORD_SIZE, so a change to those
// constants must be made here too. A file may have been made without these checks, which is why
// row_object() tests the same limits again.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS objects("
    " id INTEGER PRIMARY KEY CHECK(id BETWEEN 1 AND 65534),"
    " symbol INTEGER NOT NULL CHECK(symbol BETWEEN 0 AND 65535),"
    " record BLOB NOT NULL CHECK(length(record) = 381));";

// One prepared statement, finalized on every path.
class Statement {
 public:
  // A failed prepare, for example on a missing table, leaves m_stmt null, so callers test the
  // statement before they bind to it.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
  ~Statement() { sqlite3_finalize(m_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return m_stmt != nullptr; }
  sqlite3_stmt* get() const { return m_stmt; }
  int step() { return sqlite3_step(m_stmt); }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

int pragma_int(sqlite3* db, const char* sql) {
  Statement s(db, sql);
  // The -1 for a failed query equals neither SCHEMA_VERSION nor APPLICATION_ID, so map_sound()
  // needs no separate error path.
  return s && s.step() == SQLITE_ROW ? sqlite3_column_int(s.get(), 0) : -1;
}

// The object of a result row (id, symbol, record); nullopt when the row is not a sound object.
std::optional<MapObject> row_object(sqlite3_stmt* s) {
  // Read as 64 bits so that the range test sees the stored value: an id of 65537 is refused here,
  // where a cast made first would turn it into 1.
  const int64_t id = sqlite3_column_int64(s, 0), symbol = sqlite3_column_int64(s, 1);
  if (id < FIRST_OBJECT_ID || id > LAST_OBJECT_ID || symbol < 0 || symbol > 0xFFFF) return std::nullopt;
  // The size must be tested before the copy below, which takes RECORD_SIZE bytes whatever the blob
  // holds.
  if (sqlite3_column_bytes(s, 2) != static_cast<int>(RECORD_SIZE)) return std::nullopt;
  MapObject o;
  o.id = static_cast<uint16_t>(id);
  o.symbol = static_cast<uint16_t>(symbol);
  std::memcpy(o.record.data(), sqlite3_column_blob(s, 2), RECORD_SIZE);
  if (!record_sound(o.record)) return std::nullopt;
  return o;
}

// Whether an opened file is a map of ours, whole: the check of the file, the schema's marks, and
// every row a sound object.
bool map_sound(sqlite3* db) {
  {
    // quick_check answers with the single row "ok" or with rows that describe problems, so the
    // first row decides. The inner block finalizes this statement before the next queries run.
    Statement check(db, "PRAGMA quick_check");
    if (!check || check.step() != SQLITE_ROW) return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (!text || std::string(text) != "ok") return false;
  }
  if (pragma_int(db, "PRAGMA application_id") != APPLICATION_ID ||
      pragma_int(db, "PRAGMA user_version") != SCHEMA_VERSION)
    return false;
  Statement rows(db, "SELECT id, symbol, record FROM objects");
  if (!rows) return false;
  int st;
  while ((st = rows.step()) == SQLITE_ROW)
    if (!row_object(rows.get())) return false;
  // The loop also ends on an error such as a corrupt page; only SQLITE_DONE proves that every row
  // was seen.
  return st == SQLITE_DONE;
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A free name beside the map for a damaged file: map.damaged, map.damaged1, ...
std::string aside_name(const std::string& path) {
  std::error_code ec;
  for (int n = 0; n < 1000; ++n) {
    std::string candidate = path + ".damaged" + (n ? std::to_string(n) : "");
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
  return path + ".damaged-last";
}

}  // namespace

bool MapStore::connect() {
  if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite can hand back a connection even when opening fails, and it must still be closed. The
    // null then keeps the destructor from closing it again.
    sqlite3_close(m_db);
    m_db = nullptr;
    return false;
  }
  sqlite3_busy_timeout(m_db, 5000);
  return true;
}

std::unique_ptr<MapStore> MapStore::open(const std::string& path, Opened* how, std::string* aside) {
  auto set = [&](Opened o) {
    if (how) *how = o;
  };
  set(Opened::Failed);
  std::error_code ec;
  // An empty file counts as new: it holds nothing to check or keep, and the schema is written into
  // it.
  const bool existed = std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0;
  std::unique_ptr<MapStore> store(new MapStore(path));
  // A path that cannot be opened at all (no such directory) is not a damaged map.
  if (!store->connect()) return nullptr;
  bool sound = true;
  if (existed) {
    sound = map_sound(store->m_db);
  } else {
    // The two marks come after the table, and map_sound() later requires both of them as well as a
    // readable table.
    sound = exec(store->m_db, "PRAGMA journal_mode=WAL") && exec(store->m_db, kSchema) &&
            exec(store->m_db, ("PRAGMA application_id=" + std::to_string(APPLICATION_ID)).c_str()) &&
            exec(store->m_db, ("PRAGMA user_version=" + std::to_string(SCHEMA_VERSION)).c_str());
    if (!sound) return nullptr;  // a map that cannot even be made: nothing to set aside
  }
  if (!sound) {
    // The connection must be closed before the file is renamed, and m_db cleared because the
    // destructor of store closes it too.
    sqlite3_close(store->m_db);
    store->m_db = nullptr;
    const std::string to = aside_name(path);
    if (std::rename(path.c_str(), to.c_str()) != 0 && errno != ENOENT) return nullptr;
    // The log and shared-memory files go by the name of the map, so leftovers would sit beside the
    // new map as if they were its own.
    for (const char* tail : {"-wal", "-shm"}) std::filesystem::remove(path + tail, ec);
    if (aside) *aside = to;
    Opened ignored;
    // The path is free now, so this call takes the creating branch. Any result but Created is a
    // failure, which also keeps the recursion from setting a second file aside.
    auto fresh = open(path, &ignored, nullptr);
    if (!fresh || ignored != Opened::Created) return nullptr;
    set(Opened::SetAside);
    return fresh;
  }
  // The journal mode stays in the file, but synchronous belongs to the connection and must be set
  // at each open. FULL syncs the log at every commit.
  if (!exec(store->m_db, "PRAGMA journal_mode=WAL") || !exec(store->m_db, "PRAGMA synchronous=FULL")) return nullptr;
  set(existed ? Opened::Existing : Opened::Created);
  return store;
}

std::unique_ptr<MapStore> MapStore::in_memory() {
  std::unique_ptr<MapStore> store(new MapStore(":memory:"));
  if (sqlite3_open_v2(":memory:", &store->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK)
    return nullptr;
  return store;
}

bool MapStore::take_image(const uint8_t* data, size_t size) {
  constexpr size_t HEADER = 100, WRITE_VERSION = 18, READ_VERSION = 19;
  // The connection lets go of the image before its buffer is reused for the next one.
  sqlite3_deserialize(m_db, "main", nullptr, 0, 0, SQLITE_DESERIALIZE_READONLY);
  m_image.assign(data, data + size);
  // A memory database cannot be in write-ahead mode: versions 2 (WAL) read as 1 (the main file).
  if (size >= HEADER) {
    if (m_image[WRITE_VERSION] == 2) m_image[WRITE_VERSION] = 1;
    if (m_image[READ_VERSION] == 2) m_image[READ_VERSION] = 1;
  }
  // No flag hands the buffer to SQLite, so m_image stays the owner and must not change or move
  // while the connection reads from it.
  if (sqlite3_deserialize(m_db, "main", m_image.data(), static_cast<sqlite3_int64>(size),
                          static_cast<sqlite3_int64>(m_image.capacity()), SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
    return false;
  if (map_sound(m_db)) return true;
  sqlite3_deserialize(m_db, "main", nullptr, 0, 0, SQLITE_DESERIALIZE_READONLY);  // an empty map, not the refused bytes
  return false;
}

// The body runs before the members are destroyed, so the connection is gone before m_image, whose
// bytes it may be reading.
MapStore::~MapStore() { sqlite3_close(m_db); }

std::optional<MapObject> MapStore::read(uint16_t id) const {
  Statement s(m_db, "SELECT id, symbol, record FROM objects WHERE id = ?");
  if (!s) return std::nullopt;
  sqlite3_bind_int(s.get(), 1, id);
  return s.step() == SQLITE_ROW ? row_object(s.get()) : std::nullopt;
}

std::optional<MapObject> MapStore::next(uint16_t after) const {
  Statement s(m_db, "SELECT id, symbol, record FROM objects WHERE id > ? ORDER BY id LIMIT 1");
  if (!s) return std::nullopt;
  // 0xFFFF becomes 0, so "id > 0" finds the first object. With ids 3 and 7, the arguments 0xFFFF,
  // 3 and 7 give 3, 7 and nullopt.
  sqlite3_bind_int(s.get(), 1, after == 0xFFFF ? 0 : after);
  return s.step() == SQLITE_ROW ? row_object(s.get()) : std::nullopt;
}

std::vector<MapObject> MapStore::all() const {
  std::vector<MapObject> out;
  Statement s(m_db, "SELECT id, symbol, record FROM objects ORDER BY id");
  // Rows that are not sound are left out, and a failing step ends the list early with no sign to
  // the caller.
  while (s && s.step() == SQLITE_ROW)
    if (auto o = row_object(s.get())) out.push_back(*o);
  return out;
}

bool MapStore::write(uint16_t id, uint16_t symbol, const Record& record) {
  if (id < FIRST_OBJECT_ID || id > LAST_OBJECT_ID || !record_sound(record)) return false;
  // The copy takes the id and symbol words, so the record always agrees with its row: id 0x1234
  // puts 0x34 at offset 67 and 0x12 at 68.
  Record r = record;
  put_record_word(r, OFF_OBJECT_ID, id);
  put_record_word(r, OFF_SYMBOL, symbol);
  Statement s(m_db, "INSERT OR REPLACE INTO objects(id, symbol, record) VALUES(?, ?, ?)");
  if (!s) return false;
  sqlite3_bind_int(s.get(), 1, id);
  sqlite3_bind_int(s.get(), 2, symbol);
  sqlite3_bind_blob(s.get(), 3, r.data(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
  return s.step() == SQLITE_DONE;
}

bool MapStore::remove(uint16_t id) {
  Statement s(m_db, "DELETE FROM objects WHERE id = ?");
  if (!s) return false;
  sqlite3_bind_int(s.get(), 1, id);
  // Deleting an id that is not there also ends in SQLITE_DONE; the change count tells the two
  // apart.
  return s.step() == SQLITE_DONE && sqlite3_changes(m_db) == 1;
}

std::optional<uint16_t> MapStore::free_id() const {
  // Id 1 needs its own case because the second query only finds gaps behind an existing id. Ids 1,
  // 2 and 4 give 3; ids 2 and 3 give 1, as does an empty map. In a full map MIN has no rows and
  // yields NULL.
  Statement s(m_db,
              "SELECT CASE WHEN NOT EXISTS(SELECT 1 FROM objects WHERE id = 1) THEN 1 ELSE"
              " (SELECT MIN(a.id) + 1 FROM objects a WHERE a.id < 65534 AND"
              "  NOT EXISTS(SELECT 1 FROM objects b WHERE b.id = a.id + 1)) END");
  if (!s || s.step() != SQLITE_ROW || sqlite3_column_type(s.get(), 0) == SQLITE_NULL) return std::nullopt;
  return static_cast<uint16_t>(sqlite3_column_int(s.get(), 0));
}

}  // namespace ovmap

// One open database file of the network-model stand-in: fixed-length records under stable 32-bit
// addresses, their keys and their set links, kept in SQLite. Every change is one transaction that
// is committed before the call returns. Currency is not kept here (see library.h).
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dictionary.h"

namespace vista {

using Dba = int32_t;

// A place in a key: the entry's value and its insertion number. A place between entries (after a
// failed find) carries the searched value and number -1.
struct KeyPlace {
  std::vector<uint8_t> value;
  int64_t seq = -1;
};

enum class OpenMode { Shared, Exclusive };

class Store {
 public:
  // Opens (creating when missing) the database file beside an already parsed dictionary. The
  // dictionary file stays open and carries the shared or exclusive lock between programs.
  static int open(const std::string& dbd_path, const std::string& data_path, OpenMode mode,
                  std::unique_ptr<Store>& out);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const Dictionary& dictionary() const { return m_dict; }
  bool stale() const { return m_stale; }

  // Records. Buffers hold the record type's data length.
  int create(const RecordType& rt, const uint8_t* data, Dba& dba);
  int type_of(Dba dba, int& type);
  int read(Dba dba, int& type, std::vector<uint8_t>& data);
  int write(Dba dba, const uint8_t* data);  // S_DUPLICATE leaves the record unchanged
  int erase(Dba dba);                       // with its keys and every set link, as member and owner
  int is_linked(Dba dba, int type, bool& linked);
  int step_record(int type, Dba from, bool forward, Dba& dba);  // from 0: the first (or last)

  // Keys.
  static std::vector<uint8_t> key_value(const Field& f, const uint8_t* field_bytes);
  int key_find(const Field& f, const std::vector<uint8_t>& value, Dba& dba, KeyPlace& place);
  int key_step(const Field& f, const KeyPlace* from, bool forward, Dba& dba, KeyPlace& place);

  // Sets.
  int owner_of(const SetType& s, Dba member, Dba& owner, int64_t& pos);  // S_NOTFOUND when not a member
  int connect(const SetType& s, Dba owner, Dba member);
  int disconnect(const SetType& s, Dba member);
  // The member after (or before) pos; no pos: the first (or last).
  int step_member(const SetType& s, Dba owner, const int64_t* pos, bool forward, Dba& member, int64_t& member_pos);
  int count_members(const SetType& s, Dba owner, int32_t& count);

  // A unit of work: the changes until its end are kept or dropped together, also when the program
  // is killed on the way. Units nest; the outermost holds the write lock until it ends.
  int begin_work();
  int end_work(bool keep);  // S_NOTRANSACTION when none was begun
  bool in_work() const { return m_work_depth > 0; }

  // Emptying.
  int initialize();  // every record, key and link; adopts the current dictionary
  int clear_file(uint16_t file);

 private:
  class Stmt;
  enum StmtId : int;
  Store() = default;
  int setup(OpenMode mode);
  int enter_wal();
  bool layout_is_current();  // read only: the file has its schema and this dictionary's layout
  // SQLite's busy handler: waits for the lock in short steps, up to the bound.
  static int on_busy(void* store, int tries);
  sqlite3_stmt* stmt(StmtId id);
  int exec(const char* sql);
  int fail(int rc);  // maps an SQLite error to a status
  int insert_keys(const RecordType& rt, Dba dba, const uint8_t* data);
  int delete_keys(const RecordType& rt, Dba dba, const uint8_t* data);
  int unlink_all(const RecordType& rt, Dba dba);

  Dictionary m_dict;
  std::vector<uint8_t> m_signature;
  sqlite3* m_db = nullptr;
  int m_lock_fd = -1;
  bool m_stale = false;
  std::chrono::steady_clock::time_point m_busy_since;
  std::chrono::steady_clock::duration m_busy_bound{};
  int m_work_depth = 0;
  static std::atomic<int> s_open_work;  // stores of this process with a unit of work begun
  std::vector<sqlite3_stmt*> m_stmts;
  friend class Transaction;
};

// Parses a .DBD file from disk: S_OKAY, S_NODICTIONARY or S_BADDICTIONARY.
int load_dictionary(const std::string& dbd_path, Dictionary& out, std::string* why = nullptr);

}  // namespace vista

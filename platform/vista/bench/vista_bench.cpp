// Records inserted and found by key per second through the engine, against plain SQLite doing the
// same work with the same durability (WAL, synchronous NORMAL, one transaction per insert): a
// record with its four keys (two unique, two with duplicates), then look-ups of the record by its
// unique 32-bit key with its data read back.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "inventory.h"
#include "library.h"

using namespace vista;
using namespace vista::test;

namespace {

// Times two jobs, inserting ROWS records and finding one by key, once through the engine's Library
// and once through SQLite statements held by PlainDb. The insert benchmarks make a fresh scratch
// database for each iteration and pause the clock around setup, closing and deletion, so the
// figures cover the insert loop alone. The find benchmarks fill one database before their timed
// loop and then cycle through its keys. Both sides take their records from the same generator
// calls, so the data is alike.
constexpr int ROWS = 5000;

std::string scratch() {
  char tmpl[] = "/tmp/vista-bench-XXXXXX";
  return mkdtemp(tmpl);
}

void write_dictionary(const std::string& path) {
  auto bytes = build_dictionary(inventory_plan());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void BM_EngineInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = scratch();
    write_dictionary(dir + "/bench.DBD");
    uint8_t task[TASK_BLOCK_SIZE];
    Library& lib = Library::instance();
    lib.opentask(task);
    lib.firstopen((dir + "/bench").c_str(), "s", task);
    state.ResumeTiming();
    for (int i = 0; i < ROWS; ++i) {
      // The code differs for each row while the name repeats every 100 rows, so 5000 rows put 50
      // records under each name.
      auto rec = item(i, "name" + std::to_string(i % 100), mac_for_code(i));
      if (lib.fillnew(ITEM, rec.data(), task, 0) != S_OKAY) state.SkipWithError("fillnew failed");
    }
    state.PauseTiming();
    lib.closetask(task);
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * ROWS);
}

void BM_EngineFindByKey(benchmark::State& state) {
  std::string dir = scratch();
  write_dictionary(dir + "/bench.DBD");
  uint8_t task[TASK_BLOCK_SIZE];
  Library& lib = Library::instance();
  lib.opentask(task);
  lib.firstopen((dir + "/bench").c_str(), "s", task);
  for (int i = 0; i < ROWS; ++i) {
    auto rec = item(i, "name" + std::to_string(i % 100), mac_for_code(i));
    lib.fillnew(ITEM, rec.data(), task, 0);
  }
  std::vector<uint8_t> buf(ITEM_SIZE);
  int i = 0;
  for (auto _ : state) {
    uint8_t key[4];
    put_le32(key, static_cast<uint32_t>(i++ % ROWS));
    // recread is passed no key, so it relies on keyfind having run just before with the same task.
    if (lib.keyfind(CODE, key, task, 0) != S_OKAY || lib.recread(buf.data(), task, 0) != S_OKAY)
      state.SkipWithError("find failed");
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetItemsProcessed(state.iterations());
  lib.closetask(task);
  std::filesystem::remove_all(dir);
}

struct PlainDb {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* find = nullptr;
  explicit PlainDb(const std::string& path) {
    sqlite3_open(path.c_str(), &db);
    // No BEGIN is issued, so SQLite commits each insert on its own. The table has to exist before
    // the statements below are prepared, since preparing resolves its name and columns.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE item(id INTEGER PRIMARY KEY AUTOINCREMENT, code INTEGER UNIQUE, name BLOB,"
                 " mac BLOB UNIQUE, count INTEGER, data BLOB);"
                 "CREATE INDEX item_name ON item(name); CREATE INDEX item_count ON item(count);",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO item(code, name, mac, count, data) VALUES(?1, ?2, ?3, ?4, ?5)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "SELECT data FROM item WHERE code = ?1", -1, &find, nullptr);
  }
  ~PlainDb() {
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so these
    // go first.
    sqlite3_finalize(insert);
    sqlite3_finalize(find);
    sqlite3_close(db);
  }
};

void BM_SqliteInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = scratch();
    {
      // The inner block destroys p, closing the database, before its directory is removed and
      // while the clock is paused.
      PlainDb p(dir + "/plain.db");
      state.ResumeTiming();
      for (int i = 0; i < ROWS; ++i) {
        auto rec = item(i, "name" + std::to_string(i % 100), mac_for_code(i));
        sqlite3_bind_int64(p.insert, 1, i);
        // The name is bytes 4 to 19 of the record and the mac bytes 20 to 25; SQLITE_TRANSIENT
        // makes SQLite copy them.
        sqlite3_bind_blob(p.insert, 2, rec.data() + 4, 16, SQLITE_TRANSIENT);
        sqlite3_bind_blob(p.insert, 3, rec.data() + 20, 6, SQLITE_TRANSIENT);
        sqlite3_bind_int64(p.insert, 4, 0);
        sqlite3_bind_blob(p.insert, 5, rec.data(), static_cast<int>(rec.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(p.insert) != SQLITE_DONE) state.SkipWithError("insert failed");
        // A stepped statement must be reset before it can be bound again.
        sqlite3_reset(p.insert);
      }
      state.PauseTiming();
    }
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * ROWS);
}

void BM_SqliteFindByKey(benchmark::State& state) {
  std::string dir = scratch();
  {
    PlainDb p(dir + "/plain.db");
    for (int i = 0; i < ROWS; ++i) {
      auto rec = item(i, "name" + std::to_string(i % 100), mac_for_code(i));
      sqlite3_bind_int64(p.insert, 1, i);
      sqlite3_bind_blob(p.insert, 2, rec.data() + 4, 16, SQLITE_TRANSIENT);
      sqlite3_bind_blob(p.insert, 3, rec.data() + 20, 6, SQLITE_TRANSIENT);
      sqlite3_bind_int64(p.insert, 4, 0);
      sqlite3_bind_blob(p.insert, 5, rec.data(), static_cast<int>(rec.size()), SQLITE_TRANSIENT);
      sqlite3_step(p.insert);
      sqlite3_reset(p.insert);
    }
    std::vector<uint8_t> buf(ITEM_SIZE);
    int i = 0;
    for (auto _ : state) {
      sqlite3_bind_int64(p.find, 1, i++ % ROWS);
      if (sqlite3_step(p.find) != SQLITE_ROW) state.SkipWithError("find failed");
      // The blob pointer is valid only until the statement is reset, so the copy comes first.
      std::memcpy(buf.data(), sqlite3_column_blob(p.find, 0), ITEM_SIZE);
      sqlite3_reset(p.find);
      benchmark::DoNotOptimize(buf.data());
    }
  }
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove_all(dir);
}

}  // namespace

// One insert iteration covers all ROWS rows, hence milliseconds; a find iteration is one look-up
// and keeps the default nanoseconds.
BENCHMARK(BM_EngineInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFindByKey);
BENCHMARK(BM_SqliteFindByKey);
BENCHMARK_MAIN();

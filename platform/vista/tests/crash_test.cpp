// Crash test: a writer process is killed with SIGKILL at random moments; after each kill every
// record, note and rewrite it reported is in the reopened database, keys and records agree, and
// the file passes SQLite's integrity check.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "inventory.h"
#include "vista_fixture.h"

namespace vista {
namespace {

using namespace vista::test;

struct Reported {
  std::set<int32_t> written, noted, rewritten;
};

struct Writer {
  pid_t pid = -1;
  int out = -1;
};

Writer start_writer(const std::string& db, int32_t first_code) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::string first = std::to_string(first_code);
    execl(VISTA_CRASH_WRITER, VISTA_CRASH_WRITER, db.c_str(), first.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  return Writer{pid, fds[0]};
}

// True once the writer has reported its first stored item; false when it ended without one.
bool reports_a_write(const Writer& w) {
  char c;
  return read(w.out, &c, 1) == 1 && c == 'W';
}

void kill_writer(Writer& w) {
  kill(w.pid, SIGKILL);
  int status = 0;
  waitpid(w.pid, &status, 0);
  close(w.out);
}

// Runs the writer from first_code, kills it after delay, and returns what it reported.
Reported run_and_kill(const std::string& db, int32_t first_code, std::chrono::microseconds delay) {
  Writer w = start_writer(db, first_code);
  std::this_thread::sleep_for(delay);
  kill(w.pid, SIGKILL);
  int status = 0;
  waitpid(w.pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "writer ended by itself with " << WEXITSTATUS(status);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(w.out, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(w.out);
  Reported r;
  std::istringstream lines(out);
  char kind;
  int32_t code;
  while (lines >> kind >> code) (kind == 'W' ? r.written : kind == 'N' ? r.noted : r.rewritten).insert(code);
  return r;
}

std::string integrity(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

TEST(Crash, EveryReportedChangeSurvivesAKilledWriter) {
  ScratchDir dir;
  write_bytes(dir.file("crash.DBD"), build_dictionary(inventory_plan()));
  std::string db = dir.file("crash");
  Library& lib = Library::instance();
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delay_us(2000, 80000);

  {
    TaskBlock create;  // the file exists before the first writer, which may die at once
    ASSERT_EQ(lib.firstopen(db.c_str(), "s", create.get()), S_OKAY);
  }
  Reported all;
  int32_t next = 1;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Reported r = run_and_kill(db, next, std::chrono::microseconds(delay_us(rng)));
    all.written.insert(r.written.begin(), r.written.end());
    all.noted.insert(r.noted.begin(), r.noted.end());
    all.rewritten.insert(r.rewritten.begin(), r.rewritten.end());

    ASSERT_EQ(integrity(dir.file("crash.vdb")), "ok");
    TaskBlock t;
    ASSERT_EQ(lib.firstopen(db.c_str(), "x", t.get()), S_OKAY);
    std::vector<uint8_t> rec(ITEM_SIZE);
    auto find = [&](int32_t code) {
      uint8_t key[4];
      put_le32(key, static_cast<uint32_t>(code));
      return lib.keyfind(CODE, key, t.get(), 0) == S_OKAY && lib.recread(rec.data(), t.get(), 0) == S_OKAY;
    };
    for (int32_t code : all.written) {
      ASSERT_TRUE(find(code)) << "reported item " << code << " lost";
      auto expected = item(code, "item" + std::to_string(code), mac_for_code(code), static_cast<int16_t>(code % 7));
      ASSERT_TRUE(std::equal(rec.begin(), rec.begin() + REMARK_AT, expected.begin())) << code;
      // A rewrite that was reported must be there; one cut off before its report may be.
      std::string remark(reinterpret_cast<const char*>(&rec[REMARK_AT]));
      if (all.rewritten.count(code)) {
        EXPECT_EQ(remark, "rewritten") << code;
      } else {
        EXPECT_TRUE(remark.empty() || (code % 5 == 0 && remark == "rewritten")) << code << ": " << remark;
      }
    }
    for (int32_t code : all.noted) {
      ASSERT_TRUE(find(code));
      ASSERT_EQ(lib.setor(ITEMNOTES, t.get(), 0), S_OKAY);
      ASSERT_EQ(lib.findfm(ITEMNOTES, t.get(), 0), S_OKAY) << "note of " << code << " lost";
      char text[20];
      ASSERT_EQ(lib.recread(text, t.get(), 0), S_OKAY);
      EXPECT_EQ(std::string(text), "note " + std::to_string(code));
    }
    // Records and keys agree: items are 1..n without gaps, each found again by both unique keys.
    int32_t count = 0;
    for (int st = lib.recfrst(ITEM, t.get(), 0); st == S_OKAY; st = lib.recnext(t.get(), 0)) {
      int32_t dba = 0;
      ASSERT_EQ(lib.recread(rec.data(), t.get(), 0), S_OKAY);
      ASSERT_EQ(lib.crget(&dba, t.get(), 0), S_OKAY);
      int32_t code = static_cast<int32_t>(get_le32(rec.data()));
      auto mac = mac_for_code(code);
      int32_t by_mac = 0;
      ASSERT_EQ(lib.keyfind(MAC, mac.data(), t.get(), 0), S_OKAY);
      ASSERT_EQ(lib.crget(&by_mac, t.get(), 0), S_OKAY);
      EXPECT_EQ(by_mac, dba);
      ASSERT_EQ(lib.crset(&dba, t.get(), 0), S_OKAY);
      ASSERT_EQ(lib.recset(ITEM, t.get(), 0), S_OKAY);
      ++count;
      EXPECT_EQ(code, count);
    }
    ASSERT_GE(count, static_cast<int32_t>(all.written.size()));
    ASSERT_LE(count, static_cast<int32_t>(all.written.size()) + round + 1);  // at most one unreported per kill
    next = count + 1;
    lib.closeall(t.get());
  }
  EXPECT_GT(all.written.size(), 20u) << "the writer barely ran";
}

// Programs that open a database nobody has created yet, all at once, each get it, and a writer
// killed while it creates the files leaves a database the next program opens whole.
TEST(Crash, ConcurrentFirstUsesAllCreateTheDatabase) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ScratchDir dir;
    write_bytes(dir.file("crash.DBD"), build_dictionary(inventory_plan()));
    const std::string db = dir.file("crash");
    std::vector<Writer> writers;
    for (int i = 0; i < 6; ++i) writers.push_back(start_writer(db, 1 + i * 100000));
    for (size_t i = 0; i < writers.size(); ++i) EXPECT_TRUE(reports_a_write(writers[i])) << "writer " << i;
    for (Writer& w : writers) kill_writer(w);
    EXPECT_EQ(integrity(dir.file("crash.vdb")), "ok");
  }
}

// A program that opens or writes a database while another holds its files waits for it. The other
// program here holds them for longer than a busy machine's scheduling hiccup, and still gives way.
TEST(Crash, OpeningAndWritingWaitForAProgramHoldingTheFiles) {
  const struct {
    const char* what;
    bool exists;       // the database was made before; else the holder makes the file
    const char* hold;  // the holder's transaction
  } cases[] = {{"an existing database being written", true, "BEGIN IMMEDIATE"},
               {"a new file being made", false, "BEGIN EXCLUSIVE"}};
  Library& lib = Library::instance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    write_bytes(dir.file("crash.DBD"), build_dictionary(inventory_plan()));
    const std::string db = dir.file("crash");
    if (c.exists) {
      TaskBlock t;
      ASSERT_EQ(lib.firstopen(db.c_str(), "s", t.get()), S_OKAY);
      lib.closeall(t.get());
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t holder = fork();
    if (holder == 0) {
      sqlite3* h = nullptr;
      if (sqlite3_open(dir.file("crash.vdb").c_str(), &h) != SQLITE_OK) _exit(1);
      sqlite3_exec(h, c.hold, nullptr, nullptr, nullptr);
      sqlite3_exec(h, "CREATE TABLE IF NOT EXISTS held(x)", nullptr, nullptr, nullptr);
      if (write(fds[1], "H", 1) != 1) _exit(1);
      std::this_thread::sleep_for(std::chrono::seconds(6));
      sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(h);
      _exit(0);
    }
    close(fds[1]);
    char held = 0;
    ASSERT_EQ(read(fds[0], &held, 1), 1);
    close(fds[0]);
    TaskBlock t;
    EXPECT_EQ(lib.firstopen(db.c_str(), "s", t.get()), S_OKAY);
    auto rec = item(7, "seven", mac_for_code(7), 1);
    EXPECT_EQ(lib.fillnew(ITEM, rec.data(), t.get(), 0), S_OKAY);
    lib.closeall(t.get());
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_EQ(integrity(dir.file("crash.vdb")), "ok");
  }
}

TEST(Crash, AWriterKilledWhileCreatingLeavesAUsableDatabase) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  Library& lib = Library::instance();
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ScratchDir dir;
    write_bytes(dir.file("crash.DBD"), build_dictionary(inventory_plan()));
    const std::string db = dir.file("crash");
    run_and_kill(db, 1, std::chrono::microseconds(delay_us(rng)));
    TaskBlock t;
    ASSERT_EQ(lib.firstopen(db.c_str(), "s", t.get()), S_OKAY);
    auto rec = item(900000, "after", mac_for_code(900000), 1);
    EXPECT_EQ(lib.fillnew(ITEM, rec.data(), t.get(), 0), S_OKAY);
    lib.closeall(t.get());
    EXPECT_EQ(integrity(dir.file("crash.vdb")), "ok");
  }
}

}  // namespace
}  // namespace vista

// Writer of the crash test: stores items (and a note under every third one, and a rewrite of every
// fifth) into a database and reports each one on stdout only after the call returned success.
// Usage: vista_crash_writer DBPATH FIRSTCODE. Runs until killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "inventory.h"
#include "library.h"

using namespace vista;
using namespace vista::test;

namespace {
// A call that failed: said on stderr (the test shows it), and the writer ends.
int failed(const char* call, int status) {
  std::fprintf(stderr, "vista_crash_writer: %s answered %d\n", call, status);
  return 1;
}

void report(char kind, int32_t code) {
  char line[32];
  int n = std::snprintf(line, sizeof line, "%c %d\n", kind, code);
  if (::write(1, line, static_cast<size_t>(n)) != n) std::_Exit(3);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  Library& lib = Library::instance();
  uint8_t task[TASK_BLOCK_SIZE];
  if (int st = lib.opentask(task)) return failed("OPENTASK", st);
  if (int st = lib.firstopen(argv[1], "s", task)) return failed("FIRSTOPEN", st);
  for (int32_t code = std::atoi(argv[2]);; ++code) {
    auto rec = item(code, "item" + std::to_string(code), mac_for_code(code), static_cast<int16_t>(code % 7));
    if (int st = lib.fillnew(ITEM, rec.data(), task, 0)) return failed("FILLNEW", st);
    report('W', code);
    if (code % 3 == 0) {
      std::vector<uint8_t> note(20, 0);
      std::snprintf(reinterpret_cast<char*>(note.data()), note.size(), "note %d", code);
      if (int st = lib.setor(ITEMNOTES, task, 0)) return failed("SETOR", st);
      if (int st = lib.fillnew(NOTE, note.data(), task, 0)) return failed("FILLNEW", st);
      if (int st = lib.connect(ITEMNOTES, task, 0)) return failed("CONNECT", st);
      report('N', code);
    }
    if (code % 5 == 0) {
      uint8_t key[4];
      put_le32(key, static_cast<uint32_t>(code));
      std::snprintf(reinterpret_cast<char*>(rec.data() + REMARK_AT), 20, "rewritten");
      if (int st = lib.keyfind(CODE, key, task, 0)) return failed("KEYFIND", st);
      if (int st = lib.recwrite(rec.data(), task, 0)) return failed("RECWRITE", st);
      report('R', code);
    }
  }
}

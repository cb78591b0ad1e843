// Fuzzes the map store's opening of a map file from outside: any bytes are either a sound map or set
// aside, never a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "mapstore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char dir[] = "/tmp/fuzz-ovmap-XXXXXX";
  if (!::mkdtemp(dir)) return 0;
  const std::string path = std::string(dir) + "/ovmap.db";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (auto store = ovmap::MapStore::open(path)) {
    for (const auto& o : store->all()) (void)ovmap::read_record(o.record);
    (void)store->free_id();
  }
  for (const char* tail : {"", "-wal", "-shm", ".damaged", ".damaged-wal"}) std::remove((path + tail).c_str());
  ::rmdir(dir);
  return 0;
}

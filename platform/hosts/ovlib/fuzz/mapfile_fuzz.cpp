// Fuzzes the map store's check of a map file from outside: any bytes are either a sound map, whose
// objects then read, or refused (open() sets such a file aside), never a crash. The bytes are
// checked in memory by one connection, as open() checks the file, so that an input costs no file
// work and no new connection.
//
// SQLite reads each image's schema afresh, with many small allocations. They come from free lists of
// this target's own (SQLite itself is not instrumented): the sanitizer's allocator, with its fills,
// quarantine and stack traces, took most of the time. What SQLite hands to the store still lies in
// poisoned bounds, so a read past it is caught as before.
#include <sanitizer/asan_interface.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "mapstore.h"

namespace {

// Chunks of 2^k bytes (k from MIN_CLASS) behind a 16-byte header: the class, the size asked and,
// while the chunk is free, the next free chunk of its class. One thread: libFuzzer runs inputs in
// turn.
constexpr int MIN_CLASS = 4, MAX_CLASS = 20, HEADER = 16;
struct Header {
  int32_t k;
  int32_t size;
  Header* next;
};
static_assert(sizeof(Header) == HEADER);
Header* g_free[MAX_CLASS + 1];  // plain pointers: the chunks stay reachable to the leak check at exit

// The allocator is no part of what is fuzzed: no coverage is traced in it.
#define NOT_FUZZED __attribute__((no_sanitize("coverage")))

NOT_FUZZED int class_of(int size) {
  return size <= (1 << MIN_CLASS) ? MIN_CLASS : 32 - __builtin_clz(static_cast<unsigned>(size - 1));
}

NOT_FUZZED void* chunk_alloc(int size) {
  if (size <= 0) return nullptr;
  const int k = class_of(size);
  Header* h;
  if (k <= MAX_CLASS && g_free[k]) {
    h = g_free[k];
    g_free[k] = h->next;
  } else {
    h = static_cast<Header*>(std::malloc((k <= MAX_CLASS ? size_t{1} << k : static_cast<size_t>(size)) + HEADER));
    if (!h) return nullptr;
  }
  h->k = k;
  h->size = size;
  auto* user = reinterpret_cast<unsigned char*>(h) + HEADER;
  ASAN_UNPOISON_MEMORY_REGION(user, static_cast<size_t>(size));
  if (k <= MAX_CLASS) ASAN_POISON_MEMORY_REGION(user + size, (size_t{1} << k) - static_cast<size_t>(size));
  return user;
}

NOT_FUZZED Header* header_of(void* p) {
  return reinterpret_cast<Header*>(static_cast<unsigned char*>(p) - HEADER);
}

NOT_FUZZED int chunk_size(void* p) { return p ? header_of(p)->size : 0; }

NOT_FUZZED void chunk_free(void* p) {
  if (!p) return;
  Header* h = header_of(p);
  if (h->k > MAX_CLASS) {
    std::free(h);
    return;
  }
  ASAN_POISON_MEMORY_REGION(p, size_t{1} << h->k);
  h->next = g_free[h->k];
  g_free[h->k] = h;
}

NOT_FUZZED void* chunk_realloc(void* p, int size) {
  void* fresh = chunk_alloc(size);
  if (fresh && p) std::memcpy(fresh, p, static_cast<size_t>(std::min(size, chunk_size(p))));
  chunk_free(p);
  return fresh;
}

const sqlite3_mem_methods kChunks = {
    [](int n) { return chunk_alloc(n); },
    [](void* p) { chunk_free(p); },
    [](void* p, int n) { return chunk_realloc(p, n); },
    [](void* p) { return chunk_size(p); },
    [](int n) { return n; },
    [](void*) { return SQLITE_OK; },
    [](void*) {},
    nullptr,
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Before SQLite's first use: its allocator for the whole process.
  if (sqlite3_config(SQLITE_CONFIG_MALLOC, &kChunks) != SQLITE_OK || sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) != SQLITE_OK)
    std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto store = [] {
    auto s = ovmap::MapStore::in_memory();
    if (!s) std::abort();
    return s;
  }();
  if (store->take_image(data, size)) {
    for (const auto& o : store->all()) (void)ovmap::read_record(o.record);
    (void)store->free_id();
    (void)store->next(0xFFFF);
  }
  return 0;
}

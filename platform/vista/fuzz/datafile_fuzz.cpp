// Fuzz target of a damaged data file: any bytes as the SQLite file beside the MIB dictionary are
// refused with a status or opened; what opens can be walked by record type, key and set, read and
// written, every call answering a status, and what reads is of its record type's length.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "known_dictionaries.h"
#include "store.h"
#include "vista/vista_status.h"

namespace {

std::string g_dir;
constexpr int kSteps = 32;  // records, keys and members visited of each

void walk(vista::Store& store) {
  const vista::Dictionary& d = store.dictionary();
  for (const vista::RecordType& rt : d.records) {
    vista::Dba dba = 0;
    for (int i = 0; i < kSteps && store.step_record(rt.number, dba, true, dba) == vista::S_OKAY; ++i) {
      int type = -1;
      std::vector<uint8_t> data;
      if (store.read(dba, type, data) == vista::S_OKAY) {
        const vista::RecordType* of = d.record(type);
        if (!of || data.size() != of->data_length()) __builtin_trap();
      }
      bool linked = false;
      (void)store.is_linked(dba, type, linked);
      for (const vista::SetType& s : d.sets) {
        vista::Dba owner = 0;
        int64_t pos = 0;
        (void)store.owner_of(s, dba, owner, pos);
        int32_t count = 0;
        (void)store.count_members(s, dba, count);
        vista::Dba member = 0;
        int64_t at = 0;
        const int64_t* from = nullptr;
        for (int m = 0; m < kSteps && store.step_member(s, dba, from, true, member, at) == vista::S_OKAY; ++m) from = &at;
      }
    }
  }
  for (const vista::Field& f : d.fields) {
    if (!f.is_key()) continue;
    vista::KeyPlace place;
    vista::Dba dba = 0;
    const vista::KeyPlace* from = nullptr;
    for (int i = 0; i < kSteps && store.key_step(f, from, true, dba, place) == vista::S_OKAY; ++i) from = &place;
  }
  // A change: a new record of each type, its keys the bytes of zero.
  for (const vista::RecordType& rt : d.records) {
    std::vector<uint8_t> data(rt.data_length(), 0);
    vista::Dba dba = 0;
    if (store.create(rt, data.data(), dba) == vista::S_OKAY) (void)store.erase(dba);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = fuzz_support::scratch_directory("vista-fuzz");
  const std::vector<uint8_t> dbd = vista::build_dictionary(vista::mib_dictionary_plan());
  std::ofstream(g_dir + "/dbmib.dbd", std::ios::binary).write(reinterpret_cast<const char*>(dbd.data()),
                                                             static_cast<std::streamsize>(dbd.size()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = g_dir + "/dbmib.vdb";
  for (const char* extra : {"-wal", "-shm"}) std::filesystem::remove(file + extra);
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::unique_ptr<vista::Store> store;
  const int status = vista::Store::open(g_dir + "/dbmib.dbd", file, vista::OpenMode::Exclusive, store);
  if (status == vista::S_OKAY) {
    if (!store) __builtin_trap();
    if (!store->stale()) walk(*store);
  } else if (store) {
    __builtin_trap();  // a refusal leaves nothing open
  }
  return 0;
}

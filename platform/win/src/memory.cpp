// Global and local memory of the Windows 3.1 stand-in.
//
// Every block, global or local, lives in one handle table: a 16-bit handle, never 0, unique among live
// blocks. Freed handles go to the back of a FIFO and fresh values are used first, so a stale handle is not
// reused until some 65 000 other blocks have come and gone; a stale or foreign handle makes every call
// answer 0 / NULL / FALSE. A global handle is no local handle and the other way round.
//
// Behaviour, after the Windows 3.1 SDK:
// - Moveable blocks count their locks (GlobalFlags shows the count in its low byte, capped at 255); fixed
//   blocks lock without counting. A locked moveable block cannot be freed or discarded.
// - A moveable block that is not locked moves whenever its size changes, so a pointer kept across a
//   GlobalReAlloc is caught (under the sanitizers) instead of working by chance. A fixed or locked block is
//   resized in place (shrinking, or growing back within what it had) unless GMEM_MOVEABLE allows the move;
//   otherwise the reallocation fails and the block is unchanged.
// - GMEM_MODIFY changes flags only: GMEM_MOVEABLE makes a fixed block moveable, GMEM_DISCARDABLE sets (its
//   absence clears) the discardable flag of a moveable block.
// - A discardable moveable block that is not locked can be discarded (GlobalDiscard, GlobalReAlloc(h, 0,
//   GMEM_MOVEABLE), GlobalCompact, or an allocation that needs room): its bytes go, its size is 0, it locks
//   to NULL and shows GMEM_DISCARDED until GlobalReAlloc gives it bytes again. GlobalAlloc(GMEM_MOVEABLE, 0)
//   makes a block that starts discarded.
// - Bytes not asked to be zeroed (no GMEM_ZEROINIT, also the growth of a GlobalReAlloc) are filled with
//   0xCC, as undefined memory, so that a missing ZEROINIT shows.
// - GlobalSize gives the size asked for (Windows may round up; nothing in the suite relies on that).
// - The global heap holds at most kGlobalHeapBytes in all, a block at most kGlobalBlockMax; when an
//   allocation does not fit, unlocked discardable blocks are discarded first (not with GMEM_NODISCARD or
//   GMEM_NOCOMPACT).
// - Each local heap belongs to a module instance (LocalAllocIn; instance 0 for code outside modules) and
//   holds kLocalHeapBytes, each block costing its size rounded up to 4 plus a 4-byte header, the way a data
//   segment of 64 KB fills up. LocalCompact, LocalInit and the rest of the local calls name no heap: the
//   handle finds its heap; LocalCompact reports on (and discards in) the heap of instance 0.
//   memory_free_local_heap (memory_internal.h) drops an instance's heap when the instance goes away.
// - Failure injection (session.h): the GlobalAlloc kind covers GlobalAlloc and the size-changing
//   GlobalReAlloc calls, the LocalAlloc kind likewise; the Lock kinds make a lock give NULL without counting.
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include <win16/session.h>

#include "kernel_internal.h"
#include "memory_internal.h"

namespace win {
namespace {

constexpr DWORD kGlobalBlockMax = 0x00FF0000;      // 16 MB - 64 KB, as in enhanced mode
constexpr DWORD kGlobalHeapBytes = 64u << 20;      // the whole global heap
constexpr DWORD kLocalHeapBytes = 0xFFF0;          // a 64 KB data segment's heap
constexpr DWORD kLocalHeader = 4;
constexpr unsigned char kUndefinedByte = 0xCC;
constexpr HANDLE kLastHandle = 0xFFFE;

enum class Kind : uint8_t { Free, Global, Local };

struct Block {
  Kind kind = Kind::Free;
  bool moveable = false;
  bool discardable = false;
  bool discarded = false;
  UINT share = 0;           // GMEM_DDESHARE as given
  HINSTANCE heap = 0;       // local blocks: the owning instance
  int locks = 0;            // moveable blocks only
  DWORD size = 0;
  DWORD capacity = 0;
  std::unique_ptr<unsigned char[]> data;
};

struct Fault {
  int skip = 0;
  int count = 0;
};

struct MemoryState {
  std::vector<Block> blocks = std::vector<Block>(1);  // index = handle; slot 0 is never used
  std::deque<HANDLE> free_handles;                     // FIFO of freed handles
  HANDLE next_fresh = 1;
  size_t global_live = 0;
  DWORD global_used = 0;
  std::map<HINSTANCE, DWORD> local_used;               // bytes charged to each local heap
  std::map<const unsigned char*, HANDLE> by_address;   // global data start -> handle
  std::array<Fault, 4> faults{};
};

MemoryState& state() {
  static MemoryState s;
  return s;
}

bool fault_now(MemoryFault kind) {
  Fault& f = state().faults[static_cast<size_t>(kind)];
  if (f.count <= 0) return false;
  if (f.skip > 0) {
    --f.skip;
    return false;
  }
  --f.count;
  return true;
}

Block* find(HANDLE h, Kind kind) {
  MemoryState& s = state();
  if (h == 0 || h >= s.blocks.size()) return nullptr;
  Block& b = s.blocks[h];
  return b.kind == kind ? &b : nullptr;
}

HANDLE take_handle() {
  MemoryState& s = state();
  if (s.next_fresh != 0 && s.next_fresh <= kLastHandle) {
    HANDLE h = s.next_fresh++;
    if (s.blocks.size() <= h) s.blocks.resize(h + 1);
    return h;
  }
  if (s.free_handles.empty()) return 0;
  HANDLE h = s.free_handles.front();
  s.free_handles.pop_front();
  return h;
}

// Bytes a block charges to its heap.
DWORD cost(const Block& b) {
  if (b.kind == Kind::Local) return kLocalHeader + (b.discarded ? 0 : ((b.capacity + 3) & ~3u));
  return b.discarded ? 0 : b.capacity;
}

void charge(const Block& b, bool add) {
  MemoryState& s = state();
  DWORD c = cost(b);
  DWORD& used = b.kind == Kind::Local ? s.local_used[b.heap] : s.global_used;
  used = add ? used + c : used - c;
}

DWORD heap_free(Kind kind, HINSTANCE heap) {
  MemoryState& s = state();
  if (kind == Kind::Global) return kGlobalHeapBytes - s.global_used;
  auto it = s.local_used.find(heap);
  return kLocalHeapBytes - (it == s.local_used.end() ? 0 : it->second);
}

void unmap_address(const Block& b) {
  if (b.kind == Kind::Global && b.data) state().by_address.erase(b.data.get());
}

void map_address(HANDLE h, const Block& b) {
  if (b.kind == Kind::Global && b.data) state().by_address[b.data.get()] = h;
}

// Drops a block's bytes; it stays a live, discarded handle.
void discard(HANDLE h, Block& b) {
  charge(b, false);
  unmap_address(b);
  b.data.reset();
  b.size = 0;
  b.capacity = 0;
  b.discarded = true;
  charge(b, true);
}

// Discards unlocked discardable blocks of a heap, other than `keep`, until `needed` bytes are free (or none
// is left to discard).
void make_room(Kind kind, HINSTANCE heap, DWORD needed, HANDLE keep = 0) {
  MemoryState& s = state();
  for (size_t h = 1; h < s.blocks.size() && heap_free(kind, heap) < needed; ++h) {
    Block& b = s.blocks[h];
    if (h == keep || b.kind != kind || (kind == Kind::Local && b.heap != heap)) continue;
    if (b.moveable && b.discardable && !b.discarded && b.locks == 0) discard(static_cast<HANDLE>(h), b);
  }
}

// Whether `extra` more bytes fit in the block's heap, discarding what may be discarded.
bool fits(Kind kind, HINSTANCE heap, DWORD extra, bool may_discard, HANDLE keep = 0) {
  if (heap_free(kind, heap) >= extra) return true;
  if (may_discard) make_room(kind, heap, extra, keep);
  return heap_free(kind, heap) >= extra;
}

DWORD charge_for(Kind kind, DWORD bytes) {
  return kind == Kind::Local ? ((bytes + 3) & ~3u) : bytes;
}

std::unique_ptr<unsigned char[]> new_bytes(DWORD n, bool zero) {
  auto p = std::make_unique_for_overwrite<unsigned char[]>(std::max<DWORD>(n, 1));
  std::memset(p.get(), zero ? 0 : kUndefinedByte, std::max<DWORD>(n, 1));
  return p;
}

HANDLE allocate(Kind kind, HINSTANCE heap, UINT flags, DWORD bytes) {
  const bool moveable = (flags & GMEM_MOVEABLE) != 0;
  const bool discardable = moveable && (kind == Kind::Local ? (flags & LMEM_DISCARDABLE) != 0
                                                            : (flags & GMEM_DISCARDABLE) != 0);
  if (bytes == 0 && !moveable) return 0;  // a fixed block needs bytes; a moveable one starts discarded
  const DWORD limit = kind == Kind::Local ? kLocalHeapBytes - kLocalHeader : kGlobalBlockMax;
  if (bytes >= limit) return 0;
  const bool may_discard = (flags & (GMEM_NODISCARD | GMEM_NOCOMPACT)) == 0;
  DWORD needed = charge_for(kind, bytes) + (kind == Kind::Local ? kLocalHeader : 0);
  if (!fits(kind, heap, needed, may_discard)) return 0;
  HANDLE h = take_handle();
  if (h == 0) return 0;
  Block& b = state().blocks[h];
  b = Block{};
  b.kind = kind;
  b.moveable = moveable;
  b.discardable = discardable;
  b.share = flags & GMEM_DDESHARE;
  b.heap = heap;
  if (bytes == 0) {
    b.discarded = true;
  } else {
    b.data = new_bytes(bytes, (flags & GMEM_ZEROINIT) != 0);
    b.size = bytes;
    b.capacity = bytes;
  }
  charge(b, true);
  map_address(h, b);
  if (kind == Kind::Global) ++state().global_live;
  return h;
}

HANDLE release(HANDLE h, Kind kind) {
  Block* b = find(h, kind);
  if (b == nullptr || b->locks > 0) return h;
  charge(*b, false);
  unmap_address(*b);
  *b = Block{};
  MemoryState& s = state();
  s.free_handles.push_back(h);
  if (kind == Kind::Global) --s.global_live;
  return 0;
}

void* lock(HANDLE h, Kind kind) {
  Block* b = find(h, kind);
  if (b == nullptr) return nullptr;
  if (fault_now(kind == Kind::Global ? MemoryFault::GlobalLock : MemoryFault::LocalLock)) return nullptr;
  if (b->discarded) return nullptr;
  if (b->moveable) ++b->locks;
  return b->data.get();
}

BOOL unlock(HANDLE h, Kind kind) {
  Block* b = find(h, kind);
  if (b == nullptr || !b->moveable || b->locks == 0) return FALSE;
  --b->locks;
  return b->locks > 0 ? TRUE : FALSE;
}

UINT flags_of(HANDLE h, Kind kind) {
  Block* b = find(h, kind);
  if (b == nullptr) return 0;
  UINT f = static_cast<UINT>(std::min(b->locks, 0xFF));
  if (b->discardable) f |= kind == Kind::Global ? GMEM_DISCARDABLE : LMEM_DISCARDABLE;
  if (b->discarded) f |= GMEM_DISCARDED;
  return f;
}

HANDLE reallocate(HANDLE h, Kind kind, DWORD bytes, UINT flags) {
  Block* b = find(h, kind);
  if (b == nullptr) return 0;
  if (flags & GMEM_MODIFY) {
    if (flags & GMEM_MOVEABLE) b->moveable = true;
    const UINT discard_bits = kind == Kind::Local ? LMEM_DISCARDABLE : GMEM_DISCARDABLE;
    b->discardable = b->moveable && (flags & discard_bits) != 0;
    return h;
  }
  if (bytes == 0) {
    // Discarding: only a moveable, discardable block that is not locked.
    if (!(flags & GMEM_MOVEABLE) || !b->moveable || !b->discardable || b->locks > 0) return 0;
    if (!b->discarded) discard(h, *b);
    return h;
  }
  const DWORD limit = kind == Kind::Local ? kLocalHeapBytes - kLocalHeader : kGlobalBlockMax;
  if (bytes >= limit) return 0;
  if (!b->discarded && bytes == b->size) return h;
  if (fault_now(kind == Kind::Global ? MemoryFault::GlobalAlloc : MemoryFault::LocalAlloc)) return 0;
  const bool zero = (flags & GMEM_ZEROINIT) != 0;
  const bool may_discard = (flags & (GMEM_NODISCARD | GMEM_NOCOMPACT)) == 0;
  const DWORD old_size = b->size;
  const bool in_place_only = !b->moveable || b->locks > 0;
  if (in_place_only && bytes <= b->capacity && !b->discarded) {
    if (bytes > old_size) std::memset(b->data.get() + old_size, zero ? 0 : kUndefinedByte, bytes - old_size);
    b->size = bytes;
    return h;
  }
  if (in_place_only && !(flags & GMEM_MOVEABLE)) return 0;
  // A new place for the bytes. The old ones stay charged until the move is done, as in a real heap.
  const DWORD extra = charge_for(kind, bytes);
  if (!fits(kind, b->heap, extra, may_discard, h)) return 0;
  auto fresh = new_bytes(bytes, zero);
  if (b->data) std::memcpy(fresh.get(), b->data.get(), std::min(old_size, bytes));
  charge(*b, false);
  unmap_address(*b);
  b->data = std::move(fresh);
  b->size = bytes;
  b->capacity = bytes;
  b->discarded = false;
  charge(*b, true);
  map_address(h, *b);
  return h;
}

}  // namespace

void memory_inject_failure(MemoryFault kind, int skip, int count) {
  Fault& f = state().faults[static_cast<size_t>(kind)];
  f.skip = count > 0 ? std::max(skip, 0) : 0;
  f.count = std::max(count, 0);
}

size_t memory_global_blocks() { return state().global_live; }

void memory_free_local_heap(HINSTANCE instance) {
  MemoryState& s = state();
  for (size_t h = 1; h < s.blocks.size(); ++h) {
    Block& b = s.blocks[h];
    if (b.kind != Kind::Local || b.heap != instance) continue;
    b = Block{};
    s.free_handles.push_back(static_cast<HANDLE>(h));
  }
  s.local_used.erase(instance);
}

void memory_reset() {
  MemoryState& s = state();
  // Handle numbering goes on across resets, so a handle kept from before is still caught as stale.
  for (size_t h = 1; h < s.blocks.size(); ++h) {
    if (s.blocks[h].kind == Kind::Free) continue;
    s.blocks[h] = Block{};
    s.free_handles.push_back(static_cast<HANDLE>(h));
  }
  s.global_live = 0;
  s.global_used = 0;
  s.local_used.clear();
  s.by_address.clear();
  s.faults = {};
}

}  // namespace win

using win::Kind;

extern "C" {

HGLOBAL GlobalAlloc(UINT fuAlloc, DWORD cbAlloc) {
  if (win::fault_now(win::MemoryFault::GlobalAlloc)) return 0;
  return win::allocate(Kind::Global, 0, fuAlloc, cbAlloc);
}

HGLOBAL GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuAlloc) {
  return win::reallocate(hglb, Kind::Global, cbNewSize, fuAlloc);
}

void* GlobalLock(HGLOBAL hglb) { return win::lock(hglb, Kind::Global); }

BOOL GlobalUnlock(HGLOBAL hglb) { return win::unlock(hglb, Kind::Global); }

HGLOBAL GlobalFree(HGLOBAL hglb) { return win::release(hglb, Kind::Global); }

DWORD GlobalSize(HGLOBAL hglb) {
  const win::Block* b = win::find(hglb, Kind::Global);
  return b == nullptr ? 0 : b->size;
}

UINT GlobalFlags(HGLOBAL hglb) { return win::flags_of(hglb, Kind::Global); }

// The stand-in has no selectors: a block's selector is its handle. Low word handle, high word selector.
DWORD GlobalHandle(UINT uGlobalSel) {
  if (win::find(uGlobalSel, Kind::Global) == nullptr) return 0;
  return static_cast<DWORD>(MAKELONG(uGlobalSel, uGlobalSel));
}

HGLOBAL GlobalHandleFromPtr(const void* p) {
  if (p == nullptr) return 0;
  const auto& map = win::state().by_address;
  const auto* addr = static_cast<const unsigned char*>(p);
  auto it = map.upper_bound(addr);
  if (it == map.begin()) return 0;
  --it;
  const win::Block* b = win::find(it->second, Kind::Global);
  if (b == nullptr || addr >= it->first + b->size) return 0;
  return it->second;
}

HGLOBAL GlobalDiscard(HGLOBAL hglb) { return GlobalReAlloc(hglb, 0, GMEM_MOVEABLE); }

DWORD GlobalCompact(DWORD dwMinFree) {
  if (win::heap_free(Kind::Global, 0) < dwMinFree) win::make_room(Kind::Global, 0, dwMinFree);
  return std::min(win::heap_free(Kind::Global, 0), win::kGlobalBlockMax - 1);
}

HLOCAL LocalAllocIn(HINSTANCE heap_owner, UINT fuAllocFlags, UINT fuAlloc) {
  if (win::fault_now(win::MemoryFault::LocalAlloc)) return 0;
  return win::allocate(Kind::Local, heap_owner, fuAllocFlags, fuAlloc);
}

HLOCAL LocalAlloc(UINT fuAllocFlags, UINT fuAlloc) { return LocalAllocIn(0, fuAllocFlags, fuAlloc); }

HLOCAL LocalReAlloc(HLOCAL hloc, UINT fuNewSize, UINT fuFlags) {
  return win::reallocate(hloc, Kind::Local, fuNewSize, fuFlags);
}

void* LocalLock(HLOCAL hloc) { return win::lock(hloc, Kind::Local); }

BOOL LocalUnlock(HLOCAL hloc) { return win::unlock(hloc, Kind::Local); }

HLOCAL LocalFree(HLOCAL hloc) { return win::release(hloc, Kind::Local); }

UINT LocalSize(HLOCAL hloc) {
  const win::Block* b = win::find(hloc, Kind::Local);
  return b == nullptr ? 0 : static_cast<UINT>(b->size);
}

UINT LocalFlags(HLOCAL hloc) { return win::flags_of(hloc, Kind::Local); }

// Local heaps exist for every instance from its first allocation on; there is nothing to set up.
BOOL LocalInit(UINT uSegment, UINT uStartAddr, UINT uEndAddr) { return TRUE; }

UINT LocalCompact(UINT uMinFree) {
  if (win::heap_free(Kind::Local, 0) < uMinFree) win::make_room(Kind::Local, 0, uMinFree);
  DWORD free_bytes = win::heap_free(Kind::Local, 0);
  return static_cast<UINT>(free_bytes > win::kLocalHeader ? free_bytes - win::kLocalHeader : 0);
}

// One data segment per library and no segment registers: nothing to lock.
HANDLE LockData(int dummy) { return 0; }
HANDLE UnlockData(int dummy) { return 0; }

}  // extern "C"

// Global and local memory: lock counts, discarding, reallocation, handle safety, failure injection and the
// bounded local heaps.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include <windows.h>
#include <win16/session.h>

#include "memory_internal.h"

namespace {

// Every test frees what it takes; the fixture checks that no global block is left behind and that no
// failure injection outlives the test.
class Memory : public ::testing::Test {
 protected:
  // The count is taken before the test body, so the check at the end compares against whatever
  // already existed and does not need the global heap to be empty.
  void SetUp() override { blocks_before_ = win::memory_global_blocks(); }
  void TearDown() override {
    // Injection settings live outside the fixture, so an assertion that ends a test early would
    // otherwise leave them armed for the next one. A count of 0 clears a kind.
    for (auto kind : {win::MemoryFault::GlobalAlloc, win::MemoryFault::GlobalLock, win::MemoryFault::LocalAlloc,
                      win::MemoryFault::LocalLock})
      win::memory_inject_failure(kind, 0, 0);
    // A test that stops early on a failed ASSERT skips its own frees, so it can be reported here a
    // second time as a count mismatch.
    EXPECT_EQ(win::memory_global_blocks(), blocks_before_);
  }
  size_t blocks_before_ = 0;
};

// The lock count goes 0, 2, 1, 0. GlobalUnlock returns TRUE while locks remain after the call, and
// FALSE both when it releases the last one and when there was none, so FALSE alone does not tell
// those cases apart.
TEST_F(Memory, MoveableBlocksCountLocksAndRefuseToBeFreedWhileLocked) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
  ASSERT_NE(h, 0);
  EXPECT_EQ(win::memory_global_blocks(), blocks_before_ + 1);
  void* p1 = GlobalLock(h);
  void* p2 = GlobalLock(h);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  // GlobalFree reports failure by handing back the handle and success by returning 0; the frees
  // throughout these tests are checked that way.
  EXPECT_EQ(GlobalFree(h), h);  // locked: not freed
  EXPECT_TRUE(GlobalUnlock(h));  // still locked once
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalFlags(h), 0u);
  EXPECT_FALSE(GlobalUnlock(h));  // not locked at all
  EXPECT_EQ(GlobalSize(h), 64u);
  EXPECT_EQ(GlobalFree(h), 0);
}

TEST_F(Memory, FixedBlocksLockWithoutCounting) {
  HGLOBAL h = GlobalAlloc(GPTR, 16);
  ASSERT_NE(h, 0);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  EXPECT_FALSE(GlobalUnlock(h));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0) << i;  // GPTR zero-fills
  // Contrast with a moveable block, where size 0 yields a valid handle that is already discarded.
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0), 0);               // a fixed block needs bytes
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0x00FF0000), 0);   // 16 MB - 64 KB is more than a block may hold
  EXPECT_LT(GlobalCompact(0), 0x00FF0000u);
  EXPECT_EQ(GlobalFree(h), 0);
}

TEST_F(Memory, DiscardedBlockLocksToNullUntilReallocated) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 32);
  ASSERT_NE(h, 0);
  // This lock is deliberately left open; it is what makes the discard that follows fail.
  std::memset(GlobalLock(h), 'x', 32);
  EXPECT_EQ(GlobalDiscard(h), 0);  // locked: not discarded
  EXPECT_EQ(GlobalSize(h), 32u);
  GlobalUnlock(h);
  // Comparing the whole flags word, unmasked, also shows that the lock count is back to 0 and that
  // the refused discard left no GMEM_DISCARDED bit.
  EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_DISCARDABLE));

  EXPECT_EQ(GlobalDiscard(h), h);
  EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_DISCARDABLE | GMEM_DISCARDED));
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);  // the failed lock did not count

  // Re-allocation gives it bytes again, under the same handle.
  EXPECT_EQ(GlobalReAlloc(h, 20, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, 0u);
  EXPECT_EQ(GlobalSize(h), 20u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  // The old contents were all 'x', so a zero in each of the 20 bytes shows that nothing from
  // before the discard came back.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(p[i], 0) << i;
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), 0);
}

TEST_F(Memory, OnlyMoveableDiscardableUnlockedBlocksAreDiscarded) {
  HGLOBAL moveable = GlobalAlloc(GMEM_MOVEABLE, 8);
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED | GMEM_DISCARDABLE, 8);  // discardable means nothing for a fixed block
  HGLOBAL kept = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 8);
  HGLOBAL dropped = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 8);
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_EQ(GlobalDiscard(moveable), 0);
  EXPECT_EQ(GlobalDiscard(fixed), 0);
  EXPECT_EQ(GlobalFlags(fixed), 0u);
  EXPECT_NE(GlobalFlags(empty) & GMEM_DISCARDED, 0u);  // size 0 makes a discarded block
  EXPECT_EQ(GlobalLock(empty), nullptr);

  // GlobalCompact(-1) discards what can be discarded: not a locked block.
  ASSERT_NE(GlobalLock(kept), nullptr);
  // At this point `kept` is locked, `moveable` lacks the discardable flag and `dropped` is
  // unlocked and discardable, so of these three `dropped` alone loses its bytes.
  EXPECT_GT(GlobalCompact(0xFFFFFFFF), 0u);
  EXPECT_NE(GlobalFlags(dropped) & GMEM_DISCARDED, 0u);
  EXPECT_EQ(GlobalFlags(kept) & GMEM_DISCARDED, 0u);
  EXPECT_EQ(GlobalFlags(moveable) & GMEM_DISCARDED, 0u);
  GlobalUnlock(kept);
  // Discarding gives up the bytes but not the handle, so `dropped` and `empty` must still be freed
  // or the fixture's block count would be off.
  for (HGLOBAL h : {moveable, fixed, kept, dropped, empty}) EXPECT_EQ(GlobalFree(h), 0);
}

TEST_F(Memory, ReAllocMovesUnlockedBlocksKeepingBytesAndZeroFillsGrowth) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  std::memcpy(p, "abcd", 4);
  GlobalUnlock(h);

  EXPECT_EQ(GlobalReAlloc(h, 12, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  auto* q = static_cast<unsigned char*>(GlobalLock(h));
  // `p` is stale by now; it is kept for comparing addresses and must not be read through.
  EXPECT_NE(q, p);  // an unlocked moveable block moves
  EXPECT_EQ(std::memcmp(q, "abcd", 4), 0);
  for (int i = 4; i < 12; ++i) EXPECT_EQ(q[i], 0) << i;
  GlobalUnlock(h);

  // Growth without GMEM_ZEROINIT is not zeroed.
  EXPECT_EQ(GlobalReAlloc(h, 16, 0), h);
  q = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(q, "abcd", 4), 0);
  // ORing the four added bytes gives 0 only if all are 0, so this relies on the allocator leaving
  // something nonzero in bytes 12 to 15.
  EXPECT_NE(q[12] | q[13] | q[14] | q[15], 0);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalSize(h), 16u);
  EXPECT_EQ(GlobalFree(h), 0);
}

// Without GMEM_MOVEABLE a locked block can be resized just as far as its present storage allows: 8
// to 4 and back to 8 works, 64 does not. With the flag it moves even while locked, and pointers
// from earlier locks go stale.
TEST_F(Memory, LockedAndFixedBlocksMoveOnlyWithGmemMoveable) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  auto* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, "locked!", 8);
  EXPECT_EQ(GlobalReAlloc(h, 64, 0), 0);  // locked, may not move: fails, block unchanged
  EXPECT_EQ(GlobalSize(h), 8u);
  EXPECT_EQ(GlobalReAlloc(h, 4, 0), h);  // shrinking stays in place
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalReAlloc(h, 8, 0), h);  // and growing back within what it had
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE), h);
  auto* q = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(q, "lock", 4), 0);  // what the shrink kept
  // Four GlobalLock calls have been made on `h` without an unlock: the first one, one after the
  // shrink, one after growing back and one after the move.
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 4u);  // the lock count survives the move
  // The count must reach 0 before GlobalFree will accept the block. From 4, the call returns TRUE
  // three times and FALSE on the fourth, which releases the last lock.
  while (GlobalUnlock(h)) {
  }
  EXPECT_EQ(GlobalFree(h), 0);

  HGLOBAL f = GlobalAlloc(GMEM_FIXED, 8);
  void* fp = GlobalLock(f);
  EXPECT_EQ(GlobalReAlloc(f, 32, 0), 0);
  EXPECT_EQ(GlobalReAlloc(f, 32, GMEM_MOVEABLE), f);
  // The handle stays the same while the address changes, so even a fixed block must be locked
  // again after such a reallocation.
  EXPECT_NE(GlobalLock(f), fp);
  EXPECT_EQ(GlobalSize(f), 32u);
  EXPECT_EQ(GlobalFree(f), 0);
}

TEST_F(Memory, ModifyChangesFlagsOnly) {
  HGLOBAL f = GlobalAlloc(GMEM_FIXED, 8);
  // With GMEM_MODIFY the call alters attributes and leaves the bytes alone, here turning a fixed
  // block into a moveable, discardable one.
  EXPECT_EQ(GlobalReAlloc(f, 1000, GMEM_MODIFY | GMEM_MOVEABLE | GMEM_DISCARDABLE), f);
  EXPECT_EQ(GlobalSize(f), 8u);  // size ignored
  EXPECT_EQ(GlobalFlags(f), static_cast<UINT>(GMEM_DISCARDABLE));
  ASSERT_NE(GlobalLock(f), nullptr);  // now moveable: locks count
  EXPECT_EQ(GlobalFlags(f) & GMEM_LOCKCOUNT, 1u);
  GlobalUnlock(f);
  // Size 0 does not discard the block here, because GMEM_MODIFY ignores the size; the flags read 0
  // afterwards, without GMEM_DISCARDED.
  EXPECT_EQ(GlobalReAlloc(f, 0, GMEM_MODIFY), f);  // no GMEM_DISCARDABLE: no longer discardable
  EXPECT_EQ(GlobalFlags(f), 0u);
  EXPECT_EQ(GlobalDiscard(f), 0);
  EXPECT_EQ(GlobalFree(f), 0);
}

TEST_F(Memory, PointersAnywhereInABlockLeadToItsHandle) {
  HGLOBAL h = GlobalAlloc(GHND, 100);
  auto* p = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(GlobalHandleFromPtr(p), h);
  EXPECT_EQ(GlobalHandleFromPtr(p + 50), h);
  EXPECT_EQ(GlobalHandleFromPtr(p + 99), h);
  // The range is half open: offset 99 is the last byte of 100. The check is for "not h" and not
  // for 0, since another block could begin right at the end.
  EXPECT_NE(GlobalHandleFromPtr(p + 100), h);
  EXPECT_EQ(GlobalHandleFromPtr(nullptr), 0);
  int local_variable = 0;
  EXPECT_EQ(GlobalHandleFromPtr(&local_variable), 0);
  // The handle is expected in both the low and the high word of the result.
  EXPECT_EQ(GlobalHandle(h), static_cast<DWORD>(MAKELONG(h, h)));

  GlobalUnlock(h);
  GlobalReAlloc(h, 5000, GMEM_MOVEABLE);
  auto* q = static_cast<char*>(GlobalLock(h));
  // The lookup has to follow the block to its new address and size; 4999 is the last offset of
  // 5000 bytes.
  EXPECT_EQ(GlobalHandleFromPtr(q + 4999), h);
  GlobalUnlock(h);

  // GlobalFreePtr undoes GlobalAllocPtr.
  void* block = GlobalAllocPtr(GMEM_MOVEABLE, 10);
  ASSERT_NE(block, nullptr);
  // GlobalAllocPtr returns a block that is already locked, so a result of 0 shows that
  // GlobalFreePtr released the lock before freeing.
  EXPECT_EQ(GlobalFreePtr(block), 0);
  EXPECT_EQ(GlobalFree(h), 0);
}

TEST_F(Memory, StaleAndForeignHandlesAreRefusedAndNotReusedSoon) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_EQ(GlobalFree(h), 0);
  std::vector<HGLOBAL> later;
  // All 1000 blocks stay allocated until the stale handle has been tried, so a reused number would
  // show up either as `h` or as a duplicate in the set.
  for (int i = 0; i < 1000; ++i) {
    later.push_back(GlobalAlloc(GMEM_MOVEABLE, 4));
    EXPECT_NE(later.back(), h);
  }
  EXPECT_EQ(std::set<HGLOBAL>(later.begin(), later.end()).size(), later.size());
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalFlags(h), 0u);
  EXPECT_EQ(GlobalReAlloc(h, 16, GMEM_MOVEABLE), 0);
  EXPECT_EQ(GlobalDiscard(h), 0);
  EXPECT_EQ(GlobalHandle(h), 0u);
  EXPECT_EQ(GlobalFree(h), h);  // a second free fails
  for (HGLOBAL x : later) EXPECT_EQ(GlobalFree(x), 0);

  for (HANDLE bad : {HANDLE(0), HANDLE(0xFFFF)}) {
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(LocalLock(bad), nullptr);
  }

  // Global and local handles are not interchangeable.
  HLOCAL l = LocalAllocIn(0, LMEM_MOVEABLE, 8);
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 8);
  EXPECT_EQ(GlobalLock(l), nullptr);
  EXPECT_EQ(GlobalFree(l), l);
  EXPECT_EQ(LocalLock(g), nullptr);
  EXPECT_EQ(LocalFree(g), g);
  EXPECT_EQ(LocalFree(l), 0);
  EXPECT_EQ(GlobalFree(g), 0);
}

TEST_F(Memory, InjectedFailuresSkipThenFail) {
  // The arguments are how many calls to let through and then how many to fail. With 1 and 2, the
  // allocation of `a` passes, the next allocation and the reallocation fail, and `b` passes again.
  win::memory_inject_failure(win::MemoryFault::GlobalAlloc, 1, 2);
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 8);
  EXPECT_NE(a, 0);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 8), 0);
  EXPECT_EQ(GlobalReAlloc(a, 100, GMEM_MOVEABLE), 0);  // a size-changing ReAlloc is an allocation
  // A failed reallocation leaves the original block at its old size and still owned by the caller.
  EXPECT_EQ(GlobalSize(a), 8u);
  HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 8);
  EXPECT_NE(b, 0);

  win::memory_inject_failure(win::MemoryFault::GlobalLock, 0, 1);
  EXPECT_EQ(GlobalLock(a), nullptr);
  EXPECT_EQ(GlobalFlags(a) & GMEM_LOCKCOUNT, 0u);
  EXPECT_NE(GlobalLock(a), nullptr);
  GlobalUnlock(a);

  win::memory_inject_failure(win::MemoryFault::LocalAlloc, 0, 5);
  win::memory_inject_failure(win::MemoryFault::LocalAlloc, 0, 0);  // count 0 clears
  HLOCAL l = LocalAllocIn(0, LHND, 4);
  EXPECT_NE(l, 0);
  win::memory_inject_failure(win::MemoryFault::LocalLock, 0, 1);
  EXPECT_EQ(LocalLock(l), nullptr);
  EXPECT_NE(LocalLock(l), nullptr);
  LocalUnlock(l);
  EXPECT_EQ(LocalFree(l), 0);
  EXPECT_EQ(GlobalFree(a), 0);
  EXPECT_EQ(GlobalFree(b), 0);
}

TEST_F(Memory, EachInstanceHasItsOwnBoundedLocalHeap) {
  const HINSTANCE module = 0x7A11;
  const HINSTANCE other = 0x7A12;
  std::vector<HLOCAL> taken;
  for (;;) {
    HLOCAL h = LocalAllocIn(module, LMEM_MOVEABLE, 1000);
    if (h == 0) break;
    taken.push_back(h);
    // This stops the loop if the heap turns out to have no limit.
    ASSERT_LT(taken.size(), 100u);
  }
  // Just under 64 KB: 65 blocks of 1000 bytes and their headers.
  EXPECT_EQ(taken.size(), 65u);
  HLOCAL small = LocalAllocIn(module, LMEM_FIXED, 200);  // the rest (260 bytes) still serves a small block
  EXPECT_NE(small, 0);
  // Taking 200 of the remaining 260 bytes leaves at most 60, too few for a second block of this
  // size.
  EXPECT_EQ(LocalAllocIn(module, LMEM_FIXED, 200), 0);
  HLOCAL other_block = LocalAllocIn(other, LMEM_MOVEABLE, 1000);
  EXPECT_NE(other_block, 0);
  EXPECT_EQ(LocalFree(taken.back()), 0);
  taken.pop_back();
  HLOCAL again = LocalAllocIn(module, LMEM_MOVEABLE, 1000);
  EXPECT_NE(again, 0);
  taken.push_back(again);
  // 0xFFF0 is 65520 bytes; with the 1000 already taken from this heap the total would pass 64 KB
  // (65536).
  EXPECT_EQ(LocalAllocIn(other, LMEM_MOVEABLE, 0xFFF0), 0);
  for (HLOCAL h : taken) EXPECT_EQ(LocalFree(h), 0);
  EXPECT_EQ(LocalFree(small), 0);
  EXPECT_EQ(LocalFree(other_block), 0);
}

TEST_F(Memory, AnInstancesLocalHeapGoesWithIt) {
  const HINSTANCE module = 0x7B01;
  HLOCAL a = LocalAllocIn(module, LMEM_MOVEABLE, 60000);
  ASSERT_NE(a, 0);
  ASSERT_NE(LocalLock(a), nullptr);
  // Two blocks of 60000 bytes cannot share a heap of under 64 KB, so the success after the heap is
  // freed proves that the first block's space was given back.
  EXPECT_EQ(LocalAllocIn(module, LMEM_MOVEABLE, 60000), 0);
  win::memory_free_local_heap(module);
  EXPECT_EQ(LocalLock(a), nullptr);  // stale, even though it was locked
  HLOCAL b = LocalAllocIn(module, LMEM_MOVEABLE, 60000);
  EXPECT_NE(b, 0);
  EXPECT_NE(b, a);
  EXPECT_EQ(LocalFree(b), 0);
}

TEST_F(Memory, LocalBlocksFollowTheGlobalRules) {
  HLOCAL h = LocalAllocIn(0, LHND | LMEM_DISCARDABLE, 10);
  ASSERT_NE(h, 0);
  auto* p = static_cast<unsigned char*>(LocalLock(h));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], 0);
  // The added 1 is the lock count from the LocalLock above, held in the low bits of the flags.
  EXPECT_EQ(LocalFlags(h), static_cast<UINT>(LMEM_DISCARDABLE | 1));
  EXPECT_EQ(LocalFree(h), h);
  // FALSE here means the last lock was released, which the reallocation and the later discard
  // depend on.
  EXPECT_FALSE(LocalUnlock(h));
  EXPECT_EQ(LocalReAlloc(h, 30, LMEM_MOVEABLE | LMEM_ZEROINIT), h);
  EXPECT_EQ(LocalSize(h), 30u);
  EXPECT_EQ(LocalReAlloc(h, 0, LMEM_MOVEABLE), h);  // discards
  EXPECT_NE(LocalFlags(h) & LMEM_DISCARDED, 0u);
  EXPECT_EQ(LocalLock(h), nullptr);
  EXPECT_EQ(LocalFree(h), 0);

  HLOCAL f = LocalAllocIn(0, LPTR, 6);
  void* fp = LocalLock(f);
  // The block has just been locked, yet the flags are 0: fixed local blocks do not count locks
  // either.
  EXPECT_EQ(LocalFlags(f), 0u);
  EXPECT_EQ(LocalReAlloc(f, 3, 0), f);
  EXPECT_EQ(LocalLock(f), fp);
  EXPECT_EQ(LocalFree(f), 0);
  EXPECT_TRUE(LocalInit(0, 0, 0));
  EXPECT_GT(LocalCompact(0), 0u);
}

}  // namespace

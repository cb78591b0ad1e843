// The filtering database's entry store: the capacity it falls back to when memory is short, look-ups
// by the whole key and by the address, iteration across buckets, positions, a full store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "fdbstore.h"

namespace {

using namespace spanview;

// Memory that refuses blocks above a size, and counts what is still out.
struct Pool {
  size_t largest = SIZE_MAX;
  std::set<void*> out;
  FdbMemory memory() {
    return {[this](size_t n) -> void* {
              if (n > largest) return nullptr;
              void* p = std::calloc(1, n);
              out.insert(p);
              return p;
            },
            [this](void* p) {
              out.erase(p);
              std::free(p);
            }};
  }
};

FdbKey key(std::initializer_list<int> mac, int port = 0) {
  FdbKey k{};
  int i = 0;
  for (int o : mac) k.mac[i++] = static_cast<BYTE>(o);
  k.receive_port = static_cast<BYTE>(port);
  return k;
}

FdbNode node(WORD flags, WORD learned = 0) {
  FdbNode n{};
  n.flags = flags;
  n.learned_port = learned;
  return n;
}

TEST(FdbStore, TheCapacityHalvesWhileTheNodesDoNotFit) {
  struct Case {
    WORD wanted;
    size_t largest;  // the biggest block the memory gives
    WORD capacity;   // 0: no store
  };
  const size_t node = sizeof(FdbNode);
  const Case cases[] = {
      {4000, SIZE_MAX, 4000},
      {4000, 4001 * node - 1, 2000},
      {4000, 1001 * node, 1000},
      {4000, 126 * node, 125},
      {4000, 63 * node, 62},
      {4000, 16 * node, 15},
      {4000, 16 * node - 1, 0},  // not even 15
      {10, SIZE_MAX, 15},        // never below 15
  };
  for (const Case& c : cases) {
    Pool pool;
    pool.largest = c.largest;
    {
      FdbStore s(c.wanted, pool.memory());
      EXPECT_EQ(s.made(), c.capacity != 0) << c.wanted << "/" << c.largest;
      EXPECT_EQ(s.capacity(), c.capacity) << c.wanted << "/" << c.largest;
      if (!s.made()) {
        EXPECT_TRUE(pool.out.empty()) << "a failed store gives back what it took";
      }
    }
    EXPECT_TRUE(pool.out.empty());
  }
}

TEST(FdbStore, LookUpsCompareTheWholeKeyOrTheWholeAddress) {
  Pool pool;
  FdbStore s(100, pool.memory());
  ASSERT_TRUE(s.made());
  const WORD a = s.insert(key({0, 0, 0xa2, 1, 2, 3}, 0), node(FDB_LEARNED, 4));
  const WORD b = s.insert(key({0, 0, 0xa2, 1, 2, 3}, 2), node(FDB_STATIC));
  const WORD c = s.insert(key({0, 0, 0xa2, 1, 9, 3}, 0), node(FDB_LEARNED, 5));  // differs in the fifth octet only
  EXPECT_EQ(s.find(key({0, 0, 0xa2, 1, 2, 3}, 0)), a);
  EXPECT_EQ(s.find(key({0, 0, 0xa2, 1, 2, 3}, 2)), b);
  EXPECT_EQ(s.find(key({0, 0, 0xa2, 1, 2, 3}, 1)), 0);
  EXPECT_EQ(s.find(key({0, 0, 0xa2, 1, 9, 3}, 0)), c);
  EXPECT_EQ(s.find(key({1, 0, 0xa2, 1, 2, 3}, 0)), 0) << "the first octet counts too";
  // Both entries of the address, and not the one of the other address in the same bucket.
  std::set<WORD> of_address;
  const BYTE mac[6] = {0, 0, 0xa2, 1, 2, 3};
  for (WORD e = s.find_address(mac); e; e = s.next_of_address(e)) of_address.insert(e);
  EXPECT_EQ(of_address, (std::set<WORD>{a, b}));
}

TEST(FdbStore, IterationRunsThroughTheBucketsInOrderAndPositionsFollowIt) {
  Pool pool;
  FdbStore s(100, pool.memory());
  const WORD late = s.insert(key({0, 0, 0, 0, 0, 0xF0}), node(FDB_STATIC));
  const WORD early1 = s.insert(key({0, 0, 0, 0, 1, 0x01}), node(FDB_STATIC));
  const WORD early2 = s.insert(key({0, 0, 0, 0, 2, 0x01}), node(FDB_STATIC));  // heads its bucket now
  const WORD mid = s.insert(key({0, 0, 0, 0, 0, 0x80}), node(FDB_STATIC));
  std::vector<WORD> order;
  for (WORD e = s.first(); e; e = s.after(e)) order.push_back(e);
  EXPECT_EQ(order, (std::vector<WORD>{early2, early1, mid, late}));
  for (WORD p = 0; p < order.size(); ++p) {
    EXPECT_EQ(s.position(order[p]), p);
    EXPECT_EQ(s.at(p), order[p]);
  }
  EXPECT_EQ(s.at(4), 0);
}

TEST(FdbStore, AFullStoreRefusesAndClearingFreesEveryNode) {
  Pool pool;
  FdbStore s(15, pool.memory());
  for (int i = 0; i < 15; ++i) ASSERT_NE(s.insert(key({0, 0, 0, 0, 0, i}), node(FDB_STATIC)), 0) << i;
  EXPECT_EQ(s.insert(key({0, 0, 0, 0, 1, 1}), node(FDB_STATIC)), 0);
  s.clear();
  EXPECT_EQ(s.first(), 0);
  EXPECT_EQ(s.find(key({0, 0, 0, 0, 0, 3})), 0);
  for (int i = 0; i < 15; ++i) EXPECT_NE(s.insert(key({0, 0, 0, 0, 2, i}), node(FDB_STATIC)), 0) << i;
}

}  // namespace

// The filtering database's entry store: a fixed pool of nodes hashed into 256 buckets by the last
// octet of the address, each node keyed by the address and the receive port. Entries are never
// unlinked; a deleted one keeps its node with the deleted flags. The pool is asked for at a wanted
// capacity and halved while the memory is not there, down to 15 entries.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <functional>

namespace spanview {

inline constexpr int FDB_MASK_OCTETS = 64;  // ports 1 to 512
inline constexpr WORD FDB_LEAST_CAPACITY = 15;

// Entry type flags.
enum : WORD {
  FDB_LEARNED = 0x01,
  FDB_SELF = 0x02,
  FDB_STATIC = 0x04,
  FDB_PERMANENT = 0x08,
  FDB_DYNAMIC = 0x10,
  FDB_OTHER = 0x20,
  FDB_INVALID = 0x40,
  FDB_CHANGED = 0x80,
  FDB_DELETED = FDB_CHANGED | FDB_INVALID,
};

struct FdbKey {
  BYTE mac[6];
  BYTE receive_port;  // 0: any port
  bool operator==(const FdbKey& o) const { return std::memcmp(mac, o.mac, 6) == 0 && receive_port == o.receive_port; }
};

struct FdbNode {
  WORD flags;
  WORD learned_port;  // 0: none
  BYTE mask[FDB_MASK_OCTETS];  // dot1dStaticAllowedToGoTo: port 1 is the top bit of the first octet
};

// Where the store's blocks come from (GlobalAlloc in the window, a counted pool in tests).
struct FdbMemory {
  std::function<void*(size_t)> take;  // zero-filled, or nullptr
  std::function<void(void*)> give;
};

class FdbStore {
 public:
  // A store of at most `wanted` entries (at least 15), smaller while the memory is not there; made()
  // is false when not even 15 fit.
  FdbStore(WORD wanted, FdbMemory memory) : m_memory(std::move(memory)) {
    DWORD n = wanted < FDB_LEAST_CAPACITY ? FDB_LEAST_CAPACITY : wanted;
    // The links and nodes are halved together while either is refused; the keys are asked for once.
    for (; n >= FDB_LEAST_CAPACITY; n /= 2) {
      m_links = static_cast<Links*>(m_memory.take(sizeof(Links) + (n + 1) * sizeof(WORD)));
      m_nodes = m_links ? static_cast<FdbNode*>(m_memory.take((n + 1) * sizeof(FdbNode))) : nullptr;
      if (m_nodes) break;
      release();
    }
    m_keys = m_nodes ? static_cast<FdbKey*>(m_memory.take((n + 1) * sizeof(FdbKey))) : nullptr;
    if (!m_keys) {
      release();
      return;
    }
    m_capacity = static_cast<WORD>(n);
    clear();
  }
  ~FdbStore() { release(); }
  FdbStore(const FdbStore&) = delete;
  FdbStore& operator=(const FdbStore&) = delete;

  bool made() const { return m_keys != nullptr; }
  WORD capacity() const { return m_capacity; }

  // Every node free again, every bucket empty.
  void clear() {
    if (!made()) return;
    std::memset(m_links->heads, 0, sizeof m_links->heads);
    for (WORD i = 1; i <= m_capacity; ++i) next(i) = i < m_capacity ? static_cast<WORD>(i + 1) : 0;
    next(0) = 0;
    m_links->free_head = m_capacity ? 1 : 0;
  }

  // The entry of the key (all seven octets), 0 when none.
  WORD find(const FdbKey& k) const {
    if (!made()) return 0;
    for (WORD e = m_links->heads[k.mac[5]]; e; e = next(e))
      if (m_keys[e] == k) return e;
    return 0;
  }
  // The first entry of the address (all six octets) along its bucket, 0 when none.
  WORD find_address(const BYTE* mac) const {
    if (!made()) return 0;
    for (WORD e = m_links->heads[mac[5]]; e; e = next(e))
      if (std::memcmp(m_keys[e].mac, mac, 6) == 0) return e;
    return 0;
  }
  // The next entry of the same address after e along its bucket, 0 when none.
  WORD next_of_address(WORD e) const {
    const BYTE* mac = m_keys[e].mac;
    for (WORD f = next(e); f; f = next(f))
      if (std::memcmp(m_keys[f].mac, mac, 6) == 0) return f;
    return 0;
  }

  // Adds a key that is not in the store; 0 when the store is full.
  WORD insert(const FdbKey& k, const FdbNode& node) {
    if (!made() || !m_links->free_head) return 0;
    const WORD e = m_links->free_head;
    m_links->free_head = next(e);
    next(e) = m_links->heads[k.mac[5]];
    m_links->heads[k.mac[5]] = e;
    m_nodes[e] = node;
    m_keys[e] = k;
    return e;
  }

  FdbNode& node(WORD e) { return m_nodes[e]; }
  const FdbKey& key(WORD e) const { return m_keys[e]; }

  // Iteration: buckets 0 to 255, each from its head.
  WORD first() const { return made() ? head_from(0) : 0; }
  WORD after(WORD e) const { return next(e) ? next(e) : head_from(m_keys[e].mac[5] + 1); }
  // The number of entries before e in iteration order.
  WORD position(WORD e) const {
    WORD p = 0;
    for (WORD f = first(); f && f != e; f = after(f)) ++p;
    return p;
  }
  // The entry at position p, 0 past the end.
  WORD at(WORD p) const {
    WORD e = first();
    while (e && p--) e = after(e);
    return e;
  }

 private:
  struct Links {
    WORD heads[256];
    WORD free_head;
    WORD next[1];  // capacity + 1 of them
  };
  WORD& next(WORD e) { return m_links->next[e]; }
  WORD next(WORD e) const { return m_links->next[e]; }
  WORD head_from(int bucket) const {
    for (int b = bucket; b < 256; ++b)
      if (m_links->heads[b]) return m_links->heads[b];
    return 0;
  }
  void release() {
    for (void* p : {static_cast<void*>(m_keys), static_cast<void*>(m_nodes), static_cast<void*>(m_links)})
      if (p) m_memory.give(p);
    m_keys = nullptr;
    m_nodes = nullptr;
    m_links = nullptr;
    m_capacity = 0;
  }

  FdbMemory m_memory;
  Links* m_links = nullptr;
  FdbNode* m_nodes = nullptr;
  FdbKey* m_keys = nullptr;
  WORD m_capacity = 0;
};

}  // namespace spanview

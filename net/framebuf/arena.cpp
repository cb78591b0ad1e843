// FRAMEBUF's frame arena and receive FIFO (see arena.h). Callers disable interrupts around every call
// that changes the free list or the queue links.
#include "arena.h"

#include "netbytes.h"

namespace framebuf {

namespace {
// A block's header is three 16-bit fields (size, next, prev) directly in front of the data handed
// out. The size counts the header too.
constexpr uint16_t BLOCK_HEADER = 6;
constexpr uint16_t FRAME_HEADER = 10;
// While a block is allocated its two link fields hold these marks instead. A free block's links
// are offsets or NONE, and in a 0x4000-byte arena no offset reaches 0x4F54, so a free header
// cannot pass for an allocated one.
constexpr uint16_t MARK_NEXT = 0x4F54;
constexpr uint16_t MARK_PREV = 0x7272;
constexpr uint16_t SPLIT_SLACK = 12;
// Frame links are 32 bits wide and end in this value, while m_first, m_head and m_tail are 16 bits
// and end in NONE. Code that moves an offset between the two must convert the end value.
constexpr uint32_t NO_FRAME = 0xFFFFFFFF;
// Block header fields.
constexpr uint16_t B_SIZE = 0, B_NEXT = 2, B_PREV = 4;
// Frame header fields (in front of the data).
constexpr uint16_t F_NEXT = 0, F_PREV = 4, F_LENGTH = 8;
}  // namespace

uint16_t Arena::read16(uint16_t at) const { return netbytes::le16(m_bytes + at); }
void Arena::write16(uint16_t at, uint16_t v) { netbytes::put_le16(m_bytes + at, v); }
uint32_t Arena::read32(uint16_t at) const { return netbytes::le32(m_bytes + at); }
void Arena::write32(uint16_t at, uint32_t v) { netbytes::put_le32(m_bytes + at, v); }

// The whole arena becomes one free block at offset 0, which is why size must cover at least a
// block header.
void Arena::attach(uint8_t* bytes, uint16_t size) {
  m_bytes = bytes;
  m_size = size;
  write16(B_SIZE, size);
  write16(B_NEXT, NONE);
  write16(B_PREV, NONE);
  m_free = 0;
  forget_queue();
}

void Arena::detach() {
  m_bytes = nullptr;
  m_size = 0;
  m_free = NONE;
  forget_queue();
}

uint8_t* Arena::allocate(uint16_t n) {
  if (!m_bytes) return nullptr;
  // The sum is 32 bits wide so that an n near 0xFFFF does not wrap into a small request.
  const uint32_t need = uint32_t(n) + BLOCK_HEADER;
  for (uint16_t b = m_free; b != NONE; b = read16(b + B_NEXT)) {
    const uint16_t size = read16(b + B_SIZE);
    if (size < need) continue;
    uint16_t taken = b;
    // A 1528-byte request needs 1534 bytes: a free block of 16384 at offset 0 shrinks to 14850 and
    // the new block starts at 14850. If 12 bytes or fewer would remain, the whole block is
    // unlinked and keeps its full size, so release returns the surplus as well.
    if (size - need > SPLIT_SLACK) {
      // Cut from the end: the front stays on the free list as it was.
      write16(b + B_SIZE, static_cast<uint16_t>(size - need));
      taken = static_cast<uint16_t>(b + size - need);
      write16(taken + B_SIZE, static_cast<uint16_t>(need));
    } else {
      const uint16_t next = read16(b + B_NEXT), prev = read16(b + B_PREV);
      if (prev == NONE)
        m_free = next;
      else
        write16(prev + B_NEXT, next);
      if (next != NONE) write16(next + B_PREV, prev);
    }
    write16(taken + B_NEXT, MARK_NEXT);
    write16(taken + B_PREV, MARK_PREV);
    return m_bytes + taken + BLOCK_HEADER;
  }
  return nullptr;
}

int16_t Arena::release(uint8_t* data) {
  if (!m_bytes) return 1;
  // Anything nearer to the start than a header is refused first, since the offset of its header
  // would wrap below zero.
  if (!data || !owns(data) || data - m_bytes < BLOCK_HEADER) return 3;
  const uint16_t b = static_cast<uint16_t>(offset_of(data) - BLOCK_HEADER);
  const uint16_t size = read16(b + B_SIZE);
  if (read16(b + B_NEXT) != MARK_NEXT || read16(b + B_PREV) != MARK_PREV || size < BLOCK_HEADER ||
      uint32_t(b) + size > m_size)
    return 4;
  // Find the free neighbours in address order.
  uint16_t prev = NONE, next = m_free;
  // Ends with prev and next as the free blocks on either side of b, which keeps the list in
  // address order; the merges below need that order to see adjacent blocks.
  while (next != NONE && next < b) {
    prev = next;
    next = read16(next + B_NEXT);
  }
  write16(b + B_NEXT, next);
  write16(b + B_PREV, prev);
  if (prev == NONE)
    m_free = b;
  else
    write16(prev + B_NEXT, b);
  if (next != NONE) write16(next + B_PREV, b);
  // Merge with the next block, then with the previous one.
  if (next != NONE && uint32_t(b) + read16(b + B_SIZE) == next) {
    write16(b + B_SIZE, static_cast<uint16_t>(read16(b + B_SIZE) + read16(next + B_SIZE)));
    const uint16_t after = read16(next + B_NEXT);
    write16(b + B_NEXT, after);
    if (after != NONE) write16(after + B_PREV, b);
  }
  // This relies on b having absorbed next already. With free blocks at 0 (100 bytes) and 150 (30
  // bytes), releasing the 50 bytes at 100 first makes b 80 long, then the block at 0 becomes 180.
  if (prev != NONE && uint32_t(prev) + read16(prev + B_SIZE) == b) {
    write16(prev + B_SIZE, static_cast<uint16_t>(read16(prev + B_SIZE) + read16(b + B_SIZE)));
    const uint16_t after = read16(b + B_NEXT);
    write16(prev + B_NEXT, after);
    if (after != NONE) write16(after + B_PREV, prev);
  }
  return 0;
}

// A detached arena gives a count of 0 and a largest of 0.
uint16_t Arena::free_blocks(uint16_t* largest) const {
  uint16_t count = 0, big = 0;
  for (uint16_t b = m_bytes ? m_free : NONE; b != NONE; b = read16(b + B_NEXT)) {
    ++count;
    if (read16(b + B_SIZE) > big) big = read16(b + B_SIZE);
  }
  if (largest) *largest = big;
  return count;
}

uint8_t* Arena::append_frame(uint16_t length) {
  // The frame, its header and the block header must fit in 16 bits together: 65519 bytes pass and
  // 65520 are refused. Otherwise the cast below could wrap, turning 65530 + 10 into a request for
  // 4.
  if (uint32_t(length) + FRAME_HEADER > 0xFFFF - BLOCK_HEADER) return nullptr;
  uint8_t* block = allocate(static_cast<uint16_t>(length + FRAME_HEADER));
  if (!block) return nullptr;
  const uint16_t f = offset_of(block);
  write32(f + F_NEXT, NO_FRAME);
  write32(f + F_PREV, m_tail == NONE ? NO_FRAME : m_tail);
  write16(f + F_LENGTH, length);
  if (m_tail != NONE) write32(m_tail + F_NEXT, f);
  m_tail = f;
  if (m_first == NONE) m_first = f;
  // m_head is NONE when the queue is empty and also when all linked frames have been dequeued; in
  // both cases the new frame is the next one to hand out.
  if (m_head == NONE) m_head = f;
  return block + FRAME_HEADER;
}

uint8_t* Arena::dequeue() {
  if (!m_bytes || m_head == NONE) return nullptr;
  const uint16_t f = m_head;
  const uint32_t next = read32(f + F_NEXT);
  m_head = next == NO_FRAME ? NONE : static_cast<uint16_t>(next);
  return m_bytes + f + FRAME_HEADER;
}

bool Arena::valid_frame(const uint8_t* data) const {
  // The marks lie 16 bytes in front of the data, so a lower offset is refused before it is used to
  // read them.
  if (!m_bytes || !data || !owns(data) || data - m_bytes < FRAME_HEADER + BLOCK_HEADER) return false;
  const uint16_t b = static_cast<uint16_t>(offset_of(data) - FRAME_HEADER - BLOCK_HEADER);
  return read16(b + B_NEXT) == MARK_NEXT && read16(b + B_PREV) == MARK_PREV;
}

int16_t Arena::release_frame(uint8_t* data) {
  if (!m_bytes) return 1;
  if (!data || !owns(data)) return 3;
  if (!valid_frame(data)) return 4;
  const uint16_t f = static_cast<uint16_t>(offset_of(data) - FRAME_HEADER);
  const uint32_t next = read32(f + F_NEXT), prev = read32(f + F_PREV);
  const uint16_t n = next == NO_FRAME ? NONE : static_cast<uint16_t>(next);
  const uint16_t p = prev == NO_FRAME ? NONE : static_cast<uint16_t>(prev);
  // The neighbours are joined around the frame, so frames may be released in any order, even
  // before they were dequeued; m_head then passes on to the next one.
  if (p != NONE) write32(p + F_NEXT, next);
  if (n != NONE) write32(n + F_PREV, prev);
  if (m_first == f) m_first = n;
  if (m_head == f) m_head = n;
  if (m_tail == f) m_tail = p;
  return release(data - FRAME_HEADER);
}

uint16_t Arena::frame_length(const uint8_t* data) const {
  if (!valid_frame(data)) return 0;
  return read16(static_cast<uint16_t>(offset_of(data) - FRAME_HEADER + F_LENGTH));
}

uint16_t Arena::queued_from_head() const {
  uint16_t count = 0;
  // The walk starts from a 16-bit offset and goes on with 32-bit links, so it has to stop at
  // either end value.
  for (uint32_t f = m_head; m_bytes && f != NONE && f != NO_FRAME; f = read32(static_cast<uint16_t>(f) + F_NEXT)) ++count;
  return count;
}

}  // namespace framebuf

// FRAMEBUF's frame arena: a first-fit allocator over one 16 KB block whose free list is kept in address
// order, and the FIFO of received frames inside it. Block and frame headers are written into the
// arena's bytes with explicit little-endian helpers.
#pragma once

#include <cstdint>

namespace framebuf {

class Arena {
 public:
  static constexpr uint16_t NONE = 0xFFFF;

  void attach(uint8_t* bytes, uint16_t size);
  void detach();
  bool attached() const { return m_bytes != nullptr; }

  // The data of an allocated block of n bytes, or null.
  uint8_t* allocate(uint16_t n);
  // 0, or 1 no arena, 3 pointer not handed out by this arena, 4 marks wrong.
  int16_t release(uint8_t* data);
  bool owns(const uint8_t* p) const { return m_bytes && p >= m_bytes && p < m_bytes + m_size; }

  uint16_t free_blocks(uint16_t* largest) const;

  // ---- Queue of frames (each an allocated block: frame header, then the data) ---------------------
  uint8_t* append_frame(uint16_t length);     // the data of a new frame at the tail
  uint8_t* dequeue();                         // moves the head; the frame stays linked
  int16_t release_frame(uint8_t* data);       // unlinks and frees
  uint16_t frame_length(const uint8_t* data) const;
  uint16_t queued_from_head() const;
  void forget_queue() { m_head = m_tail = m_first = NONE; }

 private:
  uint16_t read16(uint16_t at) const;
  void write16(uint16_t at, uint16_t v);
  uint32_t read32(uint16_t at) const;
  void write32(uint16_t at, uint32_t v);
  uint16_t offset_of(const uint8_t* p) const { return static_cast<uint16_t>(p - m_bytes); }
  bool valid_frame(const uint8_t* data) const;

  uint8_t* m_bytes = nullptr;
  uint16_t m_size = 0;
  uint16_t m_free = NONE;  // first free block (offset of its header)
  // Frames: offsets of the frame headers. m_first is the oldest frame still linked; m_head the next
  // frame to dequeue; m_tail the newest.
  uint16_t m_first = NONE, m_head = NONE, m_tail = NONE;
};

}  // namespace framebuf

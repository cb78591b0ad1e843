// Tests of the stand-in PC: the register sequences of the programmed-I/O driver (programmed-I/O NICDRV) replayed
// against the emulated 3C503, step by step in the driver's order: probe, reset and start, transmit
// through the FIFO, the interrupt handler with its status handler, the receive ring, overrun and
// drain. It is not the driver (that is net/nicdrv); it is the driver's sequences written down once, so
// that the card, the interrupt points and the benchmark are checked against what the driver will do.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "pc/machine.h"

namespace el2_replay {

// Reads the base configuration register at the eight jumpered bases; the bases that answered.
std::vector<uint16_t> probe_bases(pc::Machine& machine);

class Replay {
 public:
  static constexpr int WAIT_LIMIT = 10000;  // bound on every wait for the card

  Replay(pc::Machine& machine, uint16_t base, int irq, bool bnc = false);
  ~Replay();

  // The receive indication: the frame's length and status. Returns whether it read the frame
  // (by calling receive_frame); a frame left unread stays in the ring.
  std::function<void(uint16_t length, uint8_t status)> on_indication;
  std::function<void(uint8_t tsr)> on_confirm;
  // An indication that reads every frame whole into `frames`.
  void collect_into(std::vector<std::vector<uint8_t>>& frames);

  bool reset_and_start();              // the driver's "Card reset and start" 1-5; false on a wait's bound
  void hook_irq();                     // vector irq + 8 saved and set, PIC bit cleared
  void unhook_irq();
  int load(std::span<const uint8_t> frame);  // the driver's codes: 0, 4, 6, 7, 8, or 20 (FIFO wait)
  int start_transmission();                  // 0, 9
  // Inside the indication only: copies at most dst.size() bytes; 0, 11 (truncated), 10 (ring bad).
  int receive_frame(std::span<uint8_t> dst, uint16_t* length);
  void stop();                         // reset pulse and 8390 stopped

  const std::array<uint8_t, 6>& station_address() const { return m_mac; }
  uint64_t overruns() const { return m_overruns; }
  // Test of the test mode: leave the FIFO transfer of load() unprotected, as a faulty driver would.
  void set_unprotected_load(bool on) { m_unprotected = on; }

 private:
  static void isr();
  void status_handler();
  void receive_ring(bool drain);
  bool fifo_start(uint16_t address, bool out);
  void fifo_stop();
  bool wait_fifo_ready();
  void fifo_read(std::span<uint8_t> dst);
  uint8_t read_curr();
  uint8_t in(uint16_t offset) { return m_m.inb(static_cast<uint16_t>(m_base + offset)); }
  void out(uint16_t offset, uint8_t v) { m_m.outb(static_cast<uint16_t>(m_base + offset), v); }

  pc::Machine& m_m;
  uint16_t m_base;
  int m_irq;
  uint8_t m_xsel;
  std::array<uint8_t, 6> m_mac{};
  uint16_t m_loaded = 0;
  bool m_hooked = false;
  pc::InterruptHandler m_old_vector = nullptr;
  bool m_old_pic_bit = true;
  uint8_t m_saved_gacfr = 0;
  // Receive state between the indication and receive_frame.
  bool m_in_indication = false;
  uint16_t m_frame_address = 0;
  uint16_t m_frame_length = 0;
  uint8_t m_next_page = 0;
  bool m_frame_taken = false;
  bool m_ring_bad = false;
  bool m_unprotected = false;
  uint64_t m_overruns = 0;
};

}  // namespace el2_replay

// Stand-in PC: the master 8259 interrupt controller (IRQ 0-7, ports 0x20 and 0x21), as the BIOS left
// it programmed: vectors 0x08-0x0F, edge-triggered, fully nested, non-specific EOI.
//
// The device knows nothing of who drives it: lines are raised and lowered by devices, the machine asks
// for the highest deliverable request and acknowledges it, software reads and writes the two ports.
#pragma once

#include <cstdint>

namespace pc {

class Pic8259 {
 public:
  static constexpr uint16_t COMMAND_PORT = 0x20;
  static constexpr uint16_t DATA_PORT = 0x21;
  static constexpr uint8_t EOI_NONSPECIFIC = 0x20;

  // A device's interrupt line. A rising edge latches a request; the level itself is not sampled
  // again, so a line that stays high requests once until it falls and rises anew.
  void set_line(int irq, bool level);

  // Port access from software.
  uint8_t read(uint16_t port);
  void write(uint16_t port, uint8_t value);

  // The vector of the highest-priority request that is not masked and outranks everything in
  // service; -1 when none. acknowledge() moves that request to in-service and returns its vector.
  int deliverable_vector() const;
  int acknowledge();

  uint8_t irr() const { return m_irr; }
  uint8_t isr() const { return m_isr; }
  uint8_t imr() const { return m_imr; }
  uint8_t vector_base() const { return m_vector_base; }
  // The IRQ whose request or in-service bit is highest priority in `bits`, or -1.
  static int highest(uint8_t bits);

 private:
  int deliverable_irq() const;

  uint8_t m_irr = 0;           // requests latched on rising edges
  uint8_t m_isr = 0;           // in service (acknowledged, no EOI yet)
  uint8_t m_imr = 0xFF;        // masked lines; the BIOS leaves unused lines masked
  uint8_t m_lines = 0;         // current line levels, for edge detection
  uint8_t m_vector_base = 0x08;
  bool m_read_isr = false;     // OCW3: port 0x20 reads ISR instead of IRR
  int m_init_step = 0;         // initialisation words still expected (ICW2..ICW4)
  bool m_init_single = false;
  bool m_init_icw4 = false;
};

}  // namespace pc

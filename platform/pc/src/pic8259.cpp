// Stand-in PC: the master 8259 interrupt controller (see pic8259.h).
#include "pc/pic8259.h"

namespace pc {

// Models eight interrupt lines with bit masks for requests, interrupts in service and masked
// lines. A lower number means higher priority, so the search runs upward from 0 and gives -1 when
// no bit is set. set_line latches a request, acknowledge moves it into service, and an EOI on the
// command port ends the service so that equal and lower priorities can get through again.
int Pic8259::highest(uint8_t bits) {
  for (int irq = 0; irq < 8; ++irq)
    if (bits & (1u << irq)) return irq;
  return -1;
}

void Pic8259::set_line(int irq, bool level) {
  if (irq < 0 || irq > 7) return;
  const uint8_t bit = static_cast<uint8_t>(1u << irq);
  const bool was = (m_lines & bit) != 0;
  // Only a rising edge latches a request: a line held high asks once, and lowering it does not
  // withdraw the request.
  if (level && !was) m_irr |= bit;
  if (level)
    m_lines |= bit;
  else
    m_lines &= static_cast<uint8_t>(~bit);
}

int Pic8259::deliverable_irq() const {
  const int request = highest(static_cast<uint8_t>(m_irr & ~m_imr));
  if (request < 0) return -1;
  const int serving = highest(m_isr);
  // With irq 3 in service, a request on 5 or on 3 itself waits, while one on 1 is delivered.
  if (serving >= 0 && serving <= request) return -1;  // fully nested: only higher priority interrupts
  return request;
}

int Pic8259::deliverable_vector() const {
  const int irq = deliverable_irq();
  return irq < 0 ? -1 : m_vector_base + irq;
}

int Pic8259::acknowledge() {
  const int irq = deliverable_irq();
  if (irq < 0) return -1;
  const uint8_t bit = static_cast<uint8_t>(1u << irq);
  m_irr &= static_cast<uint8_t>(~bit);
  m_isr |= bit;
  return m_vector_base + irq;
}

uint8_t Pic8259::read(uint16_t port) {
  if (port == DATA_PORT) return m_imr;
  return m_read_isr ? m_isr : m_irr;
}

void Pic8259::write(uint16_t port, uint8_t value) {
  if (port == DATA_PORT) {
    if (m_init_step > 0) {
      // ICW2 (vector base), then ICW3 unless single, then ICW4 when ICW1 asked for it.
      if (m_init_step == 3) {
        // The low three bits are dropped because the irq number is added there: 0x0D gives base
        // 0x08, and irq 3 then has vector 0x0B.
        m_vector_base = static_cast<uint8_t>(value & 0xF8);
        m_init_step = m_init_single ? (m_init_icw4 ? 1 : 0) : 2;
      } else if (m_init_step == 2) {
        m_init_step = m_init_icw4 ? 1 : 0;
      } else {
        m_init_step = 0;
      }
      return;
    }
    m_imr = value;
    return;
  }
  if (value & 0x10) {  // ICW1: restart initialisation
    m_init_step = 3;
    m_init_single = (value & 0x02) != 0;
    m_init_icw4 = (value & 0x01) != 0;
    m_imr = 0;
    m_isr = 0;
    m_irr = 0;
    m_read_isr = false;
    return;
  }
  if ((value & 0x18) == 0x08) {  // OCW3
    if (value & 0x02) m_read_isr = (value & 0x01) != 0;
    return;
  }
  // OCW2
  const int op = value >> 5;
  if (op == 1) {  // non-specific EOI: clears the highest-priority in-service bit
    const int irq = highest(m_isr);
    if (irq >= 0) m_isr &= static_cast<uint8_t>(~(1u << irq));
  } else if (op == 3) {  // specific EOI
    m_isr &= static_cast<uint8_t>(~(1u << (value & 7)));
  }
}

}  // namespace pc

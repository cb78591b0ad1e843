// Tests of the stand-in PC: the programmed-I/O driver's register sequences replayed against the card (see el2_replay.h).
#include "el2_replay.h"

#include <algorithm>

#include "pc/3c503_regs.h"

using namespace el2;

namespace el2_replay {

namespace {
Replay* g_on_irq[8] = {};
}

std::vector<uint16_t> probe_bases(pc::Machine& machine) {
  std::vector<uint16_t> found;
  for (int i = 0; i < 8; ++i) {
    const uint8_t v = machine.inb(static_cast<uint16_t>(BASES[i] + GA_BCFR));
    if (v == (0x80 >> i)) found.push_back(BASES[i]);
  }
  return found;
}

Replay::Replay(pc::Machine& machine, uint16_t base, int irq, bool bnc)
    : m_m(machine), m_base(base), m_irq(irq), m_xsel(bnc ? CTRL_XSEL_BNC : 0) {}

Replay::~Replay() {
  if (m_hooked) unhook_irq();
}

void Replay::collect_into(std::vector<std::vector<uint8_t>>& frames) {
  on_indication = [this, &frames](uint16_t length, uint8_t) {
    std::vector<uint8_t> f(length);
    uint16_t got = 0;
    receive_frame(f, &got);
    f.resize(got);
    frames.push_back(std::move(f));
  };
}

bool Replay::reset_and_start() {
  // 1. Reset pulse, card interrupts masked, 8390 stopped, wait for the reset state.
  out(GA_CTRL, CTRL_RESET);
  out(GA_CTRL, 0);
  out(GA_CTRL, 0);
  out(GA_GACFR, GACFR_MASKED);
  out(CR, CR_STOP);
  int waited = 0;
  while (!(in(ISR) & ISR_RST))
    if (++waited > WAIT_LIMIT) return false;
  // 2. Gate array ring pages and vector pointer.
  out(GA_PSTART, RX_FIRST_PAGE);
  out(GA_PSTOP, RX_STOP_PAGE);
  out(GA_VPTR2, 0xFF);
  out(GA_VPTR1, 0xFF);
  out(GA_VPTR0, 0xFF);
  // 3. 8390 initialisation.
  out(DCR, DCR_VALUE);
  out(RBCR0, 0);
  out(RBCR1, 0);
  out(RCR, RCR_AB);
  out(TCR, TCR_LOOPBACK);
  out(BNRY, RX_STOP_PAGE - 1);
  out(PSTART, RX_FIRST_PAGE);
  out(PSTOP, RX_STOP_PAGE);
  out(ISR, 0xFF);
  out(IMR, 0x3F);
  const bool flags = m_m.save_and_cli();
  out(GA_CTRL, CTRL_MAP_PROM);
  for (int i = 0; i < 6; ++i) m_mac[i] = in(static_cast<uint16_t>(i));
  out(GA_CTRL, 0);
  out(CR, CR_PAGE1_STOP);
  for (int i = 0; i < 6; ++i) out(static_cast<uint16_t>(PAR0 + i), m_mac[i]);
  for (int i = 0; i < 8; ++i) out(static_cast<uint16_t>(MAR0 + i), 0);
  out(CURR, RX_FIRST_PAGE);
  out(CR, CR_STOP);
  out(TPSR, TX_PAGE);
  m_m.restore(flags);
  // 4. Transceiver, interrupt line, interrupts on.
  out(GA_CTRL, m_xsel);
  out(GA_IDCFR, idcfr_for_irq(m_irq));
  out(GA_STATUS, 0xFF);
  out(GA_GACFR, 0);
  // 5. 8390 started.
  out(CR, CR_STOP);
  out(RBCR0, 0);
  out(RBCR1, 0);
  out(TCR, TCR_LOOPBACK);
  out(ISR, 0xFF);
  out(CR, CR_START);
  out(TCR, TCR_NORMAL);
  return true;
}

void Replay::hook_irq() {
  const uint8_t vector = static_cast<uint8_t>(m_irq + 8);
  m_old_vector = m_m.get_vector(vector);
  m_m.set_vector(vector, &Replay::isr);
  g_on_irq[m_irq] = this;
  const uint8_t mask = m_m.inb(pc::Pic8259::DATA_PORT);
  m_old_pic_bit = (mask >> m_irq) & 1;
  m_m.outb(pc::Pic8259::DATA_PORT, static_cast<uint8_t>(mask & ~(1u << m_irq)));
  m_hooked = true;
}

void Replay::unhook_irq() {
  const uint8_t mask = m_m.inb(pc::Pic8259::DATA_PORT);
  m_m.outb(pc::Pic8259::DATA_PORT, static_cast<uint8_t>(m_old_pic_bit ? mask | (1u << m_irq) : mask));
  m_m.set_vector(static_cast<uint8_t>(m_irq + 8), m_old_vector);
  g_on_irq[m_irq] = nullptr;
  m_hooked = false;
}

void Replay::stop() {
  out(GA_CTRL, CTRL_RESET);
  out(GA_CTRL, 0);
  out(CR, CR_STOP);
}

// ---- FIFO -------------------------------------------------------------------------------------------

bool Replay::wait_fifo_ready() {
  for (int i = 0; i < WAIT_LIMIT; ++i)
    if (in(GA_STATUS) & STATUS_DPRDY) return true;
  return false;
}

bool Replay::fifo_start(uint16_t address, bool out_direction) {
  out(GA_DAMSB, static_cast<uint8_t>(address >> 8));
  out(GA_DALSB, static_cast<uint8_t>(address));
  out(GA_CTRL, static_cast<uint8_t>(m_xsel | CTRL_FIFO_START | (out_direction ? CTRL_FIFO_OUT : 0)));
  return true;
}

void Replay::fifo_stop() { out(GA_CTRL, m_xsel); }

void Replay::fifo_read(std::span<uint8_t> dst) {
  size_t at = 0;
  while (dst.size() - at >= FIFO_BURST) {
    if (!wait_fifo_ready()) return;
    for (int w = 0; w < 4; ++w) {
      const uint16_t v = m_m.inw(static_cast<uint16_t>(m_base + GA_FIFO_WORD));
      dst[at++] = static_cast<uint8_t>(v);
      dst[at++] = static_cast<uint8_t>(v >> 8);
    }
  }
  if (at < dst.size() && !wait_fifo_ready()) return;
  while (at < dst.size()) dst[at++] = in(GA_FIFO_BYTE);
}

// ---- Transmit ---------------------------------------------------------------------------------------

int Replay::load(std::span<const uint8_t> frame) {
  if (frame.size() > 1518) return 4;
  if (frame.size() < 64) return 6;
  if ((in(CR) & CR_TXP) || (in(GA_STATUS) & STATUS_DIP)) return 7;
  if (in(CR) & CR_STP) return 8;
  const bool flags = m_unprotected ? m_m.interrupts_enabled() : m_m.save_and_cli();
  const uint8_t dma_hi = in(GA_DAMSB), dma_lo = in(GA_DALSB);
  fifo_start(MEM_BASE, true);
  size_t at = 0;
  int code = 0;
  while (frame.size() - at >= FIFO_BURST && code == 0) {
    if (!wait_fifo_ready()) {
      code = 20;
      break;
    }
    for (int w = 0; w < 4; ++w, at += 2)
      m_m.outw(static_cast<uint16_t>(m_base + GA_FIFO_WORD), static_cast<uint16_t>(frame[at] | frame[at + 1] << 8));
  }
  if (code == 0 && at < frame.size() && !wait_fifo_ready()) code = 20;
  while (code == 0 && at < frame.size()) out(GA_FIFO_BYTE, frame[at++]);
  fifo_stop();
  out(GA_DAMSB, dma_hi);
  out(GA_DALSB, dma_lo);
  if (!m_unprotected) m_m.restore(flags);
  if (code == 0) m_loaded = static_cast<uint16_t>(frame.size());
  return code;
}

int Replay::start_transmission() {
  if (m_loaded == 0) return 9;
  out(TBCR0, static_cast<uint8_t>(m_loaded));
  out(TBCR1, static_cast<uint8_t>(m_loaded >> 8));
  out(TPSR, TX_PAGE);
  out(CR, CR_TRANSMIT);
  return 0;
}

// ---- Interrupt --------------------------------------------------------------------------------------

void Replay::isr() {
  // One card per IRQ in this replay; the driver walks its per-IRQ list the same way.
  for (int irq = 2; irq <= 5; ++irq) {
    Replay* r = g_on_irq[irq];
    if (!r || !(r->m_m.pic().isr() & (1u << irq))) continue;
    r->m_saved_gacfr = r->in(GA_GACFR);
    r->out(GA_GACFR, static_cast<uint8_t>(r->m_saved_gacfr | GACFR_NIM));
    r->m_m.outb(pc::Pic8259::COMMAND_PORT, pc::Pic8259::EOI_NONSPECIFIC);
    r->m_m.sti();
    r->status_handler();
    r->m_m.cli();
    r->out(GA_GACFR, r->m_saved_gacfr);
    return;
  }
}

void Replay::status_handler() {
  const uint8_t status = in(ISR);
  if (status & ISR_OVW) {
    ++m_overruns;
    const bool was_sending = (in(CR) & CR_TXP) != 0;
    out(CR, CR_STOP);
    for (int i = 0; i < WAIT_LIMIT && !(in(ISR) & ISR_RST); ++i) {
    }
    receive_ring(true);
    out(TCR, TCR_LOOPBACK);
    out(CR, CR_START);
    out(TCR, TCR_NORMAL);
    if (was_sending) out(CR, CR_TRANSMIT);
  }
  if (status & ISR_PRX) receive_ring(false);
  if (status & (ISR_PTX | ISR_TXE)) {
    if (on_confirm) on_confirm(in(TSR));
  }
  if (status & ISR_CNT) {
    in(CNTR0);
    in(CNTR1);
    in(CNTR2);
  }
  out(ISR, status);
}

uint8_t Replay::read_curr() {
  const bool flags = m_m.save_and_cli();
  const uint8_t cr = in(CR);
  out(CR, static_cast<uint8_t>((cr & ~CR_PAGE_MASK & ~CR_TXP) | CR_PS0));
  const uint8_t curr = in(CURR);
  out(CR, static_cast<uint8_t>(cr & ~CR_PAGE_MASK & ~CR_TXP));
  m_m.restore(flags);
  return curr;
}

void Replay::receive_ring(bool drain) {
  for (;;) {
    uint8_t page = static_cast<uint8_t>(in(BNRY) + 1);
    if (page >= RX_STOP_PAGE) page = RX_FIRST_PAGE;
    if (page == read_curr()) return;
    uint8_t header[RX_HEADER_SIZE] = {};
    {
      const bool flags = m_m.save_and_cli();
      fifo_start(static_cast<uint16_t>(page << 8), false);
      fifo_read(header);
      fifo_stop();
      m_m.restore(flags);
    }
    const uint16_t count = static_cast<uint16_t>(header[2] | header[3] << 8);
    m_next_page = header[1];
    m_ring_bad = m_next_page < RX_FIRST_PAGE || m_next_page >= RX_STOP_PAGE || count < RX_HEADER_SIZE;
    m_frame_address = static_cast<uint16_t>((page << 8) + RX_HEADER_SIZE);
    m_frame_length = static_cast<uint16_t>(count - RX_HEADER_SIZE);
    m_frame_taken = false;
    m_in_indication = true;
    if (on_indication) on_indication(m_frame_length, header[0]);
    m_in_indication = false;
    if (m_ring_bad) return;
    if (!m_frame_taken) {
      if (!drain) return;  // stays in the ring for the next receive interrupt
      out(BNRY, static_cast<uint8_t>(m_next_page == RX_FIRST_PAGE ? RX_STOP_PAGE - 1 : m_next_page - 1));
    }
  }
}

int Replay::receive_frame(std::span<uint8_t> dst, uint16_t* length) {
  if (!m_in_indication) return 5;
  if (m_ring_bad) {
    reset_and_start();
    return 10;
  }
  const size_t n = std::min<size_t>(dst.size(), m_frame_length);
  {
    const bool flags = m_m.save_and_cli();
    fifo_start(m_frame_address, false);
    fifo_read(dst.first(n));
    fifo_stop();
    m_m.restore(flags);
  }
  out(BNRY, static_cast<uint8_t>(m_next_page == RX_FIRST_PAGE ? RX_STOP_PAGE - 1 : m_next_page - 1));
  m_frame_taken = true;
  *length = static_cast<uint16_t>(n);
  return n < m_frame_length ? 11 : 0;
}

}  // namespace el2_replay

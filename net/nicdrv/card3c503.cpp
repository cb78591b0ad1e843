// NICDRV, programmed-I/O build: drives 3C503 cards (gate array and 8390) through their I/O ports and
// interrupt. The bottom of both roads: _DATA_REQUEST writes a frame through the gate array's FIFO into
// the card; the card's interrupt reads frames out of its receive ring into the receive indication.
#include <cstring>

#include <win16/pc.h>

#include "pc/3c503_regs.h"
#include "nicdrv.h"
#include "settings.h"

namespace {

using namespace el2;

constexpr int MAX_ADAPTERS = 4;
constexpr int FIRST_IRQ = 2;
constexpr int LAST_IRQ = 5;
constexpr BYTE RCR_BROADCAST = RCR_AB;
// Bounds on every wait for the card: status reads before the card is taken as dead.
constexpr int RESET_WAIT_READS = 2000;
constexpr int FIFO_WAIT_READS = 2000;

// State of one card. Its I/O base is also the adapter id that callers pass in. Clearing the entry
// to its defaults frees it and drops the callbacks.
struct AdapterEntry {
  NIC_RECEIVE_INDICATION indication = nullptr;
  NIC_TRANSMIT_CONFIRM confirm = nullptr;
  WORD base = 0;  // 0: entry unused
  // Length of the frame waiting in the card's transmit memory. It is 0 when there is nothing to
  // start: after a start, and after a reset.
  WORD loaded_length = 0;
  BYTE irq = 0;
  BYTE open = 0;
  BYTE receive_config = RCR_BROADCAST;
  BYTE transceiver = 0;  // CTRL_XSEL_BNC or 0
  BYTE number = 0;
  BYTE saved_config = 0;
  BYTE multicast[8] = {};
  BYTE station[6] = {};
  // The frame offered to the indication now: its ring page, header and whether it was read.
  bool in_indication = false;
  bool frame_taken = false;
  BYTE frame_page = 0;
  BYTE frame_status = 0;
  // Page where the following frame begins, from the ring header. The boundary register is moved to
  // the page before it once the frame is done with.
  BYTE frame_next = 0;
  WORD frame_length = 0;
};

// One per interrupt line, shared by the cards on it. The first `count` pointers are in use without
// gaps, and the saved vector and mask state mean something only while count is above 0.
struct IrqRecord {
  PC_INTERRUPT saved_vector = nullptr;
  BYTE pic_bit = 0;
  BYTE count = 0;
  bool pic_was_masked = false;
  AdapterEntry* adapters[MAX_ADAPTERS] = {};
};

AdapterEntry g_adapters[MAX_ADAPTERS];
IrqRecord g_irqs[LAST_IRQ - FIRST_IRQ + 1];
bool g_media_known = false;
HWND g_owner = 0;

// PUSHF; CLI ... POPF around a register sequence another path could interrupt.
class InterruptsOff {
 public:
  // The old flags come back, not a plain enable, so a guard inside another one leaves interrupts
  // off until the outer one ends.
  InterruptsOff() : m_flags(pc_save_disable()) {}
  ~InterruptsOff() { pc_restore(m_flags); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  WORD m_flags;
};

BYTE in8(const AdapterEntry& a, WORD reg) { return static_cast<BYTE>(_inp(a.base + reg)); }
void out8(const AdapterEntry& a, WORD reg, BYTE value) { _outp(a.base + reg, value); }

AdapterEntry* find_adapter(WORD id) {
  for (auto& a : g_adapters)
    if (a.base != 0 && a.base == id) return &a;
  return nullptr;
}

// RX_STOP_PAGE is the first page past the ring: stepping on from RX_STOP_PAGE - 1 gives
// RX_FIRST_PAGE, and stepping back from RX_FIRST_PAGE gives RX_STOP_PAGE - 1.
BYTE ring_next(BYTE page) { return page + 1 >= RX_STOP_PAGE ? RX_FIRST_PAGE : static_cast<BYTE>(page + 1); }
BYTE ring_prev(BYTE page) { return page <= RX_FIRST_PAGE ? static_cast<BYTE>(RX_STOP_PAGE - 1) : static_cast<BYTE>(page - 1); }
bool in_ring(BYTE page) { return page >= RX_FIRST_PAGE && page < RX_STOP_PAGE; }

bool wait_stopped(const AdapterEntry& a) {
  for (int i = 0; i < RESET_WAIT_READS; ++i)
    if (in8(a, ISR) & ISR_RST) return true;
  return false;
}

bool wait_fifo_ready(const AdapterEntry& a) {
  for (int i = 0; i < FIFO_WAIT_READS; ++i)
    if (in8(a, GA_STATUS) & STATUS_DPRDY) return true;
  return false;
}

void set_dma_address(const AdapterEntry& a, WORD address) {
  out8(a, GA_DAMSB, static_cast<BYTE>(address >> 8));
  out8(a, GA_DALSB, static_cast<BYTE>(address));
}

// Reads n bytes from card memory at `address` through the FIFO; false when the FIFO never got ready.
bool fifo_read(const AdapterEntry& a, WORD address, BYTE* out, WORD n) {
  // The gate array has one address register and one FIFO. An interrupt that started its own
  // transfer in the middle of this one would move the address, so interrupts stay off to the end.
  InterruptsOff off;
  set_dma_address(a, address);
  out8(a, GA_CTRL, static_cast<BYTE>(a.transceiver | CTRL_FIFO_START));
  WORD done = 0;
  bool ok = true;
  while (done < n && ok) {
    if (!(ok = wait_fifo_ready(a))) break;
    // Full bursts go through the word port, low byte first. What is left, less than a burst, is
    // read bytewise after a single wait.
    if (n - done >= FIFO_BURST) {
      WORD words[FIFO_BURST / 2];
      pc_insw(a.base + GA_FIFO_WORD, words, FIFO_BURST / 2);
      for (const WORD v : words) {
        out[done++] = static_cast<BYTE>(v);
        out[done++] = static_cast<BYTE>(v >> 8);
      }
    } else {
      while (done < n) out[done++] = static_cast<BYTE>(_inp(a.base + GA_FIFO_BYTE));
    }
  }
  // Reached on failure too: the start bit must go, or _LOAD_TRANSMITTER would report the card as
  // busy.
  out8(a, GA_CTRL, a.transceiver);
  return ok;
}

// Card reset and start, in the order the card needs; false when the controller never stopped.
bool reset_and_start(AdapterEntry& a) {
  out8(a, GA_CTRL, CTRL_RESET);
  out8(a, GA_CTRL, 0);
  out8(a, GA_CTRL, 0);
  // Keeps the gate array's interrupts masked until the registers are set; GACFR is written 0
  // further down. If the controller does not stop, the card is left masked.
  out8(a, GA_GACFR, GACFR_MASKED);
  out8(a, CR, CR_STOP);
  if (!wait_stopped(a)) return false;
  // The same bounds as in the 8390's PSTART and PSTOP below, and the two pairs must agree.
  // fifo_read does no wrapping of its own, so a frame that runs over the ring's end depends on
  // them.
  out8(a, GA_PSTART, RX_FIRST_PAGE);
  out8(a, GA_PSTOP, RX_STOP_PAGE);
  out8(a, GA_VPTR2, 0xFF);
  out8(a, GA_VPTR1, 0xFF);
  out8(a, GA_VPTR0, 0xFF);

  out8(a, DCR, DCR_VALUE);
  out8(a, RBCR0, 0);
  out8(a, RBCR1, 0);
  out8(a, RCR, a.receive_config);
  out8(a, TCR, TCR_LOOPBACK);
  // One page behind CURR, which is set to RX_FIRST_PAGE below. offer_next_frame takes
  // ring_next(BNRY) == CURR as an empty ring, and these values start it that way.
  out8(a, BNRY, RX_STOP_PAGE - 1);
  out8(a, PSTART, RX_FIRST_PAGE);
  out8(a, PSTOP, RX_STOP_PAGE);
  // Writing ones clears the 8390's status bits, so nothing from before the reset raises an
  // interrupt.
  out8(a, ISR, 0xFF);
  out8(a, IMR, 0x3F);
  {
    // While the PROM is mapped or page 1 is selected, the same port numbers reach other registers.
    // An interrupt handler reading ISR here would get a wrong byte.
    InterruptsOff off;
    // The PROM appears at offsets 0 to 5 in place of the 8390's registers, so it must be unmapped
    // before CR is written again.
    out8(a, GA_CTRL, CTRL_MAP_PROM);
    for (int i = 0; i < 6; ++i) a.station[i] = in8(a, static_cast<WORD>(i));
    out8(a, GA_CTRL, 0);
    out8(a, CR, CR_PAGE1_STOP);
    for (int i = 0; i < 6; ++i) out8(a, static_cast<WORD>(PAR0 + i), a.station[i]);
    for (int i = 0; i < 8; ++i) out8(a, static_cast<WORD>(MAR0 + i), a.multicast[i]);
    out8(a, CURR, RX_FIRST_PAGE);
    out8(a, CR, CR_STOP);
  }
  out8(a, TPSR, TX_PAGE);

  out8(a, GA_CTRL, a.transceiver);
  out8(a, GA_IDCFR, idcfr_for_irq(a.irq));
  out8(a, GA_STATUS, 0xFF);
  out8(a, GA_GACFR, 0);

  out8(a, CR, CR_STOP);
  out8(a, RBCR0, 0);
  out8(a, RBCR1, 0);
  out8(a, TCR, TCR_LOOPBACK);
  out8(a, ISR, 0xFF);
  // The controller is started while still in loopback and joins the network only with the TCR
  // write after it.
  out8(a, CR, CR_START);
  out8(a, TCR, TCR_NORMAL);
  // A frame loaded before the reset is forgotten; the caller has to load it again.
  a.loaded_length = 0;
  return true;
}

void stop_card(AdapterEntry& a) {
  out8(a, GA_CTRL, CTRL_RESET);
  out8(a, GA_CTRL, 0);
  out8(a, CR, CR_STOP);
  (void)wait_stopped(a);
}

// ---- Receive ring ----------------------------------------------------------------------------------

BYTE current_page(const AdapterEntry& a) {
  // CURR is reachable on register page 1 only. Interrupts stay off until page 0 is back, since the
  // handler expects its registers there.
  InterruptsOff off;
  const BYTE command = in8(a, CR);
  out8(a, CR, static_cast<BYTE>((command & ~CR_PAGE_MASK) | CR_PS0));
  const BYTE curr = in8(a, CURR);
  out8(a, CR, static_cast<BYTE>(command & ~CR_PAGE_MASK));
  return curr;
}

// Delivered also covers a frame that was stepped over. LeftUnread means that the boundary did not
// move, so the same frame comes up again next time.
enum class RingStep { Empty, Delivered, LeftUnread, Broken };

// Offers the next frame of the ring to the indication. With `skip_unread`, a frame the indication
// does not take is stepped over (after an overrun the ring must be emptied).
RingStep offer_next_frame(AdapterEntry& a, bool skip_unread) {
  const BYTE boundary = in8(a, BNRY);
  const BYTE curr = current_page(a);
  if (!in_ring(boundary) || !in_ring(curr)) return RingStep::Broken;
  // BNRY holds the last page finished with, so the next frame starts one page further on.
  const BYTE page = ring_next(boundary);
  if (page == curr) return RingStep::Empty;
  BYTE header[RX_HEADER_SIZE];
  if (!fifo_read(a, static_cast<WORD>(page << 8), header, RX_HEADER_SIZE)) return RingStep::Broken;
  // The header is status, next page, then the count with its low byte first: 0x40 0x01 is 0x0140,
  // 320 bytes. The count includes the header, which is taken off for frame_length.
  const WORD count = static_cast<WORD>(header[2] | header[3] << 8);
  const BYTE next = header[1];
  const int ring_bytes = (RX_STOP_PAGE - RX_FIRST_PAGE) * PAGE_SIZE;
  // A header that fails these checks gives no way to find the next frame. Broken makes drain_ring
  // reset the card, which drops whatever the ring still held.
  if (!in_ring(next) || count < RX_HEADER_SIZE || count > ring_bytes) return RingStep::Broken;
  a.frame_page = page;
  a.frame_status = header[0];
  a.frame_next = next;
  a.frame_length = static_cast<WORD>(count - RX_HEADER_SIZE);
  a.frame_taken = false;
  // The indication calls _RECEIVE_FRAME from inside this call, so the frame's fields are filled in
  // before the flag goes up. Once it is down, that function refuses.
  a.in_indication = true;
  if (a.indication) a.indication(a.base, a.frame_length, a.frame_status);
  a.in_indication = false;
  if (a.frame_taken) return RingStep::Delivered;
  if (!skip_unread) return RingStep::LeftUnread;
  out8(a, BNRY, ring_prev(next));
  return RingStep::Delivered;
}

// Goes on until the ring is empty. It also stops at a frame left unread, since offering it again
// at once would loop without end.
void drain_ring(AdapterEntry& a, bool skip_unread) {
  for (;;) {
    const RingStep step = offer_next_frame(a, skip_unread);
    if (step == RingStep::Delivered) continue;
    if (step == RingStep::Broken) (void)reset_and_start(a);
    return;
  }
}

// The 8390's overrun procedure: stop, empty the ring in loopback so that no new frames arrive
// meanwhile, clear the overrun bit, then go back to the network. The order matters, since leaving
// loopback with a full ring would overrun it again.
void recover_from_overrun(AdapterEntry& a) {
  const bool was_transmitting = (in8(a, CR) & CR_TXP) != 0;
  out8(a, CR, CR_STOP);
  (void)wait_stopped(a);
  out8(a, RBCR0, 0);
  out8(a, RBCR1, 0);
  const BYTE status = in8(a, ISR);
  // If a transmission was running and neither its completion nor its error is recorded, the stop
  // cut it off, and it is started again at the end.
  const bool resend = was_transmitting && !(status & (ISR_PTX | ISR_TXE));
  out8(a, TCR, TCR_LOOPBACK);
  out8(a, CR, CR_START);
  drain_ring(a, true);
  out8(a, ISR, ISR_OVW);
  out8(a, TCR, TCR_NORMAL);
  if (resend) out8(a, CR, CR_TRANSMIT);
}

// Works from one reading of ISR and clears just the bits of that reading at the end. The confirm
// callback gets TSR for good and failed transmissions alike and has to tell them apart itself.
void handle_status(AdapterEntry& a) {
  const BYTE status = in8(a, ISR);
  if (status & ISR_OVW) recover_from_overrun(a);
  if (status & ISR_PRX) drain_ring(a, false);
  if (status & (ISR_PTX | ISR_TXE)) {
    const BYTE tsr = in8(a, TSR);
    if (a.confirm) a.confirm(a.base, tsr);
  }
  // The 8390 keeps frames with errors in the ring only when RCR_SEP is set; otherwise a receive
  // error leaves nothing to fetch.
  if ((status & ISR_RXE) && (a.receive_config & RCR_SEP)) drain_ring(a, false);
  // Reading the 8390's tally counters resets them, which is the purpose here; the values are not
  // kept.
  if (status & ISR_CNT) {
    (void)in8(a, CNTR0);
    (void)in8(a, CNTR1);
    (void)in8(a, CNTR2);
  }
  out8(a, ISR, status);
}

// Masks every open card, not just those on this line, before interrupts are enabled again. The
// callbacks thus run with interrupts on, so the timer and other devices are served. The saved
// masks are put back with interrupts off.
void on_interrupt(int irq) {
  IrqRecord& rec = g_irqs[irq - FIRST_IRQ];
  for (auto& a : g_adapters) {
    if (!a.open) continue;
    a.saved_config = in8(a, GA_GACFR);
    out8(a, GA_GACFR, static_cast<BYTE>(a.saved_config | GACFR_NIM));
  }
  // End of interrupt to the first interrupt controller; until it is sent, this line and those of
  // lower priority stay blocked.
  _outp(0x20, 0x20);
  _enable();
  for (int i = 0; i < rec.count; ++i)
    if (rec.adapters[i]) handle_status(*rec.adapters[i]);
  _disable();
  for (auto& a : g_adapters)
    if (a.open) out8(a, GA_GACFR, a.saved_config);
}

void irq2_entry() { on_interrupt(2); }
void irq3_entry() { on_interrupt(3); }
void irq4_entry() { on_interrupt(4); }
void irq5_entry() { on_interrupt(5); }
// Indexed by irq - FIRST_IRQ, so the order must follow the line numbers. A vector passes no
// argument, hence one entry function per line.
constexpr PC_INTERRUPT IRQ_ENTRIES[] = {irq2_entry, irq3_entry, irq4_entry, irq5_entry};

void hook_irq(AdapterEntry& a) {
  IrqRecord& rec = g_irqs[a.irq - FIRST_IRQ];
  InterruptsOff off;
  if (rec.count == 0) {
    rec.saved_vector = _dos_getvect(a.irq + 8u);
    _dos_setvect(a.irq + 8u, IRQ_ENTRIES[a.irq - FIRST_IRQ]);
    rec.pic_bit = static_cast<BYTE>(1u << a.irq);
    const BYTE mask = static_cast<BYTE>(_inp(0x21));
    rec.pic_was_masked = (mask & rec.pic_bit) != 0;
    _outp(0x21, mask & ~rec.pic_bit);
  }
  if (rec.count < MAX_ADAPTERS) rec.adapters[rec.count++] = &a;
}

void unhook_irq(AdapterEntry& a) {
  if (a.irq < FIRST_IRQ || a.irq > LAST_IRQ) return;
  IrqRecord& rec = g_irqs[a.irq - FIRST_IRQ];
  InterruptsOff off;
  int kept = 0;
  for (int i = 0; i < rec.count; ++i)
    if (rec.adapters[i] != &a) rec.adapters[kept++] = rec.adapters[i];
  for (int i = kept; i < MAX_ADAPTERS; ++i) rec.adapters[i] = nullptr;
  // Without this test, a call for a line that was not hooked would install the empty saved vector.
  const bool was_hooked = rec.count > 0;
  rec.count = static_cast<BYTE>(kept);
  if (was_hooked && kept == 0) {
    _dos_setvect(a.irq + 8u, rec.saved_vector);
    const BYTE mask = static_cast<BYTE>(_inp(0x21));
    _outp(0x21, rec.pic_was_masked ? (mask | rec.pic_bit) : (mask & ~rec.pic_bit));
    rec.saved_vector = nullptr;
  }
}

WORD start_adapters() {
  const auto settings = nicdrv::read_adapter_settings();
  if (!settings) return NIC_NO_PLATFORM_INI;
  // A second start for a card that is already running succeeds and leaves it untouched.
  if (AdapterEntry* running = find_adapter(settings->base); running && running->open) return NIC_OK;
  // Probe the jumpered bases into the free entries, then keep only the card of ether_base.
  for (auto& a : g_adapters)
    if (!a.open) a = AdapterEntry{};
  int slot = 0;
  for (WORD base : BASES) {
    while (slot < MAX_ADAPTERS && g_adapters[slot].open) ++slot;
    if (slot == MAX_ADAPTERS) break;
    // A card counts as present when its gate array reports the jumper bit belonging to the very
    // base it was read at. The probe only reads.
    if (find_adapter(base) || static_cast<BYTE>(_inp(base + GA_BCFR)) != base_config_bit(base)) continue;
    g_adapters[slot].base = base;
    g_adapters[slot].number = static_cast<BYTE>(slot);
    ++slot;
  }
  AdapterEntry* chosen = nullptr;
  for (auto& a : g_adapters) {
    if (a.open) continue;
    if (a.base == settings->base)
      chosen = &a;
    else
      a = AdapterEntry{};
  }
  if (!chosen) return NIC_UNKNOWN_ADAPTER;
  // The line number indexes g_irqs and IRQ_ENTRIES, so it is checked before hook_irq uses it.
  if (settings->irq < FIRST_IRQ || settings->irq > LAST_IRQ) {
    *chosen = AdapterEntry{};
    return NIC_BAD_IRQ;
  }
  AdapterEntry& a = *chosen;
  a.irq = static_cast<BYTE>(settings->irq);
  a.receive_config = RCR_BROADCAST;
  a.transceiver = settings->bnc ? CTRL_XSEL_BNC : 0;
  // Set before the hook and the reset, because on_interrupt skips entries that are not open and
  // would leave the card unmasked.
  a.open = 1;
  hook_irq(a);
  if (!reset_and_start(a)) {
    // Has to come before the entry is cleared: unhook_irq finds the line through a.irq.
    unhook_irq(a);
    a = AdapterEntry{};
    return NIC_CONTROLLER_STOPPED;
  }
  return NIC_OK;
}

// The checks every call on an adapter id makes first.
WORD check_entry(WORD id, AdapterEntry** out) {
  AdapterEntry* a = find_adapter(id);
  if (!a) return NIC_UNKNOWN_ADAPTER;
  if (a->base == 0) return NIC_NO_IO_BASE;
  if (!a->open) return NIC_NOT_OPEN;
  *out = a;
  return NIC_OK;
}

}  // namespace

extern "C" {

int16_t _NICDRV_STARTUP_NOTIFY(HWND owner) {
  g_owner = owner;
  // Set before the start is tried, so _GET_ADAPTER_TYPE answers Ethernet even when the start
  // fails.
  g_media_known = true;
  if (start_adapters() != NIC_OK) {
    nicdrv::show_box(owner, nicdrv::TEXT_START_FAILED);
    return 0;
  }
  return 1;
}

int16_t _NICDRV_SHUTDOWN_NOTIFY(void) {
  bool any = false;
  for (auto& a : g_adapters) {
    if (a.base == 0) continue;
    any = true;
    if (a.open) {
      // The card is stopped while its handler is still in place, so it cannot interrupt into the
      // restored vector.
      stop_card(a);
      unhook_irq(a);
    }
    a = AdapterEntry{};
  }
  if (!any) {
    nicdrv::show_box(g_owner, nicdrv::TEXT_STOP_FAILED);
    return 0;
  }
  return 1;
}

// Reaches only cards that are open now, so it has to be called after the startup, and again after
// each shutdown and new startup. Until then received frames stay unread in the ring.
int16_t _NICDRVNOTIFY(NIC_RECEIVE_INDICATION indication, NIC_TRANSMIT_CONFIRM confirm) {
  InterruptsOff off;
  for (auto& a : g_adapters) {
    if (!a.open) continue;
    a.indication = indication;
    a.confirm = confirm;
  }
  return 0;
}

int16_t _GET_ADAPTER_ADDRESS(WORD adapter_id, BYTE* mac6) {
  AdapterEntry* a = nullptr;
  if (!mac6 || check_entry(adapter_id, &a) != NIC_OK) return 1;
  std::memcpy(mac6, a->station, 6);
  return 0;
}

int16_t _GET_ADAPTER_TYPE(int16_t) { return g_media_known ? NIC_MEDIA_ETHERNET : NIC_MEDIA_NONE; }

WORD _RESET_ADAPTER(WORD adapter_id) {
  AdapterEntry* a = nullptr;
  if (check_entry(adapter_id, &a) != NIC_OK) return 1;
  return reset_and_start(*a) ? 0 : 1;
}

// Copies a frame into the card without sending it. loaded_length is set only once the whole frame
// is in. The DMA address found at entry is put back even when the FIFO fails.
WORD _LOAD_TRANSMITTER(WORD adapter_id, BYTE* frame, WORD length) {
  AdapterEntry* a = nullptr;
  if (const WORD code = check_entry(adapter_id, &a)) return code;
  if (length > NIC_MAX_FRAME) return NIC_FRAME_TOO_LONG;
  if (length < NIC_MIN_FRAME || !frame) return NIC_FRAME_TOO_SHORT;
  if ((in8(*a, CR) & CR_TXP) || (in8(*a, GA_CTRL) & CTRL_FIFO_START)) return NIC_TRANSMITTER_BUSY;
  if (in8(*a, CR) & CR_STP) return NIC_CONTROLLER_STOPPED;
  InterruptsOff off;
  const BYTE old_msb = in8(*a, GA_DAMSB);
  const BYTE old_lsb = in8(*a, GA_DALSB);
  set_dma_address(*a, MEM_BASE);
  out8(*a, GA_CTRL, static_cast<BYTE>(a->transceiver | CTRL_FIFO_OUT | CTRL_FIFO_START));
  WORD done = 0;
  bool ok = true;
  while (done + FIFO_BURST <= length && (ok = wait_fifo_ready(*a))) {
    WORD words[FIFO_BURST / 2];
    for (WORD& w : words) {
      w = static_cast<WORD>(frame[done] | frame[done + 1] << 8);
      done = static_cast<WORD>(done + 2);
    }
    pc_outsw(a->base + GA_FIFO_WORD, words, FIFO_BURST / 2);
  }
  if (ok && done < length && (ok = wait_fifo_ready(*a)))
    while (done < length) _outp(a->base + GA_FIFO_BYTE, frame[done++]);
  out8(*a, GA_CTRL, a->transceiver);
  out8(*a, GA_DAMSB, old_msb);
  out8(*a, GA_DALSB, old_lsb);
  if (!ok) return NIC_TRANSMITTER_BUSY;
  a->loaded_length = length;
  return NIC_OK;
}

WORD _START_TRANSMISSION(WORD adapter_id) {
  AdapterEntry* a = nullptr;
  if (const WORD code = check_entry(adapter_id, &a)) return code;
  if (a->loaded_length == 0) return NIC_NOTHING_LOADED;
  InterruptsOff off;
  // The byte count is split over two registers: 300 is 0x012C, so TBCR0 gets 0x2C and TBCR1 gets
  // 0x01.
  out8(*a, TBCR0, static_cast<BYTE>(a->loaded_length));
  out8(*a, TBCR1, static_cast<BYTE>(a->loaded_length >> 8));
  out8(*a, TPSR, TX_PAGE);
  // One load allows one start; a second start without a new load returns NIC_NOTHING_LOADED.
  a->loaded_length = 0;
  out8(*a, CR, CR_TRANSMIT);
  return NIC_OK;
}

WORD _DATA_REQUEST(WORD adapter_id, BYTE* frame, WORD length) {
  if (const WORD code = _LOAD_TRANSMITTER(adapter_id, frame, length)) return code;
  return _START_TRANSMISSION(adapter_id);
}

// Valid only inside the receive indication, and once per frame. A null dst copies nothing but
// still consumes the frame.
WORD _RECEIVE_FRAME(WORD adapter_id, BYTE* dst, WORD max, WORD* length, WORD* status) {
  AdapterEntry* a = nullptr;
  if (const WORD code = check_entry(adapter_id, &a)) return code;
  if (!a->in_indication || a->frame_taken) return NIC_NOTHING_LOADED;
  const BYTE boundary = in8(*a, BNRY);
  if (!in_ring(boundary) || !in_ring(a->frame_next) || !in_ring(a->frame_page)) {
    (void)reset_and_start(*a);
    return NIC_RING_POINTERS_BAD;
  }
  // With 100 bytes waiting and max 60, 60 are copied and the other 40 are lost, because the
  // boundary moves past the whole frame. Both the status and the return code say so.
  const bool truncated = a->frame_length > max;
  const WORD copy = truncated ? max : a->frame_length;
  if (copy > 0 && dst && !fifo_read(*a, static_cast<WORD>((a->frame_page << 8) + RX_HEADER_SIZE), dst, copy)) {
    (void)reset_and_start(*a);
    return NIC_RING_POINTERS_BAD;
  }
  // Only after the copy: moving the boundary gives the frame's pages back to the card, which may
  // overwrite them.
  out8(*a, BNRY, ring_prev(a->frame_next));
  a->frame_taken = true;
  WORD st = a->frame_status;
  if (truncated) st |= NIC_RX_TRUNCATED;
  if (length) *length = copy;
  if (status) *status = st;
  return truncated ? NIC_FRAME_TRUNCATED : NIC_OK;
}

}  // extern "C"

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

// Stops no card and restores no vector; _NICDRV_SHUTDOWN_NOTIFY has to run before the library
// goes.
int WEP(int) { return 1; }

// Stand-in PC: the DOS packet driver (see pktdrv.h). Its entry is a real-mode service at its code
// address; the NICDRV build reaches it with DPMI's simulate-real-mode-interrupt, and it calls the
// receiver back with real-mode far calls that the DPMI host turns into the real-mode callback.
#include "pc/pktdrv.h"

#include <algorithm>
#include <cstring>

namespace pc {

using namespace pktdrv;

namespace {

// Answers packet driver calls made through a DPMI register block and hands received frames back to
// the client. Outgoing frames pass from entry straight to the transmit function. Incoming ones are
// queued by receive, which raises the irq line; the vector then runs irq_entry, and on_interrupt
// filters each frame, finds its handle and makes the upcalls. This table leads from the interrupt
// to the object, because the installed handler is a static function without one; it holds one
// driver per irq.
PacketDriver* g_on_irq[8] = {};

constexpr char SIGNATURE[] = "PKT DRVR";  // with its zero byte: 9 bytes
constexpr char NAME[] = "EMUPKT";
constexpr size_t ETHERNET_MAX = 1518, TOKEN_RING_MAX = 4500;

uint8_t ah(const DPMI_RMCS& r) { return static_cast<uint8_t>(r.eax >> 8); }
uint8_t al(const DPMI_RMCS& r) { return static_cast<uint8_t>(r.eax); }
uint16_t bx(const DPMI_RMCS& r) { return static_cast<uint16_t>(r.ebx); }
uint16_t cx(const DPMI_RMCS& r) { return static_cast<uint16_t>(r.ecx); }
uint8_t dl(const DPMI_RMCS& r) { return static_cast<uint8_t>(r.edx); }
// Replaces the low half only, so the caller's upper 16 bits survive a 16-bit result.
void set16(DWORD& reg, uint16_t v) { reg = (reg & 0xFFFF0000u) | v; }

}  // namespace

PacketDriver::PacketDriver(Machine& machine, const PacketDriverConfig& config, TransmitFn transmit)
    : m_machine(machine), m_config(config), m_transmit(std::move(transmit)) {
  RealMemory& mem = machine.real_memory();
  uint8_t* code = mem.at(config.code, STACK_TOP);
  std::memset(code, 0, STACK_TOP);
  // The displacement counts from the end of the two-byte jump, so 0x3E lands at offset 0x40.
  code[0] = 0xEB;  // JMP SHORT over the signature and data
  code[1] = 0x3E;
  code[2] = 0x90;
  if (config.signature) std::memcpy(code + SIGNATURE_OFFSET, SIGNATURE, sizeof SIGNATURE);
  std::memcpy(code + NAME_OFFSET, NAME, sizeof NAME);
  // get_parameters: revision 1.09, length 14, address length 6, MTU, multicast 0, 8 receive and
  // 1 transmit buffers, interrupt number.
  uint8_t* p = code + PARAMS_OFFSET;
  const uint16_t mtu = static_cast<uint16_t>(max_frame());
  // The MTU goes in low byte first: 1518 is 0x05EE and is stored as EE 05.
  const uint8_t params[14] = {1, 9, 14, 6, static_cast<uint8_t>(mtu), static_cast<uint8_t>(mtu >> 8), 0, 0, 8, 0, 1, 0,
                              config.software_interrupt, 0};
  std::memcpy(p, params, sizeof params);
  machine.dpmi().install_service(config.code, [this](DPMI_RMCS& regs) { entry(regs); });
  mem.set_vector(config.software_interrupt, config.code);
  // Its adapter's interrupt.
  if (config.irq >= 0 && config.irq < 8) {
    g_on_irq[config.irq] = this;
    // With a vector base of 8, irq 3 uses vector 11. The destructor works the number out again
    // from the base to put the old handler back.
    const uint8_t vector = static_cast<uint8_t>(machine.pic().vector_base() + config.irq);
    m_old_vector = machine.get_vector(vector);
    machine.set_vector(vector, &PacketDriver::irq_entry);
    // Unmasks this irq alone, for irq 3 by clearing bit 0x08, and only after the handler is in
    // place.
    machine.pic().write(Pic8259::DATA_PORT, static_cast<uint8_t>(machine.pic().imr() & ~(1u << config.irq)));
  }
}

PacketDriver::~PacketDriver() {
  m_machine.dpmi().remove_service(m_config.code);
  m_machine.real_memory().set_vector(m_config.software_interrupt, RealMemory::DEFAULT_HANDLER);
  if (m_config.irq >= 0 && m_config.irq < 8) {
    // A line left high would keep asking for an interrupt whose handler is about to go.
    if (m_line) m_machine.set_irq_line(m_config.irq, false);
    m_machine.set_vector(static_cast<uint8_t>(m_machine.pic().vector_base() + m_config.irq), m_old_vector);
    g_on_irq[m_config.irq] = nullptr;
  }
}

size_t PacketDriver::max_frame() const { return m_config.if_class == CLASS_DIX ? ETHERNET_MAX : TOKEN_RING_MAX; }

int PacketDriver::handles_in_use() const {
  return static_cast<int>(std::count_if(m_handles.begin(), m_handles.end(), [](const Handle& h) { return h.used; }));
}

// Handles are numbered from 1, so handle 1 is slot 0. Zero, a number above MAX_HANDLES and a
// released handle all give null.
PacketDriver::Handle* PacketDriver::handle(uint16_t h) {
  if (h < 1 || h > MAX_HANDLES || !m_handles[h - 1].used) return nullptr;
  return &m_handles[h - 1];
}

// Makes the next count calls of the function fail with this error. A new count replaces the old
// one, and zero or less cancels it.
void PacketDriver::inject_failure(uint8_t function, uint8_t error, int count) {
  if (count <= 0)
    m_failures.erase(function);
  else
    m_failures[function] = {error, count};
}

// ---- Calls from the host (INT n through DPMI 0300h) ----------------------------------------------

void PacketDriver::entry(DPMI_RMCS& r) {
  ++m_stats.calls;
  RealMemory& mem = m_machine.real_memory();
  // Carry means failure to the caller. It is cleared up front so that a successful case can simply
  // return.
  r.flags &= static_cast<WORD>(~DPMI_FLAG_CARRY);
  auto fail = [&r](uint8_t error) {
    r.flags |= DPMI_FLAG_CARRY;
    // The error code goes in DH; DL and the upper half of EDX are kept.
    r.edx = (r.edx & 0xFFFF00FFu) | (uint32_t(error) << 8);
  };
  const uint8_t function = ah(r);
  if (auto it = m_failures.find(function); it != m_failures.end()) {
    // Read before the erase below, which invalidates the iterator. With a count of 2, the first
    // call leaves 1 and the second removes the entry.
    const uint8_t error = it->second.first;
    if (--it->second.second <= 0) m_failures.erase(it);
    return fail(error);
  }
  switch (function) {
    case DRIVER_INFO:
      set16(r.ebx, 11);                                           // version
      // Class 3 gives CX 0x0300.
      r.ecx = (r.ecx & 0xFFFF0000u) | (uint32_t(m_config.if_class) << 8);  // CH class, CL number 0
      set16(r.edx, 1);                                            // type
      r.ds = m_config.code.segment;
      set16(r.esi, static_cast<uint16_t>(m_config.code.offset + NAME_OFFSET));
      set16(r.eax, 2);                                            // AL: basic and extended functions
      return;
    case ACCESS_TYPE: {
      if (al(r) != m_config.if_class) return fail(NO_CLASS);
      if (bx(r) != 0xFFFF && bx(r) != 1) return fail(NO_TYPE);
      if (dl(r) != 0) return fail(NO_NUMBER);
      const uint16_t length = cx(r);
      // Only the DIX class can select by type; for other classes the client must pass length 0 and
      // take every frame.
      if (length > 8 || (length > 0 && m_config.if_class != CLASS_DIX)) return fail(BAD_TYPE);
      std::vector<uint8_t> type;
      if (length > 0) {
        const uint8_t* t = mem.at(RealAddress{r.ds, static_cast<uint16_t>(r.esi)}, length);
        if (!t) return fail(BAD_TYPE);
        type.assign(t, t + length);
      }
      for (const Handle& h : m_handles) {
        if (!h.used) continue;
        // Two types clash when the shorter is a prefix of the longer: 08 clashes with 08 00. An
        // empty type clashes with every handle in use, so a catch-all handle is always the only
        // one.
        const size_t common = std::min(h.type.size(), type.size());
        if (std::equal(type.begin(), type.begin() + common, h.type.begin())) return fail(TYPE_INUSE);
      }
      auto free = std::find_if(m_handles.begin(), m_handles.end(), [](const Handle& h) { return !h.used; });
      if (free == m_handles.end()) return fail(NO_SPACE);
      *free = Handle{true, type, RealAddress{r.es, static_cast<uint16_t>(r.edi)}};
      set16(r.eax, static_cast<uint16_t>(free - m_handles.begin() + 1));
      return;
    }
    case RELEASE_TYPE: {
      Handle* h = handle(bx(r));
      if (!h) return fail(BAD_HANDLE);
      *h = Handle{};
      return;
    }
    case SEND_PKT: {
      const uint16_t length = cx(r);
      const uint8_t* data = mem.at(RealAddress{r.ds, static_cast<uint16_t>(r.esi)}, length);
      if (!data || length == 0 || length > max_frame()) return fail(CANT_SEND);
      ++m_stats.frames_sent;
      // The span is a view of the client's own memory, not a copy.
      if (m_transmit) m_transmit(std::span<const uint8_t>(data, length));
      return;
    }
    case TERMINATE:
      return fail(CANT_TERMINATE);
    case GET_ADDRESS: {
      if (cx(r) < 6) return fail(NO_SPACE);
      uint8_t* to = mem.at(RealAddress{r.es, static_cast<uint16_t>(r.edi)}, 6);
      if (!to) return fail(NO_SPACE);
      std::copy(m_config.mac.begin(), m_config.mac.end(), to);
      set16(r.ecx, 6);
      return;
    }
    case RESET_INTERFACE:
      if (!handle(bx(r))) return fail(BAD_HANDLE);
      // An irq line already raised stays up; the interrupt then finds the queue empty and lowers
      // it.
      m_queue.clear();
      return;
    case GET_PARAMETERS:
      r.es = m_config.code.segment;
      set16(r.edi, static_cast<uint16_t>(m_config.code.offset + PARAMS_OFFSET));
      return;
    case SET_RCV_MODE:
      if (!handle(bx(r))) return fail(BAD_HANDLE);
      if (cx(r) < MODE_OFF || cx(r) > MODE_PROMISCUOUS) return fail(BAD_MODE);
      m_mode = cx(r);
      return;
    case GET_RCV_MODE:
      if (!handle(bx(r))) return fail(BAD_HANDLE);
      set16(r.eax, m_mode);
      return;
    default:
      return fail(BAD_COMMAND);
  }
}

// ---- Frames from the wire and the upcalls ---------------------------------------------------------

void PacketDriver::receive(std::span<const uint8_t> frame) {
  // When the queue is full the new frame is lost and the older ones are kept.
  if (m_queue.size() >= QUEUE_LIMIT) {
    ++m_stats.dropped_queue_full;
    return;
  }
  m_queue.emplace_back(frame.begin(), frame.end());
  // One rise serves a whole batch: frames arriving while the line is up just join the queue, which
  // on_interrupt empties.
  if (!m_line && m_config.irq >= 0) {
    m_line = true;
    m_machine.set_irq_line(m_config.irq, true);
  }
}

void PacketDriver::irq_entry() {
  // The in-service bit tells whose interrupt this is, so the handler must run after the
  // controller's acknowledge and before the EOI.
  for (PacketDriver* d : g_on_irq)
    if (d && (d->m_machine.pic().isr() & (1u << d->m_config.irq))) return d->on_interrupt();
}

void PacketDriver::on_interrupt() {
  while (!m_queue.empty()) {
    // Taken off the queue before the upcall, so a receiver that calls back into entry and resets
    // the interface cannot destroy the frame in use.
    std::vector<uint8_t> frame = std::move(m_queue.front());
    m_queue.pop_front();
    if (!wanted(frame)) {
      ++m_stats.dropped_by_mode;
      continue;
    }
    const int h = handle_for(frame);
    if (h < 0) {
      ++m_stats.dropped_no_handle;
      continue;
    }
    upcall(h, frame);
  }
  // The line must fall before the next frame can make a new rising edge. Without the EOI that
  // follows, this irq and all lower priorities would stay blocked.
  m_line = false;
  m_machine.set_irq_line(m_config.irq, false);
  m_machine.pic().write(Pic8259::COMMAND_PORT, Pic8259::EOI_NONSPECIFIC);
}

bool PacketDriver::wanted(std::span<const uint8_t> frame) const {
  // DIX frames begin with the destination address; in the other layout two bytes come before it.
  const size_t at = m_config.if_class == CLASS_DIX ? 0 : 2;
  // Applies in every mode: a frame too short to hold a destination is dropped even when
  // promiscuous.
  if (frame.size() < at + 6) return false;
  const uint8_t* dst = frame.data() + at;
  const bool own = std::equal(dst, dst + 6, m_config.mac.begin());
  const bool broadcast = std::all_of(dst, dst + 6, [](uint8_t b) { return b == 0xFF; }) ||
                         (at == 2 && dst[0] == 0xC0 && dst[1] == 0x00 && dst[2] == 0xFF && dst[3] == 0xFF &&
                          dst[4] == 0xFF && dst[5] == 0xFF);
  // The group bit is the lowest bit of the first address byte on Ethernet and the highest on Token
  // Ring.
  const bool group = at == 0 ? (dst[0] & 0x01) != 0 : (dst[0] & 0x80) != 0;
  switch (m_mode) {
    case MODE_OFF: return false;
    case MODE_DIRECT: return own;
    case MODE_BROADCAST: return own || broadcast;
    case MODE_PROMISCUOUS: return true;
    // Takes every group address; there is no list of joined groups.
    default: return own || broadcast || group;
  }
}

int PacketDriver::handle_for(std::span<const uint8_t> frame) const {
  for (int i = 0; i < MAX_HANDLES; ++i) {
    const Handle& h = m_handles[i];
    if (!h.used) continue;
    if (h.type.empty()) return i + 1;
    // The type follows two 6-byte addresses, at offset 12, so a 2-byte type needs a frame of at
    // least 14 bytes.
    if (frame.size() >= 12 + h.type.size() && std::equal(h.type.begin(), h.type.end(), frame.begin() + 12)) return i + 1;
  }
  return -1;
}

void PacketDriver::upcall(int h, std::span<const uint8_t> frame) {
  DpmiHost& dpmi = m_machine.dpmi();
  // Copied out, so both calls go to the same receiver even if the first one releases the handle.
  const RealAddress receiver = m_handles[h - 1].receiver;
  const auto length = static_cast<uint16_t>(frame.size());
  DPMI_RMCS first{};
  // AX 0 asks the receiver for a buffer of CX bytes, which it returns in ES:DI; AX 1 below says
  // that the frame has been copied there.
  first.eax = 0;
  first.ebx = static_cast<DWORD>(h);
  first.ecx = length;
  first.ss = m_config.code.segment;
  first.sp = static_cast<WORD>(m_config.code.offset + STACK_TOP);
  if (!dpmi.far_call(receiver, first)) {
    ++m_stats.upcall_errors;
    return;
  }
  const RealAddress buffer{first.es, static_cast<uint16_t>(first.edi)};
  // A receiver answers 0:0 to decline the frame, which is counted apart from errors.
  if (buffer.segment == 0 && buffer.offset == 0) {
    ++m_stats.refused_by_receiver;
    return;
  }
  uint8_t* to = m_machine.real_memory().at(buffer, length);
  if (!to) {
    ++m_stats.upcall_errors;
    return;
  }
  std::copy(frame.begin(), frame.end(), to);
  DPMI_RMCS second{};
  second.eax = 1;
  second.ebx = static_cast<DWORD>(h);
  second.ecx = length;
  second.ds = buffer.segment;
  second.esi = buffer.offset;
  second.ss = m_config.code.segment;
  second.sp = static_cast<WORD>(m_config.code.offset + STACK_TOP);
  if (!dpmi.far_call(receiver, second)) {
    ++m_stats.upcall_errors;
    return;
  }
  ++m_stats.frames_delivered;
}

}  // namespace pc

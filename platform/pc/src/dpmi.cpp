// Stand-in PC: real-mode memory and the DPMI host (see dpmi.h).
#include "pc/dpmi.h"

#include <cstring>

#include "pc/machine.h"

namespace pc {

namespace {
constexpr uint8_t OPCODE_IRET = 0xCF;
constexpr uint16_t FIRST_LDT_INDEX = 32;  // selectors 0x0107 upwards (TI = 1, RPL = 3)
constexpr size_t LDT_ENTRIES = 1024;
constexpr RealAddress CALLBACK_AREA{0xF800, 0x0000};
constexpr int MAX_CALLBACKS = 16;
constexpr uint16_t CALLBACK_STRIDE = 0x10;

uint16_t selector_of(size_t index) { return static_cast<uint16_t>(index << 3 | 7); }
}  // namespace

// ---- Real-mode memory -------------------------------------------------------------------------------

RealMemory::RealMemory() : m_bytes(SIZE, 0) {
  m_bytes[DEFAULT_HANDLER.linear()] = OPCODE_IRET;
  m_bytes[FAR_RETURN.linear()] = OPCODE_IRET;
  for (int n = 0; n < 256; ++n) set_vector(static_cast<uint8_t>(n), DEFAULT_HANDLER);
}

uint8_t* RealMemory::at(uint32_t linear, uint32_t length) {
  if (linear > SIZE || length > SIZE - linear) return nullptr;
  return m_bytes.data() + linear;
}

uint16_t RealMemory::read16(uint32_t linear) const {
  if (linear + 1 >= SIZE) return 0xFFFF;
  return static_cast<uint16_t>(m_bytes[linear] | m_bytes[linear + 1] << 8);
}

void RealMemory::write16(uint32_t linear, uint16_t value) {
  if (linear + 1 >= SIZE) return;
  m_bytes[linear] = static_cast<uint8_t>(value);
  m_bytes[linear + 1] = static_cast<uint8_t>(value >> 8);
}

RealAddress RealMemory::vector(uint8_t n) const {
  return RealAddress{read16(n * 4u + 2), read16(n * 4u)};
}

void RealMemory::set_vector(uint8_t n, RealAddress a) {
  write16(n * 4u, a.offset);
  write16(n * 4u + 2, a.segment);
}

// ---- DPMI host --------------------------------------------------------------------------------------

DpmiHost::DpmiHost(Machine& machine, RealMemory& memory)
    : m_machine(machine), m_memory(memory), m_ldt(LDT_ENTRIES) {}

void DpmiHost::inject_failure(DpmiFault fault, int skip, int count) {
  if (count <= 0)
    m_faults.erase(fault);
  else
    m_faults[fault] = {skip, count};
}

bool DpmiHost::fail(DpmiFault fault) {
  auto it = m_faults.find(fault);
  if (it == m_faults.end()) return false;
  auto& [skip, count] = it->second;
  if (skip > 0) {
    --skip;
    return false;
  }
  if (--count <= 0) m_faults.erase(it);
  return true;
}

DpmiHost::Descriptor* DpmiHost::descriptor(uint16_t selector) {
  const size_t index = selector >> 3;
  if ((selector & 7) != 7 || index < FIRST_LDT_INDEX || index >= m_ldt.size() || !m_ldt[index].used) return nullptr;
  return &m_ldt[index];
}

const DpmiHost::Descriptor* DpmiHost::descriptor(uint16_t selector) const {
  return const_cast<DpmiHost*>(this)->descriptor(selector);
}

std::optional<uint16_t> DpmiHost::alloc_selector() {
  if (fail(DpmiFault::SelectorAlloc)) return std::nullopt;
  for (size_t i = FIRST_LDT_INDEX; i < m_ldt.size(); ++i) {
    if (!m_ldt[i].used) {
      m_ldt[i] = Descriptor{true, 0, 0};
      return selector_of(i);
    }
  }
  return std::nullopt;
}

bool DpmiHost::free_selector(uint16_t selector) {
  Descriptor* d = descriptor(selector);
  if (!d) return false;
  *d = Descriptor{};
  return true;
}

bool DpmiHost::set_base(uint16_t selector, uint32_t base) {
  Descriptor* d = descriptor(selector);
  if (!d || fail(DpmiFault::SetBase)) return false;
  d->base = base;
  return true;
}

bool DpmiHost::set_limit(uint16_t selector, uint32_t limit) {
  Descriptor* d = descriptor(selector);
  if (!d || fail(DpmiFault::SetLimit)) return false;
  d->limit = limit;
  return true;
}

std::optional<uint32_t> DpmiHost::base(uint16_t selector) const {
  const Descriptor* d = descriptor(selector);
  if (!d) return std::nullopt;
  return d->base;
}

void* DpmiHost::pointer(uint16_t selector, uint32_t offset, uint32_t length) {
  const Descriptor* d = descriptor(selector);
  if (!d || length == 0) return nullptr;
  if (offset > d->limit || length - 1 > d->limit - offset) return nullptr;
  return m_memory.at(d->base + offset, length);
}

size_t DpmiHost::selectors_in_use() const {
  size_t n = 0;
  for (const auto& d : m_ldt) n += d.used;
  return n;
}

std::optional<DpmiHost::DosBlock> DpmiHost::dos_alloc(uint32_t bytes) {
  if (bytes == 0 || bytes > 0x10000 || fail(DpmiFault::DosAlloc)) return std::nullopt;
  const auto paragraphs = static_cast<uint16_t>((bytes + 15) / 16);
  // First fit between the blocks in use.
  uint32_t candidate = RealMemory::DOS_FIRST_SEGMENT;
  for (const auto& [segment, block] : m_dos) {
    if (candidate + paragraphs <= segment) break;
    candidate = uint32_t(segment) + block.first;
  }
  if (candidate + paragraphs > RealMemory::DOS_END_SEGMENT) return std::nullopt;
  auto selector = alloc_selector();
  if (!selector) return std::nullopt;
  auto& d = *descriptor(*selector);
  d.base = candidate << 4;
  d.limit = bytes - 1;
  std::memset(m_memory.at(d.base, paragraphs * 16u), 0, paragraphs * 16u);
  m_dos[static_cast<uint16_t>(candidate)] = {paragraphs, *selector};
  return DosBlock{static_cast<uint16_t>(candidate), *selector};
}

bool DpmiHost::dos_free(uint16_t selector) {
  for (auto it = m_dos.begin(); it != m_dos.end(); ++it) {
    if (it->second.second == selector) {
      free_selector(selector);
      m_dos.erase(it);
      return true;
    }
  }
  return false;
}

void DpmiHost::install_service(RealAddress at, RealModeService service) { m_services[at.linear()] = std::move(service); }
void DpmiHost::remove_service(RealAddress at) { m_services.erase(at.linear()); }

bool DpmiHost::simulate_interrupt(uint8_t n, DPMI_RMCS& regs) {
  if (fail(DpmiFault::SimulateInterrupt)) return false;
  ++m_stats.simulated_interrupts;
  const RealAddress to = m_memory.vector(n);
  auto it = m_services.find(to.linear());
  const uint16_t ss = regs.ss, sp = regs.sp;
  if (ss == 0 && sp == 0) {
    regs.ss = RealMemory::HOST_STACK_SEGMENT;
    regs.sp = RealMemory::HOST_STACK_TOP;
  }
  bool ok = true;
  if (it != m_services.end()) {
    auto service = it->second;  // the service may change the table
    service(regs);
  } else {
    const uint8_t* code = m_memory.at(to.linear(), 1);
    ok = code && *code == OPCODE_IRET;
  }
  regs.ss = ss;
  regs.sp = sp;
  return ok;
}

std::optional<RealAddress> DpmiHost::alloc_callback(DPMI_CALLBACK procedure, DPMI_RMCS* regs) {
  if (!procedure || !regs || fail(DpmiFault::CallbackAlloc)) return std::nullopt;
  for (int i = 0; i < MAX_CALLBACKS; ++i) {
    const RealAddress a{CALLBACK_AREA.segment, static_cast<uint16_t>(CALLBACK_AREA.offset + i * CALLBACK_STRIDE)};
    if (!m_callbacks.contains(a.linear())) {
      m_callbacks[a.linear()] = Callback{procedure, regs};
      return a;
    }
  }
  return std::nullopt;
}

bool DpmiHost::free_callback(RealAddress at) { return m_callbacks.erase(at.linear()) > 0; }

bool DpmiHost::far_call(RealAddress to, DPMI_RMCS& regs) {
  // CALL FAR: push CS then IP of the return address on the caller's stack.
  const uint16_t sp = static_cast<uint16_t>(regs.sp - 4);
  const uint32_t stack = (uint32_t(regs.ss) << 4) + sp;
  if (!m_memory.at(stack, 4)) return false;
  m_memory.write16(stack, RealMemory::FAR_RETURN.offset);
  m_memory.write16(stack + 2, RealMemory::FAR_RETURN.segment);
  regs.sp = sp;
  regs.cs = to.segment;
  regs.ip = to.offset;

  if (auto cb = m_callbacks.find(to.linear()); cb != m_callbacks.end()) {
    ++m_stats.callbacks_entered;
    Callback callback = cb->second;
    *callback.regs = regs;
    const bool was = m_machine.save_and_cli();
    callback.procedure(m_memory.at(stack, 4), callback.regs);
    m_machine.restore(was);
    regs = *callback.regs;
  } else if (auto service = m_services.find(to.linear()); service != m_services.end()) {
    auto run = service->second;
    run(regs);
    regs.ip = m_memory.read16(stack);
    regs.cs = m_memory.read16(stack + 2);
    regs.sp = static_cast<uint16_t>(sp + 4);
  } else {
    ++m_stats.far_calls_to_nowhere;
    regs.sp = static_cast<uint16_t>(sp + 4);
    return false;
  }
  const bool returned = regs.cs == RealMemory::FAR_RETURN.segment && regs.ip == RealMemory::FAR_RETURN.offset &&
                        regs.sp == static_cast<uint16_t>(sp + 4);
  if (!returned) ++m_stats.callback_return_errors;
  return returned;
}

void DpmiHost::int31(DPMI_REGS& r) {
  auto ok = [&r] { r.cflag = 0; };
  auto error = [&r](WORD code) {
    r.cflag = 1;
    r.ax = code;
  };
  const uint32_t cx_dx = (uint32_t(r.cx) << 16) | r.dx;
  switch (r.ax) {
    case 0x0000: {  // allocate LDT descriptors (CX of them, consecutive)
      if (r.cx != 1) return error(DPMI_ERR_DESCRIPTOR_UNAVAILABLE);
      auto sel = alloc_selector();
      if (!sel) return error(DPMI_ERR_DESCRIPTOR_UNAVAILABLE);
      r.ax = *sel;
      return ok();
    }
    case 0x0001:
      return free_selector(r.bx) ? ok() : error(DPMI_ERR_INVALID_SELECTOR);
    case 0x0006: {
      auto b = base(r.bx);
      if (!b) return error(DPMI_ERR_INVALID_SELECTOR);
      r.cx = static_cast<WORD>(*b >> 16);
      r.dx = static_cast<WORD>(*b);
      return ok();
    }
    case 0x0007:
      if (!descriptor(r.bx)) return error(DPMI_ERR_INVALID_SELECTOR);
      return set_base(r.bx, cx_dx) ? ok() : error(DPMI_ERR_INVALID_VALUE);
    case 0x0008:
      if (!descriptor(r.bx)) return error(DPMI_ERR_INVALID_SELECTOR);
      return set_limit(r.bx, cx_dx) ? ok() : error(DPMI_ERR_INVALID_VALUE);
    case 0x0200: {
      const RealAddress a = m_memory.vector(static_cast<uint8_t>(r.bx));
      r.cx = a.segment;
      r.dx = a.offset;
      return ok();
    }
    case 0x0201:
      m_memory.set_vector(static_cast<uint8_t>(r.bx), RealAddress{r.cx, r.dx});
      return ok();
    case 0x0300: {
      auto* rmcs = static_cast<DPMI_RMCS*>(r.es_di);
      if (!rmcs || r.cx != 0) return error(DPMI_ERR_INVALID_VALUE);
      return simulate_interrupt(static_cast<uint8_t>(r.bx), *rmcs) ? ok() : error(DPMI_ERR_LINEAR_UNAVAILABLE);
    }
    case 0x0303: {
      auto a = alloc_callback(r.callback, static_cast<DPMI_RMCS*>(r.es_di));
      if (!a) return error(DPMI_ERR_CALLBACK_UNAVAILABLE);
      r.cx = a->segment;
      r.dx = a->offset;
      return ok();
    }
    case 0x0304:
      return free_callback(RealAddress{r.cx, r.dx}) ? ok() : error(DPMI_ERR_INVALID_CALLBACK);
    default:
      return error(DPMI_ERR_UNSUPPORTED);
  }
}

}  // namespace pc

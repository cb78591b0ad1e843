// Stand-in PC: 1 MB of real-mode memory with its vector table, and the DPMI host over it: DOS memory
// blocks, LDT selectors with base and limit, simulated real-mode interrupts into real-mode services
// (the packet driver), real-mode callbacks into protected-mode procedures, and injectable failures.
//
// Real-mode code is native C++ here: a "real-mode service" is a function registered at a linear
// address, and a real-mode far call to an address either runs such a service or enters a callback.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "win16/dpmi.h"

namespace pc {

class Machine;

struct RealAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint32_t linear() const { return (uint32_t(segment) << 4) + offset; }
  bool operator==(const RealAddress&) const = default;
};

class RealMemory {
 public:
  static constexpr uint32_t SIZE = 0x100000;
  // Fixed places of the emulated PC.
  static constexpr RealAddress DEFAULT_HANDLER{0xF000, 0xFF53};  // an IRET: every vector's default
  static constexpr RealAddress FAR_RETURN{0xF000, 0xFF00};       // where upcalls return to
  static constexpr uint16_t HOST_STACK_SEGMENT = 0x0080;         // 1 KB host stack for INT 31h 0300h
  static constexpr uint16_t HOST_STACK_TOP = 0x0400;
  static constexpr uint16_t DOS_FIRST_SEGMENT = 0x0100;          // DOS memory: 0x01000 .. 0x9FFFF
  static constexpr uint16_t DOS_END_SEGMENT = 0xA000;

  RealMemory();
  // Bytes at a linear address, or null when the range leaves the 1 MB.
  uint8_t* at(uint32_t linear, uint32_t length);
  uint8_t* at(RealAddress a, uint32_t length) { return at(a.linear(), length); }
  uint16_t read16(uint32_t linear) const;
  void write16(uint32_t linear, uint16_t value);
  RealAddress vector(uint8_t n) const;
  void set_vector(uint8_t n, RealAddress a);

 private:
  std::vector<uint8_t> m_bytes;
};

using RealModeService = std::function<void(DPMI_RMCS& regs)>;

enum class DpmiFault {
  DosAlloc,            // GlobalDosAlloc answers 0
  SelectorAlloc,       // INT 31h 0000h fails
  SetBase,             // 0007h fails
  SetLimit,            // 0008h fails
  SimulateInterrupt,   // 0300h fails
  CallbackAlloc,       // 0303h fails
};

struct DpmiStats {
  uint64_t simulated_interrupts = 0;
  uint64_t callbacks_entered = 0;
  uint64_t callback_return_errors = 0;  // the procedure did not pop the far return correctly
  uint64_t far_calls_to_nowhere = 0;    // far call to an address with neither service nor callback
};

class DpmiHost {
 public:
  DpmiHost(Machine& machine, RealMemory& memory);

  bool present() const { return m_present; }   // INT 2Fh AX=1686h
  void set_present(bool present) { m_present = present; }
  // After `skip` more calls of that kind succeed, the next `count` fail (count 0 clears).
  void inject_failure(DpmiFault fault, int skip, int count);

  // ---- Conventional memory ----------------------------------------------------------------------
  struct DosBlock {
    uint16_t segment;
    uint16_t selector;
  };
  std::optional<DosBlock> dos_alloc(uint32_t bytes);
  bool dos_free(uint16_t selector);
  size_t dos_blocks() const { return m_dos.size(); }

  // ---- Descriptors ------------------------------------------------------------------------------
  std::optional<uint16_t> alloc_selector();
  bool free_selector(uint16_t selector);
  bool set_base(uint16_t selector, uint32_t base);
  bool set_limit(uint16_t selector, uint32_t limit);
  std::optional<uint32_t> base(uint16_t selector) const;
  void* pointer(uint16_t selector, uint32_t offset, uint32_t length);
  size_t selectors_in_use() const;

  // ---- Real-mode code ---------------------------------------------------------------------------
  void install_service(RealAddress at, RealModeService service);
  void remove_service(RealAddress at);
  // INT 31h 0300h: runs the service the real-mode vector points to (an IRET vector does nothing);
  // false when the vector leads nowhere or the failure is injected.
  bool simulate_interrupt(uint8_t n, DPMI_RMCS& regs);
  // INT 31h 0303h / 0304h.
  std::optional<RealAddress> alloc_callback(DPMI_CALLBACK procedure, DPMI_RMCS* regs);
  bool free_callback(RealAddress at);
  size_t callbacks_in_use() const { return m_callbacks.size(); }
  // A far call made by real-mode code (a packet driver's upcall) with the registers in `regs` (their
  // SS:SP is the caller's stack): pushes the return address, enters the callback or service at `to`
  // and checks that it came back to the return address with the stack popped. The registers the
  // callee left are in `regs` afterwards. False when it did not return properly or led nowhere.
  bool far_call(RealAddress to, DPMI_RMCS& regs);

  // INT 31h in register form (win16/dpmi.h).
  void int31(DPMI_REGS& regs);

  const DpmiStats& stats() const { return m_stats; }

 private:
  struct Descriptor {
    bool used = false;
    uint32_t base = 0;
    uint32_t limit = 0;
  };
  struct Callback {
    DPMI_CALLBACK procedure;
    DPMI_RMCS* regs;
  };
  bool fail(DpmiFault fault);
  Descriptor* descriptor(uint16_t selector);
  const Descriptor* descriptor(uint16_t selector) const;

  Machine& m_machine;
  RealMemory& m_memory;
  bool m_present = true;
  std::map<DpmiFault, std::pair<int, int>> m_faults;  // skip, count
  std::vector<Descriptor> m_ldt;
  std::map<uint16_t, std::pair<uint16_t, uint16_t>> m_dos;  // segment -> paragraphs, selector
  std::map<uint32_t, RealModeService> m_services;          // linear address -> service
  std::map<uint32_t, Callback> m_callbacks;                 // linear address -> callback
  DpmiStats m_stats;
};

}  // namespace pc

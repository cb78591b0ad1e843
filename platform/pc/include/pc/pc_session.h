// Stand-in PC: the session's PC put together from its settings: the machine, the adapter that
// machine.ini [nic] kind names (the 3C503 card or the packet driver) and the wire it is plugged into
// (a named in-process segment or a TAP device). It knows nothing of the Windows kernel: time comes in
// as a MachineClock, and `request_poll` (callable from any thread) asks the session to call poll()
// soon on the thread that holds the baton; kernel_glue.cpp connects both to the kernel.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pc/machine.h"
#include "pc/machine_config.h"
#include "pc/nic3c503.h"
#include "pc/pktdrv.h"
#include "wire/segment.h"
#include "wire/tap.h"

namespace pc {

class SessionPc {
 public:
  static std::unique_ptr<SessionPc> create(const NicSettings& settings, MachineClock clock,
                                           std::function<void()> request_poll, std::string* error);
  ~SessionPc();

  Machine& machine() { return *m_machine; }
  const NicSettings& settings() const { return m_settings; }
  Nic3c503* card() { return m_card.get(); }
  PacketDriver* packet_driver() { return m_packet_driver.get(); }
  wire::Segment* segment() { return m_segment; }
  wire::TapPort* tap() { return m_tap.get(); }

  // Hands waiting frames to the adapter and the segment's stations, advances the devices, and lets
  // pending interrupts in. Baton thread only.
  void poll() { m_machine->poll(); }

 private:
  SessionPc() = default;
  NicSettings m_settings;
  std::unique_ptr<Machine> m_machine;
  std::unique_ptr<Nic3c503> m_card;
  std::unique_ptr<PacketDriver> m_packet_driver;
  wire::Segment* m_segment = nullptr;
  wire::Station* m_station = nullptr;
  std::unique_ptr<wire::TapPort> m_tap;
};

}  // namespace pc

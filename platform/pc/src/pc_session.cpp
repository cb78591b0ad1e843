// Stand-in PC: the session's PC from its settings (see pc_session.h).
#include "pc/pc_session.h"

namespace pc {

// Builds one machine, one network device and one wire, and joins them with two callbacks. Frames
// the device sends go through transmit to the tap or the station, and frames from the wire reach
// the device through receive. The device comes first because the wire's pollers and receiver need
// its receive function. A refused wire returns null, and the half-built session is destroyed on
// the way out.
std::unique_ptr<SessionPc> SessionPc::create(const NicSettings& settings, MachineClock clock,
                                             std::function<void()> request_poll, std::string* error) {
  auto pc = std::unique_ptr<SessionPc>(new SessionPc());
  pc->m_settings = settings;
  pc->m_machine = std::make_unique<Machine>(clock);
  Machine& machine = *pc->m_machine;

  // The adapter, with its transmit road left open until the wire is known.
  std::function<void(std::span<const uint8_t>)> receive;
  // Looks the wire up on each call, since neither pointer is set yet; a frame sent before then is
  // dropped. It refers to the session object itself, which stays put when the unique_ptr is
  // returned.
  auto transmit = [&pc_ref = *pc](std::span<const uint8_t> frame) {
    if (pc_ref.m_tap)
      pc_ref.m_tap->send(frame);
    else if (pc_ref.m_station)
      pc_ref.m_station->send(frame);
  };
  // The 3C503 counts as Ethernet whatever if_class holds.
  const bool token_ring = settings.kind == NicSettings::Kind::PacketDriver && settings.if_class == pktdrv::CLASS_802_5;
  if (settings.kind == NicSettings::Kind::Card3c503) {
    pc->m_card = std::make_unique<Nic3c503>(settings.base, settings.mac);
    pc->m_card->attach(machine);
    pc->m_card->set_transmit(transmit);
    receive = [card = pc->m_card.get()](std::span<const uint8_t> f) { card->receive(f); };
  } else {
    PacketDriverConfig config;
    config.software_interrupt = settings.software_interrupt;
    config.if_class = settings.if_class;
    config.mac = settings.mac;
    config.irq = settings.irq;
    pc->m_packet_driver = std::make_unique<PacketDriver>(machine, config, transmit);
    receive = [driver = pc->m_packet_driver.get()](std::span<const uint8_t> f) { driver->receive(f); };
  }

  if (settings.wire == NicSettings::Wire::Tap) {
    if (token_ring) {
      if (error) *error = "a TAP device carries Ethernet only; class 3 needs a segment";
      return nullptr;
    }
    pc->m_tap = wire::TapPort::open(settings.wire_name, error);
    if (!pc->m_tap) return nullptr;
    pc->m_tap->set_wake(request_poll);
    machine.add_poller([tap = pc->m_tap.get(), receive](uint32_t) { tap->drain(receive); });
  } else {
    const wire::Medium medium = token_ring ? wire::Medium::TokenRing : wire::Medium::Ethernet;
    wire::Segment& segment = wire::named_segment(settings.wire_name, medium);
    if (segment.medium() != medium) {
      if (error) *error = "segment " + settings.wire_name + " is of the other medium";
      return nullptr;
    }
    segment.set_clock([&machine] { return machine.now_ms(); });
    segment.set_on_queued(request_poll);
    pc->m_segment = &segment;
    pc->m_station = &segment.attach("pc");
    pc->m_station->set_receiver(receive);
    machine.add_poller([&segment](uint32_t) { segment.deliver(); });
  }
  return pc;
}

SessionPc::~SessionPc() {
  // Null for a tap session and for one given up before its segment was attached.
  if (m_segment) {
    m_segment->set_on_queued({});
    if (m_station) m_segment->detach(*m_station);
  }
  m_tap.reset();  // stops the reader thread before the devices go
  // The packet driver's destructor still uses the machine's DPMI host, memory and interrupt
  // controller, so it must run while m_machine is alive.
  m_packet_driver.reset();
  m_card.reset();
}

}  // namespace pc

// Stand-in PC: a DOS packet driver (the published packet-driver interface) at a software interrupt
// between 0x60 and 0x80, as the packet-driver NICDRV build finds it through DPMI: "PKT DRVR" and a
// zero byte at offset 3 of its entry, classes 1 (DIX Ethernet) and 3 (IEEE 802.5: frames begin with
// their access-control and frame-control bytes), errors as carry flag and DH code, and the receiver
// upcall made twice per frame (AX = 0 for a buffer, AX = 1 when the frame is in it).
//
// Its own adapter's interrupt comes through the machine's 8259, so upcalls happen only when the CPU
// flag is set, at the machine's interrupt points. Every error can be injected.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "pc/dpmi.h"
#include "pc/machine.h"

namespace pc {

namespace pktdrv {
// Functions (AH).
inline constexpr uint8_t DRIVER_INFO = 1;
inline constexpr uint8_t ACCESS_TYPE = 2;
inline constexpr uint8_t RELEASE_TYPE = 3;
inline constexpr uint8_t SEND_PKT = 4;
inline constexpr uint8_t TERMINATE = 5;
inline constexpr uint8_t GET_ADDRESS = 6;
inline constexpr uint8_t RESET_INTERFACE = 7;
inline constexpr uint8_t GET_PARAMETERS = 10;
inline constexpr uint8_t SET_RCV_MODE = 20;
inline constexpr uint8_t GET_RCV_MODE = 21;
// Error codes (DH with the carry set).
inline constexpr uint8_t BAD_HANDLE = 1;
inline constexpr uint8_t NO_CLASS = 2;
inline constexpr uint8_t NO_TYPE = 3;
inline constexpr uint8_t NO_NUMBER = 4;
inline constexpr uint8_t BAD_TYPE = 5;
inline constexpr uint8_t CANT_TERMINATE = 7;
inline constexpr uint8_t BAD_MODE = 8;
inline constexpr uint8_t NO_SPACE = 9;
inline constexpr uint8_t TYPE_INUSE = 10;
inline constexpr uint8_t BAD_COMMAND = 11;
inline constexpr uint8_t CANT_SEND = 12;
inline constexpr uint8_t CANT_RESET = 15;
// Interface classes.
inline constexpr uint8_t CLASS_DIX = 1;
inline constexpr uint8_t CLASS_802_5 = 3;
// Receive modes: 1 off, 2 own address only, 3 and broadcast (the default), 4 and 5 and multicast,
// 6 everything.
inline constexpr uint16_t MODE_OFF = 1;
inline constexpr uint16_t MODE_DIRECT = 2;
inline constexpr uint16_t MODE_BROADCAST = 3;
inline constexpr uint16_t MODE_PROMISCUOUS = 6;
// Offsets in the driver's code segment.
inline constexpr uint16_t SIGNATURE_OFFSET = 3;   // "PKT DRVR\0"
inline constexpr uint16_t NAME_OFFSET = 0x10;     // the driver's name, zero-terminated
inline constexpr uint16_t PARAMS_OFFSET = 0x20;   // get_parameters block (14 bytes)
inline constexpr uint16_t STACK_TOP = 0x200;      // upcalls run on 0x100 .. 0x1FF
}  // namespace pktdrv

struct PacketDriverConfig {
  uint8_t software_interrupt = 0x60;
  uint8_t if_class = pktdrv::CLASS_DIX;
  std::array<uint8_t, 6> mac{};
  int irq = 3;                              // its adapter's line on the 8259
  RealAddress code{0xC800, 0x0000};         // where its entry sits in real-mode memory
  bool signature = true;                    // false: some other program at that interrupt
};

struct PacketDriverStats {
  uint64_t calls = 0;
  uint64_t frames_sent = 0;
  uint64_t frames_delivered = 0;    // both upcalls made, frame copied
  uint64_t refused_by_receiver = 0; // first upcall answered ES:DI = 0:0
  uint64_t dropped_no_handle = 0;
  uint64_t dropped_by_mode = 0;
  uint64_t dropped_queue_full = 0;
  uint64_t upcall_errors = 0;       // receiver did not return properly, or a bad buffer
};

class PacketDriver {
 public:
  using TransmitFn = std::function<void(std::span<const uint8_t> frame)>;
  static constexpr size_t QUEUE_LIMIT = 32;
  static constexpr int MAX_HANDLES = 8;

  PacketDriver(Machine& machine, const PacketDriverConfig& config, TransmitFn transmit = {});
  ~PacketDriver();
  PacketDriver(const PacketDriver&) = delete;
  PacketDriver& operator=(const PacketDriver&) = delete;

  void set_transmit(TransmitFn transmit) { m_transmit = std::move(transmit); }
  // A frame from the wire (for class 3 beginning with AC and FC). Queued; the upcalls follow at the
  // adapter's interrupt.
  void receive(std::span<const uint8_t> frame);
  // The next `count` calls of `function` fail with DH = `error` (count 0 clears).
  void inject_failure(uint8_t function, uint8_t error, int count = 1);

  const PacketDriverConfig& config() const { return m_config; }
  const PacketDriverStats& stats() const { return m_stats; }
  uint16_t receive_mode() const { return m_mode; }
  int handles_in_use() const;
  size_t max_frame() const;

 private:
  struct Handle {
    bool used = false;
    std::vector<uint8_t> type;
    RealAddress receiver;
  };
  static void irq_entry();
  void on_interrupt();
  void entry(DPMI_RMCS& regs);
  void upcall(int handle, std::span<const uint8_t> frame);
  bool wanted(std::span<const uint8_t> frame) const;
  int handle_for(std::span<const uint8_t> frame) const;
  Handle* handle(uint16_t h);

  Machine& m_machine;
  PacketDriverConfig m_config;
  TransmitFn m_transmit;
  std::array<Handle, MAX_HANDLES> m_handles{};
  uint16_t m_mode = pktdrv::MODE_BROADCAST;
  std::deque<std::vector<uint8_t>> m_queue;
  bool m_line = false;
  std::map<uint8_t, std::pair<uint8_t, int>> m_failures;  // function -> error, count
  PacketDriverStats m_stats;
  InterruptHandler m_old_vector = nullptr;
};

}  // namespace pc

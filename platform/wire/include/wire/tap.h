// Stand-in wire: a Linux TAP device (IFF_TAP, no packet information) as the wire behind the emulated
// adapter, so that the suite's own stack talks to real Linux hosts.
//
// Frames read from the device wait in one locked queue until the holder of the session's baton drains
// them into the card (drain()); the wake callback tells it that frames wait. Opened while a session
// is active, the device is read by the session itself: its idle wait sleeps on the device too, and the
// baton holder reads one frame each time it finds the device readable (the device stays readable while
// it holds more), and up to READ_BATCH when the card polls for frames and none are queued, the kernel's
// queue holding the rest; so a frame needs no other thread and no read finds the device empty in turn. Otherwise a reader thread of its own reads the device.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "wire/frame.h"

namespace wire {

class TapPort {
 public:
  static constexpr size_t QUEUE_LIMIT = 4096;  // frames; beyond, the reader drops and counts
  static constexpr size_t READ_BATCH = 64;     // frames a poll of the card reads at most

  // Opens (creating when needed, which takes CAP_NET_ADMIN) the TAP device in the calling thread's
  // network namespace. Null with a reason in *error on failure.
  static std::unique_ptr<TapPort> open(const std::string& device, std::string* error);
  // Takes over a descriptor already attached to a TAP device (for instance opened in another
  // network namespace by open_tap_in_namespace).
  static std::unique_ptr<TapPort> adopt(int fd, const std::string& device, std::string* error);
  ~TapPort();
  TapPort(const TapPort&) = delete;
  TapPort& operator=(const TapPort&) = delete;

  const std::string& device() const { return m_device; }
  // Writes one frame to the device (the Linux side receives it); false when the write failed.
  bool send(std::span<const uint8_t> frame);
  // Hands at most `max` waiting frames to `to`, oldest first; returns how many. On a port the session
  // reads, frames the device holds are read first when none wait.
  size_t drain(const std::function<void(std::span<const uint8_t>)>& to, size_t max = SIZE_MAX);
  size_t queued() const;
  // Whether the session reads the device (no reader thread).
  bool read_by_session() const { return m_watch != 0; }
  // Called after frames are queued, on the reader thread or the baton holder; it must only wake the
  // session.
  void set_wake(std::function<void()> wake);
  // For tests: sees every frame written (outgoing, on the sender's thread) and every frame queued
  // (incoming, on the reading thread, once it can be drained). It must be thread-safe. A port the
  // session reads gets a reader thread with its monitor, so that the monitor sees each frame as it
  // comes even while the session's thread waits for it.
  using Monitor = std::function<void(bool outgoing, std::span<const uint8_t> frame)>;
  void set_monitor(Monitor monitor);
  uint64_t dropped() const { return m_dropped.load(); }
  uint64_t received() const { return m_received.load(); }

 private:
  TapPort(int fd, std::string device);
  void reader();
  void read_ready();
  // Reads at most `max` frames the device holds (the session's thread); true when frames were queued.
  bool read_device(size_t max);
  bool start_reader();
  // Queues the n bytes read into m_buffer as a frame; false when too short or the queue is full.
  bool queue(size_t n);
  void wake();

  int m_fd;
  int m_stop_fd = -1;
  int m_watch = 0;  // the session's watch of the device, when the session reads it
  std::string m_device;
  std::vector<uint8_t> m_buffer;  // used by one reading thread
  mutable std::mutex m_mutex;
  std::deque<Frame> m_queue;
  std::function<void()> m_wake;
  Monitor m_monitor;
  std::atomic<uint64_t> m_dropped{0};
  std::atomic<uint64_t> m_received{0};
  std::thread m_thread;
};

// Opens /dev/net/tun and attaches (creating) the TAP device inside the network namespace named
// `netns` (/var/run/netns/NAME, as `ip netns add` makes it), on a helper thread so that the caller
// stays in its own namespace. Returns the descriptor, or -1 with a reason in *error.
int open_tap_in_namespace(const std::string& netns, const std::string& device, std::string* error);

}  // namespace wire

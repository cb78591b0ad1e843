// Stand-in wire: a Linux TAP device (IFF_TAP, no packet information) as the wire behind the emulated
// adapter, so that the suite's own stack talks to real Linux hosts.
//
// A reader thread reads frames from the device and hands them over through one locked queue; it never
// touches anything else. The thread that holds the session's baton drains the queue into the card
// (drain()), and learns that frames wait from wake_fd() (an eventfd, readable while the queue is not
// empty) or from the wake callback, which the reader thread calls after queuing.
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

#include "wire/frame.h"

namespace wire {

class TapPort {
 public:
  static constexpr size_t QUEUE_LIMIT = 4096;  // frames; beyond, the reader drops and counts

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
  // Hands at most `max` waiting frames to `to`, oldest first; returns how many.
  size_t drain(const std::function<void(std::span<const uint8_t>)>& to, size_t max = SIZE_MAX);
  size_t queued() const;
  int wake_fd() const { return m_wake_fd; }
  // Called on the reader thread after a frame is queued; it must only wake the session.
  void set_wake(std::function<void()> wake);
  // For tests: sees every frame written (outgoing, on the sender's thread) and every frame queued
  // (incoming, on the reader thread, once it can be drained). It must be thread-safe.
  using Monitor = std::function<void(bool outgoing, std::span<const uint8_t> frame)>;
  void set_monitor(Monitor monitor);
  uint64_t dropped() const { return m_dropped.load(); }
  uint64_t received() const { return m_received.load(); }

 private:
  TapPort(int fd, std::string device);
  void reader();

  int m_fd;
  int m_stop_fd;
  int m_wake_fd;
  std::string m_device;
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

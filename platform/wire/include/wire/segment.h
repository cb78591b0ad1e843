// Stand-in wire: an in-process segment, Ethernet or token ring, with any number of stations (the
// emulated card, the packet driver, simulated devices, test scripts). Like a hub it hands every frame
// to every other station; stations filter by address themselves, as adapters do.
//
// Frames are queued, never delivered inside send(): deliver() (called from the machine's poll, the
// session's idle loop or a test) hands over what is due, including the answers sent while it runs.
// So a station is never re-entered from its own send. For tests the segment captures frames, takes
// injected frames, and loses, duplicates or delays frames on demand. Single-threaded: the thread that
// holds the session's baton is the only one that touches a segment.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "wire/frame.h"

namespace wire {

enum class Medium { Ethernet, TokenRing };

class Segment;

class Station {
 public:
  using Receiver = std::function<void(std::span<const uint8_t> frame)>;
  const std::string& name() const { return m_name; }
  Segment& segment() { return m_segment; }
  void set_receiver(Receiver receiver) { m_receiver = std::move(receiver); }
  void send(std::span<const uint8_t> frame);

 private:
  friend class Segment;
  Station(Segment& segment, std::string name, int id) : m_segment(segment), m_name(std::move(name)), m_id(id) {}
  Segment& m_segment;
  std::string m_name;
  int m_id;
  Receiver m_receiver;
};

struct CapturedFrame {
  uint32_t time_ms;
  std::string from;  // the sending station's name ("inject" for injected frames)
  Frame frame;
};

struct SegmentStats {
  uint64_t sent = 0;        // frames put on the segment
  uint64_t delivered = 0;   // frames handed to a station (one per receiving station)
  uint64_t lost = 0;        // dropped on demand
  uint64_t duplicated = 0;
  uint64_t malformed = 0;   // too short for the medium's header, or bad routing information
};

class Segment {
 public:
  using ClockFn = std::function<uint32_t()>;
  explicit Segment(std::string name, Medium medium = Medium::Ethernet, ClockFn clock = {});
  ~Segment();
  Segment(const Segment&) = delete;
  Segment& operator=(const Segment&) = delete;

  const std::string& name() const { return m_name; }
  Medium medium() const { return m_medium; }
  void set_clock(ClockFn clock) { m_clock = std::move(clock); }

  Station& attach(std::string name);
  void detach(Station& station);
  size_t stations() const { return m_stations.size(); }

  // Puts a frame on the segment from outside every station; it reaches all of them.
  void inject(std::span<const uint8_t> frame, const std::string& from = "inject");
  // Hands every frame that is due to its receivers; returns the number of hand-overs.
  size_t deliver();
  size_t pending() const { return m_queue.size(); }
  // Called whenever a frame is queued (the session uses it to know that deliver() has work).
  void set_on_queued(std::function<void()> on_queued) { m_on_queued = std::move(on_queued); }

  // ---- Tests ------------------------------------------------------------------------------------
  void set_capture(bool on) { m_capturing = on; }
  const std::vector<CapturedFrame>& captured() const { return m_captured; }
  void clear_capture() { m_captured.clear(); }
  // The next n frames sent are lost / delivered twice; every frame waits delay_ms before delivery;
  // each frame is lost with the given probability (a seeded, repeatable sequence).
  void lose_next(int n) { m_lose_next = n; }
  void duplicate_next(int n) { m_duplicate_next = n; }
  void set_delay_ms(uint32_t delay_ms) { m_delay_ms = delay_ms; }
  void set_loss(double probability, uint32_t seed = 1);

  const SegmentStats& stats() const { return m_stats; }

 private:
  friend class Station;
  struct InFlight {
    uint32_t due;
    int from;  // station id, 0 for injected frames
    Frame frame;
  };
  void put(int from, const std::string& from_name, std::span<const uint8_t> frame);
  uint32_t now() const { return m_clock ? m_clock() : 0; }

  std::string m_name;
  Medium m_medium;
  ClockFn m_clock;
  std::vector<std::unique_ptr<Station>> m_stations;
  int m_next_id = 1;
  std::deque<InFlight> m_queue;
  std::function<void()> m_on_queued;
  bool m_capturing = false;
  std::vector<CapturedFrame> m_captured;
  int m_lose_next = 0;
  int m_duplicate_next = 0;
  uint32_t m_delay_ms = 0;
  double m_loss = 0;
  std::mt19937 m_random{1};
  bool m_delivering = false;
  SegmentStats m_stats;
};

// The process-wide segment of that name (machine.ini [nic] wire=segment:NAME, and the simulated devices
// that join it), made on first use with the given medium.
Segment& named_segment(const std::string& name, Medium medium = Medium::Ethernet);
// Forgets every named segment (the session's end).
void clear_named_segments();

}  // namespace wire

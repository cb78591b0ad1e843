// Benchmark of the stand-in PC's receive road: frames of each size from an in-process segment through
// the emulated 3C503 (ring, interrupt line, 8259, handler, FIFO reads of the driver's sequences) into
// a receive callback, against the 10 Mb/s line rate of the original medium for each frame size. The
// argument is the frame's size on the wire, FCS included (64 .. 1518); the card carries it without
// the FCS. The counter "line_rate_x" is frames per second over the frames a second 10 Mb/s carries of
// that size: 10^7 / ((size + 8 preamble + 12 inter-frame gap) * 8), 14 880 of 64 bytes, 812 of 1518
// (printed as "line_rate"), timed over the whole loop.
#include <benchmark/benchmark.h>

#include <chrono>

#include "el2_replay.h"
#include "pc/nic3c503.h"
#include "wire/segment.h"

namespace {

constexpr double BITS_PER_SECOND = 10e6;
constexpr size_t FCS = 4;
constexpr size_t PREAMBLE_AND_GAP = 8 + 12;


double line_rate(size_t wire_size) { return BITS_PER_SECOND / (double(wire_size + PREAMBLE_AND_GAP) * 8); }
constexpr pc::MacAddress CARD = {0x02, 0x60, 0x8C, 0x12, 0x34, 0x56};

void WireThroughCardToCallback(benchmark::State& state) {
  const size_t wire_size = static_cast<size_t>(state.range(0));
  const size_t frame_size = wire_size - FCS;
  pc::Machine machine(pc::MachineClock::fixed());
  wire::Segment segment("bench");
  pc::Nic3c503 card(0x300, CARD);
  card.attach(machine);
  auto& card_port = segment.attach("card");
  auto& peer = segment.attach("peer");
  card_port.set_receiver([&](std::span<const uint8_t> f) { card.receive(f); });
  el2_replay::Replay replay(machine, 0x300, 3);
  uint64_t delivered = 0;
  uint8_t buffer[1518];
  replay.on_indication = [&](uint16_t length, uint8_t) {
    uint16_t got = 0;
    if (replay.receive_frame(std::span<uint8_t>(buffer, length), &got) == 0) ++delivered;
  };
  if (!replay.reset_and_start()) {
    state.SkipWithError("card did not start");
    return;
  }
  replay.hook_irq();
  wire::Frame frame(frame_size, 0x42);
  std::copy(CARD.begin(), CARD.end(), frame.begin());
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    peer.send(frame);
    segment.deliver();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (delivered != static_cast<uint64_t>(state.iterations())) state.SkipWithError("frames were lost");
  state.SetItemsProcessed(static_cast<int64_t>(delivered));
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
  state.counters["line_rate"] = line_rate(wire_size);
  if (seconds > 0) state.counters["line_rate_x"] = static_cast<double>(delivered) / seconds / line_rate(wire_size);
}
BENCHMARK(WireThroughCardToCallback)->ArgName("wire_bytes")->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Arg(1024)->Arg(1280)->Arg(1518);

}  // namespace

BENCHMARK_MAIN();

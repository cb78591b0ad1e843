// Benchmark of the stand-in PC's receive road: minimum-size frames from an in-process segment through
// the emulated 3C503 (ring, interrupt line, 8259, handler, FIFO reads of the driver's sequences) into
// a receive callback, against the 10 Mb/s line rate of the original medium: 14 880 frames a second
// of 64 bytes (60 without FCS). The counter "line_rate_x" is frames per second / 14 880.
#include <benchmark/benchmark.h>

#include "el2_replay.h"
#include "pc/nic3c503.h"
#include "wire/segment.h"

namespace {

constexpr double LINE_RATE_MIN_FRAMES = 14880.0;
constexpr pc::MacAddress CARD = {0x02, 0x60, 0x8C, 0x12, 0x34, 0x56};

void WireThroughCardToCallback(benchmark::State& state) {
  const size_t frame_size = static_cast<size_t>(state.range(0));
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
  for (auto _ : state) {
    peer.send(frame);
    segment.deliver();
  }
  if (delivered != static_cast<uint64_t>(state.iterations())) state.SkipWithError("frames were lost");
  state.SetItemsProcessed(static_cast<int64_t>(delivered));
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
  state.counters["line_rate_x"] =
      benchmark::Counter(static_cast<double>(delivered) / LINE_RATE_MIN_FRAMES, benchmark::Counter::kIsRate);
}
BENCHMARK(WireThroughCardToCallback)->Arg(60)->Arg(1514);

}  // namespace

BENCHMARK_MAIN();

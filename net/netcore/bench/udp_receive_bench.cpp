// UDP datagrams a second from the wire up to the UDP layer: frames put on the in-process segment go
// through the emulated adapter, its interrupt, NICDRV, FRAMEBUF, DISPATCH, Ethernet and IP to a bound
// UDP port, with each NICDRV build. The counter x_line_rate compares with a 10 Mb/s Ethernet
// carrying frames of the same size (preamble and inter-frame gap included).
#include <benchmark/benchmark.h>

#include "stack_fixture.h"

namespace {

using namespace stack_test;

uint64_t g_datagrams = 0;
int count_datagram(WORD, const BYTE*, WORD, const BYTE*, WORD) {
  ++g_datagrams;
  return 0;
}

void receive_road(benchmark::State& state, Build build) {
  const size_t payload = static_cast<size_t>(state.range(0));
  Stack stack(build);
  if (!stack.s.started() || !stack.start()) {
    state.SkipWithError("the stack did not start");
    return;
  }
  stack.p<decltype(&_NETCORE_UDP_BIND)>("NETCORE", "_NETCORE_UDP_BIND")(5000, count_datagram);
  const wire::Mac peer = {0x02, 0, 0, 0, 0, 0x77};
  const wire::Frame frame = padded(wire::ethernet_frame(
      SUITE_MAC, peer, wire::ETHERTYPE_IP, ipv4({10, 1, 0, 7}, SUITE_IP, 17, udp(4000, 5000, wire::Frame(payload, 0x5A)))));
  wire::Segment& segment = stack.s.segment();
  auto deliver = stack.p<decltype(&PD_DELIVER_PACKET)>("DISPATCH", "PD_DELIVER_PACKET");
  constexpr int BURST = 8;  // frames on the wire between two deliveries, as a host timer tick sees them
  g_datagrams = 0;
  for (auto _ : state) {
    for (int i = 0; i < BURST; ++i) segment.inject(frame);
    pc::session_pc_poll();
    deliver();
  }
  const double frames = static_cast<double>(state.iterations()) * BURST;
  if (g_datagrams != static_cast<uint64_t>(frames)) state.SkipWithError("datagrams were lost");
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  const double wire_bits = static_cast<double>(frame.size() + 4 + 8 + 12) * 8;  // FCS, preamble, gap
  state.counters["frame_bytes"] = static_cast<double>(frame.size());
  state.counters["line_rate_fps"] = 10e6 / wire_bits;
  state.counters["x_line_rate"] = benchmark::Counter(frames / (10e6 / wire_bits), benchmark::Counter::kIsRate);
}

void Card3c503(benchmark::State& state) { receive_road(state, Build::Card3c503); }
void PacketDriver(benchmark::State& state) { receive_road(state, Build::PacketDriver); }

BENCHMARK(Card3c503)->Arg(18)->Arg(512)->Arg(1472);
BENCHMARK(PacketDriver)->Arg(18)->Arg(512)->Arg(1472);

}  // namespace

BENCHMARK_MAIN();

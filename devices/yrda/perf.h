// The concentrator performance counters' rules: absolute, delta and cumulative counts of the five
// frame rows, the receive sum of five counters, and the rates and percentage bars of a cycle.
#pragma once

#include <array>
#include <cstdint>

#include <windows.h>

namespace yrda {

enum PerfRow : int { PERF_TRANSMIT = 0, PERF_RECEIVE, PERF_ERRORS, PERF_LOST, PERF_RING_OPS, PERF_ROWS };
enum : WORD { PERF_ABSOLUTE = 1, PERF_CUMULATIVE = 2, PERF_DELTA = 3 };

struct PerfCounter {
  DWORD absolute = 0, delta = 0, cumulative = 0, rate = 0;
};

struct PerfCounters {
  WORD display = PERF_ABSOLUTE;
  WORD rate_unit = 1;  // seconds
  bool first_cycle = true;
  bool unavailable = false;  // the transmit or ring-op counters are missing
  DWORD receive_previous = 0, receive_sum = 0;
  std::array<PerfCounter, PERF_ROWS> rows{};
};

// A value of the transmit, error, lost or ring-op counter: its change counts once a previous value
// other than 0 is known.
void perf_counter(PerfCounters& p, PerfRow row, DWORD value);
// Receive counter k (0 to 4, in the order the request asks them); the last one closes the cycle's sum.
void perf_receive(PerfCounters& p, int k, DWORD value);
// The row's value in the current count display.
DWORD perf_shown(const PerfCounters& p, PerfRow row);

// What a cycle of `ms` milliseconds shows: percentages of the rows' total and rates per rate unit.
struct PerfTick {
  std::array<bool, PERF_ROWS> bar_set{}, rate_set{};
  std::array<int, PERF_ROWS> bar{};
};
PerfTick perf_tick(PerfCounters& p, DWORD ms);

}  // namespace yrda

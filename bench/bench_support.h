// Helpers shared by the benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

// A counter of the time per node: `nodes` per iteration, shown as an inverted rate (seconds per
// node, with an SI prefix).
inline benchmark::Counter PerNodeCounter(int64_t nodes) {
  return benchmark::Counter(
      static_cast<double>(nodes),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace bench

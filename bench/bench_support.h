// Helpers shared by the benchmarks.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace bench {

// A counter of the time per node: `nodes` per iteration, shown as an inverted rate (seconds per
// node, with an SI prefix).
inline benchmark::Counter PerNodeCounter(int64_t nodes) {
  return benchmark::Counter(
      static_cast<double>(nodes),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Sends the process's standard output to /dev/null while it lives, so that what the commands
// print does not reach the benchmark's report; restores it afterwards.
class SilencedStdout {
 public:
  SilencedStdout() {
    std::fflush(stdout);
    saved_ = dup(1);
    sink_ = std::fopen("/dev/null", "w");
    if (sink_) dup2(fileno(sink_), 1);
  }
  ~SilencedStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, 1);
      close(saved_);
    }
    if (sink_) std::fclose(sink_);
  }
  SilencedStdout(const SilencedStdout&) = delete;
  SilencedStdout& operator=(const SilencedStdout&) = delete;

 private:
  int saved_ = -1;
  std::FILE* sink_ = nullptr;
};

}  // namespace bench

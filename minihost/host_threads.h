// Worker threads of the host's own parallel work (data-file formatting and parsing,
// interpolation). The add-ons' computations stay on the calling thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace minihost {

// The number of worker threads: the machine's hardware threads, or what SetHostThreads or the
// environment variable SABRE_HOST_THREADS asked for (1: everything on the calling thread).
int32_t HostThreads();
// 0 goes back to the default.
void SetHostThreads(int32_t threads);

// Calls fn(t) on `threads` threads (t = 0 .. threads-1, t = 0 on the calling thread) and joins
// them all before it returns.
template <class Fn>
void RunOnThreads(int32_t threads, Fn fn) {
  std::vector<std::thread> pool;
  for (int32_t t = 1; t < threads; ++t) pool.emplace_back(fn, t);
  fn(0);
  for (std::thread& th : pool) th.join();
}

}  // namespace minihost

// Worker threads of the host's own parallel work (data-file formatting and parsing,
// interpolation). The add-ons' computations stay on the calling thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace minihost {

// The number of worker threads: the machine's hardware threads, or what SetHostThreads or the
// environment variable SABRE_HOST_THREADS asked for (1: everything on the calling thread).
int32_t HostThreads();
// 0 goes back to the default.
void SetHostThreads(int32_t threads);

// Calls fn(t) on `threads` threads (t = 0 .. threads-1, t = 0 on the calling thread) and joins
// them all before it returns. Where the system gives no more threads (an address-space limit,
// for example), the calls left run on the calling thread.
template <class Fn>
void RunOnThreads(int32_t threads, Fn fn) {
  std::vector<std::thread> pool;
  int32_t started = 1;
  try {
    for (; started < threads; ++started) pool.emplace_back(fn, started);
  } catch (const std::system_error&) {
  }
  fn(0);
  for (int32_t t = started; t < threads; ++t) fn(t);
  for (std::thread& th : pool) th.join();
}

}  // namespace minihost

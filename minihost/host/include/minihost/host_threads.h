// Worker threads of the host's own parallel work (data-file formatting and parsing,
// interpolation). The add-ons' computations stay on the calling thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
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
// for example), the calls left run on the calling thread. An exception of any call is thrown
// again on the calling thread once every thread has joined.
template <class Fn>
void RunOnThreads(int32_t threads, Fn fn) {
  threads = std::max<int32_t>(1, threads);
  std::vector<std::exception_ptr> errors(static_cast<size_t>(threads));
  auto guarded = [&fn, &errors](int32_t t) {
    try {
      fn(t);
    } catch (...) {
      errors[static_cast<size_t>(t)] = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  int32_t started = 1;
  try {
    pool.reserve(static_cast<size_t>(threads - 1));
    for (; started < threads; ++started) pool.emplace_back(guarded, started);
  } catch (const std::exception&) {
    // No thread or no room for one: the calls left run here.
  }
  guarded(0);
  for (int32_t t = started; t < threads; ++t) guarded(t);
  for (std::thread& th : pool) th.join();
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}

}  // namespace minihost

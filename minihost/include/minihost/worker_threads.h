// Work items spread over a few threads, for the data-file readers and writers.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace minihost {

// Calls item(i) for every i below count, on up to `threads` threads (the calling one among
// them). Items are handed out one at a time, so when the system cannot start another thread
// (an address-space limit, too many threads) the threads already running, or the calling
// thread alone, do the rest. The first exception an item throws is rethrown here after every
// thread has stopped, so it is reported as on a single thread and never ends the program.
template <typename Item>
void ForEachOnThreads(size_t count, size_t threads, Item&& item) {
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto worker = [&]() noexcept {
    for (size_t i; (i = next.fetch_add(1)) < count;) {
      try {
        item(i);
      } catch (...) {
        const std::lock_guard<std::mutex> hold(failureLock);
        if (!failure) failure = std::current_exception();
        next = count;  // no further items
      }
    }
  };
  std::vector<std::thread> pool;
  try {
    if (threads > 1) pool.reserve(threads - 1);
    for (size_t t = 1; t < threads && t < count; ++t) pool.emplace_back(worker);
  } catch (...) {
    // Fewer threads than asked for: the ones running share the items.
  }
  worker();
  for (std::thread& th : pool) th.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace minihost

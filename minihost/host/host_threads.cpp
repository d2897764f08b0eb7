/*
 * Keeps one process-wide thread count, where 0 means unset and makes each query fall back to the
 * environment variable or the hardware.
 */
#include "minihost/host_threads.h"

#include <atomic>
#include <cstdlib>

namespace minihost {

namespace {
std::atomic<int32_t> g_threads{0};

int32_t DefaultThreads() {
  if (const char* env = std::getenv("SABRE_HOST_THREADS")) {
    const long n = std::strtol(env, nullptr, 10);
    // Text without a leading number parses as 0 and is ignored.
    if (n >= 1 && n <= 1024) return static_cast<int32_t>(n);
  }
  // hardware_concurrency may report 0.
  return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}
}  // namespace

int32_t HostThreads() {
  const int32_t n = g_threads.load(std::memory_order_relaxed);
  return n > 0 ? n : DefaultThreads();
}

void SetHostThreads(int32_t threads) {
  g_threads.store(std::max<int32_t>(threads, 0), std::memory_order_relaxed);
}

}  // namespace minihost

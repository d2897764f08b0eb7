// Position lookup: queries against a large table of user-visible node numbers.
#include <benchmark/benchmark.h>

#include <numeric>
#include <random>
#include <vector>

#include "common/node_lookup.h"

namespace {

// Arguments: table size, query count. The table holds shuffled, non-contiguous numbers.
void BM_GetNodePosition(benchmark::State& state) {
  const int64_t n = state.range(0), m = state.range(1);
  std::vector<int64_t> ids(n);
  for (int64_t i = 0; i < n; ++i) ids[i] = 3 * i + 1000;
  std::mt19937_64 rng(1);
  std::shuffle(ids.begin(), ids.end(), rng);
  std::vector<int64_t> queries(m), pos(m);
  for (auto& q : queries) q = ids[rng() % n];
  for (auto _ : state) {
    benchmark::DoNotOptimize(Get_Node_Position(ids.data(), queries.data(), pos.data(), n, m));
  }
}

}  // namespace

BENCHMARK(BM_GetNodePosition)
    ->ArgNames({"ids", "queries"})
    ->Args({10000000, 100000})
    ->Args({1000000, 10000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();

// Material parameter file: the storing pass of a long table listed in descending ID order
// (the sort by ID dominates once the table is long).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/material_file.h"

namespace {

void BM_ReadFpDataDescending(benchmark::State& state) {
  const int64_t n = state.range(0);
  char name[] = "/tmp/sabre_bench_fp_XXXXXX";
  close(mkstemp(name));
  {
    std::ofstream out(name, std::ios::binary);
    out << "*FP\n";
    for (int64_t id = n; id >= 1; --id) out << id << ", 30, 10, 0\n";
  }
  std::vector<int64_t> ids(n);
  std::vector<double> c(n), f(n), t(n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Read_FP_Data(name, ids.data(), c.data(), f.data(), t.data(), n));
  }
  std::remove(name);
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_ReadFpDataDescending)
    ->ArgName("materials")
    ->Arg(1000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

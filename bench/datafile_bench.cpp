// Reading and writing large data files: MB/s each way on a generated ~200 MB model
// (one brick zone, ten double variables, as a finite-element code writes a step), or on the
// file SABRE_BENCH_DATAFILE names, beside a plain write and a plain read of the same bytes.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "brick_model.h"
#include "minihost/datafile.h"
#include "minihost/host_threads.h"

using namespace minihost;

namespace {

constexpr int64_t kCells = 96;  // 97^3 = 912,673 nodes, 884,736 bricks

struct Fixture {
  std::string dir, path;
  DataSet model;
  int64_t bytes = 0;
  Fixture() {
    char tmpl[] = "/tmp/datafile_bench.XXXXXX";
    dir = mkdtemp(tmpl);
    std::string error;
    if (const char* file = std::getenv("SABRE_BENCH_DATAFILE")) {
      // A given file instead, for example the result of the demo job.
      path = file;
      if (!ReadDataFile(path, model, error)) std::fprintf(stderr, "%s\n", error.c_str());
    } else {
      path = dir + "/model.dat";
      model = bench::MakeBrickModel(kCells);
      if (!WriteDataFile(path, model, error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    bytes = static_cast<int64_t>(std::filesystem::file_size(path));
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

// File size and throughput (shown as "MB=.../s").
void Report(benchmark::State& state, int64_t bytes) {
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["MB"] = benchmark::Counter(static_cast<double>(bytes) / 1e6,
                                            benchmark::Counter::kIsIterationInvariantRate);
}

Fixture& Shared() {
  static Fixture f;
  return f;
}

// Writing on one thread (argument 1) and on the host's threads (0). Each file is new, as the
// host writes it beside the old one and renames it; removing it is not timed.
void BM_WriteDataFile(benchmark::State& state) {
  Fixture& f = Shared();
  SetHostThreads(static_cast<int32_t>(state.range(0)));
  const std::string out = f.dir + "/written.dat";
  for (auto _ : state) {
    std::string error;
    if (!WriteDataFile(out, f.model, error)) state.SkipWithError(error.c_str());
    state.PauseTiming();
    std::filesystem::remove(out);
    state.ResumeTiming();
  }
  state.counters["threads"] = static_cast<double>(HostThreads());
  SetHostThreads(0);
  Report(state, f.bytes);
}

// The floor: the same bytes, already in memory, written into a new file in 8 MB writes.
void BM_PlainWrite(benchmark::State& state) {
  Fixture& f = Shared();
  std::string bytes(static_cast<size_t>(f.bytes), '\0');
  {
    FILE* in = std::fopen(f.path.c_str(), "rb");
    if (!in || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size())
      state.SkipWithError("cannot read the file");
    if (in) std::fclose(in);
  }
  const std::string out = f.dir + "/plain.dat";
  for (auto _ : state) {
    FILE* o = std::fopen(out.c_str(), "wb");
    for (size_t p = 0; o && p < bytes.size(); p += size_t{8} << 20)
      std::fwrite(bytes.data() + p, 1, std::min(bytes.size() - p, size_t{8} << 20), o);
    if (o) std::fclose(o);
    state.PauseTiming();
    std::filesystem::remove(out);
    state.ResumeTiming();
  }
  Report(state, f.bytes);
}

// Alternated in one run, so that the ratio of writer to floor holds on a noisy machine.
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WriteDataFile)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A plain read of the file from the page cache: the floor of reading.
void BM_PlainRead(benchmark::State& state) {
  Fixture& f = Shared();
  std::string bytes(static_cast<size_t>(f.bytes), '\0');
  for (auto _ : state) {
    FILE* in = std::fopen(f.path.c_str(), "rb");
    if (!in || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size())
      state.SkipWithError("cannot read the file");
    if (in) std::fclose(in);
    benchmark::DoNotOptimize(bytes.data());
  }
  Report(state, f.bytes);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Reading on one thread (argument 1) and on the host's threads (0).
void BM_ReadDataFile(benchmark::State& state) {
  Fixture& f = Shared();
  SetHostThreads(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    DataSet ds;
    std::string error;
    if (!ReadDataFile(f.path, ds, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(ds.zones.data());
  }
  SetHostThreads(0);
  Report(state, f.bytes);
}
BENCHMARK(BM_ReadDataFile)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A file as a Fortran program writes it: every value with a D exponent and leading blanks,
// which takes the reader's slower path for unusual number forms.
void BM_ReadFortranDataFile(benchmark::State& state) {
  Fixture& f = Shared();
  const std::string path = f.dir + "/fortran.dat";
  constexpr int64_t kNodes = 1000000;
  {
    FILE* out = std::fopen(path.c_str(), "w");
    std::fprintf(out, "VARIABLES = X, Y, Z\nZONE T=fortran, I=%lld, DATAPACKING=BLOCK\n",
                 static_cast<long long>(kNodes));
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> value(-1e4, 1e4);
    char buf[64];
    for (int64_t i = 0; i < 3 * kNodes; ++i) {
      std::snprintf(buf, sizeof buf, "%23.15E", value(gen));
      for (char* c = buf; *c; ++c)
        if (*c == 'E') *c = 'D';
      std::fputs(buf, out);
      if (i % 4 == 3) std::fputc('\n', out);
    }
    std::fclose(out);
  }
  const int64_t bytes = static_cast<int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    DataSet ds;
    std::string error;
    if (!ReadDataFile(path, ds, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(ds.zones.data());
  }
  Report(state, bytes);
}
BENCHMARK(BM_ReadFortranDataFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

// Writing and reading VTK XML files beside the host's ASCII data files, in the same run: MB/s of
// the file each way on a million-node brick model (ten double variables, one of them
// cell-centred, as a finite-element code writes a step). The files go to SABRE_BENCH_DIR
// (default /dev/shm).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "brick_model.h"
#include "minihost/data_formats.h"

using namespace minihost;

namespace {

constexpr int64_t kCells = 99;  // 100^3 = 1,000,000 nodes, 970,299 bricks

struct Fixture {
  std::string dir;
  DataSet model;
  Fixture() {
    // SABRE_BENCH_DIR chooses the folder. The default is the memory file system, so that the
    // figures are the reader's and writer's own: on a disk's page cache the kernel's page
    // allocation and write-back set the pace of every writer alike.
    const char* where = std::getenv("SABRE_BENCH_DIR");
    const std::string base = where && *where                             ? where
                             : std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                         : "/tmp";
    std::string tmpl = base + "/vtk_bench.XXXXXX";
    dir = mkdtemp(&tmpl[0]);
    model = bench::MakeBrickModel(kCells);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// File size and throughput (shown as "MB=.../s").
void Report(benchmark::State& state, const std::string& path) {
  const double bytes = static_cast<double>(std::filesystem::file_size(path));
  state.counters["file_MB"] = bytes / 1e6;
  state.counters["MB"] =
      benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// Writes the model in the format of `name` (.vtu raw or compressed, .dat).
void Write(benchmark::State& state, const std::string& name, bool compress) {
  Fixture& f = Shared();
  DataFormatOptions options;
  options.write.compress = compress;
  const std::string path = f.dir + "/" + name;
  for (auto _ : state) {
    std::string error;
    if (!WriteDataSetFile(path, f.model, error, options)) state.SkipWithError(error.c_str());
  }
  Report(state, path);
}

// Reads what Write left (it runs first).
void Read(benchmark::State& state, const std::string& name) {
  Fixture& f = Shared();
  const std::string path = f.dir + "/" + name;
  std::string error;
  if (!std::filesystem::exists(path) && !WriteDataSetFile(path, f.model, error))
    state.SkipWithError(error.c_str());
  for (auto _ : state) {
    DataSet ds;
    if (!ReadDataSetFile(path, ds, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(ds.zones.data());
  }
  Report(state, path);
}

void BM_WriteVtuRaw(benchmark::State& s) {
  Write(s, "raw.vtu", false);
}
void BM_ReadVtuRaw(benchmark::State& s) {
  Read(s, "raw.vtu");
}
void BM_WriteVtuZlib(benchmark::State& s) {
  Write(s, "zlib.vtu", true);
}
void BM_ReadVtuZlib(benchmark::State& s) {
  Read(s, "zlib.vtu");
}
void BM_WriteDat(benchmark::State& s) {
  Write(s, "model.dat", false);
}
void BM_ReadDat(benchmark::State& s) {
  Read(s, "model.dat");
}

BENCHMARK(BM_WriteVtuRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ReadVtuRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WriteVtuZlib)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ReadVtuZlib)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WriteDat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ReadDat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();

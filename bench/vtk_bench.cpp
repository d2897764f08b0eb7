// Writing and reading VTK XML files beside the host's ASCII data files, in the same run: MB/s of
// the file each way on a million-node brick model (ten double variables, one of them
// cell-centred, as a finite-element code writes a step), in both encodings (inline base64, the
// default, and raw appended data), and the time of a base64 write over a raw one, the two
// alternated in one run. The files go to SABRE_BENCH_DIR (default /dev/shm).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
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

DataFormatOptions Options(VtkEncoding encoding, bool compress) {
  DataFormatOptions options;
  options.write.encoding = encoding;
  options.write.compress = compress;
  return options;
}

// Writes the model in the format of `name` (.vtu in an encoding, plain or compressed; .dat).
void Write(benchmark::State& state, const std::string& name, const DataFormatOptions& options) {
  Fixture& f = Shared();
  const std::string path = f.dir + "/" + name;
  for (auto _ : state) {
    std::string error;
    if (!WriteDataSetFile(path, f.model, error, options)) state.SkipWithError(error.c_str());
  }
  Report(state, path);
}

// Reads what Write left (it runs first).
void Read(benchmark::State& state, const std::string& name, const DataFormatOptions& options) {
  Fixture& f = Shared();
  const std::string path = f.dir + "/" + name;
  std::string error;
  if (!std::filesystem::exists(path) && !WriteDataSetFile(path, f.model, error, options))
    state.SkipWithError(error.c_str());
  for (auto _ : state) {
    DataSet ds;
    if (!ReadDataSetFile(path, ds, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(ds.zones.data());
  }
  Report(state, path);
}

const DataFormatOptions kRaw = Options(VtkEncoding::Raw, false);
const DataFormatOptions kRawZlib = Options(VtkEncoding::Raw, true);
const DataFormatOptions kBase64 = Options(VtkEncoding::Base64, false);
const DataFormatOptions kBase64Zlib = Options(VtkEncoding::Base64, true);

void BM_WriteVtuRaw(benchmark::State& s) {
  Write(s, "raw.vtu", kRaw);
}
void BM_ReadVtuRaw(benchmark::State& s) {
  Read(s, "raw.vtu", kRaw);
}
void BM_WriteVtuBase64(benchmark::State& s) {
  Write(s, "base64.vtu", kBase64);
}
void BM_ReadVtuBase64(benchmark::State& s) {
  Read(s, "base64.vtu", kBase64);
}
void BM_WriteVtuZlib(benchmark::State& s) {
  Write(s, "zlib.vtu", kRawZlib);
}
void BM_ReadVtuZlib(benchmark::State& s) {
  Read(s, "zlib.vtu", kRawZlib);
}
void BM_WriteVtuBase64Zlib(benchmark::State& s) {
  Write(s, "base64_zlib.vtu", kBase64Zlib);
}
void BM_WriteDat(benchmark::State& s) {
  Write(s, "model.dat", {});
}
void BM_ReadDat(benchmark::State& s) {
  Read(s, "model.dat", {});
}

// Each iteration writes the model raw and as base64 (argument 1: compressed), one after the
// other; "base64_over_raw" is the ratio of the summed times, so that a noisy machine slows both
// alike.
void BM_WriteVtuBase64OverRaw(benchmark::State& state) {
  Fixture& f = Shared();
  const bool compress = state.range(0) != 0;
  const DataFormatOptions raw = Options(VtkEncoding::Raw, compress);
  const DataFormatOptions base64 = Options(VtkEncoding::Base64, compress);
  double rawSeconds = 0, base64Seconds = 0;
  auto timed = [&](const std::string& path, const DataFormatOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!WriteDataSetFile(path, f.model, error, options)) state.SkipWithError(error.c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : state) {
    rawSeconds += timed(f.dir + "/pair_raw.vtu", raw);
    base64Seconds += timed(f.dir + "/pair_base64.vtu", base64);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = 1e3 * rawSeconds / n;
  state.counters["base64_ms"] = 1e3 * base64Seconds / n;
  state.counters["base64_over_raw"] = base64Seconds / rawSeconds;
  state.counters["size_ratio"] =
      static_cast<double>(std::filesystem::file_size(f.dir + "/pair_base64.vtu")) /
      static_cast<double>(std::filesystem::file_size(f.dir + "/pair_raw.vtu"));
}

BENCHMARK(BM_WriteVtuRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ReadVtuRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WriteVtuBase64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ReadVtuBase64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_WriteVtuZlib)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ReadVtuZlib)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WriteVtuBase64Zlib)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_WriteVtuBase64OverRaw)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_WriteDat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ReadDat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();

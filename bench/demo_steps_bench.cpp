// The surface commands of the demo (extsurface and extpolyline, after the commands before them
// in the demo macro) on one and on three steps of the same mesh, with the interpolation's
// kept trees and with a tree per call (the earlier way). With kept trees the three steps share
// one tree, so three steps should cost little more than one.
//
// SABRE_BENCH_DEMO_SIZE (elements per block edge, default 80) scales the model.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/bench_support.h"
#include "minihost/demo.h"
#include "minihost/host_state.h"
#include "minihost/macro.h"

using namespace minihost;

namespace {

int DemoSize() {
  const char* s = std::getenv("SABRE_BENCH_DEMO_SIZE");
  return s && std::atoi(s) > 0 ? std::atoi(s) : 80;
}

// The demo macro cut in two: the commands before the surface commands (but the step
// differences of cfs and sdt), and those.
struct Macros {
  std::string dir;
  Macro before, surfaces;
  Macros() {
    char tmpl[] = "/tmp/sabre_steps_bench.XXXXXX";
    dir = mkdtemp(tmpl);
    DemoOptions options;
    options.size = DemoSize();
    std::string error;
    if (!WriteDemoInputs(options, dir, &error)) std::fprintf(stderr, "%s\n", error.c_str());
    std::ifstream in(dir + "/" + DemoFiles::kMacro);
    std::ostringstream head, tail;
    for (std::string line; std::getline(in, line);) {
      const bool surface = line.find("COMMAND='ext") != std::string::npos;
      const bool command = line.find("$!ADDONCOMMAND") != std::string::npos;
      // The step differences name the last step, which a one-step model does not have.
      if (line.find("COMMAND='cfs") != std::string::npos ||
          line.find("COMMAND='sdt") != std::string::npos)
        continue;
      if (!command || !surface) head << line << "\n";
      if (!command || surface) tail << line << "\n";
    }
    for (auto [text, macro, name] : {std::make_tuple(head.str(), &before, "before.mcr"),
                                     std::make_tuple(tail.str(), &surfaces, "surfaces.mcr")}) {
      std::ofstream(dir + "/" + name) << text;
      if (!ReadMacroFile(dir + "/" + name, macro, &error))
        std::fprintf(stderr, "%s\n", error.c_str());
    }
  }
  ~Macros() { std::filesystem::remove_all(dir); }
};

Macros& DemoMacros() {
  static Macros m;
  return m;
}

// Arguments: steps, kept trees (1) or a tree per call (0).
void BM_SurfaceCommands(benchmark::State& state) {
  Macros& m = DemoMacros();
  DemoOptions options;
  options.size = DemoSize();
  options.steps = static_cast<int>(state.range(0));
  bench::SilencedStdout silenced;
  for (auto _ : state) {
    state.PauseTiming();
    ClearHostLogs();
    BuildDemoDataSet(options, &Host().data);
    Host().keepInterpolationTrees = state.range(1) != 0;
    const RunStatus st = RunMacro(m.before, {});
    const bool ok = st == RunStatus::Ok;
    if (!ok) std::fprintf(stderr, "before: %d\n", static_cast<int>(st));
    state.ResumeTiming();
    if (!ok || RunMacro(m.surfaces, {}) != RunStatus::Ok) {
      for (const std::string& e : Host().errorMessages) std::fprintf(stderr, "%s\n", e.c_str());
      state.SkipWithError("the demo macro failed");
      break;
    }
  }
}
BENCHMARK(BM_SurfaceCommands)
    ->ArgNames({"steps", "kept_trees"})
    ->Args({1, 1})
    ->Args({3, 1})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

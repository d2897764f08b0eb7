// The demo: generating the synthetic model, and the whole demo job (all ten commands of the
// command add-on, loaded from the build's library folder) per node of the model.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_support.h"
#include "minihost/addon_loader.h"
#include "minihost/demo.h"
#include "minihost/host_state.h"
#include "minihost/macro.h"

using namespace minihost;

namespace {

void BM_BuildDemoDataSet(benchmark::State& state) {
  DemoOptions options;
  options.size = static_cast<int>(state.range(0));
  DataSet data;
  for (auto _ : state) {
    BuildDemoDataSet(options, &data);
    benchmark::DoNotOptimize(data.zones.data());
  }
  const int64_t nodes = data.zones.at(0).iMax * static_cast<int64_t>(data.zones.size());
  state.SetItemsProcessed(state.iterations() * nodes);
  state.counters["nodes"] = static_cast<double>(data.zones.at(0).iMax);
}
BENCHMARK(BM_BuildDemoDataSet)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond);

// The demo macro without its console: the add-on's echo lines go to /dev/null.
void BM_DemoJob(benchmark::State& state) {
  DemoOptions options;
  options.size = static_cast<int>(state.range(0));
  char folder[] = "/tmp/sabre_demo_bench_XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string error;
  Macro macro;
  if (!WriteDemoInputs(options, folder, &error) ||
      !ReadMacroFile(std::string(folder) + "/" + DemoFiles::kMacro, &macro, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  bench::SilencedStdout silenced;
  int64_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BuildDemoDataSet(options, &Host().data);
    nodes = Host().data.zones.at(0).iMax * static_cast<int64_t>(Host().data.zones.size());
    ClearHostLogs();
    state.ResumeTiming();
    if (RunMacro(macro, {}) != RunStatus::Ok) {
      state.SkipWithError("the demo macro failed");
      break;
    }
  }
  std::system(("rm -rf '" + std::string(folder) + "'").c_str());
  // Seconds per node of all steps (the benchmark shows it as a rate inverted).
  state.counters["s_per_node"] = bench::PerNodeCounter(nodes);
}
BENCHMARK(BM_DemoJob)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

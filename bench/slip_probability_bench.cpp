// The Monte Carlo of slip on the stress states of the size-80 demo's model zones: the
// deterministic dPc kernel per node against the samples per node-sample (1,000 samples per
// node) on 1, 2, 4 and 8 threads, and the ratios of one run: the cost of a node-sample on one
// thread over the deterministic kernel's cost per node (goal <= 3), and the parallel
// efficiency on 8 threads, T1 / (8 T8) (goal >= 0.7).
//
// The nodes: every SABRE_BENCH_STRIDE-th node (default 16) of every model zone, so that one
// thread finishes in seconds. SABRE_BENCH_DEMO_SIZE (default 80) scales the model.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "common/geo_frame.h"
#include "common/globals.h"
#include "kernels/numerics.h"
#include "kernels/pore_pressure_kernels.h"
#include "kernels/slip_probability_kernels.h"
#include "kernels/stress_kernels.h"
#include "minihost/demo.h"
#include "minihost/host_state.h"

using namespace minihost;

namespace {

int EnvInt(const char* name, int fallback) {
  const char* s = std::getenv(name);
  return s && std::atoi(s) > 0 ? std::atoi(s) : fallback;
}

// The stress components (Pa, tension positive) and a hydrostatic pore pressure (MPa) of the
// chosen nodes of every model zone.
struct Nodes {
  std::vector<std::array<double, 6>> stress;
  std::vector<double> pore;
  double rot[3][3];
  Nodes() {
    DemoOptions options;
    options.size = EnvInt("SABRE_BENCH_DEMO_SIZE", 80);
    DataSet data;
    BuildDemoDataSet(options, &data);
    const int stride = EnvInt("SABRE_BENCH_STRIDE", 16);
    const char* names[6] = {"XX Stress", "YY Stress", "ZZ Stress",
                            "XY Stress", "YZ Stress", "ZX Stress"};
    for (size_t z = 0; z < data.zones.size(); ++z) {
      if (data.zones[z].type != ZoneType_FEBrick) continue;
      const auto& zv = data.zones[z].vars;
      const auto& zc = zv.at(data.FindVar("Z")).data->values;
      for (size_t k = 0; k < zc.size(); k += stride) {
        std::array<double, 6> c;
        for (int j = 0; j < 6; ++j) c[j] = zv.at(data.FindVar(names[j])).data->values[k];
        stress.push_back(c);
        pore.push_back(1000 * 9.81 * std::max(0.0, -zc[k]) * 1e-6);
      }
    }
    // X east, Y north, Z up.
    const double axes[6] = {90, 0, 0, 0, 0, -90};
    double v[3][3];
    for (int a = 0; a < 3; ++a) dir_vec(axes[2 * a], axes[2 * a + 1], v[a]);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rot[i][j] = v[j][i];
  }
};

const Nodes& TheNodes() {
  static const Nodes nodes;
  return nodes;
}

constexpr double kScale = -1e-6, kStrike = 0, kDip = 60;

// The deterministic dPc of the plane at each node: plane stress, effective normal stress, dPc.
void BM_DeterministicDpc(benchmark::State& state) {
  const Nodes& n = TheNodes();
  PlaneFrame frame;
  plane_frame(kStrike, kDip, n.rot, frame);
  const CriticalChangeParams critical = critical_change_params(std::tan(kPi * 30 / 180), 0, 0, 1.0);
  for (auto _ : state) {
    double sum = 0;
    for (size_t k = 0; k < n.stress.size(); ++k) {
      const PlaneStress p = plane_stress(n.stress[k].data(), kScale, frame);
      const double off = effective_offset(n.pore[k], 1.0, false);
      sum += critical_pressure_change(effective_stress(p.sn, off),
                                      std::sqrt(p.ts * p.ts + p.td * p.td), critical);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_node"] = bench::PerNodeCounter(static_cast<int64_t>(n.stress.size()));
}

// The model of the samples: friction, cohesion and pore pressure uncertain (geometry fixed), or
// every input uncertain.
SlipModel Model(bool everything) {
  SlipModel m;
  m.inputs[kInFriction] = {Spread::Normal, 30, 3};
  m.inputs[kInCohesion] = {Spread::Uniform, 0, 2};
  m.inputs[kInPFactor] = {Spread::Fixed, 1, 0};
  m.inputs[kInPShift] = {Spread::Normal, 0, 1};
  m.inputs[kInStressFactor] = {Spread::Fixed, 1, 0};
  if (everything) {
    m.inputs[kInPFactor] = {Spread::Normal, 1, 0.1};
    m.inputs[kInStressFactor] = {Spread::Normal, 1, 0.05};
    m.inputs[kInAzimuth] = {Spread::Normal, 0, 10};
    m.inputs[kInStrike] = {Spread::Normal, 0, 5};
    m.inputs[kInDip] = {Spread::Normal, 0, 5};
  }
  m.samples = 1000;
  m.pressureIncreases = {1, 2, 5};
  return m;
}

// The per-node work of the computation: the node's stress for the samples, then the samples of
// the plane and the most unstable plane with their estimates.
void BM_SlipSamples(benchmark::State& state) {
  const Nodes& n = TheNodes();
  const int threads = static_cast<int>(state.range(0));
  const SlipSampler sampler(Model(state.range(1) != 0));
  PlaneFrame frame;
  plane_frame(kStrike, kDip, n.rot, frame);
  const int64_t count = static_cast<int64_t>(n.stress.size());
  std::vector<SlipEstimate> plane(count), opt(count);
  std::vector<SampleScratch> scratch(threads);
  double cpu = 0;
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    parallel_chunks(
        count, 64, threads,
        [&](int64_t begin, int64_t end, int w) {
          for (int64_t k = begin; k < end; ++k) {
            NodeStress s;
            const PlaneStress p = plane_stress(n.stress[k].data(), kScale, frame);
            s.sn = p.sn;
            s.tau = std::sqrt(p.ts * p.ts + p.td * p.td);
            s.strike = kStrike;
            s.dip = kDip;
            s.P = n.pore[k];
            node_principal_stress(n.stress[k].data(), kScale, n.rot, s);
            sampler.estimate(s, {0, static_cast<uint64_t>(k)}, {true, true}, scratch[w], &plane[k],
                             &opt[k]);
          }
        },
        nullptr);
    cpu += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    benchmark::DoNotOptimize(plane.data());
  }
  state.counters["per_node_sample"] = bench::PerNodeCounter(count * 1000);
  // The processor time of all threads per node-sample: above the one-thread figure by what
  // the threads cost beyond their share of the work.
  state.counters["cpu_ns"] =
      cpu / static_cast<double>(state.iterations()) / static_cast<double>(count * 1000) * 1e9;
}
BENCHMARK(BM_DeterministicDpc)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);
BENCHMARK(BM_SlipSamples)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}})
    ->ArgNames({"threads", "all_uncertain"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();

// Keeps the least real time per iteration and processor time per node-sample of each
// benchmark over its repetitions (the machine is shared: the least is the least disturbed).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds, cpu;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      const std::string name =
          r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
      const double t =
          r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1e-3 : 1e-9);
      if (!seconds.count(name) || t < seconds[name]) seconds[name] = t;
      const auto c = r.counters.find("cpu_ns");
      if (c != r.counters.end() && (!cpu.count(name) || c->second.value < cpu[name]))
        cpu[name] = c->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("nodes: %zu (every %d-th of the model zones), 1000 samples each\n",
              TheNodes().stress.size(), EnvInt("SABRE_BENCH_STRIDE", 16));
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double nodes = static_cast<double>(TheNodes().stress.size());
  const auto& t = reporter.seconds;
  const auto at = [&](const std::string& name) {
    const auto it = t.find(name);
    return it == t.end() ? NAN : it->second;
  };
  const double det = at("BM_DeterministicDpc") / nodes;
  for (int all : {0, 1}) {
    const std::string args = "/all_uncertain:" + std::to_string(all);
    const double t1 = at("BM_SlipSamples/threads:1" + args);
    const double t8 = at("BM_SlipSamples/threads:8" + args);
    const double c1 = reporter.cpu["BM_SlipSamples/threads:1" + args];
    const double c8 = reporter.cpu["BM_SlipSamples/threads:8" + args];
    std::printf(
        "%s: node-sample on one thread %.2f ns, deterministic dPc %.2f ns per node: ratio %.2f "
        "(goal <= 3); efficiency on 8 threads T1 / (8 T8) = %.2f (goal >= 0.7); processor time "
        "per node-sample on 8 threads over one: %.2f\n",
        all ? "every input uncertain" : "friction, cohesion, pore pressure uncertain",
        t1 / nodes / 1000 * 1e9, det * 1e9, t1 / nodes / 1000 / det, t1 / (8 * t8), c8 / c1);
  }
  benchmark::Shutdown();
  return 0;
}

// Cost per node of the stress zone loops through the host's value access, as the command
// add-on runs them, and of the bare kernels on the same tensors.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "common/addon.h"
#include "common/geo_frame.h"
#include "common/globals.h"
#include "common/utilities.h"
#include "compute/coulomb.h"
#include "compute/slip_tendency.h"
#include "compute/stress.h"
#include "kernels/numerics.h"
#include "kernels/stress_kernels.h"
#include "minihost/host_state.h"
#include "tests/support/model_builder.h"

namespace {

constexpr int64_t kNodes = 1 << 20;  // 1,048,576 nodes in one zone

// Stress components of every node, tension positive in pascal: a lithostatic state with a
// tectonic part and random perturbations, so that every node needs a full decomposition.
const std::vector<double>& Components() {
  static const std::vector<double> c = [] {
    std::vector<double> v(6 * kNodes);
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int64_t k = 0; k < kNodes; ++k) {
      const double depth = 500 + 3000.0 * k / kNodes;
      const double sv = -2.5e4 * depth, sh = 0.8 * sv, sH = 1.2 * sv;
      double* s = &v[6 * k];
      s[kXX] = sH + 2e6 * u(rng);
      s[kYY] = sh + 2e6 * u(rng);
      s[kZZ] = sv + 2e6 * u(rng);
      s[kXY] = 3e6 * u(rng);
      s[kYZ] = 2e6 * u(rng);
      s[kZX] = 2e6 * u(rng);
    }
    return v;
  }();
  return c;
}

// One brick zone of kNodes nodes (a single element: the loops only walk the nodes).
void MakeModel() {
  static bool made = false;
  if (made) return;
  made = true;
  using namespace minihost;
  ResetHost();
  ResetParameterSet();
  SetCurrentAddOn(AddOnKind::Command);
  DataSet& d = Host().data;
  DeclareVariables(d, StandardModelVariables());
  AppendZone(d, "Step 1", ZoneType_FEBrick, kNodes, 8, {0, 1, 2, 3, 4, 5, 6, 7});
  const std::vector<double>& c = Components();
  for (int i = 0; i < 6; ++i) {
    ValueVector& f = FieldValues(d, 1, kStressComponentNames[i]);
    for (int64_t k = 0; k < kNodes; ++k) f[k] = c[6 * k + i];
  }
  Build_FE_Zone_List();
  Adjust_Dlg(RunContext::Command());
}

// Time per node, shown as seconds with an SI prefix (n = nanoseconds).
void PerNode(benchmark::State& state) {
  state.counters["per_node"] = bench::PerNodeCounter(kNodes);
}

// ---- zone loops through the host ------------------------------------------------------------

void BM_StressAttributesLoop(benchmark::State& state) {
  MakeModel();
  for (int t = 21; t <= 29; ++t) gl_toggle[t] = 1;
  CmdCalculate_Dlg2();  // creates the result variables: the timed runs reuse them
  minihost::ClearHostLogs();
  for (auto _ : state) {
    CmdCalculate_Dlg2();
    minihost::ClearHostLogs();
  }
  PerNode(state);
}

void BM_CfsLoop(benchmark::State& state) {
  MakeModel();
  gl_toggle[41] = 1;
  gl_toggle[42] = gl_toggle[43] = 0;
  gl_strike[0] = 30;
  gl_dip[0] = 60;
  gl_rake[0] = 90;
  CmdCalculate_Dlg4();  // creates the result variables: the timed runs reuse them
  minihost::ClearHostLogs();
  for (auto _ : state) {
    CmdCalculate_Dlg4();
    minihost::ClearHostLogs();
  }
  PerNode(state);
}

void BM_SlipDilationLoop(benchmark::State& state) {
  MakeModel();
  gl_toggle[51] = 1;
  gl_toggle[52] = gl_toggle[53] = 0;
  gl_strike[1] = 30;
  gl_dip[1] = 60;
  CmdCalculate_Dlg5();  // creates the result variables: the timed runs reuse them
  minihost::ClearHostLogs();
  for (auto _ : state) {
    CmdCalculate_Dlg5();
    minihost::ClearHostLogs();
  }
  PerNode(state);
}

// ---- bare kernels on the same tensors -------------------------------------------------------

void BM_Eigen33(benchmark::State& state) {
  const std::vector<double>& c = Components();
  const double scale = -1e-6;
  for (auto _ : state) {
    for (int64_t k = 0; k < kNodes; ++k) {
      double a[3][3], d[3], v[3][3];
      stress_tensor_from_components(&c[6 * k], scale, a);
      int nrot;
      eigen33(a, d, v, nrot);
      benchmark::DoNotOptimize(d);
      benchmark::DoNotOptimize(v);
    }
  }
  PerNode(state);
}

void BM_StressAttributesKernel(benchmark::State& state) {
  MakeModel();
  const std::vector<double>& c = Components();
  const double scale = -1e-6;
  for (auto _ : state) {
    for (int64_t k = 0; k < kNodes; ++k) {
      StressAttributes a;
      stress_attributes(&c[6 * k], scale, gl_rot, gl_rot_t, a);
      benchmark::DoNotOptimize(a);
    }
  }
  PerNode(state);
}

// Two nodes per call, as the zone loop takes them.
void BM_StressAttributesPairKernel(benchmark::State& state) {
  MakeModel();
  const std::vector<double>& c = Components();
  const double scale = -1e-6;
  for (auto _ : state) {
    for (int64_t k = 0; k < kNodes; k += 2) {
      StressAttributes a0, a1;
      stress_attributes_pair(&c[6 * k], &c[6 * k + 6], scale, gl_rot, gl_rot_t, a0, a1);
      benchmark::DoNotOptimize(a0);
      benchmark::DoNotOptimize(a1);
    }
  }
  PerNode(state);
}

void BM_PlaneStressCfsKernel(benchmark::State& state) {
  MakeModel();
  const std::vector<double>& c = Components();
  const double scale = -1e-6;
  PlaneFrame frame;
  plane_frame(30, 60, gl_rot, frame);
  const CfsParams params = cfs_params(30, 90, 10, 0);
  for (auto _ : state) {
    for (int64_t k = 0; k < kNodes; ++k) {
      const double cfs = coulomb_failure_stress(plane_stress(&c[6 * k], scale, frame), params);
      benchmark::DoNotOptimize(cfs);
    }
  }
  PerNode(state);
}

void BM_SlipDilationKernel(benchmark::State& state) {
  MakeModel();
  const std::vector<double>& c = Components();
  const double scale = -1e-6;
  PlaneFrame frame;
  plane_frame(30, 60, gl_rot, frame);
  const double mu = std::tan(30 * kDegToRad);
  for (auto _ : state) {
    for (int64_t k = 0; k < kNodes; ++k) {
      const Tendencies t = slip_dilation_tendency(&c[6 * k], scale, frame, mu, 10);
      benchmark::DoNotOptimize(t);
    }
  }
  PerNode(state);
}

}  // namespace

BENCHMARK(BM_Eigen33)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressAttributesKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressAttributesPairKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressAttributesLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneStressCfsKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CfsLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlipDilationKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlipDilationLoop)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Whole command runs on the demo model scaled past a million nodes per step, through the
// host's value access exactly as the command add-on runs them (parameter set, then the command
// variant), and the bare kernels on the same stress tensors. Every figure is given per node
// ("per_node": all nodes of all steps the run visits).
//
// SABRE_BENCH_DEMO_SIZE (elements per block edge, default 79: 2 x 80^3 = 1,024,000 nodes per
// step, three steps) scales the model.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "common/addon.h"
#include "common/geo_frame.h"
#include "common/globals.h"
#include "common/utilities.h"
#include "compute/coulomb.h"
#include "compute/external_surfaces.h"
#include "compute/fracture_potential.h"
#include "compute/pore_pressure.h"
#include "compute/slip_tendency.h"
#include "compute/stress.h"
#include "compute/tvd.h"
#include "kernels/numerics.h"
#include "kernels/stress_kernels.h"
#include "minihost/demo.h"
#include "minihost/host_state.h"
#include "tests/support/model_builder.h"

// The computations reference the dialog toolkit; the command variants never call it.
extern "C" void TecGUIButtonSetText(int32_t, const char*) {}
extern "C" void TecGUISetSensitivity(int32_t, bool) {}

using namespace minihost;

namespace {

struct DemoModel {
  std::string dir;
  int64_t nodesPerStep = 0;
  int32_t steps = 0;
  std::vector<double> components;  // six per node, every step in turn
  ~DemoModel() {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  int64_t Nodes() const { return nodesPerStep * steps; }
};

int DemoSize() {
  const char* s = std::getenv("SABRE_BENCH_DEMO_SIZE");
  return s && std::atoi(s) > 0 ? std::atoi(s) : 79;
}

// The demo data set with its input files in a scratch folder, built once.
DemoModel& Model() {
  static DemoModel m;
  if (m.steps) return m;
  ResetHost();
  ResetParameterSet();
  SetCurrentAddOn(AddOnKind::Command);
  DemoOptions options;
  options.size = DemoSize();
  BuildDemoDataSet(options, &Host().data);
  char tmpl[] = "/tmp/sabre_commands_bench.XXXXXX";
  m.dir = mkdtemp(tmpl);
  std::string error;
  if (!WriteDemoInputs(options, m.dir, &error)) std::fprintf(stderr, "%s\n", error.c_str());
  Build_FE_Zone_List();
  Adjust_Dlg(RunContext::Command());
  m.nodesPerStep = gl_numNodesFEM;
  m.steps = gl_numZonesFEM;
  m.components.resize(static_cast<size_t>(6 * m.Nodes()));
  for (int32_t s = 0; s < m.steps; ++s)
    for (int c = 0; c < 6; ++c) {
      const ValueVector& f =
          FieldValues(Host().data, gl_numZonesFEM_arr[s + 1], kStressComponentNames[c]);
      for (int64_t k = 0; k < m.nodesPerStep; ++k)
        m.components[static_cast<size_t>(6 * (s * m.nodesPerStep + k) + c)] = f[k];
    }
  return m;
}

// Time per node, shown as seconds with an SI prefix (n = nanoseconds).
void PerNode(benchmark::State& state, int64_t nodes) {
  state.counters["per_node"] = bench::PerNodeCounter(nodes);
}

// Runs a command variant once untimed (it creates its result variables; the timed runs reuse
// them, as a repeated macro command would), then timed; the host's logs are cleared between
// runs so that they do not grow.
template <class Run>
void TimeCommand(benchmark::State& state, Run run) {
  if (!run()) state.SkipWithError("command failed");
  ClearHostLogs();
  for (auto _ : state) {
    if (!run()) state.SkipWithError("command failed");
    state.PauseTiming();
    ClearHostLogs();
    state.ResumeTiming();
  }
}

// ---- command variants through the host ------------------------------------------------------

// "stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, 1, 1, 1, 1, 1"
void BM_StressCommand(benchmark::State& state) {
  DemoModel& m = Model();
  gl_stress_scale = -1e-6;
  for (int t = 21; t <= 29; ++t) gl_toggle[t] = 1;
  TimeCommand(state, CmdCalculate_Dlg2);
  PerNode(state, m.Nodes());
}

// "cfs, 90, 0, 0, 0, -1e-6, 15, 60, -90, 30, 5, 0, 1, 1, 1, Step 1, Step 3"
void BM_CfsCommand(benchmark::State& state) {
  DemoModel& m = Model();
  gl_stress_scale = -1e-6;
  gl_strike[0] = 15, gl_dip[0] = 60, gl_rake[0] = -90;
  gl_friction[1] = 30, gl_cohesion[1] = 5, gl_tension[1] = 0;
  gl_toggle[41] = gl_toggle[42] = gl_toggle[43] = 1;
  std::strcpy(gl_firstZoneName, "Step 1");
  std::snprintf(gl_secondZoneName, kZoneNameSize, "Step %d", m.steps);
  TimeCommand(state, CmdCalculate_Dlg4);
  PerNode(state, m.Nodes());
}

// "sdt, 90, 0, 0, 0, -1e-6, 15, 60, 30, 0, 1, 1, 1, Step 1, Step 3"
void BM_SdtCommand(benchmark::State& state) {
  DemoModel& m = Model();
  gl_stress_scale = -1e-6;
  gl_strike[1] = 15, gl_dip[1] = 60;
  gl_friction[2] = 30, gl_cohesion[2] = 0;
  gl_toggle[51] = gl_toggle[52] = gl_toggle[53] = 1;
  std::strcpy(gl_firstZoneName, "Step 1");
  std::snprintf(gl_secondZoneName, kZoneNameSize, "Step %d", m.steps);
  TimeCommand(state, CmdCalculate_Dlg5);
  PerNode(state, m.Nodes());
}

// "fp, -1e-6, 0, 30, 5, 2": uniform parameters.
void BM_FpUniformCommand(benchmark::State& state) {
  DemoModel& m = Model();
  gl_stress_scale = -1e-6;
  gl_friction[0] = 30, gl_cohesion[0] = 5, gl_tension[0] = 2;
  TimeCommand(state, CmdCalculate_Dlg31);
  PerNode(state, m.Nodes());
}

// "tvd, 90, 0, 0, 0, 1, topography.txt": the ground surface is the top layer of both blocks.
void BM_TvdCommand(benchmark::State& state) {
  DemoModel& m = Model();
  gl_deform_scale = 1;
  std::snprintf(gl_FileName, kFileNameSize, "%s/%s", m.dir.c_str(), DemoFiles::kTopography);
  if (!CmdLoad_Dlg1()) state.SkipWithError("topography load failed");
  state.counters["surface_nodes"] = static_cast<double>(gl_numNodesDEM);
  TimeCommand(state, [] { return CmdLoad_Dlg1() && CmdCalculate_Dlg12(); });
  PerNode(state, m.Nodes());
}

// "extsurface, -1e-6, 1, 1, 1, 1, 30, 5, 0, synthetic_fault.txt": the model's node results
// interpolated onto the surface, step by step, and the per-triangle results.
void BM_ExtSurfaceCommand(benchmark::State& state) {
  DemoModel& m = Model();
  gl_stress_scale = -1e-6;
  gl_deform_scale = 1;
  gl_toggle[71] = gl_toggle[72] = gl_toggle[73] = 1;
  gl_friction[3] = 30, gl_cohesion[3] = 5, gl_tension[3] = 0;
  std::snprintf(gl_FileName, kFileNameSize, "%s/%s", m.dir.c_str(), DemoFiles::kExtSurface);
  TimeCommand(state, [] { return CmdLoad_Dlg71() && CmdCalculate_Dlg71(); });
  state.counters["variables"] = static_cast<double>(Host().data.varNames.size());
  PerNode(state, m.Nodes());
}

// "tvd, 90, 0, 0, 0, 1, topography.txt" once, for the pore pressure from depth.
bool EnsureTvd(DemoModel& m) {
  if (TecUtilVarGetNumByName("TVD")) return true;
  gl_deform_scale = 1;
  std::snprintf(gl_FileName, kFileNameSize, "%s/%s", m.dir.c_str(), DemoFiles::kTopography);
  return CmdLoad_Dlg1() && CmdCalculate_Dlg12();
}

// "porepressure, 90, 0, 0, 0, -1e-6, 0, 1000, 9.81, 10, 0, 1e-6, 1, 0, 15, 60, -90, 30, 5, 0,
// 0, 0, 0, 0, 1, 1, 1, 0, Step 1, Step 3": hydrostatic P, dPc with its step and cumulative
// changes, the same output as the cfs command's.
void SetPoreCommand(DemoModel& m, bool all) {
  gl_stress_scale = -1e-6;
  gl_pore_source = 0, gl_water_density = 1000, gl_gravity = 9.81, gl_overpressure = 0;
  gl_biot = 1, gl_stress_kind = 1;
  gl_strike[kPlanePore] = 15, gl_dip[kPlanePore] = 60, gl_rake[kPlanePore] = -90;
  gl_friction[kSlotPore] = 30, gl_cohesion[kSlotPore] = 5, gl_tension[kSlotPore] = 0;
  for (int t = kTogPorePressure; t <= kTogOptimalChange; ++t) gl_toggle[t] = all ? 1 : 0;
  gl_toggle[kTogCriticalChange] = gl_toggle[kTogCriticalStep] = gl_toggle[kTogCriticalCumulative] =
      1;
  std::strcpy(gl_firstZoneName, "Step 1");
  std::snprintf(gl_secondZoneName, kZoneNameSize, "Step %d", m.steps);
}

// The pore-pressure command beside the cfs command, alternated in one run so that their ratio
// holds on a loaded machine: "ratio" is pore-pressure time over cfs time.
void BM_PorePressureOverCfs(benchmark::State& state) {
  DemoModel& m = Model();
  if (!EnsureTvd(m)) state.SkipWithError("tvd failed");
  auto cfs = [&] {
    gl_stress_scale = -1e-6;
    gl_strike[0] = 15, gl_dip[0] = 60, gl_rake[0] = -90;
    gl_friction[1] = 30, gl_cohesion[1] = 5, gl_tension[1] = 0;
    gl_toggle[41] = gl_toggle[42] = gl_toggle[43] = 1;
    std::strcpy(gl_firstZoneName, "Step 1");
    std::snprintf(gl_secondZoneName, kZoneNameSize, "Step %d", m.steps);
    return CmdCalculate_Dlg4();
  };
  auto pore = [&] {
    SetPoreCommand(m, false);
    return CmdCalculate_Dlg8();
  };
  if (!cfs() || !pore()) state.SkipWithError("command failed");
  ClearHostLogs();
  using Clock = std::chrono::steady_clock;
  double cfsSeconds = 0, poreSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!cfs()) state.SkipWithError("cfs failed");
    auto t1 = Clock::now();
    if (!pore()) state.SkipWithError("porepressure failed");
    auto t2 = Clock::now();
    cfsSeconds += std::chrono::duration<double>(t1 - t0).count();
    poreSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.PauseTiming();
    ClearHostLogs();
    state.ResumeTiming();
  }
  const double nodes = static_cast<double>(m.Nodes()) * static_cast<double>(state.iterations());
  state.counters["cfs_ns_per_node"] = 1e9 * cfsSeconds / nodes;
  state.counters["pore_ns_per_node"] = 1e9 * poreSeconds / nodes;
  state.counters["ratio"] = poreSeconds / cfsSeconds;
}

// Every switch of the pore-pressure command (with the effective principal stresses and dPc_opt,
// one eigen-decomposition per node).
void BM_PorePressureCommandAll(benchmark::State& state) {
  DemoModel& m = Model();
  if (!EnsureTvd(m)) state.SkipWithError("tvd failed");
  SetPoreCommand(m, true);
  TimeCommand(state, CmdCalculate_Dlg8);
  PerNode(state, m.Nodes());
}

// ---- bare kernels on the same tensors -------------------------------------------------------

void BM_Eigen33(benchmark::State& state) {
  DemoModel& m = Model();
  const double* c = m.components.data();
  const int64_t n = m.Nodes();
  for (auto _ : state) {
    for (int64_t k = 0; k < n; ++k) {
      double a[3][3], d[3], v[3][3];
      stress_tensor_from_components(&c[6 * k], -1e-6, a);
      int nrot;
      eigen33(a, d, v, nrot);
      benchmark::DoNotOptimize(d);
      benchmark::DoNotOptimize(v);
    }
  }
  PerNode(state, n);
}

// The per-node attributes without host access, two nodes per call as the zone loop takes them.
void BM_StressAttributesKernel(benchmark::State& state) {
  DemoModel& m = Model();
  Adjust_Dlg(RunContext::Command());
  const double* c = m.components.data();
  const int64_t n = m.Nodes() & ~int64_t{1};
  for (auto _ : state) {
    for (int64_t k = 0; k < n; k += 2) {
      StressAttributes a0, a1;
      stress_attributes_pair(&c[6 * k], &c[6 * k + 6], -1e-6, gl_rot, gl_rot_t, a0, a1);
      benchmark::DoNotOptimize(a0);
      benchmark::DoNotOptimize(a1);
    }
  }
  PerNode(state, n);
}

void BM_PlaneStressCfsKernel(benchmark::State& state) {
  DemoModel& m = Model();
  Adjust_Dlg(RunContext::Command());
  const double* c = m.components.data();
  const int64_t n = m.Nodes();
  PlaneFrame frame;
  plane_frame(15, 60, gl_rot, frame);
  const CfsParams params = cfs_params(30, -90, 5, 0);
  for (auto _ : state) {
    for (int64_t k = 0; k < n; ++k) {
      const double cfs = coulomb_failure_stress(plane_stress(&c[6 * k], -1e-6, frame), params);
      benchmark::DoNotOptimize(cfs);
    }
  }
  PerNode(state, n);
}

void BM_SlipDilationKernel(benchmark::State& state) {
  DemoModel& m = Model();
  Adjust_Dlg(RunContext::Command());
  const double* c = m.components.data();
  const int64_t n = m.Nodes() & ~int64_t{1};
  PlaneFrame frame;
  plane_frame(15, 60, gl_rot, frame);
  const double mu = std::tan(30 * kDegToRad);
  for (auto _ : state) {
    for (int64_t k = 0; k < n; k += 2) {
      Tendencies t0, t1;
      slip_dilation_tendency_pair(&c[6 * k], &c[6 * k + 6], -1e-6, frame, mu, 0, t0, t1);
      benchmark::DoNotOptimize(t0);
      benchmark::DoNotOptimize(t1);
    }
  }
  PerNode(state, n);
}

}  // namespace

// Kernels first, then the commands; the external surface comes before the node commands so
// that it interpolates the model's own variables only.
BENCHMARK(BM_Eigen33)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StressAttributesKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneStressCfsKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlipDilationKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtSurfaceCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TvdCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StressCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FpUniformCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CfsCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdtCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PorePressureOverCfs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PorePressureCommandAll)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

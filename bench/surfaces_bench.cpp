// Surface computations: the per-element kernels alone, and whole command runs of the external
// surface and the internal surface with slip on a brick model, through the stand-in host.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/globals.h"
#include "common/stress_prep.h"
#include "common/utilities.h"
#include "compute/external_surfaces.h"
#include "compute/internal_surfaces.h"
#include "kernels/surface_kernels.h"
#include "minihost/host_state.h"
#include "tests/support/model_builder.h"

using namespace minihost;

namespace {

// Times surface code at three levels: one slip evaluation on a triangle, the recomputation of
// stress attributes over a zone, and complete load and calculate commands. The command runs build
// a block in the host's data set, write a surface as a text file, and hand over its path and the
// switches through gl_ globals. Host and globals outlive a benchmark, so those that use them reset
// both before setting their own values. The library may call a function several times while it
// looks for an iteration count, so the setup has to give the same state on every call.
void BM_FaultSlipOnElement(benchmark::State& state) {
  const double rot[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
  // The triangle contains the y axis and falls 0.866 over a run of 0.5 in x, so it dips 60 degrees
  // towards +x.
  const double p1[3] = {0, 0, 0}, p2[3] = {0, 1, 0}, p3[3] = {0.5, 0, -0.8660254};
  double rel[3] = {0.1, 0.2, -0.3};
  for (auto _ : state) {
    // A tiny change of the input per iteration keeps the compiler from computing the result once
    // and reusing it.
    rel[0] += 1e-9;
    benchmark::DoNotOptimize(FaultSlipOnElement(rel, p1, p2, p3, rot));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FaultSlipOnElement);

// An n x n x n brick block of unit spacing with a smooth stress and displacement field, in
// `steps` zones, and "S1" / "SHazi" present so that the attributes are recomputed.
void BuildBlock(int64_t n, int steps) {
  ResetHost();
  ResetParameterSet();
  SetCurrentAddOn(AddOnKind::Command);
  std::vector<std::string> vars = StandardModelVariables();
  for (const char* v : {"Node UserID", "S1", "SHazi"}) vars.push_back(v);
  DataSet& d = Host().data;
  DeclareVariables(d, vars);
  BrickGrid g = MakeBrickGrid(n, n, n, 0, 0, 0, 1);
  for (int s = 1; s <= steps; ++s) {
    const int32_t z =
        AppendZone(d, "Step " + std::to_string(s), ZoneType_FEBrick, g.numNodes, 8, g.conn);
    for (int64_t k = 0; k < g.numNodes; ++k) {
      const double x = g.xyz[3 * k], y = g.xyz[3 * k + 1], zz = g.xyz[3 * k + 2];
      FieldValues(d, z, "X")[k] = x;
      FieldValues(d, z, "Y")[k] = y;
      FieldValues(d, z, "Z")[k] = zz;
      // User IDs are the grid index plus one; the node numbers BM_IntSurfaceAndSlip writes rely on
      // this.
      FieldValues(d, z, "Node UserID")[k] = static_cast<double>(k + 1);
      FieldValues(d, z, "XX Stress")[k] = -1e6 * (10 + 0.1 * zz);
      FieldValues(d, z, "YY Stress")[k] = -1e6 * (20 + 0.1 * x);
      FieldValues(d, z, "ZZ Stress")[k] = -1e6 * (30 + 0.1 * y);
      FieldValues(d, z, "XY Stress")[k] = -5e6;
      // Only the half beyond the middle moves, by 1e-3 per step: with n = 40 a node at x = 21 has
      // 0.003 in step 3, while x = 20 stays at 0 because the comparison is strict.
      FieldValues(d, z, "Z Displacement")[k] = 1e-3 * s * (x > n / 2.0 ? 1 : 0);
    }
  }
  // Comes after the last AppendZone, so that all step zones exist when the list is built.
  Build_FE_Zone_List();
}

// The temporary stream is closed at the end of its statement, so the file is complete before the
// path is returned. The same name overwrites the earlier file; surfaces needed together need
// different names.
std::string WriteText(const std::string& name, const std::string& text) {
  const std::string path = "/tmp/sabre_surfaces_bench_" + name + ".txt";
  std::ofstream(path) << text;
  return path;
}

// External surface of m x m squares (2 m^2 triangles) across the block; all three switches.
void BM_ExtSurfaceRun(benchmark::State& state) {
  const int64_t n = state.range(0), m = state.range(1);
  BuildBlock(n, 1);
  std::string t = "*NAME,Bench\n*NODE\n";
  // Node numbers start at 1 and run along i first. For n = 40 the coordinates span 0.3 to 39.7 at
  // height 20.1, inside the block and between its node layers.
  for (int64_t j = 0; j <= m; ++j)
    for (int64_t i = 0; i <= m; ++i)
      t += std::to_string(j * (m + 1) + i + 1) + ", " + std::to_string(0.3 + (n - 0.6) * i / m) +
           ", " + std::to_string(0.3 + (n - 0.6) * j / m) + ", " + std::to_string(n / 2.0 + 0.1) +
           "\n";
  t += "*ELEMENT,TYPE=S3\n";
  int64_t e = 0;
  for (int64_t j = 0; j < m; ++j)
    for (int64_t i = 0; i < m; ++i) {
      // Corners of one square; both triangles share the diagonal a-d and have the same winding.
      // With m = 50 the first square has a = 1, b = 2, c = 52, d = 53, giving 1,2,53 and 1,53,52.
      const int64_t a = j * (m + 1) + i + 1, b = a + 1, c = a + m + 1, d = c + 1;
      t += std::to_string(++e) + "," + std::to_string(a) + "," + std::to_string(b) + "," +
           std::to_string(d) + "\n";
      t += std::to_string(++e) + "," + std::to_string(a) + "," + std::to_string(d) + "," +
           std::to_string(c) + "\n";
    }
  std::strcpy(gl_FileName, WriteText("ext", t).c_str());
  gl_toggle[71] = gl_toggle[72] = gl_toggle[73] = 1;
  // Loading happens once, outside the timing; if it fails, the loop below runs no iteration.
  if (!CmdLoad_Dlg71()) state.SkipWithError("load failed");
  for (auto _ : state) {
    if (!CmdCalculate_Dlg71()) state.SkipWithError("run failed");
  }
  state.counters["surface_nodes"] = static_cast<double>((m + 1) * (m + 1));
  state.counters["model_nodes"] = static_cast<double>((n + 1) * (n + 1) * (n + 1));
}
// Doubling both arguments takes the model from 68,921 to 531,441 nodes but the surface only from
// 2,601 to 10,201.
BENCHMARK(BM_ExtSurfaceRun)->Args({40, 50})->Args({80, 100})->Unit(benchmark::kMillisecond);

// Internal surfaces on both sides of the mid-plane x = n/2 (the same model nodes, so zero
// slip in step 1), three steps, then the slip between them.
void BM_IntSurfaceAndSlip(benchmark::State& state) {
  const int64_t n = state.range(0);
  BuildBlock(n, 3);
  // n has to be even for i to hit the mid-plane exactly, as 40 and 80 do.
  const int64_t i = n / 2, p = n + 1;
  std::string nodes = "*NODE\n", elems = "*ELEMENT,TYPE=S4\n";
  for (int64_t k = 0; k <= n; ++k)
    for (int64_t j = 0; j <= n; ++j) nodes += std::to_string((k * p + j) * p + i + 1) + "\n";
  int64_t e = 0;
  for (int64_t k = 0; k < n; ++k)
    for (int64_t j = 0; j < n; ++j) {
      auto id = [&](int64_t jj, int64_t kk) { return std::to_string((kk * p + jj) * p + i + 1); };
      elems += std::to_string(++e) + "," + id(j, k) + "," + id(j + 1, k) + "," + id(j + 1, k + 1) +
               "," + id(j, k + 1) + "\n";
    }
  const std::string a = WriteText("mov", "*NAME,MOV\n" + nodes + elems);
  const std::string b = WriteText("ref", "*NAME,REF\n" + nodes + elems);
  // These have to match the *NAME lines of the two files.
  std::strcpy(gl_movBlock, "MOV");
  std::strcpy(gl_refBlock, "REF");
  gl_toggle[61] = 1;
  for (auto _ : state) {
    // Both surfaces must be calculated before the slip between them. gl_FileName holds one path,
    // so each file is loaded and calculated before the next replaces it; here loading is part of
    // the measured time.
    for (const std::string& f : {a, b}) {
      std::strcpy(gl_FileName, f.c_str());
      if (!CmdLoad_Dlg61() || !CmdCalculate_Dlg61()) state.SkipWithError("intsurface failed");
    }
    if (!CmdCalculate_Dlg62()) state.SkipWithError("slip failed");
  }
  // Counts one of the two surfaces and, below, one of the three step zones.
  state.counters["surface_nodes"] = static_cast<double>(p * p);
  state.counters["model_nodes"] = static_cast<double>(p * p * p);
}
BENCHMARK(BM_IntSurfaceAndSlip)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

// Recomputation of all 25 attributes at the nodes of one zone.
void BM_RecalculateStress(benchmark::State& state) {
  ResetHost();
  ResetParameterSet();
  std::vector<std::string> vars = StandardModelVariables();
  for (const char* v : {"S1",
                        "S1tr",
                        "S1pl",
                        "S2",
                        "S2tr",
                        "S2pl",
                        "S3",
                        "S3tr",
                        "S3pl",
                        "(S1+S2+S3)/3",
                        "S1-S3",
                        "(S2-S3)/(S1-S3)",
                        "RSR",
                        "SHmax",
                        "SHazi",
                        "Shmin",
                        "SV",
                        "SHx",
                        "SHy",
                        "SHz",
                        "SHmax-Shmin",
                        "SHmax/Shmin",
                        "SHmax/SV",
                        "Shmin/SV",
                        "0.5(SHmax-Shmin)/SV"})
    vars.push_back(v);
  DeclareVariables(Host().data, vars);
  const int64_t n = state.range(0);
  std::vector<int64_t> conn(8);
  // One element on the first eight nodes is enough, since the work is sized by the node count n.
  for (int c = 0; c < 8; ++c) conn[c] = c;
  AppendZone(Host().data, "Z", ZoneType_FEBrick, n, 8, conn);
  for (int64_t k = 0; k < n; ++k) {
    FieldValues(Host().data, 1, "XX Stress")[k] = -1e6 * (10 + k % 7);
    FieldValues(Host().data, 1, "YY Stress")[k] = -2e7;
    FieldValues(Host().data, 1, "ZZ Stress")[k] = -3e7;
    FieldValues(Host().data, 1, "XY Stress")[k] = -5e6;
  }
  // The same axis swap as rot in BM_FaultSlipOnElement. It is symmetric, so the transpose takes
  // the same entries; the entries not assigned must already be zero.
  gl_rot[0][1] = gl_rot[1][0] = 1, gl_rot[2][2] = -1;
  gl_rot_t[0][1] = gl_rot_t[1][0] = 1, gl_rot_t[2][2] = -1;
  int32_t table[kExistTableSize] = {};
  // Filled after DeclareVariables, so that the table reflects the attributes declared above.
  Get_exist_var_(table);
  for (auto _ : state) Recalculate_Stress(1, n, table);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RecalculateStress)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();

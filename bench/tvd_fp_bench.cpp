// True vertical depth and fracture potential on a model of about a million nodes, through the
// host's value access as the add-ons use it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "common/addon.h"
#include "common/globals.h"
#include "common/utilities.h"
#include "compute/fracture_potential.h"
#include "compute/tvd.h"
#include "minihost/host_state.h"
#include "tests/support/model_builder.h"

using namespace minihost;

namespace {

// Node counts per side are one more than this, so the grid has 99^3 = 970,299 bricks.
constexpr int64_t kSide = 99;  // bricks per side: 100^3 nodes

struct Files {
  std::string topo, materials;
  // The one instance is a function-local static, so both temporary files outlive every benchmark
  // and are removed at normal program exit.
  ~Files() {
    std::remove(topo.c_str());
    std::remove(materials.c_str());
  }
};

std::string TempPath() {
  char name[] = "/tmp/sabre_bench_XXXXXX";
  // mkstemp creates the file and fills in the X's of name in place; the descriptor is closed at
  // once because only the path is needed.
  close(mkstemp(name));
  return name;
}

// One step on a cube of bricks: a gently tilted top surface of 100 x 100 nodes, user IDs
// 10 + 3 n, a lithostatic stress state with some shear, and three material layers.
Files& Model() {
  static Files files;
  static bool built = false;
  // Later benchmarks reuse the model and both files, so the reset and the build below stay a
  // one-time cost outside the timed loops.
  if (built) return files;
  built = true;
  ResetHost();
  ResetParameterSet();
  std::vector<std::string> vars = StandardModelVariables();
  vars.push_back("Node UserID");
  vars.push_back("Material ID");
  DataSet& d = Host().data;
  DeclareVariables(d, vars);
  const BrickGrid g = MakeBrickGrid(kSide, kSide, kSide, 0, 0, -1000, 10);
  const int32_t z =
      AppendZone(d, "Step 1", ZoneType_FEBrick, g.numNodes, 8, g.conn, 1, 1, {"Material ID"});
  auto& X = FieldValues(d, z, "X");
  auto& Y = FieldValues(d, z, "Y");
  auto& Z = FieldValues(d, z, "Z");
  auto& id = FieldValues(d, z, "Node UserID");
  auto& xx = FieldValues(d, z, "XX Stress");
  auto& yy = FieldValues(d, z, "YY Stress");
  auto& zz = FieldValues(d, z, "ZZ Stress");
  auto& xy = FieldValues(d, z, "XY Stress");
  for (int64_t n = 0; n < g.numNodes; ++n) {
    X[n] = g.xyz[3 * n];
    Y[n] = g.xyz[3 * n + 1];
    Z[n] = g.xyz[3 * n + 2] + 0.01 * X[n] - 0.02 * Y[n];
    id[n] = static_cast<double>(10 + 3 * n);
    // Depth comes from the untilted grid, so the stresses are constant within a layer: depth 100
    // gives zz = -2.5e6, xx = -1.8e6, yy = -1.2e6 and xy = -0.2e6.
    const double depth = -g.xyz[3 * n + 2];
    zz[n] = -25e3 * depth;
    xx[n] = -18e3 * depth;
    yy[n] = -12e3 * depth;
    xy[n] = -2e3 * depth;
  }
  auto& mat = FieldValues(d, z, "Material ID");
  // Both divisions are integer ones: the first gives the layer, 0 to 98, and the second its third,
  // so layers 0-32 get 1, 33-65 get 2 and 66-98 get 3.
  for (int64_t e = 0; e < g.numElems; ++e)
    mat[e] = 1.0 + static_cast<double>(3 * (e / (kSide * kSide)) / kSide);

  const int64_t perLayer = (kSide + 1) * (kSide + 1);
  files.topo = TempPath();
  std::ofstream topo(files.topo);
  topo << "*NODE\n";
  // The top surface is the last 10,000 nodes, from n = 990,000 (ID 2,970,010); the ID formula must
  // match the one that filled "Node UserID".
  for (int64_t n = g.numNodes - perLayer; n < g.numNodes; ++n) topo << 10 + 3 * n << ", 0, 0, 0\n";
  topo << "**\n";
  files.materials = TempPath();
  // The unnamed stream closes at the end of the statement, so the rows for materials 1 to 3 are on
  // disk before a load step reads them.
  std::ofstream(files.materials) << "*FP\n1, 30, 10, 0\n2, 25, 5, 1\n3, 35, 20, 2\n**\n";
  Build_FE_Zone_List();
  SetCurrentAddOn(AddOnKind::Command);
  return files;
}

void BM_TrueVerticalDepth(benchmark::State& state) {
  Files& f = Model();
  // The load step takes its path from this shared global, so it is set before the call; loading
  // stays outside the timing.
  std::strcpy(gl_FileName, f.topo.c_str());
  if (!CmdLoad_Dlg1()) state.SkipWithError("topography load failed");
  for (auto _ : state) {
    if (!CmdCalculate_Dlg12()) state.SkipWithError("TVD failed");
  }
  state.SetItemsProcessed(state.iterations() * gl_numNodesFEM);
}

void BM_FracturePotentialPerMaterial(benchmark::State& state) {
  Files& f = Model();
  std::strcpy(gl_FileName, f.materials.c_str());
  if (!CmdLoad_Dlg3()) state.SkipWithError("material load failed");
  for (auto _ : state) {
    if (!CmdCalculate_Dlg32()) state.SkipWithError("FP failed");
  }
  state.SetItemsProcessed(state.iterations() * gl_numNodesFEM);
}

void BM_FracturePotentialUniform(benchmark::State& state) {
  Model();
  // The same values as material 1 in the file, set here so that the run does not depend on an
  // earlier benchmark.
  gl_friction[0] = 30, gl_cohesion[0] = 10, gl_tension[0] = 0;
  for (auto _ : state) {
    if (!CmdCalculate_Dlg31()) state.SkipWithError("FP failed");
  }
  state.SetItemsProcessed(state.iterations() * gl_numNodesFEM);
}

}  // namespace

// Wall-clock time is reported, which also counts work done on other threads.
BENCHMARK(BM_TrueVerticalDepth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FracturePotentialPerMaterial)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FracturePotentialUniform)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

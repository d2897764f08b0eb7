// The 3D view's work on the server for a model of about a million nodes: the boundary of a
// brick block (computed once per connectivity), and the geometry and values as binary arrays.
#include <benchmark/benchmark.h>

#include "minihost/view/boundary.h"
#include "minihost/view/view_data.h"
#include "tests/support/model_builder.h"

namespace {

using namespace minihost;

// A 99 x 99 x 101 block of bricks: 1 020 000 nodes, 989 901 elements.
DataSet& MillionNodes() {
  static DataSet data = [] {
    DataSet d;
    DeclareVariables(d, {"X", "Y", "Z", "CFS"});
    const BrickGrid g = MakeBrickGrid(99, 99, 101, 0, 0, 0, 10);
    const int32_t zone = AppendZone(d, "Step 1", ZoneType_FEBrick, g.numNodes, 8, g.conn);
    for (int a = 0; a < 3; ++a) {
      auto& v = FieldValues(d, zone, std::string(1, "XYZ"[a]));
      for (int64_t n = 0; n < g.numNodes; ++n) v[n] = g.xyz[n * 3 + a];
    }
    auto& cfs = FieldValues(d, zone, "CFS");
    for (int64_t n = 0; n < g.numNodes; ++n) cfs[n] = -1e6 + n;
    return d;
  }();
  return data;
}

void BM_BoundaryOfMillionNodeBlock(benchmark::State& state) {
  const Zone& zone = MillionNodes().zones[0];
  view::ZoneSurface surface;
  std::string error;
  for (auto _ : state) {
    if (!view::ExtractSurface(zone, &surface, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(surface.triangles.data());
  }
  state.counters["triangles"] = static_cast<double>(surface.triangleElems.size());
}
BENCHMARK(BM_BoundaryOfMillionNodeBlock)->Unit(benchmark::kMillisecond);

void BM_GeometryAndValueArrays(benchmark::State& state) {
  const DataSet& data = MillionNodes();
  view::ZoneSurface surface;
  std::string error;
  view::ExtractSurface(data.zones[0], &surface, &error);
  size_t bytes = 0;
  for (auto _ : state) {
    view::BinaryArrays geometry, values;
    view::GeometryArrays(data, 0, surface, &geometry, &error);
    view::ValueArrays(data, 0, 3, surface, &values, &error);
    bytes = geometry.Bytes().size() + values.Bytes().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GeometryAndValueArrays)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

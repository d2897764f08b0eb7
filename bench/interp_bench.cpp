// Inverse-distance interpolation of the stand-in host: destination points from a source cloud.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "minihost/interpolation.h"

using minihost::IdwOptions;
using minihost::Point3;

namespace {

// A fixed seed makes the cloud the same on every run. A planar cloud draws two numbers per point
// instead of three, so it is not the 3D cloud of the same seed flattened to z = 0.
std::vector<Point3> Cloud(size_t n, unsigned seed, bool planar) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1000);
  std::vector<Point3> pts(n);
  for (auto& p : pts) p = {u(rng), u(rng), planar ? 0.0 : u(rng)};
  return pts;
}

// Arguments: destination points, source points, selection, points per selection, planar.
void BM_InverseDistance(benchmark::State& state) {
  // Seeds 1 and 2 differ so that the destinations are not simply copies of the first source
  // points.
  const auto dest = Cloud(state.range(0), 1, state.range(4) != 0);
  const auto src = Cloud(state.range(1), 2, state.range(4) != 0);
  std::vector<double> values(src.size());
  for (size_t i = 0; i < src.size(); ++i) values[i] = src[i][0] + src[i][1];
  std::vector<double> out(dest.size());
  IdwOptions o;
  o.selection = static_cast<PtSelection_e>(state.range(2));
  o.numPoints = static_cast<int32_t>(state.range(3));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        minihost::InterpolateInverseDistance(src, {values.data()}, dest, {out.data()}, o));
  }
  // Items are destination points, so the rate reads as points interpolated per second, whatever
  // the size of the source cloud.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// UseRealTime bases the rate on wall time, which also covers work done outside the calling thread.
BENCHMARK(BM_InverseDistance)
    ->ArgNames({"dest", "src", "sel", "n", "planar"})
    ->Args({1000000, 100000, PtSelection_OctantN, 8, 0})
    ->Args({1000000, 100000, PtSelection_OctantN, 8, 1})
    ->Args({1000000, 100000, PtSelection_NearestN, 8, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();

// The benchmarks' generated model: one zone of cells^3 bricks on a 12.5 m grid, ten double
// variables (X, Y, Z with a little noise, six random stress components, a cell-centred
// material number), as a finite-element code writes a step.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "minihost/datafile.h"

namespace bench {

using namespace minihost;

// Builds the zone in two passes that share one node numbering, with i running fastest, then j,
// then k: first the ten variables, then the eight corner nodes of each brick.
inline DataSet MakeBrickModel(int64_t cells) {
  DataSet ds;
  ds.title = "benchmark model";
  ds.varNames = {"X",         "Y",         "Z",         "XX Stress", "YY Stress",
                 "ZZ Stress", "XY Stress", "YZ Stress", "ZX Stress", "Material ID"};
  const int64_t n1 = cells + 1;
  Zone z;
  z.name = "Step 1";
  z.type = ZoneType_FEBrick;
  // For this brick zone iMax holds the node count, jMax the element count and kMax the nodes per
  // element.
  z.iMax = n1 * n1 * n1;
  z.jMax = cells * cells * cells;
  z.kMax = 8;
  z.strand = 1;
  z.solutionTime = 1.0;
  // The fixed seed makes repeated runs with the same library work on the same values.
  std::mt19937_64 gen(42);
  std::uniform_real_distribution<double> stress(-5e7, 5e7);
  for (size_t v = 0; v < ds.varNames.size(); ++v) {
    auto f = std::make_shared<FieldStore>();
    f->location = v == 9 ? ValueLocation_CellCentered : ValueLocation_Nodal;
    f->values.resize(static_cast<size_t>(z.FieldSize(f->location)));
    for (size_t i = 0; i < f->values.size(); ++i) {
      const int64_t n = static_cast<int64_t>(i);
      // Splits a node index into its grid position: with cells = 2, n1 is 3 and node 14 gives (2,
      // 1, 1).
      const int64_t c[3] = {n % n1, n / n1 % n1, n / (n1 * n1)};
      // Coordinate noise stays within 0.001 m; integer division raises the material number by one
      // every 100,000 bricks.
      f->values[i] = v < 3   ? 12.5 * static_cast<double>(c[v]) + 1e-3 * stress(gen) / 5e7
                     : v < 9 ? stress(gen)
                             : static_cast<double>(i / 100000);
    }
    z.vars.push_back({f});
  }
  auto conn = std::make_shared<Connectivity>();
  conn->nodesPerElem = 8;
  conn->nodes.reserve(static_cast<size_t>(z.jMax) * 8);
  // Inverse of the split above, zero-based: node(2, 1, 1) = 2 + 3 * (1 + 3 * 1) = 14.
  auto node = [&](int64_t i, int64_t j, int64_t k) { return i + n1 * (j + n1 * k); };
  // Corners go round the lower k face, then round the upper one in the same order.
  for (int64_t k = 0; k < cells; ++k)
    for (int64_t j = 0; j < cells; ++j)
      for (int64_t i = 0; i < cells; ++i)
        for (int64_t n : {node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k),
                          node(i, j + 1, k), node(i, j, k + 1), node(i + 1, j, k + 1),
                          node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)})
          conn->nodes.push_back(n);
  z.conn = conn;
  ds.zones.push_back(std::move(z));
  return ds;
}

}  // namespace bench

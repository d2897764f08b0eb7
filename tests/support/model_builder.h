// Test helpers that build models in memory, used by the tests and the benchmarks.
#pragma once

#include <string>
#include <vector>

#include "minihost/dataset.h"
#include "minihost/demo.h"

namespace minihost {

// Names of the variables every model of the add-ons carries, in this order: X, Y, Z, the six
// stress components (XX, YY, ZZ, XY, YZ, ZX) and the three displacements.
const std::vector<std::string>& StandardModelVariables();

// Empties the data set and declares the given variables (no zones yet).
void DeclareVariables(DataSet& data, const std::vector<std::string>& names);

// Appends a zone with double, node-located fields (except those named in cellCentred) and the
// given 0-based connectivity (nodesPerElem entries per element). Returns the 1-based number.
int32_t AppendZone(DataSet& data, const std::string& name, ZoneType_e type, int64_t numNodes,
                   int32_t nodesPerElem, const std::vector<int64_t>& connectivity,
                   int32_t strand = 0, double solutionTime = 0.0,
                   const std::vector<std::string>& cellCentred = {});

// Values of a variable (by name, letter case ignored) in a zone (1-based); throws when absent.
ValueVector& FieldValues(DataSet& data, int32_t zone, const std::string& var);

// An nx x ny x nz block of bricks with nodes on a regular grid from origin with spacing h;
// returns the node positions (x, y, z per node) and the 0-based brick connectivity.
struct BrickGrid {
  std::vector<double> xyz;
  std::vector<int64_t> conn;
  int64_t numNodes = 0, numElems = 0;
};
BrickGrid MakeBrickGrid(int64_t nx, int64_t ny, int64_t nz, double x0, double y0, double z0,
                        double h);

// Builds the demo model of `options` and writes it as a data file at `path`.
bool WriteDemoModelFile(const DemoOptions& options, const std::string& path, std::string* error);

}  // namespace minihost
